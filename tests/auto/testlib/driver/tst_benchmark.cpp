// The acceptance rule and the bound on doubling, driven by measurements the
// test chooses, and the measurers' fixed answers.
#include <yxtest.h>

#include <yxbenchmark.h>
#include <yxbenchmarkmeasurement.h>

#include <yxcoreapplication.h>
#include <yxcoreevent.h>
#include <yxobject.h>

#include <math.h>

namespace {

using Measurement = YxBenchmarkMeasurerBase::Measurement;

YxList<Measurement> reading(double value)
{
    return { Measurement{ value, YxTest::WalltimeMilliseconds } };
}

// Method data of its own, so that the running test function's state is left
// alone; the global settings are restored on destruction.
class Sandbox
{
public:
    Sandbox()
        : savedMethod(YxBenchmarkTestMethodData::current),
          global(*YxBenchmarkGlobalData::current),
          saved{ global.minimumValue, global.iterationCount }
    {
        YxBenchmarkTestMethodData::current = &method;
        method.beginDataRun();
    }
    ~Sandbox()
    {
        global.minimumValue = saved.minimumValue;
        global.iterationCount = saved.iterationCount;
        YxBenchmarkTestMethodData::current = savedMethod;
    }
    YxBenchmarkTestMethodData method;
    YxBenchmarkTestMethodData *savedMethod;
    YxBenchmarkGlobalData &global;
    struct { int minimumValue; int iterationCount; } saved;
};

} // namespace

class TestBenchmark : public YxObject
{
    YX_OBJECT
private YX_SLOTS:
    void wallClockThreshold();
    void minimumValue();
    void doublingIsBounded();
    void fixedCountAndSingleRun();
    void singleRunInsideRepeatedLoop();
    void emptyLoopIsMeasured();
    void eventCounter();
};

void TestBenchmark::wallClockThreshold()
{
    YXCOMPARE(YxBenchmarkGlobalData::current->mode, YxBenchmarkGlobalData::WallTime);
    Sandbox box;
    YXCOMPARE(box.method.iterationCount, 1);
    box.method.setResults(reading(50.0));
    YXVERIFY(!box.method.resultAccepted);
    YXCOMPARE(box.method.iterationCount, 2);
    YXCOMPARE(box.method.results.size(), 1);
    YXCOMPARE(box.method.results.first().iterations, 2); // the doubled count is recorded
    box.method.setResults(reading(51.0));
    YXVERIFY(box.method.resultAccepted);
    YXCOMPARE(box.method.iterationCount, 2);
    YXVERIFY(box.method.hasResults);
}

void TestBenchmark::minimumValue()
{
    Sandbox box;
    box.global.minimumValue = 10;
    const struct {
        double value;
        bool accepted;
    } cases[] = { { 10.0, false }, { NAN, false }, { 60.0, true }, { 10.5, true } };
    for (const auto &c : cases) {
        box.method.resultAccepted = false;
        box.method.setResults(reading(c.value));
        YXCOMPARE(box.method.resultAccepted, c.accepted);
    }
}

void TestBenchmark::doublingIsBounded()
{
    // A measurement that never grows ends the run once the count reached
    // 2^30 instead of overflowing.
    Sandbox box;
    int calls = 0;
    int expected = 1;
    while (!box.method.resultAccepted && calls < 100) {
        YXCOMPARE(box.method.iterationCount, expected);
        box.method.setResults(reading(0.0));
        ++calls;
        if (expected < YxBenchmarkTestMethodData::maximumIterationCount)
            expected *= 2;
    }
    YXVERIFY(box.method.resultAccepted);
    YXVERIFY(box.method.acceptedAtBound);
    YXCOMPARE(calls, 31);
    YXCOMPARE(box.method.iterationCount, 1 << 30);
    YXCOMPARE(box.method.results.last().iterations, 1 << 30);
}

void TestBenchmark::fixedCountAndSingleRun()
{
    {
        Sandbox box;
        box.global.iterationCount = 7;
        box.method.beginDataRun();
        YXCOMPARE(box.method.iterationCount, 7);
        box.method.setResults(reading(0.0));
        YXVERIFY(box.method.resultAccepted);
        YXCOMPARE(box.method.results.first().iterations, 7);
    }
    {
        Sandbox box;
        int passes = 0;
        YXBENCHMARK_ONCE {
            ++passes;
        }
        YXCOMPARE(passes, 1);
        YXVERIFY(box.method.runOnce);
        YXVERIFY(box.method.resultAccepted);
        // Stays single for the rest of the function, even for YXBENCHMARK.
        YXBENCHMARK {
            ++passes;
        }
        YXCOMPARE(passes, 2);
        YXCOMPARE(box.method.results.first().iterations, 1);
        YXVERIFY(box.method.results.first().fromBenchmarkLoop);
    }
    {
        Sandbox box;
        YxTest::setBenchmarkResult(3.5, YxTest::BytesPerSecond);
        YXCOMPARE(box.method.results.size(), 1);
        const YxBenchmarkResult &r = box.method.results.first();
        YXCOMPARE(r.measurement.value, 3.5);
        YXCOMPARE(r.measurement.metric, YxTest::BytesPerSecond);
        YXCOMPARE(r.iterations, 1);
        YXVERIFY(!r.fromBenchmarkLoop);
    }
}

void TestBenchmark::singleRunInsideRepeatedLoop()
{
    // The single run makes the pass of the loop around it its last, as it
    // would had the single run come first.
    Sandbox box;
    box.global.iterationCount = 5;
    box.method.beginDataRun();
    int outer = 0;
    int inner = 0;
    YXBENCHMARK {
        ++outer;
        YXBENCHMARK_ONCE {
            ++inner;
        }
    }
    YXCOMPARE(outer, 1);
    YXCOMPARE(inner, 1);
    YXCOMPARE(box.method.results.size(), 2);
}

void TestBenchmark::emptyLoopIsMeasured()
{
    // An empty block still runs its passes: the wall-clock measurement grows
    // with their count and is accepted long before the doubling bound. Were
    // the loop folded away, every measurement would be 0 up to the bound.
    Sandbox box;
    YXCOMPARE(YxBenchmarkGlobalData::current->mode, YxBenchmarkGlobalData::WallTime);
    while (!box.method.resultAccepted) {
        YXBENCHMARK {
        }
    }
    YXVERIFY(!box.method.acceptedAtBound);
    YXVERIFY2(box.method.iterationCount < YxBenchmarkTestMethodData::maximumIterationCount,
              YxTest::toString(box.method.iterationCount));
}

void TestBenchmark::eventCounter()
{
    YxBenchmarkEvent counter;
    YXVERIFY(!counter.needsWarmupRun());
    YXCOMPARE(counter.adjustIterationCount(3), 3);
    YXCOMPARE(counter.adjustMedianIterationCount(5), 1);

    counter.start();
    YxList<Measurement> m = counter.stop();
    YXCOMPARE(m.size(), 1);
    YXCOMPARE(m.first().value, 0.0);
    YXCOMPARE(m.first().metric, YxTest::Events);
    YXVERIFY(counter.acceptsMeasurement(m.first()));

    // Posting wakes the dispatcher: processing it is a native event, seen
    // while the counter is installed and not after.
    YxObject receiver;
    counter.start();
    YxCoreApplication::postEvent(&receiver, new YxEvent(YxEvent::User));
    YxCoreApplication::processEvents();
    m = counter.stop();
    YXVERIFY2(m.first().value >= 1.0, YxTest::toString(m.first().value));
    YxCoreApplication::postEvent(&receiver, new YxEvent(YxEvent::User));
    YxCoreApplication::processEvents();
    counter.start();
    YXCOMPARE(counter.stop().first().value, 0.0);

    YxBenchmarkTickMeasurer ticks;
    YXCOMPARE(ticks.adjustIterationCount(16), 1);
    YXVERIFY(ticks.needsWarmupRun());
}

YXTEST_MAIN(TestBenchmark)
#include "tst_benchmark.yxmeta"
