/*
 * Decides how many passes a benchmark loop makes and when its measurement is good enough. The
 * global data owns the measurer that fits the chosen mode, and the test method data holds the
 * iteration count, the acceptance flags and the results. A controller starts the measurer when
 * built; when destroyed it stops it and hands the measurements to setResults, which accepts them
 * or doubles the count for another try. Both current pointers must be set before a controller is
 * built.
 */
#include "yxbenchmark.h"
#include "yxlatin1string.h"
#include "yxtest.h"

YxBenchmarkGlobalData *YxBenchmarkGlobalData::current = nullptr;
YxBenchmarkTestMethodData *YxBenchmarkTestMethodData::current = nullptr;
const int YxBenchmarkTestMethodData::maximumIterationCount;

YxBenchmarkGlobalData::YxBenchmarkGlobalData()
{
    // Gives the object a measurer from the start, since its users call it without a null check.
    setMode(WallTime);
}

YxBenchmarkGlobalData::~YxBenchmarkGlobalData()
{
    delete measurer;
    if (current == this)
        current = nullptr;
}

void YxBenchmarkGlobalData::setMode(Mode m)
{
    mode = m;
    // The old measurer dies here, so a mode change between a controller's start and stop would
    // stop a measurer that was never started.
    delete measurer;
    measurer = createMeasurer();
}

YxBenchmarkMeasurerBase *YxBenchmarkGlobalData::createMeasurer()
{
    switch (mode) {
    case TickCounter:
        return new YxBenchmarkTickMeasurer;
    case EventCounter:
        return new YxBenchmarkEvent;
    case WallTime:
        break;
    }
    // Placed after the switch so that a mode without a case of its own also gets a measurer.
    return new YxBenchmarkTimeMeasurer;
}

int YxBenchmarkGlobalData::adjustMedianIterationCount()
{
    return medianIterationCount != -1 ? medianIterationCount
                                      : measurer->adjustMedianIterationCount(1);
}

YxBenchmarkTestMethodData::YxBenchmarkTestMethodData() = default;

YxBenchmarkTestMethodData::~YxBenchmarkTestMethodData()
{
    current = nullptr;
}

void YxBenchmarkTestMethodData::beginDataRun()
{
    iterationCount = adjustIterationCount(1);
}

void YxBenchmarkTestMethodData::endDataRun()
{
}

int YxBenchmarkTestMethodData::adjustIterationCount(int suggestion)
{
    YX_ASSERT(YxBenchmarkGlobalData::current);
    YxBenchmarkGlobalData *global = YxBenchmarkGlobalData::current;
    // A count fixed globally wins; -1 means none is set and the measurer chooses.
    iterationCount = global->iterationCount != -1
            ? global->iterationCount
            : global->measurer->adjustIterationCount(suggestion);
    return iterationCount;
}

void YxBenchmarkTestMethodData::setResults(
        const YxList<YxBenchmarkMeasurerBase::Measurement> &measurements, bool fromBenchmarkLoop)
{
    YX_ASSERT(YxBenchmarkGlobalData::current);
    YxBenchmarkGlobalData *global = YxBenchmarkGlobalData::current;
    // Only the first measurement decides acceptance, though all of them are recorded below.
    const YxBenchmarkMeasurerBase::Measurement deciding =
            measurements.isEmpty() ? YxBenchmarkMeasurerBase::Measurement{}
                                   : measurements.first();

    if (global->iterationCount != -1) {
        resultAccepted = true;
    } else if (runOnce || !fromBenchmarkLoop) {
        iterationCount = 1;
        resultAccepted = true;
    } else {
        // A minimum of -1 leaves the verdict to the measurer. Otherwise the value must exceed the
        // minimum: with a minimum of 50, exactly 50 is refused.
        const bool accepted = global->minimumValue == -1
                ? global->measurer->acceptsMeasurement(deciding)
                : deciding.value > double(global->minimumValue); // false for NaN
        acceptedAtBound = false;
        if (accepted) {
            resultAccepted = true;
        } else if (iterationCount >= maximumIterationCount) {
            // Doubling again would overflow the count. A measurement that is
            // still too small after 2^30 passes will not grow into an
            // acceptable one: take it as it is, so that the row ends, and
            // let the row say so.
            resultAccepted = true;
            acceptedAtBound = true;
        } else {
            // A count of 0 would stay 0 however often it doubled, so it is lifted to 1 first; from
            // there it goes 2, 4, 8.
            iterationCount = iterationCount < 1 ? 1 : iterationCount * 2;
        }
    }

    hasResults = true;
    // The function's name and the row's tag are taken here rather than for
    // every function and row that runs: most measure nothing.
    YxBenchmarkContext context;
    const char *function = YxTest::currentTestFunction();
    context.functionName = YxString::fromLatin1(function ? function : "") + YxLatin1String("()");
    const char *tag = YxTest::currentDataTag();
    context.dataTag = tag ? YxString::fromLatin1(tag) : YxString();
    for (const YxBenchmarkMeasurerBase::Measurement &m : measurements)
        results.append(YxBenchmarkResult{ context, m, iterationCount, fromBenchmarkLoop });
}

namespace YxTest {

YxBenchmarkIterationController::YxBenchmarkIterationController(RunMode mode)
{
    YX_ASSERT(YxBenchmarkTestMethodData::current);
    YxBenchmarkTestMethodData *data = YxBenchmarkTestMethodData::current;
    // Nested controllers form a stack linked through enclosing; the destructor pops it, so they
    // must be destroyed in reverse order of creation.
    enclosing = data->innermostController;
    data->innermostController = this;
    if (mode == SingleRun) {
        // The flag stays set after this controller is gone, so setResults also accepts the
        // enclosing loops with a count of 1.
        data->runOnce = true;
        // Single runs from now on: the loops around this one end with the
        // pass they are in.
        for (YxBenchmarkIterationController *outer = enclosing; outer; outer = outer->enclosing)
            outer->passes = 1;
    }
    // Read after the flag is set above, so that a single run gets its one pass.
    passes = data->runOnce ? 1 : data->iterationCount;
    YxBenchmarkGlobalData::current->measurer->start();
}

YxBenchmarkIterationController::YxBenchmarkIterationController()
    : YxBenchmarkIterationController(RepeatUntilAccepted)
{
}

YxBenchmarkIterationController::~YxBenchmarkIterationController()
{
    YxBenchmarkTestMethodData *data = YxBenchmarkTestMethodData::current;
    data->innermostController = enclosing;
    const YxList<YxBenchmarkMeasurerBase::Measurement> measurements =
            YxBenchmarkGlobalData::current->measurer->stop();
    // Passing true lets setResults refuse the measurement and ask for more passes.
    data->setResults(measurements, true);
}

void setBenchmarkResult(double result, YxBenchmarkMetric metric)
{
    YX_ASSERT(YxBenchmarkTestMethodData::current);
    // A value supplied directly cannot improve by repeating, so false has it accepted at once,
    // with a count of 1 unless one is fixed globally.
    YxBenchmarkTestMethodData::current->setResults({ YxBenchmarkMeasurerBase::Measurement{ result, metric } },
                                                   false);
}

} // namespace YxTest
