// yxtaptestlogger.h - the run as a Test Anything Protocol (version 13)
// stream: one test line per counted verdict, YAML diagnostics for failures
// and messages, the plan at the end.
//
// Messages logged while a function or data row runs are held back and
// attached to that row's test line, so that a consumer finds them next to
// the verdict they belong to.
#ifndef YXTAPTESTLOGGER_H
#define YXTAPTESTLOGGER_H

#include "yxabstracttestlogger.h"

#include <yxbytearray.h>

#include <stddef.h>

class YX_TEST_EXPORT YxTapTestLogger final : public YxAbstractTestLogger
{
public:
    explicit YxTapTestLogger(const char *filename);
    ~YxTapTestLogger() override;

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

private:
    void outputTestLine(bool ok, int number, const YxTestCharBuffer &directive);
    void outputUncountedVerdict(bool ok, const YxTestCharBuffer &directive, bool hasIncidentWord,
                                const char *description, const char *file, int line);
    void outputBuffered(const char *text);
    void appendPending(YxTestCharBuffer *pending, const char *entry);
    void outputPendingComments();
    void endYamlish();
    void outputFailureDetails(const char *indent, const char *description, bool hasIncidentWord);
    void holdSkip(int number, const YxTestCharBuffer &directive, const char *description,
                  const char *file, int line);
    void releaseHeldSkip();
    void noteHeldSkipInMessages();

    // The directive of the row's first expected failure; it turns the row's
    // final verdict into "not ok" with that TODO text.
    YxTestCharBuffer m_firstExpectedFailure;
    YxTestCharBuffer m_comments; // comment lines waiting for the next test line
    YxTestCharBuffer m_messages; // YAML list entries waiting for the next block
    bool m_gatherOutput = false;
    int m_messagesNotShown = 0; // entries left out of the pending buffers
    // Test points the dispatcher does not count (the data-row preambles),
    // so that every test line gets a number of its own and the plan counts
    // them all.
    int m_extraTestPoints = 0;
    int m_lastTestNumber = 0;
    // A skip is the row's verdict only if nothing fails after it in the row
    // (a failing cleanup()): its test line waits until the row is over, and
    // the row's own messages keep gathering meanwhile.
    bool m_skipHeld = false;
    int m_heldSkipNumber = 0;
    YxByteArray m_heldSkipLine;
    YxByteArray m_heldSkipLocation; // the YAML lines saying where it skipped
    YxByteArray m_heldSkipReason;
    size_t m_heldSkipMessagesLength = 0; // where the skip falls among the row's messages
};

namespace YxTestPrivate {

// text as a YAML scalar that reads back exactly as text: unchanged where the
// plain form does, otherwise double-quoted with escapes. Exposed for tests.
YX_TEST_FUNCTION_EXPORT void appendYamlScalar(YxTestCharBuffer *buf, const char *text);

} // namespace YxTestPrivate

#endif // YXTAPTESTLOGGER_H
