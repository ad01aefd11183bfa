/*
 * Builds deadlines, a mutex, a condition variable and a semaphore from pthread calls and the
 * monotonic clock. A deadline is stored as an absolute nanosecond count, so it can pass through
 * several waits without growing. YxWaitCondition runs on the same clock that monotonicNSecs()
 * reads, which lets wait() hand a deadline straight to pthread_cond_timedwait. YxSemaphore
 * combines them: a count guarded by its mutex, which waiters recheck after a wake-up.
 */
#include "yxthreadsync.h"

#include <errno.h>
#include <stdint.h>
#include <time.h>

namespace {

constexpr yxint64 nsPerMs = 1000000;
constexpr yxint64 nsPerSec = 1000000000;

timespec toTimespec(yxint64 ns) noexcept
{
    timespec ts;
    ts.tv_sec = static_cast<time_t>(ns / nsPerSec);
    ts.tv_nsec = static_cast<long>(ns % nsPerSec);
    return ts;
}

} // namespace

yxint64 YxDeadlineTimer::monotonicNSecs() noexcept
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return yxint64(ts.tv_sec) * nsPerSec + ts.tv_nsec;
}

YxDeadlineTimer::YxDeadlineTimer(yxint64 msecs) noexcept
{
    setRemainingTime(msecs);
}

YxDeadlineTimer YxDeadlineTimer::current() noexcept
{
    YxDeadlineTimer t;
    t.m_deadline = monotonicNSecs();
    return t;
}

void YxDeadlineTimer::setRemainingTime(yxint64 msecs) noexcept
{
    if (msecs < 0) {
        m_deadline = INT64_MAX;
        return;
    }
    const yxint64 now = monotonicNSecs();
    // Dividing the limit instead of multiplying msecs keeps this test itself from overflowing.
    if (msecs > (INT64_MAX - now) / nsPerMs)
        m_deadline = INT64_MAX - 1; // far away, but not "forever"
    else
        m_deadline = now + msecs * nsPerMs;
}

bool YxDeadlineTimer::hasExpired() const noexcept
{
    if (isForever())
        return false;
    return monotonicNSecs() >= m_deadline;
}

yxint64 YxDeadlineTimer::remainingTimeNSecs() const noexcept
{
    if (isForever())
        return -1;
    const yxint64 left = m_deadline - monotonicNSecs();
    return left > 0 ? left : 0;
}

yxint64 YxDeadlineTimer::remainingTime() const noexcept
{
    const yxint64 ns = remainingTimeNSecs();
    if (ns <= 0)
        return ns;
    // Rounds up so that 0 comes back only once the deadline has passed: 1 ns left gives (1 +
    // 999999) / 1000000 = 1 ms.
    return (ns + nsPerMs - 1) / nsPerMs;
}

YxMutex::YxMutex(RecursionMode mode) noexcept
{
    pthread_mutexattr_t attr;
    pthread_mutexattr_init(&attr);
    pthread_mutexattr_settype(&attr, mode == Recursive ? PTHREAD_MUTEX_RECURSIVE
                                                       : PTHREAD_MUTEX_NORMAL);
    pthread_mutex_init(&m_mutex, &attr);
    pthread_mutexattr_destroy(&attr);
}

YxMutex::~YxMutex()
{
    pthread_mutex_destroy(&m_mutex);
}

void YxMutex::lock() noexcept
{
    pthread_mutex_lock(&m_mutex);
}

bool YxMutex::tryLock() noexcept
{
    return pthread_mutex_trylock(&m_mutex) == 0;
}

bool YxMutex::tryLock(int timeoutMs) noexcept
{
    if (timeoutMs < 0) {
        lock();
        return true;
    }
    // pthread_mutex_timedlock only knows the realtime clock, which may jump;
    // polling against the monotonic clock keeps the bound honest.
    const YxDeadlineTimer deadline(timeoutMs);
    // The attempt comes before the expiry check, so a timeout of 0 still tries once.
    for (;;) {
        if (tryLock())
            return true;
        if (deadline.hasExpired())
            return false;
        const timespec pause = {0, 200000};
        nanosleep(&pause, nullptr);
    }
}

void YxMutex::unlock() noexcept
{
    pthread_mutex_unlock(&m_mutex);
}

YxWaitCondition::YxWaitCondition() noexcept
{
    pthread_condattr_t attr;
    pthread_condattr_init(&attr);
    // Must match the clock of monotonicNSecs(); a condition variable on the realtime clock would
    // misread the absolute deadlines passed to it.
    pthread_condattr_setclock(&attr, CLOCK_MONOTONIC);
    pthread_cond_init(&m_cond, &attr);
    pthread_condattr_destroy(&attr);
}

YxWaitCondition::~YxWaitCondition()
{
    pthread_cond_destroy(&m_cond);
}

bool YxWaitCondition::wait(YxMutex *lockedMutex, YxDeadlineTimer deadline) noexcept
{
    if (deadline.isForever()) {
        pthread_cond_wait(&m_cond, lockedMutex->nativeHandle());
        return true;
    }
    const timespec ts = toTimespec(deadline.deadlineNSecs());
    return pthread_cond_timedwait(&m_cond, lockedMutex->nativeHandle(), &ts) != ETIMEDOUT;
}

bool YxWaitCondition::wait(YxMutex *lockedMutex, unsigned long timeMs) noexcept
{
    if (timeMs == static_cast<unsigned long>(-1) || timeMs > static_cast<unsigned long>(INT64_MAX / nsPerMs))
        return wait(lockedMutex, YxDeadlineTimer(YxDeadlineTimer::Forever));
    return wait(lockedMutex, YxDeadlineTimer(static_cast<yxint64>(timeMs)));
}

void YxWaitCondition::wakeOne() noexcept
{
    pthread_cond_signal(&m_cond);
}

void YxWaitCondition::wakeAll() noexcept
{
    pthread_cond_broadcast(&m_cond);
}

YxSemaphore::YxSemaphore(int n) noexcept : m_avail(n) {}

YxSemaphore::~YxSemaphore() = default;

void YxSemaphore::acquire(int n) noexcept
{
    YxMutexLocker locker(&m_mutex);
    // A wake-up reserves nothing: another thread may have taken the units first, so the count is
    // tested again.
    while (m_avail < n)
        m_cond.wait(&m_mutex);
    m_avail -= n;
}

bool YxSemaphore::tryAcquire(int n) noexcept
{
    YxMutexLocker locker(&m_mutex);
    if (m_avail < n)
        return false;
    m_avail -= n;
    return true;
}

bool YxSemaphore::tryAcquire(int n, int timeoutMs) noexcept
{
    if (timeoutMs < 0) {
        acquire(n);
        return true;
    }
    // Fixed once, before the loop, so repeated wake-ups cannot extend the total wait.
    const YxDeadlineTimer deadline(timeoutMs);
    YxMutexLocker locker(&m_mutex);
    while (m_avail < n) {
        // The count is looked at once more after a timeout, since a release may have arrived just
        // as the time ran out.
        if (!m_cond.wait(&m_mutex, deadline) && m_avail < n)
            return false;
    }
    m_avail -= n;
    return true;
}

void YxSemaphore::release(int n) noexcept
{
    YxMutexLocker locker(&m_mutex);
    m_avail += n;
    // Waiters may want different amounts. With one unit released, waking only a thread that needs
    // 3 would leave one that needs 1 asleep.
    m_cond.wakeAll();
}

int YxSemaphore::available() const noexcept
{
    YxMutexLocker locker(&m_mutex);
    return m_avail;
}
