// Conversions of the half-precision type: exact values, rounding to
// nearest even, overflow, subnormals and the special values.
#include <yxtest.h>

#include <yxfloat16.h>
#include <yxobject.h>

#include <math.h>
#include <string.h>

class TestYxFloat16 : public YxObject
{
    YX_OBJECT
private YX_SLOTS:
    void fromFloat();
    void roundTrip();
    void classification();
};

void TestYxFloat16::fromFloat()
{
    const struct {
        float value;
        unsigned bits;
    } cases[] = {
        { 0.0f, 0x0000 },       { -0.0f, 0x8000 },      { 1.0f, 0x3c00 },
        { -2.0f, 0xc000 },      { 65504.0f, 0x7bff },   { 65520.0f, 0x7c00 }, // rounds up to inf
        { 1e9f, 0x7c00 },       { -1e9f, 0xfc00 },      { 0.5f, 0x3800 },
        { 1.0f + 1.0f / 2048, 0x3c00 },                  // halfway: to even (down)
        { 1.0f + 3.0f / 2048, 0x3c02 },                  // halfway: to even (up)
        { 1.0f + 1.5f / 2048, 0x3c01 },                  // above halfway
        { ldexpf(1, -14), 0x0400 },                      // smallest normal
        { ldexpf(1, -24), 0x0001 },                      // smallest subnormal
        { ldexpf(1, -25), 0x0000 },                      // halfway to it: to even (zero)
        { ldexpf(1.5f, -25), 0x0001 },
        { ldexpf(1023, -24), 0x03ff },                   // largest subnormal
        { ldexpf(2047, -25), 0x0400 },                   // rounds into the normals
        { INFINITY, 0x7c00 },   { -INFINITY, 0xfc00 },
    };
    for (const auto &c : cases) {
        const unsigned bits = yxfloat16(c.value).bits();
        YXVERIFY2(bits == c.bits, (YxTest::toString(c.value)));
    }
    const yxfloat16 nan(NAN);
    YXVERIFY(nan.isNaN());
    YXVERIFY(isnan(float(nan)));
}

void TestYxFloat16::roundTrip()
{
    // Every finite half converts to float and back unchanged.
    for (unsigned bits = 0; bits <= 0xffff; ++bits) {
        const yxfloat16 h = yxfloat16::fromBits(yxuint16(bits));
        if (h.isNaN())
            continue;
        const yxfloat16 back{ static_cast<float>(h) };
        if (back.bits() != h.bits())
            YXFAIL(YxTest::toString(bits));
    }
    YXCOMPARE(float(yxfloat16::max()), 65504.0f);
    YXCOMPARE(float(yxfloat16::epsilon()), ldexpf(1, -10));
    YXCOMPARE(float(yxfloat16::fromBits(0x8001)), -ldexpf(1, -24));
}

void TestYxFloat16::classification()
{
    YXCOMPARE(yxfloat16(0.0f).classify(), yxfloat16::Zero);
    YXCOMPARE(yxfloat16::fromBits(0x0001).classify(), yxfloat16::Subnormal);
    YXCOMPARE(yxfloat16(1.0f).classify(), yxfloat16::Normal);
    YXCOMPARE(yxfloat16::infinity().classify(), yxfloat16::Infinite);
    YXCOMPARE(yxfloat16::quietNaN().classify(), yxfloat16::NaN);
    YXVERIFY(yxfloat16(-1.0f).signBit());
    YXVERIFY(!yxfloat16::infinity().isFinite());
    YXCOMPARE(yxFpClassify(1e-310), int(yxfloat16::Subnormal));
    YXCOMPARE(yxFpClassify(-INFINITY), int(yxfloat16::Infinite));
}

YXTEST_APPLESS_MAIN(TestYxFloat16)
#include "tst_yxfloat16.yxmeta"
