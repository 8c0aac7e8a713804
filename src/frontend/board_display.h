#pragma once

#include <cstdio>

// Writes the board diagram to the stream.
void display_board(FILE* stream);
