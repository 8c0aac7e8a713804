# Wraps CMake. Run from the repository root so that etc/ and log/ are found.
BUILD ?= build
BUILD_WINDOWS ?= build-windows
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all build run test bench windows clean

all: build

build:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/tarvo

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# Cross-build of the Windows console program with MinGW-w64: $(BUILD_WINDOWS)/tarvo.exe.
windows:
	cmake -S . -B $(BUILD_WINDOWS) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
		-DCMAKE_BUILD_TYPE=Release -DTARVO_TESTS=OFF
	cmake --build $(BUILD_WINDOWS) -j $(JOBS)

# Speed figures of a release build: perft walk, generator test and fixed-depth searches.
bench: build
	./$(BUILD)/tests/bench/tarvo_bench

clean:
	rm -rf $(BUILD) $(BUILD_WINDOWS)
