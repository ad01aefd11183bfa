// yxfloat16.h - a half-precision (IEEE 754 binary16) floating-point value.
//
// A storage type: arithmetic happens in float, through the implicit
// conversion, and the result is narrowed back with round-to-nearest-even.
// Useful where data arrives as 16-bit floats (images, GPU buffers, sensor
// samples) and has to be compared or printed.
//
//     yxfloat16 h(0.1f);       // the nearest half: 0.0999755859375
//     float f = h;             // exact: every half is a float
//     h = yxfloat16(f * 2);
#ifndef YXFLOAT16_H
#define YXFLOAT16_H

#include "yxglobal.h"

class YX_CORE_EXPORT yxfloat16
{
public:
    // Classification, in the order of the C library's fpclassify results.
    enum Category { NaN, Infinite, Zero, Subnormal, Normal };

    constexpr yxfloat16() noexcept : b16(0) {}
    explicit yxfloat16(float value) noexcept : b16(fromFloat(value)) {}
    explicit yxfloat16(double value) noexcept : b16(fromFloat(float(value))) {}
    explicit yxfloat16(int value) noexcept : b16(fromFloat(float(value))) {}

    operator float() const noexcept { return toFloat(b16); }

    // The raw 16 bits: sign, 5 exponent bits, 10 mantissa bits.
    static constexpr yxfloat16 fromBits(yxuint16 bits) noexcept { return yxfloat16(bits, RawBits); }
    constexpr yxuint16 bits() const noexcept { return b16; }

    constexpr bool isInf() const noexcept { return (b16 & 0x7fff) == 0x7c00; }
    constexpr bool isNaN() const noexcept { return (b16 & 0x7fff) > 0x7c00; }
    constexpr bool isFinite() const noexcept { return (b16 & 0x7c00) != 0x7c00; }
    constexpr bool isNormal() const noexcept
    {
        return (b16 & 0x7c00) != 0 && (b16 & 0x7c00) != 0x7c00;
    }
    constexpr bool signBit() const noexcept { return (b16 & 0x8000) != 0; }
    constexpr Category classify() const noexcept
    {
        return isNaN() ? NaN
             : isInf() ? Infinite
             : (b16 & 0x7fff) == 0 ? Zero
             : (b16 & 0x7c00) == 0 ? Subnormal
             : Normal;
    }

    // The largest finite value (65504), the smallest normal one (2^-14)
    // and the distance from 1 to the next larger value (2^-10).
    static constexpr yxfloat16 max() noexcept { return fromBits(0x7bff); }
    static constexpr yxfloat16 minNormal() noexcept { return fromBits(0x0400); }
    static constexpr yxfloat16 epsilon() noexcept { return fromBits(0x1400); }
    static constexpr yxfloat16 infinity() noexcept { return fromBits(0x7c00); }
    static constexpr yxfloat16 quietNaN() noexcept { return fromBits(0x7e00); }

    static yxuint16 fromFloat(float value) noexcept;
    static float toFloat(yxuint16 bits) noexcept;

private:
    enum RawBitsTag { RawBits };
    constexpr yxfloat16(yxuint16 bits, RawBitsTag) noexcept : b16(bits) {}

    yxuint16 b16;
};

// The library's floating-point classification, shared by the float types.
YX_CORE_FUNCTION_EXPORT int yxFpClassify(double value) noexcept;
YX_CORE_FUNCTION_EXPORT int yxFpClassify(float value) noexcept;
inline int yxFpClassify(yxfloat16 value) noexcept { return value.classify(); }

#endif // YXFLOAT16_H
