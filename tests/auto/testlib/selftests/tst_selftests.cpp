// Approval tests of the test library's reports.
//
// Every folder beside this file holds a small scenario program. This runner
// starts each one as a child process with a chosen command line, captures its
// standard output, standard error and exit status, normalises the output
// (see normalise() below: the one place that decides what may vary between
// runs) and compares it with the approved baseline
//     <scenario>/expected_<scenario>[_<variant>]<format extension>
// and, for the plain format, standard error with
//     <scenario>/expected_<scenario>[_<variant>].stderr
// (no such file: standard error must be empty). The exit status is part of
// each case below.
//
// On a mismatch the runner writes <baseline>.unapproved beside the baseline,
// prints a unified diff and fails. approve.sh moves the .unapproved files
// over the baselines; read every changed line before committing it.
//
// Fields that normalise() hides are checked on their own by the functions
// totalsDuration(), crashReportTimes(), configLine(), xmlEnvironment(),
// xmlDurations(), junitFields() and normaliser().

#include <yxtest.h>
#include <yxtestchildprocess.h>
#include <yxlibraryinfo.h>
#include <yxobject.h>
#include <yxstring.h>
#include <yxsysinfo.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace {

const std::string sourceDir = SELFTEST_SOURCE_DIR;   // this folder
const std::string binaryDir = SELFTEST_BINARY_DIR;   // scenario programs
const std::string sourceRoot = YX_SOURCE_ROOT;       // the repository
const std::string binaryRoot = YX_BINARY_ROOT;       // the build tree

// How a child ended: exited with a code, or killed by a signal.
struct Status {
    int exitCode = -1;
    int signal = 0;

    static Status exited(int code) { return Status{code, 0}; }
    static Status killedBy(int sig) { return Status{-1, sig}; }
    bool operator==(const Status &o) const { return exitCode == o.exitCode && signal == o.signal; }
    std::string text() const
    {
        if (signal)
            return "killed by signal " + std::to_string(signal);
        return "exit code " + std::to_string(exitCode);
    }
};

struct RunResult {
    std::string out;
    std::string err;
    Status status;
    std::string problem; // set when the child could not be run
};

// How a consumer of a format reads a raw report: returns the empty text
// when it accepts the report, else what it objects to.
using Validator = std::string (*)(const std::string &report);
std::string wellFormedXmlDocument(const std::string &report);
std::string wellFormedXmlStream(const std::string &report);
std::string parsesAsTap(const std::string &report);

// Output formats: every case runs once per entry, with the entry's options
// appended, against the baseline with the entry's extension, and the raw
// report is given to the entry's validator. Adding a format is one entry
// here plus its baselines. Standard error does not depend on the format, so
// one entry checks it.
struct Format {
    const char *name; // as in "-o file,name"
    std::vector<std::string> args;
    const char *extension;
    bool checksStderr;
    Validator validate;
};
const std::vector<Format> &formats()
{
    static const std::vector<Format> all = {
        {"txt", {}, ".txt", true, nullptr},
        {"xml", {"-xml"}, ".xml", false, wellFormedXmlDocument},
        {"lightxml", {"-lightxml"}, ".lightxml", false, wellFormedXmlStream},
        {"junitxml", {"-junitxml"}, ".junitxml", false, wellFormedXmlDocument},
        {"tap", {"-tap"}, ".tap", false, parsesAsTap},
        {"teamcity", {"-teamcity"}, ".teamcity", false, nullptr},
    };
    return all;
}

enum CaseFlags {
    NoFlags = 0,
    PlainOnly = 0x1, // options that only the plain text report reacts to
    Truncated = 0x2  // the process ends in mid-report on purpose
};

// One run of a scenario program.
struct Case {
    const char *scenario;
    const char *variant; // "" for the plain run
    std::vector<std::string> args;
    Status status;
    std::vector<std::string> env = {}; // "NAME=value" added to the child's environment
    int flags = NoFlags;
};

std::string readFile(const std::string &path, bool *exists = nullptr)
{
    std::ifstream in(path, std::ios::binary);
    if (exists)
        *exists = bool(in);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool writeFile(const std::string &path, const std::string &content)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
    return bool(out);
}

// Runs program (searched on PATH unless it holds a slash) with argv0 and
// args. The child gets a predictable environment: none of the variables that
// change the library's behaviour, no debugger for stack traces, the C locale.
RunResult runChild(const std::string &program, const std::string &argv0,
                   const std::vector<std::string> &args, const std::vector<std::string> &env = {})
{
    YxTestChildOptions options;
    options.argv0 = argv0;
    options.unsetPrefixes = {"YXTEST_", "YX_MESSAGE_PATTERN=", "YX_LOGGING_RULES=", "LC_",
                             "LANG=", "LANGUAGE="};
    options.env = {"YXTEST_DISABLE_STACK_DUMP=1", "LC_ALL=C"};
    options.env.insert(options.env.end(), env.begin(), env.end());
    const YxTestChildResult run = yxRunChild(program, args, options);
    RunResult result;
    result.out = run.out;
    result.err = run.err;
    result.status = run.signal ? Status::killedBy(run.signal) : Status::exited(run.exitCode);
    result.problem = run.problem;
    return result;
}

RunResult runScenario(const char *scenario, const std::vector<std::string> &args,
                      const std::vector<std::string> &env = {})
{
    return runChild(binaryDir + "/" + scenario + "/" + scenario, scenario, args, env);
}

// xmllint reads the report from a file.
std::string xmllintObjection(const std::string &xml)
{
    const std::string path = binaryDir + "/xmllint-input." + std::to_string(getpid()) + ".xml";
    if (!writeFile(path, xml))
        return "cannot write " + path;
    const RunResult lint = runChild("xmllint", "xmllint", {"--noout", path});
    std::remove(path.c_str());
    if (!lint.problem.empty())
        return lint.problem;
    if (!(lint.status == Status::exited(0)))
        return "xmllint rejects the report: " + lint.err;
    return std::string();
}

std::string wellFormedXmlDocument(const std::string &report)
{
    return xmllintObjection(report);
}

// A light report is a sequence of elements without a root: wrapped in one,
// it must be a well-formed document.
std::string wellFormedXmlStream(const std::string &report)
{
    if (report.rfind("<?xml", 0) == 0)
        return "a light XML report must not start with an XML declaration";
    return xmllintObjection("<stream>\n" + report + "</stream>\n");
}

// Perl's TAP::Parser reads the report: version 13, test numbers in
// sequence, a plan that matches them, YAML blocks it can read.
std::string parsesAsTap(const std::string &report)
{
    const std::string path = binaryDir + "/tap-input." + std::to_string(getpid()) + ".tap";
    if (!writeFile(path, report))
        return "cannot write " + path;
    static const char script[] =
        "use TAP::Parser;"
        "local $/; open(my $f, '<', $ARGV[0]) or die \"$ARGV[0]: $!\\n\"; my $tap = <$f>;"
        "my $p = TAP::Parser->new({ tap => $tap });"
        "while (defined(my $r = $p->next)) {}"
        "my @e = $p->parse_errors;"
        "push @e, 'version is ' . $p->version if $p->version != 13;"
        "push @e, 'no plan' unless defined $p->plan && length $p->plan;"
        "print \"$_\\n\" for @e; exit(@e ? 1 : 0);";
    const RunResult perl = runChild("perl", "perl", {"-e", script, path});
    std::remove(path.c_str());
    if (!perl.problem.empty())
        return perl.problem;
    if (!(perl.status == Status::exited(0)))
        return "TAP::Parser rejects the report: " + perl.out + perl.err;
    return std::string();
}

void replaceAll(std::string &text, const std::string &from, const std::string &to)
{
    if (from.empty())
        return;
    for (size_t pos = text.find(from); pos != std::string::npos; pos = text.find(from, pos + to.size()))
        text.replace(pos, from.size(), to);
}

} // namespace

// The one filter between a report and its baseline. Each rule names what it
// hides with a placeholder:
//  - absolute paths, as they stand and as XML attributes escape them: the
//    build tree becomes "<BUILD>/", the source tree is dropped, so sources
//    appear relative to the repository root;
//  - durations: the totals line's "<DURATION>ms", XML's
//    <Duration msecs="<DURATION>"/>, JUnit's time="<DURATION>", a crash
//    report's function and total times;
//  - versions and the build description: the plain Config line becomes
//    "Config: Using YxTest library <VERSION>, <BUILD_AND_PLATFORM>", XML's
//    <YxVersion>, <YxTestVersion> and JUnit's version properties hold
//    <VERSION>, <YxBuild> and JUnit's YxBuild property <BUILD>;
//  - JUnit's timestamp and hostname: <TIMESTAMP>, <HOSTNAME>;
//  - line numbers of locations inside the library's own sources (src/),
//    in every format's location syntax (JUnit's "at file:line" included),
//    which move whenever the library is edited: <LINE>; line numbers in the scenario programs are kept, they
//    are part of what is checked;
//  - addresses (0x followed by at least 8 hexadecimal digits): 0x<ADDRESS>;
//    the signal trace's bare ones (at least 8 digits, not starting with 0,
//    so a null pointer stays visible) after an object's name or a pointer or
//    reference argument's type: <ADDRESS>.
// Each rule matches only the well-formed field (digits where digits belong),
// so a malformed value stays visible and fails the comparison.
std::string xmlAttributeEscaped(const std::string &text)
{
    std::string out;
    for (char ch : text) {
        switch (ch) {
        case '"': out += "&quot;"; break;
        case '&': out += "&amp;"; break;
        case '\'': out += "&apos;"; break;
        case '-': out += "&#x002D;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        default: out += ch;
        }
    }
    return out;
}

std::string normalise(std::string text)
{
    // The build tree may lie inside the source tree: replace it first.
    replaceAll(text, binaryRoot + "/", "<BUILD>/");
    replaceAll(text, xmlAttributeEscaped(binaryRoot + "/"), "<BUILD>/");
    replaceAll(text, sourceRoot + "/", "");
    replaceAll(text, xmlAttributeEscaped(sourceRoot + "/"), "");

    struct Rule {
        std::regex pattern;
        const char *replacement;
    };
    static const Rule rules[] = {
        {std::regex(R"(^(Totals: .*, )[0-9]+ms$)", std::regex::multiline), "$1<DURATION>ms"},
        {std::regex(R"(^Config: Using YxTest library [^,]+, .*$)", std::regex::multiline),
         "Config: Using YxTest library <VERSION>, <BUILD_AND_PLATFORM>"},
        {std::regex(R"(function time: [0-9]+ms, total time: [0-9]+ms)"),
         "function time: <DURATION>ms, total time: <DURATION>ms"},
        {std::regex(R"(<Duration msecs="[0-9]+(\.[0-9]+)?(e[-+][0-9]+)?"/>)"),
         "<Duration msecs=\"<DURATION>\"/>"},
        {std::regex(R"(<(YxVersion|YxTestVersion)>[0-9]+\.[0-9]+\.[0-9]+</)"), "<$1><VERSION></"},
        {std::regex(R"(<YxBuild>[^<]+</YxBuild>)"), "<YxBuild><BUILD></YxBuild>"},
        {std::regex(R"re( timestamp="[0-9]{4}&#x002D;[0-9]{2}&#x002D;[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}")re"),
         " timestamp=\"<TIMESTAMP>\""},
        {std::regex(R"re( hostname="[^"]*")re"), " hostname=\"<HOSTNAME>\""},
        {std::regex(R"re( time="[0-9]+\.[0-9]{3}")re"), " time=\"<DURATION>\""},
        {std::regex(R"re((<property name="(YxTestVersion|YxVersion)" value=")[0-9]+\.[0-9]+\.[0-9]+")re"),
         "$1<VERSION>\""},
        {std::regex(R"re((<property name="YxBuild" value=")[^"]+")re"), "$1<BUILD>\""},
        {std::regex(R"((Loc: \[src/[^\]\(]*)\([0-9]+\)\])"), "$1(<LINE>)]"},
        {std::regex(R"((file="src/[^"]*" line=")[0-9]+")"), "$1<LINE>\""},
        {std::regex(R"((at: [^\n]* \(src/[^:\n]*:)[0-9]+\))"), "$1<LINE>)"},
        {std::regex(R"((\|\[Loc: src/[^(|]*)\([0-9]+\)\|\])"), "$1(<LINE>)|]"},
        {std::regex(R"((file: src/[^\n]*\n *line: )[0-9]+)"), "$1<LINE>"},
        {std::regex(R"((at src/[^:\n]*:)[0-9]+\]\]>)"), "$1<LINE>]]>"},
        // A library source position quoted in a message text.
        {std::regex(R"((\(src/[^:\n()]*\.cpp:)[0-9]+\))"), "$1<LINE>)"},
        {std::regex(R"(0x[0-9a-fA-F]{8,})"), "0x<ADDRESS>"},
        {std::regex(R"(([( ])[1-9a-f][0-9a-f]{7,}(\) ))"), "$1<ADDRESS>$2"},
        {std::regex(R"((\*\)|&\)@)[1-9a-f][0-9a-f]{7,})"), "$1<ADDRESS>"},
    };
    for (const Rule &rule : rules)
        text = std::regex_replace(text, rule.pattern, rule.replacement);
    return text;
}

namespace {

// Compares actual with the baseline file; on mismatch writes the
// .unapproved file, prints a diff and returns false. An absent baseline
// equals the empty text when emptyIfMissing is set.
bool matchesBaseline(const std::string &baseline, const std::string &actual, bool emptyIfMissing,
                     std::string *why)
{
    bool exists = false;
    const std::string expected = readFile(baseline, &exists);
    const std::string unapproved = baseline + ".unapproved";
    if ((exists || emptyIfMissing) && expected == actual) {
        std::remove(unapproved.c_str());
        return true;
    }
    if (!writeFile(unapproved, actual)) {
        *why = "cannot write " + unapproved;
        return false;
    }
    *why = (exists ? "differs from " : "no baseline ") + baseline;
    std::fflush(stdout);
    const std::string shown = exists ? baseline : "/dev/null";
    RunResult diff = runChild("diff", "diff", {"-u", shown, unapproved});
    std::fputs(diff.out.c_str(), stdout);
    std::fputs(diff.err.c_str(), stdout);
    std::fflush(stdout);
    return false;
}

std::string baselineBase(const Case &c)
{
    std::string name = sourceDir + "/" + c.scenario + "/expected_" + c.scenario;
    if (*c.variant)
        name += std::string("_") + c.variant;
    return name;
}

// Runs every case in every format and collects what went wrong.
std::string checkCases(const std::vector<Case> &cases)
{
    std::string failures;
    for (const Case &c : cases) {
        for (const Format &format : formats()) {
            if ((c.flags & PlainOnly) && std::strcmp(format.name, "txt") != 0)
                continue;
            std::vector<std::string> args = c.args;
            args.insert(args.end(), format.args.begin(), format.args.end());
            const RunResult run = runScenario(c.scenario, args, c.env);
            const std::string base = baselineBase(c);
            std::string label = std::string(c.scenario) + (*c.variant ? "_" : "") + c.variant
                + " (" + format.name + ")";
            if (!run.problem.empty()) {
                failures += label + ": " + run.problem + "\n";
                continue;
            }
            std::string why;
            if (!matchesBaseline(base + format.extension, normalise(run.out), false, &why))
                failures += label + ": " + why + "\n";
            if (format.checksStderr
                && !matchesBaseline(base + ".stderr", normalise(run.err), true, &why))
                failures += label + ": standard error " + why + "\n";
            if (!(run.status == c.status))
                failures += label + ": " + run.status.text() + ", expected " + c.status.text() + "\n";
            if (format.validate && !(c.flags & Truncated)) {
                const std::string objection = format.validate(run.out);
                if (!objection.empty())
                    failures += label + ": " + objection + "\n";
            }
        }
    }
    if (!failures.empty())
        failures.pop_back(); // the last line feed
    return failures;
}

// Runs each case once with every format written to a file of its own
// ("-o file,format" per format) and compares every file with the baseline
// of its format: writing to a file, and several loggers at once, must not
// change a report. Standard output stays empty.
std::string checkCasesAllFormatsToFiles(const std::vector<Case> &cases)
{
    std::string failures;
    for (const Case &c : cases) {
        const std::string label = std::string(c.scenario) + (*c.variant ? "_" : "") + c.variant
            + " (all formats to files)";
        std::vector<std::string> args = c.args;
        std::vector<std::string> files;
        for (const Format &format : formats()) {
            files.push_back(binaryDir + "/" + c.scenario + "/report." + std::to_string(getpid())
                            + format.extension);
            std::remove(files.back().c_str());
            args.push_back("-o");
            args.push_back(files.back() + "," + format.name);
        }
        const RunResult run = runScenario(c.scenario, args, c.env);
        if (!run.problem.empty()) {
            failures += label + ": " + run.problem + "\n";
            continue;
        }
        std::string why;
        for (size_t i = 0; i < files.size(); ++i) {
            bool exists = false;
            const std::string report = readFile(files[i], &exists);
            std::remove(files[i].c_str());
            if (!exists) {
                failures += label + ": " + files[i] + " was not written\n";
                continue;
            }
            if (!matchesBaseline(baselineBase(c) + formats()[i].extension, normalise(report), false, &why))
                failures += label + ": " + why + "\n";
        }
        if (!run.out.empty())
            failures += label + ": standard output is not empty:\n" + run.out;
        if (!(run.status == c.status))
            failures += label + ": " + run.status.text() + ", expected " + c.status.text() + "\n";
    }
    if (!failures.empty())
        failures.pop_back();
    return failures;
}

std::vector<std::string> blacklistExampleEnvironment()
{
#if defined(__clang__)
    return {"YXTEST_ENVIRONMENT=gcc"};
#else
    return {};
#endif
}

std::string firstLineStartingWith(const std::string &text, const std::string &prefix)
{
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(prefix, 0) == 0)
            return line;
    }
    return std::string();
}

} // namespace

#define CHECK_CASES(...)                                               \
    do {                                                               \
        const std::string failures = checkCases({__VA_ARGS__});       \
        YXVERIFY2(failures.empty(), failures.c_str());                 \
    } while (false)

class TestSelftests : public YxObject
{
    YX_OBJECT

private YX_SLOTS:
    void verdicts()
    {
        CHECK_CASES({"verdicts", "", {}, Status::exited(8)},
                    {"verdicts", "silent", {"-silent"}, Status::exited(8), {}, PlainOnly},
                    {"verdicts", "v1", {"-v1"}, Status::exited(8), {}, PlainOnly},
                    {"verdicts", "v2", {"-v2"}, Status::exited(8)});
    }

    void unknownFunctions()
    {
        CHECK_CASES({"verdicts", "nomatch", {"noSuchFunction"}, Status::exited(1)},
                    {"verdicts", "matches", {"XFAIL"}, Status::exited(1)},
                    {"verdicts", "mixed", {"passes", "noSuchFunction", "skip"}, Status::exited(1)},
                    {"verdicts", "selected", {"skip", "passes", "passes"}, Status::exited(0)});
    }

    // With YXTEST_FATAL_FAIL set, the first failure ends the process at once.
    void fatalFailures()
    {
        CHECK_CASES({"verdicts", "fatalfail", {}, Status::killedBy(SIGABRT), {"YXTEST_FATAL_FAIL=1"},
                     Truncated},
                    {"verdicts", "fatalfailoff", {"passes", "failVerify", "skip"}, Status::exited(1),
                     {"YXTEST_FATAL_FAIL=0"}});
    }

    void expectFail() { CHECK_CASES({"expectfail", "", {}, Status::exited(3)}); }

    void messages()
    {
        CHECK_CASES({"messages", "", {}, Status::exited(1)},
                    {"messages", "silent", {"-silent"}, Status::exited(1), {}, PlainOnly});
    }

    void expectedMessages() { CHECK_CASES({"expectedmessages", "", {}, Status::exited(5)}); }

    void failOnWarning() { CHECK_CASES({"failonwarning", "", {}, Status::exited(2)}); }

    void threadMessages() { CHECK_CASES({"threadmessages", "", {}, Status::exited(1)}); }

    void signalDumper()
    {
        CHECK_CASES({"signaldumper", "", {}, Status::exited(0), {}, PlainOnly},
                    {"signaldumper", "vs", {"-vs"}, Status::exited(0)});
    }

    void maxWarnings()
    {
        CHECK_CASES({"maxwarnings", "", {}, Status::exited(0)},
                    {"maxwarnings", "limit1", {"-maxwarnings", "1"}, Status::exited(0)},
                    {"maxwarnings", "limit3", {"-maxwarnings", "3"}, Status::exited(0)},
                    {"maxwarnings", "unlimited", {"-maxwarnings", "0"}, Status::exited(0)});
    }

    void fatal()
    {
        CHECK_CASES({"fatal", "", {}, Status::killedBy(SIGABRT)},
                    {"fatal", "silent", {"-silent"}, Status::killedBy(SIGABRT), {}, PlainOnly},
                    {"fatal", "budgetspent", {"-maxwarnings", "1"}, Status::killedBy(SIGABRT)});
    }

    void initCleanup() { CHECK_CASES({"initcleanup", "", {}, Status::exited(8)}); }

    void testCaseSlots()
    {
        CHECK_CASES({"inittestcasefail", "", {}, Status::exited(1)},
                    {"inittestcaseskip", "", {}, Status::exited(0)},
                    {"inittestcasedataskip", "", {}, Status::exited(0)});
    }

    void exception() { CHECK_CASES({"exception", "", {}, Status::killedBy(SIGABRT)}); }

    void dataTables()
    {
        CHECK_CASES({"globaldata", "", {}, Status::exited(1)},
                    {"globaldata", "selected", {"crossed:g2:one", "globalOnly:g2", "crossed:one"},
                     Status::exited(0)},
                    {"globaldata", "unknowntag", {"crossed:nope"}, Status::exited(1)});
    }

    void failingCompares()
    {
        CHECK_CASES({"failingcompares", "", {}, Status::exited(38)});
    }

    void throwsChecks() { CHECK_CASES({"throwschecks", "", {}, Status::exited(5)}); }

    void benchmarks()
    {
        // Values that do not depend on the machine's speed: set by the test,
        // counted events, scripted readings.
        CHECK_CASES({"benchmarks", "eventcounter", {"-eventcounter", "-iterations", "3"},
                     Status::exited(1)},
                    {"benchmarks", "ownvalue", {"ownValue"}, Status::exited(0)},
                    // A minimum total that runs measuring nothing never reach:
                    // given up after a series of them, with a warning.
                    {"benchmarks", "minimumtotal",
                     {"-eventcounter", "-iterations", "3", "-minimumtotal", "10", "noEvents"},
                     Status::exited(0)},
                    // A run that adds nothing between runs that do: reached.
                    {"benchmarks", "minimumtotalzeros",
                     {"-eventcounter", "-vb", "-minimumtotal", "25", "sometimesNothing"},
                     Status::exited(0)},
                    {"benchmarkprotocol", "", {}, Status::exited(0)},
                    {"benchmarkprotocol", "median", {"-vb", "-median", "3"}, Status::exited(0)});
    }

    // The example BLACKLIST names gcc: a clang build is given the keyword
    // through the environment, so that one set of baselines serves both.
    // Nine failures count; the thirteen blacklisted verdicts do not.
    void blacklist()
    {
        CHECK_CASES({"blacklist", "", {}, Status::exited(9), blacklistExampleEnvironment()});
        // Benchmark results of blacklisted rows are reported as any other.
        const RunResult csv = runScenario("blacklist", {"-csv"}, blacklistExampleEnvironment());
        YXVERIFY2(csv.problem.empty(), csv.problem.c_str());
        YXVERIFY(csv.status == Status::exited(9));
        std::string why;
        YXVERIFY2(matchesBaseline(sourceDir + "/blacklist/expected_blacklist.csv", normalise(csv.out),
                                  false, &why),
                  why.c_str());
    }

    void modelTester()
    {
        CHECK_CASES({"modeltester", "", {}, Status::exited(2)});
        // The CSV format carries benchmark results only: nothing here.
        const RunResult csv = runScenario("modeltester", {"-csv"});
        YXVERIFY2(csv.problem.empty(), csv.problem.c_str());
        YXCOMPARE(csv.out, std::string());
        YXVERIFY(csv.status == Status::exited(2));
    }

    void allFormatsToFiles()
    {
        const std::string failures = checkCasesAllFormatsToFiles(
            {{"verdicts", "", {}, Status::exited(8)},
             {"messages", "", {}, Status::exited(1)},
             {"expectedmessages", "", {}, Status::exited(5)},
             {"fatal", "", {}, Status::killedBy(SIGABRT)},
             {"exception", "", {}, Status::killedBy(SIGABRT)},
             {"blacklist", "", {}, Status::exited(9), blacklistExampleEnvironment()}});
        YXVERIFY2(failures.empty(), failures.c_str());
    }

    // The duration that the filter hides is a plausible whole number of ms.
    void totalsDuration()
    {
        const RunResult run = runScenario("verdicts", {"passes"});
        YXVERIFY2(run.problem.empty(), run.problem.c_str());
        const std::string line = firstLineStartingWith(run.out, "Totals: ");
        static const std::regex form(R"(^Totals: 3 passed, 0 failed, 0 skipped, 0 blacklisted, ([0-9]+)ms$)");
        std::smatch m;
        YXVERIFY2(std::regex_match(line, m, form), line.c_str());
        // A run of three trivial rows takes far less than a minute.
        YXVERIFY2(std::stol(m[1].str()) < 60000, line.c_str());
    }

    // The times of a crash report are whole milliseconds, the function's
    // within the run's.
    void crashReportTimes()
    {
        const RunResult run = runScenario("fatal", {});
        YXVERIFY2(run.problem.empty(), run.problem.c_str());
        static const std::regex form(
            R"(\n         fatalMessage function time: ([0-9]+)ms, total time: ([0-9]+)ms\n)");
        std::smatch m;
        YXVERIFY2(std::regex_search(run.err, m, form), run.err.c_str());
        const long functionMs = std::stol(m[1].str());
        const long totalMs = std::stol(m[2].str());
        YXVERIFY2(functionMs <= totalMs && totalMs < 60000, m[0].str().c_str());
    }

    // The Config line names this library's version, the framework's build
    // description and the platform, exactly as the framework reports them.
    void configLine()
    {
        const RunResult run = runScenario("verdicts", {"passes"});
        YXVERIFY2(run.problem.empty(), run.problem.c_str());
        const std::string line = firstLineStartingWith(run.out, "Config: ");
        const std::string expected = std::string("Config: Using YxTest library ") + YX_EXPECTED_VERSION
            + ", " + YxLibraryInfo::build() + ", " + YxSysInfo::productType().toLocal8Bit().constData()
            + " " + YxSysInfo::productVersion().toLocal8Bit().constData();
        YXVERIFY2(line == expected, (line + "\nexpected:\n" + expected).c_str());
        YXVERIFY2(std::strlen(YxLibraryInfo::build()) > 0, "empty build description");
        YXVERIFY2(!YxSysInfo::productType().isEmpty(), "empty product type");
    }

    // The XML environment names the framework's run-time version, its build
    // description and this library's version.
    void xmlEnvironment()
    {
        const RunResult run = runScenario("verdicts", {"passes", "-xml"});
        YXVERIFY2(run.problem.empty(), run.problem.c_str());
        const std::string expected = std::string("  <Environment>\n    <YxVersion>") + yxVersion()
            + "</YxVersion>\n    <YxBuild>" + xmlAttributeEscaped(YxLibraryInfo::build())
            + "</YxBuild>\n    <YxTestVersion>" + YX_EXPECTED_VERSION
            + "</YxTestVersion>\n  </Environment>\n";
        YXVERIFY2(run.out.find(expected) != std::string::npos, (run.out + "\nlacks:\n" + expected).c_str());
    }

    // XML durations are non-negative milliseconds; no function takes longer
    // than the whole run, and the run is short.
    void xmlDurations()
    {
        const RunResult run = runScenario("verdicts", {"-xml"});
        YXVERIFY2(run.problem.empty(), run.problem.c_str());
        static const std::regex duration(R"re(<Duration msecs="([^"]*)"/>)re");
        std::vector<double> values;
        for (auto it = std::sregex_iterator(run.out.begin(), run.out.end(), duration);
             it != std::sregex_iterator(); ++it) {
            const std::string text = (*it)[1].str();
            char *end = nullptr;
            const double value = std::strtod(text.c_str(), &end);
            YXVERIFY2(!text.empty() && *end == '\0' && value >= 0, text.c_str());
            values.push_back(value);
        }
        // One per function (12 and the two test-case slots) and the total.
        YXCOMPARE(values.size(), size_t(15));
        const double total = values.back();
        for (double v : values)
            YXVERIFY2(v <= total, run.out.c_str());
        YXVERIFY2(total < 60000, run.out.c_str());
    }

    // The JUnit suite names this host, a timestamp of this run and
    // durations in seconds with three decimals; the properties name the
    // versions and the build description.
    void junitFields()
    {
        const std::time_t before = std::time(nullptr);
        const RunResult run = runScenario("verdicts", {"passes", "-junitxml"});
        const std::time_t after = std::time(nullptr);
        YXVERIFY2(run.problem.empty(), run.problem.c_str());

        static const std::regex suite(
            R"re(<testsuite name="Verdicts" timestamp="([0-9]{4})&#x002D;([0-9]{2})&#x002D;([0-9]{2})T([0-9]{2}):([0-9]{2}):([0-9]{2})" hostname="([^"]*)" [^>]* time="([0-9]+\.[0-9]{3})">)re");
        std::smatch m;
        YXVERIFY2(std::regex_search(run.out, m, suite), run.out.c_str());
        std::tm stamp = {};
        stamp.tm_year = std::stoi(m[1].str()) - 1900;
        stamp.tm_mon = std::stoi(m[2].str()) - 1;
        stamp.tm_mday = std::stoi(m[3].str());
        stamp.tm_hour = std::stoi(m[4].str());
        stamp.tm_min = std::stoi(m[5].str());
        stamp.tm_sec = std::stoi(m[6].str());
        stamp.tm_isdst = -1;
        // The timestamp is local time, taken while the child ran.
        const std::time_t taken = std::mktime(&stamp);
        YXVERIFY2(taken >= before - 1 && taken <= after + 1, m[0].str().c_str());
        YXVERIFY2(m[7].str() == xmlAttributeEscaped(YxSysInfo::machineHostName().toUtf8().constData()),
                  m[7].str().c_str());
        YXVERIFY2(std::stod(m[8].str()) < 60, m[8].str().c_str());

        const std::string properties = std::string("    <property name=\"YxTestVersion\" value=\"")
            + YX_EXPECTED_VERSION + "\"/>\n    <property name=\"YxVersion\" value=\"" + yxVersion()
            + "\"/>\n    <property name=\"YxBuild\" value=\"" + xmlAttributeEscaped(YxLibraryInfo::build())
            + "\"/>\n";
        YXVERIFY2(run.out.find(properties) != std::string::npos, (run.out + "\nlacks:\n" + properties).c_str());
    }

    // The filter itself: what it hides and, as much, what it must leave alone.
    void normaliser()
    {
        struct Row {
            std::string in;
            std::string out;
        };
        const Row rows[] = {
            {"Totals: 3 passed, 1 failed, 0 skipped, 0 blacklisted, 1234ms\n",
             "Totals: 3 passed, 1 failed, 0 skipped, 0 blacklisted, <DURATION>ms\n"},
            // A malformed duration is not hidden, so a baseline comparison catches it.
            {"Totals: 3 passed, 1 failed, 0 skipped, 0 blacklisted, -1ms\n",
             "Totals: 3 passed, 1 failed, 0 skipped, 0 blacklisted, -1ms\n"},
            {"Config: Using YxTest library 6.6.2, shared release build; by GCC 12, Debian 12\n",
             "Config: Using YxTest library <VERSION>, <BUILD_AND_PLATFORM>\n"},
            {"   Loc: [" + sourceRoot + "/src/testlib/yxtestcase.cpp(812)]\n",
             "   Loc: [src/testlib/yxtestcase.cpp(<LINE>)]\n"},
            {"   Loc: [" + sourceRoot + "/tests/auto/testlib/selftests/a/tst_a.cpp(12)]\n",
             "   Loc: [tests/auto/testlib/selftests/a/tst_a.cpp(12)]\n"},
            {"   Loc: [" + binaryRoot + "/gen/x.cpp(3)]\n", "   Loc: [<BUILD>/gen/x.cpp(3)]\n"},
            {"         f function time: 12ms, total time: 345ms\n",
             "         f function time: <DURATION>ms, total time: <DURATION>ms\n"},
            {"FAIL! x () returned FALSE (" + sourceRoot + "/src/testlib/a/b.cpp:495)\n",
             "FAIL! x () returned FALSE (src/testlib/a/b.cpp:<LINE>)\n"},
            {"FAIL! x () returned FALSE (" + sourceRoot + "/tests/a.cpp:49)\n",
             "FAIL! x () returned FALSE (tests/a.cpp:49)\n"},
            {"pointer 0x00007ffd1234abcd, small 0x1f\n", "pointer 0x<ADDRESS>, small 0x1f\n"},
            {"Signal: A(a 55d0c5a3b2c0) s ((B*)7ffd1234abcd, (B*)00000000, (int&)@7ffd12345678)\n"
             "    Slot: B(7ffd00001234) t(int)\n",
             "Signal: A(a <ADDRESS>) s ((B*)<ADDRESS>, (B*)00000000, (int&)@<ADDRESS>)\n"
             "    Slot: B(<ADDRESS>) t(int)\n"},
            // Argument values are not addresses, however many digits they have.
            {"Signal: A(1f) s (int(12345678), long long(-1234567890123), uint(4000000000))\n",
             "Signal: A(1f) s (int(12345678), long long(-1234567890123), uint(4000000000))\n"},
            {"PASS   : A::f() took 12ms\n", "PASS   : A::f() took 12ms\n"},
            {"<testsuite name=\"A\" timestamp=\"2026&#x002D;12&#x002D;21T00:30:14\" hostname=\"vm\" tests=\"3\" "
             "failures=\"1\" errors=\"0\" skipped=\"0\" time=\"0.012\">",
             "<testsuite name=\"A\" timestamp=\"<TIMESTAMP>\" hostname=\"<HOSTNAME>\" tests=\"3\" "
             "failures=\"1\" errors=\"0\" skipped=\"0\" time=\"<DURATION>\">"},
            {"<property name=\"YxVersion\" value=\"6.6.2\"/><property name=\"YxBuild\" value=\"x y\"/>",
             "<property name=\"YxVersion\" value=\"<VERSION>\"/><property name=\"YxBuild\" value=\"<BUILD>\"/>"},
            {"    <Duration msecs=\"0.012345\"/>\n  <Duration msecs=\"1.5e+03\"/>\n",
             "    <Duration msecs=\"<DURATION>\"/>\n  <Duration msecs=\"<DURATION>\"/>\n"},
            {"    <Duration msecs=\"-1\"/>\n", "    <Duration msecs=\"-1\"/>\n"},
            {"<YxVersion>6.6.2</YxVersion><YxTestVersion>6.6.2</YxTestVersion>",
             "<YxVersion><VERSION></YxVersion><YxTestVersion><VERSION></YxTestVersion>"},
            {"<YxBuild>YxCore 6.6.2 (x86_64&#x002D;lp64)</YxBuild>", "<YxBuild><BUILD></YxBuild>"},
            {"<Incident type=\"fail\" file=\"" + xmlAttributeEscaped(sourceRoot)
                 + "/src/testlib/yxtestcase.cpp\" line=\"812\">",
             "<Incident type=\"fail\" file=\"src/testlib/yxtestcase.cpp\" line=\"<LINE>\">"},
            {"  at: A::f() (" + sourceRoot + "/src/testlib/yxtestcase.cpp:645)\n  file: " + sourceRoot
                 + "/src/testlib/yxtestcase.cpp\n  line: 645\n",
             "  at: A::f() (src/testlib/yxtestcase.cpp:<LINE>)\n  file: src/testlib/yxtestcase.cpp\n"
             "  line: <LINE>\n"},
            {"      <![CDATA[at " + sourceRoot + "/src/testlib/yxtestcase.cpp:641]]>\n"
                 "      <![CDATA[rest\nat " + sourceRoot + "/tests/a.cpp:12]]>\n",
             "      <![CDATA[at src/testlib/yxtestcase.cpp:<LINE>]]>\n"
             "      <![CDATA[rest\nat tests/a.cpp:12]]>\n"},
            {"message='Failure! |[Loc: " + sourceRoot + "/src/testlib/yxtestcase.cpp(645)|]'",
             "message='Failure! |[Loc: src/testlib/yxtestcase.cpp(<LINE>)|]'"},
            {"<Incident type=\"fail\" file=\"" + xmlAttributeEscaped(sourceRoot + "/tests/a-b.cpp")
                 + "\" line=\"7\">",
             "<Incident type=\"fail\" file=\"tests/a&#x002D;b.cpp\" line=\"7\">"},
        };
        for (const Row &row : rows) {
            const std::string got = normalise(row.in);
            YXVERIFY2(got == row.out, ("input:  " + row.in + "output: " + got + "wanted: " + row.out).c_str());
        }
    }
};

YXTEST_MAIN(TestSelftests)
#include "tst_selftests.yxmeta"
