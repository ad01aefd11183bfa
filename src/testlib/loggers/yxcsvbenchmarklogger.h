// yxcsvbenchmarklogger.h - benchmark results as comma-separated lines, for
// spreadsheets and scripts.
//
// One line per result and nothing else: no header line, no verdicts, no
// messages. A line reads
//   "function","global:local","MetricName",perIteration,total,iterations
// Double quotes inside the function name and the data tags are doubled, so a
// CSV reader gets the texts back unchanged.
#ifndef YXCSVBENCHMARKLOGGER_H
#define YXCSVBENCHMARKLOGGER_H

#include "yxabstracttestlogger.h"

class YX_TEST_EXPORT YxCsvBenchmarkLogger final : public YxAbstractTestLogger
{
public:
    explicit YxCsvBenchmarkLogger(const char *filename);
    ~YxCsvBenchmarkLogger() override;

    void startLogging() override;
    void stopLogging() override;

    void enterTestFunction(const char *function) override;
    void leaveTestFunction() override;
    void enterTestData(YxTestData *data) override;

    void addIncident(IncidentTypes type, const char *description, const char *file,
                     int line) override;
    void addBenchmarkResult(const YxBenchmarkResult &result) override;

    using YxAbstractTestLogger::addMessage;
    void addMessage(MessageTypes type, const YxString &message, const char *file = nullptr,
                    int line = 0) override;
};

#endif // YXCSVBENCHMARKLOGGER_H
