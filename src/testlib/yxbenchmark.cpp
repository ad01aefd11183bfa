/*
 * Decides how many passes a benchmark loop makes and when its measurement is good enough. The
 * global object owns the measurer and the settings that override it; the per-method object starts
 * each data row with a pass count, then accepts the results or doubles the count. The per-method
 * code reaches the settings through the global current pointer, which must be set first.
 */
#include "yxbenchmark.h"

YxBenchmarkGlobalData *YxBenchmarkGlobalData::current = nullptr;
YxBenchmarkTestMethodData *YxBenchmarkTestMethodData::current = nullptr;

YxBenchmarkGlobalData::YxBenchmarkGlobalData()
{
    // Through setMode, so that a measurer exists before anything asks it for a count.
    setMode(WallTime);
}

YxBenchmarkGlobalData::~YxBenchmarkGlobalData()
{
    delete measurer;
    // Destroying an instance that is not the current one leaves the pointer alone.
    if (current == this)
        current = nullptr;
}

void YxBenchmarkGlobalData::setMode(Mode m)
{
    // Stored first, since createMeasurer reads it to choose the type.
    mode = m;
    delete measurer;
    measurer = createMeasurer();
}

YxBenchmarkMeasurerBase *YxBenchmarkGlobalData::createMeasurer()
{
    switch (mode) {
    case TickCounter:
        return new YxBenchmarkTickMeasurer;
    case EventCounter:
        // Counting native events needs the event dispatcher's filter hook;
        // until that measurer exists, events fall back to wall-clock time.
    case WallTime:
        break;
    }
    return new YxBenchmarkTimeMeasurer;
}

int YxBenchmarkGlobalData::adjustMedianIterationCount()
{
    // -1 means no count was set, so the measurer chooses.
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
    // Starts again from a suggestion of 1, so doubling done for an earlier row does not carry
    // over.
    iterationCount = adjustIterationCount(1);
}

void YxBenchmarkTestMethodData::endDataRun()
{
}

int YxBenchmarkTestMethodData::adjustIterationCount(int suggestion)
{
    YX_ASSERT(YxBenchmarkGlobalData::current);
    YxBenchmarkGlobalData *global = YxBenchmarkGlobalData::current;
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
    // Only the first measurement decides acceptance; an empty list counts as a value of 0.
    const YxBenchmarkMeasurerBase::Measurement deciding =
            measurements.isEmpty() ? YxBenchmarkMeasurerBase::Measurement{}
                                   : measurements.first();

    // A fixed pass count is final, so its result is accepted whatever its size.
    if (global->iterationCount != -1) {
        resultAccepted = true;
    } else if (runOnce || !fromBenchmarkLoop) {
        iterationCount = 1;
        resultAccepted = true;
    } else {
        // The minimum itself is not enough: with a minimum of 50, a value of 50 after 4 passes is
        // rejected and the count becomes 8.
        const bool accepted = global->minimumValue == -1
                ? global->measurer->acceptsMeasurement(deciding)
                : deciding.value > double(global->minimumValue); // false for NaN
        if (accepted)
            resultAccepted = true;
        else
            iterationCount = int(unsigned(iterationCount) << 1);
    }

    hasResults = true;
    for (const YxBenchmarkMeasurerBase::Measurement &m : measurements)
        results.append(YxBenchmarkResult{ global->context, m, iterationCount, fromBenchmarkLoop });
}
