// csv_scenarios.cpp - runs a fixed test history with benchmark results
// through the CSV logger into the file named on the command line (or
// standard output). tst_csv reads the result back.
#include <yxbenchmark.h>
#include <yxlist.h>
#include <yxlogging.h>
#include <yxstring.h>
#include <yxtestdata.h>
#include <yxtestlog.h>
#include <yxtestresult.h>
#include <yxtesttable.h>

#include <stdio.h>
#include <string>

namespace {

// Fills in only the metric, value and iteration count; any other field keeps what
// YxBenchmarkResult's own construction gives it. The value is the total over all iterations, since
// the logger does the division: 1000 over 4 iterations is written as 250,1000,4.
YxBenchmarkResult result(YxTest::YxBenchmarkMetric metric, double value, int iterations)
{
    YxBenchmarkResult r;
    r.measurement.metric = metric;
    r.measurement.value = value;
    r.iterations = iterations;
    return r;
}

// Sets up the context a record is labelled with, then hands over the results. The function name
// and both data rows must be current before addBenchmarkResults, because they are not passed to
// it. Either row may be null: global "g" with local "r" gives the tag g:r, and one row alone gives
// just its own name. The rows are cleared afterwards, but the function name stays current until
// the next call replaces it.
void deliver(const char *function, YxTestData *global, YxTestData *local,
             const YxList<YxBenchmarkResult> &results)
{
    YxTestResult::setCurrentTestFunction(function);
    YxTestResult::setCurrentGlobalTestData(global);
    YxTestResult::setCurrentTestData(local);
    YxTestLog::addBenchmarkResults(results);
    YxTestResult::setCurrentTestData(nullptr);
    YxTestResult::setCurrentGlobalTestData(nullptr);
}

// Everything a run reports besides benchmark results: none of it may reach
// the CSV output.
void verdictsAndMessages()
{
    YxTestResult::setCurrentTestFunction("checks");
    YxTestLog::enterTestFunction("checks");
    YxTestResult::verify(false, "1 == 2", "arithmetic", "a.cpp", 4);
    YxTestResult::addSkip("not here", "a.cpp", 5);
    YxTestLog::addPass("");
    yxDebug("a debug line");
    yxWarning("a warning");
    YxTestLog::warn("library warning", "lib.cpp", 3);
    YxTestLog::info("library info", nullptr, 0);
    YxTestLog::leaveTestFunction();
}

int history(const char *file)
{
    using namespace YxTest;
    YxTestResult::reset();
    YxTestResult::setCurrentTestObject("Fixture");
    YxTestLog::addLogger(YxTestLog::CSV, file);
    YxTestLog::startLogging();

    // Runs while the CSV logger is active, so any line these calls wrote would break tst_csv's
    // exact comparison.
    verdictsAndMessages();

    YxTestTable globals;
    YxTestData *g = globals.newData("g");
    YxTestTable rows;
    YxTestData *r = rows.newData("r");
    // In the output each quote is doubled, so the pair before bye becomes four.
    YxTestData *quoted = rows.newData("say \"hi\", then \"\"bye\"\"");
    YxTestData *multiline = rows.newData("two\nlines,\"x\"");

    deliver("f", nullptr, r, { result(WalltimeMilliseconds, 1000, 4) });
    deliver("f", g, r, { result(Events, 42, 1) });
    // 1e15 over 3 iterations pins the rounding and exponent form: 3.333333333333e+14.
    deliver("f", g, nullptr, { result(CPUTicks, 1e15, 3) });
    // With no function and no rows, the record reads "UnknownTestFunc" with an empty tag.
    deliver(nullptr, nullptr, nullptr, { result(WalltimeNanoseconds, 0.5, 1) });
    // Two results in one call give two records that share the same function and tag.
    deliver("quotes", g, quoted, { result(InstructionReads, 1000, 3),
                                   result(BytesAllocated, 2048, 2) });
    deliver("quotes", nullptr, multiline, { result(Events, 7, 7) });

    YxTestResult::finishedCurrentTestFunction();
    YxTestLog::stopLogging();
    // The failed verify above does not affect the exit code; tst_csv expects 0 here.
    return 0;
}

// A data tag far longer than any fixed line buffer (3000 bytes), or than a
// record may be (3 MiB).
int longTag(const char *file, size_t length = 3000)
{
    using namespace YxTest;
    YxTestResult::reset();
    YxTestResult::setCurrentTestObject("Fixture");
    YxTestLog::addLogger(YxTestLog::CSV, file);
    YxTestLog::startLogging();
    YxTestTable rows;
    const std::string tag(length, 't');
    YxTestData *r = rows.newData(tag.c_str());
    deliver("long", nullptr, r, { result(Events, 9, 3) });
    YxTestLog::stopLogging();
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    const std::string scenario = argc > 1 ? argv[1] : "";
    const char *file = argc > 2 ? argv[2] : "-";
    if (scenario == "history")
        return history(file);
    if (scenario == "longtag")
        return longTag(file);
    // 3 << 20 is 3145728, the figure tst_csv gets back by adding the characters kept to the count
    // reported as not shown.
    if (scenario == "hugetag")
        return longTag(file, 3 << 20);
    // A missing scenario name arrives here as an empty string. The non-zero exit code fails the
    // callers' comparison with 0.
    fprintf(stderr, "unknown scenario '%s'\n", scenario.c_str());
    return 2;
}
