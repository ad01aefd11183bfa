// Item models: indexes of a list, a table and a tree, the signals that
// framed changes emit (in order, with their arguments), persistent indexes
// through every kind of change, moves within and between parents, match(),
// and the debug texts of indexes and variants.
#include <yxtest.h>

#include <yxabstractitemmodel.h>
#include <yxdebug.h>
#include <yxlogging.h>
#include <yxobject.h>
#include <yxstring.h>
#include <yxstringlist.h>
#include <yxstringlistmodel.h>
#include <yxtestmodels.h>
#include <yxvariant.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The UTF-8 buffer is a temporary that dies at the end of the return statement. The std::string
// has to be built from it here, as a returned pointer would dangle.
std::string text(const YxVariant &v)
{
    return v.toString().toUtf8().constData();
}

// Empty strings stay visible as extra spaces: "a", "", "", "B", "c" gives "a   B c" with three
// spaces after the a.
std::string joined(const YxStringList &list)
{
    return list.join(YxString(" ")).toUtf8().constData();
}

// a(a1(a1x), a2), b(b1), c
std::unique_ptr<YxTestTreeModel> sampleTree(int columns = 1)
{
    // Parents are added before their children because the first argument is the parent's path,
    // with "" for the root. The order of the calls fixes the rows the tests rely on: a, b, c are
    // top-level rows 0, 1, 2, and a1, a2 are rows 0, 1 under a.
    auto tree = std::make_unique<YxTestTreeModel>(columns);
    tree->add("", "a");
    tree->add("a", "a1");
    tree->add("a/a1", "a1x");
    tree->add("a", "a2");
    tree->add("", "b");
    tree->add("b", "b1");
    tree->add("", "c");
    return tree;
}

} // namespace

// The class has no fields and each slot builds its own models, so no test depends on what another
// one left behind.
class TestYxAbstractItemModel : public YxObject
{
    YX_OBJECT
private YX_SLOTS:
    void listModel();
    void listModelRejectsBadChanges();
    void listMoves();
    void tableModel();
    void tableColumnsAndPersistentIndexes();
    void treeStructure();
    void treePersistentIndexes();
    void treeMoves();
    void layoutChangeAndReset();
    void persistentIndexOutlivesModel();
    void defaults();
    void match();
    void debugTexts();
};

void TestYxAbstractItemModel::listModel()
{
    YxStringListModel model(YxStringList{"a", "b", "c"});
    // take() returns the signals recorded since the last take, separated by spaces, and empties
    // the record. Each comparison therefore covers just the steps since the previous one.
    YxTestModelSignalRecorder signals(&model);
    YXCOMPARE(model.rowCount(), 3);
    YXCOMPARE(model.columnCount(), 1);
    const YxModelIndex b = model.index(1, 0);
    YXVERIFY(b.isValid());
    YXCOMPARE(b.row(), 1);
    YXVERIFY(b.model() == &model);
    YXCOMPARE(text(b.data()), std::string("b"));
    YXCOMPARE(text(model.data(b, Yx::EditRole)), std::string("b"));
    YXVERIFY(!model.data(b, Yx::ToolTipRole).isValid());
    // Asking for a position outside the list is allowed and gives an invalid index. The three
    // cases are one row too far, one column too far and a negative row.
    YXVERIFY(!model.index(3, 0).isValid());
    YXVERIFY(!model.index(0, 1).isValid());
    YXVERIFY(!model.index(-1, 0).isValid());
    YXVERIFY(!b.parent().isValid());
    YXCOMPARE(b.sibling(2, 0), model.index(2, 0));
    // An item of a list has no children, so a valid parent gives zero rows and columns. Returning
    // the list's own size here would make a recursive walk endless.
    YXCOMPARE(model.rowCount(b), 0);
    YXCOMPARE(model.columnCount(b), 0);
    YXVERIFY(model.hasChildren());
    YXVERIFY(!model.hasChildren(b));
    // Only the root takes drops: the flags of an item below do not include ItemIsDropEnabled, so a
    // drop can land in the list but not on a string.
    YXCOMPARE(int(model.flags(YxModelIndex())), int(Yx::ItemIsDropEnabled));
    YXCOMPARE(int(b.flags()), int(Yx::ItemIsSelectable | Yx::ItemIsEnabled | Yx::ItemIsEditable
                                  | Yx::ItemIsDragEnabled | Yx::ItemNeverHasChildren));

    // One string serves both the display and the edit role, so a single write reports both roles
    // in dataChanged.
    YXVERIFY(model.setData(b, YxVariant("B")));
    YXCOMPARE(signals.take(), std::string("dataChanged(B,B,[0,2])"));
    YXVERIFY(model.setData(b, YxVariant("B"))); // unchanged: no signal
    YXCOMPARE(signals.take(), std::string());

    // Signals name the first and the last row, both inclusive: two rows inserted at 1 are reported
    // as 1,2. The new rows hold empty strings.
    YXVERIFY(model.insertRows(1, 2));
    YXCOMPARE(signals.take(), std::string("rowsAboutToBeInserted(root,1,2) rowsInserted(root,1,2)"));
    YXCOMPARE(joined(model.stringList()), std::string("a   B c"));
    // Rows 0 to 2 are "a" and the two empty strings, which leaves the edited "B" in front.
    YXVERIFY(model.removeRows(0, 3));
    YXCOMPARE(signals.take(), std::string("rowsAboutToBeRemoved(root,0,2) rowsRemoved(root,0,2)"));
    YXCOMPARE(joined(model.stringList()), std::string("B c"));

    // Replacing the whole list is a reset and not a series of removals and insertions, even though
    // it also changes the row count from 2 to 1.
    model.setStringList(YxStringList{"x"});
    YXCOMPARE(signals.take(), std::string("modelAboutToBeReset() modelReset()"));
    YXCOMPARE(model.rowCount(), 1);
}

// Each refused call has to fail before it announces anything. The signals and the strings are
// compared once at the end, so a stray signal or a partial change from any call shows up there.
void TestYxAbstractItemModel::listModelRejectsBadChanges()
{
    YxStringListModel model(YxStringList{"a", "b"});
    YxTestModelSignalRecorder signals(&model);
    const YxModelIndex a = model.index(0, 0);
    YXVERIFY(!model.insertRows(3, 1));
    YXVERIFY(!model.insertRows(0, 0));
    YXVERIFY(!model.insertRows(0, 1, a));
    // Rows 1 and 2 are asked for but only row 1 exists. The call is refused as a whole and does
    // not remove the part that fits.
    YXVERIFY(!model.removeRows(1, 2));
    YXVERIFY(!model.removeRows(-1, 1));
    YXVERIFY(!model.setData(a, YxVariant("z"), Yx::ToolTipRole));
    YXVERIFY(!model.setData(YxModelIndex(), YxVariant("z")));
    YXCOMPARE(signals.take(), std::string());
    YXCOMPARE(joined(model.stringList()), std::string("a b"));
}

// Moves count positions before the move: row 5 of five rows is "at the end".
void TestYxAbstractItemModel::listMoves()
{
    struct Case
    {
        int source, count, destination;
        bool moved;
        const char *result;
    };
    // Destinations name a gap in the old numbering. For {1, 2, 5}, b and c leave rows 1 and 2 and
    // go before old position 5, giving "a d e b c". Any destination from source to source + count
    // would leave the order as it is, so for rows 1 and 2 the values 1, 2 and 3 are all refused.
    const Case cases[] = {
        {1, 2, 5, true, "a d e b c"},  // down, to the end
        {1, 1, 3, true, "a c b d e"},  // down by one
        {3, 2, 0, true, "d e a b c"},  // up, to the top
        {4, 1, 3, true, "a b c e d"},  // up by one
        {0, 1, 5, true, "b c d e a"},
        {1, 2, 1, false, "a b c d e"}, // onto itself
        {1, 2, 3, false, "a b c d e"}, // just after itself: no move either
        {1, 2, 2, false, "a b c d e"}, // into itself
        {4, 2, 0, false, "a b c d e"}, // past the last row
        {0, 1, 6, false, "a b c d e"}, // destination past the end
    };
    // Each case starts from a fresh list, since a successful move would change the rows the next
    // case counts on.
    for (const Case &c : cases) {
        YxStringListModel model(YxStringList{"a", "b", "c", "d", "e"});
        // The persistent indexes are taken before the move, one for each row, so that entry r
        // belongs to the string 'a' + r wherever that string ends up.
        std::vector<YxPersistentModelIndex> rows;
        for (int r = 0; r < 5; ++r)
            rows.emplace_back(model.index(r, 0));
        YxTestModelSignalRecorder signals(&model);
        // Names the failing case in the message, for example "1+2->5".
        const std::string label = std::to_string(c.source) + "+" + std::to_string(c.count) + "->"
            + std::to_string(c.destination);
        YXVERIFY2(model.moveRows(YxModelIndex(), c.source, c.count, YxModelIndex(), c.destination) == c.moved,
                  label.c_str());
        YXCOMPARE(joined(model.stringList()), std::string(c.result));
        // The signal repeats the destination as it was passed, not the row where the block lands.
        // Case {1, 2, 5} gives "(root,1,2,root,5)" although b ends up in row 3.
        const std::string args = "(root," + std::to_string(c.source) + ","
            + std::to_string(c.source + c.count - 1) + ",root," + std::to_string(c.destination) + ")";
        YXCOMPARE(signals.take(), c.moved ? "rowsAboutToBeMoved" + args + " rowsMoved" + args : std::string());
        // Every persistent index still stands for its own string.
        for (int r = 0; r < 5; ++r) {
            YXVERIFY2(rows[size_t(r)].isValid(), label.c_str());
            YXCOMPARE(text(rows[size_t(r)].data()), std::string(1, char('a' + r)));
        }
    }
}

void TestYxAbstractItemModel::tableModel()
{
    // A cell's text names the row and column it was created in and travels with it. Later tests
    // use this to tell whether an index still follows the same cell.
    YxTestTableModel table(3, 2);
    YXCOMPARE(table.rowCount(), 3);
    YXCOMPARE(table.columnCount(), 2);
    struct Case
    {
        int row, column;
        bool exists;
    };
    const Case cases[] = {{0, 0, true}, {2, 1, true}, {3, 0, false}, {0, 2, false}, {-1, 0, false}, {0, -1, false}};
    // hasIndex() and index() must agree on the limits, for negative positions as well as for those
    // past the end.
    for (const Case &c : cases) {
        YXCOMPARE(table.hasIndex(c.row, c.column), c.exists);
        YXCOMPARE(table.index(c.row, c.column).isValid(), c.exists);
    }
    const YxModelIndex cell = table.index(2, 1);
    YXCOMPARE(text(cell.data()), std::string("r2c1"));
    YXCOMPARE(cell.sibling(0, 0), table.index(0, 0));
    YXCOMPARE(cell.siblingAtColumn(0), table.index(2, 0));
    YXCOMPARE(cell.siblingAtRow(1), table.index(1, 1));
    YXVERIFY(!cell.parent().isValid());
    YXVERIFY(!table.hasChildren(cell));
    // Row 0, column 0 exists at the top level, but a cell has no children, so the same position
    // below a cell is invalid.
    YXVERIFY(!table.index(0, 0, cell).isValid());
    YXCOMPARE(int(table.flags(YxModelIndex())), 0);
    YXVERIFY(table.flags(cell).testFlag(Yx::ItemNeverHasChildren));
    // Indexes are compared by value: two made separately for the same cell are equal.
    YXVERIFY(table.index(1, 1) == table.index(1, 1));
    YXVERIFY(table.index(1, 1) != table.index(1, 0));
}

void TestYxAbstractItemModel::tableColumnsAndPersistentIndexes()
{
    YxTestTableModel table(3, 3);
    YxTestModelSignalRecorder signals(&table);
    // p follows the cell "r1c1" through all steps: its column goes 1, 3, 2, 0 and its row 1, 2,
    // until its row is removed.
    const YxPersistentModelIndex p = table.index(1, 1);
    const YxPersistentModelIndex firstColumn = table.index(2, 0);
    const YxPersistentModelIndex lastRow = table.index(2, 2);

    YXVERIFY(table.insertColumns(0, 2));
    YXCOMPARE(signals.take(), std::string("columnsAboutToBeInserted(root,0,1) columnsInserted(root,0,1)"));
    YXCOMPARE(p.column(), 3);
    YXCOMPARE(text(p.data()), std::string("r1c1"));

    // Removes one of the two new columns. The columns are now new, c0, c1, c2, so p, in c1, is at
    // 2.
    YXVERIFY(table.removeColumns(0, 1));
    YXCOMPARE(signals.take(), std::string("columnsAboutToBeRemoved(root,0,0) columnsRemoved(root,0,0)"));
    YXCOMPARE(p.column(), 2);

    // Moving c1 to the front gives c1, new, c0, c2. The index in c0 is pushed from 1 to 2 and
    // still has to read "r2c0".
    YXVERIFY(table.moveColumns(YxModelIndex(), 2, 1, YxModelIndex(), 0));
    YXCOMPARE(signals.take(), std::string("columnsAboutToBeMoved(root,2,2,root,0) columnsMoved(root,2,2,root,0)"));
    YXCOMPARE(p.column(), 0);
    YXCOMPARE(text(p.data()), std::string("r1c1"));
    YXCOMPARE(text(firstColumn.data()), std::string("r2c0"));

    YXVERIFY(table.insertRows(0, 1));
    YXCOMPARE(p.row(), 2);
    YXCOMPARE(text(p.data()), std::string("r1c1"));
    YXVERIFY(table.removeRows(2, 1)); // p's own row
    // The signals of the row insertion were not taken above, so both pairs appear here, in the
    // order of the calls.
    YXCOMPARE(signals.take(), std::string("rowsAboutToBeInserted(root,0,0) rowsInserted(root,0,0) "
                                          "rowsAboutToBeRemoved(root,2,2) rowsRemoved(root,2,2)"));
    // An index whose row is gone reads like a default one: row -1 and no model.
    YXVERIFY(!p.isValid());
    YXCOMPARE(p.row(), -1);
    YXVERIFY(p.model() == nullptr);
    YXCOMPARE(text(lastRow.data()), std::string("r2c2"));
    // The insertion at the top pushed this row from 2 to 3, and the removal of row 2 brought it
    // back.
    YXCOMPARE(lastRow.row(), 2);

    // Removing a column kills the indexes in it and only those.
    const YxPersistentModelIndex doomed = table.index(0, 1);
    YXVERIFY(table.removeColumns(1, 1));
    YXVERIFY(!doomed.isValid());
    YXVERIFY(lastRow.isValid());
}

void TestYxAbstractItemModel::treeStructure()
{
    auto tree = sampleTree(2);
    YXCOMPARE(tree->rowCount(), 3);
    const YxModelIndex a = tree->index(0, 0);
    const YxModelIndex a1 = tree->index(0, 0, a);
    const YxModelIndex a1x = tree->index(0, 0, a1);
    YXCOMPARE(text(a1x.data()), std::string("a1x"));
    YXCOMPARE(a1x.parent(), a1);
    YXCOMPARE(a1x.parent().parent(), a);
    YXVERIFY(!a.parent().isValid());
    YXCOMPARE(tree->rowCount(a), 2);
    YXCOMPARE(tree->rowCount(a1x), 0);
    YXVERIFY(tree->hasChildren(a));
    YXVERIFY(tree->hasChildren(a1));
    YXVERIFY(!tree->hasChildren(a1x));
    YXVERIFY(!tree->hasChildren(tree->index(2, 0)));
    // The second column has no children of its own, but its items do have
    // the first column's parent.
    const YxModelIndex a2second = tree->index(1, 1, a);
    YXCOMPARE(text(a2second.data()), std::string("a2:1"));
    YXCOMPARE(a2second.parent(), a);
    YXCOMPARE(tree->rowCount(tree->index(0, 1)), 0);
    YXVERIFY(!tree->hasIndex(2, 0, a));
    // sibling() works through the shared parent, so from column 1 of a2 it reaches a1 in column 0.
    YXCOMPARE(a2second.sibling(0, 0), a1);
    // indexOf() finds an item by its path of names and gives its index in the first column.
    YXCOMPARE(tree->indexOf("b/b1"), tree->index(0, 0, tree->index(1, 0)));
}

void TestYxAbstractItemModel::treePersistentIndexes()
{
    auto tree = sampleTree();
    YxTestModelSignalRecorder signals(tree.get());
    const YxPersistentModelIndex a = tree->indexOf("a");
    const YxPersistentModelIndex a1 = tree->indexOf("a/a1");
    const YxPersistentModelIndex a1x = tree->indexOf("a/a1/a1x");
    const YxPersistentModelIndex b = tree->indexOf("b");
    const YxPersistentModelIndex b1 = tree->indexOf("b/b1");
    const YxPersistentModelIndex c = tree->indexOf("c");

    // Inserting under a moves a's children, not their children nor a itself.
    YXVERIFY(tree->insertNamed(0, 2, a, "n"));
    YXCOMPARE(signals.take(), std::string("rowsAboutToBeInserted(a,0,1) rowsInserted(a,0,1)"));
    // Two rows were inserted before a1, so it goes from row 0 to 2. Its child a1x keeps row 0,
    // since a row counts only within its own parent.
    YXCOMPARE(a1.row(), 2);
    YXCOMPARE(YxModelIndex(a1), tree->index(2, 0, a));
    YXCOMPARE(a1x.row(), 0);
    YXCOMPARE(a1x.parent(), YxModelIndex(a1));
    YXCOMPARE(a.row(), 0);

    // Removing rows under a that come before a1.
    YXVERIFY(tree->removeRows(0, 1, a));
    YXCOMPARE(a1.row(), 1);

    // Removing a takes its whole subtree.
    YXVERIFY(tree->removeRows(0, 1));
    YXCOMPARE(signals.take(), std::string("rowsAboutToBeRemoved(a,0,0) rowsRemoved(a,0,0) "
                                          "rowsAboutToBeRemoved(root,0,0) rowsRemoved(root,0,0)"));
    YXVERIFY(!a.isValid());
    YXVERIFY(!a1.isValid());
    YXVERIFY(!a1x.isValid());
    // With a gone, b and c each move up one row.
    YXCOMPARE(b.row(), 0);
    YXCOMPARE(c.row(), 1);
    YXCOMPARE(b1.parent(), YxModelIndex(b));
    YXCOMPARE(text(b1.data()), std::string("b1"));

    // Copies share their item; dead and live indexes compare by item.
    YxPersistentModelIndex copy = b1;
    YXVERIFY(copy == b1);
    YXVERIFY(copy == tree->indexOf("b/b1"));
    YXVERIFY(a == a1); // both invalid
    // Assigning to the copy changes what the copy refers to, not the shared item, so b1 stays
    // valid.
    copy = YxModelIndex();
    YXVERIFY(!copy.isValid());
    YXVERIFY(b1.isValid());
}

void TestYxAbstractItemModel::treeMoves()
{
    auto tree = sampleTree();
    YxTestModelSignalRecorder signals(tree.get());
    const YxPersistentModelIndex a = tree->indexOf("a");
    const YxPersistentModelIndex a1 = tree->indexOf("a/a1");
    const YxPersistentModelIndex a1x = tree->indexOf("a/a1/a1x");
    const YxPersistentModelIndex a2 = tree->indexOf("a/a2");
    const YxPersistentModelIndex b = tree->indexOf("b");
    const YxPersistentModelIndex b1 = tree->indexOf("b/b1");

    // Between parents: a1 (with its child) goes after b1.
    YXVERIFY(tree->moveRows(a, 0, 1, b, 1));
    YXCOMPARE(signals.take(), std::string("rowsAboutToBeMoved(a,0,0,b,1) rowsMoved(a,0,0,b,1)"));
    YXCOMPARE(tree->rowCount(a), 1);
    YXCOMPARE(tree->rowCount(b), 2);
    YXCOMPARE(YxModelIndex(a1), tree->index(1, 0, b));
    YXCOMPARE(a1.parent(), YxModelIndex(b));
    // a1x is never named by the signals. It keeps its row and follows because its parent moved.
    YXCOMPARE(a1x.parent(), YxModelIndex(a1));
    YXCOMPARE(a2.row(), 0);
    YXCOMPARE(b1.row(), 0);

    // Between parents, before rows that were there: b1 goes to the top of a.
    YXVERIFY(tree->moveRows(b, 0, 1, a, 0));
    YXCOMPARE(YxModelIndex(b1), tree->index(0, 0, a));
    YXCOMPARE(a2.row(), 1);
    YXCOMPARE(a1.row(), 0);

    // Within one parent, top-level rows: a goes to the end.
    YXVERIFY(tree->moveRows(YxModelIndex(), 0, 1, YxModelIndex(), 3));
    YXCOMPARE(a.row(), 2);
    YXCOMPARE(b.row(), 0);
    YXCOMPARE(YxModelIndex(a), tree->index(2, 0));
    YXCOMPARE(b1.parent(), YxModelIndex(a));
    // Drops the signals of the two moves above, so the last comparison covers the refused ones
    // alone.
    signals.take();

    // Refused: under one of the moved rows themselves, or nowhere.
    YXVERIFY(!tree->moveRows(YxModelIndex(), 2, 1, a, 0));
    YXVERIFY(!tree->moveRows(YxModelIndex(), 0, 1, tree->index(0, 0, b), 0)); // b under its child a1
    // b1 is row 0 of a, and destination 1 is the gap just after it, so nothing would move.
    YXVERIFY(!tree->moveRows(a, 0, 1, a, 1));
    YXCOMPARE(signals.take(), std::string());
}

void TestYxAbstractItemModel::layoutChangeAndReset()
{
    auto tree = sampleTree();
    YxTestModelSignalRecorder signals(tree.get());
    const YxPersistentModelIndex a = tree->indexOf("a");
    const YxPersistentModelIndex a2 = tree->indexOf("a/a2");
    const YxPersistentModelIndex c = tree->indexOf("c");
    // Sorting covers every level: the top becomes c, b, a, and under a the order becomes a2, a1.
    // Persistent indexes must be carried over, since a layout change, unlike a reset, keeps the
    // items.
    tree->sortDescending();
    YXCOMPARE(signals.take(), std::string("layoutAboutToBeChanged() layoutChanged()"));
    YXCOMPARE(text(tree->index(0, 0).data()), std::string("c"));
    YXCOMPARE(c.row(), 0);
    YXCOMPARE(a.row(), 2);
    YXCOMPARE(a2.row(), 0);
    YXCOMPARE(a2.parent(), YxModelIndex(a));

    tree->clear();
    YXCOMPARE(signals.take(), std::string("modelAboutToBeReset() modelReset()"));
    YXVERIFY(!a.isValid());
    YXVERIFY(!a2.isValid());
    YXVERIFY(!c.isValid());
    // A reset also empties the model's record of persistent indexes, not just the indexes held
    // here.
    YXVERIFY(tree->persistentIndexList().isEmpty());

    // Reversing a table moves its persistent indexes with their rows.
    YxTestTableModel table(3, 1);
    const YxPersistentModelIndex top = table.index(0, 0);
    table.reverseRows();
    YXCOMPARE(top.row(), 2);
    YXCOMPARE(text(top.data()), std::string("r0c0"));
}

void TestYxAbstractItemModel::persistentIndexOutlivesModel()
{
    // Declared outside the inner block so that it is still alive when the model is destroyed.
    YxPersistentModelIndex survivor;
    {
        YxTestTableModel model(1, 1);
        survivor = model.index(0, 0);
        {
            const YxPersistentModelIndex other = model.index(0, 0);
            // survivor and other refer to the same cell and share one entry. The entry has to stay
            // when other goes out of scope, because survivor still uses it.
            YXCOMPARE(model.persistentIndexList().size(), yxsizetype(1)); // one per item
        }
        YXCOMPARE(model.persistentIndexList().size(), yxsizetype(1));
        YXVERIFY(survivor.isValid());
    }
    // The model's destruction must invalidate the index, so that data() and parent() give empty
    // results and do not reach for the destroyed model.
    YXVERIFY(!survivor.isValid());
    YXVERIFY(!survivor.data().isValid());
    YXVERIFY(!survivor.parent().isValid());
}

void TestYxAbstractItemModel::defaults()
{
    YxTestTableModel table(2, 2);
    // The calls go through the base class, so its signatures and default arguments apply.
    YxAbstractItemModel &model = table;
    const YxModelIndex cell = table.index(1, 1);
    // Default headers count from 1, so section 0 reads 1. The section is not checked against the
    // size: 4 gives 5 although the table has two rows.
    YXCOMPARE(model.headerData(0, Yx::Horizontal).toInt(), 1);
    YXCOMPARE(model.headerData(4, Yx::Vertical).toInt(), 5);
    YXVERIFY(!model.headerData(0, Yx::Horizontal, Yx::ToolTipRole).isValid());
    YXVERIFY(!model.setHeaderData(0, Yx::Horizontal, YxVariant("x")));
    YXVERIFY(model.buddy(cell) == cell);
    YXVERIFY(!model.canFetchMore(YxModelIndex()));
    YXVERIFY(model.span(cell) == YxSize(1, 1));
    YXCOMPARE(int(model.supportedDropActions()), int(Yx::CopyAction));
    YXCOMPARE(int(model.supportedDragActions()), int(Yx::CopyAction));
    YXCOMPARE(model.mimeTypes().size(), yxsizetype(1));
    const auto roles = model.roleNames();
    YXCOMPARE(roles.size(), yxsizetype(6));
    YXCOMPARE(roles.at(0).role, int(Yx::DisplayRole));
    YXCOMPARE(roles.at(0).name.constData(), "display");

    YxTestTreeModel tree;
    YxAbstractItemModel &base = tree;
    YXVERIFY(!base.setData(YxModelIndex(), YxVariant(1)));
    YXVERIFY(!base.insertColumns(0, 1));
    YXVERIFY(!base.removeColumns(0, 1));
    YXVERIFY(!base.moveColumns(YxModelIndex(), 0, 1, YxModelIndex(), 1));
    // The tree is empty here, so even the root has no children.
    YXVERIFY(!base.hasChildren());
    YXCOMPARE(int(base.flags(YxModelIndex())), 0);

    // A user type travels in a variant but is no text.
    const YxVariant size = YxVariant::fromValue(YxSize(2, 3));
    YXVERIFY(size.isValid());
    YXVERIFY(size.canConvert<YxSize>());
    YXVERIFY(size.value<YxSize>() == YxSize(2, 3));
    YXVERIFY(!size.canConvert<YxString>());
    YXVERIFY(!YxSize().isValid());
    // One zero dimension is enough to make a size empty.
    YXVERIFY(YxSize(0, 4).isEmpty());
}

void TestYxAbstractItemModel::match()
{
    // The strings mix upper and lower case, and some share a beginning, so the cases below can
    // tell the kinds of comparison apart.
    YxStringListModel model(YxStringList{"apple", "Apricot", "banana", "cherry", "apple pie", "Banana"});
    struct Case
    {
        const char *what;
        int start;
        YxVariant value;
        int hits;
        int flags;
        const char *rows;
    };
    // A hit count of -1 asks for all matches, and 0 for none. Rows are listed in the order found:
    // from row 2 with wrap, row 4 comes first, then 0 and 1 from the top. An exact match for
    // "banana" compares variants and finds row 2, while a fixed string ignores case and also finds
    // row 5. A wildcard must cover the whole string, so "an*" finds nothing where "?an*" finds
    // "banana" and "Banana".
    const Case cases[] = {
        {"starts with, any case", 0, YxVariant("ap"), -1, Yx::MatchStartsWith, "0 1 4"},
        {"case sensitive", 0, YxVariant("Ap"), -1, Yx::MatchStartsWith | Yx::MatchCaseSensitive, "1"},
        {"one hit", 0, YxVariant("ap"), 1, Yx::MatchStartsWith, "0"},
        {"from row 2 without wrap", 2, YxVariant("ap"), -1, Yx::MatchStartsWith, "4"},
        {"from row 2 with wrap", 2, YxVariant("ap"), -1, Yx::MatchStartsWith | Yx::MatchWrap, "4 0 1"},
        {"exactly, as variants", 0, YxVariant("banana"), -1, Yx::MatchExactly, "2"},
        {"fixed string, any case", 0, YxVariant("banana"), -1, Yx::MatchFixedString, "2 5"},
        {"contains", 0, YxVariant("an"), -1, Yx::MatchContains, "2 5"},
        {"ends with", 0, YxVariant("E"), -1, Yx::MatchEndsWith, "0 4"},
        {"regular expression", 0, YxVariant("^.p+"), -1, Yx::MatchRegularExpression, "0 1 4"},
        {"wildcard", 0, YxVariant("?an*"), -1, Yx::MatchWildcard, "2 5"},
        {"wildcard is anchored", 0, YxVariant("an*"), -1, Yx::MatchWildcard, ""},
        {"no hits asked", 0, YxVariant("a"), 0, Yx::MatchContains, ""},
    };
    for (const Case &c : cases) {
        const YxList<YxModelIndex> found =
            model.match(model.index(c.start, 0), Yx::DisplayRole, c.value, c.hits, Yx::MatchFlags::fromInt(unsigned(c.flags)));
        // Keeps the order of the result, so a wrapped search with the right rows in the wrong
        // order fails too.
        std::string rows;
        for (const YxModelIndex &index : found)
            rows += (rows.empty() ? "" : " ") + std::to_string(index.row());
        YXVERIFY2(rows == c.rows, (std::string(c.what) + ": got " + rows).c_str());
    }

    // Recursive search reaches the children.
    auto tree = sampleTree();
    const YxList<YxModelIndex> deep = tree->match(tree->index(0, 0), Yx::DisplayRole, YxVariant("a1x"), -1,
                                                  Yx::MatchExactly | Yx::MatchRecursive);
    YXCOMPARE(deep.size(), yxsizetype(1));
    YXCOMPARE(deep.at(0), tree->indexOf("a/a1/a1x"));
    // Without the recursive flag only a, b and c are compared, and a1x lies two levels further
    // down.
    YXVERIFY(tree->match(tree->index(0, 0), Yx::DisplayRole, YxVariant("a1x"), -1, Yx::MatchExactly).isEmpty());
}

void TestYxAbstractItemModel::debugTexts()
{
    YxStringListModel model(YxStringList{"a"});
    YxString out;
    YxDebug(&out) << model.index(0, 0) << YxModelIndex() << YxPersistentModelIndex(model.index(0, 0));
    // The model's address differs from run to run, so the expected text is put together here. The
    // casts are needed because %p takes a void pointer.
    char expected[256];
    yxsnprintf(expected, sizeof expected,
               "YxModelIndex(0,0,0x0,YxStringListModel(%p)) YxModelIndex(-1,-1,0x0,0x0) "
               "YxPersistentModelIndex(YxModelIndex(0,0,0x0,YxStringListModel(%p)))",
               static_cast<void *>(&model), static_cast<void *>(&model));
    YXCOMPARE(out, YxString(expected));

    struct Case
    {
        YxVariant value;
        const char *text;
    };
    // The x written after each variant shows that exactly one space follows it, whichever form was
    // printed. A string is quoted inside a variant, and a type without a text form shows its type
    // name alone.
    const Case cases[] = {
        {YxVariant(), "YxVariant(Invalid) x"},
        {YxVariant(5), "YxVariant(int, 5) x"},
        {YxVariant("a b"), "YxVariant(YxString, \"a b\") x"},
        {YxVariant::fromValue(YxSize(1, 2)), "YxVariant(YxSize) x"},
    };
    for (const Case &c : cases) {
        YxString line;
        YxDebug(&line) << c.value << "x";
        YXCOMPARE(line, YxString(c.text));
    }
}

// Runs the slots without creating an application object.
YXTEST_APPLESS_MAIN(TestYxAbstractItemModel)
#include "tst_yxabstractitemmodel.yxmeta"
