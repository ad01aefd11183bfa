// A skipping initTestCase(): no test function runs, cleanupTestCase() does
// but is not given a pass of its own.
#include <yxtest.h>
#include <yxlogging.h>
#include <yxobject.h>

class InitTestCaseSkip : public YxObject
{
    YX_OBJECT

private YX_SLOTS:
    void initTestCase() { YXSKIP("nothing to test on this machine"); }
    void neverRuns() { YXFAIL("not reached: initTestCase skipped"); }
    void cleanupTestCase() { yxDebug("cleanupTestCase runs"); }
};

YXTEST_APPLESS_MAIN(InitTestCaseSkip)
#include "tst_inittestcaseskip.yxmeta"
