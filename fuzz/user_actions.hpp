// How the dialog fuzzer turns bytes into a user: sessions (which dialog, with which lists) and
// the actions inside them. Decoding never fails: a byte string of any length is a valid user,
// and running out of bytes reads as zeros, so every input the fuzzer kept can be replayed.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "qx/object.hpp"

namespace qx::fuzz {

class Bytes {
public:
    Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    bool empty() const { return size_ == 0; }
    std::uint8_t next() {
        if (size_ == 0) return 0;
        --size_;
        return *data_++;
    }
    std::uint16_t next16() {
        const std::uint16_t high = next();
        return static_cast<std::uint16_t>(high << 8 | next());
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
};

// Every key name the runtime knows, so that keys the dialogs ignore get their turn as well.
inline const std::vector<std::string>& keyNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> v = {"VK_INSERT", "VK_DELETE", "VK_TAB",   "VK_RETURN", "VK_SPACE",
                                      "VK_UP",     "VK_DOWN",   "VK_LEFT",  "VK_RIGHT",  "VK_HOME",
                                      "VK_END",    "VK_PRIOR",  "VK_NEXT",  "VK_ESCAPE", "VK_BACK"};
        for (char c = 'A'; c <= 'Z'; ++c) v.push_back(std::string("VK_") + c);
        for (char c = '0'; c <= '9'; ++c) v.push_back(std::string("VK_") + c);
        for (int n = 1; n <= 12; ++n) v.push_back("VK_F" + std::to_string(n));
        return v;
    }();
    return names;
}

// Objects of both dialogs by the names their code uses. A name the open dialog lacks makes the
// action a no-op, as a user cannot click what is not there.
inline constexpr std::array<std::string_view, 18> kTargets = {
    "Available.theList", "Selected.theList", "Selections.theList", "Available",  "Selected",
    "Selections",        "Add_Button",       "Remove_Button",      "Select_All", "Remove_All",
    "Swap",              "ok_button",        "cancel_button",      "button_text", "Available_Label",
    "Selected_Label",    "Selections_Label", "#PAGE2"};

// Strings for the lists: duplicates, the empty string, case and byte order neighbours, a string
// wider than a list and a non-ASCII one.
inline constexpr std::array<std::string_view, 12> kWords = {
    "", "alpha", "Beta", "beta", "3", "10", "2", "zeta", "Testing", "\xc3\xa9t\xc3\xa9", "a b",
    "a rather long item that is much wider than the list that shows it"};

enum class ActionKind {
    Press,          // the button goes down at a point
    Release,        // and comes up at a point
    Click,          // both at one point
    DoubleClick,    // a click and a second press as a double click, and its release
    ClickOn,        // a click at the centre of a named object, or of one of its items
    DoubleClickOn,
    PressOn,
    ReleaseOn,
    Key,
    Close,          // the window's close request
};

struct Action {
    ActionKind kind = ActionKind::Key;
    Point at;                // page point of the point actions
    std::string_view object; // target of the named actions
    std::uint8_t item = 0;   // 0 for the centre; else an item, taken modulo the list's count + 1
    std::string_view key;
    Modifiers modifiers;
};

// The object actions come most often, since they reach the dialogs' handlers; a close request
// ends the session, so it comes seldom.
inline Action decodeAction(Bytes& in, Rect page) {
    Action a;
    const std::uint8_t kind = in.next() % 32;
    auto point = [&] {
        // Points range a little past the page on every side.
        const LongInt x = static_cast<LongInt>(in.next16() % static_cast<unsigned>(page.width + 400)) - 200;
        const LongInt y = static_cast<LongInt>(in.next16() % static_cast<unsigned>(page.height + 400)) - 200;
        return Point(x, y);
    };
    auto named = [&](ActionKind k) {
        a.kind = k;
        a.object = kTargets[in.next() % kTargets.size()];
        a.item = in.next();
    };
    if (kind < 3) {
        a.kind = ActionKind::Press;
        a.at = point();
    } else if (kind < 6) {
        a.kind = ActionKind::Release;
        a.at = point();
    } else if (kind < 9) {
        a.kind = ActionKind::Click;
        a.at = point();
    } else if (kind < 11) {
        a.kind = ActionKind::DoubleClick;
        a.at = point();
    } else if (kind < 18) {
        named(ActionKind::ClickOn);
    } else if (kind < 20) {
        named(ActionKind::DoubleClickOn);
    } else if (kind < 22) {
        named(ActionKind::PressOn);
    } else if (kind < 24) {
        named(ActionKind::ReleaseOn);
    } else if (kind < 31) {
        a.kind = ActionKind::Key;
        a.key = keyNames()[in.next() % keyNames().size()];
        const std::uint8_t m = in.next();
        a.modifiers.shift = m & 1;
        a.modifiers.ctrl = m & 2;
        a.modifiers.alt = m & 4;
    } else {
        a.kind = ActionKind::Close;
    }
    return a;
}

// The action as a line of a script, for reading a crashing input.
inline std::string describe(const Action& a) {
    auto at = [&] { return std::to_string(a.at.x()) + " " + std::to_string(a.at.y()); };
    auto on = [&] { return std::string(a.object) + (a.item ? " item~" + std::to_string(a.item) : ""); };
    switch (a.kind) {
        case ActionKind::Press: return "press at " + at();
        case ActionKind::Release: return "release at " + at();
        case ActionKind::Click: return "click at " + at();
        case ActionKind::DoubleClick: return "dblclick at " + at();
        case ActionKind::ClickOn: return "click " + on();
        case ActionKind::DoubleClickOn: return "dblclick " + on();
        case ActionKind::PressOn: return "press " + on();
        case ActionKind::ReleaseOn: return "release " + on();
        case ActionKind::Key:
            return "key " + std::string(a.key) + (a.modifiers.shift ? " shift" : "") + (a.modifiers.ctrl ? " ctrl" : "") +
                   (a.modifiers.alt ? " alt" : "");
        case ActionKind::Close: return "close";
    }
    return "";
}

enum class Dialog { TwoListsTitled, TwoLists, OneListTitled, OneList };

// One launcher call. With `refill` the session brings lists of its own; otherwise it keeps what
// the previous sessions left, so that the arrays an OK wrote back go round again.
struct Session {
    Dialog dialog = Dialog::TwoListsTitled;
    bool refill = false;
    std::vector<String> available;
    std::vector<String> selected;
};

inline Session decodeSession(Bytes& in) {
    Session s;
    const std::uint8_t header = in.next();
    // Three in four sessions open the two-list dialog, which has more to get wrong.
    static constexpr Dialog dialogs[] = {Dialog::TwoListsTitled, Dialog::TwoLists, Dialog::TwoListsTitled,
                                         Dialog::OneListTitled,  Dialog::TwoLists, Dialog::TwoListsTitled,
                                         Dialog::OneList,        Dialog::TwoLists};
    s.dialog = dialogs[header & 7];
    s.refill = header & 8;
    if (s.refill) {
        // Up to 31 items, so that a list holds more than it shows and has to scroll.
        for (std::vector<String>* list : {&s.available, &s.selected}) {
            const int count = in.next() % 32;
            for (int i = 0; i < count; ++i) list->emplace_back(kWords[in.next() % kWords.size()]);
        }
    }
    return s;
}

}  // namespace qx::fuzz
