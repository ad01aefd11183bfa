// yxchar.h - YxChar, one UTF-16 code unit.
//
// Character classes and case mapping cover Latin-1 and the common letter
// blocks (Latin Extended, Greek, Cyrillic, Armenian, fullwidth forms); every
// other code point is answered conservatively (never a crash, never a wrong
// "letter" for a surrogate or a control code).
#ifndef YXCHAR_H
#define YXCHAR_H

#include "yxglobal.h"

// Wraps a single char16_t, so a code point above U+FFFF takes two objects, a high and a low
// surrogate. Constructors narrow their argument to 16 bits without checking it, and a lone
// surrogate is a legal value. Text code tests a unit with the surrogate predicates, joins a pair
// with surrogateToUcs4() and passes the result to the static char32_t overloads. In the other
// direction, requiresSurrogates() decides whether a code point must be split by highSurrogate()
// and lowSurrogate().
class YX_CORE_EXPORT YxChar
{
public:
    enum SpecialCharacter : char16_t {
        Null = 0x0000,
        Tabulation = 0x0009,
        LineFeed = 0x000a,
        FormFeed = 0x000c,
        CarriageReturn = 0x000d,
        Space = 0x0020,
        Nbsp = 0x00a0,
        ReplacementCharacter = 0xfffd,
        ByteOrderMark = 0xfeff,
        // The highest value one unit can hold, not the end of Unicode, which is U+10FFFF.
        LastValidCodePoint = 0xffff
    };

    constexpr YxChar() noexcept : ucs(0) {}
    constexpr YxChar(char16_t c) noexcept : ucs(c) {}
    // Exact match for the enumerators, so overload resolution need not choose among the integer
    // constructors.
    constexpr YxChar(SpecialCharacter c) noexcept : ucs(char16_t(c)) {}
    // A char is taken as Latin-1.
    constexpr YxChar(char c) noexcept : ucs(char16_t(static_cast<unsigned char>(c))) {}
    constexpr YxChar(unsigned char c) noexcept : ucs(char16_t(c)) {}
    // A negative value wraps modulo 65536: -1 becomes 0xffff.
    constexpr YxChar(short c) noexcept : ucs(char16_t(c)) {}
    constexpr YxChar(unsigned short c) noexcept : ucs(char16_t(c)) {}
    // Only the low 16 bits are kept.
    constexpr YxChar(int c) noexcept : ucs(char16_t(c & 0xffff)) {}
    // U+1F600 would become 0xf600, an unrelated character, so split such values into surrogates
    // first.
    constexpr YxChar(unsigned int c) noexcept : ucs(char16_t(c & 0xffff)) {}

    static constexpr YxChar fromLatin1(char c) noexcept { return YxChar(c); }
    static constexpr YxChar fromUcs2(char16_t c) noexcept { return YxChar(c); }

    constexpr char16_t unicode() const noexcept { return ucs; }
    char16_t &unicode() noexcept { return ucs; }
    // The Latin-1 byte, or 0 for a character above U+00FF.
    constexpr char toLatin1() const noexcept { return ucs > 0xff ? '\0' : char(ucs); }

    constexpr bool isNull() const noexcept { return ucs == 0; }
    // The member forms see one unit only; half of a surrogate pair cannot be classified as the
    // character it belongs to.
    bool isSpace() const noexcept;
    bool isDigit() const noexcept;
    bool isNumber() const noexcept;
    bool isLetter() const noexcept;
    bool isLetterOrNumber() const noexcept;
    bool isPrint() const noexcept;
    bool isPunct() const noexcept;
    bool isUpper() const noexcept;
    bool isLower() const noexcept;
    // 0..9 for a decimal digit, -1 otherwise.
    int digitValue() const noexcept;
    // The result is one unit as well, so a mapping that expands, such as sharp s to "SS", cannot
    // be expressed.
    YxChar toUpper() const noexcept;
    YxChar toLower() const noexcept;

    constexpr bool isHighSurrogate() const noexcept { return isHighSurrogate(char32_t(ucs)); }
    constexpr bool isLowSurrogate() const noexcept { return isLowSurrogate(char32_t(ucs)); }
    constexpr bool isSurrogate() const noexcept { return isSurrogate(char32_t(ucs)); }

    // The mask keeps all bits above the low ten, so a code point such as 0x1d800 does not pass for
    // 0xd800.
    static constexpr bool isHighSurrogate(char32_t c) noexcept { return (c & 0xfffffc00u) == 0xd800u; }
    static constexpr bool isLowSurrogate(char32_t c) noexcept { return (c & 0xfffffc00u) == 0xdc00u; }
    // Below 0xd800 the unsigned subtraction wraps to a huge value, so one comparison checks both
    // ends of 0xd800..0xdfff.
    static constexpr bool isSurrogate(char32_t c) noexcept { return c - 0xd800u < 2048u; }
    static constexpr bool requiresSurrogates(char32_t c) noexcept { return c >= 0x10000u; }
    static constexpr char32_t surrogateToUcs4(char16_t high, char16_t low) noexcept
    {
        // The constant removes both surrogate bases and adds back 0x10000: 0xd83d, 0xde00 gives
        // 0x1f600. The units must be a valid high and low, in that order; nothing is checked here.
        return (char32_t(high) << 10) + low - ((0xd800u << 10) + 0xdc00u - 0x10000u);
    }
    static constexpr char32_t surrogateToUcs4(YxChar high, YxChar low) noexcept
    {
        return surrogateToUcs4(high.ucs, low.ucs);
    }
    // 0xd7c0 is 0xd800 - (0x10000 >> 10), which folds in the 0x10000 offset: 0x1f600 gives 0x7d +
    // 0xd7c0 = 0xd83d. Meaningful only when requiresSurrogates(c) holds.
    static constexpr char16_t highSurrogate(char32_t c) noexcept { return char16_t((c >> 10) + 0xd7c0u); }
    static constexpr char16_t lowSurrogate(char32_t c) noexcept { return char16_t((c % 0x400u) + 0xdc00u); }

    // Code point forms, usable on full UCS-4 values.
    static bool isSpace(char32_t c) noexcept;
    static bool isDigit(char32_t c) noexcept;
    static bool isNumber(char32_t c) noexcept;
    static bool isLetter(char32_t c) noexcept;
    static bool isLetterOrNumber(char32_t c) noexcept;
    static bool isPrint(char32_t c) noexcept;
    static bool isPunct(char32_t c) noexcept;
    static bool isUpper(char32_t c) noexcept;
    static bool isLower(char32_t c) noexcept;
    static int digitValue(char32_t c) noexcept;
    static char32_t toUpper(char32_t c) noexcept;
    static char32_t toLower(char32_t c) noexcept;

    friend constexpr bool operator==(YxChar a, YxChar b) noexcept { return a.ucs == b.ucs; }
    friend constexpr bool operator!=(YxChar a, YxChar b) noexcept { return a.ucs != b.ucs; }
    // Orders by code unit, not code point: the surrogates of U+10000 sort before U+FFFD.
    friend constexpr bool operator<(YxChar a, YxChar b) noexcept { return a.ucs < b.ucs; }
    friend constexpr bool operator<=(YxChar a, YxChar b) noexcept { return a.ucs <= b.ucs; }
    friend constexpr bool operator>(YxChar a, YxChar b) noexcept { return a.ucs > b.ucs; }
    friend constexpr bool operator>=(YxChar a, YxChar b) noexcept { return a.ucs >= b.ucs; }

private:
    // The sole data member; another one, or a virtual function, would break the size assertion
    // below.
    char16_t ucs;
};

static_assert(sizeof(YxChar) == sizeof(char16_t), "YxChar must overlay a UTF-16 code unit");

#endif // YXCHAR_H
