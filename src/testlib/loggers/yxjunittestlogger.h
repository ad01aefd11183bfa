// yxjunittestlogger.h - a JUnit-style XML report.
//
// Unlike the other loggers it writes nothing while the tests run: it builds
// the tree of one test suite (properties, then one test case per test
// function or data row) and writes the whole document when logging stops.
// Only the first failure of a test case is recorded and counted; messages
// land in the test case's system-out or system-err element.
#ifndef YXJUNITTESTLOGGER_H
#define YXJUNITTESTLOGGER_H

#include "yxabstracttestlogger.h"

#include <yxlist.h>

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

private:
    void enterTestCase(const char *name);
    void leaveTestCase();
    void followGlobalRow();
    void addFailure(int elementType, const char *failureType, const YxString &failureDescription);

    YxTestElement *currentTestSuite = nullptr;
    YxTestElement *suiteProperties = nullptr;
    YxList<YxTestElement *> listOfTestcases;
    YxTestElement *currentTestCase = nullptr;
    YxTestElement *systemOutputElement = nullptr;
    YxTestElement *systemErrorElement = nullptr;
    YxTestJUnitStreamer *logFormatter = nullptr;

    int testCounter = 0;
    int failureCounter = 0;
    int errorCounter = 0;
};

#endif // YXJUNITTESTLOGGER_H
