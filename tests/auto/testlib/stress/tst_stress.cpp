// tst_stress.cpp - worker threads log into every report format at once while
// the test thread checks and moves from row to row. Each report is read back
// by a consumer of its format (readback.py) and every message must arrive
// exactly once, in the row that logged it, with nothing torn or duplicated.
#include <yxtest.h>
#include <yxobject.h>

#include <yxtestchildprocess.h>
#include <yxtesttext.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

const int rows = 6;
const int threads = 4;
const int messagesPerThread = 300;
const char *const suffix = " <&\"'>";

struct Format
{
    const char *name;
    const char *extension;
    const char *consumerArgument; // the schema or reader a consumer needs
};

const Format formats[] = {
    { "txt", "txt", nullptr },
    { "xml", "xml", nullptr },
    { "lightxml", "lightxml", nullptr },
    { "junitxml", "junit.xml", JUNIT_SCHEMA },
    { "tap", "tap", TAPREAD },
    { "teamcity", "teamcity", nullptr },
};

std::string reportPath(int run, const Format &format)
{
    return std::string(WORK_DIR) + "/stress_" + std::to_string(run) + "." + format.extension;
}

// What a consumer made of one report: every problem it saw, and how often
// each expected message arrived ("stress-<row>-<thread>-<i>"). A message with
// a torn or mis-escaped text counts as a problem.
struct Reading
{
    std::vector<std::string> problems;
    std::map<std::string, int> seen;
};

Reading readBack(const Format &format, const std::string &path)
{
    std::vector<std::string> args{ READBACK, format.name, path };
    if (format.consumerArgument)
        args.push_back(format.consumerArgument);
    const YxTestChildResult run = yxRunChild(PYTHON3, args);
    Reading reading;
    if (run.exitCode != 0 || !run.problem.empty()) {
        reading.problems.push_back("reader failed: " + run.problem + run.err);
        return reading;
    }
    for (const std::string &fact : splitLines(run.out)) {
        if (fact.rfind("problem ", 0) == 0) {
            reading.problems.push_back(fact.substr(8));
        } else if (fact.rfind("message ", 0) == 0) {
            const std::string text = fact.substr(8);
            const size_t cut = text.find(' ');
            if (text.rfind("stress-", 0) != 0 || cut == std::string::npos
                || text.substr(cut) != suffix)
                reading.problems.push_back("unexpected message text: " + text);
            else
                ++reading.seen[text.substr(0, cut)];
        }
    }
    return reading;
}

// The first message that did not arrive exactly once, or "".
std::string firstMiscount(const Reading &reading)
{
    for (int row = 0; row < rows; ++row) {
        for (int t = 0; t < threads; ++t) {
            for (int i = 0; i < messagesPerThread; ++i) {
                const std::string key = "stress-" + std::to_string(row) + "-" + std::to_string(t)
                        + "-" + std::to_string(i);
                const auto found = reading.seen.find(key);
                const int count = found == reading.seen.end() ? 0 : found->second;
                if (count != 1)
                    return key + " arrived " + std::to_string(count) + " times";
            }
        }
    }
    if (reading.seen.size() != size_t(rows * threads * messagesPerThread))
        return "unexpected extra messages";
    return std::string();
}

} // namespace

class TestStress : public YxObject
{
    YX_OBJECT

private YX_SLOTS:
    void everyReportGetsEveryMessageOnce_data()
    {
        YxTest::addColumn<int>("run");
        // Several runs: a race shows in some runs and not in others.
        for (int run = 0; run < 4; ++run)
            YxTest::newRow(("run " + std::to_string(run)).c_str()) << run;
    }

    void everyReportGetsEveryMessageOnce()
    {
        YXFETCH(int, run);
        std::vector<std::string> args{ "-maxwarnings", "0" };
        for (const Format &format : formats) {
            args.push_back("-o");
            args.push_back(reportPath(run, format) + "," + format.name);
        }
        YxTestChildOptions options;
        options.env = { "STRESS_ROWS=" + std::to_string(rows),
                        "STRESS_THREADS=" + std::to_string(threads),
                        "STRESS_MESSAGES=" + std::to_string(messagesPerThread) };
        const YxTestChildResult child = yxRunChild(SCENARIO, args, options);
        YXVERIFY2(child.problem.empty(), child.problem.c_str());
        YXCOMPARE(child.signal, 0);
        YXCOMPARE(child.exitCode, 0);

        for (const Format &format : formats) {
            const Reading reading = readBack(format, reportPath(run, format));
            const std::string where = std::string(format.name) + ": ";
            YXVERIFY2(reading.problems.empty(),
                      (where + (reading.problems.empty() ? "" : reading.problems.front())).c_str());
            const std::string miscount = firstMiscount(reading);
            YXVERIFY2(miscount.empty(), (where + miscount).c_str());
        }
        for (const Format &format : formats)
            std::remove(reportPath(run, format).c_str());
    }

    void plainTextNamesTheRowThatLogged()
    {
        // Each worker logs while its row is current; the row it is reported
        // under must be that row, never a neighbour or a torn mix.
        const std::string path = std::string(WORK_DIR) + "/stress_rows.txt";
        YxTestChildOptions options;
        options.env = { "STRESS_ROWS=" + std::to_string(rows), "STRESS_THREADS=4",
                        "STRESS_MESSAGES=100" };
        const YxTestChildResult child =
                yxRunChild(SCENARIO, { "-maxwarnings", "0", "-o", path + ",txt" }, options);
        YXCOMPARE(child.exitCode, 0);
        FILE *file = std::fopen(path.c_str(), "rb");
        YXVERIFY(file);
        std::string text;
        char buffer[65536];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
            text.append(buffer, n);
        std::fclose(file);
        std::remove(path.c_str());
        int warnings = 0;
        for (const std::string &line : splitLines(text)) {
            const std::string label = "YXWARN : StressScenario::concurrentMessages(row ";
            if (line.rfind(label, 0) != 0)
                continue;
            ++warnings;
            const std::string row = line.substr(label.size(), line.find(')') - label.size());
            const std::string expected = ") stress-" + row + "-";
            YXVERIFY2(line.find(expected) == line.find(')'), line.c_str());
        }
        YXCOMPARE(warnings, rows * 4 * 100);
    }
};

YXTEST_MAIN(TestStress)
#include "tst_stress.yxmeta"
