#include "yxtesttable.h"
#include "yxtestdata.h"

#include <yxdebug.h>

#include <string.h>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace {

struct Column
{
    const char *name; // borrowed
    int type;
};

YxTestTable *currentTable = nullptr;
YxTestTable *globalTable = nullptr;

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
    // The rows' tags (views of the rows' own copies): a duplicate is found in
    // constant time, so filling a table costs linear time in its rows.
    std::unordered_set<std::string_view> tags;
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
    if (d->tags.count(std::string_view(tag)))
        YxMessageLogger(nullptr, 0, nullptr)
                .warning("Duplicate data tag \"%s\" - please rename.", tag);
    YxTestData *row = new YxTestData(tag, this);
    d->rows.push_back(row);
    d->tags.insert(std::string_view(row->dataTag()));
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
