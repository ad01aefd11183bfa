// YX_BENCH_CHECKS passing integer comparisons in one test.
#include <doctest/doctest.h>

#include "bench_env.h"

static volatile int left = 7;
static volatile int right = 7;

TEST_CASE("compareInts")
{
    const long n = benchSize("YX_BENCH_CHECKS", 1000000);
    for (long i = 0; i < n; ++i)
        REQUIRE(int(left) == int(right));
}
