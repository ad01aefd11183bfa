// yxabstracttestlogger.cpp - output stream, character buffer and test
// identifier shared by every logger.
#include "yxabstracttestlogger.h"

#include "yxbenchmark.h"
#include "yxtestlogfile.h"
#include "yxtestresult.h"

#include <yxlist.h>
#include <yxlogging.h>
#include <yxstring.h>

#include <atomic>

#include <errno.h>
#include <stdio_ext.h>
#include <string.h>
#include <unistd.h>

namespace {

// Set by the first write of any report that did not complete; read by the
// driver for the exit code.
std::atomic<bool> someReportIncomplete{false};

} // namespace

YxAbstractTestLogger::YxAbstractTestLogger(const char *filename)
{
    if (!filename) {
        stream = stdout;
        descriptor = fileno(stdout);
        return;
    }
    stream = YxTestPrivate::openLogFile(filename);
    descriptor = fileno(stream);
    reportName = yxstrdup(YxTestPrivate::expandedLogFileName(filename).c_str());
}

YxAbstractTestLogger::~YxAbstractTestLogger()
{
    YX_ASSERT(stream);
    if (stream != stdout) {
        if (fclose(stream) != 0)
            writeFailed = true;
    } else if (fflush(stream) != 0) {
        writeFailed = true;
    }
    stream = nullptr;
    // A report that lost lines (a full disk, /dev/full, a closed pipe) must
    // not pass for a complete one: say which, and let the exit code tell.
    if (writeFailed) {
        someReportIncomplete.store(true);
        fprintf(stderr, "Unable to write the complete report to %s\n",
                reportName ? reportName : "standard output");
    }
    delete[] reportName;
}

bool YxAbstractTestLogger::allReportsWritten()
{
    return !someReportIncomplete.load();
}

void YxAbstractTestLogger::finishAfterSignal(int, const char *)
{
}

bool YxAbstractTestLogger::isLoggingToStdout() const
{
    return stream == stdout;
}

// filterUnprintable over a known length.
static void filterBytes(char *str, size_t length)
{
    for (char *end = str + length; str != end; ++str) {
        const unsigned char c = static_cast<unsigned char>(*str);
        if ((c < 0x20 && c != '\t' && c != '\n') || c == 0x7f)
            *str = '?';
    }
}

void YxAbstractTestLogger::filterUnprintable(char *str) const
{
    for (unsigned char *p = reinterpret_cast<unsigned char *>(str); *p; ++p) {
        const unsigned char c = *p;
        if ((c < 0x20 && c != '\t' && c != '\n') || c == 0x7f)
            *p = '?';
    }
}

void YxAbstractTestLogger::outputString(const char *msg)
{
    YX_ASSERT(stream);
    YX_ASSERT(msg);

    // Lines of ordinary length are filtered on the stack: a passing test
    // function writes one line, and that line should not cost an allocation.
    const size_t length = strlen(msg);
    char local[1024];
    char *filtered = length < sizeof local ? local : new char[length + 1];
    memcpy(filtered, msg, length + 1);
    filterUnprintable(filtered);
    writeBytes(filtered, length);
    if (filtered != local)
        delete[] filtered;
}

// The one place where report bytes meet the stream.
void YxAbstractTestLogger::writeBytes(const char *text, size_t length)
{
    if (replaceIllFormedUtf8) {
        for (size_t i = 0; i < length; ++i) {
            if (static_cast<unsigned char>(text[i]) >= 0x80) {
                // Rare: only texts with non-ASCII bytes take the copy.
                YxTestCharBuffer wellFormed;
                size_t done = 0;
                while (done < length) {
                    int bad = 0;
                    const int n = YxTestPrivate::utf8SequenceLength(
                            reinterpret_cast<const unsigned char *>(text + done), &bad);
                    if (n > 0) {
                        YxTestPrivate::appendBytes(&wellFormed, text + done, size_t(n));
                        done += size_t(n);
                    } else {
                        YxTestPrivate::appendBytes(&wellFormed, "\xEF\xBF\xBD", 3);
                        done += size_t(bad);
                    }
                }
                writeLine(wellFormed.constData(), strlen(wellFormed.constData()));
                return;
            }
        }
    }
    writeLine(text, length);
}

void YxAbstractTestLogger::writeLine(const char *text, size_t length)
{
    // What the program itself left in the stream's buffer (its own printf
    // on standard output) goes first, as a flush of the stream would send it.
    if (descriptor < 0 || __fpending(stream) != 0) {
        if (fflush(stream) != 0)
            writeFailed = true;
    }
    if (descriptor < 0) {
        if (length && fwrite(text, 1, length, stream) != length)
            writeFailed = true;
        if (fflush(stream) != 0)
            writeFailed = true;
        return;
    }
    // Straight to the descriptor: the line is in the file when this returns,
    // as a flush after each line would have it, without stdio's copy.
    while (length) {
        const ssize_t n = ::write(descriptor, text, length);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            writeFailed = true;
            return;
        }
        text += n;
        length -= size_t(n);
    }
}

void YxAbstractTestLogger::outputOwnedString(char *text, size_t length)
{
    YX_ASSERT(stream);
    YX_ASSERT(text && text[length] == '\0');
    // filterUnprintable's rule, eight bytes at a time: only a word that holds
    // a byte below 0x20 or a DEL (each line's '\n' is one) is looked at
    // byte by byte.
    const unsigned long long ones = 0x0101010101010101ull;
    const unsigned long long highs = 0x8080808080808080ull;
    size_t i = 0;
    for (; i + 8 <= length; i += 8) {
        unsigned long long word;
        memcpy(&word, text + i, 8);
        const unsigned long long del = word ^ (0x7f * ones);
        if (!(((word - 0x20 * ones) & ~word & highs) | ((del - ones) & ~del & highs)))
            continue;
        filterBytes(text + i, 8);
    }
    filterBytes(text + i, length - i);
    writeBytes(text, length);
}

void YxAbstractTestLogger::startLogging()
{
}

void YxAbstractTestLogger::stopLogging()
{
}

void YxAbstractTestLogger::enterTestData(YxTestData *)
{
}

void YxAbstractTestLogger::addBenchmarkResults(const YxList<YxBenchmarkResult> &results)
{
    for (const YxBenchmarkResult &result : results)
        addBenchmarkResult(result);
}

void YxAbstractTestLogger::addProperty(const char *, const char *)
{
}

void YxAbstractTestLogger::addMessage(YxMsgType type, const YxMessageLogContext &context,
                                      const YxString &message)
{
    MessageTypes messageType = YxDebug;
    switch (type) {
    case YxDebugMsg: messageType = YxDebug; break;
    case YxInfoMsg: messageType = YxInfo; break;
    case YxWarningMsg: messageType = YxWarning; break;
    case YxCriticalMsg: messageType = YxCritical; break;
    case YxFatalMsg: messageType = YxFatal; break;
    }
    // The location reaches the logger only through the message pattern.
    addMessage(messageType, yxFormatLogMessage(type, context, message), nullptr, 0);
}

// --- YxTestCharBuffer

bool YxTestCharBuffer::reset(int newSize, bool copy) noexcept
{
    if (newSize <= 0 || newSize > MaxSize)
        return false;
    char *block;
    if (buf == staticBuf) {
        block = static_cast<char *>(malloc(size_t(newSize)));
        if (!block)
            return false;
        if (copy)
            memcpy(block, staticBuf, size_t(newSize < _size ? newSize : _size));
        else
            block[0] = '\0';
    } else {
        block = static_cast<char *>(realloc(buf, size_t(newSize)));
        if (!block)
            return false;
        if (!copy)
            block[0] = '\0';
    }
    buf = block;
    _size = newSize;
    buf[_size - 1] = '\0';
    return true;
}

bool YxTestCharBuffer::resize(int newSize) noexcept
{
    return newSize <= _size || reset(newSize, true);
}

namespace YxTestPrivate {

int printfToBuffer(YxTestCharBuffer *buf, const char *format, ...)
{
    int length;
    for (;;) {
        va_list ap;
        va_start(ap, format);
        length = yxvsnprintf(buf->data(), size_t(buf->size()), format, ap);
        va_end(ap);
        if (length >= 0 && length < buf->size())
            return length;
        const int doubled = buf->size() * 2;
        // The last attempt's cut text stays when we cannot grow any more.
        if (doubled > YxTestCharBuffer::MaxSize || !buf->reset(doubled))
            return length;
    }
}

// The growing and cutting path of concatToBuffer, for text that does not
// fit the buffer as it is.
static int concatGrowing(YxTestCharBuffer *buf, std::initializer_list<const char *> parts)
{
    size_t total = 0;
    for (const char *part : parts)
        total += part ? strlen(part) : 0;
    while (total >= size_t(buf->size())) {
        const int doubled = buf->size() * 2;
        if (doubled > YxTestCharBuffer::MaxSize || !buf->reset(doubled))
            break;
    }
    const size_t room = size_t(buf->size()) - 1;
    char *out = buf->data();
    size_t used = 0;
    for (const char *part : parts) {
        if (!part || used == room)
            continue;
        size_t n = strlen(part);
        if (n > room - used)
            n = room - used;
        memcpy(out + used, part, n);
        used += n;
    }
    out[used] = '\0';
    return total > size_t(0x7fffffff) ? 0x7fffffff : int(total);
}

int concatToBuffer(YxTestCharBuffer *buf, std::initializer_list<const char *> parts)
{
    // Copies while it measures: the pieces of a verdict line are a few
    // bytes each and nearly always fit, so each is read once, and a call
    // into the C library per piece would cost more than the copy.
    char *out = buf->data();
    char *const last = out + buf->size() - 1;
    for (const char *part : parts) {
        if (!part)
            continue;
        for (; *part; ++part) {
            if (YX_UNLIKELY(out == last))
                return concatGrowing(buf, parts);
            *out++ = *part;
        }
    }
    *out = '\0';
    return int(out - buf->data());
}

static int textLength(const YxTestCharBuffer &buffer)
{
    if (buffer.size() <= 0 || !buffer.constData())
        return 0;
    const void *nul = memchr(buffer.constData(), '\0', size_t(buffer.size()));
    return nul ? int(static_cast<const char *>(nul) - buffer.constData()) : buffer.size();
}

bool appendToBuffer(YxTestCharBuffer *buf, const YxTestCharBuffer &more)
{
    const int moreLength = textLength(more);
    if (moreLength == 0)
        return true;
    const int length = textLength(*buf);
    const long long required = (long long)length + moreLength + 1;
    if (required > YxTestCharBuffer::MaxSize)
        return false;
    if (!buf->resize(int(required)))
        return false;
    memcpy(buf->data() + length, more.constData(), size_t(moreLength));
    buf->data()[length + moreLength] = '\0';
    return true;
}

void testIdentifierParts(const char *out[TestIdentifierPartCount], int parts)
{
    const bool withObject = parts & IdObject;
    const bool withFunction = parts & IdFunction;
    const bool withTags = parts & IdDataTag;

    const char *function = YxTestResult::currentTestFunction();
    if (!function)
        function = "UnknownTestFunc";
    const char *globalTag = YxTestResult::currentGlobalDataTag();
    if (!globalTag)
        globalTag = "";
    const char *localTag = YxTestResult::currentDataTag();
    if (!localTag)
        localTag = "";

    out[0] = withObject ? YxTestResult::currentTestObjectName() : "";
    out[1] = withObject && (withFunction || withTags) ? "::" : "";
    out[2] = withFunction ? function : "";
    out[3] = withFunction ? "(" : "";
    out[4] = withTags ? globalTag : "";
    out[5] = withTags && *globalTag && *localTag ? ":" : "";
    out[6] = withTags ? localTag : "";
    out[7] = withFunction ? ")" : "";
}

void generateTestIdentifier(YxTestCharBuffer *identifier, int parts)
{
    const char *p[TestIdentifierPartCount];
    testIdentifierParts(p, parts);
    concatToBuffer(identifier, { p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7] });
}

} // namespace YxTestPrivate

namespace YxTestPrivate {

bool appendBytes(YxTestCharBuffer *buf, const char *text, size_t length)
{
    if (!length)
        return true;
    const int used = textLength(*buf);
    const long long required = (long long)used + (long long)length + 1;
    if (required > YxTestCharBuffer::MaxSize)
        return false;
    int capacity = buf->size();
    while (capacity < required)
        capacity *= 2;
    if (capacity > YxTestCharBuffer::MaxSize)
        capacity = YxTestCharBuffer::MaxSize;
    if (!buf->resize(capacity))
        return false;
    memcpy(buf->data() + used, text, length);
    buf->data()[used + length] = '\0';
    return true;
}

namespace {

const char *singleLineEscape(char c, int flags)
{
    switch (c) {
    case '\n': return "\\n";
    case '\r': return "\\r";
    case '\\': return (flags & EscapeBackslash) ? "\\\\" : nullptr;
    case '#': return (flags & EscapeHash) ? "\\#" : nullptr;
    default: return nullptr;
    }
}

} // namespace

bool needsSingleLineEscape(const char *text, int flags)
{
    for (const char *p = text; p && *p; ++p) {
        if (singleLineEscape(*p, flags))
            return true;
    }
    return false;
}

void appendSingleLine(YxTestCharBuffer *buf, const char *text, int flags)
{
    if (!text)
        return;
    const char *run = text;
    for (const char *p = text;; ++p) {
        const char *escape = *p ? singleLineEscape(*p, flags) : nullptr;
        if (!escape && *p)
            continue;
        appendBytes(buf, run, size_t(p - run));
        if (!*p)
            return;
        appendBytes(buf, escape, 2);
        run = p + 1;
    }
}

void generateSingleLineTestIdentifier(YxTestCharBuffer *identifier, int parts, int flags)
{
    const char *p[TestIdentifierPartCount];
    testIdentifierParts(p, parts);
    identifier->clear();
    for (int i = 0; i < TestIdentifierPartCount; ++i) {
        // The names of the object and the function are C++ names; only the
        // tags are the test author's text.
        if (i == 4 || i == 6)
            appendSingleLine(identifier, p[i], flags);
        else
            appendBytes(identifier, p[i], strlen(p[i]));
    }
}

int utf8SequenceLength(const unsigned char *p, int *badLength)
{
    const unsigned char lead = p[0];
    int length;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead < 0x80) {
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0; // overlong
        else if (lead == 0xED)
            high = 0x9F; // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90; // overlong
        else if (lead == 0xF4)
            high = 0x8F; // above U+10FFFF
    } else {
        *badLength = 1;
        return 0;
    }

    if (p[1] < low || p[1] > high) {
        *badLength = 1;
        return 0;
    }
    for (int i = 2; i < length; ++i) {
        if (p[i] < 0x80 || p[i] > 0xBF) {
            *badLength = i;
            return 0;
        }
    }
    return length;
}

size_t utf8Prefix(const char *text, size_t length, size_t maxLength)
{
    if (length <= maxLength)
        return length;
    size_t cut = maxLength;
    // Back over continuation bytes to the start of the character that the
    // cut would split, unless that character ends exactly at the cut.
    size_t start = cut;
    while (start > 0 && cut - start < 4
           && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80)
        --start;
    return start;
}

int formatCutMarker(char *out, size_t droppedBytes)
{
    return yxsnprintf(out, CutMarkerSize, "... %llu bytes not shown",
                      static_cast<unsigned long long>(droppedBytes));
}

void appendBounded(YxTestCharBuffer *buf, const char *text, size_t limit)
{
    const size_t length = strlen(text);
    if (length <= limit) {
        appendBytes(buf, text, length);
        return;
    }
    const size_t kept = utf8Prefix(text, length, limit > CutMarkerSize ? limit - CutMarkerSize : 0);
    char marker[CutMarkerSize];
    const int markerLength = formatCutMarker(marker, length - kept);
    appendBytes(buf, text, kept);
    appendBytes(buf, marker, size_t(markerLength));
}

int formatDroppedMessages(char *out, int droppedMessages)
{
    return yxsnprintf(out, CutMarkerSize, "... %d messages not shown", droppedMessages);
}

} // namespace YxTestPrivate
