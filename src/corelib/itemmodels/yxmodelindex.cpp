/*
 * Answers index questions that need the model by forwarding them to it, and gives persistent
 * indexes their shared, counted state. A persistent index holds one pointer: building it from a
 * valid index registers a fresh data block with the model, copying raises the block's count, and
 * destruction gives the reference back through release(). The accessors convert to a plain
 * YxModelIndex first, so they report the position stored in the block at that moment.
 */
#include "yxmodelindex.h"

#include "yxabstractitemmodel.h"
#include "yxabstractitemmodel_p.h"
#include "yxdebug.h"
#include "yxmetaobject.h"
#include "yxvariant.h"

#include <cinttypes>
#include <cstdio>

// ---- YxModelIndex

YxModelIndex YxModelIndex::parent() const
{
    return m ? m->parent(*this) : YxModelIndex();
}

YxModelIndex YxModelIndex::sibling(int row, int column) const
{
    if (!m)
        return YxModelIndex();
    // Asking for the index's own cell returns it unchanged without a call to the model, so this
    // path does not check that the cell still exists.
    if (row == r && column == c)
        return *this;
    return m->sibling(row, column, *this);
}

YxModelIndex YxModelIndex::siblingAtRow(int row) const
{
    return sibling(row, c);
}

YxModelIndex YxModelIndex::siblingAtColumn(int column) const
{
    return sibling(r, column);
}

YxVariant YxModelIndex::data(int role) const
{
    return m ? m->data(*this, role) : YxVariant();
}

Yx::ItemFlags YxModelIndex::flags() const
{
    return m ? m->flags(*this) : Yx::ItemFlags();
}

// ---- YxPersistentModelIndex

YxPersistentModelIndex::YxPersistentModelIndex(const YxModelIndex &index)
{
    // An invalid index leaves d null. It must not reach of(), which reads through the index's
    // model pointer, and that may be null.
    if (!index.isValid())
        return;
    // The block starts with a count of 1, which is this object's own reference.
    d = new YxPersistentModelIndexData;
    d->index = index;
    YxAbstractItemModelPrivate::of(index)->add(d);
}

YxPersistentModelIndex::YxPersistentModelIndex(const YxPersistentModelIndex &other) noexcept : d(other.d)
{
    // The block is already registered with the model, so a copy only counts itself and both
    // objects then follow the item together.
    if (d)
        ++d->ref;
}

YxPersistentModelIndex::YxPersistentModelIndex(YxPersistentModelIndex &&other) noexcept : d(other.d)
{
    // The reference changes hands without touching the count; a source left pointing at the block
    // would release it a second time.
    other.d = nullptr;
}

YxPersistentModelIndex::~YxPersistentModelIndex()
{
    if (d)
        YxAbstractItemModelPrivate::release(d);
}

YxPersistentModelIndex &YxPersistentModelIndex::operator=(const YxPersistentModelIndex &other) noexcept
{
    // Taking the new reference before the old one is dropped makes self-assignment work: a count
    // of 1 goes to 2 and back to 1 instead of freeing the block.
    YxPersistentModelIndex copy(other);
    swap(copy);
    return *this;
}

YxPersistentModelIndex &YxPersistentModelIndex::operator=(YxPersistentModelIndex &&other) noexcept
{
    // The old block ends up in the local and is released on return, while the source is left
    // empty.
    YxPersistentModelIndex moved(static_cast<YxPersistentModelIndex &&>(other));
    swap(moved);
    return *this;
}

YxPersistentModelIndex &YxPersistentModelIndex::operator=(const YxModelIndex &index)
{
    // Only this object is pointed elsewhere; copies made earlier keep following the old item.
    // Assigning an invalid index leaves d null.
    YxPersistentModelIndex fresh(index);
    swap(fresh);
    return *this;
}

void YxPersistentModelIndex::swap(YxPersistentModelIndex &other) noexcept
{
    YxPersistentModelIndexData *t = d;
    d = other.d;
    other.d = t;
}

YxPersistentModelIndex::operator YxModelIndex() const noexcept
{
    return d ? d->index : YxModelIndex();
}

int YxPersistentModelIndex::row() const noexcept
{
    return YxModelIndex(*this).row();
}

int YxPersistentModelIndex::column() const noexcept
{
    return YxModelIndex(*this).column();
}

void *YxPersistentModelIndex::internalPointer() const noexcept
{
    return YxModelIndex(*this).internalPointer();
}

const void *YxPersistentModelIndex::constInternalPointer() const noexcept
{
    return YxModelIndex(*this).constInternalPointer();
}

yxuintptr YxPersistentModelIndex::internalId() const noexcept
{
    return YxModelIndex(*this).internalId();
}

const YxAbstractItemModel *YxPersistentModelIndex::model() const noexcept
{
    return YxModelIndex(*this).model();
}

bool YxPersistentModelIndex::isValid() const noexcept
{
    return YxModelIndex(*this).isValid();
}

YxModelIndex YxPersistentModelIndex::parent() const
{
    return YxModelIndex(*this).parent();
}

YxModelIndex YxPersistentModelIndex::sibling(int row, int column) const
{
    return YxModelIndex(*this).sibling(row, column);
}

YxVariant YxPersistentModelIndex::data(int role) const
{
    return YxModelIndex(*this).data(role);
}

Yx::ItemFlags YxPersistentModelIndex::flags() const
{
    return YxModelIndex(*this).flags();
}

// Two persistent indexes are equal when they stand for the same item now,
// whether or not they were copied from each other.
bool operator==(const YxPersistentModelIndex &a, const YxPersistentModelIndex &b) noexcept
{
    // Comparing positions rather than d makes two separately registered blocks equal, and lets an
    // object without a block equal YxModelIndex().
    return YxModelIndex(a) == YxModelIndex(b);
}

// ---- debug output

namespace {

// Text that does not fit is cut to size - 1 characters and still terminated.
void formatIndex(char *text, size_t size, const char *prefix, const YxModelIndex &index, const char *suffix)
{
    const YxAbstractItemModel *model = index.model();
    if (model) {
        std::snprintf(text, size, "%sYxModelIndex(%d,%d,0x%" PRIxPTR ",%s(0x%" PRIxPTR "))%s", prefix, index.row(),
                      index.column(), index.internalId(), model->metaObject()->className(),
                      reinterpret_cast<uintptr_t>(model), suffix);
    } else {
        // Without a model there is no class name to ask for; a default index prints as
        // YxModelIndex(-1,-1,0x0,0x0).
        std::snprintf(text, size, "%sYxModelIndex(%d,%d,0x%" PRIxPTR ",0x0)%s", prefix, index.row(),
                      index.column(), index.internalId(), suffix);
    }
}

} // namespace

YxDebug operator<<(YxDebug debug, const YxModelIndex &index)
{
    char text[256];
    formatIndex(text, sizeof text, "", index, "");
    debug << static_cast<const char *>(text);
    return debug;
}

YxDebug operator<<(YxDebug debug, const YxPersistentModelIndex &index)
{
    char text[256];
    formatIndex(text, sizeof text, "YxPersistentModelIndex(", index, ")");
    debug << static_cast<const char *>(text);
    return debug;
}
