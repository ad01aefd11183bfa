// yxjunittestlogger.cpp - the JUnit-style XML report, built in memory and
// written when logging stops.
#include "yxjunittestlogger.h"

#include "yxtestelement.h"
#include "yxtestjunitstreamer.h"
#include "yxtestlog.h"
#include "yxtestresult.h"
#include "yxtestxmlescape.h"

#include <yxbytearray.h>
#include <yxlibraryinfo.h>
#include <yxstring.h>
#include <yxsysinfo.h>

#include <new>

#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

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

std::string escapedAttribute(const char *text)
{
    YxTestCharBuffer escaped;
    YxTestPrivate::xmlEscapeAttributeCut(&escaped, text, YxTestCharBuffer::MaxSize / 2);
    return std::string(escaped.constData());
}

// outputString's filter, for text prepared by hand.
std::string filtered(std::string text)
{
    for (char &c : text) {
        const unsigned char u = static_cast<unsigned char>(c);
        if ((u < 0x20 && u != '\t' && u != '\n') || u == 0x7f)
            c = '?';
    }
    return text;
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

YxJUnitTestLogger::PreparedList::~PreparedList()
{
    PreparedBlock *block = first.load();
    while (block) {
        PreparedBlock *next = block->next.load();
        delete block;
        block = next;
    }
}

YxJUnitTestLogger::OpenCase::~OpenCase()
{
    delete head.load();
    delete name.load();
    for (PreparedBlock *block : retiredNames)
        delete block;
}

YxJUnitTestLogger::FinishedList::~FinishedList()
{
    FinishedCase *finished = first.load();
    while (finished) {
        FinishedCase *next = finished->next.load();
        finished->~FinishedCase();
        ::operator delete(finished);
        finished = next;
    }
}

namespace {

using FinishedCase = YxJUnitTestLogger::FinishedCase;

const char caseStart[] = "  <testcase name=\"";
const char caseClass[] = "\" classname=\"";
const char caseTime[] = "\" time=\"";
const char caseEnd[] = "\"/>\n";

template<size_t N>
constexpr size_t lengthOf(const char (&)[N])
{
    return N - 1;
}

// The name and time of text when it is just "<testcase name= classname=
// time=/>" with this class name; an attribute value holds no '"'.
bool splitSimpleCase(const std::string &text, const std::string &className, size_t *nameLength,
                     size_t *timeStart)
{
    if (text.compare(0, lengthOf(caseStart), caseStart) != 0)
        return false;
    const size_t nameEnd = text.find('"', lengthOf(caseStart));
    if (nameEnd == std::string::npos)
        return false;
    size_t at = nameEnd;
    for (const std::string &piece : { std::string(caseClass), className, std::string(caseTime) }) {
        if (text.compare(at, piece.size(), piece) != 0)
            return false;
        at += piece.size();
    }
    const size_t timeEnd = text.find('"', at);
    if (timeEnd == std::string::npos || text.size() - timeEnd != lengthOf(caseEnd)
        || text.compare(timeEnd, lengthOf(caseEnd), caseEnd) != 0)
        return false;
    *nameLength = nameEnd - lengthOf(caseStart);
    *timeStart = at;
    return true;
}

FinishedCase *newFinishedCase(const std::string &text, const std::string &className)
{
    size_t nameLength = 0;
    size_t timeStart = 0;
    std::string kept;
    if (splitSimpleCase(text, className, &nameLength, &timeStart) && nameLength > 0) {
        kept.assign(text, lengthOf(caseStart), nameLength);
        kept.append(text, timeStart, text.size() - lengthOf(caseEnd) - timeStart);
    } else {
        nameLength = 0;
        kept = text;
    }
    void *memory = ::operator new(sizeof(FinishedCase) + kept.size());
    FinishedCase *finished = new (memory) FinishedCase;
    finished->nameLength = unsigned(nameLength);
    finished->length = unsigned(kept.size());
    memcpy(const_cast<char *>(finished->bytes()), kept.data(), kept.size());
    return finished;
}

// The case's bytes in the document, handed to out(text, length) in pieces;
// allocation-free, for the crash path too.
template<typename Out>
void writeFinishedCase(const FinishedCase *finished, const std::string &className, Out &&out)
{
    if (!finished->nameLength) {
        out(finished->bytes(), size_t(finished->length));
        return;
    }
    out(caseStart, lengthOf(caseStart));
    out(finished->bytes(), size_t(finished->nameLength));
    out(caseClass, lengthOf(caseClass));
    out(className.data(), className.size());
    out(caseTime, lengthOf(caseTime));
    out(finished->bytes() + finished->nameLength, size_t(finished->length - finished->nameLength));
    out(caseEnd, lengthOf(caseEnd));
}

std::string textOf(const FinishedCase *finished, const std::string &className)
{
    std::string text;
    writeFinishedCase(finished, className,
                      [&text](const char *bytes, size_t length) { text.append(bytes, length); });
    return text;
}

// Publishes block as the last of list; the block is complete before a
// reader can reach it.
void publish(YxJUnitTestLogger::PreparedList *list, YxJUnitTestLogger::PreparedBlock *block)
{
    if (list->last)
        list->last->next.store(block, std::memory_order_release);
    else
        list->first.store(block, std::memory_order_release);
    list->last = block;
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
    delete currentTestCase;
    delete currentTestSuite;
    delete logFormatter;
    delete openCase.load();
    for (OpenCase *closed : closedCases)
        delete closed;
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

    // What a crash must still be able to write, prepared now.
    preparedHead = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<testsuite";
    for (const YxTestAttribute *attribute : currentTestSuite->attributes())
        preparedHead += std::string(" ") + attribute->name() + "=\"" + escapedAttribute(attribute->value()) + "\"";
    preparedHead = filtered(preparedHead);
    logFormatter->renderTree(suiteProperties, 1, &preparedProperties);
    escapedClassName = escapedAttribute(YxTestResult::currentTestObjectName());

    testcaseStart = YxTestLog::nsecsTotalTime();
}

void YxJUnitTestLogger::stopLogging()
{
    // A test case still open (its function never left) keeps its output.
    if (systemOutputElement || systemErrorElement)
        leaveTestCase();
    // After a crash the document has been written already; a second one
    // would follow it in the same file.
    const bool written = documentWritten.exchange(true);

    addCountAttribute(currentTestSuite, YxTest::AI_Tests, testCounter);
    addCountAttribute(currentTestSuite, YxTest::AI_Failures, failureCounter);
    addCountAttribute(currentTestSuite, YxTest::AI_Errors, errorCounter);
    addCountAttribute(currentTestSuite, YxTest::AI_Skipped, YxTestLog::skipCount());
    addSecondsAttribute(currentTestSuite, double(YxTestLog::nsecsTotalTime()) / 1e6 / 1e3);
    retireTestCase();

    if (!written) {
        // The suite's tree holds only its properties: the cases, kept as
        // text, go between them and its closing tag.
        std::string suite;
        logFormatter->renderTree(currentTestSuite, 0, &suite);
        static const char closing[] = "</testsuite>\n";
        const size_t closingLength = sizeof closing - 1;
        YX_ASSERT(suite.size() >= closingLength
                  && suite.compare(suite.size() - closingLength, closingLength, closing) == 0);
        suite.resize(suite.size() - closingLength);
        outputString("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n");
        outputString(suite.c_str());
        for (const FinishedCase *finished = finishedCases.first.load(); finished;
             finished = finished->next.load()) {
            const auto changed = finalTextOf.find(finished);
            outputString(changed == finalTextOf.end()
                                 ? textOf(finished, escapedClassName).c_str()
                                 : changed->second.c_str());
        }
        outputString(closing);
    }
    finalTextOf.clear();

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
    retireTestCase();
    currentTestCase = new YxTestElement(YxTest::ET_TestCase);
    currentTestCase->addAttribute(YxTest::AI_Name, name);
    currentTestCase->addAttribute(YxTest::AI_Classname, YxTestResult::currentTestObjectName());

    delete systemOutputElement;
    systemOutputElement = new YxTestElement(YxTest::ET_SystemOut);
    delete systemErrorElement;
    systemErrorElement = new YxTestElement(YxTest::ET_SystemErr);

    ++testCounter;
    testcaseStart = YxTestLog::nsecsTotalTime();

    OpenCase *opened = new OpenCase;
    opened->startNsecs = YxTestLog::nsecsTotalTime();
    prepareCaseName(opened, name);
    if (OpenCase *previous = openCase.exchange(opened))
        closeOpenCase(previous);
}

void YxJUnitTestLogger::closeOpenCase(OpenCase *closed)
{
    // finishAfterSignal marks the document written before it looks at the
    // open case: if it has not, it will find the exchanged pointer, never
    // this one (both are sequentially consistent), and this can go now.
    if (documentWritten.load())
        closedCases.push_back(closed);
    else
        delete closed;
}

// The test case is done with: nothing can change it any more. Its bytes in
// the document are those prepared when it was left, unless something
// changed it after that.
void YxJUnitTestLogger::retireTestCase()
{
    if (!currentTestCase)
        return;
    settleHeldSkip();
    if (logFormatter) {
        if (!currentCaseBlock) {
            // Never left (a function entered over it): prepared as it ends.
            publishFinishedCase();
        } else {
            std::string text;
            logFormatter->renderTree(currentTestCase, 1, &text);
            if (text != textOf(currentCaseBlock, escapedClassName))
                finalTextOf.emplace(currentCaseBlock, std::move(text));
        }
    }
    delete currentTestCase;
    currentTestCase = nullptr;
    currentCaseBlock = nullptr;
}

// The finished case as the document will hold it, for the crash path.
void YxJUnitTestLogger::publishFinishedCase()
{
    std::string text;
    logFormatter->renderTree(currentTestCase, 1, &text);
    FinishedCase *finished = newFinishedCase(text, escapedClassName);
    for (const YxTestElement *child : currentTestCase->childElements()) {
        finished->failures += child->elementType() == YxTest::ET_Failure;
        finished->errors += child->elementType() == YxTest::ET_Error;
        finished->skipped = finished->skipped || child->elementType() == YxTest::ET_Skipped;
    }
    // Complete before a reader can reach it.
    if (finishedCases.last)
        finishedCases.last->next.store(finished, std::memory_order_release);
    else
        finishedCases.first.store(finished, std::memory_order_release);
    finishedCases.last = finished;
    currentCaseBlock = finished;
}

// The running test case's start tag and name as a crash would write them.
void YxJUnitTestLogger::prepareCaseName(OpenCase *open, const char *name)
{
    if (!open)
        return;
    const std::string escapedName = filtered(escapedAttribute(name));
    PreparedBlock *head = new PreparedBlock;
    head->text = "  <testcase name=\"" + escapedName + "\" classname=\"" + escapedClassName + "\"";
    PreparedBlock *nameBlock = new PreparedBlock;
    nameBlock->text = escapedName;
    // The replaced blocks stay until the case goes: a handler may read them.
    if (PreparedBlock *old = open->head.exchange(head))
        open->retiredNames.push_back(old);
    if (PreparedBlock *old = open->name.exchange(nameBlock))
        open->retiredNames.push_back(old);
}

// One child of the running test case, rendered as the finished case will
// hold it, for the crash path.
void YxJUnitTestLogger::prepareFragment(const YxTestElement *element, int depth,
                                        PreparedList *list)
{
    if (!logFormatter)
        return;
    PreparedBlock *block = new PreparedBlock;
    logFormatter->renderTree(element, depth, &block->text);
    block->failures = element->elementType() == YxTest::ET_Failure;
    block->errors = element->elementType() == YxTest::ET_Error;
    block->skipped = element->elementType() == YxTest::ET_Skipped;
    publish(list, block);
}

void YxJUnitTestLogger::renameTestCase(const char *name)
{
    if (YxTestAttribute *attribute = currentTestCase->attribute(YxTest::AI_Name))
        attribute->setPair(YxTest::AI_Name, name);
    prepareCaseName(openCase.load(std::memory_order_relaxed), name);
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
    renameTestCase(testIdentifier.constData());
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
        renameTestCase(testIdentifier.constData());
        testcaseStart = YxTestLog::nsecsTotalTime();
    }
    globalRowOfTestCase = global;
}

void YxJUnitTestLogger::addProperty(const char *name, const char *value)
{
    if (!suiteProperties)
        return;
    suiteProperties->addChild(newProperty(name, value));
    // Properties come from a replayed run, not while test code runs, so the
    // crash path's copy is not replaced under a crashing test.
    std::string properties;
    logFormatter->renderTree(suiteProperties, 1, &properties);
    preparedProperties.swap(properties);
}

void YxJUnitTestLogger::leaveTestFunction()
{
    leaveTestCase();
}

void YxJUnitTestLogger::leaveTestCase()
{
    if (!currentTestCase)
        return;
    settleHeldSkip();
    addSecondsAttribute(currentTestCase, double(YxTestLog::nsecsTotalTime() - testcaseStart) / 1e9);

    attachOrDelete(currentTestCase, systemOutputElement);
    attachOrDelete(currentTestCase, systemErrorElement);
    systemOutputElement = nullptr;
    systemErrorElement = nullptr;

    // The finished case as the document will hold it, for the crash path;
    // once, however often the case is left.
    OpenCase *closed = openCase.exchange(nullptr);
    if (!closed)
        return;
    closeOpenCase(closed);
    if (logFormatter)
        publishFinishedCase();
}

void YxJUnitTestLogger::addFailure(int elementType, const char *failureType,
                                   const YxString &failureDescription, const char *file, int line)
{
    if (!currentTestCase)
        return;

    // The case fails after all: its skip is no verdict, only something that
    // happened in it.
    if (skipHeld) {
        skipHeld = false;
        addSkipAsOutput(heldSkipMessage.c_str());
    }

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
    // The rest of the description, then where the failure happened, so
    // that a CI server can point at the line.
    YxByteArray details;
    if (!lineFeed) {
        failure->addAttribute(YxTest::AI_Message, text);
    } else {
        const YxByteArray firstLine(text, yxsizetype(lineFeed - text));
        failure->addAttribute(YxTest::AI_Message, firstLine.constData());
        details = YxByteArray(lineFeed + 1);
    }
    if (file) {
        if (!details.isEmpty())
            details += '\n';
        details += "at ";
        details += file;
        details += ':';
        details += YxByteArray::number(line);
    }
    if (!details.isEmpty()) {
        YxTestElement *detailsText = new YxTestElement(YxTest::ET_Text);
        detailsText->addAttribute(YxTest::AI_Value, details.constData());
        failure->addChild(detailsText);
    }

    currentTestCase->addChild(failure);
    if (elementType == YxTest::ET_Failure)
        ++failureCounter;
    else
        ++errorCounter;
    if (OpenCase *open = openCase.load(std::memory_order_relaxed))
        prepareFragment(failure, 2, &open->children);
}

void YxJUnitTestLogger::addIncident(IncidentTypes type, const char *description, const char *file,
                                    int line)
{
    followGlobalRow();
    switch (type) {
    case Fail:
        addFailure(YxTest::ET_Failure, "fail", YxString::fromUtf8(description), file, line);
        return;
    case XPass:
        addFailure(YxTest::ET_Failure, "xpass", YxString::fromUtf8(description), file, line);
        return;
    case XFail:
        // An expected failure is not a failure of the report: keep it as output.
        addMessage(Info, YxString::fromUtf8(description), file, line);
        return;
    case Skip: {
        if (!currentTestCase)
            return;
        bool resolved = skipHeld;
        for (const YxTestElement *child : currentTestCase->childElements()) {
            resolved = resolved || child->elementType() == YxTest::ET_Failure
                || child->elementType() == YxTest::ET_Error
                || child->elementType() == YxTest::ET_Skipped;
        }
        if (resolved) {
            addSkipAsOutput(description);
            return;
        }
        skipHeld = true;
        heldSkipMessage = description;
        return;
    }
    case Pass:
    case BPass:
    case BFail:
    case BXPass:
    case BXFail:
        return;
    }
}

// The skip stands as the case's verdict.
void YxJUnitTestLogger::settleHeldSkip()
{
    if (!skipHeld)
        return;
    skipHeld = false;
    YxTestElement *skipped = new YxTestElement(YxTest::ET_Skipped);
    skipped->addAttribute(YxTest::AI_Message, heldSkipMessage.c_str());
    currentTestCase->addChild(skipped);
    if (OpenCase *open = openCase.load(std::memory_order_relaxed))
        prepareFragment(skipped, 2, &open->children);
}

// A skip in a case whose verdict is another one (it failed before or after).
void YxJUnitTestLogger::addSkipAsOutput(const char *message)
{
    const YxByteArray text = YxByteArray("Skipped: ") + YxByteArray(message);
    addMessage(Info, YxString::fromUtf8(text.constData()), nullptr, 0);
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
    if (OpenCase *open = openCase.load(std::memory_order_relaxed))
        prepareFragment(text, 3, target == systemOutputElement ? &open->out : &open->err);
}

// --- the crash path
//
// Runs inside a signal handler, possibly while the crashing thread holds
// the allocator's or stdio's locks: it only reads what was prepared, formats
// a few integers on the stack and writes with write() on the report's
// descriptor.

namespace {

class SignalSafeWriter
{
public:
    explicit SignalSafeWriter(int fd) : fd(fd) { }
    ~SignalSafeWriter() { flush(); }

    void write(const char *text, size_t length)
    {
        while (length) {
            if (used == sizeof buffer)
                flush();
            size_t n = sizeof buffer - used;
            if (n > length)
                n = length;
            memcpy(buffer + used, text, n);
            used += n;
            text += n;
            length -= n;
        }
    }
    SignalSafeWriter &operator<<(const char *text)
    {
        write(text, strlen(text));
        return *this;
    }
    SignalSafeWriter &operator<<(const std::string &text)
    {
        write(text.data(), text.size());
        return *this;
    }
    SignalSafeWriter &operator<<(long long value)
    {
        char digits[24];
        char *p = digits + sizeof digits;
        unsigned long long magnitude = value < 0 ? 0ULL - (unsigned long long)value
                                                 : (unsigned long long)value;
        do {
            *--p = char('0' + magnitude % 10);
            magnitude /= 10;
        } while (magnitude);
        if (value < 0)
            *--p = '-';
        write(p, size_t(digits + sizeof digits - p));
        return *this;
    }
    // Seconds with three decimals, as the time attributes have them.
    void seconds(long long nsecs)
    {
        if (nsecs < 0)
            nsecs = 0;
        const long long msecs = (nsecs + 500000) / 1000000;
        *this << msecs / 1000;
        const char fraction[4] = { char('0' + msecs / 100 % 10), char('0' + msecs / 10 % 10),
                                   char('0' + msecs % 10), '\0' };
        *this << "." << fraction;
    }
    void flush()
    {
        size_t done = 0;
        while (done < used) {
            const ssize_t n = ::write(fd, buffer + done, used - done);
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                failed = true;
                break;
            }
            done += size_t(n);
        }
        used = 0;
    }
    bool failed = false;

private:
    int fd;
    char buffer[4096];
    size_t used = 0;
};

// An attribute value escaped by hand, for a name nothing prepared.
void writeEscaped(SignalSafeWriter &out, const char *text)
{
    for (const char *p = text; p && *p; ++p) {
        switch (*p) {
        case '"': out << "&quot;"; break;
        case '&': out << "&amp;"; break;
        case '\'': out << "&apos;"; break;
        case '-': out << "&#x002D;"; break;
        case '<': out << "&lt;"; break;
        case '>': out << "&gt;"; break;
        default: {
            const unsigned char c = static_cast<unsigned char>(*p);
            const char plain = (c < 0x20 || c >= 0x7f) ? '?' : *p;
            out.write(&plain, 1);
        }
        }
    }
}

void writeList(SignalSafeWriter &out, const YxJUnitTestLogger::PreparedList &list)
{
    for (const YxJUnitTestLogger::PreparedBlock *block = list.first.load(std::memory_order_acquire);
         block; block = block->next.load(std::memory_order_acquire))
        out << block->text;
}

bool isEmpty(const YxJUnitTestLogger::PreparedList &list)
{
    return !list.first.load(std::memory_order_acquire);
}

} // namespace

void YxJUnitTestLogger::finishAfterSignal(int signal, const char *signalName)
{
    if (!logFormatter || documentWritten.exchange(true))
        return;

    int tests = 0;
    int failures = 0;
    int errors = 1; // the crash
    int skipped = 0;
    for (const FinishedCase *block = finishedCases.first.load(std::memory_order_acquire); block;
         block = block->next.load(std::memory_order_acquire)) {
        ++tests;
        failures += block->failures;
        errors += block->errors;
        skipped += block->skipped;
    }
    // Sequentially consistent, after documentWritten: see closeOpenCase.
    const OpenCase *open = openCase.load();
    ++tests;
    if (open) {
        bool skips = false;
        for (const PreparedBlock *block = open->children.first.load(std::memory_order_acquire);
             block; block = block->next.load(std::memory_order_acquire)) {
            failures += block->failures;
            errors += block->errors;
            skips = skips || block->skipped;
        }
        skipped += skips;
    }

    SignalSafeWriter out(streamDescriptor());
    out << preparedHead << " tests=\"" << (long long)tests << "\" failures=\""
        << (long long)failures << "\" errors=\"" << (long long)errors << "\" skipped=\""
        << (long long)skipped << "\" time=\"";
    out.seconds(YxTestLog::nsecsTotalTime());
    out << "\">\n" << preparedProperties;
    for (const FinishedCase *finished = finishedCases.first.load(std::memory_order_acquire);
         finished; finished = finished->next.load(std::memory_order_acquire))
        writeFinishedCase(finished, escapedClassName,
                          [&out](const char *bytes, size_t length) { out.write(bytes, length); });

    // The case that was running: with what it gathered so far and the error.
    const char *function = YxTestResult::currentTestFunction();
    if (open) {
        out << open->head.load(std::memory_order_acquire)->text << " time=\"";
        out.seconds(YxTestLog::nsecsTotalTime() - open->startNsecs);
    } else {
        out << "  <testcase name=\"";
        writeEscaped(out, function ? function : "[Non-test]");
        out << "\" classname=\"" << escapedClassName << "\" time=\"0.000";
    }
    out << "\">\n";
    if (open)
        writeList(out, open->children);
    out << "    <error type=\"signal\" message=\"Received signal " << (long long)signal << " (SIG"
        << signalName << ") in ";
    if (open)
        out << open->name.load(std::memory_order_acquire)->text;
    else
        writeEscaped(out, function ? function : "[Non-test]");
    out << "\"/>\n";
    if (open && !isEmpty(open->out)) {
        out << "    <system-out>\n";
        writeList(out, open->out);
        out << "    </system-out>\n";
    }
    if (open && !isEmpty(open->err)) {
        out << "    <system-err>\n";
        writeList(out, open->err);
        out << "    </system-err>\n";
    }
    out << "  </testcase>\n</testsuite>\n";
    out.flush();
    if (out.failed)
        noteWriteFailure();
}
