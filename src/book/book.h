// Opening book: one text file of opening lines per colour.
#pragma once

#include "position/position.h"

constexpr int BOOK_MAX_PLY = 40;
constexpr int BOOK_MAX_CANDIDATES = 256;

// Picks a book move for the side to move; true when one was found and checked.
bool choose_book_move(Move& out);
// The warning for a book file that cannot be opened (the text books' and
// the Polyglot book's).
void warn_missing_book(const char* path);
