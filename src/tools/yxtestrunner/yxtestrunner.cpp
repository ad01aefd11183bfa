// yxtestrunner - runs a test program's functions in parallel worker
// processes, survives crashes and hangs, and writes one merged report.
//
//   yxtestrunner [options] <test program> [-- program options]
//
// The program is asked for its functions (-functions) and data tags
// (-datatags); the work items (functions, or rows with --by-row) are handed
// out in batches to -j worker processes of the program, each reporting in
// light XML through a pipe. A worker that dies costs the item it was
// running, recorded as a failure with what the program printed on its way
// out; the rest of its batch goes to a new worker. The merged report is
// replayed through the test library's own loggers, in declaration order.
#include "mergedreport.h"
#include "worker.h"

#include <yxabstracttestlogger.h>
#include <yxtestlog.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Runner;

namespace {

// Set by SIGINT, SIGTERM or SIGHUP: the run stops, and what finished is
// still reported.
volatile sig_atomic_t interruptedBy = 0;

// Async-signal context: it may do no more than store the number. Scheduler::run looks at it at the
// top of its loop, and main raises the same signal again after the report is written.
void interrupt(int sig)
{
    interruptedBy = sig;
}

const char usage[] =
        "Usage: yxtestrunner [options] <test program> [-- program options]\n"
        "Runs the program's test functions in parallel worker processes and writes one\n"
        "report. A crash or hang costs the test that was running, never the run.\n"
        "\n"
        " -j N, --jobs N       : Run N workers at once (default: number of processors)\n"
        " --by-row             : One work item per data row instead of per function\n"
        " --timeout S          : End a worker whose work item runs longer than S seconds\n"
        " -o file,format       : Write the report to file in that format (txt, csv, xml,\n"
        "                        lightxml, junitxml, teamcity, tap); - is standard output.\n"
        "                        May be given several times. Default: plain text to\n"
        "                        standard output\n"
        " --repeat N           : Run every work item N times\n"
        " --rerun-failed N     : Run a failed work item again, up to N times, until it passes;\n"
        "                        one that failed and passed is reported as flaky\n"
        " --shuffle[=seed]     : Run the work items in a random order (the seed is printed)\n"
        " -h, --help           : This help\n"
        "\n"
        "Exit code: the number of failed work items, at most 127; 1 when the program\n"
        "cannot be run or listed.\n"
        "\n"
        "The runner takes TEST_TOTAL_SHARDS, TEST_SHARD_INDEX, TEST_SHARD_STATUS_FILE,\n"
        "XML_OUTPUT_FILE and TEST_PREMATURE_EXIT_FILE as a test program does, sharding\n"
        "work items; its workers do not see them.\n";

// What the command line asked for. parseArguments fills it, takeProtocol may add an output, and
// main settles the seed; the scheduler then holds it by const reference.
struct Settings
{
    std::string program;
    std::vector<std::string> programArgs;
    // 0 stands for "not given" until parseArguments puts the number of processors here, so later
    // code can divide by it.
    int jobs = 0;
    bool byRow = false;
    // 0 means no time limit; run() skips the check then.
    double timeoutS = 0;
    std::vector<ReportOutput> outputs;
    int repeat = 1;
    int rerunFailed = 0;
    bool shuffle = false;
    unsigned long long seed = 0;
    // Tells a given seed of 0 from no seed at all; main draws a random one in the second case.
    bool seedGiven = false;
};

[[noreturn]] void fail(const std::string &message)
{
    fprintf(stderr, "yxtestrunner: %s\n", message.c_str());
    exit(1);
}

// Accepts the text only when strtol used it up: "12x" leaves end at the x, an empty string is
// caught by the first test, and a number too large for long shows in errno, which is why errno is
// cleared beforehand.
long parseCount(const char *option, const char *text, long minimum)
{
    char *end = nullptr;
    errno = 0;
    const long value = strtol(text, &end, 10);
    if (!*text || *end || errno || value < minimum)
        fail(std::string(option) + " needs a whole number of at least " + std::to_string(minimum)
             + ", not '" + text + "'");
    return value;
}

Settings parseArguments(int argc, char **argv)
{
    Settings s;
    int i = 1;
    // Moves i on to the value, so the loop below does not look at that argument again as an option
    // of its own.
    auto parameter = [&](const char *option) -> const char * {
        if (i + 1 >= argc)
            fail(std::string(option) + " needs a parameter");
        return argv[++i];
    };
    for (; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "-h" || arg == "--help") {
            fputs(usage, stdout);
            exit(0);
        } else if (arg == "-j" || arg == "--jobs") {
            s.jobs = int(parseCount("-j", parameter("-j"), 1));
        } else if (arg.rfind("-j", 0) == 0 && arg.size() > 2 && arg[2] != '-') {
            // The attached form, "-j8". With a minus sign after the j the argument falls through
            // to the unknown options.
            s.jobs = int(parseCount("-j", arg.c_str() + 2, 1));
        } else if (arg == "--by-row") {
            s.byRow = true;
        } else if (arg == "--timeout") {
            const char *text = parameter("--timeout");
            char *end = nullptr;
            s.timeoutS = strtod(text, &end);
            // Written as !(x > 0) rather than x <= 0 because strtod also reads "nan", which
            // compares false with everything and would slip through the second form.
            if (!*text || *end || !(s.timeoutS > 0))
                fail(std::string("--timeout needs a number of seconds above 0, not '") + text + "'");
        } else if (arg == "-o") {
            ReportOutput output;
            std::string error;
            if (!parseReportOutput(parameter("-o"), &output, &error))
                fail(error);
            if (output.file == "-") {
                for (const ReportOutput &other : s.outputs) {
                    if (other.file == "-")
                        fail("only one report can be written to standard output");
                }
            }
            s.outputs.push_back(output);
        } else if (arg == "--repeat") {
            s.repeat = int(parseCount("--repeat", parameter("--repeat"), 1));
        } else if (arg == "--rerun-failed") {
            s.rerunFailed = int(parseCount("--rerun-failed", parameter("--rerun-failed"), 0));
        } else if (arg == "--shuffle") {
            s.shuffle = true;
        } else if (arg.rfind("--shuffle=", 0) == 0) {
            s.shuffle = true;
            s.seedGiven = true;
            // 10 is the length of "--shuffle=", so "--shuffle=42" leaves "42".
            const char *text = arg.c_str() + 10;
            char *end = nullptr;
            errno = 0;
            s.seed = strtoull(text, &end, 10);
            if (!*text || *end || errno)
                fail(std::string("--shuffle= needs a whole number, not '") + text + "'");
        } else if (arg == "--") {
            fail("the test program comes before --");
        } else if (!arg.empty() && arg[0] == '-') {
            fail("unknown option '" + arg + "' (see --help)");
        } else {
            // The first argument that is no option ends the runner's own options. i is left on the
            // argument after it, which has to be "--" if there is one.
            s.program = arg;
            ++i;
            break;
        }
    }
    if (s.program.empty())
        fail("no test program given (see --help)");
    if (i < argc) {
        if (strcmp(argv[i], "--") != 0)
            fail(std::string("unexpected argument '") + argv[i]
                 + "': program options follow --");
        for (++i; i < argc; ++i)
            s.programArgs.push_back(argv[i]);
    }
    // The workers' reports are ours to choose; listings and help would end
    // every worker before it ran anything.
    // Options of a test program that take the next argument as their value.
    static const char *const withValue[] = { "-eventdelay", "-keydelay", "-mousedelay",
                                             "-maxwarnings", "-minimumvalue", "-minimumtotal",
                                             "-iterations", "-median" };
    // Walks the options as the test program would, so that a value is not mistaken for an option
    // or a function name.
    for (size_t k = 0; k < s.programArgs.size(); ++k) {
        const std::string &arg = s.programArgs[k];
        if (std::find(std::begin(withValue), std::end(withValue), arg) != std::end(withValue)) {
            // Without this check the option would swallow what the runner appends next: the
            // listing switch in listingCommand, or the first -o in startWorker.
            if (k + 1 == s.programArgs.size())
                fail("the program option " + arg + " needs a value");
            ++k; // its value may be anything, "0" included
            continue;
        }
        if (arg == "-o" || arg == "-functions" || arg == "-datatags" || arg == "-help"
            || arg == "--help") {
            fail("the program option " + arg + " cannot be used through the runner"
                 + (arg == "-o" ? std::string(" (use the runner's -o)") : std::string()));
        }
        // A function named here would run in every worker besides its batch, and finish(), which
        // matches blocks to batch items by position, would credit results to the wrong items.
        if (arg.empty() || arg[0] != '-')
            fail("program options after -- must be options, not test functions ('" + arg + "')");
    }
    // Decided before takeProtocol adds the file from XML_OUTPUT_FILE, so that file comes on top of
    // the default report instead of replacing it.
    if (s.outputs.empty())
        s.outputs.push_back(ReportOutput{ 0, "-" });
    if (s.jobs <= 0) {
        // sysconf gives -1 when it cannot tell; one worker is used then.
        const long n = sysconf(_SC_NPROCESSORS_ONLN);
        s.jobs = n > 0 ? int(n) : 1;
    }
    return s;
}

// --- the runner protocol: a runner above us drives us as it drives a test
// program, through the environment. The workers must not see it: they would
// shard their batches again and write their own JUnit file over ours.

struct Protocol
{
    // A total of 1 with index 0 means no sharding: main keeps the whole list.
    long shardTotal = 1;
    long shardIndex = 0;
    // Created by takeProtocol and removed by main at its regular end. If it is still there
    // afterwards, the run did not get that far.
    std::string prematureExitFile;
};

// Turns a missing, empty, negative or malformed number into -1, so that one range check in
// takeProtocol covers every bad case.
long shardNumber(const char *text)
{
    if (!text || !*text)
        return -1;
    char *end = nullptr;
    const long value = strtol(text, &end, 10);
    return *end == '\0' && value >= 0 ? value : -1;
}

// Append mode creates the file when it is missing and leaves the content of an existing one alone.
void touch(const std::string &path)
{
    FILE *file = fopen(path.c_str(), "a");
    if (file)
        fclose(file);
}

// Has to run before the first child starts, because the listings and the workers inherit the
// environment as it is then. It comes after parseArguments, since it appends to the outputs that
// parseArguments has set up.
Protocol takeProtocol(Settings &settings)
{
    Protocol protocol;
    const char *total = getenv("TEST_TOTAL_SHARDS");
    if (total && *total) {
        const char *index = getenv("TEST_SHARD_INDEX");
        protocol.shardTotal = shardNumber(total);
        protocol.shardIndex = shardNumber(index);
        // Valid indexes run from 0 to the total minus 1: with a total of 3, index 2 passes and 3
        // is refused. An unset index arrives as -1 and is refused too.
        if (protocol.shardTotal < 1 || protocol.shardIndex < 0
            || protocol.shardIndex >= protocol.shardTotal) {
            fprintf(stderr,
                    "Invalid test sharding: TEST_SHARD_INDEX='%s', TEST_TOTAL_SHARDS='%s' "
                    "(the index must be a number from 0 to the total minus 1)\n",
                    index ? index : "", total);
            exit(1);
        }
    }
    if (const char *status = getenv("TEST_SHARD_STATUS_FILE"); status && *status)
        touch(status);
    if (const char *junit = getenv("XML_OUTPUT_FILE"); junit && *junit)
        settings.outputs.push_back(ReportOutput{ int(YxTestLog::JUnitXML), junit });
    if (const char *premature = getenv("TEST_PREMATURE_EXIT_FILE"); premature && *premature) {
        protocol.prematureExitFile = premature;
        // From here on the file exists. The exits through fail() and the raised signal at the end
        // of main leave it in place.
        touch(premature);
    }
    // Comes last: the pointers from getenv may not outlive unsetenv, and what is needed later has
    // been copied into strings by now.
    for (const char *name : { "TEST_TOTAL_SHARDS", "TEST_SHARD_INDEX", "TEST_SHARD_STATUS_FILE",
                              "XML_OUTPUT_FILE", "TEST_PREMATURE_EXIT_FILE" })
        unsetenv(name);
    return protocol;
}

// --- what the program has to run

struct Item
{
    std::string function;
    bool hasTag = false;
    std::string tag;          // "global:local", "local" or "global"
    // One entry for each repeat and rerun that was recorded. mergedRun hands out pointers to these
    // blocks, so nothing may be added once the merged report is being built.
    std::vector<Block> runs;  // in the order they finished
    // Counts reruns scheduled, and so also tells exitCode whether a passing last run came from a
    // rerun.
    int rerunsUsed = 0;
    bool notRun = false;      // initTestCase kept it from running

    // The form the program takes on its command line: "function", "function:local" or
    // "function:global:local".
    std::string argument() const { return hasTag ? function + ":" + tag : function; }
    // The form for the report's reader: "function()" for a whole function, "function(tag)" for a
    // row.
    std::string identifier() const { return function + "(" + (hasTag ? tag : "") + ")"; }
    int failedRuns() const
    {
        int n = 0;
        for (const Block &run : runs)
            n += run.failed() ? 1 : 0;
        return n;
    }
};

// The listing switch goes after the program's own options, in the place where a worker gets its
// reports and functions.
std::vector<std::string> listingCommand(const Settings &s, const char *listing)
{
    std::vector<std::string> argv{ s.program };
    argv.insert(argv.end(), s.programArgs.begin(), s.programArgs.end());
    argv.push_back(listing);
    return argv;
}

// A newline ends a line rather than starting another: "a\nb\n" gives two lines, as does "a\nb".
// Empty lines in between are kept.
std::vector<std::string> splitLines(const std::string &text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// Returns only after a listing that exited with code 0; in the other cases the runner ends here,
// since without a listing there is nothing to hand out.
Captured list(const Settings &s, const char *listing)
{
    Captured c = runToEnd(listingCommand(s, listing));
    if (!c.started)
        fail("cannot start " + s.program);
    // What the _data functions say while listing reaches the report through
    // the workers; here it is only wanted when the listing fails.
    if (!WIFEXITED(c.status) || WEXITSTATUS(c.status) != 0) {
        // When exec fails, the child writes the reason to its standard error and exits with 127.
        // The process did start in that case, so this branch is where the reason gets shown.
        fputs(c.err.c_str(), stderr);
        fail(s.program + " " + listing + " " + describeStatus(c.status));
    }
    return c;
}

// What the program can run, in the order of its -functions output. That order carries through to
// the merged report, whatever order the workers finish in.
struct Listing
{
    // When false, main replaces the runner with the program itself.
    bool hasFunctions = false;
    std::string className;
    std::vector<Item> items;
    // The distinct tags of each function, by function name. They are collected with or without
    // --by-row, and sharding leaves them complete.
    std::map<std::string, FunctionTags> tags;
};

// One row of the -datatags listing: "Class function[ local][ __global__ global]".
struct TagLine
{
    std::string function;
    bool hasLocal = false, hasGlobal = false;
    std::string local, global;
};

// Splits at the first two spaces only, so a tag may itself contain spaces: "T f a b" gives
// function f with the local tag "a b". A line without any space is no row, and false is returned.
bool parseTagLine(const std::string &line, std::string *className, TagLine *row)
{
    const size_t first = line.find(' ');
    if (first == std::string::npos)
        return false;
    *className = line.substr(0, first);
    const size_t second = line.find(' ', first + 1);
    row->function = line.substr(first + 1, second == std::string::npos ? std::string::npos
                                                                         : second - first - 1);
    if (second == std::string::npos)
        return true;
    const std::string rest = line.substr(second + 1);
    static const std::string marker = "__global__ ";
    // With the marker right at the start there is a global tag and no local one.
    if (rest.rfind(marker, 0) == 0) {
        row->hasGlobal = true;
        row->global = rest.substr(marker.size());
        return true;
    }
    // For "row __global__ g" the search finds position 3. The local tag is the 3 characters before
    // it, and the global one starts at 3 + 1 + 11 = 15, past the space and the marker.
    const size_t global = rest.find(" " + marker);
    row->hasLocal = true;
    if (global == std::string::npos) {
        row->local = rest;
    } else {
        row->local = rest.substr(0, global);
        row->hasGlobal = true;
        row->global = rest.substr(global + 1 + marker.size());
    }
    return true;
}

// Combines two listings: -functions decides which functions there are and in what order, -datatags
// supplies their rows. A function without rows still gets an item.
Listing listProgram(const Settings &s)
{
    Listing listing;
    std::vector<std::string> functions;
    for (const std::string &line : splitLines(list(s, "-functions").out)) {
        // Function lines end in "()"; whatever else the program prints while listing is passed
        // over.
        if (line.size() > 2 && line.compare(line.size() - 2, 2, "()") == 0)
            functions.push_back(line.substr(0, line.size() - 2));
    }
    listing.hasFunctions = !functions.empty();
    std::vector<std::vector<TagLine>> rows(functions.size());
    for (const std::string &line : splitLines(list(s, "-datatags").out)) {
        TagLine row;
        std::string className;
        if (!parseTagLine(line, &className, &row))
            continue;
        listing.className = className;
        // Rows of a function that -functions did not name are dropped.
        const auto at = std::find(functions.begin(), functions.end(), row.function);
        if (at != functions.end())
            rows[size_t(at - functions.begin())].push_back(row);
    }
    for (size_t f = 0; f < functions.size(); ++f) {
        FunctionTags &tags = listing.tags[functions[f]];
        for (const TagLine &row : rows[f]) {
            // With global data each local tag comes up once per global tag, and the other way
            // round. Each is kept once, at its first place, so the order of declaration survives.
            if (row.hasGlobal && std::find(tags.globals.begin(), tags.globals.end(), row.global)
                        == tags.globals.end())
                tags.globals.push_back(row.global);
            if (row.hasLocal && std::find(tags.locals.begin(), tags.locals.end(), row.local)
                        == tags.locals.end())
                tags.locals.push_back(row.local);
        }
        std::vector<Item> perRow;
        // Whether each row can be picked by its tag alone. It starts out false without --by-row,
        // so the function then becomes one item whatever its rows are.
        bool addressable = s.byRow;
        for (const TagLine &row : rows[f]) {
            if (!row.hasLocal && !row.hasGlobal)
                continue;
            Item item;
            item.function = functions[f];
            item.hasTag = true;
            // Both parts are needed when both exist. For global g and local a the tag is "g:a",
            // matching what argument() puts on the command line.
            item.tag = row.hasGlobal && row.hasLocal ? row.global + ":" + row.local
                                                      : (row.hasLocal ? row.local : row.global);
            // A tag given twice selects only its first row: such a function
            // runs as one item.
            for (const Item &other : perRow)
                addressable = addressable && other.tag != item.tag;
            perRow.push_back(item);
        }
        if (addressable && !perRow.empty()) {
            listing.items.insert(listing.items.end(), perRow.begin(), perRow.end());
        } else {
            Item item;
            item.function = functions[f];
            listing.items.push_back(item);
        }
    }
    return listing;
}

// --- running

std::string trimmed(std::string text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

// Looks at the last incident and ignores messages and benchmarks after it. This differs from
// Block::failed(): a fail followed by a pass makes failed() true, but this false.
bool endsInFailure(const Block &block)
{
    for (auto e = block.events.rbegin(); e != block.events.rend(); ++e) {
        if (e->kind == Event::Incident)
            return e->type == YxAbstractTestLogger::Fail || e->type == YxAbstractTestLogger::XPass;
    }
    return false;
}

// Owns the queue and the running workers, in a single thread. run() fills the queue, startWorker
// moves a batch from it into a process, and finish turns an ended process into runs of items and
// puts what it did not reach back into the queue. Settings and items are held by reference and
// must outlive the scheduler.
class Scheduler
{
public:
    Scheduler(const Settings &settings, std::vector<Item> &items)
        : settings(settings), items(items)
    {
    }

    void run();

    // The test-case functions belong to no item, as each worker runs them around its batch. One
    // block of each is kept here for the report.
    bool haveInit = false, haveCleanup = false;
    Block initBlock, cleanupBlock;

private:
    void enqueueRound();
    bool scheduleReruns();
    void startWorker();
    void finish(Worker &worker, bool interrupted = false);
    void recordTestCaseBlock(Block &target, bool &have, const Block &block);
    void progress(bool final);

    const Settings &settings;
    std::vector<Item> &items;
    // Indexes into items. An item is queued once for each run still owed to it, so the same index
    // may occur several times.
    std::deque<int> queue;
    std::vector<std::unique_ptr<Worker>> workers;
    int64_t startedAt = monotonicNs();
    // These count runs, not items: two repeats of three items make a total of 6, and each rerun
    // adds one more.
    int runsDone = 0, runsTotal = 0, failuresSoFar = 0;
    // The numbers last drawn; -1 makes sure that the first line is shown.
    int shownDone = -1, shownFailures = -1;
    int64_t shownAt = 0;
    bool showProgress = isatty(2);
};

// With three items and --repeat 2 the order is 0 1 2 0 1 2, and runsTotal becomes 6.
void Scheduler::enqueueRound()
{
    // Round by round: the repeats of an item run apart, in other workers.
    std::vector<int> order;
    for (int r = 0; r < settings.repeat; ++r) {
        for (size_t i = 0; i < items.size(); ++i)
            order.push_back(int(i));
    }
    if (settings.shuffle) {
        // The rounds are shuffled together, not one by one. The seed repeats an order only for the
        // same list of items and the same repeat count.
        std::mt19937_64 random(settings.seed);
        std::shuffle(order.begin(), order.end(), random);
    }
    for (int i : order)
        queue.push_back(i);
    runsTotal = int(order.size());
}

// A failed item runs again until one run passes or its reruns are spent.
bool Scheduler::scheduleReruns()
{
    bool any = false;
    for (size_t i = 0; i < items.size(); ++i) {
        Item &item = items[i];
        // The last run decides. With --repeat 3 and the results fail, fail, pass there is no
        // rerun, though exitCode still counts the item as failed.
        if (item.notRun || item.runs.empty() || !item.runs.back().failed())
            continue;
        if (item.rerunsUsed >= settings.rerunFailed)
            continue;
        // One rerun per item and call. run() comes back here after it has finished, and a further
        // failure may then earn the next one.
        ++item.rerunsUsed;
        queue.push_back(int(i));
        ++runsTotal;
        any = true;
    }
    return any;
}

// Needs a queue that is not empty: a worker without function names would run the whole program,
// and finish() relies on the batch having a first item.
void Scheduler::startWorker()
{
    std::vector<std::string> argv{ settings.program };
    argv.insert(argv.end(), settings.programArgs.begin(), settings.programArgs.end());
    argv.push_back("-o");
    // Descriptors 3 and 4 are where the Worker constructor puts the write ends of its two report
    // pipes in the child.
    argv.push_back("/dev/fd/3,lightxml");
    argv.push_back("-o");
    argv.push_back("/dev/fd/4,csv");
    // Batches shrink as the queue does: large ones save process starts at
    // first, small ones keep every worker busy to the end.
    const size_t jobs = size_t(settings.jobs);
    // The queue divided by twice the number of jobs, rounded up. With 4 jobs and 100 runs queued
    // the first batch is (100 + 7) / 8 = 13, the next (87 + 7) / 8 = 11, and with 5 left it is 1.
    const size_t batchSize = std::max<size_t>(1, (queue.size() + 2 * jobs - 1) / (2 * jobs));
    std::vector<int> batch;
    while (!queue.empty() && batch.size() < batchSize) {
        batch.push_back(queue.front());
        queue.pop_front();
    }
    // The order on the command line must be that of worker.batch: finish() pairs the reported
    // blocks with the batch by position.
    for (int i : batch)
        argv.push_back(items[size_t(i)].argument());
    std::unique_ptr<Worker> worker(new Worker(argv));
    if (!worker->started())
        fail("cannot start a worker: " + worker->startError);
    worker->batch = batch;
    workers.push_back(std::move(worker));
}

void Scheduler::recordTestCaseBlock(Block &target, bool &have, const Block &block)
{
    // One initTestCase and one cleanupTestCase reach the report: the first
    // seen, unless a later one failed.
    if (!have || (block.failed() && !target.failed())) {
        target = block;
        have = true;
    }
}

// The light-XML report rounds a benchmark's value to six digits; the CSV
// report, written alongside, has thirteen. Its lines come in the same order
// and end in "metric",per-iteration,total,iterations.
void takeBenchmarkValues(std::vector<Block> &blocks, const std::string &csv)
{
    const std::vector<std::string> lines = splitLines(csv);
    // Moves on by one line for each benchmark event, even if that line turns out not to match, so
    // that one bad line does not shift the pairing of those after it. Once the lines run out, the
    // rounded values stay.
    size_t next = 0;
    for (Block &block : blocks) {
        for (Event &event : block.events) {
            if (event.kind != Event::Benchmark || next >= lines.size())
                continue;
            const std::string &line = lines[next++];
            // Read from the right, because the tags further left may contain commas. In
            // "ms",0.5,50,100 the three commas found are those before 100, before 50 and before
            // 0.5.
            const size_t third = line.rfind(',');
            const size_t second = third == std::string::npos ? third : line.rfind(',', third - 1);
            const size_t first = second == std::string::npos || second == 0
                    ? std::string::npos : line.rfind(',', second - 1);
            if (first == std::string::npos || first < 2)
                continue;
            // The character before the first comma is the closing quote, so the search for the
            // opening one starts one further left. In the example above, first is 4 and open is 0,
            // which gives the 2 characters of ms. The precise value is taken over only if metric
            // and iterations both agree with the event.
            const size_t open = line.rfind('"', first - 2);
            if (open == std::string::npos
                || line.compare(open + 1, first - 2 - open, event.description) != 0
                || atoi(line.c_str() + third + 1) != event.iterations) {
                continue;
            }
            // Takes the total, which is 50 in the example; strtod stops at the comma after it.
            event.value = strtod(line.c_str() + second + 1, nullptr);
        }
    }
}

// Called once for each worker, after it was reaped and its pipes were read to the end. It matches
// blocks to items, charges an abnormal end to the last block, stores the runs and queues what is
// left. The worker is destroyed afterwards, so whatever is kept has to be copied.
void Scheduler::finish(Worker &worker, bool interrupted)
{
    takeBenchmarkValues(worker.report.blocks, worker.benchmarkLines);
    if (interrupted) {
        // Only what the worker finished before we stopped it is a result.
        while (!worker.report.blocks.empty() && !worker.report.blocks.back().closed)
            worker.report.blocks.pop_back();
    }
    std::vector<Block> &blocks = worker.report.blocks;
    // The exit code is left out on purpose: a program that ran to its end may exit with a non-zero
    // code for failed tests, and those are in the blocks already.
    const bool ranToEnd = WIFEXITED(worker.status()) && !worker.timedOut()
            && worker.report.finished && worker.report.error.empty();

    // Which blocks are which: the test-case blocks by name, the others are
    // the batch's items in command-line order.
    size_t next = 0;
    int initIndex = -1;
    // -1 marks a block that belongs to no item: the test-case functions, a block without a name,
    // or one beyond the end of the batch.
    std::vector<int> itemOfBlock(blocks.size(), -1);
    for (size_t b = 0; b < blocks.size(); ++b) {
        if (blocks[b].function == "initTestCase")
            initIndex = int(b);
        else if (blocks[b].function != "cleanupTestCase" && !blocks[b].function.empty()
                 && next < worker.batch.size())
            itemOfBlock[b] = worker.batch[next++];
    }
    const bool allReported = next == worker.batch.size();
    const bool normal = ranToEnd && allReported;
    // After a failed or skipped initTestCase the program runs none of its functions. Unreported
    // items are then no sign of a crash, as long as the program ran to its end.
    const bool initStopped = initIndex >= 0
            && (blocks[size_t(initIndex)].failed() || blocks[size_t(initIndex)].skipped());

    // How much of the output goes to standard error below. It is everything, unless a crash claims
    // the part since its block began for the report.
    size_t outputKept = worker.output.size();
    if (!normal && !(initStopped && ranToEnd) && !interrupted) {
        std::string reason;
        // Asked first, because a worker ended for its time-out usually died by a signal as well
        // and would otherwise be described as crashed.
        if (worker.timedOut()) {
            char seconds[32];
            snprintf(seconds, sizeof seconds, "%g", settings.timeoutS);
            reason = std::string("Timed out: still running after ") + seconds
                    + " s (--timeout), the test program was ended";
        } else if (!worker.report.error.empty()) {
            reason = "Unreadable report: " + worker.report.error + "; the test program "
                    + describeStatus(worker.status());
        } else if (WIFSIGNALED(worker.status())) {
            reason = "Crashed: the test program was " + describeStatus(worker.status());
        } else {
            reason = "Ended early: the test program " + describeStatus(worker.status())
                    + " before it finished";
        }
        const int64_t now = monotonicNs();
        if (blocks.empty()) {
            // Nothing was reported: the first item pays, so that a program
            // that cannot start still comes to an end.
            blocks.emplace_back();
            blocks.back().function = items[size_t(worker.batch.front())].function;
            blocks.back().closed = true; // it has no time of its own
            itemOfBlock.push_back(worker.batch.front());
            // Keeps the offsets in step with the blocks. Offset 0 gives this block all that the
            // program printed.
            worker.blockOutputStart.push_back(0);
            // The item counts as run. If it went back into the queue, a program that dies at once
            // would be started again without end.
            if (next == 0)
                next = 1;
        }
        // The last block reported takes the blame, even when it was closed already: the worker
        // died after it and before another began. The reference below is taken after emplace_back,
        // which may move the blocks.
        const size_t last = blocks.size() - 1;
        Block &crashed = blocks[last];
        outputKept = worker.blockOutputStart[last];
        const std::string said = trimmed(worker.output.substr(outputKept));
        crashed.crashed = true;
        crashed.crashReport = said.empty() ? reason : reason + "\n" + said;
        // A closed block keeps the time the worker reported; an open one is measured from its
        // start until now.
        if (!crashed.closed)
            crashed.durationNs = std::max<int64_t>(0, now - worker.report.blockStartNs());
        Event report;
        report.atNs = crashed.durationNs;
        // Only the latest event is looked at, hence the break. The report goes to the row that was
        // last heard of, or to no row if there was no event.
        for (auto e = crashed.events.rbegin(); e != crashed.events.rend(); ++e) {
            report.hasTag = e->hasTag;
            report.tag = e->tag;
            break;
        }
        report.description = crashed.crashReport;
        // A second failure would show the same trouble twice. The crashed flag set above makes the
        // block fail in either case.
        if (endsInFailure(crashed)) {
            // Already failed (a fatal message): the report says why it ended.
            report.kind = Event::Message;
            report.type = YxAbstractTestLogger::Warning;
        } else {
            report.kind = Event::Incident;
            report.type = YxAbstractTestLogger::Fail;
        }
        crashed.events.push_back(report);
        crashed.closed = true;
    }
    // What the program printed outside a crash is passed on.
    if (outputKept > 0)
        fwrite(worker.output.data(), 1, outputKept, stderr);

    for (size_t b = 0; b < blocks.size(); ++b) {
        const Block &block = blocks[b];
        if (block.function == "initTestCase") {
            recordTestCaseBlock(initBlock, haveInit, block);
        } else if (block.function == "cleanupTestCase") {
            recordTestCaseBlock(cleanupBlock, haveCleanup, block);
        } else if (itemOfBlock[b] >= 0) {
            // Stored as a copy, in the order in which runs finish, which need not be the order in
            // which they were started.
            Item &item = items[size_t(itemOfBlock[b])];
            item.runs.push_back(block);
            ++runsDone;
            failuresSoFar += block.failed() ? 1 : 0;
        }
    }
    // The rest of the batch: to a new worker, or, when initTestCase kept it
    // from running, nowhere (as in a single run).
    const bool initCrashed = initIndex >= 0 && blocks[size_t(initIndex)].crashed;
    // Runs backwards because each item is put at the front: with 9 and 2 left over, 2 is pushed
    // first and then 9, so the queue begins 9, 2 as before. After an interruption nothing is
    // queued again.
    for (size_t k = worker.batch.size(); k > next && !interrupted; --k) {
        const int item = worker.batch[k - 1];
        if (initStopped || initCrashed) {
            items[size_t(item)].notRun = true;
            // Counted as done, or the progress line would never reach its total.
            ++runsDone;
        } else {
            queue.push_front(item);
        }
    }
}

void Scheduler::progress(bool final)
{
    if (!showProgress)
        return;
    if (final) {
        // Goes back to the start of the line and erases it, so that the progress display leaves no
        // trace in the terminal.
        fputs("\r\033[K", stderr);
        return;
    }
    // The limit is 100,000,000 ns, or 0.1 s. It is lifted when no worker is left, so the last
    // state before a round of reruns is still drawn.
    if (monotonicNs() - shownAt < 100000000 && !workers.empty())
        return; // ten times a second is enough for a person
    shownAt = monotonicNs();
    // Items the running workers finished count before their worker ends.
    int done = runsDone, failures = failuresSoFar;
    // No block is counted twice: run() removes a worker right after finish() has added its blocks
    // to runsDone, before it calls this.
    for (const std::unique_ptr<Worker> &worker : workers) {
        for (const Block &block : worker->report.blocks) {
            if (block.closed && block.function != "initTestCase"
                && block.function != "cleanupTestCase") {
                ++done;
                failures += block.failed() ? 1 : 0;
            }
        }
    }
    if (done == shownDone && failures == shownFailures && !final)
        return;
    shownDone = done;
    shownFailures = failures;
    const double elapsed = double(monotonicNs() - startedAt) / 1e9;
    fprintf(stderr, "\r\033[K[%d/%d] %d failed, %.1fs", done, runsTotal, failures, elapsed);
    fflush(stderr);
}

// One pass starts workers up to the limit, waits for output or a short while, then reads, times
// and reaps each worker. It ends when queue, workers and reruns are used up, or on a signal.
void Scheduler::run()
{
    enqueueRound();

    for (;;) {
        if (interruptedBy) {
            // The workers were interrupted too: their deaths are no results.
            for (std::unique_ptr<Worker> &worker : workers) {
                // Must come before finish(): it kills and reaps the process and reads what the
                // pipes still hold.
                worker->stop();
                finish(*worker, true);
            }
            workers.clear();
            break;
        }
        while (!queue.empty() && workers.size() < size_t(settings.jobs))
            startWorker();
        // The workers were filled from the queue just above, so none running means that the queue
        // is empty too. Reruns wait for this point.
        if (workers.empty()) {
            if (scheduleReruns())
                continue;
            break;
        }
        std::vector<pollfd> fds;
        bool waitingForExit = false;
        for (const std::unique_ptr<Worker> &w : workers) {
            bool listening = false;
            for (int fd : { w->reportFd, w->benchmarkFd, w->outputFd }) {
                if (fd >= 0) {
                    fds.push_back(pollfd{ fd, POLLIN, 0 });
                    listening = true;
                }
            }
            // A worker can close its pipes before it has exited. Then there is no descriptor to
            // wake poll for it, and reap() has to be tried at short intervals.
            waitingForExit = waitingForExit || !listening;
        }
        // Even with pipes open the wait is bounded at 100 ms, so that a silent worker is still
        // checked for its time-out, and one whose pipes are held open by another process is still
        // reaped.
        const int timeoutMs = waitingForExit ? 2 : 100;
        if (poll(fds.data(), nfds_t(fds.size()), timeoutMs) < 0 && errno != EINTR)
            fail(std::string("poll: ") + strerror(errno));

        const int64_t now = monotonicNs();
        for (size_t w = 0; w < workers.size();) {
            Worker &worker = *workers[w];
            // Reads before the time is checked: a block that began or ended in the meantime
            // restarts the clock. That moment may be slightly later than now; the negative
            // difference does not count as late.
            worker.readAvailable();
            if (settings.timeoutS > 0
                && double(now - worker.activitySinceNs()) / 1e9 > settings.timeoutS)
                worker.timeOut(now);
            worker.escalate(now);
            if (worker.reap()) {
                finish(worker);
                workers.erase(workers.begin() + long(w));
                // w stays as it is, because erase moved the next worker into this place.
                continue;
            }
            ++w;
        }
        progress(false);
    }
    progress(true);
}

// --- the verdict of the whole run

MergedRun mergedRun(const Settings &settings, const Listing &listing, const Scheduler &scheduler,
                    int64_t wallNs)
{
    // The blocks added below are pointers into the scheduler and the listing. Both must stay alive
    // and unchanged until the report has been written.
    MergedRun run;
    run.testObjectName = listing.className;
    run.appName = settings.program;
    for (const std::string &arg : settings.programArgs) {
        if (arg == "-silent")
            run.verbosity = -1;
        else if (arg == "-v1")
            run.verbosity = 1;
        else if (arg == "-v2")
            run.verbosity = 2;
    }
    if (settings.shuffle)
        run.properties.emplace_back("shuffle seed", std::to_string(settings.seed));
    if (scheduler.haveInit)
        run.blocks.push_back(ReplayBlock{ &scheduler.initBlock, {}, {}, {}, false, {} });
    const Item *previous = nullptr;
    for (const Item &item : listing.items) {
        for (size_t r = 0; r < item.runs.size(); ++r) {
            ReplayBlock entry{ &item.runs[r], {}, {}, {}, false, item.tag };
            // Rows of one function that ran as separate items are joined again in the report. This
            // needs a single run on both sides; repeated or rerun rows stay entries of their own.
            entry.joinsPrevious = previous && previous->function == item.function
                    && item.hasTag && previous->hasTag && item.runs.size() == 1
                    && previous->runs.size() == 1;
            const int failed = item.failedRuns();
            const int total = int(item.runs.size());
            // Mixed results are noted once, at the last run: with one failure in three runs it
            // reads "failed 1 of 3 runs, passed 2". Repeats count here as well as reruns.
            if (r + 1 == item.runs.size() && failed > 0 && failed < total) {
                entry.note = "Flaky: failed " + std::to_string(failed) + " of "
                        + std::to_string(total) + " runs, passed " + std::to_string(total - failed);
                entry.propertyName = "flaky";
                entry.propertyValue = item.identifier();
            }
            run.blocks.push_back(entry);
        }
        if (!item.runs.empty())
            previous = &item;
    }
    if (scheduler.haveCleanup)
        run.blocks.push_back(ReplayBlock{ &scheduler.cleanupBlock, {}, {}, {}, false, {} });
    run.tags = listing.tags;
    run.wallNs = wallNs;
    return run;
}

// Failed items, and a failed initTestCase or cleanupTestCase, as a single
// program counts them. A failure that a rerun made good is forgiven; one
// among --repeat runs is not.
int exitCode(const Settings &settings, const std::vector<Item> &items, const Scheduler &scheduler)
{
    int failed = 0;
    for (const Item &item : items) {
        // An item that never ran is not counted. If initTestCase was the cause, its own failure is
        // added further down.
        if (item.runs.empty())
            continue;
        // With --rerun-failed, fail and then pass is forgiven. With --repeat 2 alone, fail and
        // then pass has used no rerun and counts as one failed item.
        const bool rescued = item.rerunsUsed > 0 && !item.runs.back().failed();
        const int repeatFailures = [&] {
            int n = 0;
            // The first runs, as many as --repeat asks for, are the repeats; what follows them are
            // reruns.
            for (size_t r = 0; r < item.runs.size() && r < size_t(settings.repeat); ++r)
                n += item.runs[r].failed() ? 1 : 0;
            return n;
        }();
        if (rescued)
            continue;
        if (repeatFailures > 0 || item.runs.back().failed())
            ++failed;
    }
    if (scheduler.haveInit && scheduler.initBlock.failed())
        ++failed;
    if (scheduler.haveCleanup && scheduler.cleanupBlock.failed())
        ++failed;
    // An exit status keeps 8 bits, so 256 failures would otherwise look like success. Shells use
    // the codes above 127 for deaths by signal.
    return std::min(failed, 127);
}

} // namespace

int main(int argc, char **argv)
{
    // A reader that goes away then causes a write error instead of killing the runner before it
    // has reported. execChild restores the default for the workers.
    signal(SIGPIPE, SIG_IGN);
    struct sigaction action = {};
    action.sa_handler = interrupt;
    sigemptyset(&action.sa_mask);
    for (int sig : { SIGINT, SIGTERM, SIGHUP })
        sigaction(sig, &action, nullptr);
    Settings settings = parseArguments(argc, argv);
    // Taken before the listings, so the reported wall time includes them.
    const int64_t start = monotonicNs();
    if (settings.shuffle) {
        // The drawn seed is stored in the settings, so the scheduler, the printed hint and the
        // report all show the same number.
        if (!settings.seedGiven)
            settings.seed = std::random_device()();
        fprintf(stderr, "yxtestrunner: shuffle seed %llu (--shuffle=%llu repeats this order)\n",
                settings.seed, settings.seed);
    }
    // Ahead of listProgram, whose child processes must not see these variables either.
    const Protocol protocol = takeProtocol(settings);
    Listing listing = listProgram(settings);
    if (!listing.hasFunctions) {
        // Nothing to share out: the program runs as it is and says what is
        // wrong with it (a class without test functions fails).
        std::vector<std::string> argv{ settings.program };
        argv.insert(argv.end(), settings.programArgs.begin(), settings.programArgs.end());
        // The runner's outputs become the program's own -o options, including the one taken from
        // XML_OUTPUT_FILE, which is no longer in the environment.
        for (const ReportOutput &output : settings.outputs) {
            argv.push_back("-o");
            argv.push_back(reportOutputParameter(output));
        }
        std::vector<char *> args;
        // The pointers lead into the strings of argv, which must not change from here until
        // execvp.
        for (std::string &arg : argv)
            args.push_back(&arg[0]);
        args.push_back(nullptr);
        // takeProtocol removed the variable. It is handed back because execvp replaces this
        // process, and the unlink at the end of main will not happen.
        if (!protocol.prematureExitFile.empty())
            setenv("TEST_PREMATURE_EXIT_FILE", protocol.prematureExitFile.c_str(), 1);
        execvp(args[0], args.data());
        fail("cannot start " + settings.program + ": " + strerror(errno));
    }
    if (protocol.shardTotal > 1) {
        std::vector<Item> share;
        for (size_t i = 0; i < listing.items.size(); ++i) {
            // Deals the items out in turn: with 7 items and 3 shards, index 1 gets items 1 and 4.
            // It goes by the listing order, before any shuffle, so shards with different seeds
            // still split the work without overlap.
            if (long(i) % protocol.shardTotal == protocol.shardIndex)
                share.push_back(listing.items[i]);
        }
        // Done before the scheduler is built, which keeps a reference to this list and indexes
        // into it.
        listing.items.swap(share);
    }
    Scheduler scheduler(settings, listing.items);
    scheduler.run();
    // Reached after an interruption too; the report then holds the runs that finished.
    writeMergedReport(settings.outputs,
                      mergedRun(settings, listing, scheduler, monotonicNs() - start));
    if (interruptedBy) {
        // With the default action restored, the signal ends the runner, and its parent sees a
        // death by signal rather than an exit code. The premature-exit file stays behind.
        signal(interruptedBy, SIG_DFL);
        raise(interruptedBy);
    }
    if (!protocol.prematureExitFile.empty())
        unlink(protocol.prematureExitFile.c_str());
    return exitCode(settings, listing.items, scheduler);
}
