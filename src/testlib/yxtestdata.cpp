/*
 * Stores the rows of a test's data table and gives test code the calls to fill and read them. A
 * _data slot first declares columns, then starts rows; each value streamed in goes through
 * append(), which checks it against the type of the next column and keeps a heap copy. While a
 * test function runs, fetches by column name take the current row from YxTestResult, look the
 * column up in the row's table and return a pointer into the cell. Rows hold no type information:
 * they ask their parent table for it, even during destruction.
 */
#include "yxtestdata.h"
#include "yxtest.h"
#include "yxtestresult.h"
#include "yxtesttable.h"

#include <yxglobal.h>
#include <yxlogging.h>
#include <yxmetatype.h>
#include <yxbytearray.h>
#include <yxlatin1string.h>
#include <yxstring.h>

#include <new>

#include <stdarg.h>
#include <string.h>

#include <string>
#include <string_view>

static const char *typeName(int id)
{
    const char *name = YxMetaType(id).name();
    // The result goes to %s in the messages below, so an id without a name yields an empty string,
    // not null.
    return name ? name : "";
}

// A row's state, its cells and its tag's copy share one block: a table of
// many rows costs one allocation per row for them, not three.
class YxTestDataPrivate
{
public:
    // Points into the row's own block, behind the cells, so it is never freed separately.
    char *tag = nullptr;
    YxTestTable *parent = nullptr;
    void **cells = nullptr;
    int cellCount = 0;   // fixed at creation: the parent's columns then
    // Also the index of the next cell to fill; append() moves it up by one.
    int filledCount = 0; // values go to the columns in order
};
// The cell array starts at d + 1, which is aligned for pointers only if the size of this class is
// a multiple of their alignment.
static_assert(sizeof(YxTestDataPrivate) % alignof(void *) == 0, "the cells follow it");

YxTestData::YxTestData(const char *tag, YxTestTable *parent)
{
    YX_ASSERT(tag);
    YX_ASSERT(parent);
    const int cellCount = parent->elementCount();
    const size_t tagSize = strlen(tag) + 1;
    // Layout: private object, cell pointers, tag with its terminator. With 8-byte pointers and a
    // 32-byte private object, three columns and the tag "abc" take 32 + 24 + 4 = 60 bytes.
    void *block = ::operator new(sizeof(YxTestDataPrivate) + sizeof(void *) * size_t(cellCount)
                                 + tagSize);
    d = new (block) YxTestDataPrivate;
    d->parent = parent;
    d->cellCount = cellCount;
    d->cells = reinterpret_cast<void **>(d + 1);
    // The destructor tells filled cells from unfilled ones by null, so a row left incomplete can
    // still be destroyed.
    for (int i = 0; i < cellCount; ++i)
        d->cells[i] = nullptr;
    d->tag = reinterpret_cast<char *>(d->cells + cellCount);
    memcpy(d->tag, tag, tagSize);
}

YxTestData::~YxTestData()
{
    // Column types come from the parent, so the table must still have its columns when its rows
    // are destroyed.
    for (int i = 0; i < d->cellCount; ++i) {
        if (d->cells[i])
            YxMetaType(d->parent->elementTypeId(i)).destroy(d->cells[i]);
    }
    // Placement new built the object at the start of the raw block, so it is destroyed by hand and
    // the block, cells and tag included, is freed once.
    d->~YxTestDataPrivate();
    ::operator delete(d);
}

void YxTestData::append(int type, const void *data)
{
    YX_ASSERT(d->filledCount < d->cellCount);
    const int index = d->filledCount;
    const int expected = d->parent->elementTypeId(index);

    int storedType = type;
    // Declared outside the branch because data may point to it until create() has copied the
    // value.
    int narrowed = 0;
    if (type == YxMetaType::LongLong && expected == YxMetaType::Int) {
        const long long value = *static_cast<const long long *>(data);
        // Only values an int can hold are converted: 2147483647 is stored as Int, while 2147483648
        // stays LongLong and is reported as a mismatch.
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

namespace YxTestPrivate {

void checkLastRowComplete(const YxTestTable *table)
{
    // A null table counts as having no rows.
    const int rows = table ? table->dataCount() : 0;
    if (rows == 0)
        return;
    const YxTestData *row = table->testData(rows - 1);
    // Only the last row needs a look, since newRow() and addRow() check the previous one before
    // adding another.
    if (row->dataCount() < table->elementCount()) {
        YxMessageLogger(nullptr, 0, nullptr)
                .warning("Data row \"%s\" has %d of %d values - please complete it.", row->dataTag(),
                         row->dataCount(), table->elementCount());
    }
}

} // namespace YxTestPrivate

// --- the data API test code uses

namespace YxTest {

void addColumnInternal(int id, const char *name)
{
    YxTestTable *table = YxTestTable::currentTestTable();
    YX_ASSERT_X(table, "YxTest::addColumn()", "Cannot add testdata outside of a _data slot.");
    table->addColumn(id, name);
}

static YxTestTable *tableForNewRow(const char *where)
{
    YxTestTable *table = YxTestTable::currentTestTable();
    YX_ASSERT_X(table, where, "Cannot add testdata outside of a _data slot.");
    // A row's cell count is fixed when it is created, so the columns have to exist first.
    YX_ASSERT_X(table->elementCount(), where, "Must add columns before attempting to add rows.");
    return table;
}

YxTestData &newRow(const char *dataTag)
{
    YX_ASSERT_X(dataTag, "YxTest::newRow()", "Data tag cannot be null");
    YxTestTable *table = tableForNewRow("YxTest::newRow()");
    // Must come before newData(), after which the new, still empty row would be the last one.
    YxTestPrivate::checkLastRowComplete(table);
    return *table->newData(dataTag);
}

YxTestData &addRow(const char *format, ...)
{
    YX_ASSERT_X(format, "YxTest::addRow()", "Format string cannot be null");
    YxTestTable *table = tableForNewRow("YxTest::addRow()");
    YxTestPrivate::checkLastRowComplete(table);
    char buffer[1024];
    va_list ap;
    va_start(ap, format);
    yxvsnprintf(buffer, sizeof buffer, format, ap);
    va_end(ap);
    // The row's constructor copies the tag, so the local buffer may go away on return.
    return *table->newData(buffer);
}

static void *fetchData(YxTestData *data, const char *tagName, int typeId)
{
    YX_ASSERT(typeId);
    YX_ASSERT_X(data, "YxTest::fetchData()", "Test data requested, but no testdata available.");
    YX_ASSERT(data->parent());
    const int index = data->parent()->indexOf(tagName);
    // Rejects an unknown name and also a column this row never reached: with two of three values
    // filled, index 2 is refused.
    if (index == -1 || index >= data->dataCount()) {
        YxMessageLogger(nullptr, 0, nullptr)
                .fatal("YXFETCH: Requested testdata '%s' not available, check your _data function.",
                       tagName);
    }
    const int columnType = data->parent()->elementTypeId(index);
    // The caller gets an untyped pointer, so the types must match exactly; the narrowing that
    // append() allows has no counterpart here.
    if (typeId != columnType) {
        YxMessageLogger(nullptr, 0, nullptr)
                .fatal("Requested type '%s' does not match available type '%s'.",
                       typeName(typeId), typeName(columnType));
    }
    return data->data(index);
}

void *yxData(const char *tagName, int typeId)
{
    return fetchData(YxTestResult::currentTestData(), tagName, typeId);
}

void *yxGlobalData(const char *tagName, int typeId)
{
    return fetchData(YxTestResult::currentGlobalTestData(), tagName, typeId);
}

void *yxElementData(const char *elementName, int metaTypeId)
{
    YX_ASSERT(elementName);
    YxTestData *data = YxTestResult::currentTestData();
    YX_ASSERT(data);
    YX_ASSERT(data->parent());
    const int index = data->parent()->indexOf(elementName);
    YX_ASSERT(index != -1);
    YX_ASSERT(data->parent()->elementTypeId(index) == metaTypeId);
    // Without a comparison against dataCount(), an unfilled cell comes back as null here.
    return data->data(index);
}

namespace Internal {

void appendToRow(YxTestData &row, int type, const void *value)
{
    row.append(type, value);
}

// A C string becomes the value of the column it goes to: text for a
// string column, bytes for a byte array, the pointer itself for a C string
// column. Any other column gets a 'const char*', which is what it reports
// as the type it got.
void appendCStringToRow(YxTestData &row, const char *text)
{
    const YxTestTable *table = row.parent();
    const int column = row.dataCount();
    // A full row has no next column; type 0 then leads to the last branch, and append() asserts on
    // the row being full.
    const int type = column < table->elementCount() ? table->elementTypeId(column) : 0;
    if (type == YxMetaType::YxString) {
        const YxString string = YxString::fromUtf8(text);
        // Passing the address of a local is enough, because append() copies the value before the
        // branch ends.
        row.append(type, &string);
    } else if (type == YxMetaType::YxByteArray) {
        const YxByteArray bytes(text);
        row.append(type, &bytes);
    } else if (type == yxMetaTypeId<YxLatin1String>()) {
        const YxLatin1String latin1(text);
        row.append(type, &latin1);
    } else if (type == yxMetaTypeId<std::string>()) {
        // Constructing a std::string from a null pointer is undefined, so null becomes empty text.
        const std::string string(text ? text : "");
        row.append(type, &string);
    } else if (type == yxMetaTypeId<std::string_view>()) {
        // Only the view is copied into the cell, not the characters, so the text must outlive the
        // row.
        const std::string_view view(text ? text : "");
        row.append(type, &view);
    } else {
        // The value is the pointer itself, hence its address is passed; the characters are not
        // copied.
        row.append(yxMetaTypeId<const char *>(), &text);
    }
}

} // namespace Internal
} // namespace YxTest
