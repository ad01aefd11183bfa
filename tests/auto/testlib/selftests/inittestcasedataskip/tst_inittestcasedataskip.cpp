// A skipping initTestCase_data(): nothing else runs, not even
// initTestCase() or cleanupTestCase().
#include <yxtest.h>
#include <yxlogging.h>
#include <yxobject.h>

// Each slot after the skipping one leaves a message or a failure if it runs, so a broken skip
// shows up in the report.
class InitTestCaseDataSkip : public YxObject
{
    YX_OBJECT

private YX_SLOTS:
    void initTestCase_data() { YXSKIP("no global data on this machine"); }
    void initTestCase() { yxWarning("not reached: initTestCase"); }
    // Running this would also spoil the exit code 0 that the runner expects.
    void neverRuns() { YXFAIL("not reached: initTestCase_data skipped"); }
    void cleanupTestCase() { yxWarning("not reached: cleanupTestCase"); }
};

YXTEST_APPLESS_MAIN(InitTestCaseDataSkip)
#include "tst_inittestcasedataskip.yxmeta"
