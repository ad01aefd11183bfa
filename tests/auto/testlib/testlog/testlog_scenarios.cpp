// testlog_scenarios.cpp - drives the log dispatcher the way the run driver
// does, one scenario per process (the message budget and the handler are
// process-wide), with a recording logger on standard output. tst_testlog
// runs each scenario and compares what the loggers received.
#include "recordinglogger.h"

#include <yxlogging.h>
#include <yxregularexpression.h>
#include <yxstring.h>
#include <yxtestlog.h>
#include <yxtestresult.h>

#include <atomic>
#include <limits.h>
#include <stdio.h>
#include <string.h>
#include <string>
#include <thread>
#include <vector>

namespace {

// Runs one logging scenario, picked by name on the command line, and leaves its trace on standard
// output for a parent process to compare. Most scenarios open the log with begin(), push rows
// through runRow() or raise messages directly, and close with end(), which adds a line of counters
// after the last logger line. The factory and stdout scenarios leave out the recording logger,
// because they examine the loggers the dispatcher creates itself.
const int defaultWarnings = INT_MIN;

// INT_MIN means that no limit was chosen, so the dispatcher's own default stays in force. A chosen
// limit is set before logging starts and so covers the first message. Only reentrant() keeps the
// returned pointer, to set a flag while the log is open.
RecordingLogger *begin(int maxWarnings = defaultWarnings)
{
    YxTestResult::reset();
    YxTestResult::setCurrentTestObject("Fixture");
    if (maxWarnings != defaultWarnings)
        YxTestLog::setMaxWarnings(maxWarnings);
    RecordingLogger *logger = new RecordingLogger;
    YxTestLog::addLogger(logger);
    YxTestLog::startLogging();
    return logger;
}

void printCounts()
{
    printf("counts(pass=%d fail=%d skip=%d blacklist=%d total=%d)\n", YxTestLog::passCount(),
           YxTestLog::failCount(), YxTestLog::skipCount(), YxTestLog::blacklistCount(),
           YxTestLog::totalCount());
    fflush(stdout);
}

// The log is closed first, so the counters follow stopLogging() in the transcript. A scenario that
// dies from a fatal message never gets here and prints no counters.
void end()
{
    YxTestLog::stopLogging();
    printCounts();
}

// One data row of one function, finished the way the driver finishes it.
template <typename Body>
void runRow(const char *function, Body &&body, bool blacklisted = false)
{
    YxTestResult::setCurrentTestFunction(function);
    // Both flags are set for every row, so a skip or a blacklisting of the row before does not
    // leak into this one.
    YxTestResult::setSkipCurrentTest(false);
    YxTestResult::setBlacklistCurrentTest(blacklisted);
    body();
    // These three calls settle the row: a body that reported nothing becomes a Pass, unmet
    // expected messages become a Fail, and leaveTestFunction() is logged.
    YxTestResult::finishedCurrentTestData();
    YxTestResult::finishedCurrentTestDataCleanup();
    YxTestResult::finishedCurrentTestFunction();
}

// A skip takes two steps, the incident for the loggers and the flag on the current row. The
// caller's code still runs on afterwards, which skipThenFail uses to add a failure to a skipped
// row.
void skip(const char *message)
{
    YxTestResult::addSkip(message, "f.cpp", 2);
    YxTestResult::setSkipCurrentTest(true);
}

// Puts several results into one row to show that the row still counts once. The counters are
// printed before and after the reset, so the log is closed directly; end() would print them a
// third time.
int countOnce()
{
    begin();
    runRow("twoFails", [] {
        YxTestResult::addFailure("first", "f.cpp", 1);
        YxTestResult::addFailure("second", "f.cpp", 2);
    });
    runRow("failThenSkip", [] {
        YxTestResult::addFailure("broken", "f.cpp", 1);
        skip("skipped after all");
    });
    runRow("skipThenFail", [] {
        skip("skipped");
        YxTestResult::addFailure("late failure", "f.cpp", 3);
    });
    runRow("expectedFailure", [] {
        // The expectation is declared at f.cpp:4 and met by the false check at f.cpp:5, which is
        // the location the XFail carries. With Continue the row goes on and ends as a Pass.
        YxTestResult::expectFail("", yxstrdup("known bug"), YxTest::Continue, "f.cpp", 4);
        YxTestResult::verify(false, "x", nullptr, "f.cpp", 5);
    });
    runRow("blacklistedFail", [] { YxTestResult::addFailure("flaky", "f.cpp", 6); }, true);
    runRow("blacklistedPass", [] { }, true);
    printCounts();
    // A new test case starts over, but the blacklisted results stay counted.
    YxTestLog::resetCounters();
    printCounts();
    YxTestLog::stopLogging();
    return 0;
}

int expectedMessages()
{
    begin();
    runRow("absorb", [] {
        // Each declaration absorbs one message, so two of them cover two of the three equal
        // warnings.
        YxTestLog::ignoreMessage(YxWarningMsg, "twice");
        YxTestLog::ignoreMessage(YxWarningMsg, "twice");
        yxWarning("twice");
        yxWarning("twice");
        yxWarning("twice"); // the third one is not expected

        // A trailing space in the declared text is optional: the same text absorbs the message
        // without the space and the one with it.
        YxTestLog::ignoreMessage(YxWarningMsg, "with space ");
        yxWarning("with space");
        YxTestLog::ignoreMessage(YxWarningMsg, "with space ");
        yxWarning("with space ");

        YxTestLog::ignoreMessage(YxWarningMsg, YxRegularExpression(YxString("wor.d")));
        yxWarning("hello world!");

        // The message type has to match too. The debug message is logged and leaves the
        // declaration open for the warning.
        YxTestLog::ignoreMessage(YxWarningMsg, "a warning, not debug");
        yxDebug("a warning, not debug");
        yxWarning("a warning, not debug");
    });
    runRow("unconsumed", [] {
        YxTestLog::ignoreMessage(YxWarningMsg, "no space");
        yxWarning("no space "); // a trailing space on the message is not absorbed
        YxTestLog::ignoreMessage(YxCriticalMsg, YxRegularExpression(YxString("^never$")));
        // Prints 2, as both declarations of this row are still open. The flush keeps the line
        // ahead of the reports made when the row finishes.
        printf("unhandled=%d\n", YxTestLog::unhandledIgnoreMessages());
        fflush(stdout);
    });
    // Declarations never carry over into the next row.
    runRow("nextRow", [] { yxWarning("no space"); });
    end();
    return 0;
}

int failOnWarning()
{
    begin();
    runRow("onlyWarnings", [] {
        YxTestLog::failOnWarning("bad");
        yxDebug("bad");
        yxCritical("bad");
        yxWarning("bad thing"); // exact text, not a prefix
    });
    runRow("warningFails", [] {
        YxTestLog::failOnWarning(YxRegularExpression(YxString("b.d")));
        YxMessageLogger("w.cpp", 77, "fn").warning("a bad warning");
    });
    runRow("absorbedFirst", [] {
        YxTestLog::failOnWarning("bad");
        // Absorbing comes before the fail-on-warning check, although it is declared second here,
        // so this row passes.
        YxTestLog::ignoreMessage(YxWarningMsg, "bad");
        yxWarning("bad");
    });
    runRow("emptyPattern", [] {
        // A null pattern stands for the empty message, not for any message: "not empty" is logged
        // as usual and the empty warning fails the row.
        YxTestLog::failOnWarning(nullptr);
        yxWarning("not empty");
        YxMessageLogger("w.cpp", 78, "fn").warning("%s", "");
    });
    end();
    return 0;
}

int maxWarnings(int limit, int count, bool thenFatal)
{
    begin(limit);
    YxTestResult::setCurrentTestFunction("noisy");
    for (int i = 1; i <= count; ++i)
        yxWarning("warning %d", i);
    YxTestLog::info("library messages have no budget", nullptr, 0);
    // This ends the process, so the lines below run only when thenFatal is false.
    if (thenFatal)
        YxMessageLogger("m.cpp", 5, "fn").fatal("fatal after the budget");
    YxTestResult::finishedCurrentTestFunction();
    end();
    return 0;
}

int libraryMessages()
{
    begin();
    // The row is opened and finished without the data-row calls of runRow(), so it gets no verdict
    // and the counters stay at 0.
    YxTestResult::setCurrentTestFunction("messages");
    YxTestLog::warn("caf\xc3\xa9 warning", "lib.cpp", 10);
    YxTestLog::info("plain info", nullptr, 0);
    // A framework message reaches the logger without its location.
    YxMessageLogger("i.cpp", 12, "fn").info("framework info");
    YxTestResult::finishedCurrentTestFunction();
    // While only tags are listed, the structure and passes are not reported.
    YxTestLog::setPrintAvailableTagsMode();
    YxTestLog::enterTestFunction("listed");
    YxTestLog::addPass("");
    YxTestLog::leaveTestFunction();
    end();
    return 0;
}

int fatal(bool fromWorker)
{
    begin();
    YxTestResult::setCurrentTestFunction("dies");
    if (fromWorker) {
        // The test thread keeps reporting while a worker dies: the fatal
        // path must neither deadlock nor let a verdict land after the close.
        std::atomic<bool> go{false};
        // The worker spins until go is set, which happens once the thread object is complete. The
        // test thread then loops without end, and only the worker's fatal message stops the
        // process.
        std::thread worker([&] {
            while (!go.load())
                std::this_thread::yield();
            YxMessageLogger("d.cpp", 4, "fn").fatal("fatal in a worker");
        });
        go = true;
        for (;;)
            YxTestLog::info("test thread still reporting", nullptr, 0);
    }
    YxMessageLogger("d.cpp", 3, "fn").fatal("fatal on the test thread");
    return 0; // not reached: a fatal message ends the process
}

// Workers log while the test thread reports verdicts; every line must come
// out whole.
int threads()
{
    enum { Workers = 8, MessagesPerWorker = 300, Rows = 300 };
    // A limit of 0 switches the budget off. The 8 workers send 300 warnings each, 2400 in all, and
    // the default budget would cut them short.
    begin(0);
    std::atomic<int> started{0};
    std::vector<std::thread> workers;
    for (int w = 0; w < Workers; ++w) {
        workers.emplace_back([w, &started] {
            ++started;
            while (started.load() < Workers)
                std::this_thread::yield();
            for (int m = 0; m < MessagesPerWorker; ++m)
                yxWarning("worker %d message %d", w, m);
        });
    }
    // The test thread waits for the same start signal, so the first row begins only when all eight
    // workers are running.
    while (started.load() < Workers)
        std::this_thread::yield();
    static const char *const names[] = { "even", "odd" };
    for (int r = 0; r < Rows; ++r) {
        runRow(names[r % 2], [r] {
            if (r % 2)
                YxTestResult::addFailure("odd row", "t.cpp", r);
        });
    }
    // Joining before end() makes sure that every worker message reaches the logger ahead of
    // stopLogging().
    for (std::thread &worker : workers)
        worker.join();
    end();
    return 0;
}

int reentrant()
{
    RecordingLogger *logger = begin();
    // The logger now raises a warning from inside addIncident(), while the dispatcher is still
    // calling it. Its addMessage() raises nothing, so the chain stops after one extra line.
    logger->warnFromIncident = true;
    runRow("raises", [] { YxTestResult::addFailure("failure whose logging warns", nullptr, 0); });
    end();
    return 0;
}

// Creates the named format's logger on standard output and runs an empty
// test run through it.
int factory(const char *name)
{
    static const struct
    {
        const char *name;
        YxTestLog::LogMode mode;
    } modes[] = { { "XML", YxTestLog::XML },           { "LightXML", YxTestLog::LightXML },
                  { "JUnitXML", YxTestLog::JUnitXML }, { "CSV", YxTestLog::CSV },
                  { "Plain", YxTestLog::Plain },
                  { "TeamCity", YxTestLog::TeamCity }, { "TAP", YxTestLog::TAP } };
    for (const auto &entry : modes) {
        if (strcmp(entry.name, name) == 0) {
            YxTestResult::reset();
            YxTestResult::setCurrentTestObject("Fixture");
            // The dash selects standard output. No counters are printed here, since the output
            // must hold the logger's own text alone; for CSV it is expected to be empty.
            YxTestLog::addLogger(entry.mode, "-");
            YxTestLog::startLogging();
            YxTestLog::stopLogging();
            return 0;
        }
    }
    return 2;
}

int stdoutLoggers(const char *file)
{
    printf("before=%d\n", YxTestLog::loggerUsingStdout());
    YxTestLog::addLogger(YxTestLog::Plain, file);
    printf("file=%d has=%d\n", YxTestLog::loggerUsingStdout(), YxTestLog::hasLoggers());
    YxTestLog::addLogger(YxTestLog::Plain, "-");
    printf("dash=%d\n", YxTestLog::loggerUsingStdout());
    // Flushed before the loggers stop, so these lines come ahead of anything the loggers write
    // while closing.
    fflush(stdout);
    YxTestLog::stopLogging();
    printf("after=%d has=%d\n", YxTestLog::loggerUsingStdout(), YxTestLog::hasLoggers());
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    const std::string scenario = argc > 1 ? argv[1] : "";
    const char *arg = argc > 2 ? argv[2] : "";
    if (scenario == "countonce")
        return countOnce();
    if (scenario == "expected")
        return expectedMessages();
    if (scenario == "failonwarning")
        return failOnWarning();
    if (scenario == "maxwarnings") {
        // A missing count becomes 0. One more argument after it, whatever its text, asks for the
        // fatal message.
        const int limit = strcmp(arg, "default") == 0 ? defaultWarnings : atoi(arg);
        return maxWarnings(limit, atoi(argc > 3 ? argv[3] : "0"), argc > 4);
    }
    if (scenario == "library")
        return libraryMessages();
    if (scenario == "fatal")
        return fatal(strcmp(arg, "worker") == 0);
    if (scenario == "threads")
        return threads();
    if (scenario == "reentrant")
        return reentrant();
    if (scenario == "factory")
        return factory(arg);
    if (scenario == "stdout")
        return stdoutLoggers(arg);
    fprintf(stderr, "unknown scenario '%s'\n", scenario.c_str());
    return 2;
}
