// The search line of a list. Ctrl+F in a focused list opens it; each character typed makes the
// next item that contains the text, anywhere and without regard to case, the current item, and
// the line counts the items that contain it. It changes the current item only, as a click on the
// item would, so a list and the handlers of its form see nothing they would not see from a user.
//
//   Key in the search line        What it does
//   a character, Backspace        the text grows or shrinks; the current item stays if it still
//                                 matches, else the next match after it becomes current
//   Down, F3                      the next match after the current item, round to the first
//   Up, Shift+F3                  the match before it, round to the last
//   Enter, Escape                 the line closes; the current item stays where it is
//   any other key, a press        the line closes, and the key or press takes its usual course
//
// Every step reads all the items once, so its cost grows with the list's bytes and nothing is
// kept that a change to the list could make stale.
#include <algorithm>

#include "node.hpp"
#include "qx/display.hpp"
#include "qx/keys.hpp"

namespace qx::detail {

namespace {

// The small letter of a capital, for the letters whose cases are one character each in the
// two-byte range of UTF-8 (Latin-1, Latin Extended-A, Greek and Cyrillic); any other character
// stands for itself.
char32_t smallLetter(char32_t c) {
    if (c >= 0xc0 && c <= 0xde && c != 0xd7) return c + 0x20;
    if (c >= 0x100 && c <= 0x17f) {
        if (c == 0x130) return U'i';  // capital I with a dot
        if (c == 0x178) return 0xff;  // capital Y with diaeresis
        // Pairs of capital and small letter, the capital first, except where the odd one is the
        // capital.
        const bool oddCapital = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17e);
        const bool pair = c <= 0x137 || oddCapital || (c >= 0x14a && c <= 0x177);
        if (pair && ((c % 2 == 1) == oddCapital)) return c + 1;
        return c;
    }
    if (c >= 0x391 && c <= 0x3a9 && c != 0x3a2) return c + 0x20;
    if (c == 0x3c2) return 0x3c3;  // final sigma searches as sigma
    if (c == 0x386) return 0x3ac;
    if (c >= 0x388 && c <= 0x38a) return c + 0x25;
    if (c == 0x38c) return 0x3cc;
    if (c == 0x38e || c == 0x38f) return c + 0x3f;
    if (c >= 0x410 && c <= 0x42f) return c + 0x20;
    if (c >= 0x400 && c <= 0x40f) return c + 0x50;
    return c;
}

// Appends `s` with its capitals made small. Only two-byte characters can change, so every other
// byte is copied as it is: a folded text then holds a folded search text exactly where the
// original held it, whatever else the bytes are.
void fold(std::string_view s, std::string& out) {
    for (std::size_t i = 0; i < s.size(); ++i) {
        const auto b = static_cast<unsigned char>(s[i]);
        if (b < 0x80) {
            out += static_cast<char>(b >= 'A' && b <= 'Z' ? b + 0x20 : b);
            continue;
        }
        const auto next = i + 1 < s.size() ? static_cast<unsigned char>(s[i + 1]) : 0;
        if (b < 0xc2 || b > 0xdf || (next & 0xc0) != 0x80) {
            out += static_cast<char>(b);
            continue;
        }
        const char32_t c = smallLetter(static_cast<char32_t>(((b & 0x1f) << 6) | (next & 0x3f)));
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            out += static_cast<char>(0xc0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3f));
        }
        ++i;
    }
}

enum class Step { Here, Next, Previous };

// Finds the matches of the text and makes one of them current: for Here the current item itself
// or the next match after it, else the next or previous match, wrapping round. With no text or
// no match the current item stays.
void step(FormInstance* f, Step how) {
    ListSearch& s = f->search;
    Node* list = s.list;
    s.hits.clear();
    if (!s.text.empty()) {
        std::string wanted;
        fold(s.text, wanted);
        std::string folded;
        const LongInt count = static_cast<LongInt>(list->items.size());
        for (LongInt i = 1; i <= count; ++i) {
            folded.clear();
            fold(std::string_view(list->items[static_cast<std::size_t>(i - 1)]), folded);
            if (folded.find(wanted) != std::string::npos) s.hits.push_back(i);
        }
    }
    s.matches = static_cast<LongInt>(s.hits.size());
    s.match = 0;
    noteAllRows(list);
    if (s.hits.empty()) return;
    const LongInt current = list->selection;
    const auto& hits = s.hits;
    auto at = hits.begin();
    switch (how) {
        case Step::Here: at = std::lower_bound(hits.begin(), hits.end(), std::max<LongInt>(current, 1)); break;
        case Step::Next: at = std::upper_bound(hits.begin(), hits.end(), current); break;
        case Step::Previous:
            at = std::lower_bound(hits.begin(), hits.end(), current);
            at = at == hits.begin() ? hits.end() - 1 : at - 1;
            break;
    }
    if (at == hits.end()) at = hits.begin();
    s.match = static_cast<LongInt>(at - hits.begin()) + 1;
    if (*at != current) handleOf(list).setListSelection(*at);
}

// Whether the search line can go on: its list still holds the focus and shows.
bool stillSearching(FormInstance* f) {
    Node* list = f->search.list;
    if (!list || f->focus != list) return false;
    for (Node* n = list; n; n = n->parent)
        if (!n->visible) return false;
    return true;
}

// The bytes of the last character of a UTF-8 text.
std::size_t lastCharacter(std::string_view s) {
    std::size_t n = 1;
    while (n < s.size() && (static_cast<unsigned char>(s[s.size() - n]) & 0xc0) == 0x80) ++n;
    return std::min(n, s.size());
}

}  // namespace

void openSearch(Node* list) {
    FormInstance* f = list->form;
    if (f->search.list && f->search.list != list) closeSearch(f);
    f->search.list = list;
    f->search.text.clear();
    f->search.match = f->search.matches = 0;
    f->typeAhead.prefix.clear();
    noteAllRows(list);
}

void closeSearch(FormInstance* f) {
    ListSearch& s = f->search;
    if (!s.list) return;
    if (s.list->alive()) noteAllRows(s.list);
    s.list = nullptr;
    s.text.clear();
    s.match = s.matches = 0;
    s.hits.clear();
    s.hits.shrink_to_fit();
}

bool searchKey(FormInstance* f, std::string_view vk, Modifiers m) {
    if (!stillSearching(f)) {
        closeSearch(f);
        return false;
    }
    ListSearch& s = f->search;
    const bool plain = !m.ctrl && !m.alt;
    if (vk == "VK_RETURN" || vk == "VK_ESCAPE") {
        closeSearch(f);
    } else if (vk == "VK_DOWN" || (vk == "VK_F3" && !m.shift)) {
        step(f, Step::Next);
    } else if (vk == "VK_UP" || (vk == "VK_F3" && m.shift)) {
        step(f, Step::Previous);
    } else if (vk == "VK_BACK") {
        if (!s.text.empty()) s.text.erase(s.text.size() - lastCharacter(s.text));
        step(f, Step::Here);
    } else if (const char c = keys::characterOf(vk); c && plain) {
        s.text += c >= 'A' && c <= 'Z' && !m.shift ? static_cast<char>(c - 'A' + 'a') : c;
        step(f, Step::Here);
    } else if (vk == "VK_SPACE" && plain) {
        s.text += ' ';
        step(f, Step::Here);
    } else if (vk == "VK_F" && m.ctrl && !m.alt) {
        // Ctrl+F again: the line is open already.
    } else {
        closeSearch(f);
        return false;
    }
    return true;
}

void searchText(FormInstance* f, std::string_view typed) {
    if (!stillSearching(f)) {
        closeSearch(f);
        return;
    }
    // Control characters type nothing: they come as keys of their own.
    std::string printable;
    for (char c : typed)
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f) printable += c;
    if (printable.empty()) return;
    f->search.text += printable;
    step(f, Step::Here);
}

}  // namespace qx::detail

namespace qx::view {

ListSearch listSearch(const UIObject& list) {
    detail::Node* n = detail::nodeOf(list);
    if (!n || !n->form || n->form->search.list != n) return {};
    const detail::ListSearch& s = n->form->search;
    ListSearch out;
    out.open = true;
    out.text = s.text;
    if (!s.text.empty())
        out.counter = s.matches == 0 ? "no match" : std::to_string(s.match) + " of " + std::to_string(s.matches);
    return out;
}

}  // namespace qx::view
