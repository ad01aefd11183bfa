// Data tables: every function runs once per global row and, inside it, once
// per local row; expected failures bound to one row; duplicate tags and
// columns (warnings, both kept); a _data function without rows. Run as a
// whole and with rows picked on the command line.
#include <yxtest.h>

#include <yxmetatype.h>
#include <yxobject.h>
#include <yxstring.h>

class GlobalData : public YxObject
{
    YX_OBJECT

private YX_SLOTS:
    void initTestCase_data()
    {
        YxTest::addColumn<bool>("global");
        YxTest::newRow("g1") << true;
        YxTest::newRow("g2") << false;
    }

    void init() { YXWARN("init"); }

    void crossed_data()
    {
        YxTest::addColumn<int>("value");
        YxTest::newRow("one") << 1;
        YxTest::addRow("two-%d", 2) << 2;
    }
    void crossed()
    {
        YXFETCH_GLOBAL(bool, global);
        YXFETCH(int, value);
        // Fails in g2 only; expected (and so an XFAIL) only for row two-2.
        YXEXPECT_FAIL("two-2", "two is not global", Continue);
        YXVERIFY2(global || value == 1, global ? "global row" : "local row");
        YXCOMPARE(value > 0, true);
    }

    void globalOnly()
    {
        YXFETCH_GLOBAL(bool, global);
        YXVERIFY2(!YxTest::currentDataTag(), global ? "a local row in g1" : "a local row in g2");
    }

    // No table of its own: each global row is a row of this function. The
    // expected failure of g1 belongs to g1 alone; g2 passes plainly.
    void expectFailInOneGlobalRow()
    {
        YXFETCH_GLOBAL(bool, global);
        if (global)
            YXEXPECT_FAIL("", "expected in g1 only", Continue);
        YXVERIFY(!global);
    }

    void duplicates_data()
    {
        YxTest::addColumn<int>("n");
        YxTest::addColumn<int>("n");
        YxTest::newRow("same") << 1 << 10;
        YxTest::newRow("same") << 2 << 20;
    }
    void duplicates()
    {
        YXFETCH(int, n); // the first of the two columns
        YXVERIFY(n == 1 || n == 2);
    }

    void noRows_data() { YxTest::addColumn<int>("unused"); }
    void noRows() { YXVERIFY(true); }
};

YXTEST_MAIN(GlobalData)
#include "tst_globaldata.yxmeta"
