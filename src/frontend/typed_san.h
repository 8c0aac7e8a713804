// Moves typed at the console in standard algebraic notation (Nf3, O-O,
// exd5, e8=Q), for lines that are no coordinate move and no command.
#pragma once

#include "position/position.h"

enum class TypedSan {
    NOT_SAN,  // the line is no SAN: the caller reports it as before
    REFUSED,  // SAN, but no move is played; the reason has been printed
    MOVE,     // SAN of exactly one legal move, now in the record
};

// Reads the line as the SAN of one legal move of the current position.
TypedSan read_typed_san(const char* line, Move& out);
