// Drawing a form's objects into the grid from the runtime's object tree, each in the cells its
// layout gave it. Lists draw only the rows in view, so a list of any length costs the same.
#pragma once

#include "grid.hpp"
#include "layout.hpp"

namespace qx::terminal {

// Draws the page of `form` with its top left cell at (col, row) of the grid.
void paintPage(Grid& grid, const Form& form, const FormLayout& layout, int col, int row, bool unicode);

// The scroll bar of a list: there is one when its items do not fit, in its last column.
bool hasScrollBar(const UIObject& list);
// Where the thumb of a list's scroll bar of `cells` rows, its two arrows included, lies: `at`
// cells below the upper arrow, `size` cells long.
struct ScrollThumb {
    int at = 0;
    int size = 1;
};
ScrollThumb scrollThumbOf(const UIObject& list, int cells);

}  // namespace qx::terminal
