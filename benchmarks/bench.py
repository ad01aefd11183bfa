#!/usr/bin/env python3
"""The performance suite: YxTest beside GoogleTest, doctest and Catch2.

    make bench                     builds at -O2 (build-bench/) and runs this
    bench.py --bin DIR [--functions F] [--rounds 3] [--no-callgrind]
    bench.py --smoke --bin DIR     each program once at a tiny size; checks only
    bench.py ... --only W2,W5 --frameworks yx,doctest   a part of the table

Every program's own summary is read back, so a program that did not do its
work (ran no tests, failed where it should pass) stops the suite. Instruction
counts come from callgrind (the machine's load does not change them) where
valgrind is installed; times are medians of --rounds runs with the report
written to a file. A per-unit figure is the difference between two sizes
divided by the difference in units, so start-up and output cancel out.

Workloads:
  W1 a passing integer check                instructions, heap allocations
  W2 a trivial test with its report line    instructions, time
  W3 a data row passing one check           instructions (1k rows), time (10k rows)
  W5 one trivial test, start to exit        instructions, time
  W6 a failing check in its own row         instructions, time
(W4, what one test file costs the compiler, is benchmarks/include_cost.sh.)
Also, for YxTest alone, the cost of a table row plus an expected message at
20k and 40k of them, which must not grow.

Peers write their default console report (GoogleTest prints a line per test,
doctest and Catch2 only failures and the totals); YxTest prints a line per test.
"""
import argparse
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

FRAMEWORKS = [("yx", "YxTest"), ("gtest", "GoogleTest"), ("doctest", "doctest"), ("catch2", "Catch2")]


class NoWork(Exception):
    """A program that did not do the work it was asked for."""


def summary_counts(framework, output, rows=False):
    """(passed, failed) tests (or data rows) as the program's own summary gives them."""
    if framework == "yx":
        m = re.search(r"^Totals: (\d+) passed, (\d+) failed", output, re.M)
        # initTestCase and cleanupTestCase count as passes of their own.
        return (int(m.group(1)) - 2, int(m.group(2))) if m else None
    if framework == "gtest":
        passed = re.search(r"^\[  PASSED  \] (\d+) tests?\.", output, re.M)
        failed = re.search(r"^\[  FAILED  \] (\d+) tests?, listed below", output, re.M)
        if not passed:
            return None
        return int(passed.group(1)), int(failed.group(1)) if failed else 0
    if framework == "doctest":
        m = re.search(r"test cases:\s*(\d+) \|\s*(\d+) passed \|\s*(\d+) failed", output)
        return (int(m.group(2)), int(m.group(3))) if m else None
    if framework == "catch2":
        # A generated value is a run of one test case, not a test of its
        # own: rows are counted by their assertions.
        m = re.search(r"All tests passed \((\d+) assertions? in (\d+) test cases?\)", output)
        if m:
            return (int(m.group(1)) if rows else int(m.group(2))), 0
        which = "assertions" if rows else "test cases"
        line = re.search(r"^" + which + r":[^\n]*", output, re.M)
        if not line:
            return None
        passed = re.search(r"(\d+) passed", line.group(0))
        failed = re.search(r"(\d+) failed", line.group(0))
        return int(passed.group(1)) if passed else 0, int(failed.group(1)) if failed else 0
    return None


class Suite:
    def __init__(self, args):
        self.bin = args.bin
        self.rounds = args.rounds
        self.functions = args.functions
        self.callgrind = not args.no_callgrind and shutil.which("valgrind") is not None
        self.smoke = args.smoke
        self.only = set(args.only.split(",")) if args.only else None
        self.frameworks = set(args.frameworks.split(",")) if args.frameworks else None
        self.work = tempfile.mkdtemp(prefix="yxbench_")
        self.results = []  # (workload, metric, {framework: value})

    def wants(self, workload):
        return self.only is None or workload in self.only

    def program(self, name, required=True):
        path = os.path.join(self.bin, name)
        if os.access(path, os.X_OK):
            return path
        if required:
            raise NoWork("%s is not built" % path)
        return None

    def run(self, path, env, expect, framework):
        """Runs once with the report in a file; checks the summary.
        Data-row workloads are the ones sized by YX_BENCH_ROWS."""
        report = os.path.join(self.work, "report.txt")
        full_env = dict(os.environ, **env)
        with open(report, "wb") as out:
            start = time.perf_counter()
            subprocess.run([path], stdout=out, stderr=subprocess.STDOUT, env=full_env)
            elapsed = time.perf_counter() - start
        with open(report, encoding="utf-8", errors="replace") as f:
            output = f.read()
        counts = summary_counts(framework, output, "YX_BENCH_ROWS" in env)
        if counts != expect:
            raise NoWork("%s %s: expected (passed, failed) %s, its summary says %s"
                         % (os.path.basename(path), env, expect, counts))
        return elapsed

    def seconds(self, path, env, expect, framework):
        return statistics.median(self.run(path, env, expect, framework) for _ in range(self.rounds))

    def instructions(self, path, env):
        out = os.path.join(self.work, "callgrind.out")
        subprocess.run(["valgrind", "--tool=callgrind", "--callgrind-out-file=" + out, path],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                       env=dict(os.environ, **env))
        with open(out) as f:
            for line in f:
                if line.startswith(("summary:", "totals:")):
                    return int(line.split()[1])
        raise NoWork("callgrind gave no total for " + path)

    def allocations(self, path, env):
        run = subprocess.run(["valgrind", "--tool=memcheck", path], stdout=subprocess.DEVNULL,
                             stderr=subprocess.PIPE, env=dict(os.environ, **env))
        m = re.search(r"total heap usage: ([\d,]+) allocs", run.stderr.decode(errors="replace"))
        if not m:
            raise NoWork("memcheck gave no allocation count for " + path)
        return int(m.group(1).replace(",", ""))

    # One workload: (program at size a, program at size b) -> per unit.
    def measure(self, workload, framework, small, large, units, expect, with_time=True,
                time_small=None, time_large=None, time_units=None):
        """small/large: (program, env) pairs; expect(size) -> (passed, failed)."""
        values = {}
        (pa, ea, na), (pb, eb, nb) = small, large
        self.run(pa, ea, expect(na), framework)
        self.run(pb, eb, expect(nb), framework)
        if self.smoke:
            return values
        if self.callgrind:
            values["instructions"] = (self.instructions(pb, eb) - self.instructions(pa, ea)) / units
        if with_time:
            ts, tl = time_small or small, time_large or large
            values["time"] = (self.seconds(tl[0], tl[1], expect(tl[2]), framework)
                              - self.seconds(ts[0], ts[1], expect(ts[2]), framework)) \
                / (time_units or units) * 1e9
        return values

    def record(self, workload, framework, values):
        for metric, value in values.items():
            for entry in self.results:
                if entry[0] == workload and entry[1] == metric:
                    entry[2][framework] = value
                    break
            else:
                self.results.append((workload, metric, {framework: value}))

    def workloads(self):
        f, f2 = self.functions, 2 * self.functions
        checks = 10 if self.smoke else 1000000
        rows = 10 if self.smoke else 1000
        time_rows = 10 if self.smoke else 10000
        for framework, label in FRAMEWORKS:
            if self.frameworks is not None and framework not in self.frameworks:
                continue
            checks_program = self.program("bench_checks_" + framework, required=False)
            if not checks_program:
                print("%s is not built: skipped" % label, file=sys.stderr)
                continue
            # W1: one test, all checks pass.
            if self.wants("W1"):
                self.record("W1 passing check", framework, self.measure(
                    "W1", framework, (checks_program, {"YX_BENCH_CHECKS": str(checks)}, 1),
                    (checks_program, {"YX_BENCH_CHECKS": str(2 * checks)}, 1), checks,
                    lambda n: (1, 0), with_time=False))
                if self.callgrind and not self.smoke:
                    # A passing check must not allocate: memcheck counts blocks.
                    few = checks // 10
                    a = self.allocations(checks_program, {"YX_BENCH_CHECKS": str(few)})
                    b = self.allocations(checks_program, {"YX_BENCH_CHECKS": str(2 * few)})
                    self.record("W1 passing check", framework, {"allocations": (b - a) / few})
            # W2: F and 2F trivial tests.
            if self.wants("W2"):
                self.record("W2 trivial test", framework, self.measure(
                    "W2", framework, (self.program("bench_tests_%s_%d" % (framework, f)), {}, f),
                    (self.program("bench_tests_%s_%d" % (framework, f2)), {}, f2), f,
                    lambda n: (n, 0)))
            # W3 and W6: data rows, passing and failing.
            rows_program = self.program("bench_rows_" + framework, required=framework != "doctest")
            if rows_program:
                sizes = lambda n, env: (rows_program, dict(env, YX_BENCH_ROWS=str(n)), n)
                if self.wants("W3"):
                    self.record("W3 passing row", framework, self.measure(
                        "W3", framework, sizes(rows, {}), sizes(2 * rows, {}), rows,
                        lambda n: (n, 0), time_small=sizes(time_rows, {}),
                        time_large=sizes(2 * time_rows, {}), time_units=time_rows))
                fail = {"YX_BENCH_FAIL": "1"}
                if self.wants("W6"):
                    self.record("W6 failing row", framework, self.measure(
                        "W6", framework, sizes(rows, fail), sizes(2 * rows, fail), rows,
                        lambda n: (0, n)))
            elif self.wants("W6"):
                failing = lambda n: (self.program("bench_failing_%s_%d" % (framework, n)), {}, n)
                self.record("W6 failing row", framework, self.measure(
                    "W6", framework, failing(f), failing(f2), f, lambda n: (0, n)))
            # W5: one trivial test, the whole process.
            if self.wants("W5"):
                one = self.program("bench_one_%s_1" % framework)
                self.run(one, {}, (1, 0), framework)
                if not self.smoke:
                    values = {"time": self.seconds(one, {}, (1, 0), framework) * 1e9}
                    if self.callgrind:
                        values["instructions"] = self.instructions(one, {})
                    self.record("W5 one test, start to exit", framework, values)

    def scaling(self):
        """YxTest alone: a table row and an expected message must cost the
        same at R and at 2R of them; a figure that grows with R means
        something scans what came before."""
        program = self.program("bench_scaling_yx", required=False)
        if not program or not self.wants("linear"):
            return
        rows = 10 if self.smoke else 20000
        # R rows plus the function that declares and consumes R messages.
        expect = lambda n: (n + 1, 0)
        for n in (rows, 2 * rows):
            self.run(program, {"YX_BENCH_ROWS": str(n)}, expect(n), "yx")
        if self.callgrind and not self.smoke:
            per_row = (self.instructions(program, {"YX_BENCH_ROWS": str(2 * rows)})
                       - self.instructions(program, {"YX_BENCH_ROWS": str(rows)})) / rows
            self.record("linear: row + message", "yx", {"instructions": per_row})

    def table(self):
        names = dict(FRAMEWORKS)
        present = [fw for fw, _ in FRAMEWORKS if any(fw in r[2] for r in self.results)]
        head = "%-28s %-13s" % ("workload", "metric") + "".join("%13s" % names[fw] for fw in present)
        lines = [head + "   YxTest / peer"]
        for workload, metric, values in self.results:
            unit = {"instructions": "instr", "allocations": "allocs"}.get(metric, "ns")
            cells = "".join("%13s" % ("%.0f" % values[fw] if fw in values else "-") for fw in present)
            ratios = []
            for fw in present[1:]:
                if metric != "allocations" and fw in values and values[fw] > 0 and "yx" in values:
                    ratios.append("%s %.2f" % (names[fw], values["yx"] / values[fw]))
            lines.append("%-28s %-13s%s   %s" % (workload, unit, cells, ", ".join(ratios)))
        return "\n".join(lines)

    def write_csv(self, directory):
        """One CSV per framework in the benchmark logger's format, for yxbenchreport."""
        paths = []
        for fw, label in FRAMEWORKS:
            rows = [(w, m, v[fw]) for w, m, v in self.results if fw in v and m != "allocations"]
            if not rows:
                continue
            path = os.path.join(directory, "bench_%s.csv" % fw)
            with open(path, "w") as f:
                for workload, metric, value in rows:
                    name = "InstructionReads" if metric == "instructions" else "WalltimeNanoseconds"
                    f.write('"%s","","%s",%.13g,%.13g,1\n' % (workload, name, value, value))
            paths.append("%s=%s" % (label, path))
        return paths


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--bin", required=True, help="the directory of the built bench_* programs")
    parser.add_argument("--functions", type=int, default=250,
                        help="F of the generated workloads (as built)")
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--no-callgrind", action="store_true")
    parser.add_argument("--smoke", action="store_true", help="run each program once, check only")
    parser.add_argument("--only", help="the workloads to run, as W1,W2,W3,W5,W6,linear (default: all)")
    parser.add_argument("--frameworks", help="the frameworks to run, as yx,gtest,doctest,catch2 (default: all)")
    parser.add_argument("--html", help="also write the results as a page (yxbenchreport)")
    args = parser.parse_args()
    suite = Suite(args)
    try:
        suite.workloads()
        suite.scaling()
    except NoWork as e:
        print("bench: %s" % e, file=sys.stderr)
        return 1
    finally:
        shutil.rmtree(suite.work, ignore_errors=True)
    if args.smoke:
        print("bench: every workload did its work")
        return 0
    print(suite.table())
    if args.html:
        directory = os.path.dirname(os.path.abspath(args.html))
        report = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src", "tools",
                              "yxbenchreport", "yxbenchreport")
        subprocess.run([sys.executable, report, "-o", args.html, "--title", "YxTest and its peers"]
                       + suite.write_csv(directory), check=True)
        print("bench: the page is %s" % args.html)
    return 0


if __name__ == "__main__":
    sys.exit(main())
