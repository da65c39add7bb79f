// A form's page in character cells. Each axis is mapped on its own: the edges of every object
// keep their order, so every object keeps its place relative to the others and nothing overlaps
// that does not overlap in the design, while each object gets the cells it needs (a caption its
// characters, a list one row per item in view, a field room for its border). The twips between
// edges share what is left, at one scale for the whole axis, chosen as large as the terminal
// allows up to the natural size of a cell.
#pragma once

#include <utility>
#include <vector>

#include "qx/form.hpp"

namespace qx::terminal {

// The natural size of a cell in twips: one list item high, and half as wide, since a terminal's
// cells are about twice as tall as they are wide.
inline constexpr LongInt kTwipsPerRow = kListItemHeight;
inline constexpr LongInt kTwipsPerColumn = kListItemHeight / 2;

struct CellRect {
    int col = 0, row = 0, cols = 0, rows = 0;
    bool contains(int c, int r) const { return c >= col && r >= row && c < col + cols && r < row + rows; }
    int right() const { return col + cols; }
    int bottom() const { return row + rows; }
};

// One axis: twips edges, ascending, and the cell line each one falls on.
class Axis {
public:
    // "Cell line at b is at least `cells` after the cell line at a", for edges a < b.
    struct Need {
        LongInt a, b;
        int cells;
    };
    // Maps [0, length] onto at most `available` cells; false when the needs alone take more,
    // and then onto as few cells as the needs allow.
    bool fit(std::vector<LongInt> edges, const std::vector<Need>& needs, int available, LongInt naturalScale);
    int cells() const { return lines_.empty() ? 0 : lines_.back(); }
    // The cell line of an edge given to fit().
    int line(LongInt edge) const;
    // The twips coordinate that the centre of a cell stands for: it lies inside exactly the
    // objects drawn on that cell.
    LongInt pointAt(int cell) const;
    // The cell a twips coordinate falls on.
    int cellAt(LongInt t) const;

private:
    int solve(const std::vector<Need>& needs, double scale, std::vector<int>& lines) const;
    std::vector<LongInt> edges_;
    std::vector<int> lines_;
};

class FormLayout {
public:
    // Lays the page out in at most cols x rows cells; false when it cannot fit, and then in as
    // few as its objects allow, which a display shows part of at a time.
    bool build(const Form& form, int cols, int rows);
    int cols() const { return x_.cells(); }
    int rows() const { return y_.cells(); }
    // The cells of an object, relative to the page's top left cell; empty for one not laid out.
    CellRect cellsOf(const UIObject& o) const;
    // The page point in twips that a cell of the page stands for, for hit testing. Inside a list
    // it is the middle of the item drawn on that row, so that a click selects what it shows.
    Point pointAt(int col, int row) const;
    // The cell that shows a page point, for a scripted user who acts at a point: a cell of the
    // object under the point, whose own point lies in that object too.
    void cellOf(const Form& form, Point p, int& col, int& row) const;

private:
    Axis x_, y_;
    std::vector<std::pair<UIObject, CellRect>> cells_;  // in design order
    std::vector<UIObject> lists_;
};

}  // namespace qx::terminal
