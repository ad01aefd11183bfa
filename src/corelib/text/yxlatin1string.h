// yxlatin1string.h - YxLatin1String, a borrowed Latin-1 text: a pointer to
// 8-bit characters and a length. It does not own or copy the bytes, so the
// text must outlive it. Its operations with YxString are at the end of this
// header, those with YxStringView in yxstringview.h.
#ifndef YXLATIN1STRING_H
#define YXLATIN1STRING_H

#include "yxchar.h"

class YxString;
class YxByteArray;

class YX_CORE_EXPORT YxLatin1String
{
public:
    constexpr YxLatin1String() noexcept : m_data(nullptr), m_size(0) {}
    constexpr explicit YxLatin1String(const char *s) noexcept : m_data(s), m_size(s ? length(s) : 0) {}
    constexpr YxLatin1String(const char *s, yxsizetype size) noexcept
        : m_data(s), m_size(size < 0 ? (s ? length(s) : 0) : size)
    {
    }
    constexpr YxLatin1String(const char *first, const char *last) noexcept
        : m_data(first), m_size(last - first)
    {
    }
    explicit YxLatin1String(const YxByteArray &bytes) noexcept;

    constexpr const char *latin1() const noexcept { return m_data; }
    constexpr const char *data() const noexcept { return m_data; }
    constexpr yxsizetype size() const noexcept { return m_size; }
    constexpr yxsizetype length() const noexcept { return m_size; }
    constexpr bool isNull() const noexcept { return m_data == nullptr; }
    constexpr bool isEmpty() const noexcept { return m_size == 0; }
    constexpr YxChar at(yxsizetype i) const { return YxChar(m_data[i]); }
    constexpr YxChar operator[](yxsizetype i) const { return at(i); }
    constexpr const char *begin() const noexcept { return m_data; }
    constexpr const char *end() const noexcept { return m_data + m_size; }

    // Clamped like YxString's.
    constexpr YxLatin1String mid(yxsizetype pos, yxsizetype n = -1) const noexcept
    {
        if (pos < 0)
            pos = 0;
        if (pos > m_size)
            pos = m_size;
        if (n < 0 || n > m_size - pos)
            n = m_size - pos;
        return YxLatin1String(m_data + pos, n);
    }
    constexpr YxLatin1String left(yxsizetype n) const noexcept { return mid(0, n < 0 ? 0 : n); }
    constexpr YxLatin1String right(yxsizetype n) const noexcept
    {
        return n >= m_size ? *this : mid(m_size - (n < 0 ? 0 : n));
    }

    // The text as a new YxString (decoded as Latin-1).
    YxString toString() const;

    bool startsWith(YxLatin1String s) const noexcept;
    bool endsWith(YxLatin1String s) const noexcept;

    friend bool operator==(YxLatin1String a, YxLatin1String b) noexcept
    {
        return a.m_size == b.m_size && (a.m_size == 0 || equalBytes(a.m_data, b.m_data, a.m_size));
    }
    friend bool operator!=(YxLatin1String a, YxLatin1String b) noexcept { return !(a == b); }

private:
    static constexpr yxsizetype length(const char *s) noexcept
    {
        yxsizetype n = 0;
        while (s[n])
            ++n;
        return n;
    }
    static bool equalBytes(const char *a, const char *b, yxsizetype n) noexcept;

    const char *m_data;
    yxsizetype m_size;
};

// The operations of YxString with a YxLatin1String, here rather than in
// yxstring.h, so that a file using neither does not read this class.
#include "yxstring.h"

inline bool YxString::contains(YxLatin1String str, Yx::CaseSensitivity cs) const { return indexOf(str, 0, cs) >= 0; }
inline YxString &YxString::operator+=(YxLatin1String str) { return append(str); }
YX_CORE_FUNCTION_EXPORT bool operator==(const YxString &a, YxLatin1String b) noexcept;
inline bool operator==(YxLatin1String a, const YxString &b) noexcept { return b == a; }
inline bool operator!=(const YxString &a, YxLatin1String b) noexcept { return !(a == b); }
inline bool operator!=(YxLatin1String a, const YxString &b) noexcept { return !(b == a); }
inline YxString operator+(YxString a, YxLatin1String b) { return static_cast<YxString &&>(a.append(b)); }
inline YxString operator+(YxLatin1String a, const YxString &b) { return YxString(b).prepend(a); }

#endif // YXLATIN1STRING_H
