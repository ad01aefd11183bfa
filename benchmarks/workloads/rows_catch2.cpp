// YX_BENCH_ROWS generated values, each passing one check; with
// YX_BENCH_FAIL set each fails it instead.
#include <catch2/catch.hpp>

#include "bench_env.h"

TEST_CASE("row")
{
    static const bool fail = getenv("YX_BENCH_FAIL") != nullptr;
    const int n = GENERATE(range(0, int(benchSize("YX_BENCH_ROWS", 1000))));
    CHECK(n == (fail ? n + 1 : n));
}
