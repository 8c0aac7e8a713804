// Positions where judging a move's legality from the checks and pins of the
// position (before making it) can go wrong: pieces pinned along and off
// their pin line, en passant that opens a rank or a diagonal, checks by each
// kind of piece, double check, kings near kings, promotions while pinned,
// castling through attacked squares, and lines that only seem to exist
// because square numbers repeat across the board's edge.
#pragma once

// Walks of these positions go this deep.
inline constexpr int LEGALITY_DEPTH = 4;

struct LegalityPosition {
    const char* name;
    const char* fen;
    bool chess;  // a position of chess, which another engine can count too
};

inline constexpr LegalityPosition legality_positions[] = {
    {"rooks pinned on a file, both sides", "4k3/4r3/8/8/8/8/4R3/4K3 w - - 0 1", true},
    {"bishop pinned by a queen", "7k/8/8/8/3q4/8/1B6/K7 w - - 0 1", true},
    {"knight pinned: no move", "4k3/8/8/8/1b6/8/3N4/4K3 w - - 0 1", true},
    {"queen pinned on a diagonal", "7k/8/8/8/q7/8/2Q5/3K4 w - - 0 1", true},
    {"pawn pinned on its file pushes", "4k3/4q3/8/8/8/8/4P3/4K3 w - - 0 1", true},
    {"pawn pinned on a diagonal takes the pinner", "4k3/8/8/8/8/2b5/3P4/4K3 w - - 0 1", true},
    {"promotion pinned on the rank", "7k/KP5r/8/8/8/8/8/8 w - - 0 1", true},
    {"promotion by capturing the pinner", "2b4k/1P6/K7/8/8/8/8/8 w - - 0 1", true},
    {"pinned on the file, no capture-promotion", "rqr4k/1P6/8/8/8/8/8/1K6 w - - 0 1", true},
    {"en passant opens the rank to the king", "8/8/8/KPp4r/8/8/8/7k w - c6 0 1", true},
    {"en passant opens the rank, black", "8/8/8/8/k2Pp2Q/8/8/3K4 b - d3 0 1", true},
    {"en passant along a diagonal pin", "8/8/8/2k5/3pP3/8/8/6BK b - e3 0 1", true},
    {"en passant takes the checking pawn", "8/8/8/2k5/3Pp3/8/8/4K3 b - d3 0 1", true},
    {"en passant does not stop a bishop's check", "8/8/8/8/4Ppk1/8/8/3BK3 b - e3 0 1", true},
    {"check by a pawn", "4k3/8/8/8/8/8/3p4/4K3 w - - 0 1", true},
    {"check by a knight, castling refused", "4k3/8/8/8/8/3n4/8/R3K2R w KQ - 0 1", true},
    {"check by a rook, blocks and captures", "4k3/4r3/8/8/8/8/3B4/R3K2R w KQ - 0 1", true},
    {"check by a bishop, block by a pinned piece", "4r1k1/8/8/8/1b6/8/4N3/3RK3 w - - 0 1", true},
    {"double check by rook and knight", "k3r3/8/8/8/8/3n4/8/4KB2 w - - 0 1", true},
    {"double check by two sliders", "4k3/8/8/8/7b/8/4r3/R3K3 w Q - 0 1", true},
    {"king steps back along the checking line", "8/8/8/8/k7/8/8/r3K3 w - - 0 1", true},
    {"king may not take a defended checker", "4k3/8/8/8/8/2n5/R3q3/4K3 w - - 0 1", true},
    {"kings with one square between", "8/8/8/3k4/8/3K4/8/8 w - - 0 1", true},
    {"kings and pawns in opposition", "8/8/3k4/3p4/3P4/3K4/8/8 w - - 0 1", true},
    {"castling through an attacked square", "r3k2r/8/8/8/8/8/6b1/R3K2R w KQkq - 0 1", true},
    {"long castling with b1 attacked", "1r2k2r/8/8/8/8/8/8/R3K2R w KQk - 0 1", true},
    {"castling rights all round", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", true},
    {"no line across the board's edge (diagonal)", "4k3/8/8/b7/8/8/8/7K w - - 0 1", true},
    {"no line across the board's edge (rank)", "4k3/8/8/8/8/8/r7/7K w - - 0 1", true},
    {"five pins at once", "4r3/1b5q/4N3/3P1R2/r1B1K3/8/6Q1/k6b w - - 0 1", true},
    {"standard position 3", "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", true},
    {"standard position 4", "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", true},
    {"standard position 5", "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", true},
    {"kiwipete", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", true},
    // An unknown letter leaves its square off the board; it blocks the line.
    {"a square off the board between king and rook", "4k3/4r3/8/8/8/4x3/4R3/4K3 w - - 0 1", false},
};
