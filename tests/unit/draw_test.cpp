// Repetition test within the span of the fifty-move counter.
#include "rules_support.h"

using DrawTest = RulesTest;

TEST_F(DrawTest, RepetitionTable) {
    struct Case {
        const char* fen;
        std::vector<const char*> moves;
        bool repeated;
        int repeats;
    };
    const std::vector<const char*> there_and_back = {"g1f3", "g8f6", "f3g1", "f6g8"};
    const Case cases[] = {
        // Twice there and back: the start position a third time.
        {START_FEN, {"g1f3", "g8f6", "f3g1", "f6g8", "g1f3", "g8f6", "f3g1", "f6g8"}, true, 2},
        // Once: the counter is 4, below 6, so nothing is compared.
        {START_FEN, there_and_back, false, 0},
        // Two different knight tours: the start position only twice.
        {START_FEN, {"g1f3", "g8f6", "b1c3", "b8c6", "f3g1", "f6g8", "c3b1", "c6b8"}, false, 1},
        // A pawn move in between: the positions before it are not compared.
        {START_FEN,
         {"g1f3", "g8f6", "f3g1", "f6g8", "e2e3", "g8f6", "g1f3", "f6g8", "f3g1", "g8f6", "g1f3", "f6g8"},
         false,
         1},
        // The same pieces without the short castling rights do not count.
        {START_FEN,
         {"g1f3", "g8f6", "h1g1", "h8g8", "g1h1", "g8h8", "f3g1", "f6g8", "g1f3", "g8f6", "f3g1", "f6g8"},
         false,
         1},
        // A FEN counter beyond the plies played: the scan ends at ply 0.
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 60 40", there_and_back, false, 1},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 99 40",
         {"g1f3", "g8f6", "f3g1", "f6g8", "g1f3", "g8f6", "f3g1", "f6g8"},
         true,
         2},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 7 40", {"g1f3"}, false, 0},
    };
    for (const Case& c : cases) {
        set_fen(c.fen);
        play_all(c.moves);
        pos.repeats = -1;
        EXPECT_EQ(is_repetition(), c.repeated) << c.fen << " after " << c.moves.size();
        EXPECT_EQ(pos.repeats, c.repeats) << c.fen << " after " << c.moves.size();
    }
}

TEST_F(DrawTest, FiftyMoveCounter) {
    set_fen("4k3/8/8/8/8/8/4P3/R3K3 w - - 10 30");
    play("a1a2");
    EXPECT_EQ(pos.halfmove, 11);
    play("e8d8");
    EXPECT_EQ(pos.halfmove, 12);
    play("e2e4");
    EXPECT_EQ(pos.halfmove, 0);
    play("d8e8");
    play("a2a7");
    EXPECT_EQ(pos.halfmove, 2);
}
