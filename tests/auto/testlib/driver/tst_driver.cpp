// The run sequence of a test program, observed from outside: which slots
// run, in which order, for which data rows, and what a run returns.
#include <yxtestchildprocess.h>

#include <yxtest.h>

#include <yxobject.h>

#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

template <>
char *YxTest::toString<std::string>(const std::string &text)
{
    return yxstrdup(text.c_str());
}

namespace {

using Strings = std::vector<std::string>;

YxTestChildResult run(const Strings &args, const Strings &env = {})
{
    YxTestChildOptions options;
    options.env = env;
    return yxRunChild(FIXTURE, args, options);
}

// The TRACE and AFTER lines of a run, one per line.
std::string trace(const std::string &err)
{
    std::string text;
    std::istringstream in(err);
    for (std::string line; std::getline(in, line);) {
        if (line.compare(0, 6, "TRACE ") == 0)
            text += line.substr(6) + "\n";
        else if (line.compare(0, 6, "AFTER ") == 0)
            text += line + "\n";
    }
    return text;
}

// init, the function and cleanup of one row.
std::string row(const std::string &function, const std::string &tags = std::string())
{
    return "init" + tags + "\n" + function + tags + "\ncleanup" + tags + "\n";
}

const std::string afterRun = "AFTER object=null running=0\n";

bool contains(const std::string &haystack, const std::string &needle)
{
    return haystack.find(needle) != std::string::npos;
}

} // namespace

class TestDriver : public YxObject
{
    YX_OBJECT
private YX_SLOTS:
    void fullRun();
    void rowSelection();
    void initFailureEndsRow();
    void testCaseSlotsFailing();
    void dataFunctionSkips();
    void exceptionEscapes();
    void argumentList();
    void consecutiveRuns();
    void noTestFunctions();
    void derivedTestClass();
    void librariesNotLoadedFromWorkingDirectory();
};

void TestDriver::fullRun()
{
    const YxTestChildResult r = run({});
    YXCOMPARE(r.exitCode, 0);
    // A skipping _data function runs no row; one that adds only columns runs
    // the function once without a row.
    YXCOMPARE(trace(r.err),
              "initTestCase_data\ninitTestCase\n" + row("plain") + row("rows", "(:a)")
                      + row("rows", "(:b)") + row("dupTags", "(:x)") + row("dupTags", "(:y)")
                      + row("dupTags", "(:x)") + row("columnsOnly") + row("throwing")
                      + "cleanupTestCase\n" + afterRun);
}

void TestDriver::rowSelection()
{
    const struct {
        Strings args;
        bool global;
        std::string rows;
    } cases[] = {
        // Global-major: every local row under each global row.
        { { "rows" }, true, row("rows", "(g1:a)") + row("rows", "(g1:b)") + row("rows", "(g2:a)")
                  + row("rows", "(g2:b)") },
        { { "plain" }, true, row("plain", "(g1:)") + row("plain", "(g2:)") },
        // A local tag runs under every global row, a global tag with every
        // local row, and global:local exactly one combination.
        { { "rows:a" }, true, row("rows", "(g1:a)") + row("rows", "(g2:a)") },
        { { "rows:g2" }, true, row("rows", "(g2:a)") + row("rows", "(g2:b)") },
        { { "rows:g2:b" }, true, row("rows", "(g2:b)") },
        // Duplicate tags: without global data only the first row runs, with
        // global data every matching row.
        { { "dupTags:x" }, false, row("dupTags", "(:x)") },
        { { "dupTags:x" }, true, row("dupTags", "(g1:x)") + row("dupTags", "(g1:x)")
                  + row("dupTags", "(g2:x)") + row("dupTags", "(g2:x)") },
    };
    for (const auto &c : cases) {
        const YxTestChildResult r =
                run(c.args, c.global ? Strings{ "FIXTURE_GLOBAL=1" } : Strings{});
        YXCOMPARE(r.exitCode, 0);
        YXCOMPARE(trace(r.err),
                  "initTestCase_data\ninitTestCase\n" + c.rows + "cleanupTestCase\n" + afterRun);
    }
}

void TestDriver::initFailureEndsRow()
{
    // Row b: init fails, so neither the function nor cleanup runs for it.
    const YxTestChildResult r = run({ "rows", "plain" }, { "FIXTURE_INIT_FAIL=1" });
    YXCOMPARE(r.exitCode, 1);
    YXCOMPARE(trace(r.err), "initTestCase_data\ninitTestCase\n" + row("rows", "(:a)")
                      + "init(:b)\n" + row("plain") + "cleanupTestCase\n" + afterRun);
}

void TestDriver::testCaseSlotsFailing()
{
    {
        const YxTestChildResult r = run({}, { "FIXTURE_INITTESTCASE_FAIL=1" });
        YXCOMPARE(r.exitCode, 1);
        YXCOMPARE(trace(r.err), "initTestCase_data\ninitTestCase\ncleanupTestCase\n" + afterRun);
    }
    {
        // A skipping initTestCase_data runs nothing else at all.
        const YxTestChildResult r = run({}, { "FIXTURE_GLOBALDATA_SKIP=1" });
        YXCOMPARE(r.exitCode, 0);
        YXCOMPARE(trace(r.err), "initTestCase_data\n" + afterRun);
        YXVERIFY(contains(r.out, "no global data today"));
    }
}

void TestDriver::dataFunctionSkips()
{
    // The skip resolved the function's state before the tag was looked up;
    // the unknown tag must still count as a failure.
    const YxTestChildResult r = run({ "skippedData:x" });
    YXCOMPARE(r.exitCode, 1);
    YXVERIFY2(contains(r.err, "Unknown testdata for function skippedData(): 'x'\n"
                              "Function has no data tags\n"),
              r.err.c_str());
    YXVERIFY(contains(r.out, "FAIL!  : DriverFixture::skippedData() Data tag not found: x"));
    YXVERIFY(!contains(trace(r.err), "skippedData"));
}

void TestDriver::exceptionEscapes()
{
    // The exception is reported, logging is completed, and then it leaves
    // yxExec (here: uncaught, so the process aborts).
    const YxTestChildResult r = run({ "throwing", "plain" },
                              { "FIXTURE_THROW=1", "YXTEST_DISABLE_STACK_DUMP=1" });
    YXCOMPARE(r.signal, SIGABRT);
    // The report names the exception and what it says, not only the
    // terminate message on standard error.
    YXVERIFY2(contains(r.out, "FAIL!  : DriverFixture::throwing() Caught unhandled exception of "
                              "type std::runtime_error: thrown by the test"),
              r.out.c_str());
    YXVERIFY2(contains(r.out, "Totals:"), r.out.c_str());
    YXCOMPARE(trace(r.err), "initTestCase_data\ninitTestCase\ninit\nthrowing\n");

    // Thrown while a row is current: the row's table goes with the unwinding,
    // and the report after it must not reach into it.
    const YxTestChildResult inRow = run({ "throwing" }, { "FIXTURE_THROW=1",
                                                          "FIXTURE_THROW_IN_ROW=1",
                                                          "YXTEST_DISABLE_STACK_DUMP=1" });
    YXCOMPARE(inRow.signal, SIGABRT);
    YXVERIFY2(contains(inRow.out, "FAIL!  : DriverFixture::throwing() Caught unhandled exception"),
              inRow.out.c_str());
    YXVERIFY2(contains(inRow.out, "Totals: 1 passed, 1 failed"), inRow.out.c_str());

    // Not a standard exception: its type is all there is to say.
    const YxTestChildResult other = run({ "throwing" }, { "FIXTURE_THROW_INT=1",
                                                          "YXTEST_DISABLE_STACK_DUMP=1" });
    YXCOMPARE(other.signal, SIGABRT);
    YXVERIFY2(contains(other.out, "FAIL!  : DriverFixture::throwing() Caught unhandled exception of "
                                  "type int\n"),
              other.out.c_str());
}

void TestDriver::argumentList()
{
    const YxTestChildResult fromList = run({ "rows:b", "-o", "-,txt" }, { "FIXTURE_LIST=1" });
    const YxTestChildResult fromArgv = run({ "rows:b", "-o", "-,txt" });
    YXCOMPARE(fromList.exitCode, 0);
    YXCOMPARE(trace(fromList.err), trace(fromArgv.err));
    YXCOMPARE(trace(fromList.err),
              "initTestCase_data\ninitTestCase\n" + row("rows", "(:b)") + "cleanupTestCase\n" + afterRun);
}

void TestDriver::consecutiveRuns()
{
    const YxTestChildResult r = run({ "plain" }, { "FIXTURE_TWICE=1" });
    YXCOMPARE(r.exitCode, 0);
    const std::string once =
            "initTestCase_data\ninitTestCase\n" + row("plain") + "cleanupTestCase\n" + afterRun;
    YXCOMPARE(trace(r.err), once + once);
}


void TestDriver::noTestFunctions()
{
    // Nothing to run is a failed run that says where test functions go,
    // never a green one.
    const struct {
        const char *object;
        std::string failure;
    } cases[] = {
        { "public", "FAIL!  : PublicSlotsFixture::initTestCase() No test functions: declare them after "
                    "\"private YX_SLOTS:\" in the test class" },
        { "plain", "FAIL!  : YxObject::initTestCase() No test functions: the test class has no YX_OBJECT." },
    };
    for (const auto &c : cases) {
        const YxTestChildResult r = run({}, { std::string("FIXTURE_OBJECT=") + c.object });
        YXVERIFY2(r.problem.empty(), r.problem.c_str());
        YXCOMPARE(r.exitCode, 1);
        YXVERIFY2(contains(r.out, c.failure), r.out.c_str());
        YXVERIFY2(contains(r.out, "Totals: 0 passed, 1 failed"), r.out.c_str());
        YXVERIFY(!contains(r.err, "notATest"));
    }
}

void TestDriver::derivedTestClass()
{
    const YxTestChildResult r = run({}, { "FIXTURE_OBJECT=derived" });
    YXVERIFY2(r.problem.empty(), r.problem.c_str());
    YXCOMPARE(r.exitCode, 0);
    YXCOMPARE(trace(r.err), std::string("derived init(:d1)\ninherited(:d1)\nbase cleanup(:d1)\n"
                                        "derived init(:d2)\ninherited(:d2)\nbase cleanup(:d2)\n"
                                        "derived init(:b1)\nbaseRows(:b1)\nbase cleanup(:b1)\n"
                                        "derived init\nown\nbase cleanup\n"));
    YXVERIFY2(contains(r.out, "Totals: 6 passed, 0 failed"), r.out.c_str());
}

void TestDriver::librariesNotLoadedFromWorkingDirectory()
{
    // A directory holding a file under the name of each library the test
    // libraries need: were the working directory on their search path, the
    // program would load one of these and fail before it ran.
    char dir[] = "/tmp/tst_driver_XXXXXX";
    YXVERIFY(mkdtemp(dir));
    const char *const names[] = { "libstdc++.so.6", "libc.so.6", "libm.so.6", "libgcc_s.so.1",
                                  "libpcre2-16.so.0", "libYxCore.so.6" };
    for (const char *name : names) {
        FILE *file = fopen((std::string(dir) + "/" + name).c_str(), "w");
        YXVERIFY(file);
        fputs("not a library\n", file);
        fclose(file);
    }
    YxTestChildOptions options;
    options.workingDirectory = dir;
    const YxTestChildResult r = yxRunChild(FIXTURE, { "rows" }, options);
    for (const char *name : names)
        unlink((std::string(dir) + "/" + name).c_str());
    rmdir(dir);
    YXVERIFY2(r.problem.empty(), r.problem.c_str());
    YXVERIFY2(r.exitCode == 0, (r.out + r.err).c_str());
}

YXTEST_APPLESS_MAIN(TestDriver)
#include "tst_driver.yxmeta"
