// In-process drivers for the readers of outside text. Each takes one input
// and returns 0, or 1 when the engine's model was left inconsistent. The
// libFuzzer targets call them (a non-zero result traps), and so does the
// replay test over the seed corpora and the kept reproducers.
//
// The first call makes a temporary working directory with its own etc/ and
// log/, moves into it and stays there; standard output is sent to /dev/null
// while a driver runs.
#pragma once

#include <cstddef>
#include <cstdint>

// Lines of standard input, one per line feed, given to the main loop's
// dispatcher (the engine takes its turn before each line, as in the loop).
int fuzz_lines(const uint8_t* data, size_t size);
// A FEN text, then the moves, evaluation and a one-ply search of it; and
// the same text read as a FEN of Chess960, and its moves.
int fuzz_fen(const uint8_t* data, size_t size);
// A configuration file, then the configuration printout and start position.
int fuzz_config(const uint8_t* data, size_t size);
// A PGN games file converted to a LAN games file.
int fuzz_pgn(const uint8_t* data, size_t size);
// A book file consulted after a number of plies given by the first byte.
int fuzz_book(const uint8_t* data, size_t size);
// A Polyglot book consulted after a number of plies given by the first
// byte, its moves listed too; the first byte's other bits choose the mode,
// the heaviest move, a cut to whole entries and the position's key in
// every entry.
int fuzz_bin(const uint8_t* data, size_t size);
// A LAN games file replayed by the hash collision test.
int fuzz_lan(const uint8_t* data, size_t size);
