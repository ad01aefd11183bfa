// runrecord.h - what a worker reported about one test function block: the
// events in arrival order, with the time each arrived, and how it ended.
#ifndef RUNRECORD_H
#define RUNRECORD_H

#include <cstdint>
#include <string>
#include <vector>

namespace Runner {

struct Event
{
    enum Kind { Incident, Message, Benchmark };
    Kind kind = Incident;
    int type = 0;         // incident or message type; benchmark metric
    bool hasTag = false;  // the row the event belongs to, as reported
    std::string tag;
    std::string description;
    std::string file;
    int line = 0;
    double value = 0;     // benchmark: total over the iterations
    int iterations = 0;
    std::string benchmarkTag;
    int64_t atNs = 0;     // arrival, relative to the start of the block
};

// One run of one test function (or of one row of it) inside a worker; the
// two test-case blocks initTestCase and cleanupTestCase are blocks too.
struct Block
{
    std::string function;
    std::vector<Event> events;
    bool closed = false;       // the worker reported its duration
    int64_t durationNs = 0;
    bool crashed = false;      // the worker died while it ran
    std::string crashReport;   // why, and what the program said on its way out

    bool failed() const;       // a counted failure, or a crash
    bool skipped() const;
};

} // namespace Runner

#endif // RUNRECORD_H
