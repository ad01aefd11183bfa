// yxtestcrashhandler.h - protection of a test run against fatal signals.
//
// While the test functions run, a handler for the signals that end a
// process (crashes, abort, termination requests) reports which test function
// was running and for how long, optionally prints a stack trace of the whole
// process through a debugger, and then lets the signal take its normal
// course. Everything that can run inside the handler writes straight to
// standard error without buffering or allocation.
#ifndef YXTESTCRASHHANDLER_H
#define YXTESTCRASHHANDLER_H

#include "yxtestglobal.h"

namespace YxTestPrivate {

// Debugger used for stack traces of the own process.
enum class StackTraceDebugger { None = 0, Gdb = 1, Lldb = 2 };

// Called at the start of every yxRun: no debugger when
// YXTEST_DISABLE_STACK_DUMP is a non-zero integer, else the first of lldb and
// gdb found executable along PATH as it is now. Only a crash or a time-out
// needs one, so the search itself waits for the first call of
// stackTraceDebugger().
void chooseStackTraceDebugger();
// The chosen debugger; async-signal-safe.
StackTraceDebugger stackTraceDebugger();

// Installed for the whole of the function resolution and the run of the
// test functions; uninstalled on every way out, exceptions included.
// Uninstalling leaves alone any disposition somebody else set meanwhile.
void installCrashSignalHandler();
void uninstallCrashSignalHandler();

// Both are async-signal-safe; the watchdog uses them too.
// "\n         <function> function time: <n>ms, total time: <n>ms\n"
void writeRunTimes();
// Runs the chosen debugger on the own process in a child process, between
// "=== Stack trace ===" and "=== End of stack trace ===" markers.
void dumpStackTrace();

// RAII form of install/uninstall.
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
