// yxabstractitemmodelsignals_p.h - the signals of YxAbstractItemModel as
// member pointers made inside the library that defines them.
//
// Code in another library that names &YxAbstractItemModel::rowsInserted and
// the like holds the signal's address, which the loader looks up by name
// when that library is loaded, in every process that loads it, whether the
// code ever runs or not. Taken from here, they cost one call when used.
#ifndef YXABSTRACTITEMMODELSIGNALS_P_H
#define YXABSTRACTITEMMODELSIGNALS_P_H

#include "yxabstractitemmodel.h"

struct YxAbstractItemModelSignals
{
    using M = YxAbstractItemModel;
    decltype(&M::dataChanged) dataChanged;
    decltype(&M::headerDataChanged) headerDataChanged;
    decltype(&M::layoutAboutToBeChanged) layoutAboutToBeChanged;
    decltype(&M::layoutChanged) layoutChanged;
    decltype(&M::rowsAboutToBeInserted) rowsAboutToBeInserted;
    decltype(&M::rowsInserted) rowsInserted;
    decltype(&M::rowsAboutToBeRemoved) rowsAboutToBeRemoved;
    decltype(&M::rowsRemoved) rowsRemoved;
    decltype(&M::rowsAboutToBeMoved) rowsAboutToBeMoved;
    decltype(&M::rowsMoved) rowsMoved;
    decltype(&M::columnsAboutToBeInserted) columnsAboutToBeInserted;
    decltype(&M::columnsInserted) columnsInserted;
    decltype(&M::columnsAboutToBeRemoved) columnsAboutToBeRemoved;
    decltype(&M::columnsRemoved) columnsRemoved;
    decltype(&M::columnsAboutToBeMoved) columnsAboutToBeMoved;
    decltype(&M::columnsMoved) columnsMoved;
    decltype(&M::modelAboutToBeReset) modelAboutToBeReset;
    decltype(&M::modelReset) modelReset;
};

YX_CORE_FUNCTION_EXPORT const YxAbstractItemModelSignals &yxAbstractItemModelSignals() noexcept;

#endif // YXABSTRACTITEMMODELSIGNALS_P_H
