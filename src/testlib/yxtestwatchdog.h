// yxtestwatchdog.h - the watchdog that ends a test run whose data row takes
// longer than its time budget.
//
// One watchdog lives for one run of the test functions. The driver arms it
// right before each data row (notifyFunctionStart) and disarms it right after
// (notifyFunctionEnd); a row that stays armed longer than the budget
// (YXTEST_FUNCTION_TIMEOUT milliseconds, five minutes by default) ends the
// process with the fatal message "Test function timed out" after the run
// times and, when a debugger is available, a stack trace.
#ifndef YXTESTWATCHDOG_H
#define YXTESTWATCHDOG_H

#include "yxtestglobal.h"

#include <yxthread.h>
#include <yxthreadsync.h>

#include <atomic>

namespace YxTest {

class WatchDog : public YxThread
{
public:
    // Starts the thread; a row may be armed before it runs.
    WatchDog();
    // Stops the thread and waits for it.
    ~WatchDog() override;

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

protected:
    void run() override;

private:
    // Bit 0: a row is running. The bits above count the rows that ended, so
    // that a row that ends and a new one that starts between two looks of
    // the thread still count as a change.
    std::atomic<yxuint64> state{ 0 };
    // The test thread's own count.
    yxuint64 rowsEnded = 0;

    // The row's budget in milliseconds; read from the environment once per process.
    static int functionTimeout();

    // Only for stopping: the thread sleeps on it between two looks.
    YxMutex mutex;
    YxWaitCondition condition;
    bool stopping = false;

    YX_DISABLE_COPY_MOVE(WatchDog)
};

} // namespace YxTest

#endif // YXTESTWATCHDOG_H
