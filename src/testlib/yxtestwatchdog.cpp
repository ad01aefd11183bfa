#include "yxtestwatchdog.h"

namespace YxTest {

// Placeholders until the watchdog thread exists: a hanging row hangs the run.
WatchDog::WatchDog() = default;
WatchDog::~WatchDog() = default;

void WatchDog::notifyFunctionStart()
{
}

void WatchDog::notifyFunctionEnd()
{
}

} // namespace YxTest
