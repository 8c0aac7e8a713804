/*
 * Gives a hint for the current position, switches the coach on or off, and comments on the move
 * just typed. A hint is one call of judge_position, printed with its line. A comment needs the
 * position before the move, so coach_typed_move saves the game, steps back one move, has the move
 * reviewed, prints the verdict if it earned a mark, and puts the saved game back.
 */
#include "frontend/coach.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "frontend/config.h"
#include "frontend/modes.h"
#include "frontend/output.h"
#include "movegen/movegen.h"
#include "movegen/san.h"
#include "position/position.h"
#include "search/judge.h"

namespace {

// The refutation shown: the reply and what follows it, a few moves.
constexpr int REPLY_MOVES_SHOWN = 4;

// A score from the mover's side as the coach says it: "+0.40", "mate in 3",
// "mated in 2".
std::string score_text(int score) {
    char text[32];
    // The sign of mate_moves picks the wording, and 0 means an ordinary score: 40 gives "+0.40".
    const int mate = mate_moves(score);
    if (mate > 0)
        std::snprintf(text, sizeof text, "mate in %d", mate);
    else if (mate < 0)
        std::snprintf(text, sizeof text, "mated in %d", -mate);
    else
        std::snprintf(text, sizeof text, "%+.2f", score / 100.0);
    return text;
}

const char* mark_sign(Mark mark) {
    switch (mark) {
        case Mark::INACCURACY: return "?!";
        case Mark::MISTAKE: return "?";
        case Mark::BLUNDER: return "??";
        default: return "";
    }
}

// What the move does wrong, in words: the mate it allows or lets go, or
// the pawns it loses.
std::string harm_text(const MoveReview& r) {
    // An allowed mate is named first, then a mate let go. A slower mate that still wins falls
    // through to the loss in pawns, where 150 reads "1.5".
    char text[64];
    const int played_mate = mate_moves(r.played);
    if (played_mate < 0) {
        std::snprintf(text, sizeof text, "allows mate in %d", -played_mate);
    } else if (mate_moves(r.before.score) > 0 && played_mate == 0) {
        std::snprintf(text, sizeof text, "lets the mate in %d go", mate_moves(r.before.score));
    } else {
        std::snprintf(text, sizeof text, "loses about %.1f pawns", r.loss / 100.0);
    }
    return text;
}

}  // namespace

void give_hint() {
    // Without a legal move there is no best move to write, so this is settled before judging.
    if (!has_legal_move()) {
        print_msg(true, uci_mode ? "info string There's no move to hint: the game is over.\n"
                                 : "\n   There's no move to hint: the game is over.\n");
        return;
    }
    JudgeBudget budget;
    budget.milliseconds = HINT_TIME_MS;
    const Verdict v = judge_position(budget);
    char san[SAN_SIZE];
    move_to_san(v.best, san);
    const std::string line = san_line(v.line, v.line_length);
    print_msg(true, "%sHint : %s (%s) %s\n", uci_mode ? "info string " : "\n   ", san, score_text(v.score).c_str(),
              line.c_str());
}

void set_coach(const char* argument) {
    // The argument is compared with its leading blank; other text leaves the setting as it was.
    if (std::strcmp(argument, " on") == 0) {
        coach = true;
        print_msg(true, "\n   The coach will judge each move you play.\n");
    } else if (std::strcmp(argument, " off") == 0) {
        coach = false;
        print_msg(true, "\n   The coach will be quiet.\n");
    } else {
        print_msg(true, "\n   ERROR : coach on or coach off\n");
    }
}

void coach_typed_move() {
    // At ply 0 there is no move to take back, and game_ply - 1 below would index before the array.
    if (!coach || uci_mode || pos.game_ply == 0) return;
    static PositionCopy after;
    copy_position_to(after);
    undo_game_move();
    build_piece_lists();
    Move m;
    MoveReview r;
    // The played move is read from the saved copy because pos has already stepped back: after 7
    // plies it is entry 6.
    const bool found = find_legal_move(after.position.game_moves[after.position.game_ply - 1].code, m);
    char played[SAN_SIZE] = "";
    char better[SAN_SIZE] = "";
    std::string number;
    if (found) {
        r = review_move(m, judging_budget());
        // Both moves are written in SAN here, while the board still stands before the move.
        move_to_san(m, played);
        move_to_san(r.before.best, better);
        number = std::to_string(pos.fullmove) + (pos.active_color == WHITE ? ". " : "... ");
        // The reply's line, from the position after the move.
        make_move(m);
        // The counter is raised by hand beside make_move, and both are undone in reverse order
        // once the reply is written.
        ++pos.search_ply;
        const std::string reply = san_line(r.after.line, r.after.line_length < REPLY_MOVES_SHOWN
                                                             ? r.after.line_length
                                                             : REPLY_MOVES_SHOWN);
        --pos.search_ply;
        unmake_move(m);
        if (r.mark != Mark::NONE)
            print_msg(true, "\n   Coach : %s%s%s %s%s%s. Better was %s%s (%s).\n", number.c_str(), played,
                      mark_sign(r.mark), harm_text(r).c_str(), reply.empty() ? "" : ": ", reply.c_str(),
                      number.c_str(), better, score_text(r.before.score).c_str());
    }
    // Runs whether or not the move was found, since the step back above must be reversed either
    // way.
    set_position_from(after);
}
