// Every verdict a check can produce: pass, fail (verify, compare, relational
// compare, explicit fail), skip, expected failure in both modes, unexpected
// pass in both modes, and an expectation bound to a data tag that is not
// current.
#include <yxtest.h>
#include <yxobject.h>

class Verdicts : public YxObject
{
    YX_OBJECT

private YX_SLOTS:
    void passes()
    {
        YXVERIFY(1 + 1 == 2);
        YXCOMPARE(6 * 7, 42);
        YXCOMPARE_LT(1, 2);
    }

    void failVerify()
    {
        int items = 0;
        YXVERIFY(items > 0);
        YXFAIL("not reached: a failing check returns");
    }

    void failVerify2()
    {
        YXVERIFY2(1 > 2, "one is not greater than two");
    }

    void failCompare()
    {
        int a = 1;
        int answer = 2;
        YXCOMPARE(a, answer);
    }

    void failCompareGt()
    {
        int small = 3;
        YXCOMPARE_GT(small, 10);
    }

    void failExplicitly()
    {
        YXFAIL("this function fails on its own");
    }

    void skip()
    {
        YXSKIP("nothing to test here");
        YXFAIL("not reached: a skip returns");
    }

    void xfailAbort()
    {
        YXEXPECT_FAIL("", "known to be broken, abort", Abort);
        YXCOMPARE(2 + 2, 5);
        YXFAIL("not reached: an expected failure in Abort mode returns");
    }

    void xfailContinue()
    {
        YXEXPECT_FAIL("", "known to be broken, continue", Continue);
        YXVERIFY(false);
        YXVERIFY(true);
    }

    void xpassAbort()
    {
        YXEXPECT_FAIL("", "should fail but does not", Abort);
        YXVERIFY(true);
        YXFAIL("not reached: an unexpected pass in Abort mode returns");
    }

    void xpassContinue()
    {
        YXEXPECT_FAIL("", "should fail but does not", Continue);
        YXCOMPARE(1, 1);
        // Reached; logged, but the row was already counted as failed.
        YXFAIL("a second failure in the same row");
    }

    void xfailOtherTag()
    {
        // Bound to a row that is not running: the failure below is ordinary.
        YXEXPECT_FAIL("someRow", "applies to another row only", Abort);
        YXVERIFY(false);
    }
};

YXTEST_APPLESS_MAIN(Verdicts)
#include "tst_verdicts.yxmeta"
