// The charts of annotated games, in SVG for a browser: one file with a
// chart per game, White's winning chances over the moves from -1 at the
// bottom to 1 at the top, the marked moves as dots (yellow an inaccuracy,
// orange a mistake, red a blunder) named by their move.
#pragma once

#include <string>
#include <vector>

#include "search/judge.h"

// A point of a chart: White's chances after a move, its mark, and its
// name ("23... Qa5").
struct ChartPoint {
    double chances;
    Mark mark;
    std::string name;
};

// The file's beginning, with room for this many charts; the end is
// chart_footer().
std::string chart_header(int games);
std::string chart_footer();
// The chart of the game at this index (from 0) of the file.
std::string game_chart(int index, const std::string& title, const std::vector<ChartPoint>& points);
