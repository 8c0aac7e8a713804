// Repetition test: the current position for the third time within the span
// of the fifty-move counter, same side to move.
#include "position/position.h"

bool is_repetition() {
    if (halfmove < 6) {
        repeats = 0;
        return false;
    }
    const int n = game_ply;
    int oldest = n - halfmove;
    if (oldest < 0) oldest = 0;  // a FEN's clock may exceed the plies played
    int count = 0;
    for (int i = n - 2; i >= oldest; i -= 2) {
        if (h_position_history[i] == h_position && ++count == 2) {
            repeats = 2;
            return true;
        }
    }
    repeats = count;
    return false;
}
