// A function that fails every second time it runs, counting its runs in the
// file named by RUNNER_FLAKY_STATE, beside one that always passes. With
// RUNNER_ORDER_FILE set, every function appends its name there as it starts.
#include <yxtest.h>
#include <yxobject.h>

#include <cstdio>
#include <cstdlib>

class Flaky : public YxObject
{
    YX_OBJECT

private YX_SLOTS:
    void init()
    {
        if (const char *path = getenv("RUNNER_ORDER_FILE")) {
            if (FILE *out = fopen(path, "a")) {
                fprintf(out, "%s\n", YxTest::currentTestFunction());
                fclose(out);
            }
        }
    }

    void steady() { YXVERIFY(true); }

    void everySecondRun()
    {
        const char *path = getenv("RUNNER_FLAKY_STATE");
        YXVERIFY2(path, "RUNNER_FLAKY_STATE names the state file");
        int runs = 0;
        if (FILE *in = fopen(path, "r")) {
            if (fscanf(in, "%d", &runs) != 1)
                runs = 0;
            fclose(in);
        }
        ++runs;
        FILE *out = fopen(path, "w");
        YXVERIFY(out);
        fprintf(out, "%d\n", runs);
        fclose(out);
        YXVERIFY2(runs % 2 == 0, "an odd run fails");
    }
};

YXTEST_APPLESS_MAIN(Flaky)
#include "flaky_scenario.yxmeta"
