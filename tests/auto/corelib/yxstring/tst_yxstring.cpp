// Tests of YxString: encodings (including malformed input), arg formatting,
// numbers, splitting, case mapping, editing and implicit sharing.
#include <yxlatin1string.h>
#include <yxstringview.h>
#include <yxtest.h>

#include <yxobject.h>
#include <yxregularexpression.h>
#include <yxstring.h>
#include <yxstringlist.h>

#include <climits>
#include <cmath>
#include <thread>
#include <type_traits>
#include <vector>

class tst_YxString : public YxObject
{
    YX_OBJECT
private YX_SLOTS:
    void utf8Decoding();
    void utf8Encoding();
    void latin1();
    void local8Bit();
    void argPlaceMarkers();
    void argFormatting();
    void numberRoundTrip();
    void integerArgumentTypes();
    void numberParsingErrors();
    void asprintf();
    void splitAndJoin();
    void caseConversion();
    void caseInsensitiveSearch();
    void slicingClamps();
    void editing();
    void comparisons();
    void mixedOrdering();
    void implicitSharing();
    void sharedAcrossThreads();
};

void tst_YxString::utf8Decoding()
{
    struct Case
    {
        const char *bytes;
        // -1 means that the bytes end at their NUL. The row with a NUL inside gives its size, 3.
        int size;
        const char16_t *expected;
    };
    // Each maximal ill-formed subpart gives one U+FFFD and decoding resumes
    // right after it, so valid text around bad bytes is never lost.
    const Case cases[] = {
        {"plain", -1, u"plain"},
        {"\xc3\xa9", -1, u"\u00e9"},
        {"\xe2\x82\xac", -1, u"\u20ac"},
        {"\xf0\x9f\x98\x80", -1, u"\U0001F600"},
        {"\xf4\x8f\xbf\xbf", -1, u"\U0010FFFF"},
        {"a\0b", 3, u"a\0b"},
        {"\xc0\x80", -1, u"\ufffd\ufffd"},                          // overlong NUL
        {"\xc1\xbf", -1, u"\ufffd\ufffd"},                          // overlong
        {"\xe0\x80\xaf", -1, u"\ufffd\ufffd\ufffd"},                // overlong '/'
        {"\xf0\x80\x80\xaf", -1, u"\ufffd\ufffd\ufffd\ufffd"},      // overlong '/'
        {"\xed\xa0\x80", -1, u"\ufffd\ufffd\ufffd"},                // encoded surrogate
        {"\xed\xbf\xbf", -1, u"\ufffd\ufffd\ufffd"},                // encoded surrogate
        {"\xf4\x90\x80\x80", -1, u"\ufffd\ufffd\ufffd\ufffd"},      // above U+10FFFF
        {"x\x80y", -1, u"x\ufffdy"},                                // stray continuation
        {"x\xe2\x82y", -1, u"x\ufffdy"},                            // truncated, resumes
        {"x\xf0\x9f\x98", -1, u"x\ufffd"},                          // truncated at end
        {"\xc3", -1, u"\ufffd"},
        {"\xf8\x88\x80\x80\x80", -1, u"\ufffd\ufffd\ufffd\ufffd\ufffd"},
        {"a\xfe" "b\xff" "c", -1, u"a\ufffdb\ufffdc"},
        {"\xc3\xa9\xff\xc3\xa9", -1, u"\u00e9\ufffd\u00e9"},
    };
    // "\xe2\x82" is a good start of a sequence, so when 'y' cuts it short the two bytes give one
    // U+FFFD together. In "\xed\xa0\x80" the second byte may not follow 0xed, so each of the three
    // bytes is replaced on its own.
    for (const Case &c : cases) {
        const YxString decoded = YxString::fromUtf8(c.bytes, c.size);
        // Only the explicitly sized case holds a NUL, and it is plain ASCII.
        const yxsizetype expectedSize = c.size >= 0 ? c.size : YxStringView(c.expected).size();
        YXCOMPARE(decoded, YxStringView(c.expected, expectedSize).toString());
        // The YxByteArray form and the const char * constructor agree.
        YXCOMPARE(YxString::fromUtf8(YxByteArray(c.bytes, c.size)), decoded);
        if (c.size < 0)
            YXCOMPARE(YxString(c.bytes), decoded);
    }
    // A null pointer gives a null string and an empty text an empty one that is not null. The two
    // compare equal, so isNull() has to be asked.
    YXVERIFY(YxString::fromUtf8(nullptr).isNull());
    YXVERIFY(!YxString::fromUtf8("").isNull());
}

void tst_YxString::utf8Encoding()
{
    struct Case
    {
        const char16_t *units;
        const char *expected;
    };
    const Case cases[] = {
        {u"abc", "abc"},
        {u"\u00e9\u07ff", "\xc3\xa9\xdf\xbf"},
        {u"\u0800\uffff", "\xe0\xa0\x80\xef\xbf\xbf"},
        {u"\U0001F600", "\xf0\x9f\x98\x80"},
        {u"\xd800", "\xef\xbf\xbd"},              // lone high surrogate
        {u"\xdc00x", "\xef\xbf\xbdx"},            // lone low surrogate
        {u"\xdc00\xd800", "\xef\xbf\xbd\xef\xbf\xbd"}, // pair in the wrong order
        {u"a\xd83d", "a\xef\xbf\xbd"},            // high surrogate at the end
    };
    for (const Case &c : cases)
        YXCOMPARE(YxStringView(c.units).toString().toUtf8(), YxByteArray(c.expected));

    // Whatever came in, valid text survives a round trip unchanged.
    const YxString mixed = YxString::fromUtf8("A\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80Z");
    // 'A', U+00E9, U+20AC and 'Z' take one unit each and the emoji two, which makes 6.
    YXCOMPARE(mixed.size(), yxsizetype(6));
    YXCOMPARE(YxString::fromUtf8(mixed.toUtf8()), mixed);
    YXVERIFY(YxString().toUtf8().isNull());
}

void tst_YxString::latin1()
{
    char all[256];
    for (int i = 0; i < 256; ++i)
        all[i] = char(i);
    // The array contains a NUL at index 0 and has no terminator of its own, so the size must be
    // passed.
    const YxString decoded = YxString::fromLatin1(all, 256);
    YXCOMPARE(decoded.size(), yxsizetype(256));
    for (int i = 0; i < 256; ++i)
        YXCOMPARE(int(decoded.at(i).unicode()), i);
    YXCOMPARE(decoded.toLatin1(), YxByteArray(all, 256));

    // One '?' per character that Latin-1 cannot hold, a surrogate pair included.
    YXCOMPARE(YxStringView(u"\u00ff\u0100x\u20ac\U0001F600.").toString().toLatin1(),
              YxByteArray("\xff?x??."));
    YXCOMPARE(YxString(YxLatin1String("caf\xe9")), YxStringView(u"caf\u00e9").toString());
    // Byte 0xe9 is the character U+00E9 in Latin-1, which becomes the two bytes c3 a9 in UTF-8.
    YXCOMPARE(YxLatin1String("caf\xe9").toString().toUtf8(), YxByteArray("caf\xc3\xa9"));
}

void tst_YxString::local8Bit()
{
    // The process runs in the "C" locale here, whose ASCII codeset is
    // treated as UTF-8 so that non-ASCII test output is not mangled.
    YXVERIFY(YxString::localEncodingIsUtf8());
    const YxString text = YxString::fromUtf8("na\xc3\xafve \xe2\x82\xac");
    YXCOMPARE(text.toLocal8Bit(), text.toUtf8());
    YXCOMPARE(YxString::fromLocal8Bit(text.toLocal8Bit()), text);
    YXCOMPARE(YxString::fromLocal8Bit("abc", 2), YxString("ab"));
}

void tst_YxString::argPlaceMarkers()
{
    struct Case
    {
        const char *format;
        const char *a1;
        const char *a2; // null: only one arg() call
        const char *expected;
    };
    const Case cases[] = {
        {"%1 %2", "a", "b", "a b"},
        {"%2 %1", "a", "b", "b a"},
        {"%1-%1-%2", "x", nullptr, "x-x-%2"},       // every occurrence of the lowest
        {"%3 then %2", "a", "b", "b then a"},     // lowest present, not %1
        {"%1 %10", "a", "b", "a b"},              // %10 is marker ten, not %1 + '0'
        {"%10 %2", "a", nullptr, "%10 a"},
        {"[%1]", "%1", nullptr, "[%1]"},          // argument text is not rescanned
        {"100% %1", "sure", nullptr, "100% sure"},
        {"%0 %1", "a", nullptr, "%0 a"},          // %0 is no marker
        {"no markers", "a", nullptr, "no markers"},
        {"%99 %98", "a", "b", "b a"},
        {"%1%", "a", nullptr, "a%"},
    };
    // Each call fills the lowest marker still present. For "%3 then %2" the first call puts "a" at
    // %2, giving "%3 then a", and the second puts "b" at %3, giving "b then a".
    for (const Case &c : cases) {
        YxString s = YxString(c.format).arg(c.a1);
        if (c.a2)
            s = s.arg(c.a2);
        YXCOMPARE(s, YxString(c.expected));
    }

    // Several at once: the lowest marker takes the first argument.
    YXCOMPARE(YxString("%2 %1 %3").arg("a", "b"), YxString("b a %3"));
    YXCOMPARE(YxString("%1%2%3%1").arg("x", YxString("y"), YxLatin1String("z")), YxString("xyzx"));
    // A call with several arguments fills the markers in one pass. Two chained calls would differ:
    // the first would give "%2 %2", and the second would then replace both and give "%1 %1".
    YXCOMPARE(YxString("%1 %2").arg("%2", "%1"), YxString("%2 %1"));
    YXCOMPARE(YxString("[%1]").arg(YxChar(0xe9)), YxStringView(u"[\u00e9]").toString());
    YXCOMPARE(YxString("[%1]").arg('c'), YxString("[c]"));
}

void tst_YxString::argFormatting()
{
    struct Case
    {
        YxString actual;
        const char *expected;
    };
    const YxString f("[%1]");
    // After the value come the field width, then the base or the format and precision, and last
    // the fill. A positive width aligns right and a negative one left. A zero fill goes between
    // sign and digits, so -42 in 6 columns is "-00042", while '*' goes before the sign. The width
    // is a minimum: 255 in base 2 needs 8 digits and is not cut to 4.
    const Case cases[] = {
        {f.arg(42), "[42]"},
        {f.arg(42, 5), "[   42]"},
        {f.arg(42, -5), "[42   ]"},
        {f.arg(-42, 6, 10, '0'), "[-00042]"},   // zero fill after the sign
        {f.arg(-42, 6, 10, '*'), "[***-42]"},
        {f.arg(255, 0, 16), "[ff]"},
        {f.arg(255u, 4, 2), "[11111111]"},        // wider than the field: not cut
        {f.arg(-1ll, 0, 16), "[-1]"},
        {f.arg(ULLONG_MAX), "[18446744073709551615]"},
        {f.arg(LLONG_MIN), "[-9223372036854775808]"},
        {f.arg(short(-3)), "[-3]"},
        {f.arg("ab", 4, '.'), "[..ab]"},
        {f.arg(YxString("ab"), -4, '.'), "[ab..]"},
        {f.arg(0.1), "[0.1]"},
        {f.arg(1e-5), "[1e-05]"},
        {f.arg(1e100), "[1e+100]"},
        {f.arg(1.0 / 3), "[0.333333]"},           // default precision is 6
        {f.arg(3.14159, 0, 'f', 2), "[3.14]"},
        {f.arg(1234.56, 0, 'e', 3), "[1.235e+03]"},
        {f.arg(1234.56, 0, 'E', 2), "[1.23E+03]"},
        {f.arg(100.0, 0, 'g', 2), "[1e+02]"},
        {f.arg(2.5, 8, 'f', 1, '0'), "[000002.5]"},
        {f.arg(-2.5, 8, 'f', 1, '0'), "[-00002.5]"},
        {f.arg(2.5f, -6), "[2.5   ]"},
        {f.arg(HUGE_VAL), "[inf]"},
        {f.arg(-HUGE_VAL), "[-inf]"},
        {f.arg(std::nan("")), "[nan]"},
    };
    for (const Case &c : cases)
        YXCOMPARE(c.actual, YxString(c.expected));
}

void tst_YxString::numberRoundTrip()
{
    const long long values[] = {0, 1, -1, 7, 255, -256, INT_MAX, INT_MIN, LLONG_MAX, LLONG_MIN,
                                1234567890123ll};
    const int bases[] = {2, 8, 10, 16, 36};
    // LLONG_MIN is the hard value, as its magnitude is one more than LLONG_MAX: formatting cannot
    // simply negate it, and parsing must accept it with a minus sign. Base 36 brings in all the
    // letters as digits.
    for (long long v : values) {
        for (int base : bases) {
            const YxString text = YxString::number(v, base);
            bool ok = false;
            YXCOMPARE(text.toLongLong(&ok, base), v);
            YXVERIFY2(ok, text.toUtf8().constData());
        }
    }
    YXCOMPARE(YxString::number(-255, 16), YxString("-ff"));
    YXCOMPARE(YxString::number(35, 36), YxString("z"));
    YXCOMPARE(YxString::number(ULLONG_MAX, 16), YxString("ffffffffffffffff"));
    // This value exceeds the range of long long, so it needs the unsigned parser. The null pointer
    // shows that the ok flag may be left out.
    YXCOMPARE(YxString("ffffffffffffffff").toULongLong(nullptr, 16), ULLONG_MAX);

    // The shortest form reads back exactly; the default is 6 significant digits.
    const double doubles[] = {0.1, 1.0 / 3, -2.5e-300, 1e300, 5e-324, 123456789.125, -0.0};
    // Precision -1 asks for the shortest text that reads back as the same double, hence the exact
    // comparison below.
    for (double d : doubles) {
        const YxString text = YxString::number(d, 'g', -1);
        bool ok = false;
        const double back = text.toDouble(&ok);
        // 0.0 == -0.0 holds, so the sign is compared separately; otherwise losing the minus of
        // -0.0 would go unnoticed.
        YXVERIFY2(ok && back == d && std::signbit(back) == std::signbit(d), text.toUtf8().constData());
    }
    YXCOMPARE(YxString::number(0.1, 'g', -1), YxString("0.1"));
    YXCOMPARE(YxString::number(1.0 / 3), YxString("0.333333"));
    YXCOMPARE(YxString::number(2.0, 'f', 3), YxString("2.000"));
    // The value is beyond the range of 64-bit integers, so 'f' formatting cannot go through one.
    YXCOMPARE(YxString::number(1e21, 'f', 0), YxString("1000000000000000000000"));
    YxString s;
    YXCOMPARE(s.setNum(-12), YxString("-12"));
}

// Every integer type formats as its promoted value: char, bool, short and
// unscoped enums as int (a char16_t too: a YxChar is the character), a class
// as the integer it converts to. Negative values keep their sign in every base.
enum SmallEnum { Minus = -2 };
// The underlying type is fixed, so this enum does not become an int, and its value fits no signed
// type. It tests that unsigned enums keep their full range.
enum WideEnum : unsigned long long { Widest = ULLONG_MAX };
// A class with a conversion to long must print as that integer, -4, in every function that takes a
// number.
struct Level
{
    operator long() const { return -4; }
};

void tst_YxString::integerArgumentTypes()
{
    struct Case
    {
        YxString actual;
        const char *expected;
    };
    const YxString f("[%1]");
    YxString s;
    // The setNum() rows share one s. Each row keeps its own copy in actual, and a braced list is
    // evaluated from left to right, so later calls do not change earlier rows. The values expected
    // for ULONG_MAX assume a 64-bit long. Negative numbers print as sign and magnitude, so -3 in
    // base 2 is "-11" and not a two's complement pattern.
    const Case cases[] = {
        {YxString::number('A'), "65"},
        {YxString::number(static_cast<signed char>(-5), 16), "-5"},
        {YxString::number(static_cast<unsigned char>(200), 16), "c8"},
        {YxString::number(true), "1"},
        {YxString::number(short(-3), 2), "-11"},
        {YxString::number(static_cast<unsigned short>(65535), 16), "ffff"},
        {YxString::number(u'x'), "120"},
        {YxString::number(U'\U0010FFFF', 16), "10ffff"},
        {YxString::number(UINT_MAX, 8), "37777777777"},
        {YxString::number(-1L, 16), "-1"},
        {YxString::number(ULONG_MAX, 36), "3w5e11264sgsf"},
        {YxString::number(Minus, 16), "-2"},
        {YxString::number(Widest), "18446744073709551615"},
        {YxString::number(Level(), 16), "-4"},
        {YxString::number(3.5), "3.5"},
        {YxString::number(2.5f), "2.5"},
        {s.setNum('A'), "65"},
        {s.setNum(short(-3), 16), "-3"},
        {s.setNum(static_cast<unsigned short>(65535)), "65535"},
        {s.setNum(Minus, 2), "-10"},
        {s.setNum(UINT_MAX, 16), "ffffffff"},
        {s.setNum(-1L, 16), "-1"},
        {s.setNum(ULONG_MAX, 16), "ffffffffffffffff"},
        {s.setNum(Widest, 16), "ffffffffffffffff"},
        {s.setNum(Level()), "-4"},
        {s.setNum(0.25), "0.25"},
        {f.arg('c'), "[c]"},                       // a char is a character
        {f.arg(YxChar('c')), "[c]"},
        {f.arg(u'x'), "[120]"},
        {f.arg(YxChar::Space), "[32]"},
        {f.arg(static_cast<signed char>(-5), 4, 16, '0'), "[-005]"},
        {f.arg(static_cast<unsigned char>(200), 0, 16), "[c8]"},
        {f.arg(false), "[0]"},
        {f.arg(static_cast<unsigned short>(65535), 0, 16), "[ffff]"},
        {f.arg(-7L, 0, 2), "[-111]"},
        {f.arg(ULONG_MAX, 0, 16), "[ffffffffffffffff]"},
        {f.arg(Minus, 3), "[ -2]"},
        {f.arg(Widest, 0, 16), "[ffffffffffffffff]"},
        {f.arg(Level()), "[-4]"},
        {f.arg(3.5), "[3.5]"},
        {f.arg("x"), "[x]"},
    };
    for (const Case &c : cases)
        YXCOMPARE(c.actual, YxString(c.expected));
}

void tst_YxString::numberParsingErrors()
{
    struct Case
    {
        const char *text;
        // Base 0 picks the base from the prefix: "0x1F" is hexadecimal, and "017" is octal, 1 * 8
        // + 7 = 15. With base 16 the "0x" is optional, but it needs at least one digit after it.
        int base;
        bool ok;
        int value;
    };
    const Case cases[] = {
        {"42", 10, true, 42},
        {"  -42\t", 10, true, -42},   // surrounding whitespace is fine
        {"+7", 10, true, 7},
        {"", 10, false, 0},
        {"   ", 10, false, 0},
        {"12a", 10, false, 0},
        {"1 2", 10, false, 0},
        {"2147483647", 10, true, INT_MAX},
        {"2147483648", 10, false, 0},  // overflow of int
        {"-2147483648", 10, true, INT_MIN},
        {"0x1F", 16, true, 31},
        {"1F", 16, true, 31},
        {"0x1F", 0, true, 31},
        {"017", 0, true, 15},
        {"0", 0, true, 0},
        {"0x", 16, false, 0},
        {"102", 2, false, 0},
        {"z", 36, true, 35},
        {"--1", 10, false, 0},
    };
    for (const Case &c : cases) {
        // The flag starts as the opposite of what is expected, so a call that fails to set it is
        // caught.
        bool ok = !c.ok;
        const int value = YxString(c.text).toInt(&ok, c.base);
        YXVERIFY2(ok == c.ok, c.text);
        // A failed conversion returns 0, not the digits read so far: "12a" gives 0 and not 12.
        // Since "0" gives 0 too, the flag alone tells success from failure.
        YXCOMPARE(value, c.value);
    }
    bool ok = true;
    // A negative number is refused for an unsigned type instead of wrapping round to a large
    // value.
    YXCOMPARE(YxString("-1").toUInt(&ok), 0u);
    YXVERIFY(!ok);
    // 70000 is more than a short can hold. Cutting it to 16 bits would give 4464, so 0 with the
    // flag cleared shows that the range is checked.
    YXCOMPARE(YxString("70000").toShort(&ok), short(0));
    YXVERIFY(!ok);
    YXCOMPARE(YxStringView(u"\u0661").toString().toInt(&ok), 0); // only ASCII digits
    YXVERIFY(!ok);
    YXCOMPARE(YxString(" 2.5e3 ").toDouble(&ok), 2500.0);
    YXVERIFY(ok);
    // A value too large for a double gives 0.0 and not infinity, in line with the integer
    // conversions.
    YXCOMPARE(YxString("1e999").toDouble(&ok), 0.0); // out of range
    YXVERIFY(!ok);
    YXCOMPARE(YxString("1,5").toDouble(&ok), 0.0);
    YXVERIFY(!ok);
}

void tst_YxString::asprintf()
{
    // The double nearest to 1.005 lies slightly below it, which is why two decimals give 1.00 and
    // not 1.01.
    YXCOMPARE(YxString::asprintf("%d|%5s|%.2f|%x", -3, "ab", 1.005, 255u), YxString("-3|   ab|1.00|ff"));
    // %s arguments are UTF-8.
    YXCOMPARE(YxString::asprintf("<%s>", "\xc3\xa9"), YxStringView(u"<\u00e9>").toString());
    // Longer than any small internal buffer.
    const YxString big = YxString::asprintf("%0*d", 3000, 7);
    // The * takes the width 3000 from the arguments, so the text is 2999 zeros followed by a 7.
    YXCOMPARE(big.size(), yxsizetype(3000));
    YXVERIFY(big.endsWith("007"));
}

void tst_YxString::splitAndJoin()
{
    struct Case
    {
        const char *text;
        const char *sep;
        Yx::SplitBehaviorFlags behavior;
        const char *joinedWithBar;
        int parts;
    };
    // The number of parts is checked as well as the joined text, because the joined text can hide
    // a difference: an empty text gives one empty part or none, and both join to "". An empty
    // separator matches before, between and after the characters, so "abc" gives five parts.
    const Case cases[] = {
        {"a,b,c", ",", Yx::KeepEmptyParts, "a|b|c", 3},
        {"a,,b,", ",", Yx::KeepEmptyParts, "a||b|", 4},
        {"a,,b,", ",", Yx::SkipEmptyParts, "a|b", 2},
        {"", ",", Yx::KeepEmptyParts, "", 1},
        {"", ",", Yx::SkipEmptyParts, "", 0},
        {"one::two::", "::", Yx::KeepEmptyParts, "one|two|", 3},
        {"abc", "", Yx::KeepEmptyParts, "|a|b|c|", 5},
        {"no separator", ";", Yx::KeepEmptyParts, "no separator", 1},
    };
    for (const Case &c : cases) {
        const YxStringList parts = YxString(c.text).split(YxString(c.sep), c.behavior);
        YXCOMPARE(parts.size(), yxsizetype(c.parts));
        YXCOMPARE(parts.join(YxChar('|')), YxString(c.joinedWithBar));
        // With SkipEmptyParts the empty parts are lost, so "a,,b," would join back as "a,b" and
        // the text could not be restored.
        if (c.behavior == Yx::KeepEmptyParts && *c.sep)
            YXCOMPARE(parts.join(YxString(c.sep)), YxString(c.text)); // split and join invert
    }
    YXCOMPARE(YxString("aXbxc").split('x', Yx::KeepEmptyParts, Yx::CaseInsensitive).join("+"),
              YxString("a+b+c"));
    // The subject ends with a separator, so an empty part follows "c", hence the final bar.
    // Skipping empty parts leaves three.
    YXCOMPARE(YxString("a1b22c333").split(YxRegularExpression("\\d+")).join("|"), YxString("a|b|c|"));
    YXCOMPARE(YxString("a1b22c333").split(YxRegularExpression("\\d+"), Yx::SkipEmptyParts).size(),
              yxsizetype(3));
    YXCOMPARE(YxString("word  split\tby\nspace").split(YxRegularExpression("\\s+")).join(","),
              YxString("word,split,by,space"));
    YXVERIFY(YxStringList().join(",").isEmpty());
}

void tst_YxString::caseConversion()
{
    struct Case
    {
        const char16_t *text;
        const char16_t *upper;
        const char16_t *lower;
    };
    // Upper case can change the length: the sharp s turns 6 units into 7. The final sigma has the
    // same upper case as the ordinary one but stays itself in lower case, so the two mappings do
    // not undo each other. The last pairs show that surrogate pairs are mapped as one character.
    // The literal with 'a' is split because 'a' would otherwise be read as another hex digit of
    // \xd800.
    const Case cases[] = {
        {u"Hello, World 123", u"HELLO, WORLD 123", u"hello, world 123"},
        {u"caf\u00e9 \u00c0\u00de", u"CAF\u00c9 \u00c0\u00de", u"caf\u00e9 \u00e0\u00fe"},
        {u"stra\u00dfe", u"STRASSE", u"stra\u00dfe"},                    // sharp s grows
        {u"\u00ff\u0178", u"\u0178\u0178", u"\u00ff\u00ff"},
        {u"\u0101\u0100\u017e\u017d", u"\u0100\u0100\u017d\u017d", u"\u0101\u0101\u017e\u017e"},
        {u"\u03b1\u03c9\u03c2\u0391", u"\u0391\u03a9\u03a3\u0391", u"\u03b1\u03c9\u03c2\u03b1"},
        {u"\u043f\u0440\u0418\u0401", u"\u041f\u0420\u0418\u0401", u"\u043f\u0440\u0438\u0451"},
        {u"\U0001F600x", u"\U0001F600X", u"\U0001F600x"},              // outside the tables
        {u"\xd800" u"a\xdc00", u"\xd800" u"A\xdc00", u"\xd800" u"a\xdc00"}, // lone surrogates kept
        {u"\U00010400\U00010428", u"\U00010400\U00010400", u"\U00010428\U00010428"},
        {u"", u"", u""},
    };
    for (const Case &c : cases) {
        const YxString s = YxStringView(c.text).toString();
        YXCOMPARE(s.toUpper(), YxStringView(c.upper).toString());
        YXCOMPARE(s.toLower(), YxStringView(c.lower).toString());
    }
    // Every code unit value, paired or not, maps without trouble.
    YxString everything;
    for (int u = 0; u <= 0xffff; ++u)
        everything.append(YxChar(u));
    // The string holds 65536 units in counting order, so the surrogates are unpaired except for
    // dbff followed by dc00. Upper case may grow the text, while lower case is expected to keep
    // its length.
    YXCOMPARE(everything.toUpper().size() >= everything.size(), true);
    YXCOMPARE(everything.toLower().size(), everything.size());

    YXVERIFY(YxChar('a').toUpper() == YxChar('A'));
    YXVERIFY(YxChar(0xe9).isLetter() && YxChar('7').isDigit() && YxChar(0x3000).isSpace());
    YXVERIFY(!YxChar(0xd800).isLetter() && !YxChar(0xd800).isPrint() && YxChar(0xd800).isHighSurrogate());
    YXVERIFY(!YxChar(0x7).isPrint() && YxChar(0xe9).isPrint());
}

void tst_YxString::caseInsensitiveSearch()
{
    const YxString hay = YxStringView(u"Caf\u00c9 CAFE caf\u00e9").toString();
    const YxString needle = YxStringView(u"caf\u00e9").toString();
    // The words start at 0, 5 and 10. With case respected the first exact "café" is the one at 10;
    // ignoring case, the one at 0 matches, its accented capital included.
    YXCOMPARE(hay.indexOf(needle), yxsizetype(10));
    YXCOMPARE(hay.indexOf(needle, 0, Yx::CaseInsensitive), yxsizetype(0));
    YXCOMPARE(hay.lastIndexOf(YxString("cafe"), -1, Yx::CaseInsensitive), yxsizetype(5));
    // The middle word has a plain E, which differs from the accented letter in more than case, so
    // two words are counted and not three.
    YXCOMPARE(hay.count(needle, Yx::CaseInsensitive), yxsizetype(2));
    YXVERIFY(hay.startsWith(YxLatin1String("CAF"), Yx::CaseInsensitive));
    YXVERIFY(!hay.startsWith(YxLatin1String("CAF")));
    YXVERIFY(hay.endsWith(YxStringView(u"\u00c9"), Yx::CaseInsensitive));
    YXCOMPARE(YxString("ABC").compare(YxString("abd"), Yx::CaseInsensitive), -1);
    YXCOMPARE(YxString("abc").compare(YxLatin1String("ABC"), Yx::CaseInsensitive), 0);
    YXVERIFY(YxString("ABC").compare(YxString("abc")) < 0); // case sensitive: 'A' < 'a'
    YXCOMPARE(YxString("aAaA").replace(YxChar('a'), YxChar('x'), Yx::CaseInsensitive), YxString("xxxx"));
    YXCOMPARE(YxString("FooBarfoo").remove(YxString("foo"), Yx::CaseInsensitive), YxString("Bar"));
}

void tst_YxString::slicingClamps()
{
    struct Case
    {
        YxString actual;
        const char *expected; // null: a null string
    };
    const YxString s("abcdef");
    // A negative position uses up part of the length: mid(-2, 4) covers -2 to 2, of which "ab"
    // lies in the text. Starting exactly at the end, 6, gives an empty string, and starting beyond
    // it a null one.
    const Case cases[] = {
        {s.mid(2), "cdef"},        {s.mid(2, 2), "cd"},     {s.mid(4, 100), "ef"},
        {s.mid(-2, 4), "ab"},      {s.mid(6), ""},          {s.mid(7), nullptr},
        {s.left(3), "abc"},        {s.left(-1), ""},        {s.left(99), "abcdef"},
        {s.right(2), "ef"},        {s.right(99), "abcdef"}, {s.chopped(2), "abcd"},
        {s.chopped(99), ""},       {YxString().mid(0), nullptr},
        // A window ending just before the start (length -1 once clamped)
        // and counts too negative to subtract from the size.
        {s.mid(-2, 1), nullptr},   {s.mid(-6, 5), nullptr}, {s.chopped(YX_INT64_MIN), "abcdef"},
    };
    for (const Case &c : cases) {
        // Null and empty strings compare equal, so nullness is checked on its own before the text.
        YXCOMPARE(c.actual.isNull(), c.expected == nullptr);
        if (c.expected)
            YXCOMPARE(c.actual, YxString(c.expected));
    }
    YXVERIFY(s.first(2) == "ab" && s.last(2) == "ef" && s.sliced(1, 2) == "bc" && s.sliced(-2, 4) == "ab");
    YXVERIFY(s.first(-1).isEmpty() && s.last(9) == "abcdef" && s.sliced(7).isNull());
    YXVERIFY(s.front() == YxChar('a') && s.back() == YxChar('f') && s.cend() - s.cbegin() == 6
             && *s.constBegin() == YxChar('a') && s.constEnd()[-1] == YxChar('f'));
    YxString edited = s;
    // edited still shares its block with s at this point, so the first write through a returned
    // reference has to act on a separate copy.
    edited.front() = 'A';
    edited.back() = 'F';
    *edited.begin() = YxChar(char16_t(0xe0));
    *(edited.end() - 2) = 'E';
    YXVERIFY(edited == "\xc3\xa0" "bcdEF" && s == "abcdef"); // writing detached the copy

    YxString t("abcdef");
    t.truncate(4);
    YXCOMPARE(t, YxString("abcd"));
    // Removing more characters than there are empties the string.
    t.chop(10);
    YXVERIFY(t.isEmpty());

    // The borrowed texts clamp alike, on terms of their own: a negative
    // position counts as 0 without shortening the slice.
    const YxStringView view(u"abcdef");
    const YxLatin1String latin1("abcdef");
    struct Slice
    {
        yxsizetype pos;
        yxsizetype n;
        const char *expected;
    };
    // A negative length means everything up to the end, so {3, -5} gives "def". For {-2, 4} the
    // result is "abcd", where YxString::mid() with the same numbers gives "ab".
    const Slice slices[] = {{2, -1, "cdef"}, {2, 2, "cd"},       {4, 100, "ef"}, {-2, 4, "abcd"}, {6, -1, ""},
                            {7, -1, ""},     {-1, -1, "abcdef"}, {3, -5, "def"}, {0, 0, ""}};
    for (const Slice &c : slices) {
        YXCOMPARE(view.mid(c.pos, c.n), YxLatin1String(c.expected));
        YXCOMPARE(latin1.mid(c.pos, c.n), YxLatin1String(c.expected));
    }
    struct End
    {
        yxsizetype n;
        const char *left;
        const char *right;
    };
    // A negative count gives nothing for left() and right(), but chopped(-1) further down returns
    // the whole text, as it removes nothing.
    const End ends[] = {{3, "abc", "def"}, {-1, "", ""}, {0, "", ""}, {6, "abcdef", "abcdef"}, {99, "abcdef", "abcdef"}};
    for (const End &c : ends) {
        YXCOMPARE(view.left(c.n), YxLatin1String(c.left));
        YXCOMPARE(latin1.left(c.n), YxLatin1String(c.left));
        YXCOMPARE(view.right(c.n), YxLatin1String(c.right));
        YXCOMPARE(latin1.right(c.n), YxLatin1String(c.right));
    }
    YXVERIFY(view.first(2) == YxLatin1String("ab") && view.last(2) == YxLatin1String("ef"));
    YXVERIFY(view.sliced(1, 2) == YxLatin1String("bc") && view.chopped(2) == YxLatin1String("abcd"));
    YXVERIFY(view.chopped(99).isEmpty() && view.chopped(-1) == YxLatin1String("abcdef"));
    // Subtracting this count from the size would overflow, so it has to be clamped first.
    YXVERIFY(view.chopped(YX_INT64_MIN) == YxLatin1String("abcdef"));
    YXVERIFY(latin1.chopped(YX_INT64_MIN) == YxLatin1String("abcdef"));
    YXVERIFY(YxStringView().mid(0).isNull() && YxStringView().right(2).isNull());
    YXVERIFY(YxLatin1String().left(3).isNull() && YxLatin1String().right(1).isNull());
    // These calls are evaluated at compile time, so mid(), right() and size() have to remain
    // constexpr.
    static_assert(YxStringView(u"abc").mid(1).size() == 2 && YxLatin1String("abc").right(5).size() == 3);
}

void tst_YxString::editing()
{
    YxString s("world");
    s.prepend("hello ").append('!').append(YxLatin1String(" \xe9"));
    YXCOMPARE(s, YxStringView(u"hello world! \u00e9").toString());
    s.insert(5, YxString(","));
    YXCOMPARE(s.left(12), YxString("hello, world"));
    // The first call takes out the comma again, the second "hello ", and the third starts past the
    // end and changes nothing.
    s.remove(5, 1).remove(0, 6).remove(100, 3);
    YXCOMPARE(s.left(6), YxString("world!"));

    YxString pad("ab");
    pad.insert(4, 'x'); // past the end: padded with spaces
    YXCOMPARE(pad, YxString("ab  x"));
    // An empty text pads too, whatever form it takes, a null one included.
    const YxString emptyInserted[] = {YxString("ab").insert(4, YxString()), YxString("ab").insert(4, ""),
                                      YxString("ab").insert(4, YxStringView()),
                                      YxString("ab").insert(4, YxStringView(u""))};
    for (const YxString &padded : emptyInserted)
        YXCOMPARE(padded, YxString("ab  "));
    // A negative length inserts nothing, past the end as before it.
    const YxString text("xyz");
    YXCOMPARE(YxString("ab").insert(1, text.constData(), -1), YxString("ab"));
    YXCOMPARE(YxString("ab").insert(4, text.constData(), -1), YxString("ab  "));

    // Arguments that alias the string itself.
    YxString self("abc");
    // The source is the string's own buffer, which may be replaced when it grows, so the old text
    // has to stay readable until it is copied.
    self.append(self);
    YXCOMPARE(self, YxString("abcabc"));
    // The pointer leads to "bc" inside the string itself. Inserting at 3 moves the tail of the
    // same buffer, so the two characters must not be read from their shifted place.
    self.insert(3, self.constData() + 1, 2);
    YXCOMPARE(self, YxString("abcbcabc"));
    // "ab" becomes "abc" at 0 and at 5: "abcbcabc" turns into "abc" + "cbc" + "abc" + "c".
    self.replace(self.left(2), self.right(3));
    YXCOMPARE(self, YxString("abccbcabcc"));

    // The search goes on after the inserted text. If it looked at the replacement again, it would
    // keep finding "a" and not end.
    YXCOMPARE(YxString("aaa").replace("a", "aa"), YxString("aaaaaa"));
    YXCOMPARE(YxString("a.b.c").replace(YxLatin1String("."), YxLatin1String("::")), YxString("a::b::c"));
    // \1 and \2 in the replacement stand for the groups of each match, so "key=1" becomes "1:key".
    YXCOMPARE(YxString("key=1, k=22").replace(YxRegularExpression("(\\w+)=(\\d+)"), "\\2:\\1"),
              YxString("1:key, 22:k"));
    YXCOMPARE(YxString("  x  y \t").trimmed(), YxString("x  y"));
    YXCOMPARE(YxString(" \t a \n\n b  c ").simplified(), YxString("a b c"));
    YXCOMPARE(YxString("ab").repeated(3), YxString("ababab"));
    YXVERIFY(YxString("ab").repeated(0).isEmpty());
    YXCOMPARE(YxString("ab").rightJustified(5, '.'), YxString("...ab"));
    // A text longer than the width is cut just when the last argument asks for it; leftJustified()
    // below, without that argument, keeps all six characters.
    YXCOMPARE(YxString("abcdef").rightJustified(3, '.', true), YxString("abc"));
    YXCOMPARE(YxString("ab").leftJustified(4, '-'), YxString("ab--"));
    YXCOMPARE(YxString("abcdef").leftJustified(3), YxString("abcdef"));

    // A Latin-1 text works wherever a YxString argument does, as the string
    // it converts to.
    const YxLatin1String e("\xe9");
    YxString l("x");
    // The += acts on the reference that prepend() returns, hence on l itself. The result has the
    // accented letter at 0, 1, 3 and 4 and the 'x' at 2, which the counts and positions below rely
    // on.
    l.append(e).insert(0, e).prepend(e) += e;
    YXCOMPARE(l, YxStringView(u"\u00e9\u00e9x\u00e9\u00e9").toString());
    YXCOMPARE(l.count(e), yxsizetype(4));
    YXCOMPARE(l.lastIndexOf(e), yxsizetype(4));
    YXCOMPARE(l.lastIndexOf(e, 1), yxsizetype(1));
    YXCOMPARE(l.count(e, Yx::CaseInsensitive), yxsizetype(4));
    YXCOMPARE(YxString("[%1]").arg(e, 3, '.'), YxStringView(u"[..\u00e9]").toString());
    // replace() and remove() edit in place, so they are given copies and l stays as it is for the
    // lines that follow.
    YXCOMPARE(YxString(l).replace(e, YxLatin1String("E")), YxString("EExEE"));
    YXCOMPARE(YxString(l).remove(YxLatin1String("\xc9"), Yx::CaseInsensitive), YxString("x"));
    YXCOMPARE(YxString("y") + e, YxStringView(u"y\u00e9").toString());
    YxString assigned;
    assigned = e;
    YXCOMPARE(assigned, YxString(e));
    const YxStringList list{YxString("a"), YxString(e)};
    YXVERIFY(list.contains(YxLatin1String("\xc9"), Yx::CaseInsensitive) && !list.contains(YxLatin1String("b")));
    YXCOMPARE(list.join(YxLatin1String(", ")), YxStringView(u"a, \u00e9").toString());

    YxString r;
    r.resize(3, 'z');
    YXCOMPARE(r, YxString("zzz"));
    // fill() with a size also sets the length, so three characters become two.
    YXCOMPARE(r.fill('q', 2), YxString("qq"));

    int units = 0;
    for (YxChar c : YxString("xyz")) {
        YXVERIFY(c.unicode() >= 'x');
        ++units;
    }
    YXCOMPARE(units, 3);
}

void tst_YxString::comparisons()
{
    const YxString e = YxStringView(u"\u00e9t\u00e9").toString();
    YXVERIFY(e == "\xc3\xa9t\xc3\xa9");            // const char * is UTF-8
    YXVERIFY(e == YxLatin1String("\xe9t\xe9"));    // YxLatin1String is Latin-1
    YXVERIFY("\xc3\xa9t\xc3\xa9" == e && YxLatin1String("\xe9t\xe9") == e);
    YXVERIFY(e != "ete" && e != YxLatin1String("\xe9t"));
    YXVERIFY(YxStringView(e) == YxStringView(u"\u00e9t\u00e9"));
    YXVERIFY(YxStringView(u"abc") == YxLatin1String("abc"));

    YXVERIFY(YxString("abc") < YxString("abd") && YxString("ab") < YxString("abc"));
    YXVERIFY(YxString("abc") <= "abc" && YxString("b") > "abc" && "a" < YxString("b"));
    YXVERIFY(YxString("\xc3\xa9") > "z");          // U+00E9 sorts after 'z'
    YXVERIFY(YxString("a") < YxLatin1String("\xe9") && YxLatin1String("b") >= YxString("b"));
    // The two letters differ in the last byte, a9 against aa, and are neighbours as U+00E9 and
    // U+00EA, so the order is the same by bytes and by units.
    YXVERIFY(YxString::fromUtf8("x\xc3\xa9") < "x\xc3\xaa");

    YXVERIFY(YxString() == YxString("") && YxString() == "" && YxString().isNull());
    YXVERIFY(YxString::fromUtf8("a\0b", 3) != YxString("a")); // size counts, not the NUL
    YXCOMPARE(yxHash(YxString("key")), yxHash(YxString("key")));
    // A string and a view of the same text must hash alike, or one could not be used to look up
    // the other.
    YXCOMPARE(yxHash(YxString("key")), yxHash(YxStringView(u"key")));
    YXVERIFY(yxHash(YxString("key")) != yxHash(YxString("kez")));
    // Null and empty strings are equal, so their hashes have to be equal too.
    YXCOMPARE(yxHash(YxString()), yxHash(YxString("")));
}

// a < b and the other three, both ways round, agree with the sign of a
// comparison of the two texts.
template <typename A, typename B>
static bool ordersAs(const A &a, const B &b, int sign)
{
    // Eight results are checked against one sign. With the operands exchanged the sign turns
    // round, so b < a must hold exactly when sign > 0.
    return (a < b) == (sign < 0) && (a <= b) == (sign <= 0) && (a > b) == (sign > 0) && (a >= b) == (sign >= 0)
           && (b < a) == (sign > 0) && (b <= a) == (sign >= 0) && (b > a) == (sign < 0) && (b >= a) == (sign <= 0);
}

void tst_YxString::mixedOrdering()
{
    // A literal is UTF-8, a YxLatin1String Latin-1; either orders by UTF-16
    // code units against a YxString, so U+FFFD (a malformed byte) sorts
    // after a surrogate and both after Latin-1.
    struct Case
    {
        YxString string;
        const char *utf8;
        int utf8Sign;
        const char *latin1;
        int latin1Sign;
    };
    const YxString emoji = YxString::fromUcs4(U"\U0001F600");
    // The emoji begins with unit D83D, which is below FFFD and above 00FF, so the same byte "\xff"
    // sorts after it as UTF-8 and before it as Latin-1. In the last row the string is U+FFFD
    // itself and equals the malformed byte once that is decoded. A null pointer counts as an empty
    // text.
    const Case cases[] = {
        {YxString("abc"), "abc", 0, "abc", 0},
        {YxString("ab"), "abc", -1, "abc", -1},
        {YxString("abc"), "ab", 1, "ab", 1},
        {YxString("abd"), "abc", 1, "abc", 1},
        {YxString(), "", 0, "", 0},
        {YxString(""), nullptr, 0, nullptr, 0},
        {YxString("a"), nullptr, 1, nullptr, 1},
        {YxString::fromLatin1("\xe9"), "\xc3\xa9", 0, "\xe9", 0},
        {YxString("z"), "\xc3\xa9", -1, "\xe9", -1},
        {YxString("x\xc3\xa9"), "x\xc3\xaa", -1, "x\xea", -1},
        {emoji, "\xff", -1, "\xff", 1},               // U+D83D against U+FFFD and U+00FF
        {emoji, "\xf0\x9f\x98\x80", 0, "\xf0", 1},
        {YxString("\xef\xbf\xbd"), "\xff", 0, "\xff", 1},
    };
    for (const Case &c : cases) {
        YXVERIFY2(ordersAs(c.string, c.utf8, c.utf8Sign), c.utf8 ? c.utf8 : "(null)");
        YXVERIFY2(ordersAs(c.string, YxLatin1String(c.latin1), c.latin1Sign), c.latin1 ? c.latin1 : "(null)");
        // Equality is tied to the same sign, so == and the ordering operators cannot disagree.
        YXCOMPARE(c.string == c.utf8, c.utf8Sign == 0);
        YXCOMPARE(c.string == YxLatin1String(c.latin1), c.latin1Sign == 0);
    }
}

// Containers move strings without a copy only when moving cannot throw.
static_assert(std::is_nothrow_move_constructible_v<YxString> && std::is_nothrow_move_assignable_v<YxString>
              && std::is_nothrow_copy_constructible_v<YxString> && std::is_nothrow_copy_assignable_v<YxString>
              && sizeof(YxString) == sizeof(void *));

void tst_YxString::implicitSharing()
{
    YxString a("shared text");
    YxString b = a;
    YXVERIFY(a.isSharedWith(b));
    // Writing through operator[] must first give b a block of its own; otherwise a would change
    // with it.
    b[0] = 'S';
    YXVERIFY(!a.isSharedWith(b));
    YXCOMPARE(a, YxString("shared text"));
    YXCOMPARE(b, YxString("Shared text"));

    YxString c = a;
    // data() hands out a writable pointer, so the detaching has to happen before it returns.
    c.data()[1] = 'H';
    YXCOMPARE(a, YxString("shared text"));
    YxString d = a;
    d.append("!");
    YXCOMPARE(a, YxString("shared text"));

    // Data is terminated whatever was done to it.
    YxString t("abcdef");
    t.truncate(2);
    // truncate(2) must put the terminator at index 2, where 'c' stood, and append() must move it
    // on to 3. Even a null string returns a pointer to a terminator.
    YXVERIFY(t.utf16()[2] == 0);
    t.append('x');
    YXVERIFY(t.utf16()[3] == 0);
    YXVERIFY(YxString().utf16() != nullptr && YxString().utf16()[0] == 0);

    // The cast turns a into an rvalue, so its content may be moved out. a is not read after this.
    YxString moved = static_cast<YxString &&>(a);
    YXCOMPARE(moved, YxString("shared text"));
    YxString target("old");
    target = moved;
    YXVERIFY(target.isSharedWith(moved));
    // alias refers to target, so the next line is a self-assignment. target shares its block with
    // moved here, and both must keep their text.
    const YxString &alias = target;
    target = alias; // the block outlives its own reassignment
    YXCOMPARE(target, YxString("shared text"));
    target = YxString("new");
    YXCOMPARE(target, YxString("new"));
    YXCOMPARE(moved, YxString("shared text"));

    // Each round writes to a copy that shares the block: the copy is sized
    // from the text, not grown from the shared block's capacity, which
    // would compound round after round.
    YxString grown("x");
    for (int i = 0; i < 24; ++i)
        grown = grown + YxChar('x');
    YXCOMPARE(grown, YxString(25, YxChar('x')));
    // The text has 25 characters, and the bound of 64 leaves room for some reserve. Doubling the
    // capacity in each of the 24 rounds would go far beyond it.
    YXVERIFY2(grown.capacity() < 64, YxString::number(grown.capacity()).toUtf8().constData());
}

void tst_YxString::sharedAcrossThreads()
{
    // Copies of one string are made, changed and dropped on many threads at
    // once; the reference count must keep the shared block intact.
    const YxString original = YxString("payload ").repeated(16);
    const int threads = 8;
    const int rounds = 20000;
    std::vector<int> good(threads, 0);
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            for (int i = 0; i < rounds; ++i) {
                YxString copy = original;
                YxString other = copy;
                // In every third round the append makes other leave the shared block. copy must
                // still equal original afterwards, and its size is 8 * 16 = 128.
                if (i % 3 == 0)
                    other.append(YxChar('x'));
                if (copy == original && copy.size() == 128)
                    ++good[size_t(t)];
            }
        });
    }
    // The counts and the sharing state are looked at after all the workers have ended. Before
    // that, a live copy could still hold the block, and good could still be changing.
    for (std::thread &w : workers)
        w.join();
    for (int t = 0; t < threads; ++t)
        YXCOMPARE(good[size_t(t)], rounds);
    YXCOMPARE(original, YxString("payload ").repeated(16));
    YXVERIFY(original.isDetached()); // every copy is gone again
}

YXTEST_APPLESS_MAIN(tst_YxString)
#include "tst_yxstring.yxmeta"
