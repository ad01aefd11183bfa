#!/bin/sh
# What one test file costs the compiler: the same realistic test (one class
# or fixture, ten test functions, a data table; include_cost/tst_*.cpp)
# written for YxTest and for the peers, measured as
#   - bytes after g++ -E (the code the compiler has to read),
#   - seconds of g++ -O0 -c (best of $runs runs, so load spikes drop out),
# and, for reference, the bytes of each framework's header alone after -E.
# YxTest is measured as installed, with its generated meta-object file.
#
# Usage: benchmarks/include_cost.sh [build-dir]
# Needs the peers' headers: `make bench-deps` installs them.
set -eu

src=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-${TMPDIR:-/tmp}/yxtest-include-cost}
cxx=${CXX:-g++}
runs=5
here=$src/benchmarks/include_cost

for tool in cmake ninja "$cxx"; do
    command -v "$tool" >/dev/null 2>&1 || { echo "include_cost.sh: $tool is required" >&2; exit 1; }
done

cmake -S "$src" -B "$build" -G Ninja -DYX_BUILD_TESTS=OFF -DYX_BUILD_EXAMPLES=OFF \
      -DYX_BUILD_BENCHMARKS=OFF -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" >/dev/null
cmake --install "$build" --prefix "$build/prefix" >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/prefix/bin/yxmeta" -o "$work/tst_yxtest.yxmeta" "$here/tst_yxtest.cpp"

flags_yxtest="-I$build/prefix/include/YxCore -I$build/prefix/include/YxTest -I$work"

# flags <peer>: the compiler flags of that peer's test
flags() {
    case $1 in
        yxtest) echo "$flags_yxtest" ;;
        *) echo "" ;;
    esac
}

# header <peer>: the one header a test of that peer starts with
header() {
    case $1 in
        yxtest) echo "yxtest.h" ;;
        gtest) echo "gtest/gtest.h" ;;
        doctest) echo "doctest/doctest.h" ;;
        catch2) echo "catch2/catch.hpp" ;;
    esac
}

# available <peer>: whether its header is installed
available() {
    echo "#include <$(header "$1")>" >"$work/probe.cpp"
    # shellcheck disable=SC2046
    "$cxx" -std=c++17 $(flags "$1") -E "$work/probe.cpp" -o /dev/null 2>/dev/null
}

preprocessed_bytes() {
    # shellcheck disable=SC2046
    "$cxx" -std=c++17 $(flags "$1") -E "$2" | wc -c | tr -d ' '
}

# compile_seconds <peer>: the best of $runs compilations at -O0
compile_seconds() {
    best=""
    i=0
    while [ $i -lt $runs ]; do
        start=$(date +%s%N)
        # shellcheck disable=SC2046
        "$cxx" -std=c++17 -O0 $(flags "$1") -c "$here/tst_$1.cpp" -o "$work/$1.o"
        end=$(date +%s%N)
        t=$((end - start))
        if [ -z "$best" ] || [ $t -lt "$best" ]; then best=$t; fi
        i=$((i + 1))
    done
    awk -v ns="$best" 'BEGIN { printf "%.2f", ns / 1e9 }'
}

printf '%-10s %16s %14s %18s\n' "" "test file -E (B)" "-O0 compile (s)" "header alone -E (B)"
for peer in yxtest gtest doctest catch2; do
    if ! available "$peer"; then
        printf '%-10s %16s\n' "$peer" "(not installed: make bench-deps)"
        continue
    fi
    echo "#include <$(header "$peer")>" >"$work/header_$peer.cpp"
    printf '%-10s %16s %14s %18s\n' "$peer" \
        "$(preprocessed_bytes "$peer" "$here/tst_$peer.cpp")" \
        "$(compile_seconds "$peer")" \
        "$(preprocessed_bytes "$peer" "$work/header_$peer.cpp")"
done
