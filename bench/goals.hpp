// The report: every run is kept, so that the goals can be judged at the end as ratios of results
// measured in this one run, in the console table and in the JSON file alike.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace qxbench {

struct Result {
    double seconds = 0;  // real time per iteration
    std::map<std::string, double> counters;
};

// Every benchmark of this process, by name: its median over the repetitions, or its one run.
std::map<std::string, Result>& results();

// One judged figure: `ours` against the sum of the reference terms, as a ratio.
struct Term {
    std::vector<std::string> names;  // the first one that ran counts (a fallback for missing parts)
    double factor = 1;
    std::string counter;  // blank: real time per iteration; else that counter of the run
};
struct Goal {
    std::string title;
    Term ours;
    std::vector<Term> reference;
    double limit = 1;
    bool strict = false;  // "faster than": the ratio must stay below the limit
};
struct Verdict {
    const Goal* goal;
    std::string oursName;
    bool measured = false;
    double ours = 0, reference = 0, ratio = 0;
    bool met = false;
};

const std::vector<Goal>& goals();
std::vector<Verdict> judge();

// The console table of Google Benchmark, one line per benchmark (the median where it repeats),
// followed by the table of goals. The runs come in shuffled, so the table is printed at the end,
// in the order the benchmarks were registered; the JSON file keeps every repetition.
class TableReporter : public benchmark::ConsoleReporter {
public:
    using ConsoleReporter::ConsoleReporter;
    void ReportRuns(const std::vector<Run>& reports) override;
    void Finalize() override;

private:
    std::vector<Run> lines_;
};

// Google Benchmark's JSON file with one more member at its end, "goals", holding the table.
class GoalsJsonReporter : public benchmark::JSONReporter {
public:
    void Finalize() override;
};

}  // namespace qxbench
