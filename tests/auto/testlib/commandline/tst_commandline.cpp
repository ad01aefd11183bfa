// Behaviour of the command line every test program accepts, seen from the
// outside: messages, exit codes, listings, loggers and function selection.
#include <yxtestchildprocess.h>
#include <yxtesttext.h>

#include <yxtest.h>

#include <yxobject.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <stdlib.h>
#include <string.h>
#include <unistd.h>

// Lets YXCOMPARE show std::string values when they differ. The text goes through c_str(), so what
// follows an embedded NUL would not be shown.
template <>
char *YxTest::toString<std::string>(const std::string &text)
{
    return yxstrdup(text.c_str());
}

namespace {

using Args = std::vector<std::string>;

// Starts a fresh fixture process for each call, so cases share no state except files under dir.
// The prefix "TEST_" covers the sharding variables that sharding() passes itself, so the entries
// in env have to outlast the removal of inherited ones. The "=" in the other prefix limits it to
// that exact name.
YxTestChildResult run(const Args &args, const std::vector<std::string> &env = {})
{
    YxTestChildOptions options;
    // This suite may itself run under a sharding test runner.
    options.unsetPrefixes = { "TEST_", "XML_OUTPUT_FILE=" };
    options.env = env;
    return yxRunChild(FIXTURE, args, options);
}

// The TRACE lines of a run, in order.
std::vector<std::string> traces(const std::string &err)
{
    std::vector<std::string> lines;
    std::istringstream in(err);
    std::string line;
    while (std::getline(in, line)) {
        // A line shorter than six characters compares unequal instead of throwing, because
        // position 0 is valid even in an empty line.
        if (line.compare(0, 6, "TRACE ") == 0)
            lines.push_back(line.substr(6));
    }
    return lines;
}

// Ends each line, the last one included, with a line feed: no lines give "", and one line "pass1"
// gives "pass1\n". The expected traces below are written in that form, so a whole run is compared
// as one string.
std::string joined(const std::vector<std::string> &lines)
{
    std::string text;
    for (const std::string &line : lines)
        text += line + "\n";
    return text;
}

// The leading line feed makes the blank line between the message, which ends its own line, and the
// hint. FIXTURE has to be the same path that run() starts, since the program is expected to print
// it back.
std::string unknownFunctionEpilogue()
{
    return std::string("\n") + FIXTURE + " -functions\nlists all available test functions.\n\n";
}

} // namespace

// initTestCase() fills dir and optionsText, and the other slots read them without changing them.
// The slots share one directory, so each uses file names of its own there; a log left by one slot
// could otherwise satisfy the check of another.
class TestCommandLine : public YxObject
{
    YX_OBJECT
private YX_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void help();
    void unknownOption();
    void missingParameters();
    void numericParameters();
    void outputFormatErrors();
    void outputDestinations();
    void unwritableLogFile();
    void functionsListing();
    void functionSelection();
    void unknownFunctions();
    void unknownDataTags();
    void dataTagsListing();
    void failureCountCap();
    void sharding();

private:
    // Builds the name without creating anything. It depends on dir, so the case tables that use it
    // have to be local to the slots and built after initTestCase().
    std::string path(const char *name) const { return dir + "/" + name; }

    // Has no trailing slash, and stays empty until mkdtemp() has succeeded.
    std::string dir;
    // The option descriptions that help() and unknownOption() expect between their own first and
    // last lines.
    std::string optionsText;
};

void TestCommandLine::initTestCase()
{
    // mkdtemp() replaces the X characters in place, so this has to be a writable array and not a
    // pointer to a literal. dir is taken from it after the call, when it holds the real name.
    char pattern[] = "/tmp/tst_commandline_XXXXXX";
    YXVERIFY(mkdtemp(pattern));
    dir = pattern;
    // An empty result is caught here, because otherwise it would show up later as a puzzling
    // difference in the help texts.
    optionsText = readFile(OPTIONS_TEXT_FILE);
    YXVERIFY2(!optionsText.empty(), OPTIONS_TEXT_FILE);
}

void TestCommandLine::cleanupTestCase()
{
    // The quotes keep dir a single argument. If mkdtemp() failed, dir is still empty and the
    // command names an empty path, which removes nothing.
    const std::string command = "rm -rf '" + dir + "'";
    YXCOMPARE(system(command.c_str()), 0);
}

void TestCommandLine::help()
{
    // The closing "-help" line is padded differently from the one in unknownOption(), so the two
    // expectations cannot share one string.
    const std::string expected = std::string(" Usage: ") + FIXTURE
            + " [options] [testfunction[:testdata]]...\n"
              "    By default, all testfunctions will be run.\n\n"
            + optionsText + "\n -help               : This help\n";
    for (const char *option : { "-help", "--help", "/?" }) {
        // Options before the help are applied, the ones after it never seen.
        const YxTestChildResult r = run({ "-v2", option, "-bogus" });
        YXCOMPARE(r.exitCode, 0);
        YXCOMPARE(r.out, expected);
        YXCOMPARE(r.err, std::string());
    }
}

// The arguments around "-bogus" show that parsing stops there: "-help" would have exited with 0
// and written to standard output, and a run of pass1 would have left trace lines in standard
// error, which is compared whole.
void TestCommandLine::unknownOption()
{
    const YxTestChildResult r = run({ "pass1", "-bogus", "-help" });
    YXCOMPARE(r.exitCode, 1);
    YXCOMPARE(r.err, "Unknown option: '-bogus'\n\n" + optionsText + "\n -help      : This help\n");
    YXCOMPARE(r.out, std::string());
}

void TestCommandLine::missingParameters()
{
    const struct {
        const char *option;
        const char *message;
    } cases[] = {
        { "-o", "-o needs an extra parameter specifying the filename and optional format\n" },
        { "-eventdelay", "-eventdelay needs an extra parameter to indicate the delay(ms)\n" },
        { "-keydelay", "-keydelay needs an extra parameter to indicate the delay(ms)\n" },
        { "-mousedelay", "-mousedelay needs an extra parameter to indicate the delay(ms)\n" },
        { "-maxwarnings", "-maxwarnings needs an extra parameter with the amount of warnings\n" },
        { "-minimumvalue",
          "-minimumvalue needs an extra parameter to indicate the minimum time(ms)\n" },
        { "-minimumtotal",
          "-minimumtotal needs an extra parameter to indicate the minimum total measurement\n" },
        { "-iterations",
          "-iterations needs an extra parameter to indicate the number of iterations\n" },
        { "-median", "-median needs an extra parameter to indicate the number of median iterations\n" },
    };
    // The option comes last, so there is nothing left to take as its parameter. The exact match of
    // standard error also shows that pass1, although already named, did not run.
    for (const auto &c : cases) {
        const YxTestChildResult r = run({ "pass1", c.option });
        YXCOMPARE(r.exitCode, 1);
        YXCOMPARE(r.err, std::string(c.message));
        YXCOMPARE(r.out, std::string());
    }
}

void TestCommandLine::numericParameters()
{
    // The accepted forms include a leading space, a plus sign and the empty string; trailing
    // letters, fractions and hexadecimal are refused. The large values would look harmless if cut
    // to 32 bits: 4294967298 is 2^32 + 2 and would become 2, and -2147483649 would become
    // 2147483647. The two limits of int themselves, 2147483647 and -2147483648, are accepted.
    const struct {
        Args args;
        const char *rejected; // null: accepted
    } cases[] = {
        // A parameter is taken whatever it looks like, and must be a number.
        { { "-eventdelay", "-v1" }, "-v1" },
        { { "-maxwarnings", "5x" }, "5x" },
        { { "-median", "1.5" }, "1.5" },
        { { "-keydelay", "0x10" }, "0x10" },
        { { "-maxwarnings", " 5" }, nullptr },
        { { "-iterations", "+3" }, nullptr },
        { { "-minimumvalue", "-7" }, nullptr },
        { { "-mousedelay", "" }, nullptr },
        // Outside int's range: rejected, never wrapped to 32 bits.
        { { "-maxwarnings", "4294967298" }, "4294967298" },
        { { "-keydelay", "4294967297" }, "4294967297" },
        { { "-iterations", "-2147483649" }, "-2147483649" },
        { { "-median", "99999999999999999999" }, "99999999999999999999" },
        { { "-minimumtotal", "2147483647" }, nullptr },
        { { "-minimumvalue", "-2147483648" }, nullptr },
    };
    for (const auto &c : cases) {
        Args args = c.args;
        // The function name follows the parameter, so an accepted case also shows that the option
        // consumed exactly one argument: pass1 is still seen as a function and is the one that
        // runs.
        args.push_back("pass1");
        const YxTestChildResult r = run(args);
        if (c.rejected) {
            YXCOMPARE(r.exitCode, 1);
            YXCOMPARE(r.err, "Invalid numeric parameter: '" + std::string(c.rejected) + "'\n");
        } else {
            YXCOMPARE(r.exitCode, 0);
            YXCOMPARE(joined(traces(r.err)), std::string("initTestCase\npass1\ncleanupTestCase\n"));
        }
    }
}

void TestCommandLine::outputFormatErrors()
{
    const std::string formatError =
            "output format must be one of txt, csv, lightxml, xml, tap, teamcity or junitxml\n";
    // The messages are std::string because some contain paths known only at run time. For a clash,
    // the message shows the file as the second "-o" spelled it, so "/./spelled.txt" stays
    // unnormalized in the text although it is recognized as the same file.
    const struct {
        Args args;
        std::string err;
    } cases[] = {
        { { "-o", path("a") + ",yaml" }, formatError },
        // Everything after the first comma is the format.
        { { "-o", path("a") + ",txt,xml" }, formatError },
        { { "-o", "-,txt", "-o", "-,txt" }, "only one logger can log to stdout\n" },
        { { "-o", ",txt" }, "-o needs an extra parameter specifying the filename and optional format\n" },
        { { "-o", "" }, "-o needs an extra parameter specifying the filename and optional format\n" },
        // Two loggers into one file would interleave into neither report.
        { { "-o", path("same.txt") + ",txt", "-o", path("same.txt") + ",xml" },
          "only one logger can log to the file '" + path("same.txt") + "'\n" },
        { { "-o", path("spelled.txt") + ",txt", "-o", dir + "/./spelled.txt,tap" },
          "only one logger can log to the file '" + dir + "/./spelled.txt'\n" },
        // %c names the test class's file, before that file exists too.
        { { "-o", path("%c.txt") + ",txt", "-o", path("CmdFixture.txt") + ",tap" },
          "only one logger can log to the file '" + path("CmdFixture.txt") + "'\n" },
    };
    for (const auto &c : cases) {
        const YxTestChildResult r = run(c.args);
        YXCOMPARE(r.exitCode, 1);
        YXCOMPARE(r.err, c.err);
        YXVERIFY(traces(r.err).empty());
    }

    // xunitxml is still accepted, with a warning, in both spellings.
    const std::string warning = "WARNING: xunitxml is deprecated. Please use junitxml.\n";
    // Only the start of standard error is compared, because the fixture writes its trace lines to
    // the same stream.
    for (const Args &args : { Args{ "-xunitxml", "pass1" },
                              Args{ "-o", path("x.xml") + ",xunitxml", "pass1" } }) {
        const YxTestChildResult r = run(args);
        YXCOMPARE(r.err.substr(0, warning.size()), warning);
    }
}

void TestCommandLine::outputDestinations()
{
    // The plain text form of a pass, padding included. Finding it in a file or stream shows both
    // that pass1 ran and that the text logger wrote there.
    const std::string passLine = "PASS   : CmdFixture::pass1()";

    // Old style: the file gets the plain text, standard output nothing.
    {
        const YxTestChildResult r = run({ "-o", path("old.txt"), "pass1" });
        YXCOMPARE(r.exitCode, 0);
        YXCOMPARE(r.out, std::string());
        YXVERIFY(contains(readFile(path("old.txt")), passLine));
    }
    // New style, twice: two loggers, each into its file; a format option
    // given as well is ignored.
    {
        // The empty standard output checked below is what shows that "-xml" made no third logger.
        const YxTestChildResult r = run({ "-o", path("one.txt") + ",txt", "-xml", "-o",
                                 path("two.txt") + ",txt", "pass1" });
        YXCOMPARE(r.exitCode, 0);
        YXCOMPARE(r.out, std::string());
        YXVERIFY(contains(readFile(path("one.txt")), passLine));
        YXVERIFY(contains(readFile(path("two.txt")), passLine));
    }
    // "-" is standard output, for one logger next to a file logger.
    {
        const YxTestChildResult r =
                run({ "-o", "-,txt", "-o", path("three.txt") + ",txt", "pass1" });
        YXCOMPARE(r.exitCode, 0);
        YXVERIFY(contains(r.out, passLine));
        YXVERIFY(contains(readFile(path("three.txt")), passLine));
    }
    // Old-style file and format option combine in either order into one
    // logger of that format: never plain text, never on standard output.
    for (const Args &args : { Args{ "-xml", "-o", path("x1.xml"), "pass1" },
                              Args{ "-o", path("x2.xml"), "-xml", "pass1" } }) {
        // The file name sits at index 2 when "-xml" comes first and at index 1 when "-o" does.
        const std::string file = args[0] == "-xml" ? args[2] : args[1];
        const YxTestChildResult r = run(args);
        YXVERIFY(!contains(r.out, passLine));
        YXCOMPARE(r.exitCode, 0);
        YXCOMPARE(readFile(file).substr(0, 5), std::string("<?xml"));
    }
}

void TestCommandLine::unwritableLogFile()
{
    // The parent directory is never created, so opening fails even for root, which a file without
    // write permission would not ensure.
    const std::string file = path("missing-dir/log.txt");
    // Both styles have to give the same message, with the ",txt" stripped from the name. Standard
    // error is compared whole, so no slot may have run before the failure, not even initTestCase.
    for (const Args &args : { Args{ "-o", file, "pass1" }, Args{ "-o", file + ",txt", "pass1" } }) {
        const YxTestChildResult r = run(args);
        YXCOMPARE(r.exitCode, 1);
        YXCOMPARE(r.err, "Unable to open file for logging: " + file + "\n");
        YXCOMPARE(r.out, std::string());
    }
}

// The listing ends argument handling, so "-bogus" after it is not reported. Names come in
// declaration order with "()" appended, a form functionSelection() passes back in.
void TestCommandLine::functionsListing()
{
    // Only private, parameterless void slots that are neither _data nor the
    // init/cleanup slots are test functions.
    const YxTestChildResult r = run({ "-functions", "-bogus" });
    YXCOMPARE(r.exitCode, 0);
    YXCOMPARE(r.out, std::string("pass1()\npass2()\nfailing()\nwithData()\nnoRows()\n"));
    YXCOMPARE(r.err, std::string());
}

void TestCommandLine::functionSelection()
{
    // Each trace is the complete expected run, so an extra, missing or reordered function fails
    // the case. For example, "*o*" leaves just noRows, the one test function with an "o" in its
    // name, and "?ass?()" followed by "pass1" runs pass1 twice, because a pattern and a name are
    // not merged.
    const struct {
        Args args;
        const char *trace;
    } cases[] = {
        { {}, "initTestCase\npass1\npass2\nfailing\nwithData(:a)\nwithData(:b)\nwithData(:a)\n"
              "noRows\ncleanupTestCase\n" },
        // Command-line order, duplicates included.
        { { "pass2", "pass1", "pass1" }, "initTestCase\npass2\npass1\npass1\ncleanupTestCase\n" },
        // A trailing colon is an empty tag: every row.
        { { "withData:" }, "initTestCase\nwithData(:a)\nwithData(:b)\nwithData(:a)\ncleanupTestCase\n" },
        // Without global data a tag runs the first row that carries it.
        { { "withData:a" }, "initTestCase\nwithData(:a)\ncleanupTestCase\n" },
        { { "withData:b", "pass1" }, "initTestCase\nwithData(:b)\npass1\ncleanupTestCase\n" },
        { { "noRows" }, "initTestCase\nnoRows\ncleanupTestCase\n" },
        // The form -functions prints, with and without a tag.
        { { "pass2()", "withData():b" }, "initTestCase\npass2\nwithData(:b)\ncleanupTestCase\n" },
        // Patterns select every matching function in declaration order, each
        // with the pattern's tag; the tag itself is literal.
        { { "pass*" }, "initTestCase\npass1\npass2\ncleanupTestCase\n" },
        { { "?ass?()", "pass1" }, "initTestCase\npass1\npass2\npass1\ncleanupTestCase\n" },
        { { "*Dat*:b" }, "initTestCase\nwithData(:b)\ncleanupTestCase\n" },
        { { "*o*" }, "initTestCase\nnoRows\ncleanupTestCase\n" },
        { { "*" }, "initTestCase\npass1\npass2\nfailing\nwithData(:a)\nwithData(:b)\nwithData(:a)\n"
                   "noRows\ncleanupTestCase\n" },
    };
    for (const auto &c : cases) {
        const YxTestChildResult r = run(c.args);
        YXCOMPARE(joined(traces(r.err)), std::string(c.trace));
        // The exit code counts failures. No case here runs failing more than once, so its presence
        // in the trace means exactly 1.
        YXCOMPARE(r.exitCode, contains(c.trace, "failing") ? 1 : 0);
    }
}

void TestCommandLine::unknownFunctions()
{
    // With possible matches, the preamble completes the message line.
    {
        // The possible matches ignore case, but selection does not: "PASS" suggests pass1 and
        // pass2 and runs neither. Standard error is compared whole, so a trace line would fail
        // this.
        const YxTestChildResult r = run({ "PASS" });
        YXCOMPARE(r.exitCode, 1);
        YXCOMPARE(r.err, "Unknown test function: 'PASS'. Possible matches:\npass1()\npass2()\n"
                                 + unknownFunctionEpilogue());
        YXVERIFY(contains(r.out, "Function not found: PASS"));
    }
    // A name is shown as it was given, in the message as in the identifier.
    {
        const YxTestChildResult r = run({ "gr\xc3\xb6" });
        YXCOMPARE(r.exitCode, 1);
        YXVERIFY2(contains(r.out, "FAIL!  : CmdFixture::gr\xc3\xb6() Function not found: gr\xc3\xb6\n"),
                  r.out.c_str());
    }
    // Names that are no test functions, and a name whose double colon stays
    // part of it while the single colon starts the tag.
    for (const char *name : { "zzz", "publicSlot", "withArgument", "returnsValue", "helper",
                              "withData_data", "init", "cleanupTestCase", "pass1::x:a" }) {
        // The message names the function without its tag. In "pass1::x:a" the tag is "a", which
        // leaves "pass1::x".
        const std::string shown = strcmp(name, "pass1::x:a") == 0 ? "pass1::x" : name;
        const YxTestChildResult r = run({ name });
        YXCOMPARE(r.exitCode, 1);
        // The exact match leaves no room for trace lines: when no name resolves, initTestCase and
        // cleanupTestCase do not run either.
        YXCOMPARE(r.err, "Unknown test function: '" + shown + "'.\n" + unknownFunctionEpilogue());
    }
    // A pattern or "()" form that selects nothing is reported like a name;
    // a wildcard never matches the slots that are no test functions.
    for (const char *name : { "zz*", "pass??", "init*", "*_data", "public*", "zzz()" }) {
        const YxTestChildResult r = run({ name });
        YXCOMPARE(r.exitCode, 1);
        YXCOMPARE(r.err, "Unknown test function: '" + std::string(name) + "'.\n"
                                 + unknownFunctionEpilogue());
        YXVERIFY(contains(r.out, "Function not found: " + std::string(name)));
    }
    // The others still run; the unresolved one is a failure.
    {
        // The unknown name comes first, so this also shows that it does not stop the functions
        // after it. The exit code 1 is its single failure, as pass2 passes.
        const YxTestChildResult r = run({ "zzz", "pass2" });
        YXCOMPARE(r.exitCode, 1);
        YXCOMPARE(joined(traces(r.err)), std::string("initTestCase\npass2\ncleanupTestCase\n"));
        YXVERIFY(contains(r.out, "PASS   : CmdFixture::pass2()"));
    }
}

void TestCommandLine::unknownDataTags()
{
    // The tags are listed in table order with duplicates kept, hence a, b, a. Global tags are
    // offered whenever they exist, and "Function has no data tags" appears just when there are
    // neither local nor global ones.
    const struct {
        Args args;
        bool global;
        const char *err;
    } cases[] = {
        { { "withData:zz" }, false,
          "Unknown testdata for function withData(): 'zz'\n"
          "Available test-specific data tags:\n\ta\n\tb\n\ta\n" },
        { { "withData:zz" }, true,
          "Unknown testdata for function withData(): 'zz'\n"
          "Available test-specific data tags:\n\ta\n\tb\n\ta\n"
          "Available global data tags:\n\tg1\n\tg2\n" },
        { { "pass1:zz" }, false, "Unknown testdata for function pass1(): 'zz'\nFunction has no data tags\n" },
        { { "pass1:zz" }, true,
          "Unknown testdata for function pass1(): 'zz'\nAvailable global data tags:\n\tg1\n\tg2\n" },
    };
    for (const auto &c : cases) {
        const YxTestChildResult r =
                run(c.args, c.global ? std::vector<std::string>{ "FIXTURE_GLOBAL=1" }
                                     : std::vector<std::string>{});
        YXCOMPARE(r.exitCode, 1);
        std::string err;
        // Unlike an unknown function name, an unknown tag may be found after initTestCase has run,
        // so the traces of the two test case slots are allowed. One from withData or pass1 would
        // mean that the function ran without a matching row.
        for (const std::string &line : traces(r.err))
            YXVERIFY2(line == "initTestCase" || line == "cleanupTestCase", line.c_str());
        std::istringstream in(r.err);
        // Takes out the trace lines, which share the stream with the message, so that the rest can
        // be compared exactly.
        for (std::string line; std::getline(in, line);) {
            if (line.compare(0, 6, "TRACE ") != 0)
                err += line + "\n";
        }
        YXCOMPARE(err, std::string(c.err));
        YXVERIFY(contains(r.out, "Data tag not found: zz"));
    }
    // The two bytes c3 b6 are one UTF-8 character. They have to reach the report unchanged,
    // neither escaped nor converted to another encoding.
    const YxTestChildResult r = run({ "withData:gr\xc3\xb6" });
    YXCOMPARE(r.exitCode, 1);
    YXVERIFY2(contains(r.out, "Data tag not found: gr\xc3\xb6\n"), r.out.c_str());
}

void TestCommandLine::dataTagsListing()
{
    {
        // A function without rows, such as noRows, is still listed, by its name alone.
        const YxTestChildResult r = run({ "-datatags" });
        YXCOMPARE(r.exitCode, 0);
        YXCOMPARE(r.out, std::string("CmdFixture pass1\nCmdFixture pass2\nCmdFixture failing\n"
                                     "CmdFixture withData a\nCmdFixture withData b\n"
                                     "CmdFixture withData a\nCmdFixture noRows\n"));
        YXVERIFY(traces(r.err).empty()); // no test slot ran
    }
    {
        // A logger made by -o before the listing is never started.
        const std::string file = path("never.txt");
        // Global tags form the outer loop for each function: withData lists a, b, a for g1 and
        // then again for g2, six lines in all. A function without rows of its own gets one line
        // for each global tag.
        const YxTestChildResult r =
                run({ "-o", file + ",txt", "-datatags" }, { "FIXTURE_GLOBAL=1" });
        YXCOMPARE(r.exitCode, 0);
        YXCOMPARE(r.out, std::string("CmdFixture pass1 __global__ g1\nCmdFixture pass1 __global__ g2\n"
                                     "CmdFixture pass2 __global__ g1\nCmdFixture pass2 __global__ g2\n"
                                     "CmdFixture failing __global__ g1\nCmdFixture failing __global__ g2\n"
                                     "CmdFixture withData a __global__ g1\n"
                                     "CmdFixture withData b __global__ g1\n"
                                     "CmdFixture withData a __global__ g1\n"
                                     "CmdFixture withData a __global__ g2\n"
                                     "CmdFixture withData b __global__ g2\n"
                                     "CmdFixture withData a __global__ g2\n"
                                     "CmdFixture noRows __global__ g1\nCmdFixture noRows __global__ g2\n"));
        // The data slots had to run to supply the tags, but they write no trace; initTestCase
        // would have, so it did not run.
        YXVERIFY(traces(r.err).empty());
        // Whether the file is created is left open. What matters is that nothing is written to it.
        YXVERIFY(!fileExists(file) || readFile(file).empty());
    }
}

void TestCommandLine::failureCountCap()
{
    // Repeating a name repeats the run, so count is also the number of failures. The values stand
    // on both sides of the cap: 127 is reported as it is, and 128 and 200 both become 127. An exit
    // status keeps just eight bits, so without a cap 256 failures would look like success.
    for (const int count : { 3, 127, 128, 200 }) {
        const Args args(size_t(count), "failing");
        const YxTestChildResult r = run(args);
        YXCOMPARE(r.exitCode, count > 127 ? 127 : count);
    }
}

void TestCommandLine::sharding()
{
    // Functions are dealt out in turn: the one at position i goes to shard i modulo total. With
    // two shards, positions 0, 2 and 4 (pass1, failing, noRows) go to shard 0, and 1 and 3 (pass2,
    // withData) to shard 1. The rows of a function stay together. Patterns are expanded first:
    // "pass*" with "withData:b" makes three entries, and shard 1 of 3 gets pass2.
    const struct {
        const char *total;
        const char *index;
        Args args;
        const char *trace;
    } cases[] = {
        { "2", "0", {}, "initTestCase\npass1\nfailing\nnoRows\ncleanupTestCase\n" },
        { "2", "1", {}, "initTestCase\npass2\nwithData(:a)\nwithData(:b)\nwithData(:a)\n"
                        "cleanupTestCase\n" },
        // Shards split the selection; each function keeps its own tag.
        { "2", "0", { "withData:b", "pass1", "withData:a" },
          "initTestCase\nwithData(:b)\nwithData(:a)\ncleanupTestCase\n" },
        { "3", "1", { "pass*", "withData:b" }, "initTestCase\npass2\ncleanupTestCase\n" },
        { "1", "0", { "pass2" }, "initTestCase\npass2\ncleanupTestCase\n" },
        // More shards than functions: the empty ones run only the test case slots.
        { "10", "9", {}, "initTestCase\ncleanupTestCase\n" },
    };
    for (const auto &c : cases) {
        const YxTestChildResult r = run(
                c.args, { std::string("TEST_TOTAL_SHARDS=") + c.total,
                          std::string("TEST_SHARD_INDEX=") + c.index });
        YXCOMPARE(joined(traces(r.err)), std::string(c.trace));
        // Only the shard that holds failing may report a failure; an empty shard has to exit with
        // 0.
        YXCOMPARE(r.exitCode, contains(c.trace, "failing") ? 1 : 0);
    }

    // An index equal to the total is already out of range, and so is any index when the total is
    // 0. A variable that is not set appears in the message as an empty value.
    const struct {
        std::vector<std::string> env;
        const char *index;
        const char *total;
    } invalid[] = {
        { { "TEST_TOTAL_SHARDS=2", "TEST_SHARD_INDEX=2" }, "2", "2" },
        { { "TEST_TOTAL_SHARDS=2" }, "", "2" },
        { { "TEST_TOTAL_SHARDS=two", "TEST_SHARD_INDEX=0" }, "0", "two" },
        { { "TEST_TOTAL_SHARDS=0", "TEST_SHARD_INDEX=0" }, "0", "0" },
        { { "TEST_TOTAL_SHARDS=2", "TEST_SHARD_INDEX=-1" }, "-1", "2" },
    };
    for (const auto &c : invalid) {
        // No function is named, so if the bad values were ignored the whole suite would run and
        // leave traces and output.
        const YxTestChildResult r = run({}, c.env);
        YXCOMPARE(r.exitCode, 1);
        YXCOMPARE(r.err, std::string("Invalid test sharding: TEST_SHARD_INDEX='") + c.index
                                 + "', TEST_TOTAL_SHARDS='" + c.total
                                 + "' (the index must be a number from 0 to the total minus 1)\n");
        YXCOMPARE(r.out, std::string());
    }

    // The status file tells the runner that sharding was understood.
    const std::string status = path("shard-status");
    // pass1 is at position 0 and so belongs to shard 0. Shard 1 has nothing to run, yet it must
    // still create the status file and succeed.
    const YxTestChildResult r = run({ "pass1" }, { "TEST_SHARD_STATUS_FILE=" + status,
                                                   "TEST_TOTAL_SHARDS=2", "TEST_SHARD_INDEX=1" });
    YXCOMPARE(r.exitCode, 0);
    YXVERIFY(fileExists(status));
    YXCOMPARE(joined(traces(r.err)), std::string("initTestCase\ncleanupTestCase\n"));
}

YXTEST_APPLESS_MAIN(TestCommandLine)
#include "tst_commandline.yxmeta"
