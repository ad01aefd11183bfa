// tapteamcity_scenario.cpp - a run whose texts are hard on the TAP and
// TeamCity formats: descriptions of no known layout, quoted and multi-line
// values, messages of the data function, rows that fail twice, and tags and
// file names full of the characters that need escaping. tst_tapteamcity runs
// it with -tap and -teamcity and reads the reports back.
#include <yxtest.h>
#include <yxlogging.h>
#include <yxobject.h>
#include <yxstring.h>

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

// A source file name with every character that the TeamCity escaping knows.
#line 200 "odd [dir]/it's|here.cpp"
    void oddFileName() { YXVERIFY2(false, "in an odd file"); }
};

YXTEST_MAIN(TapTeamCityScenario)
#include "tapteamcity_scenario.yxmeta"
