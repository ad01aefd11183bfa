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

namespace YxTest {

class WatchDog : public YxThread
{
public:
    // Returns once the watchdog thread runs.
    WatchDog();
    // Stops the thread and waits for it.
    ~WatchDog() override;

    void notifyFunctionStart();
    void notifyFunctionEnd();

protected:
    void run() override;

private:
    // Bits 0-1 of the state word.
    enum Expectation : yxuint64 { Starting = 0, Idle = 1, Running = 2, Stopping = 3 };
    static constexpr yxuint64 ExpectationMask = 3;
    // The bits above count the data rows that ended, so that a row that ends
    // and a new one that starts between two looks of the thread still count
    // as a change.
    static constexpr yxuint64 OneGeneration = 4;

    void setState(yxuint64 newState);
    // The row's budget in milliseconds; read from the environment once per process.
    static int functionTimeout();

    YxMutex mutex;
    YxWaitCondition condition;
    yxuint64 state = Starting;

    YX_DISABLE_COPY_MOVE(WatchDog)
};

} // namespace YxTest

#endif // YXTESTWATCHDOG_H
