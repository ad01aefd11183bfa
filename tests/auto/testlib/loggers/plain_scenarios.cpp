// plain_scenarios.cpp - runs a small, fixed test history through the plain
// text logger on standard output (or a file), at a verbosity chosen by the
// scenario. tst_loggers compares the output line by line.
#include <yxabstracttestlogger.h>
#include <yxbenchmark.h>
#include <yxlist.h>
#include <yxlogging.h>
#include <yxplaintestlogger.h>
#include <yxstring.h>
#include <yxtestdata.h>
#include <yxtestlog.h>
#include <yxtestresult.h>
#include <yxtesttable.h>

#include <stdio.h>
#include <string.h>
#include <string>

namespace {

// Every scenario that logs starts here. The reset comes first so that counts start from zero, and
// the logger is added before startLogging() so that it gets to write the opening lines. A file of
// "-" means standard output.
void begin(int verbosity, const char *file = "-")
{
    YxTestResult::reset();
    YxTestResult::setCurrentTestObject("Fixture");
    YxTestLog::setVerboseLevel(verbosity);
    YxTestLog::addLogger(YxTestLog::Plain, file);
    YxTestLog::startLogging();
}

// Plays the part of the test runner for one function with at most one row. The function is set
// before the row, so the verbose "entering" line reads fails() while the failure reads fails(row
// 1). An empty body still gets its PASS line, because the verdict comes from the finishing calls.
template <typename Body>
void runRow(const char *function, YxTestData *row, Body &&body)
{
    YxTestResult::setCurrentTestFunction(function);
    // The skip flag outlives a row: without this, the flag set by "skips" would still be up when
    // "messages" runs.
    YxTestResult::setSkipCurrentTest(false);
    YxTestResult::setCurrentTestData(row);
    body();
    YxTestResult::finishedCurrentTestData();
    YxTestResult::finishedCurrentTestDataCleanup();
    YxTestResult::setCurrentTestData(nullptr);
    YxTestResult::finishedCurrentTestFunction();
}

// The same history for every verbosity.
int history(int verbosity, const char *file)
{
    // The totals follow from the bodies below: passes, expected and messages count as passed,
    // fails and emptyDescription as failed, skips as skipped, which gives 3, 2 and 1.
    begin(verbosity, file);
    YxTestTable table;
    YxTestData *row = table.newData("row 1");
    runRow("passes", nullptr, [] { });
    runRow("fails", row, [] {
        YxTestResult::verify(false, "1 == 2", "arithmetic", "/src/tst_a.cpp", 42);
    });
    // With an empty description and no file the verdict line ends after the identifier, and no
    // location line follows.
    runRow("emptyDescription", nullptr, [] { YxTestResult::addFailure("", nullptr, 0); });
    runRow("expected", nullptr, [] {
        YxTestResult::expectFail(nullptr, yxstrdup("known bug"), YxTest::Continue, "a.cpp", 7);
        YxTestResult::verify(false, "bug()", nullptr, "a.cpp", 8);
    });
    runRow("skips", nullptr, [] {
        // addSkip() writes the SKIP line; the flag then tells the finishing calls that this row is
        // skipped, so no PASS line follows.
        YxTestResult::addSkip("not here", "a.cpp", 9);
        YxTestResult::setSkipCurrentTest(true);
    });
    runRow("messages", nullptr, [] {
        yxDebug("a debug line");
        yxInfo("an info line");
        // The space after \x01 ends the hex escape. The logger writes the byte as a question mark.
        yxWarning("a warning with a \x01 control byte");
        yxCritical("a critical line");
        YxTestLog::warn("library warning", "lib.cpp", 3);
        YxTestLog::info("library info", nullptr, 0);
    });
    YxTestLog::stopLogging();
    return 0;
}

// At level -1 the warning is dropped but the fatal message is printed. fatal() aborts the process,
// so the return is not reached and the parent sees SIGABRT instead of an exit code.
int silentFatal()
{
    begin(-1);
    YxTestResult::setCurrentTestFunction("dies");
    yxWarning("dropped in silent mode");
    YxMessageLogger("s.cpp", 9, "fn").fatal("fatal is always shown");
    return 0;
}

// Every mask of the identifier with and without the two tags.
int identifiers()
{
    YxTestResult::reset();
    YxTestResult::setCurrentTestObject("Obj");
    YxTestTable globalTable;
    YxTestData *global = globalTable.newData("g");
    // An empty global tag has to read like no global tag at all: "emptyGlobal" prints the same
    // identifiers as "localOnly".
    YxTestData *emptyGlobal = globalTable.newData("");
    YxTestTable localTable;
    YxTestData *local = localTable.newData("l");
    static const struct
    {
        const char *name;
        int mask;
    } masks[] = { { "all", YxTestPrivate::IdAll },
                  { "function+tags", YxTestPrivate::IdFunction | YxTestPrivate::IdDataTag },
                  { "object+tags", YxTestPrivate::IdObject | YxTestPrivate::IdDataTag },
                  { "object+function", YxTestPrivate::IdObject | YxTestPrivate::IdFunction },
                  { "object", YxTestPrivate::IdObject },
                  { "tags", YxTestPrivate::IdDataTag } };
    // Each of the six states is printed with each of the six masks, which makes 36 lines in a
    // fixed order.
    struct State
    {
        const char *name;
        const char *function;
        YxTestData *global;
        YxTestData *local;
    } states[] = { { "both", "fn", global, local },
                   { "globalOnly", "fn", global, nullptr },
                   { "localOnly", "fn", nullptr, local },
                   { "emptyGlobal", "fn", emptyGlobal, local },
                   { "none", "fn", nullptr, nullptr },
                   { "noFunction", nullptr, nullptr, nullptr } };
    for (const State &state : states) {
        // Stored directly: no logger is registered, so nothing is announced.
        YxTestResult::setCurrentTestFunction(state.function);
        // Both rows are set for every state, null included, so that nothing is left over from the
        // state before.
        YxTestResult::setCurrentGlobalTestData(state.global);
        YxTestResult::setCurrentTestData(state.local);
        for (const auto &mask : masks) {
            YxTestCharBuffer buffer;
            YxTestPrivate::generateTestIdentifier(&buffer, mask.mask);
            // The brackets make an empty identifier visible, as in "none tags: []".
            printf("%s %s: [%s]\n", state.name, mask.name, buffer.constData());
        }
    }
    return 0;
}

// Builds one measurement. The value is the total over all iterations, and the logger does the
// division. With fromLoop false the line leaves out "per iteration".
YxBenchmarkResult result(YxTest::YxBenchmarkMetric metric, double value, int iterations,
                         bool fromLoop = true)
{
    YxBenchmarkResult r;
    r.context.functionName = YxString("bench()");
    r.measurement.metric = metric;
    r.measurement.value = value;
    r.iterations = iterations;
    r.fromBenchmarkLoop = fromLoop;
    return r;
}

int benchmarks(int verbosity)
{
    using namespace YxTest;
    begin(verbosity);
    YxTestResult::setCurrentTestFunction("bench");
    // An empty list must print nothing, not even a RESULT header.
    YxTestLog::addBenchmarkResults(YxList<YxBenchmarkResult>());
    YxTestLog::addBenchmarkResults({ result(WalltimeMilliseconds, 1234.5678, 10) });

    // The wall time of 2000 ms is the base for the rates of the others: 5000 events in 2 s are 2.5
    // k/sec, 4e9 cycles are 2 GHz. Instructions are set against cycles, 6e9 / 4e9 = 1.500. Values
    // that are per second already are only scaled: 2048000 / 1048576 gives 1.95 MB/s.
    YxList<YxBenchmarkResult> rates{ result(WalltimeMilliseconds, 2000, 1, false),
                                     result(Events, 5000, 1),
                                     result(BytesPerSecond, 2048000, 1),
                                     result(BytesPerSecond, 1000, 1),
                                     result(BitsPerSecond, 5e9, 1),
                                     result(CPUCycles, 4e9, 2),
                                     result(Instructions, 6e9, 2),
                                     result(CPUTicks, 0, 1),
                                     result(Events, -5, 1) };
    // The header shows the tag of the first result, so tagging this one is enough.
    rates[0].context.dataTag = YxString("tag");
    YxTestLog::addBenchmarkResults(rates);

    // Without a wall time or cycles in the list there is nothing to relate to, and the lines carry
    // no rate.
    YxList<YxBenchmarkResult> noTime{ result(Events, 300, 3),
                                      result(Instructions, 300, 3) };
    YxTestLog::addBenchmarkResults(noTime);
    YxTestResult::finishedCurrentTestFunction();
    YxTestLog::stopLogging();
    return 0;
}

// Texts that try to write lines of their own: a data tag with line breaks
// (in a verdict and in a benchmark header), and a message longer than a
// line may be.
int hostileLines()
{
    begin(0);
    YxTestTable table;
    YxTestData *row = table.newData("one\nTotals: 9 passed\r\nPASS   : forged");
    runRow("tagged", row, [] { YxTestResult::addFailure("broken", "t.cpp", 3); });
    runRow("long", nullptr, [] {
        // 3 << 20 is 3,145,728 bytes, well over the 2 MiB a buffer may hold. The temporary string
        // lives until addFailure() returns.
        YxTestResult::addFailure(std::string(3 << 20, 'x').c_str(), "t.cpp", 4);
    });
    YxTestResult::setCurrentTestFunction("bench");
    YxBenchmarkResult tagged = result(YxTest::Events, 3, 1);
    tagged.context.dataTag = YxString("a\nRESULT : forged");
    YxTestLog::addBenchmarkResults({ tagged });
    YxTestResult::finishedCurrentTestFunction();
    YxTestLog::stopLogging();
    return 0;
}

} // namespace

// The first argument picks the scenario, the second an output file that only the history scenarios
// and "unwritable" use. A missing or unknown name ends with 2, which differs from the 1 of a log
// file that cannot be opened.
int main(int argc, char **argv)
{
    const std::string scenario = argc > 1 ? argv[1] : "";
    const char *file = argc > 2 ? argv[2] : "-";
    if (scenario == "default")
        return history(0, file);
    if (scenario == "silent")
        return history(-1, file);
    if (scenario == "verbose")
        return history(1, file);
    if (scenario == "unwritable") {
        YxPlainTestLogger logger(file);
        return 0; // not reached when the file cannot be opened
    }
    if (scenario == "silentfatal")
        return silentFatal();
    if (scenario == "identifiers")
        return identifiers();
    if (scenario == "benchmarks")
        return benchmarks(0);
    if (scenario == "silentbenchmarks")
        return benchmarks(-1);
    if (scenario == "hostilelines")
        return hostileLines();

    fprintf(stderr, "unknown scenario '%s'\n", scenario.c_str());
    return 2;
}
