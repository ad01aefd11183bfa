// yxjunittestlogger.h - a JUnit-style XML report.
//
// Unlike the other loggers it writes nothing while the tests run: it keeps
// one test suite (properties, then one test case per test function or data
// row) and writes the whole document when logging stops. Each finished test
// case is kept once, as the text the document holds, which is also what a
// crash writes; only the running one is a tree.
// Only the first failure of a test case is recorded and counted; messages
// land in the test case's system-out or system-err element.
#ifndef YXJUNITTESTLOGGER_H
#define YXJUNITTESTLOGGER_H

#include "yxabstracttestlogger.h"

#include <atomic>
#include <string>
#include <unordered_map>
#include <vector>

class YxTestElement;
class YxTestJUnitStreamer;

class YX_TEST_EXPORT YxJUnitTestLogger final : public YxAbstractTestLogger
{
public:
    explicit YxJUnitTestLogger(const char *filename);
    ~YxJUnitTestLogger() override;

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
    // One more property of the suite, after the library's own.
    void addProperty(const char *name, const char *value) override;

    // Writes the whole document from what was prepared: the finished test
    // cases, the running one with an error naming the signal, the counts
    // and the closing tags.
    void finishAfterSignal(int signal, const char *signalName) override;

    // Prepared report text for the crash path: blocks are only appended,
    // each published whole, and freed with the logger, so that a signal
    // handler on any thread can walk a list while it grows.
    struct PreparedBlock
    {
        std::atomic<PreparedBlock *> next{nullptr};
        std::string text;
        int failures = 0;
        int errors = 0;
        int skipped = 0;
    };
    struct PreparedList
    {
        std::atomic<PreparedBlock *> first{nullptr};
        PreparedBlock *last = nullptr; // the writer's, not a reader's
        ~PreparedList();
    };
    // A finished test case as the document holds it, in one allocation.
    // Most are an element with a name and a time beside the suite's class
    // name: those keep only the two.
    struct FinishedCase
    {
        std::atomic<FinishedCase *> next{nullptr};
        int failures = 0;
        int errors = 0;
        int skipped = 0;
        unsigned nameLength = 0; // of such a name and time; 0: bytes() is the whole text
        unsigned length = 0;     // of bytes()
        const char *bytes() const { return reinterpret_cast<const char *>(this + 1); }
    };
    struct FinishedList
    {
        std::atomic<FinishedCase *> first{nullptr};
        FinishedCase *last = nullptr; // the writer's, not a reader's
        ~FinishedList();
    };
    // The running test case as the crash path writes it.
    struct OpenCase
    {
        std::atomic<PreparedBlock *> head{nullptr}; // "<testcase name=... classname=..."
        std::atomic<PreparedBlock *> name{nullptr}; // the escaped name, for the error
        std::vector<PreparedBlock *> retiredNames;
        PreparedList children; // failures, errors and skips
        PreparedList out;
        PreparedList err;
        long long startNsecs = 0;
        ~OpenCase();
    };

private:
    void enterTestCase(const char *name);
    void leaveTestCase();
    void followGlobalRow();
    void renameTestCase(const char *name);
    void addFailure(int elementType, const char *failureType, const YxString &failureDescription,
                    const char *file = nullptr, int line = 0);
    void prepareCaseName(OpenCase *open, const char *name);
    void prepareFragment(const YxTestElement *element, int depth, PreparedList *list);

    void retireTestCase();
    void settleHeldSkip();
    void addSkipAsOutput(const char *message);
    void publishFinishedCase();
    void closeOpenCase(OpenCase *closed);

    YxTestElement *currentTestSuite = nullptr;
    YxTestElement *suiteProperties = nullptr;
    // Only the latest test case is a tree: later events (a second leave, a
    // late failure) may still change it. Earlier ones are kept as the bytes
    // the document holds, which are nearly always their prepared block.
    YxTestElement *currentTestCase = nullptr;
    FinishedCase *currentCaseBlock = nullptr;
    std::unordered_map<const FinishedCase *, std::string> finalTextOf; // where it differs
    YxTestElement *systemOutputElement = nullptr;
    YxTestElement *systemErrorElement = nullptr;
    // A skip is the test case's verdict only if it does not fail after it
    // (a failing cleanup()): its element is added as the case is left.
    bool skipHeld = false;
    std::string heldSkipMessage;
    YxTestJUnitStreamer *logFormatter = nullptr;

    int testCounter = 0;
    int failureCounter = 0;
    int errorCounter = 0;

    // For finishAfterSignal.
    std::string preparedHead;       // declaration and the suite's first attributes
    std::string preparedProperties; // the properties element
    std::string escapedClassName;
    FinishedList finishedCases;
    std::atomic<OpenCase *> openCase{nullptr};
    // Kept only when a crash report may be reading them; freed at once otherwise.
    std::vector<OpenCase *> closedCases;
    std::atomic<bool> documentWritten{false};
};

#endif // YXJUNITTESTLOGGER_H
