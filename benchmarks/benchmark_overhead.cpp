// The cost of the benchmark engine itself: what an empty YXBENCHMARK pass
// costs, and what one measured loop costs around its passes (controller,
// measurer start and stop). In CPU ticks:
//
//     bench_benchmark_overhead -tickcounter -iterations 10000000 emptyPass
//     bench_benchmark_overhead -tickcounter -median 5 loopSetup
//
// (the tick measurer makes one pass unless -iterations says otherwise), or
// in wall time without options. The RESULT line of emptyPass is the
// per-pass overhead that every YXBENCHMARK measurement contains; the one of
// loopSetup the fixed cost of a measured loop around its single pass.
#include <yxobject.h>
#include <yxtest.h>

namespace {

// Keeps the compiler from folding the empty loop away, without adding an
// instruction of its own (and without a memory clobber, which would force
// the pass counter out of its register).
inline void barrier()
{
    asm volatile("");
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
