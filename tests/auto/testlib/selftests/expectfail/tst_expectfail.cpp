// Misuse of YXEXPECT_FAIL: two expectations at once, and an expectation that
// no check follows. A skip drops a pending expectation without complaint.
#include <yxtest.h>
#include <yxobject.h>

class ExpectFail : public YxObject
{
    YX_OBJECT

private YX_SLOTS:
    void alreadyExpecting()
    {
        YXEXPECT_FAIL("", "first expectation", Continue);
        YXEXPECT_FAIL("", "second expectation", Continue);
        YXFAIL("not reached: the second expectation fails the row");
    }

    void noVerification()
    {
        YXEXPECT_FAIL("", "nothing follows", Continue);
    }

    void skipDropsExpectation()
    {
        YXEXPECT_FAIL("", "dropped by the skip", Continue);
        YXSKIP("skipping with an expectation pending");
    }

    void expectationConsumedOnce()
    {
        YXEXPECT_FAIL("", "consumed by the first check", Continue);
        YXVERIFY(false);
        YXVERIFY(false); // an ordinary failure again
    }
};

YXTEST_APPLESS_MAIN(ExpectFail)
#include "tst_expectfail.yxmeta"
