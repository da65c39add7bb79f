// Text as a terminal shows it: UTF-8 decoded into characters, each one or two cells wide.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "qx/values.hpp"

namespace qx::terminal {

// The characters of a UTF-8 text; a byte that starts no valid character stands for itself as
// U+FFFD, so that a broken text still draws in its place.
std::u32string decodeUtf8(std::string_view s);
// How many cells a character takes: 0 for a control or combining character, 2 for a wide one.
int charWidth(char32_t c);
int textWidth(std::string_view s);

}  // namespace qx::terminal
