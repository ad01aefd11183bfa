/*
 * Keeps persistent indexes pointing at the right items while a model changes its structure, and
 * supplies the default answers of the base, list and table models. Each begin call for rows or
 * columns emits its about-to signal, pushes a change on a stack and plans the new position of
 * every affected persistent index while the old structure can still be asked for parents. The
 * matching end call pops that change, applies the plan and emits the done signal. A reset plans
 * nothing and invalidates every index at its end. Begin and end calls may nest, but must close
 * innermost first with the same kind.
 */
#include "yxabstractitemmodel.h"
#include "yxabstractitemmodel_p.h"
#include "yxabstractitemmodelsignals_p.h"

#include "yxlogging.h"
#include "yxregularexpression.h"
#include "yxstring.h"

#include <algorithm>
#include <utility>
#include <vector>

// ---- persistent index bookkeeping

void YxAbstractItemModelPrivate::add(YxPersistentModelIndexData *data)
{
    // The slot is the entry's own position in persistent, taken before the push: the first entry
    // gets 0. This link lets remove() find it without a search, and -1 marks data that is no
    // longer registered.
    data->slot = int(persistent.size());
    persistent.push_back(data);
}

// Swaps the last entry into the hole, so that dropping an index costs the
// same however many exist.
void YxAbstractItemModelPrivate::remove(YxPersistentModelIndexData *data)
{
    const int slot = data->slot;
    // Data that was already invalidated has no slot, so removing it again does nothing.
    if (slot < 0)
        return;
    YxPersistentModelIndexData *last = persistent.back();
    persistent[size_t(slot)] = last;
    last->slot = slot;
    persistent.pop_back();
    // Must come last. When data is itself the last entry, last and data are the same object and
    // the lines above have just written its old slot back. With three entries, removing slot 0
    // puts the entry of slot 2 there and leaves two.
    data->slot = -1;
}

// Drops one reference and deletes the data with the last one. References are held both by handles
// and by the plans of open changes, so data in a plan outlives its handles until apply() or the
// model's destructor releases it.
void YxAbstractItemModelPrivate::release(YxPersistentModelIndexData *data)
{
    if (--data->ref > 0)
        return;
    // Only registered data reaches for its model, which it finds through its index. Once the model
    // has invalidated the data the slot is -1, so a handle that outlives the model does not touch
    // it.
    if (data->slot >= 0)
        of(data->index)->remove(data);
    delete data;
}

// Unregisters the data without deleting it, since its holders still have references; they see an
// invalid index from now on. The slot goes before the index is cleared, keeping the rule that
// registered data has a valid index.
void YxAbstractItemModelPrivate::invalidate(YxPersistentModelIndexData *data)
{
    remove(data);
    data->index = YxModelIndex();
}

void YxAbstractItemModelPrivate::invalidateAll()
{
    // Detaches each entry in place instead of calling invalidate(), which would shrink the vector
    // during the loop.
    for (YxPersistentModelIndexData *data : persistent) {
        data->slot = -1;
        data->index = YxModelIndex();
    }
    persistent.clear();
}

// Opens a change with an empty plan. The parents and positions are stored as given, because the
// end call takes no arguments and emits its signal from this record.
void YxAbstractItemModelPrivate::begin(Kind kind, const YxModelIndex &parent, int first, int last,
                                       const YxModelIndex &destinationParent, int destination)
{
    changes.push_back(Change{kind, parent, first, last, destinationParent, destination, {}});
}

// Takes the innermost change off the stack and hands it to the caller. It is gone from the stack
// before the done signal is emitted, so a slot of that signal can start a change of its own.
YxAbstractItemModelPrivate::Change YxAbstractItemModelPrivate::end(Kind kind, const char *where)
{
    YX_ASSERT_X(!changes.empty() && changes.back().kind == kind, where,
                "called without the matching begin call");
    Change change = std::move(changes.back());
    changes.pop_back();
    return change;
}

// Plans a shift for items at or after the insertion point directly under the parent. Inserting
// rows 2 to 4 gives a count of 3: row 2 goes to 5 and row 1 stays. Deeper items need no entry, as
// their row and column under their own parent do not change. Must run before the model changes its
// data, because q->parent() has to answer for the old structure.
void YxAbstractItemModelPrivate::planInsert(Change &change, bool rows)
{
    const int count = change.last - change.first + 1;
    for (YxPersistentModelIndexData *data : persistent) {
        const YxModelIndex &index = data->index;
        const int position = rows ? index.row() : index.column();
        if (position < change.first || q->parent(index) != change.parent)
            continue;
        // The plan holds its own reference, so the data stays alive if its last handle goes away
        // before the end call. apply() gives it back.
        ++data->ref;
        change.plan.push_back(Update{data, moved(index, position + count, rows)});
    }
}

// An index dies when it or one of its ancestors is among the removed items;
// the items after the removed ones under the same parent move up.
void YxAbstractItemModelPrivate::planRemove(Change &change, bool rows)
{
    const int count = change.last - change.first + 1;
    for (YxPersistentModelIndexData *data : persistent) {
        // Climbs from the item towards the root until it meets an ancestor, or the item itself,
        // that lies directly under the changed parent. An item outside that parent's subtree
        // reaches the root and gets no entry.
        for (YxModelIndex item = data->index; item.isValid();) {
            const YxModelIndex parent = q->parent(item);
            if (parent != change.parent) {
                item = parent;
                continue;
            }
            const int position = rows ? item.row() : item.column();
            if (position >= change.first && position <= change.last) {
                ++data->ref;
                // An invalid target tells apply() to invalidate the data.
                change.plan.push_back(Update{data, YxModelIndex()});
            } else if (position > change.last && item == data->index) {
                ++data->ref;
                change.plan.push_back(Update{data, moved(item, position - count, rows)});
            }
            break;
        }
    }
}

// Plans a move from positions counted before it. Moving rows 1 to 2 before row 5 of the same
// parent sends them to 3 and 4, while rows 3 and 4 close up to 1 and 2. Moving rows 3 to 4 before
// row 1 sends them to 1 and 2, and rows 1 and 2 make room at 3 and 4.
void YxAbstractItemModelPrivate::planMove(Change &change, bool rows)
{
    const int first = change.first;
    const int last = change.last;
    const int count = last - first + 1;
    const int destination = change.destination;
    const bool sameParent = change.parent == change.destinationParent;
    for (YxPersistentModelIndexData *data : persistent) {
        const YxModelIndex &index = data->index;
        const YxModelIndex parent = q->parent(index);
        const int position = rows ? index.row() : index.column();
        int to = position;
        if (parent == change.parent && position >= first && position <= last) {
            // Destinations count positions before the move: moving down, the
            // block lands above the destination row.
            to = (sameParent && destination > last ? destination - count : destination) + position - first;
        } else if (sameParent && parent == change.parent) {
            // Within one parent only the rows between the block and its destination shift, by the
            // size of the block; those beyond either end keep their place.
            if (destination > last && position > last && position < destination)
                to = position - count;
            else if (destination < first && position >= destination && position < first)
                to = position + count;
        } else if (parent == change.parent && position > last) {
            // With two different parents, the items behind the block close the gap it leaves in
            // the source.
            to = position - count;
        } else if (parent == change.destinationParent && position >= destination) {
            // In the destination parent, items from the insertion point on make room, exactly as
            // for an insertion.
            to = position + count;
        }
        // Unmoved items stay out of the plan and cost no extra reference.
        if (to == position)
            continue;
        ++data->ref;
        change.plan.push_back(Update{data, moved(index, to, rows)});
    }
}

// Carries out a plan once the model has changed its data. Every entry gives back the reference
// taken when it was planned, whether or not it was still used.
void YxAbstractItemModelPrivate::apply(Change &change)
{
    for (const Update &update : change.plan) {
        // Data invalidated since the plan was made has no slot and must not be given a valid index
        // again: it is no longer registered, so later changes would not keep it up to date.
        if (update.data->slot >= 0) {
            if (update.to.isValid())
                update.data->index = update.to;
            else
                invalidate(update.data);
        }
        // Comes after the update, because this may be the last reference and delete the data.
        release(update.data);
    }
    change.plan.clear();
}

// Decides whether a move is possible and changes anything, using the counts before the move. The
// move calls ask it before they emit or record anything.
bool YxAbstractItemModelPrivate::isMovable(const YxModelIndex &sourceParent, int first, int last,
                                           const YxModelIndex &destinationParent, int destination,
                                           bool rows) const
{
    const int sourceCount = rows ? q->rowCount(sourceParent) : q->columnCount(sourceParent);
    const int destinationCount = rows ? q->rowCount(destinationParent) : q->columnCount(destinationParent);
    // The destination may equal the count, which means after the last item, while the source range
    // must lie wholly inside its parent.
    if (first < 0 || last < first || last >= sourceCount || destination < 0 || destination > destinationCount)
        return false;
    // For rows 2 to 3, the destinations 2, 3 and 4 all leave the block where it is, so only those
    // below 2 or above 4 count as a move.
    if (sourceParent == destinationParent)
        return destination < first || destination > last + 1;
    // Not under one of the moved items themselves.
    for (YxModelIndex item = destinationParent; item.isValid(); item = q->parent(item)) {
        const int position = rows ? item.row() : item.column();
        // The position alone is not enough, since an ancestor at another level can have the same
        // row; it must also sit under the source parent.
        if (position >= first && position <= last && q->parent(item) == sourceParent)
            return false;
    }
    return true;
}

// ---- YxAbstractItemModel

YxAbstractItemModel::YxAbstractItemModel(YxObject *parent)
    : YxObject(parent), d(new YxAbstractItemModelPrivate(this))
{
}

// Plans of changes still open hold references, which are released first, while the bookkeeping
// that release() may need still exists. Invalidating the rest then cuts the surviving handles
// loose before d is deleted.
YxAbstractItemModel::~YxAbstractItemModel()
{
    for (YxAbstractItemModelPrivate::Change &change : d->changes) {
        for (const YxAbstractItemModelPrivate::Update &update : change.plan)
            YxAbstractItemModelPrivate::release(update.data);
    }
    d->invalidateAll();
    delete d;
}

bool YxAbstractItemModel::hasChildren(const YxModelIndex &parent) const
{
    // Both counts matter: rows without columns hold no items.
    return rowCount(parent) > 0 && columnCount(parent) > 0;
}

YxModelIndex YxAbstractItemModel::sibling(int row, int column, const YxModelIndex &index) const
{
    // The index's own position is returned as it is, without asking the model for its parent or
    // checking bounds.
    if (row == index.row() && column == index.column())
        return index;
    return this->index(row, column, parent(index));
}

YxVariant YxAbstractItemModel::headerData(int section, Yx::Orientation orientation, int role) const
{
    YX_UNUSED(orientation);
    // Both orientations get the same numbers, so section 0 reads 1 across and down. Other roles
    // get an empty variant.
    if (role == Yx::DisplayRole)
        return YxVariant(section + 1);
    return YxVariant();
}

bool YxAbstractItemModel::setData(const YxModelIndex &index, const YxVariant &value, int role)
{
    YX_UNUSED(index);
    YX_UNUSED(value);
    YX_UNUSED(role);
    return false;
}

bool YxAbstractItemModel::setHeaderData(int section, Yx::Orientation orientation, const YxVariant &value,
                                        int role)
{
    YX_UNUSED(section);
    YX_UNUSED(orientation);
    YX_UNUSED(value);
    YX_UNUSED(role);
    return false;
}

Yx::ItemFlags YxAbstractItemModel::flags(const YxModelIndex &index) const
{
    if (!index.isValid())
        return Yx::NoItemFlags;
    return Yx::ItemIsSelectable | Yx::ItemIsEnabled;
}

YxModelIndex YxAbstractItemModel::buddy(const YxModelIndex &index) const
{
    return index;
}

bool YxAbstractItemModel::canFetchMore(const YxModelIndex &parent) const
{
    YX_UNUSED(parent);
    return false;
}

void YxAbstractItemModel::fetchMore(const YxModelIndex &parent)
{
    YX_UNUSED(parent);
}

namespace {

// "*" any text, "?" one character, everything else as it stands.
YxString wildcardPattern(const YxString &wildcard)
{
    // The pattern is anchored at both ends because the matcher searches anywhere in the text,
    // while a wildcard must cover all of it. "a*b?" becomes "\A(?:a.*b.)\z".
    YxString pattern = YxString("\\A(?:");
    YxString literal;
    for (yxsizetype i = 0; i < wildcard.size(); ++i) {
        const YxChar c = wildcard.at(i);
        if (c == YxChar('*') || c == YxChar('?')) {
            // Ordinary characters are collected and escaped as a run, so that those with a meaning
            // in regular expressions stand for themselves.
            pattern += YxRegularExpression::escape(literal);
            literal.clear();
            pattern += YxString(c == YxChar('*') ? ".*" : ".");
        } else {
            literal += c;
        }
    }
    // The run after the last wildcard character still has to be added.
    pattern += YxRegularExpression::escape(literal);
    pattern += YxString(")\\z");
    return pattern;
}

// Tests values against one search value. The constructor works out the text, case rule and
// expression once, so that a search over many items does not repeat this for each.
class Matcher
{
public:
    Matcher(const YxVariant &value, Yx::MatchFlags flags)
        : m_value(value), m_type(int(flags & Yx::MatchTypeMask)),
          m_cs(flags.testFlag(Yx::MatchCaseSensitive) ? Yx::CaseSensitive : Yx::CaseInsensitive)
    {
        // An exact match compares the variants themselves and needs neither text nor expression.
        // The case flag has no part in it.
        if (m_type == Yx::MatchExactly)
            return;
        m_text = value.toString();
        if (m_type == Yx::MatchRegularExpression || m_type == Yx::MatchWildcard) {
            const YxString pattern = m_type == Yx::MatchWildcard ? wildcardPattern(m_text) : m_text;
            m_re = YxRegularExpression(pattern, m_cs == Yx::CaseSensitive
                                                    ? YxRegularExpression::NoPatternOption
                                                    : YxRegularExpression::CaseInsensitiveOption);
        }
    }

    bool operator()(const YxVariant &v) const
    {
        if (m_type == Yx::MatchExactly)
            return m_value == v;
        const YxString text = v.toString();
        switch (m_type) {
        case Yx::MatchContains: return text.contains(m_text, m_cs);
        case Yx::MatchStartsWith: return text.startsWith(m_text, m_cs);
        case Yx::MatchEndsWith: return text.endsWith(m_text, m_cs);
        case Yx::MatchRegularExpression:
        // An expression given by the caller may match any part of the text; a wildcard brings its
        // own anchors.
        case Yx::MatchWildcard: return text.contains(m_re);
        // The remaining match types compare the whole text, with the chosen case rule.
        default: return text.compare(m_text, m_cs) == 0;
        }
    }

private:
    YxVariant m_value;
    int m_type;
    Yx::CaseSensitivity m_cs;
    YxString m_text;
    YxRegularExpression m_re;
};

// Rows from..to-1 of column under parent, and their children when recursive.
void matchRows(const YxAbstractItemModel *model, const YxModelIndex &parent, int column, int from, int to,
               int role, const Matcher &matches, bool recursive, int hits, YxList<YxModelIndex> *result)
{
    // The limit counts hits over the whole search, since the recursive calls share one result
    // list. A negative limit never stops the loop.
    for (int r = from; r < to && (hits < 0 || result->size() < hits); ++r) {
        const YxModelIndex index = model->index(r, column, parent);
        if (!index.isValid())
            continue;
        if (matches(model->data(index, role)))
            result->append(index);
        // Goes down before moving to the next row, so a parent comes before its children in the
        // result. Children are looked up in the same column as their parent.
        if (recursive && model->hasChildren(index))
            matchRows(model, index, column, 0, model->rowCount(index), role, matches, true, hits, result);
    }
}

} // namespace

// Searches from the start row to the end and then, when wrapping, from the top down to the row
// before start, so no row is tested twice. With five rows and start at row 3 the order is 3, 4, 0,
// 1, 2. When the first pass has found enough, the second ends at once.
YxList<YxModelIndex> YxAbstractItemModel::match(const YxModelIndex &start, int role, const YxVariant &value,
                                                int hits, Yx::MatchFlags flags) const
{
    YxList<YxModelIndex> result;
    if (!start.isValid() || hits == 0)
        return result;
    const Matcher matches(value, flags);
    const bool recursive = flags.testFlag(Yx::MatchRecursive);
    const YxModelIndex parent = this->parent(start);
    matchRows(this, parent, start.column(), start.row(), rowCount(parent), role, matches, recursive, hits,
              &result);
    if (flags.testFlag(Yx::MatchWrap))
        matchRows(this, parent, start.column(), 0, start.row(), role, matches, recursive, hits, &result);
    return result;
}

YxStringList YxAbstractItemModel::mimeTypes() const
{
    return YxStringList(YxString("application/x-yxabstractitemmodeldatalist"));
}

YxSize YxAbstractItemModel::span(const YxModelIndex &index) const
{
    YX_UNUSED(index);
    return YxSize(1, 1);
}

Yx::DropActions YxAbstractItemModel::supportedDropActions() const
{
    return Yx::CopyAction;
}

Yx::DropActions YxAbstractItemModel::supportedDragActions() const
{
    // Goes through the virtual call, so a model that overrides only the drop actions changes its
    // drag actions too.
    return supportedDropActions();
}

YxList<YxItemRoleName> YxAbstractItemModel::roleNames() const
{
    return {
        {Yx::DisplayRole, YxByteArray("display")},     {Yx::DecorationRole, YxByteArray("decoration")},
        {Yx::EditRole, YxByteArray("edit")},           {Yx::ToolTipRole, YxByteArray("toolTip")},
        {Yx::StatusTipRole, YxByteArray("statusTip")}, {Yx::WhatsThisRole, YxByteArray("whatsThis")},
    };
}

bool YxAbstractItemModel::insertRows(int, int, const YxModelIndex &)
{
    return false;
}

bool YxAbstractItemModel::insertColumns(int, int, const YxModelIndex &)
{
    return false;
}

bool YxAbstractItemModel::removeRows(int, int, const YxModelIndex &)
{
    return false;
}

bool YxAbstractItemModel::removeColumns(int, int, const YxModelIndex &)
{
    return false;
}

bool YxAbstractItemModel::moveRows(const YxModelIndex &, int, int, const YxModelIndex &, int)
{
    return false;
}

bool YxAbstractItemModel::moveColumns(const YxModelIndex &, int, int, const YxModelIndex &, int)
{
    return false;
}

bool YxAbstractItemModel::hasIndex(int row, int column, const YxModelIndex &parent) const
{
    // Negative positions are refused before the model is asked for its counts.
    if (row < 0 || column < 0)
        return false;
    return row < rowCount(parent) && column < columnCount(parent);
}

// ---- framing changes

using Kind = YxAbstractItemModelPrivate::Kind;

// The signal goes out before the plan is made, so persistent indexes that its slots create are
// planned for too. The model must change its data only after this returns.
void YxAbstractItemModel::beginInsertRows(const YxModelIndex &parent, int first, int last)
{
    YX_ASSERT(first >= 0 && last >= first);
    YX_EMIT rowsAboutToBeInserted(parent, first, last);
    d->begin(Kind::InsertRows, parent, first, last);
    d->planInsert(d->changes.back(), true);
}

// Call it once the data has changed. Persistent indexes are moved before the signal, so its slots
// already see the new positions.
void YxAbstractItemModel::endInsertRows()
{
    YxAbstractItemModelPrivate::Change c = d->end(Kind::InsertRows, "YxAbstractItemModel::endInsertRows");
    d->apply(c);
    YX_EMIT rowsInserted(c.parent, c.first, c.last);
}

// Planning here, while the rows still exist, is what lets the plan find persistent indexes deep
// below the removed rows through their parents.
void YxAbstractItemModel::beginRemoveRows(const YxModelIndex &parent, int first, int last)
{
    YX_ASSERT(first >= 0 && last >= first);
    YX_EMIT rowsAboutToBeRemoved(parent, first, last);
    d->begin(Kind::RemoveRows, parent, first, last);
    d->planRemove(d->changes.back(), true);
}

void YxAbstractItemModel::endRemoveRows()
{
    YxAbstractItemModelPrivate::Change c = d->end(Kind::RemoveRows, "YxAbstractItemModel::endRemoveRows");
    d->apply(c);
    YX_EMIT rowsRemoved(c.parent, c.first, c.last);
}

// A refused move leaves nothing on the stack, so endMoveRows() must be called only after a true
// result.
bool YxAbstractItemModel::beginMoveRows(const YxModelIndex &sourceParent, int sourceFirst, int sourceLast,
                                        const YxModelIndex &destinationParent, int destinationChild)
{
    if (!d->isMovable(sourceParent, sourceFirst, sourceLast, destinationParent, destinationChild, true))
        return false;
    YX_EMIT rowsAboutToBeMoved(sourceParent, sourceFirst, sourceLast, destinationParent, destinationChild);
    d->begin(Kind::MoveRows, sourceParent, sourceFirst, sourceLast, destinationParent, destinationChild);
    d->planMove(d->changes.back(), true);
    return true;
}

void YxAbstractItemModel::endMoveRows()
{
    YxAbstractItemModelPrivate::Change c = d->end(Kind::MoveRows, "YxAbstractItemModel::endMoveRows");
    d->apply(c);
    // The arguments are those given to the begin call, so the destination is still counted before
    // the move.
    YX_EMIT rowsMoved(c.parent, c.first, c.last, c.destinationParent, c.destination);
}

// The column calls follow the row calls step by step; the false passed to the planner makes it
// compare and shift columns.
void YxAbstractItemModel::beginInsertColumns(const YxModelIndex &parent, int first, int last)
{
    YX_ASSERT(first >= 0 && last >= first);
    YX_EMIT columnsAboutToBeInserted(parent, first, last);
    d->begin(Kind::InsertColumns, parent, first, last);
    d->planInsert(d->changes.back(), false);
}

void YxAbstractItemModel::endInsertColumns()
{
    YxAbstractItemModelPrivate::Change c =
        d->end(Kind::InsertColumns, "YxAbstractItemModel::endInsertColumns");
    d->apply(c);
    YX_EMIT columnsInserted(c.parent, c.first, c.last);
}

void YxAbstractItemModel::beginRemoveColumns(const YxModelIndex &parent, int first, int last)
{
    YX_ASSERT(first >= 0 && last >= first);
    YX_EMIT columnsAboutToBeRemoved(parent, first, last);
    d->begin(Kind::RemoveColumns, parent, first, last);
    d->planRemove(d->changes.back(), false);
}

void YxAbstractItemModel::endRemoveColumns()
{
    YxAbstractItemModelPrivate::Change c =
        d->end(Kind::RemoveColumns, "YxAbstractItemModel::endRemoveColumns");
    d->apply(c);
    YX_EMIT columnsRemoved(c.parent, c.first, c.last);
}

// As with rows, a false result records nothing and must not be followed by the end call.
bool YxAbstractItemModel::beginMoveColumns(const YxModelIndex &sourceParent, int sourceFirst, int sourceLast,
                                           const YxModelIndex &destinationParent, int destinationChild)
{
    if (!d->isMovable(sourceParent, sourceFirst, sourceLast, destinationParent, destinationChild, false))
        return false;
    YX_EMIT columnsAboutToBeMoved(sourceParent, sourceFirst, sourceLast, destinationParent, destinationChild);
    d->begin(Kind::MoveColumns, sourceParent, sourceFirst, sourceLast, destinationParent, destinationChild);
    d->planMove(d->changes.back(), false);
    return true;
}

void YxAbstractItemModel::endMoveColumns()
{
    YxAbstractItemModelPrivate::Change c = d->end(Kind::MoveColumns, "YxAbstractItemModel::endMoveColumns");
    d->apply(c);
    YX_EMIT columnsMoved(c.parent, c.first, c.last, c.destinationParent, c.destination);
}

// The range is a filler: a reset concerns the whole model, and its record serves only to pair the
// two calls.
void YxAbstractItemModel::beginResetModel()
{
    YX_EMIT modelAboutToBeReset();
    d->begin(Kind::Reset, YxModelIndex(), 0, 0);
}

void YxAbstractItemModel::endResetModel()
{
    d->end(Kind::Reset, "YxAbstractItemModel::endResetModel");
    // Done before the signal, so that no slot finds a persistent index for an item of the old
    // contents.
    d->invalidateAll();
    YX_EMIT modelReset();
}

void YxAbstractItemModel::changePersistentIndex(const YxModelIndex &from, const YxModelIndex &to)
{
    // Walk backwards: invalidating moves the last entry into the freed slot.
    for (size_t i = d->persistent.size(); i-- > 0;) {
        YxPersistentModelIndexData *data = d->persistent[i];
        // The loop goes on after a hit, because several entries can stand for the same item.
        if (data->index != from)
            continue;
        if (to.isValid())
            data->index = to;
        else
            d->invalidate(data);
    }
}

void YxAbstractItemModel::changePersistentIndexList(const YxList<YxModelIndex> &from,
                                                    const YxList<YxModelIndex> &to)
{
    YX_ASSERT(from.size() == to.size());
    // Decide every target first: a list that swaps two items must not move
    // the first one twice.
    std::vector<std::pair<YxPersistentModelIndexData *, YxModelIndex>> targets;
    for (YxPersistentModelIndexData *data : d->persistent) {
        for (yxsizetype i = 0; i < from.size(); ++i) {
            if (data->index == from.at(i)) {
                targets.emplace_back(data, to.at(i));
                // The first match decides, so a source listed twice uses its first target.
                break;
            }
        }
    }
    // The collected pointers stay usable throughout, since invalidating data unregisters it but
    // does not delete it.
    for (const auto &target : targets) {
        if (target.second.isValid())
            target.first->index = target.second;
        else
            d->invalidate(target.first);
    }
}

YxList<YxModelIndex> YxAbstractItemModel::persistentIndexList() const
{
    std::vector<YxModelIndex> indexes;
    indexes.reserve(d->persistent.size());
    for (const YxPersistentModelIndexData *data : d->persistent)
        indexes.push_back(data->index);
    // Sorting brings equal indexes together, which std::unique needs to merge them. The result is
    // in index order, not in order of registration.
    std::sort(indexes.begin(), indexes.end());
    indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
    return YxList<YxModelIndex>(indexes.begin(), indexes.end());
}

// ---- YxAbstractListModel

YxAbstractListModel::YxAbstractListModel(YxObject *parent) : YxAbstractItemModel(parent) {}

YxAbstractListModel::~YxAbstractListModel() = default;

YxModelIndex YxAbstractListModel::index(int row, int column, const YxModelIndex &parent) const
{
    // With the columnCount() of this class, only column 0 under the root passes the check;
    // anything else gives an invalid index.
    return hasIndex(row, column, parent) ? createIndex(row, column) : YxModelIndex();
}

YxModelIndex YxAbstractListModel::sibling(int row, int column, const YxModelIndex &index) const
{
    YX_UNUSED(index);
    // All items lie under the root, so the given index adds nothing and the position is checked
    // like any other.
    return this->index(row, column);
}

Yx::ItemFlags YxAbstractListModel::flags(const YxModelIndex &index) const
{
    Yx::ItemFlags f = YxAbstractItemModel::flags(index);
    // Only real items get the flag. The root is the parent of all rows, so it must not claim to
    // have no children.
    if (index.isValid())
        f |= Yx::ItemNeverHasChildren;
    return f;
}

YxModelIndex YxAbstractListModel::parent(const YxModelIndex &child) const
{
    YX_UNUSED(child);
    return YxModelIndex();
}

int YxAbstractListModel::columnCount(const YxModelIndex &parent) const
{
    return parent.isValid() ? 0 : 1;
}

bool YxAbstractListModel::hasChildren(const YxModelIndex &parent) const
{
    // No column check is needed here, as the root has one column.
    return parent.isValid() ? false : rowCount() > 0;
}

// ---- YxAbstractTableModel

YxAbstractTableModel::YxAbstractTableModel(YxObject *parent) : YxAbstractItemModel(parent) {}

YxAbstractTableModel::~YxAbstractTableModel() = default;

// The bounds come from the counts the model implements, so these should be 0 for a valid parent;
// otherwise this would return a top-level index for a position under an item.
YxModelIndex YxAbstractTableModel::index(int row, int column, const YxModelIndex &parent) const
{
    return hasIndex(row, column, parent) ? createIndex(row, column) : YxModelIndex();
}

YxModelIndex YxAbstractTableModel::sibling(int row, int column, const YxModelIndex &index) const
{
    YX_UNUSED(index);
    return this->index(row, column);
}

Yx::ItemFlags YxAbstractTableModel::flags(const YxModelIndex &index) const
{
    Yx::ItemFlags f = YxAbstractItemModel::flags(index);
    if (index.isValid())
        f |= Yx::ItemNeverHasChildren;
    return f;
}

YxModelIndex YxAbstractTableModel::parent(const YxModelIndex &child) const
{
    YX_UNUSED(child);
    return YxModelIndex();
}

bool YxAbstractTableModel::hasChildren(const YxModelIndex &parent) const
{
    // Answered without asking the model, so items have no children even if its counts ignore the
    // parent.
    if (parent.isValid())
        return false;
    return rowCount(parent) > 0 && columnCount(parent) > 0;
}

// Gives access to the model's signals as one table of member pointers. The table is static, so the
// reference stays good for the whole run, and being a constant it needs no setup at run time.
const YxAbstractItemModelSignals &yxAbstractItemModelSignals() noexcept
{
    using M = YxAbstractItemModel;
    // The entries are matched to the fields by position alone. Many signals share a signature, so
    // two swapped entries could compile and still connect to the wrong signal.
    static constexpr YxAbstractItemModelSignals all = {
        &M::dataChanged,           &M::headerDataChanged,
        &M::layoutAboutToBeChanged, &M::layoutChanged,
        &M::rowsAboutToBeInserted, &M::rowsInserted,
        &M::rowsAboutToBeRemoved,  &M::rowsRemoved,
        &M::rowsAboutToBeMoved,    &M::rowsMoved,
        &M::columnsAboutToBeInserted, &M::columnsInserted,
        &M::columnsAboutToBeRemoved, &M::columnsRemoved,
        &M::columnsAboutToBeMoved, &M::columnsMoved,
        &M::modelAboutToBeReset,   &M::modelReset,
    };
    return all;
}
