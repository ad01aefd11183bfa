// Variant storage, conversions with their ok flags, and equality.
#include <yxtest.h>

#include <yxbytearray.h>
#include <yxmetaobject.h>
#include <yxmetatype.h>
#include <yxobject.h>
#include <yxregularexpression.h>
#include <yxstring.h>
#include <yxstringlist.h>
#include <yxvariant.h>

#include <cmath>
#include <limits>

// Builds variants from C++ values, ids and text, and checks the type they report, what they
// convert to and when two of them are equal. Most tests run a loop over a local table of variants
// with expected results, then add single checks for cases that do not fit its columns. Big and
// Palette supply a user-defined value type and an enum, which take other paths than the built-in
// types. The tests share no state, so each can run alone or in a different order.
struct Big
{
    // No test reads these bytes. They bring the struct to at least 68 bytes, the large value that
    // copyMoveAndHeapValues() stores, moves and swaps.
    char bytes[64] = {};
    int tag = 0;
    // Looks at tag alone, and equality() depends on that: b1 and b2 both have tag 0 and are equal,
    // while b3 with tag 3 differs.
    bool operator==(const Big &o) const { return tag == o.tag; }
};

class Palette
{
    YX_GADGET
public:
    // The gaps matter to enumConversions(): 3 has no key, and 10 for the third key tells a lookup
    // by value from one by position.
    enum Tone { Dark = 1, Light = 2, Bright = 10 };
    YX_ENUM(Tone)
};

class TestYxVariant : public YxObject
{
    YX_OBJECT
private YX_SLOTS:
    void constructionAndTypes();
    void copyMoveAndHeapValues();
    void numericConversions();
    void textConversions();
    void enumConversions();
    void convertInPlace();
    void equality();
};

void TestYxVariant::constructionAndTypes()
{
    struct Case
    {
        YxVariant v;
        int type;
        const char *name;
    };
    // The literal's type picks the constructor, so 1, 1u, 1ll and 1ull must give four different
    // ids. A plain C string is stored as YxString.
    const Case cases[] = {
        {YxVariant(true), YxMetaType::Bool, "bool"},
        {YxVariant(1), YxMetaType::Int, "int"},
        {YxVariant(1u), YxMetaType::UInt, "unsigned int"},
        {YxVariant(1ll), YxMetaType::LongLong, "long long"},
        {YxVariant(1ull), YxMetaType::ULongLong, "unsigned long long"},
        {YxVariant(1.5), YxMetaType::Double, "double"},
        {YxVariant(1.5f), YxMetaType::Float, "float"},
        {YxVariant('c'), YxMetaType::Char, "char"},
        {YxVariant("text"), YxMetaType::YxString, "YxString"},
        {YxVariant(YxByteArray("b")), YxMetaType::YxByteArray, "YxByteArray"},
        {YxVariant(YxRegularExpression(YxString("a+"))), YxMetaType::YxRegularExpression, "YxRegularExpression"},
        {YxVariant(YxStringList(YxString("x"))), YxMetaType::YxStringList, "YxStringList"},
    };
    for (const Case &c : cases) {
        YXCOMPARE(c.v.typeId(), c.type);
        YXCOMPARE(c.v.typeName(), c.name);
        YXVERIFY(c.v.isValid());
        YXVERIFY(!c.v.isNull());
        YXVERIFY(c.v.metaType() == YxMetaType(c.type));
    }
    const YxVariant invalid;
    YXVERIFY(!invalid.isValid());
    YXVERIFY(invalid.isNull());
    YXCOMPARE(invalid.typeName(), static_cast<const char *>(nullptr));
    YXVERIFY(invalid.constData() == nullptr);
    // A type without a value is valid and null; an unknown id is invalid.
    const YxVariant nullInt(YxMetaType::Int, nullptr);
    YXVERIFY(nullInt.isValid() && nullInt.isNull());
    YXCOMPARE(nullInt.toInt(), 0);
    YXVERIFY(!YxVariant(123456789, nullptr).isValid());
    YXVERIFY(!YxVariant(YxMetaType::Void, nullptr).isValid());
    // The stored regular expression is the exact one given.
    const YxVariant re(YxRegularExpression(YxString("^a+$")));
    YXCOMPARE(re.value<YxRegularExpression>().pattern(), YxString("^a+$"));
    YXCOMPARE(re.toString(), YxString("^a+$"));
}

void TestYxVariant::copyMoveAndHeapValues()
{
    Big big;
    big.tag = 77;
    YxVariant v = YxVariant::fromValue(big);
    // Big has no constant of its own in YxMetaType, so only the lower bound for user types can be
    // checked.
    YXVERIFY(v.typeId() >= YxMetaType::User);
    YXCOMPARE(v.value<Big>().tag, 77);
    YxVariant copy = v;
    // Changing the source after it was stored shows that the variants hold their own value: copy
    // still gives 77, not 1.
    big.tag = 1;
    YXCOMPARE(copy.value<Big>().tag, 77);
    YXVERIFY(copy.constData() != v.constData()); // values are never shared
    YxVariant moved = std::move(copy);
    YXCOMPARE(moved.value<Big>().tag, 77);
    // Reading the moved-from variant is deliberate: a move must leave it invalid, not just in some
    // unspecified state.
    YXVERIFY(!copy.isValid());

    YxVariant small(YxString("small"));
    // The two sides hold different types of very different size, so type and value must change
    // places together.
    small.swap(moved);
    YXCOMPARE(small.value<Big>().tag, 77);
    YXCOMPARE(moved.toString(), YxString("small"));
    moved = small;
    YXCOMPARE(moved.value<Big>().tag, 77);
    // Clearing the source of the assignment proves that moved has a Big of its own.
    small.clear();
    YXVERIFY(!small.isValid());
    YXCOMPARE(moved.value<Big>().tag, 77);

    // A variant holds another variant as a value.
    const YxVariant inner(5);
    // The id and address form is needed for nesting. YxVariant(inner) would be a plain copy and
    // hold an int.
    const YxVariant outer = YxVariant(YxMetaType::YxVariant, &inner);
    YXCOMPARE(outer.typeId(), int(YxMetaType::YxVariant));
    YXCOMPARE(outer.value<YxVariant>().toInt(), 5);
}

void TestYxVariant::numericConversions()
{
    struct Case
    {
        YxVariant v;
        long long asLongLong;
        bool longLongOk;
        int asInt;
        bool intOk;
        double asDouble;
        bool doubleOk;
    };
    const double big = 1e30;
    // A failed conversion gives 0 with ok false. 5000000000 fits long long but exceeds the int
    // maximum 2147483647, so only toInt() fails. The double 2.5 rounds to 3, yet the text "1.5" is
    // no integer at all and converts only to double. Spaces around a number are ignored, and a
    // list of one string converts like that string.
    const Case cases[] = {
        {YxVariant(42), 42, true, 42, true, 42.0, true},
        {YxVariant(-7ll), -7, true, -7, true, -7.0, true},
        {YxVariant(5000000000ll), 5000000000ll, true, 0, false, 5e9, true},
        {YxVariant(18446744073709551615ull), 0, false, 0, false, 18446744073709551615.0, true},
        {YxVariant(2.5), 3, true, 3, true, 2.5, true},
        {YxVariant(big), 0, false, 0, false, big, true},
        {YxVariant(true), 1, true, 1, true, 1.0, true},
        {YxVariant("123"), 123, true, 123, true, 123.0, true},
        {YxVariant(" -12 "), -12, true, -12, true, -12.0, true},
        {YxVariant("1.5"), 0, false, 0, false, 1.5, true},
        {YxVariant("abc"), 0, false, 0, false, 0.0, false},
        {YxVariant(YxByteArray("99999999999")), 99999999999ll, true, 0, false, 99999999999.0, true},
        {YxVariant(YxStringList(YxString("8"))), 8, true, 8, true, 8.0, true},
        {YxVariant(), 0, false, 0, false, 0.0, false},
    };
    for (const Case &c : cases) {
        // The flag starts as the opposite of the expected result, so a conversion that forgets to
        // write it fails the check.
        bool ok = !c.longLongOk;
        YXCOMPARE(c.v.toLongLong(&ok), c.asLongLong);
        YXCOMPARE(ok, c.longLongOk);
        ok = !c.intOk;
        YXCOMPARE(c.v.toInt(&ok), c.asInt);
        YXCOMPARE(ok, c.intOk);
        ok = !c.doubleOk;
        YXCOMPARE(c.v.toDouble(&ok), c.asDouble);
        YXCOMPARE(ok, c.doubleOk);
    }
    bool ok = true;
    // Negative values must not wrap round: -1 as a 32-bit unsigned would be 4294967295.
    YXCOMPARE(YxVariant(-1).toUInt(&ok), 0u);
    YXVERIFY(!ok);
    YXCOMPARE(YxVariant(-1).toULongLong(&ok), 0ull);
    YXVERIFY(!ok);
    // NaN compares false with both limits of a range, so a check for "too small or too large"
    // alone would let it through.
    YXCOMPARE(YxVariant(std::nan("")).toInt(&ok), 0);
    YXVERIFY(!ok);
    // value() has no ok flag, so 0 is the only sign of failure. Plain truncation would give 300 -
    // 256 = 44.
    YXCOMPARE(YxVariant(300).value<unsigned char>(), static_cast<unsigned char>(0)); // out of range
    YXCOMPARE(YxVariant(200).value<unsigned char>(), static_cast<unsigned char>(200));

    struct BoolCase
    {
        YxVariant v;
        bool expected;
    };
    // The texts "0" and "false", in either letter case, are false, but "no" is true: words are not
    // interpreted further.
    const BoolCase bools[] = {
        {YxVariant(0), false}, {YxVariant(2), true},          {YxVariant(0.0), false},
        {YxVariant(""), false}, {YxVariant("0"), false},      {YxVariant("false"), false},
        {YxVariant("FALSE"), false}, {YxVariant("no"), true}, {YxVariant("true"), true},
    };
    for (const BoolCase &c : bools)
        YXCOMPARE(c.v.toBool(), c.expected);
}

void TestYxVariant::textConversions()
{
    struct Case
    {
        YxVariant v;
        const char *text;
    };
    // A float is written with its own precision: widened to double first, 0.1f would show as
    // 0.10000000149 or similar.
    const Case cases[] = {
        {YxVariant(42), "42"},
        {YxVariant(-5ll), "-5"},
        {YxVariant(18446744073709551615ull), "18446744073709551615"},
        {YxVariant(0.1), "0.1"},
        {YxVariant(1e100), "1e+100"},
        {YxVariant(0.1f), "0.1"},
        {YxVariant(true), "true"},
        {YxVariant(false), "false"},
        {YxVariant('x'), "x"},
        {YxVariant(YxChar(u'\u00e9')), "\xc3\xa9"},
        {YxVariant(YxByteArray("\xc3\xa9t\xc3\xa9")), "\xc3\xa9t\xc3\xa9"},
        {YxVariant(YxStringList()), ""},
    };
    for (const Case &c : cases) {
        // One column serves both checks: decoded from UTF-8 for the string, taken byte for byte
        // for the array. U+00E9 is one character but the two bytes c3 a9.
        YXCOMPARE(c.v.toString(), YxString::fromUtf8(c.text));
        YXCOMPARE(c.v.toByteArray(), YxByteArray(c.text));
    }
    // A list of several strings has no single text.
    YxStringList two;
    two.append(YxString("a"));
    two.append(YxString("b"));
    YxVariant list(two);
    YXCOMPARE(list.toString(), YxString());
    // convert() changes the variant itself, so this must follow the toString() check, which needs
    // the two strings still in place.
    YXVERIFY(!list.convert(YxMetaType::YxString));
    YXCOMPARE(YxVariant(YxString("z")).toChar(), YxChar('z'));
    // Only a text of exactly one character becomes a YxChar; "zz" gives the default one, not its
    // first character.
    YXCOMPARE(YxVariant(YxString("zz")).toChar(), YxChar());
    YXCOMPARE(YxVariant(YxString("s")).toStringList().size(), yxsizetype(1));
    YXVERIFY(!YxVariant::fromValue(Big()).canConvert(YxMetaType::YxString));
    YXCOMPARE(YxVariant::fromValue(Big()).toString(), YxString());
}

void TestYxVariant::enumConversions()
{
    const YxVariant light = YxVariant::fromValue(Palette::Light);
    YXCOMPARE(light.typeName(), "Palette::Tone");
    YXCOMPARE(light.toInt(), 2);
    YXCOMPARE(light.toString(), YxString("Light"));
    // The way back to the enum accepts the number, the key or the number as text: 10 and "Bright"
    // give Bright, "2" gives Light.
    YXCOMPARE(YxVariant(10).value<Palette::Tone>(), Palette::Bright);
    YXCOMPARE(YxVariant(YxString("Bright")).value<Palette::Tone>(), Palette::Bright);
    YXCOMPARE(YxVariant(YxString("2")).value<Palette::Tone>(), Palette::Light);
    YXVERIFY(light == YxVariant(2));
    // A value without a key has no text.
    const YxVariant stray = YxVariant::fromValue(static_cast<Palette::Tone>(3));
    bool ok = true;
    YXCOMPARE(stray.toInt(&ok), 3);
    YXVERIFY(ok);
    YXCOMPARE(stray.toString(), YxString());
}

void TestYxVariant::convertInPlace()
{
    YxVariant v(YxString("17"));
    YXVERIFY(v.canConvert(YxMetaType::Int));
    YXVERIFY(v.convert(YxMetaType::Int));
    YXCOMPARE(v.typeId(), int(YxMetaType::Int));
    YXCOMPARE(v.toInt(), 17);
    // This starts from the int 17 left by the previous conversion, not from the original text.
    YXVERIFY(v.convert(YxMetaType::YxByteArray));
    YXCOMPARE(v.toByteArray(), YxByteArray("17"));

    // A failed conversion leaves the target type's default value.
    YxVariant bad(YxString("x"));
    YXVERIFY(!bad.convert(YxMetaType::Int));
    YXCOMPARE(bad.typeId(), int(YxMetaType::Int));
    YXCOMPARE(bad.toInt(), 0);
    YxVariant unknown(YxString("x"));
    // With an unknown id there is no type whose default could be stored, so the variant ends up
    // invalid, unlike bad above, which becomes an int 0.
    YXVERIFY(!unknown.convert(987654));
    YXVERIFY(!unknown.isValid());
    YXVERIFY(!YxVariant::fromValue(Big()).canConvert(YxMetaType::Int));
    YXVERIFY(YxVariant(1).canConvert(YxMetaType::YxVariant));
}

void TestYxVariant::equality()
{
    struct Case
    {
        YxVariant a;
        YxVariant b;
        bool equal;
    };
    Big b1, b2, b3;
    b3.tag = 3;
    // Numbers are equal by value whatever their types. -1 and 18446744073709551615 have the same
    // 64 bits, so a comparison that casts to unsigned would wrongly match them, and one that
    // truncates to int would match 1 with 1.5. Text and a number stay unequal even for "1" and 1,
    // though "1" converts to 1. An invalid variant equals another invalid one, but not a stored 0.
    const Case cases[] = {
        {YxVariant(1), YxVariant(1), true},
        {YxVariant(1), YxVariant(2), false},
        {YxVariant(1), YxVariant(1ll), true},
        {YxVariant(-1), YxVariant(18446744073709551615ull), false},
        {YxVariant(3u), YxVariant(3ll), true},
        {YxVariant(1), YxVariant(1.0), true},
        {YxVariant(1), YxVariant(1.5), false},
        {YxVariant(true), YxVariant(1), true},
        {YxVariant(YxString("a")), YxVariant(YxString("a")), true},
        {YxVariant(YxString("a")), YxVariant(YxByteArray("a")), true},
        {YxVariant(YxString("1")), YxVariant(1), false},
        {YxVariant::fromValue(b1), YxVariant::fromValue(b2), true},
        {YxVariant::fromValue(b1), YxVariant::fromValue(b3), false},
        {YxVariant(), YxVariant(), true},
        {YxVariant(), YxVariant(0), false},
        {YxVariant(YxRegularExpression(YxString("a"))), YxVariant(YxRegularExpression(YxString("a"))), true},
    };
    for (const Case &c : cases) {
        YXCOMPARE(c.a == c.b, c.equal);
        // With operands of different types the order could select another conversion, so both
        // directions are checked.
        YXCOMPARE(c.b == c.a, c.equal);
        YXCOMPARE(c.a != c.b, !c.equal);
    }
}

YXTEST_APPLESS_MAIN(TestYxVariant)
#include "tst_yxvariant.yxmeta"
