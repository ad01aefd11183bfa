// Misuse of the data API, one kind per function; each ends the process.
#include <yxtest.h>

#include <yxmetatype.h>
#include <yxobject.h>

#include <stdlib.h>

class DataFixture : public YxObject
{
    YX_OBJECT
private YX_SLOTS:
    void fetch_data()
    {
        YxTest::addColumn<int>("value");
        YxTest::addColumn<int>("unfilled");
        YxTest::newRow("row") << 1;
    }
    void fetchMissingColumn_data() { fetch_data(); }
    void fetchMissingColumn() { YXFETCH(int, nope); (void)nope; }
    void fetchUnfilledCell_data() { fetch_data(); }
    void fetchUnfilledCell() { YXFETCH(int, unfilled); (void)unfilled; }
    void fetchWrongType_data() { fetch_data(); }
    void fetchWrongType() { YXFETCH(double, value); (void)value; }
    void appendWrongType_data()
    {
        YxTest::addColumn<int>("value");
        YxTest::newRow("bad") << 2.5;
    }
    void appendWrongType() {}
    void appendTooWide_data()
    {
        YxTest::addColumn<int>("value");
        YxTest::newRow("big") << 2147483648LL;
    }
    void appendTooWide() {}
    void appendCStringToInt_data()
    {
        YxTest::addColumn<int>("value");
        YxTest::newRow("text") << "12";
    }
    void appendCStringToInt() {}
    // Rows short of values: the one before another row and the last one.
    void fewerValues_data()
    {
        YxTest::addColumn<int>("a");
        YxTest::addColumn<int>("b");
        YxTest::newRow("middle") << 1;
        YxTest::newRow("full") << 1 << 2;
        YxTest::newRow("last");
    }
    void fewerValues() {}
    void nullTag_data()
    {
        YxTest::addColumn<int>("value");
        YxTest::newRow(nullptr);
    }
    void nullTag() {}
    void nullFormat_data()
    {
        YxTest::addColumn<int>("value");
        const char *format = nullptr;
        YxTest::addRow(format, 1);
    }
    void nullFormat() {}
    // No _data function: there is no current row to fetch from.
    void fetchWithoutRow() { YXFETCH(int, value); (void)value; }
    void fetchWithoutGlobalRow_data() { fetch_data(); }
    void fetchWithoutGlobalRow() { YXFETCH_GLOBAL(int, value); (void)value; }
    // Every function's table is gone by now.
    void cleanupTestCase()
    {
        if (getenv("DATA_FIXTURE_LATE_ROW"))
            YxTest::newRow("late");
        if (getenv("DATA_FIXTURE_LATE_COLUMN"))
            YxTest::addColumn<int>("late");
    }
    void plain() {}
    void rowsBeforeColumns_data() { YxTest::newRow("early"); }
    void rowsBeforeColumns() {}
    // The function's own (empty) table is still current in its body.
    void newRowInBody() { YxTest::newRow("late"); }
};

YXTEST_APPLESS_MAIN(DataFixture)
#include "data_fixture.yxmeta"
