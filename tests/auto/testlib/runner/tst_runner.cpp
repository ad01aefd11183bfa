// The parallel runner, run as a child process on real test programs.
//
// - A program that segfaults, aborts, hangs and calls exit(0) among passing
//   functions: every passing function is still reported, each death is one
//   failure carrying what the program printed, the reports are read back by
//   their consumers (xmllint with the JUnit schema, Perl's TAP::Parser).
// - The selftest scenarios, which do not crash: the merged report in every
//   format equals the program's own, except for times.
// - A test that fails every second run, under --rerun-failed and --repeat.
#include <yxtest.h>
#include <yxtestchildprocess.h>
#include <yxtestsanitizer.h>
#include <yxtesttext.h>
#include <yxobject.h>
#include <yxstring.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

namespace {

const int hangTimeout = 2 * yxTestChildTimeScale;

// A debugger attaching to a sanitized program was seen to take longer than
// any limit a hang test can wait for; there the crashes print no stack trace
// (the crash test covers the trace under the sanitizers, with time to spare).
#ifdef YX_TEST_SANITIZED
constexpr bool crashesTraced = false;
#else
constexpr bool crashesTraced = true;
#endif

const std::string runner = RUNNER;
std::string scratch;
const std::string selftests = SELFTEST_BINARY_DIR;

YxTestChildResult run(const std::string &program, const std::vector<std::string> &args,
                      std::vector<std::string> env = {}, const std::string &directory = {})
{
    YxTestChildOptions options;
    options.unsetPrefixes = { "YXTEST_", "YX_MESSAGE_PATTERN=", "LC_", "LANG" };
    options.env = { "LC_ALL=C" };
    options.env.insert(options.env.end(), env.begin(), env.end());
    options.workingDirectory = directory;
    options.timeoutMs = 120000;
    return yxRunChild(program, args, options);
}

// Times are the one thing a merged report may not share with a single run.
std::string withoutTimes(std::string text)
{
    static const std::regex rules[] = {
        std::regex(R"((Totals: .*, )[0-9]+ms)"),
        std::regex(R"((<Duration msecs=")[^"]*)"),
        std::regex(R"(( time=")[0-9.]*)"),
        std::regex(R"(( timestamp=")[^"]*)"),
    };
    for (const std::regex &rule : rules)
        text = std::regex_replace(text, rule, "$1<TIME>");
    return text;
}

// The text of one verdict line of a plain report and the lines that continue
// it, up to the next line that starts a report line of its own.
std::string plainEntry(const std::string &report, const std::string &start)
{
    const std::vector<std::string> lines = splitLines(report);
    static const std::regex reportLine(R"(^([A-Z!]{4,6} *: |Totals: |\*{9} ))");
    std::string entry;
    bool in = false;
    for (const std::string &line : lines) {
        if (in && std::regex_search(line, reportLine))
            break;
        if (!in && line.compare(0, start.size(), start) == 0)
            in = true;
        if (in)
            entry += line + "\n";
    }
    return entry;
}

// "PASS   : Crashes::first()" and the like, in report order.
std::vector<std::string> verdictLines(const std::string &report)
{
    std::vector<std::string> verdicts;
    static const std::regex verdict(R"(^((PASS   |FAIL!  |SKIP   ): [^ ]*\)))");
    std::smatch m;
    for (const std::string &line : splitLines(report)) {
        if (std::regex_search(line, m, verdict))
            verdicts.push_back(m[1]);
    }
    return verdicts;
}

int countOf(const std::string &text, const std::string &part)
{
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

std::string xpath(const std::string &file, const std::string &expression)
{
    std::string value = run("/usr/bin/xmllint", { "--xpath", expression, file }).out;
    if (!value.empty() && value.back() == '\n')
        value.pop_back();
    return value;
}

} // namespace

class TestRunner : public YxObject
{
    YX_OBJECT

    YxTestChildResult crashes;
    std::string crashPlain;

private YX_SLOTS:
    void cleanupTestCase()
    {
        run("/bin/rm", { "-rf", scratch });
    }

    void initTestCase()
    {
        // Reports of this process only: several builds may run the suite.
        std::string pattern = std::string(SCRATCH_DIR) + "/run-XXXXXX";
        YXVERIFY(mkdtemp(&pattern[0]));
        scratch = pattern;
        // One run of the crashing program serves the first three tests: with
        // a stack trace from the debugger, so it takes a few seconds.
        // The hang must end by --timeout, the crashes by their own signals.
        crashes = run(runner, { "-j", "3", "--timeout", std::to_string(hangTimeout),
                                "-o", scratch + "/crashes.txt,txt",
                                "-o", scratch + "/crashes.xml,junitxml",
                                "-o", scratch + "/crashes.tap,tap",
                                CRASHES },
                      crashesTraced ? std::vector<std::string>{}
                                    : std::vector<std::string>{ "YXTEST_DISABLE_STACK_DUMP=1" });
        YXVERIFY2(crashes.problem.empty(), crashes.problem.c_str());
        crashPlain = readFile(scratch + "/crashes.txt");
    }

    void crashCostsOnlyItsFunction()
    {
        YXCOMPARE(crashes.signal, 0);
        YXCOMPARE(crashes.exitCode, 4);
        const std::vector<std::string> expected = {
            "PASS   : Crashes::initTestCase()", "PASS   : Crashes::first()",
            "FAIL!  : Crashes::segfault()",     "PASS   : Crashes::afterSegfault()",
            "FAIL!  : Crashes::aborts()",       "PASS   : Crashes::rows(one)",
            "PASS   : Crashes::rows(two)",      "FAIL!  : Crashes::hangs()",
            "PASS   : Crashes::afterHang()",    "FAIL!  : Crashes::exitsEarly()",
            "PASS   : Crashes::last()",         "PASS   : Crashes::cleanupTestCase()",
        };
        const std::vector<std::string> verdicts = verdictLines(crashPlain);
        YXVERIFY2(verdicts == expected, crashPlain.c_str());
        YXCOMPARE(countOf(crashPlain, "********* Start testing of Crashes *********"), 1);
        YXCOMPARE(countOf(crashPlain, "\nTotals: 8 passed, 4 failed, 0 skipped, 0 blacklisted, "), 1);
    }

    void crashFailureCarriesWhatTheProgramSaid_data()
    {
        YxTest::addColumn<YxString>("function");
        YxTest::addColumn<YxString>("texts"); // all of them, separated by '|'
        YxTest::newRow("segfault")
                << YxString::fromLatin1("segfault")
                << YxString::fromLatin1(crashesTraced
                                                ? "Crashed: the test program was ended by signal 11 (SIGSEGV)"
                                                  "|Received signal 11 (SIGSEGV)"
                                                  "|segfault function time: |=== Stack trace ==="
                                                : "Crashed: the test program was ended by signal 11 (SIGSEGV)"
                                                  "|Received signal 11 (SIGSEGV)"
                                                  "|segfault function time: ");
        YxTest::newRow("abort")
                << YxString::fromLatin1("aborts")
                << YxString::fromLatin1("Crashed: the test program was ended by signal 6 (SIGABRT)"
                                        "|Received signal 6 (SIGABRT)|aborts function time: ");
        YxTest::newRow("hang")
                << YxString::fromLatin1("hangs")
                << YxString::fromUtf8(("Timed out: still running after "
                                       + std::to_string(hangTimeout)
                                       + " s (--timeout)"
                                         "|Received signal 15 (SIGTERM) sent by PID "
                                         "|hangs function time: ").c_str());
        // The program reports a premature exit itself.
        YxTest::newRow("exit(0)")
                << YxString::fromLatin1("exitsEarly")
                << YxString::fromLatin1("exit() called while the test was running");
    }

    void crashFailureCarriesWhatTheProgramSaid()
    {
        YXFETCH(YxString, function);
        YXFETCH(YxString, texts);
        const std::string name = function.toUtf8().constData();
        const std::string entry = plainEntry(crashPlain, "FAIL!  : Crashes::" + name + "()");
        YXVERIFY2(!entry.empty(), crashPlain.c_str());
        std::istringstream parts(texts.toUtf8().constData());
        std::string part;
        while (std::getline(parts, part, '|'))
            YXVERIFY2(contains(entry, part), (part + " is missing from\n" + entry).c_str());
        // What a crash printed belongs to the report, not to the runner's
        // own standard error.
        YXVERIFY2(!contains(crashes.err, "Received signal"), crashes.err.c_str());
    }

    // Without --timeout the program's own watchdog ends the hang: a fatal
    // message and its failure, reported by the worker itself, then the
    // abort, which the runner adds as a warning (the row has failed already).
    void programWatchdogStillWorks()
    {
        const YxTestChildResult r = run(runner, { "-j", "2", CRASHES },
                                        { "YXTEST_FUNCTION_TIMEOUT=500",
                                          "YXTEST_DISABLE_STACK_DUMP=1" });
        YXVERIFY2(r.problem.empty(), r.problem.c_str());
        YXCOMPARE(r.exitCode, 4);
        const std::string entry = plainEntry(r.out, "YXFATAL: Crashes::hangs() Test function timed out");
        YXVERIFY2(!entry.empty(), r.out.c_str());
        const std::string failure = plainEntry(r.out, "FAIL!  : Crashes::hangs() Received a fatal error.");
        YXVERIFY2(!failure.empty(), r.out.c_str());
        const std::string warning = plainEntry(
                r.out, "WARNING: Crashes::hangs() Crashed: the test program was ended by signal 6 (SIGABRT)");
        YXVERIFY2(contains(warning, "Received signal 6 (SIGABRT)"), r.out.c_str());
        YXVERIFY2(contains(r.out, "PASS   : Crashes::afterHang()\n"), r.out.c_str());
    }

    void crashReportsReadByConsumers()
    {
        const std::string junit = scratch + "/crashes.xml";
        const YxTestChildResult valid = run("/usr/bin/xmllint",
                                            { "--noout", "--schema", JUNIT_SCHEMA, junit });
        YXVERIFY2(valid.exitCode == 0, valid.err.c_str());
        YXCOMPARE(xpath(junit, "count(//testcase)"), std::string("12"));
        YXCOMPARE(xpath(junit, "count(//testcase[failure])"), std::string("4"));
        YXCOMPARE(xpath(junit, "string(//testsuite/@failures)"), std::string("4"));
        YXVERIFY(contains(xpath(junit, "string(//testcase[@name='segfault']/failure/@message)"),
                          "signal 11 (SIGSEGV)"));

        const YxTestChildResult tap = run("/usr/bin/perl", { TAPREAD, scratch + "/crashes.tap" });
        YXVERIFY2(tap.exitCode == 0, tap.err.c_str());
        YXVERIFY2(!contains(tap.out, "\nerror ") && tap.out.compare(0, 6, "error ") != 0,
                  tap.out.c_str());
        YXVERIFY2(contains(tap.out, "\nplan 12\n") && contains(tap.out, "\nrun 12\n"),
                  tap.out.c_str());
        YXCOMPARE(countOf(tap.out, " not ok "), 4);
    }

    // Every format of a crash-free program, merged from workers, equals the
    // program's own report but for times: the same lines, counts, order.
    void mergedReportEqualsSingleRun_data()
    {
        YxTest::addColumn<YxString>("scenario");
        YxTest::addColumn<bool>("byRow");
        const char *const scenarios[] = { "verdicts", "globaldata", "expectfail",
                                          "expectedmessages", "failonwarning", "initcleanup",
                                          "throwschecks", "inittestcasefail", "maxwarnings",
                                          "benchmarkprotocol" };
        for (const char *scenario : scenarios) {
            YxTest::newRow(scenario) << YxString::fromLatin1(scenario) << false;
            YxTest::newRow((std::string(scenario) + " by row").c_str())
                    << YxString::fromLatin1(scenario) << true;
        }
    }

    void mergedReportEqualsSingleRun()
    {
        YXFETCH(YxString, scenario);
        YXFETCH(bool, byRow);
        const std::string name = scenario.toUtf8().constData();
        const std::string directory = selftests + "/" + name;
        const std::string program = directory + "/" + name;
        YXVERIFY2(access(program.c_str(), X_OK) == 0, program.c_str());
        const char *const formats[] = { "txt", "xml", "lightxml", "junitxml", "tap",
                                        "teamcity", "csv" };
        std::vector<std::string> single, merged;
        for (const char *format : formats) {
            const std::string base = scratch + "/" + name + (byRow ? "-rows." : ".") + format;
            single.push_back("-o");
            single.push_back(base + "," + format);
            merged.push_back("-o");
            merged.push_back(base + ".merged," + format);
        }
        const YxTestChildResult alone = run(program, single, {}, directory);
        YXVERIFY2(alone.problem.empty(), alone.problem.c_str());
        merged.insert(merged.begin(), { "-j", "3" });
        if (byRow)
            merged.insert(merged.begin(), "--by-row");
        merged.push_back(program);
        const YxTestChildResult together = run(runner, merged, {}, directory);
        YXVERIFY2(together.problem.empty(), together.problem.c_str());
        YXCOMPARE(together.err, alone.err);
        for (const char *format : formats) {
            const std::string base = scratch + "/" + name + (byRow ? "-rows." : ".") + format;
            const std::string mine = withoutTimes(readFile(base + ".merged"));
            const std::string theirs = withoutTimes(readFile(base));
            // Only benchmarks write CSV.
            YXVERIFY2(!theirs.empty() || std::string(format) == "csv", base.c_str());
            YXVERIFY2(mine == theirs, (std::string(format) + " differs:\n" + mine).c_str());
        }
        // Items, not rows, are counted, so only zero is comparable.
        YXCOMPARE(together.exitCode == 0, alone.exitCode == 0);
    }

    // The light-XML report rounds benchmark values to six digits; the merged
    // report has them in full.
    void benchmarkValuesKeepTheirDigits()
    {
        const YxTestChildResult r = run(runner, { selftests + "/benchmarks/benchmarks" });
        YXVERIFY2(r.problem.empty(), r.problem.c_str());
        YXVERIFY2(contains(r.out, "(total: 1,234,567, iterations: 1)\n"), r.out.c_str());
    }

    // With nothing to share out the program runs as it is: a class without
    // test functions fails as it does alone.
    void programWithoutFunctionsFailsAsAlone()
    {
        const YxTestChildResult alone = run(EMPTY, {});
        const YxTestChildResult r = run(runner, { EMPTY });
        YXVERIFY2(r.problem.empty(), r.problem.c_str());
        YXCOMPARE(alone.exitCode, 1);
        YXCOMPARE(r.exitCode, alone.exitCode);
        YXCOMPARE(withoutTimes(r.out), withoutTimes(alone.out));
    }

    void rerunFailedMarksFlaky()
    {
        const std::string state = scratch + "/flaky.state";
        std::remove(state.c_str());
        const std::string junit = scratch + "/flaky.xml";
        const YxTestChildResult r = run(runner, { "--rerun-failed", "2", "-j", "2",
                                                  "-o", "-,txt", "-o", junit + ",junitxml", FLAKY },
                                        { "RUNNER_FLAKY_STATE=" + state });
        YXVERIFY2(r.problem.empty(), r.problem.c_str());
        // The failure was made good by the rerun.
        YXCOMPARE(r.exitCode, 0);
        YXCOMPARE(readFile(state), std::string("2\n"));
        const std::vector<std::string> expected = {
            "PASS   : Flaky::initTestCase()", "PASS   : Flaky::steady()",
            "FAIL!  : Flaky::everySecondRun()", "PASS   : Flaky::everySecondRun()",
            "PASS   : Flaky::cleanupTestCase()",
        };
        YXVERIFY2(verdictLines(r.out) == expected, r.out.c_str());
        YXVERIFY2(contains(r.out, "WARNING: Flaky::everySecondRun() Flaky: failed 1 of 2 runs, "
                                  "passed 1\n"),
                  r.out.c_str());
        YXCOMPARE(xpath(junit, "string(//properties/property[@name='flaky']/@value)"),
                  std::string("everySecondRun()"));
        const YxTestChildResult valid = run("/usr/bin/xmllint",
                                            { "--noout", "--schema", JUNIT_SCHEMA, junit });
        YXVERIFY2(valid.exitCode == 0, valid.err.c_str());
    }

    void aFailureWithoutRerunCounts_data()
    {
        YxTest::addColumn<YxString>("options");
        YxTest::addColumn<int>("exitCode");
        YxTest::addColumn<YxString>("verdicts"); // of everySecondRun, in order
        // One worker, so that the runs take their turns in order.
        YxTest::newRow("once") << YxString::fromLatin1("-j 1") << 1 << YxString::fromLatin1("F");
        // A failure among repeats stays a failure, and the item is flaky.
        YxTest::newRow("repeat 3") << YxString::fromLatin1("-j 1 --repeat 3") << 1
                                   << YxString::fromLatin1("FPF");
    }

    void aFailureWithoutRerunCounts()
    {
        YXFETCH(YxString, options);
        YXFETCH(int, exitCode);
        YXFETCH(YxString, verdicts);
        const std::string state = scratch + "/flaky-repeat.state";
        std::remove(state.c_str());
        std::vector<std::string> args;
        std::istringstream words(options.toUtf8().constData());
        std::string word;
        while (words >> word)
            args.push_back(word);
        args.push_back(FLAKY);
        const YxTestChildResult r = run(runner, args, { "RUNNER_FLAKY_STATE=" + state });
        YXVERIFY2(r.problem.empty(), r.problem.c_str());
        YXCOMPARE(r.exitCode, exitCode);
        std::string seen;
        for (const std::string &line : verdictLines(r.out)) {
            if (contains(line, "everySecondRun"))
                seen += line[0] == 'P' ? "P" : "F";
        }
        YXCOMPARE(seen, std::string(verdicts.toUtf8().constData()));
        const bool flaky = seen.find('P') != std::string::npos && seen.find('F') != std::string::npos;
        YXCOMPARE(contains(r.out, "Flaky: failed"), flaky);
    }

    void shuffleKeepsTheReportOrder()
    {
        const std::string program = selftests + "/verdicts/verdicts";
        const YxTestChildResult plain = run(runner, { "-j", "1", program });
        const std::string junit = scratch + "/shuffled.xml";
        const YxTestChildResult shuffled = run(runner, { "-j", "1", "--shuffle=7", "-o", "-,txt",
                                                         "-o", junit + ",junitxml", program });
        YXVERIFY2(contains(shuffled.err, "shuffle seed 7 (--shuffle=7 repeats this order)"),
                  shuffled.err.c_str());
        YXCOMPARE(xpath(junit, "string(//property[@name='shuffle seed']/@value)"), std::string("7"));
        YXCOMPARE(withoutTimes(shuffled.out), withoutTimes(plain.out));
        YXCOMPARE(shuffled.exitCode, plain.exitCode);
        // The order of execution is the seed's, and only the seed's.
        auto executionOrder = [&](const std::vector<std::string> &options) {
            const std::string order = scratch + "/order.txt";
            std::remove(order.c_str());
            std::vector<std::string> args{ "-j", "1", "--repeat", "4" };
            args.insert(args.end(), options.begin(), options.end());
            args.push_back(FLAKY);
            run(runner, args, { "RUNNER_ORDER_FILE=" + order,
                                "RUNNER_FLAKY_STATE=" + scratch + "/order.state" });
            return readFile(order);
        };
        const std::string declared = executionOrder({});
        YXCOMPARE(countOf(declared, "\n"), 8);
        YXCOMPARE(executionOrder({ "--shuffle=2" }), executionOrder({ "--shuffle=2" }));
        YXVERIFY(executionOrder({ "--shuffle=2" }) != declared);

        const YxTestChildResult chosen = run(runner, { "--shuffle", program });
        static const std::regex seed(R"(shuffle seed ([0-9]+) \(--shuffle=\1 repeats this order\))");
        YXVERIFY2(std::regex_search(chosen.err, seed), chosen.err.c_str());
    }

    // An interrupted run reports what finished and ends by the signal; the
    // workers it leaves behind do not count as crashes.
    void interruptedRunStillReports()
    {
        YxTestChildOptions options;
        options.unsetPrefixes = { "YXTEST_" };
        options.env = { "YXTEST_DISABLE_STACK_DUMP=1" };
        const std::string report = scratch + "/interrupted.txt";
        YxTestChildProcess child(runner, { "-j", "1", "-o", report + ",txt", CRASHES }, options);
        YXVERIFY2(child.problem.empty(), child.problem.c_str());
        // Without --timeout the run waits in hangs() for ever; what comes
        // before it takes a few milliseconds.
        sleep(2);
        kill(child.pid, SIGTERM);
        YXVERIFY(child.finish(30000));
        YXCOMPARE(child.signal, SIGTERM);
        const std::string text = readFile(report);
        YXVERIFY2(contains(text, "PASS   : Crashes::rows(two)\n"), text.c_str());
        YXVERIFY2(contains(text, "\nTotals: "), text.c_str());
        YXVERIFY2(!contains(text, "Crashes::hangs()"), text.c_str());
    }

    // A runner above ours drives it as it would drive the program: shards of
    // work items, a JUnit file, the premature-exit marker. The workers never
    // see these variables (they would shard their batches again).
    void runnerProtocolIsTheRunners()
    {
        const std::string junit = scratch + "/protocol.xml";
        const std::string status = scratch + "/protocol.status";
        const std::string premature = scratch + "/protocol.premature";
        const YxTestChildResult r = run(runner, { "-j", "2", FLAKY },
                                        { "TEST_TOTAL_SHARDS=2", "TEST_SHARD_INDEX=1",
                                          "TEST_SHARD_STATUS_FILE=" + status,
                                          "XML_OUTPUT_FILE=" + junit,
                                          "TEST_PREMATURE_EXIT_FILE=" + premature,
                                          "RUNNER_FLAKY_STATE=" + scratch + "/protocol.state" });
        YXVERIFY2(r.problem.empty(), r.problem.c_str());
        // The second of the two functions, on its first (failing) run.
        const std::vector<std::string> expected = {
            "PASS   : Flaky::initTestCase()", "FAIL!  : Flaky::everySecondRun()",
            "PASS   : Flaky::cleanupTestCase()",
        };
        YXVERIFY2(verdictLines(r.out) == expected, r.out.c_str());
        YXCOMPARE(r.exitCode, 1);
        YXCOMPARE(xpath(junit, "count(//testcase)"), std::string("3"));
        YXVERIFY(access(status.c_str(), F_OK) == 0);
        YXVERIFY(access(premature.c_str(), F_OK) != 0);
    }

    // On a terminal, stderr carries a progress line that ends cleared; when
    // stderr is no terminal there is none (mergedReportEqualsSingleRun
    // compares it with the program's own).
    void progressLineOnlyOnATerminal()
    {
        const std::string program = selftests + "/verdicts/verdicts";
        const YxTestChildResult r = run("/usr/bin/python3",
                                        { "-c", "import pty, sys; pty.spawn(sys.argv[1:])",
                                          runner, "-j", "2", "-o", scratch + "/progress.txt,txt",
                                          program });
        YXVERIFY2(r.problem.empty(), r.problem.c_str());
        static const std::regex line(R"(\r\x1b\[K\[[0-9]+/[0-9]+\] [0-9]+ failed, [0-9.]+s)");
        YXVERIFY2(std::regex_search(r.out, line), r.out.c_str());
        const size_t lastClear = r.out.rfind("\r\x1b[K");
        YXVERIFY2(lastClear != std::string::npos
                          && r.out.find_first_not_of("\r\n", lastClear + 4) == std::string::npos,
                  r.out.c_str());
    }

    void commandLineErrors_data()
    {
        YxTest::addColumn<YxString>("arguments");
        YxTest::addColumn<YxString>("message");
        const struct { const char *arguments, *message; } cases[] = {
            { "", "no test program given" },
            { "--frobnicate PROGRAM", "unknown option '--frobnicate'" },
            { "-j 0 PROGRAM", "-j needs a whole number of at least 1, not '0'" },
            { "--timeout soon PROGRAM", "--timeout needs a number of seconds above 0" },
            { "-o out,pdf PROGRAM", "output format must be one of txt, csv, lightxml, xml" },
            { "-o -,txt -o -,tap PROGRAM", "only one report can be written to standard output" },
            { "PROGRAM -- -o x,txt", "the program option -o cannot be used through the runner" },
            { "PROGRAM -- first", "program options after -- must be options" },
            // An option's value is not taken for a test function.
            { "PROGRAM -- -maxwarnings 0 first", "not test functions ('first')" },
            { "PROGRAM -- -maxwarnings", "the program option -maxwarnings needs a value" },
            { "PROGRAM first", "program options follow --" },
            { "/nonexistent/program", "cannot start the test program" },
        };
        for (const auto &c : cases) {
            YxTest::newRow(c.arguments)
                    << YxString::fromLatin1(c.arguments) << YxString::fromLatin1(c.message);
        }
    }

    void commandLineErrors()
    {
        YXFETCH(YxString, arguments);
        YXFETCH(YxString, message);
        std::vector<std::string> args;
        std::istringstream words(arguments.toUtf8().constData());
        std::string word;
        while (words >> word)
            args.push_back(word == "PROGRAM" ? std::string(FLAKY) : word);
        const YxTestChildResult r = run(runner, args);
        YXCOMPARE(r.exitCode, 1);
        YXVERIFY2(contains(r.err, message.toUtf8().constData()), r.err.c_str());
        YXCOMPARE(r.out, std::string());
    }
};

YXTEST_MAIN(TestRunner)
#include "tst_runner.yxmeta"
