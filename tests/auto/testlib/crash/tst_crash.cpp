// Crash handler and watchdog, tested from outside: crash_fixture runs as a
// child process, and its standard error, exit status, terminating signal and
// report files are what a user of a crashing or hanging test would see.
#include <yxtest.h>
#include <yxtestchildprocess.h>
#include <yxtestsanitizer.h>

#include <yxobject.h>

#include <string>
#include <vector>

#include <dirent.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool contains(const std::string &text, const std::string &part)
{
    return text.find(part) != std::string::npos;
}

size_t countOf(const std::string &text, const std::string &part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

std::string readFile(const std::string &path)
{
    std::string text;
    FILE *f = fopen(path.c_str(), "rb");
    if (!f)
        return text;
    char chunk[4096];
    size_t n;
    while ((n = fread(chunk, 1, sizeof chunk, f)) > 0)
        text.append(chunk, n);
    fclose(f);
    return text;
}

// Core files allowed as far as the hard limit lets us, so that switching
// them off can be seen. Runs in the child, before exec.
void allowCoreFiles()
{
    struct rlimit core;
    if (getrlimit(RLIMIT_CORE, &core) == 0 && core.rlim_max != 0) {
        core.rlim_cur = core.rlim_max == RLIM_INFINITY ? 1 << 20 : core.rlim_max;
        setrlimit(RLIMIT_CORE, &core);
    }
}

// env entries are "NAME=value"; every YXTEST_ variable and PATH of our own
// environment are dropped first so that only the scenario's count.
YxTestChildOptions fixtureOptions(const std::vector<std::string> &env)
{
    YxTestChildOptions options;
    options.unsetPrefixes = { "YXTEST_", "PATH=" };
    options.env = { "PATH=/nonexistent" }; // unless env gives one
    options.env.insert(options.env.end(), env.begin(), env.end());
    options.timeoutMs = 20000;
    options.inChild = allowCoreFiles;
    return options;
}

// One run of the fixture that the test can talk to while it runs: wait for
// some output, send it signals, then collect the rest and its end.
class Child : public YxTestChildProcess
{
public:
    Child(const std::vector<std::string> &args, const std::vector<std::string> &env)
        : YxTestChildProcess(FIXTURE, args, fixtureOptions(env))
    {
    }

    // For failure messages: everything the child wrote.
    std::string report() const
    {
        return "exit " + std::to_string(exitCode) + ", signal " + std::to_string(signal)
                + "\n--- stdout:\n" + out + "\n--- stderr:\n" + err;
    }
};

// "Received signal 11 (SIGSEGV)" for the platform's number of the signal.
std::string receivedLine(int sig, const char *name)
{
    return "Received signal " + std::to_string(sig) + " (SIG" + name + ")";
}

// Parses the time line "\n         <function> function time: Nms, total time: Mms\n"
// that follows the given position.
struct RunTimes
{
    bool found = false;
    std::string function;
    long functionMs = -1;
    long totalMs = -1;
};

RunTimes runTimesAfter(const std::string &text, size_t from)
{
    RunTimes times;
    const std::string indent = "\n         ";
    if (from == std::string::npos || text.compare(from, indent.size(), indent) != 0)
        return times;
    const size_t nameStart = from + indent.size();
    const size_t nameEnd = text.find(" function time: ", nameStart);
    const size_t lineEnd = text.find('\n', nameStart);
    if (nameEnd == std::string::npos || lineEnd == std::string::npos || nameEnd > lineEnd)
        return times;
    times.function = text.substr(nameStart, nameEnd - nameStart);
    char tail[8];
    if (sscanf(text.c_str() + nameEnd, " function time: %ldms, total time: %ldms%1[\n]",
               &times.functionMs, &times.totalMs, tail) == 3)
        times.found = true;
    return times;
}

// A directory on PATH that offers gdb and nothing else, so that the choice
// of debugger does not depend on what else the machine has installed.
std::string gdbOnlyPath()
{
    static std::string dir;
    if (!dir.empty())
        return dir;
    const char *path = getenv("PATH");
    std::string found;
    for (const char *p = path ? path : ""; *p;) {
        const char *end = strchr(p, ':');
        const std::string entry(p, end ? size_t(end - p) : strlen(p));
        if (!entry.empty() && access((entry + "/gdb").c_str(), X_OK) == 0) {
            found = entry + "/gdb";
            break;
        }
        if (!end)
            break;
        p = end + 1;
    }
    if (found.empty())
        return dir;
    char tmpl[] = "/tmp/tst_crash_gdb_XXXXXX";
    if (!mkdtemp(tmpl))
        return dir;
    if (symlink(found.c_str(), (std::string(tmpl) + "/gdb").c_str()) != 0)
        return dir;
    dir = tmpl;
    return dir;
}

// A fresh directory, removed with its files when it goes out of scope.
class TemporaryDir
{
public:
    TemporaryDir()
    {
        char tmpl[] = "/tmp/tst_crash_XXXXXX";
        if (mkdtemp(tmpl))
            path = tmpl;
    }
    ~TemporaryDir()
    {
        if (path.empty())
            return;
        if (DIR *dir = opendir(path.c_str())) {
            while (dirent *entry = readdir(dir)) {
                if (strcmp(entry->d_name, ".") != 0 && strcmp(entry->d_name, "..") != 0)
                    unlink((path + "/" + entry->d_name).c_str());
            }
            closedir(dir);
        }
        rmdir(path.c_str());
    }
    TemporaryDir(const TemporaryDir &) = delete;
    TemporaryDir &operator=(const TemporaryDir &) = delete;

    std::string path;
};

const char *const noStackDump = "YXTEST_DISABLE_STACK_DUMP=1";

// xmllint on a report: empty when it validates against the JUnit schema,
// else its complaint.
std::string junitSchemaProblems(const std::string &path)
{
    const YxTestChildResult lint =
            yxRunChild("/usr/bin/xmllint", { "--noout", "--schema", JUNIT_SCHEMA, path });
    return lint.exitCode == 0 ? std::string() : lint.err + lint.problem;
}

std::string xpath(const std::string &path, const std::string &expression)
{
    std::string value = yxRunChild("/usr/bin/xmllint", { "--xpath", expression, path }).out;
    if (!value.empty() && value.back() == '\n')
        value.pop_back();
    return value;
}

} // namespace

class TestCrash : public YxObject
{
    YX_OBJECT
private YX_SLOTS:
    void fatalSignalsInTestFunctions();
    void signalsFromAnotherProcess();
    void signalOutsideTestFunctions();
    void stackTraceFromGdb();
    void noStackTraceWithoutDebugger();
    void hungDebuggerIsStopped();
    void pauseOnCrash();
    void functionTimeout();
    void invalidTimeoutMeansDefaultBudget();
    void manyQuickRowsNeverTimeOut();
    void reportFilesCompleteUpToCrash();
    void teamCityFailedTestFinishedAtCrash();
    void exitDuringRun();
    void uninstallRestoresDispositions();
    void secondRunInSameProcess();
    void watchdogOutlivesTheRun();
    void watchdogInForkedChild();
    void disableCoreDumps();
    void writeErrorsFailTheRun();
    void junitCompleteAfterCrash();
    void cleanupTestCase();
};

void TestCrash::fatalSignalsInTestFunctions()
{
    struct Case
    {
        const char *function;
        bool crashHandler;
        std::string expected; // what stderr starts with; empty: no report at all
        bool addressFollows;  // ", code N, for address 0x<16 digits>" comes next
        int signal;
    };
    const Case cases[] = {
        { "nullDereference", true,
          receivedLine(SIGSEGV, "SEGV") + ", code " + std::to_string(SEGV_MAPERR)
                  + ", for address 0x0000000000000000",
          false, SIGSEGV },
        { "callAbort", true, receivedLine(SIGABRT, "ABRT"), false, SIGABRT },
        // Needs the alternate stack: the thread's own stack is exhausted.
        { "stackOverflow", true, receivedLine(SIGSEGV, "SEGV"), true, SIGSEGV },
        { "stackOverflowOnWorker", true, receivedLine(SIGSEGV, "SEGV"), true, SIGSEGV },
        { "nullDereference", false, std::string(), false, SIGSEGV },
    };
    for (const Case &c : cases) {
        std::vector<std::string> args{ c.function };
        if (!c.crashHandler)
            args.push_back("-nocrashhandler");
        Child child(args, { noStackDump });
        YXVERIFY2(child.finish(), c.function);
        const std::string context = std::string(c.function) + ": " + child.report();
        YXVERIFY2(child.signal == c.signal, context.c_str());
        if (c.expected.empty()) {
            YXVERIFY2(!contains(child.err, "Received signal"), context.c_str());
            continue;
        }
        YXVERIFY2(child.err.compare(0, c.expected.size(), c.expected) == 0, context.c_str());
        size_t timesAt = c.expected.size();
        if (c.addressFollows) {
            unsigned code = 0;
            char address[17] = "";
            int consumed = 0;
            const int fields = sscanf(child.err.c_str() + timesAt,
                                      ", code %u, for address 0x%16[0-9a-f]%n", &code, address,
                                      &consumed);
            YXVERIFY2(fields == 2 && strlen(address) == 16, context.c_str());
            timesAt += size_t(consumed);
        }
        const RunTimes times = runTimesAfter(child.err, timesAt);
        YXVERIFY2(times.found, context.c_str());
        YXCOMPARE(times.function, std::string(c.function));
        YXVERIFY2(times.functionMs >= 0 && times.totalMs >= times.functionMs, context.c_str());
        // Exactly one report: the default action ended the process afterwards.
        YXCOMPARE(countOf(child.err, "Received signal"), size_t(1));
    }
}

void TestCrash::signalsFromAnotherProcess()
{
#ifdef YX_TEST_THREAD_SANITIZER
    // ThreadSanitizer holds an asynchronous signal back until the receiving
    // thread reaches one of its interceptors, and on a busy machine the
    // child's wait ended first: when the signal arrives is then not ours.
    YXSKIP("signals sent from outside are delivered late under ThreadSanitizer");
#endif
    struct Case
    {
        int signal;
        const char *name;
        bool debuggerAvailable;
    };
    // SIGINT never gets a stack trace, even when a debugger is at hand.
    const Case cases[] = { { SIGTERM, "TERM", false }, { SIGINT, "INT", true },
                           { SIGHUP, "HUP", false } };
    for (const Case &c : cases) {
        std::vector<std::string> env;
        if (c.debuggerAvailable) {
            if (gdbOnlyPath().empty())
                YXSKIP("gdb is not installed");
            env.push_back("PATH=" + gdbOnlyPath());
        } else {
            env.push_back(noStackDump);
        }
        Child child({ "waitForSignal" }, env);
        YXVERIFY2(child.waitForOutput(1, "ready\n"), child.report().c_str());
        YXVERIFY(kill(child.pid, c.signal) == 0);
        YXVERIFY2(child.finish(), child.report().c_str());
        const std::string context = std::string(c.name) + ": " + child.report();

        const std::string expected = receivedLine(c.signal, c.name) + " sent by PID "
                + std::to_string(getpid()) + " UID " + std::to_string(getuid());
        YXVERIFY2(child.err.compare(0, expected.size(), expected) == 0, context.c_str());
        const RunTimes times = runTimesAfter(child.err, expected.size());
        YXVERIFY2(times.found, context.c_str());
        YXCOMPARE(times.function, std::string("waitForSignal"));
        YXVERIFY2(!contains(child.err, "=== Stack trace ==="), context.c_str());
        YXVERIFY2(child.signal == c.signal, context.c_str());
    }
}

void TestCrash::signalOutsideTestFunctions()
{
    // An unknown function name is reported on stderr before anything runs.
    // While the child is stuck writing a name longer than the pipe holds,
    // no test function is current but the handler is in place.
    const std::string longName(100000, 'x');
    Child child({ longName }, { noStackDump });
    YXVERIFY2(child.waitForOutput(2, "Unknown test function: 'x"), child.report().c_str());
    YXVERIFY(kill(child.pid, SIGTERM) == 0);
    YXVERIFY2(child.finish(), child.report().c_str());

    const std::string expected = receivedLine(SIGTERM, "TERM") + " sent by PID "
            + std::to_string(getpid()) + " UID " + std::to_string(getuid());
    const size_t at = child.err.find(expected);
    YXVERIFY2(at != std::string::npos, child.report().c_str());
    const RunTimes times = runTimesAfter(child.err, at + expected.size());
    YXVERIFY2(times.found, child.report().c_str());
    YXCOMPARE(times.function, std::string("[Non-test]"));
    YXCOMPARE(child.signal, SIGTERM);
}

void TestCrash::stackTraceFromGdb()
{
    if (gdbOnlyPath().empty())
        YXSKIP("gdb is not installed");
    Child child({ "nullDereference" }, { "PATH=" + gdbOnlyPath() });
    YXVERIFY2(child.finish(60000), child.report().c_str());
    const std::string &err = child.err;
    const size_t begin = err.find("\n=== Stack trace ===\n");
    const size_t end = err.find("=== End of stack trace ===\n");
    YXVERIFY2(begin != std::string::npos && end != std::string::npos && begin < end,
              child.report().c_str());
    const std::string trace = err.substr(begin, end - begin);
    if (!contains(trace, "#0 ")
        && (contains(trace, "ptrace") || contains(trace, "Operation not permitted")
            || contains(trace, "not permitted")))
        YXSKIP("this machine does not let gdb attach to a running process");
    // The time line comes before the trace; the crashing frame is in the trace.
    YXVERIFY2(contains(err.substr(0, begin), "\n         nullDereference function time: "),
              child.report().c_str());
    YXVERIFY2(contains(trace, "writeThroughNull"), child.report().c_str());
    YXVERIFY2(child.signal == SIGSEGV, child.report().c_str());
}

void TestCrash::noStackTraceWithoutDebugger()
{
    struct Case
    {
        const char *what;
        std::vector<std::string> env;
    };
    const TemporaryDir empty;
    const std::string &emptyDir = empty.path;
    YXVERIFY(!emptyDir.empty());
    std::vector<Case> cases{ { "PATH without debuggers", { "PATH=" + emptyDir } } };
    if (!gdbOnlyPath().empty())
        cases.push_back({ "stack dump disabled", { "PATH=" + gdbOnlyPath(), noStackDump } });
    for (const Case &c : cases) {
        Child child({ "callAbort" }, c.env);
        YXVERIFY2(child.finish(), c.what);
        const std::string context = std::string(c.what) + ": " + child.report();
        YXVERIFY2(contains(child.err, receivedLine(SIGABRT, "ABRT")), context.c_str());
        YXVERIFY2(!contains(child.err, "Stack trace"), context.c_str());
        YXVERIFY2(child.signal == SIGABRT, context.c_str());
    }
}

void TestCrash::hungDebuggerIsStopped()
{
    // A "gdb" that never finishes: the crash report still ends, after the
    // debugger's time, and the signal still takes its course.
    const TemporaryDir dir;
    YXVERIFY(!dir.path.empty());
    const std::string gdb = dir.path + "/gdb";
    FILE *script = fopen(gdb.c_str(), "w");
    YXVERIFY(script);
    fputs("#!/bin/sh\nPATH=/usr/bin:/bin exec sleep 600\n", script);
    YXVERIFY(fclose(script) == 0 && chmod(gdb.c_str(), 0700) == 0);

    Child child({ "nullDereference" }, { "PATH=" + dir.path, "YXTEST_STACK_DUMP_TIMEOUT=300" });
    YXVERIFY2(child.finish(), child.report().c_str());
    const std::string expected = "\n=== Stack trace ===\n"
                                 "Debugger did not finish within 300 ms; stopped it.\n"
                                 "=== End of stack trace ===\n";
    YXVERIFY2(contains(child.err, expected), child.report().c_str());
    YXVERIFY2(child.signal == SIGSEGV, child.report().c_str());
}

void TestCrash::pauseOnCrash()
{
    Child child({ "nullDereference" }, { noStackDump, "YXTEST_PAUSE_ON_CRASH=1" });
    const std::string pausing = "Pausing process " + std::to_string(child.pid) + " for debugging\n";
    YXVERIFY2(child.waitForOutput(2, pausing), child.report().c_str());
    YXVERIFY2(child.waitForStop(), child.report().c_str());
    // Resumed, the crash takes its normal course.
    YXVERIFY(kill(child.pid, SIGCONT) == 0);
    YXVERIFY2(child.finish(), child.report().c_str());
    YXVERIFY2(child.signal == SIGSEGV, child.report().c_str());
    YXVERIFY2(child.err.find(pausing) > child.err.find("nullDereference function time: "),
              child.report().c_str());
}

void TestCrash::functionTimeout()
{
    // With and without the crash handler: the watchdog does not depend on it.
    for (const bool crashHandler : { true, false }) {
        std::vector<std::string> args{ "passing", "sleepTooLong" };
        if (!crashHandler)
            args.push_back("-nocrashhandler");
        Child child(args, { noStackDump, "YXTEST_FUNCTION_TIMEOUT=300" });
        YXVERIFY2(child.finish(), child.report().c_str());
        const std::string context =
                std::string(crashHandler ? "handler: " : "-nocrashhandler: ") + child.report();
        YXVERIFY2(child.elapsedMs < 5000, context.c_str());
        YXVERIFY2(contains(child.out, "Test function timed out"), context.c_str());

        // The time line comes first on stderr.
        const RunTimes times = runTimesAfter(child.err, 0);
        YXVERIFY2(times.found, context.c_str());
        YXCOMPARE(times.function, std::string("sleepTooLong"));
        YXVERIFY2(times.functionMs >= 290 && times.functionMs < 5000, context.c_str());

        // The fatal message closed the report before the process ended.
        YXVERIFY2(contains(child.out, "PASS   : CrashScenarios::passing()"), context.c_str());
        YXVERIFY2(contains(child.out, "Totals: "), context.c_str());
        YXVERIFY2(contains(child.out, "********* Finished testing of CrashScenarios"),
                  context.c_str());

        // A fatal message aborts; only the handler reports that.
        YXVERIFY2(child.signal == SIGABRT, context.c_str());
        YXCOMPARE(contains(child.err, receivedLine(SIGABRT, "ABRT")), crashHandler);
    }
}

void TestCrash::invalidTimeoutMeansDefaultBudget()
{
    for (const char *value : { "0", "-5", "soon" }) {
        Child child({ "sleepBriefly" }, { noStackDump, std::string("YXTEST_FUNCTION_TIMEOUT=") + value });
        YXVERIFY2(child.finish(), value);
        const std::string context = std::string(value) + ": " + child.report();
        YXVERIFY2(child.exitCode == 0, context.c_str());
        YXVERIFY2(!contains(child.out + child.err, "timed out"), context.c_str());
    }
}

void TestCrash::manyQuickRowsNeverTimeOut()
{
    // Fourteen rows of 60 ms: together far over the budget, each well within.
    Child child({ "quickRows" }, { noStackDump, "YXTEST_FUNCTION_TIMEOUT=300" });
    YXVERIFY2(child.finish(), child.report().c_str());
    YXVERIFY2(child.exitCode == 0, child.report().c_str());
    YXCOMPARE(countOf(child.out, "PASS   : CrashScenarios::quickRows("), size_t(14));
    YXVERIFY2(!contains(child.out + child.err, "timed out"), child.report().c_str());
}

void TestCrash::reportFilesCompleteUpToCrash()
{
    const TemporaryDir temporary;
    const std::string &dir = temporary.path;
    YXVERIFY(!dir.empty());
    struct Format
    {
        const char *name;
        const char *file;
        const char *passed;  // what the file holds for the passing function
        const char *started; // what shows that the crashing function began, if anything
        const char *closing; // written only at the end of a run
    };
    const Format formats[] = {
        { "txt", "plain.txt", "PASS   : CrashScenarios::passing()", nullptr, "Totals: " },
        { "txt", "second.txt", "PASS   : CrashScenarios::passing()", nullptr, "Totals: " },
        { "xml", "report.xml", "<TestFunction name=\"passing\">",
          "<TestFunction name=\"nullDereference\">", "</TestCase>" },
        { "teamcity", "report.teamcity", "##teamcity[testFinished name='passing", nullptr,
          "testSuiteFinished" },
        { "tap", "report.tap", "ok 2 - passing()", nullptr, "# tests " },
    };

    std::vector<std::string> args{ "passing", "nullDereference" };
    for (const Format &f : formats) {
        args.push_back("-o");
        args.push_back(dir + "/" + f.file + "," + f.name);
    }
    Child child(args, { noStackDump });
    YXVERIFY2(child.finish(), child.report().c_str());
    YXVERIFY2(child.signal == SIGSEGV, child.report().c_str());
    for (const Format &f : formats) {
        const std::string path = dir + "/" + f.file;
        const std::string text = readFile(path);
        const std::string context = path + ":\n" + text + "\n" + child.report();
        YXVERIFY2(contains(text, f.passed), context.c_str());
        YXVERIFY2(!f.started || contains(text, f.started), context.c_str());
        // Cut off by the crash: the end of the run is never written.
        YXVERIFY2(!contains(text, f.closing), context.c_str());
    }
}

void TestCrash::teamCityFailedTestFinishedAtCrash()
{
    // A failed row stays open for what its cleanup logs; a crash before the
    // row ends still finishes its test.
    const TemporaryDir temporary;
    YXVERIFY(!temporary.path.empty());
    const std::string path = temporary.path + "/report.teamcity";
    Child child({ "failThenCrash", "-o", path + ",teamcity" }, { noStackDump });
    YXVERIFY2(child.finish(), child.report().c_str());
    YXVERIFY2(child.signal == SIGSEGV, child.report().c_str());
    const std::string text = readFile(path);
    const std::string context = text + "\n" + child.report();
    YXVERIFY2(contains(text, "##teamcity[testFailed name='failThenCrash()'"), context.c_str());
    const std::string finished =
            "##teamcity[testFinished name='failThenCrash()' flowId='CrashScenarios']\n";
    YXVERIFY2(text.size() >= finished.size()
                      && text.compare(text.size() - finished.size(), finished.size(), finished) == 0,
              context.c_str());
    YXCOMPARE(countOf(text, "testFinished name='failThenCrash()'"), size_t(1));
}

void TestCrash::exitDuringRun()
{
    // exit() from a test: the run is a failure whatever status exit() was
    // given, and every report is completed as at the end of a run.
    const TemporaryDir temporary;
    const std::string &dir = temporary.path;
    YXVERIFY(!dir.empty());
    struct Format
    {
        const char *name;
        const char *file;
        const char *failure; // the exit, reported as a failure of callExit
        const char *closing; // written only at the end of a run
    };
    const Format formats[] = {
        { "txt", "plain.txt", "FAIL!  : CrashScenarios::callExit() exit() called while the test "
                              "was running", "Totals: 1 passed, 2 failed, 0 skipped" },
        { "xml", "report.xml", "exit() called while the test was running", "</TestCase>" },
        { "junitxml", "report.junitxml", "exit() called while the test was running",
          "</testsuite>" },
        { "teamcity", "report.teamcity", "testFailed name='callExit()'", "testSuiteFinished" },
        { "tap", "report.tap", "not ok 3 - callExit()", "1..3\n" },
    };
    std::vector<std::string> args{ "failing", "callExit", "passing" };
    for (const Format &f : formats) {
        args.push_back("-o");
        args.push_back(dir + "/" + f.file + "," + f.name);
    }
    Child child(args, { noStackDump });
    YXVERIFY2(child.finish(), child.report().c_str());
    YXVERIFY2(child.exitCode == 2, child.report().c_str());
    for (const Format &f : formats) {
        const std::string path = dir + "/" + f.file;
        const std::string text = readFile(path);
        const std::string context = path + ":\n" + text + "\n" + child.report();
        YXVERIFY2(contains(text, f.failure), context.c_str());
        YXVERIFY2(contains(text, f.closing), context.c_str());
        // Nothing runs after the exit.
        YXVERIFY2(!contains(text, "passing"), context.c_str());
    }

    // From another thread, while the test thread waits for it.
    Child worker({ "callExitOnWorker", "passing" }, { noStackDump });
    YXVERIFY2(worker.finish(), worker.report().c_str());
    YXVERIFY2(worker.exitCode == 1, worker.report().c_str());
    YXVERIFY2(contains(worker.out, "FAIL!  : CrashScenarios::callExitOnWorker() exit() called "
                                   "while the test was running\nTotals: 1 passed, 1 failed"),
              worker.report().c_str());
}

void TestCrash::uninstallRestoresDispositions()
{
    struct Case
    {
        const char *function;
        const char *expected;
    };
    // A handler the test installed meanwhile stays; ours goes, and the
    // program's own alternate signal stack is back.
    const Case cases[] = {
        { "passing", "after run: SIGSEGV default, SIGTERM default\n"
                     "after run: alternate stack own\n" },
        { "installOwnHandler", "after run: SIGSEGV own, SIGTERM default\n" },
    };
    for (const Case &c : cases) {
        Child child({ c.function }, { noStackDump });
        YXVERIFY2(child.finish(), c.function);
        const std::string context = std::string(c.function) + ": " + child.report();
        YXVERIFY2(child.exitCode == 0, context.c_str());
        YXVERIFY2(contains(child.out, c.expected), context.c_str());
    }
}

void TestCrash::secondRunInSameProcess()
{
    // The second run installs the handler again; a crash there must end the
    // process once, not loop between a handler left over from the first run
    // and the signal it raises again.
    Child child({ "passing" }, { noStackDump, "CRASH_FIXTURE_SECOND_RUN=nullDereference" });
    YXVERIFY2(child.finish(10000), child.report().c_str());
    YXVERIFY2(child.signal == SIGSEGV, child.report().c_str());
    YXCOMPARE(countOf(child.err, "Received signal"), size_t(1));
    YXVERIFY2(contains(child.err, "nullDereference function time: "), child.report().c_str());
}

// The watchdog thread of the first run stays for the rest of the process:
// it must not end the process while no row runs, however long that takes,
// and must still time out a row of a later run, also one in a child forked
// from the process, which has no thread of the parent's.
namespace {

void checkWatchdogOutlivesTheRun(bool forked)
{
    std::vector<std::string> env{ noStackDump, "YXTEST_FUNCTION_TIMEOUT=300",
                                  "CRASH_FIXTURE_PAUSE_MS=900",
                                  "CRASH_FIXTURE_SECOND_RUN=sleepTooLong" };
    if (forked)
        env.push_back("CRASH_FIXTURE_FORK=1");
    Child child({ "passing" }, env);
    YXVERIFY2(child.finish(), child.report().c_str());
    if (forked) {
        YXVERIFY2(child.exitCode == 0, child.report().c_str());
        YXVERIFY2(contains(child.out, "forked run: signal " + std::to_string(SIGABRT)),
                  child.report().c_str());
    } else {
        YXVERIFY2(child.signal == SIGABRT, child.report().c_str());
    }
    // The pause came and went: the first run printed its state before it.
    YXVERIFY2(contains(child.out, "after run: core file limit"), child.report().c_str());
    YXCOMPARE(countOf(child.out, "Test function timed out"), size_t(1));
    const RunTimes times = runTimesAfter(child.err, 0);
    YXVERIFY2(times.found, child.report().c_str());
    YXCOMPARE(times.function, std::string("sleepTooLong"));
    YXVERIFY2(times.functionMs >= 290 && times.functionMs < 5000, child.report().c_str());
}

} // namespace

void TestCrash::watchdogOutlivesTheRun()
{
    checkWatchdogOutlivesTheRun(false);
}

void TestCrash::watchdogInForkedChild()
{
#ifdef YX_TEST_THREAD_SANITIZER
    YXSKIP("ThreadSanitizer ends a forked child of a threaded process that starts a thread");
#endif
    checkWatchdogOutlivesTheRun(true);
}

void TestCrash::disableCoreDumps()
{
    struct rlimit core;
    YXVERIFY(getrlimit(RLIMIT_CORE, &core) == 0);
    if (core.rlim_max == 0)
        YXSKIP("core files are off for this process tree already");
    struct Case
    {
        const char *env;
        const char *expected;
    };
    const Case cases[] = {
        { "YXTEST_DISABLE_CORE_DUMP=1", "after run: core file limit zero\n" },
        { "YXTEST_DISABLE_CORE_DUMP=0", "after run: core file limit not zero\n" },
        { "YXTEST_DISABLE_CORE_DUMP=yes", "after run: core file limit not zero\n" },
    };
    for (const Case &c : cases) {
        Child child({ "passing" }, { noStackDump, c.env });
        YXVERIFY2(child.finish(), c.env);
        const std::string context = std::string(c.env) + ": " + child.report();
        YXVERIFY2(child.exitCode == 0, context.c_str());
        YXVERIFY2(contains(child.out, c.expected), context.c_str());
    }
}

// A passing run whose report cannot be written completely (a full disk)
// names the report on standard error and does not exit 0; a report written
// in full changes nothing.
void TestCrash::writeErrorsFailTheRun()
{
    if (access("/dev/full", W_OK) != 0)
        YXSKIP("/dev/full is not available");
    for (const char *format : { "txt", "xml", "lightxml", "junitxml", "tap", "teamcity", "csv" }) {
        Child child({ "passing", "-o", std::string("/dev/full,") + format, "-o", "/dev/null,txt" },
                    { noStackDump });
        YXVERIFY2(child.finish(), format);
        const std::string context = std::string(format) + ": " + child.report();
        // CSV writes only benchmark results: nothing failed to be written.
        const bool wrote = strcmp(format, "csv") != 0;
        YXVERIFY2((child.exitCode != 0) == wrote, context.c_str());
        YXVERIFY2(contains(child.err, "Unable to write the complete report to /dev/full") == wrote,
                  context.c_str());
        YXVERIFY2(!contains(child.err, "/dev/null"), context.c_str());
    }
    // The message names the file written, "%c" expanded.
    const TemporaryDir dir;
    const std::string file = dir.path + "/CrashScenarios.txt";
    YXVERIFY(!dir.path.empty() && symlink("/dev/full", file.c_str()) == 0);
    Child child({ "passing", "-o", dir.path + "/%c.txt,txt" }, { noStackDump });
    YXVERIFY2(child.finish(), child.report().c_str());
    YXVERIFY2(contains(child.err, "Unable to write the complete report to " + file + "\n"),
              child.report().c_str());
}

// The JUnit report is written at the end of a run; a run that a signal or
// the watchdog ends must still leave a complete, valid document: every
// finished test case, the one that was running with an error that names
// what ended it, and counts that match the elements.
void TestCrash::junitCompleteAfterCrash()
{
    const TemporaryDir temporary;
    YXVERIFY(!temporary.path.empty());
    struct Case
    {
        const char *function;
        std::vector<std::string> env;
        int signal;
        const char *crashedCase;
        const char *error;
        const char *tests, *failures, *errors;
    };
    const Case cases[] = {
        { "crashInRow", {}, SIGSEGV, "crashInRow(crashes)",
          "Received signal 11 (SIGSEGV) in crashInRow(crashes)", "4", "1", "1" },
        { "callAbort", {}, SIGABRT, "callAbort", "Received signal 6 (SIGABRT) in callAbort", "3",
          "0", "1" },
        { "sleepTooLong", { "YXTEST_FUNCTION_TIMEOUT=300" }, SIGABRT, "sleepTooLong",
          "Test function timed out", "3", "0", "1" },
    };
    for (const Case &c : cases) {
        const std::string path = temporary.path + "/" + c.function + ".xml";
        std::vector<std::string> env = c.env;
        env.push_back(noStackDump);
        Child child({ "passing", c.function, "-o", path + ",junitxml" }, env);
        YXVERIFY2(child.finish(), child.report().c_str());
        const std::string context = std::string(c.function) + ":\n" + readFile(path) + "\n"
                + child.report();
        YXVERIFY2(child.signal == c.signal, context.c_str());

        const std::string problems = junitSchemaProblems(path);
        YXVERIFY2(problems.empty(), (problems + context).c_str());
        YXCOMPARE(xpath(path, "string(/testsuite/@tests)"), std::string(c.tests));
        YXCOMPARE(xpath(path, "string(/testsuite/@failures)"), std::string(c.failures));
        YXCOMPARE(xpath(path, "string(/testsuite/@errors)"), std::string(c.errors));
        YXCOMPARE(xpath(path, "count(//testcase)"), std::string(c.tests));
        YXCOMPARE(xpath(path, "count(//failure)"), std::string(c.failures));
        YXCOMPARE(xpath(path, "count(//error)"), std::string(c.errors));
        YXCOMPARE(xpath(path, "string(//testcase[2]/@name)"), std::string("passing"));
        const std::string crashed = "//testcase[@name='" + std::string(c.crashedCase) + "']";
        YXCOMPARE(xpath(path, "string(" + crashed + "/error/@message)"), std::string(c.error));
    }

    // What the crashed row had gathered is kept with it.
    const std::string path = temporary.path + "/crashInRow.xml";
    YXCOMPARE(xpath(path, "string(//testcase[@name='crashInRow(crashes)']/system-out)"),
              std::string("\n      about to crash\n    "));
    YXCOMPARE(xpath(path, "string(//testcase[@name='crashInRow(crashes)']/system-err)"),
              std::string("\n      a warning before the crash\n    "));
    YXCOMPARE(xpath(path, "string(//testcase[@name='crashInRow(fails)']/failure/@message)"),
              std::string("'row != 0' returned FALSE. (the first row fails)"));
}

void TestCrash::cleanupTestCase()
{
    const std::string dir = gdbOnlyPath();
    if (!dir.empty()) {
        unlink((dir + "/gdb").c_str());
        rmdir(dir.c_str());
    }
}

YXTEST_APPLESS_MAIN(TestCrash)
#include "tst_crash.yxmeta"
