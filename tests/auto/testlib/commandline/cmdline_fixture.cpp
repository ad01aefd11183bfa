// A small test program whose command line the command-line tests exercise.
// Every slot writes a trace line to standard error, so the tests see which
// functions and rows ran, in which order.
#include <yxtest.h>
#include <yxtestdata.h>
#include <yxtesttable.h>
#include <yxtestresult.h>

#include <yxmetatype.h>
#include <yxobject.h>

#include <stdio.h>
#include <stdlib.h>

// A null tag prints as empty text, so a local row without global data gives "TRACE withData(:a)".
// With neither tag set, the bare name is printed.
static void trace(const char *what)
{
    const char *global = YxTestResult::currentGlobalDataTag();
    const char *local = YxTest::currentDataTag();
    if (global || local)
        fprintf(stderr, "TRACE %s(%s:%s)\n", what, global ? global : "", local ? local : "");
    else
        fprintf(stderr, "TRACE %s\n", what);
}

// Gives the current table one int column and numbers the rows from 1 in list order. Repeated tags
// are kept as separate rows: "a", "b", "a" become 1, 2 and 3.
static void addRows(const char *column, std::initializer_list<const char *> tags)
{
    YxTestTable *table = YxTestTable::currentTestTable();
    table->addColumn(YxMetaType::Int, column);
    int value = 0;
    for (const char *tag : tags) {
        ++value;
        table->newData(tag)->append(YxMetaType::Int, &value);
    }
}

class CmdFixture : public YxObject
{
    YX_OBJECT
public YX_SLOTS:
    void publicSlot() { trace("publicSlot"); }

private YX_SLOTS:
    void initTestCase_data()
    {
        // Global rows exist just when the variable is set, whatever its value, so one binary
        // serves both kinds of run.
        if (getenv("FIXTURE_GLOBAL"))
            addRows("g", { "g1", "g2" });
    }
    void initTestCase() { trace("initTestCase"); }
    void cleanupTestCase() { trace("cleanupTestCase"); }
    void init() {}
    void cleanup() {}

    void pass1() { trace("pass1"); }
    void pass2() { trace("pass2"); }
    void failing()
    {
        trace("failing");
        YXVERIFY(1 + 1 == 3);
    }
    // The second "a" shows whether a tag picks one row or each row that carries it.
    void withData_data() { addRows("x", { "a", "b", "a" }); }
    void withData() { trace("withData"); }
    void noRows_data() {}
    void noRows() { trace("noRows"); }

    // Its parameter keeps this slot from being a test function, as the return value does for the
    // next.
    void withArgument(int) { trace("withArgument"); }
    int returnsValue() { return 1; }

private:
    void helper() {}
};

YXTEST_MAIN(CmdFixture)
#include "cmdline_fixture.yxmeta"
