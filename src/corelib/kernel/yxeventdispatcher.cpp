/*
 * Runs a thread's event pass on top of poll(). A pass delivers posted events, waits if it may and
 * nothing was delivered, then handles the wake-up, ready descriptors and due timers in that order.
 * Other threads reach a waiting dispatcher through the wake-up descriptor, which is always the
 * first poll entry. The interrupted flag is checked between steps and ends the pass early. Timers
 * are guarded by a mutex that is released before any handler runs, so handlers may add or remove
 * timers; descriptors have no lock and belong to the dispatcher's thread.
 */
#include "yxeventdispatcher.h"

#include "yxbytearray.h"
#include "yxcoreapplication.h"
#include "yxcoreevent.h"
#include "yxeventloop.h"
#include "yxlogging.h"
#include "yxthread.h"
#include "yxthread_p.h"
#include "yxthreadsync.h"

#include <algorithm>
#include <atomic>
#include <errno.h>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr yxint64 nsPerMs = 1000000;

struct TimerEntry
{
    int id;
    int intervalMs;
    Yx::TimerType type;
    YxObject *object;
    // Absolute monotonic time of the next expiry; fireTimers() moves it on before the event is
    // delivered.
    yxint64 deadlineNs;
    bool inEvent; // its timer event is being delivered; do not fire it again meanwhile
};

struct DescriptorEntry
{
    int fd;
    short events;
    YxEventDispatcher::DescriptorCallback callback;
    void *userData;
};

} // namespace

class YxEventDispatcherPrivate
{
public:
    YxThreadData *data = nullptr;
    // With an eventfd both members hold the same descriptor; with the pipe fallback they differ.
    // The other methods tell the two cases apart by comparing them, and -1 means neither could be
    // created.
    int wakeReadFd = -1;
    int wakeWriteFd = -1;
    std::atomic<bool> interrupted{false};

    mutable std::mutex timerMutex; // timers may be removed from other threads (~YxObject)
    std::vector<TimerEntry> timers;
    // Not covered by timerMutex, so register, unregister and process on the dispatcher's thread
    // only.
    std::vector<DescriptorEntry> descriptors;

    // Milliseconds until the earliest timer that may fire, -1 when none.
    int timeToNextTimer(yxint64 now) const;
    int fireTimers(YxEventDispatcher *q);
    int handleDescriptors(YxEventDispatcher *q, const std::vector<pollfd> &fds);
    bool drainWakeUp(YxEventDispatcher *q);
};

int YxEventDispatcherPrivate::timeToNextTimer(yxint64 now) const
{
    std::lock_guard<std::mutex> lock(timerMutex);
    yxint64 best = -1;
    for (const TimerEntry &t : timers) {
        if (t.inEvent)
            continue;
        // An overdue timer counts as 0, so poll() will not block and -1 stays free to mean that
        // there is none.
        const yxint64 left = t.deadlineNs > now ? t.deadlineNs - now : 0;
        if (best < 0 || left < best)
            best = left;
    }
    if (best < 0)
        return -1;
    // Round up: waking a little late is fine, waking early means an
    // extra empty pass.
    const yxint64 ms = (best + nsPerMs - 1) / nsPerMs;
    return ms > INT32_MAX ? INT32_MAX : static_cast<int>(ms);
}

// Collects the due ids first and then delivers them one by one without the lock. Timers that
// become due meanwhile wait for the next pass, so a zero-interval timer cannot keep this loop
// going for ever. Returns the number of expiries handled, including those a filter swallowed.
int YxEventDispatcherPrivate::fireTimers(YxEventDispatcher *q)
{
    std::vector<int> due;
    {
        const yxint64 now = YxDeadlineTimer::monotonicNSecs();
        std::lock_guard<std::mutex> lock(timerMutex);
        for (const TimerEntry &t : timers) {
            if (!t.inEvent && t.deadlineNs <= now)
                due.push_back(t.id);
        }
    }
    int fired = 0;
    for (int id : due) {
        if (interrupted.load(std::memory_order_relaxed))
            break;
        YxObject *object = nullptr;
        {
            // Look the timer up again: an earlier timer's handler may have
            // killed it or deleted its object.
            std::lock_guard<std::mutex> lock(timerMutex);
            auto it = std::find_if(timers.begin(), timers.end(), [id](const TimerEntry &t) { return t.id == id; });
            if (it == timers.end() || it->inEvent)
                continue;
            const yxint64 now = YxDeadlineTimer::monotonicNSecs();
            const yxint64 interval = yxint64(it->intervalMs) * nsPerMs;
            if (it->type == Yx::PreciseTimer) {
                // Keep the rhythm, but never try to catch up on missed expiries.
                it->deadlineNs += interval;
                if (it->deadlineNs <= now)
                    it->deadlineNs = now + interval;
            } else {
                // Counts from the actual firing time, so delays add up: due at 100, fired at 103
                // with a 10 ms interval, next at 113.
                it->deadlineNs = now + interval;
            }
            // Set before the lock is released, so a nested processEvents() in the handler passes
            // over this timer.
            it->inEvent = true;
            object = it->object;
        }
        ++fired;
        int timerId = id;
        long result = 0;
        // The filter gets the address of a local copy; changing it does not alter which timer is
        // delivered.
        if (!q->filterNativeEvent(YxByteArray("yx_timer"), &timerId, &result)) {
            YxTimerEvent event(id);
            YxCoreApplication::sendEvent(object, &event);
        }
        // Search by id once more: the handler may have removed the timer or shifted the vector,
        // which would invalidate an iterator kept from before.
        std::lock_guard<std::mutex> lock(timerMutex);
        auto it = std::find_if(timers.begin(), timers.end(), [id](const TimerEntry &t) { return t.id == id; });
        if (it != timers.end())
            it->inEvent = false;
    }
    return fired;
}

// Walks the poll results, not the live list, because callbacks may change the list. Swallowed
// notifications count as handled too.
int YxEventDispatcherPrivate::handleDescriptors(YxEventDispatcher *q, const std::vector<pollfd> &fds)
{
    int handled = 0;
    // Entry 0 is the wake-up descriptor, which drainWakeUp() takes care of.
    for (size_t i = 1; i < fds.size(); ++i) {
        // Any result bit counts, since poll() reports POLLERR, POLLHUP and POLLNVAL even when they
        // were not asked for.
        if (!fds[i].revents)
            continue;
        if (interrupted.load(std::memory_order_relaxed))
            break;
        // A callback may have unregistered this descriptor (or replaced it).
        auto it = std::find_if(descriptors.begin(), descriptors.end(),
                               [&](const DescriptorEntry &e) { return e.fd == fds[i].fd; });
        if (it == descriptors.end())
            continue;
        // Copied because the callback may register or unregister descriptors and so move or erase
        // the element.
        const DescriptorEntry entry = *it;
        ++handled;
        pollfd ready = fds[i];
        long result = 0;
        if (q->filterNativeEvent(YxByteArray("yx_fd"), &ready, &result))
            continue;
        entry.callback(entry.fd, fds[i].revents, entry.userData);
    }
    return handled;
}

// Resets the wake-up descriptor so that the next poll() can block again. One eventfd read returns
// the sum and clears it: three wakeUp() calls give count 3 and a single pass. False means nothing
// was read.
bool YxEventDispatcherPrivate::drainWakeUp(YxEventDispatcher *q)
{
    yxuint64 count = 0;
    ssize_t n;
    do {
        n = ::read(wakeReadFd, &count, sizeof count);
    } while (n < 0 && errno == EINTR);
    if (n <= 0)
        return false;
    if (wakeReadFd != wakeWriteFd) {
        // pipe fallback: empty it completely, count the bytes
        char buf[256];
        while (::read(wakeReadFd, buf, sizeof buf) > 0) {
        }
        count = 1;
    }
    long result = 0;
    // The filter's answer is ignored: posted events must still be delivered after a swallowed
    // wake-up.
    q->filterNativeEvent(YxByteArray("yx_wakeup"), &count, &result);
    return true;
}

YxEventDispatcher::YxEventDispatcher(YxObject *parent)
    : YxAbstractEventDispatcher(parent), d(new YxEventDispatcherPrivate)
{
    // Binds the dispatcher to the thread that constructs it; the reference is given back in the
    // destructor.
    d->data = YxThreadData::current();
    d->data->ref();
    // Non-blocking, so that draining an empty descriptor or writing to a full one returns at once
    // instead of hanging the thread.
    d->wakeReadFd = d->wakeWriteFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (d->wakeReadFd < 0) {
        int fds[2];
        if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) == 0) {
            d->wakeReadFd = fds[0];
            d->wakeWriteFd = fds[1];
        } else {
            yxWarning("YxEventDispatcher: cannot create the wake-up descriptor (errno %d)", errno);
        }
    }
}

YxEventDispatcher::~YxEventDispatcher()
{
    if (d->wakeReadFd >= 0)
        ::close(d->wakeReadFd);
    // An eventfd is stored in both members and must be closed only once, or a descriptor reused in
    // between could be closed.
    if (d->wakeWriteFd >= 0 && d->wakeWriteFd != d->wakeReadFd)
        ::close(d->wakeWriteFd);
    d->data->deref();
    delete d;
}

YxEventDispatcher *YxEventDispatcher::instance(YxThread *thread)
{
    // Every dispatcher YxCore creates for a thread is of this class.
    return static_cast<YxEventDispatcher *>(YxAbstractEventDispatcher::instance(thread));
}

bool YxEventDispatcher::processEvents(int flags)
{
    return processEvents(flags, -1);
}

bool YxEventDispatcher::processEvents(int flags, int maxWaitMs)
{
    // Forgets an interrupt from before this pass. Its wake-up is still in the descriptor, though,
    // so poll() returns at once.
    d->interrupted.store(false, std::memory_order_relaxed);
    int processed = d->data->sendPostedEvents(nullptr, 0, false);
    if (d->interrupted.load(std::memory_order_relaxed))
        return processed > 0;

    // Once posted events were delivered the pass has something to report, so it only polls without
    // blocking.
    const bool mayWait = (flags & YxEventLoop::WaitForMoreEvents) && processed == 0;
    int timeout = 0;
    if (mayWait) {
        timeout = d->timeToNextTimer(YxDeadlineTimer::monotonicNSecs());
        // The shorter limit wins. With maxWaitMs 50, no timer (-1) gives 50, a timer in 200 ms
        // gives 50 and one in 20 ms gives 20.
        if (maxWaitMs >= 0 && (timeout < 0 || timeout > maxWaitMs))
            timeout = maxWaitMs;
    }

    std::vector<pollfd> fds;
    fds.reserve(1 + d->descriptors.size());
    // Must stay first, as the code below relies on index 0. poll() ignores a negative descriptor,
    // so a failed creation does no harm here.
    fds.push_back(pollfd{d->wakeReadFd, POLLIN, 0});
    if (!(flags & YxEventLoop::ExcludeSocketNotifiers)) {
        for (const DescriptorEntry &e : d->descriptors)
            fds.push_back(pollfd{e.fd, e.events, 0});
    }

    // Emitted only when poll() may block, and matched by awake() under the same condition.
    if (timeout != 0)
        YX_EMIT aboutToBlock();
    int n;
    do {
        // A blocking wait cut short by a signal is not repeated, since poll() would start the full
        // timeout again; the pass goes on to the timers instead.
        n = ::poll(fds.data(), static_cast<nfds_t>(fds.size()), timeout);
    } while (n < 0 && errno == EINTR && timeout == 0);
    if (timeout != 0)
        YX_EMIT awake();

    if (n > 0) {
        if ((fds[0].revents & POLLIN) && d->drainWakeUp(this)) {
            ++processed;
            // Whatever woke us was most likely posted from another thread.
            if (!d->interrupted.load(std::memory_order_relaxed))
                processed += d->data->sendPostedEvents(nullptr, 0, false);
        }
        if (!d->interrupted.load(std::memory_order_relaxed))
            processed += d->handleDescriptors(this, fds);
    }
    // Outside the check on n, because a timer expiry shows up as a poll() timeout with n equal to
    // 0.
    if (!d->interrupted.load(std::memory_order_relaxed))
        processed += d->fireTimers(this);
    return processed > 0;
}

void YxEventDispatcher::wakeUp()
{
    if (d->wakeWriteFd < 0)
        return;
    // An eventfd takes writes of 8 bytes, which are added to its counter; for the pipe a single
    // byte is enough.
    const yxuint64 one = 1;
    ssize_t n;
    do {
        if (d->wakeWriteFd == d->wakeReadFd)
            n = ::write(d->wakeWriteFd, &one, sizeof one);
        else
            n = ::write(d->wakeWriteFd, "w", 1);
    } while (n < 0 && errno == EINTR);
    // EAGAIN means the counter (or pipe) is full: a wake-up is pending anyway.
}

void YxEventDispatcher::interrupt()
{
    // The flag alone would not end a blocked poll(), hence the wake-up as well.
    d->interrupted.store(true, std::memory_order_relaxed);
    wakeUp();
}

// An interval of 0 is valid and makes the timer due at once. Ids are not checked for duplicates;
// the lookups stop at the first match, so callers must pass unique ones.
void YxEventDispatcher::registerTimer(int timerId, int intervalMs, Yx::TimerType timerType, YxObject *object)
{
    if (timerId <= 0 || intervalMs < 0 || !object) {
        yxWarning("YxEventDispatcher::registerTimer: invalid arguments");
        return;
    }
    const yxint64 now = YxDeadlineTimer::monotonicNSecs();
    {
        std::lock_guard<std::mutex> lock(d->timerMutex);
        d->timers.push_back(TimerEntry{timerId, intervalMs, timerType, object,
                                       now + yxint64(intervalMs) * nsPerMs, false});
    }
    // A thread blocked in poll() must learn about its new earliest deadline.
    if (!d->data->isCurrentThread())
        wakeUp();
}

// May be called from the timer's own handler: the mutex is free during delivery, and fireTimers()
// looks the id up again afterwards.
bool YxEventDispatcher::unregisterTimer(int timerId)
{
    std::lock_guard<std::mutex> lock(d->timerMutex);
    auto it = std::find_if(d->timers.begin(), d->timers.end(),
                           [timerId](const TimerEntry &t) { return t.id == timerId; });
    if (it == d->timers.end())
        return false;
    d->timers.erase(it);
    return true;
}

// Compares only the pointer and never follows it, so it also works for an object under
// destruction.
bool YxEventDispatcher::unregisterTimers(YxObject *object)
{
    std::lock_guard<std::mutex> lock(d->timerMutex);
    const auto before = d->timers.size();
    d->timers.erase(std::remove_if(d->timers.begin(), d->timers.end(),
                                   [object](const TimerEntry &t) { return t.object == object; }),
                    d->timers.end());
    return d->timers.size() != before;
}

int YxEventDispatcher::remainingTime(int timerId)
{
    std::lock_guard<std::mutex> lock(d->timerMutex);
    for (const TimerEntry &t : d->timers) {
        if (t.id != timerId)
            continue;
        // While a timer's event is being delivered this already refers to the following expiry.
        // Less than a millisecond left rounds up to 1, so 0 means due.
        const yxint64 left = t.deadlineNs - YxDeadlineTimer::monotonicNSecs();
        if (left <= 0)
            return 0;
        const yxint64 ms = (left + nsPerMs - 1) / nsPerMs;
        return ms > INT32_MAX ? INT32_MAX : static_cast<int>(ms);
    }
    return -1;
}

int YxEventDispatcher::registeredTimerCount(YxObject *object) const
{
    std::lock_guard<std::mutex> lock(d->timerMutex);
    if (!object)
        return static_cast<int>(d->timers.size());
    return static_cast<int>(std::count_if(d->timers.begin(), d->timers.end(),
                                          [object](const TimerEntry &t) { return t.object == object; }));
}

void YxEventDispatcher::registerDescriptor(int fd, short events, DescriptorCallback callback, void *userData)
{
    if (fd < 0 || !callback) {
        yxWarning("YxEventDispatcher::registerDescriptor: invalid arguments");
        return;
    }
    // Each descriptor has one entry, so registering it again replaces events, callback and user
    // data. New event bits count from the next poll().
    for (DescriptorEntry &e : d->descriptors) {
        if (e.fd == fd) {
            e = DescriptorEntry{fd, events, callback, userData};
            return;
        }
    }
    d->descriptors.push_back(DescriptorEntry{fd, events, callback, userData});
}

// Takes effect within a running pass, since handleDescriptors() looks each descriptor up before
// calling back. The descriptor itself is not closed.
bool YxEventDispatcher::unregisterDescriptor(int fd)
{
    auto it = std::find_if(d->descriptors.begin(), d->descriptors.end(),
                           [fd](const DescriptorEntry &e) { return e.fd == fd; });
    if (it == d->descriptors.end())
        return false;
    d->descriptors.erase(it);
    return true;
}
