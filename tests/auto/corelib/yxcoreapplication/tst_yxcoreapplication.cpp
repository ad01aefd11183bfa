// The application object: program paths and arguments, posted events
// (order, filters, ownership, posting from other threads), the main loop's
// exit paths, event type registration and application-level native filters.
#include <yxtest.h>

#include <yxabstractnativeeventfilter.h>
#include <yxbytearray.h>
#include <yxcoreapplication.h>
#include <yxcoreevent.h>
#include <yxelapsedtimer.h>
#include <yxlogging.h>
#include <yxeventdispatcher.h>
#include <yxeventloop.h>
#include <yxstring.h>
#include <yxstringlist.h>
#include <yxthread.h>

#include <atomic>
#include <functional>
#include <set>
#include <string.h>
#include <unistd.h>
#include <vector>

namespace {

// The sum is a plain int and needs the cast back. Non-negative offsets stay at or above User, the
// range that Recorder::event() records.
YxEvent::Type userType(int offset)
{
    return static_cast<YxEvent::Type>(YxEvent::User + offset);
}

// Counts its own destructions, to prove who deletes posted events.
class CountedEvent : public YxEvent
{
public:
    // Counting here and in the virtual destructor keeps alive right even when an event is deleted
    // through a YxEvent pointer.
    CountedEvent(Type type, int tag = 0) : YxEvent(type), tag(tag) { ++alive; }
    ~CountedEvent() override { --alive; }
    int tag;
    static std::atomic<int> alive; // events are made in several threads
};
std::atomic<int> CountedEvent::alive{0};

// Records, in order, the type and tag of every user event it receives.
class Recorder : public YxObject
{
public:
    // Grows in step with tags: index i in both describes the same event.
    std::vector<int> types;
    std::vector<int> tags;
    // Optional hook, called after the event has been recorded, so it already finds that event in
    // tags.
    std::function<void(YxEvent *)> onEvent;

    bool event(YxEvent *event) override
    {
        // Built-in types go to the base class, which keeps its normal handling of them.
        if (event->type() < YxEvent::User)
            return YxObject::event(event);
        types.push_back(event->type());
        // The cast is unchecked: whatever is sent to a Recorder with a user type has to be a
        // CountedEvent.
        tags.push_back(static_cast<CountedEvent *>(event)->tag);
        if (onEvent)
            onEvent(event);
        return true;
    }
};

// Runs a function once from the event loop of the thread that creates it, by stopping its
// repeating timer at the first tick. Tests use it to act inside a running loop or to end one that
// hangs.
class SingleShot : public YxObject
{
public:
    SingleShot(int ms, std::function<void()> fn) : m_fn(std::move(fn)) { m_id = startTimer(ms); }

protected:
    void timerEvent(YxTimerEvent *event) override
    {
        if (event->timerId() != m_id)
            return;
        // Stopped before the call, because the function may run a nested loop, where a timer still
        // active would fire again.
        killTimer(m_id);
        m_fn();
    }

private:
    std::function<void()> m_fn;
    int m_id;
};

// Overriding run() makes the body the thread's whole work: there is no event loop unless the body
// starts one, and the thread ends when the body returns.
class FunctionThread : public YxThread
{
public:
    explicit FunctionThread(std::function<void()> body) : m_body(std::move(body)) {}

protected:
    void run() override { m_body(); }

private:
    std::function<void()> m_body;
};

class WakeUpCounter : public YxAbstractNativeEventFilter
{
public:
    bool nativeEventFilter(const YxByteArray &eventType, void *, long *) override
    {
        // The size is compared first, so memcmp() does not read past a shorter name.
        if (eventType.size() == 9 && memcmp(eventType.constData(), "yx_wakeup", 9) == 0)
            ++count;
        // False lets the event go on to its normal handling; the filter only watches.
        return false;
    }
    int count = 0;
};

} // namespace

// Tests that run inside a live application object and share its main thread, event queue and
// application name. A test therefore has to leave the queue empty and the name restored for the
// next. CountedEvent shows who deletes an event, Recorder shows what arrived and in which order,
// and SingleShot and FunctionThread act while exec() blocks the test.
class tst_YxCoreApplication : public YxObject
{
    YX_OBJECT
private YX_SLOTS:
    void cleanup();
    void programPathsAndArguments();
    void postedEventsOrderAndFilters();
    void postedEventsAreOwnedByTheQueue();
    void postingFromOtherThreads();
    void eventsFollowTheReceiversThread();
    void execExitPaths();
    void execWhileRunningWarns();
    void registerEventType();
    void applicationNativeEventFilter();
};

void tst_YxCoreApplication::cleanup()
{
    // No receiver is named, so this is not limited to one object. With the queue cleared, a
    // CountedEvent still alive has been leaked.
    YxCoreApplication::removePostedEvents(nullptr);
    YXCOMPARE(CountedEvent::alive.load(), 0);
}

void tst_YxCoreApplication::programPathsAndArguments()
{
    YXVERIFY(YxCoreApplication::instance());
    YXVERIFY(!YxCoreApplication::closingDown());

    const YxString file = YxCoreApplication::applicationFilePath();
    const YxString dir = YxCoreApplication::applicationDirPath();
    YXVERIFY(file.startsWith(YxString::fromLatin1("/")));
    // Together with the check above: an absolute path made of directory, one slash and program
    // name. The access() call then proves that it names a file this process may execute.
    YXVERIFY(file == dir + YxString::fromLatin1("/tst_yxcoreapplication"));
    YXCOMPARE(access(file.toLocal8Bit().constData(), X_OK), 0);

    const YxStringList args = YxCoreApplication::arguments();
    YXVERIFY(!args.isEmpty());
    // Only the end is compared, since the first argument may carry whatever path the program was
    // started with.
    YXVERIFY(args.first().endsWith(YxString::fromLatin1("tst_yxcoreapplication")));
    YXVERIFY(YxCoreApplication::applicationName() == YxString::fromLatin1("tst_yxcoreapplication"));

    YxCoreApplication::setApplicationName(YxString::fromLatin1("renamed"));
    YXVERIFY(YxCoreApplication::applicationName() == YxString::fromLatin1("renamed"));
    // An empty name brings back the default one, which also undoes the renaming for later tests.
    YxCoreApplication::setApplicationName(YxString());
    YXVERIFY(YxCoreApplication::applicationName() == YxString::fromLatin1("tst_yxcoreapplication"));
}

void tst_YxCoreApplication::postedEventsOrderAndFilters()
{
    // Higher priority first, posting order among equals.
    {
        Recorder r;
        // Tags 2 and 5 have priority 5, tags 1, 3 and 6 have 0 and tag 4 has -3, hence 2, 5, 1, 3,
        // 6, 4.
        const struct { int tag; int priority; } posts[] = {{1, 0}, {2, 5}, {3, 0}, {4, -3}, {5, 5}, {6, 0}};
        for (const auto &p : posts)
            YxCoreApplication::postEvent(&r, new CountedEvent(userType(0), p.tag), p.priority);
        YXVERIFY(r.tags.empty()); // posting never delivers
        YxCoreApplication::sendPostedEvents();
        const std::vector<int> expected = {2, 5, 1, 3, 6, 4};
        YXVERIFY(r.tags == expected);
    }

    // By receiver and by type; what is filtered out stays queued in order.
    {
        Recorder a;
        Recorder b;
        YxCoreApplication::postEvent(&a, new CountedEvent(userType(1), 1));
        YxCoreApplication::postEvent(&b, new CountedEvent(userType(1), 2));
        YxCoreApplication::postEvent(&a, new CountedEvent(userType(2), 3));
        YxCoreApplication::postEvent(&a, new CountedEvent(userType(1), 4));

        // Both filters must match: tag 3 has the other type and tag 2 the other receiver, so only
        // 1 and 4 arrive.
        YxCoreApplication::sendPostedEvents(&a, userType(1));
        YXVERIFY(a.tags == std::vector<int>({1, 4}));
        YXVERIFY(b.tags.empty());
        YxCoreApplication::sendPostedEvents(&b);
        YXVERIFY(b.tags == std::vector<int>({2}));
        // A null receiver means any receiver, so the type alone selects tag 3. It comes last
        // although it was posted before tag 4.
        YxCoreApplication::sendPostedEvents(nullptr, userType(2));
        YXVERIFY(a.tags == std::vector<int>({1, 4, 3}));
    }

    // Events posted while delivering wait for the next pass.
    {
        Recorder r;
        r.onEvent = [&r](YxEvent *e) {
            // Each event posts its successor until tag 3 ends the chain, so three passes are
            // needed. Delivery within the same pass would show {1, 2, 3} after the first call.
            if (static_cast<CountedEvent *>(e)->tag < 3)
                YxCoreApplication::postEvent(&r, new CountedEvent(userType(0), static_cast<CountedEvent *>(e)->tag + 1));
        };
        YxCoreApplication::postEvent(&r, new CountedEvent(userType(0), 1));
        YxCoreApplication::sendPostedEvents();
        YXVERIFY(r.tags == std::vector<int>({1}));
        YxCoreApplication::sendPostedEvents();
        YxCoreApplication::sendPostedEvents();
        YXVERIFY(r.tags == std::vector<int>({1, 2, 3}));
    }
    YXCOMPARE(CountedEvent::alive.load(), 0);
}

void tst_YxCoreApplication::postedEventsAreOwnedByTheQueue()
{
    Recorder kept;
    YxCoreApplication::postEvent(&kept, new CountedEvent(userType(0), 1));
    YxCoreApplication::postEvent(&kept, new CountedEvent(userType(1), 2));
    YxCoreApplication::postEvent(&kept, new CountedEvent(userType(1), 3));
    YXCOMPARE(CountedEvent::alive.load(), 3);
    // Two of the three events have this type; removing them deletes them as well, which leaves one
    // alive.
    YxCoreApplication::removePostedEvents(&kept, userType(1));
    YXCOMPARE(CountedEvent::alive.load(), 1);
    YxCoreApplication::removePostedEvents(&kept);
    YXCOMPARE(CountedEvent::alive.load(), 0);
    YxCoreApplication::sendPostedEvents();
    YXVERIFY(kept.tags.empty());

    // A receiver that dies takes its pending events with it.
    auto *doomed = new Recorder;
    // The receiver is on the heap so that it can be destroyed while this event is still pending.
    YxCoreApplication::postEvent(doomed, new CountedEvent(userType(0), 1));
    delete doomed;
    YXCOMPARE(CountedEvent::alive.load(), 0);
    YxCoreApplication::sendPostedEvents(); // must not reach the dead receiver

    // The expected warning is announced before the call that prints it.
    YxTest::ignoreMessage(YxWarningMsg, "YxCoreApplication::postEvent: Unexpected null receiver");
    // Ownership passes to postEvent() even when it refuses the receiver, so the event must still
    // be deleted.
    YxCoreApplication::postEvent(nullptr, new CountedEvent(userType(0)));
    YXCOMPARE(CountedEvent::alive.load(), 0);
}

void tst_YxCoreApplication::postingFromOtherThreads()
{
    // Several threads post to one main-thread receiver while the main loop
    // sleeps in poll(): every event arrives, each thread's in its own order.
    constexpr int threadCount = 4;
    // Also the factor that packs thread and sequence number into a tag: thread 2, number 7 gives
    // 2*500 + 7 = 1007, and dividing by 500 gives back 2 with remainder 7.
    constexpr int perThread = 500;
    Recorder r;
    YxEventLoop loop;
    // Starts at -1 so that number 0 is the expected first one of every thread.
    std::vector<int> lastSeen(threadCount, -1);
    bool inOrder = true;
    // Runs in the main thread, where r lives, so lastSeen and inOrder need no lock although the
    // events come from four threads.
    r.onEvent = [&](YxEvent *e) {
        const int tag = static_cast<CountedEvent *>(e)->tag;
        const int thread = tag / perThread;
        inOrder = inOrder && tag % perThread == lastSeen[thread] + 1;
        lastSeen[thread] = tag % perThread;
        // The current event is already in tags, so the size reaches 2000 exactly with the last
        // one.
        if (r.tags.size() == threadCount * perThread)
            loop.exit(0);
    };
    std::vector<FunctionThread *> threads;
    for (int t = 0; t < threadCount; ++t) {
        threads.push_back(new FunctionThread([&r, t] {
            for (int i = 0; i < perThread; ++i)
                YxCoreApplication::postEvent(&r, new CountedEvent(userType(0), t * perThread + i));
        }));
    }
    // Ends the loop with -1 after ten seconds, so a lost event becomes a failed comparison instead
    // of a hang.
    SingleShot safety(10000, [&] { loop.exit(-1); });
    for (FunctionThread *t : threads)
        t->start();
    YXCOMPARE(loop.exec(), 0);
    // A thread object may be deleted only after its thread has ended, hence the wait before it.
    for (FunctionThread *t : threads) {
        YXVERIFY(t->wait(5000));
        delete t;
    }
    YXCOMPARE(int(r.tags.size()), threadCount * perThread);
    YXVERIFY(inOrder);
}

void tst_YxCoreApplication::eventsFollowTheReceiversThread()
{
    // A receiver in another thread: sending is refused, posting queues the
    // event in that thread, which delivers it once it runs its loop.
    YxThread thread;
    Recorder r;
    // Written in the other thread and read here, so both have to be atomic.
    std::atomic<YxThread *> deliveredIn{nullptr};
    std::atomic<int> delivered{0};
    r.onEvent = [&](YxEvent *) {
        // Stored before the counter is raised, so whoever sees the count at 1 also finds the
        // thread set.
        deliveredIn.store(YxThread::currentThread());
        delivered.fetch_add(1);
    };
    r.moveToThread(&thread);

    // On the stack, which works because sendEvent(), unlike postEvent(), does not take ownership.
    CountedEvent sent(userType(0), 1);
    // The message says 'YxObject' because Recorder has no YX_OBJECT of its own and reports the
    // class name of its base.
    YxTest::ignoreMessage(YxWarningMsg, "YxCoreApplication::sendEvent: Cannot send events to objects owned by a "
                                        "different thread (receiver of type 'YxObject')");
    YXVERIFY(!YxCoreApplication::sendEvent(&r, &sent));

    YxCoreApplication::postEvent(&r, new CountedEvent(userType(0), 2));
    YxCoreApplication::sendPostedEvents(); // this thread's queue: nothing for r
    YXCOMPARE(delivered.load(), 0);

    thread.start();
    YxElapsedTimer timer;
    timer.start();
    // Polls for at most five seconds, so a missing delivery fails the comparison below rather than
    // blocking.
    while (delivered.load() == 0 && !timer.hasExpired(5000))
        YxThread::msleep(1);
    thread.quit();
    // Only after the thread has ended may r.tags, a plain vector filled over there, be read here.
    // It holds tag 2 alone, as the refused event never arrived.
    YXVERIFY(thread.wait(5000));
    YXCOMPARE(delivered.load(), 1);
    YXVERIFY(deliveredIn.load() == &thread);
    YXVERIFY(r.tags == std::vector<int>({2}));
}

void tst_YxCoreApplication::execExitPaths()
{
    int aboutToQuit = 0;
    YxObject context; // ends the connection with this function
    YxObject::connect(YxCoreApplication::instance(), &YxCoreApplication::aboutToQuit, &context,
                      [&] { ++aboutToQuit; });

    {
        SingleShot s(1, [] { YxCoreApplication::exit(3); });
        YXCOMPARE(YxCoreApplication::exec(), 3);
        YXCOMPARE(aboutToQuit, 1);
    }
    {
        SingleShot s(1, [] { YxCoreApplication::quit(); });
        YXCOMPARE(YxCoreApplication::exec(), 0);
    }
    {
        // A nested loop inside the main loop ends too: exit() ends them all.
        int nestedCode = -100;
        // Fires inside the main loop and keeps that handler busy in a second loop. The exit(6)
        // from there has to end both, the inner one first.
        SingleShot s(1, [&] {
            YxEventLoop nested;
            SingleShot e(1, [] { YxCoreApplication::exit(6); });
            nestedCode = nested.exec();
        });
        YXCOMPARE(YxCoreApplication::exec(), 6);
        YXCOMPARE(nestedCode, 6);
    }
    {
        // From another thread, with nothing else to wake the main thread.
        // (An exit() before exec() started would be lost, hence the wait.)
        YxThread *mainThread = YxThread::currentThread();
        FunctionThread t([mainThread] {
            while (mainThread->loopLevel() == 0)
                YxThread::msleep(1);
            // Gives the main thread time to go idle in its loop, so that exit() has to wake it.
            YxThread::msleep(20);
            YxCoreApplication::exit(5);
        });
        SingleShot safety(10000, [] { YxCoreApplication::exit(-1); });
        t.start();
        YXCOMPARE(YxCoreApplication::exec(), 5);
        YXVERIFY(t.wait(5000));
    }
    {
        // A posted Quit event ends the main loop.
        YxCoreApplication::postEvent(YxCoreApplication::instance(), new YxEvent(YxEvent::Quit));
        SingleShot safety(10000, [] { YxCoreApplication::exit(-1); });
        YXCOMPARE(YxCoreApplication::exec(), 0);
    }
    // One signal for each of the five exec() calls above; the nested loop adds none.
    YXCOMPARE(aboutToQuit, 5);
    YXCOMPARE(YxThread::currentThread()->loopLevel(), 0);
}

void tst_YxCoreApplication::execWhileRunningWarns()
{
    int nested = 0;
    SingleShot s(1, [&] {
        YxTest::ignoreMessage(YxWarningMsg, "YxCoreApplication::exec: The event loop is already running");
        // Has to return at once with -1 instead of nesting. Only then is the next line reached,
        // and its exit(2) ends the outer loop.
        nested = YxCoreApplication::exec();
        YxCoreApplication::exit(2);
    });
    YXCOMPARE(YxCoreApplication::exec(), 2);
    YXCOMPARE(nested, -1);
}

void tst_YxCoreApplication::registerEventType()
{
    // A free hint inside the user range is granted as it is.
    const int hinted = YxEvent::registerEventType(YxEvent::User + 777);
    YXCOMPARE(hinted, YxEvent::User + 777);
    // The same hint again, an out-of-range hint and no hint: all new types.
    std::set<int> seen = {hinted};
    // In turn: already taken, below User, above MaxUser, and no wish at all.
    const int hints[] = {YxEvent::User + 777, 5, YxEvent::MaxUser + 1, -1};
    for (int hint : hints) {
        const int type = YxEvent::registerEventType(hint);
        YXCOMPARE_GE(type, int(YxEvent::User));
        YXCOMPARE_LE(type, int(YxEvent::MaxUser));
        // insert() reports false for a value already in the set, so a repeated type is caught.
        YXVERIFY2(seen.insert(type).second, "an event type was handed out twice");
    }
}

void tst_YxCoreApplication::applicationNativeEventFilter()
{
    WakeUpCounter counter;
    YxCoreApplication::instance()->installNativeEventFilter(&counter);
    YxEventDispatcher *dispatcher = YxEventDispatcher::instance();
    // Each wake-up is processed before the next is made, so the filter sees one per pass and
    // counts four.
    for (int i = 0; i < 4; ++i) {
        dispatcher->wakeUp();
        YxCoreApplication::processEvents();
    }
    YXCOMPARE(counter.count, 4);

    // Posting wakes the dispatcher: that is a native event too.
    Recorder r;
    YxCoreApplication::postEvent(&r, new CountedEvent(userType(0), 1));
    // The first call handles the wake-up and the posted event. The second shows that nothing is
    // left over: the count rises by just one, from 4 to 5.
    YxCoreApplication::processEvents(YxEventLoop::AllEvents);
    YxCoreApplication::processEvents(YxEventLoop::AllEvents);
    YXCOMPARE(counter.count, 5);
    YXVERIFY(r.tags == std::vector<int>({1}));

    // The filter is a local object, so it has to be taken out before it goes out of scope. The
    // wake-up that follows must no longer be counted.
    YxCoreApplication::instance()->removeNativeEventFilter(&counter);
    dispatcher->wakeUp();
    YxCoreApplication::processEvents();
    YXCOMPARE(counter.count, 5);
}

YXTEST_MAIN(tst_YxCoreApplication)
#include "tst_yxcoreapplication.yxmeta"
