# Two entry points for a fresh Debian 12 machine:
#   make run   - install what is missing, build, start the application
#   make test  - install what is missing, build, run every test (also under sanitizers)
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 30
# What `make test` gives each fuzzer: a short run from the seeds on every change.
TEST_FUZZ_SECONDS ?= 12
CMAKE_FLAGS ?=

.PHONY: setup build run test test-asan test-asan-all bench fuzz package clean

setup:
	@bash scripts/setup.sh

build: setup
	@cmake --preset default $(CMAKE_FLAGS) >/dev/null
	@cmake --build build -j $(JOBS)

run: build
	@./build/bin/linewright

test: build
	cd build && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j 2
	@$(MAKE) --no-print-directory test-asan
	FUZZ_SECONDS=$(TEST_FUZZ_SECONDS) LINEWRIGHT_FUZZ_BIN=$(CURDIR)/build-asan/bin bash fuzz/run.sh

# The sanitizer run of `make test`: the engine, the document layer and the command-line tool, built
# with clang together with the fuzzers (which `make test` then runs briefly from that build). The
# scan matrix (every code decoded by two readers, two minutes under the sanitizers) runs in the
# plain build and in test-asan-all.
test-asan: setup
	@cmake --preset asan >/dev/null
	@cmake --build build-asan -j $(JOBS)
	cd build-asan && QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/sanitizers/lsan.supp:print_suppressions=0 \
	  UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j 2 -E '^(test_package|test_qr_scan_matrix)$$'

# The same with the window and its tests (about twice as long).
test-asan-all: setup
	@cmake --preset asan-all >/dev/null
	@cmake --build build-asan-all -j $(JOBS)
	cd build-asan-all && QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/sanitizers/lsan.supp:print_suppressions=0 \
	  UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j 2 -E '^test_package$$'

# The Debian package of the default build: build/linewright_<version>_<arch>.deb
# (install it with: sudo apt-get install ./build/linewright_*.deb).
package: build
	@cmake --build build --target package
	@ls build/linewright_*.deb

bench:
	@bash scripts/setup.sh --bench
	@cmake --preset bench >/dev/null
	@cmake --build build-bench -j $(JOBS)
	bash bench/run.sh

fuzz: setup
	@cmake --preset fuzz >/dev/null
	@cmake --build build-fuzz -j $(JOBS) --target linewright_fuzzers
	FUZZ_SECONDS=$(FUZZ_SECONDS) bash fuzz/run.sh

clean:
	rm -rf build build-asan build-asan-all build-bench build-fuzz
