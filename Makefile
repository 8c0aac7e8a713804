# Wraps CMake. Run from the repository root so that etc/ and log/ are found.
BUILD ?= build
BUILD_WINDOWS ?= build-windows
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
# Where "make install" puts the program (bin/) and its data (share/tarvo/).
PREFIX ?= /usr/local
# Seconds each fuzz target runs for "make fuzz".
FUZZ_SECONDS ?= 60
FUZZ_TARGETS := lines fen config pgn book bin lan
FUZZ_DIR := $(CURDIR)/build-fuzz

.PHONY: all build run test install bench bench-compare bench-threads tactics match calibrate windows sanitize tsan fuzz clean

all: build

# The Syzygy tables are probed through libfathom when it is installed;
# SYZYGY=OFF builds without them (best in a build folder of its own:
# make test SYZYGY=OFF BUILD=build-no-tables).
SYZYGY ?= ON

# The program alone needs no GoogleTest; "make test" stops at the
# configuration with a clear message when it is missing.
CONFIGURE = cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DTARVO_SYZYGY=$(SYZYGY)

build:
	$(CONFIGURE) -DTARVO_REQUIRE_GTEST=OFF
	cmake --build $(BUILD) -j $(JOBS)

run:
	$(CONFIGURE) -DTARVO_REQUIRE_GTEST=OFF
	cmake --build $(BUILD) -j $(JOBS) --target tarvo
	$(BUILD)/tarvo

test:
	$(CONFIGURE) -DTARVO_REQUIRE_GTEST=ON
	cmake --build $(BUILD) -j $(JOBS)
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The program in $(PREFIX)/bin, its etc/ and book/ in $(PREFIX)/share/tarvo.
install: build
	cmake --install $(BUILD) --prefix '$(PREFIX)'

# Cross-build of the Windows console program with MinGW-w64: $(BUILD_WINDOWS)/tarvo.exe.
windows:
	cmake -S . -B $(BUILD_WINDOWS) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
		-DCMAKE_BUILD_TYPE=Release -DTARVO_TESTS=OFF
	cmake --build $(BUILD_WINDOWS) -j $(JOBS)

# Speed figures of a release build: perft walk, generator test and fixed-depth searches.
bench: build
	$(BUILD)/tests/bench/tarvo_bench

# The same measures for an older revision and the current tree, run in turn:
# make bench-compare BASE=<git revision> [ROUNDS=n]. The base is built in
# build-compare/ (kept for the next call with the same revision).
bench-compare:
	@test -n "$(BASE)" || { echo "usage: make bench-compare BASE=<git revision> [ROUNDS=n]"; exit 2; }
	$(MAKE) build
	python3 tests/bench/bench_compare.py --base '$(BASE)' --new $(BUILD)/tarvo --jobs $(JOBS) \
	    $(if $(ROUNDS),--rounds $(ROUNDS))

# The search on several threads against one thread, side by side: nodes per
# second and time to depth in the bench positions, at each thread count and
# table size, and Stockfish's time to depth beside them:
# make bench-threads [THREADS=1,2,4,8] [ROUNDS=n] [HASHES=64,1024] [STOCKFISH=/usr/games/stockfish]
bench-threads: build
	python3 tests/bench/bench_threads.py --program $(BUILD)/tarvo $(if $(THREADS),--threads $(THREADS)) \
	    $(if $(ROUNDS),--rounds $(ROUNDS)) $(if $(HASHES),--hashes $(HASHES)) \
	    $(if $(STOCKFISH),--stockfish $(STOCKFISH))

# The tactics suite tools/tactics.epd at MOVETIME milliseconds a position,
# at each of TACTICS_THREADS (tools/tactics.py):
# make tactics [TACTICS_THREADS=1,4] [MOVETIME=200]
TACTICS_THREADS ?= 1,4
MOVETIME ?= 200
tactics: build
	python3 tools/tactics.py run --engine $(BUILD)/tarvo --threads $(TACTICS_THREADS) --movetime $(MOVETIME)
# A match between two UCI engines, every move refereed (tools/match.py):
# each engine is a command, a working directory and UCI options (NAME=VALUE
# words; quote a name with blanks: OPTIONS1="'Move Overhead=50'").
# make match ENGINE2=/usr/games/stockfish OPTIONS2="UCI_LimitStrength=true UCI_Elo=1500 Threads=1 Hash=16"
ENGINE1 ?= $(BUILD)/tarvo
ENGINE2 ?= $(BUILD)/tarvo
DIR1 ?= .
DIR2 ?= .
OPTIONS1 ?=
OPTIONS2 ?=
TC ?= 10+0.1
GAMES ?= 60
CONCURRENCY ?= 1
OPENINGS ?= tools/openings.txt
PGN ?=
# ONCE=1: each line of OPENINGS (a FEN of an ending, say) played once, to its
# end, by engine 1 on the side to move, and GAMES one per line.
ONCE ?=
match: build
	python3 tools/match.py --engine1 '$(ENGINE1)' --dir1 '$(DIR1)' --engine2 '$(ENGINE2)' --dir2 '$(DIR2)' \
	    $(if $(OPTIONS1),--options1 $(OPTIONS1)) $(if $(OPTIONS2),--options2 $(OPTIONS2)) \
	    --tc '$(TC)' $(if $(ONCE),--once,--games $(GAMES)) --concurrency $(CONCURRENCY) --openings '$(OPENINGS)' \
	    $(if $(PGN),--pgn '$(PGN)')

# The calibration of the playing levels against Stockfish (tools/calibrate.py),
# at TC with CONCURRENCY games at once; CALIBRATE_ARGS adds its arguments
# (such as --levels 1400 --order-levels --full-anchors --games 20).
CALIBRATE_ARGS ?=
calibrate: build
	python3 tools/calibrate.py --engine '$(ENGINE1)' --dir '$(DIR1)' --tc '$(TC)' --concurrency $(CONCURRENCY) \
	    $(CALIBRATE_ARGS)

# The whole suite against a build with AddressSanitizer and
# UndefinedBehaviorSanitizer; a finding aborts the process, which fails the
# test that ran it.
sanitize:
	cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVO_SANITIZE=ON -DTARVO_REQUIRE_GTEST=ON -DTARVO_SYZYGY=$(SYZYGY)
	cmake --build build-sanitize -j $(JOBS)
	cd build-sanitize && TARVO_SANITIZED=1 \
	    ASAN_OPTIONS=abort_on_error=1:detect_leaks=1 UBSAN_OPTIONS=abort_on_error=1:print_stacktrace=1 \
	    ctest --output-on-failure -j $(JOBS)

# The threaded tests (the live sessions with several threads, the shared
# table's units) against a build with ThreadSanitizer; a report fails the
# test that ran it.
TSAN_TESTS ?= Threads|TableSlots
tsan:
	cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVO_TSAN=ON -DTARVO_REQUIRE_GTEST=ON -DTARVO_SYZYGY=$(SYZYGY)
	cmake --build build-tsan -j $(JOBS)
	cd build-tsan && TARVO_SANITIZED=1 TSAN_OPTIONS=halt_on_error=1:exitcode=66 \
	    ctest --output-on-failure -j $(JOBS) -R '$(TSAN_TESTS)'

# Builds the libFuzzer targets with clang and runs each for FUZZ_SECONDS,
# starting from the seed corpus of tests/fuzz/corpus/<target>. New inputs
# go to build-fuzz/corpus/<target>, crashes to build-fuzz/findings/<target>.
fuzz:
	CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVO_FUZZ=ON -DTARVO_TESTS=OFF -DTARVO_SYZYGY=$(SYZYGY)
	cmake --build build-fuzz -j $(JOBS)
	@for t in $(FUZZ_TARGETS); do \
	    mkdir -p $(FUZZ_DIR)/corpus/$$t $(FUZZ_DIR)/findings/$$t; \
	    echo "== fuzz_$$t for $(FUZZ_SECONDS) s"; \
	    $(FUZZ_DIR)/tests/fuzz/fuzz_$$t -max_total_time=$(FUZZ_SECONDS) -timeout=20 -rss_limit_mb=4096 \
	        -print_final_stats=1 -artifact_prefix=$(FUZZ_DIR)/findings/$$t/ -dict=$(CURDIR)/tests/fuzz/dict/$$t.dict \
	        $(FUZZ_DIR)/corpus/$$t $(CURDIR)/tests/fuzz/corpus/$$t 2>$(FUZZ_DIR)/fuzz_$$t.log \
	    || { tail -60 $(FUZZ_DIR)/fuzz_$$t.log; exit 1; }; \
	    grep -E "stat::number_of_executed_units|Done [0-9]+ runs" $(FUZZ_DIR)/fuzz_$$t.log | tail -2; \
	done

clean:
	rm -rf $(BUILD) $(BUILD_WINDOWS) build-sanitize build-tsan build-fuzz build-compare
