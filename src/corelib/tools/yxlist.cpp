#include "yxlist.h"

#include <new>

void YxListData::checkRange(yxsizetype pos, yxsizetype n, yxsizetype size, const char *where) noexcept
{
    // n > size - pos rather than pos + n > size: no overflow for any n.
    if (pos < 0 || n < 0 || pos > size || n > size - pos)
        outOfRange(where);
}

void *YxListData::allocate(yxsizetype n, size_t elemSize)
{
    if (n <= 0)
        return nullptr;
    size_t bytes;
    // A count whose bytes do not fit would wrap to a small block that the
    // list then writes past; refuse it as operator new refuses any request
    // it cannot meet.
    if (__builtin_mul_overflow(size_t(n), elemSize, &bytes))
        throw std::bad_alloc();
    return ::operator new(bytes);
}

yxsizetype YxListData::grownCapacity(yxsizetype capacity, yxsizetype needed) noexcept
{
    const yxsizetype grown = capacity < 4 ? 4 : capacity + capacity / 2;
    return grown < needed ? needed : grown;
}

bool YxListData::clampRange(yxsizetype &pos, yxsizetype &len, yxsizetype size) noexcept
{
    if (pos < 0) {
        if (len >= 0) {
            // Ending before the start: without this check a window ending
            // just before it would read as len -1, the whole rest.
            len += pos;
            if (len < 0)
                return false;
        }
        pos = 0;
    }
    if (pos > size || len < -1)
        return false;
    if (len == -1 || len > size - pos)
        len = size - pos;
    return true;
}

yxsizetype YxListData::searchStart(yxsizetype from, yxsizetype size, yxsizetype step) noexcept
{
    if (from < 0)
        from += size;
    if (step > 0)
        return from < 0 ? 0 : from;
    return from >= size ? size - 1 : from;
}

void YxListData::outOfRange(const char *where) noexcept
{
    yx_assert_x(where, "index out of range", __FILE__, __LINE__);
}
