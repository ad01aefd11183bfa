// Report files of a process that runs two test classes, and the files a test
// runner asks for through the environment, checked from outside on the
// fixture's files after it ended.
#include <yxtestchildprocess.h>
#include <yxtesttext.h>

#include <yxtest.h>

#include <yxobject.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

template <>
char *YxTest::toString<std::string>(const std::string &text)
{
    return yxstrdup(text.c_str());
}

namespace {

using Args = std::vector<std::string>;

YxTestChildResult run(const Args &args, const std::vector<std::string> &env = {})
{
    YxTestChildOptions options;
    options.unsetPrefixes = { "TEST_", "XML_OUTPUT_FILE=", "FIXTURE_" };
    options.env = env;
    options.env.push_back("YXTEST_DISABLE_STACK_DUMP=1");
    return yxRunChild(FIXTURE, args, options);
}

size_t count(const std::string &haystack, const std::string &needle)
{
    size_t n = 0;
    for (size_t at = haystack.find(needle); at != std::string::npos;
         at = haystack.find(needle, at + 1))
        ++n;
    return n;
}

// xmllint reads the file as a CI server would.
bool wellFormed(const std::string &path)
{
    return yxRunChild("xmllint", { "--noout", path }).exitCode == 0;
}

} // namespace

class TestReportFiles : public YxObject
{
    YX_OBJECT
private YX_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void filePerClass();
    void laterClassAppends();
    void junitFileFromEnvironment();
    void prematureExitMarker();

private:
    std::string path(const std::string &name) const { return dir + "/" + name; }

    std::string dir;
};

void TestReportFiles::initTestCase()
{
    char pattern[] = "/tmp/tst_reportfiles_XXXXXX";
    YXVERIFY(mkdtemp(pattern));
    dir = pattern;
}

void TestReportFiles::cleanupTestCase()
{
    const std::string command = "rm -rf '" + dir + "'";
    YXCOMPARE(system(command.c_str()), 0);
}

void TestReportFiles::filePerClass()
{
    const YxTestChildResult r =
            run({ "-o", path("%c.xml") + ",junitxml", "-o", path("%c-%c.txt") + ",txt" });
    YXCOMPARE(r.exitCode, 1);
    YXCOMPARE(r.err, std::string());

    const std::string first = readFile(path("First.xml"));
    const std::string second = readFile(path("Second.xml"));
    YXVERIFY(wellFormed(path("First.xml")));
    YXVERIFY(wellFormed(path("Second.xml")));
    YXVERIFY(contains(first, "<testsuite name=\"First\""));
    YXVERIFY(contains(first, "<failure"));
    YXVERIFY(contains(second, "<testsuite name=\"Second\""));
    YXVERIFY(!contains(second, "<failure"));
    YXVERIFY(!contains(second, "First"));
    // Every %c of a name expands.
    YXVERIFY(contains(readFile(path("First-First.txt")), "FAIL!  : First::fails()"));
    YXVERIFY(contains(readFile(path("Second-Second.txt")), "PASS   : Second::ends()"));

    // An old-style -o, with a format option or without.
    const YxTestChildResult old = run({ "-o", path("old-%c.tap"), "-tap" });
    YXCOMPARE(old.exitCode, 1);
    YXVERIFY(contains(readFile(path("old-First.tap")), "not ok 3 - fails()"));
    YXVERIFY(contains(readFile(path("old-Second.tap")), "ok 3 - ends()"));
}

void TestReportFiles::laterClassAppends()
{
    const std::string file = path("all.txt");
    const std::string note = "Appending to " + file
            + ", which an earlier test run in this process wrote (%c in the file name gives "
              "each test class a file of its own)\n";
    // Twice: a file left by an earlier process is replaced, not appended to.
    for (int round = 0; round < 2; ++round) {
        const YxTestChildResult r = run({ "-o", file + ",txt" });
        YXCOMPARE(r.exitCode, 1);
        YXCOMPARE(r.err, note);
        const std::string text = readFile(file);
        YXCOMPARE(count(text, "********* Start testing of First *********"), size_t(1));
        YXCOMPARE(count(text, "********* Start testing of Second *********"), size_t(1));
        YXVERIFY(text.find("FAIL!  : First::fails()") < text.find("Start testing of Second"));
    }
    // The same file under another name is the same report.
    const YxTestChildResult r = run({ "-o", dir + "/./all.txt" });
    YXVERIFY(contains(r.err, "Appending to " + dir + "/./all.txt"));
    YXCOMPARE(count(readFile(file), "Start testing of First"), size_t(1));
}

void TestReportFiles::junitFileFromEnvironment()
{
    // The runner's JUnit file comes on top of the loggers of the command line.
    const YxTestChildResult r = run({}, { "XML_OUTPUT_FILE=" + path("junit-%c.xml") });
    YXCOMPARE(r.exitCode, 1);
    YXVERIFY(contains(r.out, "FAIL!  : First::fails()"));
    YXVERIFY(contains(r.out, "PASS   : Second::passes()"));
    for (const char *name : { "junit-First.xml", "junit-Second.xml" }) {
        YXVERIFY2(wellFormed(path(name)), name);
        YXVERIFY2(contains(readFile(path(name)), "<testsuite name=\""), name);
    }
    YXVERIFY(contains(readFile(path("junit-First.xml")), "<failure"));

    // An empty value asks for nothing.
    const YxTestChildResult none = run({ "-o", path("plain.txt") }, { "XML_OUTPUT_FILE=" });
    YXCOMPARE(none.exitCode, 1);
    YXCOMPARE(none.out, std::string());
}

void TestReportFiles::prematureExitMarker()
{
    const std::string marker = path("premature");
    // A normal end removes it; First::passes checked it was there meanwhile.
    {
        const YxTestChildResult r = run({}, { "TEST_PREMATURE_EXIT_FILE=" + marker });
        YXCOMPARE(r.exitCode, 1);
        YXVERIFY(contains(r.out, "PASS   : First::passes()"));
        YXVERIFY(!fileExists(marker));
    }
    // Every other way out leaves it for the runner.
    for (const char *end : { "abort", "throw", "exit" }) {
        unlink(marker.c_str());
        const YxTestChildResult r = run({}, { "TEST_PREMATURE_EXIT_FILE=" + marker,
                                              std::string("FIXTURE_END=") + end });
        // exit(0) in the middle of a run is a failure of the run (Second::ends).
        if (strcmp(end, "exit") == 0)
            YXCOMPARE(r.exitCode, 1);
        else
            YXCOMPARE(r.signal, SIGABRT);
        YXVERIFY2(contains(r.out, "PASS   : First::passes()"), end);
        YXVERIFY2(fileExists(marker), end);
    }
}

YXTEST_APPLESS_MAIN(TestReportFiles)
#include "tst_reportfiles.yxmeta"
