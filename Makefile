# Wraps CMake. Run from the repository root so that etc/ and log/ are found.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all build run test bench clean

all: build

build:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/tarvo

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# Speed figures of a release build: perft walk, generator test and fixed-depth searches.
bench: build
	./$(BUILD)/tests/bench/tarvo_bench

clean:
	rm -rf $(BUILD)
