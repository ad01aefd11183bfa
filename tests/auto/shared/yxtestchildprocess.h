// yxtestchildprocess.h - runs a program as a child process for a test and
// collects how it ended and both of its output streams.
//
// Header-only and free of YxCore, so that any test (and a test of YxCore
// itself) can use it. yxRunChild() runs a child to its end; a test that
// talks to a running child (waits for a line, sends it signals) uses
// YxTestChildProcess directly.
#ifndef YXTESTCHILDPROCESS_H
#define YXTESTCHILDPROCESS_H

#include "yxtestsanitizer.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char **environ;

// Programs built with a sanitizer run several times slower; every time limit
// of a child is stretched by this factor there, so that a limit still means
// "hung", not "instrumented".
#ifdef YX_TEST_SANITIZED
constexpr int yxTestChildTimeScale = 5;
#else
constexpr int yxTestChildTimeScale = 1;
#endif

struct YxTestChildOptions
{
    std::string argv0; // empty: the program as given
    // Inherited variables that start with one of these are dropped
    // ("YXTEST_", "LANG", "PATH=") ...
    std::vector<std::string> unsetPrefixes;
    // ... and these "NAME=value" entries are set in order, a later one
    // replacing an earlier or inherited one of the same name.
    std::vector<std::string> env;
    std::string workingDirectory; // empty: ours
    int timeoutMs = 60000;        // then the child is killed; 0: no limit
    // Runs in the child just before exec. The parent may have other threads,
    // so only async-signal-safe calls belong here.
    void (*inChild)() = nullptr;
};

struct YxTestChildResult
{
    int exitCode = -1; // valid when the child exited
    int signal = 0;    // the signal that ended it, else 0
    bool timedOut = false;
    std::string out;
    std::string err;
    std::string problem; // why the child could not be started or run to its end
    long long elapsedMs = 0;
};

// A running child: its standard input reads /dev/null, its standard output
// and error are collected from pipes that are drained together, so that a
// child writing megabytes to one of them never blocks on the other.
class YxTestChildProcess : public YxTestChildResult
{
public:
    YxTestChildProcess(const std::string &program, const std::vector<std::string> &args,
                       const YxTestChildOptions &options = {})
        : program(program), timeoutMs(options.timeoutMs * yxTestChildTimeScale)
    {
        // Everything the child needs is prepared here: after fork() it may
        // only make async-signal-safe calls.
        std::vector<std::string> argStore{ options.argv0.empty() ? program : options.argv0 };
        argStore.insert(argStore.end(), args.begin(), args.end());
        std::vector<std::string> envStore;
        for (char **e = environ; *e; ++e) {
            if (!dropped(*e, options.unsetPrefixes) && !dropped(*e, harnessVariables()))
                envStore.push_back(*e);
        }
        for (const std::string &entry : options.env)
            set(envStore, entry);
        const std::vector<char *> argv = pointers(argStore);
        const std::vector<char *> envp = pointers(envStore);
        const std::string path = resolved(program);
        if (access(path.c_str(), X_OK) != 0) {
            problem = "cannot start " + program + ": " + std::strerror(errno);
            return;
        }
        int outPipe[2];
        int errPipe[2];
        if (pipe(outPipe) != 0) {
            problem = "pipe: " + std::string(std::strerror(errno));
            return;
        }
        if (pipe(errPipe) != 0) {
            problem = "pipe: " + std::string(std::strerror(errno));
            close(outPipe[0]);
            close(outPipe[1]);
            return;
        }
        // dup2() clears the flag on the copies the child keeps.
        for (int fd : { outPipe[0], outPipe[1], errPipe[0], errPipe[1] })
            fcntl(fd, F_SETFD, FD_CLOEXEC);
        startedMs = nowMs();
        pid = fork();
        if (pid == 0) {
            const int devNull = open("/dev/null", O_RDONLY);
            if (devNull > 0) {
                dup2(devNull, 0);
                close(devNull);
            }
            dup2(outPipe[1], 1);
            dup2(errPipe[1], 2);
            if (!options.workingDirectory.empty() && chdir(options.workingDirectory.c_str()) != 0)
                _exit(127);
            if (options.inChild)
                options.inChild();
            execve(path.c_str(), argv.data(), envp.data());
            _exit(127);
        }
        close(outPipe[1]);
        close(errPipe[1]);
        fds[0] = outPipe[0];
        fds[1] = errPipe[0];
        if (pid < 0) {
            problem = "fork: " + std::string(std::strerror(errno));
            closePipes();
        }
    }

    ~YxTestChildProcess()
    {
        if (pid > 0 && !ended) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        closePipes();
    }

    YxTestChildProcess(const YxTestChildProcess &) = delete;
    YxTestChildProcess &operator=(const YxTestChildProcess &) = delete;

    // Reads until stream 1 (stdout) or 2 (stderr) holds needle.
    bool waitForOutput(int stream, const std::string &needle, int timeoutMs = 10000)
    {
        const long long deadline = nowMs() + (long long)timeoutMs * yxTestChildTimeScale;
        const std::string &text = stream == 1 ? out : err;
        while (text.find(needle) == std::string::npos) {
            if (!readSome(deadline))
                return false;
        }
        return true;
    }

    // Blocks until the child stops itself.
    bool waitForStop()
    {
        int status = 0;
        while (waitpid(pid, &status, WUNTRACED) < 0) {
            if (errno != EINTR)
                return false;
        }
        return WIFSTOPPED(status);
    }

    // Reads both streams to their end and reaps the child. False when it
    // could not be started or took longer than timeoutMs (-1: the options'
    // limit); a child out of time is killed, and problem says so.
    bool finish(int timeoutMs = -1)
    {
        if (pid <= 0)
            return false;
        if (timeoutMs < 0)
            timeoutMs = this->timeoutMs;
        else
            timeoutMs *= yxTestChildTimeScale;
        const long long deadline = timeoutMs > 0 ? nowMs() + timeoutMs : -1;
        while ((fds[0] >= 0 || fds[1] >= 0) && readSome(deadline)) {
        }
        // Pipes still open: time ran out while reading.
        const bool late = fds[0] >= 0 || fds[1] >= 0;
        int status = 0;
        for (;;) {
            if (!timedOut && (late || (deadline >= 0 && nowMs() >= deadline))) {
                kill(pid, SIGKILL);
                closePipes();
                timedOut = true;
                problem = program + " did not finish within " + std::to_string(timeoutMs) + " ms";
            }
            const pid_t w = waitpid(pid, &status, timedOut || deadline < 0 ? 0 : WNOHANG);
            if (w == pid)
                break;
            if (w < 0 && errno != EINTR) {
                problem = "waitpid: " + std::string(std::strerror(errno));
                ended = true;
                return false;
            }
            if (w == 0) {
                const timespec pause = { 0, 5 * 1000 * 1000 };
                nanosleep(&pause, nullptr);
            }
        }
        ended = true;
        elapsedMs = nowMs() - startedMs;
        if (WIFEXITED(status))
            exitCode = WEXITSTATUS(status);
        else if (WIFSIGNALED(status))
            signal = WTERMSIG(status);
        return !timedOut;
    }

    pid_t pid = -1;

private:
    static long long nowMs()
    {
        timespec ts;
        clock_gettime(CLOCK_MONOTONIC, &ts);
        return ts.tv_sec * 1000LL + ts.tv_nsec / 1000000;
    }

    // What a sharding harness gives the test program it starts. When this
    // suite runs under one, the variables are meant for the suite's own
    // programs: a child inheriting them would run only a shard of its test
    // functions and write its JUnit report over the suite's. A test that
    // means a child to see one sets it through options.env.
    static const std::vector<std::string> &harnessVariables()
    {
        static const std::vector<std::string> names = { "TEST_TOTAL_SHARDS=", "TEST_SHARD_INDEX=",
                                                        "TEST_SHARD_STATUS_FILE=", "XML_OUTPUT_FILE=",
                                                        "TEST_PREMATURE_EXIT_FILE=" };
        return names;
    }

    static bool dropped(const std::string &entry, const std::vector<std::string> &prefixes)
    {
        for (const std::string &prefix : prefixes) {
            if (entry.compare(0, prefix.size(), prefix) == 0)
                return true;
        }
        return false;
    }

    // Sets entry ("NAME=value") in place of the variable of that name, or
    // adds it.
    static void set(std::vector<std::string> &environment, const std::string &entry)
    {
        const size_t eq = entry.find('=');
        const size_t nameSize = eq == std::string::npos ? entry.size() : eq + 1;
        for (std::string &existing : environment) {
            if (existing.compare(0, nameSize, entry, 0, nameSize) == 0) {
                existing = entry;
                return;
            }
        }
        environment.push_back(entry);
    }

    static std::vector<char *> pointers(std::vector<std::string> &strings)
    {
        std::vector<char *> list;
        for (std::string &s : strings)
            list.push_back(&s[0]);
        list.push_back(nullptr);
        return list;
    }

    // A name without a slash is looked up on our PATH.
    static std::string resolved(const std::string &program)
    {
        if (program.find('/') != std::string::npos)
            return program;
        const char *path = getenv("PATH");
        std::string dirs = path ? path : "";
        for (size_t begin = 0; begin <= dirs.size();) {
            size_t end = dirs.find(':', begin);
            if (end == std::string::npos)
                end = dirs.size();
            const std::string dir = end > begin ? dirs.substr(begin, end - begin) : ".";
            const std::string candidate = dir + "/" + program;
            if (access(candidate.c_str(), X_OK) == 0)
                return candidate;
            begin = end + 1;
        }
        return program;
    }

    // One poll of both pipes; false once the deadline (-1: none) has passed
    // or both are closed.
    bool readSome(long long deadline)
    {
        const int waitMs = deadline < 0 ? -1 : int(deadline - nowMs());
        if ((deadline >= 0 && waitMs <= 0) || (fds[0] < 0 && fds[1] < 0))
            return false;
        pollfd p[2] = { { fds[0], POLLIN, 0 }, { fds[1], POLLIN, 0 } };
        const int ready = poll(p, 2, waitMs);
        if (ready < 0)
            return errno == EINTR;
        if (ready == 0)
            return false;
        char chunk[8192];
        for (int i = 0; i < 2; ++i) {
            if (fds[i] < 0 || !(p[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            const ssize_t n = read(fds[i], chunk, sizeof chunk);
            if (n > 0) {
                (i == 0 ? out : err).append(chunk, size_t(n));
            } else if (n == 0 || errno != EINTR) {
                close(fds[i]);
                fds[i] = -1;
            }
        }
        return true;
    }

    void closePipes()
    {
        for (int &fd : fds) {
            if (fd >= 0)
                close(fd);
            fd = -1;
        }
    }

    std::string program;
    int timeoutMs;
    int fds[2] = { -1, -1 };
    long long startedMs = 0;
    bool ended = false;
};

// Runs program with args to its end, within options.timeoutMs.
inline YxTestChildResult yxRunChild(const std::string &program,
                                    const std::vector<std::string> &args,
                                    const YxTestChildOptions &options = {})
{
    YxTestChildProcess child(program, args, options);
    child.finish();
    YxTestChildResult result = std::move(child); // the outcome, without the process
    return result;
}

#endif // YXTESTCHILDPROCESS_H
