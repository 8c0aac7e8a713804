// Perft tree and generator speed test.
#pragma once

#include <cstdint>
#include <cstdio>

inline constexpr const char* TREE_FILE_PATH = "log/tree_file.txt";

// Counts the legal moves at every level of the tree below the position; a
// progress dot every step moves, step being a power of two. The moves of the
// last level are counted without being made.
void perft_tree(FILE* file, int depth, uint64_t& counter, uint64_t step);
void tree_command(const char* line);
void test_command(const char* line);
