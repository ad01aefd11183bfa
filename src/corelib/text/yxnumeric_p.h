// yxnumeric_p.h - number <-> text helpers shared by YxByteArray and
// YxString. Always the "C" conventions, whatever the process locale.
#ifndef YXNUMERIC_P_H
#define YXNUMERIC_P_H

#include "yxglobal.h"

#include <string>

namespace YxPrivate {

// Digits of value in base 2..36 (lower case), with a leading '-' when
// negative is set. An invalid base formats in base 10.
std::string formatInteger(unsigned long long magnitude, bool negative, int base);
inline std::string formatSigned(long long v, int base)
{
    const bool neg = v < 0;
    const unsigned long long mag = neg ? 0ull - static_cast<unsigned long long>(v)
                                       : static_cast<unsigned long long>(v);
    return formatInteger(mag, neg, base);
}

// printf-style 'e', 'E', 'f', 'g', 'G' (anything else acts as 'g');
// precision < 0 gives the shortest text that reads back exactly.
std::string formatDouble(double v, char format, int precision);

// The whole of [s, s + n) as an integer, surrounding ASCII whitespace
// allowed. base 0 detects 0x and leading-0 octal; base 16 accepts a 0x
// prefix. Returns false on junk, an empty text or overflow of 64 bits.
bool parseSigned(const char *s, size_t n, int base, long long *out);
bool parseUnsigned(const char *s, size_t n, int base, unsigned long long *out);
bool parseDouble(const char *s, size_t n, double *out);

// vsnprintf into a std::string, with the "C" locale's conventions.
std::string vformat(const char *format, va_list ap);

// FNV-1a with a final mix; seed folds in first.
size_t hashBytes(const void *data, size_t size, size_t seed) noexcept;

} // namespace YxPrivate

#endif // YXNUMERIC_P_H
