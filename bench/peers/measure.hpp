// One run of one program: launched, watched until its list is on the screen, its memory read,
// (in a terminal) one key press timed to the changed screen, and ended.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "terminal_screen.hpp"
#include "window_screen.hpp"

namespace qxpeers {

// The figures of one run by measure name ("list_ms", "rss_mb", ...), as far as it got; `error`
// when it failed.
struct Run {
    std::map<std::string, double> figures;
    std::string error;
};

Run runInWindow(WindowScreen& screen, const std::vector<std::string>& argv, const std::vector<std::string>& env,
                double timeoutMs);

// How the highlight move is timed: the keys that bring the highlight onto the second item, each
// let to settle, before the one Down that is timed.
struct Move {
    bool timed = false;
    std::vector<std::string> keysBefore;
};

// The pane runs `helper --exec argumentFile`.
Run runInTerminal(TerminalScreen& screen, const std::string& helper, const std::string& argumentFile,
                  const Move& move, double timeoutMs);

}  // namespace qxpeers
