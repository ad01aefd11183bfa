// The TAP and TeamCity reports as their consumers read them.
//
// Every selftest scenario and the scenario beside this file run as child
// processes with -tap and -teamcity. Each TAP report is read by Perl's
// TAP::Parser (through tapread.pl), which must find no parse error and a
// plan that matches the test lines; each TeamCity report is read line by
// line by a strict service-message reader (names, attributes, escapes,
// flow ids, started/finished pairs).
#include <yxtest.h>
#include <yxtestchildprocess.h>
#include <yxtesttext.h>
#include <yxobject.h>
#include <yxtaptestlogger.h>
#include <yxteamcitylogger.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Both directories are macros that the build must define. A scenario x has its source at
// selftestSources/x/tst_x.cpp and its program at selftestBinaries/x/x, and selftestScenarios() and
// runWithReport() rely on that layout.
const std::string selftestSources = SELFTEST_SOURCE_DIR;
const std::string selftestBinaries = SELFTEST_BINARY_DIR;

// Builds a path in a sibling of the selftest binaries' directory. That directory has to exist
// already, since nothing here creates it, and callers remove what they write there.
std::string scratchPath(const std::string &name)
{
    return selftestBinaries + "/../tapteamcity/" + name;
}

// Runs program with args. The environment is the parent's without YXTEST_
// variables, in the C locale.
YxTestChildResult runChild(const std::string &program, const std::vector<std::string> &args,
                           const std::vector<std::string> &env = {})
{
    YxTestChildOptions options;
    // These are prefixes: "YXTEST_" and "LC_" cover whole families of variables, while the '=' in
    // "YX_MESSAGE_PATTERN=" ends the name so that just this one variable fits. A pattern or locale
    // inherited from the parent would change the texts that are compared below.
    options.unsetPrefixes = { "YXTEST_", "YX_MESSAGE_PATTERN=", "LC_", "LANG" };
    options.env = { "YXTEST_DISABLE_STACK_DUMP=1", "LC_ALL=C" };
    // The caller's entries follow the two defaults. fatalAfterLastFailure() uses this to hand its
    // own variable to a single child.
    options.env.insert(options.env.end(), env.begin(), env.end());
    return yxRunChild(program, args, options);
}

// What TAP::Parser made of a report (see tapread.pl for the facts).
struct TapReading
{
    struct Test
    {
        int number;
        bool ok;
        std::string directive; // "SKIP", "TODO" or empty
        std::string description;
    };
    std::vector<std::string> errors;
    std::vector<std::string> unknown;
    // Stays -1 when the reader reports no plan, so a missing plan can be told from a plan of 0.
    int planned = -1;
    int run = -1;
    std::vector<Test> tests;
    // Paths are flattened to one string, for example "extensions.messages[0].message" for the
    // first message of a test's block.
    std::map<int, std::map<std::string, std::string>> yaml; // test number -> path -> value
    // Holds trouble with the Perl child itself, including what it wrote on standard error.
    // tapProblems() starts from it, so a reading that failed cannot pass as a report without
    // faults.
    std::string problem;

    // Returns the first match, or null when there is none. The pointer refers into tests, so it is
    // valid only while this reading lives and the vector is left unchanged.
    const Test *find(const std::string &description) const
    {
        for (const Test &test : tests) {
            if (test.description == description)
                return &test;
        }
        return nullptr;
    }
    // find() stops at the first match and so cannot show duplicates; this count is how a row
    // written twice is noticed.
    int countOf(const std::string &description) const
    {
        int n = 0;
        for (const Test &test : tests)
            n += test.description == description;
        return n;
    }
    // An absent block or path gives a placeholder that starts with '<' instead of an error.
    // Comparisons then print what was missing, and moreMessagesThanALineHolds() takes the '<' as
    // the end of the message list.
    std::string value(int number, const std::string &path) const
    {
        const auto t = yaml.find(number);
        if (t == yaml.end())
            return "<no yaml>";
        const auto v = t->second.find(path);
        return v == t->second.end() ? "<no " + path + ">" : v->second;
    }
};

// Writes the report to a scratch file, lets tapread.pl parse it, and rebuilds the reading from the
// facts printed one per line as a kind, a space and the rest. Lines of another kind are ignored.
TapReading readTap(const std::string &tap)
{
    TapReading reading;
    const std::string path = scratchPath("report" + std::to_string(getpid()) + ".tap");
    {
        // The inner block closes the stream, and so flushes it, before Perl opens the file. Binary
        // mode keeps the bytes as the logger wrote them.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << tap;
    }
    const YxTestChildResult perl = runChild("/usr/bin/perl", { TAPREAD, path });
    std::remove(path.c_str());
    reading.problem = perl.problem;
    // Output on standard error counts as a problem even if the child otherwise ended normally, so
    // a Perl warning is not lost.
    if (!perl.err.empty())
        reading.problem += perl.err;
    for (const std::string &line : splitLines(perl.out)) {
        std::istringstream in(line);
        std::string kind;
        in >> kind;
        // The kind and one space are cut off: "plan 12" has a kind of 4 characters, so the rest
        // starts at 5 and is "12". A line holding nothing but its kind gets an empty rest, which
        // avoids a substr() past the end.
        std::string rest = line.size() > kind.size() ? line.substr(kind.size() + 1) : "";
        if (kind == "error") {
            reading.errors.push_back(rest);
        } else if (kind == "unknown") {
            reading.unknown.push_back(rest);
        } else if (kind == "plan") {
            reading.planned = std::stoi(rest);
        } else if (kind == "run") {
            reading.run = std::stoi(rest);
        } else if (kind == "test") {
            TapReading::Test test;
            // stoi() stops at the first character that is not a digit, so the number can be read
            // before it is cut off in the next step.
            test.number = std::stoi(rest);
            rest = rest.substr(rest.find(' ') + 1);
            test.ok = startsWith(rest, "ok ");
            // Skips "ok " (3 characters) or "not ok " (7). What remains is "SKIP - f()" with a
            // directive or "- f()" without one.
            rest = rest.substr(test.ok ? 3 : 7);
            // The first "- " is the separator, so later ones stay in the description. For "SKIP -
            // f()" it is at 5: the directive is the 4 characters before the space and the
            // description starts at 7. For "- f()" it is at 0 and the directive is empty.
            const size_t dash = rest.find("- ");
            test.directive = rest.substr(0, dash == 0 ? 0 : dash - 1);
            test.description = rest.substr(dash + 2);
            reading.tests.push_back(test);
        } else if (kind == "yaml") {
            const int number = std::stoi(rest);
            rest = rest.substr(rest.find(' ') + 1);
            // Only the first space separates path from value, so a value may hold spaces: "4
            // message two words" stores "two words" under "message" for test 4.
            const size_t space = rest.find(' ');
            reading.yaml[number][rest.substr(0, space)] = rest.substr(space + 1);
        }
    }
    return reading;
}

// The faults a consumer would show: parse errors, a missing or wrong plan,
// test numbers out of sequence, stray lines that are neither TAP nor the
// indented comments the format writes after a test line.
std::string tapProblems(const TapReading &reading)
{
    // The result is empty exactly when no fault was found, which is what the callers test for.
    std::string problems = reading.problem;
    for (const std::string &error : reading.errors)
        problems += "parse error: " + error + "\n";
    if (reading.planned < 0)
        problems += "no plan\n";
    else if (reading.planned != reading.run)
        problems += "plan " + std::to_string(reading.planned) + ", but "
            + std::to_string(reading.run) + " tests\n";
    // Numbers must run 1, 2, 3 in the order of the lines. With tests 1 and 3, the second one is
    // reported because 2 was due.
    for (size_t i = 0; i < reading.tests.size(); ++i) {
        if (reading.tests[i].number != int(i) + 1)
            problems += "test " + std::to_string(reading.tests[i].number) + " out of sequence\n";
    }
    for (const std::string &line : reading.unknown) {
        // TAP::Parser takes a line as a comment only if '#' is in the first column, so the
        // indented continuation lines arrive as unknown and have to be let through here.
        if (!startsWith(line, "  # "))
            problems += "stray line: " + line + "\n";
    }
    return problems;
}

// --- TeamCity

struct ServiceMessage
{
    std::string name;
    // A vector rather than a map, because teamCityProblems() checks the order of the keys and
    // takes the name and flow id by position.
    std::vector<std::pair<std::string, std::string>> attributes; // values still escaped
};

// Parses one line in the strict form "##teamcity[name key='value' ...]"; a
// value holds no line break, no bare quote, bracket or bar, and every bar
// starts one of the escapes |n |r |' |[ |] ||.
bool parseServiceMessage(const std::string &line, ServiceMessage *message, std::string *why)
{
    // The message is appended to, so callers pass a new one for each line. The reason in why is
    // set on failure only, and the message may then be partly filled.
    const std::string head = "##teamcity[";
    // The head is checked first, which guarantees that the line is not empty when back() is
    // called.
    if (!startsWith(line, head) || line.back() != ']') {
        *why = "not a service message";
        return false;
    }
    size_t pos = head.size();
    while (pos < line.size() && std::isalpha(static_cast<unsigned char>(line[pos])))
        message->name += line[pos++];
    if (message->name.empty()) {
        *why = "no message name";
        return false;
    }
    // size() - 1 is the index of the closing bracket. A message without attributes stops there at
    // once: in "##teamcity[x]" the name ends at 12, which is also the bracket's index.
    while (pos < line.size() - 1) {
        if (line[pos] != ' ') {
            *why = "no space before attribute at " + std::to_string(pos);
            return false;
        }
        ++pos;
        std::string key;
        while (pos < line.size() && std::isalnum(static_cast<unsigned char>(line[pos])))
            key += line[pos++];
        if (key.empty() || line.compare(pos, 2, "='") != 0) {
            *why = "malformed attribute at " + std::to_string(pos);
            return false;
        }
        pos += 2;
        std::string value;
        for (;;) {
            // Reaching the closing bracket of the message inside a value means that the quote was
            // never closed.
            if (pos >= line.size() - 1) {
                *why = "unterminated value of " + key;
                return false;
            }
            const char c = line[pos];
            if (c == '\'')
                break;
            // A line feed needs no test here, since the report was split into lines before.
            if (c == '[' || c == ']' || c == '\r') {
                *why = std::string("unescaped '") + c + "' in " + key;
                return false;
            }
            if (c == '|') {
                // The check above keeps pos before the last character, so pos + 1 is still inside
                // the line. If the bar stands right before the closing bracket, the pair is taken
                // as "|]" and the next round reports the value as unterminated.
                const char next = line[pos + 1];
                if (!std::strchr("nr'[]|", next)) {
                    *why = "bad escape |" + std::string(1, next) + " in " + key;
                    return false;
                }
                // Both characters of the escape are kept, so names and texts are compared in their
                // escaped form. Taking them together also keeps "|'" from ending the value.
                value += c;
                value += next;
                pos += 2;
                continue;
            }
            value += c;
            ++pos;
        }
        ++pos; // the closing quote
        message->attributes.emplace_back(key, value);
    }
    return true;
}

// Strict UTF-8: no stray or cut sequences, no overlong forms, no surrogates,
// nothing above U+10FFFF.
bool isWellFormedUtf8(const std::string &text)
{
    // Takes one sequence per round. Lead bytes 80 to C1 and F5 to FF match no branch and are
    // refused: they are stray continuation bytes, leads of overlong two-byte forms, or leads
    // beyond the Unicode range.
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        int length = 1;
        // These bounds apply to the second byte alone, the one place where overlong forms,
        // surrogates and too large values show. Later bytes take the full range 80 to BF.
        unsigned char low = 0x80, high = 0xBF;
        if (c < 0x80)
            length = 1;
        else if (c >= 0xC2 && c <= 0xDF)
            length = 2;
        else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            // E0 80 80 would be an overlong form, so after E0 the second byte starts at A0.
            low = c == 0xE0 ? 0xA0 : 0x80;
            // ED A0 80 would encode the surrogate U+D800, so after ED the second byte ends at 9F.
            high = c == 0xED ? 0x9F : 0xBF;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            // A second byte below 90 after F0 would encode a value under U+10000, which fits in
            // three bytes.
            low = c == 0xF0 ? 0x90 : 0x80;
            // F4 90 80 80 would be U+110000, one past the last code point.
            high = c == 0xF4 ? 0x8F : 0xBF;
        } else
            return false;
        // A sequence cut by the end of the text is refused before its bytes are read: E2 82 alone
        // promises three bytes and has two.
        if (i + length > text.size())
            return false;
        for (int k = 1; k < length; ++k) {
            const unsigned char b = static_cast<unsigned char>(text[i + k]);
            if (b < (k == 1 ? low : 0x80) || b > (k == 1 ? high : 0xBF))
                return false;
        }
        i += length;
    }
    return true;
}

// Checks a whole report; returns the problems found, one per line.
std::string teamCityProblems(const std::string &report)
{
    // The keys must match completely and in this order. In each layout the first attribute is the
    // name or text and the last is flowId, and the checks below depend on that.
    static const std::map<std::string, std::vector<std::string>> layouts = {
        { "testSuiteStarted", { "name", "flowId" } },
        { "testSuiteFinished", { "name", "flowId" } },
        { "testStarted", { "name", "flowId" } },
        { "testFailed", { "name", "message", "details", "flowId" } },
        { "testIgnored", { "name", "message", "flowId" } },
        { "testStdOut", { "name", "out", "flowId" } },
        { "testFinished", { "name", "flowId" } },
        { "message", { "text", "status", "flowId" } },
    };
    std::string problems;
    // The state carried from line to line: the flow id set by the suite start, and the escaped
    // name of the test now open, which is empty between tests.
    std::string flowId;
    std::string openTest;
    bool suiteOpen = false;
    bool suiteDone = false;
    const std::vector<std::string> lines = splitLines(report);
    // A last line without its line feed would suggest that the report was cut off.
    if (report.empty() || report.back() != '\n')
        problems += "report does not end with a line feed\n";
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string where = "line " + std::to_string(i + 1) + ": ";
        if (!isWellFormedUtf8(lines[i]))
            problems += where + "not well-formed UTF-8\n";
        ServiceMessage message;
        std::string why;
        if (!parseServiceMessage(lines[i], &message, &why)) {
            problems += where + why + ": " + lines[i] + "\n";
            // A line that cannot be read leaves the state unchanged. A broken testFinished is
            // therefore followed by complaints about the next testStarted as well, so the first
            // problem listed is the one to look at.
            continue;
        }
        const auto layout = layouts.find(message.name);
        if (layout == layouts.end()) {
            problems += where + "unknown message " + message.name + "\n";
            continue;
        }
        std::vector<std::string> keys;
        for (const auto &attribute : message.attributes)
            keys.push_back(attribute.first);
        if (keys != layout->second) {
            problems += where + "attributes do not fit " + message.name + "\n";
            continue;
        }
        // Safe to index because the keys were just compared with a layout, and no layout is empty.
        const std::string &name = message.attributes.front().second;
        const std::string &flow = message.attributes.back().second;
        for (const auto &attribute : message.attributes) {
            const std::string &v = attribute.second;
            // Free texts may be empty or padded. The name, text, status and flowId may not,
            // because they are short labels that should read the same after trimming.
            if (attribute.first != "details" && attribute.first != "out"
                && attribute.first != "message" && (v.empty() || v.front() == ' ' || v.back() == ' '))
                problems += where + "empty or padded " + attribute.first + "\n";
        }
        // Checked before the build messages are sorted out, so those are reported too if they
        // follow the suite's end.
        if (suiteDone)
            problems += where + "output after the suite finished\n";
        // A build message belongs to no test: only its status is checked.
        if (message.name == "message") {
            static const std::set<std::string> statuses = { "NORMAL", "WARNING", "FAILURE", "ERROR" };
            if (!statuses.count(message.attributes[1].second))
                problems += where + "unknown status " + message.attributes[1].second + "\n";
            // Before the suite has started flowId is still empty, so a build message ahead of the
            // suite start is reported here.
            if (flow != flowId)
                problems += where + "flow id " + flow + " differs from " + flowId + "\n";
            continue;
        }
        if (message.name == "testSuiteStarted") {
            // The suite start must be the very first line and must use its name as the flow id. A
            // second suite start fails the same test, as its index is not 0.
            if (i != 0 || name != flow)
                problems += where + "suite start out of place\n";
            flowId = flow;
            suiteOpen = true;
            continue;
        }
        if (!suiteOpen)
            problems += where + "no suite started\n";
        if (flow != flowId)
            problems += where + "flow id " + flow + " differs from " + flowId + "\n";
        if (message.name == "testSuiteFinished") {
            if (name != flowId)
                problems += where + "suite end names " + name + "\n";
            if (!openTest.empty())
                problems += where + "test " + openTest + " never finished\n";
            suiteDone = true;
        } else if (message.name == "testStarted") {
            if (!openTest.empty())
                problems += where + "test " + name + " starts inside " + openTest + "\n";
            openTest = name;
        } else {
            // Failures, ignores, output and the finish must name the open test. Between tests
            // openTest is empty, so a failure that arrives there is reported as well.
            if (name != openTest)
                problems += where + message.name + " for " + name + ", but the open test is '"
                    + openTest + "'\n";
            // Closes the open test even if the names differ, so that one mismatch does not make
            // the next start look nested.
            if (message.name == "testFinished")
                openTest.clear();
        }
    }
    return problems;
}

// Moves on by one character after a match, so overlapping matches count: "aa" occurs twice in
// "aaa".
size_t countOf(const std::string &text, const std::string &part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// Compares whole lines, so a line that merely contains the wanted text does not count.
int countLines(const std::string &report, const std::string &line)
{
    int n = 0;
    for (const std::string &l : splitLines(report))
        n += l == line;
    return n;
}

// The scenario programs of the selftests that are built.
std::vector<std::string> selftestScenarios()
{
    // An unreadable source directory gives an empty list rather than an error; initTestCase()
    // turns that into a failure. The order is that of readdir(), which is not sorted.
    std::vector<std::string> names;
    DIR *dir = opendir(selftestSources.c_str());
    if (!dir)
        return names;
    while (const dirent *entry = readdir(dir)) {
        const std::string name = entry->d_name;
        // Skips "." and ".." along with hidden entries.
        if (name[0] == '.')
            continue;
        struct stat info;
        // A directory counts as a scenario only if it holds a source named after it, which leaves
        // out directories that serve another purpose.
        if (stat((selftestSources + "/" + name + "/tst_" + name + ".cpp").c_str(), &info) != 0)
            continue;
        // A scenario that was not built is passed over in silence, so the sweeps cover what exists
        // and the minimum in initTestCase() guards against covering too little.
        if (access((selftestBinaries + "/" + name + "/" + name).c_str(), X_OK) != 0)
            continue;
        names.push_back(name);
    }
    closedir(dir);
    return names;
}

// Command lines every scenario runs with, so that silent mode, verbose
// logging and a spent warning budget are read back too.
const std::vector<std::vector<std::string>> &variants()
{
    // The first, empty list is the run with default options.
    static const std::vector<std::vector<std::string>> all = {
        {}, { "-silent" }, { "-v2" }, { "-maxwarnings", "1" }
    };
    return all;
}

// Each argument gets a leading space, so the result can follow a scenario name directly:
// "verdicts" with { "-maxwarnings", "1" } reads "verdicts -maxwarnings 1".
std::string joined(const std::vector<std::string> &args)
{
    std::string text;
    for (const std::string &a : args)
        text += " " + a;
    return text;
}

// A selftest scenario with its report in a file of its own ("-o file,format"),
// apart from whatever the scenario itself prints on standard output.
struct ReportRun : YxTestChildResult
{
    // The text of the report file. The inherited out still holds what the scenario printed itself.
    std::string report;
};
ReportRun runWithReport(const std::string &scenario, const std::vector<std::string> &variant,
                        const std::string &format)
{
    // The name does not include the variant, so the variants of a scenario share one path. That
    // works because they run one after another and the file is removed after each.
    const std::string reportPath = scratchPath(scenario + "." + format);
    std::vector<std::string> args = variant;
    args.push_back("-o");
    args.push_back(reportPath + "," + format);
    ReportRun run;
    // Assigns the inherited part alone, since runChild() returns the base type; the report is
    // filled in afterwards.
    static_cast<YxTestChildResult &>(run) =
            runChild(selftestBinaries + "/" + scenario + "/" + scenario, args);
    run.report = readFile(reportPath);
    std::remove(reportPath.c_str());
    return run;
}

} // namespace

// Two sweeps first hold the reports of the selftests to the general rules of each format. The
// tests after them run single programs, mostly SCENARIO, and look for exact texts, then compare
// verdicts with prove, call the escaping functions directly and compare the two ways of choosing
// an output. Tests share no state apart from the scratch directory.
class TestTapTeamCity : public YxObject
{
    YX_OBJECT

private YX_SLOTS:
    void initTestCase()
    {
        YXVERIFY2(access("/usr/bin/perl", X_OK) == 0, "perl is needed to read TAP");
        // The sweeps loop over this list, so with an empty one they would pass without having
        // checked anything.
        YXVERIFY2(selftestScenarios().size() >= 5, "the selftest scenarios are not built");
    }

    void selftestsReadByTapParser()
    {
        // Problems from the whole sweep are gathered and verified once at the end, so one run
        // shows each scenario and variant that is wrong.
        std::string problems;
        for (const std::string &scenario : selftestScenarios()) {
            for (const std::vector<std::string> &variant : variants()) {
                const ReportRun run = runWithReport(scenario, variant, "tap");
                const std::string label = scenario + joined(variant) + ": ";
                // The exit code is not examined: scenarios may fail on purpose, and problem is
                // what tells that the child did not run properly.
                if (!run.problem.empty()) {
                    problems += label + run.problem + "\n";
                    continue;
                }
                const TapReading reading = readTap(run.report);
                std::string found = tapProblems(reading);
                if (reading.tests.empty())
                    found += "no test lines\n";
                // A consumer counts as failed what the run counted as failed.
                int readAsFailed = 0;
                for (const TapReading::Test &test : reading.tests)
                    readAsFailed += !test.ok && test.directive != "TODO";
                // sscanf() leaves counted alone on lines that do not fit. If the report has no "#
                // fail N" line it stays -1, which no count of failures can equal, so the missing
                // total is reported.
                int counted = -1;
                for (const std::string &line : splitLines(run.report))
                    sscanf(line.c_str(), "# fail %d", &counted);
                if (readAsFailed != counted) {
                    found += "TAP::Parser reads " + std::to_string(readAsFailed)
                            + " failed tests, the run counted " + std::to_string(counted) + "\n";
                }
                if (!found.empty())
                    problems += label + "\n" + found;
            }
        }
        YXVERIFY2(problems.empty(), problems.c_str());
    }

    void selftestsReadAsServiceMessages()
    {
        std::string problems;
        for (const std::string &scenario : selftestScenarios()) {
            for (const std::vector<std::string> &variant : variants()) {
                const ReportRun run = runWithReport(scenario, variant, "teamcity");
                const std::string label = scenario + joined(variant) + ": ";
                if (!run.problem.empty()) {
                    problems += label + run.problem + "\n";
                    continue;
                }
                // One call covers a whole report, since the pairing of starts and finishes can
                // only be judged across its lines.
                const std::string found = teamCityProblems(run.report);
                if (!found.empty())
                    problems += label + "\n" + found;
            }
        }
        YXVERIFY2(problems.empty(), problems.c_str());
    }

    // A row that skips and then fails (its cleanup()) failed: its test
    // fails inside its own started/finished pair, is not ignored, and its
    // failure does not travel with another test.
    void skipThenFailureIsAFailedTest()
    {
        const ReportRun run = runWithReport("initcleanup", {}, "teamcity");
        YXVERIFY2(run.problem.empty(), run.problem.c_str());
        const std::string name = "skipThenCleanupFails()";
        // open is the test whose pair the loop is inside, verdicts lists the failed and ignored
        // messages seen there for the row, and failureIn lists the open test at each line that
        // holds the failure text.
        std::string open, verdicts, failureIn;
        for (const std::string &line : splitLines(run.report)) {
            ServiceMessage message;
            std::string why;
            YXVERIFY2(parseServiceMessage(line, &message, &why), (why + ": " + line).c_str());
            std::string testName;
            for (const auto &attribute : message.attributes) {
                if (attribute.first == "name")
                    testName = attribute.second;
            }
            if (message.name == "testStarted")
                open = testName;
            else if (message.name == "testFinished")
                open.clear();
            else if (open == name && (message.name == "testFailed" || message.name == "testIgnored"))
                verdicts += message.name + " ";
            // Looked for after open is updated. If the failure came between two tests, a lone
            // space would be added and the comparison below would fail.
            if (countOf(line, "cleanup fails after the skip"))
                failureIn += open + " ";
        }
        // The exact text allows one testFailed and nothing else: an added testIgnored or a second
        // failure would lengthen it.
        YXCOMPARE(verdicts, std::string("testFailed "));
        YXCOMPARE(failureIn, name + " ");
    }

    // The texts that broke consumers, read back through TAP::Parser.
    void awkwardTextsReadBackFromTap()
    {
        const YxTestChildResult run = runChild(SCENARIO, { "-tap" });
        YXVERIFY2(run.problem.empty(), run.problem.c_str());
        const TapReading tap = readTap(run.out);
        const std::string problems = tapProblems(tap);
        YXVERIFY2(problems.empty(), (problems + run.out).c_str());

        // A description of no known layout, a multi-line one, and a warning
        // turned into a failure are the block's message.
        struct Expected
        {
            const char *test;
            const char *path;
            const char *value;
        };
        // A "\\n" here is a backslash and an n: tapread.pl prints one fact per line, so line
        // breaks within a value reach this side escaped.
        const Expected values[] = {
            { "explicitFail()", "message", "failed on purpose: no layout" },
            { "multiLineVerify()", "message", "'1 > 2' returned FALSE. (first line\\nsecond line)" },
            { "failsTwice()", "message",
              "Received a warning that resulted in a failure:\\ndisk is full" },
            { "quotedComparison()", "found", "\"abc\" (actual)" },
            { "quotedComparison()", "wanted", "\"abd\" (YxString(\"abd\"))" },
            { "quotedComparison()", "type", "YXCOMPARE" },
            { "oddFileName()", "file", "odd [dir]/it's|here.cpp" },
            { "oddFileName()", "at", "TapTeamCityScenario::oddFileName() (odd [dir]/it's|here.cpp:200)" },
            { "expectedFailure()", "extensions.messages[0].message", "known: it's broken" },
            { "expectedFailure()", "extensions.messages[0].severity", "xfail" },
            { "awkwardMessages()", "extensions.messages[0].message", "[bracketed] text" },
            { "awkwardMessages()", "extensions.messages[1].message", "key: value" },
            { "awkwardMessages()", "extensions.messages[2].message", "1.50" },
            { "awkwardMessages()", "extensions.messages[3].message", "\"quoted\" and more" },
            { "awkwardMessages()", "extensions.messages[4].message", "text # not a comment" },
            { "awkwardMessages()", "extensions.messages[5].message", "&anchor" },
            { "awkwardMessages()", "extensions.messages[6].message", "- dash" },
            { "awkwardMessages()", "extensions.messages[7].message", "two\\nlines" },
            { "awkwardMessages()", "extensions.messages[8].message", "plain text stays plain" },
            { "preparedRows() # Data prepared", "extensions.messages[0].message",
              "preparing the rows" },
        };
        std::string wrong;
        for (const Expected &e : values) {
            const TapReading::Test *test = tap.find(e.test);
            // A missing test is noted and skipped, because its number is needed for the lookup
            // below.
            if (!test) {
                wrong += std::string("no test line ") + e.test + "\n";
                continue;
            }
            const std::string got = tap.value(test->number, e.path);
            if (got != e.value)
                wrong += std::string(e.test) + " " + e.path + ": " + got + "\n";
        }
        YXVERIFY2(wrong.empty(), (wrong + run.out).c_str());

        // The plain form is kept where it reads back: no quotes were added.
        YXVERIFY2(run.out.find("\n      message: plain text stays plain\n") != std::string::npos,
                  run.out.c_str());
        // Unquoted, 1.50 is a number to a YAML reader and could come back as 1.5, so here the
        // quotes have to be present.
        YXVERIFY2(run.out.find("\n      message: \"1.50\"\n") != std::string::npos,
                  run.out.c_str());
    }

    // One test point per row, numbered by the first resolving verdict; the
    // data function's messages get a number of their own.
    void oneTestLinePerRowInTap()
    {
        const YxTestChildResult run = runChild(SCENARIO, { "-tap" });
        YXVERIFY2(run.problem.empty(), run.problem.c_str());
        const TapReading tap = readTap(run.out);
        YXVERIFY2(tapProblems(tap).empty(), (tapProblems(tap) + run.out).c_str());

        const char *const once[] = { "failsTwice()", "awkwardTags(pipe|quote'bracket])",
                                     "awkwardTags([open)", "preparedRows() # Data prepared",
                                     "preparedRows(one)", "preparedRows(two)" };
        // Besides ruling out duplicates, this makes the pointers used below valid, since each of
        // those descriptions is now known to exist. The data function and its two rows make three
        // test points for preparedRows.
        for (const char *test : once)
            YXVERIFY2(tap.countOf(test) == 1, (std::string(test) + "\n" + run.out).c_str());
        YXVERIFY(!tap.find("failsTwice()")->ok);
        YXVERIFY(!tap.find("awkwardTags(pipe|quote'bracket])")->ok);
        YXCOMPARE(tap.find("awkwardTags([open)")->directive, std::string("SKIP"));
        // A '#' in a tag is escaped: the failing row is not read as a TODO.
        // (tapread.pl writes the backslash doubled.)
        const TapReading::Test *hashTag = tap.find("awkwardTags(\\\\#todo)");
        // A null here means that the description was read differently, most likely cut at the '#',
        // so it is checked before use.
        YXVERIFY2(hashTag, run.out.c_str());
        YXVERIFY(!hashTag->ok);
        YXCOMPARE(hashTag->directive, std::string());
        // The rest of a reason over several lines is a comment.
        YXCOMPARE(tap.find("multiLineSkip()")->directive, std::string("SKIP"));
        // The second line of the reason looks like a test line of its own. Behind the indented '#'
        // it is not counted as test 99.
        YXVERIFY2(run.out.find(" - multiLineSkip() # SKIP the reason goes on\n"
                               "  # ok 99 - in a line of its own\n")
                      != std::string::npos,
                  run.out.c_str());
        YXCOMPARE(tap.find("expectedFailure()")->directive, std::string("TODO"));

        // The second failure is still reported, as comment lines after the
        // row's block.
        YXVERIFY2(run.out.find("# not ok - failsTwice()\n#   Received a warning that resulted in a "
                               "failure:\n#   disk is full\n#   at: ")
                      != std::string::npos,
                  run.out.c_str());

        // The plan counts the preamble; the totals stay the dispatcher's.
        const std::string total = std::to_string(tap.run);
        // The plan stands after the test lines, when the number of tests is known, and the total
        // below it must be the number that TAP::Parser counted.
        YXVERIFY2(run.out.find("\n1.." + total + "\n# tests " + total + "\n") != std::string::npos,
                  run.out.c_str());
    }

    void awkwardTextsAsServiceMessages()
    {
        const YxTestChildResult run = runChild(SCENARIO, { "-teamcity" });
        YXVERIFY2(run.problem.empty(), run.problem.c_str());
        const std::string problems = teamCityProblems(run.out);
        YXVERIFY2(problems.empty(), (problems + run.out).c_str());

        // The end shared by the expected lines. It includes the closing bracket because
        // countLines() compares whole lines.
        const std::string flow = " flowId='TapTeamCityScenario']";
        struct Count
        {
            std::string line;
            int times;
        };
        // Names appear escaped: the tag pipe|quote'bracket] is written as pipe||quote|'bracket|].
        // One finish per name shows that a second failure did not open another pair.
        const Count counts[] = {
            { "##teamcity[testFinished name='awkwardTags(pipe||quote|'bracket|])'" + flow, 1 },
            { "##teamcity[testFinished name='failsTwice()'" + flow, 1 },
            { "##teamcity[testStarted name='awkwardTags(|[open)'" + flow, 1 },
        };
        for (const Count &c : counts)
            YXVERIFY2(countLines(run.out, c.line) == c.times, (c.line + "\n" + run.out).c_str());
        YXVERIFY2(run.out.find("##teamcity[testIgnored name='awkwardTags(|[open)' message='skipped: "
                               "it|'s |[not|] here |[Loc: ")
                      != std::string::npos,
                  run.out.c_str());
        // The file name itself holds brackets, a quote and a bar. The brackets around the location
        // are escaped in the same way as those in the name.
        YXVERIFY2(run.out.find("message='Failure! |[Loc: odd |[dir|]/it|'s||here.cpp(200)|]'")
                      != std::string::npos,
                  run.out.c_str());
        // The second failure of a row rides with the next finished test.
        YXVERIFY2(run.out.find("out='FAIL! failsTwice() |[Loc: ") != std::string::npos,
                  run.out.c_str());
        // Within the row's own output the entry carries no test name; compare
        // hostileTextsAsServiceMessages(), where it is reported later and has to name its row.
        YXVERIFY2(run.out.find("XFAIL |[Loc: ") != std::string::npos, run.out.c_str());
        YXVERIFY2(run.out.find(": known: it|'s broken") != std::string::npos, run.out.c_str());
    }

    // The test's own texts that broke TAP consumers: a line break in a tag
    // that wrote a test line of its own, a backslash before '#' that formed
    // a TODO directive, an unexpected pass read as a passed TODO, a text
    // beyond the size of a line that came out empty, ill-formed UTF-8.
    void hostileTextsInTap()
    {
        // The function names after the option limit the run to these tests.
        const YxTestChildResult run =
                runChild(SCENARIO, { "-tap", "lineTags", "unexpectedPass", "badUtf8", "hugeMessage",
                                     "hugeDescription" });
        YXVERIFY2(run.problem.empty(), run.problem.c_str());
        const TapReading tap = readTap(run.out);
        const std::string problems = tapProblems(tap);
        YXVERIFY2(problems.empty(), problems.c_str());

        int lineTagRows = 0;
        for (const TapReading::Test &test : tap.tests) {
            // No description may begin with the text that a tag tried to place on a line of its
            // own.
            YXVERIFY2(test.description.find("injected") != 0, test.description.c_str());
            if (!startsWith(test.description, "lineTags("))
                continue;
            ++lineTagRows;
            YXVERIFY2(!test.ok && test.directive.empty(), test.description.c_str());
        }
        // Guards the loop above against finding no rows at all, and shows that the line breaks
        // neither split nor swallowed one.
        YXCOMPARE(lineTagRows, 3);

        const TapReading::Test *xpass = tap.find("unexpectedPass()");
        YXVERIFY2(xpass, run.out.c_str());
        YXVERIFY(!xpass->ok);
        YXCOMPARE(xpass->directive, std::string());
        YXCOMPARE(tap.value(xpass->number, "message"),
                  std::string("'true' returned TRUE unexpectedly. ()"));

        // The bytes EF BF BD are U+FFFD, the replacement character, which stands where the tag had
        // ill-formed bytes.
        const TapReading::Test *badUtf8 = tap.find("badUtf8(bad\xef\xbf\xbd tag)");
        // Only the start of the output is shown on failure, because the huge texts would bury the
        // rest.
        YXVERIFY2(badUtf8 && !badUtf8->ok, run.out.substr(0, 4000).c_str());

        // Cut, and saying so, rather than empty.
        const std::string description = tap.value(tap.find("hugeDescription()")->number, "message");
        // Start and end are both checked: the beginning of the text must survive, and the notice
        // must be the last thing in the value.
        YXVERIFY2(startsWith(description, "ddd") && endsWith(description, " bytes not shown"),
                  description.substr(0, 200).c_str());
        const std::string message =
                tap.value(tap.find("hugeMessage()")->number, "extensions.messages[0].message");
        YXVERIFY2(startsWith(message, "mmm") && endsWith(message, " bytes not shown"),
                  message.substr(0, 200).c_str());
    }

    void hostileTextsAsServiceMessages()
    {
        const YxTestChildResult run = runChild(
                SCENARIO, { "-teamcity", "xfailAfterVerdict", "unexpectedPass", "blacklisted",
                            "badUtf8", "hugeMessage", "hugeDescription" });
        YXVERIFY2(run.problem.empty(), run.problem.c_str());
        const std::string problems = teamCityProblems(run.out);
        YXVERIFY2(problems.empty(), (problems + run.out.substr(0, 4000)).c_str());

        const std::string flow = " flowId='TapTeamCityScenario']";
        for (const char *row : { "xfailAfterVerdict()", "blacklisted(bxfail)", "blacklisted(bfail)",
                                 "blacklisted(bxpass)", "blacklisted(bpass)" }) {
            // A row with more than one result must still have a single pair, so both events are
            // counted, not just searched for.
            for (const char *event : { "testStarted", "testFinished" }) {
                const std::string line = std::string("##teamcity[") + event + " name='" + row + "'" + flow;
                YXVERIFY2(countLines(run.out, line) == 1, (line + "\n" + run.out.substr(0, 4000)).c_str());
            }
        }
        // The expected failure after the verdict is kept, with its row's name.
        YXVERIFY2(run.out.find("XFAIL xfailAfterVerdict() |[Loc: ") != std::string::npos,
                  run.out.substr(0, 4000).c_str());
        YXVERIFY2(run.out.find("BXFAIL |[Loc: ") != std::string::npos, run.out.substr(0, 4000).c_str());
        // The search text runs from the notice across the closing quote to the next line. It thus
        // also proves that the cut left the attribute complete and that the finish follows
        // directly.
        YXVERIFY2(run.out.find("bytes not shown' flowId='TapTeamCityScenario']\n"
                               "##teamcity[testFinished name='hugeMessage()'")
                      != std::string::npos,
                  "the long message is not cut visibly");
        YXVERIFY2(run.out.find("bytes not shown' flowId='TapTeamCityScenario']\n"
                               "##teamcity[testFinished name='hugeDescription()'")
                      != std::string::npos,
                  "the long description is not cut visibly");
    }

    // Past what a logger gathers for one test, every line stays whole and
    // the report says how many messages it left out.
    void moreMessagesThanALineHolds()
    {
        // Must equal the number of messages that manyMessages sends; both halves of the test add
        // up to it. The option "-maxwarnings 0" keeps the warning budget from cutting the messages
        // first.
        const int sent = 60000;
        const YxTestChildResult tapRun = runChild(SCENARIO, { "-tap", "-maxwarnings", "0", "manyMessages" });
        YXVERIFY2(tapRun.problem.empty(), tapRun.problem.c_str());
        const TapReading tap = readTap(tapRun.out);
        YXVERIFY2(tapProblems(tap).empty(), tapProblems(tap).c_str());
        const int number = tap.find("manyMessages()")->number;
        int shown = 0;
        // Counts up until value() returns a placeholder for the first index that is absent.
        while (tap.value(number, "extensions.messages[" + std::to_string(shown) + "].message")[0] != '<')
            ++shown;
        // The last entry is the notice and not a message, hence the shown - 1 in the sum. With
        // 1001 entries and a notice of 59000 left out, 1000 + 59000 gives 60000.
        const std::string last = tap.value(number, "extensions.messages[" + std::to_string(shown - 1) + "].message");
        int notShown = 0;
        YXVERIFY2(sscanf(last.c_str(), "... %d messages not shown", &notShown) == 1, last.c_str());
        YXCOMPARE(shown - 1 + notShown, sent);
        // Without this the test could pass without having reached the logger's limit.
        YXVERIFY(notShown > 0);

        const YxTestChildResult teamCity =
                runChild(SCENARIO, { "-teamcity", "-maxwarnings", "0", "manyMessages" });
        YXVERIFY2(teamCity.problem.empty(), teamCity.problem.c_str());
        const std::string problems = teamCityProblems(teamCity.out);
        YXVERIFY2(problems.empty(), problems.c_str());
        // The notice follows an escaped line feed, so the search starts with the two characters
        // "|n" rather than a real line break.
        const size_t at = teamCity.out.find("|n... ");
        YXVERIFY2(at != std::string::npos, "no count of the messages left out");
        notShown = 0;
        YXVERIFY(sscanf(teamCity.out.c_str() + at, "|n... %d messages not shown'", &notShown) == 1);
        // Nothing is subtracted here, unlike in the TAP half, because the notice does not contain
        // the counted text.
        YXCOMPARE(int(countOf(teamCity.out, "YXDEBUG: message number ")) + notShown, sent);
    }

    // A fatal message after the last row's failure still reaches the report.
    void fatalAfterLastFailure()
    {
        // The variable is set for this child alone, so the other runs of SCENARIO do not ask for
        // the fatal message.
        const YxTestChildResult run = runChild(SCENARIO, { "-teamcity", "fatalAfterFailure" },
                                               { "TAPTEAMCITY_FATAL=1" });
        YXVERIFY2(run.problem.empty(), run.problem.c_str());
        const std::string problems = teamCityProblems(run.out);
        YXVERIFY2(problems.empty(), (problems + run.out).c_str());
        YXVERIFY2(run.out.find("YXFATAL: fatal after the failure") != std::string::npos,
                  run.out.c_str());
    }

    // What a CI job sees: prove's verdict on the TAP stream must be the
    // program's, failing exactly when the program exits non-zero.
    void proveAgreesWithTheExitCode()
    {
        // Checked here and not in initTestCase(), so that a machine without prove loses this test
        // and not the others.
        YXVERIFY2(access("/usr/bin/prove", X_OK) == 0, "prove is needed");
        const std::vector<std::vector<std::string>> selections = {
            { "lineTags:bs\\# TODO y" }, { "unexpectedPass" }, { "blacklisted" },
            { "expectedFailure" }, { "awkwardMessages" },
        };
        for (const std::vector<std::string> &selection : selections) {
            std::vector<std::string> args = selection;
            const std::string report = scratchPath("prove" + std::to_string(getpid()) + ".tap");
            args.insert(args.end(), { "-o", report + ",tap" });
            const YxTestChildResult run = runChild(SCENARIO, args);
            YXVERIFY2(run.problem.empty(), run.problem.c_str());
            // prove runs cat on the report instead of the test program. cat exits with 0 whatever
            // the report says, so prove's verdict comes from the TAP text alone.
            const YxTestChildResult prove =
                    runChild("/usr/bin/prove", { "--exec", "/bin/cat", report });
            // The report is read into the context before the file is removed.
            const std::string context = joined(selection) + ": exit " + std::to_string(run.exitCode)
                    + "\n" + readFile(report) + prove.out + prove.err;
            std::remove(report.c_str());
            YXVERIFY2(prove.problem.empty(), prove.problem.c_str());
            // Only zero against non-zero is compared, as the two programs need not use the same
            // failure codes.
            YXVERIFY2((prove.exitCode != 0) == (run.exitCode != 0), context.c_str());
        }
    }

    void escapingHelpers()
    {
        struct Row
        {
            const char *in;
            const char *teamCity;
            const char *yaml;
        };
        // The TeamCity column shows blanks being reduced: "  a   b\\t" becomes "a b", while a line
        // feed or carriage return is kept as |n or |r. The YAML column quotes what a reader would
        // take for something else: "x #y" would lose its end as a comment but "x#y" stays plain,
        // and "true" is a boolean but "true (x)" is text.
        const Row rows[] = {
            { "x['y']|z\n", "x|[|'y|'|]||z|n", "\"x['y']|z\\n\"" },
            { "  a   b\t", "a b", "\"  a   b\\t\"" },
            { "a \n b\r", "a |n b|r", "\"a \\n b\\r\"" },
            { "", "", "\"\"" },
            { "-1 (x)", "-1 (x)", "-1 (x)" },
            { "Obj::fn() (f.cpp:3)", "Obj::fn() (f.cpp:3)", "Obj::fn() (f.cpp:3)" },
            { "\"abc\" (s)", "\"abc\" (s)", "\"\\\"abc\\\" (s)\"" },
            { "a: b", "a: b", "\"a: b\"" },
            { "ends:", "ends:", "\"ends:\"" },
            { "1.50", "1.50", "\"1.50\"" },
            { "true", "true", "\"true\"" },
            { "true (x)", "true (x)", "true (x)" },
            { "~", "~", "\"~\"" },
            { "x #y", "x #y", "\"x #y\"" },
            { "x#y", "x#y", "x#y" },
            { "? q", "? q", "\"? q\"" },
            { "back\\slash", "back\\slash", "back\\slash" },
            { "bell\x07", "bell\x07", "\"bell\\x07\"" },
            { "caf\xc3\xa9", "caf\xc3\xa9", "caf\xc3\xa9" },
        };
        for (const Row &row : rows) {
            // A new buffer per row, because the whole content is compared and an earlier result
            // must not remain in it.
            YxTestCharBuffer teamCity;
            YxTestPrivate::teamCityEscape(&teamCity, row.in);
            YXCOMPARE(std::string(teamCity.constData()), std::string(row.teamCity));
            YxTestCharBuffer yaml;
            YxTestPrivate::appendYamlScalar(&yaml, row.in);
            YXCOMPARE(std::string(yaml.constData()), std::string(row.yaml));
        }
    }

    // -o file,tap and -o file,teamcity write what -tap and -teamcity write,
    // also both at once.
    void newStyleOutputOption()
    {
        const std::string program = selftestBinaries + "/verdicts/verdicts";
        const YxTestChildResult tap = runChild(program, { "-tap" });
        const YxTestChildResult teamCity = runChild(program, { "-teamcity" });
        const std::string tapFile = scratchPath("verdicts.tap");
        const std::string teamCityFile = scratchPath("verdicts.teamcity");
        // Both loggers are active in one process here, which also shows that neither disturbs the
        // other's output.
        const YxTestChildResult both =
                runChild(program, { "-o", tapFile + ",tap", "-o", teamCityFile + ",teamcity" });
        YXVERIFY2(both.problem.empty(), both.problem.c_str());
        // Two empty texts would compare equal below, so the reference run must have written
        // something.
        YXVERIFY(!tap.out.empty());
        // The texts come from separate runs, so this holds only as long as the reports contain
        // nothing that changes between runs, such as durations.
        YXCOMPARE(readFile(tapFile), tap.out);
        YXCOMPARE(readFile(teamCityFile), teamCity.out);
        // With both reports going to files, nothing may be left on standard output.
        YXVERIFY(both.out.empty());
        std::remove(tapFile.c_str());
        std::remove(teamCityFile.c_str());
    }
};

YXTEST_MAIN(TestTapTeamCity)
#include "tst_tapteamcity.yxmeta"
