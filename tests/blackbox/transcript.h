// Reading what the engine printed: the part after the answer to "uci", the
// lines of one kind, the one "bestmove", and the thinking lines of both
// modes.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

// Everything printed after the answer to "uci".
inline std::string after_uciok(const std::string& out) {
    const size_t at = out.find("uciok\n");
    return at == std::string::npos ? "<no uciok>" : out.substr(at + 6);
}

inline std::vector<std::string> lines_starting(const std::string& out, const std::string& prefix) {
    std::vector<std::string> found;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(prefix, 0) == 0) found.push_back(line);
    return found;
}

// The move of the one "bestmove" line, or a text that says how many there were.
inline std::string only_bestmove(const std::string& out) {
    const auto lines = lines_starting(out, "bestmove ");
    return lines.size() == 1 ? lines[0].substr(9) : "<" + std::to_string(lines.size()) + " bestmove lines>";
}

inline std::string first_move(const std::string& line) { return line.substr(0, line.find(' ')); }

inline const std::string LINE_MOVES = R"(((?:[a-h][1-8][a-h][1-8][nbrq]? )*))";
// "info depth %d score %s %d time %d nodes %d nps %d hashfull %d pv " and the
// line; with endgame tables loaded, "tbhits %d " before "pv".
inline const std::regex UCI_ROW("info depth (\\d+) score (cp|mate) (-?\\d+) time (\\d+) nodes (\\d+) nps \\d+ "
                                "hashfull (\\d+) (?:tbhits \\d+ )?pv " +
                                LINE_MOVES);
// "   %2d %5.2f %6.1f %10d %3d : " or "   %2d M%-4d %6.1f %10d %3d : ", and the line.
inline const std::regex CONSOLE_ROW("   ([ \\d]\\d) ( *-?\\d+\\.\\d\\d|M-?\\d+ *) ([ \\d]{3}\\d\\.\\d) ([ \\d]{9}\\d) "
                                    "([ \\d]{2}\\d) : " +
                                    LINE_MOVES);

struct Row {
    int depth = 0;
    std::string score;  // "cp 35", "mate -2", " 0.35" or "M1   "
    long long time_ms = 0;  // the console shows tenths of a second
    long long nodes = 0;
    int fill = 0;
    std::string line;
};

struct Thinking {
    std::vector<Row> rows;
    std::string rest;  // the output without the thinking lines
};

// Takes out every whole line that is a thinking line of the given mode.
inline Thinking split_thinking(const std::string& out, bool uci) {
    Thinking t;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line)) {
        const bool had_newline = !in.eof();
        std::smatch m;
        if (std::regex_match(line, m, uci ? UCI_ROW : CONSOLE_ROW)) {
            Row r;
            r.depth = std::stoi(m[1]);
            if (uci) {
                r.score = m[2].str() + " " + m[3].str();
                r.time_ms = std::stoll(m[4]);
                r.nodes = std::stoll(m[5]);
                r.fill = std::stoi(m[6]);
                r.line = m[7];
            } else {
                r.score = m[2];
                EXPECT_EQ(r.score.size(), 5u) << line;
                r.time_ms = std::llround(std::stod(m[3]) * 1000);
                r.nodes = std::stoll(m[4]);
                r.fill = std::stoi(m[5]);
                r.line = m[6];
            }
            t.rows.push_back(r);
        } else {
            t.rest += line;
            if (had_newline) t.rest += "\n";
        }
    }
    return t;
}

// The line printed after each iteration: the last one of its depth.
inline std::vector<Row> last_row_per_depth(const Thinking& t) {
    std::vector<Row> rows;
    for (const Row& r : t.rows) {
        if (!rows.empty() && rows.back().depth == r.depth)
            rows.back() = r;
        else
            rows.push_back(r);
    }
    return rows;
}
