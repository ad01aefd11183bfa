// worker.h - one worker process: a test program running a batch of work
// items, reporting in light XML through a pipe of its own (descriptor 3),
// its benchmark results also as CSV (descriptor 4, for their full
// precision), its standard output and error collected through a third.
#ifndef WORKER_H
#define WORKER_H

#include "lightxmlreader.h"

#include <cstdint>
#include <string>
#include <vector>

#include <sys/types.h>

namespace Runner {

int64_t monotonicNs();

// A child run to its end with both output streams collected (the listings).
struct Captured
{
    bool started = false;
    int status = 0; // as waitpid reports it
    std::string out;
    std::string err;
};
Captured runToEnd(const std::vector<std::string> &argv);

// "exited with code 3", "ended by signal 11 (SIGSEGV)".
std::string describeStatus(int status);

class Worker
{
public:
    // argv: the whole command line, naming descriptors 3 and 4 for -o.
    explicit Worker(const std::vector<std::string> &argv);
    ~Worker();
    Worker(const Worker &) = delete;
    Worker &operator=(const Worker &) = delete;

    bool started() const { return pid > 0; }
    std::string startError;

    // Descriptors to poll (-1 once closed).
    int reportFd = -1;
    int benchmarkFd = -1;
    int outputFd = -1;

    // Reads whatever is available; false when there was nothing left.
    void readAvailable();
    // Reaps the process when it has ended; true once it has.
    bool reap();
    bool ended() const { return hasEnded; }
    // Kills the process and reaps it, keeping what it reported.
    void stop();
    int status() const { return exitStatus; }

    // Ends the process for running too long: TERM first, so that its crash
    // handler can print where it hung, KILL when that takes too long.
    void timeOut(int64_t nowNs);
    void escalate(int64_t nowNs);
    // Ended for running too long. A process that was already crashing when
    // the time ran out (its crash handler holds TERM back while it prints a
    // stack trace) dies by its own signal and counts as crashed.
    bool timedOut() const;

    // The start of the current stretch of work: the last time a block began
    // or ended, or the start of the process.
    int64_t activitySinceNs() const { return activitySince; }

    LightXmlReader report;
    std::string output;                  // standard output and error together
    std::string benchmarkLines;          // the CSV report
    std::vector<size_t> blockOutputStart; // offset into output per block

    std::vector<int> batch; // the work items given on the command line

private:
    void follow(int64_t nowNs, size_t outputPosition);
    void killGroup();

    pid_t pid = -1;
    bool hasEnded = false;
    int exitStatus = 0;
    bool wasTimedOut = false;
    int64_t killAt = 0;
    int64_t activitySince = 0;
    size_t seenBlocks = 0;
    bool seenOpen = false;
};

} // namespace Runner

#endif // WORKER_H
