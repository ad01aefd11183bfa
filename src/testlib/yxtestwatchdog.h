// yxtestwatchdog.h - the watchdog that ends a test run whose data row takes
// longer than its time budget.
//
// Not implemented yet: the class has the interface the run driver uses
// (created once per run, told when each data row starts and ends, destroyed
// at the end of the run) but does not watch anything so far.
#ifndef YXTESTWATCHDOG_H
#define YXTESTWATCHDOG_H

#include "yxtestglobal.h"

namespace YxTest {

class WatchDog
{
public:
    WatchDog();
    ~WatchDog();

    void notifyFunctionStart();
    void notifyFunctionEnd();

private:
    YX_DISABLE_COPY_MOVE(WatchDog)
};

} // namespace YxTest

#endif // YXTESTWATCHDOG_H
