// Every row hands a job to a worker thread and returns as soon as the worker
// has taken it, so the worker's failure races the test thread's closing of
// the row. Even rows: the worker logs a warning the row declared with
// failOnWarning. Odd rows: the worker fails a check of its own. Each job's
// text is unique ("warning#<n>#", "check#<n>#"), so the report shows where
// each one landed.
#include <yxtest.h>

#include <yxlogging.h>
#include <yxmetatype.h>
#include <yxobject.h>

#include <atomic>
#include <thread>

#include <stdio.h>
#include <stdlib.h>

namespace {

std::atomic<int> posted{-1};   // the job the test thread handed over
std::atomic<int> taken{-1};    // the job the worker took
std::atomic<int> finished{-1}; // the job the worker is done with
std::atomic<bool> stopping{false};

void failOnWorker(int n)
{
    char text[32];
    snprintf(text, sizeof text, "check#%d#", n);
    YXVERIFY2(false, text);
}

void worker()
{
    int last = -1;
    while (!stopping.load()) {
        const int n = posted.load();
        if (n == last) {
            std::this_thread::yield();
            continue;
        }
        last = n;
        taken.store(n);
        if (n % 2 == 0)
            yxWarning("warning#%d#", n);
        else
            failOnWorker(n);
        finished.store(n);
    }
}

void waitFor(const std::atomic<int> &value, int n)
{
    while (value.load() != n)
        std::this_thread::yield();
}

int rowCount()
{
    const char *rows = getenv("FIXTURE_ROWS");
    return rows ? atoi(rows) : 200;
}

} // namespace

class ThreadVerdicts : public YxObject
{
    YX_OBJECT

private YX_SLOTS:
    void initTestCase() { thread = std::thread(worker); }
    void cleanupTestCase()
    {
        stopping.store(true);
        thread.join();
    }

    void race_data()
    {
        YxTest::addColumn<int>("n");
        for (int n = 0; n < rowCount(); ++n)
            YxTest::addRow("r%d", n) << n;
    }

    void race()
    {
        YXFETCH(int, n);
        // One job at a time: the previous one is done before this row hands
        // over its own, so a late failure can reach this row at most. (When
        // it arrives before the body, the body does not run: that row hands
        // over no job.)
        waitFor(finished, posted.load());
        if (n % 2 == 0) {
            char text[32];
            snprintf(text, sizeof text, "warning#%d#", n);
            YxTest::failOnWarning(text);
        }
        fprintf(stderr, "POSTED %d\n", n);
        posted.store(n);
        waitFor(taken, n);
    }

private:
    std::thread thread;
};

YXTEST_APPLESS_MAIN(ThreadVerdicts)
#include "threadverdicts_fixture.yxmeta"
