#include "yxtestcrashhandler.h"

namespace YxTestPrivate {

StackTraceDebugger stackTraceDebugger = StackTraceDebugger::None;

// Placeholders: the signal handler and the debugger search are not written
// yet. A crash therefore takes the default action of its signal.
void chooseStackTraceDebugger()
{
    stackTraceDebugger = StackTraceDebugger::None;
}

void installCrashSignalHandler()
{
}

void uninstallCrashSignalHandler()
{
}

} // namespace YxTestPrivate
