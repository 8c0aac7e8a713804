// The judge: what the hint, the coach and the annotation of games all ask
// of the search. It searches a position by a budget of its own and gives
// the best move, its score and its line; and it marks a move by what it
// costs the mover's winning chances.
//
// A judgment is invisible to the game: it searches the game's own position
// in place, at full strength whatever the level, on the configured threads,
// shows no thinking line, reads no input, and puts back the position, the
// clocks and time plan, the search limits and every result of the game's
// last search (its move, line and score, the counts the console and the
// dump show). The transposition table is shared: the judge stores in it
// what it finds, true for the game's next search as for its own. With a
// budget in nodes on one thread the same position judged after the same
// searches gives the same verdict.
#pragma once

#include <cstdint>

#include "position/position.h"

// A budget of search: nodes (every thread's) when nodes is above 0, else
// milliseconds of the engine's clock.
struct JudgeBudget {
    uint64_t nodes = 0;
    int milliseconds = 0;
};

// The budget of each position judged by the coach and by "annotate": the
// settings judge_nodes and judge_time. A mistake is confirmed by a search
// CONFIRM_FACTOR times as large.
JudgeBudget judging_budget();
constexpr int CONFIRM_FACTOR = 4;
JudgeBudget larger_budget(const JudgeBudget& b, int factor);

constexpr int JUDGE_LINE_MOST = 16;

// What a search of a position found. Scores are in centipawns from the side
// to move, mate scores as the search gives them (MATE_SCORE - plies).
struct Verdict {
    bool has_move = false;  // false: the side to move is mated or stalemated
    Move best{};
    int score = 0;
    Move line[JUDGE_LINE_MOST] = {};  // line[0] is best
    int line_length = 0;
    int depth = 0;  // the last iteration that counted
};

// Searches the current position by the budget.
Verdict judge_position(const JudgeBudget& budget);

// The marks of a move, by what it loses.
enum class Mark { NONE, INACCURACY, MISTAKE, BLUNDER };

// A score as the mover's chances, -1 (lost) to 1 (won): the logistic curve
// of the game-review pages, 2 / (1 + exp(-0.00368208 cp)) - 1; a mate is 1
// or -1.
double winning_chances(int score);
// The mark of a move that scores `played` where the best move scores
// `best`, both from the mover's side: by the drop of the winning chances
// against the thresholds (inaccuracy_threshold, mistake_threshold,
// blunder_threshold, hundredths of the scale). A mate allowed or a forced
// mate let go is a blunder, as the review pages mark it, unless the game
// was decided already: from a loss of more than 10 pawns into a mate, or
// from a mate to a win of more than 10 pawns, an inaccuracy; beyond 7
// pawns, a mistake.
Mark mark_of(int best, int played);

// The judgment of one move of the current position: the position before
// it searched for the best move, the position after it for the reply, by
// the same budget; a mistake or a blunder is searched again, both sides
// with the larger budget, and keeps the lesser of the two marks.
struct MoveReview {
    Verdict before;  // the position before the move
    Verdict after;   // the position after it, from the opponent's side
    int played = 0;  // the move's score from the mover's side: -after.score
    int loss = 0;    // centipawns the move loses against the best, at least 0
    Mark mark = Mark::NONE;
    bool confirmed = false;  // searched again with the larger budget
    // The position after the move by the budget given, confirmed or not:
    // the verdict "before" of the next move.
    Verdict next;
};

// m is a legal move of the current position; before, when given, is the
// verdict of this position by the same budget already (the annotation
// judges each position once, as the position after one move and before
// the next). The position is left as it was.
MoveReview review_move(const Move& m, const JudgeBudget& budget, const Verdict* before = nullptr);

// A score as a mate in moves: above 0 for the side to move mating, below 0
// for it being mated, 0 for no mate.
int mate_moves(int score);
