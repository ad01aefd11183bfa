// yxteamcitylogger.h - the run as TeamCity service messages: one
// "##teamcity[...]" line per event, each test (function or data row) a
// started/finished pair, messages carried as the standard output of the next
// finished test, every line tagged with the test object's flow id.
#ifndef YXTEAMCITYLOGGER_H
#define YXTEAMCITYLOGGER_H

#include "yxabstracttestlogger.h"

class YX_TEST_EXPORT YxTeamCityLogger final : public YxAbstractTestLogger
{
public:
    explicit YxTeamCityLogger(const char *filename);
    ~YxTeamCityLogger() override;

    void startLogging() override;
    void stopLogging() override;

    void enterTestFunction(const char *function) override;
    void leaveTestFunction() override;

    void addIncident(IncidentTypes type, const char *description, const char *file,
                     int line) override;
    void addBenchmarkResult(const YxBenchmarkResult &result) override;

    using YxAbstractTestLogger::addMessage;
    void addMessage(MessageTypes type, const YxString &message, const char *file = nullptr,
                    int line = 0) override;

private:
    void addPendingMessage(const char *label, const char *text, const char *file, int line);

    YxTestCharBuffer m_currentTestName; // of the started, unfinished test, escaped
    YxTestCharBuffer m_pendingMessages; // entries separated by "|n"
    YxTestCharBuffer m_flowID;
    // The dispatcher's total when the last verdict arrived: a verdict that
    // leaves it unchanged was not counted (a later verdict of a row that is
    // already resolved) and gets no test result of its own.
    int m_lastTotalCount = 0;
};

namespace YxTestPrivate {

// Writes text into buf with the service-message escapes (|n, |r, |', |[, |],
// ||) and its whitespace collapsed: leading whitespace dropped, runs as one
// space, no space at the end. Exposed for tests.
YX_TEST_EXPORT void teamCityEscape(YxTestCharBuffer *buf, const char *text);

} // namespace YxTestPrivate

#endif // YXTEAMCITYLOGGER_H
