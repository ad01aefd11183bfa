// Value texts of failure messages, and the inline comparison rules of the
// check templates.
#include <yxtest.h>

#include <yxobject.h>
#include <yxstring.h>
#include <yxstringview.h>

#include <limits.h>
#include <math.h>
#include <string.h>

#include <list>
#include <map>
#include <ostream>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace {

// Blue is negative so that the text "-2" proves the sign survives the conversion.
enum Colour { Red = 3, Blue = -2 };

// It stays incomplete on purpose: printing or comparing pointers to it must compile without its
// definition.
struct Opaque; // only declared, as the handles of C libraries are

// Takes over a new[] text.
std::string taken(char *text)
{
    // A null text becomes a visible marker, so "no text" can be told from an empty one. The
    // delete[] below does nothing for null.
    std::string result = text ? text : "<no text>";
    delete[] text;
    return result;
}

} // namespace

namespace Printing {

// Printable only through its stream operator, which sits in the same namespace so that
// argument-dependent lookup finds it from the templates.
struct Streamed
{
    int value;
};
std::ostream &operator<<(std::ostream &stream, const Streamed &s)
{
    return stream << "Streamed(" << s.value << ")";
}

// Streamable, but its own toString wins.
struct Both
{
};
std::ostream &operator<<(std::ostream &stream, const Both &) { return stream << "streamed"; }
// The caller takes over the returned text and releases it with delete[], as taken() does, so a
// literal must not be returned here.
char *toString(const Both &) { return yxstrdup("own"); }

struct Refuses
{
};
// Returning null means that there is no text to show, which is not the same as an empty text.
char *toString(const Refuses &) { return nullptr; }

struct Silent // no printer at all
{
};

// Its 300 characters exceed what a value text may hold, which forces the cut.
struct Huge
{
};
std::ostream &operator<<(std::ostream &stream, const Huge &) { return stream << std::string(300, 'h'); }

// Converts to anything, and its conversion insists on complete types: the
// comparison templates must never try it against types they only declare.
struct Anything
{
    int value = 0;
    // Pointers are left out. Testing for a default constructor needs a complete type, so merely
    // trying this conversion on a declared-only type is an error.
    template <typename T, typename = std::enable_if_t<!std::is_pointer<T>::value
                                                      && std::is_default_constructible<T>::value>>
    operator T() const
    {
        return T();
    }
    // Only == and < are defined, so YXCOMPARE_LE has to get its answer from these two.
    friend bool operator==(const Anything &a, const Anything &b) { return a.value == b.value; }
    friend bool operator<(const Anything &a, const Anything &b) { return a.value < b.value; }
};

} // namespace Printing

// Checks how values are turned into the texts of failure messages, and which values the check
// templates take as equal or ordered. The text functions return new[] buffers, which pass through
// taken() to be copied and freed before the comparison. Some tests call toString() directly, while
// others go through textOf(), which chooses between a type's own printer, its stream operator and
// no text at all. The comparison tests use both the internal functions and the public macros.
class TestToString : public YxObject
{
    YX_OBJECT
private YX_SLOTS:
    void numbers();
    void characters();
    void pointersAndObjects();
    void hexAndPretty();
    void formatStrings();
    void fuzzyComparison();
    void mixedSignComparison();
    void standardAndStreamedValues();
    void cStringsByContent();
    void wideIntegersAgainstFloats();
    void convertibleToAnything();
};

void TestToString::numbers()
{
    using YxTest::toString;
    // Doubles show at most 12 significant digits: 123456789012345 becomes 1.23456789012e+14.
    // Trailing zeros are dropped, and negative zero keeps its sign.
    const struct {
        double value;
        const char *text;
    } doubles[] = {
        { 1e-5, "1e-05" }, { 1e100, "1e+100" }, { 1e-100, "1e-100" }, { 0.1, "0.1" },
        { -0.0, "-0" }, { -INFINITY, "-inf" }, { INFINITY, "inf" }, { NAN, "nan" },
        { 123456789012345.0, "1.23456789012e+14" }, { 2.5, "2.5" },
    };
    for (const auto &c : doubles)
        YXCOMPARE(taken(toString(c.value)), std::string(c.text));

    // Floats show six significant digits, so 3.14159274 ends at 3.14159.
    YXCOMPARE(taken(toString(3.14159274f)), std::string("3.14159"));
    YXCOMPARE(taken(toString(1e-5f)), std::string("1e-05"));
    YXCOMPARE(taken(toString(true)), std::string("1"));
    YXCOMPARE(taken(toString(false)), std::string("0"));
    YXCOMPARE(taken(toString(-7)), std::string("-7"));
    YXCOMPARE(taken(toString(4294967295u)), std::string("4294967295"));
    YXCOMPARE(taken(toString(LLONG_MIN)), std::string("-9223372036854775808"));
    YXCOMPARE(taken(toString(ULLONG_MAX)), std::string("18446744073709551615"));
    YXCOMPARE(taken(toString(static_cast<short>(-3))), std::string("-3"));
    // The signed and unsigned char types print as numbers; only plain char is shown as a quoted
    // character, as characters() checks.
    YXCOMPARE(taken(toString(static_cast<unsigned char>(200))), std::string("200"));
    YXCOMPARE(taken(toString(static_cast<signed char>(-100))), std::string("-100"));
    // Types without a specialisation of their own.
    YXCOMPARE(taken(toString(Blue)), std::string("-2"));
    YXCOMPARE(taken(toString(Red)), std::string("3"));
    // A char16_t also prints as its number, and 'x' is 120.
    YXCOMPARE(taken(toString(u'x')), std::string("120"));
}

void TestToString::characters()
{
    // Characters without a short escape appear as two lowercase hex digits. Where char is signed,
    // char(200) is -56, yet it must still print as the single byte c8.
    const struct {
        char c;
        const char *text;
    } cases[] = {
        { 'a', "'a'" },     { '\t', "'\\t'" },  { '\0', "'\\0'" },   { '\a', "'\\a'" },
        { '\n', "'\\n'" },  { '\v', "'\\v'" },  { '\f', "'\\f'" },   { '\r', "'\\r'" },
        { '\b', "'\\b'" },  { '"', "'\\\"'" },  { '\'', "'\\''" },   { '\\', "'\\\\'" },
        { ' ', "' '" },     { '~', "'~'" },     { char(1), "'\\x01'" }, { char(127), "'\\x7f'" },
        { char(200), "'\\xc8'" },
    };
    for (const auto &c : cases)
        YXCOMPARE(taken(YxTest::toString(c.c)), std::string(c.text));
}

void TestToString::pointersAndObjects()
{
    using YxTest::toString;
    // A null C string gives an empty text, not a null result, which taken() would turn into its
    // marker.
    YXCOMPARE(taken(toString(static_cast<const char *>(nullptr))), std::string());
    YXCOMPARE(taken(toString("text")), std::string("text"));
    YXCOMPARE(taken(toString(nullptr)), std::string("nullptr"));

    YxObject object;
    char address[64];
    // The expected address is formatted at run time, since both its value and the spelling of %p
    // vary.
    yxsnprintf(address, sizeof address, "%p", static_cast<void *>(&object));
    YXCOMPARE(taken(toString(static_cast<const void *>(&object))), std::string(address));
    YXCOMPARE(taken(toString(&object)), "YxObject/" + std::string(address));
    // The handle is only printed and compared, never dereferenced, so it may point at an unrelated
    // object.
    Opaque *const handle = reinterpret_cast<Opaque *>(&object);
    YXCOMPARE(taken(toString(handle)), std::string(address));
    YXCOMPARE(handle, reinterpret_cast<Opaque *>(&object));
    object.setObjectName(YxString::fromLatin1("named"));
    // Once the object has a name, the quoted name takes the place of the address after the slash.
    YXCOMPARE(taken(toString(&object)), std::string("YxObject/\"named\""));
    // The pointer's static type matters: a null object pointer reads "<null>", a bare nullptr
    // reads "nullptr".
    YXCOMPARE(taken(toString(static_cast<YxObject *>(nullptr))), std::string("<null>"));
}

void TestToString::hexAndPretty()
{
    using namespace YxTest;
    YXCOMPARE(taken(toHexRepresentation("\x01\xAB\xFF", 3)), std::string("01 AB FF"));
    YXCOMPARE(taken(toHexRepresentation("", 0)), std::string());
    const std::string fifty(50, '\x10');
    const std::string fiftyOne(51, '\x10');
    // 50 bytes make 100 digits and 49 separating spaces, 149 characters.
    YXCOMPARE(taken(toHexRepresentation(fifty.data(), 50)).size(), size_t(149));
    const std::string cut = taken(toHexRepresentation(fiftyOne.data(), 51));
    // From the 51st byte on the text is cut: the 149 characters, one more space and three dots
    // make 153.
    YXCOMPARE(cut.size(), size_t(153));
    // Each byte takes three characters, so offset 144 skips 48 bytes and leaves the last two with
    // the dots.
    YXCOMPARE(cut.substr(144), std::string("10 10 ..."));

    // A hex escape is closed before a following hex digit.
    YXCOMPARE(taken(toPrettyCString("\x01" "2", 2)), std::string("\"\\x01\"\"2\""));
    // The letter g is no hex digit, so the escape ends by itself and the literal is not split.
    YXCOMPARE(taken(toPrettyCString("\x01g", 2)), std::string("\"\\x01g\""));
    // The length is passed explicitly, so a null byte inside the data is shown and does not end
    // the text.
    YXCOMPARE(taken(toPrettyCString("a\0z", 3)), std::string("\"a\\x00z\""));
    YXCOMPARE(taken(toPrettyCString("\"\\\b\t\n\f\r\x7f", 8)),
              std::string("\"\\\"\\\\\\b\\t\\n\\f\\r\\x7F\""));
    YXCOMPARE(taken(toPrettyCString("", 0)), std::string("\"\""));
    const std::string printable(300, 'p');
    // The cut text has 246 characters, two quotes and three dots, 251 in all. The dots stand
    // outside the closing quote, so they cannot be taken for content.
    YXCOMPARE(taken(toPrettyCString(printable.data(), 300)),
              std::string(1, '"') + std::string(246, 'p') + "\"...");
    // Worst case: every byte escaped, the text still fits its buffer.
    const std::string binary(300, '\x01');
    // Four characters for each byte would make 1200, so the cut must count escaped output, not
    // input bytes.
    YXVERIFY(taken(toPrettyCString(binary.data(), 300)).size() < 256);

    const char16_t eAcute[] = { 0xE9 };
    YXCOMPARE(taken(toPrettyUnicode(YxStringView(eAcute, 1))), std::string("\"\\u00E9\""));
    // 11 has no short escape here and gets four hex digits. The last two units are a surrogate
    // pair and are escaped one by one, not joined into one character.
    const char16_t mixed[] = { 'a', '"', '\n', 11, 0xD83D, 0xDE00 };
    YXCOMPARE(taken(toPrettyUnicode(YxStringView(mixed, 6))),
              std::string("\"a\\\"\\n\\u000B\\uD83D\\uDE00\""));
    const std::u16string many(300, u'\x01');
    const std::string cutUnicode = taken(toPrettyUnicode(YxStringView(many.data(), 300)));
    YXVERIFY(cutUnicode.size() < 256);
    YXCOMPARE(cutUnicode.substr(cutUnicode.size() - 4), std::string("\"..."));
    YXCOMPARE(taken(toString(YxString::fromLatin1("x\ty"))), std::string("\"x\\ty\""));
}

void TestToString::formatStrings()
{
    YXCOMPARE(taken(YxTest::formatString("(", ")", 2, "a", "b")), std::string("(a, b)"));
    YXCOMPARE(taken(YxTest::formatString("(", ")", 0)), std::string("()"));
    // A null prefix or null argument adds nothing, but the separators around it stay, hence the
    // two commas in a row.
    YXCOMPARE(taken(YxTest::formatString(nullptr, "]", 3, "x", nullptr, "z")),
              std::string("x, , z]"));
}

void TestToString::fuzzyComparison()
{
    using YxTest::Internal::fuzzyCompare;
    // For values near 1 and against zero the tolerance lies between 1e-13 and 1e-11. NaN equals
    // NaN here, unlike with ==, and an infinity equals only the one of the same sign, not even
    // 1e300.
    const struct {
        double actual;
        double expected;
        bool equal;
    } doubles[] = {
        { 1e-13, 0.0, true },       { 1.0, 1.0 + 1e-11, false }, { 1.0, 1.0 + 1e-13, true },
        { INFINITY, INFINITY, true }, { -INFINITY, INFINITY, false }, { 1e300, INFINITY, false },
        { NAN, NAN, true },          { NAN, 1.0, false },         { 1.0, NAN, false },
        { 1e-11, 0.0, false },       { 0.0, 5e-324, true },       { -2.0, 2.0, false },
    };
    for (const auto &c : doubles)
        YXCOMPARE(fuzzyCompare(c.actual, c.expected), c.equal);

    // Floats get a wider tolerance: 1.000001 passes for 1, but 1.00001 does not.
    const struct {
        float actual;
        float expected;
        bool equal;
    } floats[] = {
        { 1.000001f, 1.0f, true }, { 1.00001f, 1.0f, false }, { 0.000001f, 0.0f, true },
        { 0.0001f, 0.0f, false },  { -INFINITY, -INFINITY, true },
    };
    for (const auto &c : floats)
        YXCOMPARE(fuzzyCompare(c.actual, c.expected), c.equal);

    // The check itself: fuzzy, also against an integer.
    YXCOMPARE(0.1 + 0.2, 0.3);
    // The sum rounds to the next float above 1, so an exact comparison would fail. The integer is
    // compared under the float's rules.
    YXCOMPARE(1.0f + 1e-7f, 1);
    YXCOMPARE_NE(0.1 + 0.2, 0.3); // relational forms compare exactly
}

void TestToString::mixedSignComparison()
{
    using namespace YxTest::Internal;
    // The built-in == would convert -1 to UINT_MAX and call the two equal.
    YXVERIFY(!cmpEqual(-1, UINT_MAX));
    YXVERIFY(!cmpEqual(ULLONG_MAX, -1LL));
    YXVERIFY(cmpEqual(3u, 3));
    // The built-in < would turn -1 into the largest unsigned value and answer false.
    YXVERIFY(cmpLess(-1, 0u));
    YXVERIFY(!cmpLess(0u, -1));
    YXVERIFY(cmpLess(2, 3ull));
    const size_t size = 4;
    YXCOMPARE(size, 4);
    YXCOMPARE_GT(size, -1);
    YXCOMPARE_LT(-1, size);
}

// The texts a failure message shows, found the way it finds them.
void TestToString::standardAndStreamedValues()
{
    using YxTest::Internal::textOf;
    using namespace Printing;
    const std::string noText = "<no text>";
    YXCOMPARE(taken(textOf(std::string("a\tb\"c"))), std::string("\"a\\tb\\\"c\""));
    // The bytes are decoded as UTF-8, so the two bytes of the last letter appear as one escape.
    YXCOMPARE(taken(textOf(std::string("caf\xc3\xa9"))), std::string("\"caf\\u00E9\""));
    YXCOMPARE(taken(textOf(std::string_view("x"))), std::string("\"x\""));
    YXCOMPARE(taken(textOf(std::string())), std::string("\"\""));

    YXCOMPARE(taken(textOf(std::vector<int>{ 1, -2, 3 })), std::string("[1, -2, 3]"));
    YXCOMPARE(taken(textOf(std::vector<int>())), std::string("[]"));
    // Elements are quoted like single strings, which keeps an empty one visible.
    YXCOMPARE(taken(textOf(std::vector<std::string>{ "a", "" })), std::string("[\"a\", \"\"]"));
    YXCOMPARE(taken(textOf(std::list<char>{ 'a', '\n' })), std::string("['a', '\\n']"));
    // Map entries print as pairs in parentheses, each half by the printer of its own type.
    YXCOMPARE(taken(textOf(std::map<int, std::string>{ { 1, "one" }, { 2, "two" } })),
              std::string("[(1, \"one\"), (2, \"two\")]"));
    YXCOMPARE(taken(textOf(std::vector<std::vector<int>>{ { 1 }, { 2, 3 } })),
              std::string("[[1], [2, 3]]"));
    YXCOMPARE(taken(textOf(YxList<int>{ 4, 5 })), std::string("[4, 5]"));
    YXCOMPARE(taken(textOf(YxStringList{ YxString::fromLatin1("x") })), std::string("[\"x\"]"));
    // Cut like other long values, between elements.
    const std::string many = taken(textOf(std::vector<int>(200, 7)));
    // Written out in full, 200 elements would take about 600 characters.
    YXVERIFY2(many.size() <= 256, many.c_str());
    YXCOMPARE(many.substr(0, 7), std::string("[7, 7, "));
    // The total follows the bracket, so the real size is still known after the cut.
    YXCOMPARE(many.substr(many.size() - 25), std::string("7, 7, ...] (200 elements)"));
    // An element is shown whole or not at all: the first one is already too long, so only the dots
    // remain.
    YXCOMPARE(taken(textOf(std::vector<std::string>{ std::string(300, 'x') })).substr(0, 6),
              std::string("[...] "));

    YXCOMPARE(taken(textOf(Colour::Blue)), std::string("-2"));
    YXCOMPARE(taken(textOf(Streamed{ 3 })), std::string("Streamed(3)"));
    YXCOMPARE(taken(textOf(std::vector<Streamed>{ { 1 }, { 2 } })), std::string("[Streamed(1), Streamed(2)]"));
    // 250 characters and three dots stay within the 256 allowed for other long values.
    YXCOMPARE(taken(textOf(Huge())), std::string(250, 'h') + "...");
    YXCOMPARE(taken(textOf(Both())), std::string("own"));
    // Without a text the failure message keeps to the expressions.
    YXCOMPARE(taken(textOf(Refuses())), noText);
    YXCOMPARE(taken(textOf(Silent())), noText);
    YXCOMPARE(taken(textOf(std::vector<Silent>(2))), noText);
    // The element type has a printer, but it returns null, and one element without a text leaves
    // the whole container without one.
    YXCOMPARE(taken(textOf(std::vector<Refuses>(1))), noText);
}

void TestToString::cStringsByContent()
{
    char left[] = "same";
    char right[] = "same";
    const char *other = "other";
    // Two separate arrays have different addresses, so the equalities below can only come from the
    // contents.
    YXVERIFY(static_cast<const char *>(left) != static_cast<const char *>(right));
    YXCOMPARE_EQ(left, right);
    YXCOMPARE_EQ(static_cast<const char *>(left), static_cast<const char *>(right));
    YXCOMPARE_NE(left, other);
    // "same" sorts after "other" by its first letter, wherever the two strings lie in memory.
    YXCOMPARE_GT(left, other);
    YXCOMPARE_LT("a", "b");
    YXCOMPARE_LE(left, right);
    YXCOMPARE_GE(left, right);
    YXCOMPARE(left, right);
}

// 16777217 is the first integer a float cannot hold.
void TestToString::wideIntegersAgainstFloats()
{
    using namespace YxTest::Internal;
    // Converting 16777217 to float rounds it to 16777216, so a comparison made in float would
    // wrongly find them equal.
    YXVERIFY(!tryCompareEqual(16777217LL, 16777216.0f));
    YXVERIFY(!tryCompareEqual(16777217, 16777216.0f));
    // The rule has to hold with the float on either side.
    YXVERIFY(!tryCompareEqual(16777216.0f, 16777217U));
    YXVERIFY(!cmpEqual(16777217LL, 16777216.0f));
    YXVERIFY(cmpLess(16777216.0f, 16777217LL));
    // The same trap for double: 9007199254740993 is the first integer it cannot hold, and it
    // rounds to the value on the right.
    YXVERIFY(!cmpEqual(9007199254740993LL, 9007199254740992.0));
    YXVERIFY(cmpLess(9007199254740992.0, 9007199254740993LL));
    YXCOMPARE_NE(16777217LL, 16777216.0f);
    YXCOMPARE_GT(9007199254740993ULL, 9007199254740992.0);
    // Integers a float holds keep the float's fuzziness.
    YXCOMPARE(16777216LL, 16777216.0f);
    YXCOMPARE(3, 3.0000001f);
    YXCOMPARE(short(3), 3.0000001f);
}

void TestToString::convertibleToAnything()
{
    // Both values are 0, so the checks are bound to pass; what matters is that the templates
    // compile for a type that converts to nearly everything.
    const Printing::Anything a, b;
    YXCOMPARE(a, b);
    YXCOMPARE_EQ(a, b);
    YXCOMPARE_LE(a, b);
    YXVERIFY(YxTest::Internal::tryCompareEqual(a, b));
}

YXTEST_APPLESS_MAIN(TestToString)
#include "tst_tostring.yxmeta"
