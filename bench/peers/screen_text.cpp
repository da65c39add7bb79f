#include "screen_text.hpp"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <tuple>

namespace qxpeers {

namespace {

// The length of the UTF-8 sequence that starts with byte c (1 for a stray continuation byte).
std::size_t sequenceLength(unsigned char c) {
    if (c >= 0xf0) return 4;
    if (c >= 0xe0) return 3;
    if (c >= 0xc0) return 2;
    return 1;
}

bool isWordCell(const std::string& glyph) {
    return glyph.size() == 1 && std::isalnum(static_cast<unsigned char>(glyph[0]));
}

// The words of a plain line (runs of ASCII letters and digits) by the column of their first cell.
std::map<std::size_t, std::string> words(const std::string& line) {
    std::map<std::size_t, std::string> out;
    std::size_t column = 0, start = 0;
    std::string word;
    for (std::size_t i = 0; i < line.size(); ++column) {
        const std::string glyph = line.substr(i, sequenceLength(static_cast<unsigned char>(line[i])));
        i += glyph.size();
        if (isWordCell(glyph)) {
            if (word.empty()) start = column;
            word += glyph;
        } else if (!word.empty()) {
            out[start] = std::move(word);
            word.clear();
        }
    }
    if (!word.empty()) out[start] = std::move(word);
    return out;
}

// What SGR sequences set: colours as given (palette index, or 256 + 24-bit value) and the flags
// by their SGR number.
struct Attributes {
    long fg = -1, bg = -1;
    unsigned flags = 0;
    bool operator==(const Attributes&) const = default;
};

void applySgr(const std::string& parameters, Attributes& a) {
    std::vector<long> p;
    for (std::size_t i = 0; i <= parameters.size();) {
        const std::size_t end = std::min(parameters.find_first_of(";:", i), parameters.size());
        p.push_back(std::atol(parameters.substr(i, end - i).c_str()));
        i = end + 1;
    }
    for (std::size_t i = 0; i < p.size(); ++i) {
        const long v = p[i];
        if (v == 0) {
            a = {};
        } else if (v >= 1 && v <= 9) {
            a.flags |= 1u << v;
        } else if (v == 22) {
            a.flags &= ~((1u << 1) | (1u << 2));
        } else if (v >= 23 && v <= 29) {
            a.flags &= ~(1u << (v - 20));
        } else if ((v >= 30 && v <= 37) || (v >= 90 && v <= 97)) {
            a.fg = v >= 90 ? v - 90 + 8 : v - 30;
        } else if ((v >= 40 && v <= 47) || (v >= 100 && v <= 107)) {
            a.bg = v >= 100 ? v - 100 + 8 : v - 40;
        } else if (v == 39) {
            a.fg = -1;
        } else if (v == 49) {
            a.bg = -1;
        } else if ((v == 38 || v == 48) && i + 1 < p.size()) {
            long colour = -1;
            if (p[i + 1] == 5 && i + 2 < p.size()) {
                colour = p[i + 2];
                i += 2;
            } else if (p[i + 1] == 2 && i + 4 < p.size()) {
                colour = 256 + ((p[i + 2] << 16) | (p[i + 3] << 8) | p[i + 4]);
                i += 4;
            }
            (v == 38 ? a.fg : a.bg) = colour;
        }
    }
}

struct Cell {
    std::string glyph = " ";
    Attributes attributes;
    bool operator==(const Cell&) const = default;
};

std::vector<Cell> cells(const std::string& line) {
    std::vector<Cell> out;
    Attributes current;
    for (std::size_t i = 0; i < line.size();) {
        if (line[i] == '\x1b') {
            if (i + 1 < line.size() && line[i + 1] == '[') {
                std::size_t end = i + 2;
                while (end < line.size() && (line[end] < 0x40 || line[end] > 0x7e)) ++end;
                if (end < line.size() && line[end] == 'm') applySgr(line.substr(i + 2, end - i - 2), current);
                i = end + 1;
            } else {
                i += 2;
            }
            continue;
        }
        const std::size_t n = sequenceLength(static_cast<unsigned char>(line[i]));
        out.push_back({line.substr(i, n), current});
        i += n;
    }
    return out;
}

}  // namespace

bool showsFirstItems(const std::vector<std::string>& lines) {
    for (std::size_t row = 0; row + 2 < lines.size(); ++row) {
        for (const auto& [column, word] : words(lines[row])) {
            if (word != "1") continue;
            const auto second = words(lines[row + 1]), third = words(lines[row + 2]);
            const auto two = second.find(column), three = third.find(column);
            if (two != second.end() && two->second == "2" && three != third.end() && three->second == "3") return true;
        }
    }
    return false;
}

std::size_t changedCells(const std::vector<std::string>& before, const std::vector<std::string>& after) {
    std::size_t changed = 0;
    const Cell blank;
    for (std::size_t row = 0; row < std::max(before.size(), after.size()); ++row) {
        const std::vector<Cell> a = row < before.size() ? cells(before[row]) : std::vector<Cell>{};
        const std::vector<Cell> b = row < after.size() ? cells(after[row]) : std::vector<Cell>{};
        for (std::size_t column = 0; column < std::max(a.size(), b.size()); ++column) {
            const Cell& x = column < a.size() ? a[column] : blank;
            const Cell& y = column < b.size() ? b[column] : blank;
            changed += x == y ? 0 : 1;
        }
    }
    return changed;
}

}  // namespace qxpeers
