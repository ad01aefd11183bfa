// yxbytearray.h - YxByteArray, an implicitly shared array of bytes.
//
// Copies share one block (atomic reference count) until one of them is
// written to. The data is always followed by a NUL byte, so constData() can
// be passed to C functions; the array itself may contain NUL bytes too.
// A default-constructed array is null (isNull()); an array made from "" is
// empty but not null. Case mapping and number parsing are ASCII-only and
// independent of the C library's locale.
#ifndef YXBYTEARRAY_H
#define YXBYTEARRAY_H

#include "yxarraydata.h"
#include "yxlist.h"
#include "yxnamespace.h"
#include "yxtypetraits.h"

namespace YxPrivate {
// Enables the integer forms of number(), setNum() and arg() for whatever the
// built-in arithmetic takes as an integer: the integer and character types,
// bool, unscoped enums and classes that convert to one integer type. Those
// forms format +n + 0LL, the value promoted and then widened to long long
// (or to unsigned long long where long long cannot hold it), so each type
// keeps its sign and the result does not depend on how wide the type is.
template <typename T>
using IfInteger = YxTraits::EnableIfT<YxTraits::isIntegral<decltype(+YxTraits::declval<T>() + 0LL)>>;
} // namespace YxPrivate

class YX_CORE_EXPORT YxByteArray : public YxArrayHandle<YxByteArray, char>
{
public:
    YxByteArray() noexcept {}
    // size -1: data is NUL-terminated. A null data pointer gives a null array.
    YxByteArray(const char *data, yxsizetype size = -1);
    YxByteArray(yxsizetype size, char ch);
    YxByteArray &operator=(const char *str);

    yxsizetype count() const noexcept { return size(); }

    // Never null: a null array gives "".
    const char *constData() const noexcept
    {
        return d ? static_cast<const char *>(d->data()) : "";
    }
    const char *data() const noexcept { return constData(); }
    // Writable data (detaches); a null array becomes an empty one.
    char *data();

    char at(yxsizetype i) const
    {
        YxListData::check(i, size(), "YxByteArray::at");
        return constData()[i];
    }
    char operator[](yxsizetype i) const { return at(i); }
    char &operator[](yxsizetype i);

    void clear() noexcept;
    void reserve(yxsizetype size);
    void squeeze();
    // New bytes are left uninitialised by resize(n); resize(n, c) fills them.
    void resize(yxsizetype size);
    void resize(yxsizetype size, char fill);
    // Sets every byte to ch; with size >= 0 resizes first.
    YxByteArray &fill(char ch, yxsizetype size = -1);
    void truncate(yxsizetype pos);
    void chop(yxsizetype n);

    YxByteArray &append(char ch);
    YxByteArray &append(yxsizetype count, char ch);
    YxByteArray &append(const char *str);
    YxByteArray &append(const char *str, yxsizetype len);
    YxByteArray &append(const YxByteArray &a);
    YxByteArray &prepend(char ch);
    YxByteArray &prepend(const char *str);
    YxByteArray &prepend(const char *str, yxsizetype len);
    YxByteArray &prepend(const YxByteArray &a);
    // Inserting past the end pads with spaces up to pos.
    YxByteArray &insert(yxsizetype pos, char ch);
    YxByteArray &insert(yxsizetype pos, const char *str);
    YxByteArray &insert(yxsizetype pos, const char *str, yxsizetype len);
    YxByteArray &insert(yxsizetype pos, const YxByteArray &a);
    YxByteArray &remove(yxsizetype pos, yxsizetype len);
    YxByteArray &removeAt(yxsizetype pos) { return remove(pos, 1); }
    YxByteArray &replace(yxsizetype pos, yxsizetype len, const char *after, yxsizetype alen);
    YxByteArray &replace(yxsizetype pos, yxsizetype len, const YxByteArray &after);
    YxByteArray &replace(char before, char after);
    YxByteArray &replace(char before, const YxByteArray &after);
    YxByteArray &replace(const char *before, const char *after);
    YxByteArray &replace(const char *before, yxsizetype blen, const char *after, yxsizetype alen);
    YxByteArray &replace(const YxByteArray &before, const YxByteArray &after);

    yxsizetype indexOf(char ch, yxsizetype from = 0) const;
    yxsizetype indexOf(const char *str, yxsizetype from = 0) const;
    yxsizetype indexOf(const YxByteArray &a, yxsizetype from = 0) const;
    yxsizetype lastIndexOf(char ch, yxsizetype from = -1) const;
    yxsizetype lastIndexOf(const char *str, yxsizetype from = -1) const;
    yxsizetype lastIndexOf(const YxByteArray &a, yxsizetype from = -1) const;
    bool contains(char ch) const { return indexOf(ch) >= 0; }
    bool contains(const char *str) const { return indexOf(str) >= 0; }
    bool contains(const YxByteArray &a) const { return indexOf(a) >= 0; }
    yxsizetype count(char ch) const;
    yxsizetype count(const char *str) const;
    yxsizetype count(const YxByteArray &a) const;
    bool startsWith(char ch) const noexcept { return size() > 0 && constData()[0] == ch; }
    bool startsWith(const char *str) const;
    bool startsWith(const YxByteArray &a) const;
    bool endsWith(char ch) const noexcept { return size() > 0 && constData()[size() - 1] == ch; }
    bool endsWith(const char *str) const;
    bool endsWith(const YxByteArray &a) const;

    // Out-of-range positions and lengths are clamped, never asserted; so
    // are first, last, sliced and chopped, which YxArrayHandle builds on these.
    YxByteArray left(yxsizetype len) const;
    YxByteArray right(yxsizetype len) const;
    YxByteArray mid(yxsizetype pos, yxsizetype len = -1) const;

    YxByteArray toLower() const;
    YxByteArray toUpper() const;
    bool isLower() const;
    bool isUpper() const;
    // Whitespace is ASCII ' ', \t, \n, \v, \f, \r.
    YxByteArray trimmed() const;
    YxByteArray simplified() const;
    YxList<YxByteArray> split(char sep) const;
    YxByteArray repeated(yxsizetype times) const;
    YxByteArray leftJustified(yxsizetype width, char fill = ' ', bool truncate = false) const;
    YxByteArray rightJustified(yxsizetype width, char fill = ' ', bool truncate = false) const;

    // Lower-case hex digits, optionally with a separator between bytes.
    YxByteArray toHex(char separator = '\0') const;
    // Skips characters that are not hex digits; an odd count reads as if
    // a leading 0 were present.
    static YxByteArray fromHex(const YxByteArray &hex);
    YxByteArray toBase64() const;
    static YxByteArray fromBase64(const YxByteArray &base64);
    YxByteArray toPercentEncoding(const YxByteArray &exclude = YxByteArray(),
                                  const YxByteArray &include = YxByteArray(),
                                  char percent = '%') const;

    // Bases 2..36; a negative value prints as '-' and its magnitude.
    static YxByteArray number(long long n, int base = 10);
    static YxByteArray number(unsigned long long n, int base = 10);
    template <typename T, typename = YxPrivate::IfInteger<T>>
    static YxByteArray number(T n, int base = 10) { return number(+n + 0LL, base); }
    // format 'e', 'E', 'f', 'g', 'G' as for printf; precision < 0 means the
    // shortest text that reads back as the same double.
    static YxByteArray number(double n, char format = 'g', int precision = 6);
    YxByteArray &setNum(long long n, int base = 10);
    YxByteArray &setNum(unsigned long long n, int base = 10);
    template <typename T, typename = YxPrivate::IfInteger<T>>
    YxByteArray &setNum(T n, int base = 10) { return setNum(+n + 0LL, base); }
    YxByteArray &setNum(double n, char format = 'g', int precision = 6);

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

    // Negative, zero or positive like memcmp, shorter first on a tie.
    int compare(const YxByteArray &other, Yx::CaseSensitivity cs = Yx::CaseSensitive) const noexcept;
    int compare(const char *other, Yx::CaseSensitivity cs = Yx::CaseSensitive) const noexcept;

    YxByteArray &operator+=(char ch) { return append(ch); }
    YxByteArray &operator+=(const char *str) { return append(str); }
    YxByteArray &operator+=(const YxByteArray &a) { return append(a); }

private:
    void detach(yxsizetype capacity = -1);
    char *mutableData();
};

YX_CORE_FUNCTION_EXPORT bool operator==(const YxByteArray &a, const YxByteArray &b) noexcept;
YX_CORE_FUNCTION_EXPORT bool operator==(const YxByteArray &a, const char *b) noexcept;
inline bool operator==(const char *a, const YxByteArray &b) noexcept { return b == a; }
inline bool operator!=(const YxByteArray &a, const YxByteArray &b) noexcept { return !(a == b); }
inline bool operator!=(const YxByteArray &a, const char *b) noexcept { return !(a == b); }
inline bool operator!=(const char *a, const YxByteArray &b) noexcept { return !(b == a); }
// A NUL-terminated text orders as the YxByteArray it converts to.
inline bool operator<(const YxByteArray &a, const YxByteArray &b) noexcept { return a.compare(b) < 0; }
inline bool operator<=(const YxByteArray &a, const YxByteArray &b) noexcept { return a.compare(b) <= 0; }
inline bool operator>(const YxByteArray &a, const YxByteArray &b) noexcept { return a.compare(b) > 0; }
inline bool operator>=(const YxByteArray &a, const YxByteArray &b) noexcept { return a.compare(b) >= 0; }

YX_CORE_FUNCTION_EXPORT YxByteArray operator+(const YxByteArray &a, const YxByteArray &b);
YX_CORE_FUNCTION_EXPORT YxByteArray operator+(const YxByteArray &a, const char *b);
YX_CORE_FUNCTION_EXPORT YxByteArray operator+(const char *a, const YxByteArray &b);
YX_CORE_FUNCTION_EXPORT YxByteArray operator+(const YxByteArray &a, char b);
YX_CORE_FUNCTION_EXPORT YxByteArray operator+(char a, const YxByteArray &b);

inline void swap(YxByteArray &a, YxByteArray &b) noexcept { a.swap(b); }

// Hash of the bytes, for hash tables; equal arrays hash equally.
YX_CORE_FUNCTION_EXPORT size_t yxHash(const YxByteArray &key, size_t seed = 0) noexcept;
YX_CORE_FUNCTION_EXPORT size_t yxHashBits(const void *data, size_t size, size_t seed = 0) noexcept;

#endif // YXBYTEARRAY_H
