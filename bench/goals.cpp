/*
 * Judges benchmark results against set limits and prints the verdicts, as a table or inside the
 * JSON output. Reported runs leave one sample per repetition in the map behind results(), keyed by
 * benchmark name. The goal lists name the benchmarks to compare, and judge() looks their samples
 * up, forms a ratio with its spread and lets decide() hold that against the limit. Both Finalize
 * methods call judge(), so the samples must be complete by then. The first call of goals() fixes
 * which list is used for the rest of the process, so setAccessibilityRun has to come before it. A
 * name that matches no run raises no error; its goal just stays undecided.
 */
#include "goals.hpp"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <tuple>
#include <utility>

#include "items.hpp"
#include "json.hpp"

namespace qxbench {

// The one store of samples, built on first use. TableReporter::ReportRuns appends to it and
// samplesOf reads it, so a key here must equal the name that benchName gives a goal's term.
std::map<std::string, Samples>& results() {
    static std::map<std::string, Samples> r;
    return r;
}

namespace {

// An empty counter name makes samplesOf read the seconds per iteration. The factor scales each
// sample, so that one measured copy can stand for several.
Term time(std::vector<std::string> names, double factor = 1) { return {std::move(names), factor, {}}; }
// Reads a user counter of the benchmark instead of its time, unscaled.
Term counter(std::vector<std::string> names, std::string c) { return {std::move(names), 1, std::move(c)}; }

// The user actions are judged on the Qt display, which paints real pixels as the references do;
// without it the headless display stands in, whose paint only counts.
std::vector<std::string> action(const std::string& what, Texts t, std::size_t n) {
    // The order matters: samplesOf takes the first name that has samples, and the table marks a
    // verdict "(headless)" when the name used is not the first.
    return {benchName("qtdisplay/" + what, t, n), benchName("headless/" + what, t, n)};
}

// Builds the goals for each kind of text at the goal size, then the module checks. A limit applies
// to ours divided by the sum of the reference terms or, where the reference list is empty, to our
// own figure. The sizes in the titles are plain text and do not follow kGoalSize.
std::vector<Goal> makeGoals() {
    using C = Goal::Compare;
    std::vector<Goal> g;
    const std::size_t n = kGoalSize;
    for (Texts t : kTexts) {
        const std::string in = std::string(" (") + std::string(textsName(t)) + ")";
        const auto ref = [&](const char* family) { return std::vector<std::string>{benchName(family, t, n)}; };
        // The move against Qt's lists, each timed until both lists show what they hold, the
        // scroll area being the fastest; and against the Batched QListWidget's first paint,
        // which comes before it has laid out more than a batch.
        for (const auto& [family, what] : {std::pair{"qt/move_scroll_area", "a scroll area painting its rows"},
                                           std::pair{"qt/move_listview", "QListView over a vector model"},
                                           std::pair{"qt/move_listwidget", "QListWidget"}})
            g.push_back({std::string("item move with paint vs ") + what + " move, shown finished" + in,
                         time(action("move", t, n)), {time(ref(family))}, 0.25});
        g.push_back({"item move with paint vs Batched QListWidget move to its first paint (stops early)" + in,
                     time(action("move", t, n)), {time(ref("qt/move_batched_first_paint"))}, 1});
        // The factor 3 turns one timed copy into three: if a copy takes 1 ms the reference is 3
        // ms, and the limit of 4 then allows the move 12 ms.
        g.push_back({"item move with paint vs 3 vector copies" + in, time(action("move", t, n)),
                     {time(ref("ref/vector_copy"), 3)}, 4});
        // What the memory system allows: the same erase and insert on plain 24-byte values.
        g.push_back({"item move headless vs erase and sorted insert of 24-byte values" + in,
                     time(ref("headless/move")), {time(ref("ref/move_flat"))}, 3});
        for (const char* command : {"select_all", "remove_all"}) {
            const std::string c = command;
            g.push_back({c + " on 2 x 16,383 with paint vs QListWidgets in bulk" + in, time(action(c, t, n)),
                         {time(ref("qt/bulk_merge"))}, 0.5});
            g.push_back({c + " on 2 x 16,383 with paint vs QListViews with a model reset" + in, time(action(c, t, n)),
                         {time(ref("qt/model_reset_merge"))}, 0.5});
            // Below is strict: taking just as long as the item-by-item way, a ratio of 1, does not
            // meet the goal.
            g.push_back({c + " on 2 x 16,383 with paint vs QListWidgets one by one" + in, time(action(c, t, n)),
                         {time(ref("qt/one_by_one_merge"))}, 1, C::Below});
            g.push_back({c + " on 2 x 16,383 with paint vs implied copies and merge" + in, time(action(c, t, n)),
                         {time(ref("ref/merge_lists"))}, 4});
        }
        g.push_back({"swap on 2 x 16,383 with paint vs QListWidgets in bulk" + in, time(action("swap", t, n)),
                     {time(ref("qt/bulk_swap"))}, 0.5});
        g.push_back({"swap on 2 x 16,383 with paint vs QListViews with a model reset" + in, time(action("swap", t, n)),
                     {time(ref("qt/model_reset_swap"))}, 0.5});
        g.push_back({"swap on 2 x 16,383 with paint vs QListWidgets one by one" + in, time(action("swap", t, n)),
                     {time(ref("qt/one_by_one_swap"))}, 1, C::Below});
        g.push_back({"swap on 2 x 16,383 with paint vs implied copies" + in, time(action("swap", t, n)),
                     {time(ref("ref/swap_lists"))}, 4});
        // The dialog's paint when nothing changed, in seconds; and the paint that follows a move
        // against a paint of just the two lists' rectangles as it left them, the two taking turns.
        g.push_back({"repaint of the dialog in which nothing changed, in seconds" + in,
                     time(ref("qtdisplay/paint_unchanged")), {}, 50e-6});
        {
            const std::vector<std::string> turns = ref("qtdisplay/move_paint_turns");
            // Both terms read the same benchmark, whose every repetition yields one "ours" and one
            // "reference". The final true marks the goal as paired, so judge() divides them
            // repetition by repetition.
            g.push_back({"paint after an item move vs a paint of the two lists' rectangles, taking turns" + in,
                         counter(turns, "ours"), {counter(turns, "reference")}, 1, C::AtMost, true});
        }
        // A search line's keystroke is seen at once when it and its paint fit in one frame at 60 Hz.
        g.push_back({"search keystroke with paint in a list of 32,767, in seconds" + in,
                     time(action("search_keystroke", t, n)), {}, 1.0 / 60});
        g.push_back({"open dialog with 2 x 16,383 to first paint vs tuned QListWidget dialog" + in,
                     time(action("open_to_first_paint", t, n)), {time(ref("qt/dialog_tuned"))}, 0.5});
        // The library's routines against their references, the two taking turns in each repetition.
        const auto turns = [&](std::string title, const char* routine, double limit) {
            // The one benchmark supplies both sides as counters, as the paired comparison needs. A
            // limit of 1.3 lets the routine take up to 30% longer than its reference.
            const std::vector<std::string> both = ref(routine);
            g.push_back({std::move(title) + ", taking turns" + in, counter(both, "ours"), {counter(both, "reference")},
                         limit, C::AtMost, true});
        };
        turns("qx_mergeArrays vs std::merge", "turns/mergeArrays", 1.3);
        turns("qx_listToArray vs vector copy", "turns/listToArray", 1.5);
        turns("qx_arrayToList replace vs vector copy", "turns/arrayToList_replace", 1.5);
        // Merging into a list copies as many items as the merged result holds: std::merge of the
        // same halves is the vector doing the same.
        turns("qx_arrayToList merge vs std::merge of the same halves", "turns/arrayToList_merge", 3);
        const std::vector<std::string> memory = ref("memory/two_full_lists");
        // These counters are bytes, not seconds, and the goal is not paired, so the table shows
        // them as counts or MB.
        g.push_back({"heap of two full lists (2 x 16,383) vs the same strings in two vectors" + in,
                     counter(memory, "heap_bytes"), {counter(memory, "vector_heap_bytes")}, 2});
        // The paints counter is an average per iteration, so one extra paint in 100 iterations
        // gives 1.01 and no longer equals 1.
        for (const char* a : {"move", "select_all", "remove_all", "swap", "open_to_first_paint", "search_keystroke"})
            g.push_back({std::string("paints per ") + a + in, counter(action(a, t, n), "paints"), {}, 1, C::Exactly});
        // Here the limit is 0, which is why the table must not divide by a limit without looking
        // at it.
        g.push_back({"paints when nothing changed" + in, counter(action("paint_unchanged", t, n), "paints"), {}, 0,
                     C::Exactly});
    }
    // The module check runs at every load, before the system loader gets the file.
    for (const char* module : {"QX_UTILS", "duopick", "solopick"})
        g.push_back({std::string("module check at load vs the system loader's load and unload (") + module + ")",
                     time({std::string("module/check/") + module}), {time({std::string("module/system_loader/") + module})},
                     2});
    return g;
}

// With a screen reader listening through the real AT-SPI bridge, each action costs at most twice
// what it costs with accessibility off.
std::vector<Goal> accessibilityGoals() {
    std::vector<Goal> g;
    const std::size_t n = kGoalSize;
    for (Texts t : kTexts) {
        const std::string in = std::string(" (") + std::string(textsName(t)) + ")";
        for (const auto& [action, title] : {std::pair{"move", "item move at 32,767 items"},
                                            std::pair{"select_all", "select_all on 2 x 16,383"},
                                            std::pair{"swap", "swap on 2 x 16,383"}}) {
            const std::string a = action;
            g.push_back({std::string(title) + " with paint, a screen reader listening vs accessibility off" + in,
                         time({benchName("reader_on/" + a, t, n)}), {time({benchName("reader_off/" + a, t, n)})}, 2});
        }
    }
    return g;
}

// Read once, when goals() builds its list; a later change has no effect.
bool accessibilityRun = false;

// The samples of a term and the benchmark they came from; false when none of its names ran.
bool samplesOf(const Term& term, std::vector<double>& values, std::string& from) {
    // Names are tried in order of preference. One that did not run, or ran without the wanted
    // counter, is passed over for the next.
    for (const std::string& name : term.names) {
        auto it = results().find(name);
        if (it == results().end()) continue;
        if (term.counter.empty()) {
            values = it->second.seconds;
        } else {
            auto c = it->second.counters.find(term.counter);
            if (c == it->second.counters.end()) continue;
            values = c->second;
        }
        // Scales the caller's copy; the stored samples stay as measured, since other goals read
        // them too.
        for (double& x : values) x *= term.factor;
        from = name;
        return !values.empty();
    }
    return false;
}

Outcome decide(const Goal& g, const Spread& r) {
    switch (g.compare) {
        case Goal::Compare::Exactly: return r.low == g.limit && r.high == g.limit ? Outcome::Met : Outcome::Missed;
        case Goal::Compare::AtMost:
            if (r.high <= g.limit) return Outcome::Met;
            return r.low > g.limit ? Outcome::Missed : Outcome::TooClose;
        case Goal::Compare::Below:
            if (r.high < g.limit) return Outcome::Met;
            return r.low >= g.limit ? Outcome::Missed : Outcome::TooClose;
    }
    return Outcome::NotRun;
}

// Formats a counter or a time in seconds. Counters from 100,000 up are taken as bytes and shown in
// units of 1e6, so 2,500,000 gives "2.50 MB" while 1 gives "1.00". Times change unit at a
// millisecond: 0.0125 gives "12.50 ms" and 50e-6 gives "50.0 us".
std::string shown(double v, bool counted) {
    char buffer[32];
    if (counted) {
        std::snprintf(buffer, sizeof buffer, v >= 1e5 ? "%.2f MB" : "%.2f", v >= 1e5 ? v / 1e6 : v);
    } else if (v >= 1e-3) {
        std::snprintf(buffer, sizeof buffer, "%.2f ms", v * 1e3);
    } else {
        std::snprintf(buffer, sizeof buffer, "%.1f us", v * 1e6);
    }
    return buffer;
}

// "1.25 ms ±4%": the median and half the distance between the quartiles, relative to it.
std::string withSpread(const Spread& s, bool counted) {
    std::string out = shown(s.median, counted);
    // The check on the median prevents a division by zero, and a spread of no width is left out.
    // Quartiles 1.9 and 2.1 around a median of 2 give 50 * 0.2 / 2, shown as 5%.
    if (s.median > 0 && s.high > s.low) {
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, " ±%.0f%%", 50 * (s.high - s.low) / s.median);
        out += buffer;
    }
    return out;
}

std::string limitText(const Goal& g) {
    const char* sign = g.compare == Goal::Compare::AtMost ? "<=" : g.compare == Goal::Compare::Below ? "<" : "=";
    char buffer[32];
    // With neither a reference nor a counter the limit is itself a time, so 50e-6 is shown as
    // "50.0 us". Otherwise it is a ratio or a count and is printed as a bare number.
    if (g.reference.empty() && g.ours.counter.empty())
        std::snprintf(buffer, sizeof buffer, "%s%s", sign, shown(g.limit, false).c_str());
    else
        std::snprintf(buffer, sizeof buffer, "%s%.3g", sign, g.limit);
    return buffer;
}

}  // namespace

// Has to be called before anything calls goals(), directly or through judge().
void setAccessibilityRun(bool accessibility) { accessibilityRun = accessibility; }

// The list is built once and never changed afterwards, so the pointers to goals that judge() puts
// into its verdicts stay valid.
const std::vector<Goal>& goals() {
    static const std::vector<Goal> g = accessibilityRun ? accessibilityGoals() : makeGoals();
    return g;
}

const char* outcomeName(Outcome o) {
    switch (o) {
        case Outcome::NotRun: return "not run";
        case Outcome::Met: return "met";
        case Outcome::Missed: return "MISSED";
        case Outcome::TooClose: return "too close to call";
    }
    return "";
}

// Gives one verdict per goal, in the order of goals(). Goals that cannot be judged are included
// too, with the outcome that a new Verdict starts with, so that the reports can still list them.
std::vector<Verdict> judge() {
    std::vector<Verdict> out;
    for (const Goal& goal : goals()) {
        Verdict v;
        v.goal = &goal;
        std::vector<double> ours;
        bool all = samplesOf(goal.ours, ours, v.oursName);
        // Runs even when no samples were found, so spreadOf has to accept an empty vector.
        v.ours = spreadOf(ours);
        // Several reference terms add up to one cost: their medians, lower ends and upper ends are
        // summed separately. Once a term is missing, the rest are not looked up and the sums are
        // incomplete, which does no harm because the goal is then left undecided.
        for (const Term& term : goal.reference) {
            std::vector<double> values;
            std::string ignored;
            all = all && samplesOf(term, values, ignored);
            const Spread s = spreadOf(values);
            v.reference.median += s.median;
            v.reference.low += s.low;
            v.reference.high += s.high;
        }
        if (!all) {
            out.push_back(v);
            continue;
        }
        // With no reference, our own figure takes the place of the ratio, and decide() compares it
        // with the limit as it is.
        if (goal.reference.empty()) {
            v.ratio = v.ours;
        } else if (goal.paired) {
            // Dividing within each repetition cancels load that hits both sides alike: ours 2 and
            // 4 against reference 1 and 2 give ratios of 2 and 2, with no spread, though each side
            // alone varies twofold. Only the first reference term is used.
            std::vector<double> reference, ratios;
            std::string ignored;
            samplesOf(goal.reference.front(), reference, ignored);
            // Sample i of one side must belong to sample i of the other. Unequal counts, or a
            // reference that is not positive, leave the goal undecided.
            if (reference.size() != ours.size() ||
                std::any_of(reference.begin(), reference.end(), [](double r) { return r <= 0; })) {
                out.push_back(v);
                continue;
            }
            for (std::size_t i = 0; i < ours.size(); ++i) ratios.push_back(ours[i] / reference[i]);
            v.ratio = spreadOf(ratios);
        } else if (v.reference.low > 0) {
            // The range is the widest that the quartiles allow: our low over the reference's high,
            // and our high over its low. Ours 2 (1.8 to 2.2) against 10 (9 to 11) gives 0.2, from
            // 0.164 to 0.244, which still meets a limit of 0.25.
            v.ratio = {v.ours.median / v.reference.median, v.ours.low / v.reference.high,
                       v.ours.high / v.reference.low};
        } else {
            out.push_back(v);
            continue;
        }
        v.outcome = decide(goal, v.ratio);
        out.push_back(v);
    }
    return out;
}

// Collects samples and holds back the console lines until Finalize. Of a repeated benchmark only
// the median is kept for printing, while every repetition goes into the samples.
void TableReporter::ReportRuns(const std::vector<Run>& reports) {
    for (const Run& run : reports) {
        // A failed run is still printed, but adds no sample, so its figures cannot enter a goal.
        if (run.error_occurred) {
            lines_.push_back(run);
            continue;
        }
        if (run.run_type == Run::RT_Iteration) {
            // The function name is the registered name without the suffixes that the library adds
            // for settings such as a fixed iteration count, so it matches what the goals ask for.
            Samples& s = results()[run.run_name.function_name];
            // The accumulated time covers all iterations of the repetition, so it is divided to
            // get seconds per iteration.
            s.seconds.push_back(run.real_accumulated_time / static_cast<double>(run.iterations));
            for (const auto& [key, c] : run.counters) s.counters[key].push_back(c.value);
            // Without repetitions there is no median aggregate, so the run itself becomes the
            // printed line.
            if (run.repetitions <= 1) lines_.push_back(run);
            ++repetitions_;
        } else if (run.aggregate_name == "median") {
            lines_.push_back(run);
        }
    }
    // Something to watch while a long run goes on: how many repetitions are done.
    if (isatty(STDERR_FILENO)) std::fprintf(stderr, "\r%zu repetitions done", repetitions_);
}

void TableReporter::Finalize() {
    if (isatty(STDERR_FILENO)) std::fprintf(stderr, "\n");
    // Runs may arrive out of order when repetitions are interleaved; this puts the lines back in
    // the order of registration.
    std::stable_sort(lines_.begin(), lines_.end(), [](const Run& a, const Run& b) {
        return std::tie(a.family_index, a.per_family_instance_index) <
               std::tie(b.family_index, b.per_family_instance_index);
    });
    // The call is qualified so that the base class prints the line. This class's own ReportRuns
    // would append to lines_ while the loop walks it.
    for (const Run& run : lines_) ConsoleReporter::ReportRuns({run});
    ConsoleReporter::Finalize();
    std::ostream& out = GetOutputStream();
    out << "\nGoals, each from medians of this run; the spread is half the distance between the quartiles, and a\n"
           "goal whose limit lies between the ratios that the quartiles allow is too close to call:\n";
    char line[512];
    // Shared by the heading and all rows. The widths are minimums, so a title over 88 characters
    // moves the columns after it to the right.
    const char* format = "%-88s %16s %16s %8s %17s %8s  %s\n";
    std::snprintf(line, sizeof line, format, "goal", "ours", "reference", "ratio", "ratio's spread", "limit",
                  "verdict");
    out << line;
    std::map<Outcome, int> count;
    for (const Verdict& v : judge()) {
        const Goal& g = *v.goal;
        ++count[v.outcome];
        if (v.outcome == Outcome::NotRun) {
            std::snprintf(line, sizeof line, format, g.title.c_str(), "-", "-", "-", "-", limitText(g).c_str(),
                          "not run");
            out << line;
            continue;
        }
        // A paired goal's counters are seconds.
        const bool counted = !g.ours.counter.empty() && !g.paired;
        std::string verdict = outcomeName(v.outcome);
        // Says by what factor the median is over: a ratio of 0.30 against a limit of 0.25 is "by
        // 1.20x". Exact goals are left out, and a limit of 0 would mean dividing by zero.
        if (v.outcome == Outcome::Missed && g.compare != Goal::Compare::Exactly && g.limit > 0) {
            char by[48];
            std::snprintf(by, sizeof by, " by %.2fx", v.ratio.median / g.limit);
            verdict += by;
        }
        // The Qt display did not run, so the headless display stood in.
        if (v.oursName != g.ours.names.front()) verdict += " (headless)";
        char ratio[24], range[40];
        // Without a reference v.ratio only repeats our own figure, so dashes are shown instead.
        if (g.reference.empty()) {
            std::snprintf(ratio, sizeof ratio, "-");
            std::snprintf(range, sizeof range, "-");
        } else {
            std::snprintf(ratio, sizeof ratio, "%.3f", v.ratio.median);
            std::snprintf(range, sizeof range, "%.3f-%.3f", v.ratio.low, v.ratio.high);
        }
        std::snprintf(line, sizeof line, format, g.title.c_str(), withSpread(v.ours, counted).c_str(),
                      g.reference.empty() ? "-" : withSpread(v.reference, counted).c_str(), ratio, range,
                      limitText(g).c_str(), verdict.c_str());
        out << line;
    }
    // Looking up an outcome that never occurred adds it with a count of 0, so all four figures are
    // printed.
    out << "goals met: " << count[Outcome::Met] << ", missed: " << count[Outcome::Missed]
        << ", too close to call: " << count[Outcome::TooClose] << ", not run: " << count[Outcome::NotRun] << "\n";
}

// Adds the verdicts to the JSON as a "goals" array. It only reads the samples, so they must
// already be in results() when this runs.
void GoalsJsonReporter::Finalize() {
    // The base class would only close the array of runs and the object; the goals go between.
    std::ostream& out = GetOutputStream();
    out << "\n  ],\n  \"goals\": [";
    bool first = true;
    // Starts with a comma because each spread follows at least one earlier member of the goal's
    // object.
    const auto spread = [&](const char* name, const Spread& s) {
        out << ", \"" << name << "\": {\"median\": " << jsonNumber(s.median) << ", \"low\": " << jsonNumber(s.low)
            << ", \"high\": " << jsonNumber(s.high) << "}";
    };
    for (const Verdict& v : judge()) {
        const Goal& g = *v.goal;
        const char* compare = g.compare == Goal::Compare::AtMost  ? "at most"
                              : g.compare == Goal::Compare::Below ? "below"
                                                                  : "exactly";
        out << (first ? "\n" : ",\n") << "    {\"goal\": " << jsonString(g.title)
            << ", \"limit\": " << jsonNumber(g.limit)
            << ", \"compare\": \"" << compare << "\", \"verdict\": \"" << outcomeName(v.outcome) << "\"";
        // A goal that did not run has only its title, limit, comparison and verdict. One without a
        // reference has "ours" but neither "reference" nor "ratio", so readers of the file must
        // treat these members as optional.
        if (v.outcome != Outcome::NotRun) {
            out << ", \"ours_name\": " << jsonString(v.oursName);
            spread("ours", v.ours);
            if (!g.reference.empty()) {
                spread("reference", v.reference);
                spread("ratio", v.ratio);
            }
        }
        out << "}";
        first = false;
    }
    // Closes the array of goals and then the outermost object, which the base class would
    // otherwise have done.
    out << "\n  ]\n}\n";
}

}  // namespace qxbench
