// Worker threads log while the test thread checks and moves from row to row;
// tst_stress reads every report of a run back and counts the messages.
#include <yxtest.h>
#include <yxlogging.h>
#include <yxobject.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {
int envInt(const char *name, int fallback)
{
    const char *value = std::getenv(name);
    return value ? std::atoi(value) : fallback;
}
} // namespace

class StressScenario : public YxObject
{
    YX_OBJECT

private YX_SLOTS:
    void concurrentMessages_data()
    {
        YxTest::addColumn<int>("row");
        for (int row = 0; row < envInt("STRESS_ROWS", 4); ++row)
            YxTest::newRow(("row " + std::to_string(row)).c_str()) << row;
    }

    void concurrentMessages()
    {
        YXFETCH(int, row);
        const int threads = envInt("STRESS_THREADS", 4);
        const int messages = envInt("STRESS_MESSAGES", 250);
        std::vector<std::thread> workers;
        for (int t = 0; t < threads; ++t) {
            workers.emplace_back([=] {
                for (int i = 0; i < messages; ++i)
                    yxWarning("stress-%d-%d-%d <&\"'>", row, t, i);
            });
        }
        // The test thread keeps checking while the workers log.
        for (int i = 0; i < 20000; ++i) {
            YXCOMPARE(i % 7, i % 7);
            YXVERIFY(i >= 0);
        }
        for (std::thread &worker : workers)
            worker.join();
    }
};

YXTEST_APPLESS_MAIN(StressScenario)
#include "stress_scenario.yxmeta"
