// The Syzygy tables through libfathom (search/syzygy.h says where they are
// probed and why); without libfathom, the stubs at the end.
#include "search/syzygy.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "frontend/modes.h"
#include "frontend/output.h"
#include "movegen/movegen.h"
#include "movegen/san.h"
#include "search/search.h"
#include "search/syzygy_files.h"

int syzygy_probe_depth = 1;
bool syzygy_50_move_rule = true;
int syzygy_probe_limit = SYZYGY_PROBE_LIMIT_MAX;
int tb_probe_men = 0;
TableRoot table_root;

bool table_root_allows(int code) {
    if (!table_root.ranked) return true;
    for (int i = 0; i < table_root.count; ++i)
        if (table_root.codes[i] == code) return true;
    return false;
}

#ifdef TARVO_SYZYGY

#include <fcntl.h>
#include <tbprobe.h>
#include <unistd.h>

#include <filesystem>

namespace {

// What is loaded: the path, the number of tables found, the most men of
// them, and the materials whose probes would read a file that is not whole
// (a damaged table, or one that a capture or promotion leads to).
struct Loaded {
    std::string path;
    int tables = 0;
    int men = 0;
    int without_dtz = 0;
    std::vector<uint32_t> blocked;
    // The materials whose distance file is there but not whole.
    std::vector<uint32_t> dtz_blocked;
};
Loaded loaded;
// libfathom as packaged cannot be given a second path once it has found
// tables: its release (tb_free) ends the program, and a second tb_init
// keeps entries of the first that point into freed memory. So it is given
// one path with tables per run, kept here; the tables are switched off and
// on again by the loader alone.
Loaded prober_tables;
bool prober_has_tables = false;

void update_probe_men() {
    tb_probe_men = loaded.tables == 0 ? 0 : std::min(loaded.men, syzygy_probe_limit);
}

// One line of the loader: an "info string" in UCI mode, a console message
// otherwise.
[[gnu::format(printf, 1, 2)]] void report(const char* format, ...) {
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    print_msg(true, uci_mode ? "info string %s\n" : "\n   %s\n", text);
}

// A folder or file name in a message: at most 200 characters of it.
std::string shown(const std::string& name) { return name.size() <= 200 ? name : name.substr(0, 200) + "..."; }

// The position as the prober takes it.
struct Boards {
    uint64_t white = 0, black = 0, kings = 0, queens = 0, rooks = 0, bishops = 0, knights = 0, pawns = 0;
    unsigned ep = 0;
    bool white_to_move = true;
};

// The board of one type of man.
uint64_t& men_of_type(Boards& b, int type) {
    uint64_t* of_type[7] = {&b.kings, &b.pawns, &b.knights, &b.bishops, &b.rooks, &b.queens, &b.kings};
    return *of_type[type];
}

Boards boards_of_position() {
    Boards b;
    for (int t = PAWN; t <= KING; ++t) {
        const uint64_t w = pos.piece_bits[make_piece(WHITE, t)];
        const uint64_t k = pos.piece_bits[make_piece(BLACK, t)];
        b.white |= w;
        b.black |= k;
        men_of_type(b, t) |= w | k;
    }
    const int ep = pos.ep_square[pos.game_ply];
    if (ep != 0) b.ep = static_cast<unsigned>(8 * (square_rank[ep] - 1) + square_file[ep] - 1);
    b.white_to_move = pos.active_color == WHITE;
    return b;
}

int men_of(const Boards& b) { return __builtin_popcountll(b.white | b.black); }

Material material_of_position() {
    Material m;
    for (int c = 0; c < 2; ++c)
        for (int t = PAWN; t <= QUEEN; ++t)
            m.count[c][t] = static_cast<uint8_t>(__builtin_popcountll(pos.piece_bits[make_piece(c, t)]));
    return m;
}

// The material is among the sorted keys.
bool listed(const std::vector<uint32_t>& keys, const Material& m) {
    return std::binary_search(keys.begin(), keys.end(), m.key());
}

bool is_blocked(const Material& m) { return listed(loaded.blocked, m); }

constexpr int CASTLING_RIGHTS = WHITE_SHORT | WHITE_LONG | BLACK_SHORT | BLACK_LONG;

bool no_castling() { return (pos.castle_status[pos.game_ply] & CASTLING_RIGHTS) == 0; }

// The position may be probed: tables loaded, few enough men, no castling
// right, and no file that is not whole behind it.
bool probe_allowed(const Boards& b) {
    if (tb_probe_men == 0 || men_of(b) > tb_probe_men || !no_castling()) return false;
    return loaded.blocked.empty() || !is_blocked(material_of_position());
}

// The distance tables of the position's material may be read (after
// probe_allowed).
bool dtz_allowed() { return loaded.dtz_blocked.empty() || !listed(loaded.dtz_blocked, material_of_position()); }

unsigned probe_wdl(const Boards& b) {
    return tb_probe_wdl(b.white, b.black, b.kings, b.queens, b.rooks, b.bishops, b.knights, b.pawns, 0, 0, b.ep,
                        b.white_to_move);
}

// The results of the tables, best last; with Syzygy50MoveRule off a win
// or loss that the fifty-move rule draws counts as a win or loss.
int result_class(unsigned wdl) {
    if (!syzygy_50_move_rule) {
        if (wdl == TB_CURSED_WIN) return TB_WIN;
        if (wdl == TB_BLESSED_LOSS) return TB_LOSS;
    }
    return static_cast<int>(wdl);
}

int score_of(int result, int ply) {
    switch (result) {
        case TB_WIN: return TB_WIN_SCORE - ply;
        case TB_CURSED_WIN: return TB_CURSED_WIN_SCORE;
        case TB_BLESSED_LOSS: return -TB_CURSED_WIN_SCORE;
        case TB_LOSS: return ply - TB_WIN_SCORE;
        default: return 0;
    }
}

// Output of libfathom itself (it prints on standard output and error when
// it meets a file it cannot use) is silenced while the tables load: the
// loader's own check names such files in its own words, through print_msg.
class SilencedOutput {
public:
    SilencedOutput() {
        std::fflush(stdout);
        std::fflush(stderr);
        const int null = ::open("/dev/null", O_WRONLY);
        if (null < 0) return;
        saved_out_ = ::dup(1);
        saved_err_ = ::dup(2);
        if (saved_out_ >= 0) ::dup2(null, 1);
        if (saved_err_ >= 0) ::dup2(null, 2);
        ::close(null);
    }
    ~SilencedOutput() {
        std::fflush(stdout);
        std::fflush(stderr);
        if (saved_out_ >= 0) ::dup2(saved_out_, 1), ::close(saved_out_);
        if (saved_err_ >= 0) ::dup2(saved_err_, 2), ::close(saved_err_);
    }
    SilencedOutput(const SilencedOutput&) = delete;
    SilencedOutput& operator=(const SilencedOutput&) = delete;

private:
    int saved_out_ = -1;
    int saved_err_ = -1;
};

// One table's files as found in the folders.
struct FoundTable {
    Material material;
    FileReport wdl;
    FileReport dtz;
    std::string wdl_path;
};

// The first folder that holds the file of the material under the name the
// tables use or the mirrored one; its path, empty when none does.
std::string find_file(const std::vector<std::string>& folders, const Material& m, TableKind kind) {
    for (const std::string& folder : folders)
        for (const Material& name_of : {m, m.mirrored()}) {
            const std::string path = folder + "/" + material_name(name_of) + table_suffix(kind);
            if (FILE* f = std::fopen(path.c_str(), "rb")) {
                std::fclose(f);
                return path;
            }
        }
    return "";
}

void report_bad_file(const std::string& path, const FileReport& r) {
    switch (r.check) {
        case FileCheck::UNREADABLE:
            report("ERROR : The Syzygy table %s cannot be read: it is not used.", shown(path).c_str());
            break;
        case FileCheck::NOT_A_TABLE:
            report("ERROR : The file %s is no Syzygy table of its name: it is not used.", shown(path).c_str());
            break;
        case FileCheck::DAMAGED:
            if (r.expected == 0)
                report("ERROR : The Syzygy table %s is damaged (%llu bytes, cut inside its header): it is not used.",
                       shown(path).c_str(), static_cast<unsigned long long>(r.size));
            else
                report("ERROR : The Syzygy table %s is damaged (%llu bytes, its header gives %llu): it is not used.",
                       shown(path).c_str(), static_cast<unsigned long long>(r.size),
                       static_cast<unsigned long long>(r.expected));
            break;
        default: break;
    }
}

bool bad(const FileReport& r) { return r.check != FileCheck::WHOLE && r.check != FileCheck::MISSING; }

// The materials a capture or a promotion leads to from m.
std::vector<Material> successors(const Material& m) {
    std::vector<Material> next;
    for (int c = 0; c < 2; ++c)
        for (int t = PAWN; t <= QUEEN; ++t) {
            if (m.count[c][t] == 0) continue;
            Material less = m;
            --less.count[c][t];
            if (less.men() > 2) next.push_back(less);
            if (t != PAWN) continue;
            for (int p = KNIGHT; p <= QUEEN; ++p) {
                Material promoted = less;
                ++promoted.count[c][p];
                next.push_back(promoted);
            }
        }
    return next;
}

// The materials whose probes would reach a file that is not whole: those
// files' own, and every material from which captures and promotions lead
// to one of them.
void block_materials(const std::vector<FoundTable>& tables, const std::vector<Material>& all) {
    loaded.blocked.clear();
    std::vector<uint32_t> damaged;
    for (const FoundTable& t : tables)
        if (bad(t.wdl)) {
            damaged.push_back(t.material.key());
            damaged.push_back(t.material.mirrored().key());
        }
    if (damaged.empty()) return;
    std::sort(damaged.begin(), damaged.end());
    // Materials in order of men, fewest first: a material's successors are
    // judged before it.
    std::vector<Material> order = all;
    std::stable_sort(order.begin(), order.end(),
                     [](const Material& a, const Material& b) { return a.men() < b.men(); });
    for (const Material& m : order) {
        bool reaches = listed(damaged, m);
        for (const Material& s : successors(m)) reaches = reaches || is_blocked(s) || is_blocked(s.mirrored());
        if (!reaches) continue;
        loaded.blocked.push_back(m.key());
        loaded.blocked.push_back(m.mirrored().key());
        std::sort(loaded.blocked.begin(), loaded.blocked.end());
    }
}

// A pawn counts as attacking both ways: no need to know its direction.
uint64_t attacks_of(int type, unsigned sq, uint64_t occupied) {
    switch (type) {
        case PAWN: return tb_pawn_attacks(sq, true) | tb_pawn_attacks(sq, false);
        case KNIGHT: return tb_knight_attacks(sq);
        case BISHOP: return tb_bishop_attacks(sq, occupied);
        case ROOK: return tb_rook_attacks(sq, occupied);
        case QUEEN: return tb_queen_attacks(sq, occupied);
        default: return tb_king_attacks(sq);
    }
}

struct Man {
    int color;
    int type;
};

// No man attacks a man of the other side.
bool quiet(const std::vector<Man>& men, const unsigned* squares, size_t placed) {
    uint64_t occupied = 0;
    uint64_t side[2] = {};
    for (size_t i = 0; i < placed; ++i) {
        occupied |= uint64_t{1} << squares[i];
        side[men[i].color] |= uint64_t{1} << squares[i];
    }
    for (size_t i = 0; i < placed; ++i)
        if (attacks_of(men[i].type, squares[i], occupied) & side[men[i].color ^ 1]) return false;
    return true;
}

bool place_men(const std::vector<Man>& men, unsigned* squares, size_t next) {
    if (next == men.size()) return true;
    for (unsigned i = 0; i < 64; ++i) {
        const unsigned sq = (i * 37 + 5) % 64;  // the squares spread over the board
        if (men[next].type == PAWN && (sq < 8 || sq >= 56)) continue;
        bool free = true;
        for (size_t k = 0; k < next; ++k) free = free && squares[k] != sq;
        if (!free) continue;
        squares[next] = sq;
        if (quiet(men, squares, next + 1) && place_men(men, squares, next + 1)) return true;
    }
    return false;
}

// A position of the material in which no man attacks a man of the other
// side: its probe needs the material's own table, and no other.
bool quiet_position(const Material& m, Boards& b) {
    std::vector<Man> men = {{WHITE, KING}, {BLACK, KING}};
    for (int c = 0; c < 2; ++c)
        for (int t = PAWN; t <= QUEEN; ++t)
            for (int n = 0; n < m.count[c][t]; ++n) men.push_back({c, t});
    unsigned squares[8] = {};
    if (men.size() > 8 || !place_men(men, squares, 0)) return false;
    b = Boards{};
    for (size_t i = 0; i < men.size(); ++i) {
        const uint64_t bit = uint64_t{1} << squares[i];
        (men[i].color == WHITE ? b.white : b.black) |= bit;
        men_of_type(b, men[i].type) |= bit;
    }
    return true;
}

void report_loaded() {
    const char* tables = loaded.tables == 1 ? "table" : "tables";
    if (loaded.tables == 0)
        report("No Syzygy tables found in %s", shown(loaded.path).c_str());
    else if (loaded.without_dtz == 0)
        report("Found %d Syzygy %s of up to %d pieces", loaded.tables, tables, loaded.men);
    else
        report("Found %d Syzygy %s of up to %d pieces, %d of them without distances to zeroing", loaded.tables,
               tables, loaded.men, loaded.without_dtz);
}

// The folders of the path that are folders; the others are named.
std::vector<std::string> existing_folders(const std::string& path) {
    std::vector<std::string> folders;
    for (const std::string& folder : split_table_path(path)) {
        std::error_code error;
        if (std::filesystem::is_directory(folder, error))
            folders.push_back(folder);
        else
            report("ERROR : There is no folder %s for the Syzygy tables.", shown(folder).c_str());
    }
    return folders;
}

}  // namespace

void set_syzygy_probe_limit(int men) {
    syzygy_probe_limit = std::clamp(men, 0, SYZYGY_PROBE_LIMIT_MAX);
    update_probe_men();
}

namespace {

// The files of every material found in the folders, each checked; the
// files that are not whole are named.
std::vector<FoundTable> find_tables(const std::vector<std::string>& folders, const std::vector<Material>& all) {
    std::vector<FoundTable> tables;
    for (const Material& m : all) {
        FoundTable t{m, {}, {}, find_file(folders, m, TableKind::WDL)};
        if (t.wdl_path.empty()) continue;
        t.wdl = check_table_file(t.wdl_path, TableKind::WDL, m);
        report_bad_file(t.wdl_path, t.wdl);
        const std::string dtz_path = find_file(folders, m, TableKind::DTZ);
        if (!dtz_path.empty()) t.dtz = check_table_file(dtz_path, TableKind::DTZ, m);
        report_bad_file(dtz_path, t.dtz);
        tables.push_back(t);
    }
    return tables;
}

// The materials whose distance file is there but not whole.
void block_distance_tables(const std::vector<FoundTable>& tables) {
    for (const FoundTable& t : tables)
        if (bad(t.dtz)) {
            loaded.dtz_blocked.push_back(t.material.key());
            loaded.dtz_blocked.push_back(t.material.mirrored().key());
        }
    std::sort(loaded.dtz_blocked.begin(), loaded.dtz_blocked.end());
}

// Maps every whole win/draw/loss table now, while no search runs, by a
// probe of a quiet position of its material; counts those that answer.
void map_tables(const std::vector<FoundTable>& tables) {
    for (const FoundTable& t : tables) {
        Boards b;
        if (t.wdl.check != FileCheck::WHOLE || is_blocked(t.material) || !quiet_position(t.material, b) ||
            probe_wdl(b) == TB_RESULT_FAILED)
            continue;
        ++loaded.tables;
        loaded.men = std::max(loaded.men, t.material.men());
        if (t.dtz.check != FileCheck::WHOLE) ++loaded.without_dtz;
    }
}

bool any_whole(const std::vector<FoundTable>& tables) {
    return std::any_of(tables.begin(), tables.end(), [](const FoundTable& t) { return t.wdl.check == FileCheck::WHOLE; });
}

}  // namespace

void load_tables(const char* path) {
    loaded = Loaded{};
    update_probe_men();
    if (path[0] == '\0') return;
    if (prober_has_tables) {
        if (prober_tables.path == path) {
            loaded = prober_tables;
            update_probe_men();
            report_loaded();
        } else {
            report("ERROR : The Syzygy tables of %s were loaded: %s loads others when it starts again.",
                   shown(prober_tables.path).c_str(), PROGRAM_NAME);
        }
        return;
    }
    const std::vector<Material> all = table_materials(SYZYGY_PROBE_LIMIT_MAX);
    const std::vector<FoundTable> tables = find_tables(existing_folders(path), all);
    loaded.path = path;
    // Without a whole table the prober is not given the path at all; given
    // one, it is never given another (even when its loading failed).
    if (any_whole(tables)) {
        block_materials(tables, all);
        block_distance_tables(tables);
        SilencedOutput silence;
        prober_has_tables = true;
        if (tb_init(path)) map_tables(tables);
        prober_tables = loaded;
    }
    update_probe_men();
    report_loaded();
}

const char* tables_path() { return loaded.path.c_str(); }

bool tables_loaded() { return loaded.tables > 0; }

bool probe_node(int depth, int& score) {
    if (pos.halfmove != 0 || depth < syzygy_probe_depth) return false;
    const Boards b = boards_of_position();
    if (!probe_allowed(b)) return false;
    const unsigned wdl = probe_wdl(b);
    if (wdl == TB_RESULT_FAILED) return false;
    ++search.tb_hits;
    score = score_of(result_class(wdl), pos.search_ply);
    return true;
}

namespace {

int promotion_of(unsigned promotes) {
    switch (promotes) {
        case TB_PROMOTES_QUEEN: return QUEEN;
        case TB_PROMOTES_ROOK: return ROOK;
        case TB_PROMOTES_BISHOP: return BISHOP;
        case TB_PROMOTES_KNIGHT: return KNIGHT;
        default: return 0;
    }
}

int code_of(unsigned result) {
    return move_code(bit_square[TB_GET_FROM(result)], bit_square[TB_GET_TO(result)],
                     promotion_of(TB_GET_PROMOTES(result)));
}

bool zeroing(const Move& m) { return m.captured != EMPTY || type_of(pos.board[m.from]) == PAWN; }

// A root move as the tables judge it: its result, and the plies to the
// next zeroing move (a capture, a pawn move or mate) once it is played.
struct RootMove {
    Move move;
    int result = -1;
    unsigned plies = 0;
};

// The results of every legal root move from the distance-to-zeroing
// tables (false when they cannot give them all).
bool rank_by_dtz(const Boards& b, RootMove* moves, int count) {
    static unsigned results[TB_MAX_MOVES];
    const unsigned root = tb_probe_root(b.white, b.black, b.kings, b.queens, b.rooks, b.bishops, b.knights, b.pawns,
                                        static_cast<unsigned>(pos.halfmove), 0, b.ep, b.white_to_move, results);
    if (root == TB_RESULT_FAILED || root == TB_RESULT_CHECKMATE || root == TB_RESULT_STALEMATE) return false;
    for (int i = 0; results[i] != TB_RESULT_FAILED && i < TB_MAX_MOVES; ++i)
        for (int k = 0; k < count; ++k) {
            RootMove& r = moves[k];
            if (r.move.code != code_of(results[i])) continue;
            r.result = result_class(TB_GET_WDL(results[i]));
            const unsigned dtz = TB_GET_DTZ(results[i]);
            r.plies = zeroing(r.move) && r.result == TB_WIN ? 1 : dtz + 1;
        }
    return true;
}

// The same from the win/draw/loss tables alone, without distances.
bool rank_by_wdl(const Boards& b, RootMove* moves, int count) {
    static TbRootMoves ranked;
    if (!tb_probe_root_wdl(b.white, b.black, b.kings, b.queens, b.rooks, b.bishops, b.knights, b.pawns,
                           static_cast<unsigned>(pos.halfmove), 0, b.ep, b.white_to_move, syzygy_50_move_rule, &ranked))
        return false;
    for (unsigned i = 0; i < ranked.size; ++i) {
        const TbMove tm = ranked.moves[i].move;
        const int code = move_code(bit_square[TB_MOVE_FROM(tm)], bit_square[TB_MOVE_TO(tm)],
                                   promotion_of(TB_MOVE_PROMOTES(tm)));
        const int rank = ranked.moves[i].tbRank;
        const int result = rank >= 1000 ? TB_WIN : rank > 0 ? TB_CURSED_WIN : rank == 0 ? TB_DRAW
                         : rank > -1000 ? TB_BLESSED_LOSS : TB_LOSS;
        for (int k = 0; k < count; ++k)
            if (moves[k].move.code == code) moves[k].result = result_class(static_cast<unsigned>(result));
    }
    return true;
}

// Keeps the moves of the best result: of a win the fastest conversions, of
// a loss the longest defences, of a draw every drawing move.
void keep_best(const RootMove* moves, int count) {
    int best = -1;
    for (int k = 0; k < count; ++k) best = std::max(best, moves[k].result);
    const bool winning = best == TB_WIN || best == TB_CURSED_WIN;
    const bool losing = best == TB_LOSS || best == TB_BLESSED_LOSS;
    unsigned plies = winning ? ~0u : 0;
    for (int k = 0; k < count; ++k) {
        if (moves[k].result != best) continue;
        if (winning) plies = std::min(plies, moves[k].plies);
        if (losing) plies = std::max(plies, moves[k].plies);
    }
    table_root.count = 0;
    for (int k = 0; k < count; ++k)
        if (moves[k].result == best && (!(winning || losing) || moves[k].plies == plies))
            table_root.codes[table_root.count++] = moves[k].move.code;
    table_root.score = score_of(best, 1);
}

}  // namespace

void rank_root_moves() {
    table_root.ranked = false;
    table_root.count = 0;
    const Boards b = boards_of_position();
    if (!probe_allowed(b)) return;
    MoveList list;
    const int count = legal_root_moves(list);
    if (count == 0) return;
    static RootMove moves[MAX_MOVES];
    for (int k = 0; k < count; ++k) moves[k] = RootMove{list[k + 1]};
    if (!dtz_allowed() || !rank_by_dtz(b, moves, count)) {
        for (int k = 0; k < count; ++k) moves[k] = RootMove{list[k + 1]};
        if (!rank_by_wdl(b, moves, count)) return;
    }
    // A move the tables did not judge leaves the root to the search.
    for (int k = 0; k < count; ++k)
        if (moves[k].result < 0) return;
    search.tb_hits += static_cast<uint64_t>(count);
    keep_best(moves, count);
    table_root.legal = count;
    table_root.ranked = true;
}

namespace {

const char* result_name(unsigned wdl) {
    switch (wdl) {
        case TB_WIN: return "win";
        case TB_CURSED_WIN: return "cursed win";
        case TB_DRAW: return "draw";
        case TB_BLESSED_LOSS: return "blessed loss";
        default: return "loss";
    }
}

}  // namespace

namespace {

// The moves of the verdict grouped as fathom groups and writes them: a win
// or loss that the fifty-move rule draws is a drawing move; by result, best
// first, then in the order given; no check signs.
void print_move_groups(const Move* moves, const unsigned* results, int count) {
    std::string groups[3];
    for (const unsigned result : {TB_WIN, TB_CURSED_WIN, TB_DRAW, TB_BLESSED_LOSS, TB_LOSS})
        for (int i = 0; i < count; ++i) {
            if (results[i] != result) continue;
            char san[SAN_SIZE];
            move_to_san(moves[i], san);
            san[std::strcspn(san, "+#")] = '\0';
            std::string& group = groups[result == TB_WIN ? 0 : result == TB_LOSS ? 2 : 1];
            if (!group.empty()) group += ", ";
            group += san;
        }
    const char* names[3] = {"Winning", "Drawing", "Losing"};
    for (int g = 0; g < 3; ++g)
        print_msg(true, "   %s moves :%s%s\n", names[g], groups[g].empty() ? "" : " ", groups[g].c_str());
}

// The verdict from the distance tables, in the prober's order of the moves.
bool print_dtz_verdict(const Boards& b) {
    if (!dtz_allowed()) return false;
    static unsigned results[TB_MAX_MOVES];
    const unsigned root = tb_probe_root(b.white, b.black, b.kings, b.queens, b.rooks, b.bishops, b.knights, b.pawns,
                                        static_cast<unsigned>(pos.halfmove), 0, b.ep, b.white_to_move, results);
    if (root == TB_RESULT_FAILED) return false;
    static Move moves[TB_MAX_MOVES];
    static unsigned wdl[TB_MAX_MOVES];
    int count = 0;
    for (int i = 0; i < TB_MAX_MOVES - 1 && results[i] != TB_RESULT_FAILED; ++i)
        if (find_legal_move(code_of(results[i]), moves[count])) wdl[count++] = TB_GET_WDL(results[i]);
    if (count == 0) return false;  // mated or stalemated: said by the caller
    print_msg(true, "\n   Syzygy : %s, distance to zeroing %u\n", result_name(TB_GET_WDL(root)), TB_GET_DTZ(root));
    print_move_groups(moves, wdl, count);
    return true;
}

// The verdict from the win/draw/loss tables alone: the root's result is
// its best move's.
bool print_wdl_verdict(const Boards& b, const Move* list, int count) {
    static RootMove judged[MAX_MOVES];
    static Move moves[MAX_MOVES];
    static unsigned wdl[MAX_MOVES];
    const bool rule = syzygy_50_move_rule;
    syzygy_50_move_rule = true;  // the tables' own verdict, as fathom gives it
    for (int k = 0; k < count; ++k) judged[k] = RootMove{list[k]};
    const bool judged_all = rank_by_wdl(b, judged, count);
    syzygy_50_move_rule = rule;
    unsigned best = TB_LOSS;
    for (int k = 0; k < count; ++k) {
        if (!judged_all || judged[k].result < 0) return false;
        moves[k] = judged[k].move;
        wdl[k] = static_cast<unsigned>(judged[k].result);
        best = std::max(best, wdl[k]);
    }
    print_msg(true, "\n   Syzygy : %s, distance to zeroing unknown\n", result_name(best));
    print_move_groups(moves, wdl, count);
    return true;
}

}  // namespace

void print_table_verdict() {
    const Boards b = boards_of_position();
    MoveList list;
    const int count = legal_root_moves(list);
    if (probe_allowed(b) && count == 0) {
        const bool mated = is_attacked(pos.king_square[pos.active_color], pos.active_color ^ 1);
        print_msg(true, "\n   Syzygy : %s, distance to zeroing 0\n", mated ? "loss" : "draw");
        print_move_groups(list, nullptr, 0);
        return;
    }
    if (probe_allowed(b) && (print_dtz_verdict(b) || print_wdl_verdict(b, list + 1, count))) return;
    print_msg(true, "\n   Syzygy : not in the tables%s\n", loaded.tables == 0 ? " (none are loaded)" : "");
}

#else  // without libfathom

void set_syzygy_probe_limit(int men) { syzygy_probe_limit = men < 0 ? 0 : men > SYZYGY_PROBE_LIMIT_MAX ? SYZYGY_PROBE_LIMIT_MAX : men; }
void load_tables(const char*) {}
const char* tables_path() { return ""; }
bool tables_loaded() { return false; }
bool probe_node(int, int&) { return false; }
void rank_root_moves() {
    table_root.ranked = false;
    table_root.count = 0;
}
void print_table_verdict() { print_msg(true, "\n   %s was built without the Syzygy tables.\n", PROGRAM_NAME); }

#endif
