#!/bin/sh
# Builds the benchmark programs and measures, for YxTest and GoogleTest:
#   - instructions per passing integer check: the difference between runs
#     with N and 2N checks, divided by N, so start-up and output cancel out;
#   - heap allocations per passing check, the same way;
#   - instructions and allocations per trivial test function: programs with
#     F and 2F empty test functions;
#   - the size of a file that includes only the public header, after g++ -E;
#   - instructions per data row and expected message, from tables of R and
#     2R rows: a figure that grows with R means something scans earlier rows.
# Instructions are counted by callgrind, which the machine's load does not
# change. Usage: benchmarks/run.sh [build-dir]   (needs valgrind, GoogleTest)
set -eu

src=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-${TMPDIR:-/tmp}/yxtest-benchmarks}
checks=1000000
functions=1000
# memcheck is slow; allocations are counted over fewer checks.
alloc_checks=100000
rows=20000

for tool in valgrind cmake ninja; do
    command -v "$tool" >/dev/null 2>&1 || { echo "run.sh: $tool is required" >&2; exit 1; }
done

cmake -S "$src" -B "$build" -G Ninja -DYX_BUILD_BENCHMARKS=ON -DYX_BUILD_TESTS=OFF \
      -DYX_BUILD_EXAMPLES=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target bench_checks_bare bench_checks_yx bench_checks_gtest \
      bench_functions_yx_$functions bench_functions_yx_$((2 * functions)) \
      bench_functions_gtest_$functions bench_functions_gtest_$((2 * functions)) \
      bench_headers bench_scaling_yx >/dev/null

bin=$build/bin
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# instructions <program> <check count>: total instructions of one run
instructions() {
    YX_BENCH_CHECKS=$2 valgrind --tool=callgrind --callgrind-out-file="$work/cg.out" \
        "$1" >/dev/null 2>"$work/cg.err" || true
    awk '/^(summary|totals):/ { print $2; exit }' "$work/cg.out"
}

# allocations <program> <check count>: heap blocks allocated by one run
allocations() {
    YX_BENCH_CHECKS=$2 valgrind --tool=memcheck "$1" >/dev/null 2>"$work/mc.err" || true
    sed -n 's/.*total heap usage: \([0-9,]*\) allocs.*/\1/p' "$work/mc.err" | tr -d ,
}

# per <a> <b> <n>: (b - a) / n with two decimals
per() {
    awk -v a="$1" -v b="$2" -v n="$3" 'BEGIN { printf "%.2f", (b - a) / n }'
}

check_instr() {
    per "$(instructions "$1" $checks)" "$(instructions "$1" $((2 * checks)))" $checks
}
check_alloc() {
    per "$(allocations "$1" $alloc_checks)" "$(allocations "$1" $((2 * alloc_checks)))" $alloc_checks
}
function_instr() {
    per "$(instructions "$bin/$1_$functions" 0)" "$(instructions "$bin/$1_$((2 * functions))" 0)" \
        $functions
}
function_alloc() {
    per "$(allocations "$bin/$1_$functions" 0)" "$(allocations "$bin/$1_$((2 * functions))" 0)" \
        $functions
}
# instructions per row of a table of R and of 2R rows: equal when the cost
# is linear (rows=R also declares and consumes R expected messages)
scaling_instr() {
    a=$(YX_BENCH_ROWS=$rows instructions "$bin/bench_scaling_yx" 0)
    b=$(YX_BENCH_ROWS=$((2 * rows)) instructions "$bin/bench_scaling_yx" 0)
    per "$a" "$b" $rows
}
header_size() {
    wc -c <"$build/benchmarks/header_$1.ii" | tr -d ' '
}

row() {
    printf '%-36s %12s %12s %12s\n' "$1" "$2" "$3" "$4"
}

echo "Measuring (callgrind: $checks/$((2 * checks)) checks, $functions/$((2 * functions)) functions) ..." >&2
row "" "bare" "YxTest" "GoogleTest"
row "instructions per passing check" "$(check_instr "$bin/bench_checks_bare")" \
    "$(check_instr "$bin/bench_checks_yx")" "$(check_instr "$bin/bench_checks_gtest")"
row "allocations per passing check" "$(check_alloc "$bin/bench_checks_bare")" \
    "$(check_alloc "$bin/bench_checks_yx")" "$(check_alloc "$bin/bench_checks_gtest")"
row "instructions per trivial function" "-" "$(function_instr bench_functions_yx)" \
    "$(function_instr bench_functions_gtest)"
row "allocations per trivial function" "-" "$(function_alloc bench_functions_yx)" \
    "$(function_alloc bench_functions_gtest)"
row "header after g++ -E (bytes)" "-" "$(header_size yx)" "$(header_size gtest)"
row "instructions per data row (+1 message)" "-" "$(scaling_instr)" "-"
