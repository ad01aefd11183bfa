// yxtestreplay.cpp - a reported run replayed through our own loggers.
#include "yxtestreplay_p.h"

#include "yxabstracttestlogger.h"
#include "yxbenchmark.h"
#include "yxtestdata.h"
#include "yxtestlog.h"
#include "yxtestresult.h"
#include "yxtesttable.h"

#include <yxlist.h>
#include <yxstring.h>

#include <memory>
#include <string>
#include <vector>

#include <string.h>

namespace {

// Rows the loggers can tell apart by identity, as they tell the driver's
// rows apart: one object per tag, kept for the whole replay (the JUnit
// logger compares the global row it saw last by pointer).
class RowSet
{
public:
    YxTestData *row(const char *tag)
    {
        for (const std::unique_ptr<YxTestData> &row : rows) {
            if (strcmp(row->dataTag(), tag) == 0)
                return row.get();
        }
        rows.emplace_back(new YxTestData(tag, &table));
        return rows.back().get();
    }
    void clear() { rows.clear(); }

private:
    YxTestTable table;
    std::vector<std::unique_ptr<YxTestData>> rows;
};

bool sameTag(const YxTestData *row, const char *tag)
{
    if (!row || !tag)
        return !row && !tag;
    return strcmp(row->dataTag(), tag) == 0;
}

} // namespace

class YxTestReplayPrivate
{
public:
    std::string objectName;
    std::string appName;
    // The function's name must stay at one address while the function runs:
    // the loggers know a function's next row by the identity of its name.
    std::string function;
    bool inFunction = false;
    bool started = false;
    bool rowStarted = false;
    bool rowEnded = false;
    RowSet globalRows;
    RowSet localRows;
    // The results of one row reach the loggers as one list, as they do in a
    // single run (the plain report reads rates off the list's wall time).
    YxList<YxBenchmarkResult> benchmarkResults;

    void flushBenchmarkResults()
    {
        if (benchmarkResults.isEmpty())
            return;
        YxTestLog::addBenchmarkResults(benchmarkResults);
        benchmarkResults.clear();
    }
};

YxTestReplay::YxTestReplay(const char *testObjectName, const char *appName)
    : d(new YxTestReplayPrivate)
{
    d->objectName = testObjectName ? testObjectName : "";
    d->appName = appName ? appName : "";
}

YxTestReplay::~YxTestReplay()
{
    if (d->started)
        stop();
    delete d;
}

void YxTestReplay::start()
{
    YxTestResult::reset();
    YxTestResult::setCurrentTestObject(d->objectName.c_str());
    YxTestResult::setCurrentAppName(d->appName.c_str());
    YxTestLog::setReplayedTime(0);
    YxTestLog::startLogging();
    d->started = true;
}

void YxTestReplay::setTime(yxint64 nsecs)
{
    YxTestLog::setReplayedTime(nsecs < 0 ? 0 : nsecs);
}

void YxTestReplay::enterFunction(const char *name)
{
    d->flushBenchmarkResults();
    if (d->inFunction)
        leaveFunction();
    d->function = name;
    d->inFunction = true;
    d->rowStarted = false;
    YxTestResult::setCurrentTestFunction(d->function.c_str());
}

void YxTestReplay::enterRow(const char *globalTag, const char *localTag)
{
    d->flushBenchmarkResults();
    if (d->rowStarted && !d->rowEnded && sameTag(YxTestResult::currentGlobalTestData(), globalTag)
        && sameTag(YxTestResult::currentTestData(), localTag)) {
        return;
    }
    // A new row starts unresolved, so that its first verdict is counted.
    if (d->rowStarted)
        YxTestLog::clearCurrentTestState();
    d->rowStarted = true;
    d->rowEnded = false;
    YxTestResult::setCurrentGlobalTestData(globalTag ? d->globalRows.row(globalTag) : nullptr);
    YxTestResult::setCurrentTestData(localTag ? d->localRows.row(localTag) : nullptr);
}

void YxTestReplay::endRow()
{
    d->rowEnded = true;
}

void YxTestReplay::addIncident(int type, const char *description, const char *file, int line)
{
    d->flushBenchmarkResults();
    if (!description)
        description = "";
    switch (YxAbstractTestLogger::IncidentTypes(type)) {
    case YxAbstractTestLogger::Skip: YxTestLog::addSkip(description, file, line); break;
    case YxAbstractTestLogger::Pass: YxTestLog::addPass(description); break;
    case YxAbstractTestLogger::XFail: YxTestLog::addXFail(description, file, line); break;
    case YxAbstractTestLogger::Fail: YxTestLog::addFail(description, file, line); break;
    case YxAbstractTestLogger::XPass: YxTestLog::addXPass(description, file, line); break;
    case YxAbstractTestLogger::BPass: YxTestLog::addBPass(description); break;
    case YxAbstractTestLogger::BFail: YxTestLog::addBFail(description, file, line); break;
    case YxAbstractTestLogger::BXPass: YxTestLog::addBXPass(description, file, line); break;
    case YxAbstractTestLogger::BXFail: YxTestLog::addBXFail(description, file, line); break;
    }
}

void YxTestReplay::addMessage(int type, const YxString &text, const char *file, int line)
{
    d->flushBenchmarkResults();
    YxTestLog::replayMessage(type, text, file, line);
}

void YxTestReplay::addBenchmarkResult(int metric, const YxString &dataTag, double value,
                                      int iterations, bool fromBenchmarkLoop)
{
    YxBenchmarkResult result;
    result.context.functionName = YxString::fromUtf8(d->function.c_str())
            + YxString::fromLatin1("()");
    result.context.dataTag = dataTag;
    result.measurement.value = value;
    result.measurement.metric = YxTest::YxBenchmarkMetric(metric);
    result.iterations = iterations;
    result.fromBenchmarkLoop = fromBenchmarkLoop;
    d->benchmarkResults.append(result);
}

void YxTestReplay::leaveFunction()
{
    d->flushBenchmarkResults();
    if (!d->inFunction)
        return;
    YxTestResult::setCurrentTestData(nullptr);
    YxTestResult::setCurrentGlobalTestData(nullptr);
    YxTestResult::finishedCurrentTestFunction();
    d->inFunction = false;
    d->rowStarted = false;
    d->localRows.clear();
}

void YxTestReplay::addProperty(const char *name, const char *value)
{
    d->flushBenchmarkResults();
    YxTestLog::addProperty(name, value);
}

void YxTestReplay::stop()
{
    if (!d->started)
        return;
    leaveFunction();
    YxTestLog::stopLogging();
    YxTestLog::setReplayedTime(-1);
    d->started = false;
}
