// "tree": a perft walk that counts the legal moves of every level, with
// progress dots and an optional file of the tree; its last level judges the
// moves from the checks and pins of the position rather than making them.
// "test": the generator, make, legality test and take-back repeated
// millions of times.
#include "tools/perft.h"

#include <cctype>
#include <cstring>

#include "frontend/files.h"
#include "frontend/output.h"
#include "frontend/platform.h"
#include "frontend/text.h"
#include "movegen/movegen.h"
#include "position/position.h"

namespace {

// The tree file's errors: the program name, then the path.
constexpr const char* CANT_OPEN_TREE = "\n   ERROR : %s can't open the tree file !\n           (%s )\n";
constexpr const char* CANT_WRITE_TREE = "\n   ERROR : %s can't write the tree file !\n           (%s )\n";

// A number in the line from index start on (blanks and a sign allowed).
bool number_at(const char* line, size_t start, int& value) {
    if (std::strlen(line) <= start) return false;
    const char* q = line + start;
    while (*q == ' ') ++q;
    const char* digits = (*q == '+' || *q == '-') ? q + 1 : q;
    if (!std::isdigit(static_cast<unsigned char>(*digits))) return false;
    value = parse_int(q);
    return true;
}

void write_tree_line(FILE* file, int depth, const Move& m) {
    for (int i = 0; i < 15 - 3 * depth; ++i) std::fputc(' ', file);
    char text[6];
    move_to_text(m, text);
    std::fputs(text, file);
    std::fputc('\n', file);
}

// Adds moves to the counter with a progress dot for every multiple of the
// step passed on the way, and a count at every multiple of 32 steps, as if
// they had been added one at a time. The step is a power of two.
void add_to_counter(uint64_t& counter, uint64_t moves, uint64_t step) {
    const uint64_t before = counter;
    counter += moves;
    const uint64_t dot_mask = step - 1;
    if ((before | dot_mask) >= counter) return;  // no multiple of the step reached
    const uint64_t line_mask = 32 * step - 1;
    for (uint64_t m = (before | dot_mask) + 1; m <= counter; m += step) {
        std::fputc('.', stdout);
        if ((m & line_mask) == 0) std::printf(" %6d * 10^6\n   ", static_cast<int>(m / 1000000));
    }
}

// The last level of the walk: its moves are counted (and written) but need
// no position after them, so each is judged from the checks and pins of
// the position instead of being made and taken back.
void count_last_level(FILE* file, uint64_t& counter, uint64_t step) {
    MoveList list;
    const int n = generate_moves(list, false);
    if (n == 0) return;
    KingDanger danger;
    find_king_danger(danger);
    uint64_t legal = 0;
    for (int i = 1; i <= n; ++i) {
        if (!move_is_legal_unmade(list[i], danger)) continue;
        ++legal;
        if (file) write_tree_line(file, 1, list[i]);
    }
    add_to_counter(counter, legal, step);
}

}  // namespace

void perft_tree(FILE* file, int depth, uint64_t& counter, uint64_t step) {
    if (depth == 0) return;
    if (depth == 1) {
        count_last_level(file, counter, step);
        return;
    }
    MoveList list;
    const int n = generate_moves(list, false);
    const int c = pos.active_color;
    const bool in_check = is_attacked(pos.king_square[c], c ^ 1);
    for (int i = 1; i <= n; ++i) {
        const Move& m = list[i];
        make_move(m);
        if (move_keeps_king_safe(m, in_check)) {
            add_to_counter(counter, 1, step);
            if (file) write_tree_line(file, depth, m);
            // Each level keeps its own saved fifty-move counter.
            ++pos.search_ply;
            perft_tree(file, depth - 1, counter, step);
            --pos.search_ply;
        }
        unmake_move(m);
    }
}

void tree_command(const char* line) {
    const char letter = std::strlen(line) > 5 ? line[5] : '\0';
    int depth = 0;
    if ((letter != 'y' && letter != 'n') || !number_at(line, 7, depth) || depth < 1 || depth > 7) {
        print_msg(true, "\n   tree <n|y> <1..7> (no file for depth > 4)\n");
        return;
    }
    const bool with_file = letter == 'y' && depth <= 4;
    FILE* file = nullptr;
    char path[PATH_SIZE];
    if (with_file) {
        log_file_path(TREE_FILE_PATH, path, sizeof path);
        file = std::fopen(path, "w");
        if (!file)
            print_msg(true, CANT_OPEN_TREE, PROGRAM_NAME, path);
    }
    uint64_t step = 1;
    for (int i = 0; i < depth; ++i) step *= 8;
    print_msg(true, "\n   Each point all %d moves, a line for %d moves\n\n   ", static_cast<int>(step),
              static_cast<int>(32 * step));
    uint64_t counter = 0;
    const ClockTime begin = process_clock();
    perft_tree(file, depth, counter, step);
    const ClockTime end = process_clock();
    print_msg(true, "\n\n   %llu legal moves were generated in %.2f s\n", static_cast<unsigned long long>(counter),
              clock_seconds(begin, end));
    // No file, or none that could be opened: nothing to point to.
    if (!file) return;
    // A failed write leaves the stream's error indicator set, so one test
    // before the close covers every line of the walk.
    const bool write_failed = std::ferror(file) != 0;
    const bool closed = std::fclose(file) == 0;
    if (write_failed || !closed) {
        print_msg(true, CANT_WRITE_TREE, PROGRAM_NAME, path);
        return;
    }
    print_msg(true, "\n   To see the generated tree, see the file : %s\n", path);
}

void test_command(const char* line) {
    int n = 1;
    if (!number_at(line, 5, n)) n = 1;
    if (n < 1 || n > 10) {
        print_msg(true, "\n   test <1..10>\n");
        return;
    }
    print_msg(true, "\n   Please wait, the test is running ...\n");
    print_msg(true, "\n   (It will run %d times the moves\n", n * 1000000);
    print_msg(true, "    generator, and this, 3 times)\n\n");
    uint64_t counter = 0;
    for (int pass = 0; pass < 3; ++pass) {
        const ClockTime begin = process_clock();
        for (int rep = 0; rep < n * 1000000; ++rep) {
            MoveList list;
            const int count = generate_moves(list, false);
            const int c = pos.active_color;
            const bool in_check = is_attacked(pos.king_square[c], c ^ 1);
            for (int i = 1; i <= count; ++i) {
                make_move(list[i]);
                if (move_keeps_king_safe(list[i], in_check)) ++counter;
                unmake_move(list[i]);
            }
        }
        print_msg(true, "   Elapsed time : %.2f - Raw nodes : %llu * 1000000\n", clock_seconds(begin, process_clock()),
                  static_cast<unsigned long long>(counter / 1000000));
    }
}
