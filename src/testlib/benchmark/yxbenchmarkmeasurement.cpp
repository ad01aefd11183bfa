/*
 * Implements three measurers that sample a quantity around a benchmark loop: elapsed milliseconds,
 * time-stamp counter ticks, or native events seen by the thread's dispatcher. A run calls start(),
 * executes its passes, then calls stop(), which returns one Measurement with the total. The
 * remaining answers steer repetition: whether the total is acceptable, how many passes to use, and
 * how many runs to take the median of, which is 1 for these three.
 */
#include "yxbenchmarkmeasurement.h"

#include <yxabstracteventdispatcher.h>

#if defined(__x86_64__) || defined(__i386__)
#  include <x86intrin.h>
#endif
#include <time.h>

YxBenchmarkMeasurerBase::~YxBenchmarkMeasurerBase() = default;

void YxBenchmarkTimeMeasurer::start()
{
    timer.start();
}

YxList<YxBenchmarkMeasurerBase::Measurement> YxBenchmarkTimeMeasurer::stop()
{
    return { Measurement{ double(timer.elapsed()), YxTest::WalltimeMilliseconds } };
}

// The bound is strict: 50 ms is refused, 51 ms accepted. If 8 passes take 40 ms, doubling to 16
// gives roughly 80 ms, which passes.
bool YxBenchmarkTimeMeasurer::acceptsMeasurement(const Measurement &m)
{
    // Millisecond resolution: anything shorter than this is mostly noise.
    return m.value > 50.0;
}

int YxBenchmarkTimeMeasurer::adjustIterationCount(int suggestion)
{
    return suggestion;
}

int YxBenchmarkTimeMeasurer::adjustMedianIterationCount(int)
{
    return 1;
}

static unsigned long long readTicks()
{
#if defined(__x86_64__) || defined(__i386__)
    return __rdtsc();
#else
    // No time-stamp counter: the monotonic clock in nanoseconds is the
    // closest stand-in.
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // Seconds are widened before scaling, so 2 s and 5 ns become 2000000005.
    return static_cast<unsigned long long>(ts.tv_sec) * 1000000000ull
            + static_cast<unsigned long long>(ts.tv_nsec);
#endif
}

void YxBenchmarkTickMeasurer::start()
{
    startTick = readTicks();
}

YxList<YxBenchmarkMeasurerBase::Measurement> YxBenchmarkTickMeasurer::stop()
{
    // Unsigned subtraction stays correct across one wrap of the counter.
    const unsigned long long ticks = readTicks() - startTick;
    return { Measurement{ double(ticks), YxTest::CPUTicks } };
}

bool YxBenchmarkTickMeasurer::acceptsMeasurement(const Measurement &)
{
    return true;
}

int YxBenchmarkTickMeasurer::adjustIterationCount(int)
{
    return 1;
}

int YxBenchmarkTickMeasurer::adjustMedianIterationCount(int)
{
    return 1;
}

YxBenchmarkEvent::~YxBenchmarkEvent() = default;

void YxBenchmarkEvent::start()
{
    // Restarting from 0 lets one object measure several loops in turn.
    eventCounter = 0;
    // A thread without a dispatcher processes no native events: the count
    // stays 0, which is the truth.
    if (YxAbstractEventDispatcher *dispatcher = YxAbstractEventDispatcher::instance())
        dispatcher->installNativeEventFilter(this);
}

YxList<YxBenchmarkMeasurerBase::Measurement> YxBenchmarkEvent::stop()
{
    // The filter comes off before the count is read; stop() has to run on the thread that called
    // start() to reach the same dispatcher.
    if (YxAbstractEventDispatcher *dispatcher = YxAbstractEventDispatcher::instance())
        dispatcher->removeNativeEventFilter(this);
    return { Measurement{ double(eventCounter), YxTest::Events } };
}

bool YxBenchmarkEvent::acceptsMeasurement(const Measurement &)
{
    return true;
}

int YxBenchmarkEvent::adjustIterationCount(int suggestion)
{
    return suggestion;
}

int YxBenchmarkEvent::adjustMedianIterationCount(int)
{
    return 1;
}

bool YxBenchmarkEvent::nativeEventFilter(const YxByteArray &, void *, long *)
{
    ++eventCounter;
    return false; // only counted, never consumed
}
