// A SAN line names exactly one legal move or none is played: a text that
// fits several moves is refused with their coordinate texts, so that the
// person can type the one meant.
#include "frontend/typed_san.h"

#include <algorithm>
#include <array>
#include <string>

#include "frontend/main_loop.h"
#include "frontend/output.h"
#include "movegen/movegen.h"
#include "movegen/san.h"

namespace {

constexpr const char* NO_SUCH_MOVE = "\n   ERROR : The move %s is not legal.\n";
constexpr const char* AMBIGUOUS_MOVE = "\n   ERROR : The move %s is ambiguous : %s.\n";

// The coordinate texts of the moves, in alphabetical order, between blanks.
std::string coordinate_list(const Move* list, int count) {
    std::array<std::string, MAX_MOVES> texts;
    for (int i = 0; i < count; ++i) {
        char text[6];
        move_to_text(list[i + 1], text);
        texts[i] = text;
    }
    std::sort(texts.begin(), texts.begin() + count);
    std::string joined;
    for (int i = 0; i < count; ++i) joined += (i ? " " : "") + texts[i];
    return joined;
}

}  // namespace

TypedSan read_typed_san(const char* line, Move& out) {
    SanMove san;
    if (!read_san(line, SanText::LINE, san)) return TypedSan::NOT_SAN;
    if (pos.game_ply >= MAX_GAME_PLY) {
        print_msg(true, "\n   %s", GAME_TOO_LONG);
        return TypedSan::REFUSED;
    }
    MoveList list;
    const int n = san_matches(san, list);
    if (n == 0) {
        print_msg(true, NO_SUCH_MOVE, line);
        return TypedSan::REFUSED;
    }
    if (n > 1) {
        print_msg(true, AMBIGUOUS_MOVE, line, coordinate_list(list, n).c_str());
        return TypedSan::REFUSED;
    }
    out = list[1];
    return TypedSan::MOVE;
}
