// The script language: user actions, one a line, read whole before anything runs. The language
// is a contract that tests, benchmarks and users rely on; see docs/scripting.md.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "qx/input.hpp"
#include "qx/object.hpp"

namespace qx::script {

enum class Verb : std::uint8_t { Click, DblClick, Press, Release, Key, Type, Search, Pause, Close, Dismiss, Show, Expect, Snap, Scroll };

// The verb as a script writes it: "click", "dblclick", ...
std::string_view verbName(Verb v);

// One line of a script, as the scripted user performs it. Its texts point into the Script it was
// read from, which must outlive it.
struct Line {
    int number = 0;  // in the file, from 1
    Verb verb = Verb::Show;
    std::string_view object;  // OBJ or PATH
    LongInt item = 0;         // ITEM for mouse actions, 0 for the object's centre
    std::string_view key;     // VK_ name
    Modifiers modifiers;
    std::string_view text;    // type: letters, digits and spaces; search: any characters
    std::chrono::milliseconds pause{};
    std::string_view expected;  // canonical text of an expect's VALUE
    std::string_view file;      // snap
    input::Scroll scrollBy = input::Scroll::Rows;  // scroll: by rows or pages, or to a row
    LongInt amount = 0;         // scroll: rows or pages (negative: up), or the row (from 0)
};

// A whole script, read before anything runs. Its lines are kept in 24 bytes each beside one block
// of their texts, and a Line is made from them when it is asked for, so that a script of millions
// of lines takes memory in proportion to its text.
class Script {
public:
    std::size_t size() const { return records_.size(); }
    bool empty() const { return records_.empty(); }
    Line operator[](std::size_t i) const;

    class Iterator {
    public:
        using value_type = Line;
        using difference_type = std::ptrdiff_t;
        using reference = Line;
        using pointer = void;
        using iterator_category = std::input_iterator_tag;
        Iterator() = default;
        Iterator(const Script* script, std::size_t at) : script_(script), at_(at) {}
        Line operator*() const { return (*script_)[at_]; }
        Iterator& operator++() {
            ++at_;
            return *this;
        }
        Iterator operator++(int) {
            Iterator before = *this;
            ++at_;
            return before;
        }
        bool operator==(const Iterator& other) const { return at_ == other.at_; }

    private:
        const Script* script_ = nullptr;
        std::size_t at_ = 0;
    };
    Iterator begin() const { return {this, 0}; }
    Iterator end() const { return {this, size()}; }

private:
    // Room for that many lines and bytes of their texts, bounds that are never all used: what
    // stays unused is never touched, so it takes no memory.
    void reserve(std::size_t lines, std::size_t bytes);
    // Reads one line of the text, numbered `number`: a blank line or a comment adds nothing.
    // Throws Stop (kExitUsage, with the line number) for a line it cannot read.
    void addLine(std::string_view raw, int number);

    struct Record {
        std::uint32_t at = 0;  // where the line's texts begin in texts_: the object, then the rest
        std::uint32_t objectLength = 0;
        std::uint32_t restLength = 0;  // the key, the text, the value or the file
        std::int32_t number = 0;
        std::int32_t amount = 0;  // the item, the pause in milliseconds, or the scroll's amount
        Verb verb = Verb::Show;
        std::uint8_t modifiers = 0;  // 1 shift, 2 ctrl, 4 alt
        input::Scroll scrollBy = input::Scroll::Rows;
    };
    std::vector<Record> records_;
    std::string texts_;

    friend Script parse(std::string_view text);
    friend Script parseFile(const std::string& path);
};

// The longest script a file may hold: 64 MiB, some millions of lines.
inline constexpr std::size_t kMaxScriptBytes = std::size_t{64} << 20;

// Reads a whole script. Throws Stop (kExitUsage, with the line number) at the first line it
// cannot read, before anything runs; parseFile also for a file that cannot be read or is
// longer than kMaxScriptBytes.
Script parse(std::string_view text);
Script parseFile(const std::string& path);

// The canonical text of a VALUE as a script writes it ("a" "b" -> ["a", "b"], True, (1, 2), ...),
// or nothing when it is not a value.
std::optional<std::string> canonicalValue(std::string_view text);
// The key a person presses to type the character, blank when no key types it; a capital takes
// the shift key.
std::string keyTyping(char c, Modifiers& m);
// A string as the scripts quote it.
std::string quote(std::string_view s);

}  // namespace qx::script
