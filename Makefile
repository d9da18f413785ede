# Set-up and everyday commands. `make run` and `make test` work on a fresh
# Debian machine: they install what is missing first (tools/install-deps.sh).

JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: all deps build build-asan windows windows-zip test-windows run test test-fast bench screenshots clean

all: build

deps:
	@./tools/install-deps.sh

build: deps
	cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)
	cmake --build build -j$(JOBS)

# The same sources built with AddressSanitizer and UndefinedBehaviorSanitizer.
build-asan: deps
	cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DCORVANE_SANITIZE=ON $(CMAKE_FLAGS)
	cmake --build build-asan -j$(JOBS)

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

# A picture of each view mode, drawn off screen against the simulated SC.
screenshots: build
	./build/bin/corvane --screenshots docs/screenshots

# Every test, in the optimised build, then under the sanitizers, then the
# Windows build's under wine.
test: build build-asan
	cd build && ctest --output-on-failure -j$(JOBS)
	cd build-asan && ctest --output-on-failure -j$(JOBS)
	$(MAKE) test-windows

# Only the optimised build's tests, for a quick round while working.
test-fast: build
	cd build && ctest --output-on-failure -j$(JOBS)

bench: build
	@for b in build/bin/bench_*; do echo "== $$b"; $$b; done

clean:
	rm -rf build build-asan build-windows
