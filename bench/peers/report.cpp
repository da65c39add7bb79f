#include <algorithm>
#include <cstdio>
#include <fstream>
#include <stdexcept>

#include "json.hpp"
#include "results.hpp"

namespace qxpeers {

using qxbench::jsonNumber;
using qxbench::jsonString;

namespace {

// The measures in the order the report shows them, with their headings.
const std::pair<const char*, const char*> kMeasures[] = {
    {"list_ms", "list on screen (ms)"},
    {"mapped_ms", "window mapped (ms)"},
    {"rss_mb", "peak RSS (MB)"},
    {"move_ms", "Down key to screen (ms)"},
    {"move_bytes", "bytes written"},
    {"move_cells", "cells changed"},
};

std::string number(double v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, v >= 1000 ? "%.0f" : v >= 100 ? "%.1f" : "%.2f", v);
    return buffer;
}

std::string withCommas(std::size_t n) {
    std::string s = std::to_string(n);
    for (int i = static_cast<int>(s.size()) - 3; i > 0; i -= 3) s.insert(static_cast<std::size_t>(i), ",");
    return s;
}

}  // namespace

const Program* Results::program(const std::string& name) const {
    for (const Program& p : programs) {
        if (p.name == name) return &p;
    }
    return nullptr;
}

const Series* Results::find(const std::string& name, std::size_t items) const {
    for (const Series& s : series) {
        if (s.program == name && s.items == items) return &s;
    }
    return nullptr;
}

std::vector<double> Results::values(const std::string& name, std::size_t items, const std::string& measure) const {
    const Series* s = find(name, items);
    if (!s) return {};
    auto it = s->figures.find(measure);
    return it == s->figures.end() ? std::vector<double>{} : it->second;
}

void printReport(std::ostream& out, const Results& r) {
    char line[512];
    out << "Peers: " << r.rounds << " rounds, each running every program at every size once, in a new random order;\n"
        << "figures are median [quartiles] over the runs. A series whose run takes over "
        << number(r.capAfterMs / 1000) << " s is capped at " << r.capRuns << " runs, spread over the rounds.\n"
        << "Load average " << number(r.loadBefore) << " at the start, " << number(r.loadAfter) << " at the end, on "
        << r.cores << " cores.\n";
    for (const Program& p : r.programs) {
        if (!p.unavailable.empty()) out << "NOT AVAILABLE: " << p.name << ": " << p.unavailable << "\n";
    }
    for (bool terminal : {false, true}) {
        out << "\n" << (terminal ? "In a tmux pane of 100 x 32, to the items 1, 2, 3 on the captured screen:"
                                 : "On Xvfb, to the window mapped and its drawing finished:")
            << "\n";
        std::snprintf(line, sizeof line, "%-30s %7s %5s", "program", "items", "runs");
        out << line;
        std::vector<const char*> shown;
        for (const auto& [measure, heading] : kMeasures) {
            const bool windowOnly = std::string(measure) == "mapped_ms";
            const bool terminalOnly = std::string(measure).rfind("move_", 0) == 0;
            if ((terminal && windowOnly) || (!terminal && terminalOnly)) continue;
            shown.push_back(measure);
            std::snprintf(line, sizeof line, "  %-28s", heading);
            out << line;
        }
        out << "\n";
        for (const Series& s : r.series) {
            const Program* p = r.program(s.program);
            if (!p || p->terminal != terminal || !p->unavailable.empty()) continue;
            const std::size_t runs = s.figures.count("list_ms") ? s.figures.at("list_ms").size() : 0;
            std::snprintf(line, sizeof line, "%-30s %7s %5zu", s.program.c_str(), withCommas(s.items).c_str(), runs);
            out << line;
            for (const char* measure : shown) {
                const std::vector<double> values = r.values(s.program, s.items, measure);
                const Spread sp = spreadOf(values);
                std::string cell = values.empty() ? "-"
                                                  : number(sp.median) + " [" + number(sp.low) + " - " + number(sp.high) + "]";
                std::snprintf(line, sizeof line, "  %-28s", cell.c_str());
                out << line;
            }
            if (s.cap) out << "  (capped at " << s.cap << " runs)";
            if (!s.errors.empty()) out << "  " << s.errors.size() << " failed: " << s.errors.front();
            out << "\n";
        }
    }

    out << "\nRatios of medians, ours / peer:";
    for (std::size_t items : r.sizes) {
        std::snprintf(line, sizeof line, " %9s", withCommas(items).c_str());
        out << line;
    }
    out << "\n";
    const struct {
        const char *ours, *peer, *measure, *what;
    } pairs[] = {{kOursWindow, kZenity, "list_ms", "list on screen"}, {kOursWindow, kZenity, "rss_mb", "peak RSS"},
                 {kOursTerminal, kDialog, "list_ms", "list on screen"}, {kOursTerminal, kDialog, "move_ms", "Down key"},
                 {kOursTerminal, kDialog, "rss_mb", "peak RSS"}, {kOursTerminal, kWhiptail, "list_ms", "list on screen"},
                 {kOursTerminal, kWhiptail, "rss_mb", "peak RSS"}};
    for (const auto& pair : pairs) {
        const std::string title = std::string(pair.ours == kOursWindow ? "Qt" : "terminal") + " vs " + pair.peer + ", " +
                                  pair.what;
        std::snprintf(line, sizeof line, "  %-56s", title.c_str());
        out << line;
        for (std::size_t items : r.sizes) {
            const std::vector<double> a = r.values(pair.ours, items, pair.measure), b = r.values(pair.peer, items, pair.measure);
            const double ratio = a.empty() || b.empty() ? 0 : spreadOf(a).median / spreadOf(b).median;
            std::snprintf(line, sizeof line, " %9s", ratio > 0 ? number(ratio).c_str() : "-");
            out << line;
        }
        out << "\n";
    }

    out << "\nGoals (ratios of medians; the range is ours' quartiles over the reference's):\n";
    std::snprintf(line, sizeof line, "%-80s %10s %10s %8s %15s %7s  %s\n", "goal", "ours", "reference", "ratio",
                  "range", "limit", "verdict");
    out << line;
    int met = 0, missed = 0, other = 0;
    for (const Verdict& v : judge(r)) {
        if (v.verdict == "met") ++met;
        else if (v.verdict.rfind("MISSED", 0) == 0) ++missed;
        else ++other;
        const bool measured = v.ours > 0 || v.reference > 0;
        const std::string ours = measured ? number(v.ours) + " " + v.unit : "-";
        const std::string reference = measured ? number(v.reference) + " " + v.unit : "-";
        const std::string ratio = measured && !v.absolute ? number(v.ratio) : "-";
        const std::string range = measured ? number(v.low) + " - " + number(v.high) : "-";
        const std::string limit = "<=" + number(v.limit);
        std::snprintf(line, sizeof line, "%-80s %10s %10s %8s %15s %7s  %s\n", v.title.c_str(), ours.c_str(),
                      v.absolute ? "-" : reference.c_str(), ratio.c_str(), range.c_str(), limit.c_str(),
                      v.verdict.c_str());
        out << line;
    }
    out << "peer goals met: " << met << ", missed: " << missed << ", not judged: " << other << "\n";
}

void writeJson(const std::string& path, const Results& r) {
    std::ofstream out(path, std::ios::trunc);
    out << "{\n  \"rounds\": " << r.rounds << ",\n  \"cap_runs\": " << r.capRuns
        << ",\n  \"cap_after_ms\": " << jsonNumber(r.capAfterMs)
        << ",\n  \"load_average_before\": " << jsonNumber(r.loadBefore)
        << ",\n  \"load_average_after\": " << jsonNumber(r.loadAfter) << ",\n  \"cores\": " << r.cores
        << ",\n  \"programs\": [";
    for (std::size_t i = 0; i < r.programs.size(); ++i) {
        const Program& p = r.programs[i];
        out << (i ? "," : "") << "\n    {\"name\": " << jsonString(p.name) << ", \"screen\": "
            << jsonString(p.terminal ? "terminal" : "window") << ", \"ours\": " << (p.ours ? "true" : "false")
            << ", \"available\": " << (p.unavailable.empty() ? "true" : "false");
        if (!p.unavailable.empty()) out << ", \"why_not\": " << jsonString(p.unavailable);
        out << "}";
    }
    out << "\n  ],\n  \"series\": [";
    for (std::size_t i = 0; i < r.series.size(); ++i) {
        const Series& s = r.series[i];
        out << (i ? "," : "") << "\n    {\"program\": " << jsonString(s.program) << ", \"items\": " << s.items;
        if (s.cap) out << ", \"capped_at\": " << s.cap;
        out << ", \"failed\": " << s.errors.size();
        for (const auto& [measure, values] : s.figures) {
            const Spread sp = spreadOf(values);
            out << ",\n     " << jsonString(measure) << ": {\"median\": " << jsonNumber(sp.median)
                << ", \"q1\": " << jsonNumber(sp.low) << ", \"q3\": " << jsonNumber(sp.high) << ", \"runs\": [";
            for (std::size_t k = 0; k < values.size(); ++k) out << (k ? ", " : "") << jsonNumber(values[k]);
            out << "]}";
        }
        out << "}";
    }
    out << "\n  ],\n  \"goals\": [";
    const std::vector<Verdict> verdicts = judge(r);
    for (std::size_t i = 0; i < verdicts.size(); ++i) {
        const Verdict& v = verdicts[i];
        out << (i ? "," : "") << "\n    {\"goal\": " << jsonString(v.title) << ", \"unit\": " << jsonString(v.unit)
            << ", \"ours\": " << jsonNumber(v.ours) << ", \"reference\": " << jsonNumber(v.reference)
            << ", \"ratio\": " << jsonNumber(v.ratio) << ", \"low\": " << jsonNumber(v.low)
            << ", \"high\": " << jsonNumber(v.high) << ", \"limit\": " << jsonNumber(v.limit)
            << ", \"verdict\": " << jsonString(v.verdict) << "}";
    }
    out << "\n  ]\n}\n";
    if (!out) throw std::runtime_error("cannot write " + path);
}

}  // namespace qxpeers
