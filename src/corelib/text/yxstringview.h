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

class YX_CORE_EXPORT YxStringView : public YxTextView<char16_t, YxStringView>
{
public:
    constexpr YxStringView() noexcept : YxTextView(nullptr, 0) {}
    constexpr YxStringView(decltype(nullptr)) noexcept : YxTextView(nullptr, 0) {}
    // A NUL-terminated UTF-16 text, such as a u"" literal.
    constexpr YxStringView(const char16_t *str) noexcept : YxTextView(str, length(str)) {}
    constexpr YxStringView(const char16_t *str, yxsizetype size) noexcept : YxTextView(str, size) {}
    YxStringView(const YxChar *str, yxsizetype size) noexcept
        : YxTextView(reinterpret_cast<const char16_t *>(str), size)
    {
    }
    // Defined in yxstring.h; a null YxString gives a null view.
    inline YxStringView(const YxString &str) noexcept;

    constexpr const char16_t *utf16() const noexcept { return m_data; }
    const YxChar *data() const noexcept { return reinterpret_cast<const YxChar *>(m_data); }
    const YxChar *constData() const noexcept { return data(); }
    const YxChar *begin() const noexcept { return data(); }
    const YxChar *end() const noexcept { return data() + m_size; }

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
    : YxTextView(str.isNull() ? nullptr : str.utf16(), str.size())
{
}
inline YxString operator+(YxString a, YxStringView b) { return static_cast<YxString &&>(a.append(b)); }

#endif // YXSTRINGVIEW_H
