#include "yxtesttable.h"
#include "yxtestdata.h"

#include <yxdebug.h>

#include <string.h>
#include <vector>

namespace {

struct Column
{
    const char *name; // borrowed
    int type;
};

YxTestTable *currentTable = nullptr;
YxTestTable *globalTable = nullptr;

// The rows' tags (the rows' own copies, borrowed), so that a duplicate is
// found in constant time and filling a table costs linear time in its rows.
// Open addressing in one array: a row adds no allocation of its own.
class TagSet
{
public:
    // The slot that holds tag, or the empty one where it would go.
    size_t find(const char *tag, size_t hash) const
    {
        const size_t mask = slots.size() - 1;
        for (size_t i = hash & mask;; i = (i + 1) & mask) {
            const Slot &slot = slots[i];
            if (!slot.tag || (slot.hash == hash && strcmp(slot.tag, tag) == 0))
                return i;
        }
    }
    bool holds(size_t index) const { return slots[index].tag != nullptr; }

    // Makes room for one more first, so that find() always ends.
    void reserveOne()
    {
        if ((count + 1) * 2 <= slots.size())
            return;
        std::vector<Slot> old(slots.empty() ? 16 : slots.size() * 2);
        old.swap(slots);
        for (const Slot &slot : old) {
            if (slot.tag)
                slots[find(slot.tag, slot.hash)] = slot;
        }
    }
    void insertAt(size_t index, const char *tag, size_t hash)
    {
        slots[index] = Slot{ tag, hash };
        ++count;
    }

    static size_t hashOf(const char *tag)
    {
        unsigned long long h = 14695981039346656037ull; // FNV-1a
        for (const unsigned char *p = reinterpret_cast<const unsigned char *>(tag); *p; ++p)
            h = (h ^ *p) * 1099511628211ull;
        return size_t(h);
    }

private:
    struct Slot
    {
        const char *tag;
        size_t hash;
    };
    std::vector<Slot> slots;
    size_t count = 0;
};

} // namespace

class YxTestTablePrivate
{
public:
    ~YxTestTablePrivate()
    {
        for (YxTestData *row : rows)
            delete row;
    }

    std::vector<Column> columns;
    std::vector<YxTestData *> rows;
    TagSet tags;
};

// The columns and rows are made by the first declaration: most functions
// have no _data function and their table stays empty.
YxTestTable::YxTestTable() : d(nullptr)
{
    currentTable = this;
}

YxTestTable::~YxTestTable()
{
    // Whichever table goes, data declarations after it have no target: they
    // must come from a _data slot while its own table is alive.
    currentTable = nullptr;
    delete d;
}

void YxTestTable::addColumn(int type, const char *name)
{
    YX_ASSERT(type);
    YX_ASSERT(name);
    if (!d)
        d = new YxTestTablePrivate;
    if (indexOf(name) != -1)
        YxMessageLogger(nullptr, 0, nullptr).warning() << "Duplicate data column" << name
                                                       << "- please rename.";
    d->columns.push_back(Column{ name, type });
}

YxTestData *YxTestTable::newData(const char *tag)
{
    YX_ASSERT(tag);
    if (!d)
        d = new YxTestTablePrivate;
    d->tags.reserveOne();
    const size_t hash = TagSet::hashOf(tag);
    const size_t slot = d->tags.find(tag, hash);
    const bool duplicate = d->tags.holds(slot);
    if (duplicate)
        YxMessageLogger(nullptr, 0, nullptr)
                .warning("Duplicate data tag \"%s\" - please rename.", tag);
    YxTestData *row = new YxTestData(tag, this);
    d->rows.push_back(row);
    if (!duplicate)
        d->tags.insertAt(slot, row->dataTag(), hash);
    return row;
}

int YxTestTable::elementCount() const
{
    return d ? int(d->columns.size()) : 0;
}

int YxTestTable::elementTypeId(int index) const
{
    return index >= 0 && index < elementCount() ? d->columns[size_t(index)].type : -1;
}

const char *YxTestTable::dataTag(int index) const
{
    return index >= 0 && index < elementCount() ? d->columns[size_t(index)].name : nullptr;
}

int YxTestTable::indexOf(const char *elementName) const
{
    YX_ASSERT(elementName);
    for (size_t i = 0, count = size_t(elementCount()); i < count; ++i) {
        if (strcmp(d->columns[i].name, elementName) == 0)
            return int(i);
    }
    return -1;
}

bool YxTestTable::isEmpty() const
{
    return !d || d->columns.empty();
}

int YxTestTable::dataCount() const
{
    return d ? int(d->rows.size()) : 0;
}

YxTestData *YxTestTable::testData(int index) const
{
    return index >= 0 && index < dataCount() ? d->rows[size_t(index)] : nullptr;
}

YxTestTable *YxTestTable::globalTestTable()
{
    if (!globalTable)
        globalTable = new YxTestTable;
    return globalTable;
}

YxTestTable *YxTestTable::currentTestTable()
{
    return currentTable;
}

void YxTestTable::clearGlobalTestTable()
{
    delete globalTable;
    globalTable = nullptr;
}
