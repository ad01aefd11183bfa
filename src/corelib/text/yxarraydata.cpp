#include "yxarraydata.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// Enough zero bytes after the header for one terminator of any element type.
struct StaticEmpty
{
    YxArrayData header;
    char32_t terminator;
};
StaticEmpty staticEmpty = {{-1, 0, 0}, 0};

YX_NORETURN void outOfMemory()
{
    std::fputs("YxCore: out of memory\n", stderr);
    std::abort();
}

size_t bytesFor(size_t elemSize, yxsizetype capacity)
{
    // One extra element for the terminator.
    const size_t maxElements = (size_t(PTRDIFF_MAX) - sizeof(YxArrayData)) / elemSize - 1;
    if (capacity < 0 || size_t(capacity) > maxElements)
        outOfMemory();
    return sizeof(YxArrayData) + (size_t(capacity) + 1) * elemSize;
}

} // namespace

YxArrayData *YxArrayData::allocate(size_t elemSize, yxsizetype capacity)
{
    void *mem = std::malloc(bytesFor(elemSize, capacity));
    if (!mem)
        outOfMemory();
    YxArrayData *d = new (mem) YxArrayData;
    __atomic_store_n(&d->ref, 1, __ATOMIC_RELAXED);
    d->size = 0;
    d->capacity = capacity;
    std::memset(d->data(), 0, elemSize);
    return d;
}

YxArrayData *YxArrayData::reallocate(YxArrayData *d, size_t elemSize, yxsizetype capacity)
{
    if (capacity < d->size)
        capacity = d->size;
    // The atomic member is trivially copyable in practice, but do not rely
    // on realloc moving it: copy what matters into a fresh block instead.
    YxArrayData *fresh = allocate(elemSize, capacity);
    std::memcpy(fresh->data(), d->data(), size_t(d->size + 1) * elemSize);
    fresh->size = d->size;
    free(d);
    return fresh;
}

void YxArrayData::free(YxArrayData *d) noexcept
{
    if (!d || d->isStatic())
        return;
    d->~YxArrayData();
    std::free(d);
}

YxArrayData *YxArrayData::sharedEmpty() noexcept
{
    return &staticEmpty.header;
}

yxsizetype YxArrayData::grownCapacity(yxsizetype current, yxsizetype needed) noexcept
{
    yxsizetype cap = current < 8 ? 8 : current + current / 2;
    if (cap < needed)
        cap = needed;
    return cap;
}
