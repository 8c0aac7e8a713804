/*
 * Appends a readable snapshot of the game and search state to a dump file, and checks that the
 * piece lists agree with the board. A dump opens the file, writes a numbered heading, and passes
 * the same stream from one section writer to the next; write errors are looked for once, at the
 * end. The section writers read the global position, search and settings directly and change none
 * of them. The consistency check uses the same dump to record a broken position before it ends the
 * program.
 */
#include "tools/dump.h"

#include <cstdio>
#include <cstring>

#include "frontend/board_display.h"
#include "frontend/config.h"
#include "frontend/modes.h"
#include "frontend/files.h"
#include "frontend/output.h"
#include "frontend/quit.h"
#include "position/position.h"
#include "search/search.h"
#include "search/tt.h"
#include "uci/timeman.h"

// Counts the dumps of this run, not the blocks in the file: the file is opened for appending, so a
// later run adds its blocks after the old ones and numbers them from 1 again.
int dump_count;

namespace {

// The dump file's errors: the program name, then the path.
constexpr const char* CANT_OPEN_DUMP = "\n   ERROR : %s can't open the dump file %s !\n";
constexpr const char* CANT_WRITE_DUMP = "\n   ERROR : %s can't write the dump file %s !\n";

// Files count from 1, so file 5 gives 'a' + 5 - 1, which is 'e'.
char file_letter(int s) { return static_cast<char>('a' + square_file[s] - 1); }

// List entries are named by colour * 17 + entry number, the same value in
// the pieces table and the board table, and never the same for two entries.
unsigned entry_name(const int* slot) { return slot ? static_cast<unsigned>(slot_index(slot)) : 0u; }

void write_move(FILE* f, const Move& m) {
    static constexpr char letters[6] = {' ', ' ', 'n', 'b', 'r', 'q'};
    // The range test keeps the index inside the six letters; any other promotion value gives a
    // blank, so each move takes the same width in the list.
    const char promo = m.promotion >= KNIGHT && m.promotion <= QUEEN ? letters[m.promotion] : ' ';
    std::fprintf(f, " %c%d%c%d%c", file_letter(m.from), square_rank[m.from], file_letter(m.to), square_rank[m.to], promo);
}

// Shows a switch by the case of its letter, 'K' for on and 'k' for off; the argument must be a
// capital for the arithmetic to hold.
char switch_letter(bool on, char upper) { return on ? upper : static_cast<char>(upper - 'A' + 'a'); }

void write_globals(FILE* f) {
    std::fprintf(f, "  active_color       :  %d - ", pos.active_color);
    std::fprintf(f, "computer_color     :  %d\n", computer_color);
    // Times are kept in milliseconds and shown in whole seconds, the rest cut off: 1500 prints as
    // 1.
    std::fprintf(f, "  base_time (en s)   :  %d - ", time_plan.base_time / 1000);
    std::fprintf(f, "time_for_move (en s)  %d\n", time_plan.time_for_move / 1000);
    std::fprintf(f, "  use_book           :  %d - ", use_book ? 1 : 0);
    std::fprintf(f, "use_log            :  %d - ", use_log ? 1 : 0);
    std::fprintf(f, "show_board         :  %d\n", show_board ? 1 : 0);
    std::fprintf(f, "  forced_mode        :  %d - ", forced_mode ? 1 : 0);
    std::fprintf(f, "uci_mode           :  %d - ", uci_mode ? 1 : 0);
    std::fprintf(f, "search algorithms  : %c %c %c %c %c\n", switch_letter(use_captured, 'C'),
                 switch_letter(use_history, 'H'), switch_letter(use_killers, 'K'), switch_letter(use_null_move, 'N'),
                 switch_letter(use_pv, 'P'));
    // The en passant square and the castling status are kept for each ply, so the entry at
    // game_ply is the current one. Square 0 means there is none, and it must not reach
    // file_letter.
    const int ep = pos.ep_square[pos.game_ply];
    if (ep != 0)
        std::fprintf(f, "  ep_square          : %c%d - ", file_letter(ep), square_rank[ep]);
    else
        std::fprintf(f, "  ep_square          : .. - ");
    std::fprintf(f, "castle_status[%2d]  : %2x - ", pos.game_ply,
                 static_cast<unsigned>(pos.castle_status[pos.game_ply]));
    std::fprintf(f, "king position (w/b): %c%d/%c%d\n", file_letter(pos.king_square[WHITE]),
                 square_rank[pos.king_square[WHITE]], file_letter(pos.king_square[BLACK]),
                 square_rank[pos.king_square[BLACK]]);
    // In Chess960 the castling bits need the squares of their rooks: short
    // and long for white, then for black, ".." for a right that is gone.
    if (chess960) {
        char rooks[4][3];
        for (int i = 0; i < 4; ++i) {
            const int s = castle_rook_square[i];
            // Bit i of the status goes with castle_rook_square[i]. A status of 5, binary 0101,
            // shows the rooks 0 and 2, the short sides of both colours, and ".." for the two long
            // sides.
            const bool right = (pos.castle_status[pos.game_ply] >> i & 1) != 0;
            rooks[i][0] = right ? file_letter(s) : '.';
            rooks[i][1] = right ? static_cast<char>('0' + square_rank[s]) : '.';
            rooks[i][2] = '\0';
        }
        std::fprintf(f, "  chess960           :  1 - castling rooks (w/b): %s %s/%s %s\n", rooks[0], rooks[1],
                     rooks[2], rooks[3]);
    }
    std::fprintf(f, "  game_ply           : %2d - ", pos.game_ply);
    std::fprintf(f, "fullmove           : %2d - ", pos.fullmove);
    std::fprintf(f, "halfmove           : %2d\n", pos.halfmove);
    std::fprintf(f, "  iterative_depth    : %2d - ", search.iterative_depth);
    std::fprintf(f, "search_ply         : %2d - ", pos.search_ply);
    std::fprintf(f, "nodes              : %llu\n", static_cast<unsigned long long>(search_nodes()));
    std::fprintf(f, "  piece_count        : %2d - ", pos.piece_count);
    std::fprintf(f, "start_piece_count  : %2d - ", pos.start_piece_count);
    std::fprintf(f, "pieces_number (w/b): %d/%d\n", pos.pieces_number[WHITE], pos.pieces_number[BLACK]);
    std::fprintf(f, "  repeats            :  %d - ", pos.repeats);
    std::fprintf(f, "result             :  %d\n", result);
    std::fprintf(f, "  start_position     : %s\n", start_position);
    std::fprintf(f, "  h_position         : %16llx       - ", static_cast<unsigned long long>(pos.h_position));
    std::fprintf(f, "tt_address         : %llu/%llu\n", static_cast<unsigned long long>(filled_slots()),
                 static_cast<unsigned long long>(tt_entries));
}

// Prints the two lists side by side, White on the left, with as many rows as the longer list has
// entries. Entries start at 1 in both.
void write_pieces_table(FILE* f) {
    std::fprintf(f, "* Content of pieces table :\n");
    const int rows =
        pos.pieces_number[WHITE] > pos.pieces_number[BLACK] ? pos.pieces_number[WHITE] : pos.pieces_number[BLACK];
    for (int k = 1; k <= rows; ++k) {
        if (k <= pos.pieces_number[WHITE]) {
            const int s = pos.pieces[WHITE][k];
            std::fprintf(f, "  pieces[WHITE][%2d] %c%d - address %8x - ", k, file_letter(s), square_rank[s],
                         entry_name(&pos.pieces[WHITE][k]));
        } else {
            // Keeps Black's column in line when White's list has run out: 42 blanks and "- " make
            // 44 characters, the width of a full White cell.
            std::fprintf(f, "%42s- ", "");
        }
        if (k <= pos.pieces_number[BLACK]) {
            const int s = pos.pieces[BLACK][k];
            std::fprintf(f, "pieces[BLACK][%2d] %c%d - address %8x\n", k, file_letter(s), square_rank[s],
                         entry_name(&pos.pieces[BLACK][k]));
        } else {
            std::fprintf(f, "\n");
        }
    }
}

void write_board_table(FILE* f) {
    std::fprintf(f, "* Content of board table :\n");
    for (int rank = 1; rank <= 8; ++rank)
        for (int file = 1; file <= 8; ++file) {
            const int s = square_of(file, rank);
            if (pos.board[s] == EMPTY || pos.board[s] == OFF_BOARD) continue;
            // The pieces_ptr value is the name shown as "address" in the pieces table, in hex in
            // both places, so a square can be matched with its list entry. A null pointer prints
            // as 0, which no piece can have because entries start at 1.
            std::fprintf(f, "  board[%c%d] %2d pieces_ptr %x moved[%2d] %2d\n", file_letter(s), rank, pos.board[s],
                         entry_name(pos.pieces_ptr[s]), s, pos.moved[s]);
        }
}

}  // namespace

// The caption heads the block and also decides whether the console reports success. Append mode
// keeps the earlier dumps in the file.
void write_dump(const char* caption) {
    char path[PATH_SIZE];
    log_file_path(DUMP_FILE_PATH, path, sizeof path);
    FILE* f = std::fopen(path, "a");
    if (!f) {
        print_msg(true, CANT_OPEN_DUMP, PROGRAM_NAME, path);
        return;
    }
    // Counted only once the file is open, so a failed open uses up no number.
    ++dump_count;
    std::fprintf(f, "\n**************************************** %d : %s\n", dump_count, caption);
    std::fprintf(f, "* Current position :");
    display_board(f);
    std::fprintf(f, "* Game moves     : ");
    for (int i = 0; i < pos.game_ply; ++i) write_move(f, pos.game_moves[i]);
    std::fprintf(f, "\n* Moves of PV[1] : ");
    // The line starts at index 1 and pv_length[1] is one past its last move: a length of 4 writes
    // the moves 1, 2 and 3. The second bound keeps the index inside the search limit.
    for (int k = 1; k < search.pv_length[1] && k < MAX_SEARCH_PLY; ++k) write_move(f, search.PV[1][k]);
    std::fprintf(f, "\n* Global data values :\n");
    write_globals(f);
    write_pieces_table(f);
    write_board_table(f);
    std::fprintf(f, "* History of hash positions :\n");
    for (int i = 0; i <= pos.game_ply; ++i)
        std::fprintf(f, "  h_position_history[%2d] : %16llx\n", i,
                     static_cast<unsigned long long>(pos.h_position_history[i]));
    // A failed write leaves the stream's error indicator set: one test
    // before the close covers the whole block.
    const bool write_failed = std::ferror(f) != 0;
    // The close is tested as well because buffered text may reach the disk only then, and a full
    // disk can first show up here. It is a statement of its own so that the file is closed even
    // after a failed write.
    const bool closed = std::fclose(f) == 0;
    if (write_failed || !closed) {
        --dump_count;  // the count is of the dumps really written
        print_msg(true, CANT_WRITE_DUMP, PROGRAM_NAME, path);
        return;
    }
    // Only a dump asked for on the command line is confirmed; one written under another caption,
    // such as a label of check_piece_lists, adds no message on success.
    if (std::strcmp(caption, COMMAND_LINE_CAPTION) == 0)
        print_msg(true, "\n   Data are written in %s (%d).\n", path, dump_count);
}

// Goes through both lists and requires each listed square to hold a piece of the list's own
// colour. The first mismatch prints an error, writes a dump with the label as its caption, and
// ends the program with code 1.
void check_piece_lists(const char* label) {
    for (int c : {BLACK, WHITE})
        for (int k = 1; k <= pos.pieces_number[c]; ++k) {
            const int s = pos.pieces[c][k];
            // An entry of 0 stands for no square, so there is nothing on the board to compare it
            // with.
            if (s == 0) continue;
            const int p = pos.board[s];
            // Empty and off-board values are ruled out first, so color_of is asked only about real
            // pieces.
            if (p == EMPTY || p == OFF_BOARD || color_of(p) != c) {
                print_msg(true, "   ERROR between board and pieces table.");
                // The dump must come before quitting, since it is the only record of the faulty
                // state.
                write_dump(label);
                quit_program(1);
            }
        }
}
