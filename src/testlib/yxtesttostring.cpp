/*
 * Turns values into the texts shown in failure messages, and words the failures for exceptions and
 * for timeouts that were too short. The texts are heap copies that the receiver releases with
 * delete[]. String types end up in two quoting functions, one for bytes and one for UTF-16, which
 * escape and cut inside a fixed buffer; streamed values, lists and hex dumps have limits of their
 * own, so a huge value stays short. The default mouse and key delays at the end are the only
 * process-wide state: they are read from the environment on first use and then kept in
 * YxTestPrivate.
 */
#include "yxtesttostring.h"
#include "yxtestcase_p.h"
#include "yxtest.h"

#include <yxfloat16.h>
#include <yxbytearray.h>
#include <yxlatin1string.h>
#include <yxmetaobject.h>
#include <yxobject.h>
#include <yxstring.h>
#include <yxstringview.h>

#include <stdarg.h>
#include <stdlib.h>
#include <stdio.h>
#include <string.h>

#include <ostream>
#include <sstream>
#include <string>

namespace YxTest {
namespace {

// The format must fit T exactly, because the value goes through a variadic call that cannot
// convert it.
template <typename T>
char *formatted(const char *format, T value)
{
    char *msg = new char[128];
    yxsnprintf(msg, 128, format, value);
    return msg;
}

// Integers are written by hand: a failing comparison of two ints is the most
// common failure there is, and the formatted-output machinery costs far more
// than the digits.
char *decimal(unsigned long long magnitude, bool negative)
{
    // Room for the longest case: 20 digits for the largest 64-bit value and a sign. The digits are
    // filled from the end, as the lowest one is found first.
    char digits[24];
    char *first = digits + sizeof digits;
    // The body runs at least once, so that zero gives "0" and not an empty text.
    do {
        *--first = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude);
    if (negative)
        *--first = '-';
    const size_t length = size_t(digits + sizeof digits - first);
    char *msg = new char[length + 1];
    memcpy(msg, first, length);
    msg[length] = '\0';
    return msg;
}

// An exponent of three or more digits that starts with 0 is cut to two
// digits, so every platform prints 1e-05 rather than 1e-005.
void trimExponent(char *text)
{
    char *e = strchr(text, 'e');
    if (!e)
        return;
    char *digits = e + 1;
    if (*digits == '+' || *digits == '-')
        ++digits;
    size_t count = strlen(digits);
    // For "1e-005" the digits are "005": one zero goes, and "05" stops the loop at two. "1e+100"
    // stays whole, as it does not start with 0.
    while (count > 2 && *digits == '0') {
        memmove(digits, digits + 1, count); // moves the NUL too
        --count;
    }
}

template <typename F>
char *floatingToString(F value, const char *format)
{
    char *msg = new char[128];
    // Infinity and NaN are spelled out here because C libraries print them differently, some with
    // a sign on NaN.
    if (__builtin_isinf(value))
        yxsnprintf(msg, 128, "%s", value < 0 ? "-inf" : "inf");
    else if (__builtin_isnan(value))
        yxsnprintf(msg, 128, "nan");
    else {
        yxsnprintf(msg, 128, format, double(value));
        trimExponent(msg);
    }
    return msg;
}

bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

const char hexUpper[] = "0123456789ABCDEF";

} // namespace

template <> char *toString<long long>(const long long &value)
{
    // The magnitude as unsigned, so that the most negative value has one too.
    const unsigned long long magnitude = value < 0 ? 0ULL - static_cast<unsigned long long>(value)
                                                   : static_cast<unsigned long long>(value);
    // For -5 the cast gives 2^64 - 5, and 0 minus that wraps round to 5. Negating the signed value
    // instead would overflow for the minimum.
    return decimal(magnitude, value < 0);
}
template <> char *toString<unsigned long long>(const unsigned long long &value) { return decimal(value, false); }

template <> char *toString<float>(const float &value) { return floatingToString(value, "%g"); }
// Doubles that differ only after the twelfth significant digit print alike, though the comparison
// may tell them apart.
template <> char *toString<double>(const double &value) { return floatingToString(value, "%.12g"); }
template <> char *toString<yxfloat16>(const yxfloat16 &value)
{
    return floatingToString(float(value), "%.3g");
}

namespace Internal {

// Half precision has three significant digits: relative to 1, one part in
// 1024. The scale and the null threshold are set a little above that.
bool fuzzyCompareHalf(yxfloat16 actual, yxfloat16 expected)
{
    // Two NaNs count as equal here, unlike with ==. A NaN or infinite actual value against a
    // finite expected one needs no case of its own: the comparisons further down are then false.
    if (expected.isNaN())
        return actual.isNaN();
    const float a = actual;
    const float e = expected;
    if (expected.isInf())
        return actual.isInf() && ((a < 0) == (e < 0));
    constexpr float nullThreshold = 0.00976f;
    const float absActual = a < 0 ? -a : a;
    const float absExpected = e < 0 ? -e : e;
    // A relative test is useless near zero, so for a tiny expected value the actual one only has
    // to be tiny as well. With 0 expected, 0.005 passes and 0.01 does not; the sign is ignored.
    if (!expected.isNormal() || absExpected < nullThreshold)
        return absActual < nullThreshold;
    const float difference = yxfloat16(a - e);
    const float absDifference = difference < 0 ? -difference : difference;
    // The difference may be about one percent of the smaller magnitude. 103 and 104 pass, since
    // 102.5 <= 103; 100 and 101 fail, since 102.5 > 100.
    return absDifference * 102.5f <= (absActual < absExpected ? absActual : absExpected);
}

bool compareHalf(const yxfloat16 &t1, const yxfloat16 &t2, const char *actual,
                 const char *expected, const char *file, int line)
{
    const bool ok = Internal::fuzzyCompareHalf(t1, t2);
    // A false answer ends the check as passed, without building producers or calling
    // compare_helper().
    if (!Internal::checkNeedsLibrary(ok))
        return true;
    // Captures nothing: the value comes in through the untyped pointer stored beside the function,
    // so one lambda serves both sides. Those pointers refer to t1 and t2 themselves, not to
    // copies.
    auto producer = [](const void *value) {
        return toString<yxfloat16>(*static_cast<const yxfloat16 *>(value));
    };
    return compare_helper(ok, "Compared yxfloat16s are not the same (fuzzy compare)",
                          Internal::TextProducer{ producer, &t1 },
                          Internal::TextProducer{ producer, &t2 }, actual, expected, file, line);
}

char *prettyUtf8(const char *text, yxint64 length)
{
    // Decoding first means that a character outside ASCII shows as its UTF-16 escape and not as
    // separate bytes.
    const YxString string = YxString::fromUtf8(text, yxsizetype(length));
    return toPrettyUnicode(YxStringView(string));
}

char *streamedText(const void *value, void (*stream)(Ostream &, const void *))
{
    std::ostringstream out;
    stream(out, value);
    const std::string text = out.str();
    // Cut as the quoted texts are, so one huge value cannot flood a report.
    size_t limit = 250;
    if (text.size() <= limit)
        return yxstrdup(text.c_str());
    // text[limit] is the first byte to be dropped. If a two-byte character sits at 249 and 250,
    // byte 250 is a continuation byte, so the limit moves to 249 and the whole character goes.
    while (limit > 0 && (static_cast<unsigned char>(text[limit]) & 0xC0) == 0x80)
        --limit; // not inside a UTF-8 sequence
    char *cut = new char[limit + 4];
    memcpy(cut, text.data(), limit);
    // Four bytes: the three dots and the terminating NUL.
    memcpy(cut + limit, "...", 4);
    return cut;
}

// Elements are added while the text stays within the limit of the quoted
// texts; the first one that would pass it ends the list with "...".
namespace {
constexpr size_t listLimit = 230; // with the brackets, "..." and the count, about 260 in all
}

ListText::~ListText()
{
    delete[] m_text;
}

// Takes over element, which is released on both the cut and the normal path. After false the
// caller must stop adding: m_cut is not looked at here, so a later, shorter element would still be
// appended after the gap.
bool ListText::add(char *element)
{
    // One element without a text makes the whole list unprintable, and take() then returns null.
    if (!element) {
        m_unprintable = true;
        return false;
    }
    const size_t length = strlen(element);
    const size_t separator = m_length ? 2 : 0;
    // With 225 characters so far, an element of 3 just fits (225 + 2 + 3 = 230) and one of 4 ends
    // the list.
    if (m_length + separator + length > listLimit) {
        m_cut = true;
        delete[] element;
        return false;
    }
    char *grown = new char[m_length + separator + length + 1];
    if (m_length)
        memcpy(grown, m_text, m_length);
    if (separator)
        memcpy(grown + m_length, ", ", 2);
    // The extra byte is the element's NUL, which keeps m_text terminated.
    memcpy(grown + m_length + separator, element, length + 1);
    delete[] element;
    delete[] m_text;
    m_text = grown;
    m_length += separator + length;
    return true;
}

// count is the full number of elements, or negative when it is not known. The result is a separate
// copy; m_text stays with the object and is released by the destructor.
char *ListText::take(yxint64 count)
{
    if (m_unprintable)
        return nullptr;
    // Two cut lists of different lengths would read alike without the count.
    char tail[48];
    // A whole list reads "[1, 2]", a cut one "[1, 2, ...] (900 elements)", and one whose first
    // element was already too long "[...] (3 elements)". The longest tail, with a 19-digit count,
    // takes 38 bytes with its NUL.
    if (!m_cut)
        yxsnprintf(tail, sizeof tail, "]");
    else if (count >= 0)
        yxsnprintf(tail, sizeof tail, "%s...] (%lld elements)", m_length ? ", " : "", (long long)count);
    else
        yxsnprintf(tail, sizeof tail, "%s...]", m_length ? ", " : "");
    const size_t tailLength = strlen(tail);
    char *text = new char[1 + m_length + tailLength + 1];
    text[0] = '[';
    if (m_length)
        memcpy(text + 1, m_text, m_length);
    memcpy(text + 1 + m_length, tail, tailLength + 1);
    return text;
}

} // namespace Internal

// A null expected means that no exception was wanted, and a null what that the caught object was
// not a std::exception. With "Foo" and "bad" the text is "Expected an exception of type Foo to be
// thrown, but caught std::exception with message bad"; with two nulls it is "Expected no exception
// to be thrown, but caught unknown exception".
void yxCaught(const char *expected, const char *what, const char *file, int line)
{
    char text[4096];
    yxsnprintf(text, sizeof text, "Expected %s exception%s%s to be thrown, but caught %sexception%s%s",
               expected ? "an" : "no", expected ? " of type " : "", expected ? expected : "",
               what ? "std::" : "unknown ", what ? " with message " : "", what ? what : "");
    yxFail(text, file, line);
}

namespace Internal {

YxString formatTryTimeoutDebugMessage(const char *expression, int timeout, int actual)
{
    // One substitution pass: an expression such as "n%2 == 0" must not have
    // its own "%2" taken for a marker by a later arg().
    return YxString::fromLatin1("YxTestLib: This test case check (\"%1\") failed because the "
                                "requested timeout (%2 ms) was too short, %3 ms would have "
                                "been sufficient this time.")
            .arg(YxString::fromUtf8(expression ? expression : ""), YxString::number(timeout),
                 YxString::number(actual));
}

bool reportTryTimeout(const char *expression, int timeout, long long actual, const char *file,
                      int line)
{
    // The message takes an int, so a longer time is held at the largest int and does not wrap to a
    // negative number.
    const int sufficient = actual > 0x7fffffff ? 0x7fffffff : int(actual);
    // Kept in a variable because yxFail() gets a pointer into it.
    const YxByteArray text =
            formatTryTimeoutDebugMessage(expression, timeout, sufficient).toUtf8();
    return yxFail(text.constData(), file, line);
}

} // namespace Internal

template <> char *toString<char>(const char &value)
{
    // Plain char may be signed: byte 0xE9 would then be widened to a negative int, and %02x would
    // print ffffffe9 where e9 is wanted.
    const unsigned char c = static_cast<unsigned char>(value);
    char *msg = new char[16];
    const char *escape = nullptr;
    switch (c) {
    case 0: escape = "'\\0'"; break;
    case 7: escape = "'\\a'"; break;
    case 8: escape = "'\\b'"; break;
    case 9: escape = "'\\t'"; break;
    case 10: escape = "'\\n'"; break;
    case 11: escape = "'\\v'"; break;
    case 12: escape = "'\\f'"; break;
    case 13: escape = "'\\r'"; break;
    case '"': escape = "'\\\"'"; break;
    case '\'': escape = "'\\''"; break;
    case '\\': escape = "'\\\\'"; break;
    default: break;
    }
    if (escape)
        yxsnprintf(msg, 16, "%s", escape);
    else if (c >= 32 && c <= 126)
        yxsnprintf(msg, 16, "'%c'", c);
    else
        yxsnprintf(msg, 16, "'\\x%02x'", c);
    return msg;
}

char *toString(const char *str)
{
    // A null pointer gives an empty text, so it cannot be told from "" in the output.
    return yxstrdup(str ? str : "");
}

char *toString(const volatile void *ptr)
{
    // Only the address is printed, and the memory behind it is not read, so dropping volatile has
    // no effect on the object.
    return formatted("%p", const_cast<const void *>(ptr));
}

char *toString(const void *ptr)
{
    return formatted("%p", ptr);
}

char *toString(decltype(nullptr))
{
    return yxstrdup("nullptr");
}

char *toString(const volatile YxObject *vo)
{
    // Anything but null must point to a living object, since its class and name are read below.
    // The result is the class name and a slash, then the quoted object name or, for an unnamed
    // object, its address.
    if (!vo)
        return yxstrdup("<null>");
    const YxObject *object = const_cast<const YxObject *>(vo);
    char *msg = new char[256];
    const char *className = object->metaObject()->className();
    const YxString name = object->objectName();
    if (!name.isEmpty())
        yxsnprintf(msg, 256, "%s/\"%s\"", className, name.toLocal8Bit().constData());
    else
        yxsnprintf(msg, 256, "%s/%p", className, static_cast<const void *>(object));
    return msg;
}

char *toString(const YxString &string)
{
    return toPrettyUnicode(YxStringView(string));
}

char *toString(const YxStringView &string)
{
    return toPrettyUnicode(string);
}

char *toString(const YxLatin1String &string)
{
    // The temporary string lives until the end of the full expression, so the view into it stays
    // valid during the call.
    return toPrettyUnicode(YxStringView(YxString::fromLatin1(string.data(), string.size())));
}

char *toString(const YxByteArray &bytes)
{
    // The size is passed along, so a zero byte inside the data shows as \x00 and does not end the
    // text.
    return toPrettyCString(bytes.constData(), bytes.size());
}

char *toHexRepresentation(const char *bytes, yxint64 length)
{
    YX_ASSERT(length >= 0);
    // Without this return the size computed below would be -1, as it counts one separator fewer
    // than there are bytes.
    if (length == 0)
        return yxstrdup("");
    constexpr yxint64 maxShown = 50;
    const yxint64 shown = length > maxShown ? maxShown : length;
    // Two digits and a space per byte, less the last space: 2 bytes need 5 characters. 60 bytes
    // show 50 and need 149 plus 4 for " ...", which makes 153 before the NUL.
    const yxint64 size = shown * 3 - 1 + (length > maxShown ? 4 : 0);
    char *result = new char[size_t(size + 1)];
    char *out = result;
    for (yxint64 i = 0; i < shown; ++i) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (i)
            *out++ = ' ';
        *out++ = hexUpper[c >> 4];
        *out++ = hexUpper[c & 0xf];
    }
    if (length > maxShown) {
        memcpy(out, " ...", 4);
        out += 4;
    }
    *out = '\0';
    return result;
}

char *toPrettyCString(const char *bytes, yxint64 length)
{
    // Worst case per byte is four characters; the cut after 246 keeps the
    // text, the closing quote and "..." inside the buffer.
    constexpr int bufferSize = 256;
    // Zero-filled, so the text is terminated wherever writing stops; neither return below adds a
    // NUL.
    char *buffer = new char[bufferSize]();
    char *out = buffer;
    *out++ = '"';
    bool lastWasHexEscape = false;
    for (yxint64 i = 0; i < length; ++i) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (lastWasHexEscape) {
            // A C++ hex escape takes in every hex digit that follows. Byte 1 followed by 'A' is
            // therefore written as "\x01""A", two adjacent literals that the language joins again.
            if (isHexDigit(char(c))) {
                // Close the string so the digit is not read as part of the escape.
                *out++ = '"';
                *out++ = '"';
            }
            lastWasHexEscape = false;
        }
        switch (c) {
        case '\\': *out++ = '\\'; *out++ = '\\'; break;
        case '"': *out++ = '\\'; *out++ = '"'; break;
        case 8: *out++ = '\\'; *out++ = 'b'; break;
        case 9: *out++ = '\\'; *out++ = 't'; break;
        case 10: *out++ = '\\'; *out++ = 'n'; break;
        case 12: *out++ = '\\'; *out++ = 'f'; break;
        case 13: *out++ = '\\'; *out++ = 'r'; break;
        default:
            if (c < 32 || c > 126) {
                *out++ = '\\';
                *out++ = 'x';
                *out++ = hexUpper[c >> 4];
                *out++ = hexUpper[c & 0xf];
                lastWasHexEscape = true;
            } else {
                *out++ = char(c);
            }
        }
        // The limit counts characters written, not bytes read: of a long run of unprintable bytes
        // 62 are shown (1 + 62 * 4 = 249). A step starts at 246 at most and adds up to four, so
        // the four characters of the cut mark end at 254. After the last byte no cut is needed, as
        // only the closing quote follows.
        if (i + 1 < length && out - buffer > 246) {
            memcpy(out, "\"...", 4);
            return buffer;
        }
    }
    *out = '"';
    return buffer;
}

char *toPrettyUnicode(YxStringView string)
{
    constexpr int bufferSize = 256;
    char *buffer = new char[bufferSize]();
    char *out = buffer;
    const char16_t *units = string.utf16();
    const yxsizetype length = string.size();
    *out++ = '"';
    for (yxsizetype i = 0; i < length; ++i) {
        const char16_t u = units[i];
        switch (u) {
        case '\\': *out++ = '\\'; *out++ = '\\'; break;
        case '"': *out++ = '\\'; *out++ = '"'; break;
        case 8: *out++ = '\\'; *out++ = 'b'; break;
        case 9: *out++ = '\\'; *out++ = 't'; break;
        case 10: *out++ = '\\'; *out++ = 'n'; break;
        case 12: *out++ = '\\'; *out++ = 'f'; break;
        case 13: *out++ = '\\'; *out++ = 'r'; break;
        default:
            if (u < 32 || u > 126) {
                *out++ = '\\';
                *out++ = 'u';
                *out++ = hexUpper[(u >> 12) & 0xf];
                *out++ = hexUpper[(u >> 8) & 0xf];
                *out++ = hexUpper[(u >> 4) & 0xf];
                *out++ = hexUpper[u & 0xf];
            } else {
                *out++ = char(u);
            }
        }
        // One lower than for bytes because an escape is six characters long: 245 + 6 + 4 = 255,
        // which leaves the last byte of the buffer as the NUL.
        if (i + 1 < length && out - buffer > 245) {
            memcpy(out, "\"...", 4);
            return buffer;
        }
    }
    *out = '"';
    return buffer;
}

// The variadic arguments must be numArguments pointers to const char; they are only read, and a
// null one counts as empty. Prefix "P(", suffix ")" and the arguments "1" and "2" give "P(1, 2)".
char *formatString(const char *prefix, const char *suffix, size_t numArguments, ...)
{
    va_list ap;
    va_start(ap, numArguments);
    size_t total = strlen(prefix ? prefix : "") + strlen(suffix ? suffix : "") + 1;
    va_list count;
    // The arguments are walked twice, first to measure and then to copy, and a va_list can be
    // walked only once.
    va_copy(count, ap);
    for (size_t i = 0; i < numArguments; ++i) {
        const char *arg = va_arg(count, const char *);
        // Each argument after the first brings its ", " along. This must agree with what put()
        // writes below, or the buffer would not fit.
        total += strlen(arg ? arg : "") + (i ? 2 : 0);
    }
    va_end(count);

    char *result = new char[total];
    char *out = result;
    auto put = [&out](const char *text) {
        const size_t n = strlen(text ? text : "");
        memcpy(out, text ? text : "", n);
        out += n;
    };
    put(prefix);
    for (size_t i = 0; i < numArguments; ++i) {
        if (i)
            put(", ");
        put(va_arg(ap, const char *));
    }
    put(suffix);
    *out = '\0';
    va_end(ap);
    return result;
}

static int delayFromEnvironment(const char *name, int fallback)
{
    const char *value = getenv(name);
    // An empty variable counts as unset, and text that is not a number gives 0.
    return value && *value ? atoi(value) : fallback;
}

static int defaultEventDelay()
{
    // -1 stands for "not decided yet". A value already set wins over the environment, and once one
    // is stored, later changes of the variable have no effect.
    if (YxTestPrivate::eventDelaySetting == -1)
        YxTestPrivate::eventDelaySetting = delayFromEnvironment("YXTEST_EVENT_DELAY", 0);
    return YxTestPrivate::eventDelaySetting;
}

int defaultMouseDelay()
{
    // The order is a value already set, then the mouse variable, then the general event delay.
    // With only YXTEST_EVENT_DELAY=20 in the environment, mouse and key delays are both 20. The
    // general delay is worked out even when the specific variable is set, because it is passed as
    // an argument.
    if (YxTestPrivate::mouseDelaySetting == -1)
        YxTestPrivate::mouseDelaySetting =
                delayFromEnvironment("YXTEST_MOUSEEVENT_DELAY", defaultEventDelay());
    return YxTestPrivate::mouseDelaySetting;
}

int defaultKeyDelay()
{
    if (YxTestPrivate::keyDelaySetting == -1)
        YxTestPrivate::keyDelaySetting =
                delayFromEnvironment("YXTEST_KEYEVENT_DELAY", defaultEventDelay());
    return YxTestPrivate::keyDelaySetting;
}

} // namespace YxTest
