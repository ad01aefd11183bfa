// The repetition protocol with a measurer whose readings are scripted: the
// wall-clock acceptance rule (more than 50 ms) decides, the pass count
// doubles until a reading is accepted, and the median run is delivered.
#include <yxtest.h>

#include <yxbenchmark.h>
#include <yxbenchmarkmeasurement.h>

#include <yxlogging.h>
#include <yxobject.h>

#include <initializer_list>

namespace {

class ScriptedMeasurer final : public YxBenchmarkMeasurerBase
{
public:
    explicit ScriptedMeasurer(std::initializer_list<double> values) : script(values) {}

    void start() override {}
    YxList<Measurement> stop() override
    {
        const double value = next < script.size() ? script.at(next) : 0.0;
        ++next;
        return { Measurement{ value, YxTest::WalltimeMilliseconds } };
    }
    bool acceptsMeasurement(const Measurement &m) override { return wallClock.acceptsMeasurement(m); }
    int adjustIterationCount(int suggestion) override { return suggestion; }
    int adjustMedianIterationCount(int) override { return 1; }
    bool needsWarmupRun() override { return true; }

private:
    YxBenchmarkTimeMeasurer wallClock;
    YxList<double> script;
    yxsizetype next = 0;
};

// Installs the script once per test function: the function runs again for
// every reading the protocol asks for.
void useScript(std::initializer_list<double> values)
{
    static const char *installedFor = nullptr;
    if (installedFor == YxTest::currentTestFunction())
        return;
    installedFor = YxTest::currentTestFunction();
    YxBenchmarkGlobalData *global = YxBenchmarkGlobalData::current;
    delete global->measurer;
    global->measurer = new ScriptedMeasurer(values);
}

} // namespace

class BenchmarkProtocol : public YxObject
{
    YX_OBJECT

private YX_SLOTS:
    // Warm-up: 50 is rejected, 51 accepted. Accumulation run 1: 50, 50, 51
    // (4 passes, 12.75 per pass); run 2: 51 (1 pass); run 3: 25, 200 (2
    // passes, 100 per pass). Without -median only run 1 happens; with
    // -median 3 the middle run per pass, run 2, is delivered.
    void threshold()
    {
        useScript({ 50, 51, 50, 50, 51, 51, 25, 200 });
        int passes = 0;
        YXBENCHMARK {
            ++passes;
        }
        // Through the log, so that every format shows each invocation in
        // its place (a report written at the end cannot interleave output).
        yxDebug("passes: %d", passes);
    }

    // Never above 50: the pass count stops doubling at 2^30, the last
    // reading is taken and the row says it was never accepted. The script
    // decides, not the passes, so the loop leaves after its first pass
    // rather than run 2^31 of them.
    void neverAccepted()
    {
        useScript({});
        YXBENCHMARK {
            break;
        }
    }
};

YXTEST_MAIN(BenchmarkProtocol)
#include "tst_benchmarkprotocol.yxmeta"
