#include "measure.hpp"

#include <algorithm>

#include "screen_text.hpp"

namespace qxpeers {

namespace {

// A screen counts as still once its program has written nothing for this long.
constexpr double kQuietMs = 150;
// A key that changes nothing within this time changes nothing.
constexpr double kKeyTimeoutMs = 3000;

double megabytes(long bytes) { return static_cast<double>(bytes) / (1024.0 * 1024.0); }

// After a key press: the captures taken as the program wrote, until it has been quiet; the time of
// the first capture that already shows the final screen.
struct Change {
    double ms = -1;
    std::vector<std::string> screen;
};

Change untilStill(TerminalScreen& screen, const std::vector<std::string>& before, Clock::time_point start,
                  double timeoutMs) {
    std::vector<std::pair<double, std::vector<std::string>>> captures;
    while (msSince(start) < timeoutMs) {
        if (!screen.waitForOutput(kQuietMs)) {
            if (!captures.empty() && captures.back().second != before) break;
            continue;
        }
        std::vector<std::string> lines = screen.capture(true);
        captures.emplace_back(msSince(start), std::move(lines));
    }
    Change change;
    if (captures.empty() || captures.back().second == before) return change;
    change.screen = captures.back().second;
    for (const auto& [ms, lines] : captures) {
        if (lines == change.screen) {
            change.ms = ms;
            break;
        }
    }
    return change;
}

}  // namespace

Run runInWindow(WindowScreen& screen, const std::vector<std::string>& argv, const std::vector<std::string>& env,
                double timeoutMs) {
    const WindowShown shown = screen.show(argv, env, timeoutMs);
    Run run;
    run.error = shown.error;
    if (run.error.empty()) {
        run.figures["list_ms"] = shown.paintedMs;
        run.figures["mapped_ms"] = shown.mappedMs;
        run.figures["rss_mb"] = megabytes(shown.peakRss);
    }
    return run;
}

Run runInTerminal(TerminalScreen& screen, const std::string& helper, const std::string& argumentFile,
                  const Move& move, double timeoutMs) {
    Run run;
    screen.waitForOutput(0);
    const Clock::time_point start = Clock::now();
    screen.start("exec " + helper + " --exec " + argumentFile);
    for (;;) {
        if (msSince(start) > timeoutMs) {
            run.error = "the list was not on the screen within the time limit";
            screen.end();
            return run;
        }
        if (!screen.waitForOutput(1000)) {
            if (!screen.programRunning()) {
                run.error = "ended before its list was on the screen";
                return run;
            }
            continue;
        }
        if (showsFirstItems(screen.capture(false))) break;
    }
    run.figures["list_ms"] = msSince(start);
    run.figures["rss_mb"] = megabytes(peakRss(screen.program()));

    if (move.timed) {
        while (screen.waitForOutput(kQuietMs)) {
        }
        for (const std::string& key : move.keysBefore) {
            const std::vector<std::string> before = screen.capture(true);
            screen.sendKey(key);
            untilStill(screen, before, Clock::now(), kKeyTimeoutMs);
        }
        const std::vector<std::string> before = screen.capture(true);
        const std::size_t written = screen.outputBytes();
        const Clock::time_point pressed = Clock::now();
        screen.sendKey("Down");
        const Change change = untilStill(screen, before, pressed, kKeyTimeoutMs);
        if (change.ms < 0) {
            run.error = "the Down key changed nothing on the screen";
        } else {
            const auto bytes = static_cast<double>(screen.outputBytes() - written);
            const auto cells = static_cast<double>(changedCells(before, change.screen));
            run.figures["move_ms"] = change.ms;
            run.figures["move_bytes"] = bytes;
            run.figures["move_cells"] = cells;
            run.figures["move_bytes_per_cell"] = bytes / std::max(cells, 1.0);
        }
    }
    screen.end();
    return run;
}

}  // namespace qxpeers
