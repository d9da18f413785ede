# Set-up and everyday commands. `make run` and `make test` work on a fresh
# Debian machine: they install what is missing first (tools/install-deps.sh).

JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
# WERROR=ON makes every compiler warning an error (as CI should build).
WERROR ?= OFF

.PHONY: all deps build build-asan build-tsan build-fuzz fuzz windows windows-zip test-windows run test test-fast bench screenshots clean

all: build

deps:
	@./tools/install-deps.sh

build: deps
	cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVANE_WERROR=$(WERROR) $(CMAKE_FLAGS)
	cmake --build build -j$(JOBS)

# The same sources built with AddressSanitizer and UndefinedBehaviorSanitizer.
build-asan: deps
	cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DCORVANE_SANITIZE=ON -DCORVANE_WERROR=$(WERROR) $(CMAKE_FLAGS)
	cmake --build build-asan -j$(JOBS)

# ThreadSanitizer: the core and the serial tests, whose pseudo-terminal tests
# run the real receive thread beside the user-interface thread.
build-tsan: deps
	cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVANE_TSAN=ON $(CMAKE_FLAGS)
	cmake --build build-tsan -j$(JOBS) --target test_serial corvane-scsim

# The libFuzzer targets of fuzz/, built with clang under AddressSanitizer and
# UndefinedBehaviorSanitizer.
build-fuzz: deps
	cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
	    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" -DCORVANE_FUZZ=ON $(CMAKE_FLAGS)
	cmake --build build-fuzz -j$(JOBS) --target fuzz_all

# Runs every fuzz target for FUZZ_SECONDS from the seeds in fuzz/corpus/<name>/.
# New inputs go to build-fuzz/corpus/<name>/; a crash is written to
# build-fuzz/findings/ and stops the run (add it to fuzz/corpus/<name>/ once
# it is fixed, so that `make test` replays it).
FUZZ_SECONDS ?= 60
fuzz: build-fuzz
	@mkdir -p build-fuzz/findings
	@for f in build-fuzz/bin/fuzz_*; do \
	    name=$${f##*/fuzz_}; mkdir -p build-fuzz/corpus/$$name; \
	    echo "== $$name ($(FUZZ_SECONDS) s)"; \
	    $$f -max_total_time=$(FUZZ_SECONDS) -close_fd_mask=3 -print_final_stats=1 \
	        -artifact_prefix=build-fuzz/findings/$$name- \
	        build-fuzz/corpus/$$name fuzz/corpus/$$name || exit 1; \
	done

# The Windows programs and the core's tests, cross-built with mingw-w64 into
# build-windows/ (skipped, with a message, without the cross compiler).
MINGW_CXX = x86_64-w64-mingw32-g++-posix
windows: deps
	@if ! command -v $(MINGW_CXX) >/dev/null 2>&1; then \
	    echo "windows: skipped: no $(MINGW_CXX) (Debian package g++-mingw-w64-x86-64-posix)"; \
	else \
	    cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
	        -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS) && \
	    cmake --build build-windows -j$(JOBS); \
	fi

# The Windows release: build-windows/corvane-<version>-windows-x64.zip with
# the programs and the README.
windows-zip: windows
	@if [ -f build-windows/CMakeCache.txt ]; then cmake --build build-windows --target windows-zip; fi

# The Windows tests under wine (skipped, with a message, without wine or
# without the cross build).
test-windows: windows
	@if [ ! -f build-windows/CTestTestfile.cmake ]; then \
	    echo "test-windows: skipped: no Windows build"; \
	elif ! command -v wine >/dev/null 2>&1; then \
	    echo "test-windows: skipped: wine is not installed (Debian package wine64)"; \
	else \
	    export WINEPREFIX=$(CURDIR)/build-windows/temp/wine; \
	    ./tools/wine-run.sh --start-server; \
	    status=0; (cd build-windows && ctest --output-on-failure -j$(JOBS)) || status=$$?; \
	    ./tools/wine-run.sh --stop-server; \
	    exit $$status; \
	fi

# The desktop program, connected to a simulated SC running inside it.
run: build
	./build/bin/corvane --simulate

# A picture of each view mode, drawn off screen against the simulated SC by
# the developer's tool corvane-screenshots (not installed).
screenshots: build
	./build/bin/corvane-screenshots docs/screenshots

# Every test, in the optimised build, then under the sanitizers, then the
# Windows build's under wine.
test: build build-asan build-tsan
	cd build && ctest --output-on-failure -j$(JOBS)
	cd build-asan && ctest --output-on-failure -j$(JOBS)
	cd build-tsan && ctest --output-on-failure -j$(JOBS)
	$(MAKE) test-windows

# Only the optimised build's tests, for a quick round while working.
test-fast: build
	cd build && ctest --output-on-failure -j$(JOBS)

bench: build
	@for b in build/bin/bench_*; do echo "== $$b"; $$b; done

clean:
	rm -rf build build-asan build-tsan build-fuzz build-windows
