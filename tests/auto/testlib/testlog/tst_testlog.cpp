// tst_testlog.cpp - the log dispatcher: event order, count-once, expected
// messages, fail-on-warning, the warning budget, fatal messages, threads,
// and the logger factory. Each scenario runs as a child process (see
// testlog_scenarios.cpp) whose standard output is what the loggers saw.
#include "childprocess.h"
#include "transcript.h"

#include <yxbytearray.h>
#include <yxdebug.h>
#include <yxlist.h>
#include <yxlogging.h>
#include <yxmetamethod.h>
#include <yxmetatype.h>
#include <yxobject.h>
#include <yxregularexpression.h>
#include <yxstring.h>
#include <yxtest.h>
#include <yxtestlog.h>

#include <signal.h>
#include <stdio.h>

namespace {

// Checks the log dispatcher from outside: each test but the last starts the scenario program
// through this helper, looks at its exit status or signal, and compares its standard output with
// the expected calls. Fixed sequences are compared as whole transcripts, while output that varies
// in length or order is taken apart line by line first. Normal scenarios must exit with 0, and
// fatal ones must die from SIGABRT. The last test starts no child and examines the LogMode enum in
// this process.
ChildResult scenario(std::initializer_list<const char *> args)
{
    return runChild(SCENARIOS, args);
}

} // namespace

// The class holds no data and each scenario gets a fresh process, so the tests do not depend on
// each other's order.
class TestLog : public YxObject
{
    YX_OBJECT
private YX_SLOTS:
    void countsEachRowOnce();
    void expectedMessages();
    void failOnWarningOnlyForWarnings();
    void warningBudget();
    void libraryMessages();
    void fatalMessageClosesTheLogs();
    void fatalMessageFromWorkerThread();
    void threadsWriteWholeLines();
    void loggerThatLogsDoesNotDeadlock();
    void everyFormatHasItsLogger();
    void standardOutputLoggers();
    void logModeIsReflected();
};

// A failure outweighs a skip in either order: twoFails, failThenSkip and skipThenFail give fail=3
// and skip=0. The expected failure adds one pass and the two blacklisted rows add two, 6 in total.
// After the reset only the blacklisted rows remain, so the total drops to 2.
void TestLog::countsEachRowOnce()
{
    const ChildResult r = scenario({ "countonce" });
    YXCOMPARE(r.exitCode, 0);
    compareTranscript(r.out, R"~(startLogging()
enterTestFunction(twoFails)
addIncident(Fail, "first", f.cpp:1)
addIncident(Fail, "second", f.cpp:2)
leaveTestFunction()
enterTestFunction(failThenSkip)
addIncident(Fail, "broken", f.cpp:1)
addIncident(Skip, "skipped after all", f.cpp:2)
leaveTestFunction()
enterTestFunction(skipThenFail)
addIncident(Skip, "skipped", f.cpp:2)
addIncident(Fail, "late failure", f.cpp:3)
leaveTestFunction()
enterTestFunction(expectedFailure)
addIncident(XFail, "known bug", f.cpp:5)
addIncident(Pass, "")
leaveTestFunction()
enterTestFunction(blacklistedFail)
addIncident(BFail, "flaky", f.cpp:6)
leaveTestFunction()
enterTestFunction(blacklistedPass)
addIncident(BPass, "")
leaveTestFunction()
counts(pass=1 fail=3 skip=0 blacklist=2 total=6)
counts(pass=0 fail=0 skip=0 blacklist=2 total=2)
stopLogging()
)~");
}

// Of the three equal warnings in the first row one is logged, the one without a declaration. In
// the second row unhandled=2 comes before the reports of missing messages, because those are made
// when the row finishes. Two unmet declarations still give a single Fail.
void TestLog::expectedMessages()
{
    const ChildResult r = scenario({ "expected" });
    YXCOMPARE(r.exitCode, 0);
    compareTranscript(r.out, R"~(startLogging()
enterTestFunction(absorb)
addMessage(YxWarning, "twice")
addMessage(YxDebug, "a warning, not debug")
addIncident(Pass, "")
leaveTestFunction()
enterTestFunction(unconsumed)
addMessage(YxWarning, "no space ")
unhandled=2
addMessage(Info, "Did not receive message: "no space"")
addMessage(Info, "Did not receive any message matching: "^never$"")
addIncident(Fail, "Not all expected messages were received")
leaveTestFunction()
enterTestFunction(nextRow)
addMessage(YxWarning, "no space")
addIncident(Pass, "")
leaveTestFunction()
stopLogging()
counts(pass=2 fail=1 skip=0 blacklist=0 total=3)
)~");
}

// A warning that fails its row is not logged as a message as well; its text appears only in the
// incident, with the location of the warning. The \n in the raw string is a backslash and a
// letter, which is how the recording logger shows a line break.
void TestLog::failOnWarningOnlyForWarnings()
{
    const ChildResult r = scenario({ "failonwarning" });
    YXCOMPARE(r.exitCode, 0);
    compareTranscript(r.out, R"~(startLogging()
enterTestFunction(onlyWarnings)
addMessage(YxDebug, "bad")
addMessage(YxCritical, "bad")
addMessage(YxWarning, "bad thing")
addIncident(Pass, "")
leaveTestFunction()
enterTestFunction(warningFails)
addIncident(Fail, "Received a warning that resulted in a failure:\na bad warning", w.cpp:77)
leaveTestFunction()
enterTestFunction(absorbedFirst)
addIncident(Pass, "")
leaveTestFunction()
enterTestFunction(emptyPattern)
addMessage(YxWarning, "not empty")
addIncident(Fail, "Received a warning that resulted in a failure:\n", w.cpp:78)
leaveTestFunction()
stopLogging()
counts(pass=2 fail=2 skip=0 blacklist=0 total=4)
)~");
}

void TestLog::warningBudget()
{
    // -maxwarnings 1: two messages, the notice, then silence; the library's
    // own messages and fatal messages are not limited.
    ChildResult r = scenario({ "maxwarnings", "1", "5", "fatal" });
    // The child is ended by a signal here, so the exit code says nothing. For the same reason the
    // transcript has no counters line.
    YXCOMPARE(r.signal, SIGABRT);
    compareTranscript(r.out, R"~(startLogging()
enterTestFunction(noisy)
addMessage(YxWarning, "warning 1")
addMessage(YxWarning, "warning 2")
addMessage(Warning, "Maximum amount of warnings exceeded. Use -maxwarnings to override.")
addMessage(Info, "library messages have no budget")
addMessage(YxFatal, "fatal after the budget")
addIncident(Fail, "Received a fatal error.", m.cpp:5)
leaveTestFunction()
stopLogging()
)~");

    // A limit of n lets n + 1 warnings through, and the next one brings the notice: 3 gives 4, and
    // the default gives 2001, so it is 2000. The rows without a limit send 2100, more than the
    // default passes, to tell "no limit" from "limit left at its default".
    static const struct
    {
        const char *limit;
        const char *count;
        int logged;
        bool notice;
    } budgets[] = {
        { "default", "2005", 2001, true },
        { "3", "10", 4, true },
        { "0", "2100", 2100, false }, // no limit
        { "-4", "2100", 2100, false },
    };
    for (const auto &budget : budgets) {
        // Without a fourth argument the scenario raises no fatal message and exits normally.
        r = scenario({ "maxwarnings", budget.limit, budget.count });
        YXCOMPARE(r.exitCode, 0);
        int logged = 0;
        int notices = 0;
        for (const YxByteArray &line : linesOf(r.out)) {
            // The notice is of type Warning, not YxWarning, so it does not match this prefix and
            // is counted separately. Exactly one is expected, however many warnings are dropped
            // after it.
            if (line.startsWith("addMessage(YxWarning, \"warning "))
                ++logged;
            else if (line.contains("Maximum amount of warnings exceeded"))
                ++notices;
        }
        YXCOMPARE(logged, budget.logged);
        YXCOMPARE(notices, budget.notice ? 1 : 0);
    }
}

void TestLog::libraryMessages()
{
    const ChildResult r = scenario({ "library" });
    YXCOMPARE(r.exitCode, 0);
    // Ordinary string literals are used because the escapes must become the two UTF-8 bytes of the
    // accented letter; a raw string would keep the backslashes. Nothing stands between
    // leaveTestFunction() and stopLogging(), as the function entered while listing tags is not
    // reported, and its pass is not counted either.
    compareTranscript(r.out, "startLogging()\n"
                             "enterTestFunction(messages)\n"
                             "addMessage(Warning, \"caf\xc3\xa9 warning\", lib.cpp:10)\n"
                             "addMessage(Info, \"plain info\")\n"
                             "addMessage(YxInfo, \"framework info\")\n"
                             "leaveTestFunction()\n"
                             "stopLogging()\n"
                             "counts(pass=0 fail=0 skip=0 blacklist=0 total=0)\n");
}

// A fatal message must still leave a complete log: the message, a Fail at its location, the end of
// the function and the end of the log, in that order. The process aborts before any counters are
// printed.
void TestLog::fatalMessageClosesTheLogs()
{
    const ChildResult r = scenario({ "fatal" });
    YXCOMPARE(r.signal, SIGABRT);
    compareTranscript(r.out, R"~(startLogging()
enterTestFunction(dies)
addMessage(YxFatal, "fatal on the test thread")
addIncident(Fail, "Received a fatal error.", d.cpp:3)
leaveTestFunction()
stopLogging()
)~");
}

void TestLog::fatalMessageFromWorkerThread()
{
    const ChildResult r = scenario({ "fatal", "worker" });
    YXCOMPARE(r.signal, SIGABRT);
    const YxList<YxByteArray> lines = linesOf(r.out);
    // Six is the smallest possible log: two opening lines and the four of the fatal sequence. The
    // check also keeps the indexes counted from the end within range.
    YXVERIFY(lines.size() >= 6);
    const yxsizetype n = lines.size();
    // The logs end with the fatal sequence, nothing of the test thread after
    // it, nothing inside it.
    YXCOMPARE(lines.at(n - 4), YxByteArray("addMessage(YxFatal, \"fatal in a worker\")"));
    // Positions are counted from the end because the number of lines the test thread gets out
    // before the worker dies differs from run to run.
    YXCOMPARE(lines.at(n - 3),
              YxByteArray("addIncident(Fail, \"Received a fatal error.\", d.cpp:4)"));
    YXCOMPARE(lines.at(n - 2), YxByteArray("leaveTestFunction()"));
    YXCOMPARE(lines.at(n - 1), YxByteArray("stopLogging()"));
    // All lines between the opening two and the fatal four must be whole messages of the test
    // thread. There may be none, and then the loop does not run.
    for (yxsizetype i = 2; i < n - 4; ++i)
        YXCOMPARE(lines.at(i), YxByteArray("addMessage(Info, \"test thread still reporting\")"));
}

void TestLog::threadsWriteWholeLines()
{
    const ChildResult r = scenario({ "threads" });
    YXCOMPARE(r.exitCode, 0);
    // The pattern is anchored at both ends, so a torn or merged line does not match. It lands
    // among the verdicts instead and makes the comparison at the end fail. One digit is enough for
    // workers 0 to 7.
    const YxRegularExpression workerLine(
        YxString("^addMessage\\(YxWarning, \"worker (\\d) message (\\d+)\"\\)$"));
    int nextMessage[8] = {};
    YxByteArray verdicts;
    for (const YxByteArray &line : linesOf(r.out)) {
        const YxRegularExpressionMatch match = workerLine.match(YxString::fromUtf8(line));
        if (!match.hasMatch()) {
            verdicts += line;
            verdicts += '\n';
            continue;
        }
        // Each worker's messages arrive whole and in its own order.
        const int worker = match.captured(1).toInt();
        // nextMessage holds the number due next from each worker, so a lost, repeated or swapped
        // message shows up at once. Workers may interleave freely with each other.
        YXCOMPARE(match.captured(2).toInt(), nextMessage[worker]);
        ++nextMessage[worker];
    }
    // The order check cannot notice messages missing at the end of a worker's sequence; the final
    // count does.
    for (int count : nextMessage)
        YXCOMPARE(count, 300);

    // What remains is exactly the test thread's sequence.
    YxByteArray expected("startLogging()\n");
    // Rebuilds what the rows of the scenario must log: even rows pass and odd rows fail with their
    // own number as the line, so row 3 gives t.cpp:3. That makes 150 of each.
    for (int row = 0; row < 300; ++row) {
        if (row % 2) {
            expected += "enterTestFunction(odd)\n";
            expected += YxByteArray("addIncident(Fail, \"odd row\", t.cpp:")
                + YxByteArray::number(row) + ")\n";
        } else {
            expected += "enterTestFunction(even)\naddIncident(Pass, \"\")\n";
        }
        expected += "leaveTestFunction()\n";
    }
    expected += "stopLogging()\ncounts(pass=150 fail=150 skip=0 blacklist=0 total=300)\n";
    compareTranscript(verdicts, expected.constData());
}

// The warning is raised after the incident has been recorded, so its line follows that of the
// incident, still inside the function. If the dispatcher did lock up, runChild() would end the
// child at its time limit and the exit code check would fail.
void TestLog::loggerThatLogsDoesNotDeadlock()
{
    const ChildResult r = scenario({ "reentrant" });
    YXCOMPARE(r.exitCode, 0);
    compareTranscript(r.out, R"~(startLogging()
enterTestFunction(raises)
addIncident(Fail, "failure whose logging warns")
addMessage(YxWarning, "warning raised inside a logger")
leaveTestFunction()
stopLogging()
counts(pass=0 fail=1 skip=0 blacklist=0 total=1)
)~");
}

void TestLog::everyFormatHasItsLogger()
{
    // The start of an empty run tells which logger the factory created.
    static const struct
    {
        const char *mode;
        const char *start;
    } formats[] = {
        { "Plain", "********* Start testing of Fixture *********\n" },
        { "XML", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<TestCase name=\"Fixture\">\n" },
        { "LightXML", "  <Environment>\n" },
        { "JUnitXML", "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<testsuite name=\"Fixture\"" },
        { "CSV", "" },
        { "TeamCity", "##teamcity[testSuiteStarted name='Fixture'" },
        { "TAP", "TAP version 13\n" },
    };
    for (const auto &format : formats) {
        const ChildResult r = scenario({ "factory", format.mode });
        YXCOMPARE(r.exitCode, 0);
        YXCOMPARE(r.err, YxByteArray());
        // Only the beginning is compared. The empty start of CSV matches any output, which is why
        // that format gets its own check after the loop.
        YXVERIFY2(r.out.startsWith(format.start), format.mode);
    }
    // CSV holds benchmark results only: an empty run writes nothing at all.
    YXCOMPARE(scenario({ "factory", "CSV" }).out, YxByteArray());
}

void TestLog::standardOutputLoggers()
{
    // mkstemp() writes the chosen name into this array, so it must be writable and not a pointer
    // to a literal.
    char path[] = "/tmp/tst_testlog_XXXXXX";
    const int fd = mkstemp(path);
    YXVERIFY(fd >= 0);
    // Only the name is needed, as the child opens the file itself.
    close(fd);
    const ChildResult r = scenario({ "stdout", path });
    // Removed before the checks, because a failing check leaves the function early and the file
    // would stay behind.
    unlink(path);
    YXCOMPARE(r.exitCode, 0);
    const YxList<YxByteArray> lines = linesOf(r.out);
    YXVERIFY(lines.size() >= 4);
    YXCOMPARE(lines.at(0), YxByteArray("before=0"));
    YXCOMPARE(lines.at(1), YxByteArray("file=0 has=1"));
    YXCOMPARE(lines.at(2), YxByteArray("dash=1"));
    // The last line is taken instead of the fourth, since the logger on standard output may write
    // text of its own while it stops.
    YXCOMPARE(lines.last(), YxByteArray("after=0 has=0"));
}

void TestLog::logModeIsReflected()
{
    const YxMetaObject &mo = YxTestLog::staticMetaObject;
    YXCOMPARE(mo.className(), "YxTestLog");
    YXCOMPARE(mo.enumeratorCount(), 1);
    const YxMetaEnum modes = mo.enumerator(mo.indexOfEnumerator("LogMode"));
    YXCOMPARE(modes.name(), "LogMode");
    static const char *const keys[] = { "Plain", "XML", "LightXML", "JUnitXML", "CSV",
                                        "TeamCity", "TAP" };
    YXCOMPARE(modes.keyCount(), 7);
    for (int i = 0; i < 7; ++i) {
        YXCOMPARE(modes.key(i), keys[i]);
        // Each value equals its position in the list, so inserting or reordering a mode fails here
        // even if the names are unchanged.
        YXCOMPARE(modes.value(i), i);
    }

    // Registered under its qualified name, comparable, printed by key; its
    // id and its name give the same type.
    const YxMetaType type(yxMetaTypeId<YxTestLog::LogMode>());
    YXCOMPARE(YxMetaType::fromName("YxTestLog::LogMode").id(), type.id());
    // Two separate variables hold the same value, so equals() has to compare what they contain and
    // not their addresses.
    const YxTestLog::LogMode tap = YxTestLog::TAP;
    const YxTestLog::LogMode alsoTap = YxTestLog::TAP;
    const YxTestLog::LogMode csv = YxTestLog::CSV;
    YXVERIFY(type.equals(&tap, &alsoTap));
    YXVERIFY(!type.equals(&tap, &csv));
    YXVERIFY(type.hasDebugStream());
    YxString printed;
    {
        // The inner block ends the stream's life before the text is read, and trimmed() then drops
        // any space the stream put around the key.
        YxDebug stream(&printed);
        YXVERIFY(type.debugStream(stream, &tap));
    }
    YXCOMPARE(printed.trimmed(), YxString("TAP"));
}

YXTEST_APPLESS_MAIN(TestLog)
#include "tst_testlog.yxmeta"
