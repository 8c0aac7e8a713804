#pragma once

#include <cstdio>

// Writes the board diagram to the stream; false when a write failed.
bool display_board(FILE* stream);
// Draws the board on the screen (when screen is true) and into the log.
void draw_board(bool screen);
