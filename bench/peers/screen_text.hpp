// Reading a terminal's screen as tmux captures it: whether a list of the items "1", "2", "3" is
// on it, and how many character cells differ between two captures with attributes.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace qxpeers {

// Whether the items "1", "2" and "3" stand on three consecutive lines, each alone as a word, in
// the same column: the top of the list, wherever a program draws it and whatever frames it.
bool showsFirstItems(const std::vector<std::string>& lines);

// The character cells (glyph and attributes) that differ between two captures taken with
// escape sequences (capture-pane -e).
std::size_t changedCells(const std::vector<std::string>& before, const std::vector<std::string>& after);

}  // namespace qxpeers
