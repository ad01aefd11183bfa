// Data tables as test code uses them: declaring columns and rows, fetching
// typed values, and the table's own accessors.
#include <yxtestchildprocess.h>

#include <yxtest.h>
#include <yxtestdata.h>
#include <yxtesttable.h>

#include <yxbytearray.h>
#include <yxlatin1string.h>
#include <yxlogging.h>
#include <yxmetatype.h>
#include <yxobject.h>
#include <yxregularexpression.h>
#include <yxstring.h>

#include <signal.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <string_view>
#include <vector>

// Exercises data-driven tests from inside one. A slot with a `_data` companion gets its table
// filled by that companion, then runs once for each row and picks its expectations by the row's
// tag. The tests without a companion build their own tables or run the fixture program in a child
// process, where warnings can be read from the output and aborts cannot end this test.
class TestTestData : public YxObject
{
    YX_OBJECT
private YX_SLOTS:
    void fetch_data();
    void fetch();
    void narrowing_data();
    void narrowing();
    void tableAccessors_data();
    void tableAccessors();
    void longFormattedTag_data();
    void longFormattedTag();
    void elementData_data();
    void elementData();
    void standaloneTable();
    void duplicateTagsAmongManyRows();
    void cStringColumns_data();
    void cStringColumns();
    void fewerValuesWarn();
    void misuse();
};

void TestTestData::fetch_data()
{
    // Columns come first, because each value streamed into a row is matched by position to a
    // declared column and its type.
    YxTest::addColumn<YxString>("text");
    YxTest::addColumn<int>("number");
    YxTest::addColumn<double>("real");
    YxTest::newRow("first") << "one" << 1 << 1.5;
    // The tag is formatted printf-style, giving "row 2", the text that fetch() looks for.
    YxTest::addRow("row %d", 2) << YxString::fromLatin1("two") << 2 << -0.25;
}

void TestTestData::fetch()
{
    YXFETCH(YxString, text);
    YXFETCH(int, number);
    YXFETCH(double, real);
    const bool first = strcmp(YxTest::currentDataTag(), "first") == 0;
    // Any tag other than the two expected ones fails here, so below, `!first` can only mean the
    // second row.
    YXVERIFY(first || strcmp(YxTest::currentDataTag(), "row 2") == 0);
    YXCOMPARE(text, YxString::fromLatin1(first ? "one" : "two"));
    YXCOMPARE(number, first ? 1 : 2);
    YXCOMPARE(real, first ? 1.5 : -0.25);
}

void TestTestData::narrowing_data()
{
    // A 64-bit value in range is accepted for a 32-bit column.
    YxTest::addColumn<int>("value");
    YxTest::newRow("five") << 5LL;
    // This is the lowest value a 32-bit int holds. The LL suffix makes it a 64-bit value, so the
    // range check is tested at its very edge.
    YxTest::newRow("lowest") << -2147483648LL;
}

void TestTestData::narrowing()
{
    YXFETCH(int, value);
    // Written as a subtraction because 2147483648 does not fit an int; negating that literal would
    // give the expression a wider type than `value`.
    YXCOMPARE(value, strcmp(YxTest::currentDataTag(), "five") == 0 ? 5 : -2147483647 - 1);
}

void TestTestData::tableAccessors_data()
{
    YxTest::addColumn<int>("a");
    YxTest::addColumn<YxString>("b");
    // The expected warning has to be announced before the call that causes it.
    YxTest::ignoreMessage(YxWarningMsg, "Duplicate data column a - please rename.");
    YxTest::addColumn<int>("a");
    YxTest::newRow("r") << 1 << "x" << 2;
    YxTest::ignoreMessage(YxWarningMsg, "Duplicate data tag \"r\" - please rename.");
    // The repeated tag still gets a row of its own, with other values, so that the body can tell
    // the two rows apart.
    YxTest::newRow("r") << 3 << "y" << 4;
}

void TestTestData::tableAccessors()
{
    // Both duplicates were kept; during the body the function's table is current.
    const YxTestTable *table = YxTestTable::currentTestTable();
    YXVERIFY(table);
    YXCOMPARE(table->elementCount(), 3);
    YXCOMPARE(table->dataCount(), 2);
    // With two columns named "a", at 0 and 2, the lookup yields the first; an unknown name yields
    // -1.
    YXCOMPARE(table->indexOf("a"), 0);
    YXCOMPARE(table->indexOf("b"), 1);
    YXCOMPARE(table->indexOf("z"), -1);
    YXCOMPARE(table->elementTypeId(1), int(YxMetaType::YxString));
    // Three columns have the indexes 0 to 2, so 3 is just past the end. Both out-of-range sides
    // give -1.
    YXCOMPARE(table->elementTypeId(3), -1);
    YXCOMPARE(table->elementTypeId(-1), -1);
    YXCOMPARE(table->dataTag(2), "a");
    // Out-of-range tags and rows are reported as null pointers.
    YXVERIFY(!table->dataTag(3));
    YXVERIFY(!table->testData(2));
    const YxTestData *second = table->testData(1);
    YXCOMPARE(second->parent(), table);
    YXCOMPARE(second->dataCount(), 3);
    // Cells come back as untyped pointers, so the cast must agree with the column's type. The
    // second row is 3, "y", 4, and its index 2 holds the 4.
    YXCOMPARE(*static_cast<const int *>(second->data(2)), 4);
    YXFETCH(int, a); // the first column of that name
    // Both rows are tagged "r", so the tag pointers are compared, not their texts. The first row
    // has 1 in column 0 and the second has 3; reading the later "a" column would give 2 or 4.
    YXCOMPARE(a, YxTest::currentDataTag() == table->testData(0)->dataTag() ? 1 : 3);
}

void TestTestData::longFormattedTag_data()
{
    YxTest::addColumn<int>("x");
    const std::string longTag(2000, 't');
    YxTest::addRow("%s", longTag.c_str()) << 1;
}

void TestTestData::longFormattedTag()
{
    // The 2000-character tag is cut to 1023 characters when it is formatted.
    YXCOMPARE(strlen(YxTest::currentDataTag()), size_t(1023));
}

void TestTestData::elementData_data()
{
    YxTest::addColumn<int>("full");
    YxTest::addColumn<int>("unfilled");
    // One value for two columns only warns; the row is still run, and elementData() relies on
    // that.
    YxTest::ignoreMessage(YxWarningMsg, "Data row \"partial\" has 1 of 2 values - please complete it.");
    YxTest::newRow("partial") << 7;
}

void TestTestData::elementData()
{
    // The lookup takes the column name and the type id, and returns a pointer to the current row's
    // cell.
    YXCOMPARE(*static_cast<int *>(YxTest::yxElementData("full", YxMetaType::Int)), 7);
    // An unfilled cell gives null here, whereas YXFETCH on such a cell aborts, as misuse()
    // expects.
    YXVERIFY(!YxTest::yxElementData("unfilled", YxMetaType::Int));
}

void TestTestData::standaloneTable()
{
    {
        // Constructing a table makes it the current one. The inner block ends its lifetime before
        // the last check of this function.
        YxTestTable table;
        YXCOMPARE(YxTestTable::currentTestTable(), &table);
        YXVERIFY(table.isEmpty());
        table.addColumn(YxMetaType::Int, "c");
        YXVERIFY(!table.isEmpty()); // columns count, rows do not
        YXCOMPARE(table.dataCount(), 0);
        YxTestData *row = table.newData("only");
        YXCOMPARE(table.testData(0), row);
        // The row exists but has no values yet, so its first cell is null until the append below.
        YXVERIFY(!row->data(0));
        const int value = 3;
        row->append(YxMetaType::Int, &value);
        YXCOMPARE(*static_cast<const int *>(row->data(0)), 3);
    }
    // Destroying any table leaves no current one.
    YXVERIFY(!YxTestTable::currentTestTable());
}

void TestTestData::duplicateTagsAmongManyRows()
{
    // Past many growths of the table's tag index a repeated tag is still
    // found, and no other tag passes for one.
    YxTest::failOnWarning(YxRegularExpression("Duplicate data tag"));
    YxTestTable table;
    table.addColumn(YxMetaType::Int, "n");
    // The longest tag, "r999", needs five bytes with its terminator.
    char tag[16];
    // These 1000 tags are all different, so a duplicate warning raised in this loop is a false
    // match and fails the test.
    for (int i = 0; i < 1000; ++i) {
        snprintf(tag, sizeof tag, "r%d", i);
        table.newData(tag);
    }
    // The first, a middle and the last tag are repeated, each with its warning announced
    // beforehand so that it is not counted as a failure.
    for (const char *repeated : { "r0", "r517", "r999" }) {
        YxTest::ignoreMessage(YxWarningMsg,
                              (std::string("Duplicate data tag \"") + repeated + "\" - please rename.")
                                      .c_str());
        table.newData(repeated);
    }
    // 1000 distinct rows and 3 repeated ones make 1003, so the last index is 1002 and holds the
    // second "r999".
    YXCOMPARE(table.dataCount(), 1003);
    YXCOMPARE(table.testData(1002)->dataTag(), "r999");
}

namespace {
// Five bytes in UTF-8 but four characters, which tells decoding from byte-wise copying. A named
// array also gives the pointer checks one fixed address.
const char cafe[] = "caf\xc3\xa9";
}

// A C string goes into every string-like column as that column's type.
void TestTestData::cStringColumns_data()
{
    YxTest::addColumn<std::string>("standard");
    YxTest::addColumn<std::string_view>("view");
    YxTest::addColumn<YxString>("text");
    YxTest::addColumn<YxByteArray>("bytes");
    YxTest::addColumn<YxLatin1String>("latin1");
    YxTest::addColumn<const char *>("pointer");
    YxTest::newRow("cafe") << cafe << cafe << cafe << cafe << cafe << cafe;
}

void TestTestData::cStringColumns()
{
    YXFETCH(std::string, standard);
    YXFETCH(std::string_view, view);
    YXFETCH(YxString, text);
    YXFETCH(YxByteArray, bytes);
    YXFETCH(YxLatin1String, latin1);
    YXFETCH(const char *, pointer);
    YXCOMPARE(standard, std::string(cafe));
    // A view refers to the original characters, so the address must match, not just the text. The
    // array has static storage and outlives the row.
    YXVERIFY(view.data() == cafe);
    YXCOMPARE(text, YxString::fromUtf8(cafe)); // decoded, not taken as Latin-1
    // Taking the bytes as Latin-1 would give 5 characters, one for each byte.
    YXCOMPARE(text.size(), 4);
    YXCOMPARE(bytes, YxByteArray(cafe));
    YXVERIFY(latin1.data() == cafe);
    YXVERIFY(pointer == cafe); // as is, not a copy
}

void TestTestData::fewerValuesWarn()
{
    const YxTestChildResult r = yxRunChild(DATA_FIXTURE, { "fewerValues" });
    // Incomplete rows are only warned about, so the child still succeeds.
    YXCOMPARE(r.exitCode, 0);
    YXVERIFY2(r.out.find("Data row \"middle\" has 1 of 2 values - please complete it.")
                      != std::string::npos,
              r.out.c_str());
    YXVERIFY2(r.out.find("Data row \"last\" has 0 of 2 values - please complete it.")
                      != std::string::npos,
              r.out.c_str());
    // A complete row must not be mentioned, so its quoted tag may not appear anywhere in the
    // output.
    YXVERIFY2(r.out.find("\"full\"") == std::string::npos, r.out.c_str());
}

void TestTestData::misuse()
{
    const struct {
        const char *function;
        const char *text;
        // Extra environment for the child; the default lets most cases leave it out.
        std::vector<std::string> env = {};
    } cases[] = {
        { "fetchMissingColumn",
          "YXFETCH: Requested testdata 'nope' not available, check your _data function." },
        { "fetchUnfilledCell",
          "YXFETCH: Requested testdata 'unfilled' not available, check your _data function." },
        { "fetchWrongType", "Requested type 'double' does not match available type 'int'." },
        { "appendWrongType",
          "expected data of type 'int', got 'double' for element 0 of data with tag 'bad'" },
        { "appendTooWide", "for element 0 of data with tag 'big'" },
        { "appendCStringToInt",
          "expected data of type 'int', got 'const char*' for element 0 of data with tag 'text'" },
        { "plain", "Cannot add testdata outside of a _data slot.", { "DATA_FIXTURE_LATE_ROW=1" } },
        // A table without columns, in a _data slot and in the function body.
        { "rowsBeforeColumns", "Must add columns before attempting to add rows." },
        { "newRowInBody", "Must add columns before attempting to add rows." },
        // The operation that was misused is named with the text.
        { "nullTag", "ASSERT failure in YxTest::newRow(): \"Data tag cannot be null\"" },
        { "nullFormat", "ASSERT failure in YxTest::addRow(): \"Format string cannot be null\"" },
        { "plain",
          "ASSERT failure in YxTest::addColumn(): \"Cannot add testdata outside of a _data slot.\"",
          { "DATA_FIXTURE_LATE_COLUMN=1" } },
        { "fetchWithoutRow", "ASSERT failure in YxTest::fetchData(): \"Test data requested, but "
                             "no testdata available.\"" },
        { "fetchWithoutGlobalRow", "ASSERT failure in YxTest::fetchData(): \"Test data "
                                   "requested, but no testdata available.\"" },
    };
    // Every case ends in an abort, so each needs a child process of its own.
    for (const auto &c : cases) {
        // The aborts need no stack traces.
        YxTestChildOptions options;
        options.env = c.env;
        options.env.push_back("YXTEST_DISABLE_STACK_DUMP=1");
        const YxTestChildResult r = yxRunChild(DATA_FIXTURE, { c.function }, options);
        YXCOMPARE(r.signal, SIGABRT);
        // The streams are joined so that the expected text is found on either one, and a failing
        // check shows both.
        const std::string output = r.out + r.err;
        YXVERIFY2(output.find(c.text) != std::string::npos, output.c_str());
    }
}

YXTEST_APPLESS_MAIN(TestTestData)
#include "tst_testdata.yxmeta"
