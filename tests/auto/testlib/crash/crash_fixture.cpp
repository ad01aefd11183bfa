// A test program whose functions crash, hang or wait for a signal; tst_crash
// runs it as a child process, one scenario per run, and checks what the
// crash handler and the watchdog make of it.
#include <yxtest.h>

#include <yxcoreapplication.h>
#include <yxlogging.h>
#include <yxobject.h>
#include <yxthread.h>

#include <errno.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Opaque to the optimiser, so the dereference really happens and really faults.
int *volatile nullPointer = nullptr;
volatile int keepRecursing = 1;

__attribute__((noinline)) int recurse(int depth)
{
    volatile char frame[4096];
    frame[0] = char(depth);
    if (keepRecursing)
        return recurse(depth + 1) + frame[0];
    return frame[0];
}

// Kept out of line so that a stack trace names it. The fault is the point:
// in a sanitizer build it must reach the crash handler as a real SIGSEGV.
__attribute__((noinline, no_sanitize("undefined"))) void writeThroughNull()
{
    *nullPointer = 1;
}

// A failed check returns from this function only: its caller goes on.
void failInHelper()
{
    YXVERIFY2(false, "fails before the crash");
}

void ownSegvHandler(int)
{
    _exit(42);
}

const char *dispositionName(int sig)
{
    struct sigaction present;
    if (sigaction(sig, nullptr, &present) != 0)
        return "unknown";
    if (!(present.sa_flags & SA_SIGINFO) && present.sa_handler == SIG_DFL)
        return "default";
    if (!(present.sa_flags & SA_SIGINFO) && present.sa_handler == ownSegvHandler)
        return "own";
    return "other";
}

} // namespace

class CrashScenarios : public YxObject
{
    YX_OBJECT
private YX_SLOTS:
    void passing() { YXVERIFY(true); }
    void failing() { YXVERIFY2(false, "fails before the exit"); }

    // Ends the process in the middle of the run, with a status that says
    // nothing went wrong.
    void callExit() { exit(0); }
    void callExitOnWorker()
    {
        YxThread *worker = YxThread::create([] { exit(0); });
        worker->start();
        worker->wait();
    }

    void nullDereference() { writeThroughNull(); }
    void failThenCrash()
    {
        failInHelper();
        writeThroughNull();
    }

    void callAbort() { abort(); }

    // A row that fails, then one that logs and crashes.
    void crashInRow_data()
    {
        YxTest::addColumn<int>("row");
        YxTest::newRow("fails") << 0;
        YxTest::newRow("crashes") << 1;
    }
    void crashInRow()
    {
        YXFETCH(int, row);
        YXVERIFY2(row != 0, "the first row fails");
        yxDebug("about to crash");
        yxWarning("a warning before the crash");
        writeThroughNull();
    }

    void stackOverflow() { YXVERIFY(recurse(0) != 12345); }

    // The same on a worker thread, which has a stack (and an alternate
    // signal stack) of its own.
    void stackOverflowOnWorker()
    {
        YxThread *worker = YxThread::create([] { recurse(0); });
        worker->start();
        worker->wait();
        delete worker;
    }

    // Tells the parent it is ready, then waits at most ten seconds for its signal.
    void waitForSignal()
    {
        fputs("ready\n", stdout);
        fflush(stdout);
        for (int i = 0; i < 200; ++i)
            YxThread::msleep(50);
    }

    void sleepTooLong() { YxThread::msleep(10000); }

    void sleepBriefly() { YxThread::msleep(400); }

    void quickRows_data()
    {
        YxTest::addColumn<int>("row");
        static const char *const tags[] = { "r0", "r1", "r2", "r3", "r4", "r5", "r6",
                                            "r7", "r8", "r9", "r10", "r11", "r12", "r13" };
        for (int i = 0; i < int(sizeof tags / sizeof tags[0]); ++i)
            YxTest::newRow(tags[i]) << i;
    }
    void quickRows() { YxThread::msleep(60); }

    // Somebody else's SIGSEGV handler, installed while the crash handler is in place.
    void installOwnHandler()
    {
        struct sigaction action;
        memset(&action, 0, sizeof action);
        action.sa_handler = ownSegvHandler;
        sigemptyset(&action.sa_mask);
        YXVERIFY(sigaction(SIGSEGV, &action, nullptr) == 0);
    }
};

// After the run the fixture reports on stdout what the signals lead to,
// whose alternate signal stack is in place and whether core files are
// possible; CRASH_FIXTURE_PAUSE_MS makes it wait that long after the run,
// and CRASH_FIXTURE_SECOND_RUN names a function for a second run in the same
// process, or with CRASH_FIXTURE_FORK in a child forked from it, whose end
// the fixture reports ("forked run: signal N" or "forked run: exit N").
int main(int argc, char *argv[])
{
    // An alternate signal stack of the program's own, which the crash
    // handler borrows the place of only while it is installed.
    static char ownAlternateStack[64 * 1024];
    stack_t own;
    own.ss_sp = ownAlternateStack;
    own.ss_size = sizeof ownAlternateStack;
    own.ss_flags = 0;
    sigaltstack(&own, nullptr);

    YxCoreApplication app(argc, argv);
    int result = 0;
    {
        CrashScenarios scenarios;
        result = YxTest::yxExec(&scenarios, argc, argv);
    }
    printf("after run: SIGSEGV %s, SIGTERM %s\n", dispositionName(SIGSEGV),
           dispositionName(SIGTERM));
    stack_t present;
    printf("after run: alternate stack %s\n",
           sigaltstack(nullptr, &present) == 0 && present.ss_sp == ownAlternateStack
                   ? "own" : "other");
    struct rlimit core;
    if (getrlimit(RLIMIT_CORE, &core) == 0)
        printf("after run: core file limit %s\n",
               core.rlim_cur == 0 && core.rlim_max == 0 ? "zero" : "not zero");
    fflush(stdout);
    if (const char *pause = getenv("CRASH_FIXTURE_PAUSE_MS"))
        YxThread::msleep(strtoul(pause, nullptr, 10));
    if (const char *second = getenv("CRASH_FIXTURE_SECOND_RUN")) {
        char *secondArgs[] = { argv[0], const_cast<char *>(second), nullptr };
        if (getenv("CRASH_FIXTURE_FORK")) {
            const pid_t child = fork();
            if (child == 0) {
                CrashScenarios scenarios;
                _exit(YxTest::yxExec(&scenarios, 2, secondArgs));
            }
            int status = 0;
            while (child > 0 && waitpid(child, &status, 0) < 0 && errno == EINTR) {
            }
            printf("forked run: %s %d\n", WIFSIGNALED(status) ? "signal" : "exit",
                   WIFSIGNALED(status) ? WTERMSIG(status) : WEXITSTATUS(status));
            return result;
        }
        CrashScenarios scenarios;
        result = YxTest::yxExec(&scenarios, 2, secondArgs);
    }
    return result;
}

#include "crash_fixture.yxmeta"
