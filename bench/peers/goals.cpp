// The goals of the peer benchmark, each judged from the medians of this one run. A ratio whose
// interquartile range (ours' quartiles over the reference's) holds the limit is too close to call.
#include <cstdio>
#include <tuple>

#include "results.hpp"

namespace qxpeers {

namespace {

struct Goal {
    std::string title;
    std::string measure;
    std::string ours;
    std::size_t oursItems;
    // Blank: a fixed limit in the measure's unit. Else the peer, or ours at another size.
    std::string reference;
    std::size_t referenceItems;
    double limit;
};

constexpr std::size_t kMost = 32767, kFewest = 1000;

const char* screenOf(const char* ours) { return ours == kOursWindow ? "Qt" : "terminal"; }

std::vector<Goal> goals() {
    std::vector<Goal> g = {
        {"Qt: list on screen, 32,767 items, vs zenity --list", "list_ms", kOursWindow, kMost, kZenity, kMost, 0.25},
        {"terminal: list on screen, 32,767 items, vs dialog --menu", "list_ms", kOursTerminal, kMost, kDialog, kMost,
         0.5},
        {"terminal: highlight move to the screen, 32,767 items (ms)", "move_ms", kOursTerminal, kMost, "", 0, 16},
        {"terminal: bytes written per changed cell by a move vs dialog --menu", "move_bytes_per_cell", kOursTerminal,
         kMost, kDialog, kMost, 1},
    };
    // Memory at every size: what a program needs before its first item counts as much as what
    // each item costs.
    for (const auto& [n, items] : {std::pair{kFewest, "1,000"}, std::pair{std::size_t{10000}, "10,000"},
                                   std::pair{kMost, "32,767"}}) {
        for (const auto& [ours, peer] : {std::pair{kOursWindow, kZenity}, std::pair{kOursTerminal, kDialog},
                                         std::pair{kOursTerminal, kWhiptail}}) {
            g.push_back({std::string(screenOf(ours)) + ": peak memory, " + items + " items, vs " + peer, "rss_mb", ours,
                         n, peer, n, 1});
        }
    }
    // Linear growth: at most 32.767 times the cost of 1,000 items.
    const double linear = static_cast<double>(kMost) / kFewest;
    for (const auto& [ours, measure, what] :
         {std::tuple{kOursWindow, "list_ms", "list on screen"}, std::tuple{kOursTerminal, "list_ms", "list on screen"},
          std::tuple{kOursTerminal, "move_ms", "highlight move"}}) {
        g.push_back({std::string(screenOf(ours)) + ": " + what + ", 32,767 vs 1,000 items", measure, ours, kMost, ours, kFewest,
                     linear});
    }
    return g;
}

std::string unitOf(const std::string& measure) {
    if (measure.ends_with("_ms")) return "ms";
    if (measure.ends_with("_mb")) return "MB";
    return "B/cell";
}

}  // namespace

std::vector<Verdict> judge(const Results& results) {
    std::vector<Verdict> out;
    for (const Goal& goal : goals()) {
        Verdict v;
        v.title = goal.title;
        v.limit = goal.limit;
        v.absolute = goal.reference.empty();
        v.unit = unitOf(goal.measure);
        const Program* oursProgram = results.program(goal.ours);
        const Program* peer = v.absolute ? nullptr : results.program(goal.reference);
        if (oursProgram && !oursProgram->unavailable.empty()) {
            v.verdict = "not available: " + oursProgram->unavailable;
        } else if (peer && !peer->unavailable.empty()) {
            v.verdict = "not available: " + peer->unavailable;
        }
        const std::vector<double> ours = results.values(goal.ours, goal.oursItems, goal.measure);
        const std::vector<double> reference =
            v.absolute ? std::vector<double>{1} : results.values(goal.reference, goal.referenceItems, goal.measure);
        const Spread a = spreadOf(ours), b = spreadOf(reference);
        if (v.verdict.empty() && (ours.empty() || reference.empty() || b.low <= 0)) v.verdict = "not run";
        if (!v.verdict.empty()) {
            out.push_back(v);
            continue;
        }
        v.ours = a.median;
        v.reference = v.absolute ? goal.limit : b.median;
        v.ratio = a.median / b.median;
        v.low = a.low / b.high;
        v.high = a.high / b.low;
        if (v.low <= goal.limit && goal.limit <= v.high && v.low < v.high) {
            v.verdict = "too close to call";
        } else if (v.ratio <= goal.limit) {
            v.verdict = "met";
        } else {
            char by[48];
            std::snprintf(by, sizeof by, "MISSED by %.2fx", v.ratio / goal.limit);
            v.verdict = by;
        }
        out.push_back(v);
    }
    return out;
}

}  // namespace qxpeers
