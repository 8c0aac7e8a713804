/*
 * Builds an SVG document as strings, to be joined in order: chart_header, one game_chart per game,
 * then chart_footer, which closes the svg element the header opens. Nothing is shared between the
 * calls except the fixed layout, so the header's count must cover every index used, or later
 * charts fall below the image's height.
 */
#include "tools/eval_chart.h"

#include <cstdio>

namespace {

constexpr int CHART_WIDTH = 800;
constexpr int CHART_HEIGHT = 220;
constexpr int CHART_TOP = 30;   // room for the title
constexpr int PLOT_HEIGHT = 170;
constexpr int CHART_LEFT = 40;

// Control characters, line breaks included, are dropped. The unsigned cast keeps bytes of 128 and
// up, so UTF-8 text passes through whole.
std::string xml_escaped(const std::string& s) {
    std::string e;
    for (const char ch : s) {
        if (ch == '&')
            e += "&amp;";
        else if (ch == '<')
            e += "&lt;";
        else if (ch == '>')
            e += "&gt;";
        else if (ch == '"')
            e += "&quot;";
        else if (static_cast<unsigned char>(ch) >= 32)
            e += ch;
    }
    return e;
}

}  // namespace

// Zero or fewer games still get the height of one chart; 3 games give 660.
std::string chart_header(int games) {
    const int height = (games > 0 ? games : 1) * CHART_HEIGHT;
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
           std::to_string(CHART_WIDTH) + "\" height=\"" + std::to_string(height) +
           "\" font-family=\"sans-serif\" font-size=\"13\">\n<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
}

std::string game_chart(int index, const std::string& title, const std::vector<ChartPoint>& moves) {
    const int top = index * CHART_HEIGHT;
    const int plot_width = CHART_WIDTH - CHART_LEFT - 20;
    // At least 1, since x_of divides by it.
    const size_t n = moves.size() > 0 ? moves.size() : 1;
    // Index 0 is the left edge, before any move; with 4 moves, x_of(1) is 40 + 740 / 4 = 225.
    auto x_of = [&](size_t i) { return CHART_LEFT + static_cast<double>(plot_width) * static_cast<double>(i) / n; };
    // SVG's y grows downwards, so chances are flipped: in chart 0, 1 maps to 30, 0 to 115 and -1
    // to 200.
    auto y_of = [&](double c) { return top + CHART_TOP + (1 - c) / 2 * PLOT_HEIGHT; };
    char buf[160];
    std::string s = "<g>\n<text x=\"" + std::to_string(CHART_LEFT) + "\" y=\"" + std::to_string(top + 20) + "\">" +
                    xml_escaped(title) + "</text>\n";
    std::snprintf(buf, sizeof buf, "<rect x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\" fill=\"#eeeeee\" stroke=\"#999\"/>\n",
                  CHART_LEFT, top + CHART_TOP, plot_width, PLOT_HEIGHT);
    s += buf;
    // White's side of the chart, filled.
    s += "<polygon fill=\"#ffffff\" stroke=\"#333\" stroke-width=\"1.5\" points=\"";
    // The outline starts at the bottom left and rises to the even line before following the moves.
    std::snprintf(buf, sizeof buf, "%.1f,%.1f ", x_of(0), y_of(-1));
    s += buf;
    std::snprintf(buf, sizeof buf, "%.1f,%.1f ", x_of(0), y_of(0));
    s += buf;
    for (size_t i = 0; i < moves.size(); ++i) {
        std::snprintf(buf, sizeof buf, "%.1f,%.1f ", x_of(i + 1), y_of(moves[i].chances));
        s += buf;
    }
    // Drops to the bottom under the last move; the polygon closes itself along the base.
    std::snprintf(buf, sizeof buf, "%.1f,%.1f\"/>\n", x_of(moves.size()), y_of(-1));
    s += buf;
    // The even line, over the fill.
    std::snprintf(buf, sizeof buf, "<line x1=\"%d\" y1=\"%.1f\" x2=\"%d\" y2=\"%.1f\" stroke=\"#999\"/>\n", CHART_LEFT,
                  y_of(0), CHART_LEFT + plot_width, y_of(0));
    s += buf;
    // Drawn last, so the dots lie over the fill and the line.
    for (size_t i = 0; i < moves.size(); ++i) {
        const Mark m = moves[i].mark;
        if (m == Mark::NONE) continue;
        const char* colour = m == Mark::BLUNDER ? "#d62728" : m == Mark::MISTAKE ? "#ff7f0e" : "#e8c31a";
        std::snprintf(buf, sizeof buf, "<circle cx=\"%.1f\" cy=\"%.1f\" r=\"4\" fill=\"%s\"><title>", x_of(i + 1),
                      y_of(moves[i].chances), colour);
        s += buf;
        // The name is appended directly because its length is unbounded and buf would truncate it.
        s += xml_escaped(moves[i].name) + (m == Mark::BLUNDER ? "??" : m == Mark::MISTAKE ? "?" : "?!") +
             "</title></circle>\n";
    }
    return s + "</g>\n";
}

std::string chart_footer() { return "</svg>\n"; }
