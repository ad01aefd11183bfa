// Every report format against hostile text: the input becomes a data tag, a
// logged message, a failure description and two compared strings of a real
// run that writes all six formats at once. Each report must then be read
// right by the grammar of its consumer: XML and light XML well-formed (a real
// XML parser), JUnit valid against the schema, TAP lines with a matching
// plan and no directive that the run did not write, TeamCity lines in the
// strict service-message grammar with every test finished once, and plain
// text with exactly one totals line.
#include <yxtest.h>
#include <yxlogging.h>
#include <yxobject.h>

#include <yxtesttext.h>

#include <libxml/parser.h>
#include <libxml/xmlschemas.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <strings.h>
#include <unistd.h>

namespace {

std::string tagText, messageText, descriptionText;

void fail(const char *format, const std::string &detail, const std::string &report)
{
    std::fprintf(stderr, "report read wrong (%s): %s\n--- report:\n%s\n", format, detail.c_str(),
                 report.c_str());
    std::abort();
}

void silence(void *, const char *, ...) {}

xmlDocPtr parseXml(const std::string &text)
{
    return xmlReadMemory(text.data(), int(text.size()), "report.xml", nullptr,
                         XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
}

void checkXml(const std::string &report, bool light)
{
    const std::string document = light ? "<root>" + report + "</root>" : report;
    xmlDocPtr doc = parseXml(document);
    if (!doc)
        fail(light ? "lightxml" : "xml", "not well-formed", report);
    xmlFreeDoc(doc);
}

void checkJUnit(const std::string &report)
{
    static xmlSchemaPtr schema = [] {
        xmlSchemaParserCtxtPtr context = xmlSchemaNewParserCtxt(JUNIT_SCHEMA);
        xmlSchemaPtr parsed = xmlSchemaParse(context);
        xmlSchemaFreeParserCtxt(context);
        if (!parsed)
            std::abort();
        return parsed;
    }();
    xmlDocPtr doc = parseXml(report);
    if (!doc)
        fail("junitxml", "not well-formed", report);
    xmlSchemaValidCtxtPtr validation = xmlSchemaNewValidCtxt(schema);
    xmlSchemaSetValidErrors(validation, silence, silence, nullptr);
    const int invalid = xmlSchemaValidateDoc(validation, doc);
    xmlSchemaFreeValidCtxt(validation);
    xmlFreeDoc(doc);
    if (invalid)
        fail("junitxml", "not valid against the schema", report);
}

// A TAP description holds a directive when an unescaped '#' is followed by
// TODO or SKIP; backslash escapes the next character.
bool hasDirective(const std::string &line)
{
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '\\') {
            ++i;
            continue;
        }
        if (line[i] != '#')
            continue;
        size_t j = i + 1;
        while (j < line.size() && (line[j] == ' ' || line[j] == '\t'))
            ++j;
        const std::string word = line.substr(j, 4);
        if (strncasecmp(word.c_str(), "TODO", 4) == 0 || strncasecmp(word.c_str(), "SKIP", 4) == 0)
            return true;
    }
    return false;
}

void checkTap(const std::string &report)
{
    int tests = 0, planned = -1;
    bool inYaml = false;
    for (const std::string &line : splitLines(report)) {
        if (inYaml) {
            if (line == "  ...")
                inYaml = false;
            else if (!startsWith(line, "  "))
                fail("tap", "a diagnostics line that is not indented: " + line, report);
            continue;
        }
        if (line == "  ---") {
            inYaml = true;
        } else if (startsWith(line, "ok ") || startsWith(line, "not ok ")) {
            const char *number = line.c_str() + (line[0] == 'o' ? 3 : 7);
            if (std::atoi(number) != ++tests)
                fail("tap", "test number out of order: " + line, report);
            // Only the run's own skips carry a directive; the fuzzed object
            // has neither skips nor expected failures.
            if (hasDirective(line))
                fail("tap", "user text formed a directive: " + line, report);
        } else if (startsWith(line, "1..")) {
            planned = std::atoi(line.c_str() + 3);
        } else if (!(line == "TAP version 13" || startsWith(line, "#") || startsWith(line, "  #"))) {
            fail("tap", "a line no TAP reader expects: " + line, report);
        }
    }
    if (inYaml)
        fail("tap", "unterminated diagnostics", report);
    if (planned != tests)
        fail("tap", "plan does not match the tests", report);
}

// Reads one quoted value starting at i (just after the opening quote): "|"
// escapes ' n r | [ ] and 0xNNNN, nothing else may follow it, and no raw
// quote, bracket or line break may appear. Returns the index after the
// closing quote, or npos.
size_t skipTeamCityValue(const std::string &line, size_t i)
{
    for (; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '\'')
            return i + 1;
        if (c == '\n' || c == '\r' || c == '[' || c == ']')
            return std::string::npos;
        if (c != '|')
            continue;
        if (++i == line.size())
            return std::string::npos;
        if (std::strchr("'nr|[]", line[i]))
            continue;
        if (line.compare(i, 2, "0x") == 0 && i + 5 < line.size()) {
            i += 5;
            continue;
        }
        return std::string::npos;
    }
    return std::string::npos;
}

void checkTeamCity(const std::string &report)
{
    if (!report.empty() && report.back() != '\n')
        fail("teamcity", "last line not ended", report);
    int open = 0;
    for (const std::string &line : splitLines(report)) {
        if (!startsWith(line, "##teamcity[") || line.back() != ']')
            fail("teamcity", "not a service message: " + line, report);
        size_t i = std::strlen("##teamcity[");
        const size_t nameStart = i;
        while (i < line.size() && std::isalpha(static_cast<unsigned char>(line[i])))
            ++i;
        const std::string name = line.substr(nameStart, i - nameStart);
        while (i < line.size() - 1) {
            if (line[i] != ' ')
                fail("teamcity", "attributes not separated: " + line, report);
            const size_t key = ++i;
            while (i < line.size() && std::isalpha(static_cast<unsigned char>(line[i])))
                ++i;
            if (i == key || line.compare(i, 2, "='") != 0)
                fail("teamcity", "attribute without a quoted value: " + line, report);
            i = skipTeamCityValue(line, i + 2);
            if (i == std::string::npos || i >= line.size())
                fail("teamcity", "bad value: " + line, report);
        }
        if (name == "testStarted" && open++ != 0)
            fail("teamcity", "a test started inside another", report);
        if (name == "testFinished" && --open != 0)
            fail("teamcity", "a test finished that was not running", report);
    }
    if (open != 0)
        fail("teamcity", "a test never finished", report);
}

void checkPlain(const std::string &report)
{
    int totals = 0;
    for (const std::string &line : splitLines(report))
        totals += startsWith(line, "Totals: ");
    if (totals != 1)
        fail("txt", "totals lines: " + std::to_string(totals), report);
}

} // namespace

class FuzzReports : public YxObject
{
    YX_OBJECT

private YX_SLOTS:
    void hostile_data()
    {
        YxTest::addColumn<int>("unused");
        YxTest::newRow(tagText.c_str()) << 0;
    }

    void hostile()
    {
        yxWarning("%s", messageText.c_str());
        YXCOMPARE(YxString::fromUtf8(messageText.c_str()), YxString::fromUtf8(descriptionText.c_str()));
    }

    void described() { YXVERIFY2(false, descriptionText.c_str()); }
};

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Input: tag 0xFF message 0xFF description. Line breaks in the message
    // and description are turned into blanks: plain text writes those raw by
    // design, and the totals check is about names and tags.
    std::string parts[3];
    int part = 0;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0xFF && part < 2)
            ++part;
        else if (data[i] != 0)
            parts[part] += char(data[i]);
    }
    tagText = parts[0];
    messageText = parts[1];
    descriptionText = parts[2];
    for (std::string *text : { &messageText, &descriptionText })
        for (char &c : *text)
            if (c == '\n' || c == '\r')
                c = ' ';

    static const std::string base = "/tmp/yxfuzz_reports_" + std::to_string(getpid());
    const char *const formats[] = { "txt", "xml", "lightxml", "junitxml", "tap", "teamcity" };
    std::vector<std::string> store{ "fuzz_reports", "-nocrashhandler", "-maxwarnings", "0" };
    for (const char *format : formats) {
        store.push_back("-o");
        store.push_back(base + "." + format + "," + format);
    }
    std::vector<char *> argv;
    for (std::string &arg : store)
        argv.push_back(&arg[0]);
    argv.push_back(nullptr);

    FuzzReports object;
    YxTest::yxExec(&object, int(store.size()), argv.data());

    checkPlain(readFile(base + ".txt"));
    checkXml(readFile(base + ".xml"), false);
    checkXml(readFile(base + ".lightxml"), true);
    checkJUnit(readFile(base + ".junitxml"));
    checkTap(readFile(base + ".tap"));
    checkTeamCity(readFile(base + ".teamcity"));
    for (const char *format : formats)
        std::remove((base + "." + format).c_str());
    return 0;
}

#include "fuzz_reports.yxmeta"
