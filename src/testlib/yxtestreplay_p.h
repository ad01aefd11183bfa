// yxtestreplay_p.h - replays a run that other processes reported through
// this process's own dispatcher and loggers.
//
// The parallel runner (yxtestrunner) reads what its workers reported and
// hands every event to a YxTestReplay, in the order a single run would have
// produced them. The replay moves the run state (object, function, rows) and
// the dispatcher's clock exactly as the driver would, so the loggers write
// the same lines, counts and durations as they do in a single run: one set
// of formatters for both.
//
// Register the loggers with YxTestLog::addLogger first. Not thread-safe: one
// replay per process, driven from one thread.
#ifndef YXTESTREPLAY_P_H
#define YXTESTREPLAY_P_H

#include "yxtestglobal.h"

#include <yxglobal.h>

class YxString;
class YxTestReplayPrivate;

class YX_TEST_EXPORT YxTestReplay
{
public:
    YxTestReplay(const char *testObjectName, const char *appName);
    ~YxTestReplay(); // stops logging when stop() was not called

    // Times are nanoseconds since the start of the replayed run.
    void start();
    void setTime(yxint64 nsecs);

    // The name is copied; rows are identified by their tags (null: none).
    void enterFunction(const char *name);
    void enterRow(const char *globalTag, const char *localTag);
    // The row has its final verdict: the next enterRow starts a new row even
    // with the same tags (a table may repeat a tag).
    void endRow();
    // type: a YxAbstractTestLogger::IncidentTypes or MessageTypes value.
    void addIncident(int type, const char *description, const char *file, int line);
    void addMessage(int type, const YxString &text, const char *file, int line);
    // value is the total over all iterations; metric a YxTest::YxBenchmarkMetric.
    // Consecutive results form the list of one row.
    void addBenchmarkResult(int metric, const YxString &dataTag, double value, int iterations,
                            bool fromBenchmarkLoop);
    void leaveFunction();

    void addProperty(const char *name, const char *value);
    void stop();

private:
    YX_DISABLE_COPY_MOVE(YxTestReplay)
    YxTestReplayPrivate *d;
};

#endif // YXTESTREPLAY_P_H
