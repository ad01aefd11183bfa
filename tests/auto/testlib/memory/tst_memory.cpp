// tst_memory.cpp - the peak memory of a run of 1,000 rows and of 100,000
// rows, in every report format. What may grow with the rows is the data
// table the test fills (its rows live until the function ends); a report
// that keeps what it has already written, or state kept per finished row,
// shows as growth beyond that.
#include <yxtest.h>
#include <yxtestsanitizer.h>

#include <spawn.h>
#include <stdio.h>
#include <string>
#include <vector>
#include <sys/resource.h>
#include <sys/wait.h>

extern char **environ;

namespace {

// The peak resident size of one run in kB, or -1 when it failed.
long peakKilobytes(int rows, const std::string &format)
{
    const std::string report = std::string(WORK_DIR) + "/memory." + format;
    const std::string output = report + "," + format;
    const std::string setting = "MEMORY_ROWS=" + std::to_string(rows);
    char *const argv[] = { const_cast<char *>(SCENARIO), const_cast<char *>("-o"),
                           const_cast<char *>(output.c_str()), nullptr };
    std::vector<char *> env;
    for (char **e = environ; *e; ++e)
        env.push_back(*e);
    env.push_back(const_cast<char *>(setting.c_str()));
    env.push_back(nullptr);
    pid_t child;
    if (posix_spawn(&child, SCENARIO, nullptr, nullptr, argv, env.data()) != 0)
        return -1;
    int status = 0;
    struct rusage usage = {};
    if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    remove(report.c_str());
    return usage.ru_maxrss;
}

} // namespace

class TestMemory : public YxObject
{
    YX_OBJECT
private YX_SLOTS:
    void initTestCase()
    {
#ifdef YX_TEST_SANITIZED
        // A sanitizer keeps freed memory in quarantine and adds shadow
        // memory of its own: the peak says nothing about the library then.
        YXSKIP("peak memory is not the library's under a sanitizer");
#endif
    }

    void growthPerRow_data()
    {
        YxTest::addColumn<std::string>("format");
        for (const char *format : { "txt", "xml", "lightxml", "junitxml", "tap", "teamcity", "csv" })
            YxTest::newRow(format) << std::string(format);
    }

    void growthPerRow()
    {
        YXFETCH(std::string, format);
        const long small = peakKilobytes(1000, format);
        const long large = peakKilobytes(100000, format);
        YXVERIFY(small > 0 && large > 0);
        const long bytesPerRow = (large - small) * 1024 / 99000;
        // A row of this table (its tag, its cell and the tag's entry in the
        // duplicate check) takes about 200 bytes; the budget leaves room for
        // the allocator, not for a report that keeps per-row state.
        YXVERIFY2(bytesPerRow <= 400,
                  ("grows by " + std::to_string(bytesPerRow) + " bytes a row (peak "
                   + std::to_string(small) + " kB at 1k rows, " + std::to_string(large)
                   + " kB at 100k)").c_str());
    }
};

YXTEST_APPLESS_MAIN(TestMemory)
#include "tst_memory.yxmeta"
