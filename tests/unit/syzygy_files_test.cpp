// The table files before the prober sees them: names and materials, the
// materials that have tables, the check of a file against its header, and
// the folders of a path.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "position/position.h"
#include "scratch_dir.h"
#include "search/syzygy_files.h"

namespace fs = std::filesystem;

namespace {

const std::string TABLES = TARVO_SOURCE_DIR "/tests/data/syzygy";

struct NameCase {
    const char* name;
    int white[7];  // counts by type, PAWN .. QUEEN at 1 .. 5
    int black[7];
};

const NameCase NAMES[] = {
    {"KQvK", {0, 0, 0, 0, 0, 1}, {}},
    {"KBNvK", {0, 0, 1, 1, 0, 0}, {}},
    {"KRPvKR", {0, 1, 0, 0, 1, 0}, {0, 0, 0, 0, 1, 0}},
    {"KPPPvKP", {0, 3, 0, 0, 0, 0}, {0, 1, 0, 0, 0, 0}},
    {"KQRBvKNN", {0, 0, 0, 1, 1, 1}, {0, 0, 2, 0, 0, 0}},
};

}  // namespace

TEST(TableNames, GiveTheirMaterialAndBack) {
    for (const NameCase& c : NAMES) {
        Material m;
        ASSERT_TRUE(material_from_name(c.name, m)) << c.name;
        for (int t = PAWN; t <= QUEEN; ++t) {
            EXPECT_EQ(m.count[WHITE][t], c.white[t]) << c.name << " type " << t;
            EXPECT_EQ(m.count[BLACK][t], c.black[t]) << c.name << " type " << t;
        }
        EXPECT_EQ(material_name(m), c.name);
        EXPECT_EQ(m.mirrored().mirrored().key(), m.key());
        EXPECT_NE(m.mirrored().key(), m.key()) << c.name;
    }
}

TEST(TableNames, OthersAreRefused) {
    for (const char* name : {"", "K", "QvK", "KQvQ", "KQK", "KXvK", "KQvKvK", "kqvk", "KQQQQQQQQvK"}) {
        Material m;
        EXPECT_FALSE(material_from_name(name, m)) << name;
    }
}

// The tables of up to 3, 4, 5, 6 and 7 men, as the Syzygy sets count them,
// and each once: never a material and its mirror.
TEST(TableMaterials, AreTheSetsOfTheGenerator) {
    const std::pair<int, size_t> sets[] = {{3, 5}, {4, 35}, {5, 145}, {6, 510}, {7, 1511}};
    for (const auto& [men, count] : sets) {
        const std::vector<Material> all = table_materials(men);
        EXPECT_EQ(all.size(), count) << men << " men";
        std::vector<uint32_t> keys;
        for (const Material& m : all) {
            EXPECT_LE(m.men(), men);
            keys.push_back(m.key());
        }
        for (const Material& m : all) {
            if (m.mirrored().key() == m.key()) continue;
            EXPECT_EQ(std::count(keys.begin(), keys.end(), m.mirrored().key()), 0) << material_name(m);
        }
    }
}

// Every table of the test set goes by the name listed for its material.
TEST(TableMaterials, NameTheFilesOfTheTestSet) {
    std::vector<std::string> names;
    for (const Material& m : table_materials(4)) names.push_back(material_name(m));
    int files = 0;
    for (const auto& entry : fs::directory_iterator(TABLES)) {
        if (entry.path().extension() != ".rtbw" && entry.path().extension() != ".rtbz") continue;
        ++files;
        EXPECT_NE(std::find(names.begin(), names.end(), entry.path().stem().string()), names.end())
            << entry.path();
    }
    EXPECT_GT(files, 0);
}

// Every file of the test set walks to exactly its size.
TEST(TableFileCheck, WholeFilesPass) {
    int checked = 0;
    for (const auto& entry : fs::directory_iterator(TABLES)) {
        const std::string ext = entry.path().extension().string();
        if (ext != ".rtbw" && ext != ".rtbz") continue;
        Material m;
        ASSERT_TRUE(material_from_name(entry.path().stem().string().c_str(), m)) << entry.path();
        const FileReport r =
            check_table_file(entry.path().string(), ext == ".rtbw" ? TableKind::WDL : TableKind::DTZ, m);
        EXPECT_EQ(r.check, FileCheck::WHOLE) << entry.path() << " expected " << r.expected;
        EXPECT_EQ(r.size, fs::file_size(entry.path()));
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

namespace {

struct DamageCase {
    const char* name;
    const char* table;    // of the test set
    const char* read_as;  // the material it is checked for
    TableKind kind;
    // The file's bytes, made from the table's.
    std::string (*damage)(const std::string& bytes);
    FileCheck check;
    bool header_gives_size;  // DAMAGED with the size the header gives
};

std::string read_bytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

const DamageCase DAMAGES[] = {
    {"CutTo10000", "KQvKR.rtbw", "KQvKR", TableKind::WDL, [](const std::string& b) { return b.substr(0, 10000); },
     FileCheck::DAMAGED, true},
    {"CutBy64", "KBNvK.rtbz", "KBNvK", TableKind::DTZ, [](const std::string& b) { return b.substr(0, b.size() - 64); },
     FileCheck::DAMAGED, true},
    {"ChecksumCutOff", "KPvKP.rtbw", "KPvKP", TableKind::WDL, [](const std::string& b) { return b.substr(0, b.size() - 16); },
     FileCheck::DAMAGED, true},
    {"OneByteMore", "KPvK.rtbz", "KPvK", TableKind::DTZ, [](const std::string& b) { return b + '\0'; }, FileCheck::DAMAGED,
     true},
    {"CutInTheHeader", "KQvKR.rtbz", "KQvKR", TableKind::DTZ, [](const std::string& b) { return b.substr(0, 40); },
     FileCheck::DAMAGED, false},
    {"ThreeBytes", "KQvK.rtbw", "KQvK", TableKind::WDL, [](const std::string& b) { return b.substr(0, 3); },
     FileCheck::DAMAGED, false},
    {"Empty", "KQvK.rtbw", "KQvK", TableKind::WDL, [](const std::string&) { return std::string(); }, FileCheck::DAMAGED,
     false},
    {"OtherMagic", "KQvK.rtbw", "KQvK", TableKind::WDL,
     [](const std::string& b) {
         std::string d = b;
         d[0] ^= 0x55;
         return d;
     },
     FileCheck::NOT_A_TABLE, false},
    {"WinDrawLossReadAsDistances", "KQvK.rtbw", "KQvK", TableKind::DTZ, [](const std::string& b) { return b; },
     FileCheck::NOT_A_TABLE, false},
    // A material with pawns named for one without.
    {"PawnsNamedWithout", "KPvK.rtbw", "KNvK", TableKind::WDL, [](const std::string& b) { return b; },
     FileCheck::NOT_A_TABLE, false},
    // The count of blocks of the first part, one more: the header gives
    // another size.
    {"BlockCountChanged", "KQvKR.rtbw", "KQvKR", TableKind::WDL,
     [](const std::string& b) {
         std::string d = b;
         ++d[14];
         return d;
     },
     FileCheck::DAMAGED, false},
};

class TableFileDamage : public testing::TestWithParam<DamageCase> {};

}  // namespace

TEST_P(TableFileDamage, IsFound) {
    const DamageCase& c = GetParam();
    ScratchDir dir;
    const std::string bytes = c.damage(read_bytes(TABLES + "/" + c.table));
    std::ofstream("table", std::ios::binary) << bytes;
    Material m;
    ASSERT_TRUE(material_from_name(c.read_as, m));
    const FileReport r = check_table_file("table", c.kind, m);
    EXPECT_EQ(r.check, c.check);
    EXPECT_EQ(r.size, bytes.size());
    if (c.header_gives_size) {
        EXPECT_EQ(r.expected, fs::file_size(TABLES + "/" + c.table));
    }
    // A damaged file's header gives another size, or none (cut inside it).
    if (c.check == FileCheck::DAMAGED && r.expected != 0) {
        EXPECT_NE(r.expected, r.size);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, TableFileDamage, testing::ValuesIn(DAMAGES),
                         [](const testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.name); });

TEST(TableFileCheck, MissingFileIsMissing) {
    Material m;
    ASSERT_TRUE(material_from_name("KQvK", m));
    EXPECT_EQ(check_table_file(TABLES + "/no-such-file.rtbw", TableKind::WDL, m).check, FileCheck::MISSING);
}

TEST(TablePath, SplitsIntoItsFolders) {
    const std::pair<std::string, std::vector<std::string>> cases[] = {
        {"", {}},
        {"tables", {"tables"}},
        {"a:b", {"a", "b"}},
        {"a::b:", {"a", "b"}},
        {":/x y/z:", {"/x y/z"}},
    };
    for (const auto& [path, folders] : cases) EXPECT_EQ(split_table_path(path), folders) << path;
}
