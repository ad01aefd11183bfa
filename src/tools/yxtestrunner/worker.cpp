// worker.cpp - worker processes and the listings, with POSIX calls only.
#include "worker.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace Runner {

namespace {

// The crash handler of the program gets this long to print its stack trace
// after a time-out before the process is killed outright.
const int64_t graceNs = 20 * int64_t(1000000000);

void closeFd(int &fd)
{
    if (fd >= 0)
        close(fd);
    fd = -1;
}

bool makePipe(int fds[2])
{
    return pipe2(fds, O_CLOEXEC) == 0;
}

std::vector<char *> argvOf(const std::vector<std::string> &argv)
{
    std::vector<char *> result;
    for (const std::string &arg : argv)
        result.push_back(const_cast<char *>(arg.c_str()));
    result.push_back(nullptr);
    return result;
}

// In the child, between fork and exec: async-signal-safe calls only.
// targets[i] becomes a copy of sources[i] (standard output and error, the
// report channels 3 and 4).
[[noreturn]] void execChild(char *const *argv, const int *sources, const int *targets, int count)
{
    // A process group of its own: ending a worker ends what it started too,
    // such as the debugger its crash handler attached. A traced child that
    // dies cannot be reaped while its tracer lives, so a debugger left behind
    // would keep the runner waiting for the worker forever.
    setpgid(0, 0);
    signal(SIGPIPE, SIG_DFL);
    const int devNull = open("/dev/null", O_RDONLY);
    if (devNull >= 0)
        dup2(devNull, 0);
    // A source may sit on another's target: move them all out of the way.
    int moved[4];
    for (int i = 0; i < count; ++i)
        moved[i] = fcntl(sources[i], F_DUPFD_CLOEXEC, 10);
    for (int i = 0; i < count; ++i)
        dup2(moved[i], targets[i]);
    execvp(argv[0], argv);
    const char message[] = "yxtestrunner: cannot start the test program: ";
    (void)!write(2, message, sizeof message - 1);
    const char *reason = strerror(errno);
    (void)!write(2, reason, strlen(reason));
    (void)!write(2, "\n", 1);
    _exit(127);
}

bool readInto(int &fd, std::string &sink)
{
    if (fd < 0)
        return false;
    char buffer[65536];
    bool any = false;
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n > 0) {
            sink.append(buffer, size_t(n));
            any = true;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK))
            closeFd(fd);
        return any;
    }
}

} // namespace

int64_t monotonicNs()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

std::string describeStatus(int status)
{
    if (WIFEXITED(status))
        return "exited with code " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) {
        const int sig = WTERMSIG(status);
        const char *name = sigabbrev_np(sig);
        return "ended by signal " + std::to_string(sig)
                + (name ? std::string(" (SIG") + name + ")" : std::string());
    }
    return "ended";
}

Captured runToEnd(const std::vector<std::string> &argv)
{
    Captured result;
    int out[2], err[2];
    if (!makePipe(out))
        return result;
    if (!makePipe(err)) {
        close(out[0]);
        close(out[1]);
        return result;
    }
    std::vector<char *> args = argvOf(argv);
    const pid_t pid = fork();
    if (pid == 0) {
        const int sources[] = { out[1], err[1] };
        const int targets[] = { 1, 2 };
        execChild(args.data(), sources, targets, 2);
    }
    close(out[1]);
    close(err[1]);
    if (pid < 0) {
        close(out[0]);
        close(err[0]);
        return result;
    }
    result.started = true;
    int fds[2] = { out[0], err[0] };
    while (fds[0] >= 0 || fds[1] >= 0) {
        pollfd p[2] = { { fds[0], POLLIN, 0 }, { fds[1], POLLIN, 0 } };
        if (poll(p, 2, -1) < 0 && errno != EINTR)
            break;
        if (p[0].revents)
            readInto(fds[0], result.out);
        if (p[1].revents)
            readInto(fds[1], result.err);
    }
    closeFd(fds[0]);
    closeFd(fds[1]);
    while (waitpid(pid, &result.status, 0) < 0 && errno == EINTR) {
    }
    return result;
}

Worker::Worker(const std::vector<std::string> &argv)
{
    int report[2], benchmarks[2], output[2];
    if (!makePipe(report)) {
        startError = strerror(errno);
        return;
    }
    if (!makePipe(benchmarks)) {
        startError = strerror(errno);
        close(report[0]);
        close(report[1]);
        return;
    }
    if (!makePipe(output)) {
        startError = strerror(errno);
        for (int fd : { report[0], report[1], benchmarks[0], benchmarks[1] })
            close(fd);
        return;
    }
    std::vector<char *> args = argvOf(argv);
    pid = fork();
    if (pid == 0) {
        const int sources[] = { output[1], output[1], report[1], benchmarks[1] };
        const int targets[] = { 1, 2, 3, 4 };
        execChild(args.data(), sources, targets, 4);
    }
    if (pid > 0)
        setpgid(pid, pid); // also here: the group must exist before a kill

    for (int fd : { report[1], benchmarks[1], output[1] })
        close(fd);
    if (pid < 0) {
        startError = strerror(errno);
        for (int fd : { report[0], benchmarks[0], output[0] })
            close(fd);
        return;
    }
    reportFd = report[0];
    benchmarkFd = benchmarks[0];
    outputFd = output[0];
    for (int fd : { reportFd, benchmarkFd, outputFd })
        fcntl(fd, F_SETFL, O_NONBLOCK);
    activitySince = monotonicNs();
}

Worker::~Worker()
{
    if (pid > 0 && !hasEnded) {
        killGroup();
        while (waitpid(pid, &exitStatus, 0) < 0 && errno == EINTR) {
        }
    }
    closeFd(reportFd);
    closeFd(benchmarkFd);
    closeFd(outputFd);
}

void Worker::readAvailable()
{
    // The program writes a block's start to the report pipe before anything
    // the block prints, but two pipes keep no order between them: a block
    // found in this report read may have printed what the output read just
    // before it took in. So a block starts where the output stood before
    // this call read any: what it printed is never cut off (a crash report
    // must reach its own item), and the previous function's late text may
    // come along as context.
    const size_t outputBefore = output.size();
    readInto(outputFd, output);
    std::string data;
    readInto(reportFd, data);
    const int64_t now = monotonicNs();
    report.feed(data.data(), data.size(), now);
    follow(now, outputBefore);
    readInto(benchmarkFd, benchmarkLines);
}

void Worker::follow(int64_t nowNs, size_t outputPosition)
{
    while (blockOutputStart.size() < report.blocks.size())
        blockOutputStart.push_back(outputPosition);
    if (report.blocks.size() != seenBlocks || report.inBlock() != seenOpen) {
        seenBlocks = report.blocks.size();
        seenOpen = report.inBlock();
        activitySince = nowNs;
    }
}

bool Worker::reap()
{
    if (hasEnded)
        return true;
    if (pid <= 0)
        return false;
    int status = 0;
    const pid_t r = waitpid(pid, &status, WNOHANG);
    if (r != pid)
        return false;
    hasEnded = true;
    exitStatus = status;
    // The pipes may be held open by a process the test started: take what
    // is there and stop listening.
    readAvailable();
    closeFd(reportFd);
    closeFd(benchmarkFd);
    closeFd(outputFd);
    return true;
}

void Worker::stop()
{
    if (pid <= 0 || hasEnded)
        return;
    killGroup();
    while (waitpid(pid, &exitStatus, 0) < 0 && errno == EINTR) {
    }
    hasEnded = true;
    readAvailable();
    closeFd(reportFd);
    closeFd(benchmarkFd);
    closeFd(outputFd);
}

bool Worker::timedOut() const
{
    if (!wasTimedOut)
        return false;
    if (!WIFSIGNALED(exitStatus))
        return true;
    const int sig = WTERMSIG(exitStatus);
    return sig == SIGTERM || sig == SIGKILL;
}

void Worker::killGroup()
{
    // The worker and everything in its group; the worker itself as well, in
    // case it left the group.
    kill(-pid, SIGKILL);
    kill(pid, SIGKILL);
}

void Worker::timeOut(int64_t nowNs)
{
    if (wasTimedOut || hasEnded)
        return;
    wasTimedOut = true;
    killAt = nowNs + graceNs;
    kill(pid, SIGTERM);
}

void Worker::escalate(int64_t nowNs)
{
    if (wasTimedOut && !hasEnded && killAt && nowNs >= killAt) {
        killGroup();
        killAt = 0;
    }
}

} // namespace Runner
