/*
 * Gives every thread an event queue, an event dispatcher and a stack of event loops, and runs
 * pthreads behind a start, wait and exit interface. Each thread finds its YxThreadData through a
 * thread-local pointer: a started thread sets it before run(), and a thread not started here gets
 * its data on the first call of current(). Other threads reach the data to post events, wake the
 * dispatcher or end the loops, with the data's mutex guarding the queue, the loop list and the
 * dispatcher's lifetime. The data is reference-counted, so it can outlive both the thread and its
 * YxThread object.
 */
#include "yxthread.h"
#include "yxthread_p.h"

#include "yxcoreapplication.h"
#include "yxcoreevent.h"
#include "yxeventdispatcher.h"
#include "yxeventloop.h"
#include "yxlogging.h"
#include "yxmetaobject.h"
#include "yxstring.h"

#include <atomic>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <errno.h>
#include <pthread.h>
#include <sched.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

// ---------------------------------------------------------------------------
// Per-thread data

namespace {

// Null until the thread is started by YxThread or adopted by current(), and null again once its
// data is torn down.
thread_local YxThreadData *tlsCurrentData = nullptr;
// Set when the main thread first calls current(), not when the library loads.
std::atomic<YxThreadData *> mainData{nullptr};

pthread_t mainThreadHandle;

// The library is loaded by the main thread (it is linked into the program),
// so its initialisation is the place to learn which thread that is.
__attribute__((constructor)) void recordMainThread()
{
    mainThreadHandle = pthread_self();
}

} // namespace

// Ends the adoption of a foreign thread when it exits: the thread's YxThread
// object and its dispatcher go away, and the data lives on only as long as
// objects of the thread still refer to it.
struct YxThreadDataHolder
{
    YxThreadData *data = nullptr;

    // Runs at thread exit. Data is set only for adopted threads other than the main one, so for
    // the others this does nothing.
    ~YxThreadDataHolder()
    {
        if (!data)
            return;
        YxThreadData *d = data;
        data = nullptr;
        // Deferred deletes go first, while the thread object and the thread-local pointer still
        // work for the destructors they run.
        d->sendPostedEvents(nullptr, YxEvent::DeferredDelete, true);
        d->destroyEventDispatcher();
        // The thread object is detached before it is deleted. Its destructor leaves the data alone
        // for adopted threads, so the deref() below is the one that gives up this thread's
        // reference.
        YxThread *thread = d->m_thread.exchange(nullptr);
        delete thread;
        // Cleared after the delete: with a null pointer, a call to current() from a destructor
        // would adopt the dying thread a second time.
        tlsCurrentData = nullptr;
        d->deref();
    }
};

namespace {
thread_local YxThreadDataHolder adoptedHolder;
}

YxThreadData::YxThreadData(YxThread *thread, bool adopted) : m_thread(thread), m_adopted(adopted) {}

YxThreadData::~YxThreadData()
{
    // Nobody can deliver these any more; they still belong to the queue.
    for (const YxPostedEvent &pe : m_queue)
        delete pe.event;
    m_queue.clear();
}

YxThreadData *YxThreadData::currentIfExists() noexcept
{
    return tlsCurrentData;
}

void YxThreadData::setCurrent(YxThreadData *data) noexcept
{
    tlsCurrentData = data;
}

// Returns the calling thread's data, adopting the thread if it has none. The main thread is
// adopted this way too, but is not given to the holder, so its data is not torn down at exit.
YxThreadData *YxThreadData::current()
{
    if (YX_LIKELY(tlsCurrentData != nullptr))
        return tlsCurrentData;

    auto *data = new YxThreadData(nullptr, true);
    data->m_main = pthread_equal(pthread_self(), mainThreadHandle);
    tlsCurrentData = data;
    if (data->m_main)
        mainData.store(data, std::memory_order_release); // lives as long as the process
    else
        adoptedHolder.data = data;
    // The thread object's own YxObject part finds the data through
    // tlsCurrentData, which is why it is set first.
    data->m_thread.store(new YxThread(data, YxThread::AdoptTag()), std::memory_order_release);
    return data;
}

YxThreadData *YxThreadData::mainThreadData()
{
    if (YxThreadData *data = mainData.load(std::memory_order_acquire))
        return data;
    // The main thread may create its data here. Any other thread gets null until the main thread
    // has done so.
    if (pthread_equal(pthread_self(), mainThreadHandle))
        return current();
    return nullptr;
}

bool YxThreadData::isCurrentThread() const noexcept
{
    return tlsCurrentData == this;
}

void YxThreadData::ref() noexcept
{
    m_refs.fetch_add(1, std::memory_order_relaxed);
}

// The release half publishes this owner's writes and the acquire half lets the last owner see them
// all before it deletes the data.
void YxThreadData::deref() noexcept
{
    if (m_refs.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

// Created on demand, and just by the thread itself, so two threads cannot both create one. Other
// callers get the existing dispatcher or null.
YxEventDispatcher *YxThreadData::eventDispatcher()
{
    if (YxEventDispatcher *dispatcher = existingEventDispatcher())
        return dispatcher;
    if (!isCurrentThread())
        return nullptr;
    auto *dispatcher = new YxEventDispatcher;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_dispatcher.store(dispatcher, std::memory_order_release);
    }
    return dispatcher;
}

void YxThreadData::destroyEventDispatcher()
{
    YxEventDispatcher *dispatcher;
    {
        // wakeUp() from other threads holds the mutex while it touches the
        // dispatcher, so once we have it nobody is using the old pointer.
        std::lock_guard<std::mutex> lock(m_mutex);
        dispatcher = m_dispatcher.exchange(nullptr, std::memory_order_acq_rel);
    }
    delete dispatcher;
}

void YxThreadData::wakeUp()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (YxEventDispatcher *dispatcher = existingEventDispatcher())
        dispatcher->wakeUp();
}

void YxThreadData::interrupt()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (YxEventDispatcher *dispatcher = existingEventDispatcher())
        dispatcher->interrupt();
}

// Takes ownership of the event. The queue is kept in descending priority, with equal priorities in
// posting order. May be called from any thread.
void YxThreadData::postEvent(YxObject *receiver, YxEvent *event, int priority)
{
    event->m_posted = true;
    // INT_MAX is above any real level, so such an event passes the level test in
    // sendPostedEvents() at once.
    int level = INT_MAX;
    // A delete requested by the thread itself waits until control is back at
    // the level where it was requested; one requested from elsewhere cannot
    // be tied to any frame of this thread.
    if (event->type() == YxEvent::DeferredDelete && isCurrentThread())
        level = loopLevel() + m_scopeLevel;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const YxPostedEvent pe{receiver, event, priority, level, m_nextSerial++};
        // Appending is enough unless the new event outranks the last one. Otherwise it moves
        // forward past lower priorities: posting 1 into 5, 0, 0 gives 5, 1, 0, 0.
        if (m_queue.empty() || m_queue.back().priority >= priority) {
            m_queue.push_back(pe);
        } else {
            auto it = m_queue.end();
            while (it != m_queue.begin() && (it - 1)->priority < priority)
                --it;
            m_queue.insert(it, pe);
        }
        // Done inline because wakeUp() locks the same non-recursive mutex and would deadlock here.
        if (YxEventDispatcher *dispatcher = existingEventDispatcher())
            dispatcher->wakeUp();
    }
}

// Delivers the queued events that match and returns how many were sent. A null receiver or a type
// of 0 matches everything. explicitCall also lets through deferred deletes requested at the
// current level.
int YxThreadData::sendPostedEvents(YxObject *receiver, int eventType, bool explicitCall)
{
    const int level = loopLevel() + m_scopeLevel;
    yxuint64 limit;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_queue.empty())
            return 0;
        limit = m_nextSerial; // events posted while we deliver wait for the next pass
    }
    int delivered = 0;
    // Each round takes one event under the lock and delivers it unlocked, then searches from the
    // front again, because a handler may post, remove or move events and so invalidate any
    // iterator.
    for (;;) {
        YxPostedEvent pe{};
        bool found = false;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            for (auto it = m_queue.begin(); it != m_queue.end(); ++it) {
                // Skips rather than stops: the queue is ordered by priority, not serial, so a new
                // high-priority event can stand before older ones that are still due.
                if (it->serial >= limit)
                    continue;
                if (receiver && it->receiver != receiver)
                    continue;
                const int type = it->event->type();
                if (eventType && type != eventType)
                    continue;
                // A delete requested at level 2 stays queued in a nested pass at level 3, and goes
                // out in an ordinary pass once the level is back to 1. An explicit call at level 2
                // delivers it too, since 2 >= 2.
                if (type == YxEvent::DeferredDelete
                    && !(explicitCall ? it->loopLevel >= level : it->loopLevel > level))
                    continue;
                pe = *it;
                m_queue.erase(it);
                found = true;
                break;
            }
        }
        if (!found)
            break;
        YxThread *owner = pe.receiver->thread();
        if (owner && owner != thread()) {
            // The receiver moved to another thread after the event was
            // queued here: it belongs in that thread's queue now.
            if (YxThreadData *target = get(owner)) {
                // Ownership passes to the other queue. No lock is held here, so the two queue
                // mutexes are never nested, and the event is not counted as delivered.
                target->postEvent(pe.receiver, pe.event, pe.priority);
                continue;
            }
        }
        // Frees the event even if a handler throws.
        struct EventDeleter
        {
            YxEvent *e;
            ~EventDeleter() { delete e; }
        } deleter{pe.event};
        YxCoreApplication::sendEvent(pe.receiver, pe.event);
        ++delivered;
    }
    return delivered;
}

// Moves matching events to out, in queue order and with their ownership. The caller must hold
// m_mutex, as nothing is locked here.
void YxThreadData::takeEvents(YxObject *receiver, int eventType, std::vector<YxPostedEvent> *out)
{
    for (auto it = m_queue.begin(); it != m_queue.end();) {
        if ((!receiver || it->receiver == receiver) && (!eventType || it->event->type() == eventType)) {
            out->push_back(*it);
            it = m_queue.erase(it);
        } else {
            ++it;
        }
    }
}

void YxThreadData::removePostedEvents(YxObject *receiver, int eventType)
{
    std::vector<YxPostedEvent> removed;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_queue.empty())
            return;
        takeEvents(receiver, eventType, &removed);
    }
    // Deleted outside the lock: an event's destructor may post or remove.
    for (const YxPostedEvent &pe : removed)
        delete pe.event;
}

// Also true when all that is queued is a deferred delete whose level has not been reached yet.
bool YxThreadData::hasPendingEvents() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return !m_queue.empty();
}

// Hands the receiver's waiting events to target when the object changes threads. The two mutexes
// are taken one after the other, so moves in opposite directions cannot deadlock.
void YxThreadData::moveEventsTo(YxObject *receiver, YxThreadData *target)
{
    if (!receiver || !target || target == this)
        return;
    std::vector<YxPostedEvent> moved;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        takeEvents(receiver, 0, &moved);
    }
    if (moved.empty())
        return;
    {
        std::lock_guard<std::mutex> lock(target->m_mutex);
        for (YxPostedEvent pe : moved) {
            // The old level counted this thread's loops and means nothing in the target, so the
            // delete is no longer tied to a level.
            pe.loopLevel = INT_MAX;
            // Serials are compared with the target's own counter in sendPostedEvents(), so each
            // event needs a new one from there.
            pe.serial = target->m_nextSerial++;
            auto it = target->m_queue.end();
            while (it != target->m_queue.begin() && (it - 1)->priority < pe.priority)
                --it;
            target->m_queue.insert(it, pe);
        }
    }
    // Called after the lock is released, because wakeUp() takes the target's mutex itself.
    target->wakeUp();
}

// Registers a running loop so that exitAllEventLoops() can reach it. The control block must stay
// valid until popEventLoop(), and m_loopLevel is kept in step with the size of m_loops.
void YxThreadData::pushEventLoop(YxEventLoop *loop, YxEventLoopControl *control)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_loops.push_back({loop, control});
    m_loopLevel.fetch_add(1, std::memory_order_relaxed);
}

void YxThreadData::popEventLoop(YxEventLoop *loop)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Searches from the innermost loop outwards. A loop that is not registered changes nothing.
    for (auto it = m_loops.end(); it != m_loops.begin();) {
        --it;
        if (it->loop == loop) {
            m_loops.erase(it);
            m_loopLevel.fetch_sub(1, std::memory_order_relaxed);
            return;
        }
    }
}

void YxThreadData::exitAllEventLoops(int code)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const LoopEntry &entry : m_loops) {
        // The code is stored before the release store of the flag, so a loop that reads the flag
        // with acquire also sees the code.
        entry.control->returnCode.store(code, std::memory_order_relaxed);
        entry.control->exitRequested.store(true, std::memory_order_release);
    }
    // Interrupts a dispatcher that may be blocked, so that the loops get to look at their flags.
    // As in postEvent(), the mutex is already held.
    if (YxEventDispatcher *dispatcher = existingEventDispatcher())
        dispatcher->interrupt();
}

// ---------------------------------------------------------------------------
// YxThread

class YxThreadPrivate
{
public:
    YxThreadData *data = nullptr;
    // True for a thread that was not started here; such an object cannot be started, waited on or
    // joined.
    bool adopted = false;

    // Guards the run state, handle, priority and stack size below. The quit and interruption flags
    // live in the data and are used without this mutex.
    mutable std::mutex mutex;
    std::condition_variable cond;
    bool running = false;
    bool finished = false;
    // True while a created pthread has not been joined, which can still be the case after running
    // has turned false.
    bool joinable = false;
    pthread_t handle{};
    YxThread::Priority priority = YxThread::InheritPriority;
    unsigned int stackSize = 0;

    static void *start(void *arg);
    static void finish(YxThread *thread);
    void joinLocked(std::unique_lock<std::mutex> &lock);
};

// Reaps the last run's pthread, if there is one. The mutex is released during the join because
// finish() needs it, so callers must not rely on state read before the call.
void YxThreadPrivate::joinLocked(std::unique_lock<std::mutex> &lock)
{
    if (!joinable)
        return;
    // Cleared before unlocking so that a second caller cannot join the same handle; that caller
    // returns without waiting for the join.
    joinable = false;
    const pthread_t h = handle;
    lock.unlock();
    pthread_join(h, nullptr);
    lock.lock();
}

namespace {

void setCurrentThreadName(YxThread *thread)
{
    // This local must outlive text, which may point into it.
    YxByteArray name = thread->objectName().toLocal8Bit();
    const char *text = name.isEmpty() ? thread->metaObject()->className() : name.constData();
    char buf[16]; // the kernel keeps 15 bytes and the terminator
    // Longer names are cut: 20 bytes become 15. strncpy adds no terminator in that case, hence the
    // next line.
    strncpy(buf, text, sizeof buf - 1);
    buf[sizeof buf - 1] = '\0';
    pthread_setname_np(pthread_self(), buf);
}

} // namespace

namespace {

std::atomic<void (*)()> threadStartedHook{nullptr};
std::atomic<void (*)()> threadFinishedHook{nullptr};

void runHook(const std::atomic<void (*)()> &hook)
{
    if (void (*call)() = hook.load(std::memory_order_acquire))
        call();
}

} // namespace

// Sets functions that are called on each thread run by YxThread, at its start and its end. Null
// turns a hook off, and threads already past that point are not affected.
void yxSetThreadLifecycleHooks(void (*started)(), void (*finished)())
{
    threadStartedHook.store(started, std::memory_order_release);
    threadFinishedHook.store(finished, std::memory_order_release);
}

void *YxThreadPrivate::start(void *arg)
{
    auto *thread = static_cast<YxThread *>(arg);
    YxThreadData *data = thread->d->data;
    // The running thread holds its own reference, which finish() gives back, so the data stays
    // valid even if the thread object goes first.
    data->ref();
    // Must come before anything that asks for the current thread's data, or current() would adopt
    // this thread as a foreign one.
    YxThreadData::setCurrent(data);
    setCurrentThreadName(thread);
    runHook(threadStartedHook);

    YX_EMIT thread->started();
    thread->run();
    finish(thread);
    // finish() has already cleared the current data, so a hook that calls YxThreadData::current()
    // gets a newly adopted thread.
    runHook(threadFinishedHook);
    return nullptr;
}

void YxThreadPrivate::finish(YxThread *thread)
{
    YxThreadPrivate *d = thread->d;
    // Copied to a local because the thread object may no longer be usable at the final deref().
    YxThreadData *data = d->data;
    YX_EMIT thread->finished();
    // Comes after finished() so that objects whose deletion its slots request are deleted in this
    // thread. Events of other types stay in the queue for a later run or until the data is
    // destroyed.
    data->sendPostedEvents(nullptr, YxEvent::DeferredDelete, true);
    data->destroyEventDispatcher();
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        // Waiters are let go only now, after the signal, the deletes and the dispatcher's removal.
        d->running = false;
        d->finished = true;
        d->cond.notify_all();
    }
    // From here on the thread object may be gone: a waiter joins us before
    // it is destroyed, but nothing stops it from returning from wait().
    YxThreadData::setCurrent(nullptr);
    data->deref();
}

YxThreadData *YxThreadData::get(YxThread *thread) noexcept
{
    return thread ? thread->d->data : nullptr;
}

YxThread::YxThread(YxObject *parent) : YxObject(parent), d(new YxThreadPrivate)
{
    // Created here rather than in start(), so that the thread has a queue to post to before it
    // runs.
    d->data = new YxThreadData(this, false);
}

YxThread::YxThread(YxThreadData *adoptedData, AdoptTag) : YxObject(nullptr), d(new YxThreadPrivate)
{
    // The data owns this object, not the other way round.
    d->data = adoptedData;
    d->adopted = true;
    // An adopted thread is by definition already running, in the thread that calls this.
    d->running = true;
    d->handle = pthread_self();
}

YxThread::~YxThread()
{
    if (!d->adopted) {
        std::unique_lock<std::mutex> lock(d->mutex);
        if (d->running) {
            lock.unlock();
            yxWarning("YxThread: Destroyed while thread is still running");
            // This is the member YxThread::exit(), not the C function. It ends event loops only,
            // so a run() that uses none keeps the destructor waiting until it returns by itself.
            // The mutex is released first because wait() locks it.
            exit(0);
            wait();
            lock.lock();
        }
        d->joinLocked(lock);
        lock.unlock();
        // Objects may still hold the data, so its pointer to this thread is cleared before the
        // reference is dropped.
        d->data->m_thread.store(nullptr, std::memory_order_release);
        d->data->deref();
    }
    delete d;
}

YxThread *YxThread::currentThread()
{
    return YxThreadData::current()->thread();
}

bool YxThread::isMainThread()
{
    return YxThreadData::current()->isMainThread();
}

yxuintptr YxThread::currentThreadId() noexcept
{
    return static_cast<yxuintptr>(pthread_self());
}

int YxThread::idealThreadCount() noexcept
{
    // sysconf() returns -1 when the count is unknown, and then 1 is reported.
    const long n = sysconf(_SC_NPROCESSORS_ONLN);
    return n > 0 ? static_cast<int>(n) : 1;
}

void YxThread::yieldCurrentThread() noexcept
{
    sched_yield();
}

namespace {

void sleepFor(time_t secs, long nsecs) noexcept
{
    timespec request{secs, nsecs};
    timespec remaining{};
    // A signal can cut the sleep short; the loop then sleeps for what is left.
    while (nanosleep(&request, &remaining) == -1 && errno == EINTR)
        request = remaining;
}

} // namespace

void YxThread::sleep(unsigned long secs) noexcept
{
    sleepFor(static_cast<time_t>(secs), 0);
}

void YxThread::msleep(unsigned long msecs) noexcept
{
    // Split because nanosleep() needs nanoseconds below one second: 2500 ms becomes 2 s and
    // 500,000,000 ns.
    sleepFor(static_cast<time_t>(msecs / 1000), static_cast<long>(msecs % 1000) * 1000000L);
}

void YxThread::usleep(unsigned long usecs) noexcept
{
    sleepFor(static_cast<time_t>(usecs / 1000000), static_cast<long>(usecs % 1000000) * 1000L);
}

namespace {

// Fills attr for priority; false when the priority cannot be expressed.
bool applyPriority(pthread_attr_t *attr, YxThread::Priority priority)
{
    if (priority == YxThread::InheritPriority) {
        pthread_attr_setinheritsched(attr, PTHREAD_INHERIT_SCHED);
        return true;
    }
    int policy;
    sched_param param{};
    // The starting point is the policy of the thread that calls start(), since the new one does
    // not exist yet.
    if (pthread_getschedparam(pthread_self(), &policy, &param) != 0)
        return false;
#ifdef SCHED_IDLE
    if (priority == YxThread::IdlePriority) {
        policy = SCHED_IDLE;
        param.sched_priority = 0;
    } else
#endif
    {
        // The idle policy has no range of priorities to spread the levels over, so an idle
        // caller's new thread goes back to the normal policy.
        if (policy == SCHED_IDLE)
            policy = SCHED_OTHER;
        const int lo = sched_get_priority_min(policy);
        const int hi = sched_get_priority_max(policy);
        if (lo < 0 || hi < 0)
            return false;
        // Spread the six levels above idle over the policy's range.
        const int level = priority - YxThread::IdlePriority;
        // Multiplies before dividing to keep the fraction. With a range of 1 to 99 and six steps,
        // level 3 gives 1 + 98 * 3 / 6 = 50. Where the policy's range is a single value, every
        // level gives that value.
        param.sched_priority = lo + (hi - lo) * level / (YxThread::TimeCriticalPriority - YxThread::IdlePriority);
    }
    // Without explicit scheduling, pthread_create() ignores the policy and priority set in attr.
    if (pthread_attr_setinheritsched(attr, PTHREAD_EXPLICIT_SCHED) != 0
        || pthread_attr_setschedpolicy(attr, policy) != 0
        || pthread_attr_setschedparam(attr, &param) != 0)
        return false;
    return true;
}

} // namespace

void YxThread::start(Priority priority)
{
    if (d->adopted) {
        yxWarning("YxThread::start: Cannot start a thread that was not created by YxThread");
        return;
    }
    // Held until start() returns. finish() needs the same mutex, so even a run that ends at once
    // cannot clear running before joinable is set.
    std::unique_lock<std::mutex> lock(d->mutex);
    if (d->running)
        return;
    // Must precede pthread_create(), which overwrites the handle needed for the join.
    d->joinLocked(lock); // the previous run, if nobody waited for it
    d->running = true;
    d->finished = false;
    d->priority = priority;
    // An exit() or interruption request made before start() is forgotten; one made after it is
    // kept for the new run.
    d->data->quitNow.store(false);
    d->data->interruptionRequested.store(false);

    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_JOINABLE);
    // A size of 0 leaves the system default in place.
    if (d->stackSize > 0 && pthread_attr_setstacksize(&attr, d->stackSize) != 0) {
        yxWarning("YxThread::start: Thread stack size error: %s", strerror(EINVAL));
        pthread_attr_destroy(&attr);
        d->running = false;
        d->finished = false;
        return;
    }
    const bool prioritySet = applyPriority(&attr, priority);
    int rc = pthread_create(&d->handle, &attr, &YxThreadPrivate::start, this);
    if ((rc == EPERM || rc == EINVAL) && prioritySet && priority != InheritPriority) {
        // Not allowed to choose our own scheduling: run with the inherited one.
        pthread_attr_setinheritsched(&attr, PTHREAD_INHERIT_SCHED);
        rc = pthread_create(&d->handle, &attr, &YxThreadPrivate::start, this);
    }
    pthread_attr_destroy(&attr);
    if (rc != 0) {
        yxWarning("YxThread::start: Thread creation error: %s", strerror(rc));
        d->running = false;
        d->finished = false;
        return;
    }
    d->joinable = true;
}

// The priority last asked for in start(), even if the system refused it and the thread runs with
// the inherited one.
YxThread::Priority YxThread::priority() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->priority;
}

void YxThread::setStackSize(unsigned int bytes)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    if (d->running) {
        yxWarning("YxThread::setStackSize: Cannot change stack size while the thread is running");
        return;
    }
    // Takes effect at the next start(), which is also where an unacceptable size is reported.
    d->stackSize = bytes;
}

unsigned int YxThread::stackSize() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->stackSize;
}

bool YxThread::isRunning() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    // Stays true while the slots of finished() run, because finish() clears it later.
    return d->running;
}

bool YxThread::isFinished() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->finished;
}

bool YxThread::wait(unsigned long timeMs)
{
    // Above 9,223,372,036,854 ms the deadline in nanoseconds would overflow 64 bits, so such waits
    // count as endless.
    if (timeMs == ULONG_MAX || timeMs > static_cast<unsigned long>(INT64_MAX / 1000000))
        return wait(YxDeadlineTimer(YxDeadlineTimer::Forever));
    return wait(YxDeadlineTimer(static_cast<yxint64>(timeMs)));
}

// Returns true once the thread has ended and been joined, or at once if it was never started, and
// false on timeout or misuse.
bool YxThread::wait(YxDeadlineTimer deadline)
{
    std::unique_lock<std::mutex> lock(d->mutex);
    if (d->adopted) {
        yxWarning("YxThread::wait: Cannot wait on a thread that was not started by YxThread");
        return false;
    }
    if (d->running && pthread_equal(d->handle, pthread_self())) {
        yxWarning("YxThread::wait: Thread tried to wait on itself");
        return false;
    }
    // Rechecks the state after each wake-up, since condition variables can wake without cause.
    while (d->running) {
        if (deadline.isForever()) {
            d->cond.wait(lock);
            continue;
        }
        // steady_clock is CLOCK_MONOTONIC, the clock YxDeadlineTimer counts on.
        const std::chrono::steady_clock::time_point until{std::chrono::nanoseconds(deadline.deadlineNSecs())};
        // A thread that ended just as the time ran out still counts as finished.
        if (d->cond.wait_until(lock, until) == std::cv_status::timeout && d->running)
            return false;
    }
    // The deadline does not cover the join, which also waits for the finished hook to return.
    d->joinLocked(lock);
    return true;
}

void YxThread::exit(int returnCode)
{
    // The code is stored before the flag, so exec() finds the right code when it sees quitNow. The
    // flag covers an exit() that comes before any loop is registered.
    d->data->quitCode.store(returnCode);
    d->data->quitNow.store(true);
    d->data->exitAllEventLoops(returnCode);
}

int YxThread::exec()
{
    YxThreadData *data = YxThreadData::current();
    if (data != d->data) {
        yxWarning("YxThread::exec: Must be called from the thread itself");
        return -1;
    }
    // exchange() uses the request up, so it cancels just this one exec().
    if (data->quitNow.exchange(false)) // exit() came before the loop started
        return data->quitCode.load();
    YxEventLoop loop;
    const int code = loop.exec();
    // An exit() that ended this loop also set the flag; left set, it would make the next exec()
    // return at once.
    data->quitNow.store(false);
    return code;
}

void YxThread::run()
{
    (void)exec();
}

// Only sets a flag. The code in run() has to poll isInterruptionRequested() and return by itself.
void YxThread::requestInterruption()
{
    if (d->adopted && d->data->isMainThread()) {
        yxWarning("YxThread::requestInterruption has no effect on the main thread");
        return;
    }
    d->data->interruptionRequested.store(true);
}

bool YxThread::isInterruptionRequested() const
{
    // Relaxed is enough for a plain flag, but seeing it set does not make other data written by
    // the requester visible.
    return d->data->interruptionRequested.load(std::memory_order_relaxed);
}

YxEventDispatcher *YxThread::eventDispatcher() const
{
    // Null while the thread has no dispatcher; asking from here does not create one.
    return d->data->existingEventDispatcher();
}

int YxThread::loopLevel() const
{
    return d->data->loopLevel();
}

bool YxThread::event(YxEvent *event)
{
    if (event->type() == YxEvent::Quit) {
        quit();
        return true;
    }
    return YxObject::event(event);
}
