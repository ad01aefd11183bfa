// A test program whose run sequence the driver tests observe: every slot
// writes a trace line to standard error; environment variables switch on
// failures, skips and an exception.
#include <yxtest.h>
#include <yxtestdata.h>
#include <yxtestresult.h>
#include <yxtesttable.h>

#include <yxcoreapplication.h>
#include <yxmetatype.h>
#include <yxobject.h>
#include <yxstring.h>
#include <yxstringlist.h>

#include <stdexcept>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static void trace(const char *what)
{
    const char *global = YxTestResult::currentGlobalDataTag();
    const char *local = YxTest::currentDataTag();
    if (global || local)
        fprintf(stderr, "TRACE %s(%s:%s)\n", what, global ? global : "", local ? local : "");
    else
        fprintf(stderr, "TRACE %s\n", what);
}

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

static bool env(const char *name)
{
    return getenv(name) != nullptr;
}

class DriverFixture : public YxObject
{
    YX_OBJECT
private YX_SLOTS:
    void initTestCase_data()
    {
        trace("initTestCase_data");
        if (env("FIXTURE_GLOBAL"))
            addRows("g", { "g1", "g2" });
        if (env("FIXTURE_GLOBALDATA_SKIP"))
            YXSKIP("no global data today");
    }
    void initTestCase()
    {
        trace("initTestCase");
        YXVERIFY(!env("FIXTURE_INITTESTCASE_FAIL"));
    }
    void cleanupTestCase() { trace("cleanupTestCase"); }
    void init()
    {
        trace("init");
        const char *tag = YxTest::currentDataTag();
        if (env("FIXTURE_INIT_FAIL") && tag && strcmp(tag, "b") == 0)
            YXVERIFY(!"init refuses row b");
    }
    void cleanup()
    {
        trace("cleanup");
        YXVERIFY(!YxTest::runningTest()); // the function body is over
    }

    void plain()
    {
        trace("plain");
        YXVERIFY(YxTest::runningTest());
    }
    void rows_data() { addRows("r", { "a", "b" }); }
    void rows() { trace("rows"); }
    void dupTags_data() { addRows("d", { "x", "y", "x" }); }
    void dupTags() { trace("dupTags"); }
    void skippedData_data() { YXSKIP("no rows today"); }
    void skippedData() { trace("skippedData"); }
    void columnsOnly_data() { YxTestTable::currentTestTable()->addColumn(YxMetaType::Int, "c"); }
    void columnsOnly() { trace("columnsOnly"); }
    // With rows, the exception leaves while one of them is current.
    void throwing_data()
    {
        if (env("FIXTURE_THROW_IN_ROW"))
            addRows("t", { "doomed row with a tag long enough to be seen if its memory is reused" });
    }
    void throwing()
    {
        trace("throwing");
        if (env("FIXTURE_THROW_INT"))
            throw 42;
        if (env("FIXTURE_THROW"))
            throw std::runtime_error("thrown by the test");
    }
};

// Test objects without a test function: the slots left public, and a class
// without YX_OBJECT whose functions are plain private members.
class PublicSlotsFixture : public YxObject
{
    YX_OBJECT
public YX_SLOTS:
    void notATest() { trace("notATest"); }
};

class NoObjectMacroFixture : public YxObject
{
public:
    void call() { notATest(); }

private:
    void notATest() { trace("notATest"); }
};

// A test class built on another: what it declares itself (init(), the data
// of an inherited function) wins over the base's, and what it does not
// declare comes from the base.
class BaseFixture : public YxObject
{
    YX_OBJECT
private YX_SLOTS:
    void init() { trace("base init"); }
    void cleanup() { trace("base cleanup"); }
    void inherited_data() { addRows("i", { "base row" }); }
    void inherited() { trace("inherited"); }
    void baseRows_data() { addRows("b", { "b1" }); }
    void baseRows() { trace("baseRows"); }
};

class DerivedFixture : public BaseFixture
{
    YX_OBJECT
private YX_SLOTS:
    void init() { trace("derived init"); }
    void inherited_data() { addRows("i", { "d1", "d2" }); }
    void own() { trace("own"); }
};

int main(int argc, char *argv[])
{
    YxCoreApplication app(argc, argv);
    if (const char *object = getenv("FIXTURE_OBJECT")) {
        PublicSlotsFixture publicSlots;
        NoObjectMacroFixture noObjectMacro;
        DerivedFixture derived;
        YxObject *chosen = &noObjectMacro;
        if (strcmp(object, "public") == 0)
            chosen = &publicSlots;
        else if (strcmp(object, "derived") == 0)
            chosen = &derived;
        return YxTest::yxExec(chosen, argc, argv);
    }
    DriverFixture fixture;
    const int runs = env("FIXTURE_TWICE") ? 2 : 1;
    int result = 0;
    for (int i = 0; i < runs; ++i) {
        if (env("FIXTURE_LIST")) {
            YxStringList arguments;
            for (int a = 0; a < argc; ++a)
                arguments.append(YxString::fromLocal8Bit(argv[a]));
            result += YxTest::yxExec(&fixture, arguments);
        } else {
            result += YxTest::yxExec(&fixture, argc, argv);
        }
        fprintf(stderr, "AFTER object=%s running=%d\n", YxTest::testObject() ? "set" : "null",
                int(YxTest::runningTest()));
    }
    return result;
}

#include "driver_fixture.yxmeta"
