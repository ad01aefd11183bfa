// tapteamcity_scenario.cpp - a run whose texts are hard on the TAP and
// TeamCity formats: descriptions of no known layout, quoted and multi-line
// values, messages of the data function, rows that fail twice, and tags and
// file names full of the characters that need escaping. tst_tapteamcity runs
// it with -tap and -teamcity and reads the reports back.
#include <yxtest.h>
#include <yxlogging.h>
#include <yxobject.h>
#include <yxstring.h>
#include <yxtestresult.h>

#include <stdlib.h>
#include <string>

class TapTeamCityScenario : public YxObject
{
    YX_OBJECT

private YX_SLOTS:
    void explicitFail() { YXFAIL("failed on purpose: no layout"); }

    void multiLineVerify() { YXVERIFY2(1 > 2, "first line\nsecond line"); }

    void quotedComparison()
    {
        const YxString actual("abc");
        YXCOMPARE(actual, YxString("abd"));
    }

    // Message texts that a YAML reader would misread as plain scalars.
    void awkwardMessages()
    {
        yxDebug("[bracketed] text");
        yxDebug("key: value");
        yxDebug("1.50");
        yxDebug("\"quoted\" and more");
        yxDebug("text # not a comment");
        yxDebug("&anchor");
        yxDebug("- dash");
        yxDebug("two\nlines");
        yxDebug("plain text stays plain");
        YxTest::yxWarn("a library warning\nover two lines", __FILE__, __LINE__);
    }

    void preparedRows_data()
    {
        YxTest::addColumn<int>("n");
        yxDebug("preparing the rows");
        YxTest::newRow("one") << 1;
        YxTest::newRow("two") << 2;
    }
    void preparedRows()
    {
        YXFETCH(int, n);
        YXVERIFY(n > 0);
    }

    void failsTwice()
    {
        YxTest::failOnWarning("disk is full");
        yxWarning("disk is full");
        yxWarning("disk is full");
    }

    void awkwardTags_data()
    {
        YxTest::addColumn<int>("n");
        YxTest::newRow("pipe|quote'bracket]") << 1;
        YxTest::newRow("[open") << 2;
        YxTest::newRow("#todo") << 3;
    }
    void awkwardTags()
    {
        YXFETCH(int, n);
        if (n == 2)
            YXSKIP("skipped: it's [not] here");
        YxTest::failOnWarning("twice");
        yxWarning("twice");
        yxWarning("twice");
    }

    void multiLineSkip() { YXSKIP("the reason goes on\nok 99 - in a line of its own"); }

    void expectedFailure()
    {
        YXEXPECT_FAIL("", "known: it's broken", Continue);
        YXVERIFY(false);
    }

    // Tags that try to start lines of their own or to form a TAP directive;
    // every row fails.
    void lineTags_data()
    {
        YxTest::addColumn<int>("n");
        YxTest::newRow("line\nok 99 - injected") << 1;
        YxTest::newRow("bs\\# TODO y") << 2;
        YxTest::newRow("cr\r# TODO z") << 3;
    }
    void lineTags()
    {
        YXFETCH(int, n);
        YXVERIFY(n == 0);
    }

    void unexpectedPass()
    {
        YXEXPECT_FAIL("", "expected to fail", Continue);
        YXVERIFY(true);
    }

    // The row's verdict comes first, an expected failure after it.
    void xfailAfterVerdict()
    {
        YxTest::failOnWarning("late");
        yxWarning("late");
        YXEXPECT_FAIL("", "after the verdict", Continue);
        YXVERIFY(false);
    }

    // Blacklisted rows, marked the way a BLACKLIST entry marks them.
    void blacklisted_data()
    {
        YxTest::addColumn<int>("kind");
        YxTest::newRow("bxfail") << 0;
        YxTest::newRow("bfail") << 1;
        YxTest::newRow("bxpass") << 2;
        YxTest::newRow("bpass") << 3;
    }
    void blacklisted()
    {
        YXFETCH(int, kind);
        YxTestResult::setBlacklistCurrentTest(true);
        if (kind == 0) {
            YXEXPECT_FAIL("", "known to be flaky", Continue);
            YXVERIFY(false);
        } else if (kind == 1) {
            YXVERIFY2(false, "flaky");
        } else if (kind == 2) {
            YXEXPECT_FAIL("", "flaky, but not today", Continue);
            YXVERIFY(true);
        }
    }

    // Ill-formed UTF-8 in a tag, a message and a description.
    void badUtf8_data()
    {
        YxTest::addColumn<int>("n");
        YxTest::newRow("bad\xff tag") << 0;
    }
    void badUtf8()
    {
        YxTest::yxWarn("message \xc3( byte", __FILE__, __LINE__);
        YXVERIFY2(false, "description \xe2\x82 cut \xed\xa0\x80 surrogate");
    }

    // More output for one test than a line holds; with -maxwarnings 0 every
    // message reaches the loggers.
    void manyMessages()
    {
        for (int i = 0; i < 60000; ++i)
            yxDebug("message number %d of many, padded to be long enough", i);
    }

    // Single texts beyond the size of a line.
    void hugeMessage() { yxDebug("%s", std::string(3 << 20, 'm').c_str()); }
    // (The check macros cut their own descriptions to a few kB; a failure
    // reported to the result state directly carries its whole text.)
    void hugeDescription()
    {
        YxTestResult::addFailure(std::string(3 << 20, 'd').c_str(), __FILE__, __LINE__);
    }

    // A fatal message after the row's failure; only when asked for, since it
    // ends the process.
    void fatalAfterFailure()
    {
        if (!getenv("TAPTEAMCITY_FATAL"))
            YXSKIP("run with TAPTEAMCITY_FATAL set");
        YxTest::failOnWarning("first");
        yxWarning("first");
        YxMessageLogger(__FILE__, __LINE__, "fatalAfterFailure").fatal("fatal after the failure");
    }

// A source file name with every character that the TeamCity escaping knows.
#line 200 "odd [dir]/it's|here.cpp"
    void oddFileName() { YXVERIFY2(false, "in an odd file"); }
};

YXTEST_MAIN(TapTeamCityScenario)
#include "tapteamcity_scenario.yxmeta"
