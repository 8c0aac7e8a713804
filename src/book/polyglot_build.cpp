// The Polyglot book builder (see polyglot_build.h).
#include "book/polyglot_build.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <unordered_map>
#include <utility>
#include <vector>

#include "book/polyglot.h"
#include "frontend/config.h"
#include "frontend/files.h"
#include "frontend/output.h"
#include "frontend/text.h"
#include "position/position.h"
#include "tools/pgn.h"
#include "uci/new_game.h"

namespace {

constexpr const char* CANT_OPEN_BOOK = "\n   ERROR : %s can't open the output book file !\n           (%s)\n";
constexpr const char* CANT_WRITE_BOOK = "\n   ERROR : %s can't write the output book file !\n           (%s)\n";
constexpr const char* TOO_MANY_MOVES =
    "\n   ERROR : %s can't keep more than %u book moves : a smaller max ply keeps fewer.\n";

// The games of a move can reach MAKEBIN_MAX_GAMES and stay there; only the next game brings a
// halving. So even the highest min_games that the command accepts can be met.
constexpr int HALVING_GAMES = MAKEBIN_MAX_GAMES + 1;

// The count of a move in a position.
struct MoveCount {
    uint64_t key;
    uint16_t move;
    uint16_t games;
    // At most twice games, before and after a halving. It becomes the weight of the book entry.
    uint16_t points;
};

// The moves counted, in the order first played, and an index into them by
// key and move: open addressing, entries + 1 (0 for a free slot), never
// more than half full. The positions whose moves have been halved keep the
// list of their moves, for the next halving.
struct BookCounts {
    // Slots and halved lists refer to moves by index, not by pointer, because the vector moves its
    // contents when it grows. While games are counted, nothing may be removed or reordered here.
    std::vector<MoveCount> moves;
    std::vector<uint32_t> slots;
    std::unordered_map<uint64_t, std::vector<uint32_t>> halved;
    bool full = false;  // a move could not be kept: the book is refused

    static uint64_t hash(uint64_t key, uint16_t move) {
        return (key ^ (static_cast<uint64_t>(move) * 0x9E3779B97F4A7C15ull)) * 0xD6E8FEB86659FD93ull;
    }
    // The slot that holds the move, or the free slot where it belongs. The mask works only while
    // the number of slots is a power of two, and the probing ends only because free slots remain.
    // The pointer is void once grow has run.
    uint32_t* slot_of(uint64_t key, uint16_t move) {
        const size_t mask = slots.size() - 1;
        for (size_t i = hash(key, move) >> 32 & mask;; i = (i + 1) & mask) {
            const uint32_t at = slots[i];
            if (at == 0 || (moves[at - 1].key == key && moves[at - 1].move == move)) return &slots[i];
        }
    }
    // Makes room for one more move before it is added, so that the push_back in add needs no
    // allocation. False at the limit or when memory runs out.
    bool grow() {
        if (moves.size() >= MAKEBIN_MAX_MOVES) return false;
        try {
            // Doubling needs a capacity above zero, which the reserve in make_polyglot_book
            // provides.
            if (moves.size() == moves.capacity()) moves.reserve(moves.capacity() * 2);
            // With 2048 slots the 1024th move still fits (2 * 1024 = 2048); the 1025th doubles the
            // table to 4096. A new mask changes the place of the moves, so all of them are indexed
            // again.
            if (2 * (moves.size() + 1) > slots.size()) {
                slots.assign(slots.size() * 2, 0);
                for (uint32_t i = 0; i < moves.size(); ++i) *slot_of(moves[i].key, moves[i].move) = i + 1;
            }
        } catch (const std::bad_alloc&) {
            return false;
        }
        return true;
    }
    // Every move of the position: its games and points halved, rounding up.
    void halve(uint64_t key) {
        // The first halving of a position scans all the moves kept; later ones use the stored
        // list, which add extends with each new move of that position.
        auto found = halved.find(key);
        if (found == halved.end()) {
            std::vector<uint32_t> list;
            for (uint32_t i = 0; i < moves.size(); ++i)
                if (moves[i].key == key) list.push_back(i);
            found = halved.emplace(key, std::move(list)).first;
        }
        for (uint32_t i : found->second) {
            // Rounding up turns 5 games into 3 and leaves 1 point at 1, so a move that has scored
            // never falls to zero points, which write_book would drop. Halving the whole position
            // roughly keeps the proportions between its moves.
            moves[i].games = static_cast<uint16_t>((moves[i].games + 1) / 2);
            moves[i].points = static_cast<uint16_t>((moves[i].points + 1) / 2);
        }
    }
    void add(uint64_t key, uint16_t move, int points) {
        uint32_t* slot = slot_of(key, move);
        if (*slot == 0) {
            if (!grow()) {
                full = true;
                return;
            }
            // grow may have rebuilt the table, so the slot is looked up again.
            slot = slot_of(key, move);
            moves.push_back(MoveCount{key, move, 0, 0});
            *slot = static_cast<uint32_t>(moves.size());
            if (!halved.empty()) {
                const auto found = halved.find(key);
                if (found != halved.end()) found->second.push_back(*slot - 1);
            }
        }
        MoveCount& c = moves[*slot - 1];
        ++c.games;
        c.points = static_cast<uint16_t>(c.points + points);
        if (c.games >= HALVING_GAMES) halve(key);
    }
};

// The moves of one game, counted once the whole game has been replayed.
struct GameMove {
    uint64_t key;
    uint16_t move;
    int mover;
};

int points_of(GameResult result, int mover) {
    if (result == GameResult::DRAW) return 1;
    // Any result other than DRAW and WHITE_WINS counts as a win for black: with black to move,
    // both comparisons are false, hence equal, and the move gets 2 points.
    return (result == GameResult::WHITE_WINS) == (mover == WHITE) ? 2 : 0;
}

// Writes the moves kept, position by position; false when a write failed.
bool write_book(FILE* out, std::vector<MoveCount>& moves, int min_games, uint64_t& positions) {
    const auto dropped = [min_games](const MoveCount& c) { return c.games < min_games || c.points == 0; };
    // This shifts the moves, so the indexes in slots and halved no longer hold afterwards.
    moves.erase(std::remove_if(moves.begin(), moves.end(), dropped), moves.end());
    // Ascending keys are what the binary search in find_book_entries relies on. Within a position
    // the heaviest move comes first, and equal ones stay in the order first played.
    std::stable_sort(moves.begin(), moves.end(), [](const MoveCount& a, const MoveCount& b) {
        return a.key != b.key ? a.key < b.key : a.points > b.points;
    });
    positions = 0;
    unsigned char bytes[POLYGLOT_ENTRY_SIZE];
    for (size_t i = 0; i < moves.size(); ++i) {
        if (i == 0 || moves[i].key != moves[i - 1].key) ++positions;
        encode_entry(PolyglotEntry{moves[i].key, moves[i].move, moves[i].points, 0}, bytes);
        if (std::fwrite(bytes, 1, sizeof bytes, out) != sizeof bytes) return false;
    }
    return true;
}

void print_usage() {
    print_msg(true, "\n   makebin <file.bin> <1..%d> <1..%d> (book file, max ply and min games are required)\n",
              MAKEBIN_MAX_PLY, MAKEBIN_MAX_GAMES);
}

// The last blank-separated word of text[0..*end): copied into word, *end
// moved before it and the blanks before it.
bool take_last_word(const char* text, size_t* end, char* word, size_t cap) {
    size_t e = *end;
    while (e > 0 && text[e - 1] == ' ') --e;
    size_t b = e;
    while (b > 0 && text[b - 1] != ' ') --b;
    // No word left, or one that leaves no room in word for the terminator; *end is then unchanged.
    if (b == e || e - b >= cap) return false;
    std::memcpy(word, text + b, e - b);
    word[e - b] = '\0';
    while (b > 0 && text[b - 1] == ' ') --b;
    *end = b;
    return true;
}

}  // namespace

void make_polyglot_book_command(const char* arguments) {
    char ply_word[16];
    char games_word[16];
    size_t end = std::strlen(arguments);
    int max_ply = 0;
    int min_games = 0;
    // The numbers are taken from the right, so the file name may contain blanks: " my book.bin 20
    // 3" gives min games 3, max ply 20 and the path "my book.bin".
    const bool read = take_last_word(arguments, &end, games_word, sizeof games_word) &&
                      take_last_word(arguments, &end, ply_word, sizeof ply_word) &&
                      read_number(ply_word, max_ply) && read_number(games_word, min_games);
    size_t begin = 0;
    while (begin < end && arguments[begin] == ' ') ++begin;
    if (!read || begin == end || arguments[0] != ' ' || max_ply < 1 || max_ply > MAKEBIN_MAX_PLY || min_games < 1 ||
        min_games > MAKEBIN_MAX_GAMES || end - begin >= TEXT_SETTING_SIZE) {
        print_usage();
        return;
    }
    char path[TEXT_SETTING_SIZE];
    std::memcpy(path, arguments + begin, end - begin);
    path[end - begin] = '\0';
    make_polyglot_book(path, max_ply, min_games);
}

void make_polyglot_book(const char* output_path, int max_ply, int min_games) {
    // Opened before the output file, because "wb" empties an existing book: without a games file,
    // the old book stays as it was.
    FILE* in = std::fopen(pgn_games_file_path, "r");
    if (!in) {
        print_msg(true, CANT_OPEN_PGN, PROGRAM_NAME, pgn_games_file_path);
        return;
    }
    prepare_file_folder(output_path);
    FILE* out = std::fopen(output_path, "wb");
    if (!out) {
        print_msg(true, CANT_OPEN_BOOK, PROGRAM_NAME, output_path);
        std::fclose(in);
        return;
    }
    // The games and the book are standard chess.
    set_chess960(false);
    print_msg(true, "\n   The initial position will be set on the board.\n");
    print_msg(true, "\n   Games are read from file %s", pgn_games_file_path);
    print_msg(true, "\n   (Max ply : %d, min games : %d)\n", max_ply, min_games);
    std::fputs("\n   Each point equal 100 games, a line 5000 games.\n   ", stdout);

    // Static, so it outlives the call: everything a previous build left, the full flag included,
    // is reset here. The 2048 slots are a power of two and twice the 1024 moves reserved.
    static BookCounts counts;
    counts.moves.clear();
    counts.moves.shrink_to_fit();
    counts.moves.reserve(1024);
    counts.slots.assign(2048, 0);
    counts.halved.clear();
    counts.full = false;
    int games = 0;
    int rejected = 0;
    // The callback below stores without a bounds check, so max_ply must not exceed
    // MAKEBIN_MAX_PLY.
    static GameMove game_moves_played[MAKEBIN_MAX_PLY];
    read_pgn_games(in, [&](const char* text, GameResult result) {
        ++games;
        int played = 0;
        const bool replayed = text && replay_game(text, max_ply, [&](const Move& m) {
            // Key, move and side are all read from the global position, so they are right only
            // while m has not yet been played on the board.
            game_moves_played[played++] = GameMove{polyglot_key(), polyglot_move(m), pos.active_color};
            return true;
        });
        // A game without text or with a failed replay adds nothing to the counts, not even the
        // moves replayed before the failure.
        if (!replayed) {
            ++rejected;
            return true;
        }
        for (int i = 0; i < played; ++i) {
            const GameMove& g = game_moves_played[i];
            counts.add(g.key, g.move, points_of(result, g.mover));
        }
        return !counts.full;
    });
    new_game();
    std::fclose(in);

    uint64_t positions = 0;
    const bool written = !counts.full && write_book(out, counts.moves, min_games, positions);
    // Buffered data may reach the disk only now, so a failed close counts as a failed write.
    const bool closed = std::fclose(out) == 0;
    // Taken after write_book has removed the dropped moves and before the list is cleared, so it
    // is the number of entries written.
    const uint64_t entries = counts.moves.size();
    counts.moves.clear();
    counts.moves.shrink_to_fit();
    counts.slots.clear();
    counts.slots.shrink_to_fit();
    counts.halved.clear();
    // The output file was already created or emptied when it was opened, so a refused book is
    // deleted.
    if (counts.full) {
        print_msg(true, TOO_MANY_MOVES, PROGRAM_NAME, MAKEBIN_MAX_MOVES);
        std::remove(output_path);
        return;
    }
    if (!written || !closed) {
        print_msg(true, CANT_WRITE_BOOK, PROGRAM_NAME, output_path);
        return;
    }
    print_msg(true, "\n\n   %s write %llu book moves of %llu positions in file %s.\n   (Games : %d, rejected : %d)\n",
              PROGRAM_NAME, static_cast<unsigned long long>(entries), static_cast<unsigned long long>(positions),
              output_path, games, rejected);
}
