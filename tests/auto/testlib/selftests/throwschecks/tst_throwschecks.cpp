// The exception checks: passing forms, the wrong type, a type that is no
// std::exception, no exception at all, and one where none was expected.
#include <yxtest.h>

#include <yxobject.h>

#include <stdexcept>

namespace {

int parse(const char *text)
{
    if (!text)
        throw std::invalid_argument("null text");
    return 1;
}

} // namespace

class ThrowsChecks : public YxObject
{
    YX_OBJECT

private YX_SLOTS:
    void passing()
    {
        YXVERIFY_THROWS_EXCEPTION(std::invalid_argument, parse(nullptr));
        YXVERIFY_THROWS_EXCEPTION(std::logic_error, parse(nullptr)); // a base class
        YXVERIFY_THROWS_NO_EXCEPTION(parse("1"));
    }
    void wrongType() { YXVERIFY_THROWS_EXCEPTION(std::out_of_range, parse(nullptr)); }
    void notStandard() { YXVERIFY_THROWS_EXCEPTION(std::exception, throw 42); }
    void nothingThrown() { YXVERIFY_THROWS_EXCEPTION(std::invalid_argument, parse("1")); }
    void unexpected() { YXVERIFY_THROWS_NO_EXCEPTION(parse(nullptr)); }
    void unexpectedUnknown() { YXVERIFY_THROWS_NO_EXCEPTION(throw "text"); }
    void expectedFailure()
    {
        YXEXPECT_FAIL("", "parse() cannot throw yet", Abort);
        YXVERIFY_THROWS_EXCEPTION(std::invalid_argument, parse("1"));
    }
};

YXTEST_MAIN(ThrowsChecks)
#include "tst_throwschecks.yxmeta"
