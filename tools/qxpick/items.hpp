// How qxpick reads items and writes results: one a line, or ended by NUL bytes.
#pragma once

#include <cstddef>
#include <cstdio>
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
// Writes each item followed by `separator`; a failure shows in ferror(out).
void writeItems(std::FILE* out, const listArray& items, char separator);

}  // namespace qx::qxpick
