// yxstringview.h - YxStringView, a borrowed UTF-16 text: a pointer to code
// units and a length. Cheap to pass by value; it neither owns nor copies the
// data, so the viewed string must outlive it. Constructible from YxString
// (implicitly), from u"" literals and from pointer and length.
#ifndef YXSTRINGVIEW_H
#define YXSTRINGVIEW_H

#include "yxchar.h"
#include "yxlatin1string.h"
#include "yxnamespace.h"

class YxString;
class YxByteArray;

class YX_CORE_EXPORT YxStringView
{
public:
    constexpr YxStringView() noexcept : m_data(nullptr), m_size(0) {}
    constexpr YxStringView(decltype(nullptr)) noexcept : m_data(nullptr), m_size(0) {}
    // A NUL-terminated UTF-16 text, such as a u"" literal.
    constexpr YxStringView(const char16_t *str) noexcept : m_data(str), m_size(str ? length(str) : 0) {}
    constexpr YxStringView(const char16_t *str, yxsizetype size) noexcept : m_data(str), m_size(size) {}
    YxStringView(const YxChar *str, yxsizetype size) noexcept
        : m_data(reinterpret_cast<const char16_t *>(str)), m_size(size)
    {
    }
    // Defined in yxstring.h; a null YxString gives a null view.
    inline YxStringView(const YxString &str) noexcept;

    constexpr const char16_t *utf16() const noexcept { return m_data; }
    const YxChar *data() const noexcept { return reinterpret_cast<const YxChar *>(m_data); }
    const YxChar *constData() const noexcept { return data(); }
    constexpr yxsizetype size() const noexcept { return m_size; }
    constexpr yxsizetype length() const noexcept { return m_size; }
    constexpr bool isNull() const noexcept { return m_data == nullptr; }
    constexpr bool isEmpty() const noexcept { return m_size == 0; }
    constexpr YxChar at(yxsizetype i) const { return YxChar(m_data[i]); }
    constexpr YxChar operator[](yxsizetype i) const { return at(i); }
    YxChar front() const { return at(0); }
    YxChar back() const { return at(m_size - 1); }
    const YxChar *begin() const noexcept { return data(); }
    const YxChar *end() const noexcept { return data() + m_size; }

    // Clamped, never asserted.
    constexpr YxStringView mid(yxsizetype pos, yxsizetype n = -1) const noexcept
    {
        if (pos < 0)
            pos = 0;
        if (pos > m_size)
            pos = m_size;
        if (n < 0 || n > m_size - pos)
            n = m_size - pos;
        return YxStringView(m_data + pos, n);
    }
    constexpr YxStringView left(yxsizetype n) const noexcept { return mid(0, n < 0 ? 0 : n); }
    constexpr YxStringView right(yxsizetype n) const noexcept
    {
        return n >= m_size ? *this : mid(m_size - (n < 0 ? 0 : n));
    }
    constexpr YxStringView chopped(yxsizetype n) const noexcept { return left(m_size - n); }
    constexpr YxStringView first(yxsizetype n) const noexcept { return left(n); }
    constexpr YxStringView last(yxsizetype n) const noexcept { return right(n); }
    constexpr YxStringView sliced(yxsizetype pos, yxsizetype n = -1) const noexcept { return mid(pos, n); }
    YxStringView trimmed() const noexcept;

    YxString toString() const;
    YxByteArray toUtf8() const;
    YxByteArray toLatin1() const;
    YxByteArray toLocal8Bit() const;

    bool startsWith(YxStringView s, Yx::CaseSensitivity cs = Yx::CaseSensitive) const noexcept;
    bool startsWith(YxLatin1String s, Yx::CaseSensitivity cs = Yx::CaseSensitive) const noexcept;
    bool startsWith(YxChar c, Yx::CaseSensitivity cs = Yx::CaseSensitive) const noexcept;
    bool endsWith(YxStringView s, Yx::CaseSensitivity cs = Yx::CaseSensitive) const noexcept;
    bool endsWith(YxLatin1String s, Yx::CaseSensitivity cs = Yx::CaseSensitive) const noexcept;
    bool endsWith(YxChar c, Yx::CaseSensitivity cs = Yx::CaseSensitive) const noexcept;
    yxsizetype indexOf(YxChar c, yxsizetype from = 0, Yx::CaseSensitivity cs = Yx::CaseSensitive) const noexcept;
    yxsizetype indexOf(YxStringView s, yxsizetype from = 0, Yx::CaseSensitivity cs = Yx::CaseSensitive) const noexcept;
    yxsizetype indexOf(YxLatin1String s, yxsizetype from = 0, Yx::CaseSensitivity cs = Yx::CaseSensitive) const noexcept;
    yxsizetype lastIndexOf(YxChar c, yxsizetype from = -1, Yx::CaseSensitivity cs = Yx::CaseSensitive) const noexcept;
    yxsizetype lastIndexOf(YxStringView s, yxsizetype from = -1, Yx::CaseSensitivity cs = Yx::CaseSensitive) const noexcept;
    bool contains(YxChar c, Yx::CaseSensitivity cs = Yx::CaseSensitive) const noexcept { return indexOf(c, 0, cs) >= 0; }
    bool contains(YxStringView s, Yx::CaseSensitivity cs = Yx::CaseSensitive) const noexcept { return indexOf(s, 0, cs) >= 0; }
    bool contains(YxLatin1String s, Yx::CaseSensitivity cs = Yx::CaseSensitive) const noexcept { return indexOf(s, 0, cs) >= 0; }

    // Negative, zero or positive; code unit order, shorter first on a tie.
    int compare(YxStringView other, Yx::CaseSensitivity cs = Yx::CaseSensitive) const noexcept;
    int compare(YxLatin1String other, Yx::CaseSensitivity cs = Yx::CaseSensitive) const noexcept;

    int toInt(bool *ok = nullptr, int base = 10) const;
    long long toLongLong(bool *ok = nullptr, int base = 10) const;
    double toDouble(bool *ok = nullptr) const;

private:
    static constexpr yxsizetype length(const char16_t *s) noexcept
    {
        yxsizetype n = 0;
        while (s[n])
            ++n;
        return n;
    }

    const char16_t *m_data;
    yxsizetype m_size;
};

YX_CORE_FUNCTION_EXPORT bool operator==(YxStringView a, YxStringView b) noexcept;
YX_CORE_FUNCTION_EXPORT bool operator==(YxStringView a, YxLatin1String b) noexcept;
inline bool operator==(YxLatin1String a, YxStringView b) noexcept { return b == a; }
inline bool operator!=(YxStringView a, YxStringView b) noexcept { return !(a == b); }
inline bool operator!=(YxStringView a, YxLatin1String b) noexcept { return !(a == b); }
inline bool operator!=(YxLatin1String a, YxStringView b) noexcept { return !(b == a); }
inline bool operator<(YxStringView a, YxStringView b) noexcept { return a.compare(b) < 0; }
inline bool operator<=(YxStringView a, YxStringView b) noexcept { return a.compare(b) <= 0; }
inline bool operator>(YxStringView a, YxStringView b) noexcept { return a.compare(b) > 0; }
inline bool operator>=(YxStringView a, YxStringView b) noexcept { return a.compare(b) >= 0; }

YX_CORE_FUNCTION_EXPORT size_t yxHash(YxStringView key, size_t seed = 0) noexcept;

// The operations of YxString with a YxStringView, here rather than in
// yxstring.h, so that a file using neither does not read this class.
#include "yxstring.h"

inline YxStringView::YxStringView(const YxString &str) noexcept
    : m_data(str.isNull() ? nullptr : str.utf16()), m_size(str.size())
{
}
inline bool YxString::contains(YxStringView str, Yx::CaseSensitivity cs) const { return indexOf(str, 0, cs) >= 0; }
inline YxString &YxString::operator+=(YxStringView str) { return append(str); }
inline YxString operator+(YxString a, YxStringView b) { return static_cast<YxString &&>(a.append(b)); }

#endif // YXSTRINGVIEW_H
