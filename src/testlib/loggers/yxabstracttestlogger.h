// yxabstracttestlogger.h - the interface every output format implements, the
// character buffer the loggers format into, and the test identifier.
//
// A logger is created by YxTestLog from the command line, receives
// startLogging once, then per test function enterTestFunction, per data row
// enterTestData, any number of verdicts, messages and benchmark results,
// leaveTestFunction, and finally stopLogging; YxTestLog then destroys it,
// which closes its file. All output of a logger goes through outputString, so
// every write is filtered for control bytes and flushed at once: the report
// is complete at any moment, also when the process is about to crash.
#ifndef YXABSTRACTTESTLOGGER_H
#define YXABSTRACTTESTLOGGER_H

#include "yxtestglobal.h"

#include <yxlogging.h>

#include <initializer_list>
#include <stdio.h>
#include <stdlib.h>

class YxString;
class YxTestData;
struct YxBenchmarkResult;
template <typename T> class YxList;

class YX_TEST_EXPORT YxAbstractTestLogger
{
public:
    // The verdict of one test, data row or check; the loggers index their
    // label tables by these values, so the order is fixed.
    enum IncidentTypes {
        Skip = 0,
        Pass = 1,
        XFail = 2,
        Fail = 3,
        XPass = 4,
        BPass = 5,
        BFail = 6,
        BXPass = 7,
        BXFail = 8
    };

    // A message to log: the first five come from the framework's message
    // system, the last two from the test library itself.
    enum MessageTypes {
        YxDebug = 0,
        YxInfo = 1,
        YxWarning = 2,
        YxCritical = 3,
        YxFatal = 4,
        Info = 5,
        Warning = 6
    };

    // A null file name logs to standard output. "%c" in a file name is the
    // test class's name; see yxtestlogfile.h for files shared by several runs
    // of one process. A file that cannot be opened ends the process with
    // status 1 ("Unable to open file for logging").
    explicit YxAbstractTestLogger(const char *filename);
    virtual ~YxAbstractTestLogger();

    virtual void startLogging();
    virtual void stopLogging();

    virtual void enterTestFunction(const char *function) = 0;
    virtual void leaveTestFunction() = 0;

    virtual void enterTestData(YxTestData *data);

    // description is never null; file is null and line 0 without a location.
    virtual void addIncident(IncidentTypes type, const char *description, const char *file,
                             int line) = 0;
    virtual void addBenchmarkResult(const YxBenchmarkResult &result) = 0;
    // Default: addBenchmarkResult for each element, in order.
    virtual void addBenchmarkResults(const YxList<YxBenchmarkResult> &results);

    // A message intercepted from the framework. Default: maps the type, formats
    // it with the framework's message pattern and hands it to the overload
    // below without a location. Subclasses that override only the overload
    // below add `using YxAbstractTestLogger::addMessage;`.
    virtual void addMessage(YxMsgType type, const YxMessageLogContext &context,
                            const YxString &message);
    virtual void addMessage(MessageTypes type, const YxString &message, const char *file = nullptr,
                            int line = 0) = 0;
    // A name/value fact about the whole run (the parallel runner's flaky
    // tests). Default: nothing; a format with a place for such facts keeps it.
    virtual void addProperty(const char *name, const char *value);

    bool isLoggingToStdout() const;

    void outputString(const char *msg);

    // Called from a signal handler when the process is about to end: a
    // logger that holds back part of its report writes it now. Only
    // async-signal-safe calls are allowed here. Default: nothing, since
    // every other logger's report is complete at any moment.
    virtual void finishAfterSignal(int signal, const char *signalName);

    // Whether every byte of every report reached its file so far; false
    // from the first failed write or close on.
    static bool allReportsWritten();

protected:
    // outputString for a text of known length that the caller lets us
    // filter in place: the line is written without a copy.
    void outputOwnedString(char *text, size_t length);

    // Replaces control bytes other than tab and line feed, and DEL, by '?';
    // bytes from 0x80 up stay, so UTF-8 passes unchanged.
    void filterUnprintable(char *str) const;

    // For the line formats that promise UTF-8 (TAP, TeamCity): from now on
    // every write replaces ill-formed UTF-8 by U+FFFD, so one stray byte of
    // a test's text cannot make a strict reader reject the whole stream.
    void setReplacesIllFormedUtf8(bool replace) { replaceIllFormedUtf8 = replace; }

    // The descriptor behind the stream, for finishAfterSignal.
    int streamDescriptor() const { return descriptor; }
    // Records a write that did not complete (finishAfterSignal's own writes).
    void noteWriteFailure() { writeFailed = true; }

    FILE *stream;

private:
    void writeBytes(const char *text, size_t length);

    // One write of a whole line, after whatever the stream still holds.
    void writeLine(const char *text, size_t length);

    char *reportName = nullptr; // for the message when a write fails
    int descriptor = -1;
    bool replaceIllFormedUtf8 = false;
    bool writeFailed = false;

    YX_DISABLE_COPY_MOVE(YxAbstractTestLogger)
};

// A growable text buffer with 512 bytes inline, so that ordinary lines are
// formatted without touching the heap, and a hard limit of 2 MiB.
struct YX_TEST_EXPORT YxTestCharBuffer
{
    enum : int { InitialSize = 512, MaxSize = 0x200000 };

    YxTestCharBuffer() noexcept : _size(InitialSize), buf(staticBuf) { staticBuf[0] = '\0'; }
    ~YxTestCharBuffer()
    {
        if (buf != staticBuf)
            free(buf);
    }
    YX_DISABLE_COPY_MOVE(YxTestCharBuffer)

    char *data() noexcept { return buf; }
    const char *constData() const noexcept { return buf; }
    // Capacity in bytes, terminating NUL included.
    int size() const noexcept { return _size; }
    void clear() noexcept { buf[0] = '\0'; }

    // Grows to exactly newSize bytes (never above MaxSize), keeping the text
    // when copy is set. On failure the buffer keeps its block and capacity.
    bool reset(int newSize, bool copy = false) noexcept;
    // Grows to at least newSize bytes, keeping the text.
    bool resize(int newSize) noexcept;

private:
    int _size;
    char *buf;
    char staticBuf[InitialSize];
};

namespace YxTestPrivate {

// The parts of generateTestIdentifier's text, combined as a mask.
enum TestIdParts {
    IdObject = 0x1,   // "Class::"
    IdFunction = 0x2, // the function name and the parentheses around the tags
    IdDataTag = 0x4,  // "global:local"
    IdAll = 0xFFFF
};

// Formats into buf, growing it up to YxTestCharBuffer::MaxSize; returns the
// length the last formatting attempt reported (the text is cut when that is
// not below the capacity).
YX_TEST_FUNCTION_EXPORT int printfToBuffer(YxTestCharBuffer *buf, const char *format, ...)
    YX_PRINTF_LIKE(2, 3);

// Replaces buf's text by the pieces one after another, growing and cutting
// exactly as printfToBuffer with a format of plain "%s" would; null pieces
// count as empty. It exists because every verdict line is built this way and
// the formatting machinery costs several times the copying.
YX_TEST_FUNCTION_EXPORT int concatToBuffer(YxTestCharBuffer *buf, std::initializer_list<const char *> parts);

// Appends more's text to buf's; false, leaving buf unchanged, when the result
// would not fit the size limit or memory ran out.
YX_TEST_FUNCTION_EXPORT bool appendToBuffer(YxTestCharBuffer *buf, const YxTestCharBuffer &more);

// Writes Object::function(globalTag:localTag) for the current test position
// into identifier, replacing its content; parts selects what is included.
YX_TEST_FUNCTION_EXPORT void generateTestIdentifier(YxTestCharBuffer *identifier, int parts = IdAll);

// The same text as pieces, never null, for a logger that puts the
// identifier inside a longer line and would otherwise copy it twice.
enum : int { TestIdentifierPartCount = 8 };
YX_TEST_FUNCTION_EXPORT void testIdentifierParts(const char *out[TestIdentifierPartCount], int parts = IdAll);

// --- texts that must keep a report line intact

// Appends length bytes of text to buf; false (buf unchanged) past the size
// limit or without memory.
YX_TEST_FUNCTION_EXPORT bool appendBytes(YxTestCharBuffer *buf, const char *text, size_t length);

// Names (data tags above all: the test author's free text) in the line
// formats. Every line of those formats is a record, so a line break in a
// name must not start a line of its own: line feeds and carriage returns
// are written as \n and \r. With EscapeBackslash a backslash is doubled
// too, so that the written name can be read back unambiguously (and, in
// TAP, no backslash of the author's can escape what follows it); with
// EscapeHash a '#' becomes \# (in TAP it would start a directive).
enum SingleLineFlags { EscapeLineBreaks = 0, EscapeBackslash = 0x1, EscapeHash = 0x2 };
YX_TEST_FUNCTION_EXPORT bool needsSingleLineEscape(const char *text, int flags = EscapeLineBreaks);
YX_TEST_FUNCTION_EXPORT void appendSingleLine(YxTestCharBuffer *buf, const char *text,
                                              int flags = EscapeLineBreaks);
// generateTestIdentifier with the data tags escaped as appendSingleLine does.
YX_TEST_FUNCTION_EXPORT void generateSingleLineTestIdentifier(YxTestCharBuffer *identifier, int parts,
                                                              int flags = EscapeLineBreaks);

// The length of the well-formed UTF-8 sequence at p (1 for ASCII), or 0
// when an ill-formed one starts there; *badLength then receives how many
// bytes one U+FFFD replaces (the longest prefix that could have begun a
// valid sequence, at least 1).
YX_TEST_FUNCTION_EXPORT int utf8SequenceLength(const unsigned char *p, int *badLength);

// The longest prefix of text, at most maxLength bytes, that ends on a
// UTF-8 character boundary.
YX_TEST_FUNCTION_EXPORT size_t utf8Prefix(const char *text, size_t length, size_t maxLength);

// A text too long for its report is cut and ends in this marker, so that a
// reader sees that something is missing and how much: "... N bytes not
// shown". Returns the marker's length; CutMarkerSize bytes always hold it.
enum : int { CutMarkerSize = 48 };
YX_TEST_FUNCTION_EXPORT int formatCutMarker(char *out, size_t droppedBytes);
// Any one text of the test's (a description, a message, a tag) takes at most
// this much of a line in the line formats, so that a line, escaped, stays
// well within one buffer and is written whole.
enum : int { LineTextLimit = YxTestCharBuffer::MaxSize / 8 };
// Appends text, cut to at most limit bytes with the cut marker at its end
// when it is longer.
YX_TEST_FUNCTION_EXPORT void appendBounded(YxTestCharBuffer *buf, const char *text,
                                           size_t limit = LineTextLimit);
// The same for messages that were left out as a whole: "... N messages not
// shown".
YX_TEST_FUNCTION_EXPORT int formatDroppedMessages(char *out, int droppedMessages);

} // namespace YxTestPrivate

#endif // YXABSTRACTTESTLOGGER_H
