// The Syzygy endgame tables, probed through Debian's libfathom: loading
// them from a path of folders, the win/draw/loss probe inside the search,
// the ranking of the root moves, and the verdict the debugging command
// "syzygy" prints. A build without libfathom has no tables: it loads none,
// declares none of their options, and its search never probes.
//
// Where the tables are probed, and why there:
// - Inside the search (probe_node, from alpha_beta after the table probe):
//   at a node right after a capture or a pawn move (the fifty-move counter
//   at 0, where the win/draw/loss tables are exact), with at most
//   tb_probe_men men, no castling right, and at least syzygy_probe_depth
//   plies left. Every searching thread probes there.
// - At the root (rank_root_moves, by think before the helpers start): the
//   distance-to-zeroing tables rank the legal moves, and the search keeps
//   those that hold the best result; of a won position only the moves that
//   convert the fastest (the fewest plies to the next capture, pawn move or
//   mate), of a lost one those that hold out the longest. Played move after
//   move, that converts every win of the tables within the fifty-move rule,
//   whatever the search sees.
//
// Threads: libfathom maps a table the first time a probe needs it, without
// a lock. So every win/draw/loss table is mapped when the tables are loaded
// (a quiet position of each is probed), and afterwards every thread's probe
// only reads. The distance-to-zeroing tables are mapped when first needed,
// by the main thread alone, while the helpers are idle (the root ranking
// and the debugging command run between searches).
//
// Scores: a win that the tables prove at search_ply p scores
// TB_WIN_SCORE - p (19999 to 19937), above every score of the evaluation and
// below every mate score (29937 and up); a loss the mirror; a draw 0. With
// Syzygy50MoveRule on, a win or loss that the fifty-move rule turns into a
// draw scores 1 or -1 (better than a plain draw for the side that may still
// win it); off, it scores as a win or loss.
#pragma once

#include <cstdint>

#include "position/position.h"
#include "search/tt.h"

#ifdef TARVO_SYZYGY
constexpr bool SYZYGY_BUILT = true;
#else
constexpr bool SYZYGY_BUILT = false;
#endif

constexpr int TB_CURSED_WIN_SCORE = 1;

// The options: SyzygyProbeDepth, Syzygy50MoveRule, SyzygyProbeLimit.
constexpr int SYZYGY_PROBE_DEPTH_MAX = 100;
constexpr int SYZYGY_PROBE_LIMIT_MAX = 7;
extern int syzygy_probe_depth;
extern bool syzygy_50_move_rule;
extern int syzygy_probe_limit;
void set_syzygy_probe_limit(int men);

// The most men of a position the search probes: the largest tables loaded,
// or SyzygyProbeLimit when lower; 0 without tables (the search's one test).
extern int tb_probe_men;

// Loads the tables of the folders of path (separated by ":"), between
// searches, and says in one line what it found; an empty path unloads them.
// Every folder is checked, every file against its header; a folder that is
// not there, or a file that is not whole, is named and left out. The
// prober takes one path with tables per run (libfathom as packaged can
// neither release tables nor load others safely): later, that path loads
// its tables again, and another path is refused with a message. The tables
// are never released: the end of the program unmaps them.
void load_tables(const char* path);
// The path of the tables in force ("" for none).
const char* tables_path();
// Some table is loaded (the thinking lines then show "tbhits").
bool tables_loaded();

// For alpha_beta, at a node with tables loaded: true when the tables score
// the position (then score holds its score and the probe counted in
// tb_hits).
bool probe_node(int depth, int& score);

// The root moves the tables keep for this search, set by rank_root_moves
// and read by every thread's root search.
struct TableRoot {
    bool ranked = false;  // the tables ranked the root: only codes may be played
    int count = 0;
    int codes[MAX_MOVES] = {};
    int score = 0;        // the root's score by the tables, as shown
    int legal = 0;        // the legal root moves before the tables chose
};
extern TableRoot table_root;

// By the main thread, before its search (and before the helpers start):
// ranks the legal root moves (those "go searchmoves" allows) when the root
// is in the tables; else leaves table_root unranked.
void rank_root_moves();
// The code is one of the root moves the tables keep, or they keep none.
bool table_root_allows(int code);

// The debugging command "syzygy": the tables' verdict of the position.
void print_table_verdict();
