/*
 * Turns numbers into text and text into numbers with the conventions of the "C" locale, and hashes
 * raw bytes. Integers go through digit loops written here: both integer parsers share
 * parseMagnitude(), which yields a sign and an unsigned magnitude, and then apply their own range
 * check. Doubles and printf formats go to the C library, tied by CLocaleScope or strtod_l() to one
 * "C" locale object shared by the process. The parsers write *out only on success.
 */
#include "yxnumeric_p.h"

#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <stdlib.h>

namespace {

locale_t cLocale()
{
    // Made once, on first use, and never freed. newlocale() gives 0 on failure; CLocaleScope then
    // leaves the thread's locale as it is.
    static const locale_t loc = newlocale(LC_ALL_MASK, "C", locale_t(0));
    return loc;
}

// Runs printf-family code with the "C" locale on this thread only.
struct CLocaleScope
{
    locale_t previous;
    CLocaleScope() : previous(cLocale() ? uselocale(cLocale()) : locale_t(0)) {}
    ~CLocaleScope()
    {
        if (previous)
            uselocale(previous);
    }
};

bool isAsciiSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

void trim(const char *&s, size_t &n)
{
    while (n > 0 && isAsciiSpace(*s)) {
        ++s;
        --n;
    }
    while (n > 0 && isAsciiSpace(s[n - 1]))
        --n;
}

int digitOf(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z')
        return c - 'A' + 10;
    return 99;
}

// Sign, prefix and digits; *negative tells the sign.
bool parseMagnitude(const char *s, size_t n, int base, bool *negative, unsigned long long *out)
{
    trim(s, n);
    *negative = false;
    // One sign at most, directly before the digits: "- 5" fails in the loop below, as digitOf(' ')
    // is 99.
    if (n > 0 && (*s == '+' || *s == '-')) {
        *negative = *s == '-';
        ++s;
        --n;
    }
    // In base 0 or 16 a bare "0x" leaves no digits and is refused by the n == 0 test. In base 0,
    // "010" is octal 8, while a lone "0" is decimal.
    const bool hexPrefix = n >= 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X');
    if (base == 0) {
        if (hexPrefix) {
            base = 16;
            s += 2;
            n -= 2;
        } else if (n > 1 && s[0] == '0') {
            base = 8;
        } else {
            base = 10;
        }
    } else if (base == 16 && hexPrefix) {
        s += 2;
        n -= 2;
    }
    if (base < 2 || base > 36 || n == 0)
        return false;
    unsigned long long value = 0;
    for (size_t i = 0; i < n; ++i) {
        const int digit = digitOf(s[i]);
        if (digit >= base)
            return false;
        // Tested before multiplying, since the product could wrap. In base 10, after
        // 1844674407370955161 a digit 5 still fits 64 bits and a 6 is refused.
        if (value > (~0ull - unsigned(digit)) / unsigned(base))
            return false;
        value = value * unsigned(base) + unsigned(digit);
    }
    *out = value;
    return true;
}

} // namespace

namespace YxPrivate {

std::string formatInteger(unsigned long long magnitude, bool negative, int base)
{
    if (base < 2 || base > 36)
        base = 10;
    // Base 2 needs up to 64 digits and a sign. Digits are written backwards from the end, lowest
    // first; the do-while makes zero come out as "0".
    char buf[72];
    char *p = buf + sizeof buf;
    do {
        const unsigned digit = unsigned(magnitude % unsigned(base));
        *--p = char(digit < 10 ? '0' + digit : 'a' + digit - 10);
        magnitude /= unsigned(base);
    } while (magnitude);
    if (negative)
        *--p = '-';
    return std::string(p, size_t(buf + sizeof buf - p));
}

std::string formatDouble(double v, char format, int precision)
{
    if (format != 'e' && format != 'E' && format != 'f' && format != 'g' && format != 'G')
        format = 'g';
    if (std::isnan(v))
        return (format == 'E' || format == 'G') ? "NAN" : "nan";
    if (std::isinf(v)) {
        const char *text = (format == 'E' || format == 'G') ? "INF" : "inf";
        return v < 0 ? std::string("-") + text : std::string(text);
    }
    CLocaleScope scope;
    const char conversion[] = {'%', '.', '*', format, '\0'};
    // Measures first, then prints into a string of that size; the terminator falls on the string's
    // own.
    auto print = [&](int prec) {
        const int len = std::snprintf(nullptr, 0, conversion, prec, v);
        std::string out(size_t(len > 0 ? len : 0), '\0');
        std::snprintf(&out[0], out.size() + 1, conversion, prec, v);
        return out;
    };
    if (precision >= 0)
        return print(precision > 1000 ? 1000 : precision);
    // Shortest text that reads back as v: at most 17 significant digits
    // ('f' may need more places for tiny values, hence the larger bound).
    const int first = (format == 'g' || format == 'G') ? 1 : 0;
    const int last = (format == 'f') ? 400 : 17;
    // Tries each precision until the text reads back equal: with 'g', 0.1 stops at one digit, 1.0
    // / 3 at sixteen.
    for (int prec = first; prec < last; ++prec) {
        std::string text = print(prec);
        if (::strtod_l(text.c_str(), nullptr, cLocale()) == v)
            return text;
    }
    return print(last);
}

bool parseSigned(const char *s, size_t n, int base, long long *out)
{
    bool negative;
    unsigned long long mag;
    if (!parseMagnitude(s, n, base, &negative, &mag))
        return false;
    if (negative) {
        // The negative side reaches one further: a magnitude of 2^63 is the lowest long long,
        // which negating a positive long long cannot give.
        if (mag > 0x8000000000000000ull)
            return false;
        *out = mag == 0x8000000000000000ull ? (-0x7fffffffffffffffll - 1) : -static_cast<long long>(mag);
    } else {
        if (mag > 0x7fffffffffffffffull)
            return false;
        *out = static_cast<long long>(mag);
    }
    return true;
}

bool parseUnsigned(const char *s, size_t n, int base, unsigned long long *out)
{
    bool negative;
    unsigned long long mag;
    // Any minus sign is refused, even in "-0".
    if (!parseMagnitude(s, n, base, &negative, &mag) || negative)
        return false;
    *out = mag;
    return true;
}

bool parseDouble(const char *s, size_t n, double *out)
{
    trim(s, n);
    if (n == 0)
        return false;
    // strtod needs a terminated text and must not run past n.
    std::string text(s, n);
    if (text.find('\0') != std::string::npos)
        return false;
    char *end = nullptr;
    errno = 0;
    const double v = ::strtod_l(text.c_str(), &end, cLocale());
    if (end != text.c_str() + text.size())
        return false;
    // ERANGE covers underflow too, so only the infinite result is refused: "1e999" fails, while
    // "1e-999" yields its tiny or zero value.
    if (errno == ERANGE && std::isinf(v))
        return false;
    *out = v;
    return true;
}

std::string vformat(const char *format, va_list ap)
{
    CLocaleScope scope;
    char small[512];
    va_list copy;
    // An argument list can be walked only once: the copy serves the first pass, ap the second. Up
    // to 511 characters fit small beside the terminator.
    va_copy(copy, ap);
    const int len = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    if (len < 0)
        return std::string();
    if (size_t(len) < sizeof small)
        return std::string(small, size_t(len));
    std::string out(size_t(len), '\0');
    std::vsnprintf(&out[0], out.size() + 1, format, ap);
    return out;
}

size_t hashBytes(const void *data, size_t size, size_t seed) noexcept
{
    const unsigned char *p = static_cast<const unsigned char *>(data);
    unsigned long long h = 0xcbf29ce484222325ull ^ (seed * 0x9e3779b97f4a7c15ull);
    for (size_t i = 0; i < size; ++i) {
        h ^= p[i];
        h *= 0x100000001b3ull;
    }
    // Mixes the high bits into the low ones, so that a hash cut to few bits still depends on the
    // whole state.
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    return size_t(h);
}

} // namespace YxPrivate
