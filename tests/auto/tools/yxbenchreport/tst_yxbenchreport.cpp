// tst_yxbenchreport.cpp - the benchmark report page: what the tool reads
// (CSV and XML results, repeated runs), what it refuses, and the page as a
// real headless browser renders it.
#include <yxtest.h>
#include <yxobject.h>

#include <yxtestchildprocess.h>
#include <yxtesttext.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Tests share files by name through WORK_DIR, so every generated input and page must go through
// here, and names must not clash between tests.
std::string workPath(const std::string &name)
{
    return std::string(WORK_DIR) + "/" + name;
}

// Debian's chromium, found on the search path when the test runs.
std::string findChromium()
{
    const char *path = std::getenv("PATH");
    std::string dirs = path ? path : "";
    // The bound is <= so that an empty last entry is still visited. With "a:b" (size 3) start goes
    // 0, 2, 4 and the loop ends.
    for (size_t start = 0; start <= dirs.size();) {
        size_t end = dirs.find(':', start);
        // Without this, npos + 1 would wrap to 0 and the search would start over forever.
        if (end == std::string::npos)
            end = dirs.size();
        // Both names are tried in one directory before the next, so the order of directories
        // outranks the order of names.
        for (const char *name : { "chromium", "chromium-browser" }) {
            const std::string candidate = dirs.substr(start, end - start) + "/" + name;
            if (access(candidate.c_str(), X_OK) == 0)
                return candidate;
        }
        start = end + 1;
    }
    // Empty means not found, which the caller turns into a skip.
    return std::string();
}

YxTestChildResult runTool(const std::vector<std::string> &args)
{
    std::vector<std::string> all{ BENCHREPORT };
    all.insert(all.end(), args.begin(), args.end());
    return yxRunChild(PYTHON3, all);
}

// Two repetitions of a "before" run and one "after" run, in both formats
// the loggers write.
void writeRuns()
{
    // The fourth field is the fifth divided by the sixth: 500 / 1000 = 0.5. The second tag holds a
    // comma, doubled quotes and markup, to exercise both CSV parsing and HTML escaping.
    writeFile(workPath("before1.csv"),
              "\"parse\",\"small\",\"WalltimeMilliseconds\",0.5,500,1000\n"
              "\"parse\",\"say \"\"hi\"\", <b>\",\"WalltimeMilliseconds\",5,5000,1000\n"
              "\"tick\",\"\",\"CPUTicks\",120,1200,10\n");
    writeFile(workPath("before2.csv"),
              "\"parse\",\"small\",\"WalltimeMilliseconds\",0.6,600,1000\n"
              "\"parse\",\"say \"\"hi\"\", <b>\",\"WalltimeMilliseconds\",5.5,5500,1000\n"
              "\"tick\",\"\",\"CPUTicks\",110,1100,10\n");
    // The entities decode to the same tag as the CSV quoting, so both formats must land in the
    // same three benchmarks.
    writeFile(workPath("after.xml"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<TestCase name=\"T\">\n"
              "  <TestFunction name=\"parse\">\n"
              "  <BenchmarkResult metric=\"WalltimeMilliseconds\" tag=\"small\" value=\"0.275\" iterations=\"1000\" />\n"
              "  <BenchmarkResult metric=\"WalltimeMilliseconds\" tag=\"say &quot;hi&quot;, &lt;b&gt;\" value=\"4\" iterations=\"1000\" />\n"
              "  </TestFunction>\n  <TestFunction name=\"tick\">\n"
              "  <BenchmarkResult metric=\"CPUTicks\" tag=\"\" value=\"100\" iterations=\"10\" />\n"
              "  </TestFunction>\n</TestCase>\n");
}

} // namespace

// initTestCase() builds page.html once; the next two tests only read it. The refusal rows write
// their own inputs and name another output, so they leave that page alone.
class TestYxBenchReport : public YxObject
{
    YX_OBJECT

private YX_SLOTS:
    void initTestCase()
    {
        writeRuns();
        // The comma joins two files into one run called "before"; the text ahead of = is the
        // label.
        const YxTestChildResult run =
                runTool({ "-o", workPath("page.html"),
                          "before=" + workPath("before1.csv") + "," + workPath("before2.csv"),
                          "after=" + workPath("after.xml") });
        YXVERIFY2(run.exitCode == 0, run.err.c_str());
    }

    void pageIsSelfContained()
    {
        const std::string page = readFile(workPath("page.html"));
        // An empty page would pass all the counts below, with zero on both sides.
        YXVERIFY(!page.empty());
        // Equal counts mean that each "http" belongs to the SVG namespace, which is a name and not
        // something the browser loads.
        YXCOMPARE(occurrences(page, "http"), occurrences(page, "http://www.w3.org/2000/svg"));
        YXCOMPARE(occurrences(page, "<script"), 0);
        YXCOMPARE(occurrences(page, " src="), 0);
        // The tag's markup is text on the page, not markup of it.
        YXVERIFY(page.find("<b>") == std::string::npos);
    }

    void browserRendersOneChartPerBenchmark()
    {
        const std::string chromium = findChromium();
        if (chromium.empty())
            YXSKIP("chromium is not installed (Debian package chromium)");
        // mkdtemp() fills in the X's in place, so this must be a writable array.
        char profile[] = "/tmp/tst_yxbenchreport_XXXXXX";
        YXVERIFY(mkdtemp(profile));
        std::vector<std::string> args{ "--headless", "--disable-gpu", "--disable-quic",
                                       "--no-first-run", "--disable-background-networking",
                                       "--disable-component-update", "--disable-sync",
                                       std::string("--user-data-dir=") + profile };
        // Chromium refuses to start as root with its sandbox on.
        if (geteuid() == 0)
            args.push_back("--no-sandbox");
        // Prints the document as it stands after loading to standard output, which is what the
        // counts below search.
        args.push_back("--dump-dom");
        args.push_back("file://" + workPath("page.html"));
        const YxTestChildResult browser = yxRunChild(chromium, args);
        // Removed ahead of the checks, so that a failing one cannot leave the profile behind.
        yxRunChild("/bin/rm", { "-rf", profile });
        YXVERIFY2(browser.exitCode == 0, browser.err.c_str());
        const std::string &dom = browser.out;

        YXCOMPARE(occurrences(dom, "<section class=\"chart\""), 3);
        YXCOMPARE(occurrences(dom, "data-benchmark=\"parse(small)\""), 1);
        YXCOMPARE(occurrences(dom, "data-benchmark=\"parse(say &quot;hi&quot;, &lt;b&gt;)\""), 1);
        YXCOMPARE(occurrences(dom, "data-benchmark=\"tick()\""), 1);
        // One bar per run in each chart, the repeated run with its spread.
        YXCOMPARE(occurrences(dom, "<rect class=\"bar"), 6);
        // Only "before" has two files, so there is one spread for each of the three benchmarks.
        YXCOMPARE(occurrences(dom, "<line class=\"spread\""), 3);
        // The median of the two "before" runs is the reference: 0.55 and
        // then 0.275 / 0.55 = x0.50.
        YXVERIFY(dom.find("0.275  \u00d70.50") != std::string::npos);
        // The median of 120 and 110 is 115, and 100 / 115 rounds to 0.87.
        YXVERIFY(dom.find("100  \u00d70.87") != std::string::npos);
    }

    void refusesWhatItCannotRead_data()
    {
        YxTest::addColumn<std::string>("file");
        YxTest::addColumn<std::string>("content");
        YxTest::addColumn<std::string>("message");
        YxTest::newRow("missing") << std::string("absent.csv") << std::string()
                                  << std::string("absent.csv: no such file");
        YxTest::newRow("fields") << std::string("short.csv") << std::string("\"f\",\"t\",1\n")
                                 << std::string("short.csv:1: expected 6 fields, found 3");
        // Has all six fields, so it gets past the field count and fails on the x in the value
        // column.
        YxTest::newRow("number") << std::string("nan.csv")
                                 << std::string("\"f\",\"t\",\"Events\",x,1,1\n")
                                 << std::string("nan.csv:1: not a number");
        YxTest::newRow("broken xml") << std::string("broken.xml") << std::string("<TestCase><a>")
                                     << std::string("broken.xml: not XML");
        // Well-formed XML, unlike the row above, so the refusal must come from finding no results.
        YxTest::newRow("no results") << std::string("empty.xml")
                                     << std::string("<TestCase name=\"T\"/>")
                                     << std::string("empty.xml: holds no benchmark results");
    }

    void refusesWhatItCannotRead()
    {
        YXFETCH(std::string, file);
        YXFETCH(std::string, content);
        YXFETCH(std::string, message);
        // Empty content marks a file that must not exist; "absent.csv" is written nowhere.
        if (!content.empty())
            writeFile(workPath(file), content);
        const YxTestChildResult run = runTool({ "-o", workPath("refused.html"), workPath(file) });
        // Python also exits with 1 on an uncaught exception, so the message has to be checked as
        // well.
        YXCOMPARE(run.exitCode, 1);
        YXVERIFY2(run.err.find(message) != std::string::npos, run.err.c_str());
    }
};

YXTEST_MAIN(TestYxBenchReport)
#include "tst_yxbenchreport.yxmeta"
