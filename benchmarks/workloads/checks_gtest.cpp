// YX_BENCH_CHECKS passing integer comparisons in one test, for comparison.
#include <gtest/gtest.h>

#include <stdlib.h>

static volatile int left = 7;
static volatile int right = 7;

TEST(Checks, compareInts)
{
    const char *env = getenv("YX_BENCH_CHECKS");
    const long n = env ? atol(env) : 1000000;
    for (long i = 0; i < n; ++i)
        ASSERT_EQ(int(left), int(right));
}
