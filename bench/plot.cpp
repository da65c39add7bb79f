#include "plot.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

#include "goals.hpp"
#include "items.hpp"

namespace qxbench {

namespace {

struct Series {
    const char* label;
    const char* colour;
    std::vector<std::string> families;  // the first that ran counts
};

struct Panel {
    const char* title;
    std::vector<Series> series;
};

std::vector<Panel> panels() {
    const auto ours = [](const char* action) {
        return Series{"ours, Qt display", "#c0392b",
                      {std::string("qtdisplay/") + action, std::string("headless/") + action}};
    };
    return {
        {"item move", {ours("move"), {"Batched QListWidget", "#2471a3", {"qt/move_batched"}},
                       {"vector erase and insert", "#1e8449", {"ref/move"}}}},
        {"Select All", {ours("select_all"), {"QListWidgets in bulk", "#2471a3", {"qt/bulk_merge"}},
                        {"vector copies and merge", "#1e8449", {"ref/merge_lists"}}}},
        {"Remove All", {ours("remove_all"), {"QListWidgets in bulk", "#2471a3", {"qt/bulk_merge"}},
                        {"vector copies and merge", "#1e8449", {"ref/merge_lists"}}}},
        {"Swap Lists", {ours("swap"), {"QListWidgets in bulk", "#2471a3", {"qt/bulk_swap"}},
                        {"vector copies", "#1e8449", {"ref/swap_lists"}}}},
    };
}

// One point of a series: list size and the spread of the time per action.
struct Dot {
    std::size_t n;
    Spread s;
};

std::vector<Dot> dotsOf(const Series& series, Texts t) {
    for (const std::string& family : series.families) {
        std::vector<Dot> dots;
        for (std::size_t n : kSizes) {
            auto it = results().find(benchName(family, t, n));
            if (it != results().end() && !it->second.seconds.empty()) dots.push_back({n, spreadOf(it->second.seconds)});
        }
        if (!dots.empty()) return dots;
    }
    return {};
}

std::string timeLabel(double seconds) {
    char buffer[32];
    if (seconds >= 1e-3)
        std::snprintf(buffer, sizeof buffer, "%g ms", seconds * 1e3);
    else
        std::snprintf(buffer, sizeof buffer, "%g µs", seconds * 1e6);
    return buffer;
}

std::string sizeLabel(std::size_t n) {
    std::string digits = std::to_string(n);
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) digits.insert(static_cast<std::size_t>(at), ",");
    return digits;
}

}  // namespace

bool writePlot(const std::string& file) {
    const std::vector<Panel> all = panels();
    // One scale for every panel, whole decades, so that the panels compare at a glance.
    double lowest = 1e9, highest = 0;
    for (const Panel& p : all)
        for (const Series& s : p.series)
            for (Texts t : kTexts)
                for (const Dot& d : dotsOf(s, t)) {
                    lowest = std::min(lowest, d.s.low);
                    highest = std::max(highest, d.s.high);
                }
    if (highest <= 0) return false;
    const double yMin = std::floor(std::log10(lowest)), yMax = std::ceil(std::log10(highest));
    const double xMin = std::log10(static_cast<double>(kSizes[0])) - 0.1;
    const double xMax = std::log10(static_cast<double>(kSizes[std::size(kSizes) - 1])) + 0.1;

    const int plotW = 230, plotH = 190, left = 70, top = 60, gapX = 40, gapY = 70;
    const int columns = static_cast<int>(all.size()), rows = static_cast<int>(std::size(kTexts));
    const int width = left + columns * (plotW + gapX), height = top + rows * (plotH + gapY);
    std::ostringstream svg;
    svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << width << "\" height=\"" << height
        << "\" font-family=\"sans-serif\" font-size=\"11\">\n"
        << "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n"
        << "<text x=\"" << left << "\" y=\"22\" font-size=\"15\">Time per user action against list size, "
        << "medians with the quartiles as bars (log scales); each panel names its lines</text>\n";
    for (int row = 0; row < rows; ++row) {
        const Texts t = kTexts[row];
        for (int col = 0; col < columns; ++col) {
            const Panel& panel = all[static_cast<std::size_t>(col)];
            const int x0 = left + col * (plotW + gapX), y0 = top + row * (plotH + gapY);
            const auto px = [&](double n) { return x0 + (std::log10(n) - xMin) / (xMax - xMin) * plotW; };
            const auto py = [&](double s) { return y0 + plotH - (std::log10(s) - yMin) / (yMax - yMin) * plotH; };
            svg << "<text x=\"" << x0 << "\" y=\"" << y0 - 8 << "\" font-size=\"13\">" << panel.title << ", "
                << textsName(t) << " texts</text>\n"
                << "<rect x=\"" << x0 << "\" y=\"" << y0 << "\" width=\"" << plotW << "\" height=\"" << plotH
                << "\" fill=\"none\" stroke=\"#888\"/>\n";
            for (double e = yMin; e <= yMax; e += 1) {
                const double y = py(std::pow(10.0, e));
                svg << "<line x1=\"" << x0 << "\" x2=\"" << x0 + plotW << "\" y1=\"" << y << "\" y2=\"" << y
                    << "\" stroke=\"#ddd\"/>";
                if (col == 0)
                    svg << "<text x=\"" << x0 - 6 << "\" y=\"" << y + 4 << "\" text-anchor=\"end\">"
                        << timeLabel(std::pow(10.0, e)) << "</text>";
                svg << "\n";
            }
            for (std::size_t n : kSizes)
                svg << "<text x=\"" << px(static_cast<double>(n)) << "\" y=\"" << y0 + plotH + 16
                    << "\" text-anchor=\"middle\">" << sizeLabel(n) << "</text>\n";
            int labelY = y0 + 14;
            for (const Series& s : panel.series) {
                const std::vector<Dot> dots = dotsOf(s, t);
                if (dots.empty()) continue;
                svg << "<polyline fill=\"none\" stroke-width=\"2\" stroke=\"" << s.colour << "\" points=\"";
                for (const Dot& d : dots) svg << px(static_cast<double>(d.n)) << "," << py(d.s.median) << " ";
                svg << "\"/>\n";
                for (const Dot& d : dots) {
                    const double x = px(static_cast<double>(d.n));
                    svg << "<line x1=\"" << x << "\" x2=\"" << x << "\" y1=\"" << py(d.s.low) << "\" y2=\""
                        << py(d.s.high) << "\" stroke=\"" << s.colour << "\"/><circle cx=\"" << x << "\" cy=\""
                        << py(d.s.median) << "\" r=\"3\" fill=\"" << s.colour << "\"/>\n";
                }
                svg << "<text x=\"" << x0 + 6 << "\" y=\"" << labelY << "\" fill=\"" << s.colour << "\">" << s.label
                    << "</text>\n";
                labelY += 14;
            }
        }
    }
    svg << "<text x=\"" << left << "\" y=\"" << height - 22 << "\">items in the two lists together</text>\n</svg>\n";
    std::ofstream out(file);
    out << svg.str();
    return static_cast<bool>(out);
}

}  // namespace qxbench
