// Repetition test: the current position for the third time within the span
// of the fifty-move counter, same side to move.
#include "position/position.h"

bool is_repetition() {
    if (pos.halfmove < 6) {
        pos.repeats = 0;
        return false;
    }
    const int n = pos.game_ply;
    int oldest = n - pos.halfmove;
    if (oldest < 0) oldest = 0;  // a FEN's clock may exceed the plies played
    int count = 0;
    for (int i = n - 2; i >= oldest; i -= 2) {
        if (pos.h_position_history[i] == pos.h_position && ++count == 2) {
            pos.repeats = 2;
            return true;
        }
    }
    pos.repeats = count;
    return false;
}
