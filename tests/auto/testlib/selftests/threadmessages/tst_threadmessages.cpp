// Messages logged on other threads reach the report too, and count against
// the expectations that the test thread declared.
#include <yxtest.h>
#include <yxlogging.h>
#include <yxobject.h>

#include <thread>

class ThreadMessages : public YxObject
{
    YX_OBJECT

private YX_SLOTS:
    void loggedFromThread()
    {
        std::thread worker([] { yxWarning("a warning from a worker thread"); });
        worker.join();
    }

    void expectedFromThread()
    {
        YxTest::ignoreMessage(YxWarningMsg, "expected from a worker");
        std::thread worker([] { yxWarning("expected from a worker"); });
        worker.join();
    }

    void failOnWarningFromThread()
    {
        YxTest::failOnWarning("bad news from a worker");
        std::thread worker([] { yxWarning("bad news from a worker"); });
        worker.join();
    }

    void manyThreads()
    {
        // Every expectation is consumed exactly once, whatever the order.
        for (int i = 0; i < 8; ++i)
            YxTest::ignoreMessage(YxDebugMsg, "worker done");
        std::thread workers[8];
        for (std::thread &t : workers)
            t = std::thread([] { yxDebug("worker done"); });
        for (std::thread &t : workers)
            t.join();
    }
};

YXTEST_APPLESS_MAIN(ThreadMessages)
#include "tst_threadmessages.yxmeta"
