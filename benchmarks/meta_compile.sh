#!/bin/sh
# Compile cost of a generated meta-object as a test class grows: for each
# count N, a source with one class of N trivial test functions is compiled
# at -O0 twice, once without its meta-object (the cost of the functions
# themselves) and once with it, and the wall and CPU time and maximum resident
# set size of the compiler are printed for both.
#
# Usage: benchmarks/meta_compile.sh [build-dir] [count...]
#   build-dir  a configured build tree; its yxmeta is built if needed
#              (default: build)
#   count      numbers of functions (default: 1000 10000)
# CXX selects the compiler (default: g++), YXMETA another generator binary.
# Needs GNU time (/usr/bin/time).
set -eu

src=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$src/build}
[ $# -gt 0 ] && shift
counts=${*:-1000 10000}
cxx=${CXX:-g++}

[ -x /usr/bin/time ] || { echo "meta_compile.sh: /usr/bin/time (GNU time) is required" >&2; exit 1; }
yxmeta=${YXMETA:-}
if [ -z "$yxmeta" ]; then
    cmake --build "$build" --target yxmeta >/dev/null
    yxmeta=$build/bin/yxmeta
fi

includes=""
for d in "$src"/src/corelib/* "$src"/src/testlib "$src"/src/testlib/*; do
    [ -d "$d" ] && includes="$includes -I$d"
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# measure <label> <source>: one compile, "label seconds max-RSS-MiB"
measure() {
    # shellcheck disable=SC2086
    if ! /usr/bin/time -v -o "$work/time.txt" "$cxx" -std=c++17 -O0 -c $includes -I"$work" \
            -o "$work/out.o" "$2" 2>"$work/cc.err"; then
        echo "meta_compile.sh: compiling $2 failed:" >&2
        cat "$work/cc.err" >&2
        exit 1
    fi
    awk -v label="$1" '
        /Elapsed \(wall clock\)/ { n = split($NF, t, ":"); s = 0; for (i = 1; i <= n; ++i) s = s * 60 + t[i] }
        /User time \(seconds\)/ { cpu += $NF }
        /System time \(seconds\)/ { cpu += $NF }
        /Maximum resident set size/ { rss = $NF / 1024 }
        END { printf "%-24s %9.2f s %9.2f s %9.0f MiB\n", label, s, cpu, rss }' "$work/time.txt"
}

# Wall time suffers from the machine's load; CPU time (user + system) less so.
printf '%-24s %11s %11s %13s\n' "compile at -O0" "wall time" "CPU time" "max RSS"
for n in $counts; do
    cls="$work/tst_many$n.cpp"
    # Declared in the class, defined after it, as test functions usually are.
    awk -v n="$n" 'BEGIN {
        print "#include <yxobject.h>\n#include <yxtest.h>\nclass Many : public YxObject\n{\n    YX_OBJECT\nprivate YX_SLOTS:"
        for (i = 0; i < n; ++i) print "    void f" i "();"
        print "};"
        for (i = 0; i < n; ++i) print "void Many::f" i "() { YXVERIFY(true); }"
        print "YXTEST_APPLESS_MAIN(Many)"
    }' >"$work/body.cpp"
    cp "$work/body.cpp" "$work/plain$n.cpp"
    { cat "$work/body.cpp"; echo "#include \"tst_many$n.yxmeta\""; } >"$cls"
    "$yxmeta" -o "$work/tst_many$n.yxmeta" "$cls"
    measure "$n functions" "$work/plain$n.cpp"
    measure "$n with meta-object" "$cls"
done
