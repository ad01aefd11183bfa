#include "yxtestwatchdog.h"

#include "yxtestcrashhandler.h"

#include <yxelapsedtimer.h>
#include <yxglobal.h>
#include <yxlogging.h>

#include <algorithm>

#include <pthread.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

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

void sleepMilliseconds(unsigned long ms)
{
    timespec left{ time_t(ms / 1000), long(ms % 1000) * 1000000L };
    while (nanosleep(&left, &left) != 0) {
    }
}

} // namespace

WatchDog::WatchDog()
{
    // One thread per process; a child forked during a run has none of its
    // own until its first run starts one.
    static std::atomic<pid_t> watchedProcess{ 0 };
    const pid_t self = getpid();
    if (watchedProcess.exchange(self, std::memory_order_relaxed) == self)
        return;
    // A bare thread, detached: it needs no event loop, thread data or
    // signals of its own, and nobody ever waits for it. It inherits the
    // mask, so no signal meant for the test threads can reach it before it
    // runs, and nobody has to wait for it to start.
    sigset_t previous;
    blockAllButCrashSignals(&previous);
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    pthread_t thread;
    const int error = pthread_create(&thread, &attributes, &WatchDog::watch, nullptr);
    pthread_attr_destroy(&attributes);
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    if (error != 0)
        yxWarning("The watchdog thread did not start (%s): test functions have no time limit",
                  strerror(error));
}

WatchDog::~WatchDog()
{
    if (state.load(std::memory_order_relaxed) & 1)
        notifyFunctionEnd();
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

void *WatchDog::watch(void *)
{
    // Named from inside: from outside it takes a file of /proc.
    pthread_setname_np(pthread_self(), "YxTest Watchdog");
    const int timeout = functionTimeout();
    // How late a time-out may be noticed: a sixteenth of the budget, at
    // most a second, so that a quiet thread wakes rarely.
    const unsigned long period = static_cast<unsigned long>(std::clamp(timeout / 16, 1, 1000));
    yxuint64 watched = 0; // the state of the running row being timed
    YxElapsedTimer running;

    for (;;) {
        sleepMilliseconds(period);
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
        fflush(stderr);
        YxTestPrivate::writeRunTimes();
        if (YxTestPrivate::stackTraceDebugger() != YxTestPrivate::StackTraceDebugger::None)
            YxTestPrivate::dumpStackTrace();
        YxMessageLogger(nullptr, 0, nullptr, "default").fatal("Test function timed out");
    }
}

} // namespace YxTest
