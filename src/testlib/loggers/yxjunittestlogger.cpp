// yxjunittestlogger.cpp - the JUnit-style XML report, built in memory and
// written when logging stops.
#include "yxjunittestlogger.h"

#include "yxtestelement.h"
#include "yxtestjunitstreamer.h"
#include "yxtestlog.h"
#include "yxtestresult.h"

#include <yxbytearray.h>
#include <yxlibraryinfo.h>
#include <yxstring.h>
#include <yxsysinfo.h>

#include <stdio.h>
#include <string.h>
#include <time.h>

namespace {

// Start of the current test case on the dispatcher's clock, which is also
// the clock of a replayed run.
yxint64 testcaseStart = 0;
// The function whose data rows were seen last, by identity of its name: its
// next row is a test case of its own.
const char *lastTestFunction = nullptr;
// The global row the current test case belongs to (null until one is seen).
// A function without rows of its own gets no enterTestData for its global
// rows, so a change of this row is what starts its next test case.
const YxTestData *globalRowOfTestCase = nullptr;

// Local time as yyyy-MM-ddTHH:mm:ss.
YxByteArray currentTimestamp()
{
    const time_t now = time(nullptr);
    struct tm local;
    char text[64] = "";
    if (localtime_r(&now, &local))
        strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    return YxByteArray(text);
}

void addSecondsAttribute(YxTestElement *element, double seconds)
{
    char text[64];
    yxsnprintf(text, sizeof text, "%.3f", seconds);
    element->addAttribute(YxTest::AI_Time, text);
}

void addCountAttribute(YxTestElement *element, YxTest::AttributeIndex index, int count)
{
    char text[16];
    yxsnprintf(text, sizeof text, "%i", count);
    element->addAttribute(index, text);
}

YxTestElement *newProperty(const char *name, const char *value)
{
    YxTestElement *property = new YxTestElement(YxTest::ET_Property);
    property->addAttribute(YxTest::AI_Name, name);
    property->addAttribute(YxTest::AI_PropertyValue, value);
    return property;
}

// Attaches element to parent when it holds anything, deletes it otherwise.
void attachOrDelete(YxTestElement *parent, YxTestElement *element)
{
    if (element && !element->childElements().isEmpty())
        parent->addChild(element);
    else
        delete element;
}

} // namespace

YxJUnitTestLogger::YxJUnitTestLogger(const char *filename) : YxAbstractTestLogger(filename)
{
}

YxJUnitTestLogger::~YxJUnitTestLogger()
{
    // Normally stopLogging has written and deleted the tree; if it never
    // ran, the detached parts are still ours.
    delete systemOutputElement;
    delete systemErrorElement;
    for (YxTestElement *testCase : listOfTestcases)
        delete testCase;
    delete currentTestSuite;
    delete logFormatter;
}

void YxJUnitTestLogger::startLogging()
{
    YxAbstractTestLogger::startLogging();

    logFormatter = new YxTestJUnitStreamer(this);

    currentTestSuite = new YxTestElement(YxTest::ET_TestSuite);
    currentTestSuite->addAttribute(YxTest::AI_Name, YxTestResult::currentTestObjectName());
    currentTestSuite->addAttribute(YxTest::AI_Timestamp, currentTimestamp().constData());
    currentTestSuite->addAttribute(YxTest::AI_Hostname,
                                   YxSysInfo::machineHostName().toUtf8().constData());

    suiteProperties = new YxTestElement(YxTest::ET_Properties);
    suiteProperties->addChild(newProperty("YxTestVersion", YX_VERSION_STR));
    suiteProperties->addChild(newProperty("YxVersion", yxVersion()));
    suiteProperties->addChild(newProperty("YxBuild", YxLibraryInfo::build()));
    currentTestSuite->addChild(suiteProperties);

    testcaseStart = YxTestLog::nsecsTotalTime();
}

void YxJUnitTestLogger::stopLogging()
{
    // A test case still open (its function never left) keeps its output.
    if (systemOutputElement || systemErrorElement)
        leaveTestCase();

    addCountAttribute(currentTestSuite, YxTest::AI_Tests, testCounter);
    addCountAttribute(currentTestSuite, YxTest::AI_Failures, failureCounter);
    addCountAttribute(currentTestSuite, YxTest::AI_Errors, errorCounter);
    addCountAttribute(currentTestSuite, YxTest::AI_Skipped, YxTestLog::skipCount());
    addSecondsAttribute(currentTestSuite, double(YxTestLog::nsecsTotalTime()) / 1e6 / 1e3);

    for (YxTestElement *testCase : listOfTestcases)
        currentTestSuite->addChild(testCase);
    listOfTestcases.clear();
    currentTestCase = nullptr;

    logFormatter->writeTree(currentTestSuite);

    delete currentTestSuite;
    currentTestSuite = nullptr;
    suiteProperties = nullptr;

    YxAbstractTestLogger::stopLogging();
}

void YxJUnitTestLogger::enterTestFunction(const char *function)
{
    // A function run again starts afresh: its first row names the test case
    // this call opens instead of adding one more.
    lastTestFunction = nullptr;
    globalRowOfTestCase = nullptr;
    enterTestCase(function);
}

void YxJUnitTestLogger::enterTestCase(const char *name)
{
    currentTestCase = new YxTestElement(YxTest::ET_TestCase);
    currentTestCase->addAttribute(YxTest::AI_Name, name);
    currentTestCase->addAttribute(YxTest::AI_Classname, YxTestResult::currentTestObjectName());
    listOfTestcases.append(currentTestCase);

    delete systemOutputElement;
    systemOutputElement = new YxTestElement(YxTest::ET_SystemOut);
    delete systemErrorElement;
    systemErrorElement = new YxTestElement(YxTest::ET_SystemErr);

    ++testCounter;
    testcaseStart = YxTestLog::nsecsTotalTime();
}

void YxJUnitTestLogger::enterTestData(YxTestData *)
{
    if (!currentTestCase)
        return;

    YxTestCharBuffer testIdentifier;
    YxTestPrivate::generateTestIdentifier(&testIdentifier,
                                          YxTestPrivate::IdFunction | YxTestPrivate::IdDataTag);

    globalRowOfTestCase = YxTestResult::currentGlobalTestData();

    const char *function = YxTestResult::currentTestFunction();
    if (function == lastTestFunction) {
        // Each further row becomes a test case of its own.
        leaveTestCase();
        enterTestCase(testIdentifier.constData());
        return;
    }

    // The first row renames the test case that enterTestFunction opened.
    if (YxTestAttribute *name = currentTestCase->attribute(YxTest::AI_Name))
        name->setPair(YxTest::AI_Name, testIdentifier.constData());
    lastTestFunction = function;
    testcaseStart = YxTestLog::nsecsTotalTime();
}

void YxJUnitTestLogger::followGlobalRow()
{
    // Local rows announce themselves through enterTestData; so does the
    // global row they run under.
    if (!currentTestCase || YxTestResult::currentTestData())
        return;
    const YxTestData *global = YxTestResult::currentGlobalTestData();
    if (!global || global == globalRowOfTestCase)
        return;

    YxTestCharBuffer testIdentifier;
    YxTestPrivate::generateTestIdentifier(&testIdentifier,
                                          YxTestPrivate::IdFunction | YxTestPrivate::IdDataTag);

    if (globalRowOfTestCase) {
        leaveTestCase();
        enterTestCase(testIdentifier.constData());
    } else {
        // The first global row renames the test case enterTestFunction
        // opened. The function is not remembered as lastTestFunction: this
        // may still be its _data function, and its first local row must
        // rename this test case again rather than open another one.
        if (YxTestAttribute *name = currentTestCase->attribute(YxTest::AI_Name))
            name->setPair(YxTest::AI_Name, testIdentifier.constData());
        testcaseStart = YxTestLog::nsecsTotalTime();
    }
    globalRowOfTestCase = global;
}

void YxJUnitTestLogger::addProperty(const char *name, const char *value)
{
    if (suiteProperties)
        suiteProperties->addChild(newProperty(name, value));
}

void YxJUnitTestLogger::leaveTestFunction()
{
    leaveTestCase();
}

void YxJUnitTestLogger::leaveTestCase()
{
    if (!currentTestCase)
        return;
    addSecondsAttribute(currentTestCase, double(YxTestLog::nsecsTotalTime() - testcaseStart) / 1e9);

    attachOrDelete(currentTestCase, systemOutputElement);
    attachOrDelete(currentTestCase, systemErrorElement);
    systemOutputElement = nullptr;
    systemErrorElement = nullptr;
}

void YxJUnitTestLogger::addFailure(int elementType, const char *failureType,
                                   const YxString &failureDescription)
{
    if (!currentTestCase)
        return;

    if (elementType == YxTest::ET_Failure) {
        // Only the first failure of a test case is recorded and counted.
        for (const YxTestElement *child : currentTestCase->childElements()) {
            if (child->elementType() == YxTest::ET_Failure || child->elementType() == YxTest::ET_Error)
                return;
        }
    }

    YxTestElement *failure = new YxTestElement(YxTest::ElementType(elementType));
    failure->addAttribute(YxTest::AI_Type, failureType);

    const YxByteArray description = failureDescription.toUtf8();
    const char *text = description.constData() ? description.constData() : "";
    const char *lineFeed = strchr(text, '\n');
    if (!lineFeed) {
        failure->addAttribute(YxTest::AI_Message, text);
    } else {
        const YxByteArray firstLine(text, yxsizetype(lineFeed - text));
        failure->addAttribute(YxTest::AI_Message, firstLine.constData());
        if (lineFeed[1]) {
            YxTestElement *details = new YxTestElement(YxTest::ET_Text);
            details->addAttribute(YxTest::AI_Value, lineFeed + 1);
            failure->addChild(details);
        }
    }

    currentTestCase->addChild(failure);
    if (elementType == YxTest::ET_Failure)
        ++failureCounter;
    else
        ++errorCounter;
}

void YxJUnitTestLogger::addIncident(IncidentTypes type, const char *description, const char *file,
                                    int line)
{
    followGlobalRow();
    switch (type) {
    case Fail:
        addFailure(YxTest::ET_Failure, "fail", YxString::fromUtf8(description));
        return;
    case XPass:
        addFailure(YxTest::ET_Failure, "xpass", YxString::fromUtf8(description));
        return;
    case XFail:
        // An expected failure is not a failure of the report: keep it as output.
        addMessage(Info, YxString::fromUtf8(description), file, line);
        return;
    case Skip:
        if (currentTestCase) {
            YxTestElement *skipped = new YxTestElement(YxTest::ET_Skipped);
            skipped->addAttribute(YxTest::AI_Message, description);
            currentTestCase->addChild(skipped);
        }
        return;
    case Pass:
    case BPass:
    case BFail:
    case BXPass:
    case BXFail:
        return;
    }
}

void YxJUnitTestLogger::addBenchmarkResult(const YxBenchmarkResult &)
{
    // Benchmark figures have no place in this format.
}

void YxJUnitTestLogger::addMessage(MessageTypes type, const YxString &message, const char *, int)
{
    followGlobalRow();
    if (type == YxFatal) {
        addFailure(YxTest::ET_Error, "yxfatal", message);
        return;
    }

    YxTestElement *target =
            (type == YxDebug || type == YxInfo || type == Info) ? systemOutputElement
                                                                : systemErrorElement;
    if (!target)
        return; // no test case is open
    YxTestElement *text = new YxTestElement(YxTest::ET_Text);
    text->addAttribute(YxTest::AI_Value, message.toUtf8().constData());
    target->addChild(text);
}
