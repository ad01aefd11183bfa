// init() and cleanup() failing and skipping. cleanup() logs a line for every
// row it runs for, so the report shows when it is (and is not) called.
#include <yxtest.h>
#include <yxlogging.h>
#include <yxobject.h>

#include <cstring>

static bool currentIs(const char *name)
{
    const char *current = YxTest::currentTestFunction();
    return current && std::strcmp(current, name) == 0;
}

class InitCleanup : public YxObject
{
    YX_OBJECT

private YX_SLOTS:
    void init()
    {
        if (currentIs("initFails"))
            YXVERIFY2(false, "init fails");
        if (currentIs("initSkips"))
            YXSKIP("init skips");
    }

    void cleanup()
    {
        yxDebug("cleanup of %s", YxTest::currentTestFunction());
        if (currentIs("cleanupFails") || currentIs("failThenCleanupFails"))
            YXFAIL("cleanup fails");
        if (currentIs("cleanupSkips") || currentIs("failThenCleanupSkips"))
            YXSKIP("cleanup skips");
        if (currentIs("skipThenCleanupFails"))
            YXFAIL("cleanup fails after the skip");
        if (currentIs("cleanupLeavesExpectation"))
            YXEXPECT_FAIL("", "declared by cleanup, never checked", Continue);
    }

    void initFails() { YXFAIL("not reached: init failed"); }
    void initSkips() { YXFAIL("not reached: init skipped"); }
    void cleanupFails() { YXVERIFY(true); }
    void cleanupSkips() { YXVERIFY(true); }
    // A second verdict in a failed row is logged but not counted again.
    void failThenCleanupFails() { YXFAIL("body fails"); }
    void failThenCleanupSkips() { YXFAIL("body fails"); }
    // A failure after a skip turns the row into a failure, counted as one.
    void skipThenCleanupFails() { YXSKIP("body skips"); }
    // An expectation left pending by cleanup() fails its own row and is gone
    // before the next function: that one's failure is a plain failure.
    void cleanupLeavesExpectation() { YXVERIFY(true); }
    void failsAfterLeftExpectation() { YXVERIFY2(false, "a failure of its own"); }
    // Likewise one left by a _data function: it is no expectation of a row.
    void dataLeavesExpectation_data()
    {
        YXEXPECT_FAIL("", "declared by the data function, never checked", Continue);
    }
    void dataLeavesExpectation() { YXVERIFY2(false, "not the expected failure"); }
    void normal() { YXVERIFY(true); }
};

YXTEST_MAIN(InitCleanup)
#include "tst_initcleanup.yxmeta"
