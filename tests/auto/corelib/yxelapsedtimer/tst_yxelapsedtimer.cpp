// Tests of the monotonic stopwatch.
#include <yxtest.h>

#include <yxelapsedtimer.h>
#include <yxobject.h>

#include <time.h>

namespace {

// When a signal interrupts it, nanosleep() stores the time left in its second argument. Passing ts
// for both makes the loop go on with the remainder, so the sleep is not cut short. For 1500 ms the
// split is 1 s and 500000000 ns, which keeps the nanoseconds below one second.
void sleepMs(int ms)
{
    timespec ts{ms / 1000, long(ms % 1000) * 1000000L};
    while (nanosleep(&ts, &ts) != 0) {
    }
}

} // namespace

class tst_YxElapsedTimer : public YxObject
{
    YX_OBJECT
private YX_SLOTS:
    void validity();
    void measuresTime();
    void restart();
    void hasExpired();
    void ordering();
};

void tst_YxElapsedTimer::validity()
{
    YxElapsedTimer timer;
    YXVERIFY(!timer.isValid());
    // an invalid timer reads as zero instead of garbage
    YXCOMPARE(timer.nsecsElapsed(), yxint64(0));
    YXCOMPARE(timer.elapsed(), yxint64(0));
    // Zero elapsed against a zero timeout could pass for expired, but a timer that was not started
    // must not expire.
    YXVERIFY(!timer.hasExpired(0));
    timer.start();
    YXVERIFY(timer.isValid());
    timer.invalidate();
    YXVERIFY(!timer.isValid());
    YXVERIFY(YxElapsedTimer::isMonotonic());
}

void tst_YxElapsedTimer::measuresTime()
{
    YxElapsedTimer timer;
    timer.start();
    yxint64 previous = timer.nsecsElapsed();
    YXVERIFY(previous >= 0);
    // Equal readings are allowed, since two calls may fall within one clock step; only a step
    // backwards fails.
    for (int i = 0; i < 10000; ++i) {
        const yxint64 now = timer.nsecsElapsed();
        YXVERIFY(now >= previous);
        previous = now;
    }
    sleepMs(30);
    const yxint64 ns = timer.nsecsElapsed();
    const yxint64 ms = timer.elapsed();
    YXVERIFY2(ns >= 30 * 1000000LL, "slept 30 ms");
    YXVERIFY(ms >= 30);
    // ms is read after ns and may have crossed into the next millisecond. With ns at 30999999 the
    // division gives 30, while ms may already be 31.
    YXVERIFY(ms <= ns / 1000000 + 1);
    // generous upper bound: a loaded machine may oversleep, not by seconds
    YXVERIFY(ms < 5000);
}

void tst_YxElapsedTimer::restart()
{
    YxElapsedTimer timer;
    timer.start();
    sleepMs(20);
    // Returns the milliseconds of the period it ends, so first covers the sleep.
    const yxint64 first = timer.restart();
    YXVERIFY(first >= 20);
    // the new period starts at the restart
    YXVERIFY(timer.elapsed() < first);
    YXVERIFY(timer.isValid());
}

void tst_YxElapsedTimer::hasExpired()
{
    YxElapsedTimer timer;
    timer.start();
    YXVERIFY(!timer.hasExpired(10000));
    YXVERIFY(!timer.hasExpired(-1)); // a negative timeout never expires
    sleepMs(15);
    YXVERIFY(timer.hasExpired(5));
    YXVERIFY(!timer.hasExpired(-1));
}

void tst_YxElapsedTimer::ordering()
{
    YxElapsedTimer a;
    a.start();
    sleepMs(12);
    YxElapsedTimer b;
    b.start();
    // The timer started earlier is the smaller one.
    YXVERIFY(a < b);
    YXVERIFY(!(b < a));
    YXVERIFY(a != b);
    YXVERIFY(a.msecsTo(b) >= 12);
    YXCOMPARE(b.msecsTo(a), -a.msecsTo(b));
    // Leaves one millisecond of slack below the 12 ms slept.
    YXVERIFY(b.msecsSinceReference() - a.msecsSinceReference() >= 11);
    // A copy takes over the start time instead of starting afresh, so it is equal and at distance
    // 0.
    YxElapsedTimer copy = a;
    YXVERIFY(copy == a);
    YXCOMPARE(a.msecsTo(copy), yxint64(0));
}

YXTEST_APPLESS_MAIN(tst_YxElapsedTimer)
#include "tst_yxelapsedtimer.yxmeta"
