// xml_hostile.cpp - a test program whose data tags, descriptions, messages
// and even a source file name hold text that breaks careless XML: markup
// characters, the end of a CDATA section, "--", control bytes, bytes that
// are not UTF-8 and texts far beyond the size of a line. tst_xml runs it in
// every XML format and checks that each report stays readable.
#include <yxtest.h>
#include <yxlogging.h>
#include <yxobject.h>
#include <yxtestresult.h>

#include <string>

namespace {

// Just short of the logger's 2 MiB limit: the text itself can be escaped,
// but not together with the markup around it.
const size_t nearLimit = 0x200000 - 64;
// Beyond the limit: the text cannot be escaped at all.
const size_t beyondLimit = 0x200000 + 1000;

} // namespace

class Hostile : public YxObject
{
    YX_OBJECT

private YX_SLOTS:
    void markup_data()
    {
        YxTest::addColumn<int>("unused");
        YxTest::newRow("]]>") << 0;
        YxTest::newRow("quote\" apos' amp& lt< gt> dash--") << 0;
        YxTest::newRow("ctl\x01\x1f\x7f") << 0;
        YxTest::newRow("bad\xff\xfe utf8 \xc3( \xe2\x82 \xed\xa0\x80 \xef\xbf\xbf") << 0;
        YxTest::newRow(std::string(3000, ']').append(">").c_str()) << 0;
        // Reader-normalised to spaces in an attribute unless escaped.
        YxTest::newRow("ws\t\r\n end") << 0;
    }

    // Ordinary rows, for the elements that carry a tag but no description.
    void rows_data()
    {
        YxTest::addColumn<int>("unused");
        YxTest::newRow("one") << 1;
        YxTest::newRow("two") << 2;
    }

    void rows() { yxDebug("in a row"); }

    void markup()
    {
        YXVERIFY2(false, "]]> \"q\" 'a' & <tag> -- \x01\x7f \xff\xc3 end");
    }

    void multiLine()
    {
        YXFAIL("first ]]> line\nsecond ]]> line\xff\nthird");
    }

    void skipped() { YXSKIP("skip ]]> & <x> \"\xfe\""); }

    void expectedFailure()
    {
        YXEXPECT_FAIL("", "expected ]]> -- & \xc0\xaf", Continue);
        YXVERIFY(false);
    }

    void messages()
    {
        yxDebug("debug ]]> <&> \"--\" \x02");
        yxWarning("warning \xff\xfe bytes");
        YXWARN("library warning ]]> \xe2\x82");
        yxDebug("%s", std::string(nearLimit, 'n').c_str());
        yxDebug("%s", std::string(beyondLimit, 'b').c_str());
        yxDebug("after the long ones");
    }

    // Beyond the limit: the verdict stays, its text cut visibly. (The check
    // macros cut their descriptions themselves; this one goes to the result
    // state directly.)
    void hugeDescription()
    {
        YxTestResult::addFailure(std::string(beyondLimit, 'd').c_str(), __FILE__, __LINE__);
    }

    void longDescription()
    {
        const std::string text(100000, '<');
        YXVERIFY2(false, text.c_str());
    }

// A source file whose name needs escaping in an attribute.
#line 7 "odd-name \"&<'>\xff\t.cpp"
    void oddFileName() { YXFAIL("located in an odd file"); }
};

YXTEST_APPLESS_MAIN(Hostile)
#include "xml_hostile.yxmeta"
