// The floor: the same loop as the check programs with a bare compare and
// branch in place of the check.
#include <stdio.h>
#include <stdlib.h>

static volatile int left = 7;
static volatile int right = 7;

int main()
{
    const char *env = getenv("YX_BENCH_CHECKS");
    const long n = env ? atol(env) : 1000000;
    for (long i = 0; i < n; ++i) {
        if (int(left) != int(right)) {
            fprintf(stderr, "mismatch at %ld\n", i);
            return 1;
        }
    }
    return 0;
}
