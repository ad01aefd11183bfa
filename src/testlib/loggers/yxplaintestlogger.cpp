// yxplaintestlogger.cpp - the human-readable output format.
#include "yxplaintestlogger.h"

#include "yxbenchmark.h"
#include "yxbenchmarkmetric.h"
#include "yxtestlog.h"
#include "yxtestresult.h"

#include <yxbytearray.h>
#include <yxlibraryinfo.h>
#include <yxlist.h>
#include <yxstring.h>
#include <yxsysinfo.h>

#include <initializer_list>

#include <math.h>
#include <stdio.h>
#include <string.h>

namespace {

// Any negative verbosity counts as silent. Passing verdicts, benchmark results and non-fatal
// messages are then dropped, while the banner and totals shrink to one line each.
bool silent()
{
    return YxTestLog::verboseLevel() < 0;
}

// Labels are padded to seven characters so that the text after them lines up. They are string
// literals on purpose: printMessage caches its line prefix by comparing label pointers, so a label
// built in a reused buffer could bring back a stale prefix.
const char *incidentLabel(YxAbstractTestLogger::IncidentTypes type)
{
    switch (type) {
    case YxAbstractTestLogger::Skip: return "SKIP   ";
    case YxAbstractTestLogger::Pass: return "PASS   ";
    case YxAbstractTestLogger::XFail: return "XFAIL  ";
    case YxAbstractTestLogger::Fail: return "FAIL!  ";
    case YxAbstractTestLogger::XPass: return "XPASS  ";
    case YxAbstractTestLogger::BPass: return "BPASS  ";
    case YxAbstractTestLogger::BFail: return "BFAIL  ";
    case YxAbstractTestLogger::BXPass: return "BXPASS ";
    case YxAbstractTestLogger::BXFail: return "BXFAIL ";
    }
    // Reached for a value outside the enumeration. Having no default case lets a compiler warn
    // when a new enumerator is left out of the switch.
    return "SKIP   ";
}

// As with incidentLabel, the result must be a pointer whose text never changes, because
// printMessage compares it by address.
const char *messageLabel(YxAbstractTestLogger::MessageTypes type)
{
    switch (type) {
    case YxAbstractTestLogger::YxDebug: return "YXDEBUG";
    case YxAbstractTestLogger::YxInfo: return "YXINFO ";
    case YxAbstractTestLogger::YxWarning: return "YXWARN ";
    case YxAbstractTestLogger::YxCritical: return "YXCRITICAL";
    case YxAbstractTestLogger::YxFatal: return "YXFATAL";
    case YxAbstractTestLogger::Info: return "INFO   ";
    case YxAbstractTestLogger::Warning: return "WARNING";
    }
    return "??????";
}

// The parts one after another into out, with a terminating NUL; their
// length, or -1 (out's content then undefined) when they do not fit.
int copyParts(char *out, size_t capacity, std::initializer_list<const char *> parts)
{
    // The last byte is reserved for the NUL, so capacity must be at least 1. With capacity 4,
    // "abc" fits and returns 3, while a fourth character returns -1. A null part counts as empty.
    char *const start = out;
    char *const last = out + capacity - 1;
    for (const char *part : parts) {
        for (; part && *part; ++part) {
            if (out == last)
                return -1;
            *out++ = *part;
        }
    }
    *out = '\0';
    return int(out - start);
}

// "\n   Loc: [file(line)]": each failure has one, and copying it costs a
// fraction of formatting it.
void formatLocation(YxTestCharBuffer *buf, const char *file, int line)
{
    static const char start[] = "\n   Loc: [";
    const size_t startLength = sizeof start - 1;
    const size_t fileLength = strlen(file);
    // The 16 spare bytes cover the rest at its longest: an opening parenthesis, a minus sign, ten
    // digits, the two closing characters and the NUL make 15. A longer path goes through the
    // formatting call instead, so the unchecked copies below cannot overrun the buffer.
    if (startLength + fileLength + 16 >= size_t(buf->size())) {
        YxTestPrivate::printfToBuffer(buf, "\n   Loc: [%s(%d)]", file, line);
        return;
    }
    char digits[12];
    int count = 0;
    // Negating in unsigned arithmetic keeps the smallest int well defined, where -line would
    // overflow.
    unsigned int value = line < 0 ? 0u - unsigned(line) : unsigned(line);
    do {
        digits[count++] = char('0' + value % 10);
        value /= 10;
    } while (value);
    char *out = buf->data();
    memcpy(out, start, startLength);
    out += startLength;
    memcpy(out, file, fileLength);
    out += fileLength;
    *out++ = '(';
    if (line < 0)
        *out++ = '-';
    while (count)
        *out++ = digits[--count];
    // Three bytes: the two characters and the terminating NUL.
    memcpy(out, ")]", 3);
}

// A fixed line of at most 1022 characters; what does not fit is cut.
struct BenchmarkLine
{
    enum { Capacity = 1023 };
    char text[1024] = "";
    size_t length = 0;

    // Appends at the current end. Once 1022 characters are held, further calls do nothing, so
    // callers can chain appends without checking for space.
    void append(const char *format, ...) YX_PRINTF_LIKE(2, 3)
    {
        if (length >= Capacity - 1)
            return;
        va_list ap;
        va_start(ap, format);
        const int n = yxvsnprintf(text + length, Capacity - length, format, ap);
        va_end(ap);
        // The length is measured again because the formatting call may return the length it wanted
        // rather than what fitted; adding n after a cut would move length past the end of the
        // text.
        if (n > 0)
            length = strlen(text);
    }

    // A cut line still ends with its line feed, so that the next line is
    // not glued onto it.
    const char *finished()
    {
        // With room left the line feed is added; in a full line of 1022 characters it replaces the
        // last one. An empty line stays empty. The returned pointer refers to this object, so it
        // must be used while the object lives.
        if (length > 0 && text[length - 1] != '\n')
            text[length < Capacity - 1 ? length++ : length - 1] = '\n';
        text[length] = '\0';
        return text;
    }
};

// ", %.3g <prefix><unit>" with decimal (step 1000) or binary (step 1024)
// prefixes. Numbers below 1 and negative ones are printed unscaled; the
// prefix list ends at "E".
void appendScaled(BenchmarkLine *line, double number, const char *unit, double step)
{
    static const char *const prefixes[] = { "", "k", "M", "G", "T", "P", "E" };
    const int lastPrefix = int(sizeof prefixes / sizeof prefixes[0]) - 1;
    double ratio = 1;
    int prefix = 0;
    // The threshold is 1000 times the ratio even for binary prefixes, so no more than three digits
    // stand before the point. In decimal steps 2500000 bit/s stops at ratio 1e6 and prints "2.5
    // Mbit/s"; in binary steps 1010 B/s already moves on to 1010 / 1024, "0.986 kB/s".
    while (prefix < lastPrefix && number > 1000 * ratio) {
        ratio *= step;
        ++prefix;
    }
    line->append(", %.3g %s%s", number / ratio, prefixes[prefix], unit);
}

// Adds a derived figure after the per-iteration value, or nothing when the metric has none. An
// elapsedSeconds of 0 means that the row has no wall time to divide by, so no rate is printed.
void appendMetricExtra(BenchmarkLine *line, const YxBenchmarkResult &result,
                       const YxList<YxBenchmarkResult> &results, double elapsedSeconds)
{
    using namespace YxTest;
    const double value = result.measurement.value;
    const YxBenchmarkMetric metric = result.measurement.metric;
    // This relies on the order of the metric enumerators: one placed before FramesPerSecond or
    // after RefCPUCycles gets no extra figure, not even the default rate per second.
    if (int(metric) < int(FramesPerSecond) || int(metric) > int(RefCPUCycles))
        return;

    switch (metric) {
    case FramesPerSecond:
    case WalltimeMilliseconds:
    case CPUTicks:
    case WalltimeNanoseconds:
        return;
    case BitsPerSecond:
        appendScaled(line, value, "bit/s", 1000);
        return;
    case BytesPerSecond:
        appendScaled(line, value, "B/s", 1024);
        return;
    // Cycles over wall time give the effective clock rate: 3e9 cycles in 1.5 seconds print as "2
    // GHz".
    case CPUCycles:
    case RefCPUCycles:
        if (elapsedSeconds != 0)
            appendScaled(line, value / elapsedSeconds, "Hz", 1000);
        return;
    // Instructions are set against the cycle count of the same row, so 4e9 instructions and 2e9
    // cycles give "2.000 instr/cycle". Without a cycle count the plain rate per second is printed.
    case Instructions:
        for (const YxBenchmarkResult &other : results) {
            if (other.measurement.metric == CPUCycles) {
                line->append(", %.3f instr/cycle", value / other.measurement.value);
                return;
            }
        }
        break;
    default:
        break;
    }
    if (elapsedSeconds != 0)
        appendScaled(line, value / elapsedSeconds, "/sec", 1000);
}

// Nanoseconds win over milliseconds wherever they stand in the list, hence two passes. The result
// is 0 when neither was measured, which callers take as "no rate".
double elapsedSecondsOf(const YxList<YxBenchmarkResult> &results)
{
    for (const YxBenchmarkResult &result : results) {
        if (result.measurement.metric == YxTest::WalltimeNanoseconds)
            return result.measurement.value / 1e9;
    }
    for (const YxBenchmarkResult &result : results) {
        if (result.measurement.metric == YxTest::WalltimeMilliseconds)
            return result.measurement.value / 1e3;
    }
    return 0;
}

} // namespace

namespace YxTestPrivate {

// Counts the digits before the decimal point: 250 is divided by 1, 10 and 100 before the quotient
// drops below 1, giving 3. The negated comparison also catches NaN, which like zero, negatives and
// values below 1 yields 0.
int countSignificantDigits(double value)
{
    if (!(value > 0) || value < 1)
        return 0;
    int digits = 0;
    double divisor = 1;
    while (value / divisor >= 1) {
        divisor *= 10;
        ++digits;
    }
    return digits;
}

// Works on decimal text and cuts instead of rounding: 12999 with 3 digits becomes "12,900", and
// 1234.5 with 5 digits becomes "1,234.5". With 0 digits a value below 1 still shows its first
// non-zero digit, so 0.5 prints as "0.5".
void formatSignificantDigits(char *buf, size_t size, double value, int digits)
{
    if (!buf || size == 0)
        return;
    if (value < 0 || isnan(value)) {
        yxsnprintf(buf, size, "NAN");
        return;
    }
    if (value == 0) {
        yxsnprintf(buf, size, "0");
        return;
    }

    char integer[400];
    // Truncating first keeps both halves consistent: "%.0f" alone would round 2.75 up to 3, and
    // the fraction taken from the other string would then make it 3.75. The largest double has 309
    // integer digits, which fits here and, with its commas, in grouped.
    yxsnprintf(integer, sizeof integer, "%.0f", trunc(value));
    char fixed[512];
    yxsnprintf(fixed, sizeof fixed, "%.20f", value);
    const char *point = strchr(fixed, '.');
    const char *fraction = point ? point + 1 : "";

    const int integerLength = int(strlen(integer));
    const int keptInteger = digits < integerLength ? digits : integerLength;
    // Integer digits beyond the requested count become zeros, which keeps the magnitude of the
    // number.
    for (int i = keptInteger < 0 ? 0 : keptInteger; i < integerLength; ++i)
        integer[i] = '0';

    int fractionDigits = digits - keptInteger;
    if (strcmp(integer, "0") == 0 && *fraction) {
        // Leading zeros after the point do not use up digits.
        fractionDigits += 1 + int(strspn(fraction, "0"));
    }
    const int fractionLength = int(strlen(fraction));
    if (fractionDigits > fractionLength)
        fractionDigits = fractionLength;

    char grouped[600];
    int out = 0;
    for (int i = 0; i < integerLength; ++i) {
        // A comma goes in wherever the number of digits still to come is a multiple of three.
        if (i > 0 && (integerLength - i) % 3 == 0)
            grouped[out++] = ',';
        grouped[out++] = integer[i];
    }
    grouped[out] = '\0';

    if (fractionDigits > 0)
        yxsnprintf(buf, size, "%s.%.*s", grouped, fractionDigits, fraction);
    else
        yxsnprintf(buf, size, "%s", grouped);
}

} // namespace YxTestPrivate

YxPlainTestLogger::YxPlainTestLogger(const char *filename) : YxAbstractTestLogger(filename)
{
}

YxPlainTestLogger::~YxPlainTestLogger() = default;

// Writes one complete verdict or message line. It tries a cached prefix with a plain copy first,
// then the general concatenation, and finally cuts the message. msg must not be null, since its
// first character decides whether a separating space is written; file may be null, which leaves
// the location out.
void YxPlainTestLogger::printMessage(const char *label, const char *msg, const char *file, int line)
{
    YxTestCharBuffer location;
    if (file)
        formatLocation(&location, file, line);

    const char *id[YxTestPrivate::TestIdentifierPartCount];
    YxTestPrivate::testIdentifierParts(id, YxTestPrivate::IdAll);
    // A line break in a data tag would let the tag write lines of its own
    // (a second "Totals:" line, say).
    YxTestCharBuffer singleLineTags[2];
    for (int i = 0; i < 2; ++i) {
        // Entries 4 and 6 hold the data tags. The reference redirects the array entry itself, so
        // the escaped text is used by everything below; singleLineTags has to outlive those uses.
        const char *&tag = id[4 + 2 * i];
        if (YxTestPrivate::needsSingleLineEscape(tag)) {
            YxTestPrivate::appendSingleLine(&singleLineTags[i], tag);
            tag = singleLineTags[i].constData();
        }
    }

    // Built once, filtered and written in place: every verdict of a run
    // comes through here.
    if (label != linePrefixParts[0] || id[0] != linePrefixParts[1] || id[1] != linePrefixParts[2]) {
        // The three parts are compared by address, not by content, so the cache holds as long as a
        // given pointer keeps meaning the same text. A prefix too long for linePrefix is
        // remembered as -1, which sends the line to the general path.
        linePrefixParts[0] = label;
        linePrefixParts[1] = id[0];
        linePrefixParts[2] = id[1];
        linePrefixLength = copyParts(linePrefix, sizeof linePrefix, { label, ": ", id[0], id[1] });
    }
    YxTestCharBuffer text;
    int length = -1;
    if (linePrefixLength >= 0) {
        memcpy(text.data(), linePrefix, size_t(linePrefixLength));
        const int rest = copyParts(text.data() + linePrefixLength,
                                   size_t(text.size() - linePrefixLength),
                                   { id[2], id[3], id[4], id[5], id[6], id[7], msg[0] ? " " : "",
                                     msg, location.constData(), "\n" });
        if (rest >= 0)
            length = linePrefixLength + rest;
    }
    if (length < 0)
        length = YxTestPrivate::concatToBuffer(
                &text, { label, ": ", id[0], id[1], id[2], id[3], id[4], id[5], id[6], id[7],
                         msg[0] ? " " : "", msg, location.constData(), "\n" });
    if (length >= text.size()) {
        // Too long for one line: the message is cut visibly, and the line
        // still ends with its location and line feed.
        size_t fixedLength = strlen(label) + 2 + 1 + strlen(location.constData()) + 1;
        for (const char *part : id)
            fixedLength += strlen(part);
        const size_t messageLength = strlen(msg);
        const size_t room = YxTestCharBuffer::MaxSize - 1 - YxTestPrivate::CutMarkerSize;
        YxByteArray cutMessage;
        if (fixedLength < room) {
            const size_t kept = YxTestPrivate::utf8Prefix(msg, messageLength, room - fixedLength);
            char marker[YxTestPrivate::CutMarkerSize];
            YxTestPrivate::formatCutMarker(marker, messageLength - kept);
            cutMessage = YxByteArray(msg, yxsizetype(kept)) + YxByteArray(marker);
            length = YxTestPrivate::concatToBuffer(
                    &text, { label, ": ", id[0], id[1], id[2], id[3], id[4], id[5], id[6], id[7],
                             " ", cutMessage.constData(), location.constData(), "\n" });
        }
        // Also reached when the fixed parts alone exceeded room, as length then still holds the
        // oversized result from above.
        if (length >= text.size()) {
            // Even the names are too long for a line: it still ends.
            length = text.size() - 1;
            text.data()[length - 1] = '\n';
        }
    }
    outputOwnedString(text.data(), size_t(length));
}

void YxPlainTestLogger::startLogging()
{
    // The base class starts before the banner is written and, in stopLogging, stops after the
    // totals, so all output falls between the two calls.
    YxAbstractTestLogger::startLogging();

    char banner[1024];
    if (silent()) {
        yxsnprintf(banner, sizeof banner, "Testing %s\n", YxTestResult::currentTestObjectName());
    } else {
        yxsnprintf(banner, sizeof banner,
                   "********* Start testing of %s *********\n"
                   "Config: Using YxTest library " YX_VERSION_STR ", %s, %s %s\n",
                   YxTestResult::currentTestObjectName(), YxLibraryInfo::build(),
                   YxSysInfo::productType().toLocal8Bit().constData(),
                   YxSysInfo::productVersion().toLocal8Bit().constData());
    }
    outputString(banner);
}

void YxPlainTestLogger::stopLogging()
{
    const yxint64 nsecs = YxTestLog::nsecsTotalTime();
    // Rounded to the nearest millisecond, halves upwards: 1500000 ns is reported as 2 ms.
    const int msecs = int(llround(double(nsecs) / 1e6));

    char totals[1024];
    if (silent()) {
        yxsnprintf(totals, sizeof totals,
                   "Totals: %d passed, %d failed, %d skipped, %d blacklisted, %dms\n",
                   YxTestLog::passCount(), YxTestLog::failCount(), YxTestLog::skipCount(),
                   YxTestLog::blacklistCount(), msecs);
    } else {
        yxsnprintf(totals, sizeof totals,
                   "Totals: %d passed, %d failed, %d skipped, %d blacklisted, %dms\n"
                   "********* Finished testing of %s *********\n",
                   YxTestLog::passCount(), YxTestLog::failCount(), YxTestLog::skipCount(),
                   YxTestLog::blacklistCount(), msecs, YxTestResult::currentTestObjectName());
    }
    outputString(totals);

    YxAbstractTestLogger::stopLogging();
}

void YxPlainTestLogger::enterTestFunction(const char *)
{
    // The identifier names the function, so the argument is not needed.
    if (YxTestLog::verboseLevel() >= 1)
        printMessage(messageLabel(Info), "entering");
}

void YxPlainTestLogger::leaveTestFunction()
{
}

void YxPlainTestLogger::addIncident(IncidentTypes type, const char *description, const char *file,
                                    int line)
{
    // What remains in silent mode are failures, unexpected passes and skips, including the
    // blacklisted failures and unexpected passes.
    if (silent() && (type == Pass || type == XFail || type == BPass || type == BXFail))
        return;
    printMessage(incidentLabel(type), description, file, line);
}

void YxPlainTestLogger::addBenchmarkResult(const YxBenchmarkResult &)
{
    // Results arrive as the list of a whole row, see addBenchmarkResults.
}

void YxPlainTestLogger::addBenchmarkResults(const YxList<YxBenchmarkResult> &results)
{
    // The emptiness check must come first, as the header is taken from the first result; its
    // function name and data tag stand for the whole row.
    if (silent() || results.isEmpty())
        return;
    printBenchmarkResultsHeader(results.first());
    printBenchmarkResults(results);
}

void YxPlainTestLogger::printBenchmarkResultsHeader(const YxBenchmarkResult &result)
{
    BenchmarkLine line;
    line.append("%s: %s::%s", "RESULT ", YxTestResult::currentTestObjectName(),
                result.context.functionName.toLatin1().constData());
    // Kept in a named variable because its characters are read in a later statement; a temporary
    // would be gone by then.
    const YxByteArray tag = result.context.dataTag.toLocal8Bit();
    if (!tag.isEmpty()) {
        YxTestCharBuffer singleLineTag;
        YxTestPrivate::appendSingleLine(&singleLineTag, tag.constData());
        line.append(":\"%s\":\n", singleLineTag.constData());
    } else {
        line.append(":\n");
    }
    outputString(line.finished());
}

void YxPlainTestLogger::printBenchmarkResults(const YxList<YxBenchmarkResult> &results)
{
    const double elapsedSeconds = elapsedSecondsOf(results);
    for (const YxBenchmarkResult &result : results) {
        const double value = result.measurement.value;
        // The digit count comes from the total and is used for both figures, so the average claims
        // no more precision than was measured: 250 over 4 iterations has 3 digits and prints as
        // "62.5".
        const int digits = YxTestPrivate::countSignificantDigits(value);

        char perIteration[512];
        YxTestPrivate::formatSignificantDigits(perIteration, sizeof perIteration,
                                               value / double(result.iterations), digits);
        char total[512];
        YxTestPrivate::formatSignificantDigits(total, sizeof total, value, digits);

        BenchmarkLine line;
        line.append("     %s %s%s", perIteration,
                    YxTest::benchmarkMetricUnit(result.measurement.metric),
                    result.fromBenchmarkLoop ? " per iteration" : "");
        appendMetricExtra(&line, result, results, elapsedSeconds);
        line.append(" (total: %s, iterations: %d)\n", total, result.iterations);
        outputString(line.finished());
    }
}

void YxPlainTestLogger::addMessage(YxMsgType type, const YxMessageLogContext &context,
                                   const YxString &message)
{
    YxAbstractTestLogger::addMessage(type, context, message);
}

void YxPlainTestLogger::addMessage(MessageTypes type, const YxString &message, const char *file,
                                   int line)
{
    // Fatal messages get through even in silent mode.
    if (type != YxFatal && silent())
        return;
    printMessage(messageLabel(type), message.toLocal8Bit().constData(), file, line);
}
