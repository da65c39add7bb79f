// The report: every repetition of every benchmark is kept, so that the goals can be judged at the
// end from medians and spreads measured in this one run, in the console table and in the JSON
// file alike.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

#include "spread.hpp"

namespace qxbench {

// What the repetitions of one benchmark measured: real time per iteration, and each counter.
struct Samples {
    std::vector<double> seconds;
    std::map<std::string, std::vector<double>> counters;
};

// Every benchmark of this process that ran, by name.
std::map<std::string, Samples>& results();

// One judged figure: a benchmark's time per iteration (or one of its counters), times a factor.
struct Term {
    std::vector<std::string> names;  // the first one that ran counts (a fallback for missing parts)
    double factor = 1;
    std::string counter;  // blank: real time per iteration; else that counter of the run
};

struct Goal {
    // AtMost and Below compare with the limit (strictly for Below); Exactly wants every
    // repetition to give the limit itself, as a count of paints does.
    enum class Compare { AtMost, Below, Exactly };
    std::string title;
    Term ours;
    // The sum of these terms is what ours is divided by; with none, the limit is in the units of
    // ours itself (seconds, or the counter).
    std::vector<Term> reference;
    double limit = 1;
    Compare compare = Compare::AtMost;
    // Ours and the one reference are counters of the same repetitions, which took turns with
    // both: the ratio and its spread are then those of each repetition's own ratio.
    bool paired = false;
};

enum class Outcome { NotRun, Met, Missed, TooClose };

struct Verdict {
    const Goal* goal = nullptr;
    std::string oursName;
    Spread ours, reference;
    // Ours divided by the reference: the ratio of the medians, and the ratios that the quartiles
    // allow at either end; for a paired goal, the median and quartiles of the repetitions' ratios.
    // Without a reference, ours itself.
    Spread ratio;
    Outcome outcome = Outcome::NotRun;
};

// The goals of this run: those of every benchmark but the accessibility ones, or, in a run of
// the accessibility benchmarks alone (qxbench --accessibility), theirs.
void setAccessibilityRun(bool accessibility);
const std::vector<Goal>& goals();
std::vector<Verdict> judge();
const char* outcomeName(Outcome o);

// The console table of Google Benchmark, one line per benchmark (the median where it repeats),
// followed by the table of goals. The repetitions come in shuffled, so the table is printed at
// the end, in the order the benchmarks were registered; the JSON file keeps every repetition.
class TableReporter : public benchmark::ConsoleReporter {
public:
    using ConsoleReporter::ConsoleReporter;
    void ReportRuns(const std::vector<Run>& reports) override;
    void Finalize() override;

private:
    std::vector<Run> lines_;
    std::size_t repetitions_ = 0;
};

// Google Benchmark's JSON file with one more member at its end, "goals", holding the table.
class GoalsJsonReporter : public benchmark::JSONReporter {
public:
    void Finalize() override;
};

}  // namespace qxbench
