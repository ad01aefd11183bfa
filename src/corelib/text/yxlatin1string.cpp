/*
 * Builds a borrowed Latin-1 view over a byte array, makes an owning string from such a view and
 * compares its ends byte by byte.
 */
#include "yxlatin1string.h"

#include "yxbytearray.h"
#include "yxstring.h"

#include <cstring>

YxLatin1String::YxLatin1String(const YxByteArray &bytes) noexcept
    : YxTextView(bytes.isNull() ? nullptr : bytes.constData(), bytes.size())
{
}

YxString YxLatin1String::toString() const
{
    return YxString(*this);
}

bool YxLatin1String::startsWith(YxLatin1String s) const noexcept
{
    return s.m_size <= m_size && (s.m_size == 0 || equalBytes(m_data, s.m_data, s.m_size));
}

bool YxLatin1String::endsWith(YxLatin1String s) const noexcept
{
    // The size test comes first, so the pointer never moves before the text.
    return s.m_size <= m_size
           && (s.m_size == 0 || equalBytes(m_data + m_size - s.m_size, s.m_data, s.m_size));
}

bool YxLatin1String::equalBytes(const char *a, const char *b, yxsizetype n) noexcept
{
    return std::memcmp(a, b, size_t(n)) == 0;
}
