// yxitemmodelnamespace.h - the enumerations of item models in namespace Yx:
// orientation, sort order, data roles, item flags, check state, alignment,
// match flags and drop actions.
#ifndef YXITEMMODELNAMESPACE_H
#define YXITEMMODELNAMESPACE_H

#include "yxglobal.h"
#include "yxflags.h"

namespace Yx {

enum Orientation { Horizontal = 0x1, Vertical = 0x2 };

enum SortOrder { AscendingOrder = 0, DescendingOrder = 1 };

// What a model's data() is asked for. Roles from UserRole up are the
// model's own.
enum ItemDataRole {
    DisplayRole = 0,
    DecorationRole = 1,
    EditRole = 2,
    ToolTipRole = 3,
    StatusTipRole = 4,
    WhatsThisRole = 5,
    FontRole = 6,
    TextAlignmentRole = 7,
    BackgroundRole = 8,
    ForegroundRole = 9,
    CheckStateRole = 10,
    SizeHintRole = 13,
    UserRole = 0x0100
};

enum ItemFlag {
    NoItemFlags = 0,
    ItemIsSelectable = 1,
    ItemIsEditable = 2,
    ItemIsDragEnabled = 4,
    ItemIsDropEnabled = 8,
    ItemIsUserCheckable = 16,
    ItemIsEnabled = 32,
    ItemNeverHasChildren = 128
};
using ItemFlags = YxFlags<ItemFlag>;

enum CheckState { Unchecked = 0, PartiallyChecked = 1, Checked = 2 };

enum AlignmentFlag {
    AlignLeft = 0x0001,
    AlignRight = 0x0002,
    AlignHCenter = 0x0004,
    AlignJustify = 0x0008,
    AlignAbsolute = 0x0010,
    AlignHorizontal_Mask = AlignLeft | AlignRight | AlignHCenter | AlignJustify | AlignAbsolute,
    AlignTop = 0x0020,
    AlignBottom = 0x0040,
    AlignVCenter = 0x0080,
    AlignBaseline = 0x0100,
    AlignVertical_Mask = AlignTop | AlignBottom | AlignVCenter | AlignBaseline,
    AlignCenter = AlignVCenter | AlignHCenter
};
using Alignment = YxFlags<AlignmentFlag>;

// How YxAbstractItemModel::match() compares: one of the first six, plus
// any of the modifiers above MatchTypeMask.
enum MatchFlag {
    MatchExactly = 0,          // the values compare equal as variants
    MatchContains = 1,
    MatchStartsWith = 2,
    MatchEndsWith = 3,
    MatchRegularExpression = 4,
    MatchWildcard = 5,
    MatchFixedString = 8,      // equal as text
    MatchTypeMask = 0x0F,
    MatchCaseSensitive = 16,
    MatchWrap = 32,            // go on from the top after the last row
    MatchRecursive = 64        // search the children too
};
using MatchFlags = YxFlags<MatchFlag>;

enum DropAction {
    CopyAction = 0x1,
    MoveAction = 0x2,
    LinkAction = 0x4,
    ActionMask = 0xff,
    IgnoreAction = 0x0
};
using DropActions = YxFlags<DropAction>;

// Inside the namespace, so that argument-dependent lookup finds them from
// any other namespace.
YX_DECLARE_OPERATORS_FOR_FLAGS(ItemFlags)
YX_DECLARE_OPERATORS_FOR_FLAGS(Alignment)
YX_DECLARE_OPERATORS_FOR_FLAGS(MatchFlags)
YX_DECLARE_OPERATORS_FOR_FLAGS(DropActions)

} // namespace Yx

#endif // YXITEMMODELNAMESPACE_H
