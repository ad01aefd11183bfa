// yxthreadsync.h - small synchronisation primitives on top of POSIX threads:
// a mutex, a scoped locker, a condition variable that waits on the monotonic
// clock, a counting semaphore, and a deadline type shared by the waits.
//
// They exist so that public YxCore headers need not pull in <mutex> or
// <condition_variable>; inside .cpp files the standard ones are just as good.
#ifndef YXTHREADSYNC_H
#define YXTHREADSYNC_H

#include "yxglobal.h"

#include <pthread.h>

// A point in time on the monotonic clock, or "forever".
class YX_CORE_EXPORT YxDeadlineTimer
{
public:
    enum ForeverConstant { Forever };

    // Already expired.
    constexpr YxDeadlineTimer() noexcept = default;
    constexpr YxDeadlineTimer(ForeverConstant) noexcept : m_deadline(YX_INT64_MAX) {}
    // Expires msecs from now; a negative value means forever.
    explicit YxDeadlineTimer(yxint64 msecs) noexcept;

    static YxDeadlineTimer fromNow(yxint64 msecs) noexcept { return YxDeadlineTimer(msecs); }
    static YxDeadlineTimer current() noexcept; // expires now

    bool isForever() const noexcept { return m_deadline == YX_INT64_MAX; }
    bool hasExpired() const noexcept;
    // Milliseconds left, rounded up; 0 once expired, -1 when forever.
    yxint64 remainingTime() const noexcept;
    yxint64 remainingTimeNSecs() const noexcept;
    // Nanoseconds on the monotonic clock; YX_INT64_MAX when forever.
    yxint64 deadlineNSecs() const noexcept { return m_deadline; }
    void setRemainingTime(yxint64 msecs) noexcept;

    // Now, in nanoseconds on the monotonic clock.
    static yxint64 monotonicNSecs() noexcept;

    friend bool operator==(const YxDeadlineTimer &a, const YxDeadlineTimer &b) noexcept
    {
        return a.m_deadline == b.m_deadline;
    }
    friend bool operator!=(const YxDeadlineTimer &a, const YxDeadlineTimer &b) noexcept
    {
        return !(a == b);
    }
    friend bool operator<(const YxDeadlineTimer &a, const YxDeadlineTimer &b) noexcept
    {
        return a.m_deadline < b.m_deadline;
    }

private:
    yxint64 m_deadline = YX_INT64_MIN;
};

class YX_CORE_EXPORT YxMutex
{
public:
    enum RecursionMode { NonRecursive, Recursive };

    explicit YxMutex(RecursionMode mode = NonRecursive) noexcept;
    ~YxMutex();
    YX_DISABLE_COPY_MOVE(YxMutex)

    void lock() noexcept;
    bool tryLock() noexcept;
    // Waits at most timeoutMs (negative: forever).
    bool tryLock(int timeoutMs) noexcept;
    void unlock() noexcept;

    pthread_mutex_t *nativeHandle() noexcept { return &m_mutex; }

private:
    pthread_mutex_t m_mutex;
};

class YxMutexLocker
{
public:
    explicit YxMutexLocker(YxMutex *mutex) noexcept : m_mutex(mutex)
    {
        if (m_mutex)
            m_mutex->lock();
    }
    ~YxMutexLocker() { unlock(); }
    YX_DISABLE_COPY_MOVE(YxMutexLocker)

    void unlock() noexcept
    {
        if (m_mutex && m_locked) {
            m_mutex->unlock();
            m_locked = false;
        }
    }
    void relock() noexcept
    {
        if (m_mutex && !m_locked) {
            m_mutex->lock();
            m_locked = true;
        }
    }
    YxMutex *mutex() const noexcept { return m_mutex; }

private:
    YxMutex *m_mutex;
    bool m_locked = true;
};

// A condition variable on the monotonic clock, so waits are not disturbed by
// changes of the wall clock.
class YX_CORE_EXPORT YxWaitCondition
{
public:
    YxWaitCondition() noexcept;
    ~YxWaitCondition();
    YX_DISABLE_COPY_MOVE(YxWaitCondition)

    // The mutex must be locked; it is locked again on return. Returns false
    // when the deadline passed without a wake-up. Spurious wake-ups are
    // possible, as with every condition variable: wait in a loop on a predicate.
    bool wait(YxMutex *lockedMutex, YxDeadlineTimer deadline = YxDeadlineTimer(YxDeadlineTimer::Forever)) noexcept;
    bool wait(YxMutex *lockedMutex, unsigned long timeMs) noexcept;

    void wakeOne() noexcept;
    void wakeAll() noexcept;

private:
    pthread_cond_t m_cond;
};

class YX_CORE_EXPORT YxSemaphore
{
public:
    explicit YxSemaphore(int n = 0) noexcept;
    ~YxSemaphore();
    YX_DISABLE_COPY_MOVE(YxSemaphore)

    void acquire(int n = 1) noexcept;
    bool tryAcquire(int n = 1) noexcept;
    // Waits at most timeoutMs (negative: forever).
    bool tryAcquire(int n, int timeoutMs) noexcept;
    void release(int n = 1) noexcept;
    int available() const noexcept;

private:
    mutable YxMutex m_mutex;
    YxWaitCondition m_cond;
    int m_avail;
};

#endif // YXTHREADSYNC_H
