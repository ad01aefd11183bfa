// The cost of the benchmark engine itself: what an empty YXBENCHMARK pass
// costs, and what one measured loop costs around its passes (controller,
// measurer start and stop, recording the result). Run it with -tickcounter
// for CPU ticks, or without options for wall time:
//
//     bench_benchmark_overhead -tickcounter
//
// The RESULT line of emptyPass is the per-pass overhead that every
// YXBENCHMARK measurement contains; the one of loopSetup the fixed cost per
// invocation of the test function.
#include <yxobject.h>
#include <yxtest.h>

namespace {

// Keeps the compiler from folding the empty loop away, without adding an
// instruction of its own.
inline void barrier()
{
    asm volatile("" ::: "memory");
}

} // namespace

class BenchmarkOverhead : public YxObject
{
    YX_OBJECT
private YX_SLOTS:
    void emptyPass()
    {
        YXBENCHMARK {
            barrier();
        }
    }

    void loopSetup()
    {
        YXBENCHMARK_ONCE {
            barrier();
        }
    }
};

YXTEST_APPLESS_MAIN(BenchmarkOverhead)
#include "benchmark_overhead.yxmeta"
