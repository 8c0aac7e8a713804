// The UCI options: the globals of those that GUIs expect beyond the
// configuration's settings, and the one table of every option, which the
// answer to "uci" prints and "setoption" reads. At their defaults the
// engine behaves as it does without them.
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

// The "option name ..." lines of the answer to "uci", in the table's order,
// each with the value in force as its default.
void print_uci_options();

// "setoption": goes through the words after the command word; where an
// option's name begins (its words matched without regard to case), the
// next word (normally "value") is passed over and the one after it is the
// value: a number for a spin option, true or false (any case) for a check,
// the rest of the line for a string, nothing for a button. A value of the
// wrong kind changes nothing and says so in an "info string"; a line that
// ends before the value changes nothing. Words that name no option are
// passed over, so that one line may set several options.
void set_uci_options(const char* line);
