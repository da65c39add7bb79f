// How qxpick reads items and writes results (one a line, ended by NUL bytes, or joined by a
// separator of the caller's), and the choices it makes about them: the items chosen at the start
// leave the offered ones, and the answer can come in the order the items came in.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string_view>
#include <vector>

#include "qx/values.hpp"

namespace qx::qxpick {

// The most bytes read from one source of items: room for a full list of 32,767 items of 2 KiB
// each, and a bound on what an endless source such as /dev/zero costs before it is refused.
inline constexpr std::size_t kMaxSourceBytes = std::size_t{64} << 20;

// How reading a source of items ended.
struct ItemsRead {
    enum class End { Whole, Failed, TooMany, TooLong };
    End end = End::Whole;
    int error = 0;  // errno, when Failed
};

// Splits what the descriptor holds into items at each `separator` and appends them to `items`,
// reading no further than `room` more items or kMaxSourceBytes. A last item without its
// separator counts; with '\n' as the separator a "\r\n" ends a line too, so files written on
// other systems read the same.
ItemsRead readItems(int fd, char separator, std::size_t room, std::vector<String>& items);
// Writes each item followed by `terminator`; a failure shows in ferror(out).
void writeItems(std::FILE* out, const listArray& items, char terminator);
// Writes the items with `separator` between them and a newline after the last; nothing at all
// for no items.
void writeJoined(std::FILE* out, const listArray& items, std::string_view separator);

// The items offered and chosen at the start, and the order in which they all came in.
struct Lists {
    listArray available;
    listArray selected;
    // The offered items in the order given, then the chosen ones that were not among them; kept
    // only when asked for, since it is one more copy of every item.
    std::vector<String> arrival;
};
// Takes one offered item out for each item chosen at the start, the first one of that text still
// there, so that no item shows in both lists; a chosen item that was not offered stays chosen.
// The arrays are taken over, not copied, since they may hold tens of thousands of items.
Lists divide(listArray offered, listArray chosen, bool withArrival);
// The items of `chosen` in the order of `arrival`: each item takes the earliest place of its text
// that an earlier one of the same text has not taken.
listArray inArrivalOrder(const listArray& chosen, const std::vector<String>& arrival);

}  // namespace qx::qxpick
