// yxelapsedtimer.h - a monotonic stopwatch (CLOCK_MONOTONIC), immune to
// changes of the wall clock. Reading it is one clock_gettime call, so it is
// fit for measuring inside benchmark loops.
#ifndef YXELAPSEDTIMER_H
#define YXELAPSEDTIMER_H

#include "yxglobal.h"

class YX_CORE_EXPORT YxElapsedTimer
{
public:
    enum ClockType { MonotonicClock = 1 };

    constexpr YxElapsedTimer() noexcept = default;

    static ClockType clockType() noexcept { return MonotonicClock; }
    static bool isMonotonic() noexcept { return true; }

    void start() noexcept;
    // Restarts the timer and returns the milliseconds since the previous start.
    yxint64 restart() noexcept;
    void invalidate() noexcept { m_t1 = InvalidValue; m_t2 = InvalidValue; }
    bool isValid() const noexcept { return m_t1 != InvalidValue || m_t2 != InvalidValue; }

    // Time since start; 0 for an invalid timer (as are the differences below).
    yxint64 elapsed() const noexcept;
    yxint64 nsecsElapsed() const noexcept;
    bool hasExpired(yxint64 timeout) const noexcept;

    // The start time in milliseconds of the monotonic clock.
    yxint64 msecsSinceReference() const noexcept;
    yxint64 msecsTo(const YxElapsedTimer &other) const noexcept;
    yxint64 secsTo(const YxElapsedTimer &other) const noexcept;

    friend bool operator==(const YxElapsedTimer &a, const YxElapsedTimer &b) noexcept
    {
        return a.m_t1 == b.m_t1 && a.m_t2 == b.m_t2;
    }
    friend bool operator!=(const YxElapsedTimer &a, const YxElapsedTimer &b) noexcept
    {
        return !(a == b);
    }
    friend bool operator<(const YxElapsedTimer &a, const YxElapsedTimer &b) noexcept
    {
        return a.m_t1 < b.m_t1 || (a.m_t1 == b.m_t1 && a.m_t2 < b.m_t2);
    }

private:
    static constexpr yxint64 InvalidValue = YX_INT64_MIN;
    // seconds and nanoseconds of the start, as clock_gettime gives them
    yxint64 m_t1 = InvalidValue;
    yxint64 m_t2 = InvalidValue;
};

#endif // YXELAPSEDTIMER_H
