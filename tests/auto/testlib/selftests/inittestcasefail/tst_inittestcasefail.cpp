// A failing initTestCase(): no test function runs, cleanupTestCase() does.
#include <yxtest.h>
#include <yxlogging.h>
#include <yxobject.h>

class InitTestCaseFail : public YxObject
{
    YX_OBJECT

private YX_SLOTS:
    void initTestCase() { YXVERIFY2(false, "the fixture cannot be set up"); }
    void neverRuns() { YXFAIL("not reached: initTestCase failed"); }
    void cleanupTestCase() { yxDebug("cleanupTestCase runs"); }
};

YXTEST_APPLESS_MAIN(InitTestCaseFail)
#include "tst_inittestcasefail.yxmeta"
