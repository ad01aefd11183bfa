// childprocess.h - runs a scenario program as a child process and collects
// its exit status and both output streams.
#ifndef CHILDPROCESS_H
#define CHILDPROCESS_H

#include <yxbytearray.h>

#include <initializer_list>
#include <string>
#include <vector>

#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

struct ChildResult
{
    int exitCode = -1;   // valid when the child exited
    int signal = 0;      // the signal that ended it, else 0
    YxByteArray out;
    YxByteArray err;
};

// env entries are "NAME=value" set in the child only.
inline ChildResult runChild(const char *program, std::initializer_list<const char *> args,
                            std::initializer_list<const char *> env = {})
{
    ChildResult result;
    int outPipe[2], errPipe[2];
    if (pipe(outPipe) != 0 || pipe(errPipe) != 0)
        return result;
    std::vector<std::string> envCopy(env.begin(), env.end());
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(outPipe[1], 1);
        dup2(errPipe[1], 2);
        close(outPipe[0]);
        close(errPipe[0]);
        close(outPipe[1]);
        close(errPipe[1]);
        for (std::string &entry : envCopy)
            putenv(&entry[0]);
        // A scenario that deadlocks ends by SIGALRM instead of hanging the run.
        alarm(120);
        std::vector<char *> argv;
        argv.push_back(const_cast<char *>(program));
        for (const char *arg : args)
            argv.push_back(const_cast<char *>(arg));
        argv.push_back(nullptr);
        execv(program, argv.data());
        _exit(127);
    }
    close(outPipe[1]);
    close(errPipe[1]);
    pollfd fds[2] = { { outPipe[0], POLLIN, 0 }, { errPipe[0], POLLIN, 0 } };
    int open = 2;
    char chunk[4096];
    while (open > 0) {
        if (poll(fds, 2, -1) < 0)
            break;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            const ssize_t n = read(fds[i].fd, chunk, sizeof chunk);
            if (n <= 0) {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            } else {
                (i == 0 ? result.out : result.err).append(chunk, n);
            }
        }
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status))
        result.exitCode = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        result.signal = WTERMSIG(status);
    return result;
}

#endif // CHILDPROCESS_H
