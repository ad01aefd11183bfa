// Tests of YxByteArray: number formatting and parsing, justification,
// editing and searching, encodings, sharing and embedded NUL bytes.
#include <yxtest.h>

#include <yxbytearray.h>
#include <yxobject.h>

#include <climits>
#include <type_traits>

// Each slot here builds arrays from literals, calls the operation it covers and compares the
// resulting bytes, mostly through YXCOMPARE or YXVERIFY. Larger groups are tables of cases walked
// by a loop; the editing checks instead run as a chain in which a step works on the result of the
// one before. The class has no fields, so the slots share no state and depend on no order among
// themselves. Text given as const char * ends at its first NUL, which is why arrays with embedded
// NUL bytes are built with an explicit length.
class tst_YxByteArray : public YxObject
{
    YX_OBJECT
private YX_SLOTS:
    void numberBases();
    void numberDouble();
    void parsing();
    void justification();
    void editing();
    void searching();
    void splitTrimSimplify();
    void hexAndBase64();
    void comparisons();
    void sharingAndTermination();
};

// Unscoped, so it converts to an integer by itself. The negative enumerator makes it signed, and
// base 16 must give "-2" rather than a huge unsigned number.
enum ByteEnum { ByteMinus = -2 };
// Not an integer at all: number() and setNum() can only take it through this conversion to long.
struct ByteLevel
{
    operator long() const { return -4; }
};

void tst_YxByteArray::numberBases()
{
    // The actual text is computed while the table is being built; the loop below only compares.
    struct Case
    {
        YxByteArray actual;
        const char *expected;
    };
    // A negative number is a minus sign and its magnitude in any base, not two's complement: -3 in
    // base 2 is "-11". LLONG_MIN is the hard case, because its magnitude, 2 to the power 63, does
    // not fit in a long long. The ULONG_MAX rows expect 64 bits, so they hold only where long is
    // that wide.
    const Case cases[] = {
        {YxByteArray::number(0), "0"},
        {YxByteArray::number(-17), "-17"},
        {YxByteArray::number(255, 16), "ff"},
        {YxByteArray::number(-255, 16), "-ff"},
        {YxByteArray::number(5, 2), "101"},
        {YxByteArray::number(8, 8), "10"},
        {YxByteArray::number(35, 36), "z"},
        {YxByteArray::number(INT_MIN), "-2147483648"},
        {YxByteArray::number(UINT_MAX, 16), "ffffffff"},
        {YxByteArray::number(LLONG_MIN, 16), "-8000000000000000"},
        {YxByteArray::number(ULLONG_MAX), "18446744073709551615"},
        {YxByteArray::number(ULLONG_MAX, 2), "1111111111111111111111111111111111111111111111111111111111111111"},
        {YxByteArray::number(42L, 10), "42"},
        {YxByteArray::number(42UL, 16), "2a"},
        {YxByteArray().setNum(-9, 10), "-9"},
        // Other integer types format as their promoted value.
        {YxByteArray::number('A'), "65"},
        {YxByteArray::number(static_cast<signed char>(-5), 16), "-5"},
        {YxByteArray::number(true), "1"},
        {YxByteArray::number(short(-3), 2), "-11"},
        {YxByteArray::number(static_cast<unsigned short>(65535), 16), "ffff"},
        {YxByteArray::number(u'x'), "120"},
        {YxByteArray::number(ByteMinus, 16), "-2"},
        {YxByteArray::number(ULONG_MAX, 16), "ffffffffffffffff"},
        {YxByteArray::number(ByteLevel(), 16), "-4"},
        {YxByteArray::number(2.5f), "2.5"},
        {YxByteArray().setNum('A'), "65"},
        {YxByteArray().setNum(short(-3), 16), "-3"},
        {YxByteArray().setNum(ByteMinus, 2), "-10"},
        {YxByteArray().setNum(UINT_MAX, 16), "ffffffff"},
        {YxByteArray().setNum(-1L, 16), "-1"},
        {YxByteArray().setNum(ULONG_MAX), "18446744073709551615"},
        {YxByteArray().setNum(ByteLevel()), "-4"},
        {YxByteArray().setNum(0.25), "0.25"},
    };
    for (const Case &c : cases)
        YXCOMPARE(c.actual, YxByteArray(c.expected));

    // Formatting and parsing in the same base invert each other.
    const long long values[] = {0, 1, -1, 1000, -65536, LLONG_MAX, LLONG_MIN};
    for (long long v : values) {
        // Steps through bases 2, 9, 16, 23 and 30; base 36 is reached only by the "z" row above.
        for (int base = 2; base <= 36; base += 7) {
            // Starts false so that the parser has to set it. For v == 0 the flag is the real
            // check, since a failed parse returns 0 as well.
            bool ok = false;
            YXCOMPARE(YxByteArray::number(v, base).toLongLong(&ok, base), v);
            YXVERIFY(ok);
        }
    }
}

void tst_YxByteArray::numberDouble()
{
    YXCOMPARE(YxByteArray::number(1.5), YxByteArray("1.5"));
    // Without a format the result has six significant digits and no trailing zeros.
    YXCOMPARE(YxByteArray::number(1.0 / 3), YxByteArray("0.333333"));
    YXCOMPARE(YxByteArray::number(1.0 / 3, 'f', 2), YxByteArray("0.33"));
    // With 'e' and 'f' the precision counts digits after the point: 12345.678 is 1.2345678 times
    // ten to the 4, cut to 1.23, and the exponent has at least two digits.
    YXCOMPARE(YxByteArray::number(12345.678, 'e', 2), YxByteArray("1.23e+04"));
    // Precision -1 asks for the short text that still identifies the value, so the binary error in
    // 0.1 must not show up as extra digits.
    YXCOMPARE(YxByteArray::number(0.1, 'g', -1), YxByteArray("0.1"));
    YXCOMPARE(YxByteArray::number(-1e-7, 'g', -1), YxByteArray("-1e-07"));
    // With 'f' the same call would give "2.000"; the bare "2" shows that trailing zeros are
    // dropped.
    YXCOMPARE(YxByteArray::number(2.0, 'x', 3), YxByteArray("2")); // unknown format acts as 'g'
    YxByteArray a;
    // 0.25 is exact in binary, so it lies truly halfway between 0.2 and 0.3 and the even digit
    // wins.
    YXCOMPARE(a.setNum(0.25, 'f', 1), YxByteArray("0.2"));       // round half to even
}

void tst_YxByteArray::parsing()
{
    struct Case
    {
        const char *text;
        int base;
        bool ok;
        long long value;
    };
    // Base 0 takes the base from the prefix: "0755" is octal, 7*64 + 5*8 + 5 = 493. Blanks around
    // the number are accepted, but other trailing text fails the whole parse and the value becomes
    // 0. The digits 9223372036854775808 are one too many for a positive long long, yet valid after
    // a minus sign, so the range check must know the sign.
    const Case cases[] = {
        {"123", 10, true, 123},
        {" \t-123\n", 10, true, -123},
        {"", 10, false, 0},
        {"12x", 10, false, 0},
        {"ff", 16, true, 255},
        {"0xFF", 16, true, 255},
        {"0xff", 0, true, 255},
        {"0755", 0, true, 493},
        {"9223372036854775807", 10, true, LLONG_MAX},
        {"9223372036854775808", 10, false, 0},
        {"-9223372036854775808", 10, true, LLONG_MIN},
        {"99999999999999999999", 10, false, 0},
    };
    for (const Case &c : cases) {
        // Preset to the opposite of what is expected, so a call that leaves the flag untouched
        // fails the test.
        bool ok = !c.ok;
        YXCOMPARE(YxByteArray(c.text).toLongLong(&ok, c.base), c.value);
        YXVERIFY2(ok == c.ok, c.text);
    }
    bool ok = true;
    // 4294967296 is 2 to the power 32. Plain truncation to 32 bits would give 0 too, so only the
    // flag proves that the overflow was noticed.
    YXCOMPARE(YxByteArray("4294967296").toInt(&ok), 0);
    YXVERIFY(!ok);
    YXCOMPARE(YxByteArray("4294967295").toUInt(&ok), 4294967295u);
    YXVERIFY(ok);
    // A negative number is refused, not wrapped around to 2 to the power 64 minus 5.
    YXCOMPARE(YxByteArray("-5").toULongLong(&ok), 0ull);
    YXVERIFY(!ok);
    YXCOMPARE(YxByteArray("3.25").toDouble(&ok), 3.25);
    YXVERIFY(ok);
    YXCOMPARE(YxByteArray("3.25x").toDouble(&ok), 0.0);
    YXVERIFY(!ok);
    YXCOMPARE(YxByteArray("1e39").toFloat(&ok), 0.0f);  // beyond float
    YXVERIFY(!ok);
    // The literal is written in two pieces because "\03" would be read as a single octal escape.
    // The four bytes are '1', '2', NUL and '3'.
    YXCOMPARE(YxByteArray("12\0" "3", 4).toInt(&ok), 0); // an embedded NUL is junk
    YXVERIFY(!ok);
}

void tst_YxByteArray::justification()
{
    struct Case
    {
        YxByteArray actual;
        const char *expected;
    };
    const YxByteArray s("abc");
    // The width is a minimum unless the third argument is true; then the array is cut to it.
    // Cutting keeps the leading bytes for both alignments, so rightJustified(2, ' ', true) gives
    // "ab" and not "bc".
    const Case cases[] = {
        {s.rightJustified(6), "   abc"},
        {s.rightJustified(6, '0'), "000abc"},
        {s.rightJustified(3, '*'), "abc"},
        {s.rightJustified(2), "abc"},              // not cut by default
        {s.rightJustified(2, ' ', true), "ab"},
        {s.rightJustified(0, ' ', true), ""},
        {s.leftJustified(5, '.'), "abc.."},
        {s.leftJustified(1), "abc"},
        {s.leftJustified(1, '.', true), "a"},
        {YxByteArray::number(7).rightJustified(3, '0'), "007"},
        {YxByteArray().rightJustified(2, '-'), "--"},
    };
    for (const Case &c : cases)
        YXCOMPARE(c.actual, YxByteArray(c.expected));
    YXCOMPARE(YxByteArray("ab").repeated(3), YxByteArray("ababab"));
    YXVERIFY(YxByteArray("ab").repeated(-1).isEmpty());
}

void tst_YxByteArray::editing()
{
    YxByteArray a("world");
    // The length argument limits what is taken from " end" to its first two bytes, " e". Later
    // steps depend on the exact text left here.
    a.prepend("hello ").append('!').append(" end", 2);
    YXCOMPARE(a, YxByteArray("hello world! e"));
    // The comma goes in before the prefix, while index 5 is still the end of "hello"; afterwards
    // that spot is index 8.
    a.insert(5, ',');
    a.insert(0, YxByteArray(">> "));
    YXCOMPARE(a, YxByteArray(">> hello, world! e"));
    // Removing ">> " first brings the comma back to index 5. A position past the end, as in the
    // last call, removes nothing.
    a.remove(0, 3).remove(5, 1).remove(100, 5);
    YXCOMPARE(a, YxByteArray("hello world! e"));
    a.replace(5, 1, YxByteArray("__"));
    YXCOMPARE(a, YxByteArray("hello__world! e"));
    a.replace("__", " ").replace('!', '?');
    YXCOMPARE(a, YxByteArray("hello world? e"));
    // The search goes on behind the inserted text. If it looked at the replacement again, "a" to
    // "aa" would never finish.
    YXCOMPARE(YxByteArray("aaa").replace("a", "aa"), YxByteArray("aaaaaa"));
    YXCOMPARE(YxByteArray("a-b-c").replace('-', YxByteArray("--")), YxByteArray("a--b--c"));
    // Index 3 lies two past the end of "x", so indexes 1 and 2 are filled and 'y' lands at 3.
    YXCOMPARE(YxByteArray("x").insert(3, "y"), YxByteArray("x  y")); // padded with spaces

    // Arguments that point into the array itself.
    YxByteArray self("abc");
    // Source and destination are the same block, which has to grow; its old bytes must stay
    // readable until they have been copied.
    self.append(self);
    YXCOMPARE(self, YxByteArray("abcabc"));
    // The pointer refers to the second "abc", which the insertion at index 1 itself shifts. The
    // result is "a" + "abc" + "bcabc"; moving the tail before saving the source would insert wrong
    // bytes.
    self.insert(1, self.constData() + 3, 3);
    YXCOMPARE(self, YxByteArray("aabcbcabc"));
    // Replaces "aa" by "b", both taken from the array that is being changed.
    self.replace(self.left(2), self.mid(2, 1));
    YXCOMPARE(self, YxByteArray("bbcbcabc"));

    YXCOMPARE(YxByteArray("MiXeD 1").toUpper(), YxByteArray("MIXED 1"));
    YXCOMPARE(YxByteArray("MiXeD \xc9").toLower(), YxByteArray("mixed \xc9")); // ASCII only
    YxByteArray t("abcdef");
    // truncate() takes the size to keep, chop() the number of bytes to drop: "abc", then "ab".
    t.truncate(3);
    t.chop(1);
    YXCOMPARE(t, YxByteArray("ab"));
    YXCOMPARE(YxByteArray("abcdef").chopped(2), YxByteArray("abcd"));
    const YxByteArray abc("abc");
    // sliced(-1, 2) covers positions -1 and 0, and the part before the start is clipped, which
    // leaves "a".
    YXVERIFY(abc.first(2) == "ab" && abc.last(2) == "bc" && abc.sliced(1) == "bc" && abc.sliced(-1, 2) == "a");
    YXVERIFY(abc.first(9) == "abc" && abc.chopped(9).isEmpty() && abc.front() == 'a' && abc.back() == 'c');
    YXVERIFY(abc.cend() - abc.cbegin() == 3 && *abc.constBegin() == 'a' && abc.constEnd()[-1] == 'c');
    YxByteArray edited = abc;
    edited.front() = 'A';
    edited.back() = 'C';
    *(edited.end() - 2) = 'B';
    YXVERIFY(edited == "ABC" && abc == "abc"); // writing detached the copy
    YXCOMPARE(YxByteArray("abc") + "def" + 'g' + YxByteArray("h"), YxByteArray("abcdefgh"));
    YXCOMPARE("x" + YxByteArray("y"), YxByteArray("xy"));
}

void tst_YxByteArray::searching()
{
    const YxByteArray a("one two one two");
    YXCOMPARE(a.indexOf("two"), yxsizetype(4));
    YXCOMPARE(a.indexOf("two", 5), yxsizetype(12));
    // A negative start counts from the end: 15 - 3 = 12, and the first 'o' from there is at 14.
    YXCOMPARE(a.indexOf('o', -3), yxsizetype(14));
    YXCOMPARE(a.indexOf("three"), yxsizetype(-1));
    YXCOMPARE(a.lastIndexOf("one"), yxsizetype(8));
    // The start bounds where a match may begin, so the "one" at 8 is out of reach and the one at 0
    // is found.
    YXCOMPARE(a.lastIndexOf("one", 7), yxsizetype(0));
    YXCOMPARE(a.lastIndexOf('t'), yxsizetype(12));
    YXCOMPARE(a.count("o"), yxsizetype(4));
    YXCOMPARE(a.count('w'), yxsizetype(2));
    YXVERIFY(a.contains("e t") && !a.contains("xyz") && a.contains('w'));
    YXVERIFY(a.startsWith("one") && a.startsWith('o') && !a.startsWith("two"));
    YXVERIFY(a.endsWith("two") && a.endsWith(YxByteArray("o")) && !a.endsWith('x'));
    YXCOMPARE(a.left(3), YxByteArray("one"));
    YXCOMPARE(a.mid(4, 3), YxByteArray("two"));
    // Five bytes from position -2 end before position 3, so clipping leaves indexes 0 to 2.
    YXCOMPARE(a.mid(-2, 5), YxByteArray("one"));
    YXCOMPARE(a.right(3), YxByteArray("two"));
    YXVERIFY(a.mid(99).isNull());
    // Ending just before the start is nothing, not the length -1 that means
    // the rest; far-out counts and positions neither overflow nor read out.
    YXVERIFY(a.mid(-2, 1).isNull() && a.mid(-4, 3).isNull());
    // The minimum value cannot be negated in its own type; as a negative count it must simply drop
    // nothing.
    YXCOMPARE(a.chopped(YX_INT64_MIN), a);
    YXCOMPARE(a.indexOf("two", YX_INT64_MAX), yxsizetype(-1));
    YXCOMPARE(a.indexOf('o', YX_INT64_MAX - 1), yxsizetype(-1));
    YXCOMPARE(a.indexOf(YxByteArray("o"), YX_INT64_MAX), yxsizetype(-1));
    // The NUL bytes are at 1 and 3. Both haystack and needle carry their length, so a search must
    // not stop at a NUL.
    const YxByteArray withNul("a\0b\0c", 5);
    YXCOMPARE(withNul.indexOf('\0', 2), yxsizetype(3));
    YXCOMPARE(withNul.indexOf(YxByteArray("b\0c", 3)), yxsizetype(2));
}

void tst_YxByteArray::splitTrimSimplify()
{
    // Four separators make five parts: "a", "b", "", "c" and "". Empty parts are kept, also after
    // the last comma.
    const YxList<YxByteArray> parts = YxByteArray("a,b,,c,").split(',');
    YXCOMPARE(parts.size(), yxsizetype(5));
    YXCOMPARE(parts.at(0), YxByteArray("a"));
    YXVERIFY(parts.at(2).isEmpty() && parts.at(4).isEmpty());
    YXCOMPARE(parts.at(3), YxByteArray("c"));
    YXCOMPARE(YxByteArray("abc").split(',').size(), yxsizetype(1));
    // Only the ends are stripped; the blank between x and y stays.
    YXCOMPARE(YxByteArray(" \t\n x y \r\v\f").trimmed(), YxByteArray("x y"));
    YXVERIFY(YxByteArray("   ").trimmed().isEmpty());
    YXCOMPARE(YxByteArray("  a \t\n b   c  ").simplified(), YxByteArray("a b c"));
}

void tst_YxByteArray::hexAndBase64()
{
    // The explicit length is needed because the first byte is NUL. The set also has bytes above
    // 0x7f, which would go wrong if treated as signed.
    const YxByteArray bytes("\x00\x01\x7f\x80\xab\xff", 6);
    YXCOMPARE(bytes.toHex(), YxByteArray("00017f80abff"));
    YXCOMPARE(bytes.toHex(':'), YxByteArray("00:01:7f:80:ab:ff"));
    YXCOMPARE(YxByteArray::fromHex("00017F80ABFF"), bytes);
    YXCOMPARE(YxByteArray::fromHex("00:01:7f:80:ab:ff"), bytes); // separators are skipped
    // With an odd number of digits the first one stands alone as a low half: "abc" reads as 0a,
    // bc.
    YXCOMPARE(YxByteArray::fromHex("abc"), YxByteArray("\x0a\xbc"));
    struct Case
    {
        const char *plain;
        const char *encoded;
    };
    // The plain lengths 1, 2 and 3 cover the paddings "==", "=" and none.
    const Case cases[] = {{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foobar", "Zm9vYmFy"}};
    for (const Case &c : cases) {
        YXCOMPARE(YxByteArray(c.plain).toBase64(), YxByteArray(c.encoded));
        YXCOMPARE(YxByteArray::fromBase64(c.encoded), YxByteArray(c.plain));
    }
    YXCOMPARE(YxByteArray::fromBase64(bytes.toBase64()), bytes);
    // '%' has to be encoded itself, or decoding could not tell it from an escape.
    YXCOMPARE(YxByteArray("a b/%").toPercentEncoding(), YxByteArray("a%20b%2F%25"));
}

void tst_YxByteArray::comparisons()
{
    YXVERIFY(YxByteArray("abc") == "abc" && "abc" == YxByteArray("abc"));
    YXVERIFY(YxByteArray("abc") != "abcd" && YxByteArray("abc") != YxByteArray("abd"));
    YXVERIFY(YxByteArray("abc") < "abd" && YxByteArray("ab") < YxByteArray("abc"));
    YXVERIFY(YxByteArray("b") > "abc" && "b" >= YxByteArray("b") && "a" <= YxByteArray("a"));
    YXVERIFY(YxByteArray("\xff") > YxByteArray("a")); // bytes compare unsigned
    // Null and empty compare equal although isNull() tells them apart.
    YXVERIFY(YxByteArray() == YxByteArray("") && YxByteArray() == static_cast<const char *>(nullptr));
    YXVERIFY(YxByteArray("a\0b", 3) != YxByteArray("a"));

    // Against a NUL-terminated text, both ways round; a null pointer is "".
    struct Case
    {
        YxByteArray array;
        const char *text;
        // Expected order of array against text: negative for less, 0 for equal, positive for
        // greater.
        int sign;
    };
    const Case cases[] = {
        {YxByteArray("abc"), "abc", 0}, {YxByteArray("ab"), "abc", -1}, {YxByteArray("abd"), "abc", 1},
        {YxByteArray("\xff"), "a", 1}, {YxByteArray("a\0b", 3), "a", 1}, {YxByteArray(), "", 0},
        {YxByteArray(""), nullptr, 0},  {YxByteArray("a"), nullptr, 1},
    };
    for (const Case &c : cases) {
        const YxByteArray &a = c.array;
        const char *b = c.text;
        // One sign fixes all nine results. With the operands swapped the relation mirrors: for
        // sign -1 both a < b and b > a must hold.
        YXVERIFY((a < b) == (c.sign < 0) && (a <= b) == (c.sign <= 0) && (a > b) == (c.sign > 0)
                 && (a >= b) == (c.sign >= 0) && (b < a) == (c.sign > 0) && (b <= a) == (c.sign >= 0)
                 && (b > a) == (c.sign < 0) && (b >= a) == (c.sign <= 0) && (a == b) == (c.sign == 0));
    }
    YXCOMPARE(YxByteArray("HeLLo").compare("hello", Yx::CaseInsensitive), 0);
    // Case matters by default, and 'H' (0x48) sorts before 'h' (0x68).
    YXVERIFY(YxByteArray("HeLLo").compare("hello") < 0);
    YXCOMPARE(yxHash(YxByteArray("k")), yxHash(YxByteArray("k")));
    // Hashes may collide in general, so this and the seed check below hold for the chosen keys,
    // not for any pair. Equal keys giving equal hashes is the actual rule.
    YXVERIFY(yxHash(YxByteArray("k")) != yxHash(YxByteArray("l")));
    YXVERIFY(yxHash(YxByteArray("k"), 1) != yxHash(YxByteArray("k"), 2));
}

// Copying must not throw, which fits sharing a block instead of allocating one. The array object
// itself is a single pointer.
static_assert(std::is_nothrow_move_constructible_v<YxByteArray> && std::is_nothrow_move_assignable_v<YxByteArray>
              && std::is_nothrow_copy_constructible_v<YxByteArray>
              && std::is_nothrow_copy_assignable_v<YxByteArray> && sizeof(YxByteArray) == sizeof(void *));

void tst_YxByteArray::sharingAndTermination()
{
    YxByteArray a("shared");
    YxByteArray b = a;
    YXVERIFY(a.isSharedWith(b));
    // Write access through the non-const operator[] must give b its own block first, or a would
    // change too. The same goes for data() below.
    b[0] = 'S';
    YXCOMPARE(a, YxByteArray("shared"));
    YXCOMPARE(b, YxByteArray("Shared"));
    YxByteArray c = a;
    c.data()[1] = 'H';
    YXCOMPARE(a, YxByteArray("shared"));
    c = a;
    YXVERIFY(c.isSharedWith(a));
    // The cast does what std::move does. The block changes hands, so it is still shared with a,
    // and c is left null.
    YxByteArray moved = static_cast<YxByteArray &&>(c);
    YXVERIFY(moved.isSharedWith(a) && c.isNull());
    moved = YxByteArray("new");
    YXCOMPARE(moved, YxByteArray("new"));
    YXCOMPARE(a, YxByteArray("shared"));

    YXVERIFY(YxByteArray().isNull() && !YxByteArray("").isNull());
    YXVERIFY(YxByteArray().constData() != nullptr && *YxByteArray().constData() == '\0');
    // Growth stays geometric in the size: neither writing to a copy that
    // shares the block nor append(n, c) into room already there grows the
    // capacity again on every call.
    YxByteArray grown("x"), counted;
    // The copy shares its block with grown, so append() has to detach in every pass. The final
    // sizes are 25 and 24; if each pass enlarged the capacity by a factor, it would be far beyond
    // 64 after 24 passes.
    for (int i = 0; i < 24; ++i) {
        YxByteArray copy = grown;
        grown = copy.append('.');
        counted.append(1, '.');
    }
    YXCOMPARE(grown, "x" + YxByteArray(24, '.'));
    YXCOMPARE(counted, YxByteArray(24, '.'));
    YXVERIFY2(grown.capacity() < 64 && counted.capacity() < 64,
              (YxByteArray::number(grown.capacity()) + " " + YxByteArray::number(counted.capacity())).constData());

    // After every change of size a NUL must follow the last byte, since constData() is used as C
    // text. The one at index 4 below is data, the one at index 6 the terminator.
    YxByteArray t("abcdef");
    t.truncate(2);
    YXCOMPARE(t.constData()[2], '\0');
    t.resize(4, 'x');
    YXCOMPARE(t.constData()[4], '\0');
    t.append(YxByteArray("\0z", 2));
    YXCOMPARE(t.size(), yxsizetype(6));
    YXCOMPARE(t.constData()[6], '\0');
    YXCOMPARE(t.at(4), '\0');
    t.clear();
    YXVERIFY(t.isNull());
}

YXTEST_APPLESS_MAIN(tst_YxByteArray)
#include "tst_yxbytearray.yxmeta"
