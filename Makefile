# Front door for people. The build itself is CMake + Ninja; this file only
# strings the usual steps together.
#
#   make deps    check the tools and libraries the build needs (installs them
#                with apt-get when run as root, else prints the command)
#   make build   configure and build into $(BUILD_DIR)
#   make demo    build the examples and run them
#   make check   build, then run the whole test suite with CTest
#   make check-asan / check-tsan
#                the same suite built with AddressSanitizer+UndefinedBehavior-
#                Sanitizer / ThreadSanitizer (build-asan/, build-tsan/)
#   make clean   remove $(BUILD_DIR)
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

.PHONY: all deps configure build demo check check-asan check-tsan clean

all: build

# Each entry: "<check>/<Debian package>". A check is a command name, or
# "pc:<module>" for a pkg-config module.
DEPS = cmake/cmake \
       ninja/ninja-build \
       g++/g++ \
       pkg-config/pkg-config \
       pc:libpcre2-16/libpcre2-dev \
       xmllint/libxml2-utils \
       gdb/gdb \
       prove/perl \
       python3/python3 \
       diff/diffutils

deps:
	@missing=""; \
	for entry in $(DEPS); do \
	    check="$${entry%%/*}"; pkg="$${entry##*/}"; \
	    case "$$check" in \
	        pc:*) pkg-config --exists "$${check#pc:}" 2>/dev/null || missing="$$missing $$pkg" ;; \
	        *)    command -v "$$check" >/dev/null 2>&1 || missing="$$missing $$pkg" ;; \
	    esac; \
	done; \
	missing="$$(echo $$missing | tr ' ' '\n' | sort -u | tr '\n' ' ')"; \
	missing="$${missing% }"; \
	if [ -z "$$missing" ]; then echo "deps: everything needed is installed"; exit 0; fi; \
	echo "deps: missing packages: $$missing"; \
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

clean:
	rm -rf $(BUILD_DIR) build-asan build-tsan
