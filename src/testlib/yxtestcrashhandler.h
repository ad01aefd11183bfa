// yxtestcrashhandler.h - protection of a test run against fatal signals.
//
// Not implemented yet: the functions below are the hooks the run driver
// calls at the right moments, so the handler can be filled in without
// touching the driver. They currently do nothing.
#ifndef YXTESTCRASHHANDLER_H
#define YXTESTCRASHHANDLER_H

#include "yxtestglobal.h"

namespace YxTestPrivate {

// Debugger used for stack traces of the own process.
enum class StackTraceDebugger { None = 0, Gdb = 1, Lldb = 2 };
extern StackTraceDebugger stackTraceDebugger;

// Chooses stackTraceDebugger; called at the start of every yxRun.
void chooseStackTraceDebugger();

// Installed for the whole of the function resolution and the run of the
// test functions; uninstalled on every way out, exceptions included.
void installCrashSignalHandler();
void uninstallCrashSignalHandler();

// RAII form of the two calls above.
class CrashSignalHandlerGuard
{
public:
    explicit CrashSignalHandlerGuard(bool install) : installed(install)
    {
        if (installed)
            installCrashSignalHandler();
    }
    ~CrashSignalHandlerGuard() { release(); }
    void release()
    {
        if (installed)
            uninstallCrashSignalHandler();
        installed = false;
    }
    YX_DISABLE_COPY_MOVE(CrashSignalHandlerGuard)

private:
    bool installed;
};

} // namespace YxTestPrivate

#endif // YXTESTCRASHHANDLER_H
