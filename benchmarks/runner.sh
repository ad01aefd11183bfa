#!/bin/sh
# Wall-clock figures of the parallel runner (yxtestrunner):
#   - 200 test functions that each sleep 10 ms: the program alone, and
#     through the runner with -j 1 and -j 8 (ideal: 8 times faster than alone);
#   - the runner's own cost per work item: a program of 1000 empty functions
#     alone and through the runner (-j 1, -j 8; also --by-row is the same for
#     functions without rows), the difference divided by 1000.
# Each figure is the best of five runs, in milliseconds. Wall time depends on
# the machine's load: compare figures taken together, not across machines.
# Usage: benchmarks/runner.sh [build-dir]
set -eu

src=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-${TMPDIR:-/tmp}/yxtest-benchmarks}
functions=1000

cmake -S "$src" -B "$build" -G Ninja -DYX_BUILD_BENCHMARKS=ON -DYX_BUILD_TESTS=OFF \
      -DYX_BUILD_EXAMPLES=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo -DYX_BENCH_FUNCTIONS=$functions >/dev/null
cmake --build "$build" --target yxtestrunner bench_runner_sleep_200 \
      bench_tests_yx_$functions >/dev/null

bin=$build/bin
runner=$bin/yxtestrunner

# best <command...>: the fastest of five runs, in ms (the exit code is the
# number of failed tests, so it is not checked here)
best() {
    fastest=
    for _ in 1 2 3 4 5; do
        start=$(date +%s%N)
        "$@" >/dev/null 2>&1 || true
        end=$(date +%s%N)
        ms=$(( (end - start) / 1000000 ))
        if [ -z "$fastest" ] || [ "$ms" -lt "$fastest" ]; then fastest=$ms; fi
    done
    echo "$fastest"
}

sleepy=$bin/bench_runner_sleep_200
alone=$(best "$sleepy")
j1=$(best "$runner" -j 1 "$sleepy")
j8=$(best "$runner" -j 8 "$sleepy")
echo "200 functions x 10 ms: alone ${alone} ms, runner -j 1 ${j1} ms, runner -j 8 ${j8} ms" \
     "(speed-up $(awk "BEGIN { printf \"%.1f\", $alone / $j8 }") x)"

trivial=$bin/bench_tests_yx_$functions
t_alone=$(best "$trivial")
t_j1=$(best "$runner" -j 1 "$trivial")
t_j8=$(best "$runner" -j 8 "$trivial")
per() { awk "BEGIN { printf \"%.1f\", ($1 - $t_alone) * 1000 / $functions }"; }
echo "$functions empty functions: alone ${t_alone} ms, runner -j 1 ${t_j1} ms" \
     "($(per "$t_j1") us per item), runner -j 8 ${t_j8} ms ($(per "$t_j8") us per item)"
