// yxbenchmarkmetric.h - the kinds of quantity a benchmark can measure, with
// the name and unit texts the loggers print for them.
#ifndef YXBENCHMARKMETRIC_H
#define YXBENCHMARKMETRIC_H

#include "yxtestglobal.h"

namespace YxTest {

// The numeric values are part of the output formats (the loggers index the
// name and unit tables by them): never reorder.
enum YxBenchmarkMetric {
    FramesPerSecond,
    BitsPerSecond,
    BytesPerSecond,
    WalltimeMilliseconds,
    CPUTicks,
    InstructionReads,
    Events,
    WalltimeNanoseconds,
    BytesAllocated,
    CPUMigrations,
    CPUCycles,
    BusCycles,
    StalledCycles,
    Instructions,
    BranchInstructions,
    BranchMisses,
    CacheReferences,
    CacheReads,
    CacheWrites,
    CachePrefetches,
    CacheMisses,
    CacheReadMisses,
    CacheWriteMisses,
    CachePrefetchMisses,
    ContextSwitches,
    PageFaults,
    MinorPageFaults,
    MajorPageFaults,
    AlignmentFaults,
    EmulationFaults,
    RefCPUCycles
};

// The enumerator's own name ("WalltimeMilliseconds"); "" for unknown values.
YX_TEST_FUNCTION_EXPORT const char *benchmarkMetricName(YxBenchmarkMetric metric);
// The unit text ("msecs"); "" for unknown values.
YX_TEST_FUNCTION_EXPORT const char *benchmarkMetricUnit(YxBenchmarkMetric metric);

} // namespace YxTest

#endif // YXBENCHMARKMETRIC_H
