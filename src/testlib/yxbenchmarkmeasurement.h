// yxbenchmarkmeasurement.h - measurers: what a benchmark loop measures around
// its passes, and the answers that steer how often a data row is repeated.
#ifndef YXBENCHMARKMEASUREMENT_H
#define YXBENCHMARKMEASUREMENT_H

#include "yxtestglobal.h"
#include "yxbenchmarkmetric.h"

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

#endif // YXBENCHMARKMEASUREMENT_H
