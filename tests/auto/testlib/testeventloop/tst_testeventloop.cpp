// tst_testeventloop.cpp - waiting in the test event loop: time-outs, ending a
// wait early from the same thread, a timer or a worker thread, nested waits,
// waking up as soon as a check fails, and the shared instance's lifetime.
#include "../testlog/childprocess.h"

#include <yxbytearray.h>
#include <yxcoreapplication.h>
#include <yxcoreevent.h>
#include <yxelapsedtimer.h>
#include <yxmetamethod.h>
#include <yxobject.h>
#include <yxtest.h>
#include <yxtesteventloop.h>
#include <yxthread.h>

#include <functional>
#include <memory>

namespace {

// Far below the one-minute waits the early-ending cases start, far above
// anything a loaded machine needs to deliver a timer or a queued call.
constexpr yxint64 wellBeforeTheTimeout = 30000;

// Runs action once, from a timer event, after ms milliseconds.
class Later : public YxObject
{
public:
    Later(int ms, std::function<void()> action) : m_action(std::move(action)), m_id(startTimer(ms)) {}

protected:
    void timerEvent(YxTimerEvent *event) override
    {
        if (event->timerId() != m_id)
            return;
        killTimer(m_id);
        m_id = 0;
        m_action();
    }

private:
    std::function<void()> m_action;
    int m_id;
};

} // namespace

class TestEventLoop : public YxObject
{
    YX_OBJECT
private YX_SLOTS:
    void timesOut();
    void exitLoopEndsTheWait();
    void exitLoopWhileIdle();
    void nestedWaits();
    void destroyedWhileWaiting();
    void failureWakesTheWait();
    void sharedInstance();
};

void TestEventLoop::timesOut()
{
    YxTestEventLoop loop;
    YXVERIFY(!loop.timeout());
    // Timers of the object other than the time-out's must not end the wait.
    const int foreign = loop.startTimer(1);
    YXVERIFY(foreign != 0);

    YxElapsedTimer clock;
    clock.start();
    loop.enterLoopMSecs(100);
    const yxint64 waited = clock.elapsed();
    loop.killTimer(foreign);

    YXVERIFY(loop.timeout());
    YXVERIFY2(waited >= 100, YxByteArray::number(waited).constData());

    // The next wait starts with the flag clear, and ending it early leaves it so.
    YxMetaObject::invokeMethod(&loop, "exitLoop", Yx::QueuedConnection);
    loop.enterLoop(60);
    YXVERIFY(!loop.timeout());
}

void TestEventLoop::exitLoopEndsTheWait()
{
    struct Case
    {
        const char *name;
        std::function<void(YxTestEventLoop *, std::unique_ptr<Later> &)> arrange;
    };
    YxThread *worker = nullptr;
    const Case cases[] = {
        { "queued call",
          [](YxTestEventLoop *loop, std::unique_ptr<Later> &) {
              YXVERIFY(YxMetaObject::invokeMethod(loop, "exitLoop", Yx::QueuedConnection));
          } },
        { "direct call from a timer",
          [](YxTestEventLoop *loop, std::unique_ptr<Later> &later) {
              later.reset(new Later(5, [loop] { loop->exitLoop(); }));
          } },
        // From the worker, exitLoop() hands itself over as a queued call: the
        // wait ends whether the worker runs before or during it.
        { "worker thread",
          [&worker](YxTestEventLoop *loop, std::unique_ptr<Later> &) {
              worker = YxThread::create([loop] { loop->exitLoop(); });
              worker->start();
          } },
    };
    for (const Case &c : cases) {
        YxTestEventLoop loop;
        std::unique_ptr<Later> later;
        c.arrange(&loop, later);
        YxElapsedTimer clock;
        clock.start();
        loop.enterLoop(60);
        const yxint64 waited = clock.elapsed();
        if (worker) {
            YXVERIFY(worker->wait());
            delete worker;
            worker = nullptr;
        }
        YXVERIFY2(!loop.timeout(), c.name);
        YXVERIFY2(waited < wellBeforeTheTimeout, c.name);
    }
}

void TestEventLoop::exitLoopWhileIdle()
{
    YxTestEventLoop loop;
    loop.enterLoopMSecs(10);
    YXVERIFY(loop.timeout());

    // Nothing to end: the flag of the last wait stays, and the call is not
    // kept for the next wait, which runs into its time-out.
    loop.exitLoop();
    YXVERIFY(loop.timeout());
    loop.enterLoopMSecs(50);
    YXVERIFY(loop.timeout());
}

void TestEventLoop::nestedWaits()
{
    YxTestEventLoop loop;

    // The inner wait times out; the outer one is then ended by exitLoop()
    // and must not report the inner wait's time-out as its own.
    bool innerTimedOut = false;
    Later first(0, [&] {
        loop.enterLoopMSecs(20);
        innerTimedOut = loop.timeout();
        loop.exitLoop();
    });
    loop.enterLoop(60);
    YXVERIFY(innerTimedOut);
    YXVERIFY(!loop.timeout());

    // The outer time-out expires while the inner wait runs: the inner wait
    // is not ended by it (it ends through exitLoop()), the outer one then
    // returns and reports its time-out.
    bool innerEnded = false;
    bool innerReportedTimeout = true;
    Later second(0, [&] {
        Later ender(200, [&] { loop.exitLoop(); });
        loop.enterLoop(60);
        innerEnded = true;
        innerReportedTimeout = loop.timeout();
    });
    YxElapsedTimer clock;
    clock.start();
    loop.enterLoopMSecs(20);
    YXVERIFY(innerEnded);
    YXVERIFY(!innerReportedTimeout);
    YXVERIFY(loop.timeout());
    YXVERIFY(clock.elapsed() < wellBeforeTheTimeout);
}

void TestEventLoop::destroyedWhileWaiting()
{
    // Both waits return at once and touch nothing of the dead object.
    YxTestEventLoop *loop = new YxTestEventLoop;
    Later outer(0, [loop] {
        Later killer(0, [loop] { delete loop; });
        loop->enterLoop(60);
    });
    YxElapsedTimer clock;
    clock.start();
    loop->enterLoop(60);
    YXVERIFY(clock.elapsed() < wellBeforeTheTimeout);
}

void TestEventLoop::failureWakesTheWait()
{
    // Each scenario waits a minute in the shared loop and fails 10 ms in.
    const char *const scenarios[] = { "failInTimer", "warningTurnedFailure" };
    for (const char *name : scenarios) {
        YxElapsedTimer clock;
        clock.start();
        const ChildResult r = runChild(SCENARIOS, { name });
        const yxint64 took = clock.elapsed();
        YXVERIFY2(r.exitCode == 1, (YxByteArray(name) + "\n" + r.out + r.err).constData());
        YXVERIFY2(r.out.contains(YxByteArray("FAIL!  : Scenarios::") + name + "()"), r.out.constData());
        YXVERIFY2(r.out.contains("woke up: timeout=0"), r.out.constData());
        YXVERIFY2(took < wellBeforeTheTimeout, name);
    }
}

void TestEventLoop::sharedInstance()
{
    YxTestEventLoop &loop = YxTestEventLoop::instance();
    YXVERIFY(loop.parent() == YxCoreApplication::instance());
    YXVERIFY(&YxTestEventLoop::instance() == &loop);

    const ChildResult r = runChild(SCENARIOS, { "lifetime" });
    YXCOMPARE(r.exitCode, 0);
    YXCOMPARE(r.out, YxByteArray("owned by the application: yes\n"
                                 "same object again: yes\n"
                                 "destroyed with it: yes\n"
                                 "fresh one owned by the new application: yes\n"
                                 "without application, no parent: yes\n"));
}

YXTEST_MAIN(TestEventLoop)
#include "tst_testeventloop.yxmeta"
