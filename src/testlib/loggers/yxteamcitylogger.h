// yxteamcitylogger.h - the run as TeamCity service messages: one
// "##teamcity[...]" line per event, each test (function or data row) a
// started/finished pair, messages carried as the standard output of the next
// finished test, every line tagged with the test object's flow id. A row
// that is resolved before it ends (a failure, a skip) stays open until it
// ends, so that what its cleanup() logs is its own output.
#ifndef YXTEAMCITYLOGGER_H
#define YXTEAMCITYLOGGER_H

#include "yxabstracttestlogger.h"

#include <atomic>

class YX_TEST_EXPORT YxTeamCityLogger final : public YxAbstractTestLogger
{
public:
    explicit YxTeamCityLogger(const char *filename);
    ~YxTeamCityLogger() override;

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

    void finishAfterSignal(int signal, const char *signalName) override;

private:
    // Which row a verdict belongs to: a function without rows of its own
    // runs its global rows without a row start, so the rows themselves tell.
    struct RowIdentity
    {
        const char *function;
        const YxTestData *globalRow;
        const YxTestData *row;
        bool operator==(const RowIdentity &o) const
        {
            return function == o.function && globalRow == o.globalRow && row == o.row;
        }
    };
    static RowIdentity currentRow();

    void addPendingMessage(const char *label, const char *text, const char *file, int line);
    void finishCurrentTest();
    void finishHeldTest();
    void holdCurrentTest();
    void writeFailed(const char *name, const char *description, const char *file, int line);
    void appendNotShownCount();
    void clearPending();

    // Gathered output beyond this is counted, not kept, so that the line
    // that carries it (with the test name and flow id) fits one buffer.
    enum : int { pendingLimit = YxTestCharBuffer::MaxSize / 2 };

    YxTestCharBuffer m_currentTestName; // of the started, unfinished test, escaped
    YxTestCharBuffer m_pendingMessages; // entries separated by "|n"
    YxTestCharBuffer m_flowID;
    int m_pendingNotShown = 0;
    bool m_pendingHasError = false; // a fatal message or a late failure is pending
    // Set by the row's first resolving verdict: later verdicts of the same
    // row get no test of their own.
    bool m_rowResolved = false;
    RowIdentity m_resolvedRow = { nullptr, nullptr, nullptr };
    // A skip is the row's verdict only if nothing fails after it in the row
    // (a failing cleanup()): the test stays open until the row is over.
    bool m_skipHeld = false;
    YxTestCharBuffer m_heldSkipMessage; // escaped, with its location
    // A failed row stays open until it is over, too.
    bool m_failureHeld = false;
    // The lines that close the held test, prepared for finishAfterSignal,
    // which may not format; 0 while none are ready.
    enum : int { heldClosingCapacity = 8192 };
    char m_heldClosing[heldClosingCapacity];
    std::atomic<int> m_heldClosingLength{ 0 };
};

namespace YxTestPrivate {

// Writes text into buf with the service-message escapes (|n, |r, |', |[, |],
// ||) and its whitespace collapsed: leading whitespace dropped, runs as one
// space, no space at the end. Exposed for tests.
YX_TEST_FUNCTION_EXPORT void teamCityEscape(YxTestCharBuffer *buf, const char *text);

} // namespace YxTestPrivate

#endif // YXTEAMCITYLOGGER_H
