/*
 * Answers queries on a borrowed text by handing its pointer and length to the YxPrivate routines,
 * while conversions and number parsing go through a temporary YxString. Null pointers are replaced
 * by an empty text where they could reach those routines, and a null view compares equal to an
 * empty one because both have length zero. Prefix and suffix tests are equal-length comparisons
 * behind a size check, and the equality operators build on compare.
 */
#include "yxstringview.h"

#include "yxbytearray.h"
#include "yxstring.h"
#include "yxstringalgorithms_p.h"

namespace {

const char16_t emptyText[1] = {0};

inline const char16_t *safe(const char16_t *p)
{
    return p ? p : emptyText;
}

} // namespace

YxStringView YxStringView::trimmed() const noexcept
{
    yxsizetype b = 0, e = m_size;
    while (b < e && YxChar::isSpace(char32_t(m_data[b])))
        ++b;
    // Testing e > b stops this loop when the first one has consumed everything, so an all-space
    // text yields length 0 rather than a negative one.
    while (e > b && YxChar::isSpace(char32_t(m_data[e - 1])))
        --e;
    return mid(b, e - b);
}

YxString YxStringView::toString() const
{
    return YxString(*this);
}

YxByteArray YxStringView::toUtf8() const
{
    // The conversion lives in YxString, so a temporary copy of the text is built first. This can
    // allocate, and the function is not noexcept.
    return toString().toUtf8();
}

YxByteArray YxStringView::toLatin1() const
{
    return toString().toLatin1();
}

YxByteArray YxStringView::toLocal8Bit() const
{
    return toString().toLocal8Bit();
}

bool YxStringView::startsWith(YxStringView s, Yx::CaseSensitivity cs) const noexcept
{
    // The size check must come first: the comparison is told that both sides have s.m_size units
    // and would otherwise read past this view. With equal lengths, 0 means every unit matched. An
    // empty s is a prefix of any view, a null one included.
    return s.m_size <= m_size
           && YxPrivate::compareStrings(safe(m_data), s.m_size, safe(s.m_data), s.m_size, cs) == 0;
}

bool YxStringView::startsWith(YxLatin1String s, Yx::CaseSensitivity cs) const noexcept
{
    return s.size() <= m_size
           && YxPrivate::compareLatin1(safe(m_data), s.size(), s.isNull() ? "" : s.data(), s.size(), cs) == 0;
}

bool YxStringView::startsWith(YxChar c, Yx::CaseSensitivity cs) const noexcept
{
    const char16_t u = c.unicode();
    // m_data needs no substitute here, because m_size > 0 is tested before it is read.
    return m_size > 0 && YxPrivate::compareStrings(m_data, 1, &u, 1, cs) == 0;
}

bool YxStringView::endsWith(YxStringView s, Yx::CaseSensitivity cs) const noexcept
{
    // The comparison starts s.m_size units before the end: for 7 units and a suffix of 3 it begins
    // at index 4. The size check keeps that offset from going negative.
    return s.m_size <= m_size
           && YxPrivate::compareStrings(safe(m_data) + m_size - s.m_size, s.m_size, safe(s.m_data),
                                        s.m_size, cs) == 0;
}

bool YxStringView::endsWith(YxLatin1String s, Yx::CaseSensitivity cs) const noexcept
{
    return s.size() <= m_size
           && YxPrivate::compareLatin1(safe(m_data) + m_size - s.size(), s.size(),
                                       s.isNull() ? "" : s.data(), s.size(), cs) == 0;
}

bool YxStringView::endsWith(YxChar c, Yx::CaseSensitivity cs) const noexcept
{
    const char16_t u = c.unicode();
    return m_size > 0 && YxPrivate::compareStrings(m_data + m_size - 1, 1, &u, 1, cs) == 0;
}

yxsizetype YxStringView::indexOf(YxChar c, yxsizetype from, Yx::CaseSensitivity cs) const noexcept
{
    const char16_t u = c.unicode();
    return YxPrivate::findString(safe(m_data), m_size, &u, 1, from, cs);
}

yxsizetype YxStringView::indexOf(YxStringView s, yxsizetype from, Yx::CaseSensitivity cs) const noexcept
{
    return YxPrivate::findString(safe(m_data), m_size, safe(s.m_data), s.m_size, from, cs);
}

yxsizetype YxStringView::indexOf(YxLatin1String s, yxsizetype from, Yx::CaseSensitivity cs) const noexcept
{
    return YxPrivate::findLatin1(safe(m_data), m_size, s.isNull() ? "" : s.data(), s.size(), from, cs);
}

yxsizetype YxStringView::lastIndexOf(YxChar c, yxsizetype from, Yx::CaseSensitivity cs) const noexcept
{
    const char16_t u = c.unicode();
    // The default from of -1 means the last unit, so an ordinary call scans the whole text. In an
    // empty view it stays negative and the result is -1.
    return YxPrivate::findStringBackwards(safe(m_data), m_size, &u, 1, from, cs);
}

yxsizetype YxStringView::lastIndexOf(YxStringView s, yxsizetype from, Yx::CaseSensitivity cs) const noexcept
{
    return YxPrivate::findStringBackwards(safe(m_data), m_size, safe(s.m_data), s.m_size, from, cs);
}

int YxStringView::compare(YxStringView other, Yx::CaseSensitivity cs) const noexcept
{
    return YxPrivate::compareStrings(safe(m_data), m_size, safe(other.m_data), other.m_size, cs);
}

int YxStringView::compare(YxLatin1String other, Yx::CaseSensitivity cs) const noexcept
{
    return YxPrivate::compareLatin1(safe(m_data), m_size, other.isNull() ? "" : other.data(),
                                    other.size(), cs);
}

int YxStringView::toInt(bool *ok, int base) const
{
    return toString().toInt(ok, base);
}

long long YxStringView::toLongLong(bool *ok, int base) const
{
    return toString().toLongLong(ok, base);
}

double YxStringView::toDouble(bool *ok) const
{
    return toString().toDouble(ok);
}

bool operator==(YxStringView a, YxStringView b) noexcept
{
    // Comparing sizes first settles texts of different length without looking at their units,
    // which compare would walk up to the first difference.
    return a.size() == b.size() && a.compare(b) == 0;
}

bool operator==(YxStringView a, YxLatin1String b) noexcept
{
    return a.size() == b.size() && a.compare(b) == 0;
}

size_t yxHash(YxStringView key, size_t seed) noexcept
{
    // Case counts here as it does in operator==, so equal views feed the same units to the hash.
    // Equal keys hash alike only under the same seed.
    return YxPrivate::hashUtf16(safe(key.utf16()), key.size(), seed);
}
