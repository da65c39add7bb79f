// How qxpick reads items and writes results (one a line, ended by NUL bytes, or joined by a
// separator of the caller's), and the choices it makes about them: the items chosen at the start
// leave the offered ones, and the answer can come in the order the items came in.
#pragma once

#include <iosfwd>
#include <string_view>
#include <vector>

#include "qx/values.hpp"

namespace qx::qxpick {

// Splits what `in` holds into items at each `separator`. A last item without its separator
// counts; with '\n' as the separator a "\r\n" ends a line too, so files written on other
// systems read the same.
listArray readItems(std::istream& in, char separator);
// Writes each item followed by `terminator`.
void writeItems(std::ostream& out, const listArray& items, char terminator);
// Writes the items with `separator` between them and a newline after the last; nothing at all
// for no items.
void writeJoined(std::ostream& out, const listArray& items, std::string_view separator);

// The items offered and chosen at the start, and the order in which they all came in.
struct Lists {
    listArray available;
    listArray selected;
    // The offered items in the order given, then the chosen ones that were not among them.
    std::vector<String> arrival;
};
// Takes one offered item out for each item chosen at the start, the first one of that text still
// there, so that no item shows in both lists; a chosen item that was not offered stays chosen.
Lists divide(const listArray& offered, const listArray& chosen);
// The items of `chosen` in the order of `arrival`: each item takes the earliest place of its text
// that an earlier one of the same text has not taken.
listArray inArrivalOrder(const listArray& chosen, const std::vector<String>& arrival);

}  // namespace qx::qxpick
