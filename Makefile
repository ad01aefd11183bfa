# Front door for people. The build itself is CMake + Ninja; this file only
# strings the usual steps together.
#
#   make deps    check the tools and libraries the build needs (installs them
#                with apt-get when run as root, else prints the command)
#   make build   configure and build into $(BUILD_DIR)
#   make demo    build the examples and run them
#   make check   build, then run the whole test suite with CTest
#   make fuzz    build the libFuzzer targets of tests/fuzz with clang and run
#                each for FUZZ_SECONDS (build-fuzz/; findings in
#                build-fuzz/artifacts/, a new corpus in build-fuzz/corpus/)
#   make check-asan / check-tsan
#                the same suite built with AddressSanitizer+UndefinedBehavior-
#                Sanitizer / ThreadSanitizer (build-asan/, build-tsan/)
#   make clean   remove $(BUILD_DIR)
#   make bench-deps  install what benchmarks/ compares against (GoogleTest,
#                doctest, Catch2, valgrind), like `make deps`
#
# Variables: BUILD_DIR (default: build), CMAKE_FLAGS (extra configure flags,
# e.g. CMAKE_FLAGS=-DYX_WARNINGS_AS_ERRORS=ON), JOBS (parallel test jobs).

BUILD_DIR   ?= build
CMAKE_FLAGS ?=
JOBS        ?= $(shell nproc 2>/dev/null || echo 4)

# Example programs run by `make demo`: examples/<name>/ builds
# $(BUILD_DIR)/bin/example_<name>.
DEMO_PROGRAMS = $(patsubst examples/%/CMakeLists.txt,example_%,$(wildcard examples/*/CMakeLists.txt))

SHELL := /bin/bash

.PHONY: all deps bench-deps bench configure build demo check check-asan check-tsan fuzz clean

all: build

# Each entry: "<check>/<Debian package>". A check is a command name, or
# "pc:<module>" for a pkg-config module.
DEPS = cmake/cmake \
       ninja/ninja-build \
       g++/g++ \
       pkg-config/pkg-config \
       pc:libpcre2-16/libpcre2-dev \
       pc:expat/libexpat1-dev \
       xmllint/libxml2-utils \
       gdb/gdb \
       prove/perl \
       python3/python3 \
       diff/diffutils

# The peers and tools of benchmarks/ (bench.py, include_cost.sh); not needed
# to build or test.
BENCH_DEPS = pc:gtest/libgtest-dev \
             valgrind/valgrind \
             h:doctest/doctest.h/doctest-dev \
             h:catch2/catch.hpp/catch2

deps bench-deps:
	@missing=""; \
	for entry in $(if $(filter bench-deps,$@),$(BENCH_DEPS),$(DEPS) $(DEPS_EXTRA)); do \
	    check="$${entry%/*}"; pkg="$${entry##*/}"; \
	    case "$$check" in \
	        pc:*) pkg-config --exists "$${check#pc:}" 2>/dev/null || missing="$$missing $$pkg" ;; \
	        h:*)  echo "#include <$${check#h:}>" | $${CXX:-g++} -x c++ -E - >/dev/null 2>&1 \
	                  || missing="$$missing $$pkg" ;; \
	        *)    command -v "$$check" >/dev/null 2>&1 || missing="$$missing $$pkg" ;; \
	    esac; \
	done; \
	missing="$$(echo $$missing | tr ', ' '\n\n' | sort -u | tr '\n' ' ')"; \
	missing="$${missing% }"; \
	if [ -z "$$missing" ]; then echo "$@: everything needed is installed"; exit 0; fi; \
	echo "$@: missing packages: $$missing"; \
	if [ "$$(id -u)" = 0 ]; then \
	    export DEBIAN_FRONTEND=noninteractive; \
	    apt-get update && apt-get install -y --no-install-recommends $$missing; \
	else \
	    echo "Install them with:"; \
	    echo "    sudo apt-get install -y $$missing"; \
	    exit 1; \
	fi

configure: deps
	cmake -S . -B $(BUILD_DIR) -G Ninja $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD_DIR)

# The example deliberately contains a failing comparison, so its exit code is
# not 0; the demo shows the report and explains the code instead of failing.
# It builds only the examples (and the libraries they need).
demo: configure
	cmake --build $(BUILD_DIR) --target $(DEMO_PROGRAMS)
	@for prog in $(DEMO_PROGRAMS); do \
	    echo; echo "=== $(BUILD_DIR)/bin/$$prog"; echo; \
	    rc=0; "$(BUILD_DIR)/bin/$$prog" || rc=$$?; \
	    echo; \
	    echo "$$prog exited with code $$rc: the exit code of a test program is the number"; \
	    echo "of failed tests (at most 127)."; \
	    if [ $$rc -ne 0 ]; then \
	        echo "The example fails on purpose, to show what a failure looks like."; \
	    fi; \
	done

check: build
	ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS)

# The sanitizers leave crash signals to the library's own handler, whose
# reports the crash tests check; everything else they report fails the test.
SANITIZER_SIGNALS = handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_abort=0:handle_sigill=0

check-asan: deps
	cmake -S . -B build-asan -G Ninja $(CMAKE_FLAGS) -DYX_SANITIZE=address,undefined
	cmake --build build-asan
	ASAN_OPTIONS=$(SANITIZER_SIGNALS):detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	    ctest --test-dir build-asan --output-on-failure -j $(JOBS)

check-tsan: deps
	cmake -S . -B build-tsan -G Ninja $(CMAKE_FLAGS) -DYX_SANITIZE=thread
	cmake --build build-tsan
	TSAN_OPTIONS=$(SANITIZER_SIGNALS):second_deadlock_stack=1 \
	    ctest --test-dir build-tsan --output-on-failure -j $(JOBS)

# The performance suite at -O2 beside the peers: a table on standard output
# and build-bench/bench.html; then what one test file costs the compiler.
BENCH_FUNCTIONS ?= 250

bench: bench-deps
	cmake -S . -B build-bench -G Ninja -DYX_BUILD_BENCHMARKS=ON -DYX_BUILD_TESTS=OFF \
	    -DYX_BENCH_FUNCTIONS=$(BENCH_FUNCTIONS) \
	    -DYX_BUILD_EXAMPLES=OFF -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG" \
	    $(CMAKE_FLAGS)
	cmake --build build-bench --target bench_programs
	python3 benchmarks/bench.py --bin build-bench/bin --functions $(BENCH_FUNCTIONS) --html build-bench/bench.html
	sh benchmarks/include_cost.sh build-bench/include-cost

# Fuzzing needs clang with its fuzzing runtime, and libxml2 to read reports.
# A package list "a,b" installs both for one check.
FUZZ_DEPS = clang++/clang,libclang-rt-dev pc:libxml-2.0/libxml2-dev
FUZZ_SECONDS ?= 60
FUZZ_TARGETS = commandline reports text regex yxmeta containers

fuzz:
	$(MAKE) deps DEPS_EXTRA="$(FUZZ_DEPS)"
	cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DYX_SANITIZE=address,undefined \
	    -DYX_BUILD_FUZZERS=ON -DYX_BUILD_TESTS=OFF -DYX_BUILD_EXAMPLES=OFF $(CMAKE_FLAGS)
	cmake --build build-fuzz
	@mkdir -p build-fuzz/artifacts; \
	for target in $(FUZZ_TARGETS); do \
	    mkdir -p build-fuzz/corpus/$$target; \
	    echo "fuzz_$$target: $(FUZZ_SECONDS) s"; \
	    build-fuzz/bin/fuzz_$$target -max_total_time=$(FUZZ_SECONDS) -timeout=30 -print_final_stats=1 \
	        -artifact_prefix=build-fuzz/artifacts/$$target- \
	        build-fuzz/corpus/$$target tests/fuzz/corpus/$$target \
	        > build-fuzz/fuzz_$$target.log 2>&1 || \
	        { tail -n 60 build-fuzz/fuzz_$$target.log; echo "fuzz_$$target found a fault"; exit 1; }; \
	    grep -E '^stat::number_of_executed_units' build-fuzz/fuzz_$$target.log; \
	done

clean:
	rm -rf $(BUILD_DIR) build-asan build-tsan build-fuzz build-bench
