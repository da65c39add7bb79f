// What the peer benchmark measured: every run's figures by program and list size, their medians
// and spreads, the goals judged from them, and the forms they are written in.
#pragma once

#include <cstddef>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "spread.hpp"

namespace qxpeers {

// The programs by the names the report and the goals use.
inline constexpr const char* kOursWindow = "qxpick one --display qt";
inline constexpr const char* kZenity = "zenity --list";
inline constexpr const char* kOursTerminal = "qxpick one --display terminal";
inline constexpr const char* kDialog = "dialog --menu";
inline constexpr const char* kWhiptail = "whiptail --menu";

inline constexpr std::size_t kSizes[] = {1000, 10000, 32767};

using qxbench::Spread;
using qxbench::spreadOf;

struct Series {
    std::string program;
    std::size_t items = 0;
    std::map<std::string, std::vector<double>> figures;  // by measure, one value per run
    std::vector<std::string> errors;                     // of the runs that failed
    std::size_t cap = 0;  // when nonzero, the runs were capped at this many (each took too long)
    std::size_t attempts = 0;
};

struct Program {
    std::string name;
    bool terminal = false;
    bool ours = false;
    std::string unavailable;  // why it could not run here; blank when it ran
};

struct Results {
    std::vector<Program> programs;
    std::vector<Series> series;
    std::vector<std::size_t> sizes;
    int rounds = 0;
    std::size_t capRuns = 0;
    double capAfterMs = 0;
    double loadBefore = 0, loadAfter = 0;
    int cores = 0;

    const Program* program(const std::string& name) const;
    const Series* find(const std::string& program, std::size_t items) const;
    // One measure's value in each run of a series; empty when it has none.
    std::vector<double> values(const std::string& program, std::size_t items, const std::string& measure) const;
};

struct Verdict {
    std::string title;
    std::string unit;  // "ms", "MB", "B/cell" or "x" (a ratio of two sizes)
    double ours = 0, reference = 0, ratio = 0, low = 0, high = 0, limit = 0;
    bool absolute = false;  // judged against a fixed limit, not against a peer
    std::string verdict;
};
std::vector<Verdict> judge(const Results& results);

void printReport(std::ostream& out, const Results& results);
void writeJson(const std::string& path, const Results& results);
// The picture beside the JSON file: each measure against list size, ours beside the peers.
bool writePicture(const std::string& path, const Results& results);

}  // namespace qxpeers
