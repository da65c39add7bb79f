// Reading scripts: lines of user actions, and the values that `expect` compares.
#include "qx/script/reader.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>

#include "qx/keys.hpp"
#include "qx/script/stop.hpp"

namespace qx::script {

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view trim(std::string_view s) {
    while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
    return s;
}

// Reads a quoted string at the start of `s`; advances `s` past it.
std::optional<std::string> readString(std::string_view& s) {
    if (s.empty() || s.front() != '"') return std::nullopt;
    std::string out;
    std::size_t i = 1;
    while (i < s.size()) {
        const char c = s[i];
        if (c == '"') {
            s.remove_prefix(i + 1);
            return out;
        }
        if (c != '\\') {
            out += c;
            ++i;
            continue;
        }
        if (i + 1 >= s.size()) return std::nullopt;
        const char e = s[i + 1];
        i += 2;
        switch (e) {
            case '\\': out += '\\'; break;
            case '"': out += '"'; break;
            case 'n': out += '\n'; break;
            case 't': out += '\t'; break;
            case 'x': {
                if (i + 2 > s.size()) return std::nullopt;
                unsigned v = 0;
                auto r = std::from_chars(s.data() + i, s.data() + i + 2, v, 16);
                if (r.ec != std::errc() || r.ptr != s.data() + i + 2) return std::nullopt;
                out += static_cast<char>(v);
                i += 2;
                break;
            }
            default: return std::nullopt;
        }
    }
    return std::nullopt;
}

std::optional<long long> readInteger(std::string_view& s) {
    s = trim(s);
    long long v = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (r.ec != std::errc()) return std::nullopt;
    s.remove_prefix(static_cast<std::size_t>(r.ptr - s.data()));
    return v;
}

bool eat(std::string_view& s, char c) {
    s = trim(s);
    if (s.empty() || s.front() != c) return false;
    s.remove_prefix(1);
    return true;
}

[[noreturn]] void bad(int number, const std::string& why) {
    throw Stop{kExitUsage, "line " + std::to_string(number) + ": " + why};
}

// The first word of `s`, advancing past it.
std::string_view word(std::string_view& s) {
    s = trim(s);
    std::size_t n = 0;
    while (n < s.size() && !isSpace(s[n])) ++n;
    std::string_view w = s.substr(0, n);
    s.remove_prefix(n);
    return w;
}

// Reads one line. Its texts are views of `text`, or of `derived` for the text of a `type` line
// and the canonical value of an `expect` line.
Line parseLine(std::string_view text, int number, std::string& derived) {
    Line line;
    line.number = number;
    std::string_view rest = text;
    const std::string_view verb = word(rest);
    static const std::pair<std::string_view, Verb> verbs[] = {
        {"click", Verb::Click}, {"dblclick", Verb::DblClick}, {"press", Verb::Press},
        {"release", Verb::Release}, {"key", Verb::Key},       {"type", Verb::Type},
        {"search", Verb::Search},   {"pause", Verb::Pause},   {"close", Verb::Close},
        {"dismiss", Verb::Dismiss}, {"show", Verb::Show},     {"expect", Verb::Expect},
        {"snap", Verb::Snap},       {"scroll", Verb::Scroll}};
    bool known = false;
    for (auto& [name, v] : verbs)
        if (verb == name) {
            line.verb = v;
            known = true;
        }
    if (!known) bad(number, "unknown action '" + std::string(verb) + "'");

    switch (line.verb) {
        case Verb::Click:
        case Verb::DblClick:
        case Verb::Press:
        case Verb::Release: {
            line.object = word(rest);
            if (line.object.empty()) bad(number, std::string(verbName(line.verb)) + " needs an object");
            const std::string_view item = word(rest);
            if (!item.empty()) {
                std::string_view digits = item;
                auto n = readInteger(digits);
                if (!n || !digits.empty() || *n < 1 || *n > 1'000'000'000)
                    bad(number, "'" + std::string(item) + "' is not an item number");
                line.item = static_cast<LongInt>(*n);
            }
            break;
        }
        case Verb::Key: {
            line.key = word(rest);
            if (!keys::isKeyName(line.key)) bad(number, "unknown key '" + std::string(line.key) + "'");
            for (std::string_view m = word(rest); !m.empty(); m = word(rest)) {
                if (m == "shift") line.modifiers.shift = true;
                else if (m == "ctrl") line.modifiers.ctrl = true;
                else if (m == "alt") line.modifiers.alt = true;
                else bad(number, "unknown modifier '" + std::string(m) + "'");
            }
            break;
        }
        case Verb::Type: {
            rest = trim(rest);
            auto typed = readString(rest);
            if (!typed || typed->empty()) bad(number, "type needs a text in double quotes");
            for (char c : *typed) {
                Modifiers m;
                if (keyTyping(c, m).empty())
                    bad(number, "no key types '" + std::string(1, c) + "': only letters, digits and spaces can be typed");
            }
            derived = std::move(*typed);
            line.text = derived;
            break;
        }
        case Verb::Search: {
            rest = trim(rest);
            auto typed = readString(rest);
            if (!typed) bad(number, "search needs a text in double quotes");
            for (char c : *typed)
                if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
                    bad(number, "search types characters, not the control character " + quote(std::string(1, c)));
            derived = std::move(*typed);
            line.text = derived;
            break;
        }
        case Verb::Pause: {
            std::string_view digits = word(rest);
            const std::string what(digits);
            auto n = readInteger(digits);
            if (!n || !digits.empty() || *n < 0 || *n > 1'000'000'000)
                bad(number, "pause needs a number of milliseconds, not '" + what + "'");
            line.pause = std::chrono::milliseconds(*n);
            break;
        }
        case Verb::Close:
        case Verb::Dismiss: break;
        case Verb::Show:
        case Verb::Expect: {
            line.object = word(rest);
            if (line.object.empty()) bad(number, std::string(verbName(line.verb)) + " needs a path");
            if (line.verb == Verb::Expect) {
                auto v = canonicalValue(rest);
                if (!v) bad(number, "'" + std::string(trim(rest)) + "' is not a value");
                derived = std::move(*v);
                line.expected = derived;
                rest = {};
            }
            break;
        }
        case Verb::Snap: {
            line.file = word(rest);
            if (line.file.empty()) bad(number, "snap needs a file name");
            break;
        }
        case Verb::Scroll: {
            line.object = word(rest);
            if (line.object.empty()) bad(number, "scroll needs an object");
            std::string_view how = word(rest);
            const bool to = how == "to";
            if (to) how = word(rest);
            std::string_view digits = how;
            auto n = readInteger(digits);
            const long long low = to ? 1 : -1'000'000'000;
            if (!n || !digits.empty() || *n < low || *n > 1'000'000'000)
                bad(number, to ? "'" + std::string(how) + "' is not an item number"
                               : "scroll needs a number of rows or pages, or 'to' and an item number");
            line.scrollBy = to ? input::Scroll::ToRow : input::Scroll::Rows;
            line.amount = static_cast<LongInt>(to ? *n - 1 : *n);
            if (to) break;
            const std::string_view unit = word(rest);
            if (unit == "pages") line.scrollBy = input::Scroll::Pages;
            else if (!unit.empty() && unit != "rows") bad(number, "scroll counts rows or pages, not '" + std::string(unit) + "'");
            break;
        }
    }
    if (!trim(rest).empty()) bad(number, "unexpected '" + std::string(trim(rest)) + "'");
    return line;
}

}  // namespace

std::string_view verbName(Verb v) {
    switch (v) {
        case Verb::Click: return "click";
        case Verb::DblClick: return "dblclick";
        case Verb::Press: return "press";
        case Verb::Release: return "release";
        case Verb::Key: return "key";
        case Verb::Type: return "type";
        case Verb::Search: return "search";
        case Verb::Pause: return "pause";
        case Verb::Close: return "close";
        case Verb::Dismiss: return "dismiss";
        case Verb::Show: return "show";
        case Verb::Expect: return "expect";
        case Verb::Snap: return "snap";
        case Verb::Scroll: return "scroll";
    }
    return "";
}

// The key a person presses to type the character: a capital takes the shift key.
std::string keyTyping(char c, Modifiers& m) {
    if (c == ' ') return "VK_SPACE";
    m.shift = c >= 'A' && c <= 'Z';
    return keys::ofCharacter(c);
}

std::string quote(std::string_view s) {
    std::string out = "\"";
    for (char c : s) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\t': out += "\\t"; break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    static const char* hex = "0123456789abcdef";
                    out += "\\x";
                    out += hex[(c >> 4) & 0xf];
                    out += hex[c & 0xf];
                } else {
                    out += c;
                }
        }
    }
    return out + "\"";
}

std::optional<std::string> canonicalValue(std::string_view text) {
    std::string_view s = trim(text);
    if (s.empty()) return std::nullopt;
    std::string out;
    if (s.front() == '"') {
        auto str = readString(s);
        if (!str) return std::nullopt;
        out = quote(*str);
    } else if (s.front() == '[') {
        s.remove_prefix(1);
        out = "[";
        s = trim(s);
        if (!eat(s, ']')) {
            for (bool first = true;; first = false) {
                s = trim(s);
                auto str = readString(s);
                if (!str) return std::nullopt;
                if (!first) out += ", ";
                out += quote(*str);
                if (eat(s, ']')) break;
                if (!eat(s, ',')) return std::nullopt;
            }
        }
        out += "]";
    } else if (s.front() == '(') {
        s.remove_prefix(1);
        std::vector<long long> numbers;
        do {
            auto n = readInteger(s);
            if (!n) return std::nullopt;
            numbers.push_back(*n);
        } while (eat(s, ','));
        if (!eat(s, ')') || numbers.size() < 2 || numbers.size() > 3) return std::nullopt;
        out = "(";
        for (std::size_t i = 0; i < numbers.size(); ++i) out += (i ? ", " : "") + std::to_string(numbers[i]);
        out += ")";
    } else {
        static const std::string_view words[] = {"True",      "False",      "blank",    "SolidFrame",
                                                 "NoFrame",   "MouseWait",  "MouseArrow", "DarkGray",
                                                 "LightGray", "Black",      "White"};
        std::string_view w = word(s);
        for (auto known : words)
            if (w == known) out = std::string(w);
        if (out.empty()) {
            std::string_view digits = w;
            auto n = readInteger(digits);
            if (!n || !digits.empty()) return std::nullopt;
            out = std::to_string(*n);
        }
    }
    if (!trim(s).empty()) return std::nullopt;
    return out;
}

Line Script::operator[](std::size_t i) const {
    const Record& r = records_[i];
    Line line;
    line.number = r.number;
    line.verb = r.verb;
    line.object = std::string_view(texts_).substr(r.at, r.objectLength);
    const std::string_view rest = std::string_view(texts_).substr(r.at + r.objectLength, r.restLength);
    line.modifiers = Modifiers{(r.modifiers & 1) != 0, (r.modifiers & 2) != 0, (r.modifiers & 4) != 0};
    switch (r.verb) {
        case Verb::Click:
        case Verb::DblClick:
        case Verb::Press:
        case Verb::Release: line.item = r.amount; break;
        case Verb::Key: line.key = rest; break;
        case Verb::Type:
        case Verb::Search: line.text = rest; break;
        case Verb::Pause: line.pause = std::chrono::milliseconds(r.amount); break;
        case Verb::Expect: line.expected = rest; break;
        case Verb::Snap: line.file = rest; break;
        case Verb::Scroll:
            line.scrollBy = r.scrollBy;
            line.amount = r.amount;
            break;
        case Verb::Close:
        case Verb::Dismiss:
        case Verb::Show: break;
    }
    return line;
}

void Script::reserve(std::size_t lines, std::size_t bytes) {
    records_.reserve(lines);
    texts_.reserve(bytes);
}

void Script::addLine(std::string_view raw, int number) {
    // A comment is a whole line: '#' also begins the automatic names of objects.
    const std::string_view t = trim(raw);
    if (t.empty() || t.front() == '#') return;
    std::string derived;
    const Line line = parseLine(t, number, derived);
    std::string_view rest;
    switch (line.verb) {
        case Verb::Key: rest = line.key; break;
        case Verb::Type:
        case Verb::Search: rest = line.text; break;
        case Verb::Expect: rest = line.expected; break;
        case Verb::Snap: rest = line.file; break;
        default: break;
    }
    Record r;
    r.at = static_cast<std::uint32_t>(texts_.size());
    r.objectLength = static_cast<std::uint32_t>(line.object.size());
    r.restLength = static_cast<std::uint32_t>(rest.size());
    r.number = number;
    r.amount = line.verb == Verb::Pause    ? static_cast<std::int32_t>(line.pause.count())
               : line.verb == Verb::Scroll ? line.amount
                                           : line.item;
    r.scrollBy = line.scrollBy;
    r.verb = line.verb;
    r.modifiers = static_cast<std::uint8_t>((line.modifiers.shift ? 1 : 0) | (line.modifiers.ctrl ? 2 : 0) |
                                            (line.modifiers.alt ? 4 : 0));
    texts_.append(line.object).append(rest);
    records_.push_back(r);
}

Script parse(std::string_view text) {
    Script script;
    // No line takes more texts than it has characters, but for the few whose values are
    // written out longer; lines are at most one more than the text's line breaks.
    script.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1, text.size());
    int number = 0;
    while (!text.empty()) {
        const auto nl = text.find('\n');
        script.addLine(text.substr(0, nl), ++number);
        text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
    }
    return script;
}

Script parseFile(const std::string& path) {
    // Read with the descriptor's own calls, so that a read error is told from the end of the
    // file: a folder, a descriptor not open for reading or /proc/self/mem would pass for an
    // empty script otherwise.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) throw Stop{kExitUsage, "cannot read the script " + path + ": " + std::strerror(errno)};
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    // The lines are read as they come, so that the text itself is never held whole: a line
    // waits in `partial` only until its line break arrives.
    Script script;
    std::string partial;
    std::size_t total = 0;
    int number = 0;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw Stop{kExitUsage, "cannot read the script " + path + ": " + std::strerror(errno)};
        if (n == 0) break;
        total += static_cast<std::size_t>(n);
        if (total > kMaxScriptBytes)
            throw Stop{kExitUsage, "the script " + path + " is longer than 64 MiB, the most a script may be"};
        std::string_view chunk(buffer, static_cast<std::size_t>(n));
        for (auto nl = chunk.find('\n'); nl != std::string_view::npos; nl = chunk.find('\n')) {
            if (partial.empty()) {
                script.addLine(chunk.substr(0, nl), ++number);
            } else {
                partial.append(chunk.substr(0, nl));
                script.addLine(partial, ++number);
                partial.clear();
            }
            chunk.remove_prefix(nl + 1);
        }
        partial.append(chunk);
    }
    if (!partial.empty()) script.addLine(partial, ++number);
    return script;
}

}  // namespace qx::script
