// yxmodelindex.h - positions of items in an item model.
//
// YxModelIndex is a cheap value naming one item: row, column, the model's
// own identifier of the item (a pointer or a number the model chose when it
// created the index), and the model. It is only good until the model
// changes; keep a YxPersistentModelIndex to follow an item across changes.
#ifndef YXMODELINDEX_H
#define YXMODELINDEX_H

#include "yxglobal.h"
#include "yxitemmodelnamespace.h"
#include "yxnamespace.h"

class YxAbstractItemModel;
class YxDebug; // to stream a message, yxDebug() << ...: #include <yxdebug.h>
class YxVariant;
struct YxPersistentModelIndexData;

class YX_CORE_EXPORT YxModelIndex
{
public:
    // The invalid index, which also stands for a model's root.
    constexpr YxModelIndex() noexcept = default;

    constexpr int row() const noexcept { return r; }
    constexpr int column() const noexcept { return c; }
    constexpr yxuintptr internalId() const noexcept { return i; }
    void *internalPointer() const noexcept { return reinterpret_cast<void *>(i); }
    const void *constInternalPointer() const noexcept { return reinterpret_cast<const void *>(i); }
    constexpr const YxAbstractItemModel *model() const noexcept { return m; }
    constexpr bool isValid() const noexcept { return r >= 0 && c >= 0 && m != nullptr; }

    // Asked of the model; the invalid index when there is none.
    YxModelIndex parent() const;
    YxModelIndex sibling(int row, int column) const;
    YxModelIndex siblingAtRow(int row) const;
    YxModelIndex siblingAtColumn(int column) const;
    YxVariant data(int role = Yx::DisplayRole) const;
    Yx::ItemFlags flags() const;

    friend constexpr bool operator==(const YxModelIndex &a, const YxModelIndex &b) noexcept
    {
        return a.r == b.r && a.c == b.c && a.i == b.i && a.m == b.m;
    }
    friend constexpr bool operator!=(const YxModelIndex &a, const YxModelIndex &b) noexcept
    {
        return !(a == b);
    }
    // Some fixed order, for sorting and searching.
    friend bool operator<(const YxModelIndex &a, const YxModelIndex &b) noexcept
    {
        if (a.r != b.r)
            return a.r < b.r;
        if (a.c != b.c)
            return a.c < b.c;
        if (a.i != b.i)
            return a.i < b.i;
        return reinterpret_cast<yxuintptr>(a.m) < reinterpret_cast<yxuintptr>(b.m);
    }

private:
    friend class YxAbstractItemModel;
    friend struct YxAbstractItemModelPrivate;
    constexpr YxModelIndex(int row, int column, yxuintptr id, const YxAbstractItemModel *model) noexcept
        : r(row), c(column), i(id), m(model)
    {
    }

    int r = -1;
    int c = -1;
    yxuintptr i = 0;
    const YxAbstractItemModel *m = nullptr;
};

// An index that follows its item while the model inserts, removes and moves
// rows and columns or changes its layout. It turns invalid when its item is
// removed, when the model is reset and when the model is destroyed.
//
// The model finds the new position of a moved item by its identifier: an
// item keeps the internal pointer or id it was created with, so models that
// move items must give every item an identifier of its own (not one of its
// position). Copies share their state; the model is single-threaded, like
// its persistent indexes.
class YX_CORE_EXPORT YxPersistentModelIndex
{
public:
    YxPersistentModelIndex() noexcept = default;
    YxPersistentModelIndex(const YxModelIndex &index);
    YxPersistentModelIndex(const YxPersistentModelIndex &other) noexcept;
    YxPersistentModelIndex(YxPersistentModelIndex &&other) noexcept;
    ~YxPersistentModelIndex();
    YxPersistentModelIndex &operator=(const YxPersistentModelIndex &other) noexcept;
    YxPersistentModelIndex &operator=(YxPersistentModelIndex &&other) noexcept;
    YxPersistentModelIndex &operator=(const YxModelIndex &index);
    void swap(YxPersistentModelIndex &other) noexcept;

    // Where the item is now.
    operator YxModelIndex() const noexcept;
    int row() const noexcept;
    int column() const noexcept;
    void *internalPointer() const noexcept;
    const void *constInternalPointer() const noexcept;
    yxuintptr internalId() const noexcept;
    const YxAbstractItemModel *model() const noexcept;
    bool isValid() const noexcept;
    YxModelIndex parent() const;
    YxModelIndex sibling(int row, int column) const;
    YxVariant data(int role = Yx::DisplayRole) const;
    Yx::ItemFlags flags() const;

    friend YX_CORE_FUNCTION_EXPORT bool operator==(const YxPersistentModelIndex &a,
                                                   const YxPersistentModelIndex &b) noexcept;
    friend bool operator!=(const YxPersistentModelIndex &a, const YxPersistentModelIndex &b) noexcept
    {
        return !(a == b);
    }
    friend bool operator==(const YxPersistentModelIndex &a, const YxModelIndex &b) noexcept
    {
        return YxModelIndex(a) == b;
    }
    friend bool operator==(const YxModelIndex &a, const YxPersistentModelIndex &b) noexcept
    {
        return a == YxModelIndex(b);
    }
    friend bool operator!=(const YxPersistentModelIndex &a, const YxModelIndex &b) noexcept { return !(a == b); }
    friend bool operator!=(const YxModelIndex &a, const YxPersistentModelIndex &b) noexcept { return !(a == b); }
    friend bool operator<(const YxPersistentModelIndex &a, const YxPersistentModelIndex &b) noexcept
    {
        return YxModelIndex(a) < YxModelIndex(b);
    }

private:
    YxPersistentModelIndexData *d = nullptr;
};

// "YxModelIndex(row,column,0xid,ClassName(0xmodel))".
YX_CORE_FUNCTION_EXPORT YxDebug operator<<(YxDebug debug, const YxModelIndex &index);
// "YxPersistentModelIndex(" and the index it stands for, ")".
YX_CORE_FUNCTION_EXPORT YxDebug operator<<(YxDebug debug, const YxPersistentModelIndex &index);

#endif // YXMODELINDEX_H
