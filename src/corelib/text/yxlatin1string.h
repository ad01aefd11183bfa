// yxlatin1string.h - YxLatin1String, a borrowed Latin-1 text: a pointer to
// 8-bit characters and a length. It does not own or copy the bytes, so the
// text must outlive it. Its operations with YxString are at the end of this
// header, those with YxStringView in yxstringview.h.
#ifndef YXLATIN1STRING_H
#define YXLATIN1STRING_H

#include "yxchar.h"

class YxString;
class YxByteArray;

// What the borrowed texts YxLatin1String and YxStringView (View) share: a
// pointer to Char units, a length, and slices that are views of the same kind.
// Not a type of its own (its constructor is for them alone); outside any
// namespace, so that lookup by argument finds nothing new for the two.
template <typename Char, typename View>
class YX_CORE_EXPORT YxTextView
{
public:
    constexpr yxsizetype size() const noexcept { return m_size; }
    constexpr yxsizetype length() const noexcept { return m_size; }
    constexpr bool isNull() const noexcept { return m_data == nullptr; }
    constexpr bool isEmpty() const noexcept { return m_size == 0; }
    constexpr YxChar at(yxsizetype i) const { return YxChar(m_data[i]); }
    constexpr YxChar operator[](yxsizetype i) const { return at(i); }
    constexpr YxChar front() const { return at(0); }
    constexpr YxChar back() const { return at(m_size - 1); }

    // Clamped, never asserted; a negative position counts as 0 without
    // shortening the slice.
    constexpr View mid(yxsizetype pos, yxsizetype n = -1) const noexcept
    {
        if (pos < 0)
            pos = 0;
        if (pos > m_size)
            pos = m_size;
        if (n < 0 || n > m_size - pos)
            n = m_size - pos;
        return View(m_data + pos, n);
    }
    constexpr View left(yxsizetype n) const noexcept { return mid(0, n < 0 ? 0 : n); }
    constexpr View right(yxsizetype n) const noexcept { return mid(n < m_size ? m_size - (n < 0 ? 0 : n) : 0); }
    // A negative n chops nothing (m_size - n could overflow).
    constexpr View chopped(yxsizetype n) const noexcept { return left(n < 0 ? m_size : m_size - n); }
    constexpr View first(yxsizetype n) const noexcept { return left(n); }
    constexpr View last(yxsizetype n) const noexcept { return right(n); }
    constexpr View sliced(yxsizetype pos, yxsizetype n = -1) const noexcept { return mid(pos, n); }

protected:
    constexpr YxTextView(const Char *data, yxsizetype size) noexcept : m_data(data), m_size(size) {}
    // Of a NUL-terminated text; 0 for a null pointer.
    static constexpr yxsizetype length(const Char *s) noexcept
    {
        yxsizetype n = 0;
        while (s && s[n])
            ++n;
        return n;
    }

    const Char *m_data;
    yxsizetype m_size;
};

class YX_CORE_EXPORT YxLatin1String : public YxTextView<char, YxLatin1String>
{
public:
    constexpr YxLatin1String() noexcept : YxTextView(nullptr, 0) {}
    constexpr explicit YxLatin1String(const char *s) noexcept : YxTextView(s, length(s)) {}
    // size -1: s is NUL-terminated.
    constexpr YxLatin1String(const char *s, yxsizetype size) noexcept : YxTextView(s, size < 0 ? length(s) : size) {}
    constexpr YxLatin1String(const char *first, const char *last) noexcept : YxTextView(first, last - first) {}
    explicit YxLatin1String(const YxByteArray &bytes) noexcept;

    constexpr const char *latin1() const noexcept { return m_data; }
    constexpr const char *data() const noexcept { return m_data; }
    constexpr const char *begin() const noexcept { return m_data; }
    constexpr const char *end() const noexcept { return m_data + m_size; }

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
    static bool equalBytes(const char *a, const char *b, yxsizetype n) noexcept;
};

// The operations of YxString with a YxLatin1String, here rather than in
// yxstring.h, so that a file using neither does not read this class.
#include "yxstring.h"

YX_CORE_FUNCTION_EXPORT bool operator==(const YxString &a, YxLatin1String b) noexcept;
inline bool operator==(YxLatin1String a, const YxString &b) noexcept { return b == a; }
inline bool operator!=(const YxString &a, YxLatin1String b) noexcept { return !(a == b); }
inline bool operator!=(YxLatin1String a, const YxString &b) noexcept { return !(b == a); }
inline YxString operator+(YxLatin1String a, const YxString &b) { return YxString(b).prepend(a); }

#endif // YXLATIN1STRING_H
