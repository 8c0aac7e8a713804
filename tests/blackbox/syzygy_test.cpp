// The Syzygy endgame tables through the program's own interfaces: the
// options and the configuration key, the verdicts of the debugging command
// "syzygy" against Debian's fathom, the moves the search plays, won endings
// played out against Stockfish, paths and files that are no tables, and
// four threads probing. The tables are the test set of tests/data/syzygy.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "live_engine.h"
#include "find_program.h"
#include "process.h"
#include "referee.h"
#include "search/syzygy.h"
#include "search/tt.h"
#include "tarvo_runner.h"
#include "transcript.h"

namespace fs = std::filesystem;

namespace {

const std::string TABLES = TARVO_SOURCE_DIR "/tests/data/syzygy";
const std::string SET_TABLES = "setoption name SyzygyPath value " + TABLES + "\n";

#define NEEDS_TABLES() \
    if (!SYZYGY_BUILT) GTEST_SKIP() << "built without the Syzygy tables"

// The tables of the test set: one win/draw/loss file each.
int test_set_tables() {
    int n = 0;
    for (const auto& entry : fs::directory_iterator(TABLES)) n += entry.path().extension() == ".rtbw";
    return n;
}

// A verdict: the result in the program's words, the distance to zeroing,
// and the moves grouped by result as fathom writes them.
struct Verdict {
    std::string result;  // "not in the tables" when there is none
    std::string dtz;
    std::string winning, drawing, losing;
};

std::ostream& operator<<(std::ostream& os, const Verdict& v) {
    return os << v.result << " / " << v.dtz << " / W[" << v.winning << "] D[" << v.drawing << "] L[" << v.losing
              << "]";
}

bool operator==(const Verdict& a, const Verdict& b) {
    return a.result == b.result && a.dtz == b.dtz && a.winning == b.winning && a.drawing == b.drawing &&
           a.losing == b.losing;
}

std::string tag(const std::string& text, const std::string& name) {
    const std::string open = "[" + name + " \"";
    const size_t at = text.find(open);
    if (at == std::string::npos) return "<no " + name + ">";
    const size_t start = at + open.size();
    return text.substr(start, text.find('"', start) - start);
}

std::string run_command(const std::string& command) {
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return out;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
    return out;
}

// fathom's verdict of the position, from the test set.
Verdict fathom_verdict(const std::string& fathom, const std::string& fen) {
    const std::string out = run_command(fathom + " --path=" + TABLES + " '" + fen + "' 2>/dev/null");
    Verdict v;
    if (out.find("[WDL \"") == std::string::npos) {
        v.result = "not in the tables";
        return v;
    }
    const std::string wdl = tag(out, "WDL");
    v.result = wdl == "Win"           ? "win"
               : wdl == "CursedWin"   ? "cursed win"
               : wdl == "Draw"        ? "draw"
               : wdl == "BlessedLoss" ? "blessed loss"
               : wdl == "Loss"        ? "loss"
                                      : "<" + wdl + ">";
    v.dtz = tag(out, "DTZ");
    v.winning = tag(out, "WinningMoves");
    v.drawing = tag(out, "DrawingMoves");
    v.losing = tag(out, "LosingMoves");
    return v;
}

// The rest of a line after "label :" (and its blank).
std::string after_label(const std::string& line, const std::string& label) {
    const std::string head = "   " + label + " :";
    if (line.rfind(head, 0) != 0) return "<" + line + ">";
    return line.size() > head.size() ? line.substr(head.size() + 1) : "";
}

// The program's verdicts, one "syzygy" per position, in one run.
std::vector<Verdict> tarvo_verdicts(const std::vector<std::string>& fens, const std::string& options = "") {
    TarvoDir dir;
    std::string input = "uci\n" + SET_TABLES + options;
    for (const std::string& fen : fens) input += "position fen " + fen + "\nsyzygy\n";
    const RunResult r = dir.run(input + "quit\n");
    std::vector<Verdict> found;
    std::istringstream in(r.out);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("   Syzygy : ", 0) != 0) continue;
        Verdict v;
        const std::string rest = line.substr(12);
        const size_t comma = rest.find(", distance to zeroing ");
        if (comma == std::string::npos) {
            v.result = rest;
            found.push_back(v);
            continue;
        }
        v.result = rest.substr(0, comma);
        v.dtz = rest.substr(comma + 22);
        std::getline(in, line);
        v.winning = after_label(line, "Winning moves");
        std::getline(in, line);
        v.drawing = after_label(line, "Drawing moves");
        std::getline(in, line);
        v.losing = after_label(line, "Losing moves");
        found.push_back(v);
    }
    return found;
}

struct Position {
    const char* fen;
    const char* shows;
};

// Every kind of result, en passant, promotions, the fifty-move counter, and
// positions the tables do not hold (a castling right, a material without
// a table in the test set, five men).
const Position VERDICT_POSITIONS[] = {
    {"8/8/8/8/8/2k5/8/KBN5 w - - 0 1", "a win of king, bishop and knight"},
    {"8/8/8/8/8/2k5/8/KBN5 b - - 0 1", "its loss"},
    {"8/8/8/8/8/2k5/8/KBN5 w - - 60 1", "the fifty-move counter makes the win cursed"},
    {"8/8/8/8/8/2k5/8/KBN5 b - - 60 1", "and the loss blessed"},
    {"8/8/8/2k5/8/8/6r1/K3Q3 w - - 0 1", "queen against rook"},
    {"8/8/8/1r6/8/2k5/8/KQ6 w - - 0 1", "a capture that converts"},
    {"8/8/8/4k3/8/8/3P4/3K4 w - - 0 1", "a drawn pawn ending"},
    {"8/8/8/8/8/8/k2P4/3K4 w - - 0 1", "a won pawn ending"},
    {"8/4P3/8/8/8/2k5/8/K7 w - - 0 1", "promotions: the queen and rook win, the knight and bishop draw"},
    {"8/8/8/8/2pP4/8/8/K1k5 b - d3 0 1", "an en passant capture"},
    {"8/8/8/8/2pP4/8/8/K1k5 b - - 0 1", "the same without it"},
    {"8/8/8/8/2k5/8/p7/K7 w - - 0 1", "the defender of a pawn"},
    {"4k3/8/8/8/8/8/8/4K2R w K - 0 1", "a castling right: never from the tables"},
    {"4k3/8/8/8/8/8/8/4K2R w - - 0 1", "the same without it"},
    {"8/8/8/3k4/8/8/1R3P2/3K4 w - - 0 1", "no table in the test set"},
    {"8/5p2/8/8/3k4/8/5P2/1R1K4 w - - 0 1", "five men"},
};

// The groups of fathom's verdict, as lists of moves.
std::vector<std::string> split_moves(const std::string& list) {
    std::vector<std::string> moves;
    std::stringstream ss(list);
    std::string m;
    while (std::getline(ss, m, ',')) {
        while (!m.empty() && m[0] == ' ') m.erase(0, 1);
        if (!m.empty()) moves.push_back(m);
    }
    return moves;
}

bool listed(const std::string& list, const std::string& san) {
    for (const std::string& m : split_moves(list))
        if (m == san) return true;
    return false;
}

// The group of moves that keep the verdict's result.
const std::string& keeping_group(const Verdict& v) {
    if (v.result == "win") return v.winning;
    if (v.result == "loss") return v.losing;
    return v.drawing;
}

// The score of the last thinking line of a UCI search.
std::string last_score(const std::string& out) {
    const Thinking t = split_thinking(out, true);
    return t.rows.empty() ? "<no line>" : t.rows.back().score;
}

bool in_win_band(int cp) { return cp > TB_WIN_THRESHOLD && cp <= TB_WIN_SCORE; }

}  // namespace

TEST(SyzygyBuild, TheCommandTellsWhetherTheProgramHasTables) {
    TarvoDir dir;
    const RunResult r = dir.run("syzygy\nquit\n");
    const std::string said = SYZYGY_BUILT ? "\n   Syzygy : not in the tables (none are loaded)\n"
                                          : "\n   Tarvo was built without the Syzygy tables.\n";
    EXPECT_NE(r.out.find(PROMPT + said + PROMPT), std::string::npos) << r.out;
}

TEST(SyzygyVerdict, AgreesWithFathom) {
    NEEDS_TABLES();
    const std::string fathom = find_program("fathom");
    if (fathom.empty()) GTEST_SKIP() << "fathom is not installed";
    std::vector<std::string> fens;
    for (const Position& p : VERDICT_POSITIONS) fens.push_back(p.fen);
    const std::vector<Verdict> found = tarvo_verdicts(fens);
    ASSERT_EQ(found.size(), fens.size());
    for (size_t i = 0; i < fens.size(); ++i)
        EXPECT_EQ(found[i], fathom_verdict(fathom, fens[i])) << fens[i] << ": " << VERDICT_POSITIONS[i].shows;
}

// A table is never trusted with a castling right, whatever fathom says.
TEST(SyzygyVerdict, NeverWithACastlingRight) {
    NEEDS_TABLES();
    const std::vector<Verdict> found =
        tarvo_verdicts({"4k3/8/8/8/8/8/8/4K2R w K - 0 1", "r3k3/8/8/8/8/8/8/4K3 b q - 0 1"});
    ASSERT_EQ(found.size(), 2u);
    for (const Verdict& v : found) EXPECT_EQ(v.result, "not in the tables");
}

// The moves the search plays keep the tables' result: a winning move where
// they say win, a drawing one where they say draw; the thinking lines show
// the result's score and count the tables' hits.
TEST(SyzygySearch, PlaysAMoveThatKeepsTheResult) {
    NEEDS_TABLES();
    const std::string fathom = find_program("fathom");
    if (fathom.empty()) GTEST_SKIP() << "fathom is not installed";
    const char* fens[] = {
        "8/8/8/3k4/8/8/8/KBN5 w - - 0 1",   "8/8/8/2k5/8/8/6r1/K3Q3 w - - 0 1", "8/8/8/1r6/8/2k5/8/KQ6 w - - 0 1",
        "8/4P3/8/8/8/2k5/8/K7 w - - 0 1",   "8/8/8/4k3/8/8/3P4/3K4 w - - 0 1", "8/8/8/8/2pP4/8/8/K1k5 b - d3 0 1",
        "8/8/8/8/8/2k5/8/KBN5 b - - 0 1",   "8/8/8/8/8/2k5/8/KBN5 w - - 60 1", "8/8/8/8/2k5/8/p7/K7 w - - 0 1",
    };
    for (const char* fen : fens) {
        TarvoDir dir;
        const RunResult r = dir.run("uci\n" + SET_TABLES + "position fen " + fen + "\ngo movetime 300\nquit\n");
        const std::string best = only_bestmove(r.out);
        const Verdict v = fathom_verdict(fathom, fen);
        referee_start(fen);
        const std::string san = referee_san(best);
        EXPECT_TRUE(listed(keeping_group(v), san)) << fen << ": " << best << " (" << san << ") against " << v;
        const std::string score = last_score(r.out);
        if (v.result == "win") {
            EXPECT_TRUE(score.rfind("mate ", 0) == 0 ? std::stoi(score.substr(5)) > 0
                                                      : in_win_band(std::stoi(score.substr(3))))
                << fen << ": " << score;
        } else if (v.result == "loss") {
            EXPECT_TRUE(score.rfind("mate ", 0) == 0 ? std::stoi(score.substr(5)) < 0
                                                      : in_win_band(-std::stoi(score.substr(3))))
                << fen << ": " << score;
        } else if (v.result == "draw") {
            EXPECT_EQ(score, "cp 0") << fen;
        } else {
            EXPECT_EQ(score, "cp " + std::to_string(TB_CURSED_WIN_SCORE)) << fen;
        }
        EXPECT_NE(r.out.find(" tbhits "), std::string::npos) << r.out;
    }
}

// With Syzygy50MoveRule off, a win that the fifty-move rule would draw
// counts as a win.
TEST(SyzygySearch, FiftyMoveRuleOffMakesACursedWinAWin) {
    NEEDS_TABLES();
    const std::string fen = "8/8/8/8/8/2k5/8/KBN5 w - - 60 1";
    TarvoDir dir;
    const std::string go = "position fen " + fen + "\ngo movetime 200\n";
    const RunResult on = dir.run("uci\n" + SET_TABLES + go + "quit\n");
    const RunResult off = dir.run("uci\n" + SET_TABLES + "setoption name Syzygy50MoveRule value false\n" + go + "quit\n");
    EXPECT_EQ(last_score(on.out), "cp " + std::to_string(TB_CURSED_WIN_SCORE));
    const std::string score = last_score(off.out);
    ASSERT_EQ(score.rfind("cp ", 0), 0u) << score;
    EXPECT_TRUE(in_win_band(std::stoi(score.substr(3)))) << score;
}

// At their defaults, and with the tables loaded but switched off by
// SyzygyProbeLimit 0, the options change nothing: the same iterations, the
// same nodes, the same lines and move, and no table hits shown.
TEST(SyzygyOptions, AtTheirDefaultsChangeNothing) {
    NEEDS_TABLES();
    const std::string search = "position fen 8/8/8/2k5/8/8/6r1/K3Q3 w - - 0 1\ngo depth 7\n"
                               "position startpos moves e2e4 e7e5\ngo depth 6\nquit\n";
    const std::string defaults = "setoption name SyzygyPath value <empty>\nsetoption name SyzygyProbeDepth value 1\n"
                                 "setoption name Syzygy50MoveRule value true\nsetoption name SyzygyProbeLimit value 7\n";
    TarvoDir dir;
    const RunResult plain = dir.run("uci\n" + search);
    const auto rows = [](const RunResult& r) {
        std::vector<std::string> out;
        for (const Row& row : split_thinking(r.out, true).rows)
            out.push_back(std::to_string(row.depth) + " " + row.score + " " + std::to_string(row.nodes) + " " + row.line);
        out.push_back(only_bestmove(r.out.substr(r.out.rfind("bestmove"))));
        return out;
    };
    const RunResult at_defaults = dir.run("uci\n" + defaults + search);
    EXPECT_EQ(rows(at_defaults), rows(plain));
    EXPECT_EQ(plain.out.find("tbhits"), std::string::npos);
    EXPECT_EQ(at_defaults.out.find("tbhits"), std::string::npos);
    // Loaded, the tables are counted in every line: here never found.
    const RunResult limited = dir.run("uci\n" + SET_TABLES + "setoption name SyzygyProbeLimit value 0\n" + search);
    EXPECT_EQ(rows(limited), rows(plain));
    const auto lines = lines_starting(limited.out, "info depth ");
    ASSERT_FALSE(lines.empty());
    for (const std::string& line : lines) EXPECT_NE(line.find(" tbhits 0 pv "), std::string::npos) << line;
}

// SyzygyProbeDepth keeps the probes out of the nodes with fewer plies left:
// at 100 the search of a position of five men finds nothing in the tables.
TEST(SyzygyOptions, ProbeDepthBoundsTheProbes) {
    NEEDS_TABLES();
    const std::string go = "position fen 8/8/8/2k5/8/8/6r1/K3Q2R b - - 0 1\ngo depth 6\nquit\n";
    TarvoDir dir;
    const auto hits = [](const RunResult& r) {
        const size_t at = r.out.rfind(" tbhits ");
        return at == std::string::npos ? -1LL : std::stoll(r.out.substr(at + 8));
    };
    EXPECT_GT(hits(dir.run("uci\n" + SET_TABLES + go)), 0);
    EXPECT_EQ(hits(dir.run("uci\n" + SET_TABLES + "setoption name SyzygyProbeDepth value 100\n" + go)), 0);
}

// The options are matched without regard to case, the path takes the rest
// of the line (a folder with blanks), "<empty>" unloads, the same path loads
// again, and another one is refused for the rest of the run.
TEST(SyzygyOptions, PathLoadsUnloadsAndReloads) {
    NEEDS_TABLES();
    TarvoDir dir;
    fs::create_directories(dir.path() + "/my tables");
    for (const char* name : {"KQvK.rtbw", "KQvK.rtbz", "KRvK.rtbw"})
        fs::copy_file(TABLES + "/" + name, dir.path() + "/my tables/" + name);
    const RunResult r = dir.run(
        "uci\nsetoption name syzygypath value my tables\nposition fen 8/8/8/8/8/2k5/8/KQ6 w - - 0 1\nsyzygy\n"
        "setoption name SyzygyPath value <empty>\nsyzygy\nsetoption name SyzygyPath value my tables\nsyzygy\n"
        "setoption name SyzygyPath value " + TABLES + "\nsyzygy\nisready\nquit\n");
    const std::string found = "info string Found 2 Syzygy tables of up to 3 pieces, 1 of them without distances to "
                              "zeroing\n";
    const std::string win = "\n   Syzygy : win, distance to zeroing ";
    const std::string none = "\n   Syzygy : not in the tables (none are loaded)\n";
    const std::string refused = "info string ERROR : The Syzygy tables of my tables were loaded: Tarvo loads others "
                                "when it starts again.\n";
    const std::string rest = after_uciok(r.out);
    const size_t a = rest.find(found);
    const size_t b = rest.find(win, a);
    const size_t c = rest.find(none, b);
    const size_t d = rest.find(found, c);
    const size_t e = rest.find(win, d);
    const size_t f = rest.find(refused, e);
    const size_t g = rest.find(none, f);
    EXPECT_TRUE(a != std::string::npos && b != std::string::npos && c != std::string::npos &&
                d != std::string::npos && e != std::string::npos && f != std::string::npos && g != std::string::npos)
        << rest;
    EXPECT_NE(rest.find("readyok\n", g == std::string::npos ? 0 : g), std::string::npos);
    EXPECT_EQ(r.status, 0);
}

// The configuration's key syzygy_path loads the tables at start-up, in the
// console's words, and the printout shows it.
TEST(SyzygyConfig, KeyLoadsTheTablesAtStartUp) {
    NEEDS_TABLES();
    TarvoDir dir;
    dir.set_key("syzygy_path", TABLES);
    const RunResult r = dir.run("config\nposition fen 8/8/8/8/8/2k5/8/KBN5 w - - 0 1\nsyzygy\nquit\n");
    const std::string found = "\n   Found " + std::to_string(test_set_tables()) + " Syzygy tables of up to 4 pieces\n";
    const size_t at = r.out.find(found);
    ASSERT_NE(at, std::string::npos) << r.out;
    EXPECT_LT(at, r.out.find(PROMPT)) << "before the first prompt";
    EXPECT_NE(r.out.find("     Syzygy path          " + TABLES + "\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\n   Syzygy : win, distance to zeroing "), std::string::npos) << r.out;
}

namespace {

// A folder of the test that holds the named tables of the test set.
void copy_tables(const TarvoDir& dir, const std::string& folder, const std::vector<std::string>& names) {
    fs::create_directories(dir.path() + "/" + folder);
    for (const std::string& name : names) fs::copy_file(TABLES + "/" + name, dir.path() + "/" + folder + "/" + name);
}

// The file cut to (or padded with zeros to) size bytes.
void resize_file(const std::string& path, uintmax_t size) {
    const uintmax_t old = fs::file_size(path);
    if (size > old) {
        std::ofstream(path, std::ios::binary | std::ios::app) << std::string(size - old, '\0');
        return;
    }
    fs::resize_file(path, size);
}

uintmax_t table_size(const std::string& name) { return fs::file_size(TABLES + "/" + name); }

std::string shown_name(const std::string& name) { return name.size() <= 200 ? name : name.substr(0, 200) + "..."; }

struct BadPathCase {
    const char* name;
    // Makes the folders and files in the test's directory; returns the
    // option's value and the loader's lines.
    std::pair<std::string, std::string> (*prepare)(const TarvoDir& dir);
};

std::string damaged_queen_rook(uintmax_t size) {
    const uintmax_t whole = table_size("KQvKR.rtbw");
    const std::string cut =
        "info string ERROR : The Syzygy table cut/KQvKR.rtbw is damaged (" + std::to_string(size) + " bytes";
    return cut + ", its header gives " + std::to_string(whole) + "): it is not used.\n"
                 "info string Found 2 Syzygy tables of up to 3 pieces, 2 of them without distances to zeroing\n";
}

std::pair<std::string, std::string> cut_table(const TarvoDir& dir, uintmax_t size) {
    copy_tables(dir, "cut", {"KQvK.rtbw", "KRvK.rtbw", "KQvKR.rtbw"});
    resize_file(dir.path() + "/cut/KQvKR.rtbw", size);
    return {"cut", damaged_queen_rook(size)};
}

const std::string LONG_PATH = [] {
    std::string p;
    while (p.size() < 10000) p += "x/";
    return p;
}();

const BadPathCase BAD_PATHS[] = {
    {"NoFolder",
     [](const TarvoDir&) {
         return std::pair<std::string, std::string>{
             "no/such/folder", "info string ERROR : There is no folder no/such/folder for the Syzygy tables.\n"
                               "info string No Syzygy tables found in no/such/folder\n"};
     }},
    {"AFileForAFolder",
     [](const TarvoDir& dir) {
         dir.write_file("afile", "no folder");
         return std::pair<std::string, std::string>{"afile",
                                                    "info string ERROR : There is no folder afile for the Syzygy "
                                                    "tables.\ninfo string No Syzygy tables found in afile\n"};
     }},
    {"FolderWithoutTables",
     [](const TarvoDir& dir) {
         fs::create_directories(dir.path() + "/empty");
         dir.write_file("empty/notes.txt", "KQvK.rtbw is not here");
         return std::pair<std::string, std::string>{"empty", "info string No Syzygy tables found in empty\n"};
     }},
    {"OneFolderMissing",
     [](const TarvoDir& dir) {
         copy_tables(dir, "some", {"KQvK.rtbw", "KQvK.rtbz"});
         return std::pair<std::string, std::string>{
             "gone:some", "info string ERROR : There is no folder gone for the Syzygy tables.\n"
                          "info string Found 1 Syzygy table of up to 3 pieces\n"};
     }},
    // 10000 bytes: a size the prober's own check of the size lets through.
    {"CutTo10000Bytes", [](const TarvoDir& dir) { return cut_table(dir, 10000); }},
    {"CutInHalf", [](const TarvoDir& dir) { return cut_table(dir, table_size("KQvKR.rtbw") / 2); }},
    {"ChecksumCutOff", [](const TarvoDir& dir) { return cut_table(dir, table_size("KQvKR.rtbw") - 16); }},
    {"GrownBy64Bytes", [](const TarvoDir& dir) { return cut_table(dir, table_size("KQvKR.rtbw") + 64); }},
    {"CutInsideTheHeader",
     [](const TarvoDir& dir) {
         copy_tables(dir, "cut", {"KQvK.rtbw", "KRvK.rtbw", "KQvKR.rtbw"});
         resize_file(dir.path() + "/cut/KQvKR.rtbw", 80);
         return std::pair<std::string, std::string>{
             "cut", "info string ERROR : The Syzygy table cut/KQvKR.rtbw is damaged (80 bytes, cut inside its "
                    "header): it is not used.\n"
                    "info string Found 2 Syzygy tables of up to 3 pieces, 2 of them without distances to zeroing\n"};
     }},
    {"NoTableInside",
     [](const TarvoDir& dir) {
         std::string noise;
         uint32_t x = 12345;
         while (noise.size() < 5008) noise += static_cast<char>((x = x * 1103515245u + 12345u) >> 24);
         dir.write_file("corrupt/KBvK.rtbw", noise);
         return std::pair<std::string, std::string>{
             "corrupt", "info string ERROR : The file corrupt/KBvK.rtbw is no Syzygy table of its name: it is not "
                        "used.\ninfo string No Syzygy tables found in corrupt\n"};
     }},
    {"TheOtherKindOfFile",
     [](const TarvoDir& dir) {
         copy_tables(dir, "kind", {"KQvK.rtbw"});
         fs::copy_file(TABLES + "/KQvK.rtbw", dir.path() + "/kind/KQvK.rtbz");
         return std::pair<std::string, std::string>{
             "kind", "info string ERROR : The file kind/KQvK.rtbz is no Syzygy table of its name: it is not used.\n"
                     "info string Found 1 Syzygy table of up to 3 pieces, 1 of them without distances to zeroing\n"};
     }},
    {"TenThousandCharacters",
     [](const TarvoDir&) {
         // The line is cut to the longest command line, 4095 characters.
         const std::string head = "setoption name SyzygyPath value ";
         const std::string value = LONG_PATH.substr(0, 4095 - head.size());
         return std::pair<std::string, std::string>{
             LONG_PATH, "info string ERROR : There is no folder " + shown_name(value) + " for the Syzygy tables.\n"
                        "info string No Syzygy tables found in " + shown_name(value) + "\n"};
     }},
};

class SyzygyBadPath : public testing::TestWithParam<BadPathCase> {};

}  // namespace

// Every bad path and file is named in an info string, nothing is read from
// a file that is not whole, and the search goes on as without it.
TEST_P(SyzygyBadPath, IsNamedAndTheSearchGoesOn) {
    NEEDS_TABLES();
    TarvoDir dir;
    const auto [value, said] = GetParam().prepare(dir);
    const std::string fen = "8/8/8/2k5/8/8/6r1/K3Q3 w - - 0 1";
    const RunResult r = dir.run("uci\nsetoption name SyzygyPath value " + value + "\nisready\nposition fen " + fen +
                                "\nsyzygy\ngo depth 5\nisready\nquit\n");
    const std::string rest = after_uciok(r.out);
    EXPECT_EQ(rest.substr(0, said.size() + 8), said + "readyok\n");
    EXPECT_NE(rest.find("\n   Syzygy : not in the tables"), std::string::npos) << rest;
    EXPECT_TRUE(legal_after(fen, {}, only_bestmove(r.out))) << r.out;
    EXPECT_EQ(lines_starting(rest, "readyok").size(), 2u) << rest;
    EXPECT_EQ(r.status, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, SyzygyBadPath, testing::ValuesIn(BAD_PATHS),
                         [](const testing::TestParamInfo<BadPathCase>& info) { return std::string(info.param.name); });

// A path of 10,000 characters in the configuration file: cut to the longest
// text setting, named in the console's words at start-up.
TEST(SyzygyConfig, LongPathIsNamedAtStartUp) {
    NEEDS_TABLES();
    TarvoDir dir;
    dir.set_key("syzygy_path", LONG_PATH);
    const RunResult r = dir.run("uci\nposition startpos\ngo depth 3\nquit\n");
    const std::string value = LONG_PATH.substr(0, 4095);
    EXPECT_NE(r.out.find("\n   ERROR : There is no folder " + shown_name(value) + " for the Syzygy tables.\n"),
              std::string::npos)
        << r.out.substr(0, 2000);
    EXPECT_NE(r.out.find("\n   No Syzygy tables found in " + shown_name(value) + "\n"), std::string::npos);
    EXPECT_TRUE(legal_after("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", {}, only_bestmove(r.out)));
    EXPECT_EQ(r.status, 0);
}

namespace {

struct Ending {
    const char* name;
    const char* fen;  // white to move wins
};

const Ending ENDINGS[] = {
    {"BishopAndKnight", "8/8/8/3k4/8/8/8/KBN5 w - - 0 1"},
    {"QueenAgainstRook", "8/8/8/2k5/8/8/6r1/K3Q3 w - - 0 1"},
};

class SyzygyPlayOut : public testing::TestWithParam<Ending> {};

std::string position_line(const std::string& fen, const std::vector<std::string>& moves) {
    std::string line = "position fen " + fen;
    if (!moves.empty()) line += " moves";
    for (const std::string& m : moves) line += " " + m;
    return line;
}

}  // namespace

// A won ending of the tables, played out against Stockfish defending with
// the same tables: every move refereed, mate within the fifty-move rule.
TEST_P(SyzygyPlayOut, WinsWithinTheFiftyMoveRule) {
    NEEDS_TABLES();
    const std::string stockfish = find_program("stockfish");
    if (stockfish.empty()) GTEST_SKIP() << "stockfish is not installed";
    const std::string fen = GetParam().fen;
    TarvoDir dir;
    LiveEngine tarvo(dir);
    ASSERT_TRUE(tarvo.start());
    tarvo.send(SET_TABLES.substr(0, SET_TABLES.size() - 1));
    tarvo.send("isready");
    ASSERT_TRUE(tarvo.wait_for("readyok", 20000));
    Process defender({stockfish}, dir.path());
    defender.send("uci");
    ASSERT_TRUE(read_until(defender, "uciok", 10000));
    defender.send("setoption name SyzygyPath value " + TABLES);
    defender.send("setoption name Threads value 1");
    defender.send("isready");
    ASSERT_TRUE(read_until(defender, "readyok", 10000));

    referee_start(fen);
    std::vector<std::string> moves;
    int longest_without_zeroing = 0;
    for (int ply = 0; ply < 200 && !referee_legal_moves().empty(); ++ply) {
        const std::string position = position_line(fen, moves);
        std::string best;
        if (referee_white_to_move()) {
            tarvo.send(position);
            const auto move = tarvo.go("go movetime 150", 20000);
            ASSERT_TRUE(move) << position;
            best = move->substr(0, move->find(' '));
        } else {
            defender.send(position);
            defender.send("go movetime 50");
            const auto line = read_until(defender, "bestmove ", 20000);
            ASSERT_TRUE(line) << position;
            best = line->substr(9, line->find(' ', 9) - 9);
        }
        ASSERT_TRUE(referee_play(best)) << position << ": " << best;
        moves.push_back(best);
        longest_without_zeroing = std::max(longest_without_zeroing, referee_halfmove());
        ASSERT_FALSE(referee_game_over() && !referee_legal_moves().empty()) << "drawn: " << position_line(fen, moves);
    }
    EXPECT_TRUE(referee_legal_moves().empty() && referee_in_check() && !referee_white_to_move())
        << "no mate: " << position_line(fen, moves);
    EXPECT_LT(longest_without_zeroing, 100) << position_line(fen, moves);
    defender.send("quit");
    defender.finish(10000);
    EXPECT_EQ(tarvo.quit(), 0);
}

INSTANTIATE_TEST_SUITE_P(Endings, SyzygyPlayOut, testing::ValuesIn(ENDINGS),
                         [](const testing::TestParamInfo<Ending>& info) { return std::string(info.param.name); });

// Four threads probe the tables at once (the helpers' win/draw/loss probes
// inside the search, the main thread's ranking of the root): every move is
// legal and keeps the tables' result. Under ThreadSanitizer too.
TEST(SyzygyThreads, FourThreadsProbeTheTables) {
    NEEDS_TABLES();
    const std::string fathom = find_program("fathom");
    const char* fens[] = {
        "8/8/8/2k5/8/8/6r1/K3Q3 w - - 0 1",  // the root in the tables
        "8/8/8/2k5/8/8/6r1/K3Q2R b - - 0 1", // five men: captures lead into them
        "8/8/8/8/2pP4/8/8/K1k5 b - d3 0 1",
        "8/8/3k4/8/8/2B5/8/KN6 w - - 0 1",
    };
    TarvoDir dir;
    std::string input = "uci\nsetoption name Threads value 4\n" + SET_TABLES;
    for (const char* fen : fens) input += std::string("position fen ") + fen + "\ngo movetime 400\n";
    const RunResult r = dir.run(input + "quit\n");
    const auto moves = lines_starting(r.out, "bestmove ");
    ASSERT_EQ(moves.size(), std::size(fens)) << r.out;
    for (size_t i = 0; i < moves.size(); ++i) {
        const std::string best = moves[i].substr(9, moves[i].find(' ', 9) - 9);
        EXPECT_TRUE(legal_after(fens[i], {}, best)) << fens[i] << ": " << best;
        if (fathom.empty()) continue;
        const Verdict v = fathom_verdict(fathom, fens[i]);
        if (v.result == "not in the tables") continue;
        referee_start(fens[i]);
        EXPECT_TRUE(listed(keeping_group(v), referee_san(best))) << fens[i] << ": " << best << " against " << v;
    }
    const size_t at = r.out.rfind(" tbhits ");
    ASSERT_NE(at, std::string::npos);
    EXPECT_GT(std::stoll(r.out.substr(at + 8)), 0);
    EXPECT_EQ(r.status, 0);
}
