// Compiles the public test header alone, so it never silently depends on
// something its users happened to include first.
#include <yxtest.h>

namespace {

// Instantiates the check templates once without any YxCore header.
enum class Level { Low, High };

[[maybe_unused]] void checksCompile(int i, unsigned u, double d, const char *s, Level level)
{
    YXVERIFY(i > 0);
    YXVERIFY2(u > 0, "description");
    YXCOMPARE(i, 1);
    YXCOMPARE(u, 1);
    YXCOMPARE(d, 1.0);
    YXCOMPARE(s, "text");
    YXCOMPARE(level, Level::High);
    YXCOMPARE_GE(i, 0);
    YXEXPECT_FAIL("", "known", Continue);
    YXSKIP("skipped");
}

// The string types of YxCore come with it, with their operations on YxString.
[[maybe_unused]] void stringsCompile(const YxString &text)
{
    YxTest::addColumn<YxLatin1String>("latin1");
    YxTest::addColumn<YxStringView>("view");
    YxTest::newRow("row") << "a" << YxStringView(u"b");
    YXVERIFY(text.indexOf(u"x") < 0);
    YXVERIFY(text != YxLatin1String("y"));
    YXCOMPARE(YxStringView(text), YxLatin1String("z"));
    YXVERIFY(text.arg(short(1)) != YxString::number(u'x') && YxByteArray::number(true) == "1");
    YXVERIFY(text < "b" && text >= YxLatin1String("a") && YxByteArray() <= "c");
    delete[] YxTest::toPrettyUnicode(text);
}

// Every form of connection instantiates with the one include.
[[maybe_unused]] void connectionsCompile(YxObject *o)
{
    YxObject::connect(o, &YxObject::destroyed, o, &YxObject::deleteLater, Yx::QueuedConnection);
    YxObject::connect(o, &YxObject::objectNameChanged, o, [](const YxString &) {});
    YxObject::connect(o, &YxObject::destroyed, [] {});
    YxObject::disconnect(o, &YxObject::destroyed, o, &YxObject::deleteLater);
    YxObject::disconnect(o, &YxObject::destroyed);
}

} // namespace
