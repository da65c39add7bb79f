// What a terminal sends, both ways: the bytes of keys and of xterm mouse reports turned into the
// runtime's key names and cell clicks, and the runtime's key names and clicks turned into the
// bytes an xterm would send, for the scripted user.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "qx/object.hpp"

namespace qx::terminal {

struct TermEvent {
    // Drag: the pointer moved with a button held down.
    enum class Kind { Key, Text, Press, Release, Drag, WheelUp, WheelDown };
    Kind kind = Kind::Key;
    std::string key;   // VK_ name, for keys
    std::string text;  // a character typed that no key name stands for, in UTF-8
    Modifiers modifiers;
    int col = 0, row = 0;  // from 0, for the mouse
    int button = 0;        // 0 left, 1 middle, 2 right
};

// A key's sequence as the terminal in use sends it, from its terminfo entry.
struct KeySequence {
    std::string bytes;
    std::string key;  // VK_ name
    Modifiers modifiers;
};
using KeyTable = std::vector<KeySequence>;

// Takes the events at the front of `bytes` and leaves an unfinished sequence behind. The
// terminal's own sequences (`terminal`) come first; what none of them is, is read as xterm
// sends it. With `idle` (nothing more arrived for a moment), a lone Escape is the Escape key.
// Bytes that mean nothing to the runtime are dropped.
std::vector<TermEvent> decode(std::string& bytes, bool idle, const KeyTable& terminal = {});

// The bytes an xterm sends for a key, empty for a name it has no key for.
std::string keyBytes(std::string_view vChar, Modifiers m);
// An SGR (1006) mouse report of the left button at a cell.
std::string mouseBytes(bool press, int col, int row);

}  // namespace qx::terminal
