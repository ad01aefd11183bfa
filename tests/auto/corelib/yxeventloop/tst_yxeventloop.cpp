// Event loops, timers, deferred deletes and native event filters, without an
// application object: all of it must work per thread on its own.
#include <yxtest.h>

#include <yxabstractnativeeventfilter.h>
#include <yxbytearray.h>
#include <yxcoreapplication.h>
#include <yxcoreevent.h>
#include <yxelapsedtimer.h>
#include <yxlogging.h>
#include <yxeventdispatcher.h>
#include <yxeventloop.h>
#include <yxthread.h>

#include <functional>
#include <poll.h>
#include <stdio.h>
#include <unistd.h>
#include <string>
#include <vector>

namespace {

// Calls fn when its timer expires: once (the timer is killed first) or on
// every expiry.
class Callback : public YxObject
{
public:
    // The timer starts in the constructor, but fn runs only when a loop or dispatcher of this
    // thread delivers the event. A test can therefore create its callbacks first and call exec()
    // afterwards. What fn captures by reference must outlive this object.
    Callback(int ms, std::function<void()> fn, bool repeat = false)
        : m_fn(std::move(fn)), m_repeat(repeat)
    {
        m_id = startTimer(ms, Yx::PreciseTimer);
    }
    // A one-shot returns 0 here once it has fired; a repeating callback keeps its id.
    int id() const { return m_id; }
    int fired = 0;

protected:
    void timerEvent(YxTimerEvent *event) override
    {
        if (event->timerId() != m_id)
            return;
        // The timer is killed before fn runs because fn may run a nested loop, which could
        // otherwise deliver the same one-shot again.
        if (!m_repeat) {
            killTimer(m_id);
            m_id = 0;
        }
        // Counted before the call, so fn sees the current expiry included: on the third one it
        // reads 3.
        ++fired;
        m_fn();
    }

private:
    std::function<void()> m_fn;
    bool m_repeat;
    int m_id = 0;
};

// Clears *alive when destroyed.
class Tracked : public YxObject
{
public:
    // The flag lies outside the object so that it can still be read after the deletion. It has to
    // outlive the object.
    explicit Tracked(bool *alive) : m_alive(alive) { *m_alive = true; }
    ~Tracked() override { *m_alive = false; }

private:
    bool *m_alive;
};

class CountingFilter : public YxAbstractNativeEventFilter
{
public:
    // What message points to depends on eventType: an int holding the timer id for "yx_timer", a
    // pollfd for "yx_fd". The type is therefore compared before each cast. Returning true keeps
    // the event from its receiver.
    bool nativeEventFilter(const YxByteArray &eventType, void *message, long *) override
    {
        const std::string type(eventType.constData(), static_cast<size_t>(eventType.size()));
        if (type == "yx_wakeup")
            ++wakeUps;
        else if (type == "yx_timer" && *static_cast<int *>(message) == watchedTimer)
            ++timers;
        else if (type == "yx_fd" && static_cast<pollfd *>(message)->fd == watchedFd)
            ++descriptors;
        // Applies to every timer, not just the watched one, and comes after the counting, so
        // swallowed expiries of the watched timer are still counted.
        return swallowTimers && type == "yx_timer";
    }
    int wakeUps = 0;
    int timers = 0;
    int descriptors = 0;
    // The initial 0 and, below, -1 stand for nothing watched: a killed one-shot also uses 0, and
    // -1 is no valid descriptor.
    int watchedTimer = 0;
    int watchedFd = -1;
    bool swallowTimers = false;
};

// Ends loop with code after ms, unless the test ended it before.
class ExitAfter : public YxThread
{
public:
    // Keeps a bare pointer to the loop, so the caller must wait for this thread before the loop
    // goes out of scope.
    ExitAfter(YxEventLoop *loop, int ms, int code) : m_loop(loop), m_ms(ms), m_code(code) {}

protected:
    void run() override
    {
        // The loop must be running before exit() means anything.
        while (!m_loop->isRunning())
            msleep(1);
        // The delay gives the loop time to settle into its wait, so that exit() has to wake it
        // from there.
        msleep(static_cast<unsigned long>(m_ms));
        m_loop->exit(m_code);
    }

private:
    YxEventLoop *m_loop;
    int m_ms;
    int m_code;
};

} // namespace

class tst_YxEventLoop : public YxObject
{
    YX_OBJECT
private YX_SLOTS:
    void execReturnsExitCode();
    void exitOutsideExecIsIgnored();
    void nestedLoops();
    void execWhileRunningWarns();
    void exitFromAnotherThread();
    void timersFireAndStop();
    void timerOfDestroyedObjectNeverFires();
    void deferredDeleteWaitsForItsLevel();
    void processEventsWithTimeLimit();
    void nativeFilterCountsWakeUpsAndTimers();
    void nativeFilterSwallowsAndDetaches();
    void descriptorNotifications();
};

void tst_YxEventLoop::execReturnsExitCode()
{
    // Zero and a negative value are included because each code must come back unchanged.
    const int codes[] = {0, 1, -5, 42};
    for (int code : codes) {
        YxEventLoop loop;
        bool runningInside = false;
        Callback cb(1, [&] {
            // Sampled inside the handler, the only place where the test has control while exec()
            // is running.
            runningInside = loop.isRunning();
            loop.exit(code);
        });
        YXCOMPARE(loop.exec(), code);
        YXVERIFY(runningInside);
        YXVERIFY(!loop.isRunning());
    }
}

void tst_YxEventLoop::exitOutsideExecIsIgnored()
{
    YxEventLoop loop;
    // Were the 9 remembered, the exec() below would return it instead of the 1 from the callback.
    loop.exit(9); // not running: must not leak into the next exec()
    Callback cb(5, [&] { loop.exit(1); });
    YXCOMPARE(loop.exec(), 1);
}

void tst_YxEventLoop::nestedLoops()
{
    YxEventLoop outer;
    std::vector<std::string> trace;
    int innerCode = -100;
    bool outerRunningDuringInner = false;

    // At 1 ms this handler starts the inner loop and does not return until that loop has ended, so
    // the outer loop is still inside its own exec(). About 5 ms later endInner ends the inner loop
    // only, with code 2, and at 40 ms endOuter ends the outer one with code 1.
    Callback startInner(1, [&] {
        YxEventLoop inner;
        Callback endInner(5, [&] {
            outerRunningDuringInner = outer.isRunning();
            trace.push_back("inner exit");
            inner.exit(2);
        });
        innerCode = inner.exec();
        trace.push_back("inner returned");
    });
    // Fires after the inner loop ended: only the outer loop can deliver it.
    Callback endOuter(40, [&] {
        trace.push_back("outer exit");
        outer.exit(1);
    });

    YXCOMPARE(outer.exec(), 1);
    YXCOMPARE(innerCode, 2);
    YXVERIFY(outerRunningDuringInner);
    // "inner returned" before "outer exit" shows that control came back to the handler before the
    // outer loop went on.
    const std::vector<std::string> expected = {"inner exit", "inner returned", "outer exit"};
    YXVERIFY(trace == expected);
    // Each exec() must take back the level it added, whichever loop ended first.
    YXCOMPARE(YxThread::currentThread()->loopLevel(), 0);
}

void tst_YxEventLoop::execWhileRunningWarns()
{
    YxEventLoop loop;
    int nestedResult = 0;
    Callback cb(1, [&] {
        char message[128];
        // The warning contains the loop's address, so the expected text has to be built at run
        // time. It is registered before the call that emits it.
        yxsnprintf(message, sizeof message, "YxEventLoop::exec: instance %p has already called exec()",
                   static_cast<void *>(&loop));
        YxTest::ignoreMessage(YxWarningMsg, message);
        // The refused call returns -1 at once and leaves the running exec() alone, which then
        // still ends with 3.
        nestedResult = loop.exec();
        loop.exit(3);
    });
    YXCOMPARE(loop.exec(), 3);
    YXCOMPARE(nestedResult, -1);
}

void tst_YxEventLoop::exitFromAnotherThread()
{
    // Nothing else happens in this thread: only the cross-thread wake-up can
    // end the wait in poll().
    YxEventLoop loop;
    ExitAfter worker(&loop, 30, 7);
    // If the wake-up were lost, this would end the loop with -99 after ten seconds, so the test
    // fails instead of hanging.
    Callback safety(10000, [&] { loop.exit(-99); });
    YxElapsedTimer timer;
    timer.start();
    worker.start();
    YXCOMPARE(loop.exec(), 7);
    // The worker uses loop, so it must have finished before either of them is destroyed.
    YXVERIFY(worker.wait(5000));
    // The clock starts before the worker, whose sleep is 30 ms; 25 leaves some slack.
    YXCOMPARE_GE(timer.elapsed(), yxint64(25));
}

void tst_YxEventLoop::timersFireAndStop()
{
    YxEventLoop loop;
    YxEventDispatcher *dispatcher = YxEventDispatcher::instance();
    YXVERIFY(dispatcher);

    Callback *repeating = nullptr;
    Callback far(10000, [] {});
    // The -2 lies outside the accepted range, so a timer that failed to start fails the check. A
    // fresh timer may have lost up to a second on a slow machine.
    int remaining = far.id() ? dispatcher->remainingTime(far.id()) : -2;
    YXVERIFY2(remaining > 9000 && remaining <= 10000, "remainingTime of a fresh 10 s timer");

    // In 100 ms a 5 ms timer could expire about twenty times, so a count of exactly 3 shows that
    // unregistering took effect.
    Callback end(100, [&] { loop.exit(0); });
    // The lambda needs the pointer that new has yet to return. Capturing the variable by reference
    // works because no timer event is delivered before exec(). The timer is unregistered from
    // inside its own handler, which the dispatcher has to withstand.
    repeating = new Callback(5, [&] {
        if (repeating->fired == 3)
            dispatcher->unregisterTimer(repeating->id());
    }, true);
    const int repeatingId = repeating->id();
    YXVERIFY(repeatingId > 0);
    YXVERIFY(repeatingId != far.id() && repeatingId != end.id());

    loop.exec();
    YXCOMPARE(repeating->fired, 3);
    // An id that is no longer registered has a remaining time of -1, and unregistering it again
    // returns false.
    YXCOMPARE(dispatcher->remainingTime(repeatingId), -1);
    YXVERIFY(!dispatcher->unregisterTimer(repeatingId));
    YXCOMPARE(dispatcher->registeredTimerCount(repeating), 0);
    delete repeating;
}

void tst_YxEventLoop::timerOfDestroyedObjectNeverFires()
{
    YxEventLoop loop;
    YxEventDispatcher *dispatcher = YxEventDispatcher::instance();
    bool fired = false;
    auto *victim = new Callback(20, [&] { fired = true; });
    // Fires at 2 ms, well before the victim's 20 ms, so the object is deleted while its timer is
    // still pending. Its destruction must also drop the registration.
    Callback killer(2, [&] { delete victim; });
    Callback end(60, [&] { loop.exit(0); });
    YXCOMPARE(dispatcher->registeredTimerCount(victim), 1);
    // Taken as a base because other timers may exist in this thread; only the difference is
    // checked.
    const int before = dispatcher->registeredTimerCount();
    loop.exec();
    YXVERIFY(!fired);
    // the victim's timer and the two one-shots are gone
    YXCOMPARE(dispatcher->registeredTimerCount(), before - 3);
}

void tst_YxEventLoop::deferredDeleteWaitsForItsLevel()
{
    // Requested by the test function itself (outside every loop): a nested
    // loop must not delete it, the explicit delivery does.
    bool topAlive = false;
    auto *top = new Tracked(&topAlive);
    top->deleteLater();
    {
        YxEventLoop loop;
        Callback end(20, [&] { loop.exit(0); });
        loop.exec();
    }
    YXVERIFY2(topAlive, "deleted by a nested loop while its requester was still running");

    // Requested by a handler that then runs a loop of its own: survives that
    // loop, is deleted once the outer loop regains control.
    bool handlerAlive = false;
    bool aliveAfterInner = false;
    bool deletedBeforeOuterEnds = false;
    // Requested by a handler and nothing else going on: deleted by the same loop.
    bool plainAlive = false;
    {
        YxEventLoop outer;
        // The first object is requested before the inner loop starts, the second after it has
        // returned. The inner loop must leave the first alone, since the handler that requested it
        // is still running. Both are due once this handler returns to the outer loop.
        Callback first(1, [&] {
            auto *object = new Tracked(&handlerAlive);
            object->deleteLater();
            YxEventLoop inner;
            Callback endInner(20, [&] { inner.exit(0); });
            inner.exec();
            // Read right after the inner loop, before the outer one can do any deleting.
            aliveAfterInner = handlerAlive;
            (new Tracked(&plainAlive))->deleteLater();
        });
        // At 60 ms the inner loop has been over for some time, so the outer loop had its chance to
        // delete both objects before it is told to exit.
        Callback check(60, [&] {
            deletedBeforeOuterEnds = !handlerAlive && !plainAlive;
            outer.exit(0);
        });
        outer.exec();
    }
    YXVERIFY(aliveAfterInner);
    YXVERIFY(deletedBeforeOuterEnds);

    YXVERIFY(topAlive);
    // The null receiver means the events of all objects, limited here to deferred deletes. The
    // call is made from the test function itself, the level at which top was requested.
    YxCoreApplication::sendPostedEvents(nullptr, YxEvent::DeferredDelete);
    YXVERIFY(!topAlive);
}

void tst_YxEventLoop::processEventsWithTimeLimit()
{
    YxEventLoop loop;
    YxElapsedTimer timer;

    // Nothing pending and no waiting asked for: returns at once.
    timer.start();
    // The 2000 ms are an upper limit, not a duration: an idle pass returns well before.
    loop.processEvents(YxEventLoop::AllEvents, 2000);
    YXCOMPARE_LT(timer.elapsed(), yxint64(1000));
    // False means that nothing was handled.
    YXVERIFY(!loop.processEvents());

    // Waiting: keeps delivering for the whole time, and not much longer.
    Callback ticker(10, [] {}, true);
    timer.start();
    loop.processEvents(YxEventLoop::WaitForMoreEvents, 100);
    const yxint64 elapsed = timer.elapsed();
    YXCOMPARE_GE(elapsed, yxint64(100));
    YXCOMPARE_LT(elapsed, yxint64(1000));
    YXCOMPARE_GE(ticker.fired, 3);
}

void tst_YxEventLoop::nativeFilterCountsWakeUpsAndTimers()
{
    YxEventDispatcher *dispatcher = YxEventDispatcher::instance();
    CountingFilter filter;
    dispatcher->installNativeEventFilter(&filter);

    // Every wake-up gets a pass of its own, so three rounds must count exactly 3.
    for (int i = 0; i < 3; ++i) {
        dispatcher->wakeUp();
        dispatcher->processEvents(YxEventLoop::AllEvents);
    }
    YXCOMPARE(filter.wakeUps, 3);

    Callback ticker(1, [] {}, true);
    filter.watchedTimer = ticker.id();
    // Driven by the ticker's own count instead of by time. The filter sees each expiry before the
    // handler does, so both counts must agree when the loop stops.
    while (ticker.fired < 3)
        dispatcher->processEvents(YxEventLoop::WaitForMoreEvents);
    YXCOMPARE(filter.timers, 3);

    dispatcher->removeNativeEventFilter(&filter);
    dispatcher->wakeUp();
    dispatcher->processEvents(YxEventLoop::AllEvents);
    // The wake-up after the removal must not reach the filter, so the count stays at 3.
    YXCOMPARE(filter.wakeUps, 3);
}

void tst_YxEventLoop::nativeFilterSwallowsAndDetaches()
{
    YxEventDispatcher *dispatcher = YxEventDispatcher::instance();
    {
        CountingFilter swallower;
        swallower.swallowTimers = true;
        dispatcher->installNativeEventFilter(&swallower);
        Callback ticker(1, [] {}, true);
        swallower.watchedTimer = ticker.id();
        YxEventLoop loop;
        loop.processEvents(YxEventLoop::WaitForMoreEvents, 30);
        // Shows that the timer did expire; without this, a count of 0 in the ticker could simply
        // mean that nothing had happened.
        YXCOMPARE_GT(swallower.timers, 0);
        YXCOMPARE(ticker.fired, 0);
        // leaves scope while installed: must detach itself
    }
    auto *late = new CountingFilter;
    dispatcher->installNativeEventFilter(late);
    // Deleted while still installed. If the dispatcher kept the pointer, the next pass would call
    // into freed memory. The wake-up makes sure that this pass has an event to offer to filters.
    delete late;
    dispatcher->wakeUp();
    YXVERIFY(dispatcher->processEvents(YxEventLoop::AllEvents));
}

namespace {

struct PipeReader
{
    int reads = 0;
    char last = 0;
    // A plain function with a context pointer: self is the address given at registration, so the
    // reader must live until the descriptor is unregistered. Each call takes one byte. Leaving it
    // in the pipe would keep the descriptor readable and trigger the callback again on the next
    // pass.
    static void onReadable(int fd, short revents, void *self)
    {
        auto *reader = static_cast<PipeReader *>(self);
        if (revents & POLLIN) {
            ++reader->reads;
            YX_UNUSED(::read(fd, &reader->last, 1));
        }
    }
};

} // namespace

void tst_YxEventLoop::descriptorNotifications()
{
    int fds[2];
    YXCOMPARE(pipe(fds), 0);
    YxEventDispatcher *dispatcher = YxEventDispatcher::instance();
    PipeReader reader;
    CountingFilter filter;
    filter.watchedFd = fds[0];
    dispatcher->installNativeEventFilter(&filter);
    dispatcher->registerDescriptor(fds[0], POLLIN, &PipeReader::onReadable, &reader);

    YXVERIFY(::write(fds[1], "a", 1) == 1);
    // Excluded descriptors stay unhandled; the next plain pass handles them.
    dispatcher->processEvents(YxEventLoop::ExcludeSocketNotifiers);
    YXCOMPARE(reader.reads, 0);
    dispatcher->processEvents(YxEventLoop::AllEvents);
    YXCOMPARE(reader.reads, 1);
    YXCOMPARE(reader.last, 'a');
    // The pass that excluded descriptors did not show the event to the filter either, or this
    // would be 2.
    YXCOMPARE(filter.descriptors, 1);

    // Waiting for more events: the descriptor alone ends the wait.
    YxThread *writer = nullptr;
    // Writes only after 20 ms, when the main thread should already be waiting. The 5000 ms given
    // to processEvents() below are just a limit for the case that the byte does not end the wait.
    struct Writer : YxThread
    {
        int fd;
        explicit Writer(int f) : fd(f) {}
        void run() override
        {
            msleep(20);
            YX_UNUSED(::write(fd, "b", 1));
        }
    } w(fds[1]);
    writer = &w;
    writer->start();
    dispatcher->processEvents(YxEventLoop::WaitForMoreEvents, 5000);
    // Ends the thread before w is destroyed and before the pipe is closed.
    YXVERIFY(writer->wait(5000));
    YXCOMPARE(reader.reads, 2);
    YXCOMPARE(reader.last, 'b');

    // Only the first call finds a registration. After it the byte "c" stays in the pipe unread, so
    // reads remains 2.
    YXVERIFY(dispatcher->unregisterDescriptor(fds[0]));
    YXVERIFY(!dispatcher->unregisterDescriptor(fds[0]));
    YXVERIFY(::write(fds[1], "c", 1) == 1);
    dispatcher->processEvents(YxEventLoop::AllEvents);
    YXCOMPARE(reader.reads, 2);
    dispatcher->removeNativeEventFilter(&filter);
    ::close(fds[0]);
    ::close(fds[1]);
}

YXTEST_APPLESS_MAIN(tst_YxEventLoop)
#include "tst_yxeventloop.yxmeta"
