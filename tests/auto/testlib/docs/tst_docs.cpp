// Checks that the reference documentation names every command-line option
// and every public test macro, so that an option or macro added later cannot
// go undocumented. The options come from this very program's -help, the
// macros from yxtest.h and the library headers it includes.
#include <yxtestchildprocess.h>

#include <yxtest.h>

#include <yxobject.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string readFile(const fs::path &path)
{
    // Binary mode keeps the bytes as stored. A file that cannot be opened yields an empty string,
    // not an error.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string sourceRelative(const fs::path &path)
{
    // Gives failure messages a short path with forward slashes instead of an absolute one.
    return fs::relative(path, SOURCE_DIR).generic_string();
}

// All of docs/, as one text.
std::string reference()
{
    std::string text;
    for (const fs::directory_entry &entry : fs::recursive_directory_iterator(DOCS_DIR)) {
        // The added line feed keeps the end of one file from joining the start of the next. It
        // also makes the result non-empty as soon as one .md file exists, which initTestCase
        // relies on.
        if (entry.is_regular_file() && entry.path().extension() == ".md")
            text += readFile(entry.path()) + "\n";
    }
    return text;
}

// Documented means written as code: `NAME`, `NAME(...)`, `NAME arg`, `NAME,x`.
bool documented(const std::string &docs, const std::string &name)
{
    // The character after the name stops a longer name from vouching for a shorter one: `-output`
    // in the docs does not document -o, while `-o file` does.
    for (const char *after : { "`", "(", " ", "," }) {
        if (docs.find("`" + name + after) != std::string::npos)
            return true;
    }
    return false;
}

struct Macro
{
    std::string name;
    std::string where; // file:line
};

// Macros a test author uses: YX followed by a letter (YX_... is the
// library's own), not a header guard (..._H), not a helper (..._IMPL).
bool isPublicMacro(const std::string &name)
{
    auto endsWith = [&name](const std::string &suffix) {
        // The size check comes first because the subtraction would wrap around for a name shorter
        // than the suffix.
        return name.size() >= suffix.size()
                && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
    };
    // The length test rejects a bare YX, which the define pattern in publicMacros can produce, for
    // instance from a name that goes on in lower case.
    return name.size() > 2 && name[2] != '_' && !endsWith("_H") && !endsWith("_IMPL");
}

// yxtest.h and, transitively, the library headers it includes.
std::vector<Macro> publicMacros()
{
    // Maps a bare file name to its path, so an include is found whatever directory it is written
    // with. For a repeated file name, emplace keeps the first path met.
    std::map<std::string, fs::path> headers;
    for (const fs::directory_entry &entry : fs::recursive_directory_iterator(TESTLIB_DIR)) {
        if (entry.is_regular_file() && entry.path().extension() == ".h")
            headers.emplace(entry.path().filename().string(), entry.path());
    }
    const std::regex include(R"(^\s*#\s*include\s*[<"]([^>"]+)[>"])");
    // Matching is textual and line by line: conditional blocks are not evaluated, so a macro
    // defined in any branch counts.
    const std::regex define(R"(^\s*#\s*define\s+(YX[A-Z0-9_]*))");
    std::vector<Macro> macros;
    std::set<std::string> seen;
    std::vector<std::string> pending{ "yxtest.h" };
    std::set<std::string> visited;
    while (!pending.empty()) {
        const std::string header = pending.back();
        pending.pop_back();
        const auto found = headers.find(header);
        // Headers outside the library are not in the map and are skipped here. The visited set
        // makes each header count once and ends include cycles.
        if (found == headers.end() || !visited.insert(header).second)
            continue;
        std::istringstream in(readFile(found->second));
        int lineNumber = 0;
        for (std::string line; std::getline(in, line);) {
            ++lineNumber;
            std::smatch m;
            if (std::regex_search(line, m, include)) {
                // Only the file name is kept, to match the keys of the map: a/b.h is looked up as
                // b.h.
                pending.push_back(fs::path(m[1].str()).filename().string());
            } else if (std::regex_search(line, m, define) && isPublicMacro(m[1])
                       && seen.insert(m[1]).second) {
                // A macro defined more than once is reported at the first place met, because
                // seen.insert succeeds only once.
                macros.push_back({ m[1], sourceRelative(found->second) + ":"
                                           + std::to_string(lineNumber) });
            }
        }
    }
    return macros;
}

struct HelpListing
{
    std::vector<std::string> options;
    std::vector<std::string> formats;
};

HelpListing helpListing()
{
    // On Linux, /proc/self/exe refers to the running executable, so the listing comes from the
    // same library build that is being tested. The exit code is not looked at here;
    // everyOptionDocumented checks that known entries were parsed.
    const YxTestChildResult r = yxRunChild("/proc/self/exe", { "-help" });
    HelpListing listing;
    std::set<std::string> seen;
    // An option line has exactly one leading space before the dash, so deeper-indented text that
    // mentions an option is not taken for one.
    const std::regex option(R"(^ (-[A-Za-z0-9-]+)\b)");
    // A report format sits at exactly 25 spaces, in lower case, followed by at least one space and
    // a colon. A change to the layout of the help text must be matched here.
    const std::regex format(R"(^ {25}([a-z]+) +: )");
    std::istringstream in(r.out);
    for (std::string line; std::getline(in, line);) {
        std::smatch m;
        if (std::regex_search(line, m, option) && seen.insert(m[1]).second)
            listing.options.push_back(m[1]);
        else if (std::regex_search(line, m, format))
            listing.formats.push_back(m[1]);
    }
    return listing;
}

bool contains(const std::vector<std::string> &list, const std::string &item)
{
    for (const std::string &entry : list) {
        if (entry == item)
            return true;
    }
    return false;
}

} // namespace

class TestDocs : public YxObject
{
    YX_OBJECT
private YX_SLOTS:
    void initTestCase();
    void everyOptionDocumented();
    void everyMacroDocumented();

private:
    // Filled once by initTestCase and then only read; both checks need it filled before they run.
    std::string docs;
};

void TestDocs::initTestCase()
{
    docs = reference();
    // DOCS_DIR must be a string literal, as it is pasted into the message. Stopping here avoids
    // reporting every option and macro as missing.
    YXVERIFY2(!docs.empty(), "no *.md files in " DOCS_DIR);
}

void TestDocs::everyOptionDocumented()
{
    const HelpListing help = helpListing();
    // The listing itself was understood: a broken parse must not pass.
    YXVERIFY(contains(help.options, "-o") && contains(help.options, "-maxwarnings")
             && contains(help.options, "-help"));
    YXVERIFY(contains(help.formats, "junitxml") && contains(help.formats, "tap"));

    // Gaps are gathered and reported together, so one run shows everything left to describe.
    std::string missing;
    for (const std::string &option : help.options) {
        if (!documented(docs, option))
            missing += "  option " + option + " (listed by -help): describe it in "
                       "docs/running.md under \"Command-line options\"\n";
    }
    for (const std::string &format : help.formats) {
        // A format may also be shown as the tail of an -o argument: `-o out.xml,junitxml` counts,
        // through the comma before the name and the backtick after it.
        if (!documented(docs, format) && docs.find("," + format + "`") == std::string::npos)
            missing += "  report format " + format + " (listed by -help under -o): describe it "
                       "in docs/reports.md with a sample\n";
    }
    YXVERIFY2(missing.empty(),
              ("not in the reference (write each as code, `name ...`):\n" + missing).c_str());
}

void TestDocs::everyMacroDocumented()
{
    const std::vector<Macro> macros = publicMacros();
    std::vector<std::string> names;
    for (const Macro &macro : macros)
        names.push_back(macro.name);
    // Guards against a scan that found nothing, which would otherwise leave the list of gaps empty
    // and pass.
    YXVERIFY(contains(names, "YXCOMPARE") && contains(names, "YXTEST_MAIN"));

    std::string missing;
    for (const Macro &macro : macros) {
        if (!documented(docs, macro.name))
            missing += "  macro " + macro.name + " (" + macro.where + "): describe it in "
                       "docs/writing-tests.md under \"Macro reference\"\n";
    }
    YXVERIFY2(missing.empty(),
              ("not in the reference (write each as code, `NAME(...)`; a macro that is not "
               "for test authors is named YX_... or ..._IMPL):\n" + missing).c_str());
}

// The main function generated here also serves the child process that helpListing starts with
// -help.
YXTEST_APPLESS_MAIN(TestDocs)
#include "tst_docs.yxmeta"
