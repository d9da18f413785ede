# Set-up and everyday commands. `make run` and `make test` work on a fresh
# Debian machine: they install what is missing first (tools/install-deps.sh).

JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
# WERROR=ON makes every compiler warning an error (as CI should build).
WERROR ?= OFF

.PHONY: all deps build build-asan run test test-fast bench screenshots clean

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

# The desktop program, connected to a simulated SC running inside it.
run: build
	./build/bin/corvane --simulate

# A picture of each view mode, drawn off screen against the simulated SC.
screenshots: build
	./build/bin/corvane --screenshots docs/screenshots

# Every test, in the optimised build and then under the sanitizers.
test: build build-asan
	cd build && ctest --output-on-failure -j$(JOBS)
	cd build-asan && ctest --output-on-failure -j$(JOBS)

# Only the optimised build's tests, for a quick round while working.
test-fast: build
	cd build && ctest --output-on-failure -j$(JOBS)

bench: build
	@for b in build/bin/bench_*; do echo "== $$b"; $$b; done

clean:
	rm -rf build build-asan
