// yxabstracttestlogger.cpp - output stream, character buffer and test
// identifier shared by every logger.
#include "yxabstracttestlogger.h"

#include "yxbenchmark.h"
#include "yxtestlogfile.h"
#include "yxtestresult.h"

#include <yxlist.h>
#include <yxlogging.h>
#include <yxstring.h>

#include <string.h>

YxAbstractTestLogger::YxAbstractTestLogger(const char *filename)
{
    if (!filename) {
        stream = stdout;
        return;
    }
    stream = YxTestPrivate::openLogFile(filename);
}

YxAbstractTestLogger::~YxAbstractTestLogger()
{
    YX_ASSERT(stream);
    if (stream != stdout)
        fclose(stream);
    stream = nullptr;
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
    fputs(filtered, stream);
    fflush(stream);
    if (filtered != local)
        delete[] filtered;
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
    fwrite(text, 1, length, stream);
    fflush(stream);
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
