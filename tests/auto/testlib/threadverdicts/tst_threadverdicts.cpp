// A worker thread's failures racing the test thread as it closes rows: in
// every one of many runs, each row has exactly one verdict, every failure is
// shown once and counted, and the totals and the exit code say the same.
#include <yxtestchildprocess.h>

#include <yxtest.h>

#include <yxobject.h>

#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <stdlib.h>

namespace {

const int rows = 200;
const int runs = 25;

struct RowVerdicts
{
    int passes = 0;
    int fails = 0;
};

// A verdict line: "PASS   : ThreadVerdicts::race(r12)", "FAIL!  : ...". row
// is the row's tag for a row of race(), else empty: a failure outside any row
// (of the function, or between functions). initTestCase and cleanupTestCase
// pass as rows of their own.
bool verdictLine(const std::string &line, bool *pass, std::string *row)
{
    static const std::regex verdict("^(PASS   |FAIL!  ): ThreadVerdicts::([A-Za-z]+)\\(([^)]*)\\)");
    std::smatch m;
    if (!std::regex_search(line, m, verdict))
        return false;
    *pass = m[1] == "PASS   ";
    *row = m[2] == "race" ? m[3].str() : std::string();
    return true;
}

// Checks one run's report; returns what is wrong with it, or "".
std::string problemsOf(const YxTestChildResult &r)
{
    std::map<std::string, RowVerdicts> verdicts;
    std::map<std::string, int> seen;  // "warning#n#" / "check#n#" -> times shown
    std::map<std::string, std::string> failedIn; // job text -> tag of its FAIL
    int functionFailures = 0;
    int passLines = 0; // rows of race() and the test-case slots
    int passed = -1, failed = -1;
    std::string problems;
    const std::regex job("(warning|check)#[0-9]+#");

    std::istringstream in(r.out);
    std::string line, lastFailTag;
    bool afterFail = false;
    while (std::getline(in, line)) {
        std::string tag;
        bool pass = false;
        const bool isVerdict = verdictLine(line, &pass, &tag);
        const bool isFail = isVerdict && !pass;
        if (isFail) {
            if (tag.empty())
                ++functionFailures;
            else
                ++verdicts[tag].fails;
            lastFailTag = tag;
        } else if (isVerdict) {
            ++passLines;
            if (!tag.empty())
                ++verdicts[tag].passes;
        }
        for (std::sregex_iterator m(line.begin(), line.end(), job), end; m != end; ++m) {
            const std::string text = m->str();
            ++seen[text];
            // A warning that became a failure is shown on the line after it.
            if (isFail || (afterFail && text.compare(0, 8, "warning#") == 0))
                failedIn[text] = lastFailTag;
        }
        afterFail = isFail;
        sscanf(line.c_str(), "Totals: %d passed, %d failed", &passed, &failed);
    }

    int failedRows = 0;
    for (int n = 0; n < rows; ++n) {
        const std::string tag = "r" + std::to_string(n);
        const RowVerdicts &v = verdicts[tag];
        if (v.passes + (v.fails ? 1 : 0) != 1 || v.passes > 1)
            problems += tag + ": " + std::to_string(v.passes) + " PASS, " + std::to_string(v.fails)
                    + " FAIL\n";
        failedRows += v.fails ? 1 : 0;

        const bool warning = n % 2 == 0;
        const std::string text = (warning ? "warning#" : "check#") + std::to_string(n) + "#";
        const bool posted = r.err.find("POSTED " + std::to_string(n) + "\n") != std::string::npos;
        if (seen[text] != (posted ? 1 : 0))
            problems += text + " shown " + std::to_string(seen[text]) + " times\n";
        if (!posted) {
            // The previous job's failure came before the body, which then
            // did not run: the row failed.
            if (!v.fails)
                problems += tag + " ran no body but did not fail\n";
            continue;
        }
        const auto where = failedIn.find(text);
        if (warning) {
            // Only row n declared it: as a failure it can belong to row n alone.
            if (where != failedIn.end() && where->second != tag)
                problems += text + " failed " + where->second + "\n";
        } else if (where == failedIn.end()) {
            problems += text + " is no failure\n";
        } else if (where->second != tag && where->second != "r" + std::to_string(n + 1)
                   && !where->second.empty()) {
            problems += text + " failed " + where->second + "\n";
        }
    }
    const int expectedFailed = failedRows + functionFailures;
    if (passed != passLines || failed != expectedFailed)
        problems += "totals " + std::to_string(passed) + " passed, " + std::to_string(failed)
                + " failed; the report shows " + std::to_string(passLines) + " and "
                + std::to_string(expectedFailed) + "\n";
    if (r.exitCode != (expectedFailed > 127 ? 127 : expectedFailed))
        problems += "exit code " + std::to_string(r.exitCode) + "\n";
    return problems;
}

} // namespace

class TestThreadVerdicts : public YxObject
{
    YX_OBJECT
private YX_SLOTS:
    void failuresRacingTheRowsEnd();
};

void TestThreadVerdicts::failuresRacingTheRowsEnd()
{
    YxTestChildOptions options;
    options.env = { "FIXTURE_ROWS=" + std::to_string(rows) };
    for (int run = 0; run < runs; ++run) {
        const YxTestChildResult r = yxRunChild(FIXTURE, { "-maxwarnings", "0" }, options);
        YXVERIFY2(r.problem.empty(), r.problem.c_str());
        const std::string problems = problemsOf(r);
        YXVERIFY2(problems.empty(), (problems + "in run " + std::to_string(run) + ":\n" + r.out).c_str());
    }
}

YXTEST_APPLESS_MAIN(TestThreadVerdicts)
#include "tst_threadverdicts.yxmeta"
