#include "yxtestcrashhandler.h"

#include "yxtestlog.h"
#include "yxtestresult.h"

#include <yxglobal.h>
#include <yxthread_p.h>

#include <atomic>

#include <errno.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#if defined(__linux__)
#  include <sys/prctl.h>
#endif

// Async-signal safety
// -------------------
// Everything reachable from crashHandler(), writeRunTimes() and
// dumpStackTrace() may run inside a signal handler, on any thread, possibly
// while the crashing thread holds the allocator's or stdio's locks. That code
// therefore formats numbers into buffers on the stack, writes with writev()
// on descriptor 2 only, and calls nothing but async-signal-safe system
// functions (getpid, fork, execlp, waitpid, kill, raise, sigaction,
// prctl, access, and the loggers' write on their own descriptors). It reads
// the run state (current function name, timers) without locking: a torn read
// there costs at worst a wrong number in a crash report.

namespace YxTestPrivate {

namespace {

// A StackTraceDebugger, or notLookedUp until the first trace wants one.
constexpr int notLookedUp = -1;
std::atomic<int> chosenDebugger{ int(StackTraceDebugger::None) };
// PATH as it was when the run began, for that search.
char *debuggerSearchPath = nullptr;
// How long a stack trace may take before its debugger is stopped: a debugger
// that hangs must not keep a crashed or timed-out process alive.
constexpr long defaultDebuggerTimeLimitMs = 60000;
long debuggerTimeLimitMs = defaultDebuggerTimeLimitMs;

constexpr int crashSignals[] = { SIGHUP, SIGINT, SIGQUIT, SIGABRT, SIGILL,
                                 SIGBUS, SIGFPE, SIGSEGV, SIGPIPE, SIGTERM };
constexpr int crashSignalCount = int(sizeof crashSignals / sizeof crashSignals[0]);

struct sigaction savedActions[crashSignalCount];
bool pauseOnCrashRequested = false;

// A mapping used as an alternate signal stack, guard page included.
struct AlternateStack
{
    void *base = nullptr;
    size_t mapped = 0;
};

AlternateStack mainAlternateStack; // the installing thread's
stack_t previousAlternateStack; // somebody else's, given back at uninstallation

// Every YxThread started while the handler is installed gets a stack of its
// own too (a stack overflow on a worker must be reported as well); it is
// given back when the thread ends.
std::atomic<bool> handlerInstalled{false};
thread_local AlternateStack threadAlternateStack;

bool isFaultSignal(int sig)
{
    return sig == SIGILL || sig == SIGBUS || sig == SIGFPE || sig == SIGSEGV;
}

const char *signalName(int sig)
{
    switch (sig) {
    case SIGHUP: return "HUP";
    case SIGINT: return "INT";
    case SIGQUIT: return "QUIT";
    case SIGILL: return "ILL";
    case SIGABRT: return "ABRT";
    case SIGFPE: return "FPE";
    case SIGBUS: return "BUS";
    case SIGSEGV: return "SEGV";
    case SIGPIPE: return "PIPE";
    case SIGTERM: return "TERM";
    default: return "???";
    }
}

bool isDefaultWithoutFlags(const struct sigaction &action)
{
    return action.sa_flags == 0 && action.sa_handler == SIG_DFL;
}

// Room for any 64-bit number in decimal with its sign.
struct DecimalText
{
    char buffer[24];
    const char *text;
};

void formatDecimal(DecimalText &out, yxint64 value)
{
    char *p = out.buffer + sizeof out.buffer;
    *--p = '\0';
    // Works on the magnitude as unsigned so that the most negative value
    // has a magnitude too.
    yxuint64 magnitude = value < 0 ? yxuint64(0) - yxuint64(value) : yxuint64(value);
    do {
        *--p = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude);
    if (value < 0)
        *--p = '-';
    out.text = p;
}

// Exactly 16 lower-case digits, most significant first.
void formatAddress(char (&out)[17], yxuint64 value)
{
    static const char digits[] = "0123456789abcdef";
    for (int i = 15; i >= 0; --i) {
        out[i] = digits[value & 0xf];
        value >>= 4;
    }
    out[16] = '\0';
}

// Milliseconds, to the nearest integer, halves away from zero.
yxint64 roundedMilliseconds(yxint64 nsecs)
{
    return nsecs >= 0 ? (nsecs + 500000) / 1000000 : (nsecs - 500000) / 1000000;
}

// Collects pieces of text and writes them with one writev() on standard
// error. The pieces are borrowed: they must outlive flush().
class SignalSafeOutput
{
public:
    SignalSafeOutput &operator<<(const char *text)
    {
        if (count == maxParts)
            flush();
        parts[count].iov_base = const_cast<char *>(text);
        parts[count].iov_len = strlen(text);
        ++count;
        return *this;
    }

    ~SignalSafeOutput() { flush(); }

    void flush()
    {
        struct iovec *next = parts;
        int left = count;
        count = 0;
        while (left > 0) {
            const ssize_t written = writev(2, next, left);
            if (written < 0) {
                if (errno == EINTR)
                    continue;
                return;
            }
            // A short write: skip what went out and retry with the rest.
            size_t done = size_t(written);
            while (left > 0 && done >= next->iov_len) {
                done -= next->iov_len;
                ++next;
                --left;
            }
            if (left > 0) {
                next->iov_base = static_cast<char *>(next->iov_base) + done;
                next->iov_len -= done;
            }
        }
    }

private:
    static constexpr int maxParts = 16;
    struct iovec parts[maxParts];
    int count = 0;
};

bool hasExecutable(const char *name)
{
    const char *path = debuggerSearchPath;
    if (!path || !*path)
        path = "/sbin:/bin:/usr/sbin:/usr/bin:/usr/local/sbin:/usr/local/bin";
    const size_t nameLength = strlen(name);
    for (const char *entry = path;; ++entry) {
        const char *end = strchr(entry, ':');
        const size_t length = end ? size_t(end - entry) : strlen(entry);
        char candidate[4096];
        if (length + 1 + nameLength < sizeof candidate) {
            memcpy(candidate, entry, length);
            candidate[length] = '/';
            memcpy(candidate + length + 1, name, nameLength + 1);
            if (access(candidate, X_OK) == 0)
                return true;
        }
        if (!end)
            return false;
        entry = end;
    }
}

// Runs in the child made by dumpStackTrace(); never returns.
[[noreturn]] void execDebugger(const char *pid)
{
    dup2(2, 1); // the debugger's report goes where ours goes
    switch (stackTraceDebugger()) {
    case StackTraceDebugger::Gdb:
        execlp("gdb", "gdb", "--nx", "--batch", "-ex", "thread apply all bt", "--pid", pid,
               static_cast<char *>(nullptr));
        break;
    case StackTraceDebugger::Lldb:
        execlp("lldb", "lldb", "--no-lldbinit", "--batch", "-o", "bt all", "--attach-pid", pid,
               static_cast<char *>(nullptr));
        break;
    case StackTraceDebugger::None:
        break;
    }
    _exit(1);
}

pid_t forkForDebugger()
{
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
    // fork() runs the atfork handlers, which take the allocator's locks: a
    // crash inside malloc would deadlock there. _Fork() skips them.
    return _Fork();
#else
    return fork();
#endif
}

void crashHandler(int sig, siginfo_t *info, void * /*context*/)
{
    // Returning into the interrupted code (an ignored signal, a handler of
    // the program's own) must not find errno changed under its feet.
    const int savedErrno = errno;
    bool faultReported = false;
    {
        DecimalText number, code, pid, uid;
        char address[17];
        SignalSafeOutput out; // after the buffers: it writes them when it goes
        formatDecimal(number, sig);
        out << "Received signal " << number.text << " (SIG" << signalName(sig) << ")";
        if (isFaultSignal(sig)) {
            if (info && info->si_code > 0) {
                formatDecimal(code, info->si_code);
                formatAddress(address, yxuint64(reinterpret_cast<yxuintptr>(info->si_addr)));
                out << ", code " << code.text << ", for address 0x" << address;
                faultReported = true;
            }
        } else if (info && (info->si_code == SI_USER || info->si_code == SI_QUEUE)) {
            formatDecimal(pid, info->si_pid);
            formatDecimal(uid, info->si_uid);
            out << " sent by PID " << pid.text << " UID " << uid.text;
        }
    }
    writeRunTimes();
    // Before the stack trace, which may take long: the reports that hold
    // text back (JUnit) are completed now.
    YxTestLog::finishReportsAfterSignal(sig, signalName(sig));

    if (sig != SIGINT) {
        if (stackTraceDebugger() != StackTraceDebugger::None)
            dumpStackTrace();
        if (pauseOnCrashRequested) {
            DecimalText pid;
            formatDecimal(pid, getpid());
            SignalSafeOutput() << "Pausing process " << pid.text << " for debugging\n";
            raise(SIGSTOP); // a debugger or the user continues us from here
        }
    }

    int index = 0;
    while (index < crashSignalCount && crashSignals[index] != sig)
        ++index;
    if (index == crashSignalCount)
        abort();
    // SA_RESETHAND has already put the default back; anything else the
    // program had before us takes over again.
    if (!isDefaultWithoutFlags(savedActions[index]))
        sigaction(sig, &savedActions[index], nullptr);

    // A fault recurs by itself when the faulting instruction runs again,
    // now under the restored disposition.
    if (!faultReported)
        raise(sig); // blocked until we return
    errno = savedErrno;
}

// Maps a stack and makes it the calling thread's alternate signal stack;
// previous receives the one it replaces. Returns false (nothing mapped) when
// either step fails: the handler then runs on the thread's own stack.
bool mapAlternateStack(AlternateStack *stack, stack_t *previous)
{
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pageSize <= 0)
        return false;
    const size_t page = size_t(pageSize);
    const size_t stackSize = (size_t(SIGSTKSZ) + page - 1) / page * page;
    const size_t mapped = page + stackSize;
    void *base = mmap(nullptr, mapped, PROT_READ | PROT_WRITE,
                      MAP_PRIVATE | MAP_ANONYMOUS
#if defined(MAP_STACK)
                              | MAP_STACK
#endif
                      ,
                      -1, 0);
    if (base == MAP_FAILED)
        return false;
    // The lowest page stays inaccessible: a handler that overflows its stack
    // faults there instead of overwriting whatever is mapped below.
    mprotect(base, page, PROT_NONE);
    stack_t alternate;
    alternate.ss_sp = static_cast<char *>(base) + page;
    alternate.ss_size = stackSize;
    alternate.ss_flags = 0;
    if (sigaltstack(&alternate, previous) != 0) {
        munmap(base, mapped);
        return false;
    }
    stack->base = base;
    stack->mapped = mapped;
    return true;
}

void unmapAlternateStack(AlternateStack *stack)
{
    if (!stack->base)
        return;
    stack_t disable;
    memset(&disable, 0, sizeof disable);
    disable.ss_flags = SS_DISABLE;
    sigaltstack(&disable, nullptr);
    munmap(stack->base, stack->mapped);
    stack->base = nullptr;
    stack->mapped = 0;
}

void workerThreadStarted()
{
    if (!handlerInstalled.load(std::memory_order_acquire))
        return;
    // A thread that has a stack of its own (a sanitizer's) keeps it.
    stack_t present;
    if (sigaltstack(nullptr, &present) == 0 && !(present.ss_flags & SS_DISABLE))
        return;
    stack_t previous;
    mapAlternateStack(&threadAlternateStack, &previous);
}

void workerThreadFinished()
{
    unmapAlternateStack(&threadAlternateStack);
}

} // namespace

void chooseStackTraceDebugger()
{
    chosenDebugger.store(int(StackTraceDebugger::None));
    bool ok = false;
    const int limit = yxEnvironmentVariableIntValue("YXTEST_STACK_DUMP_TIMEOUT", &ok);
    debuggerTimeLimitMs = ok && limit > 0 ? limit : defaultDebuggerTimeLimitMs;
    ok = false;
    const int disabled = yxEnvironmentVariableIntValue("YXTEST_DISABLE_STACK_DUMP", &ok);
    if (ok && disabled != 0)
        return;
    // No handler runs now: the previous run's is gone, this one's comes next.
    free(debuggerSearchPath);
    const char *path = getenv("PATH");
    debuggerSearchPath = path ? strdup(path) : nullptr;
    chosenDebugger.store(notLookedUp);
}

StackTraceDebugger stackTraceDebugger()
{
    // Two threads that crash at once may both search; they find the same.
    int chosen = chosenDebugger.load();
    if (chosen == notLookedUp) {
        chosen = int(hasExecutable("lldb")  ? StackTraceDebugger::Lldb
                     : hasExecutable("gdb") ? StackTraceDebugger::Gdb
                                            : StackTraceDebugger::None);
        chosenDebugger.store(chosen);
    }
    return StackTraceDebugger(chosen);
}

void installCrashSignalHandler()
{
    pauseOnCrashRequested = yxEnvironmentVariableIsSet("YXTEST_PAUSE_ON_CRASH");
    memset(savedActions, 0, sizeof savedActions);

    // A stack overflow leaves no room on the thread's own stack to run the
    // handler, hence a stack of its own, here and on every YxThread started
    // from now on.
    int flags = SA_SIGINFO | SA_RESETHAND;
    if (mapAlternateStack(&mainAlternateStack, &previousAlternateStack))
        flags |= SA_ONSTACK;
    yxSetThreadLifecycleHooks(workerThreadStarted, workerThreadFinished);
    handlerInstalled.store(true, std::memory_order_release);

    struct sigaction action;
    memset(&action, 0, sizeof action);
    action.sa_sigaction = crashHandler;
    action.sa_flags = flags;
    sigemptyset(&action.sa_mask);
    for (int sig : crashSignals)
        sigaddset(&action.sa_mask, sig);

    for (int i = 0; i < crashSignalCount; ++i)
        sigaction(crashSignals[i], &action, &savedActions[i]);
}

void uninstallCrashSignalHandler()
{
    // Only signals that still lead to our handler get their old disposition
    // back; whoever installed a handler after us keeps it.
    for (int i = 0; i < crashSignalCount; ++i) {
        struct sigaction present;
        if (sigaction(crashSignals[i], nullptr, &present) != 0)
            continue;
        if ((present.sa_flags & SA_SIGINFO) && present.sa_sigaction == crashHandler)
            sigaction(crashSignals[i], &savedActions[i], nullptr);
    }

    // Threads started from now on get no stack; running ones keep theirs
    // until they end.
    handlerInstalled.store(false, std::memory_order_release);
    if (mainAlternateStack.base) {
        unmapAlternateStack(&mainAlternateStack);
        // A sanitizer or the program may have had a stack of its own before us.
        if (!(previousAlternateStack.ss_flags & SS_DISABLE)) {
            previousAlternateStack.ss_flags = 0;
            sigaltstack(&previousAlternateStack, nullptr);
        }
    }
}

void writeRunTimes()
{
    const char *function = YxTestResult::currentTestFunction();
    DecimalText functionTime, totalTime;
    formatDecimal(functionTime, roundedMilliseconds(YxTestLog::nsecsFunctionTime()));
    formatDecimal(totalTime, roundedMilliseconds(YxTestLog::nsecsTotalTime()));
    SignalSafeOutput() << "\n         " << (function ? function : "[Non-test]")
                       << " function time: " << functionTime.text << "ms, total time: "
                       << totalTime.text << "ms\n";
}

// Waits for the debugger and stops it once it has had its time. The clock is
// a child process of its own: a debugger that hangs while it holds every
// thread of ours stopped leaves none of them to watch it, and the kernel
// restarts them once it is gone.
void waitForDebugger(pid_t debugger)
{
    const pid_t timer = forkForDebugger();
    if (timer == 0) {
        // Plain system calls: a child made without the fork handlers must
        // not enter a sanitizer's wrappers of these functions.
        const struct timespec limit = { time_t(debuggerTimeLimitMs / 1000),
                                        long(debuggerTimeLimitMs % 1000) * 1000000L };
        syscall(SYS_nanosleep, &limit, nullptr);
        syscall(SYS_exit_group, syscall(SYS_kill, debugger, SIGKILL) == 0 ? 0 : 1);
    }
    int status = 0;
    while (waitpid(debugger, &status, 0) < 0 && errno == EINTR) {
    }
    if (timer < 0)
        return; // no clock: the wait above was for as long as it took
    // The debugger ended first, or the timer stopped it: the timer's status
    // tells which.
    kill(timer, SIGKILL);
    int timerStatus = 0;
    while (waitpid(timer, &timerStatus, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(timerStatus) && WEXITSTATUS(timerStatus) == 0) {
        DecimalText limit;
        formatDecimal(limit, debuggerTimeLimitMs);
        SignalSafeOutput() << "Debugger did not finish within " << limit.text
                           << " ms; stopped it.\n";
    }
}

void dumpStackTrace()
{
    SignalSafeOutput() << "\n=== Stack trace ===\n";
    DecimalText pid;
    formatDecimal(pid, getpid());

#if defined(__linux__) && defined(PR_SET_PTRACER)
    // Where the system lets a process be traced only by its ancestors, allow
    // our own descendants, i.e. the debugger started below.
    prctl(PR_SET_PTRACER, static_cast<unsigned long>(getpid()), 0, 0, 0);
#endif
    const pid_t child = forkForDebugger();
    if (child == 0)
        execDebugger(pid.text);
    if (child < 0) {
        SignalSafeOutput() << "Failed to start debugger.\n";
    } else {
        waitForDebugger(child);
    }
#if defined(__linux__) && defined(PR_SET_PTRACER)
    prctl(PR_SET_PTRACER, 0UL, 0, 0, 0);
#endif
    SignalSafeOutput() << "=== End of stack trace ===\n";
}

} // namespace YxTestPrivate
