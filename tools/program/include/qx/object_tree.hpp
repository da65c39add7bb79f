// The object tree of an open form as a table, for people and scripts that need the names of its
// objects: what `formrun --objects` and `pickdemo --objects` print.
#pragma once

#include <iosfwd>

#include "qx/form.hpp"

namespace qx::program {

// Prints the form's title and page, then one row per object in design order, indented by how
// deep it sits: its name, class, rectangle in twips (relative to its container), its place in
// the tab order, a text object's caption, and the handlers and methods it has. Read from the open form, so it shows what
// the design built and the open handlers left.
void printObjectTree(const Form& form, std::ostream& out);

}  // namespace qx::program
