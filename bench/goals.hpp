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

// Every run of this process, by benchmark name. Repetitions keep the fastest, which is the run
// least disturbed by the rest of the machine.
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

// The console table of Google Benchmark, followed by the table of goals.
class TableReporter : public benchmark::ConsoleReporter {
public:
    using ConsoleReporter::ConsoleReporter;
    void ReportRuns(const std::vector<Run>& reports) override;
    void Finalize() override;
};

// Google Benchmark's JSON file with one more member at its end, "goals", holding the table.
class GoalsJsonReporter : public benchmark::JSONReporter {
public:
    void Finalize() override;
};

}  // namespace qxbench
