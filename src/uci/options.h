// The UCI options that GUIs expect beyond the configuration's settings.
// At their defaults the engine behaves as it does without them.
#pragma once

// "Ponder": the GUI may let the engine ponder; the bestmove line then names
// the reply the engine expects ("bestmove e2e4 ponder e7e5").
extern bool ponder_option;
// "MultiPV": the number of best lines each iteration searches and shows.
constexpr int MULTI_PV_MAX = 16;
extern int multi_pv;
// "Move Overhead": milliseconds that the GUI's clock loses on each move of
// the engine, taken off the engine's clock before every plan and bound.
constexpr int MOVE_OVERHEAD_MAX = 5000;
extern int move_overhead;
// "BestBookMove": a Polyglot book's heaviest move always, instead of a
// move drawn by weight.
extern bool best_book_move;
