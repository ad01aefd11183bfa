#include "yxfloat16.h"

#include <math.h>
#include <string.h>

yxuint16 yxfloat16::fromFloat(float value) noexcept
{
    yxuint32 x;
    memcpy(&x, &value, sizeof x);
    const yxuint16 sign = yxuint16((x >> 16) & 0x8000);
    const yxuint32 exponent = (x >> 23) & 0xff;
    yxuint32 mantissa = x & 0x7fffff;

    if (exponent == 0xff) // infinity, or NaN kept quiet and non-zero
        return yxuint16(sign | 0x7c00 | (mantissa ? 0x200 | (mantissa >> 13) : 0));

    const int e = int(exponent) - 127 + 15;
    if (e >= 0x1f)
        return yxuint16(sign | 0x7c00); // too large: infinity
    if (e <= 0) {
        // Subnormal half, or zero when even the largest rounding cannot reach
        // the smallest subnormal.
        if (e < -10)
            return sign;
        mantissa |= 0x800000;
        const int shift = 14 - e;
        const yxuint32 halfway = 1u << (shift - 1);
        const yxuint32 rest = mantissa & ((1u << shift) - 1);
        yxuint32 result = mantissa >> shift;
        if (rest > halfway || (rest == halfway && (result & 1)))
            ++result; // a carry makes the smallest normal value, as it should
        return yxuint16(sign | result);
    }

    yxuint32 result = (yxuint32(e) << 10) | (mantissa >> 13);
    const yxuint32 rest = mantissa & 0x1fff;
    if (rest > 0x1000 || (rest == 0x1000 && (result & 1)))
        ++result; // a carry into the exponent may round up to infinity
    return yxuint16(sign | result);
}

float yxfloat16::toFloat(yxuint16 bits) noexcept
{
    const yxuint32 sign = yxuint32(bits & 0x8000) << 16;
    const yxuint32 exponent = (bits >> 10) & 0x1f;
    const yxuint32 mantissa = bits & 0x3ff;
    yxuint32 x;
    if (exponent == 0) {
        // Zero or subnormal: exact in float.
        const float magnitude = ldexpf(float(mantissa), -24);
        return sign ? -magnitude : magnitude;
    }
    if (exponent == 0x1f)
        x = sign | 0x7f800000 | (mantissa << 13);
    else
        x = sign | ((exponent + 112) << 23) | (mantissa << 13);
    float value;
    memcpy(&value, &x, sizeof value);
    return value;
}

namespace {

template <typename F>
int classify(F value) noexcept
{
    switch (fpclassify(value)) {
    case FP_NAN: return yxfloat16::NaN;
    case FP_INFINITE: return yxfloat16::Infinite;
    case FP_ZERO: return yxfloat16::Zero;
    case FP_SUBNORMAL: return yxfloat16::Subnormal;
    default: return yxfloat16::Normal;
    }
}

} // namespace

int yxFpClassify(double value) noexcept
{
    return classify(value);
}

int yxFpClassify(float value) noexcept
{
    return classify(value);
}
