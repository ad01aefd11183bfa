// Value texts of failure messages, and the inline comparison rules of the
// check templates.
#include <yxtest.h>

#include <yxobject.h>
#include <yxstring.h>
#include <yxstringview.h>

#include <limits.h>
#include <math.h>
#include <string.h>

#include <string>

namespace {

enum Colour { Red = 3, Blue = -2 };

struct Opaque; // only declared, as the handles of C libraries are

// Takes over a new[] text.
std::string taken(char *text)
{
    std::string result = text ? text : "<no text>";
    delete[] text;
    return result;
}

} // namespace

template <>
char *YxTest::toString<std::string>(const std::string &text)
{
    return yxstrdup(text.c_str());
}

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
};

void TestToString::numbers()
{
    using YxTest::toString;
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

    YXCOMPARE(taken(toString(3.14159274f)), std::string("3.14159"));
    YXCOMPARE(taken(toString(1e-5f)), std::string("1e-05"));
    YXCOMPARE(taken(toString(true)), std::string("1"));
    YXCOMPARE(taken(toString(false)), std::string("0"));
    YXCOMPARE(taken(toString(-7)), std::string("-7"));
    YXCOMPARE(taken(toString(4294967295u)), std::string("4294967295"));
    YXCOMPARE(taken(toString(LLONG_MIN)), std::string("-9223372036854775808"));
    YXCOMPARE(taken(toString(ULLONG_MAX)), std::string("18446744073709551615"));
    YXCOMPARE(taken(toString(static_cast<short>(-3))), std::string("-3"));
    YXCOMPARE(taken(toString(static_cast<unsigned char>(200))), std::string("200"));
    YXCOMPARE(taken(toString(static_cast<signed char>(-100))), std::string("-100"));
    // Types without a specialisation of their own.
    YXCOMPARE(taken(toString(Blue)), std::string("-2"));
    YXCOMPARE(taken(toString(Red)), std::string("3"));
    YXCOMPARE(taken(toString(u'x')), std::string("120"));
}

void TestToString::characters()
{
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
    YXCOMPARE(taken(toString(static_cast<const char *>(nullptr))), std::string());
    YXCOMPARE(taken(toString("text")), std::string("text"));
    YXCOMPARE(taken(toString(nullptr)), std::string("nullptr"));

    YxObject object;
    char address[64];
    yxsnprintf(address, sizeof address, "%p", static_cast<void *>(&object));
    YXCOMPARE(taken(toString(static_cast<const void *>(&object))), std::string(address));
    YXCOMPARE(taken(toString(&object)), "YxObject/" + std::string(address));
    Opaque *const handle = reinterpret_cast<Opaque *>(&object);
    YXCOMPARE(taken(toString(handle)), std::string(address));
    YXCOMPARE(handle, reinterpret_cast<Opaque *>(&object));
    object.setObjectName(YxString::fromLatin1("named"));
    YXCOMPARE(taken(toString(&object)), std::string("YxObject/\"named\""));
    YXCOMPARE(taken(toString(static_cast<YxObject *>(nullptr))), std::string("<null>"));
}

void TestToString::hexAndPretty()
{
    using namespace YxTest;
    YXCOMPARE(taken(toHexRepresentation("\x01\xAB\xFF", 3)), std::string("01 AB FF"));
    YXCOMPARE(taken(toHexRepresentation("", 0)), std::string());
    const std::string fifty(50, '\x10');
    const std::string fiftyOne(51, '\x10');
    YXCOMPARE(taken(toHexRepresentation(fifty.data(), 50)).size(), size_t(149));
    const std::string cut = taken(toHexRepresentation(fiftyOne.data(), 51));
    YXCOMPARE(cut.size(), size_t(153));
    YXCOMPARE(cut.substr(144), std::string("10 10 ..."));

    // A hex escape is closed before a following hex digit.
    YXCOMPARE(taken(toPrettyCString("\x01" "2", 2)), std::string("\"\\x01\"\"2\""));
    YXCOMPARE(taken(toPrettyCString("\x01g", 2)), std::string("\"\\x01g\""));
    YXCOMPARE(taken(toPrettyCString("a\0z", 3)), std::string("\"a\\x00z\""));
    YXCOMPARE(taken(toPrettyCString("\"\\\b\t\n\f\r\x7f", 8)),
              std::string("\"\\\"\\\\\\b\\t\\n\\f\\r\\x7F\""));
    YXCOMPARE(taken(toPrettyCString("", 0)), std::string("\"\""));
    const std::string printable(300, 'p');
    YXCOMPARE(taken(toPrettyCString(printable.data(), 300)),
              std::string(1, '"') + std::string(246, 'p') + "\"...");
    // Worst case: every byte escaped, the text still fits its buffer.
    const std::string binary(300, '\x01');
    YXVERIFY(taken(toPrettyCString(binary.data(), 300)).size() < 256);

    const char16_t eAcute[] = { 0xE9 };
    YXCOMPARE(taken(toPrettyUnicode(YxStringView(eAcute, 1))), std::string("\"\\u00E9\""));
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
    YXCOMPARE(taken(YxTest::formatString(nullptr, "]", 3, "x", nullptr, "z")),
              std::string("x, , z]"));
}

void TestToString::fuzzyComparison()
{
    using YxTest::Internal::fuzzyCompare;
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
    YXCOMPARE(1.0f + 1e-7f, 1);
    YXCOMPARE_NE(0.1 + 0.2, 0.3); // relational forms compare exactly
}

void TestToString::mixedSignComparison()
{
    using namespace YxTest::Internal;
    YXVERIFY(!cmpEqual(-1, UINT_MAX));
    YXVERIFY(!cmpEqual(ULLONG_MAX, -1LL));
    YXVERIFY(cmpEqual(3u, 3));
    YXVERIFY(cmpLess(-1, 0u));
    YXVERIFY(!cmpLess(0u, -1));
    YXVERIFY(cmpLess(2, 3ull));
    const size_t size = 4;
    YXCOMPARE(size, 4);
    YXCOMPARE_GT(size, -1);
    YXCOMPARE_LT(-1, size);
}

YXTEST_APPLESS_MAIN(TestToString)
#include "tst_tostring.yxmeta"
