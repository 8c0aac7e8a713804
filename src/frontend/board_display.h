#pragma once

#include <cstdio>

// Writes the board diagram to the stream; false when a write failed.
bool display_board(FILE* stream);
