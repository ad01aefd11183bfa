#include "yxtestwatchdog.h"

#include "yxsignaldumper.h"
#include "yxtestcrashhandler.h"

#include <yxelapsedtimer.h>
#include <yxglobal.h>
#include <yxlogging.h>
#include <yxstring.h>

#include <algorithm>

#include <signal.h>
#include <stdio.h>

namespace YxTest {

namespace {

constexpr int defaultFunctionTimeout = 5 * 60 * 1000;

// Not yet read while -1; then fixed for the rest of the process.
int functionTimeoutSetting = -1;

// Signals reach the watchdog thread only when they report a crash of this
// very thread; everything else is for the threads that run the tests.
// pthread_sigmask is POSIX; the crash signals match the handler's list.
void blockAllButCrashSignals(sigset_t *previous)
{
    sigset_t mask;
    sigfillset(&mask);
    for (int sig : { SIGHUP, SIGINT, SIGQUIT, SIGABRT, SIGILL, SIGBUS, SIGFPE, SIGSEGV, SIGPIPE,
                     SIGTERM })
        sigdelset(&mask, sig);
    pthread_sigmask(SIG_BLOCK, &mask, previous);
}

} // namespace

WatchDog::WatchDog()
{
    setObjectName(YxString::fromLatin1("YxTest Watchdog"));
    // It starts while the first test function may already run; a signal
    // trace of that function is not to show it.
    ignoreSignalsOf(this);
    // The thread inherits the mask, so no signal meant for the test threads
    // can reach it before it runs, and nobody has to wait for it to start.
    sigset_t previous;
    blockAllButCrashSignals(&previous);
    start(InheritPriority);
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

WatchDog::~WatchDog()
{
    {
        YxMutexLocker locker(&mutex);
        stopping = true;
        condition.wakeAll();
    }
    wait();
    ignoreSignalsOf(nullptr);
}

int WatchDog::functionTimeout()
{
    if (functionTimeoutSetting == -1) {
        bool ok = false;
        const int value = yxEnvironmentVariableIntValue("YXTEST_FUNCTION_TIMEOUT", &ok);
        functionTimeoutSetting = ok && value > 0 ? value : defaultFunctionTimeout;
    }
    return functionTimeoutSetting;
}

void WatchDog::run()
{
    const int timeout = functionTimeout();
    // How late a time-out may be noticed: a sixteenth of the budget, at
    // most a second, so that a quiet thread wakes rarely.
    const unsigned long period = static_cast<unsigned long>(std::clamp(timeout / 16, 1, 1000));
    yxuint64 watched = 0; // the state of the running row being timed
    YxElapsedTimer running;

    YxMutexLocker locker(&mutex);
    while (!stopping) {
        condition.wait(&mutex, period);
        if (stopping)
            break;
        const yxuint64 seen = state.load(std::memory_order_acquire);
        if (!(seen & 1)) {
            watched = 0;
            continue;
        }
        if (seen != watched) {
            // Every row gets a fresh budget, counted from the look that
            // first saw it.
            watched = seen;
            running.start();
            continue;
        }
        if (running.elapsed() < timeout)
            continue;
        // The row timed out. The fatal message below reaches the test
        // log's handler, which closes every report before the framework
        // ends the process.
        locker.unlock();
        fflush(stderr);
        YxTestPrivate::writeRunTimes();
        if (YxTestPrivate::stackTraceDebugger() != YxTestPrivate::StackTraceDebugger::None)
            YxTestPrivate::dumpStackTrace();
        YxMessageLogger(nullptr, 0, nullptr, "default").fatal("Test function timed out");
    }
}

} // namespace YxTest
