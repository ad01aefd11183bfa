// tst_xml.cpp - the XML, light XML and JUnit XML reports.
//
// The escaping, the JUnit element tree and its writer, and the XML logger's
// elements are checked in this process against exact texts. Whole reports
// come from child processes (the selftest scenarios and xml_hostile.cpp) and
// are read by a real consumer, xmllint: every report must be well-formed,
// every JUnit report must validate against the schema beside this file.
#include <yxjunittestlogger.h>
#include <yxtestelement.h>
#include <yxtestjunitstreamer.h>
#include <yxxmltestlogger.h>

#include <yxbytearray.h>
#include <yxlibraryinfo.h>
#include <yxobject.h>
#include <yxstring.h>
#include <yxsysinfo.h>
#include <yxtest.h>
#include <yxtestchildprocess.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <dirent.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace {

const std::string workDir = XML_WORK_DIR;

std::string readFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeFile(const std::string &path, const std::string &content)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
}

// Empty when xmllint accepts the file (and, with a schema, validates it),
// otherwise its complaint.
std::string xmllintProblems(const std::string &file, const char *schema = nullptr)
{
    std::vector<std::string> args{"--noout"};
    if (schema) {
        args.push_back("--schema");
        args.push_back(schema);
    }
    args.push_back(file);
    const YxTestChildResult lint = yxRunChild("/usr/bin/xmllint", args);
    if (lint.exitCode == 0)
        return std::string();
    return file + ": " + lint.err.substr(0, 2000);
}

// The value of expression; xmllint ends it with a line feed of its own.
std::string xpath(const std::string &file, const std::string &expression)
{
    std::string value = yxRunChild("/usr/bin/xmllint", {"--xpath", expression, file}).out;
    if (!value.empty() && value.back() == '\n')
        value.pop_back();
    return value;
}

// A light XML report is a sequence of fragments: a root around them makes
// it a document xmllint can check.
std::string wrappedLightReport(const std::string &report, const std::string &path)
{
    writeFile(path, "<root>\n" + report + "</root>\n");
    return path;
}

// The selftest scenario programs that are built: <dir>/<name>/<name>.
std::vector<std::string> selftestScenarios()
{
    std::vector<std::string> names;
    const std::string root = SELFTEST_BINARY_DIR;
    DIR *dir = opendir(root.c_str());
    if (!dir)
        return names;
    while (dirent *entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name[0] != '.' && access((root + "/" + name + "/" + name).c_str(), X_OK) == 0)
            names.push_back(name);
    }
    closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

std::string scenarioProgram(const std::string &name)
{
    return std::string(SELFTEST_BINARY_DIR) + "/" + name + "/" + name;
}

// Runs program in the three XML formats and returns what xmllint finds
// wrong with any of the reports; the reports stay in workDir as
// <label>.xml, <label>.lightxml and <label>.junit.xml.
std::string checkReports(const std::string &program, const std::string &label,
                         const std::vector<std::string> &extraArgs = {})
{
    std::string problems;
    const std::string base = workDir + "/" + label;
    // The reports go to files: a scenario may print on standard output too.
    auto runTo = [&](const std::string &file, const char *format) {
        std::vector<std::string> args = extraArgs;
        args.insert(args.end(), {"-o", file + "," + format});
        unlink(file.c_str());
        return yxRunChild(program, args);
    };

    const YxTestChildResult xml = runTo(base + ".xml", "xml");
    problems += xmllintProblems(base + ".xml");

    const YxTestChildResult light = runTo(base + ".lightxml", "lightxml");
    const std::string lightReport = readFile(base + ".lightxml");
    if (lightReport.rfind("<?xml", 0) == 0)
        problems += label + ": the light report has a declaration\n";
    problems += xmllintProblems(wrappedLightReport(lightReport, base + ".lightxml.wrapped"));

    const YxTestChildResult junit = runTo(base + ".junit.xml", "junitxml");
    problems += xmllintProblems(base + ".junit.xml", JUNIT_SCHEMA);
    // A test case has one verdict: one that failed is not also skipped (a
    // consumer would file it under both).
    const std::string bothVerdicts =
            xpath(base + ".junit.xml", "count(//testcase[skipped and (failure or error)])");
    if (bothVerdicts != "0")
        problems += label + ": " + bothVerdicts + " test cases both skipped and failed\n";

    if (xml.exitCode != light.exitCode || xml.exitCode != junit.exitCode)
        problems += label + ": the exit code depends on the format\n";
    return problems;
}

std::vector<std::string> linesMatching(const std::string &text, const std::regex &pattern,
                                       int group = 0)
{
    std::vector<std::string> found;
    std::istringstream in(text);
    std::string line;
    std::smatch m;
    while (std::getline(in, line)) {
        if (std::regex_search(line, m, pattern))
            found.push_back(m[group].str());
    }
    return found;
}

bool endsWith(const std::string &text, const std::string &suffix)
{
    return text.size() >= suffix.size()
        && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::string joined(const std::vector<std::string> &items)
{
    std::string text;
    for (const std::string &item : items)
        text += item + "\n";
    return text;
}

// What varies between two runs of the same XML or JUnit report.
std::string withoutTimes(std::string report)
{
    static const std::regex durations(R"(msecs="[^"]*")");
    static const std::regex times(R"((time|timestamp)="[^"]*")");
    report = std::regex_replace(report, durations, "msecs=\"\"");
    return std::regex_replace(report, times, "$1=\"\"");
}

} // namespace

class TestXml : public YxObject
{
    YX_OBJECT

private YX_SLOTS:
    void escaping()
    {
        struct Row {
            const char *input;
            const char *attribute;
            const char *cdata;
        };
        const Row rows[] = {
            {"", "", ""},
            {"plain text", "plain text", "plain text"},
            {"\"&'-<>", "&quot;&amp;&apos;&#x002D;&lt;&gt;", "\"&'-<>"},
            {"a]]>b", "a]]&gt;b", "a]]]><![CDATA[]>b"},
            // The scan goes on behind each replaced "]]>".
            {"]]>]]>", "]]&gt;]]&gt;", "]]]><![CDATA[]>]]]><![CDATA[]>"},
            {"]]]>>", "]]]&gt;&gt;", "]]]]><![CDATA[]>>"},
            {"]] >", "]] &gt;", "]] >"},
            // Well-formed UTF-8 of every length passes unchanged.
            {"\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80", "\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80",
             "\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80"},
            // Stray bytes, cut sequences, overlong forms, surrogates, values
            // above U+10FFFF and the noncharacters U+FFFE/U+FFFF each become
            // one U+FFFD; the byte after a cut sequence is kept.
            {"a\xff" "b", "a\xef\xbf\xbd" "b", "a\xef\xbf\xbd" "b"},
            {"\xe2\x82-", "\xef\xbf\xbd&#x002D;", "\xef\xbf\xbd-"},
            {"\xc0\xaf\xe0\x80\xaf", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd",
             "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},
            {"\xed\xa0\x80", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},
            {"\xf4\x90\x80\x80", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd",
             "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},
            {"\xef\xbf\xbe\xef\xbf\xbf\xef\xbf\xbd", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd",
             "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},
            {"\xf0\x9f\x98", "\xef\xbf\xbd", "\xef\xbf\xbd"},
        };
        for (const Row &row : rows) {
            YxTestCharBuffer attribute;
            YxTestCharBuffer cdata;
            YXVERIFY(YxXmlTestLogger::xmlEscapeAttribute(&attribute, row.input));
            YXVERIFY(YxXmlTestLogger::xmlEscapeCdata(&cdata, row.input));
            YXCOMPARE(YxByteArray(attribute.constData()), YxByteArray(row.attribute));
            YXCOMPARE(YxByteArray(cdata.constData()), YxByteArray(row.cdata));
        }

        YxTestCharBuffer nullText;
        YXVERIFY(YxXmlTestLogger::xmlEscapeAttribute(&nullText, nullptr));
        YXCOMPARE(YxByteArray(nullText.constData()), YxByteArray());
    }

    void escapingGrowsToTheLimit()
    {
        // 300 bytes that escape to 2400 grow the buffer off its inline storage.
        const std::string dashes(300, '-');
        YxTestCharBuffer grown;
        YXVERIFY(YxTestPrivate::xmlEscapeAttribute(&grown, dashes.c_str()));
        YXCOMPARE(int(strlen(grown.constData())), 2400);
        YXCOMPARE(grown.size(), 4096);

        // The largest text that fits, and one byte more.
        const std::string fits(YxTestCharBuffer::MaxSize - 1, 'x');
        YxTestCharBuffer full;
        YXVERIFY(YxTestPrivate::xmlEscapeCdata(&full, fits.c_str()));
        YXVERIFY(strlen(full.constData()) == fits.size());
        const std::string tooLong(YxTestCharBuffer::MaxSize, 'x');
        YxTestCharBuffer refused;
        YXVERIFY(!YxTestPrivate::xmlEscapeCdata(&refused, tooLong.c_str()));
        // Escaping, not the raw length, decides.
        const std::string ampersands(YxTestCharBuffer::MaxSize / 4, '&');
        YXVERIFY(!YxTestPrivate::xmlEscapeAttribute(&refused, ampersands.c_str()));
    }

    void elementTree()
    {
        YxTestElement element(YxTest::ET_TestCase);
        element.addAttribute(YxTest::AI_Name, "first");
        element.addAttribute(YxTest::AI_Name, "second"); // the first value wins
        element.addAttribute(YxTest::AI_Undefined, "ignored");
        element.addAttribute(YxTest::AI_Time, nullptr);
        element.addAttribute(YxTest::AI_Classname, "Cls");
        YXCOMPARE(int(element.attributes().size()), 2);
        YXCOMPARE(YxByteArray(element.attributeValue(YxTest::AI_Name)), YxByteArray("first"));
        YXCOMPARE(YxByteArray(element.attributes().at(1)->name()), YxByteArray("classname"));
        YXVERIFY(!element.attributeValue(YxTest::AI_Time));

        YXVERIFY(!element.addChild(nullptr));
        YxTestElement *undefined = new YxTestElement(YxTest::ET_Undefined);
        YXVERIFY(!element.addChild(undefined));
        delete undefined;
        YxTestElement *child = new YxTestElement(YxTest::ET_Failure);
        YXVERIFY(element.addChild(child));
        YXVERIFY(child->parentElement() == &element);
        YXCOMPARE(int(element.childElements().size()), 1);

        YxTestAttribute attribute;
        YXVERIFY(!attribute.name());
        YXVERIFY(!attribute.setPair(YxTest::AI_Message, nullptr));
        YXCOMPARE(int(attribute.index()), int(YxTest::AI_Undefined));
        YXVERIFY(attribute.setPair(YxTest::AI_PropertyValue, "v"));
        YXCOMPARE(YxByteArray(attribute.name()), YxByteArray("value"));
    }

    // The writer's layout: declaration, indentation, empty elements, CDATA
    // sections and the escaping of attributes and texts.
    void streamerLayout()
    {
        const std::string path = workDir + "/streamer.xml";
        {
            YxJUnitTestLogger logger(path.c_str());
            YxTestJUnitStreamer streamer(&logger);
            YxTestElement suite(YxTest::ET_TestSuite);
            suite.addAttribute(YxTest::AI_Name, "S<\"x\">");
            YxTestElement *testCase = new YxTestElement(YxTest::ET_TestCase);
            testCase->addAttribute(YxTest::AI_Name, "a-b");
            YxTestElement *failure = new YxTestElement(YxTest::ET_Failure);
            failure->addAttribute(YxTest::AI_Type, "fail");
            failure->addAttribute(YxTest::AI_Message, "it's & \xff");
            YxTestElement *text = new YxTestElement(YxTest::ET_Text);
            text->addAttribute(YxTest::AI_Value, "rest ]]> here");
            failure->addChild(text);
            testCase->addChild(failure);
            suite.addChild(testCase);
            YxTestElement *empty = new YxTestElement(YxTest::ET_TestCase);
            empty->addAttribute(YxTest::AI_Name, "empty");
            suite.addChild(empty);
            streamer.writeTree(&suite);
        }
        YXCOMPARE(YxByteArray(readFile(path).c_str()),
                  YxByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n"
                              "<testsuite name=\"S&lt;&quot;x&quot;&gt;\">\n"
                              "  <testcase name=\"a&#x002D;b\">\n"
                              "    <failure type=\"fail\" message=\"it&apos;s &amp; \xef\xbf\xbd\">\n"
                              "      <![CDATA[rest ]]]><![CDATA[]> here]]>\n"
                              "    </failure>\n"
                              "  </testcase>\n"
                              "  <testcase name=\"empty\"/>\n"
                              "</testsuite>\n"));
    }

    // Elements of the XML logger, written in this process: the test running
    // here has no data tags, so the templates without tags apply.
    void xmlLoggerElements()
    {
        const std::string path = workDir + "/elements.xml";
        {
            YxXmlTestLogger logger(YxXmlTestLogger::LightDocument, path.c_str());
            logger.addIncident(YxAbstractTestLogger::Pass, "", nullptr, 0);
            logger.addIncident(YxAbstractTestLogger::Fail, "x ]]> y", "a-b.cpp", 12);
            logger.addMessage(YxAbstractTestLogger::Warning, YxString("careful"), nullptr, 0);
            // Escapes within the limit, but not with the markup around it:
            // the element stays, its text cut visibly.
            const std::string huge(YxTestCharBuffer::MaxSize - 40, 'h');
            logger.addMessage(YxAbstractTestLogger::YxDebug, YxString(huge.c_str()), nullptr, 0);
            logger.addIncident(YxAbstractTestLogger::IncidentTypes(42), "", nullptr, 0);
        }
        std::string report = readFile(path);
        const std::string head = "  <Message type=\"yxdebug\" file=\"\" line=\"0\">\n"
                                 "    <Description><![CDATA[";
        const std::string tail = " bytes not shown]]></Description>\n  </Message>\n";
        const size_t start = report.find(head);
        const size_t end = report.find(tail, start);
        YXVERIFY2(start != std::string::npos && end != std::string::npos, report.substr(0, 2000).c_str());
        const std::string text = report.substr(start + head.size(), end - start - head.size());
        const size_t marker = text.rfind("... ");
        YXVERIFY(marker != std::string::npos);
        YXCOMPARE(text.find_first_not_of('h'), marker);
        YXCOMPARE(long(marker) + std::stol(text.substr(marker + 4)), long(YxTestCharBuffer::MaxSize - 40));
        YXVERIFY(end + tail.size() - start < size_t(YxTestCharBuffer::MaxSize));
        report.erase(start, end + tail.size() - start);
        YXCOMPARE(YxByteArray(report.c_str()),
                  YxByteArray("    <Incident type=\"pass\" file=\"\" line=\"0\" />\n"
                              "    <Incident type=\"fail\" file=\"a&#x002D;b.cpp\" line=\"12\">\n"
                              "      <Description><![CDATA[x ]]]><![CDATA[]> y]]></Description>\n"
                              "    </Incident>\n"
                              "  <Message type=\"warn\" file=\"\" line=\"0\">\n"
                              "    <Description><![CDATA[careful]]></Description>\n"
                              "  </Message>\n"
                              "    <Incident type=\"??????\" file=\"\" line=\"0\" />\n"));
    }

    // Logging stops while a row's test case is still open (its function never
    // left, as when a fatal message ends the run mid-row): the test case is
    // closed like any other, with its time and every message it gathered.
    void junitOpenTestCaseAtStop()
    {
        const std::string path = workDir + "/openatstop.junit.xml";
        {
            YxJUnitTestLogger logger(path.c_str());
            logger.startLogging();
            logger.enterTestFunction("rows");
            logger.enterTestData(nullptr); // the first row renames the function's test case
            logger.addMessage(YxAbstractTestLogger::YxDebug, YxString("first row"), nullptr, 0);
            logger.enterTestData(nullptr); // the second row opens one of its own
            logger.addMessage(YxAbstractTestLogger::YxDebug, YxString("second row"), nullptr, 0);
            logger.addMessage(YxAbstractTestLogger::YxWarning, YxString("careful"), nullptr, 0);
            logger.addMessage(YxAbstractTestLogger::YxFatal, YxString("fatal mid-row"), nullptr, 0);
            logger.stopLogging();
        }
        const std::string problems = xmllintProblems(path, JUNIT_SCHEMA);
        YXVERIFY2(problems.empty(), problems.c_str());
        YXCOMPARE(YxByteArray(xpath(path, "string(/testsuite/@tests)").c_str()), YxByteArray("2"));
        YXCOMPARE(YxByteArray(xpath(path, "string(/testsuite/@errors)").c_str()), YxByteArray("1"));
        YXCOMPARE(YxByteArray(xpath(path, "count(//testcase[@time])").c_str()), YxByteArray("2"));
        YXCOMPARE(YxByteArray(xpath(path, "string(//testcase[1]/system-out)").c_str()),
                  YxByteArray("\n      first row\n    "));
        YXCOMPARE(YxByteArray(xpath(path, "string(//testcase[2]/error/@message)").c_str()),
                  YxByteArray("fatal mid-row"));
        YXCOMPARE(YxByteArray(xpath(path, "string(//testcase[2]/system-out)").c_str()),
                  YxByteArray("\n      second row\n    "));
        YXCOMPARE(YxByteArray(xpath(path, "string(//testcase[2]/system-err)").c_str()),
                  YxByteArray("\n      careful\n    "));
    }

    void selftestReports()
    {
        const std::vector<std::string> scenarios = selftestScenarios();
        YXVERIFY2(scenarios.size() >= 5, "the selftest scenarios are not built");
        std::string problems;
        for (const std::string &name : scenarios)
            problems += checkReports(scenarioProgram(name), "selftest_" + name);
        YXVERIFY2(problems.empty(), problems.c_str());
    }

    // Markup, CDATA ends, control bytes, bytes that are not UTF-8 and texts
    // beyond the size limit in tags, descriptions, messages and a file name.
    void hostileText()
    {
        const std::string problems = checkReports(HOSTILE_PROGRAM, "hostile");
        YXVERIFY2(problems.empty(), problems.c_str());

        // What a consumer reads back is the text, minus what cannot be
        // represented: control bytes became '?', stray bytes U+FFFD.
        const std::string xml = workDir + "/hostile.xml";
        const std::string fffd = "\xef\xbf\xbd";
        YXCOMPARE(YxByteArray(xpath(xml, "string(//TestFunction[@name='markup']/Incident[1]/Description)").c_str()),
                  YxByteArray(("'false' returned FALSE. (]]> \"q\" 'a' & <tag> -- ?? " + fffd + fffd
                               + " end)").c_str()));
        const std::string tags = xpath(xml, "//TestFunction[@name='markup']/Incident/DataTag/text()");
        YXVERIFY2(tags.find("quote\" apos' amp& lt< gt> dash--") != std::string::npos, tags.c_str());
        YXVERIFY2(tags.find("ctl???") != std::string::npos, tags.c_str());
        YXCOMPARE(YxByteArray(xpath(xml, "string(//Incident[@file][contains(@file, 'odd')]/@file)").c_str()),
                  YxByteArray(("odd-name \"&<'>" + fffd + "\t.cpp").c_str()));
        // Rows without a description: the tag alone, for verdicts and messages.
        const std::string report = withoutTimes(readFile(xml));
        const std::string rowOne = "  <Message type=\"yxdebug\" file=\"\" line=\"0\">\n"
                                   "    <DataTag><![CDATA[one]]></DataTag>\n"
                                   "    <Description><![CDATA[in a row]]></Description>\n"
                                   "  </Message>\n"
                                   "    <Incident type=\"pass\" file=\"\" line=\"0\">\n"
                                   "      <DataTag><![CDATA[one]]></DataTag>\n"
                                   "    </Incident>\n";
        YXVERIFY2(report.find(rowOne) != std::string::npos, report.substr(0, 3000).c_str());

        // Messages too long for their element are cut visibly; the message
        // after them is there.
        YXCOMPARE(YxByteArray(xpath(xml, "count(//TestFunction[@name='messages']/Message)").c_str()),
                  YxByteArray("6"));
        for (const char *at : { "4", "5" }) {
            const std::string text = xpath(xml, std::string("string(//TestFunction[@name='messages']/Message[")
                                                        + at + "]/Description)");
            YXVERIFY2(endsWith(text, " bytes not shown") && text.size() < size_t(YxTestCharBuffer::MaxSize),
                      text.substr(text.size() > 100 ? text.size() - 100 : 0).c_str());
        }
        YXCOMPARE(YxByteArray(xpath(xml, "string(//TestFunction[@name='messages']/Message[6]/Description)").c_str()),
                  YxByteArray("after the long ones"));
        // A verdict with a description beyond the limit keeps its element.
        YXCOMPARE(YxByteArray(xpath(xml, "count(//TestFunction[@name='hugeDescription']/Incident[@type='fail'])").c_str()),
                  YxByteArray("1"));
        const std::string huge = xpath(xml, "string(//TestFunction[@name='hugeDescription']/Incident/Description)");
        YXVERIFY2(huge.rfind("ddd", 0) == 0 && endsWith(huge, " bytes not shown"), huge.substr(0, 100).c_str());
        // JUnit: one test case per row, the multi-line failure split into
        // message and text, with the location last.
        const std::string junit = workDir + "/hostile.junit.xml";
        YXCOMPARE(YxByteArray(xpath(junit, "count(//testcase[starts-with(@name, 'markup(')])").c_str()),
                  YxByteArray("6"));
        YXCOMPARE(YxByteArray(xpath(junit, "count(//testcase[@name='rows(one)' or @name='rows(two)'])").c_str()),
                  YxByteArray("2"));
        YXCOMPARE(YxByteArray(xpath(junit, "string(//testcase[@name='rows(two)']/system-out)").c_str()),
                  YxByteArray("\n      in a row\n    "));
        YXCOMPARE(YxByteArray(xpath(junit, "string(//testcase[@name='multiLine']/failure/@message)").c_str()),
                  YxByteArray("first ]]> line"));
        const std::string multiLine = xpath(junit, "string(//testcase[@name='multiLine']/failure)");
        YXVERIFY2(multiLine.rfind("\n      second ]]> line" + fffd + "\nthird\nat ", 0) == 0
                      && std::regex_search(multiLine, std::regex("/xml_hostile\\.cpp:[0-9]+\n    $")),
                  multiLine.c_str());
        YXCOMPARE(YxByteArray(xpath(junit, "string(//testcase[@name='skipped']/skipped/@message)").c_str()),
                  YxByteArray(("skip ]]> & <x> \"" + fffd + "\"").c_str()));
        const std::string out = xpath(junit, "string(//testcase[@name='messages']/system-out)");
        YXVERIFY2(out.find("after the long ones") != std::string::npos, out.c_str());
        YXVERIFY(out.find(std::string(YxTestCharBuffer::MaxSize - 64, 'n')) != std::string::npos);
        YXVERIFY2(out.find("bbbb") != std::string::npos && out.find(" bytes not shown") != std::string::npos,
                  "the message beyond the limit is not there, cut");
        const std::string failure = xpath(junit, "string(//testcase[@name='hugeDescription']/failure/@message)");
        YXVERIFY2(failure.rfind("ddd", 0) == 0 && endsWith(failure, " bytes not shown"), failure.substr(0, 100).c_str());

        // Tabs and line breaks in attribute values come back as written.
        YXCOMPARE(YxByteArray(xpath(junit, "count(//testcase[@name='markup(ws\t\r\n end)'])").c_str()),
                  YxByteArray("1"));
    }

    // Plain text on standard output with an XML and a JUnit file beside it:
    // the files equal the single-format reports, and all three give every
    // test the same verdicts.
    void severalLoggers()
    {
        const std::string program = scenarioProgram("verdicts");
        const std::string xmlFile = workDir + "/several.xml";
        const std::string junitFile = workDir + "/several.junit.xml";
        const YxTestChildResult plain = yxRunChild(
                program, {"-o", "-,txt", "-o", xmlFile + ",xml", "-o", junitFile + ",junitxml"});
        const YxTestChildResult xmlAlone = yxRunChild(program, {"-xml"});
        const YxTestChildResult junitAlone = yxRunChild(program, {"-junitxml"});
        YXVERIFY(plain.exitCode > 0);
        YXCOMPARE(plain.exitCode, xmlAlone.exitCode);
        YXCOMPARE(YxByteArray(withoutTimes(readFile(xmlFile)).c_str()),
                  YxByteArray(withoutTimes(xmlAlone.out).c_str()));
        YXCOMPARE(YxByteArray(withoutTimes(readFile(junitFile)).c_str()),
                  YxByteArray(withoutTimes(junitAlone.out).c_str()));

        // Every verdict in order, as "function type".
        static const std::regex plainVerdict(R"(^(PASS|FAIL!|XFAIL|XPASS|SKIP) *: Verdicts::(\w+)\()");
        static const std::map<std::string, std::string> typeOf = {
            {"PASS", "pass"}, {"FAIL!", "fail"}, {"XFAIL", "xfail"}, {"XPASS", "xpass"}, {"SKIP", "skip"}};
        std::vector<std::string> plainVerdicts;
        for (const std::string &line : linesMatching(plain.out, std::regex(".*"))) {
            std::smatch m;
            if (std::regex_search(line, m, plainVerdict))
                plainVerdicts.push_back(m[2].str() + " " + typeOf.at(m[1].str()));
        }
        std::vector<std::string> xmlVerdicts;
        std::string function;
        for (const std::string &item :
             linesMatching(xpath(xmlFile, "//TestFunction/@name | //Incident/@type"),
                           std::regex(R"((name|type)="([^"]*)\")"))) {
            const std::string value = item.substr(item.find('"') + 1, item.size() - item.find('"') - 2);
            if (item.rfind("name", 0) == 0)
                function = value;
            else
                xmlVerdicts.push_back(function + " " + value);
        }
        YXVERIFY(plainVerdicts.size() >= 10);
        YXCOMPARE(YxByteArray(joined(xmlVerdicts).c_str()), YxByteArray(joined(plainVerdicts).c_str()));

        // JUnit keeps the first failure of each test case and the skips.
        std::map<std::string, std::string> firstFailure;
        for (const std::string &verdict : plainVerdicts) {
            const std::string name = verdict.substr(0, verdict.find(' '));
            const std::string type = verdict.substr(verdict.find(' ') + 1);
            if ((type == "fail" || type == "xpass" || type == "skip") && !firstFailure.count(name))
                firstFailure[name] = type;
        }
        std::string expected;
        for (const auto &entry : firstFailure)
            expected += entry.first + " " + entry.second + "\n";
        std::map<std::string, std::string> junitFailures;
        const int cases = std::stoi(xpath(junitFile, "count(//testcase)"));
        for (int i = 1; i <= cases; ++i) {
            const std::string at = "//testcase[" + std::to_string(i) + "]";
            const std::string type = xpath(junitFile, "string(" + at + "/failure/@type)");
            const bool skipped = xpath(junitFile, "count(" + at + "/skipped)") != "0";
            if (!type.empty() || skipped)
                junitFailures[xpath(junitFile, "string(" + at + "/@name)")] = skipped ? "skip" : type;
        }
        std::string got;
        for (const auto &entry : junitFailures)
            got += entry.first + " " + entry.second + "\n";
        YXCOMPARE(YxByteArray(got.c_str()), YxByteArray(expected.c_str()));

        std::smatch m;
        YXVERIFY(std::regex_search(plain.out, m, std::regex(R"(Totals: (\d+) passed, (\d+) failed, (\d+) skipped)")));
        YXCOMPARE(YxByteArray(xpath(junitFile, "string(/testsuite/@failures)").c_str()),
                  YxByteArray(m[2].str().c_str()));
        YXCOMPARE(YxByteArray(xpath(junitFile, "string(/testsuite/@skipped)").c_str()),
                  YxByteArray(m[3].str().c_str()));
        YXCOMPARE(YxByteArray(xpath(junitFile, "string(/testsuite/@tests)").c_str()),
                  YxByteArray(std::to_string(cases).c_str()));
    }

    // The fields that vary between runs, each checked for its form and
    // plausibility: durations, the timestamp, the host name, versions.
    void variableFields()
    {
        const std::string program = scenarioProgram("verdicts");
        const std::string xmlFile = workDir + "/fields.xml";
        const std::string junitFile = workDir + "/fields.junit.xml";
        const time_t before = time(nullptr);
        yxRunChild(program, {"-o", xmlFile + ",xml", "-o", junitFile + ",junitxml"});

        static const std::regex milliseconds(R"(^(0|[1-9][0-9]{0,5}(\.[0-9]+)?|0\.[0-9]+|[0-9.]+e[-+][0-9]+)$)");
        const std::vector<std::string> durations =
                linesMatching(xpath(xmlFile, "//Duration/@msecs"), std::regex(R"(msecs="([^"]*)\")"), 1);
        YXCOMPARE(int(durations.size()), std::stoi(xpath(xmlFile, "count(//TestFunction)")) + 1);
        for (const std::string &msecs : durations)
            YXVERIFY2(std::regex_match(msecs, milliseconds) && std::stod(msecs) < 60000, msecs.c_str());
        YXCOMPARE(YxByteArray(xpath(xmlFile, "string(//Environment/YxVersion)").c_str()),
                  YxByteArray(yxVersion()));
        YXCOMPARE(YxByteArray(xpath(xmlFile, "string(//Environment/YxBuild)").c_str()),
                  YxByteArray(YxLibraryInfo::build()));
        YXCOMPARE(YxByteArray(xpath(xmlFile, "string(//Environment/YxTestVersion)").c_str()),
                  YxByteArray(YX_VERSION_STR));

        static const std::regex seconds(R"(^[0-9]+\.[0-9]{3}$)");
        for (const std::string &t : linesMatching(xpath(junitFile, "//@time"), std::regex(R"(time="([^"]*)\")"), 1))
            YXVERIFY2(std::regex_match(t, seconds) && std::stod(t) < 60, t.c_str());
        const std::string stamp = xpath(junitFile, "string(/testsuite/@timestamp)");
        struct tm parsed = {};
        const char *end = strptime(stamp.c_str(), "%Y-%m-%dT%H:%M:%S", &parsed);
        YXVERIFY2(end && !*end, stamp.c_str());
        parsed.tm_isdst = -1;
        const time_t when = mktime(&parsed);
        YXVERIFY2(when >= before - 1 && when <= time(nullptr) + 1, stamp.c_str());
        YXCOMPARE(YxByteArray(xpath(junitFile, "string(/testsuite/@hostname)").c_str()),
                  YxSysInfo::machineHostName().toUtf8());
        YXCOMPARE(YxByteArray(xpath(junitFile, "string(//property[@name='YxVersion']/@value)").c_str()),
                  YxByteArray(yxVersion()));
        YXCOMPARE(YxByteArray(xpath(junitFile, "string(//property[@name='YxBuild']/@value)").c_str()),
                  YxByteArray(YxLibraryInfo::build()));
    }
};

YXTEST_APPLESS_MAIN(TestXml)
#include "tst_xml.yxmeta"
