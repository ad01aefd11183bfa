// A failing YXCOMPARE of every kind of value the library formats: integers
// of each width and sign, bool, characters, floating point of all three
// precisions (fuzzy), C strings, YxCore strings and bytes, pointers, enums,
// objects, a type with a toString of its own; the standard strings and
// containers, a streamable type, and a type nothing prints.
#include <yxtest.h>

#include <yxbytearray.h>
#include <yxfloat16.h>
#include <yxlatin1string.h>
#include <yxobject.h>
#include <yxstring.h>
#include <yxstringview.h>

#include <limits.h>
#include <math.h>

#include <map>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace Shop {

struct Price
{
    int cents;
    bool operator==(const Price &o) const { return cents == o.cents; }
};

// Sits in Shop beside Price so that argument-dependent lookup can find it. The text is allocated
// with new[] and handed to the caller, who owns it from then on.
char *toString(const Price &price)
{
    char *text = new char[32];
    // The remainder is padded to two digits: 1999 gives "19.99 EUR" and 2005 gives "20.05 EUR",
    // not "20.5 EUR".
    yxsnprintf(text, 32, "%d.%02d EUR", price.cents / 100, price.cents % 100);
    return text;
}

// A value printed only some of the time.
struct Maybe
{
    bool printable;
    int value;
    // The flag takes no part in equality; the differing values 1 and 2 are what make
    // ownToStringWithoutText fail.
    bool operator==(const Maybe &o) const { return value == o.value; }
};

// A null return means there is no text for this value, so a caller must check before reading it.
char *toString(const Maybe &maybe)
{
    if (!maybe.printable)
        return nullptr;
    char *text = new char[16];
    yxsnprintf(text, 16, "Maybe(%d)", maybe.value);
    return text;
}

struct Streamed
{
    int value;
    bool operator==(const Streamed &o) const { return value == o.value; }
};

// Streamed has no toString, so this operator is its only source of text.
std::ostream &operator<<(std::ostream &stream, const Streamed &s)
{
    return stream << "Streamed(" << s.value << ")";
}

} // namespace Shop

struct Silent // comparable, but nothing prints it
{
    int value;
    bool operator==(const Silent &o) const { return value == o.value; }
};

enum class Mode { Read = 1, Write = 2 };

class FailingCompares : public YxObject
{
    YX_OBJECT

private YX_SLOTS:
    void integers_data()
    {
        YxTest::addColumn<int>("kind");
        // The bound must match the cases in integers(): a row whose kind has no case would compare
        // nothing and pass.
        for (int kind = 0; kind < 8; ++kind)
            YxTest::addRow("kind%d", kind) << kind;
    }
    void integers()
    {
        YXFETCH(int, kind);
        switch (kind) {
        case 0: YXCOMPARE(short(-3), short(3)); break;
        // The casts keep the operands unsigned short; bare literals would be compared as int.
        case 1: YXCOMPARE((unsigned short)65535, (unsigned short)0); break;
        case 2: YXCOMPARE(INT_MIN, INT_MAX); break;
        case 3: YXCOMPARE(UINT_MAX, 0u); break;
        case 4: YXCOMPARE(LLONG_MIN, 0LL); break;
        case 5: YXCOMPARE(ULLONG_MAX, 1ULL); break;
        case 6: YXCOMPARE((signed char)-128, (signed char)127); break;
        case 7: YXCOMPARE(true, false); break;
        }
    }

    void characters() { YXCOMPARE('\t', '\''); }
    // Outside ASCII: the value is -56 where char is signed and 200 where it is unsigned.
    void highCharacter() { YXCOMPARE(char(200), 'a'); }

    void doubles() { YXCOMPARE(1.0, 1.0 + 1e-11); }
    void floats() { YXCOMPARE(1.00001f, 1.0f); }
    // Half precision steps by 1/1024 just above 1, so 1.01 is stored as 1.009765625, ten steps
    // away.
    void halves() { YXCOMPARE(yxfloat16(1.0f), yxfloat16(1.01f)); }
    // INFINITY is a float constant, so the left side is float and the right side double.
    void infinities() { YXCOMPARE(-INFINITY, double(INFINITY)); }
    void nanAgainstNumber() { YXCOMPARE(double(NAN), 0.0); }
    void smallExponent() { YXCOMPARE(1e-5, 2e-100); }

    void cStrings()
    {
        const char *actual = "ab";
        YXCOMPARE(actual, "a\tc");
    }
    void nullCString()
    {
        const char *actual = nullptr;
        YXCOMPARE(actual, "");
    }
    void strings() { YXCOMPARE(YxString("ab"), YxString("a\tc")); }
    void stringViews()
    {
        // A view owns no characters, so the string is named to outlive the view over it.
        const YxString text("caf\xc3\xa9");
        YXCOMPARE(YxStringView(text), YxStringView(YxString("cafe")));
    }
    void latin1() { YXCOMPARE(YxLatin1String("ab"), YxLatin1String("a\"b")); }
    // The literal is split because a hex escape takes every hex digit after it: "\x012" would be
    // one escape. The four bytes are a, 0x01, 2 and newline.
    void byteArrays() { YXCOMPARE(YxByteArray("a\x01" "2\n", 4), YxByteArray("a\\b")); }

    void pointers()
    {
        int a = 0;
        int *p = nullptr;
        YXCOMPARE(p, static_cast<int *>(nullptr)); // equal: passes
        YXCOMPARE(static_cast<void *>(nullptr), static_cast<void *>(&a));
    }
    void enums() { YXCOMPARE(Mode::Read, Mode::Write); }
    void objects()
    {
        YxObject named;
        named.setObjectName(YxString("left"));
        YxObject *nothing = nullptr;
        YXCOMPARE(&named, nothing);
    }
    void ownToString() { YXCOMPARE(Shop::Price{ 1999 }, Shop::Price{ 2005 }); }
    // Braces do not shield commas from the preprocessor; without the extra parentheses each
    // operand would split into two macro arguments.
    void ownToStringWithoutText() { YXCOMPARE((Shop::Maybe{ false, 1 }), (Shop::Maybe{ true, 2 })); }
    void noPrinter() { YXCOMPARE(Silent{ 1 }, Silent{ 2 }); }
    void streamed() { YXCOMPARE(Shop::Streamed{ 1 }, Shop::Streamed{ 2 }); }

    // A C string beside a string object is shown the way the object is.
    void standardStrings() { YXCOMPARE(std::string("caf\xc3\xa9"), "a\tc"); }
    void standardStringViews() { YXCOMPARE(std::string_view("ab"), std::string_view("a\"b")); }
    void stringAgainstLiteral() { YXCOMPARE(YxString("caf\xc3\xa9"), "cafe\n"); }
    void bytesAgainstLiteral() { YXCOMPARE(YxByteArray("a\x01"), "a\x7f"); }
    void containers() { YXCOMPARE((std::vector<int>{ 1, 2, 3 }), (std::vector<int>{ 1, 2, 4 })); }
    void nestedContainers()
    {
        const std::map<std::string, std::vector<int>> actual{ { "a", { 1 } } };
        const std::map<std::string, std::vector<int>> expected{ { "a", { 1, 2 } } };
        YXCOMPARE(actual, expected);
    }
    // Parentheses select the count constructor: 100 against 99 equal elements, so only the length
    // differs.
    void longContainer() { YXCOMPARE(std::vector<int>(100, 12345), std::vector<int>(99, 12345)); }

    // 16777217 is 2^24 + 1, which float cannot hold. Converted to float it would round to 16777216
    // and compare equal, so the failure depends on an exact comparison.
    void wideIntegerAgainstFloat() { YXCOMPARE(16777217LL, 16777216.0f); }
    void cStringsRelational()
    {
        // Two arrays give two addresses with the same content, so comparing pointers would not
        // find them equal.
        char left[] = "same";
        char right[] = "same";
        YXCOMPARE_EQ(left, right); // by content: passes
        // Fails because 's' sorts after 'o'.
        YXCOMPARE_LT(left, "other");
    }
};

YXTEST_MAIN(FailingCompares)
#include "tst_failingcompares.yxmeta"
