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

} // namespace
