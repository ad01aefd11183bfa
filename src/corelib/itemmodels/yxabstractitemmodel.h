// yxabstractitemmodel.h - the interface between data and the views (and
// tests) that show it: YxAbstractItemModel, and the YxAbstractListModel and
// YxAbstractTableModel bases for flat models.
//
// A model is a tree of tables. Every item has a row and a column under its
// parent; the root is the invalid index. A model implements index(),
// parent(), rowCount(), columnCount() and data(); an editable or resizable
// one also setData(), insertRows() and the like.
//
// Changes of structure are framed: a model calls beginInsertRows() (and its
// siblings) before it changes its data and endInsertRows() after, which
// emit the about-to and done signals with the arguments views expect and
// move the persistent indexes. A layout change (sorting, say) is framed by
// the layoutAboutToBeChanged() and layoutChanged() signals, with
// changePersistentIndex() between them; a change of everything by
// beginResetModel() and endResetModel().
#ifndef YXABSTRACTITEMMODEL_H
#define YXABSTRACTITEMMODEL_H

#include "yxobject.h"
#include "yxmodelindex.h"
#include "yxsize.h"
#include "yxvariant.h"
#include "yxlist.h"
#include "yxbytearray.h"
#include "yxstringlist.h"

struct YxAbstractItemModelPrivate;

// One entry of YxAbstractItemModel::roleNames().
struct YxItemRoleName
{
    int role;
    YxByteArray name;
};

class YX_CORE_EXPORT YxAbstractItemModel : public YxObject
{
    YX_OBJECT

public:
    enum LayoutChangeHint { NoLayoutChangeHint, VerticalSortHint, HorizontalSortHint };

    explicit YxAbstractItemModel(YxObject *parent = nullptr);
    ~YxAbstractItemModel() override;

    // The owning object; parent(index) below is the item's parent.
    using YxObject::parent;

    // ---- what every model implements
    virtual YxModelIndex index(int row, int column, const YxModelIndex &parent = YxModelIndex()) const = 0;
    virtual YxModelIndex parent(const YxModelIndex &child) const = 0;
    virtual int rowCount(const YxModelIndex &parent = YxModelIndex()) const = 0;
    virtual int columnCount(const YxModelIndex &parent = YxModelIndex()) const = 0;
    virtual YxVariant data(const YxModelIndex &index, int role = Yx::DisplayRole) const = 0;

    // ---- with useful defaults
    // Rows and columns under parent.
    virtual bool hasChildren(const YxModelIndex &parent = YxModelIndex()) const;
    // index itself for its own position, else index(row, column) under its parent.
    virtual YxModelIndex sibling(int row, int column, const YxModelIndex &index) const;
    // The section number counted from 1 for the display role.
    virtual YxVariant headerData(int section, Yx::Orientation orientation, int role = Yx::DisplayRole) const;
    virtual bool setData(const YxModelIndex &index, const YxVariant &value, int role = Yx::EditRole);
    virtual bool setHeaderData(int section, Yx::Orientation orientation, const YxVariant &value,
                               int role = Yx::EditRole);
    // Selectable and enabled; nothing for the root.
    virtual Yx::ItemFlags flags(const YxModelIndex &index) const;
    // The item that edits index in its place: index itself.
    virtual YxModelIndex buddy(const YxModelIndex &index) const;
    // Lazily populated models answer true while more rows can be had for
    // parent, and fetch them (with the usual insertion calls) in fetchMore().
    virtual bool canFetchMore(const YxModelIndex &parent) const;
    virtual void fetchMore(const YxModelIndex &parent);
    // The items under start's parent, from start down, whose data for role
    // matches value; at most hits of them (-1: all).
    virtual YxList<YxModelIndex> match(const YxModelIndex &start, int role, const YxVariant &value,
                                       int hits = 1,
                                       Yx::MatchFlags flags = Yx::MatchFlags(Yx::MatchStartsWith | Yx::MatchWrap)) const;
    virtual YxStringList mimeTypes() const;
    // Rows and columns an item covers: 1 by 1.
    virtual YxSize span(const YxModelIndex &index) const;
    virtual Yx::DropActions supportedDropActions() const;
    virtual Yx::DropActions supportedDragActions() const;
    // Names of the roles for scripting and debugging, by role number.
    virtual YxList<YxItemRoleName> roleNames() const;

    // Resizing and moving; the defaults refuse (return false).
    virtual bool insertRows(int row, int count, const YxModelIndex &parent = YxModelIndex());
    virtual bool insertColumns(int column, int count, const YxModelIndex &parent = YxModelIndex());
    virtual bool removeRows(int row, int count, const YxModelIndex &parent = YxModelIndex());
    virtual bool removeColumns(int column, int count, const YxModelIndex &parent = YxModelIndex());
    virtual bool moveRows(const YxModelIndex &sourceParent, int sourceRow, int count,
                          const YxModelIndex &destinationParent, int destinationChild);
    virtual bool moveColumns(const YxModelIndex &sourceParent, int sourceColumn, int count,
                             const YxModelIndex &destinationParent, int destinationChild);
    bool insertRow(int row, const YxModelIndex &parent = YxModelIndex()) { return insertRows(row, 1, parent); }
    bool insertColumn(int column, const YxModelIndex &parent = YxModelIndex())
    {
        return insertColumns(column, 1, parent);
    }
    bool removeRow(int row, const YxModelIndex &parent = YxModelIndex()) { return removeRows(row, 1, parent); }
    bool removeColumn(int column, const YxModelIndex &parent = YxModelIndex())
    {
        return removeColumns(column, 1, parent);
    }
    bool moveRow(const YxModelIndex &sourceParent, int sourceRow, const YxModelIndex &destinationParent,
                 int destinationChild)
    {
        return moveRows(sourceParent, sourceRow, 1, destinationParent, destinationChild);
    }
    bool moveColumn(const YxModelIndex &sourceParent, int sourceColumn, const YxModelIndex &destinationParent,
                    int destinationChild)
    {
        return moveColumns(sourceParent, sourceColumn, 1, destinationParent, destinationChild);
    }

    // Whether row and column lie inside parent's rows and columns.
    bool hasIndex(int row, int column, const YxModelIndex &parent = YxModelIndex()) const;

YX_SIGNALS:
    void dataChanged(const YxModelIndex &topLeft, const YxModelIndex &bottomRight,
                     const YxList<int> &roles = YxList<int>());
    void headerDataChanged(Yx::Orientation orientation, int first, int last);
    void layoutAboutToBeChanged(const YxList<YxPersistentModelIndex> &parents = YxList<YxPersistentModelIndex>(),
                                YxAbstractItemModel::LayoutChangeHint hint = YxAbstractItemModel::NoLayoutChangeHint);
    void layoutChanged(const YxList<YxPersistentModelIndex> &parents = YxList<YxPersistentModelIndex>(),
                       YxAbstractItemModel::LayoutChangeHint hint = YxAbstractItemModel::NoLayoutChangeHint);

    void rowsAboutToBeInserted(const YxModelIndex &parent, int first, int last);
    void rowsInserted(const YxModelIndex &parent, int first, int last);
    void rowsAboutToBeRemoved(const YxModelIndex &parent, int first, int last);
    void rowsRemoved(const YxModelIndex &parent, int first, int last);
    void rowsAboutToBeMoved(const YxModelIndex &sourceParent, int sourceStart, int sourceEnd,
                            const YxModelIndex &destinationParent, int destinationRow);
    void rowsMoved(const YxModelIndex &sourceParent, int sourceStart, int sourceEnd,
                   const YxModelIndex &destinationParent, int destinationRow);

    void columnsAboutToBeInserted(const YxModelIndex &parent, int first, int last);
    void columnsInserted(const YxModelIndex &parent, int first, int last);
    void columnsAboutToBeRemoved(const YxModelIndex &parent, int first, int last);
    void columnsRemoved(const YxModelIndex &parent, int first, int last);
    void columnsAboutToBeMoved(const YxModelIndex &sourceParent, int sourceStart, int sourceEnd,
                               const YxModelIndex &destinationParent, int destinationColumn);
    void columnsMoved(const YxModelIndex &sourceParent, int sourceStart, int sourceEnd,
                      const YxModelIndex &destinationParent, int destinationColumn);

    void modelAboutToBeReset();
    void modelReset();

protected:
    YxModelIndex createIndex(int row, int column, const void *pointer = nullptr) const noexcept
    {
        return YxModelIndex(row, column, reinterpret_cast<yxuintptr>(pointer), this);
    }
    YxModelIndex createIndex(int row, int column, yxuintptr id) const noexcept
    {
        return YxModelIndex(row, column, id, this);
    }

    // Rows first to last (inclusive) will exist under parent: the new rows
    // take the places from first on.
    void beginInsertRows(const YxModelIndex &parent, int first, int last);
    void endInsertRows();
    void beginRemoveRows(const YxModelIndex &parent, int first, int last);
    void endRemoveRows();
    // Rows sourceFirst to sourceLast of sourceParent go before row
    // destinationChild of destinationParent (counted before the move).
    // False, and nothing is announced, when that is no move at all (the
    // block stays where it is) or puts rows under themselves; the model
    // must not move then.
    bool beginMoveRows(const YxModelIndex &sourceParent, int sourceFirst, int sourceLast,
                       const YxModelIndex &destinationParent, int destinationChild);
    void endMoveRows();

    void beginInsertColumns(const YxModelIndex &parent, int first, int last);
    void endInsertColumns();
    void beginRemoveColumns(const YxModelIndex &parent, int first, int last);
    void endRemoveColumns();
    bool beginMoveColumns(const YxModelIndex &sourceParent, int sourceFirst, int sourceLast,
                          const YxModelIndex &destinationParent, int destinationChild);
    void endMoveColumns();

    // Every persistent index turns invalid at the end.
    void beginResetModel();
    void endResetModel();

    // For layout changes: the persistent indexes standing for from now stand
    // for to (an invalid to invalidates them).
    void changePersistentIndex(const YxModelIndex &from, const YxModelIndex &to);
    void changePersistentIndexList(const YxList<YxModelIndex> &from, const YxList<YxModelIndex> &to);
    // The indexes that persistent indexes stand for, one per item.
    YxList<YxModelIndex> persistentIndexList() const;

private:
    friend class YxPersistentModelIndex;
    friend struct YxAbstractItemModelPrivate;
    YxAbstractItemModelPrivate *d;
};

// A model of one column without children. Implement rowCount() and data().
class YX_CORE_EXPORT YxAbstractListModel : public YxAbstractItemModel
{
    YX_OBJECT

public:
    explicit YxAbstractListModel(YxObject *parent = nullptr);
    ~YxAbstractListModel() override;
    using YxObject::parent;

    YxModelIndex index(int row, int column = 0, const YxModelIndex &parent = YxModelIndex()) const override;
    YxModelIndex sibling(int row, int column, const YxModelIndex &index) const override;
    Yx::ItemFlags flags(const YxModelIndex &index) const override;
    // No item has a parent or children; the root has one column.
    YxModelIndex parent(const YxModelIndex &child) const override;
    int columnCount(const YxModelIndex &parent = YxModelIndex()) const override;
    bool hasChildren(const YxModelIndex &parent = YxModelIndex()) const override;
};

// A model of rows and columns without children. Implement rowCount(),
// columnCount() and data().
class YX_CORE_EXPORT YxAbstractTableModel : public YxAbstractItemModel
{
    YX_OBJECT

public:
    explicit YxAbstractTableModel(YxObject *parent = nullptr);
    ~YxAbstractTableModel() override;
    using YxObject::parent;

    YxModelIndex index(int row, int column, const YxModelIndex &parent = YxModelIndex()) const override;
    YxModelIndex sibling(int row, int column, const YxModelIndex &index) const override;
    Yx::ItemFlags flags(const YxModelIndex &index) const override;
    // No item has a parent or children.
    YxModelIndex parent(const YxModelIndex &child) const override;
    bool hasChildren(const YxModelIndex &parent = YxModelIndex()) const override;
};

#endif // YXABSTRACTITEMMODEL_H
