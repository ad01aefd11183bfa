#include "yxlist.h"

yxsizetype YxListData::grownCapacity(yxsizetype capacity, yxsizetype needed) noexcept
{
    const yxsizetype grown = capacity < 4 ? 4 : capacity + capacity / 2;
    return grown < needed ? needed : grown;
}

bool YxListData::clampRange(yxsizetype &pos, yxsizetype &len, yxsizetype size) noexcept
{
    if (pos < 0) {
        if (len >= 0)
            len += pos;
        pos = 0;
    }
    if (pos >= size || len == 0 || (len < 0 && len != -1))
        return false;
    if (len == -1 || len > size - pos)
        len = size - pos;
    return true;
}

void YxListData::outOfRange(const char *where) noexcept
{
    yx_assert_x(where, "index out of range", __FILE__, __LINE__);
}
