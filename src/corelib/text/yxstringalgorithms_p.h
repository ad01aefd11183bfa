// yxstringalgorithms_p.h - the UTF-16 searching, comparing and encoding
// routines behind YxString, YxStringView and YxLatin1String.
#ifndef YXSTRINGALGORITHMS_P_H
#define YXSTRINGALGORITHMS_P_H

#include "yxglobal.h"
#include "yxnamespace.h"

#include <string>

namespace YxPrivate {

// Simple case folding of one code unit (surrogates are left alone).
char16_t foldCase(char16_t c) noexcept;

// Index of needle in hay at or after from (negative from counts from the
// end), -1 if absent. An empty needle is found at from.
yxsizetype findString(const char16_t *hay, yxsizetype n, const char16_t *needle, yxsizetype m,
                      yxsizetype from, Yx::CaseSensitivity cs) noexcept;
yxsizetype findLatin1(const char16_t *hay, yxsizetype n, const char *needle, yxsizetype m,
                      yxsizetype from, Yx::CaseSensitivity cs) noexcept;
// The last occurrence starting at or before from (negative: from the end).
yxsizetype findStringBackwards(const char16_t *hay, yxsizetype n, const char16_t *needle,
                               yxsizetype m, yxsizetype from, Yx::CaseSensitivity cs) noexcept;

int compareStrings(const char16_t *a, yxsizetype n, const char16_t *b, yxsizetype m,
                   Yx::CaseSensitivity cs) noexcept;
int compareLatin1(const char16_t *a, yxsizetype n, const char *b, yxsizetype m,
                  Yx::CaseSensitivity cs) noexcept;

// UTF-8 to UTF-16; writes at most n units to out and returns the count.
// Malformed input becomes one U+FFFD per maximal ill-formed subpart.
yxsizetype decodeUtf8(const char *in, yxsizetype n, char16_t *out) noexcept;
std::string encodeUtf8(const char16_t *in, yxsizetype n);
std::string encodeLatin1(const char16_t *in, yxsizetype n);

// Whole-text number parsing of UTF-16 text (ASCII digits only).
bool utf16ToAscii(const char16_t *in, yxsizetype n, std::string *out);

size_t hashUtf16(const char16_t *in, yxsizetype n, size_t seed) noexcept;

} // namespace YxPrivate

#endif // YXSTRINGALGORITHMS_P_H
