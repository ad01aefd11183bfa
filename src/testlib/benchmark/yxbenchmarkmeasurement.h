// yxbenchmarkmeasurement.h - measurers: what a benchmark loop measures around
// its passes, and the answers that steer how often a data row is repeated.
#ifndef YXBENCHMARKMEASUREMENT_H
#define YXBENCHMARKMEASUREMENT_H

#include "yxtestglobal.h"
#include "yxbenchmarkmetric.h"

#include <yxabstractnativeeventfilter.h>
#include <yxelapsedtimer.h>
#include <yxlist.h>

class YX_TEST_EXPORT YxBenchmarkMeasurerBase
{
public:
    struct Measurement
    {
        double value = 0.0; // summed over all passes of the loop
        YxTest::YxBenchmarkMetric metric = YxTest::FramesPerSecond;
    };

    virtual ~YxBenchmarkMeasurerBase();
    virtual void prepare() {}
    virtual void start() = 0;
    virtual YxList<Measurement> stop() = 0;
    virtual bool acceptsMeasurement(const Measurement &m) = 0;
    virtual int adjustIterationCount(int suggestion) = 0;
    virtual int adjustMedianIterationCount(int suggestion) = 0;
    virtual bool needsWarmupRun() { return false; }
};

// Wall-clock time in whole milliseconds; the default measurer.
class YX_TEST_EXPORT YxBenchmarkTimeMeasurer final : public YxBenchmarkMeasurerBase
{
public:
    void start() override;
    YxList<Measurement> stop() override;
    bool acceptsMeasurement(const Measurement &m) override;
    int adjustIterationCount(int suggestion) override;
    int adjustMedianIterationCount(int suggestion) override;
    bool needsWarmupRun() override { return true; }

private:
    YxElapsedTimer timer; // invalid until started
};

// Processor time-stamp counter ticks.
class YX_TEST_EXPORT YxBenchmarkTickMeasurer final : public YxBenchmarkMeasurerBase
{
public:
    void start() override;
    YxList<Measurement> stop() override;
    bool acceptsMeasurement(const Measurement &m) override;
    int adjustIterationCount(int suggestion) override;
    int adjustMedianIterationCount(int suggestion) override;
    bool needsWarmupRun() override { return true; }

private:
    unsigned long long startTick = 0;
};

// Native events processed by the calling thread's event dispatcher while
// the loop runs (wake-ups, timer expiries, descriptor notifications). Counts
// exactly, so it needs neither a warm-up run nor a minimum measurement.
class YX_TEST_EXPORT YxBenchmarkEvent final : public YxBenchmarkMeasurerBase,
                                              public YxAbstractNativeEventFilter
{
public:
    ~YxBenchmarkEvent() override;
    void start() override;
    YxList<Measurement> stop() override;
    bool acceptsMeasurement(const Measurement &m) override;
    int adjustIterationCount(int suggestion) override;
    int adjustMedianIterationCount(int suggestion) override;
    bool nativeEventFilter(const YxByteArray &eventType, void *message, long *result) override;

private:
    yxint64 eventCounter = 0;
};

#endif // YXBENCHMARKMEASUREMENT_H
