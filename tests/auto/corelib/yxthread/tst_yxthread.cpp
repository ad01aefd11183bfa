// Threads: start, run, wait with deadlines, thread identity everywhere,
// per-thread event dispatchers and loops, queued calls between threads, and
// the small synchronisation primitives.
#include <yxtest.h>

#include <yxcoreapplication.h>
#include <yxcoreevent.h>
#include <yxelapsedtimer.h>
#include <yxlogging.h>
#include <yxeventdispatcher.h>
#include <yxeventloop.h>
#include <yxthread.h>
#include <yxthreadsync.h>

#include <atomic>
#include <functional>
#include <memory>
#include <pthread.h>
#include <string.h>
#include <thread>

namespace {

// A thread whose body is a function.
class FunctionThread : public YxThread
{
public:
    explicit FunctionThread(std::function<void(FunctionThread *)> body) : m_body(std::move(body)) {}
    using YxThread::exec;

protected:
    void run() override { m_body(this); }

private:
    std::function<void(FunctionThread *)> m_body;
};

// Calls fn once, after ms, in the thread it was created in.
class SingleShot : public YxObject
{
public:
    SingleShot(int ms, std::function<void()> fn) : m_fn(std::move(fn)) { m_id = startTimer(ms); }

protected:
    void timerEvent(YxTimerEvent *event) override
    {
        if (event->timerId() != m_id)
            return;
        killTimer(m_id);
        m_fn();
    }

private:
    std::function<void()> m_fn;
    int m_id;
};

// Records the thread it receives user events in.
class EventProbe : public YxObject
{
public:
    std::atomic<YxThread *> seenIn{nullptr};
    std::atomic<int> received{0};

    bool event(YxEvent *event) override
    {
        if (event->type() < YxEvent::User)
            return YxObject::event(event);
        seenIn.store(YxThread::currentThread());
        received.fetch_add(1);
        return true;
    }
};

// Runs a loop of the calling thread until done() or the safety time-out.
bool waitUntil(const std::function<bool()> &done, int timeoutMs = 5000)
{
    YxElapsedTimer timer;
    timer.start();
    YxEventLoop loop;
    while (!done()) {
        if (timer.hasExpired(timeoutMs))
            return false;
        loop.processEvents(YxEventLoop::WaitForMoreEvents, 10);
    }
    return true;
}

} // namespace

class Emitter : public YxObject
{
    YX_OBJECT
public:
    std::atomic<YxThread *> slotThread{nullptr};
    std::atomic<int> slotValue{0};

YX_SIGNALS:
    void fired(int value);

public YX_SLOTS:
    void record(int value)
    {
        slotThread.store(YxThread::currentThread());
        slotValue.store(value);
    }
};

class tst_YxThread : public YxObject
{
    YX_OBJECT
private YX_SLOTS:
    void startRunWait();
    void waitWithDeadline();
    void currentThreadEverywhere();
    void priorities();
    void workerEventLoopAndExitCodes();
    void perThreadDispatchers();
    void queuedSignalsAcrossThreads();
    void interruptionRequest();
    void destroyedWhileRunning();
    void syncPrimitives();
};

void tst_YxThread::startRunWait()
{
    std::atomic<int> runs{0};
    std::atomic<YxThread *> inside{nullptr};
    char name[16] = {};
    FunctionThread thread([&](FunctionThread *) {
        inside.store(YxThread::currentThread());
        pthread_getname_np(pthread_self(), name, sizeof name);
        runs.fetch_add(1);
    });
    // The system keeps 15 bytes of a thread's name.
    thread.setObjectName(YxString::fromLatin1("worker thread name"));
    std::atomic<int> started{0};
    std::atomic<int> finished{0};
    YxObject::connect(&thread, &YxThread::started, [&] { started.fetch_add(1); });
    YxObject::connect(&thread, &YxThread::finished, [&] { finished.fetch_add(1); });

    YXVERIFY(!thread.isRunning());
    YXVERIFY(!thread.isFinished());
    YXVERIFY(thread.wait(0)); // never started counts as finished

    for (int round = 1; round <= 2; ++round) {
        thread.start();
        YXVERIFY(thread.wait(5000));
        YXVERIFY(thread.isFinished());
        YXVERIFY(!thread.isRunning());
        YXCOMPARE(runs.load(), round);
        YXCOMPARE(started.load(), round);
        YXCOMPARE(finished.load(), round);
        YXVERIFY(inside.load() == &thread);
        YXCOMPARE(static_cast<const char *>(name), "worker thread n");
    }

    // The same through a function; the thread owns a copy of it.
    std::atomic<int> calls{0};
    std::unique_ptr<YxThread> created(YxThread::create([&calls] { calls.fetch_add(1); }));
    YXVERIFY(!created->isRunning());
    created->start();
    YXVERIFY(created->wait(5000));
    YXCOMPARE(calls.load(), 1);
}

void tst_YxThread::waitWithDeadline()
{
    YxSemaphore gate;
    FunctionThread thread([&](FunctionThread *) { gate.tryAcquire(1, 10000); });
    thread.start();

    YxElapsedTimer timer;
    timer.start();
    YXVERIFY(!thread.wait(30));
    YXVERIFY(!thread.wait(YxDeadlineTimer(30)));
    YXCOMPARE_GE(timer.elapsed(), yxint64(55));
    YXVERIFY(!thread.wait(YxDeadlineTimer())); // already expired: just a look
    YXVERIFY(thread.isRunning());

    gate.release();
    YXVERIFY(thread.wait(YxDeadlineTimer(5000)));
    YXVERIFY(thread.isFinished());
}

void tst_YxThread::currentThreadEverywhere()
{
    YxThread *main = YxThread::currentThread();
    YXVERIFY(main);
    YXVERIFY(YxThread::currentThread() == main);
    YXVERIFY(YxThread::isMainThread());
    YXVERIFY(thread() == main);

    std::atomic<YxThread *> worker{nullptr};
    std::atomic<bool> workerIsMain{true};
    FunctionThread thread([&](FunctionThread *) {
        worker.store(YxThread::currentThread());
        workerIsMain.store(YxThread::isMainThread());
    });
    thread.start();
    YXVERIFY(thread.wait(5000));
    YXVERIFY(worker.load() == &thread);
    YXVERIFY(!workerIsMain.load());

    // A thread YxThread knows nothing about gets a thread object of its own,
    // and the objects it creates live in it.
    YxThread *foreign = nullptr;
    YxThread *foreignAgain = nullptr;
    YxThread *objectThread = nullptr;
    bool foreignRunning = false;
    std::thread other([&] {
        foreign = YxThread::currentThread();
        foreignAgain = YxThread::currentThread();
        foreignRunning = foreign && foreign->isRunning();
        YxObject object;
        objectThread = object.thread();
    });
    other.join();
    YXVERIFY(foreign);
    YXVERIFY(foreign != main && foreign != &thread);
    YXVERIFY(foreignAgain == foreign);
    YXVERIFY(objectThread == foreign);
    YXVERIFY(foreignRunning);
}

void tst_YxThread::priorities()
{
    // Priorities the process may not choose are dropped, never a reason not to run.
    const YxThread::Priority priorities[] = {YxThread::IdlePriority, YxThread::LowestPriority,
                                             YxThread::NormalPriority, YxThread::HighestPriority,
                                             YxThread::TimeCriticalPriority, YxThread::InheritPriority};
    for (YxThread::Priority priority : priorities) {
        std::atomic<bool> ran{false};
        FunctionThread thread([&](FunctionThread *) { ran.store(true); });
        thread.start(priority);
        YXVERIFY(thread.wait(5000));
        YXVERIFY2(ran.load(), "a thread did not run at some priority");
        YXCOMPARE(int(thread.priority()), int(priority));
    }
}

void tst_YxThread::workerEventLoopAndExitCodes()
{
    // The default run() is an event loop: events posted to an object moved
    // into the thread are handled there.
    {
        YxThread thread;
        EventProbe probe;
        probe.moveToThread(&thread);
        thread.start();
        YxCoreApplication::postEvent(&probe, new YxEvent(YxEvent::Type(YxEvent::User + 1)));
        YXVERIFY(waitUntil([&] { return probe.received.load() == 1; }));
        YXVERIFY(probe.seenIn.load() == &thread);
        thread.quit();
        YXVERIFY(thread.wait(5000));
    }

    // exit() ends exec() with its code, also when it comes before exec().
    std::atomic<int> lateCode{-1000};
    std::atomic<int> earlyCode{-1000};
    FunctionThread late([&](FunctionThread *self) { lateCode.store(self->exec()); });
    FunctionThread early([&](FunctionThread *self) {
        self->exit(4);
        earlyCode.store(self->exec());
    });
    late.start();
    early.start();
    YXVERIFY(early.wait(5000));
    YXCOMPARE(earlyCode.load(), 4);
    while (late.loopLevel() == 0 && late.isRunning())
        YxThread::msleep(1);
    late.exit(3);
    YXVERIFY(late.wait(5000));
    YXCOMPARE(lateCode.load(), 3);
}

void tst_YxThread::perThreadDispatchers()
{
    YxSemaphore ready;
    YxSemaphore release;
    std::atomic<YxEventDispatcher *> workerDispatcher{nullptr};
    FunctionThread thread([&](FunctionThread *) {
        workerDispatcher.store(YxEventDispatcher::instance());
        ready.release();
        release.acquire();
    });
    thread.start();
    YXVERIFY(ready.tryAcquire(1, 5000));

    YxEventDispatcher *mine = YxEventDispatcher::instance();
    YXVERIFY(mine);
    YXVERIFY(workerDispatcher.load());
    YXVERIFY(workerDispatcher.load() != mine);
    YXVERIFY(YxEventDispatcher::instance(&thread) == workerDispatcher.load());
    YXVERIFY(thread.eventDispatcher() == workerDispatcher.load());
    YXVERIFY(YxEventDispatcher::instance(YxThread::currentThread()) == mine);

    release.release();
    YXVERIFY(thread.wait(5000));
    YXVERIFY(thread.eventDispatcher() == nullptr); // went with its thread
}

void tst_YxThread::queuedSignalsAcrossThreads()
{
    // Worker to main: the slot of a main-thread object runs in the main thread.
    Emitter receiver;
    std::atomic<bool> emitted{false};
    FunctionThread thread([&](FunctionThread *self) {
        Emitter sender;
        YxObject::connect(&sender, &Emitter::fired, &receiver, &Emitter::record);
        YX_EMIT sender.fired(42);
        emitted.store(true);
        self->exec();
    });
    thread.start();
    YXVERIFY(waitUntil([&] { return receiver.slotValue == 42; }));
    YXVERIFY(emitted.load());
    YXVERIFY(receiver.slotThread.load() == YxThread::currentThread());

    // Main to worker: the slot of an object moved into the worker runs there.
    Emitter sender;
    Emitter worker;
    worker.moveToThread(&thread);
    YxObject::connect(&sender, &Emitter::fired, &worker, &Emitter::record);
    YX_EMIT sender.fired(7);
    YXVERIFY(waitUntil([&] { return worker.slotValue == 7; }));
    YXVERIFY(worker.slotThread.load() == &thread);

    thread.quit();
    YXVERIFY(thread.wait(5000));
}

void tst_YxThread::interruptionRequest()
{
    std::atomic<int> spins{0};
    FunctionThread thread([&](FunctionThread *self) {
        while (!self->isInterruptionRequested()) {
            spins.fetch_add(1);
            YxThread::msleep(1);
        }
    });
    thread.start();
    // The loop must have run before the request, however busy the machine.
    YXVERIFY(waitUntil([&] { return spins.load() > 0; }));
    YXVERIFY(!thread.wait(20));
    thread.requestInterruption();
    YXVERIFY(thread.wait(5000));

    thread.start(); // a new run starts without the old request
    YXVERIFY(!thread.wait(20));
    thread.requestInterruption();
    YXVERIFY(thread.wait(5000));
}

void tst_YxThread::destroyedWhileRunning()
{
    // A programming error, but it must neither crash nor leave the thread
    // running on a dead object.
    auto *thread = new YxThread;
    thread->start();
    while (thread->loopLevel() == 0)
        YxThread::msleep(1);
    YxTest::ignoreMessage(YxWarningMsg, "YxThread: Destroyed while thread is still running");
    delete thread;
}

void tst_YxThread::syncPrimitives()
{
    YxMutex mutex;
    YxWaitCondition condition;
    YxSemaphore holding;
    YxSemaphore done;

    // tryLock with a time-out fails while another thread holds the mutex.
    FunctionThread holder([&](FunctionThread *) {
        mutex.lock();
        holding.release();
        done.acquire();
        mutex.unlock();
    });
    holder.start();
    YXVERIFY(holding.tryAcquire(1, 5000));
    YxElapsedTimer timer;
    timer.start();
    YXVERIFY(!mutex.tryLock(30));
    YXCOMPARE_GE(timer.elapsed(), yxint64(25));
    done.release();
    YXVERIFY(holder.wait(5000));
    YXVERIFY(mutex.tryLock());
    mutex.unlock();

    // A wait without a wake-up times out; a wake-up ends it.
    {
        YxMutexLocker locker(&mutex);
        YXVERIFY(!condition.wait(&mutex, 20ul));
    }
    bool flag = false;
    FunctionThread waker([&](FunctionThread *) {
        YxThread::msleep(10);
        YxMutexLocker locker(&mutex);
        flag = true;
        condition.wakeAll();
    });
    {
        YxMutexLocker locker(&mutex);
        waker.start();
        const YxDeadlineTimer deadline(5000);
        while (!flag && !deadline.hasExpired())
            condition.wait(&mutex, deadline);
        YXVERIFY(flag);
    }
    YXVERIFY(waker.wait(5000));

    YxSemaphore sem(2);
    YXVERIFY(sem.tryAcquire(2));
    YXVERIFY(!sem.tryAcquire(1));
    YXVERIFY(!sem.tryAcquire(1, 10));
    sem.release(3);
    YXCOMPARE(sem.available(), 3);
}

YXTEST_MAIN(tst_YxThread)
#include "tst_yxthread.yxmeta"
