// yxflags.h - YxFlags<Enum>, a type-safe set of enum flag bits.
#ifndef YXFLAGS_H
#define YXFLAGS_H

#include "yxglobal.h"

#include "yxtypetraits.h"

// The set is a single unsigned int, so enumerators are meant to be bit values that fit in it.
// Conversion from Enum and to Int is implicit, while an integer becomes a set only through
// fromInt.
template <typename Enum>
class YxFlags
{
    static_assert(YxTraits::isEnum<Enum>, "YxFlags takes an enumeration");

public:
    using enum_type = Enum;
    using Int = unsigned int;

    constexpr YxFlags() noexcept : i(0) {}
    constexpr YxFlags(Enum f) noexcept : i(Int(f)) {}
    // The value is stored as it is; bits that match no enumerator are kept.
    constexpr static YxFlags fromInt(Int value) noexcept
    {
        YxFlags f;
        f.i = value;
        return f;
    }
    constexpr Int toInt() const noexcept { return i; }
    constexpr operator Int() const noexcept { return i; }

    constexpr bool testFlag(Enum f) const noexcept
    {
        // A flag of several bits counts as set only when all of them are: with i = 5, testing 4 is
        // true but testing 6 is false, as 5 & 6 is 4. Zero would pass that mask test on every set,
        // so it is matched only by an empty one.
        return Int(f) == 0 ? i == 0 : (i & Int(f)) == Int(f);
    }
    constexpr YxFlags &setFlag(Enum f, bool on = true) noexcept
    {
        if (on)
            i |= Int(f);
        else
            i &= ~Int(f);
        return *this;
    }

    constexpr YxFlags operator|(YxFlags o) const noexcept { return fromInt(i | o.i); }
    // Without this exact overload, an unscoped enumerator could either convert to YxFlags or take
    // the built-in integer operator, and the call would be ambiguous.
    constexpr YxFlags operator|(Enum f) const noexcept { return fromInt(i | Int(f)); }
    constexpr YxFlags operator&(YxFlags o) const noexcept { return fromInt(i & o.i); }
    constexpr YxFlags operator&(Enum f) const noexcept { return fromInt(i & Int(f)); }
    constexpr YxFlags operator^(YxFlags o) const noexcept { return fromInt(i ^ o.i); }
    // Inverts the whole integer, including bits no enumerator names, so the result serves best as
    // a mask for & or &=.
    constexpr YxFlags operator~() const noexcept { return fromInt(~i); }
    constexpr YxFlags &operator|=(YxFlags o) noexcept { i |= o.i; return *this; }
    constexpr YxFlags &operator&=(YxFlags o) noexcept { i &= o.i; return *this; }
    constexpr YxFlags &operator^=(YxFlags o) noexcept { i ^= o.i; return *this; }
    constexpr bool operator!() const noexcept { return i == 0; }

    friend constexpr bool operator==(YxFlags a, YxFlags b) noexcept { return a.i == b.i; }
    friend constexpr bool operator!=(YxFlags a, YxFlags b) noexcept { return a.i != b.i; }

private:
    Int i;
};

// Lets `A | B` of two enumerators of a flags enum produce the flags type.
#define YX_DECLARE_OPERATORS_FOR_FLAGS(Flags) \
    constexpr inline Flags operator|(Flags::enum_type a, Flags::enum_type b) noexcept \
    { return Flags(a) | b; } \
    constexpr inline Flags operator|(Flags::enum_type a, Flags b) noexcept \
    { return b | a; }

#endif // YXFLAGS_H
