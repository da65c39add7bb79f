// Text as a terminal shows it: UTF-8 decoded into characters, each one or two cells wide, a
// combining mark in the cell of the character before it, and a tab as the spaces to the next
// tab stop.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "qx/values.hpp"

namespace qx::terminal {

// Tab stops are this many cells apart, counted from where a text begins.
inline constexpr int kTabCells = 8;

// The characters of a UTF-8 text; a byte that starts no valid character stands for itself as
// U+FFFD, so that a broken text still draws in its place.
std::u32string decodeUtf8(std::string_view s);
// A mark that combines with the character before it (an accent written apart from its letter).
bool isCombining(char32_t c);
// How many cells a character takes: 0 for a control or combining character, 2 for a wide one.
int charWidth(char32_t c);
// The cells a text takes where it begins at a tab stop.
int textWidth(std::string_view s);
// The text cut to at most `cells` cells: whole as it is where it fits, else as much as fits
// before a mark that says there is more, "…" (or "..." where `unicode` is false). Tabs become
// spaces, so that what is cut is what shows.
std::string fitToCells(std::string_view s, int cells, bool unicode);

}  // namespace qx::terminal
