/*
 * Searches, orders, hashes and converts UTF-16 text given as a pointer and a length, so nothing
 * here depends on a terminating NUL. Case-insensitive work goes through foldCase one code unit at
 * a time, and equal units are settled before any folding is tried. The Latin-1 variants widen each
 * byte through unsigned char and then follow the same steps as the UTF-16 ones. The converters
 * substitute a replacement for input they cannot carry over, except utf16ToAscii, which reports
 * failure. No state is kept between calls.
 */
#include "yxstringalgorithms_p.h"

#include "yxchar.h"
#include "yxnumeric_p.h"

namespace YxPrivate {

// Going up and then down merges lowercase forms that share one uppercase letter: final sigma
// U+03C2 goes to U+03A3 and then to U+03C3, the ordinary sigma. Lowercasing alone would keep the
// two apart.
char16_t foldCase(char16_t c) noexcept
{
    if (c < 0x80)
        return c >= 'A' && c <= 'Z' ? char16_t(c + 32) : c;
    if (YxChar::isSurrogate(c))
        return c;
    const char32_t folded = YxChar::toLower(YxChar::toUpper(char32_t(c)));
    // The result must fit one unit, so a fold that leaves the 16-bit range is dropped and the unit
    // stands for itself.
    return folded > 0xffff ? c : char16_t(folded);
}

namespace {

inline bool unitsEqual(char16_t a, char16_t b, Yx::CaseSensitivity cs) noexcept
{
    return a == b || (cs == Yx::CaseInsensitive && foldCase(a) == foldCase(b));
}

// A negative start counts from the end and is clamped to 0 when it reaches past the beginning:
// with n = 5, -2 becomes 3 and -9 becomes 0. A start beyond n is passed through for the caller to
// reject.
inline yxsizetype normaliseFrom(yxsizetype from, yxsizetype n) noexcept
{
    if (from < 0)
        from = from + n < 0 ? 0 : from + n;
    return from;
}

} // namespace

yxsizetype findString(const char16_t *hay, yxsizetype n, const char16_t *needle, yxsizetype m,
                      yxsizetype from, Yx::CaseSensitivity cs) noexcept
{
    from = normaliseFrom(from, n);
    if (from > n || m > n - from)
        return (m == 0 && from <= n) ? from : -1;
    // The last start tried is n - m, which keeps hay[i + k] in range. An empty needle matches on
    // the first pass, even at from == n, where no unit is read.
    for (yxsizetype i = from; i + m <= n; ++i) {
        yxsizetype k = 0;
        while (k < m && unitsEqual(hay[i + k], needle[k], cs))
            ++k;
        if (k == m)
            return i;
    }
    return -1;
}

yxsizetype findLatin1(const char16_t *hay, yxsizetype n, const char *needle, yxsizetype m,
                      yxsizetype from, Yx::CaseSensitivity cs) noexcept
{
    from = normaliseFrom(from, n);
    if (from > n || m > n - from)
        return (m == 0 && from <= n) ? from : -1;
    for (yxsizetype i = from; i + m <= n; ++i) {
        yxsizetype k = 0;
        // The cast through unsigned char matters where char is signed: byte 0xE9 must become
        // U+00E9, not the sign-extended 0xFFE9.
        while (k < m && unitsEqual(hay[i + k], char16_t(static_cast<unsigned char>(needle[k])), cs))
            ++k;
        if (k == m)
            return i;
    }
    return -1;
}

yxsizetype findStringBackwards(const char16_t *hay, yxsizetype n, const char16_t *needle,
                               yxsizetype m, yxsizetype from, Yx::CaseSensitivity cs) noexcept
{
    if (from < 0)
        from += n;
    // Unlike the forward search, a negative start that still lies before the text after adding n
    // finds nothing instead of being clamped to 0.
    if (from < 0 || m > n)
        return -1;
    // A match cannot start after n - m, so later starts are pulled back: with n = 5 and m = 2,
    // from = -1 becomes 4 and then 3. Without this the first pass would read beyond hay.
    if (from > n - m)
        from = n - m;
    for (yxsizetype i = from; i >= 0; --i) {
        yxsizetype k = 0;
        while (k < m && unitsEqual(hay[i + k], needle[k], cs))
            ++k;
        if (k == m)
            return i;
    }
    return -1;
}

namespace {

// One code unit of the other text as UTF-16: Latin-1 bytes are the first 256
// code points.
inline char16_t unitAt(const char16_t *text, yxsizetype i) noexcept { return text[i]; }
inline char16_t unitAt(const char *text, yxsizetype i) noexcept
{
    return char16_t(static_cast<unsigned char>(text[i]));
}

// The first differing unit decides, and length counts only when the shorter text is a prefix of
// the other. Case-insensitive order is that of the folded units: 'a' against 'B' gives -1 as 97 <
// 98, while the case-sensitive result is 1 as 97 > 66. Surrogates compare as plain units, so a
// character above U+FFFF sorts before U+E000.
template <typename Other>
int compareUnits(const char16_t *a, yxsizetype n, const Other *b, yxsizetype m,
                 Yx::CaseSensitivity cs) noexcept
{
    const yxsizetype len = n < m ? n : m;
    for (yxsizetype i = 0; i < len; ++i) {
        char16_t x = a[i], y = unitAt(b, i);
        if (x == y)
            continue;
        if (cs == Yx::CaseInsensitive) {
            x = foldCase(x);
            y = foldCase(y);
            if (x == y)
                continue;
        }
        return x < y ? -1 : 1;
    }
    return n == m ? 0 : (n < m ? -1 : 1);
}

} // namespace

int compareStrings(const char16_t *a, yxsizetype n, const char16_t *b, yxsizetype m,
                   Yx::CaseSensitivity cs) noexcept
{
    return compareUnits(a, n, b, m, cs);
}

int compareLatin1(const char16_t *a, yxsizetype n, const char *b, yxsizetype m,
                  Yx::CaseSensitivity cs) noexcept
{
    return compareUnits(a, n, b, m, cs);
}

// The caller provides room for n units. That is enough because each unit written uses up at least
// one input byte, and a surrogate pair uses four.
yxsizetype decodeUtf8(const char *in, yxsizetype n, char16_t *out) noexcept
{
    const unsigned char *p = reinterpret_cast<const unsigned char *>(in);
    yxsizetype i = 0, o = 0;
    while (i < n) {
        const unsigned char b = p[i];
        if (b < 0x80) {
            out[o++] = b;
            ++i;
            continue;
        }
        int need;
        char32_t cp;
        unsigned char lo = 0x80, hi = 0xbf; // allowed range of the second byte
        if (b >= 0xc2 && b <= 0xdf) {
            need = 1;
            cp = b & 0x1f;
        } else if (b >= 0xe0 && b <= 0xef) {
            need = 2;
            cp = b & 0x0f;
            if (b == 0xe0)
                lo = 0xa0; // overlong
            else if (b == 0xed)
                hi = 0x9f; // surrogates
        } else if (b >= 0xf0 && b <= 0xf4) {
            need = 3;
            cp = b & 0x07;
            if (b == 0xf0)
                lo = 0x90; // overlong
            else if (b == 0xf4)
                hi = 0x8f; // above U+10FFFF
        } else {
            // Stray continuation byte, C0/C1 (always overlong), F5..FF.
            out[o++] = YxChar::ReplacementCharacter;
            ++i;
            continue;
        }
        yxsizetype j = i + 1;
        int got = 0;
        for (; got < need && j < n; ++got, ++j) {
            const unsigned char c = p[j];
            // Only the first continuation byte has the narrowed range. E0 80 80 therefore breaks
            // at once: E0 gives one replacement, and each 80 is then read again as a stray byte
            // and gives its own.
            const unsigned char l = got == 0 ? lo : 0x80;
            const unsigned char h = got == 0 ? hi : 0xbf;
            if (c < l || c > h)
                break;
            // Each continuation byte adds six bits: E2 82 AC starts with 2, becomes 0x82 and ends
            // as 0x20AC.
            cp = (cp << 6) | (c & 0x3f);
        }
        if (got < need) {
            // The maximal subpart so far is one error; resume at the byte
            // that broke the sequence.
            out[o++] = YxChar::ReplacementCharacter;
            i = j;
            continue;
        }
        if (cp >= 0x10000) {
            out[o++] = YxChar::highSurrogate(cp);
            out[o++] = YxChar::lowSurrogate(cp);
        } else {
            out[o++] = char16_t(cp);
        }
        i = j;
    }
    return o;
}

std::string encodeUtf8(const char16_t *in, yxsizetype n)
{
    std::string out;
    // Only a starting guess; a unit can need three bytes, and the string grows when it does.
    out.reserve(size_t(n) + size_t(n) / 2);
    for (yxsizetype i = 0; i < n; ++i) {
        char32_t c = in[i];
        if (c < 0x80) {
            out += char(c);
            continue;
        }
        if (YxChar::isSurrogate(c)) {
            if (YxChar::isHighSurrogate(c) && i + 1 < n && YxChar::isLowSurrogate(in[i + 1])) {
                c = YxChar::surrogateToUcs4(char16_t(c), in[i + 1]);
                ++i;
            } else {
                // An unpaired surrogate has no valid UTF-8 form. Only the current unit is
                // consumed, so whatever follows it is still encoded in its own right.
                c = YxChar::ReplacementCharacter;
            }
        }
        if (c < 0x800) {
            out += char(0xc0 | (c >> 6));
            out += char(0x80 | (c & 0x3f));
        } else if (c < 0x10000) {
            out += char(0xe0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3f));
            out += char(0x80 | (c & 0x3f));
        } else {
            out += char(0xf0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3f));
            out += char(0x80 | ((c >> 6) & 0x3f));
            out += char(0x80 | (c & 0x3f));
        }
    }
    return out;
}

std::string encodeLatin1(const char16_t *in, yxsizetype n)
{
    std::string out;
    out.reserve(size_t(n));
    for (yxsizetype i = 0; i < n; ++i) {
        const char16_t c = in[i];
        if (c <= 0xff) {
            out += char(c);
            continue;
        }
        out += '?';
        // One character, one '?': do not double it for a surrogate pair.
        if (YxChar::isHighSurrogate(c) && i + 1 < n && YxChar::isLowSurrogate(in[i + 1]))
            ++i;
    }
    return out;
}

// Returns true with an empty *out when the text is empty or all spaces, so the caller has to deal
// with that case. Spaces between other characters are kept. On false, *out holds the characters
// before the offending one.
bool utf16ToAscii(const char16_t *in, yxsizetype n, std::string *out)
{
    // Unicode spaces around the number are as acceptable as ASCII ones.
    while (n > 0 && YxChar::isSpace(char32_t(*in))) {
        ++in;
        --n;
    }
    while (n > 0 && YxChar::isSpace(char32_t(in[n - 1])))
        --n;
    out->clear();
    out->reserve(size_t(n));
    for (yxsizetype i = 0; i < n; ++i) {
        // An embedded NUL is refused along with non-ASCII units, since code reading the result as
        // a C string would stop there and miss the rest.
        if (in[i] >= 0x80 || in[i] == 0)
            return false;
        *out += char(in[i]);
    }
    return true;
}

size_t hashUtf16(const char16_t *in, yxsizetype n, size_t seed) noexcept
{
    // The length is passed in bytes, two per unit. Units are hashed unfolded, which suits
    // case-sensitive equality only.
    return hashBytes(in, size_t(n) * sizeof(char16_t), seed);
}

} // namespace YxPrivate
