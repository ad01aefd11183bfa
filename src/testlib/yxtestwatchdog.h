// yxtestwatchdog.h - the watchdog that ends a test run whose data row takes
// longer than its time budget.
//
// The driver arms it right before each data row (notifyFunctionStart) and
// disarms it right after (notifyFunctionEnd); a row that stays armed longer
// than the budget (YXTEST_FUNCTION_TIMEOUT milliseconds, five minutes by
// default) ends the process with the fatal message "Test function timed out"
// after the run times and, when a debugger is available, a stack trace.
//
// The thread that watches is started by the first run of a process (a child
// forked from it starts its own) and then sleeps between its looks until the
// process ends: neither the start nor the end of a run waits for it, which
// in a short run would cost more than the tests.
#ifndef YXTESTWATCHDOG_H
#define YXTESTWATCHDOG_H

#include "yxtestglobal.h"

#include <atomic>

namespace YxTest {

class WatchDog
{
public:
    // Makes sure the process's watching thread runs; a row may be armed
    // before it does.
    WatchDog();
    // Leaves no row armed, so that nothing after the run can time out.
    ~WatchDog();

    // Both are a single atomic store: the test thread never takes a lock or
    // wakes the watchdog. The thread looks at the state on a coarse timer.
    void notifyFunctionStart() noexcept
    {
        state.store((rowsEnded << 1) | 1, std::memory_order_release);
    }
    void notifyFunctionEnd() noexcept
    {
        ++rowsEnded;
        state.store(rowsEnded << 1, std::memory_order_release);
    }

private:
    // Bit 0: a row is running. The bits above count the rows that ended, so
    // that a row that ends and a new one that starts between two looks of
    // the thread still count as a change. Both outlive a run: the thread's
    // last look may come from the run before.
    static inline std::atomic<yxuint64> state{ 0 };
    // The test thread's own count.
    static inline yxuint64 rowsEnded = 0;

    static void *watch(void *);
    // The row's budget in milliseconds; read from the environment once per process.
    static int functionTimeout();

    YX_DISABLE_COPY_MOVE(WatchDog)
};

} // namespace YxTest

#endif // YXTESTWATCHDOG_H
