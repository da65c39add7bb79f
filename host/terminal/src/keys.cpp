/*
 * Translates between terminal byte sequences and key, mouse and text events. decode reads from the
 * front of the caller's buffer, trying the terminal's own sequences first, then plain bytes and
 * UTF-8, then the general escape forms. It erases what it has read and leaves an unfinished
 * sequence for the next call, so the same buffer must be passed again with new bytes appended.
 * With `idle` set it stops waiting and settles what is there. keyBytes and mouseBytes go the other
 * way, and keyBytes uses the same key tables.
 */
#include "keys.hpp"

#include <array>

#include "qx/keys.hpp"

namespace qx::terminal {

namespace {

constexpr char kEsc = '\x1b';

// CSI sequences ending in a letter, and those of the form CSI n ~: the first row for a name is
// what keyBytes sends, as xterm does in its normal (not application) cursor mode.
struct Final {
    char letter;
    std::string_view key;
};
// Read for CSI and SS3 input and by keyBytes. VK_CLEAR is sent by keyBytes, but on input its
// sequence is consumed without an event.
constexpr std::array<Final, 12> kLetters = {{
    {'A', "VK_UP"}, {'B', "VK_DOWN"}, {'C', "VK_RIGHT"}, {'D', "VK_LEFT"}, {'H', "VK_HOME"}, {'F', "VK_END"},
    {'P', "VK_F1"}, {'Q', "VK_F2"}, {'R', "VK_F3"}, {'S', "VK_F4"}, {'Z', "VK_TAB"}, {'E', "VK_CLEAR"},
}};
struct Tilde {
    int number;
    std::string_view key;
};
// keyBytes searches kLetters first, so the rows for Home, End and F1 to F4 here serve decoding
// only.
constexpr std::array<Tilde, 20> kTildes = {{
    {2, "VK_INSERT"}, {3, "VK_DELETE"}, {5, "VK_PRIOR"}, {6, "VK_NEXT"}, {1, "VK_HOME"}, {7, "VK_HOME"},
    {4, "VK_END"}, {8, "VK_END"}, {11, "VK_F1"}, {12, "VK_F2"}, {13, "VK_F3"}, {14, "VK_F4"},
    {15, "VK_F5"}, {17, "VK_F6"}, {18, "VK_F7"}, {19, "VK_F8"}, {20, "VK_F9"}, {21, "VK_F10"},
    {23, "VK_F11"}, {24, "VK_F12"},
}};

// xterm's modifier parameter: 1 + shift + 2 alt + 4 ctrl.
Modifiers modifiersOf(int param) {
    Modifiers m;
    // An empty parameter arrives as 0; without this test, 0 - 1 would set all three modifiers. A 6
    // gives 5, which is shift and ctrl.
    if (param > 1) {
        m.shift = ((param - 1) & 1) != 0;
        m.alt = ((param - 1) & 2) != 0;
        m.ctrl = ((param - 1) & 4) != 0;
    }
    return m;
}

TermEvent keyEvent(std::string_view name, Modifiers m = {}) {
    TermEvent e;
    e.key = std::string(name);
    e.modifiers = m;
    return e;
}

// A plain byte: letters, digits and the control keys.
bool plainKey(unsigned char b, TermEvent& e) {
    if (const std::string key = keys::ofCharacter(static_cast<char>(b)); !key.empty()) {
        Modifiers m;
        // The byte shows Shift only by being a capital letter.
        m.shift = b >= 'A' && b <= 'Z';
        return e = keyEvent(key, m), true;
    }
    switch (b) {
        case '\t': return e = keyEvent("VK_TAB"), true;
        case '\r':
        case '\n': return e = keyEvent("VK_RETURN"), true;
        case ' ': return e = keyEvent("VK_SPACE"), true;
        case 0x7f:
        case '\b': return e = keyEvent("VK_BACK"), true;
        default: break;
    }
    // Tab, return, line feed and backspace are also within 1 to 26, so the switch above must come
    // first, or Tab would turn into Ctrl+I. Byte 3 gives the key of 'C' with ctrl.
    if (b >= 1 && b <= 26) {
        Modifiers m;
        m.ctrl = true;
        return e = keyEvent(keys::ofCharacter(static_cast<char>('A' + b - 1)), m), true;
    }
    return false;
}

TermEvent mouseEvent(int code, int col, int row, bool release) {
    TermEvent e;
    e.col = col;
    e.row = row;
    e.modifiers.shift = (code & 4) != 0;
    e.modifiers.alt = (code & 8) != 0;
    e.modifiers.ctrl = (code & 16) != 0;
    // The wheel bit is tested before the button, since the low bits then give the direction: 64 is
    // up, 65 is down.
    if (code & 64) {
        e.kind = (code & 1) ? TermEvent::Kind::WheelDown : TermEvent::Kind::WheelUp;
        return e;
    }
    e.button = code & 3;
    e.kind = (code & 32) ? TermEvent::Kind::Drag : release ? TermEvent::Kind::Release : TermEvent::Kind::Press;
    return e;
}

// Motion reports come only while a button is held (mode 1002); one with no button says nothing.
bool isDrag(int code) { return (code & 32) && !(code & 64) && (code & 3) != 3; }

// Done means `used` bytes are dealt with, though perhaps without an event. Incomplete asks for
// more bytes. Invalid tells decode to skip `used` bytes, or one if it is still 0.
enum class Parse { Done, Incomplete, Invalid };

// A CSI sequence after ESC [; `used` counts its bytes from the ESC.
Parse parseCsi(std::string_view s, std::size_t& used, std::vector<TermEvent>& out) {
    // The old X10 mouse report: ESC [ M and three bytes, each offset by 32.
    if (s.size() >= 3 && s[2] == 'M') {
        if (s.size() < 6) return Parse::Incomplete;
        const int code = static_cast<unsigned char>(s[3]) - 32;
        // 33 is the offset of 32 plus 1, as reports count from 1 and events from 0.
        const int col = static_cast<unsigned char>(s[4]) - 33, row = static_cast<unsigned char>(s[5]) - 33;
        used = 6;
        if (code & 32) {
            if (isDrag(code)) out.push_back(mouseEvent(code, col, row, false));
            return Parse::Done;
        }
        // X10 reports every release as button 3, without saying which one went up.
        if ((code & 3) == 3 && !(code & 64)) out.push_back(mouseEvent(code & ~3, col, row, true));
        else out.push_back(mouseEvent(code, col, row, false));
        return Parse::Done;
    }
    std::size_t i = 2;
    const bool sgr = i < s.size() && s[i] == '<';
    if (sgr) ++i;
    // Starts with one 0, so params[0] exists even for a sequence without numbers, such as ESC [ A.
    std::vector<int> params{0};
    for (; i < s.size(); ++i) {
        const char c = s[i];
        if (c >= '0' && c <= '9') {
            params.back() = params.back() * 10 + (c - '0');
            // Keeps the multiplication from overflowing an int. `used` is still 0 here, so decode
            // drops only the ESC and reads the rest as ordinary bytes.
            if (params.back() > 100000) return Parse::Invalid;
        } else if (c == ';') {
            params.push_back(0);
        } else if (c >= 0x40 && c <= 0x7e) {
            // Set before the sequence is recognised, so an unknown one is swallowed whole and
            // doesn't show up as typed text.
            used = i + 1;
            if (sgr) {
                if ((c != 'M' && c != 'm') || params.size() != 3) return Parse::Done;
                if ((params[0] & 32) && !isDrag(params[0])) return Parse::Done;
                // ESC [<0;5;3M is a press of button 0 at column 4, row 2; a final m makes it a
                // release.
                out.push_back(mouseEvent(params[0], params[1] - 1, params[2] - 1, c == 'm'));
                return Parse::Done;
            }
            // ESC [1;5C has 5 as its second parameter, so it is VK_RIGHT with ctrl.
            const Modifiers m = modifiersOf(params.size() > 1 ? params[1] : 1);
            if (c == '~') {
                for (const Tilde& t : kTildes)
                    if (t.number == params[0]) {
                        out.push_back(keyEvent(t.key, m));
                        break;
                    }
                return Parse::Done;
            }
            for (const Final& f : kLetters)
                if (f.letter == c) {
                    Modifiers km = m;
                    if (c == 'Z') km.shift = true;  // back tab
                    if (f.key != "VK_CLEAR") out.push_back(keyEvent(f.key, km));
                    break;
                }
            return Parse::Done;
        } else if (c < 0x20 || c > 0x7e) {
            // Leaves the offending byte unread, so an ESC that starts a new sequence here isn't
            // lost.
            used = i;
            return Parse::Invalid;
        }
    }
    return Parse::Incomplete;
}

enum class Match { None, Partial, Whole };

// The longest of the terminal's sequences at the front of `s`, or whether `s` is the start of
// one of them.
Match terminalKey(std::string_view s, const KeyTable& table, const KeySequence*& found) {
    found = nullptr;
    bool partial = false;
    for (const KeySequence& k : table) {
        if (s.size() >= k.bytes.size()) {
            if (s.substr(0, k.bytes.size()) == k.bytes && (!found || k.bytes.size() > found->bytes.size())) found = &k;
        } else if (std::string_view(k.bytes).substr(0, s.size()) == s) {
            partial = true;
        }
    }
    // A whole match wins over a longer sequence that has only begun, so decode doesn't wait for
    // that one.
    return found ? Match::Whole : partial ? Match::Partial : Match::None;
}

}  // namespace

std::vector<TermEvent> decode(std::string& bytes, bool idle, const KeyTable& terminal) {
    std::vector<TermEvent> out;
    std::size_t at = 0;
    while (at < bytes.size()) {
        // A view into `bytes`, so the buffer must not change until the loop is over.
        const std::string_view s(bytes.data() + at, bytes.size() - at);
        const auto b = static_cast<unsigned char>(s[0]);
        if (b == static_cast<unsigned char>(kEsc) && !terminal.empty()) {
            const KeySequence* k = nullptr;
            const Match m = terminalKey(s, terminal, k);
            // When idle, an unfinished match goes on to the general rules below, where a lone ESC
            // becomes the Escape key.
            if (m == Match::Partial && !idle) break;
            if (m == Match::Whole) {
                out.push_back(keyEvent(k->key, k->modifiers));
                at += k->bytes.size();
                continue;
            }
        }
        if (b != static_cast<unsigned char>(kEsc)) {
            TermEvent e;
            if (plainKey(b, e)) {
                out.push_back(e);
                ++at;
                continue;
            }
            // Any other character typed, a multi-byte one whole, is text for a search line.
            const std::size_t want = b >= 0xf0 ? 4 : b >= 0xe0 ? 3 : b >= 0xc0 ? 2 : 1;
            std::size_t len = 1;
            while (len < want && len < s.size() && (static_cast<unsigned char>(s[len]) >> 6) == 2) ++len;
            if (len < want && len == s.size() && !idle) break;  // the rest is on its way
            // Stray continuation bytes, control bytes and broken characters fail this test and are
            // skipped without an event.
            if (len == want && (b >= 0xc0 || (b > 0x20 && b < 0x7f))) {
                e.kind = TermEvent::Kind::Text;
                e.text = std::string(s.substr(0, len));
                out.push_back(e);
            }
            at += len;
            continue;
        }
        if (s.size() == 1) {
            // A lone ESC may be the start of a sequence; only silence after it shows that it was
            // the key.
            if (!idle) break;
            out.push_back(keyEvent("VK_ESCAPE"));
            ++at;
            continue;
        }
        std::size_t used = 0;
        if (s[1] == '[') {
            const Parse p = parseCsi(s, used, out);
            if (p == Parse::Incomplete) {
                if (!idle) break;
                at = bytes.size();  // a sequence cut short for good
                continue;
            }
            // At least one byte is skipped, or the loop would stay on the same ESC for ever.
            at += p == Parse::Invalid ? std::max<std::size_t>(used, 1) : used;
            continue;
        }
        if (s[1] == 'O') {
            // SS3: the keypad's application mode and the first function keys.
            if (s.size() < 3) {
                if (!idle) break;
                at = bytes.size();
                continue;
            }
            for (const Final& f : kLetters)
                if (f.letter == s[2] && f.key != "VK_CLEAR" && f.letter != 'Z') out.push_back(keyEvent(f.key));
            // All three bytes go, even when the letter is unknown.
            at += 3;
            continue;
        }
        if (s[1] == kEsc) {
            out.push_back(keyEvent("VK_ESCAPE"));
            // Only the first ESC is used up, as the second may start its own sequence: ESC ESC [ A
            // is Escape, then Up.
            ++at;
            continue;
        }
        // Escape before a plain key is that key with Alt.
        TermEvent e;
        if (plainKey(static_cast<unsigned char>(s[1]), e)) {
            e.modifiers.alt = true;
            out.push_back(e);
        }
        at += 2;
    }
    bytes.erase(0, at);
    return out;
}

std::string keyBytes(std::string_view vk, Modifiers m) {
    // The reverse of modifiersOf: ctrl alone gives 5.
    const int param = 1 + (m.shift ? 1 : 0) + (m.alt ? 2 : 0) + (m.ctrl ? 4 : 0);
    const std::string esc(1, kEsc);
    if (vk == "VK_TAB") return m.shift ? esc + "[Z" : "\t";
    if (vk == "VK_RETURN") return "\r";
    if (vk == "VK_SPACE") return " ";
    if (vk == "VK_BACK") return "\x7f";
    if (vk == "VK_ESCAPE") return esc;
    if (const char c = keys::characterOf(vk)) {
        std::string out;
        // Ctrl wins over Shift: Ctrl+C is 'C' - 'A' + 1 = 3. Digits are sent as they are under
        // both.
        if (m.ctrl && c >= 'A' && c <= 'Z') out = std::string(1, static_cast<char>(c - 'A' + 1));
        else if (c >= 'A' && c <= 'Z') out = std::string(1, m.shift ? c : static_cast<char>(c - 'A' + 'a'));
        else out = std::string(1, c);
        return m.alt ? esc + out : out;
    }
    // Plain F1 is ESC O P, but with shift it is ESC [1;2P, since only the CSI form carries a
    // modifier.
    for (const Final& f : kLetters)
        if (f.key == vk && f.letter != 'Z')
            return param > 1 ? esc + "[1;" + std::to_string(param) + f.letter : esc + (f.letter >= 'P' ? "O" : "[") + f.letter;
    for (const Tilde& t : kTildes)
        if (t.key == vk)
            return esc + "[" + std::to_string(t.number) + (param > 1 ? ";" + std::to_string(param) : "") + "~";
    // Empty for a key that has no byte form here.
    return {};
}

std::string mouseBytes(bool press, int col, int row) {
    // Takes positions from 0 and sends them from 1, as parseCsi expects: column 4, row 2 becomes
    // 5;3. The button is always 0, without modifiers.
    return std::string(1, kEsc) + "[<0;" + std::to_string(col + 1) + ";" + std::to_string(row + 1) + (press ? "M" : "m");
}

}  // namespace qx::terminal
