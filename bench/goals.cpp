#include "goals.hpp"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <tuple>
#include <iostream>
#include <sstream>

#include "items.hpp"

namespace qxbench {

std::map<std::string, Result>& results() {
    static std::map<std::string, Result> r;
    return r;
}

namespace {

Term time(std::vector<std::string> names, double factor = 1) { return {std::move(names), factor, {}}; }
Term counter(std::string name, std::string c) { return {{std::move(name)}, 1, std::move(c)}; }

// The user actions are judged on the Qt display, which paints real pixels as the references do;
// without it the headless display stands in, whose paint only counts.
std::vector<std::string> action(const char* what, Texts t, std::size_t n) {
    return {benchName(std::string("qtdisplay/") + what, t, n), benchName(std::string("headless/") + what, t, n)};
}

std::vector<Goal> makeGoals() {
    std::vector<Goal> g;
    const std::size_t n = kGoalSize;
    for (Texts t : kTexts) {
        const std::string in = std::string(" (") + std::string(textsName(t)) + ")";
        const auto ref = [&](const char* family, std::size_t size = kGoalSize) {
            return std::vector<std::string>{benchName(family, t, size)};
        };
        g.push_back({"item move on 32,767 items with paint vs tuned QListWidget move" + in,
                     time(action("move", t, n)), {time(ref("qt/move_tuned"))}, 0.5});
        // The same move without the Qt display's paint of the window, which shows how much of
        // the figure above is the runtime and the library.
        g.push_back({"item move on 32,767 items, headless paint, vs tuned QListWidget move" + in,
                     time({benchName("headless/move", t, n)}), {time(ref("qt/move_tuned"))}, 0.5});
        g.push_back({"item move on 32,767 items with paint vs 3 vector copies" + in,
                     time(action("move", t, n)), {time(ref("ref/vector_copy"), 3)}, 4});
        for (const char* command : {"select_all", "remove_all"}) {
            g.push_back({std::string(command) + " on 2 x 16,383 with paint vs implied copies and merge" + in,
                         time(action(command, t, n)), {time(ref("ref/merge_lists"))}, 4});
            g.push_back({std::string(command) + " on 2 x 16,383 with paint vs tuned QListWidgets one by one" + in,
                         time(action(command, t, n)), {time(ref("qt/one_by_one_merge_tuned"))}, 1, true});
        }
        g.push_back({"swap on 2 x 16,383 with paint vs implied copies" + in, time(action("swap", t, n)),
                     {time(ref("ref/swap_lists"))}, 4});
        g.push_back({"swap on 2 x 16,383 with paint vs tuned QListWidgets one by one" + in,
                     time(action("swap", t, n)), {time(ref("qt/one_by_one_swap_tuned"))}, 1, true});
        g.push_back({"open dialog with 2 x 16,383 to first paint vs tuned QListWidget dialog" + in,
                     time(action("open_to_first_paint", t, n)), {time(ref("qt/dialog_tuned"))}, 0.5});
        g.push_back({"qx_mergeArrays vs std::merge" + in, time(ref("lib/mergeArrays")),
                     {time(ref("ref/std_merge"))}, 1.3});
        g.push_back({"qx_listToArray vs vector copy" + in, time(ref("lib/listToArray")),
                     {time(ref("ref/vector_copy"))}, 3});
        g.push_back({"qx_arrayToList replace vs vector copy" + in, time(ref("lib/arrayToList_replace")),
                     {time(ref("ref/vector_copy"))}, 3});
        // Merging into a list copies as many items as the merged result holds: std::merge of the
        // same halves is the vector doing the same.
        g.push_back({"qx_arrayToList merge vs std::merge of the same halves" + in,
                     time(ref("lib/arrayToList_merge")), {time(ref("ref/std_merge"))}, 3});
        const std::string memory = benchName("memory/two_full_lists", t, n);
        g.push_back({"heap of two full lists (2 x 16,383) vs the same strings in two vectors" + in,
                     counter(memory, "heap_bytes"), {counter(memory, "vector_heap_bytes")}, 2});
    }
    return g;
}

// The value of a term and the benchmark it came from; false when none of its names ran.
bool valueOf(const Term& term, double& value, std::string& from) {
    for (const std::string& name : term.names) {
        auto it = results().find(name);
        if (it == results().end()) continue;
        if (term.counter.empty()) {
            value = it->second.seconds * term.factor;
        } else {
            auto c = it->second.counters.find(term.counter);
            if (c == it->second.counters.end()) continue;
            value = c->second * term.factor;
        }
        from = name;
        return true;
    }
    return false;
}

std::string shown(double v, const std::string& counterName) {
    char buffer[32];
    if (!counterName.empty()) {
        std::snprintf(buffer, sizeof buffer, "%.2f MB", v / 1e6);
    } else if (v >= 1e-3) {
        std::snprintf(buffer, sizeof buffer, "%.2f ms", v * 1e3);
    } else {
        std::snprintf(buffer, sizeof buffer, "%.1f us", v * 1e6);
    }
    return buffer;
}

std::string jsonString(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

}  // namespace

const std::vector<Goal>& goals() {
    static const std::vector<Goal> g = makeGoals();
    return g;
}

std::vector<Verdict> judge() {
    std::vector<Verdict> out;
    for (const Goal& goal : goals()) {
        Verdict v{&goal, {}};
        std::string ignored;
        bool all = valueOf(goal.ours, v.ours, v.oursName);
        for (const Term& term : goal.reference) {
            double value = 0;
            all = all && valueOf(term, value, ignored);
            v.reference += value;
        }
        v.measured = all && v.reference > 0;
        if (v.measured) {
            v.ratio = v.ours / v.reference;
            v.met = goal.strict ? v.ratio < goal.limit : v.ratio <= goal.limit;
        }
        out.push_back(v);
    }
    return out;
}

void TableReporter::ReportRuns(const std::vector<Run>& reports) {
    for (const Run& run : reports) {
        const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
        const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
        if (run.error_occurred) {
            lines_.push_back(run);
            continue;
        }
        if (!single && !median) continue;
        lines_.push_back(run);
        Result r;
        // An aggregate is scaled so that this gives the time per iteration as well.
        r.seconds = run.real_accumulated_time / static_cast<double>(run.iterations);
        for (const auto& [key, c] : run.counters) r.counters[key] = c.value;
        results()[run.run_name.function_name] = r;
    }
    // Something to watch while a long run goes on: how many benchmarks are done.
    if (isatty(STDERR_FILENO)) std::fprintf(stderr, "\r%zu benchmarks done", lines_.size());
}

void TableReporter::Finalize() {
    if (isatty(STDERR_FILENO)) std::fprintf(stderr, "\n");
    std::stable_sort(lines_.begin(), lines_.end(), [](const Run& a, const Run& b) {
        return std::tie(a.family_index, a.per_family_instance_index) <
               std::tie(b.family_index, b.per_family_instance_index);
    });
    for (const Run& run : lines_) ConsoleReporter::ReportRuns({run});
    ConsoleReporter::Finalize();
    std::ostream& out = GetOutputStream();
    out << "\nGoals, each a ratio of two results of this run:\n";
    char line[512];
    std::snprintf(line, sizeof line, "%-92s %12s %12s %8s %7s  %s\n", "goal", "ours", "reference", "ratio",
                  "limit", "verdict");
    out << line;
    int met = 0, missed = 0, notRun = 0;
    for (const Verdict& v : judge()) {
        const Goal& g = *v.goal;
        char limit[16];
        std::snprintf(limit, sizeof limit, "%s%.2g", g.strict ? "<" : "<=", g.limit);
        if (!v.measured) {
            std::snprintf(line, sizeof line, "%-92s %12s %12s %8s %7s  %s\n", g.title.c_str(), "-", "-", "-", limit,
                          "not run");
            ++notRun;
        } else {
            std::string verdict = v.met ? "met" : "MISSED";
            if (!v.met) {
                char by[48];
                std::snprintf(by, sizeof by, " by %.2fx", v.ratio / g.limit);
                verdict += by;
            }
            // The Qt display did not run, so the headless display stood in.
            if (v.oursName != g.ours.names.front()) verdict += " (headless)";
            std::snprintf(line, sizeof line, "%-92s %12s %12s %8.3f %7s  %s\n", g.title.c_str(),
                          shown(v.ours, g.ours.counter).c_str(), shown(v.reference, g.ours.counter).c_str(), v.ratio,
                          limit, verdict.c_str());
            (v.met ? met : missed) += 1;
        }
        out << line;
    }
    out << "goals met: " << met << ", missed: " << missed << ", not run: " << notRun << "\n";
}

void GoalsJsonReporter::Finalize() {
    // The base class would only close the array of runs and the object; the goals go between.
    std::ostream& out = GetOutputStream();
    out << "\n  ],\n  \"goals\": [";
    bool first = true;
    for (const Verdict& v : judge()) {
        const Goal& g = *v.goal;
        out << (first ? "\n" : ",\n") << "    {\"goal\": " << jsonString(g.title)
            << ", \"limit\": " << g.limit << ", \"strict\": " << (g.strict ? "true" : "false");
        if (v.measured) {
            out << ", \"ours\": " << jsonString(v.oursName) << ", \"ours_value\": " << v.ours
                << ", \"reference_value\": " << v.reference << ", \"ratio\": " << v.ratio
                << ", \"met\": " << (v.met ? "true" : "false");
        } else {
            out << ", \"measured\": false";
        }
        out << "}";
        first = false;
    }
    out << "\n  ]\n}\n";
}

}  // namespace qxbench
