// YX_BENCH_ROWS parameter values, each passing one check; with
// YX_BENCH_FAIL set each fails it instead.
#include <gtest/gtest.h>

#include "bench_env.h"

class Rows : public testing::TestWithParam<int>
{
};

TEST_P(Rows, row)
{
    static const bool fail = getenv("YX_BENCH_FAIL") != nullptr;
    const int n = GetParam();
    EXPECT_EQ(n, fail ? n + 1 : n);
}

INSTANTIATE_TEST_SUITE_P(All, Rows, testing::Range(0, int(benchSize("YX_BENCH_ROWS", 1000))));
