/*
 * Maps a benchmark metric to its printed name and unit through one constant table. The metric's
 * numeric value is the row index, so lookup needs no search, and two compile-time checks guard the
 * row count and the row order. Values outside the table yield an empty string instead of a read
 * past its end.
 */
#include "yxbenchmarkmetric.h"

namespace YxTest {
namespace {

struct MetricText
{
    YxBenchmarkMetric metric;
    const char *name;
    const char *unit;
};

// Indexed by the metric's value; the static_assert below keeps it in step
// with the enumeration.
constexpr MetricText metricTexts[] = {
    { FramesPerSecond, "FramesPerSecond", "fps" },
    { BitsPerSecond, "BitsPerSecond", "bits/s" },
    { BytesPerSecond, "BytesPerSecond", "bytes/s" },
    { WalltimeMilliseconds, "WalltimeMilliseconds", "msecs" },
    { CPUTicks, "CPUTicks", "CPU ticks" },
    { InstructionReads, "InstructionReads", "instruction reads" },
    { Events, "Events", "events" },
    { WalltimeNanoseconds, "WalltimeNanoseconds", "nsecs" },
    { BytesAllocated, "BytesAllocated", "bytes" },
    { CPUMigrations, "CPUMigrations", "CPU migrations" },
    { CPUCycles, "CPUCycles", "CPU cycles" },
    { BusCycles, "BusCycles", "bus cycles" },
    { StalledCycles, "StalledCycles", "stalled cycles" },
    { Instructions, "Instructions", "instructions" },
    { BranchInstructions, "BranchInstructions", "branch instructions" },
    { BranchMisses, "BranchMisses", "branch misses" },
    { CacheReferences, "CacheReferences", "cache references" },
    { CacheReads, "CacheReads", "cache loads" },
    { CacheWrites, "CacheWrites", "cache stores" },
    { CachePrefetches, "CachePrefetches", "cache prefetches" },
    { CacheMisses, "CacheMisses", "cache misses" },
    { CacheReadMisses, "CacheReadMisses", "cache load misses" },
    { CacheWriteMisses, "CacheWriteMisses", "cache store misses" },
    { CachePrefetchMisses, "CachePrefetchMisses", "cache prefetch misses" },
    { ContextSwitches, "ContextSwitches", "context switches" },
    { PageFaults, "PageFaults", "page faults" },
    { MinorPageFaults, "MinorPageFaults", "minor page faults" },
    { MajorPageFaults, "MajorPageFaults", "major page faults" },
    { AlignmentFaults, "AlignmentFaults", "alignment faults" },
    { EmulationFaults, "EmulationFaults", "emulation faults" },
    { RefCPUCycles, "RefCPUCycles", "Reference CPU cycles" },
};
constexpr unsigned metricCount = sizeof(metricTexts) / sizeof(metricTexts[0]);
// RefCPUCycles is 30, so 31 rows are required. The check relies on it being the last enumerator; a
// metric appended behind it has to take its place here.
static_assert(metricCount == unsigned(RefCPUCycles) + 1, "one text row per metric");

// The count alone would accept two swapped rows, which would print one metric under the other's
// name; comparing each row's metric with its position catches that.
constexpr bool rowsInOrder()
{
    for (unsigned i = 0; i < metricCount; ++i) {
        if (unsigned(metricTexts[i].metric) != i)
            return false;
    }
    return true;
}
static_assert(rowsInOrder(), "metric text rows are indexed by value");

} // namespace

const char *benchmarkMetricName(YxBenchmarkMetric metric)
{
    const unsigned i = unsigned(metric);
    // Comparing as unsigned covers both ends of the range: a value of -1 becomes a huge number and
    // fails the same test as 31. The result points to static text and must not be freed.
    return i < metricCount ? metricTexts[i].name : "";
}

const char *benchmarkMetricUnit(YxBenchmarkMetric metric)
{
    const unsigned i = unsigned(metric);
    return i < metricCount ? metricTexts[i].unit : "";
}

} // namespace YxTest
