// Drawing a form's objects into the grid from the runtime's object tree, each in the cells its
// layout gave it. Lists draw only the rows in view, so a list of any length costs the same.
#pragma once

#include "grid.hpp"
#include "layout.hpp"

namespace qx::terminal {

// Draws the page of `form` with its top left cell at (col, row) of the grid, only inside `view`
// (a terminal smaller than the page shows part of it).
void paintPage(Grid& grid, const Form& form, const FormLayout& layout, int col, int row, bool unicode,
               const CellRect& view);

// The scroll bar of a list: there is one when its items do not fit, in its last column.
bool hasScrollBar(const UIObject& list);
// Where the thumb of the scroll bar of a list drawn in `r` lies: its first row and its rows,
// between the arrows at either end; `track` rows are between them.
struct Thumb {
    int row = 0, rows = 1, track = 0;
    LongInt maxTop = 1;  // the last top row the list can be scrolled to, at least 1
};
Thumb thumbOf(const UIObject& list, const CellRect& r);

}  // namespace qx::terminal
