#include "yxtestdata.h"
#include "yxtesttable.h"

#include <yxglobal.h>
#include <yxlogging.h>
#include <yxmetatype.h>

static const char *typeName(int id)
{
    const char *name = YxMetaType(id).name();
    return name ? name : "";
}

class YxTestDataPrivate
{
public:
    char *tag = nullptr;
    YxTestTable *parent = nullptr;
    void **cells = nullptr;
    int cellCount = 0;   // fixed at creation: the parent's columns then
    int filledCount = 0; // values go to the columns in order
};

YxTestData::YxTestData(const char *tag, YxTestTable *parent) : d(new YxTestDataPrivate)
{
    YX_ASSERT(tag);
    YX_ASSERT(parent);
    d->tag = yxstrdup(tag);
    d->parent = parent;
    d->cellCount = parent->elementCount();
    if (d->cellCount > 0) {
        d->cells = new void *[size_t(d->cellCount)];
        for (int i = 0; i < d->cellCount; ++i)
            d->cells[i] = nullptr;
    }
}

YxTestData::~YxTestData()
{
    for (int i = 0; i < d->cellCount; ++i) {
        if (d->cells[i])
            YxMetaType(d->parent->elementTypeId(i)).destroy(d->cells[i]);
    }
    delete[] d->cells;
    delete[] d->tag;
    delete d;
}

void YxTestData::append(int type, const void *data)
{
    YX_ASSERT(d->filledCount < d->cellCount);
    const int index = d->filledCount;
    const int expected = d->parent->elementTypeId(index);

    int storedType = type;
    int narrowed = 0;
    if (type == YxMetaType::LongLong && expected == YxMetaType::Int) {
        const long long value = *static_cast<const long long *>(data);
        if (value >= -2147483647LL - 1 && value <= 2147483647LL) {
            narrowed = int(value);
            data = &narrowed;
            storedType = YxMetaType::Int;
        }
    }

    if (storedType != expected) {
        YxMessageLogger(nullptr, 0, nullptr)
                .debug("expected data of type '%s', got '%s' for element %d of data with tag '%s'",
                       typeName(expected), typeName(type), index, d->tag);
        YX_ASSERT_X(false, "YxTestData::append", "data type mismatch");
    }

    d->cells[index] = YxMetaType(storedType).create(data);
    ++d->filledCount;
}

void *YxTestData::data(int index) const
{
    YX_ASSERT(index >= 0);
    YX_ASSERT(index < d->cellCount);
    return d->cells[index];
}

const char *YxTestData::dataTag() const
{
    return d->tag;
}

YxTestTable *YxTestData::parent() const
{
    return d->parent;
}

int YxTestData::dataCount() const
{
    return d->filledCount;
}
