// The screen as the display composes it: a grid of cells, each a character with its attributes
// and colour. The whole screen is composed here and then handed to the terminal, which sends
// only the cells that changed; the grid is also what a test or a snapshot reads back.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "layout.hpp"
#include "qx/values.hpp"

namespace qx::terminal {

// The combining marks a cell holds on its character, at most this many; more are dropped.
inline constexpr std::size_t kMarksPerCell = 3;

// One for every place on the screen, so its attributes and colour take a byte each, which holds
// every one of tty.hpp.
struct Cell {
    Cell() = default;
    Cell(char32_t c, unsigned a, int k, bool t)
        : ch(c), attributes(static_cast<std::uint8_t>(a)), colour(static_cast<std::uint8_t>(k)), tail(t) {}
    char32_t ch = U' ';
    std::uint8_t attributes = 0;
    std::uint8_t colour = 0;
    bool tail = false;  // the second cell of a wide character
    char32_t marks[kMarksPerCell] = {};  // combining marks on ch, the unused ones 0
};

class Grid {
public:
    void reset(int cols, int rows);
    int cols() const { return cols_; }
    int rows() const { return rows_; }
    const Cell& at(int col, int row) const { return cells_[static_cast<std::size_t>(row * cols_ + col)]; }

    void put(int col, int row, char32_t c, unsigned attributes = 0, int colour = 0, const CellRect* clip = nullptr);
    // Writes a text from a cell onwards, cut off at the edges of `clip`; returns the cells used.
    // A combining mark goes onto the character before it, a tab is spaces to the next tab stop.
    int text(int col, int row, std::string_view s, unsigned attributes, int colour, const CellRect& clip);
    void fill(const CellRect& r, char32_t c, unsigned attributes, const CellRect& clip);
    void addAttributes(const CellRect& r, unsigned attributes, const CellRect& clip);
    // A line box along the edge of r.
    void frame(const CellRect& r, bool unicode, unsigned attributes, const CellRect& clip);
    CellRect all() const { return {0, 0, cols_, rows_}; }

    // Row by row in UTF-8, without the blanks at the end of each row.
    std::vector<std::string> lines(const CellRect& r) const;

private:
    int cols_ = 0, rows_ = 0;
    std::vector<Cell> cells_;
};

CellRect intersect(const CellRect& a, const CellRect& b);
std::string encodeUtf8(char32_t c);

}  // namespace qx::terminal
