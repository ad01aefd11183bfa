// childrunner.h - runs a test program as a child process and collects its
// exit status and both output streams as std::string.
#ifndef CHILDRUNNER_H
#define CHILDRUNNER_H

#include <string>
#include <vector>

#include <poll.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

struct ChildRun
{
    int exitCode = -1; // valid when the child exited normally
    int signal = 0;    // the signal that ended it, else 0
    std::string out;
    std::string err;
};

// env holds "NAME=value" entries, set in the child only.
inline ChildRun runChild(const char *program, const std::vector<std::string> &args,
                         const std::vector<std::string> &env = {})
{
    ChildRun result;
    int outPipe[2];
    int errPipe[2];
    if (pipe(outPipe) != 0)
        return result;
    if (pipe(errPipe) != 0) {
        close(outPipe[0]);
        close(outPipe[1]);
        return result;
    }
    std::vector<std::string> envCopy(env);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(outPipe[1], 1);
        dup2(errPipe[1], 2);
        close(outPipe[0]);
        close(outPipe[1]);
        close(errPipe[0]);
        close(errPipe[1]);
        for (std::string &entry : envCopy)
            putenv(&entry[0]);
        alarm(60); // a hanging child ends instead of hanging the test
        std::vector<char *> argv;
        argv.push_back(const_cast<char *>(program));
        for (const std::string &arg : args)
            argv.push_back(const_cast<char *>(arg.c_str()));
        argv.push_back(nullptr);
        execv(program, argv.data());
        _exit(126);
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
                (i == 0 ? result.out : result.err).append(chunk, size_t(n));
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

#endif // CHILDRUNNER_H
