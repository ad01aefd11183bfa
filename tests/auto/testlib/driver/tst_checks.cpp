// The exception checks, the retrying checks and half-precision comparison:
// passing paths in process, failing ones on a child fixture.
#include <yxtestchildprocess.h>

#include <yxtest.h>

#include <yxcoreapplication.h>
#include <yxcoreevent.h>
#include <yxfloat16.h>
#include <yxobject.h>
#include <yxstring.h>

#include <math.h>

#include <stdexcept>
#include <string>
#include <vector>

// Checks a set of macros from two sides. Outcomes that should pass are asserted directly in this
// process, while checks meant to fail run in the FIXTURE program, because a failure here would
// fail this test too. The child's exit code and its two captured streams are the evidence: reports
// are looked up in standard output, the delay line in standard error. The expected texts repeat
// function names, expressions and times from the fixture, so both have to change together.
template <>
char *YxTest::toString<std::string>(const std::string &text)
{
    // The caller gets its own array and must release it with delete[]. Text after an embedded null
    // character is not copied.
    return yxstrdup(text.c_str());
}

namespace {

// Takes ownership of the array, so it must not be used afterwards. The copy is made before the
// release, and a null pointer yields a placeholder instead of an invalid string construction.
std::string taken(char *text)
{
    std::string result = text ? text : "<no text>";
    delete[] text;
    return result;
}

bool contains(const std::string &haystack, const std::string &needle)
{
    return haystack.find(needle) != std::string::npos;
}

// Records that a User event was delivered. Posting only queues the event, so the flag stays false
// until something processes events.
class Flag : public YxObject
{
public:
    bool set = false;
    bool event(YxEvent *e) override
    {
        if (e->type() == YxEvent::User) {
            set = true;
            return true;
        }
        return YxObject::event(e);
    }
};

} // namespace

class TestChecks : public YxObject
{
    YX_OBJECT
private YX_SLOTS:
    void halfPrecisionText();
    void halfPrecisionFuzzy();
    void exceptionsPassing();
    void caughtTexts();
    void retryProcessesEvents();
    void failingChecks();
    void defaultDelays();
};

// The texts show the value after narrowing to half precision. 1e-7 lies between multiples of 2^-24
// and rounds to two of them, about 1.19e-07; 65504 is the largest finite half and prints with
// three significant digits.
void TestChecks::halfPrecisionText()
{
    const struct {
        float value;
        const char *text;
    } cases[] = {
        { 1.0f, "1" },         { 0.1f, "0.1" },     { 65504.0f, "6.55e+04" },
        { 1e-7f, "1.19e-07" }, { -0.0f, "-0" },     { INFINITY, "inf" },
        { -INFINITY, "-inf" }, { NAN, "nan" },      { 1e6f, "inf" }, // beyond the range
    };
    for (const auto &c : cases)
        YXCOMPARE(taken(YxTest::toString(yxfloat16(c.value))), std::string(c.text));
}

// Both sides are narrowed before the comparison. For 100 and 100.5 the difference is 0.5, and
// 102.5 x 0.5 = 51.25 stays below 100, so they count as equal.
void TestChecks::halfPrecisionFuzzy()
{
    const struct {
        float actual;
        float expected;
        bool equal;
    } cases[] = {
        { 1.0f, 1.001f, true },      // the same half
        { 1.0f, 1.01f, false },      // 0.0098 apart: 102.5 x 0.0098 > 1
        { 100.0f, 100.5f, true },    // relative rule
        { 0.005f, 0.0f, true },      // below the null threshold
        { 0.01f, 0.0f, false },      // above it
        { -0.005f, 0.00001f, true }, // a subnormal expected value counts as zero
        { NAN, NAN, true },          { 1.0f, NAN, false },       { NAN, 1.0f, false },
        { INFINITY, INFINITY, true }, { -INFINITY, INFINITY, false },
        { 65504.0f, INFINITY, false },
    };
    for (const auto &c : cases) {
        const bool equal = YxTest::Internal::fuzzyCompareHalf(yxfloat16(c.actual),
                                                              yxfloat16(c.expected));
        // The description is the row's actual value, which tells a failing row apart.
        YXVERIFY2(equal == c.equal, std::to_string(c.actual).c_str());
    }
    // 1.0005 rounds to the next half above 1, about 1.00098, so this pair passes by tolerance and
    // not by identity.
    YXCOMPARE(yxfloat16(1.0f), yxfloat16(1.0005f));
    YXCOMPARE(yxfloat16(0.5f), 0.5);  // mixed with double: narrowed to half
    YXCOMPARE(2, yxfloat16(2.0f));
}

void TestChecks::exceptionsPassing()
{
    int evaluated = 0;
    // The comma outside parentheses splits the macro's arguments, so this also covers an
    // expression passed in several pieces.
    YXVERIFY_THROWS_EXCEPTION(std::runtime_error, ++evaluated, throw std::runtime_error("x"));
    YXVERIFY_THROWS_EXCEPTION(std::exception, throw std::out_of_range("derived"));
    YXVERIFY_THROWS_NO_EXCEPTION(++evaluated);
    // Two increments in total show that each of the two counting expressions ran exactly once.
    YXCOMPARE(evaluated, 2);
}

void TestChecks::caughtTexts()
{
    YXCOMPARE(YxTest::Internal::formatTryTimeoutDebugMessage("ready()", 100, 250),
              YxString("YxTestLib: This test case check (\"ready()\") failed because the requested "
                       "timeout (100 ms) was too short, 250 ms would have been sufficient this "
                       "time."));
    // Markers inside the expression are text, not places for the numbers.
    YXCOMPARE(YxTest::Internal::formatTryTimeoutDebugMessage("n%2 == %1", 100, 250),
              YxString("YxTestLib: This test case check (\"n%2 == %1\") failed because the "
                       "requested timeout (100 ms) was too short, 250 ms would have been "
                       "sufficient this time."));
}

void TestChecks::retryProcessesEvents()
{
    Flag flag;
    YxCoreApplication::postEvent(&flag, new YxEvent(YxEvent::User));
    // Proves the event is still queued. Were it delivered at once, the retrying check below would
    // pass without processing anything.
    YXVERIFY(!flag.set);
    YXTRY_VERIFY(flag.set);

    Flag again;
    YxCoreApplication::postEvent(&again, new YxEvent(YxEvent::User));
    YXTRY_COMPARE_WITH_TIMEOUT(again.set, true, 1000);
}

void TestChecks::failingChecks()
{
    const YxTestChildResult r = yxRunChild(FIXTURE, {});
    // The exit code counts failed functions: six fail and delays() passes.
    YXCOMPARE(r.exitCode, 6);
    const char *const expected[] = {
        "FAIL!  : ChecksFixture::throwsOtherType() Expected an exception of type std::logic_error "
        "to be thrown, but caught std::exception with message disk full",
        "FAIL!  : ChecksFixture::throwsUnknown() Expected an exception of type std::exception to "
        "be thrown, but caught unknown exception",
        "FAIL!  : ChecksFixture::throwsNothing() Expected exception of type std::exception to be "
        "thrown but no exception caught",
        "FAIL!  : ChecksFixture::noExceptionExpected() Expected no exception to be thrown, but "
        "caught std::exception with message index 7",
        "FAIL!  : ChecksFixture::tryTooShort() YxTestLib: This test case check (\"delayed.ready\") "
        "failed because the requested timeout (100 ms) was too short, ",
        "FAIL!  : ChecksFixture::tryNever() Compared values are not the same\n"
        "   Actual   (value): 1\n"
        "   Expected (2)    : 2",
    };
    for (const char *line : expected)
        YXVERIFY2(contains(r.out, line), (std::string(line) + "\n--- in ---\n" + r.out).c_str());
    // The sufficient time lies between the time-out and twice the time-out.
    const size_t at = r.out.find("was too short, ");
    YXVERIFY(at != std::string::npos);
    // 15 is the length of "was too short, ", so parsing starts at the number and stops at the
    // first character that is not a digit.
    const int sufficient = atoi(r.out.c_str() + at + 15);
    // The fixture's timer runs for 150 ms, so the bounds allow it to fire slightly early or up to
    // 100 ms late.
    YXVERIFY2(sufficient >= 140 && sufficient <= 250, r.out.c_str());
}

void TestChecks::defaultDelays()
{
    using Strings = std::vector<std::string>;
    const struct {
        Strings args;
        Strings env;
        const char *expected;
    } cases[] = {
        { {}, {}, "delays: mouse 0 key 0\n" },
        { {}, { "YXTEST_EVENT_DELAY=20" }, "delays: mouse 20 key 20\n" },
        // A specific variable wins over the general one; an empty one does not count.
        { {}, { "YXTEST_EVENT_DELAY=20", "YXTEST_MOUSEEVENT_DELAY=7", "YXTEST_KEYEVENT_DELAY=" },
          "delays: mouse 7 key 20\n" },
        { {}, { "YXTEST_KEYEVENT_DELAY=4" }, "delays: mouse 0 key 4\n" },
        // Options win over the environment.
        { { "-mousedelay", "5" }, { "YXTEST_EVENT_DELAY=20", "YXTEST_MOUSEEVENT_DELAY=7" },
          "delays: mouse 5 key 20\n" },
        { { "-eventdelay", "9" }, { "YXTEST_EVENT_DELAY=20" }, "delays: mouse 9 key 9\n" },
    };
    for (const auto &c : cases) {
        Strings args = c.args;
        // Selecting only delays() keeps the deliberately failing functions out, which is why the
        // exit code can be 0.
        args.push_back("delays");
        // Whatever the environment of this test says, the child starts clean.
        YxTestChildOptions options;
        options.env = { "YXTEST_EVENT_DELAY=", "YXTEST_MOUSEEVENT_DELAY=",
                        "YXTEST_KEYEVENT_DELAY=" };
        // The row's variables must follow the empty ones, since the later entry for a name has to
        // win: "YXTEST_EVENT_DELAY=" and then "YXTEST_EVENT_DELAY=20" gives 20.
        options.env.insert(options.env.end(), c.env.begin(), c.env.end());
        const YxTestChildResult r = yxRunChild(FIXTURE, args, options);
        YXCOMPARE(r.exitCode, 0);
        // The newline ending each expected text keeps "key 4" from matching "key 40".
        YXVERIFY2(contains(r.err, c.expected), (std::string(c.expected) + r.err).c_str());
    }
}

YXTEST_MAIN(TestChecks)
#include "tst_checks.yxmeta"
