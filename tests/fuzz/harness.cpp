#include "harness.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "book/book.h"
#include "book/polyglot.h"
#include "eval/eval.h"
#include "eval/piece_square.h"
#include "frontend/board_display.h"
#include "frontend/computer.h"
#include "frontend/config.h"
#include "frontend/console.h"
#include "frontend/main_loop.h"
#include "frontend/platform.h"
#include "frontend/text.h"
#include "movegen/movegen.h"
#include "position/position.h"
#include "search/search.h"
#include "search/tt.h"
#include "tools/hashtest.h"
#include "tools/pgn.h"
#include "uci/new_game.h"
#include "uci/options.h"
#include "uci/timeman.h"
#include "uci/uci.h"

namespace fs = std::filesystem;

namespace {

// Small and fast: a 4 MB table, searches of one or two plies, every
// iteration under the clock (absurd positions can make even one ply's
// quiescence search take seconds).
constexpr const char* HARNESS_CONFIG =
    "blind_game no\nshow_board yes\nsearch_on_depth no\nuse_book no\nuse_captured yes\n"
    "use_history yes\nuse_killers yes\nuse_log no\nuse_null_move yes\nuse_pv yes\nuse_ttable yes\n"
    "max_iterative_depth 2\nmax_search_time 200\nmin_iterative_depth 0\nttable_size 4\n"
    "time_in_console_mode 200\n"
    "coach no\njudge_nodes 2000\njudge_time 0\n"
    "start_position rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1\n"
    "played_games_file_path log/games_played.pgn\n";

constexpr size_t MAX_LINES = 64;

struct QuitCalled {
    int status;
};

[[noreturn]] void throw_quit(int status) { throw QuitCalled{status}; }

std::string work_dir;
uint64_t small_table_entries = 0;

void write_file(const std::string& path, const uint8_t* data, size_t size) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

void remove_work_dir() {
    std::error_code ec;
    fs::current_path(fs::temp_directory_path(), ec);
    fs::remove_all(work_dir, ec);
}

void ensure_init() {
    if (!work_dir.empty()) return;
    std::string templ = (fs::temp_directory_path() / "tarvo-fuzz-XXXXXX").string();
    std::vector<char> buf(templ.begin(), templ.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) std::abort();
    work_dir = buf.data();
    fs::create_directories(work_dir + "/etc");
    fs::create_directories(work_dir + "/log");
    fs::create_directories(work_dir + "/cfg/etc");
    write_file(work_dir + "/etc/config_file.txt", reinterpret_cast<const uint8_t*>(HARNESS_CONFIG),
               std::strlen(HARNESS_CONFIG));
    if (chdir(work_dir.c_str()) != 0) std::abort();
    std::atexit(remove_work_dir);
    quit_hook = throw_quit;
    init_hash_keys();
    read_config_file();
    if (!tt_allocate()) std::abort();
    small_table_entries = tt_entries;
}

// Standard output goes to /dev/null while a driver runs (unless
// TARVO_FUZZ_VERBOSE is set, to watch a reproducer).
class Silence {
public:
    Silence() {
        if (std::getenv("TARVO_FUZZ_VERBOSE")) return;
        std::fflush(stdout);
        saved_ = dup(1);
        const int null_fd = open("/dev/null", O_WRONLY);
        dup2(null_fd, 1);
        close(null_fd);
    }
    ~Silence() {
        if (saved_ < 0) return;
        std::fflush(stdout);
        dup2(saved_, 1);
        close(saved_);
    }
    Silence(const Silence&) = delete;
    Silence& operator=(const Silence&) = delete;

private:
    int saved_ = -1;
};

// The state a fresh start would give: harness settings, a small table, the
// start position, console mode.
void reset_engine() {
    set_chess960(false);
    read_config_file();
    if (!ttable || tt_entries != small_table_entries) {
        tt_free();
        tt_entries = 1;
        if (!tt_allocate()) std::abort();
    }
    forced_mode = false;
    uci_mode = false;
    wtime = btime = winc = binc = 0;
    search_limits = SearchLimits{};
    pos.search_ply = 0;
    book_file[0] = '\0';
    best_book_move = false;
    new_game();
    std::remove("log/dump_file.txt");
    std::remove("log/games_played.pgn");
}

// Board, piece lists and hash agree with each other.
bool model_is_consistent() {
    int listed = 0;
    for (int c : {BLACK, WHITE}) {
        if (pos.pieces_number[c] < 0 || pos.pieces_number[c] > MAX_LIST_PIECES) return false;
        int piece_square = 0;
        for (int k = 1; k <= pos.pieces_number[c]; ++k) {
            const int s = pos.pieces[c][k];
            if (s == 0) continue;
            if (s < 21 || s > 98) return false;
            const int p = pos.board[s];
            if (p == EMPTY || p == OFF_BOARD || color_of(p) != c || pos.pieces_ptr[s] != &pos.pieces[c][k])
                return false;
            ++listed;
            piece_square += piece_square_value[p][s];
        }
        // The state make_move and unmake_move keep alongside the lists.
        if (piece_square != pos.piece_square_sum[c]) return false;
        for (int type = PAWN; type <= KING; ++type) {
            uint64_t bits = 0;
            for (int k = 1; k <= pos.pieces_number[c]; ++k)
                if (pos.pieces[c][k] != 0 && pos.board[pos.pieces[c][k]] == make_piece(c, type))
                    bits |= square_bit[pos.pieces[c][k]];
            if (bits != pos.piece_bits[make_piece(c, type)]) return false;
        }
    }
    int on_board = 0;
    for (int rank = 1; rank <= 8; ++rank)
        for (int file = 1; file <= 8; ++file) {
            const int p = pos.board[square_of(file, rank)];
            if (p != EMPTY && p != OFF_BOARD) ++on_board;
        }
    if (listed != on_board) return false;
    for (int c : {BLACK, WHITE})
        if (pos.board[pos.king_square[c]] != make_piece(c, KING)) return false;
    if (pos.game_ply < 0 || pos.game_ply > MAX_GAME_PLY) return false;
    return hash_position() == pos.h_position;
}

// Every legal move to two plies, each taken back to the same position.
bool walk_moves(int depth) {
    if (depth == 0) return true;
    MoveList list;
    const int n = generate_moves(list, false);
    if (n < 0 || n >= MAX_MOVES) return false;
    const uint64_t h = pos.h_position;
    int saved_board[120];
    std::memcpy(saved_board, pos.board, sizeof pos.board);
    for (int i = 1; i <= n; ++i) {
        make_move(list[i]);
        if (hash_position() != pos.h_position) return false;
        if (move_is_legal(list[i])) {
            evaluate();
            ++pos.search_ply;
            const bool ok = walk_moves(depth - 1);
            --pos.search_ply;
            if (!ok) return false;
        }
        unmake_move(list[i]);
        if (pos.h_position != h || std::memcmp(saved_board, pos.board, sizeof pos.board) != 0) return false;
    }
    return true;
}

int captures_for(int side) {
    const int saved = pos.active_color;
    pos.active_color = side;
    MoveList list;
    const int n = generate_moves(list, true);
    pos.active_color = saved;
    return n;
}

void play_text_moves(const char* const* moves, int count) {
    for (int i = 0; i < count; ++i) {
        int code = 0;
        Move m;
        if (parse_move(moves[i], code) && find_legal_move(code, m)) make_move(m);
    }
    build_piece_lists();
}

// Lines the harness does not run: the generator benchmark (millions of
// iterations by design), deep perft trees, tables above 16 MB, the hint's
// second of search, and games, books and annotated games saved to a path of
// the input's choosing, which could lie anywhere ("savegame" alone saves
// into the work directory).
bool too_slow(const char* line) {
    if (starts_with(line, "test")) return true;
    if (starts_with(line, "savegame ")) return true;
    if (starts_with(line, "makebin ")) return true;
    if (std::strcmp(line, "hint") == 0 || starts_with(line, "annotate")) return true;
    if (starts_with(line, "tree") && std::strlen(line) > 7 && parse_int(line + 7) > 2) return true;
    if (starts_with(line, "setoption") && std::strstr(line, "Hash")) {
        for (const char* q = line; *q; ++q)
            if (*q >= '0' && *q <= '9' && parse_int(q) > 16) return true;
    }
    return false;
}

}  // namespace

int fuzz_lines(const uint8_t* data, size_t size) {
    ensure_init();
    Silence quiet;
    reset_engine();
    size_t at = 0;
    for (size_t lines = 0; at < size && lines < MAX_LINES; ++lines) {
        // As read_input_line stores it: a "position" line up to 8191
        // characters, any other up to 4095, the rest of the line dropped,
        // the line feed and a carriage return before it removed.
        size_t end = at;
        while (end < size && data[end] != '\n') ++end;
        // The line end, which never counts toward the length.
        const size_t text_end = end < size && end > at && data[end - 1] == '\r' ? end - 1 : end;
        size_t n = 0;
        bool too_long = false;
        for (; at < text_end; ++at) {
            if (n + 1 < POSITION_LINE_SIZE)
                input_line[n++] = static_cast<char>(data[at]);
            else
                too_long = true;
        }
        at = end + 1;
        input_line[n] = '\0';
        if (n >= INPUT_LINE_SIZE && std::strncmp(input_line, "position", 8) != 0) {
            input_line[INPUT_LINE_SIZE - 1] = '\0';
            too_long = false;
        }
        input_line_too_long = too_long;
        try {
            if (computer_color == pos.active_color && !forced_mode && result == 0) computer_plays();
            if (!too_slow(input_line)) handle_line(input_line);
        } catch (const QuitCalled&) {
            return 0;  // the program would end here
        }
        if (!model_is_consistent()) return 1;
    }
    return 0;
}

// The text read as a FEN of Chess960 (castling fields of any files) and its
// moves walked; false when the model was left inconsistent.
bool chess960_fen_holds(const std::string& text) {
    set_chess960(true);
    const bool ok = !read_fen(text.c_str()) || (model_is_consistent() && walk_moves(2));
    const bool consistent = model_is_consistent();
    set_chess960(false);
    return ok && consistent;
}

int fuzz_fen(const uint8_t* data, size_t size) {
    ensure_init();
    Silence quiet;
    reset_engine();
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (!chess960_fen_holds(text)) return 1;
    reset_engine();
    if (!read_fen(text.c_str())) return model_is_consistent() ? 0 : 1;
    if (!model_is_consistent()) return 1;
    display_board(stdout);
    if (!walk_moves(2)) return 1;
    is_repetition();
    // The quiescence search does not look at the clock: in a crowd of
    // pieces that can all take each other one ply takes seconds, so such
    // positions are only walked.
    if (captures_for(pos.active_color) > 10 || captures_for(pos.active_color ^ 1) > 10)
        return model_is_consistent() ? 0 : 1;
    max_iterative_depth = 1;
    Move best;
    time_plan.start_time = read_clock();
    think(best);
    pos.search_ply = 0;
    if (best.code != 0) {
        Move check;
        if (!find_legal_move(best.code, check)) return 1;
        make_move(check);
        build_piece_lists();
    }
    return model_is_consistent() ? 0 : 1;
}

int fuzz_config(const uint8_t* data, size_t size) {
    ensure_init();
    Silence quiet;
    write_file("cfg/etc/config_file.txt", data, size);
    if (chdir("cfg") != 0) std::abort();
    read_config_file();
    if (chdir("..") != 0) std::abort();
    print_config();
    set_start_position();
    const bool ok = model_is_consistent();
    reset_engine();
    return ok ? 0 : 1;
}

int fuzz_pgn(const uint8_t* data, size_t size) {
    ensure_init();
    Silence quiet;
    reset_engine();
    write_file("games.pgn", data, size);
    copy_text(pgn_games_file_path, TEXT_SETTING_SIZE, "games.pgn");
    // The first byte chooses "pgn" (whole games) or a "makebook" depth.
    const int max_ply = size > 0 && (data[0] & 1) ? 10 + data[0] % 31 : 256;
    convert_pgn_games("games.lan", max_ply);
    return model_is_consistent() && pos.game_ply == 0 ? 0 : 1;
}

int fuzz_book(const uint8_t* data, size_t size) {
    ensure_init();
    Silence quiet;
    reset_engine();
    // A real opening, then knights going back and forth, up to the book's
    // last ply.
    static const char* const game[] = {"e2e4", "e7e5", "g1f3", "b8c6", "f1b5", "a7a6", "b5a4", "g8f6"};
    static const char* const shuffle[] = {"b1c3", "f6g8", "c3b1", "g8f6"};
    const int plies = size > 0 ? data[0] % (BOOK_MAX_PLY + 2) : 0;
    uci_mode = size > 0 && (data[0] & 0x80);
    play_text_moves(game, plies < 8 ? plies : 8);
    for (int i = 8; i < plies; ++i) play_text_moves(&shuffle[(i - 8) % 4], 1);
    if (size > 0) write_file("book.txt", data + 1, size - 1);
    copy_text(white_book_path, TEXT_SETTING_SIZE, "book.txt");
    copy_text(black_book_path, TEXT_SETTING_SIZE, "book.txt");
    use_book = true;
    Move m;
    if (choose_book_move(m)) {
        Move check;
        if (!find_legal_move(m.code, check)) return 1;
        make_move(check);
        build_piece_lists();
    }
    return model_is_consistent() ? 0 : 1;
}

int fuzz_bin(const uint8_t* data, size_t size) {
    ensure_init();
    Silence quiet;
    reset_engine();
    static const char* const game[] = {"e2e4", "d7d5", "e4e5", "f7f5", "g1f3", "b8c6", "f1b5", "g8f6"};
    const int mode = size > 0 ? data[0] : 0;
    play_text_moves(game, mode % 9);
    uci_mode = (mode & 0x80) != 0;
    best_book_move = (mode & 0x40) != 0;
    std::string book(reinterpret_cast<const char*>(data) + (size > 0 ? 1 : 0), size > 0 ? size - 1 : 0);
    if (mode & 0x20) book.resize(book.size() / POLYGLOT_ENTRY_SIZE * POLYGLOT_ENTRY_SIZE);
    // Every entry a move of this position: the moves' checks are reached.
    if (mode & 0x10) {
        const uint64_t key = polyglot_key();
        for (size_t at = 0; at + POLYGLOT_ENTRY_SIZE <= book.size(); at += POLYGLOT_ENTRY_SIZE)
            for (int i = 0; i < 8; ++i) book[at + static_cast<size_t>(i)] = static_cast<char>(key >> (56 - 8 * i));
    }
    write_file("book.bin", reinterpret_cast<const uint8_t*>(book.data()), book.size());
    copy_text(book_file, TEXT_SETTING_SIZE, "book.bin");
    use_book = true;
    list_book_moves();
    Move m;
    const bool found = choose_polyglot_move(m);
    copy_text(book_file, TEXT_SETTING_SIZE, "");
    best_book_move = false;
    if (found) {
        Move check;
        if (!find_legal_move(m.code, check)) return 1;
        make_move(check);
        build_piece_lists();
    }
    return model_is_consistent() ? 0 : 1;
}

int fuzz_lan(const uint8_t* data, size_t size) {
    ensure_init();
    Silence quiet;
    reset_engine();
    write_file("games.lan", data, size);
    copy_text(lan_games_file_path, TEXT_SETTING_SIZE, "games.lan");
    hash_test();
    new_game();
    return model_is_consistent() ? 0 : 1;
}
