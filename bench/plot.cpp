#include "plot.hpp"

#include <iterator>
#include <vector>

#include "goals.hpp"
#include "items.hpp"
#include "picture.hpp"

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
        {"item move",
         {ours("move"), {"scroll area painting its rows", "#2471a3", {"qt/move_scroll_area"}},
          {"QListWidget, shown finished", "#7d3c98", {"qt/move_listwidget"}},
          {"Batched QListWidget to its first paint", "#a6acaf", {"qt/move_batched_first_paint"}},
          {"24-byte values, erase and insert", "#1e8449", {"ref/move_flat"}}}},
        {"Select All", {ours("select_all"), {"QListWidgets in bulk", "#2471a3", {"qt/bulk_merge"}},
                        {"QListViews, model reset", "#7d3c98", {"qt/model_reset_merge"}},
                        {"vector copies and merge", "#1e8449", {"ref/merge_lists"}}}},
        {"Remove All", {ours("remove_all"), {"QListWidgets in bulk", "#2471a3", {"qt/bulk_merge"}},
                        {"QListViews, model reset", "#7d3c98", {"qt/model_reset_merge"}},
                        {"vector copies and merge", "#1e8449", {"ref/merge_lists"}}}},
        {"Swap Lists", {ours("swap"), {"QListWidgets in bulk", "#2471a3", {"qt/bulk_swap"}},
                        {"QListViews, model reset", "#7d3c98", {"qt/model_reset_swap"}},
                        {"vector copies", "#1e8449", {"ref/swap_lists"}}}},
    };
}

std::vector<PlotDot> dotsOf(const Series& series, Texts t) {
    for (const std::string& family : series.families) {
        std::vector<PlotDot> dots;
        for (std::size_t n : kSizes) {
            auto it = results().find(benchName(family, t, n));
            if (it != results().end() && !it->second.seconds.empty()) dots.push_back({n, spreadOf(it->second.seconds)});
        }
        if (!dots.empty()) return dots;
    }
    return {};
}

}  // namespace

bool writePlot(const std::string& file) {
    const std::vector<Panel> all = panels();
    Picture picture;
    picture.title = "Time per user action against list size, medians with the quartiles as bars (log scales); "
                    "each panel names its lines";
    picture.xLabel = "items in the two lists together";
    picture.sizes.assign(std::begin(kSizes), std::end(kSizes));
    picture.columns = all.size();
    for (Texts t : kTexts) {
        for (const Panel& panel : all) {
            PlotPanel p{std::string(panel.title) + ", " + std::string(textsName(t)) + " texts", Unit::Seconds, {}};
            for (const Series& s : panel.series) p.lines.push_back({s.label, s.colour, dotsOf(s, t)});
            picture.panels.push_back(std::move(p));
        }
    }
    return writePicture(file, picture);
}

}  // namespace qxbench
