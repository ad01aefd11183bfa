// YX_BENCH_CHECKS passing integer comparisons in one test function.
#include <yxobject.h>
#include <yxtest.h>

#include <stdlib.h>

// Compares two equal integers in a loop; volatile makes each pass load both again, so the compiler
// cannot fold the comparison away.
static volatile int left = 7;
static volatile int right = 7;

class Checks : public YxObject
{
    YX_OBJECT
private YX_SLOTS:
    void compareInts();
};

void Checks::compareInts()
{
    const char *env = getenv("YX_BENCH_CHECKS");
    // Text that is not a number gives 0, hence no comparisons.
    const long n = env ? atol(env) : 1000000;
    for (long i = 0; i < n; ++i)
        YXCOMPARE(int(left), int(right));
}

YXTEST_APPLESS_MAIN(Checks)
#include "checks_yx.yxmeta"
