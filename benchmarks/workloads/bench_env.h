// The size of a workload, from the environment, so that one program serves
// every size the suite runs (the difference of two sizes cancels start-up).
#ifndef BENCH_ENV_H
#define BENCH_ENV_H

#include <stdlib.h>

inline long benchSize(const char *name, long fallback)
{
    const char *value = getenv(name);
    return value ? atol(value) : fallback;
}

#endif
