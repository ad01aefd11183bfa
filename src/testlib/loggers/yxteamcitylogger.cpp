// yxteamcitylogger.cpp - TeamCity service messages.
#include "yxteamcitylogger.h"

#include "yxtestlog.h"
#include "yxtestresult.h"

#include <yxbytearray.h>
#include <yxstring.h>

#include <string.h>
#include <unistd.h>

namespace {

bool silent()
{
    return YxTestLog::verboseLevel() < 0;
}

const char *messageLabel(YxAbstractTestLogger::MessageTypes type)
{
    switch (type) {
    case YxAbstractTestLogger::YxDebug: return "YXDEBUG";
    case YxAbstractTestLogger::YxInfo: return "YXINFO";
    case YxAbstractTestLogger::YxWarning: return "YXWARN";
    case YxAbstractTestLogger::YxCritical: return "YXCRITICAL";
    case YxAbstractTestLogger::YxFatal: return "YXFATAL";
    case YxAbstractTestLogger::Info: return "INFO";
    case YxAbstractTestLogger::Warning: return "WARNING";
    }
    return "??????";
}

// Labels of verdicts that arrive for a row already resolved.
const char *incidentLabel(YxAbstractTestLogger::IncidentTypes type)
{
    switch (type) {
    case YxAbstractTestLogger::Skip: return "SKIP";
    case YxAbstractTestLogger::Pass: return "PASS";
    case YxAbstractTestLogger::XFail: return "XFAIL";
    case YxAbstractTestLogger::Fail: return "FAIL!";
    case YxAbstractTestLogger::XPass: return "XPASS";
    case YxAbstractTestLogger::BPass: return "BPASS";
    case YxAbstractTestLogger::BFail: return "BFAIL";
    case YxAbstractTestLogger::BXPass: return "BXPASS";
    case YxAbstractTestLogger::BXFail: return "BXFAIL";
    }
    return "??????";
}

bool isEscaped(char c)
{
    return c == '\n' || c == '\r' || c == '|' || c == '[' || c == ']' || c == '\'';
}

bool isCollapsedSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

} // namespace

namespace YxTestPrivate {

void teamCityEscape(YxTestCharBuffer *buf, const char *fullText)
{
    // A text too long for a line is cut visibly first.
    YxTestCharBuffer bounded;
    const char *text = fullText;
    if (strlen(fullText) > size_t(LineTextLimit)) {
        appendBounded(&bounded, fullText);
        text = bounded.constData();
    }
    int required = 1;
    for (const char *p = text; *p; ++p)
        required += isEscaped(*p) ? 2 : 1;
    if (required > buf->size())
        buf->reset(required, true);
    // Without the memory for the whole text (past the size limit) it is cut,
    // never in the middle of an escape.
    const int capacity = buf->size();

    char *out = buf->data();
    int length = 0;
    bool atStart = true;
    bool pendingSpace = false;
    for (const char *p = text; *p; ++p) {
        const char c = *p;
        if (isCollapsedSpace(c)) {
            pendingSpace = !atStart;
            continue;
        }
        const int needed = (pendingSpace ? 1 : 0) + (isEscaped(c) ? 2 : 1);
        if (length + needed >= capacity)
            break;
        if (pendingSpace)
            out[length++] = ' ';
        pendingSpace = false;
        atStart = false;
        switch (c) {
        case '\n':
            out[length++] = '|';
            out[length++] = 'n';
            break;
        case '\r':
            out[length++] = '|';
            out[length++] = 'r';
            break;
        case '|':
        case '[':
        case ']':
        case '\'':
            out[length++] = '|';
            out[length++] = c;
            break;
        default:
            out[length++] = c;
        }
    }
    out[length] = '\0';
}

} // namespace YxTestPrivate

YxTeamCityLogger::YxTeamCityLogger(const char *filename) : YxAbstractTestLogger(filename)
{
    setReplacesIllFormedUtf8(true);
}

YxTeamCityLogger::~YxTeamCityLogger() = default;

void YxTeamCityLogger::startLogging()
{
    YxAbstractTestLogger::startLogging();

    YxTestPrivate::teamCityEscape(&m_flowID, YxTestResult::currentTestObjectName());

    YxTestCharBuffer buf;
    YxTestPrivate::printfToBuffer(&buf, "##teamcity[testSuiteStarted name='%s' flowId='%s']\n",
                                  m_flowID.constData(), m_flowID.constData());
    outputString(buf.constData());
}

void YxTeamCityLogger::stopLogging()
{
    // Nothing is lost at the end: a test still open is finished with what it
    // gathered, and what no test carries (a fatal message after the last
    // row's verdict) goes out as a build message of its own.
    if (m_currentTestName.constData()[0]) {
        finishCurrentTest();
    } else if (m_pendingMessages.constData()[0] || m_pendingNotShown) {
        appendNotShownCount();
        YxTestCharBuffer buf;
        YxTestPrivate::printfToBuffer(&buf, "##teamcity[message text='%s' status='%s' flowId='%s']\n",
                                      m_pendingMessages.constData(),
                                      m_pendingHasError ? "ERROR" : "NORMAL", m_flowID.constData());
        outputString(buf.constData());
        clearPending();
    }

    YxTestCharBuffer buf;
    YxTestPrivate::printfToBuffer(&buf, "##teamcity[testSuiteFinished name='%s' flowId='%s']\n",
                                  m_flowID.constData(), m_flowID.constData());
    outputString(buf.constData());

    YxAbstractTestLogger::stopLogging();
}

void YxTeamCityLogger::enterTestFunction(const char *)
{
    finishHeldTest();
    m_rowResolved = false;
}

void YxTeamCityLogger::leaveTestFunction()
{
    finishHeldTest();
}

void YxTeamCityLogger::enterTestData(YxTestData *)
{
    finishHeldTest();
    m_rowResolved = false;
}

// The held row is over: what comes now belongs to the next one.
void YxTeamCityLogger::finishHeldTest()
{
    if ((m_skipHeld || m_failureHeld) && m_currentTestName.constData()[0])
        finishCurrentTest();
    m_skipHeld = false;
    m_failureHeld = false;
}

// The row is resolved but not over: its test stays open, and the lines that
// would close it are made ready in case a signal ends the process first.
void YxTeamCityLogger::holdCurrentTest()
{
    m_heldClosingLength.store(0, std::memory_order_release);
    YxTestCharBuffer lines;
    if (m_skipHeld) {
        YxTestPrivate::printfToBuffer(&lines,
                                      "##teamcity[testIgnored name='%s' message='%s' flowId='%s']\n",
                                      m_currentTestName.constData(),
                                      m_heldSkipMessage.constData(), m_flowID.constData());
    }
    YxTestCharBuffer finished;
    YxTestPrivate::printfToBuffer(&finished, "##teamcity[testFinished name='%s' flowId='%s']\n",
                                  m_currentTestName.constData(), m_flowID.constData());
    if (!YxTestPrivate::appendToBuffer(&lines, finished))
        return;
    const size_t length = strlen(lines.constData());
    if (length >= size_t(heldClosingCapacity))
        return; // a signal then leaves the test unfinished, as one that is running
    memcpy(m_heldClosing, lines.constData(), length);
    m_heldClosingLength.store(int(length), std::memory_order_release);
}

void YxTeamCityLogger::finishAfterSignal(int, const char *)
{
    const int length = m_heldClosingLength.exchange(0, std::memory_order_acquire);
    const char *p = m_heldClosing;
    for (int left = length; left > 0;) {
        const ssize_t written = write(streamDescriptor(), p, size_t(left));
        if (written <= 0)
            break;
        p += written;
        left -= int(written);
    }
}

YxTeamCityLogger::RowIdentity YxTeamCityLogger::currentRow()
{
    return { YxTestResult::currentTestFunction(), YxTestResult::currentGlobalTestData(),
             YxTestResult::currentTestData() };
}

void YxTeamCityLogger::addIncident(IncidentTypes type, const char *description, const char *file,
                                   int line)
{
    if (silent() && (type == Pass || type == XFail || type == BPass || type == BXFail))
        return;

    YxTestCharBuffer identifier;
    YxTestPrivate::generateTestIdentifier(&identifier,
                                          YxTestPrivate::IdFunction | YxTestPrivate::IdDataTag);
    YxTestCharBuffer testName;
    YxTestPrivate::teamCityEscape(&testName, identifier.constData());

    YxTestCharBuffer escapedDescription;
    YxTestPrivate::teamCityEscape(&escapedDescription, description);

    // A row has one started and one finished test; its first resolving
    // verdict decides it. Whatever arrives for the row later (a second
    // failure, an expected failure after the verdict) is output of that
    // test, labelled with the row's name.
    const RowIdentity row = currentRow();
    if (m_rowResolved && row == m_resolvedRow) {
        if (m_skipHeld && (type == Fail || type == XPass)) {
            // The row fails after its skip: the test fails, and the skip is
            // part of its output.
            m_skipHeld = false;
            addPendingMessage("SKIP", m_heldSkipMessage.constData(), nullptr, 0);
            writeFailed(testName.constData(), escapedDescription.constData(), file, line);
            m_failureHeld = true;
            holdCurrentTest();
            return;
        }
        YxTestCharBuffer label;
        YxTestPrivate::printfToBuffer(&label, "%s %s", incidentLabel(type), testName.constData());
        if (type == Fail || type == XPass)
            m_pendingHasError = true;
        addPendingMessage(label.constData(), escapedDescription.constData(), file, line);
        return;
    }

    if (strcmp(testName.constData(), m_currentTestName.constData()) != 0) {
        // A test left open by a row that never got its verdict is closed
        // before the next one starts.
        if (m_currentTestName.constData()[0])
            finishCurrentTest();
        YxTestCharBuffer buf;
        YxTestPrivate::printfToBuffer(&buf, "##teamcity[testStarted name='%s' flowId='%s']\n",
                                      testName.constData(), m_flowID.constData());
        outputString(buf.constData());
        YxTestPrivate::printfToBuffer(&m_currentTestName, "%s", testName.constData());
    }

    // An expected failure, blacklisted or not, leaves the row open: the
    // row's own verdict follows and finishes the test.
    if (type == XFail || type == BXFail) {
        addPendingMessage(incidentLabel(type), escapedDescription.constData(), file, line);
        return;
    }

    YxTestCharBuffer escapedFile;
    if (file)
        YxTestPrivate::teamCityEscape(&escapedFile, file);

    switch (type) {
    case Fail:
    case XPass:
        writeFailed(testName.constData(), escapedDescription.constData(), file, line);
        break;
    case Skip: {
        if (file) {
            YxTestCharBuffer location;
            YxTestPrivate::printfToBuffer(&location, " |[Loc: %s(%d)|]", escapedFile.constData(),
                                          line);
            YxTestPrivate::appendToBuffer(&escapedDescription, location);
        }
        // Written as the row ends (finishCurrentTest), unless it fails first.
        YxTestPrivate::printfToBuffer(&m_heldSkipMessage, "%s", escapedDescription.constData());
        m_skipHeld = true;
        m_rowResolved = true;
        m_resolvedRow = row;
        holdCurrentTest();
        return;
    }
    case Pass:
    case XFail:
    case BPass:
    case BFail:
    case BXPass:
    case BXFail:
        break;
    }

    m_rowResolved = true;
    m_resolvedRow = row;
    // A pass comes as the row ends; a failure may have the row's cleanup()
    // still to come, and what that logs is the row's own.
    if (type == Fail || type == XPass || type == BFail || type == BXPass) {
        m_failureHeld = true;
        holdCurrentTest();
    } else {
        finishCurrentTest();
    }
}

// name and description are escaped; file is not.
void YxTeamCityLogger::writeFailed(const char *name, const char *description, const char *file,
                                   int line)
{
    YxTestCharBuffer failureMessage;
    if (file) {
        YxTestCharBuffer escapedFile;
        YxTestPrivate::teamCityEscape(&escapedFile, file);
        YxTestPrivate::printfToBuffer(&failureMessage, "Failure! |[Loc: %s(%d)|]",
                                      escapedFile.constData(), line);
    } else {
        YxTestPrivate::printfToBuffer(&failureMessage, "Failure!");
    }
    YxTestCharBuffer buf;
    YxTestPrivate::printfToBuffer(
        &buf, "##teamcity[testFailed name='%s' message='%s' details='%s' flowId='%s']\n", name,
        failureMessage.constData(), description, m_flowID.constData());
    outputString(buf.constData());
}

// Writes the open test's skip (if it stands), gathered output and its end.
void YxTeamCityLogger::finishCurrentTest()
{
    m_heldClosingLength.store(0, std::memory_order_release);
    m_failureHeld = false;
    if (m_skipHeld) {
        m_skipHeld = false;
        YxTestCharBuffer buf;
        YxTestPrivate::printfToBuffer(&buf,
                                      "##teamcity[testIgnored name='%s' message='%s' flowId='%s']\n",
                                      m_currentTestName.constData(),
                                      m_heldSkipMessage.constData(), m_flowID.constData());
        outputString(buf.constData());
    }
    if (m_pendingMessages.constData()[0] || m_pendingNotShown) {
        appendNotShownCount();
        YxTestCharBuffer buf;
        YxTestPrivate::printfToBuffer(&buf, "##teamcity[testStdOut name='%s' out='%s' flowId='%s']\n",
                                      m_currentTestName.constData(),
                                      m_pendingMessages.constData(), m_flowID.constData());
        outputString(buf.constData());
        clearPending();
    }

    YxTestCharBuffer buf;
    YxTestPrivate::printfToBuffer(&buf, "##teamcity[testFinished name='%s' flowId='%s']\n",
                                  m_currentTestName.constData(), m_flowID.constData());
    outputString(buf.constData());
    // The test is closed: a later row of the same name (a duplicate data
    // tag) is a test of its own and starts again.
    m_currentTestName.clear();
}

void YxTeamCityLogger::addBenchmarkResult(const YxBenchmarkResult &)
{
}

void YxTeamCityLogger::addMessage(MessageTypes type, const YxString &message, const char *file,
                                  int line)
{
    if (type != YxFatal && silent())
        return;
    if (type == YxFatal)
        m_pendingHasError = true;
    YxTestCharBuffer escaped;
    YxTestPrivate::teamCityEscape(&escaped, message.toUtf8().constData());
    addPendingMessage(messageLabel(type), escaped.constData(), file, line);
}

// text is escaped already; label and file are not. The gathered output is
// bounded so that the line carrying it is written whole; entries beyond
// the bound are counted instead.
void YxTeamCityLogger::addPendingMessage(const char *label, const char *text, const char *file,
                                         int line)
{
    const char *prefix = m_pendingMessages.constData()[0] ? "|n" : "";
    YxTestCharBuffer entry;
    if (file) {
        YxTestCharBuffer escapedFile;
        YxTestPrivate::teamCityEscape(&escapedFile, file);
        YxTestPrivate::printfToBuffer(&entry, "%s%s |[Loc: %s(%d)|]: %s", prefix, label,
                                      escapedFile.constData(), line, text);
    } else {
        YxTestPrivate::printfToBuffer(&entry, "%s%s: %s", prefix, label, text);
    }
    const size_t used = strlen(m_pendingMessages.constData());
    const size_t added = strlen(entry.constData());
    if (used + added >= size_t(pendingLimit) || !YxTestPrivate::appendToBuffer(&m_pendingMessages, entry))
        ++m_pendingNotShown;
}

void YxTeamCityLogger::appendNotShownCount()
{
    if (!m_pendingNotShown)
        return;
    char notShown[YxTestPrivate::CutMarkerSize];
    YxTestPrivate::formatDroppedMessages(notShown, m_pendingNotShown);
    const char *separator = m_pendingMessages.constData()[0] ? "|n" : "";
    YxTestPrivate::appendBytes(&m_pendingMessages, separator, strlen(separator));
    YxTestPrivate::appendBytes(&m_pendingMessages, notShown, strlen(notShown));
}

void YxTeamCityLogger::clearPending()
{
    m_pendingMessages.clear();
    m_pendingNotShown = 0;
    m_pendingHasError = false;
}
