// brokenmodels.h - a gallery of item models that break the model contract,
// each with a function that watches one with a model tester in the given
// mode and drives it into its fault. Shared by tst_modeltester (warning
// mode, in process) and modeltester_scenarios (test-library and fatal
// modes, in a child process).
#ifndef BROKENMODELS_H
#define BROKENMODELS_H

#include <yxtest.h>

#include <yxabstractitemmodel.h>
#include <yxobject.h>
#include <yxstring.h>
#include <yxstringlist.h>
#include <yxstringlistmodel.h>
#include <yxtestmodels.h>
#include <yxvariant.h>

#include <memory>
#include <string>
#include <vector>

namespace BrokenModels {

using Mode = YxAbstractItemModelTester::FailureReportingMode;

// A list of "a", "b", "c" whose data for one role the case decides.
class RoleList : public YxStringListModel
{
public:
    // The role and its value come from the case, so one class serves the faults in display text,
    // alignment and check state.
    RoleList(int role, YxVariant value) : YxStringListModel(YxStringList{"a", "b", "c"}), m_role(role),
                                          m_value(value)
    {
    }
    // The fixed value is returned for every index, whatever its row. All other roles keep the
    // correct answers of the string list, so only the chosen role is at fault.
    YxVariant data(const YxModelIndex &index, int role) const override
    {
        return role == m_role ? m_value : YxStringListModel::data(index, role);
    }

private:
    int m_role;
    YxVariant m_value;
};

// A type without any conversion to text, for a display value that cannot be shown.
struct Opaque
{
    int payload = 0;
};

// Top-level items with children whose parent() says "root".
class OrphanTree : public YxTestTreeModel
{
public:
    // index() and rowCount() still reach the children, so going down to a child and back up again
    // ends at the root instead of at the item it came from.
    YxModelIndex parent(const YxModelIndex &) const override { return YxModelIndex(); }
};

// Items of the second column share the first column's children.
class SharedChildrenTree : public YxTestTreeModel
{
public:
    // The second column is needed for the fault: without it there would be no item that could
    // share another one's children.
    SharedChildrenTree() : YxTestTreeModel(2) {}
    int rowCount(const YxModelIndex &parent = YxModelIndex()) const override
    {
        // A parent in column 1 is moved to column 0 before it is asked, so both report the same
        // number of children. index() does the same, which makes the children of both the very
        // same items.
        return parent.isValid() ? YxTestTreeModel::rowCount(parent.siblingAtColumn(0))
                                : YxTestTreeModel::rowCount(parent);
    }
    YxModelIndex index(int row, int column, const YxModelIndex &parent = YxModelIndex()) const override
    {
        return YxTestTreeModel::index(row, column, parent.isValid() ? parent.siblingAtColumn(0) : parent);
    }
};

// Says that no item has children, although rowCount() still counts them. The root keeps its true
// answer, so the tester gets as far as the items.
class ChildlessTree : public YxTestTreeModel
{
public:
    bool hasChildren(const YxModelIndex &parent = YxModelIndex()) const override
    {
        return !parent.isValid() && YxTestTreeModel::hasChildren(parent);
    }
};

// Counts one row more every time it is asked.
class GrowingList : public YxAbstractListModel
{
public:
    int rowCount(const YxModelIndex &parent = YxModelIndex()) const override
    {
        // The first call gives 3, the next 4, so a row that was just past the end has become valid
        // when the count is read again. The counter is mutable because rowCount() is const.
        return parent.isValid() ? 0 : ++m_rows;
    }
    YxVariant data(const YxModelIndex &, int role) const override
    {
        return role == Yx::DisplayRole ? YxVariant("row") : YxVariant();
    }

private:
    mutable int m_rows = 2;
};

class NegativeList : public YxAbstractListModel
{
public:
    // The count is -1 for every parent, the root included.
    int rowCount(const YxModelIndex & = YxModelIndex()) const override { return -1; }
    YxVariant data(const YxModelIndex &, int) const override { return YxVariant(); }
};

class SelectableRoot : public YxStringListModel
{
public:
    SelectableRoot() : YxStringListModel(YxStringList{"a"}) {}
    Yx::ItemFlags flags(const YxModelIndex &index) const override
    {
        // Only the invalid index, which stands for the root, gets the wrong flags: it claims to be
        // selectable besides accepting drops. Real items answer as usual.
        return index.isValid() ? YxStringListModel::flags(index) : Yx::ItemIsSelectable | Yx::ItemIsDropEnabled;
    }
};

// Row 1 claims to be row 0.
class WrongRowTable : public YxTestTableModel
{
public:
    WrongRowTable() : YxTestTableModel(3, 2) {}
    YxModelIndex index(int row, int column, const YxModelIndex &parent = YxModelIndex()) const override
    {
        // The range is checked with the row that was asked for, then the index is made with
        // another one: index(1, 0) is valid but its row() is 0. Rows 0 and 2 are right.
        return hasIndex(row, column, parent) ? createIndex(row == 1 ? 0 : row, column) : YxModelIndex();
    }
};

// Its sibling() looks one row further down.
class WrongSiblingTable : public YxTestTableModel
{
public:
    WrongSiblingTable() : YxTestTableModel(3, 2) {}
    YxModelIndex sibling(int row, int column, const YxModelIndex &) const override
    {
        // Asked for row 0 it returns row 1, so it disagrees with index() for the same row and
        // column.
        return index(row + 1, column);
    }
};

// Announces one row and inserts two, or removes two of one announced.
class MiscountingList : public YxStringListModel
{
public:
    MiscountingList() : YxStringListModel(YxStringList{"a", "b", "c", "d"}) {}
    // Only the count changes, from 4 to 6, while the announcement of row 1 alone promises 5. The
    // begin and end calls themselves are paired correctly, so the number is the one thing wrong.
    void insertTwoAnnounceOne()
    {
        beginInsertRows(YxModelIndex(), 1, 1);
        m_extra += 2;
        endInsertRows();
    }
    void removeTwoAnnounceOne()
    {
        beginRemoveRows(YxModelIndex(), 1, 1);
        // The count falls from 4 to 2 where one announced row would leave 3. The strings
        // themselves are not touched.
        m_extra -= 2;
        endRemoveRows();
    }
    int rowCount(const YxModelIndex &parent = YxModelIndex()) const override
    {
        return parent.isValid() ? 0 : YxStringListModel::rowCount(parent) + m_extra;
    }
    YxVariant data(const YxModelIndex &index, int role) const override
    {
        // After the insertion, rows 4 and 5 lie past the four strings, so they get a text of their
        // own. This keeps the miscount from bringing a second fault with it.
        if (index.row() >= YxStringListModel::rowCount() && role == Yx::DisplayRole)
            return YxVariant("extra");
        return YxStringListModel::data(index, role);
    }

private:
    int m_extra = 0;
};

// Sorts without moving its persistent indexes along.
class CarelessSortTree : public YxTestTreeModel
{
public:
    // Emits both layout signals, but does not update persistent indexes in between, so an index
    // held from before still names its old row while another item now stands there.
    void reverseTopLevel()
    {
        YX_EMIT layoutAboutToBeChanged();
        std::vector<std::unique_ptr<Node>> &top = nodeAt("")->children;
        // Swaps the owning pointers from both ends towards the middle, so the nodes stay where
        // they are in memory. With a, b, c one swap gives c, b, a and the middle item keeps its
        // row.
        for (size_t i = 0; i < top.size() / 2; ++i)
            std::swap(top[i], top[top.size() - 1 - i]);
        YX_EMIT layoutChanged();
    }
};

// Changes its rows and only tells that it was reset.
class SilentResetList : public YxStringListModel
{
public:
    SilentResetList() : YxStringListModel(YxStringList{"a", "b"}) {}
    void replaceQuietly()
    {
        // Blocking hides whatever setStringList() would announce. The signals must be let through
        // again before modelReset is emitted, or that would be lost as well and the tester would
        // notice nothing.
        blockSignals(true);
        setStringList(YxStringList{"x"});
        blockSignals(false);
        YX_EMIT modelReset();
    }
};

// Emits signals that nothing in the model backs up: it keeps its two rows throughout, so each
// fault lies in the announcement alone.
class Announcer : public YxStringListModel
{
public:
    Announcer() : YxStringListModel(YxStringList{"a", "b"}) {}
    void insertedOutOfTheBlue() { YX_EMIT rowsInserted(YxModelIndex(), 0, 0); }
    void announcedTwice()
    {
        // The second announcement comes while the first is still open, with no rowsInserted in
        // between.
        YX_EMIT rowsAboutToBeInserted(YxModelIndex(), 0, 0);
        YX_EMIT rowsAboutToBeInserted(YxModelIndex(), 0, 0);
    }
    // With two rows the last section is 1, so a range up to 2 ends one too far.
    void headerPastTheEnd() { YX_EMIT headerDataChanged(Yx::Vertical, 0, 2); }
};


// The grandchildren's parent() skips a level and says "root".
class GrandOrphanTree : public YxTestTreeModel
{
public:
    YxModelIndex parent(const YxModelIndex &child) const override
    {
        const YxModelIndex parent = YxTestTreeModel::parent(child);
        // For a/a1 the real parent is "a", whose own parent is the root, so the answer stays
        // right. For a/a1/a1x the real parent is a1, which has a valid parent itself, and the
        // answer becomes the root.
        return parent.isValid() && parent.parent().isValid() ? YxModelIndex() : parent;
    }
};

// Row 2 exists by its counts but has no index.
class HoleTable : public YxTestTableModel
{
public:
    HoleTable() : YxTestTableModel(3, 1) {}
    YxModelIndex index(int row, int column, const YxModelIndex &parent = YxModelIndex()) const override
    {
        // rowCount() still says 3, so row 2 is within the range and yet its index is invalid.
        return row == 2 ? YxModelIndex() : YxTestTableModel::index(row, column, parent);
    }
};

// Changes rows beside the ones it inserts or removes.
class SloppyList : public YxAbstractListModel
{
public:
    int rowCount(const YxModelIndex &parent = YxModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(rows.size());
    }
    YxVariant data(const YxModelIndex &index, int role = Yx::DisplayRole) const override
    {
        if (!index.isValid() || role != Yx::DisplayRole)
            return YxVariant();
        return YxVariant(YxString::fromUtf8(rows[size_t(index.row())].c_str()));
    }
    // Rows 1 to 2 become "x" "y"; the given neighbour is renamed on the way.
    void insertTwoAndRename(int neighbour)
    {
        // The announcement and the number of rows are right here. What is wrong is the text of a
        // row outside the announced range.
        beginInsertRows(YxModelIndex(), 1, 2);
        rows.insert(rows.begin() + 1, {"x", "y"});
        // The position is counted after the insertion. The list is now a, x, y, b, c, d, so 0
        // renames "a", the row before the new ones, and 3 renames "b", the row after them.
        rows[size_t(neighbour)] += "?";
        endInsertRows();
    }
    // Row 1 goes; the row after it is renamed on the way.
    void removeOneAndRename()
    {
        beginRemoveRows(YxModelIndex(), 1, 1);
        rows.erase(rows.begin() + 1);
        // With "b" gone the list is a, c, d, and row 1 is "c", the row that followed the removed
        // one.
        rows[1] += "?";
        endRemoveRows();
    }

    std::vector<std::string> rows{"a", "b", "c", "d"};
};

// ---- the faults

inline void insertionChangesRowBefore(Mode mode)
{
    // Here and in the functions below the model is declared before the tester, so the tester is
    // destroyed first and never outlives the model it watches.
    SloppyList model;
    YxAbstractItemModelTester tester(&model, mode);
    model.insertTwoAndRename(0);
}

inline void insertionChangesRowAfter(Mode mode)
{
    SloppyList model;
    YxAbstractItemModelTester tester(&model, mode);
    model.insertTwoAndRename(3);
}

inline void removalChangesRowAfter(Mode mode)
{
    SloppyList model;
    YxAbstractItemModelTester tester(&model, mode);
    model.removeOneAndRename();
}

// Three levels are needed, as this model answers correctly for the first two. The tree is filled
// before the tester is attached, so the fault is met in the finished tree and not while it grows.
inline void wrongGrandparent(Mode mode)
{
    GrandOrphanTree model;
    model.add("", "a");
    model.add("a", "a1");
    model.add("a/a1", "a1x");
    YxAbstractItemModelTester tester(&model, mode);
}

inline void missingIndex(Mode mode)
{
    HoleTable model;
    // Nothing drives the model any further: attaching the tester is enough to meet a fault that is
    // there from the start.
    YxAbstractItemModelTester tester(&model, mode);
}

inline void wrongParent(Mode mode)
{
    OrphanTree model;
    model.add("", "a");
    model.add("a", "a1");
    YxAbstractItemModelTester tester(&model, mode);
}

inline void childOfSecondColumn(Mode mode)
{
    SharedChildrenTree model;
    model.add("", "a");
    model.add("a", "a1");
    YxAbstractItemModelTester tester(&model, mode);
}

inline void hasChildrenLies(Mode mode)
{
    ChildlessTree model;
    model.add("", "a");
    model.add("a", "a1");
    YxAbstractItemModelTester tester(&model, mode);
}

inline void hasIndexOutOfRange(Mode mode)
{
    // Every count the tester asks for changes the next answer, so this case depends on how often
    // the model is asked.
    GrowingList model;
    YxAbstractItemModelTester tester(&model, mode);
}

inline void negativeRowCount(Mode mode)
{
    NegativeList model;
    YxAbstractItemModelTester tester(&model, mode);
}

inline void rootFlags(Mode mode)
{
    SelectableRoot model;
    YxAbstractItemModelTester tester(&model, mode);
}

inline void wrongRow(Mode mode)
{
    WrongRowTable model;
    YxAbstractItemModelTester tester(&model, mode);
}

inline void wrongSibling(Mode mode)
{
    WrongSiblingTable model;
    YxAbstractItemModelTester tester(&model, mode);
}

inline void displayNotText(Mode mode)
{
    // The variant holds a value but no text, unlike an empty variant, which would mean that there
    // is nothing to display.
    RoleList model(Yx::DisplayRole, YxVariant::fromValue(Opaque()));
    YxAbstractItemModelTester tester(&model, mode);
}

inline void badAlignment(Mode mode)
{
    RoleList model(Yx::TextAlignmentRole, YxVariant(0x201));
    YxAbstractItemModelTester tester(&model, mode);
}

inline void badCheckState(Mode mode)
{
    RoleList model(Yx::CheckStateRole, YxVariant(3));
    YxAbstractItemModelTester tester(&model, mode);
}

inline void insertionMiscounted(Mode mode)
{
    MiscountingList model;
    // The fault appears only in the change, so the tester must be attached before it, while the
    // model is still consistent.
    YxAbstractItemModelTester tester(&model, mode);
    model.insertTwoAnnounceOne();
}

inline void removalTooLarge(Mode mode)
{
    MiscountingList model;
    YxAbstractItemModelTester tester(&model, mode);
    model.removeTwoAnnounceOne();
}

inline void insertionNeverAnnounced(Mode mode)
{
    Announcer model;
    YxAbstractItemModelTester tester(&model, mode);
    model.insertedOutOfTheBlue();
}

inline void insertionAnnouncedTwice(Mode mode)
{
    Announcer model;
    YxAbstractItemModelTester tester(&model, mode);
    model.announcedTwice();
}

inline void layoutBreaksPersistentIndexes(Mode mode)
{
    CarelessSortTree model;
    model.add("", "a");
    model.add("", "b");
    // Three items leave the middle one in place when the order is reversed, so rows 0 and 2 are
    // the ones whose remembered indexes go wrong.
    model.add("", "c");
    YxAbstractItemModelTester tester(&model, mode);
    model.reverseTopLevel();
}

inline void resetNeverAnnounced(Mode mode)
{
    SilentResetList model;
    YxAbstractItemModelTester tester(&model, mode);
    model.replaceQuietly();
}

inline void dataChangedAcrossParents(Mode mode)
{
    YxTestTreeModel model;
    model.add("", "a");
    model.add("a", "a1");
    model.add("", "b");
    YxAbstractItemModelTester tester(&model, mode);
    // The model itself is sound. The two corners have different parents, "a" and the root, so they
    // do not span one range of siblings.
    YX_EMIT model.dataChanged(model.indexOf("a/a1"), model.indexOf("b"));
}

inline void headerDataPastTheEnd(Mode mode)
{
    Announcer model;
    YxAbstractItemModelTester tester(&model, mode);
    model.headerPastTheEnd();
}

// Pairs a name with the function that provokes the fault. The mode is passed at the call, so the
// same case can run with warnings, as a test failure or as a fatal error.
struct Case
{
    const char *name;
    void (*drive)(Mode mode);
};

// The table is built on the first call, and as the function is inline, all sources that include
// this header share one. A new fault must be entered here to be found by code that walks the
// table.
inline const std::vector<Case> &cases()
{
    static const std::vector<Case> all = {
        {"wrongParent", &wrongParent},
        {"wrongGrandparent", &wrongGrandparent},
        {"missingIndex", &missingIndex},
        {"childOfSecondColumn", &childOfSecondColumn},
        {"hasChildrenLies", &hasChildrenLies},
        {"hasIndexOutOfRange", &hasIndexOutOfRange},
        {"negativeRowCount", &negativeRowCount},
        {"rootFlags", &rootFlags},
        {"wrongRow", &wrongRow},
        {"wrongSibling", &wrongSibling},
        {"displayNotText", &displayNotText},
        {"badAlignment", &badAlignment},
        {"badCheckState", &badCheckState},
        {"insertionMiscounted", &insertionMiscounted},
        {"removalTooLarge", &removalTooLarge},
        {"insertionChangesRowBefore", &insertionChangesRowBefore},
        {"insertionChangesRowAfter", &insertionChangesRowAfter},
        {"removalChangesRowAfter", &removalChangesRowAfter},
        {"insertionNeverAnnounced", &insertionNeverAnnounced},
        {"insertionAnnouncedTwice", &insertionAnnouncedTwice},
        {"layoutBreaksPersistentIndexes", &layoutBreaksPersistentIndexes},
        {"resetNeverAnnounced", &resetNeverAnnounced},
        {"dataChangedAcrossParents", &dataChangedAcrossParents},
        {"headerDataPastTheEnd", &headerDataPastTheEnd},
    };
    return all;
}

} // namespace BrokenModels

#endif // BROKENMODELS_H
