// yxelapsedtimer.cpp - CLOCK_MONOTONIC stopwatch.
#include "yxelapsedtimer.h"

#include <time.h>

namespace {

struct Instant
{
    yxint64 sec;
    yxint64 nsec;
};

inline Instant now() noexcept
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return Instant{yxint64(ts.tv_sec), yxint64(ts.tv_nsec)};
}

// The nanosecond part may be negative and borrows from the seconds: from 5 s 900000000 ns to 7 s
// 100000000 ns is 2000000000 - 800000000 = 1200000000 ns.
inline yxint64 nsecsBetween(yxint64 sec1, yxint64 nsec1, yxint64 sec2, yxint64 nsec2) noexcept
{
    return (sec2 - sec1) * 1000000000 + (nsec2 - nsec1);
}

} // namespace

void YxElapsedTimer::start() noexcept
{
    const Instant t = now();
    m_t1 = t.sec;
    m_t2 = t.nsec;
}

// One clock reading ends the old interval and starts the new one, so no time is lost between laps.
// An invalid timer gives 0 and becomes valid.
yxint64 YxElapsedTimer::restart() noexcept
{
    const Instant t = now();
    const yxint64 ms = isValid() ? nsecsBetween(m_t1, m_t2, t.sec, t.nsec) / 1000000 : 0;
    m_t1 = t.sec;
    m_t2 = t.nsec;
    return ms;
}

yxint64 YxElapsedTimer::nsecsElapsed() const noexcept
{
    if (YX_UNLIKELY(!isValid()))
        return 0;
    const Instant t = now();
    return nsecsBetween(m_t1, m_t2, t.sec, t.nsec);
}

yxint64 YxElapsedTimer::elapsed() const noexcept
{
    return nsecsElapsed() / 1000000;
}

bool YxElapsedTimer::hasExpired(yxint64 timeout) const noexcept
{
    // A negative timeout never expires, by convention of the timeout APIs.
    return timeout >= 0 && elapsed() > timeout;
}

yxint64 YxElapsedTimer::msecsSinceReference() const noexcept
{
    if (!isValid())
        return 0;
    return m_t1 * 1000 + m_t2 / 1000000;
}

yxint64 YxElapsedTimer::msecsTo(const YxElapsedTimer &other) const noexcept
{
    // The invalid marker is the smallest 64-bit value; subtracting with it could overflow.
    if (!isValid() || !other.isValid())
        return 0;
    return nsecsBetween(m_t1, m_t2, other.m_t1, other.m_t2) / 1000000;
}

yxint64 YxElapsedTimer::secsTo(const YxElapsedTimer &other) const noexcept
{
    // Truncates toward zero: 1999 ms gives 1, -1999 ms gives -1.
    return msecsTo(other) / 1000;
}
