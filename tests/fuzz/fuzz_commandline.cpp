// The command line, through a whole run: the input is split at line feeds
// into arguments for a small test object. Whatever the arguments, the run
// ends by itself with an exit code (a listing, an error, or the failure
// count), never by a signal or a hang.
//
// Each input runs in a child process, because errors and listings end the
// process by design. The child's coverage is not fed back, so this target
// relies on its seed corpus and blind mutation.
#include <yxtest.h>
#include <yxlogging.h>
#include <yxobject.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

class FuzzCommandLine : public YxObject
{
    YX_OBJECT

private YX_SLOTS:
    void initTestCase_data()
    {
        YxTest::addColumn<int>("g");
        YxTest::newRow("g1") << 1;
        YxTest::newRow("g 2") << 2;
    }
    void passes() { YXVERIFY(true); }
    void fails() { YXCOMPARE(1, 2); }
    void rows_data()
    {
        YxTest::addColumn<int>("n");
        YxTest::newRow("a") << 1;
        YxTest::newRow("b:c") << 2;
    }
    void rows()
    {
        YXFETCH(int, n);
        yxWarning("row %d", n);
    }
    void skips() { YXSKIP("skipped"); }
};

namespace {

std::string workDirectory()
{
    char dir[] = "/tmp/yxfuzz_commandline_XXXXXX";
    if (!mkdtemp(dir))
        std::abort();
    return dir;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const std::string directory = workDirectory();
    std::vector<std::string> store{ "fuzz_commandline" };
    std::string current;
    for (size_t i = 0; i <= size && store.size() < 24; ++i) {
        if (i == size || data[i] == '\n') {
            store.push_back(current);
            current.clear();
        } else if (data[i] != 0) {
            // Report files stay inside the work directory.
            current += data[i] == '/' ? '_' : char(data[i]);
        }
    }

    const pid_t child = fork();
    if (child < 0)
        std::abort();
    if (child == 0) {
        if (chdir(directory.c_str()) != 0)
            _exit(100);
        const int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        dup2(null, 2);
        setenv("YXTEST_DISABLE_STACK_DUMP", "1", 1);
        setenv("YXTEST_FUNCTION_TIMEOUT", "5000", 1);
        alarm(20);
        std::vector<char *> argv;
        for (std::string &arg : store)
            argv.push_back(&arg[0]);
        argv.push_back(nullptr);
        FuzzCommandLine object;
        _exit(YxTest::yxExec(&object, int(store.size()), argv.data()));
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
    }
    if (WIFSIGNALED(status)) {
        std::fprintf(stderr, "the run ended by signal %d with the arguments:\n", WTERMSIG(status));
        for (const std::string &arg : store)
            std::fprintf(stderr, "  [%s]\n", arg.c_str());
        std::abort();
    }
    // A hang ends by the watchdog's abort or by the alarm: signals too.
    return 0;
}

#include "fuzz_commandline.yxmeta"
