// yxabstractitemmodel_p.h - the bookkeeping behind persistent indexes:
// which exist, and how a change under way will move them. Private to YxCore.
#ifndef YXABSTRACTITEMMODEL_P_H
#define YXABSTRACTITEMMODEL_P_H

#include "yxabstractitemmodel.h"

#include <vector>

// The state copies of one persistent index share.
struct YxPersistentModelIndexData
{
    YxModelIndex index;
    int ref = 1;
    int slot = -1; // position in the model's registry; -1: the index is invalid
};

struct YxAbstractItemModelPrivate
{
    enum class Kind { InsertRows, RemoveRows, MoveRows, InsertColumns, RemoveColumns, MoveColumns, Reset };

    // Where one persistent index goes when the change ends (invalid: it dies).
    struct Update
    {
        YxPersistentModelIndexData *data;
        YxModelIndex to;
    };

    // A change between its begin and end call. The plan is made once the
    // about-to signal has been handled, while the model still has its old
    // shape, and holds a reference to every index it moves.
    struct Change
    {
        Kind kind;
        YxModelIndex parent;
        int first;
        int last;
        YxModelIndex destinationParent;
        int destination;
        std::vector<Update> plan;
    };

    explicit YxAbstractItemModelPrivate(YxAbstractItemModel *model) : q(model) {}

    static YxAbstractItemModelPrivate *of(const YxModelIndex &index)
    {
        return const_cast<YxAbstractItemModel *>(index.model())->d;
    }

    void add(YxPersistentModelIndexData *data);
    void remove(YxPersistentModelIndexData *data);
    // Drops a reference; the last one frees the data.
    static void release(YxPersistentModelIndexData *data);
    void invalidate(YxPersistentModelIndexData *data);
    void invalidateAll();

    void begin(Kind kind, const YxModelIndex &parent, int first, int last,
               const YxModelIndex &destinationParent = YxModelIndex(), int destination = -1);
    Change end(Kind kind, const char *where);

    void planInsert(Change &change, bool rows);
    void planRemove(Change &change, bool rows);
    void planMove(Change &change, bool rows);
    void apply(Change &change);
    bool isMovable(const YxModelIndex &sourceParent, int first, int last, const YxModelIndex &destinationParent,
                   int destination, bool rows) const;

    YxModelIndex moved(const YxModelIndex &index, int position, bool rows) const
    {
        return rows ? YxModelIndex(position, index.column(), index.internalId(), q)
                    : YxModelIndex(index.row(), position, index.internalId(), q);
    }

    YxAbstractItemModel *q;
    std::vector<YxPersistentModelIndexData *> persistent;
    std::vector<Change> changes;
};

#endif // YXABSTRACTITEMMODEL_P_H
