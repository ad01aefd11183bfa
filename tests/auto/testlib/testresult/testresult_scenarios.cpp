// testresult_scenarios.cpp - feeds the verdict logic the statements a test
// would make and prints what the loggers received and what each call
// returned. tst_testresult runs it and compares the transcript.
#include "../testlog/recordinglogger.h"

#include <yxlatin1string.h>
#include <yxstring.h>
#include <yxstringview.h>
#include <yxtestdata.h>
#include <yxtestinternal.h>
#include <yxtestlog.h>
#include <yxtestresult.h>
#include <yxtesttable.h>
#include <yxtesttostring.h>

#include <stdio.h>
#include <string.h>
#include <string>
#include <thread>

namespace {

void note(const char *format, ...) YX_PRINTF_LIKE(1, 2);
void note(const char *format, ...)
{
    va_list ap;
    va_start(ap, format);
    vprintf(format, ap);
    va_end(ap);
    putchar('\n');
    // Flushed per line so that the text is out before anything that ends the process without
    // flushing stdio, as abort() may in the fatalfail scenario.
    fflush(stdout);
}

void begin()
{
    // Read before reset() and setCurrentTestObject(), so it shows the name a fresh process starts
    // with: the transcripts expect it to be empty.
    note("object=\"%s\"", YxTestResult::currentTestObjectName());
    YxTestResult::reset();
    YxTestResult::setCurrentTestObject("Fixture");
    YxTestLog::addLogger(new RecordingLogger);
    YxTestLog::startLogging();
}

void end()
{
    YxTestLog::stopLogging();
    note("counts(pass=%d fail=%d skip=%d blacklist=%d)", YxTestLog::passCount(),
         YxTestLog::failCount(), YxTestLog::skipCount(), YxTestLog::blacklistCount());
}

// Plays one test function with at most one row: name, flags and data are set, the body makes its
// statements, then the row and the function are closed in that order. An expectation the body
// leaves unused is reported by the closing calls, before the leaveTestFunction() line. With a null
// row no enterTestData() line appears.
template <typename Body>
void runRow(const char *function, YxTestData *row, Body &&body, bool blacklisted = false)
{
    YxTestResult::setCurrentTestFunction(function);
    // Set again for each row because a body may leave it on: expectationCleared does, and
    // blacklistedVerdicts runs right after it.
    YxTestResult::setSkipCurrentTest(false);
    YxTestResult::setBlacklistCurrentTest(blacklisted);
    YxTestResult::setCurrentTestData(row);
    body();
    YxTestResult::finishedCurrentTestData();
    YxTestResult::finishedCurrentTestDataCleanup();
    // The row pointer is dropped before the function is closed; in taggedExpectations() it comes
    // from a table that is local to that scenario.
    YxTestResult::setCurrentTestData(nullptr);
    YxTestResult::finishedCurrentTestFunction();
}

template <typename Body>
void runRow(const char *function, Body &&body, bool blacklisted = false)
{
    runRow(function, nullptr, static_cast<Body &&>(body), blacklisted);
}

// Sets up an expected failure at the fixed place f.cpp:1. The verdicts transcript shows that place
// where the call itself is refused; an XFail carries the place of the check that failed. True
// means the call was accepted, not that the tag matches the current row.
bool expectFail(const char *tag, const char *comment, YxTest::TestFailMode mode)
{
    return YxTestResult::expectFail(tag, yxstrdup(comment), mode, "f.cpp", 1);
}

char *text(const void *context)
{
    const char *value = static_cast<const char *>(context);
    return value ? yxstrdup(value) : nullptr;
}

// Pairs text() with its value without formatting anything yet. Only the pointer is kept, so value
// must outlive the producer; the callers pass literals or null.
YxTest::Internal::TextProducer producer(const char *value)
{
    return YxTest::Internal::TextProducer{ &text, value };
}

// The counts go by row, not by incident: twoExpectations logs two Fail incidents but adds one to
// the total of 5, and blacklistedVerdicts logs two but adds one to the blacklist total of 2.
int verdicts()
{
    begin();
    runRow("verifyFalse", [] { note("-> %d", YxTestResult::verify(false, "x", nullptr, "f.cpp", 7)); });
    runRow("verifyTrue", [] { note("-> %d", YxTestResult::verify(true, "x", "why", "f.cpp", 8)); });
    runRow("failWithMessage", [] { note("-> %d", YxTestResult::fail("always", "f.cpp", 9)); });
    // A Continue expectation turns the failed check into an XFail that returns true, and is used
    // up by it. The next check is judged normally, and the row still ends as a pass.
    runRow("continueThenPass", [] {
        note("-> %d", expectFail(nullptr, "known", YxTest::Continue));
        note("-> %d", YxTestResult::verify(false, "broken()", nullptr, "f.cpp", 10));
        note("-> %d", YxTestResult::verify(true, "works()", nullptr, "f.cpp", 11));
    });
    // An empty tag applies to the row just as a null one does. The passing check is an XPass and
    // returns false because the mode is Abort; with Continue, as in comparisons(), it returns
    // true.
    runRow("abortUnexpectedPass", [] {
        note("-> %d", expectFail("", "known", YxTest::Abort));
        note("-> %d", YxTestResult::verify(true, "fixed()", "now", "f.cpp", 12));
    });
    // The second expectation is refused with a Fail, and that failure drops the first one too, so
    // the check after it is a plain Fail and not an XFail.
    runRow("twoExpectations", [] {
        note("-> %d", expectFail(nullptr, "first", YxTest::Continue));
        note("-> %d", expectFail(nullptr, "second", YxTest::Continue));
        note("-> %d", YxTestResult::verify(false, "x", nullptr, "f.cpp", 13));
    });
    runRow("expectationNotUsed", [] { expectFail(nullptr, "dangling", YxTest::Abort); });
    runRow("expectationCleared", [] {
        expectFail(nullptr, "dropped by the skip", YxTest::Abort);
        YxTestResult::addSkip("skipping", "f.cpp", 14);
        YxTestResult::setSkipCurrentTest(true);
    });
    runRow("blacklistedVerdicts", [] {
        expectFail(nullptr, "known", YxTest::Continue);
        YxTestResult::verify(false, "a", nullptr, "f.cpp", 15);
        expectFail(nullptr, "known", YxTest::Continue);
        YxTestResult::verify(true, "b", nullptr, "f.cpp", 16);
    }, true);
    runRow("blacklistedPass", [] { }, true);
    end();
    return 0;
}

// An expectation limited to a data tag applies only to that row.
int taggedExpectations()
{
    begin();
    YxTestTable table;
    YxTestData *first = table.newData("first");
    YxTestData *second = table.newData("second");
    // Without a current row a tagged expectation matches nothing: the call still returns true, but
    // the check fails as if no expectation had been set.
    runRow("noRow", [] {
        note("-> %d", expectFail("first", "only first", YxTest::Abort));
        YxTestResult::verify(false, "x", nullptr, "f.cpp", 20);
    });
    runRow("tagged", first, [] {
        note("tag=%s", YxTestResult::currentDataTag());
        note("-> %d", expectFail("first", "only first", YxTest::Abort));
        YxTestResult::verify(false, "x", nullptr, "f.cpp", 21);
    });
    runRow("tagged", second, [] {
        note("-> %d", expectFail("first", "only first", YxTest::Abort));
        YxTestResult::verify(false, "x", nullptr, "f.cpp", 22);
    });
    runRow("tagged", first, [] {
        note("-> %d", expectFail("firs", "prefix is not the tag", YxTest::Abort));
        YxTestResult::verify(false, "x", nullptr, "f.cpp", 23);
    });
    end();
    return 0;
}

int comparisons()
{
    begin();
    runRow("typedInt", [] {
        note("-> %d", YxTestResult::compare(false, nullptr, 1, 2, "a", "bb", "c.cpp", 1));
    });
    runRow("typedDouble", [] {
        YxTestResult::compare(false, "custom message", 1.5, 2.25, "first", "second", "c.cpp", 2);
    });
    runRow("formattedOneNull", [] {
        YxTestResult::compare(false, nullptr, yxstrdup("1"), nullptr, "a", "b", "c.cpp", 3);
    });
    runRow("formattedBoth", [] {
        YxTestResult::compare(false, nullptr, yxstrdup("\"x\""), yxstrdup("\"y\""), "s", "t",
                              "c.cpp", 4);
    });
    runRow("withoutValues", [] {
        YxTestResult::compare(false, "Compared lists differ", "l1", "l2", "c.cpp", 5);
    });
    runRow("strings", [] {
        const YxString actual("abc");
        YxTestResult::compare(false, nullptr, YxStringView(actual), YxLatin1String("abd"),
                              "actual", "expected", "c.cpp", 6);
    });
    runRow("greaterThanNoValues", [] {
        note("-> %d", YxTestResult::reportResult(false, producer(nullptr), producer(nullptr),
                                                 "lhs", "rhs",
                                                 YxTest::ComparisonOperation::GreaterThan,
                                                 "c.cpp", 7));
    });
    runRow("lessThanValues", [] {
        YxTestResult::reportResult(false, producer("5"), producer("3"), "five", "three",
                                   YxTest::ComparisonOperation::LessThan, "c.cpp", 8);
    });
    // The text names the macro that belongs to the call: YXCOMPARE for compare(), YXCOMPARE_EQ for
    // reportResult() with Equal. The first XPass uses up its expectation, so the second needs a
    // new one.
    runRow("unexpectedPassOfCompare", [] {
        expectFail(nullptr, "known", YxTest::Continue);
        note("-> %d", YxTestResult::compare(true, nullptr, 1, 1, "a", "b", "c.cpp", 9));
        expectFail(nullptr, "known", YxTest::Continue);
        YxTestResult::reportResult(true, producer("1"), producer("1"), "x", "y",
                                   YxTest::ComparisonOperation::Equal, "c.cpp", 10);
    });
    end();
    return 0;
}

// The state word read inline by the checks follows the pending expectation
// and the verbosity.
int checkMask()
{
    using namespace YxTest::Internal;
    begin();
    // Makes the calls itself instead of using runRow(), since the word has to be read between the
    // closing steps.
    YxTestResult::setCurrentTestFunction("mask");
    note("initial=%u", checkReportMask);
    expectFail(nullptr, "known", YxTest::Abort);
    note("pending=%u", checkReportMask);
    YxTestResult::verify(false, "x", nullptr, "m.cpp", 1);
    note("consumed=%u", checkReportMask);
    expectFail(nullptr, "known", YxTest::Abort);
    YxTestResult::addFailure("drops it", "m.cpp", 2);
    note("afterFailure=%u", checkReportMask);
    YxTestLog::setVerboseLevel(2);
    note("verbose2=%u", checkReportMask);
    // With verbosity 2 already in the word, closing the row has to clear just the part for the
    // expectation: 2 is left, not 0.
    expectFail(nullptr, "known", YxTest::Abort);
    YxTestResult::finishedCurrentTestData();
    note("rowFinished=%u", checkReportMask);
    YxTestLog::setVerboseLevel(1);
    note("verbose1=%u", checkReportMask);
    YxTestResult::finishedCurrentTestFunction();
    YxTestLog::stopLogging();
    return 0;
}

// At verbosity 2 every check is logged before its verdict.
int verboseChecks()
{
    begin();
    YxTestLog::setVerboseLevel(2);
    runRow("logged", [] {
        YxTestResult::verify(true, "ok()", nullptr, "v.cpp", 1);
        YxTestResult::compare(true, nullptr, 3, 3, "three", "3", "v.cpp", 2);
        YxTestResult::reportResult(true, producer("1"), producer("2"), "one", "two",
                                   YxTest::ComparisonOperation::LessThanOrEqual, "v.cpp", 3);
    });
    end();
    return 0;
}

int fatalFailures()
{
    begin();
    YxTestResult::setCurrentTestFunction("first");
    // When YXTEST_FATAL_FAIL holds a nonzero number this call does not return: the incident is
    // logged and the process aborts, so the line after it is missing.
    YxTestResult::addFailure("the first failure ends the run", "x.cpp", 1);
    note("still running");
    // Not end(): its lines would follow. Logging must stop all the same,
    // or the exit counts as one in the middle of the run.
    YxTestLog::stopLogging();
    return 0;
}

// A failure reported by another thread (a warning turned into a failure)
// leaves the test thread's pending expectation to the test thread's check.
int failureFromOtherThread()
{
    using namespace YxTest::Internal;
    begin();
    runRow("workerFails", [] {
        expectFail(nullptr, "known", YxTest::Continue);
        std::thread worker([] { YxTestResult::addFailure("worker failure", "w.cpp", 1); });
        // Joined before the word is read, so the worker's failure is complete and the value is not
        // a matter of timing.
        worker.join();
        note("pendingAfterWorker=%u", checkReportMask);
        note("-> %d", YxTestResult::verify(false, "x", nullptr, "w.cpp", 2));
    });
    end();
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    const std::string scenario = argc > 1 ? argv[1] : "";
    if (scenario == "verdicts")
        return verdicts();
    if (scenario == "tagged")
        return taggedExpectations();
    if (scenario == "comparisons")
        return comparisons();
    if (scenario == "mask")
        return checkMask();
    if (scenario == "verbose")
        return verboseChecks();
    if (scenario == "otherthread")
        return failureFromOtherThread();
    if (scenario == "fatalfail")
        return fatalFailures();
    // Goes to standard error to stay out of the transcript. The exit code 2 differs from the 0 the
    // scenarios return, so runScenario() notices a misspelt name.
    fprintf(stderr, "unknown scenario '%s'\n", scenario.c_str());
    return 2;
}
