// yxstring.h - YxString, an implicitly shared UTF-16 string.
//
// Copies share one block with an atomic reference count and are detached on
// the first write, so strings can be passed between threads freely (each
// thread writing only its own YxString objects). The data is always
// NUL-terminated. A default-constructed string is null; YxString("") is
// empty but not null; both compare equal.
//
// Encodings:
// - UTF-8 (fromUtf8, toUtf8, the const char * constructor and comparisons):
//   malformed input (stray continuation bytes, truncated or overlong
//   sequences, encoded surrogates, values above U+10FFFF, bytes F5..FF) is
//   decoded as one U+FFFD per bad sequence and the following valid text is
//   kept. An unpaired surrogate is encoded as U+FFFD's UTF-8.
// - Latin-1: every byte is its code point; toLatin1 writes '?' for
//   characters above U+00FF (a surrogate pair gives a single '?').
// - Local 8-bit: the encoding of the C library's current LC_CTYPE locale
//   (nl_langinfo(CODESET)). ISO-8859-1 is handled as Latin-1; UTF-8 and
//   everything else, including the "C"/"POSIX" locale's ANSI_X3.4-1968, is
//   treated as UTF-8, because test output is UTF-8 in practice and a lossy
//   ASCII conversion would mangle it.
//
// Number formatting and parsing always use the "C" conventions ('.' as the
// decimal point), whatever the process locale.
#ifndef YXSTRING_H
#define YXSTRING_H

#include "yxarraydata.h"
#include "yxbytearray.h"
#include "yxchar.h"
#include "yxlist.h"
#include "yxnamespace.h"

#include "yxtypetraits.h"

#include <stdarg.h>

class YxRegularExpression;
class YxRegularExpressionMatch;
// The lighter string types bring their mixed operations with YxString; a
// test file that does not use them does not read them.
class YxLatin1String; // to use Latin-1 strings: #include <yxlatin1string.h>
class YxStringView;   // to use string views: #include <yxstringview.h>
class YxStringList;

class YX_CORE_EXPORT YxString : public YxArrayHandle<YxString, YxChar>
{
    // Arguments the multi-argument arg() accepts: anything that converts to
    // a string, but not a number (those take the single-argument forms).
    template <typename A>
    struct IsStringArg
        : YxTraits::BoolConstant<!YxTraits::isArithmetic<A> && YxTraits::isConvertible<const A &, YxString>>
    {
    };

public:
    using value_type = YxChar;
    using size_type = yxsizetype;
    using iterator = YxChar *;
    using const_iterator = const YxChar *;

    YxString() noexcept {}
    // UTF-8 text, NUL-terminated; a null pointer gives a null string.
    YxString(const char *utf8);
    YxString(YxLatin1String latin1);
    YxString(YxChar ch);
    YxString(const YxChar *unicode, yxsizetype size = -1);
    YxString(yxsizetype size, YxChar ch);
    explicit YxString(YxStringView view);
    YxString &operator=(YxChar ch);
    YxString &operator=(const char *utf8);

    static YxString fromUtf8(const char *utf8, yxsizetype size = -1);
    static YxString fromUtf8(const YxByteArray &utf8);
    static YxString fromLatin1(const char *latin1, yxsizetype size = -1);
    static YxString fromLatin1(const YxByteArray &latin1);
    static YxString fromLocal8Bit(const char *local8Bit, yxsizetype size = -1);
    static YxString fromLocal8Bit(const YxByteArray &local8Bit);
    static YxString fromUtf16(const char16_t *unicode, yxsizetype size = -1);
    // Code points above U+10FFFF and surrogate values become U+FFFD.
    static YxString fromUcs4(const char32_t *unicode, yxsizetype size = -1);
    YxByteArray toUtf8() const;
    YxByteArray toLatin1() const;
    YxByteArray toLocal8Bit() const;
    // Unpaired surrogates become U+FFFD.
    YxList<char32_t> toUcs4() const;
    // True when the local 8-bit conversions are UTF-8 (see above).
    static bool localEncodingIsUtf8();

    yxsizetype count() const noexcept { return size(); }

    // Never null; NUL-terminated.
    const char16_t *utf16() const noexcept
    {
        return d ? static_cast<const char16_t *>(d->data()) : emptyUtf16();
    }
    const YxChar *constData() const noexcept { return reinterpret_cast<const YxChar *>(utf16()); }
    const YxChar *unicode() const noexcept { return constData(); }
    const YxChar *data() const noexcept { return constData(); }
    // Writable data (detaches); a null string becomes an empty one.
    YxChar *data();

    YxChar at(yxsizetype i) const
    {
        YxListData::check(i, size(), "YxString::at");
        return YxChar(utf16()[i]);
    }
    YxChar operator[](yxsizetype i) const { return at(i); }
    YxChar &operator[](yxsizetype i);

    void clear() noexcept;
    void reserve(yxsizetype size);
    void squeeze();
    // New characters are NUL by resize(n); resize(n, c) fills with c.
    void resize(yxsizetype size);
    void resize(yxsizetype size, YxChar fill);
    YxString &fill(YxChar ch, yxsizetype size = -1);
    void truncate(yxsizetype pos);
    void chop(yxsizetype n);

    YxString &append(YxChar ch);
    YxString &append(const YxChar *str, yxsizetype len);
    YxString &append(const YxString &str);
    YxString &append(YxStringView str);
    YxString &append(const char *utf8);
    YxString &append(const YxByteArray &utf8);
    YxString &prepend(YxChar ch);
    YxString &prepend(const YxChar *str, yxsizetype len);
    YxString &prepend(const YxString &str);
    YxString &prepend(YxStringView str);
    YxString &prepend(YxLatin1String str);
    YxString &prepend(const char *utf8);
    YxString &prepend(const YxByteArray &utf8);
    // Inserting past the end pads with spaces up to pos.
    YxString &insert(yxsizetype pos, YxChar ch);
    YxString &insert(yxsizetype pos, const YxChar *str, yxsizetype len);
    YxString &insert(yxsizetype pos, const YxString &str);
    YxString &insert(yxsizetype pos, YxStringView str);
    YxString &insert(yxsizetype pos, const char *utf8);
    YxString &remove(yxsizetype pos, yxsizetype len);
    YxString &remove(YxChar ch, Yx::CaseSensitivity cs = Yx::CaseSensitive);
    YxString &remove(const YxString &str, Yx::CaseSensitivity cs = Yx::CaseSensitive);
    YxString &remove(const YxRegularExpression &re);
    YxString &removeAt(yxsizetype pos) { return remove(pos, 1); }
    YxString &replace(yxsizetype pos, yxsizetype len, const YxString &after);
    YxString &replace(yxsizetype pos, yxsizetype len, YxChar after);
    YxString &replace(yxsizetype pos, yxsizetype len, const YxChar *after, yxsizetype alen);
    YxString &replace(YxChar before, YxChar after, Yx::CaseSensitivity cs = Yx::CaseSensitive);
    YxString &replace(YxChar before, const YxString &after, Yx::CaseSensitivity cs = Yx::CaseSensitive);
    YxString &replace(const YxString &before, const YxString &after,
                      Yx::CaseSensitivity cs = Yx::CaseSensitive);
    // In after, \1 .. \99 stand for the captured groups of each match.
    YxString &replace(const YxRegularExpression &re, const YxString &after);

    // Out-of-range positions and lengths are clamped, never asserted; so
    // are first, last, sliced and chopped, which YxArrayHandle builds on these.
    YxString mid(yxsizetype pos, yxsizetype len = -1) const;
    YxString left(yxsizetype len) const;
    YxString right(yxsizetype len) const;

    // from < 0 counts from the end. -1 when not found.
    yxsizetype indexOf(YxChar ch, yxsizetype from = 0, Yx::CaseSensitivity cs = Yx::CaseSensitive) const;
    yxsizetype indexOf(const YxString &str, yxsizetype from = 0, Yx::CaseSensitivity cs = Yx::CaseSensitive) const;
    yxsizetype indexOf(YxStringView str, yxsizetype from = 0, Yx::CaseSensitivity cs = Yx::CaseSensitive) const;
    yxsizetype indexOf(YxLatin1String str, yxsizetype from = 0, Yx::CaseSensitivity cs = Yx::CaseSensitive) const;
    yxsizetype indexOf(const YxRegularExpression &re, yxsizetype from = 0,
                       YxRegularExpressionMatch *match = nullptr) const;
    yxsizetype lastIndexOf(YxChar ch, yxsizetype from = -1, Yx::CaseSensitivity cs = Yx::CaseSensitive) const;
    yxsizetype lastIndexOf(const YxString &str, yxsizetype from = -1,
                           Yx::CaseSensitivity cs = Yx::CaseSensitive) const;
    yxsizetype lastIndexOf(YxStringView str, yxsizetype from = -1,
                           Yx::CaseSensitivity cs = Yx::CaseSensitive) const;
    bool contains(YxChar ch, Yx::CaseSensitivity cs = Yx::CaseSensitive) const { return indexOf(ch, 0, cs) >= 0; }
    bool contains(const YxString &str, Yx::CaseSensitivity cs = Yx::CaseSensitive) const { return indexOf(str, 0, cs) >= 0; }
    bool contains(YxStringView str, Yx::CaseSensitivity cs = Yx::CaseSensitive) const;
    bool contains(YxLatin1String str, Yx::CaseSensitivity cs = Yx::CaseSensitive) const;
    bool contains(const YxRegularExpression &re, YxRegularExpressionMatch *match = nullptr) const
    {
        return indexOf(re, 0, match) >= 0;
    }
    // Overlapping occurrences are counted.
    yxsizetype count(YxChar ch, Yx::CaseSensitivity cs = Yx::CaseSensitive) const;
    yxsizetype count(const YxString &str, Yx::CaseSensitivity cs = Yx::CaseSensitive) const;
    yxsizetype count(YxStringView str, Yx::CaseSensitivity cs = Yx::CaseSensitive) const;
    bool startsWith(YxChar ch, Yx::CaseSensitivity cs = Yx::CaseSensitive) const;
    bool startsWith(const YxString &str, Yx::CaseSensitivity cs = Yx::CaseSensitive) const;
    bool startsWith(YxStringView str, Yx::CaseSensitivity cs = Yx::CaseSensitive) const;
    bool startsWith(YxLatin1String str, Yx::CaseSensitivity cs = Yx::CaseSensitive) const;
    bool endsWith(YxChar ch, Yx::CaseSensitivity cs = Yx::CaseSensitive) const;
    bool endsWith(const YxString &str, Yx::CaseSensitivity cs = Yx::CaseSensitive) const;
    bool endsWith(YxStringView str, Yx::CaseSensitivity cs = Yx::CaseSensitive) const;
    bool endsWith(YxLatin1String str, Yx::CaseSensitivity cs = Yx::CaseSensitive) const;

    // Negative, zero or positive: UTF-16 code unit order (case folded for
    // CaseInsensitive), a prefix before the longer text.
    int compare(const YxString &other, Yx::CaseSensitivity cs = Yx::CaseSensitive) const noexcept;
    int compare(YxStringView other, Yx::CaseSensitivity cs = Yx::CaseSensitive) const noexcept;
    int compare(YxLatin1String other, Yx::CaseSensitivity cs = Yx::CaseSensitive) const noexcept;
    static int compare(const YxString &a, const YxString &b,
                       Yx::CaseSensitivity cs = Yx::CaseSensitive) noexcept
    {
        return a.compare(b, cs);
    }

    YxString toUpper() const;
    YxString toLower() const;
    YxString toCaseFolded() const;
    bool isUpper() const;
    bool isLower() const;
    YxString trimmed() const;
    YxString simplified() const;
    YxString repeated(yxsizetype times) const;
    YxString leftJustified(yxsizetype width, YxChar fill = YxChar::Space, bool truncate = false) const;
    YxString rightJustified(yxsizetype width, YxChar fill = YxChar::Space, bool truncate = false) const;

    YxStringList split(const YxString &sep, Yx::SplitBehaviorFlags behavior = Yx::KeepEmptyParts,
                       Yx::CaseSensitivity cs = Yx::CaseSensitive) const;
    YxStringList split(YxChar sep, Yx::SplitBehaviorFlags behavior = Yx::KeepEmptyParts,
                       Yx::CaseSensitivity cs = Yx::CaseSensitive) const;
    YxStringList split(const YxRegularExpression &sep,
                       Yx::SplitBehaviorFlags behavior = Yx::KeepEmptyParts) const;

    // Replaces every occurrence of the lowest-numbered place marker %1..%99
    // in this string with the argument. "%10" is marker 10, never "%1"
    // followed by '0'. With no marker left the string is returned unchanged.
    // fieldWidth > 0 pads on the left (right-aligns), < 0 on the right.
    YxString arg(const YxString &a, int fieldWidth = 0, YxChar fill = YxChar::Space) const;
    YxString arg(YxStringView a, int fieldWidth = 0, YxChar fill = YxChar::Space) const;
    YxString arg(const char *utf8, int fieldWidth = 0, YxChar fill = YxChar::Space) const;
    YxString arg(YxChar a, int fieldWidth = 0, YxChar fill = YxChar::Space) const;
    YxString arg(char a, int fieldWidth = 0, YxChar fill = YxChar::Space) const;
    // Numbers: base 2..36 (lower-case digits). A '0' fill goes between the
    // sign and the digits.
    YxString arg(long long a, int fieldWidth = 0, int base = 10, YxChar fill = YxChar::Space) const;
    YxString arg(unsigned long long a, int fieldWidth = 0, int base = 10, YxChar fill = YxChar::Space) const;
    // Every other integer type but char, which is a character (above).
    template <typename T, typename = YxPrivate::IfInteger<T>,
              typename = YxTraits::EnableIfT<!YxTraits::isSame<T, char>>>
    YxString arg(T a, int fieldWidth = 0, int base = 10, YxChar fill = YxChar::Space) const
    {
        return arg(+a + 0LL, fieldWidth, base, fill);
    }
    // arg(double a, int fieldWidth = 0, char format = 'g', int precision = -1,
    //     YxChar fill = ' '): format and precision as for number(double);
    // precision -1 means 6. A template only so that an integer argument with
    // a char fill, arg(42, 6, 10, '0'), picks the integer form.
    template <typename D, typename = YxTraits::EnableIfT<YxTraits::isFloatingPoint<D>>>
    YxString arg(D a, int fieldWidth = 0, char format = 'g', int precision = -1,
                 YxChar fill = YxChar::Space) const
    {
        return argDouble(double(a), fieldWidth, format, precision, fill);
    }

    // Several strings at once: the lowest-numbered marker present gets a1,
    // the next one a2, and so on; markers beyond the arguments stay.
    template <typename A1, typename A2, typename... Rest,
              typename = YxTraits::EnableIfT<IsStringArg<A1>::value && IsStringArg<A2>::value &&
                                          (IsStringArg<Rest>::value && ...)>>
    YxString arg(const A1 &a1, const A2 &a2, const Rest &...rest) const
    {
        const YxString args[] = {YxString(a1), YxString(a2), YxString(rest)...};
        return multiArg(yxsizetype(2 + sizeof...(Rest)), args);
    }

    // Bases 2..36; a negative value prints as '-' and its magnitude.
    static YxString number(long long n, int base = 10);
    static YxString number(unsigned long long n, int base = 10);
    template <typename T, typename = YxPrivate::IfInteger<T>>
    static YxString number(T n, int base = 10) { return number(+n + 0LL, base); }
    // format 'e', 'E', 'f', 'g', 'G' as for printf (infinity "inf",
    // NaN "nan"); a negative precision means the shortest text that reads
    // back as the same double.
    static YxString number(double n, char format = 'g', int precision = 6);
    YxString &setNum(long long n, int base = 10);
    YxString &setNum(unsigned long long n, int base = 10);
    template <typename T, typename = YxPrivate::IfInteger<T>>
    YxString &setNum(T n, int base = 10) { return setNum(+n + 0LL, base); }
    YxString &setNum(double n, char format = 'g', int precision = 6);

    // printf formatting; %s arguments are UTF-8.
    static YxString asprintf(const char *format, ...) YX_PRINTF_LIKE(1, 2);
    static YxString vasprintf(const char *format, va_list ap) YX_PRINTF_LIKE(1, 0);

    // Whole-text conversions; surrounding whitespace is allowed. base 0
    // detects "0x" (hex) and a leading "0" (octal). On failure 0 is returned
    // and *ok is set to false.
    short toShort(bool *ok = nullptr, int base = 10) const;
    unsigned short toUShort(bool *ok = nullptr, int base = 10) const;
    int toInt(bool *ok = nullptr, int base = 10) const;
    unsigned int toUInt(bool *ok = nullptr, int base = 10) const;
    long toLong(bool *ok = nullptr, int base = 10) const;
    unsigned long toULong(bool *ok = nullptr, int base = 10) const;
    long long toLongLong(bool *ok = nullptr, int base = 10) const;
    unsigned long long toULongLong(bool *ok = nullptr, int base = 10) const;
    double toDouble(bool *ok = nullptr) const;
    float toFloat(bool *ok = nullptr) const;

    YxString &operator+=(YxChar ch) { return append(ch); }
    YxString &operator+=(const YxString &str) { return append(str); }
    YxString &operator+=(YxStringView str);
    YxString &operator+=(const char *utf8) { return append(utf8); }
    YxString &operator+=(const YxByteArray &utf8) { return append(utf8); }

private:
    static const char16_t *emptyUtf16() noexcept;
    void detach(yxsizetype capacity = -1);
    char16_t *mutableUtf16();
    YxString multiArg(yxsizetype count, const YxString *args) const;
    YxString argDouble(double a, int fieldWidth, char format, int precision, YxChar fill) const;
    YxString argText(const YxString &text, int fieldWidth, YxChar fill, bool numeric) const;
};

YX_CORE_FUNCTION_EXPORT bool operator==(const YxString &a, const YxString &b) noexcept;
YX_CORE_FUNCTION_EXPORT bool operator==(const YxString &a, const char *utf8) noexcept;
inline bool operator==(const char *utf8, const YxString &b) noexcept { return b == utf8; }
inline bool operator!=(const YxString &a, const YxString &b) noexcept { return !(a == b); }
inline bool operator!=(const YxString &a, const char *utf8) noexcept { return !(a == utf8); }
inline bool operator!=(const char *utf8, const YxString &b) noexcept { return !(b == utf8); }

// A literal orders against a YxString without being copied into one (as
// compare() would, against UTF-8 text); a YxLatin1String orders as the
// YxString it converts to, and compare(YxLatin1String) does it without the copy.
YX_CORE_FUNCTION_EXPORT int yxCompareUtf8(const YxString &a, const char *utf8) noexcept;
inline bool operator<(const YxString &a, const YxString &b) noexcept { return a.compare(b) < 0; }
inline bool operator<=(const YxString &a, const YxString &b) noexcept { return a.compare(b) <= 0; }
inline bool operator>(const YxString &a, const YxString &b) noexcept { return a.compare(b) > 0; }
inline bool operator>=(const YxString &a, const YxString &b) noexcept { return a.compare(b) >= 0; }
inline bool operator<(const YxString &a, const char *b) noexcept { return yxCompareUtf8(a, b) < 0; }
inline bool operator<=(const YxString &a, const char *b) noexcept { return yxCompareUtf8(a, b) <= 0; }
inline bool operator>(const YxString &a, const char *b) noexcept { return yxCompareUtf8(a, b) > 0; }
inline bool operator>=(const YxString &a, const char *b) noexcept { return yxCompareUtf8(a, b) >= 0; }
inline bool operator<(const char *a, const YxString &b) noexcept { return yxCompareUtf8(b, a) > 0; }
inline bool operator<=(const char *a, const YxString &b) noexcept { return yxCompareUtf8(b, a) >= 0; }
inline bool operator>(const char *a, const YxString &b) noexcept { return yxCompareUtf8(b, a) < 0; }
inline bool operator>=(const char *a, const YxString &b) noexcept { return yxCompareUtf8(b, a) <= 0; }

// The left string is taken by value so that chains (a + b + c) append to
// one temporary instead of copying at every step.
inline YxString operator+(YxString a, const YxString &b) { return static_cast<YxString &&>(a.append(b)); }
inline YxString operator+(YxString a, YxChar b) { return static_cast<YxString &&>(a.append(b)); }
inline YxString operator+(YxString a, const char *utf8) { return static_cast<YxString &&>(a.append(utf8)); }
inline YxString operator+(YxChar a, const YxString &b) { return YxString(b).prepend(a); }
inline YxString operator+(const char *utf8, const YxString &b) { return YxString(b).prepend(utf8); }

inline void swap(YxString &a, YxString &b) noexcept { a.swap(b); }

// Hash of the UTF-16 code units, for hash tables; equal strings hash equally
// (a null and an empty string too), and a YxStringView hashes as its string.
YX_CORE_FUNCTION_EXPORT size_t yxHash(const YxString &key, size_t seed = 0) noexcept;

// The other string types and their operations with YxString come with it:
// a YxString is used with literals of every kind, and its own functions take
// views.
#include "yxlatin1string.h"
#include "yxstringview.h"
#include "yxstringlist.h"

#endif // YXSTRING_H
