// The check of a Syzygy file walks its header as the prober does: the
// pieces and the order of their groups, then for every part of the table
// (each file of the leading pawn, each side to move stored) the sizes of its
// blocks, then the indexes and the blocks, each part's blocks starting on a
// multiple of 64 bytes, and after the last of them, again on a multiple of
// 64 bytes, the checksum of 16 bytes that ends the file.
#include "search/syzygy_files.h"

#include <array>
#include <cstdio>
#include <cstring>

#include "position/position.h"

namespace {

constexpr char PIECE_LETTERS[] = "QRBNP";  // the order of the names
constexpr int LETTER_TYPES[] = {QUEEN, ROOK, BISHOP, KNIGHT, PAWN};

constexpr uint32_t WDL_MAGIC = 0x5d23e871;
constexpr uint32_t DTZ_MAGIC = 0xa50c66d7;
constexpr uint64_t CHECKSUM_BYTES = 16;

// Flags of the first byte after the magic number, and of each part's header.
constexpr int SPLIT = 1;       // both sides to move are stored (WDL)
constexpr int HAS_PAWNS = 2;
constexpr int MAPPED = 2;      // DTZ: values through a map
constexpr int WIDE = 16;       // DTZ: a map of 16-bit values
constexpr int SINGLE_VALUE = 128;

int type_of_letter(char c) {
    for (int i = 0; i < 5; ++i)
        if (PIECE_LETTERS[i] == c) return LETTER_TYPES[i];
    return EMPTY;
}

// Binomial coefficients C(n, k) for n up to 64, k up to 7.
struct Binomials {
    uint64_t c[8][65] = {};
    constexpr Binomials() {
        for (int n = 0; n <= 64; ++n) {
            c[0][n] = 1;
            for (int k = 1; k < 8 && k <= n; ++k) c[k][n] = c[k - 1][n - 1] + (k <= n - 1 ? c[k][n - 1] : 0);
        }
    }
};
constexpr Binomials BINOMIAL;

// The number of placements of the leading pawns (1 to 6 of them) with the
// first of them on the given file (0 to 3): the encoding numbers the squares
// a2..h7 from the edge files inward, and the leading pawn is the one with
// the highest number, so every other pawn lies on a square numbered below
// it.
struct LeadPawns {
    uint64_t size[7][4] = {};
    constexpr LeadPawns() {
        int map[64] = {};
        int available = 47;
        for (int f = 0; f < 4; ++f)
            for (int r = 1; r <= 6; ++r) {
                map[8 * r + f] = available--;
                map[8 * r + 7 - f] = available--;
            }
        for (int count = 1; count <= 6; ++count)
            for (int f = 0; f < 4; ++f) {
                uint64_t n = 0;
                for (int r = 1; r <= 6; ++r) n += BINOMIAL.c[count - 1][map[8 * r + f]];
                size[count][f] = n;
            }
    }
};
constexpr LeadPawns LEAD_PAWNS;

// Placements of the kings with no other piece of a kind of its own, under
// the symmetries of the board; and of the kings with one such piece.
constexpr uint64_t TWO_KINGS = 462;
constexpr uint64_t TWO_KINGS_AND_ONE = 31332;

// What the header's walk needs to know of the material.
struct TableShape {
    int men = 0;
    bool has_pawns = false;
    bool unique_pieces = false;  // some side has exactly one piece of some type
    bool pawns_both_sides = false;
    bool symmetric = false;      // both sides hold the same pieces
};

TableShape shape_of(const Material& m) {
    TableShape s;
    s.men = m.men();
    const int white_pawns = m.count[WHITE][PAWN];
    const int black_pawns = m.count[BLACK][PAWN];
    s.has_pawns = white_pawns + black_pawns > 0;
    for (int c = 0; c < 2; ++c)
        for (int t = PAWN; t <= QUEEN; ++t)
            if (m.count[c][t] == 1) s.unique_pieces = true;
    s.pawns_both_sides = white_pawns > 0 && black_pawns > 0;
    s.symmetric = m.key() == m.mirrored().key();
    return s;
}

// Reads the header from a buffer, with every read checked against its end.
struct Reader {
    const std::vector<uint8_t>& data;
    size_t pos = 0;
    bool past_end = false;

    bool has(size_t n) {
        if (pos + n > data.size()) past_end = true;
        return !past_end;
    }
    int byte() { return has(1) ? data[pos++] : 0; }
    uint32_t u16() {
        if (!has(2)) return 0;
        const uint32_t v = data[pos] | data[pos + 1] << 8;
        pos += 2;
        return v;
    }
    uint32_t u32() {
        if (!has(4)) return 0;
        uint32_t v = 0;
        for (int i = 3; i >= 0; --i) v = v << 8 | data[pos + i];
        pos += 4;
        return v;
    }
    void skip(uint64_t n) {
        if (!has(static_cast<size_t>(n))) return;
        pos += static_cast<size_t>(n);
    }
    void align_to_even() { pos += pos & 1; }
};

// The sizes of one part of the table, from its header.
struct Part {
    uint64_t positions = 0;  // the index range of the part
    int flags = 0;
    uint64_t block_size = 0;
    uint64_t span = 0;
    uint64_t blocks = 0;
    uint64_t block_lengths = 0;
};

// The index range of a part, from the pieces its header lists in the order
// of their groups: the leading group first (the leading pawns, or the
// kings with the first unique piece), the other pawns, then each run of
// like pieces.
bool part_positions(const TableShape& s, const int* pieces, int file, uint64_t& positions) {
    int group_length[8] = {};
    int groups = 0;
    group_length[0] = 1;
    int first_length = s.has_pawns ? 0 : s.unique_pieces ? 3 : 2;
    for (int i = 1; i < s.men; ++i) {
        if (--first_length > 0 || pieces[i] == pieces[i - 1])
            ++group_length[groups];
        else
            group_length[++groups] = 1;
    }
    ++groups;
    uint64_t n = 1;
    int next = 1;
    if (s.has_pawns) {
        if (group_length[0] > 6) return false;
        n = LEAD_PAWNS.size[group_length[0]][file];
        if (s.pawns_both_sides) {
            if (groups < 2) return false;
            n *= BINOMIAL.c[group_length[1]][48 - group_length[0]];
            next = 2;
        }
    } else {
        n = s.unique_pieces ? TWO_KINGS_AND_ONE : TWO_KINGS;
    }
    int free_squares = 64 - group_length[0] - (s.pawns_both_sides ? group_length[1] : 0);
    for (int g = next; g < groups; ++g) {
        if (group_length[g] > 7 || free_squares < group_length[g]) return false;
        n *= BINOMIAL.c[group_length[g]][free_squares];
        free_squares -= group_length[g];
    }
    positions = n;
    return true;
}

bool valid_piece_code(int code) { return (code >= 1 && code <= 6) || (code >= 9 && code <= 14); }

void read_part_sizes(Reader& r, Part& p) {
    p.flags = r.byte();
    if (p.flags & SINGLE_VALUE) {
        r.skip(1);  // the value
        return;
    }
    const int block_shift = r.byte();
    const int span_shift = r.byte();
    const int padding = r.byte();
    p.blocks = r.u32();
    const int max_length = r.byte();
    const int min_length = r.byte();
    if (block_shift > 30 || span_shift > 40 || min_length > max_length) {
        r.past_end = true;  // no table's header: treated as one cut short
        return;
    }
    p.block_size = uint64_t{1} << block_shift;
    p.span = uint64_t{1} << span_shift;
    p.block_lengths = p.blocks + padding;
    r.skip(2 * static_cast<uint64_t>(max_length - min_length + 1));  // the lowest symbol of each length
    const uint32_t symbols = r.u16();
    r.skip(3 * static_cast<uint64_t>(symbols) + (symbols & 1));        // the pairs of each symbol
}

// The DTZ table's maps of values, after the parts' headers.
void skip_dtz_maps(Reader& r, const std::vector<Part>& parts, int files) {
    for (int f = 0; f < files; ++f) {
        const int flags = parts[f].flags;
        if (!(flags & MAPPED)) continue;
        if (flags & WIDE) {
            r.align_to_even();
            for (int i = 0; i < 4 && !r.past_end; ++i) r.skip(2 * static_cast<uint64_t>(r.u16()));
        } else {
            for (int i = 0; i < 4 && !r.past_end; ++i) r.skip(static_cast<uint64_t>(r.byte()));
        }
    }
    r.align_to_even();
}

enum class Walk { SIZE, SHORT, NOT_A_TABLE };

// Walks the header in data (the file's first bytes, or all of it) and gives
// the size of the whole file. SHORT: the header goes on beyond data.
Walk walk_header(const std::vector<uint8_t>& data, TableKind kind, const TableShape& s, uint64_t& size) {
    Reader r{data};
    const uint32_t magic = r.u32();
    if (r.past_end) return Walk::SHORT;
    if (magic != (kind == TableKind::WDL ? WDL_MAGIC : DTZ_MAGIC)) return Walk::NOT_A_TABLE;
    const int flags = r.byte();
    if (((flags & HAS_PAWNS) != 0) != s.has_pawns) return Walk::NOT_A_TABLE;
    if (kind == TableKind::WDL && ((flags & SPLIT) != 0) == s.symmetric) return Walk::NOT_A_TABLE;
    const int files = s.has_pawns ? 4 : 1;
    const int sides = kind == TableKind::WDL && (flags & SPLIT) ? 2 : 1;
    std::vector<Part> parts(static_cast<size_t>(files * sides));  // part f * sides + side
    for (int f = 0; f < files; ++f) {
        r.skip(s.pawns_both_sides ? 2 : 1);  // the order of the groups
        int pieces[2][8] = {};
        for (int k = 0; k < s.men; ++k) {
            const int b = r.byte();
            pieces[0][k] = b & 0xF;
            pieces[1][k] = b >> 4;
        }
        if (r.past_end) return Walk::SHORT;
        for (int i = 0; i < sides; ++i) {
            for (int k = 0; k < s.men; ++k)
                if (!valid_piece_code(pieces[i][k])) return Walk::NOT_A_TABLE;
            if (!part_positions(s, pieces[i], f, parts[static_cast<size_t>(f * sides + i)].positions))
                return Walk::NOT_A_TABLE;
        }
    }
    r.align_to_even();
    for (Part& p : parts) read_part_sizes(r, p);
    if (kind == TableKind::DTZ) skip_dtz_maps(r, parts, files);
    if (r.past_end) return Walk::SHORT;
    // The sparse indexes (6 bytes per span of positions), the block lengths
    // (2 bytes each), then the blocks of each part.
    uint64_t at = r.pos;
    for (const Part& p : parts)
        if (p.span != 0) at += 6 * ((p.positions + p.span - 1) / p.span);
    for (const Part& p : parts) at += 2 * p.block_lengths;
    const auto align = [](uint64_t n) { return (n + 63) & ~uint64_t{63}; };
    for (const Part& p : parts) at = align(at) + p.blocks * p.block_size;
    size = align(at) + CHECKSUM_BYTES;
    return Walk::SIZE;
}

uint64_t file_size(FILE* f) {
    if (std::fseek(f, 0, SEEK_END) != 0) return 0;
    const long n = std::ftell(f);
    std::rewind(f);
    return n < 0 ? 0 : static_cast<uint64_t>(n);
}

// Reads the first n bytes of the file into data.
bool read_start(FILE* f, uint64_t n, std::vector<uint8_t>& data) {
    data.resize(static_cast<size_t>(n));
    std::rewind(f);
    return n == 0 || std::fread(data.data(), 1, data.size(), f) == data.size();
}

}  // namespace

int Material::men() const {
    int n = 2;
    for (int c = 0; c < 2; ++c)
        for (int t = PAWN; t <= QUEEN; ++t) n += count[c][t];
    return n;
}

uint32_t Material::key() const {
    uint32_t k = 0;
    for (int c = 0; c < 2; ++c)
        for (int t = PAWN; t <= QUEEN; ++t) k = k << 3 | (count[c][t] & 7);
    return k;
}

Material Material::mirrored() const {
    Material m;
    for (int t = PAWN; t <= QUEEN; ++t) {
        m.count[WHITE][t] = count[BLACK][t];
        m.count[BLACK][t] = count[WHITE][t];
    }
    return m;
}

bool material_from_name(const char* name, Material& m) {
    m = Material{};
    if (name[0] != 'K') return false;
    int side = WHITE;
    for (const char* p = name + 1; *p; ++p) {
        if (*p == 'v' && side == WHITE && p[1] == 'K') {
            side = BLACK;
            ++p;
            continue;
        }
        const int t = type_of_letter(*p);
        if (t == EMPTY || m.count[side][t] >= 7) return false;
        ++m.count[side][t];
    }
    return side == BLACK && m.men() <= 8;
}

std::string material_name(const Material& m) {
    std::string name;
    for (const int side : {WHITE, BLACK}) {
        name += side == WHITE ? "K" : "vK";
        for (int i = 0; i < 5; ++i) name.append(m.count[side][LETTER_TYPES[i]], PIECE_LETTERS[i]);
    }
    return name;
}

namespace {

// The pieces of a side as a text in the names' order.
std::string side_text(const Material& m, int side) {
    std::string s;
    for (int i = 0; i < 5; ++i) s.append(m.count[side][LETTER_TYPES[i]], PIECE_LETTERS[i]);
    return s;
}

// White's side comes first in the table's name: more pieces, or as many
// and stronger (the first piece that differs comes earlier in QRBNP).
bool named_this_way(const Material& m) {
    const std::string w = side_text(m, WHITE);
    const std::string b = side_text(m, BLACK);
    if (w.size() != b.size()) return w.size() > b.size();
    for (size_t i = 0; i < w.size(); ++i)
        if (w[i] != b[i]) return std::strchr(PIECE_LETTERS, w[i]) < std::strchr(PIECE_LETTERS, b[i]);
    return true;
}

// Every side of n pieces, as counts of the types in QRBNP order.
void sides_of(int n, int from, std::array<int, 5>& counts, std::vector<std::array<int, 5>>& out) {
    if (n == 0) {
        out.push_back(counts);
        return;
    }
    for (int i = from; i < 5; ++i) {
        ++counts[static_cast<size_t>(i)];
        sides_of(n - 1, i, counts, out);
        --counts[static_cast<size_t>(i)];
    }
}

}  // namespace

std::vector<Material> table_materials(int max_men) {
    std::vector<std::array<int, 5>> sides;
    std::array<int, 5> counts{};
    for (int n = 0; n <= max_men - 2; ++n) sides_of(n, 0, counts, sides);
    std::vector<Material> found;
    for (const auto& w : sides)
        for (const auto& b : sides) {
            int pieces = 0;
            for (int i = 0; i < 5; ++i) pieces += w[static_cast<size_t>(i)] + b[static_cast<size_t>(i)];
            if (pieces == 0 || pieces + 2 > max_men) continue;
            Material m;
            for (int i = 0; i < 5; ++i) {
                m.count[WHITE][LETTER_TYPES[i]] = static_cast<uint8_t>(w[static_cast<size_t>(i)]);
                m.count[BLACK][LETTER_TYPES[i]] = static_cast<uint8_t>(b[static_cast<size_t>(i)]);
            }
            if (named_this_way(m)) found.push_back(m);
        }
    return found;
}

const char* table_suffix(TableKind kind) { return kind == TableKind::WDL ? ".rtbw" : ".rtbz"; }

FileReport check_table_file(const std::string& path, TableKind kind, const Material& m) {
    FileReport report;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return report;
    report.size = file_size(f);
    const TableShape shape = shape_of(m);
    std::vector<uint8_t> data;
    // Headers are small: the first 64 KB mostly hold them; more is read
    // only when the walk needs it.
    uint64_t wanted = report.size < 65536 ? report.size : 65536;
    for (;;) {
        if (!read_start(f, wanted, data)) {
            report.check = FileCheck::UNREADABLE;
            break;
        }
        uint64_t size = 0;
        const Walk walk = walk_header(data, kind, shape, size);
        if (walk == Walk::SHORT && wanted < report.size) {
            wanted = wanted * 4 < report.size ? wanted * 4 : report.size;
            continue;
        }
        if (walk == Walk::NOT_A_TABLE) {
            report.check = FileCheck::NOT_A_TABLE;
        } else if (walk == Walk::SHORT || size != report.size) {
            report.check = FileCheck::DAMAGED;
            report.expected = walk == Walk::SHORT ? 0 : size;
        } else {
            report.check = FileCheck::WHOLE;
        }
        break;
    }
    std::fclose(f);
    return report;
}

std::vector<std::string> split_table_path(const std::string& path) {
#ifdef _WIN32
    const char separator = ';';
#else
    const char separator = ':';
#endif
    std::vector<std::string> folders;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find(separator, start);
        if (end == std::string::npos) end = path.size();
        if (end > start) folders.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return folders;
}
