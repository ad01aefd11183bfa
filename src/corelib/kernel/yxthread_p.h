// yxthread_p.h - per-thread state of the event system: the thread's posted
// event queue, its event dispatcher and the stack of running event loops.
//
// Private to YxCore (not installed); exported only so that the library's own
// tests and the test library can reach it.
//
// Every thread that touches the event system gets one YxThreadData, whether
// it was started by YxThread or not: a foreign thread (the main thread, a
// thread of some other library) is "adopted" on first use and gets a
// YxThread object that represents it until the thread ends.
//
// Lifetime: the data is reference counted. The YxThread object holds one
// reference, the running thread another, and every YxObject living in the
// thread should hold one (YxObject's constructor refs, its destructor
// derefs), so an object that outlives its thread still has valid data.
#ifndef YXTHREAD_P_H
#define YXTHREAD_P_H

#include "yxglobal.h"

#include <atomic>
#include <deque>
#include <mutex>
#include <vector>

class YxObject;
class YxEvent;
class YxThread;
class YxEventLoop;
class YxEventDispatcher;

// The part of an event loop that other threads may touch: exit() and
// YxThread::exit() set it, the loop polls it.
struct YxEventLoopControl
{
    std::atomic<bool> exitRequested{false};
    std::atomic<int> returnCode{0};
};

struct YxPostedEvent
{
    YxObject *receiver;
    YxEvent *event;
    int priority;
    // For deferred deletes: the loop level plus the sendEvent depth at which
    // the delete was requested (INT_MAX: deliverable at any level).
    int loopLevel;
    yxuint64 serial; // insertion order; lets a delivery pass ignore events posted during it
};

class YX_CORE_EXPORT YxThreadData
{
public:
    // The calling thread's data, created (and the thread adopted) on first use.
    static YxThreadData *current();
    // Same, but null when the calling thread has never used the event system.
    static YxThreadData *currentIfExists() noexcept;
    // The data of a thread object (never null for a live YxThread).
    static YxThreadData *get(YxThread *thread) noexcept;
    // The data of the thread that loaded the library (normally main()'s).
    static YxThreadData *mainThreadData();

    YxThread *thread() const noexcept { return m_thread.load(std::memory_order_acquire); }
    bool isCurrentThread() const noexcept;
    bool isAdopted() const noexcept { return m_adopted; }
    bool isMainThread() const noexcept { return m_main; }

    // The thread's dispatcher. Created on first use when called from the
    // thread itself; from another thread only an existing one is returned.
    YxEventDispatcher *eventDispatcher();
    YxEventDispatcher *existingEventDispatcher() const noexcept
    {
        return m_dispatcher.load(std::memory_order_acquire);
    }
    bool hasEventDispatcher() const noexcept { return existingEventDispatcher() != nullptr; }
    // Destroys the dispatcher; only from the owning thread, when it ends.
    void destroyEventDispatcher();
    // Wakes the dispatcher if the thread has one (thread-safe). interrupt()
    // also makes the running processEvents() return without handling more.
    void wakeUp();
    void interrupt();

    void ref() noexcept;
    void deref() noexcept;

    // Posted events. postEvent takes ownership and may be called from any
    // thread; sendPostedEvents must run on this thread. A receiver of null
    // and an event type of 0 mean "all". An explicit call (not from an event
    // loop) also delivers deferred deletes posted at the caller's own level.
    // Returns the number of events delivered.
    void postEvent(YxObject *receiver, YxEvent *event, int priority);
    int sendPostedEvents(YxObject *receiver, int eventType, bool explicitCall);
    void removePostedEvents(YxObject *receiver, int eventType);
    bool hasPendingEvents() const;
    // Moves the events queued for receiver into target's queue (used when an
    // object changes threads).
    void moveEventsTo(YxObject *receiver, YxThreadData *target);

    // Event loops running in this thread, innermost last. Guarded by mutex.
    void pushEventLoop(YxEventLoop *loop, YxEventLoopControl *control);
    void popEventLoop(YxEventLoop *loop);
    // Tells every running loop of the thread to exit with code.
    void exitAllEventLoops(int code);
    int loopLevel() const noexcept { return m_loopLevel.load(std::memory_order_relaxed); }
    // Depth of nested YxCoreApplication::sendEvent calls on this thread.
    int scopeLevel() const noexcept { return m_scopeLevel; }
    void enterScope() noexcept { ++m_scopeLevel; }
    void leaveScope() noexcept { --m_scopeLevel; }

    // Set by YxThread::exit (which also ends every running loop): a
    // YxThread::exec() that has not started yet returns at once with quitCode.
    std::atomic<bool> quitNow{false};
    std::atomic<int> quitCode{0};
    std::atomic<bool> interruptionRequested{false};

    YX_DISABLE_COPY_MOVE(YxThreadData)

private:
    friend class YxThread;
    friend class YxThreadPrivate;
    friend struct YxThreadDataHolder;
    explicit YxThreadData(YxThread *thread, bool adopted);
    ~YxThreadData();

    static void setCurrent(YxThreadData *data) noexcept;
    void takeEvents(YxObject *receiver, int eventType, std::vector<YxPostedEvent> *out);

    std::atomic<int> m_refs{1};
    std::atomic<YxThread *> m_thread;
    std::atomic<YxEventDispatcher *> m_dispatcher{nullptr};
    bool m_adopted;
    bool m_main = false;

    mutable std::mutex m_mutex; // guards the queue and the loop stack
    std::deque<YxPostedEvent> m_queue;
    yxuint64 m_nextSerial = 0;
    struct LoopEntry
    {
        YxEventLoop *loop;
        YxEventLoopControl *control;
    };
    std::vector<LoopEntry> m_loops;
    std::atomic<int> m_loopLevel{0};
    int m_scopeLevel = 0;
};

// Called on every thread that YxThread starts: started() before the thread's
// run(), finished() after it, both on that thread. The test library gives
// each such thread an alternate signal stack this way, so that its crash
// handler can report a stack overflow on a worker. Either may be null. A
// thread that is already running when the hooks are set gets finished()
// only.
YX_CORE_EXPORT void yxSetThreadLifecycleHooks(void (*started)(), void (*finished)());

#endif // YXTHREAD_P_H
