#include "yxtestwatchdog.h"

#include "yxtestcrashhandler.h"

#include <yxglobal.h>
#include <yxlogging.h>
#include <yxstring.h>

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
void blockAllButCrashSignals()
{
    sigset_t mask;
    sigfillset(&mask);
    for (int sig : { SIGHUP, SIGINT, SIGQUIT, SIGABRT, SIGILL, SIGBUS, SIGFPE, SIGSEGV, SIGPIPE,
                     SIGTERM })
        sigdelset(&mask, sig);
    pthread_sigmask(SIG_BLOCK, &mask, nullptr);
}

} // namespace

WatchDog::WatchDog()
{
    setObjectName(YxString::fromLatin1("YxTest Watchdog"));
    YxMutexLocker locker(&mutex);
    start(InheritPriority);
    // Without a thread nobody would ever leave Starting; the run then goes
    // on unwatched rather than hang here.
    if (!isRunning())
        return;
    while ((state & ExpectationMask) == Starting)
        condition.wait(&mutex);
}

WatchDog::~WatchDog()
{
    {
        YxMutexLocker locker(&mutex);
        state |= Stopping;
        condition.wakeAll();
    }
    wait();
}

void WatchDog::setState(yxuint64 newState)
{
    YxMutexLocker locker(&mutex);
    state = newState;
    condition.wakeAll();
}

void WatchDog::notifyFunctionStart()
{
    YxMutexLocker locker(&mutex);
    state = (state & ~ExpectationMask) | Running;
    condition.wakeAll();
}

void WatchDog::notifyFunctionEnd()
{
    YxMutexLocker locker(&mutex);
    state = ((state & ~ExpectationMask) + OneGeneration) | Idle;
    condition.wakeAll();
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
    blockAllButCrashSignals();
    setState(Idle);

    YxMutexLocker locker(&mutex);
    for (;;) {
        const yxuint64 seen = state;
        switch (seen & ExpectationMask) {
        case Stopping:
            return;
        case Starting:
        case Idle:
            while (state == seen)
                condition.wait(&mutex);
            break;
        case Running: {
            // Every row gets a fresh budget, counted from this wake-up.
            const YxDeadlineTimer deadline(static_cast<yxint64>(functionTimeout()));
            while (state == seen && !deadline.hasExpired())
                condition.wait(&mutex, deadline);
            if (state != seen)
                break;
            // The row timed out. The fatal message below reaches the test
            // log's handler, which closes every report before the framework
            // ends the process.
            fflush(stderr);
            YxTestPrivate::writeRunTimes();
            if (YxTestPrivate::stackTraceDebugger != YxTestPrivate::StackTraceDebugger::None)
                YxTestPrivate::dumpStackTrace();
            YxMessageLogger(nullptr, 0, nullptr, "default").fatal("Test function timed out");
        }
        }
    }
}

} // namespace YxTest
