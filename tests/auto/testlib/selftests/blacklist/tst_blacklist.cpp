// Blacklisted verdicts. The BLACKLIST beside this file names functions,
// rows and rows under a global row; the sections that match turn the
// verdicts of their rows into blacklisted ones, which the totals count
// apart and the exit code ignores. The example names the compiler "gcc";
// the runner lends a clang build that keyword.
#include <yxtest.h>

class Blacklist : public YxObject
{
    YX_OBJECT

private YX_SLOTS:
    void initTestCase_data()
    {
        YxTest::addColumn<int>("global");
        YxTest::newRow("g1") << 1;
        YxTest::newRow("g2") << 2;
    }

    // "!*" never holds: not blacklisted, so its failure counts.
    void f() { YXVERIFY2(false, "f is not blacklisted"); }

    // "gcc 64bit": every verdict of every row is blacklisted.
    void g_data()
    {
        YxTest::addColumn<int>("kind");
        YxTest::newRow("pass") << 0;
        YxTest::newRow("fail") << 1;
        YxTest::newRow("xpass") << 2;
        YxTest::newRow("xfail") << 3;
    }
    void g()
    {
        YXFETCH(int, kind);
        switch (kind) {
        case 0:
            // Its benchmark result is reported like any other.
            YxTest::setBenchmarkResult(5, YxTest::Events);
            YXVERIFY(true);
            break;
        case 1:
            YXFAIL("a blacklisted failure");
            break;
        case 2:
            YXEXPECT_FAIL("", "expected to fail, but passes", Abort);
            YXVERIFY(true);
            break;
        default:
            YXEXPECT_FAIL("", "a blacklisted expected failure", Continue);
            YXVERIFY(false);
            break;
        }
    }

    // "gcc !64bit": its second word fails.
    void h() { YXVERIFY(true); }

    // Only row1 is blacklisted.
    void k_data() { addRows(); }
    void k() { YXFETCH(int, value); YXCOMPARE(value, 0); }
    // Every row under g1.
    void m_data() { addRows(); }
    void m() { YXFETCH(int, value); YXCOMPARE(value, 0); }
    // Only row1 under g1.
    void n_data() { addRows(); }
    void n() { YXFETCH(int, value); YXCOMPARE(value, 0); }

    // A section without conditions blacklists nothing.
    void p() { YXVERIFY(true); }

private:
    static void addRows()
    {
        YxTest::addColumn<int>("value");
        YxTest::newRow("row1") << 1;
        YxTest::newRow("row2") << 2;
    }
};

YXTEST_MAIN(Blacklist)
#include "tst_blacklist.yxmeta"
