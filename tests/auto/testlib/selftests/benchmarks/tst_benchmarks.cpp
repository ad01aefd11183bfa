// Benchmark results whose values do not depend on the machine: values set by
// the test, and native events counted with a fixed pass count. Run with
// -eventcounter -iterations 3.
#include <yxtest.h>

#include <yxcoreapplication.h>
#include <yxcoreevent.h>
#include <yxmetatype.h>
#include <yxobject.h>
#include <yxstring.h>

class Benchmarks : public YxObject
{
    YX_OBJECT

private YX_SLOTS:
    void ownValue_data()
    {
        YxTest::addColumn<double>("value");
        YxTest::addColumn<int>("metric");
        YxTest::newRow("small") << 0.000123456 << int(YxTest::WalltimeMilliseconds);
        YxTest::newRow("large") << 1234567.0 << int(YxTest::BytesPerSecond);
        YxTest::newRow("events") << 42.0 << int(YxTest::Events);
    }
    void ownValue()
    {
        YXFETCH(double, value);
        YXFETCH(int, metric);
        YxTest::setBenchmarkResult(value, YxTest::YxBenchmarkMetric(metric));
    }

    // One posted event per pass: the dispatcher wakes up once for it.
    void postedEvents()
    {
        YxObject receiver;
        YXBENCHMARK {
            YxCoreApplication::postEvent(&receiver, new YxEvent(YxEvent::User));
            YxCoreApplication::processEvents();
        }
    }

    // Nothing is processed: zero events, accepted at once.
    void noEvents()
    {
        int passes = 0;
        YXBENCHMARK {
            ++passes;
        }
        YXCOMPARE(passes, 3);
    }

    void once()
    {
        int passes = 0;
        YXBENCHMARK_ONCE {
            ++passes;
        }
        YXCOMPARE(passes, 1);
    }

    // Runs of 10, 0, 10, 10, ...: a run that adds nothing does not end a
    // -minimumtotal repetition while later runs still add to the total.
    void sometimesNothing()
    {
        static int invocation = 0;
        const double values[] = { 10, 0, 10, 10 };
        YxTest::setBenchmarkResult(values[invocation++ % 4], YxTest::Events);
    }

    // A failed row delivers no result.
    void failing()
    {
        YXBENCHMARK {
        }
        YXFAIL("measured, then failed");
    }
};

YXTEST_MAIN(Benchmarks)
#include "tst_benchmarks.yxmeta"
