// yxtaptestlogger.cpp - Test Anything Protocol output.
#include "yxtaptestlogger.h"

#include "yxtestlog.h"
#include "yxtestresult.h"

#include <yxbytearray.h>
#include <yxregularexpression.h>
#include <yxstring.h>

#include <string.h>

namespace {

const char *severityOf(YxAbstractTestLogger::MessageTypes type)
{
    switch (type) {
    case YxAbstractTestLogger::YxDebug: return "debug";
    case YxAbstractTestLogger::YxInfo: return "info";
    case YxAbstractTestLogger::YxWarning: return "warning";
    case YxAbstractTestLogger::YxCritical: return "critical";
    case YxAbstractTestLogger::YxFatal: return "fatal";
    case YxAbstractTestLogger::Info: return "# inform";
    case YxAbstractTestLogger::Warning: return "# warn";
    }
    return "unrecognised message";
}

bool appendText(YxTestCharBuffer *buf, const char *text)
{
    return YxTestPrivate::appendBytes(buf, text, strlen(text));
}

// Any one text of the test's (a description, a message, a reason) is cut
// visibly beyond this: YAML readers of TAP streams give up on scalars much
// longer (Perl's TAP::Parser at 64 K characters), and a value it cannot
// read costs the consumer the rest of the stream.
const size_t tapTextLimit = 32 * 1024;

YxByteArray boundedText(const char *text)
{
    YxTestCharBuffer bounded;
    YxTestPrivate::appendBounded(&bounded, text, tapTextLimit);
    return YxByteArray(bounded.constData());
}

// A comment stays a comment over several lines only if every continuation
// line carries the comment prefix too; otherwise a consumer reads those
// lines as stray output, or worse, as test lines.
YxByteArray commentText(const char *text, const char *continuation)
{
    YxByteArray out;
    for (const char *p = text; *p; ++p) {
        out += *p;
        if (*p == '\n' && p[1])
            out += continuation;
    }
    return out;
}

// The identifier as a test line's description: no line break of a tag may
// start a line of its own, and no '#' (nor a backslash before one) a
// directive that would turn a failure into a TODO.
void appendTestDescription(YxTestCharBuffer *identifier)
{
    YxTestPrivate::generateSingleLineTestIdentifier(
            identifier, YxTestPrivate::IdFunction | YxTestPrivate::IdDataTag,
            YxTestPrivate::EscapeBackslash | YxTestPrivate::EscapeHash);
}

bool isYamlSpace(char c)
{
    return c == ' ' || c == '\t';
}

bool matchesWhole(const YxRegularExpression &re, const char *text)
{
    return re.match(YxString::fromUtf8(text)).hasMatch();
}

// Texts that a YAML reader resolves to something other than the same string:
// null, booleans (YAML 1.1 spellings included) and every number form.
bool resolvesToNonString(const char *text)
{
    static const char *const words[] = {
        "~", "null", "Null", "NULL", "true", "True", "TRUE", "false", "False", "FALSE",
        "yes", "Yes", "YES", "no", "No", "NO", "on", "On", "ON", "off", "Off", "OFF",
        "y", "Y", "n", "N", "=", "<<",
    };
    for (const char *word : words) {
        if (strcmp(text, word) == 0)
            return true;
    }
    // Never destroyed: see verifyRegex.
    static const YxRegularExpression &number = *new YxRegularExpression(YxString(
        R"(^(?:[-+]?(?:[0-9][0-9_]*(?:\.[0-9_]*)?|\.[0-9]+)(?:[eE][-+]?[0-9]+)?)"
        R"(|[-+]?0[xX][0-9a-fA-F_]+|[-+]?0o[0-7_]+|[-+]?0b[01_]+)"
        R"(|[-+]?[0-9][0-9_]*(?::[0-5]?[0-9])+(?:\.[0-9_]*)?)"
        R"(|[-+]?\.(?:inf|Inf|INF)|\.(?:nan|NaN|NAN))\z)"));
    return matchesWhole(number, text);
}

// Whether text, written as a plain scalar after "key: ", reads back as
// exactly text.
bool plainScalarReadsBack(const char *text)
{
    const size_t length = strlen(text);
    if (length == 0 || isYamlSpace(text[0]) || isYamlSpace(text[length - 1]))
        return false;
    if (strchr("[]{},#&*!|>'\"%@`", text[0]))
        return false;
    if (strchr("-?:", text[0]) && (text[1] == '\0' || isYamlSpace(text[1])))
        return false;
    if (text[length - 1] == ':')
        return false;
    for (const char *p = text; *p; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if ((c < 0x20 && c != '\t') || c == 0x7f)
            return false;
        if (c == ':' && isYamlSpace(p[1]))
            return false;
        if (c == '#' && p > text && isYamlSpace(p[-1]))
            return false;
    }
    return !resolvesToNonString(text);
}

} // namespace

namespace YxTestPrivate {

void appendYamlScalar(YxTestCharBuffer *buf, const char *fullText)
{
    const YxByteArray bounded = boundedText(fullText);
    const char *text = bounded.constData();
    // A cut text is always quoted: its end is no longer the author's.
    if (bounded.size() == yxsizetype(strlen(fullText)) && plainScalarReadsBack(text)) {
        appendText(buf, text);
        return;
    }
    YxByteArray quoted;
    quoted += '"';
    for (const char *p = text; *p; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        switch (c) {
        case '"': quoted += "\\\""; break;
        case '\\': quoted += "\\\\"; break;
        case '\n': quoted += "\\n"; break;
        case '\r': quoted += "\\r"; break;
        case '\t': quoted += "\\t"; break;
        default:
            if (c < 0x20 || c == 0x7f) {
                char escape[5];
                yxsnprintf(escape, sizeof escape, "\\x%02X", c);
                quoted += escape;
            } else {
                quoted += char(c);
            }
        }
    }
    quoted += '"';
    appendText(buf, quoted.constData());
}

} // namespace YxTestPrivate

namespace {

// "<indent><key>: <value as a YAML scalar>\n"
void appendYamlPair(YxTestCharBuffer *buf, const char *indent, const char *key,
                    const char *value)
{
    YxTestCharBuffer head;
    YxTestPrivate::printfToBuffer(&head, "%s%s: ", indent, key);
    YxTestPrivate::appendToBuffer(buf, head);
    YxTestPrivate::appendYamlScalar(buf, value);
    appendText(buf, "\n");
}

struct RelationalOperator
{
    const char *phrase;
    const char *prefix;
    const char *type;
};

const RelationalOperator &relationalOperatorIn(const YxString &message)
{
    static const RelationalOperator operators[] = {
        { "different", "!= ", "YXCOMPARE_NE" },
        { "less than or equal to", "<= ", "YXCOMPARE_LE" },
        { "greater than or equal to", ">= ", "YXCOMPARE_GE" },
        { "less than", "< ", "YXCOMPARE_LT" },
        { "greater than", "> ", "YXCOMPARE_GT" },
        { "to be equal to", "== ", "YXCOMPARE_EQ" },
    };
    static const RelationalOperator unknown = { "", "", "Unknown" };
    for (const RelationalOperator &op : operators) {
        if (message.contains(YxString(op.phrase)))
            return op;
    }
    return unknown;
}

} // namespace

YxTapTestLogger::YxTapTestLogger(const char *filename) : YxAbstractTestLogger(filename)
{
    setReplacesIllFormedUtf8(true);
}

YxTapTestLogger::~YxTapTestLogger() = default;

void YxTapTestLogger::startLogging()
{
    YxAbstractTestLogger::startLogging();

    YxTestCharBuffer preamble;
    YxTestPrivate::printfToBuffer(&preamble, "TAP version 13\n# %s\n",
                                  YxTestResult::currentTestObjectName());
    outputString(preamble.data());
}

void YxTapTestLogger::stopLogging()
{
    releaseHeldSkip();
    const int total = YxTestLog::totalCount() + m_extraTestPoints;
    YxTestCharBuffer testPlanAndStats;
    YxTestPrivate::printfToBuffer(&testPlanAndStats, "1..%d\n# tests %d\n# pass %d\n# fail %d\n",
                                  total, total, YxTestLog::passCount(), YxTestLog::failCount());
    outputString(testPlanAndStats.data());

    YxAbstractTestLogger::stopLogging();
}

void YxTapTestLogger::enterTestFunction(const char *function)
{
    releaseHeldSkip();
    m_firstExpectedFailure.clear();
    m_gatherOutput = function != nullptr;
}

void YxTapTestLogger::leaveTestFunction()
{
}

void YxTapTestLogger::enterTestData(YxTestData *data)
{
    releaseHeldSkip();
    m_firstExpectedFailure.clear();

    // Messages of the data function have no verdict to go with: they get a
    // test point of their own.
    if (m_comments.constData()[0] || m_messages.constData()[0]) {
        const int number = YxTestLog::totalCount() + m_extraTestPoints + 1;
        ++m_extraTestPoints;
        m_lastTestNumber = number;
        const char *function = YxTestResult::currentTestFunction();
        YxTestCharBuffer preamble;
        YxTestPrivate::printfToBuffer(&preamble, "ok %d - %s() # Data prepared\n", number,
                                      function ? function : "");
        outputString(preamble.constData());
        outputPendingComments();
        if (m_messages.constData()[0]) {
            outputString("  ---\n");
            endYamlish();
        }
    }

    m_gatherOutput = data != nullptr;
}

// The test line as it is written for the current row.
static YxByteArray testLineText(bool ok, int number, const YxTestCharBuffer &directive)
{
    // "fn(#todo)" would read as a TODO test, a failure that consumers no
    // longer count, and a tag's line break as a test line of its own.
    YxTestCharBuffer description;
    appendTestDescription(&description);
    // A reason over several lines (a skip, an expected failure, a blacklisted
    // comparison) goes on in comment lines, never in lines of its own that a
    // consumer could take for test lines.
    const YxByteArray directiveText = commentText(directive.constData(), "  # ");

    YxByteArray testLine(ok ? "ok " : "not ok ");
    testLine += YxByteArray::number(number);
    testLine += " - ";
    testLine += description.constData();
    testLine += directiveText;
    testLine += '\n';
    return testLine;
}

void YxTapTestLogger::outputTestLine(bool ok, int number, const YxTestCharBuffer &directive)
{
    outputString(testLineText(ok, number, directive).constData());
    m_lastTestNumber = number;
}

// Where a verdict happened, as YAML lines of its block.
static YxByteArray locationText(const char *indent, const char *file, int line)
{
    if (!file)
        return YxByteArray();
    const char *function = YxTestResult::currentTestFunction();
    YxTestCharBuffer at;
    YxTestPrivate::printfToBuffer(&at, "%s::%s() (%s:%d)", YxTestResult::currentTestObjectName(),
                                  function ? function : "", file, line);
    YxTestCharBuffer location;
    appendYamlPair(&location, indent, "at", at.constData());
    appendYamlPair(&location, indent, "file", boundedText(file).constData());
    YxTestCharBuffer lineNumber;
    YxTestPrivate::printfToBuffer(&lineNumber, "%sline: %d\n", indent, line);
    YxTestPrivate::appendToBuffer(&location, lineNumber);
    return YxByteArray(location.constData());
}

// What identifies the row (its name, the function) is taken now: by the
// time the line is written the next row may be current.
void YxTapTestLogger::holdSkip(int number, const YxTestCharBuffer &directive,
                               const char *description, const char *file, int line)
{
    m_skipHeld = true;
    m_heldSkipNumber = number;
    m_heldSkipLine = testLineText(true, number, directive);
    m_heldSkipLocation = locationText("  ", file, line);
    m_heldSkipReason = boundedText(description);
    m_heldSkipMessagesLength = strlen(m_messages.constData());
    m_lastTestNumber = number;
    m_firstExpectedFailure.clear();
}

// The row is over and the skip stands: its line, then what the row gathered.
void YxTapTestLogger::releaseHeldSkip()
{
    if (!m_skipHeld)
        return;
    m_skipHeld = false;
    m_gatherOutput = false;
    outputString(m_heldSkipLine.constData());
    outputPendingComments();
    if (m_messages.constData()[0]) {
        outputString("  ---\n");
        outputString(m_heldSkipLocation.constData());
        endYamlish();
    }
}

// The row failed after its skip: the skip is one of its messages, in the
// place where it happened.
void YxTapTestLogger::noteHeldSkipInMessages()
{
    YxTestCharBuffer note;
    appendText(&note, "    - severity: skip\n      message: ");
    YxTestPrivate::appendYamlScalar(&note, m_heldSkipReason.constData());
    appendText(&note, "\n");
    const YxByteArray before(m_messages.constData(), yxsizetype(m_heldSkipMessagesLength));
    const YxByteArray after(m_messages.constData() + m_heldSkipMessagesLength);
    m_messages.clear();
    appendPending(&m_messages, before.constData());
    appendPending(&m_messages, note.constData());
    appendPending(&m_messages, after.constData());
}

// A later verdict of a row that already has its test line: the dispatcher
// counts a row once, by its first resolving verdict, so a second test line
// would repeat a number and break the plan. It is kept, as comments.
void YxTapTestLogger::outputUncountedVerdict(bool ok, const YxTestCharBuffer &directive,
                                             bool hasIncidentWord, const char *description,
                                             const char *file, int line)
{
    YxTestCharBuffer identifier;
    appendTestDescription(&identifier);
    YxByteArray verdict(ok ? "ok - " : "not ok - ");
    verdict += identifier.constData();
    verdict += directive.constData();

    YxByteArray text("# ");
    text += commentText(verdict.constData(), "# ");
    text += '\n';
    if (!hasIncidentWord && description[0]) {
        text += "#   ";
        text += commentText(boundedText(description).constData(), "#   ");
        text += '\n';
    }
    if (file) {
        const char *function = YxTestResult::currentTestFunction();
        YxTestCharBuffer location;
        YxTestPrivate::printfToBuffer(&location, "#   at: %s::%s() (%s:%d)\n",
                                      YxTestResult::currentTestObjectName(),
                                      function ? function : "", file, line);
        text += commentText(location.constData(), "#   ");
    }
    outputString(text.constData());
}

void YxTapTestLogger::outputBuffered(const char *text)
{
    if (!m_gatherOutput) {
        outputString(text);
        return;
    }
    const bool isComment = strlen(text) > 2 && text[2] == '#';
    appendPending(isComment ? &m_comments : &m_messages, text);
}

// Past the size of a buffer, entries are left out, and counted: the block
// says how many are missing.
void YxTapTestLogger::appendPending(YxTestCharBuffer *pending, const char *entry)
{
    if (!appendText(pending, entry))
        ++m_messagesNotShown;
}

void YxTapTestLogger::outputPendingComments()
{
    if (!m_comments.constData()[0])
        return;
    outputString(m_comments.constData());
    m_comments.clear();
}

void YxTapTestLogger::endYamlish()
{
    if (m_messages.constData()[0] || m_messagesNotShown) {
        outputString("  extensions:\n");
        outputString("    messages:\n");
        outputString(m_messages.constData());
        m_messages.clear();
        if (m_messagesNotShown) {
            char notShown[YxTestPrivate::CutMarkerSize];
            YxTestPrivate::formatDroppedMessages(notShown, m_messagesNotShown);
            YxTestCharBuffer entry;
            appendText(&entry, "    - severity: warning\n      message: ");
            YxTestPrivate::appendYamlScalar(&entry, notShown);
            appendText(&entry, "\n");
            outputString(entry.constData());
            m_messagesNotShown = 0;
        }
    }
    outputString("  ...\n");
}

void YxTapTestLogger::addIncident(IncidentTypes type, const char *description, const char *file,
                                  int line)
{
    const bool isExpectedFail = type == XFail || type == BXFail;
    // An unexpected pass fails the run: written as "ok # TODO" a consumer
    // would count it as passed.
    const bool ok = !m_firstExpectedFailure.constData()[0]
        && (type == Skip || type == Pass || type == BPass || type == BXPass);

    const char *incident = nullptr;
    switch (type) {
    case Skip:
        incident = "SKIP";
        break;
    case Pass:
        if (m_firstExpectedFailure.constData()[0])
            incident = m_firstExpectedFailure.constData();
        break;
    case BPass:
        incident = m_firstExpectedFailure.constData()[0] ? m_firstExpectedFailure.constData()
                                                         : "TODO";
        break;
    case XFail:
    case BXFail:
    case BXPass:
    case BFail:
        incident = "TODO";
        break;
    case Fail:
    case XPass:
        break;
    }

    YxTestCharBuffer directive;
    if (incident) {
        YxTestPrivate::printfToBuffer(&directive, "%s%s%s%s", isExpectedFail ? "" : " # ",
                                      incident, description[0] ? " " : "",
                                      boundedText(description).constData());
    }

    if (!isExpectedFail) {
        const int number = YxTestLog::totalCount() + m_extraTestPoints;
        bool failsHeldSkip = false;
        if (m_skipHeld) {
            failsHeldSkip = number == m_heldSkipNumber && !ok;
            if (failsHeldSkip) {
                m_skipHeld = false;
                noteHeldSkipInMessages();
            } else {
                releaseHeldSkip();
            }
        }
        if (type == Skip && ok && number != m_lastTestNumber) {
            holdSkip(number, directive, description, file, line);
            return;
        }
        m_gatherOutput = false;
        if (number == m_lastTestNumber && !failsHeldSkip) {
            outputUncountedVerdict(ok, directive, incident != nullptr, description, file, line);
            outputPendingComments();
            return;
        }
        outputTestLine(ok, number, directive);
        // The expected failure has turned this row's verdict; a row that
        // follows without a row start of its own (a global row of a function
        // without a table) must not inherit it.
        m_firstExpectedFailure.clear();
    } else if (m_gatherOutput && !m_firstExpectedFailure.constData()[0]) {
        YxTestPrivate::printfToBuffer(&m_firstExpectedFailure, "%s", directive.constData());
    }

    outputPendingComments();

    if (ok && !m_messages.constData()[0])
        return;

    const char *indent = "  ";
    if (isExpectedFail) {
        // The directive less the word "TODO": the expected failure's reason.
        const char *reason = directive.constData() + 4;
        YxTestCharBuffer entry;
        if (m_gatherOutput) {
            if (reason[0] == ' ') {
                appendText(&entry, "    - severity: xfail\n      message: ");
                YxTestPrivate::appendYamlScalar(&entry, reason + 1);
                appendText(&entry, "\n");
            } else {
                YxTestPrivate::printfToBuffer(&entry, "    - severity: xfail\n      message:%s\n",
                                              reason);
            }
        } else {
            YxTestPrivate::printfToBuffer(&entry, "  # xfail:%s\n",
                                          commentText(reason, "  # ").constData());
        }
        outputBuffered(entry.constData());
        if (!m_gatherOutput)
            return;
        indent = "      ";
    } else {
        outputString("  ---\n");
    }

    if (!ok)
        outputFailureDetails(indent, description, incident != nullptr);

    if (file)
        outputBuffered(locationText(indent, file, line).constData());

    if (!isExpectedFail)
        endYamlish();
}

void YxTapTestLogger::outputFailureDetails(const char *indent, const char *description,
                                           bool hasIncidentWord)
{
    // Compiled once: these run for every failure of the run.
    // Never destroyed, like the one above: a run completed from an exit
    // handler (exit() in a test) still writes failures after the statics
    // made during the run are gone.
    static const YxRegularExpression &verifyRegex = *new YxRegularExpression(YxString(
        R"(^'(?<actualexpression>.*)' returned (?<actual>\w+)\. \((?<message>.*)\)$)"));
    static const YxRegularExpression &compareRegex = *new YxRegularExpression(YxString(
        "^(?<message>.*)\n"
        R"(\s*Actual\s+\((?<actualexpression>.*)\)\s*: (?<actual>.*))"
        "\n"
        R"(\s*Expected\s+\((?<expectedexpresssion>.*)\)\s*: (?<expected>.*)$)"));
    static const YxRegularExpression &compareOpRegex = *new YxRegularExpression(YxString(
        "^(?<message>.*)\n"
        R"(\s*Computed\s+\((?<actualexpression>.*)\)\s*: (?<actual>.*))"
        "\n"
        R"(\s*Baseline\s+\((?<expectedexpresssion>.*)\)\s*: (?<expected>.*)$)"));

    const YxString text = YxString::fromUtf8(description);
    enum Kind { Verification, Comparison, RelationalComparison } kind = Verification;
    YxRegularExpressionMatch match = verifyRegex.match(text);
    if (!match.hasMatch()) {
        kind = Comparison;
        match = compareRegex.match(text);
    }
    if (!match.hasMatch()) {
        kind = RelationalComparison;
        match = compareOpRegex.match(text);
    }

    if (!match.hasMatch()) {
        // A description of its own layout: written as the block's message.
        // (A comment line is no YAML: it would end the consumer's reading.)
        if (!hasIncidentWord) {
            YxTestCharBuffer entry;
            appendYamlPair(&entry, indent, "message", description);
            outputBuffered(entry.constData());
        }
        return;
    }

    YxString message = match.captured(YxString("message"));
    const YxString actualExpression =
        YxString(" (") + match.captured(YxString("actualexpression")) + YxString(")");
    YxString wanted;
    YxString found;
    const char *typeText = nullptr;
    switch (kind) {
    case Verification:
        found = match.captured(YxString("actual")).toLower() + actualExpression;
        wanted = YxString(found.startsWith(YxString("true ")) ? "false" : "true")
            + actualExpression;
        if (message.isEmpty())
            message = YxString("Verification failed");
        typeText = "YXVERIFY";
        break;
    case Comparison:
        wanted = match.captured(YxString("expected")) + YxString(" (")
            + match.captured(YxString("expectedexpresssion")) + YxString(")");
        found = match.captured(YxString("actual")) + actualExpression;
        typeText = "YXCOMPARE";
        break;
    case RelationalComparison: {
        const RelationalOperator &op = relationalOperatorIn(message);
        wanted = YxString(op.prefix) + match.captured(YxString("expected")) + YxString(" (")
            + match.captured(YxString("expectedexpresssion")) + YxString(")");
        found = match.captured(YxString("actual")) + actualExpression;
        typeText = op.type;
        break;
    }
    }

    const YxByteArray messageText = message.toLocal8Bit();
    const YxByteArray wantedText = wanted.toLocal8Bit();
    const YxByteArray foundText = found.toLocal8Bit();
    const char *const pairs[][2] = {
        { "type", typeText },
        { "message", messageText.constData() },
        { "wanted", wantedText.constData() },
        { "found", foundText.constData() },
        { "expected", wantedText.constData() },
        { "actual", foundText.constData() },
    };
    // One entry per value: each is bounded, six of them together need not be.
    for (const auto &pair : pairs) {
        YxTestCharBuffer entry;
        appendYamlPair(&entry, indent, pair[0], pair[1]);
        outputBuffered(entry.constData());
    }
}

void YxTapTestLogger::addBenchmarkResult(const YxBenchmarkResult &)
{
}

void YxTapTestLogger::addMessage(MessageTypes type, const YxString &message, const char *, int)
{
    const YxByteArray text = boundedText(message.toLocal8Bit().constData());
    const char *severity = severityOf(type);
    YxTestCharBuffer entry;
    if (m_gatherOutput) {
        if (type == Info || type == Warning) {
            YxTestPrivate::printfToBuffer(&entry, "  %s: %s\n", severity,
                                          commentText(text.constData(), "  # ").constData());
            appendPending(&m_comments, entry.constData());
        } else {
            YxTestPrivate::printfToBuffer(&entry, "    - severity: %s\n      message: ", severity);
            YxTestPrivate::appendYamlScalar(&entry, text.constData());
            appendText(&entry, "\n");
            appendPending(&m_messages, entry.constData());
        }
        return;
    }
    YxTestPrivate::printfToBuffer(&entry, "%s%s: %s\n", severity[0] == '#' ? "" : "# ", severity,
                                  commentText(text.constData(), "# ").constData());
    outputString(entry.constData());
}
