// How qxpick reads items and writes results: one a line, or ended by NUL bytes.
#pragma once

#include <iosfwd>

#include "qx/values.hpp"

namespace qx::qxpick {

// Splits what `in` holds into items at each `separator`. A last item without its separator
// counts; with '\n' as the separator a "\r\n" ends a line too, so files written on other
// systems read the same.
listArray readItems(std::istream& in, char separator);
// Writes each item followed by `separator`.
void writeItems(std::ostream& out, const listArray& items, char separator);

}  // namespace qx::qxpick
