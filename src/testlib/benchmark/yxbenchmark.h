// yxbenchmark.h - benchmark settings of the run, benchmark state of the
// running test function, and the result records handed to the loggers.
#ifndef YXBENCHMARK_H
#define YXBENCHMARK_H

#include "yxtestglobal.h"
#include "yxbenchmarkmeasurement.h"

#include <yxlist.h>
#include <yxstring.h>

namespace YxTest {
class YxBenchmarkIterationController;
}

// Identity of the running benchmark, copied into every result.
struct YxBenchmarkContext
{
    YxString functionName; // "name()" of the running test function
    YxString dataTag;      // the row's tag, set on each result; empty without a row
};

// One delivered benchmark result. value is the total over all iterations;
// loggers divide by iterations to show a per-pass figure.
struct YxBenchmarkResult
{
    YxBenchmarkContext context;
    YxBenchmarkMeasurerBase::Measurement measurement;
    int iterations = -1;
    bool fromBenchmarkLoop = true;
};

// Process-wide benchmark settings, filled from the command line. Exactly one
// instance exists while a run is initialised (current).
class YX_TEST_EXPORT YxBenchmarkGlobalData
{
public:
    // Values 1..3 are unassigned; anything but TickCounter and EventCounter
    // selects wall-clock time.
    enum Mode { WallTime = 0, TickCounter = 4, EventCounter = 5 };

    YxBenchmarkGlobalData();
    ~YxBenchmarkGlobalData();

    void setMode(Mode mode);
    YxBenchmarkMeasurerBase *createMeasurer();
    int adjustMedianIterationCount();

    static YxBenchmarkGlobalData *current;

    YxBenchmarkMeasurerBase *measurer = nullptr; // owned
    int minimumValue = -1;
    int iterationCount = -1;
    int medianIterationCount = -1;
    bool verboseOutput = false;
    int minimumTotal = -1;
    Mode mode = WallTime;

private:
    YX_DISABLE_COPY_MOVE(YxBenchmarkGlobalData)
};

// Benchmark state of the test function being run; one instance per test
// function, across all its rows (current).
class YX_TEST_EXPORT YxBenchmarkTestMethodData
{
public:
    YxBenchmarkTestMethodData();
    ~YxBenchmarkTestMethodData();

    void beginDataRun();
    void endDataRun();
    int adjustIterationCount(int suggestion);
    void setResults(const YxList<YxBenchmarkMeasurerBase::Measurement> &measurements,
                    bool fromBenchmarkLoop = true);

    static YxBenchmarkTestMethodData *current;
    // A rejected measurement doubles the pass count up to this bound; at the
    // bound it is accepted as it is (see setResults).
    static constexpr int maximumIterationCount = 1 << 30;

    YxList<YxBenchmarkResult> results;
    bool hasResults = false;
    bool resultAccepted = false;
    // The last measurement was taken only because the pass count reached
    // its bound: it was never acceptable.
    bool acceptedAtBound = false;
    bool runOnce = false;
    int iterationCount = -1;
    // The innermost benchmark loop running now, null outside one.
    YxTest::YxBenchmarkIterationController *innermostController = nullptr;

private:
    YX_DISABLE_COPY_MOVE(YxBenchmarkTestMethodData)
};

#endif // YXBENCHMARK_H
