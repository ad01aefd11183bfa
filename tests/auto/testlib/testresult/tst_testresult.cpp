// tst_testresult.cpp - the verdict logic: what each statement reports, the
// expected-failure modes, the failure descriptions, the state word of the
// inline checks and fatal failures. The scenarios run as child processes
// (testresult_scenarios.cpp); the description formatting is also checked
// directly.
#include "../testlog/childprocess.h"
#include "../testlog/transcript.h"

#include <yxbytearray.h>
#include <yxlist.h>
#include <yxobject.h>
#include <yxtest.h>
#include <yxtestresult.h>

#include <locale.h>
#include <signal.h>
#include <string.h>

namespace {

// Runs one scenario in a child process and compares what it printed. The exit code comes first:
// the scenarios return 0 whatever verdicts they log, so another value means the child did not get
// through, for instance 2 for an unknown name.
void runScenario(const char *name, const char *expected)
{
    const ChildResult r = runChild(SCENARIOS, { name });
    YXCOMPARE(r.exitCode, 0);
    compareTranscript(r.out, expected);
}

} // namespace

// Seven slots run children because YxTestResult keeps its state for the whole process and this
// test is itself using it: a scenario's failures made here would count against this test. The last
// two call the formatter directly, which only fills a buffer.
class TestResult : public YxObject
{
    YX_OBJECT
private YX_SLOTS:
    void verdicts();
    void expectationsForTaggedRows();
    void comparisonDescriptions();
    void checkReportMask();
    void failureFromAnotherThread();
    void verboseLogsEveryCheck();
    void fatalFailures();
    void alignsCharactersNotBytes();
    void descriptionIsCutAtTheBuffer();
};

void TestResult::verdicts()
{
    // The ~ in the raw string delimiter is needed: lines such as the incident of verifyFalse
    // contain a closing parenthesis followed by a quote, which would end the string without it.
    runScenario("verdicts", R"~(object=""
startLogging()
enterTestFunction(verifyFalse)
addIncident(Fail, "'x' returned FALSE. ()", f.cpp:7)
-> 0
leaveTestFunction()
enterTestFunction(verifyTrue)
-> 1
addIncident(Pass, "")
leaveTestFunction()
enterTestFunction(failWithMessage)
addIncident(Fail, "always", f.cpp:9)
-> 0
leaveTestFunction()
enterTestFunction(continueThenPass)
-> 1
addIncident(XFail, "known", f.cpp:10)
-> 1
-> 1
addIncident(Pass, "")
leaveTestFunction()
enterTestFunction(abortUnexpectedPass)
-> 1
addIncident(XPass, "'fixed()' returned TRUE unexpectedly. (now)", f.cpp:12)
-> 0
leaveTestFunction()
enterTestFunction(twoExpectations)
-> 1
addIncident(Fail, "Already expecting a fail", f.cpp:1)
-> 0
addIncident(Fail, "'x' returned FALSE. ()", f.cpp:13)
-> 0
leaveTestFunction()
enterTestFunction(expectationNotUsed)
addIncident(Fail, "YXEXPECT_FAIL was called without any subsequent verification statements")
leaveTestFunction()
enterTestFunction(expectationCleared)
addIncident(Skip, "skipping", f.cpp:14)
leaveTestFunction()
enterTestFunction(blacklistedVerdicts)
addIncident(BXFail, "known", f.cpp:15)
addIncident(BXPass, "'b' returned TRUE unexpectedly. ()", f.cpp:16)
leaveTestFunction()
enterTestFunction(blacklistedPass)
addIncident(BPass, "")
leaveTestFunction()
stopLogging()
counts(pass=2 fail=5 skip=1 blacklist=2)
)~");
}

void TestResult::expectationsForTaggedRows()
{
    // The three failures are noRow, the second row and the try with only a prefix of the tag. The
    // one pass is the first row, whose only check failed as expected.
    runScenario("tagged", R"~(object=""
startLogging()
enterTestFunction(noRow)
-> 1
addIncident(Fail, "'x' returned FALSE. ()", f.cpp:20)
leaveTestFunction()
enterTestFunction(tagged)
enterTestData(first)
tag=first
-> 1
addIncident(XFail, "only first", f.cpp:21)
addIncident(Pass, "")
leaveTestFunction()
enterTestFunction(tagged)
enterTestData(second)
-> 1
addIncident(Fail, "'x' returned FALSE. ()", f.cpp:22)
leaveTestFunction()
enterTestFunction(tagged)
enterTestData(first)
-> 1
addIncident(Fail, "'x' returned FALSE. ()", f.cpp:23)
leaveTestFunction()
stopLogging()
counts(pass=1 fail=3 skip=0 blacklist=0)
)~");
}

void TestResult::comparisonDescriptions()
{
    // In a raw string the \n inside an incident is a backslash and an n, not a line break: the
    // transcript keeps an incident on one line. The colons line up by padding after the shorter
    // expression, so (a) gets one space to match (bb).
    runScenario("comparisons", R"~(object=""
startLogging()
enterTestFunction(typedInt)
addIncident(Fail, "Compared values are not the same\n   Actual   (a) : 1\n   Expected (bb): 2", c.cpp:1)
-> 0
leaveTestFunction()
enterTestFunction(typedDouble)
addIncident(Fail, "custom message\n   Actual   (first) : 1.5\n   Expected (second): 2.25", c.cpp:2)
leaveTestFunction()
enterTestFunction(formattedOneNull)
addIncident(Fail, "Compared values are not the same", c.cpp:3)
leaveTestFunction()
enterTestFunction(formattedBoth)
addIncident(Fail, "Compared values are not the same\n   Actual   (s): "x"\n   Expected (t): "y"", c.cpp:4)
leaveTestFunction()
enterTestFunction(withoutValues)
addIncident(Fail, "Compared lists differ", c.cpp:5)
leaveTestFunction()
enterTestFunction(strings)
addIncident(Fail, "Compared values are not the same\n   Actual   (actual)  : "abc"\n   Expected (expected): "abd"", c.cpp:6)
leaveTestFunction()
enterTestFunction(greaterThanNoValues)
addIncident(Fail, "The computed value is expected to be greater than the baseline, but is not\n   Computed : lhs\n   Baseline : rhs", c.cpp:7)
-> 0
leaveTestFunction()
enterTestFunction(lessThanValues)
addIncident(Fail, "The computed value is expected to be less than the baseline, but is not\n   Computed (five) : 5\n   Baseline (three): 3", c.cpp:8)
leaveTestFunction()
enterTestFunction(unexpectedPassOfCompare)
addIncident(XPass, "YXCOMPARE(a, b) returned TRUE unexpectedly.", c.cpp:9)
-> 1
addIncident(XPass, "YXCOMPARE_EQ(x, y) returned TRUE unexpectedly.", c.cpp:10)
leaveTestFunction()
stopLogging()
counts(pass=0 fail=9 skip=0 blacklist=0)
)~");
}

// A pending expectation adds 1 to the word and verbosity 2 adds 2. No counts line ends this
// transcript, as the scenario stops the logging itself instead of calling end().
void TestResult::checkReportMask()
{
    // The bits follow the pending expectation wherever it is consumed or
    // dropped, and the verbosity, so the inline checks call the library
    // exactly when it has to see a passing check.
    runScenario("mask", R"~(object=""
startLogging()
enterTestFunction(mask)
initial=0
pending=1
addIncident(XFail, "known", m.cpp:1)
consumed=0
addIncident(Fail, "drops it", m.cpp:2)
afterFailure=0
verbose2=2
addIncident(Fail, "YXEXPECT_FAIL was called without any subsequent verification statements")
rowFinished=2
verbose1=0
leaveTestFunction()
stopLogging()
)~");
}

void TestResult::failureFromAnotherThread()
{
    // The worker's failure is logged and fails the row, but the expectation
    // the test thread set up still waits for the test thread's own check.
    runScenario("otherthread", R"~(object=""
startLogging()
enterTestFunction(workerFails)
addIncident(Fail, "worker failure", w.cpp:1)
pendingAfterWorker=1
addIncident(XFail, "known", w.cpp:2)
-> 1
leaveTestFunction()
stopLogging()
counts(pass=0 fail=1 skip=0 blacklist=0)
)~");
}

// Three passing checks give three messages but one Pass incident and pass=1, since the pass
// belongs to the row.
void TestResult::verboseLogsEveryCheck()
{
    runScenario("verbose", R"~(object=""
startLogging()
enterTestFunction(logged)
addMessage(Info, "YXVERIFY(ok())", v.cpp:1)
addMessage(Info, "YXCOMPARE(three, 3)", v.cpp:2)
addMessage(Info, "YXCOMPARE_LE(one, two)", v.cpp:3)
addIncident(Pass, "")
leaveTestFunction()
stopLogging()
counts(pass=1 fail=0 skip=0 blacklist=0)
)~");
}

void TestResult::fatalFailures()
{
    static const struct
    {
        const char *env;
        // Whether the first failure must end the process. A nonzero number does that, hexadecimal
        // included (0x10 is 16); 0, text that is no number and a longer variable name with the
        // same beginning do not.
        bool fatal;
    } cases[] = {
        { "YXTEST_FATAL_FAIL=1", true },
        { "YXTEST_FATAL_FAIL=0x10", true },
        { "YXTEST_FATAL_FAIL=0", false },
        { "YXTEST_FATAL_FAIL=yes", false }, // not a number
        { "YXTEST_FATAL_FAIL_UNRELATED=1", false },
    };
    for (const auto &c : cases) {
        const ChildResult r = runChild(SCENARIOS, { "fatalfail" }, { c.env });
        const YxList<YxByteArray> lines = linesOf(r.out);
        // The failure is logged before the process ends.
        YXVERIFY2(lines.size() >= 4, c.env);
        // Index 3 is the incident: the object, startLogging() and enterTestFunction() lines come
        // before it. The size check has to come first, as at() needs an index within the list.
        YXCOMPARE(lines.at(3),
                  YxByteArray("addIncident(Fail, \"the first failure ends the run\", x.cpp:1)"));
        if (c.fatal) {
            YXCOMPARE(r.signal, SIGABRT);
            YXCOMPARE(lines.size(), yxsizetype(4));
        } else {
            YXCOMPARE(r.exitCode, 0);
            YXVERIFY2(lines.contains(YxByteArray("still running")), r.out.constData());
        }
    }
}

void TestResult::alignsCharactersNotBytes()
{
    // "größe" is five characters in seven bytes: the colons must still line
    // up, in a UTF-8 locale and without one.
    static const char *const locales[] = { "C.UTF-8", "C" };
    for (const char *locale : locales) {
        setlocale(LC_CTYPE, locale);
        char buf[256];
        // Both expressions are five characters wide, so neither is padded; counted in bytes, sizes
        // would get two spaces. The literal is split before the e because e is a hex digit and
        // would become part of the escape.
        YxTestPrivate::formatComparisonFailure(buf, sizeof buf, "Compared values are not the same",
                                               "1", "2", "gr\xc3\xb6\xc3\x9f" "e", "sizes",
                                               YxTest::ComparisonOperation::PlainCompare);
        YXCOMPARE(buf, "Compared values are not the same\n"
                       "   Actual   (gr\xc3\xb6\xc3\x9f" "e): 1\n"
                       "   Expected (sizes): 2");

        // The euro sign is one character in three bytes, so it gets two spaces to reach the width
        // of abc; counted in bytes it would get none. The null value has a text of its own here,
        // and NotEqual uses the Computed and Baseline labels.
        YxTestPrivate::formatComparisonFailure(buf, sizeof buf, "m", nullptr, "2", "\xe2\x82\xac",
                                               "abc", YxTest::ComparisonOperation::NotEqual);
        YXCOMPARE(buf, "m\n   Computed (\xe2\x82\xac)  : <null>\n   Baseline (abc): 2");
    }
    setlocale(LC_CTYPE, "C");
}

void TestResult::descriptionIsCutAtTheBuffer()
{
    char buf[20];
    // Filled with x so that a missing terminator would show up as extra text instead of passing by
    // luck.
    memset(buf, 'x', sizeof buf);
    YxTestPrivate::formatComparisonFailure(buf, sizeof buf, "Compared values are not the same",
                                           "1", "2", "a", "b",
                                           YxTest::ComparisonOperation::PlainCompare);
    // 19 characters and the terminator fill the 20 bytes, so the message itself is cut and no
    // value line is begun.
    YXCOMPARE(buf, "Compared values are");

    char longer[40];
    YxTestPrivate::formatComparisonFailure(longer, sizeof longer, "short", "12345", "67890",
                                           "actual", "expected",
                                           YxTest::ComparisonOperation::PlainCompare);
    // 39 characters plus the terminator make 40: 6 for the first line with its break, 30 for the
    // Actual line with its break, and the 3 spaces that open the Expected line.
    YXCOMPARE(strlen(longer), size_t(39));
    YXCOMPARE(longer, "short\n   Actual   (actual)  : 12345\n   ");
}

YXTEST_APPLESS_MAIN(TestResult)
#include "tst_testresult.yxmeta"
