// The script language: user actions, one a line, read whole before anything runs. The language
// is a contract that tests, benchmarks and users rely on; see docs/scripting.md.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "qx/object.hpp"

namespace qx::script {

enum class Verb { Click, DblClick, Press, Release, Key, Type, Search, Pause, Close, Dismiss, Show, Expect, Snap };

// The verb as a script writes it: "click", "dblclick", ...
std::string_view verbName(Verb v);

struct Line {
    int number = 0;  // in the file, from 1
    Verb verb = Verb::Show;
    std::string object;  // OBJ or PATH
    LongInt item = 0;    // ITEM for mouse actions, 0 for the object's centre
    std::string key;     // VK_ name
    Modifiers modifiers;
    std::string text;    // type: letters, digits and spaces; search: any characters
    std::chrono::milliseconds pause{};
    std::string expected;  // canonical text of an expect's VALUE
    std::string file;      // snap
};

// Reads a whole script. Throws Stop (kExitUsage, with the line number) at the first line it
// cannot read, before anything runs.
std::vector<Line> parse(std::string_view text);
std::vector<Line> parseFile(const std::string& path);

// The canonical text of a VALUE as a script writes it ("a" "b" -> ["a", "b"], True, (1, 2), ...),
// or nothing when it is not a value.
std::optional<std::string> canonicalValue(std::string_view text);
// The key a person presses to type the character, blank when no key types it; a capital takes
// the shift key.
std::string keyTyping(char c, Modifiers& m);
// A string as the scripts quote it.
std::string quote(std::string_view s);

}  // namespace qx::script
