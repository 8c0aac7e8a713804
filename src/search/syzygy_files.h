// The Syzygy table files as they lie on disk, before the prober sees them:
// the material a file name stands for, the folders of a table path, and the
// check of a file against its own header.
//
// The prober maps a file and trusts the offsets its header gives: a file
// cut short, or one whose header is damaged, sends it reading beyond the
// file's end, which ends the program. So every file is checked first: its
// header is walked as the prober walks it, and the size it gives for the
// whole file (header, indexes, the compressed blocks and the 16 bytes of
// checksum that end every table) must be the file's size. A file that
// fails is never handed to the prober. (The compressed blocks themselves
// are not read: damage inside them gives wrong answers, not reads beyond
// the file.)
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The pieces of both sides besides their kings: count[colour][type] for the
// types PAWN to QUEEN (index 0 and KING unused).
struct Material {
    uint8_t count[2][7] = {};

    // Men on the board, kings included.
    int men() const;
    // The counts packed into one number, the same for the same material.
    uint32_t key() const;
    // The same material with the colours swapped.
    Material mirrored() const;
};

// The material of a table name such as "KQvKR" (white's pieces after the
// first K, black's after the second, in any order); false for a name that
// is none.
bool material_from_name(const char* name, Material& m);
// The table name of the material, white's side first, each side's pieces in
// the order QRBNP.
std::string material_name(const Material& m);

// Every material of at most max_men men that has a table (each side at
// least its king, at least one piece besides the kings), once: of a material
// and its mirror only the one whose name the tables use (the side with more
// pieces first, then the stronger one) is listed.
std::vector<Material> table_materials(int max_men);

enum class TableKind { WDL, DTZ };
// The file name suffix of the kind: ".rtbw" or ".rtbz".
const char* table_suffix(TableKind kind);

enum class FileCheck {
    WHOLE,        // its header walks to exactly its size
    MISSING,      // no such file
    UNREADABLE,   // there, but it cannot be opened or read
    NOT_A_TABLE,  // no table's first bytes, or a header of another material
    DAMAGED,      // a table's header that gives another size (cut short, or damaged)
};

struct FileReport {
    FileCheck check = FileCheck::MISSING;
    uint64_t size = 0;      // the file's size
    uint64_t expected = 0;  // the size its header gives (DAMAGED)
};

// Checks the file at path as a table of this kind for this material.
FileReport check_table_file(const std::string& path, TableKind kind, const Material& m);

// The folders of a table path, separated by ":" (";" under Windows) as the
// prober reads them; empty parts are left out.
std::vector<std::string> split_table_path(const std::string& path);
