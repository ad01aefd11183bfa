// yxtestmodels.h - small, correct item models for tests: a table, a tree of
// any depth, and a list that hands out its rows lazily; and a recorder that
// writes down every change signal of a model with its arguments.
//
// Header-only; the models are not reflected (no YX_OBJECT), so a test need
// not run the generator over this file.
#ifndef YXTESTMODELS_H
#define YXTESTMODELS_H

#include <yxabstractitemmodel.h>
#include <yxstring.h>
#include <yxstringlist.h>
#include <yxvariant.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

// Cells show "r<row>c<column>" of the row and column they had when the
// table was built or the row or column was inserted; rows and columns can
// be inserted, removed and moved.
class YxTestTableModel : public YxAbstractTableModel
{
public:
    // Builds the cells row by row and stores the column count separately, so a table built with 0
    // rows and 3 columns still reports 3 columns.
    YxTestTableModel(int rows, int columns)
    {
        for (int r = 0; r < rows; ++r) {
            m_cells.emplace_back();
            for (int c = 0; c < columns; ++c)
                m_cells.back().push_back(cellText(r, c));
        }
        m_columns = columns;
    }
    using YxAbstractItemModel::persistentIndexList;

    int rowCount(const YxModelIndex &parent = YxModelIndex()) const override
    {
        // Only the invalid root index has rows; a cell used as parent reports none, which keeps
        // the table flat.
        return parent.isValid() ? 0 : int(m_cells.size());
    }
    int columnCount(const YxModelIndex &parent = YxModelIndex()) const override
    {
        return parent.isValid() ? 0 : m_columns;
    }
    YxVariant data(const YxModelIndex &index, int role = Yx::DisplayRole) const override
    {
        // The bounds have to be settled here because the cell access below does no checking of its
        // own. Display and edit role share one text, so any other role gets an empty variant.
        if (!checkIndex(index) || (role != Yx::DisplayRole && role != Yx::EditRole))
            return YxVariant();
        return YxVariant(YxString::fromUtf8(m_cells[size_t(index.row())][size_t(index.column())].c_str()));
    }
    bool setData(const YxModelIndex &index, const YxVariant &value, int role = Yx::EditRole) override
    {
        // Only the edit role can be written, although the display role reads the same text.
        if (!checkIndex(index) || role != Yx::EditRole)
            return false;
        m_cells[size_t(index.row())][size_t(index.column())] = value.toString().toUtf8().constData();
        // Emitted after the cell is stored, so a receiver that calls data() from its slot reads
        // the new text. Both roles are listed because data() answers both from the same cell.
        YX_EMIT dataChanged(index, index, YxList<int>{Yx::DisplayRole, Yx::EditRole});
        return true;
    }
    // Inserts before row, so row equal to rowCount() appends. Existing cells keep their text,
    // which means labels can repeat: inserting one row at 0 into a table of two rows and one
    // column gives r0c0, r0c0, r1c0.
    bool insertRows(int row, int count, const YxModelIndex &parent = YxModelIndex()) override
    {
        if (parent.isValid() || count < 1 || row < 0 || row > rowCount())
            return false;
        // The announced range includes its last row: row 2 with count 3 announces 2 to 4. m_cells
        // must not change before this call, so that receivers of the first signal still see the
        // old table.
        beginInsertRows(parent, row, row + count - 1);
        for (int i = 0; i < count; ++i) {
            std::vector<std::string> cells;
            for (int c = 0; c < m_columns; ++c)
                cells.push_back(cellText(row + i, c));
            m_cells.insert(m_cells.begin() + row + i, cells);
        }
        endInsertRows();
        return true;
    }
    bool removeRows(int row, int count, const YxModelIndex &parent = YxModelIndex()) override
    {
        // The block must lie wholly inside the table; nothing is clipped. With 5 rows, row 3 with
        // count 2 is accepted and row 3 with count 3 is refused, without any signal.
        if (parent.isValid() || count < 1 || row < 0 || row + count > rowCount())
            return false;
        beginRemoveRows(parent, row, row + count - 1);
        m_cells.erase(m_cells.begin() + row, m_cells.begin() + row + count);
        endRemoveRows();
        return true;
    }
    bool insertColumns(int column, int count, const YxModelIndex &parent = YxModelIndex()) override
    {
        if (parent.isValid() || count < 1 || column < 0 || column > m_columns)
            return false;
        beginInsertColumns(parent, column, column + count - 1);
        // Every row gets the same new columns at the same place, which keeps all rows equally
        // long. A table without rows skips this loop and grows through m_columns alone.
        for (size_t r = 0; r < m_cells.size(); ++r) {
            for (int i = 0; i < count; ++i)
                m_cells[r].insert(m_cells[r].begin() + column + i, cellText(int(r), column + i));
        }
        // Updated between the begin and end calls, so columnCount() gives the old number at the
        // first signal and the new one once endInsertColumns() runs.
        m_columns += count;
        endInsertColumns();
        return true;
    }
    bool removeColumns(int column, int count, const YxModelIndex &parent = YxModelIndex()) override
    {
        if (parent.isValid() || count < 1 || column < 0 || column + count > m_columns)
            return false;
        beginRemoveColumns(parent, column, column + count - 1);
        for (auto &row : m_cells)
            row.erase(row.begin() + column, row.begin() + column + count);
        m_columns -= count;
        endRemoveColumns();
        return true;
    }
    // Has no range checks of its own: a move that beginMoveRows() refuses returns false with the
    // cells untouched. destinationChild is the row before which the block lands, counted before
    // the move.
    bool moveRows(const YxModelIndex &sourceParent, int sourceRow, int count,
                  const YxModelIndex &destinationParent, int destinationChild) override
    {
        if (!beginMoveRows(sourceParent, sourceRow, sourceRow + count - 1, destinationParent,
                           destinationChild))
            return false;
        moveBlock(m_cells, sourceRow, count, destinationChild);
        endMoveRows();
        return true;
    }
    bool moveColumns(const YxModelIndex &sourceParent, int sourceColumn, int count,
                     const YxModelIndex &destinationParent, int destinationChild) override
    {
        if (!beginMoveColumns(sourceParent, sourceColumn, sourceColumn + count - 1, destinationParent,
                              destinationChild))
            return false;
        // A column move is the same block move repeated inside each row, so the cells of a column
        // stay together; m_columns does not change.
        for (auto &row : m_cells)
            moveBlock(row, sourceColumn, count, destinationChild);
        endMoveColumns();
        return true;
    }

    // Reverses the rows as a layout change, keeping persistent indexes on
    // their items.
    void reverseRows()
    {
        // The order matters: announce, collect the persistent indexes while they still hold the
        // old rows, reorder the cells, hand over the new indexes, then announce the end.
        YX_EMIT layoutAboutToBeChanged();
        const YxList<YxModelIndex> before = persistentIndexList();
        YxList<YxModelIndex> after;
        // Entry i of after must be the new place of entry i of before, so the list is built in the
        // same order. In a table of 3 rows, row 0 maps to 3 - 1 - 0 = 2 and row 1 stays at 1. The
        // column is unaffected.
        for (const YxModelIndex &index : before)
            after.append(createIndex(rowCount() - 1 - index.row(), index.column()));
        std::vector<std::vector<std::string>> reversed(m_cells.rbegin(), m_cells.rend());
        m_cells.swap(reversed);
        changePersistentIndexList(before, after);
        YX_EMIT layoutChanged();
    }

    // Changes the row count under a model reset. Rows that survive the resize keep their text and
    // only added ones read "reset": going from 2 rows to 4 leaves the first two as they were. The
    // column count stays.
    void reset(int rows)
    {
        beginResetModel();
        m_cells.resize(size_t(rows), std::vector<std::string>(size_t(m_columns), std::string("reset")));
        endResetModel();
    }

    // Takes the block out and puts it back before the item that stood at destination. It emits
    // nothing, so the callers wrap it in begin and end calls. Used for whole rows and for the
    // cells within one row.
    template <typename T>
    static void moveBlock(std::vector<T> &items, int first, int count, int destination)
    {
        std::vector<T> block(items.begin() + first, items.begin() + first + count);
        items.erase(items.begin() + first, items.begin() + first + count);
        // destination counts positions before the move, so a block moving towards the end has to
        // allow for its own removal. Moving 2 items from 1 to 4 in a b c d e leaves a d e, and
        // inserting at 4 - 2 = 2 gives a d b c e. Moving towards the front needs no correction.
        const int at = destination > first ? destination - count : destination;
        items.insert(items.begin() + at, block.begin(), block.end());
    }

private:
    static std::string cellText(int r, int c) { return "r" + std::to_string(r) + "c" + std::to_string(c); }
    // Also turns away indexes of another model, whose row and column could fit by chance. data()
    // and setData() rely on this before they index m_cells.
    bool checkIndex(const YxModelIndex &index) const
    {
        return index.model() == this && index.row() >= 0 && index.row() < rowCount() && index.column() >= 0
            && index.column() < m_columns;
    }

    // Outer vector by row, inner by column.
    std::vector<std::vector<std::string>> m_cells;
    // Must equal the length of each row in m_cells outside a running change, since checkIndex()
    // tests columns against this number alone.
    int m_columns = 0;
};

// A tree of named nodes, every node with the same number of columns; only
// column 0 has children. An index's internal pointer is its node, so items
// keep their identity when rows move, also to another parent.
class YxTestTreeModel : public YxAbstractItemModel
{
public:
    // Each node owns its children through unique_ptr, so its address stays the same when the
    // vectors grow, are sorted or hand it to another parent. Indexes depend on that, because they
    // carry the address.
    struct Node
    {
        std::string name;
        // Not owning, and null only for the root. Code that puts a node under another parent must
        // update it, or parent() and rowOf() look in the wrong place.
        Node *parent = nullptr;
        std::vector<std::unique_ptr<Node>> children;
    };

    explicit YxTestTreeModel(int columns = 1) : m_columns(columns) {}
    using YxAbstractItemModel::persistentIndexList;

    // Adds a child named name under the node at path ("" the root, "a/b" the
    // child b of the top-level a) without telling anyone: for building.
    Node *add(const std::string &path, const std::string &name)
    {
        // path must name an existing node, because the result is used without a null check. Since
        // no signal is sent, call this before anything watches the model.
        Node *parent = nodeAt(path);
        parent->children.push_back(std::make_unique<Node>());
        Node *child = parent->children.back().get();
        child->name = name;
        child->parent = parent;
        return child;
    }
    // "" for the root; "a/b" for the node b under the top-level a.
    Node *nodeAt(const std::string &path)
    {
        Node *node = &m_root;
        size_t begin = 0;
        // Walks down one name at a time. For "a/b" the first round takes "a" and sets begin to 2,
        // the second takes "b" and sets begin to 4, past the end. An empty path skips the loop and
        // gives the root; an unknown name gives null.
        while (begin < path.size()) {
            size_t end = path.find('/', begin);
            if (end == std::string::npos)
                end = path.size();
            const std::string part = path.substr(begin, end - begin);
            Node *next = nullptr;
            // There is no early exit, so among siblings of the same name the last one is found.
            for (auto &child : node->children) {
                if (child->name == part)
                    next = child.get();
            }
            if (!next)
                return nullptr;
            node = next;
            begin = end + 1;
        }
        return node;
    }
    YxModelIndex indexOf(const std::string &path, int column = 0)
    {
        Node *node = nodeAt(path);
        // The root has no index of its own: it is represented by the invalid index, which an
        // unknown path also yields. The column is passed on unchecked.
        if (!node || node == &m_root)
            return YxModelIndex();
        return createIndex(rowOf(node), column, node);
    }

    YxModelIndex index(int row, int column, const YxModelIndex &parent = YxModelIndex()) const override
    {
        // Has to come first, because children is indexed below without a bounds check.
        if (!hasIndex(row, column, parent))
            return YxModelIndex();
        return createIndex(row, column, nodeOf(parent)->children[size_t(row)].get());
    }
    YxModelIndex parent(const YxModelIndex &child) const override
    {
        if (!child.isValid())
            return YxModelIndex();
        // A top-level node has the hidden root as parent, and for views that is the invalid index.
        // Leaving here also keeps rowOf() from being called on the root, which has no siblings to
        // search.
        const Node *parent = nodeOf(child)->parent;
        if (!parent || parent == &m_root)
            return YxModelIndex();
        // The column is 0 whatever the child's column is, since only column 0 has children; with
        // any other column the index would not match the one that index() was given as parent.
        return createIndex(rowOf(parent), 0, parent);
    }
    int rowCount(const YxModelIndex &parent = YxModelIndex()) const override
    {
        // Keeps the children from showing up once per column: the indexes of a row all carry the
        // same node, so without this test column 1 would report the same children as column 0.
        if (parent.column() > 0)
            return 0;
        return int(nodeOf(parent)->children.size());
    }
    int columnCount(const YxModelIndex &parent = YxModelIndex()) const override
    {
        YX_UNUSED(parent);
        return m_columns;
    }
    // The node's name in column 0, "<name>:<column>" in the others.
    YxVariant data(const YxModelIndex &index, int role = Yx::DisplayRole) const override
    {
        if (!index.isValid() || role != Yx::DisplayRole)
            return YxVariant();
        std::string text = nodeOf(index)->name;
        if (index.column() > 0)
            text += ":" + std::to_string(index.column());
        return YxVariant(YxString::fromUtf8(text.c_str()));
    }

    // New nodes are named "<prefix><n>" counting from 0.
    bool insertNamed(int row, int count, const YxModelIndex &parent, const std::string &prefix)
    {
        Node *node = nodeOf(parent);
        if (count < 1 || row < 0 || row > int(node->children.size()) || parent.column() > 0)
            return false;
        beginInsertRows(parent, row, row + count - 1);
        for (int i = 0; i < count; ++i) {
            auto child = std::make_unique<Node>();
            child->name = prefix + std::to_string(i);
            // Set before the node becomes reachable, as parent() and rowOf() follow this pointer.
            child->parent = node;
            node->children.insert(node->children.begin() + row + i, std::move(child));
        }
        endInsertRows();
        return true;
    }
    bool insertRows(int row, int count, const YxModelIndex &parent = YxModelIndex()) override
    {
        return insertNamed(row, count, parent, "new");
    }
    bool removeRows(int row, int count, const YxModelIndex &parent = YxModelIndex()) override
    {
        Node *node = nodeOf(parent);
        if (count < 1 || row < 0 || row + count > int(node->children.size()))
            return false;
        beginRemoveRows(parent, row, row + count - 1);
        // Erasing the owning pointers deletes the nodes with everything below them. Node pointers
        // and plain indexes a test still holds to them must not be used afterwards.
        node->children.erase(node->children.begin() + row, node->children.begin() + row + count);
        endRemoveRows();
        return true;
    }
    bool moveRows(const YxModelIndex &sourceParent, int sourceRow, int count,
                  const YxModelIndex &destinationParent, int destinationChild) override
    {
        // count is tested first so that no range with its last row before its first is announced.
        // After a refusal nothing has changed.
        if (count < 1
            || !beginMoveRows(sourceParent, sourceRow, sourceRow + count - 1, destinationParent,
                              destinationChild))
            return false;
        Node *from = nodeOf(sourceParent);
        Node *to = nodeOf(destinationParent);
        std::vector<std::unique_ptr<Node>> block;
        // Moves only the owning pointers, not the nodes. This leaves null entries in the source,
        // which the erase that follows removes before the insertion positions are used.
        for (int i = 0; i < count; ++i)
            block.push_back(std::move(from->children[size_t(sourceRow + i)]));
        from->children.erase(from->children.begin() + sourceRow, from->children.begin() + sourceRow + count);
        int at = destinationChild;
        // Only a move towards the end within one parent is shifted by the removal. Moving 2
        // children from row 1 to 4 among siblings inserts at 2; under a different parent row 4
        // stays 4.
        if (from == to && destinationChild > sourceRow)
            at -= count;
        for (int i = 0; i < count; ++i) {
            // Without this the node would still name its old parent, and rowOf() would search the
            // wrong siblings and return -1.
            block[size_t(i)]->parent = to;
            to->children.insert(to->children.begin() + at + i, std::move(block[size_t(i)]));
        }
        endMoveRows();
        return true;
    }

    // Sorts the children of every node by name, descending, as a layout
    // change that keeps persistent indexes on their items.
    void sortDescending()
    {
        YX_EMIT layoutAboutToBeChanged();
        const YxList<YxModelIndex> before = persistentIndexList();
        // The nodes can be sorted before the new indexes are computed, because the old indexes
        // still lead to their nodes by pointer. Only their row numbers are out of date, and
        // rowOf() finds the new ones.
        sortNode(&m_root);
        YxList<YxModelIndex> after;
        for (const YxModelIndex &index : before) {
            const Node *node = nodeOf(index);
            after.append(createIndex(rowOf(node), index.column(), node));
        }
        changePersistentIndexList(before, after);
        YX_EMIT layoutChanged();
    }

    // Deletes all nodes but the root within a model reset, so node pointers kept from add() or
    // nodeAt() are dangling afterwards.
    void clear()
    {
        beginResetModel();
        m_root.children.clear();
        endResetModel();
    }

    // Lets a test check which node an index stands for, for instance that it is the same one after
    // a move. Unlike nodeOf() it does not turn an invalid index into the root.
    static const Node *nodeOfIndex(const YxModelIndex &index)
    {
        return static_cast<const Node *>(index.constInternalPointer());
    }

private:
    // The invalid index stands for the root, so callers handle top-level rows like any others. The
    // index must come from this model, since its pointer is cast without a check.
    const Node *nodeOf(const YxModelIndex &index) const
    {
        return index.isValid() ? static_cast<const Node *>(index.constInternalPointer()) : &m_root;
    }
    Node *nodeOf(const YxModelIndex &index)
    {
        return index.isValid() ? static_cast<Node *>(index.internalPointer()) : &m_root;
    }
    // Searches the parent's children, so no row number has to be kept up to date when siblings
    // change. The node must not be the root, whose parent is null.
    static int rowOf(const Node *node)
    {
        const auto &siblings = node->parent->children;
        for (size_t i = 0; i < siblings.size(); ++i) {
            if (siblings[i].get() == node)
                return int(i);
        }
        return -1;
    }
    static void sortNode(Node *node)
    {
        std::vector<std::unique_ptr<Node>> &c = node->children;
        for (size_t i = 1; i < c.size(); ++i) {
            // Insertion sort into descending order: a, c, b becomes c, a, b and then c, b, a. The
            // strict comparison leaves children with equal names in their previous order.
            for (size_t j = i; j > 0 && c[j - 1]->name < c[j]->name; --j)
                std::swap(c[j - 1], c[j]);
        }
        for (auto &child : c)
            sortNode(child.get());
    }

    // Never shown as an item. It owns the top-level nodes and through them the whole tree.
    Node m_root;
    int m_columns;
};

// A list of "item<n>" rows of which only the first batch exists at first;
// fetchMore() adds the next batch with the usual insertion calls.
class YxTestLazyModel : public YxAbstractListModel
{
public:
    YxTestLazyModel(int total, int batch) : m_total(total), m_batch(batch) {}

    int rowCount(const YxModelIndex &parent = YxModelIndex()) const override
    {
        return parent.isValid() ? 0 : m_fetched;
    }
    YxVariant data(const YxModelIndex &index, int role = Yx::DisplayRole) const override
    {
        if (!index.isValid() || index.row() >= m_fetched || role != Yx::DisplayRole)
            return YxVariant();
        return YxVariant(YxString("item") + YxString::number(index.row()));
    }
    // Nothing more while a batch is being inserted: whoever watches the
    // insertion may ask.
    bool canFetchMore(const YxModelIndex &parent) const override
    {
        // A fetchMore() called from a slot during the insertion is turned away by m_inserting;
        // otherwise it would start a second insertion inside the first.
        return !parent.isValid() && m_fetched < m_total && !m_inserting;
    }
    void fetchMore(const YxModelIndex &parent) override
    {
        // Counted before the check, so calls that fetch nothing are included.
        ++fetchCalls;
        if (!canFetchMore(parent))
            return;
        // The last batch may be smaller: a total of 10 in batches of 4 arrives as 4, 4 and 2 rows.
        const int count = m_total - m_fetched < m_batch ? m_total - m_fetched : m_batch;
        // Stays set until endInsertRows() has returned, so it covers both insertion signals.
        m_inserting = true;
        beginInsertRows(YxModelIndex(), m_fetched, m_fetched + count - 1);
        m_fetched += count;
        endInsertRows();
        m_inserting = false;
    }
    bool removeRows(int row, int count, const YxModelIndex &parent = YxModelIndex()) override
    {
        if (parent.isValid() || count < 1 || row < 0 || row + count > m_fetched)
            return false;
        // Rows are named by position, so the named rows after the removed
        // ones would change: only the last rows may go.
        if (row + count != m_fetched)
            return false;
        beginRemoveRows(YxModelIndex(), row, row + count - 1);
        m_fetched -= count;
        // The total shrinks as well, or the next fetch would bring the removed rows back. With 4
        // of 10 rows fetched, removing the last 2 leaves 2 of 8.
        m_total -= count;
        endRemoveRows();
        return true;
    }

    int fetchCalls = 0;

private:
    int m_total;
    int m_batch;
    // Starts at 0, so the model is empty until fetchMore() is first called.
    int m_fetched = 0;
    bool m_inserting = false;
};

// Writes down every change signal of a model as "name(arguments)", parents
// and indexes by their display text (root for the root), in the order the
// signals arrive.
class YxTestModelSignalRecorder : public YxObject
{
public:
    // m_model is set before the body runs, which range() and move() need because they connect to
    // it. The recorder sees only what happens after its construction.
    explicit YxTestModelSignalRecorder(YxAbstractItemModel *model) : m_model(model)
    {
        using M = YxAbstractItemModel;
        range(&M::rowsAboutToBeInserted, "rowsAboutToBeInserted");
        range(&M::rowsInserted, "rowsInserted");
        range(&M::rowsAboutToBeRemoved, "rowsAboutToBeRemoved");
        range(&M::rowsRemoved, "rowsRemoved");
        range(&M::columnsAboutToBeInserted, "columnsAboutToBeInserted");
        range(&M::columnsInserted, "columnsInserted");
        range(&M::columnsAboutToBeRemoved, "columnsAboutToBeRemoved");
        range(&M::columnsRemoved, "columnsRemoved");
        move(&M::rowsAboutToBeMoved, "rowsAboutToBeMoved");
        move(&M::rowsMoved, "rowsMoved");
        move(&M::columnsAboutToBeMoved, "columnsAboutToBeMoved");
        move(&M::columnsMoved, "columnsMoved");
        YxObject::connect(model, &M::modelAboutToBeReset, this, [this] { log.push_back("modelAboutToBeReset()"); });
        YxObject::connect(model, &M::modelReset, this, [this] { log.push_back("modelReset()"); });
        YxObject::connect(model, &M::layoutAboutToBeChanged, this,
                          [this] { log.push_back("layoutAboutToBeChanged()"); });
        YxObject::connect(model, &M::layoutChanged, this, [this] { log.push_back("layoutChanged()"); });
        YxObject::connect(model, &M::dataChanged, this,
                          [this](const YxModelIndex &topLeft, const YxModelIndex &bottomRight,
                                 const YxList<int> &roles) {
                              // The texts are read when the signal arrives, so after setData()
                              // they show the new value. Roles are written as numbers: roles 0 and
                              // 2 on a cell now reading x give dataChanged(x,x,[0,2]).
                              std::string text = "dataChanged(" + name(topLeft) + "," + name(bottomRight) + ",[";
                              for (yxsizetype i = 0; i < roles.size(); ++i)
                                  text += (i ? "," : "") + std::to_string(roles.at(i));
                              log.push_back(text + "])");
                          });
        YxObject::connect(model, &M::headerDataChanged, this, [this](Yx::Orientation o, int first, int last) {
            log.push_back("headerDataChanged(" + std::to_string(int(o)) + "," + std::to_string(first) + ","
                          + std::to_string(last) + ")");
        });
    }

    // The display text of index, or "root".
    std::string name(const YxModelIndex &index) const
    {
        if (!index.isValid())
            return "root";
        // Asks the model at the moment of the signal, so an entry keeps the text an item had then
        // even if it is later renamed or removed. The model must still exist.
        return m_model->data(index).toString().toUtf8().constData();
    }

    // The log so far, joined by spaces, and a fresh start.
    std::string take()
    {
        std::string text;
        for (const std::string &entry : log)
            text += (text.empty() ? "" : " ") + entry;
        log.clear();
        return text;
    }

    std::vector<std::string> log;

private:
    // Serves the eight insert and remove signals, which share the arguments parent, first and
    // last. The lambda keeps only the pointer what, so the text must outlive the connection, as
    // the string literals passed here do.
    template <typename Signal> void range(Signal signal, const char *what)
    {
        YxObject::connect(m_model, signal, this, [this, what](const YxModelIndex &parent, int first, int last) {
            log.push_back(std::string(what) + "(" + name(parent) + "," + std::to_string(first) + ","
                          + std::to_string(last) + ")");
        });
    }
    // The counterpart for the four move signals. The destination is logged as announced, so moving
    // rows 1 to 2 before row 4 under the root ends in (root,1,2,root,4), not in the row where they
    // finally stand.
    template <typename Signal> void move(Signal signal, const char *what)
    {
        YxObject::connect(m_model, signal, this,
                          [this, what](const YxModelIndex &from, int first, int last, const YxModelIndex &to,
                                       int destination) {
                              log.push_back(std::string(what) + "(" + name(from) + "," + std::to_string(first)
                                            + "," + std::to_string(last) + "," + name(to) + ","
                                            + std::to_string(destination) + ")");
                          });
    }

    // Not owned; the recorder never deletes it.
    YxAbstractItemModel *m_model;
};

#endif // YXTESTMODELS_H
