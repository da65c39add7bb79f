/*
 * Composes a screen as a row-major array of cells and reads it back as UTF-8 text. A new grid has
 * no cells, so reset has to size it before anything can be drawn. Characters enter through put,
 * which text, fill and frame call for each cell. Combining marks and added attributes are written
 * straight into the cells, so text and addAttributes do their own bounds checks first. Coordinates
 * start at 0, and what falls outside the clip or the grid is dropped.
 */
#include "grid.hpp"

#include <algorithm>

#include "text.hpp"

namespace qx::terminal {

// Rectangles that don't meet give a size of 0, not a negative one, so loops over the result simply
// don't run. For example {0,0,10,5} and {8,3,6,6} give {8,3,2,2}.
CellRect intersect(const CellRect& a, const CellRect& b) {
    const int l = std::max(a.col, b.col), t = std::max(a.row, b.row);
    const int r = std::min(a.right(), b.right()), btm = std::min(a.bottom(), b.bottom());
    return {l, t, std::max(0, r - l), std::max(0, btm - t)};
}

std::string encodeUtf8(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xc0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3f));
    } else if (c < 0x10000) {
        // U+2500 takes this branch and becomes e2 94 80: the top 4 bits, then two groups of 6.
        out += static_cast<char>(0xe0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (c & 0x3f));
    } else {
        out += static_cast<char>(0xf0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3f));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (c & 0x3f));
    }
    return out;
}

void Grid::reset(int cols, int rows) {
    cols_ = std::max(0, cols);
    rows_ = std::max(0, rows);
    // Replaces every cell, so nothing drawn before survives, even when the size stays the same.
    cells_.assign(static_cast<std::size_t>(cols_ * rows_), Cell{});
}

void Grid::put(int col, int row, char32_t c, unsigned attributes, int colour, const CellRect* clip) {
    const CellRect bounds = clip ? intersect(*clip, all()) : all();
    const int width = std::max(1, charWidth(c));
    // Both cells of a wide character must fit, or none of it is drawn: at column 79 of 80 it would
    // need column 80.
    if (!bounds.contains(col, row) || !bounds.contains(col + width - 1, row)) return;
    Cell& cell = cells_[static_cast<std::size_t>(row * cols_ + col)];
    // Half of a wide character left behind would be drawn as garbage.
    if (cell.tail && col > 0) cells_[static_cast<std::size_t>(row * cols_ + col - 1)] = Cell{};
    // A whole new cell also clears the marks of the character that stood here.
    cell = Cell{c, attributes, colour, false};
    if (width == 2) cells_[static_cast<std::size_t>(row * cols_ + col + 1)] = Cell{U' ', attributes, colour, true};
}

int Grid::text(int col, int row, std::string_view s, unsigned attributes, int colour, const CellRect& clip) {
    int used = 0;
    const CellRect bounds = intersect(clip, all());
    for (char32_t c : decodeUtf8(s)) {
        if (c == U'\t') {
            // Tab stops count from the start of the text, not from the screen's left edge. A tab
            // that is already on a stop moves a full kTabCells on.
            const int stop = (used / kTabCells + 1) * kTabCells;
            for (; used < stop; ++used) put(col + used, row, U' ', attributes, colour, &clip);
            continue;
        }
        const int w = charWidth(c);
        if (w > 0) {
            put(col + used, row, c, attributes, colour, &clip);
            // Grows even when put dropped the character, so the result is the full width of the
            // text, not just the visible part.
            used += w;
            continue;
        }
        // A mark goes with the character whose cell it follows, when that cell was drawn here.
        if (!isCombining(c) || used == 0) continue;
        int at = col + used - 1;
        if (!bounds.contains(at, row)) continue;
        // After a wide character at column 4, `at` is 5, its tail; the marks belong to the head at
        // 4.
        if (cells_[static_cast<std::size_t>(row * cols_ + at)].tail) --at;
        for (char32_t& m : cells_[static_cast<std::size_t>(row * cols_ + at)].marks)
            if (m == 0) {
                m = c;
                break;
            }
    }
    return used;
}

void Grid::fill(const CellRect& r, char32_t c, unsigned attributes, const CellRect& clip) {
    const CellRect a = intersect(intersect(r, clip), all());
    for (int y = a.row; y < a.bottom(); ++y)
        for (int x = a.col; x < a.right(); ++x) put(x, y, c, attributes);
}

void Grid::addAttributes(const CellRect& r, unsigned attributes, const CellRect& clip) {
    const CellRect a = intersect(intersect(r, clip), all());
    // Only adds bits; characters, colours and attributes already set stay.
    for (int y = a.row; y < a.bottom(); ++y)
        for (int x = a.col; x < a.right(); ++x) cells_[static_cast<std::size_t>(y * cols_ + x)].attributes |= static_cast<std::uint8_t>(attributes);
}

void Grid::frame(const CellRect& r, bool unicode, unsigned attributes, const CellRect& clip) {
    if (r.cols < 2 || r.rows < 2) return;
    const char32_t h = unicode ? U'\u2500' : U'-', v = unicode ? U'\u2502' : U'|';
    const char32_t tl = unicode ? U'\u250c' : U'+', tr = unicode ? U'\u2510' : U'+';
    const char32_t bl = unicode ? U'\u2514' : U'+', br = unicode ? U'\u2518' : U'+';
    // The sides leave out the corners, which come last. Each put clips for itself because cutting
    // r down first would move the edges inwards to the clip.
    for (int x = r.col + 1; x < r.right() - 1; ++x) {
        put(x, r.row, h, attributes, 0, &clip);
        put(x, r.bottom() - 1, h, attributes, 0, &clip);
    }
    for (int y = r.row + 1; y < r.bottom() - 1; ++y) {
        put(r.col, y, v, attributes, 0, &clip);
        put(r.right() - 1, y, v, attributes, 0, &clip);
    }
    put(r.col, r.row, tl, attributes, 0, &clip);
    put(r.right() - 1, r.row, tr, attributes, 0, &clip);
    put(r.col, r.bottom() - 1, bl, attributes, 0, &clip);
    put(r.right() - 1, r.bottom() - 1, br, attributes, 0, &clip);
}

std::vector<std::string> Grid::lines(const CellRect& r) const {
    std::vector<std::string> out;
    const CellRect a = intersect(r, all());
    for (int y = a.row; y < a.bottom(); ++y) {
        std::string line;
        for (int x = a.col; x < a.right(); ++x) {
            const Cell& c = at(x, y);
            // The head already gave the whole wide character; the blank in its tail would add a
            // space.
            if (c.tail) continue;
            line += encodeUtf8(c.ch);
            for (char32_t m : c.marks)
                if (m != 0) line += encodeUtf8(m);
        }
        while (!line.empty() && line.back() == ' ') line.pop_back();
        // A blank row still adds an empty string, so entry i is row a.row + i.
        out.push_back(std::move(line));
    }
    return out;
}

}  // namespace qx::terminal
