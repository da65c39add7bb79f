// The library's sorted merge of two string arrays. Only the library's own routines call it; it
// is not part of the interface that applications reach through a handle.
#pragma once

#include <iterator>
#include <type_traits>
#include <utility>
#include <vector>

#include "item_range.hpp"
#include "qx/values.hpp"

namespace qx::utils {

// Fills target with the items of source1 and source2 in one pass, taking at each step the lesser
// of the two front items. The comparison is strict, so on a tie source2's item goes first. Inputs
// are never sorted: only the front items are compared. Whatever target held is lost. A result of
// more than 32,767 items is outside the routine's range and leaves target as it was. The three
// arrays must be different ones, as every caller passes them.
void qx_mergeArrays(const listArray& source1, const listArray& source2, listArray& target);

namespace detail {

// An element to put into the result: moved out of an array the caller gives up (non-const),
// copied from one it keeps (const).
template <class Item>
decltype(auto) take(Item& item) {
    if constexpr (std::is_const_v<Item>)
        return static_cast<const Item&>(item);
    else
        return std::move(item);
}

// Appends [from, to) to out, moving or copying each element as take() would.
template <class Out, class Iterator>
void appendRest(Out& out, Iterator from, Iterator to) {
    if constexpr (std::is_const_v<std::remove_reference_t<decltype(*from)>>)
        out.insert(out.end(), from, to);
    else
        out.insert(out.end(), std::make_move_iterator(from), std::make_move_iterator(to));
}

// The pass of every merge of the library: appends to out, sized for the result already, the items
// of s1 and s2, taking at each step the lesser of the two front items, moved or copied as take()
// would. The comparison is strict, so on a tie s2's item goes first.
template <class Out, class Items1, class Items2>
void mergeFronts(Items1& s1, Items2& s2, Out& out) {
    auto i1 = s1.begin(), end1 = s1.end();
    auto i2 = s2.begin(), end2 = s2.end();
    while (i1 != end1 && i2 != end2) {
        if (*i1 < *i2)
            out.emplace_back(take(*i1++));
        else
            out.emplace_back(take(*i2++));
    }
    // The rest of either array in one go: a range insert checks the capacity once, not per item.
    appendRest(out, i1, end1);
    appendRest(out, i2, end2);
}

// The merge of two arrays, for the routines that merge arrays local to the call and can let their
// strings move instead of being copied. Source and target must be different arrays.
template <class Array1, class Array2>
void mergeInto(Array1& source1, Array2& source2, listArray& target) {
    auto& s1 = source1.items();
    auto& s2 = source2.items();
    if (!withinRange(static_cast<std::int64_t>(s1.size()) + static_cast<std::int64_t>(s2.size()))) return;

    // What the target held goes first, so that it and the result are never in memory together.
    std::vector<String>().swap(target.items());
    // The result is built in a vector of this call's own: the compiler knows that its new buffer
    // overlaps nothing else, and keeps the pass's places in registers, where writing into the
    // caller's target made the pass about a fifth slower for short texts. Sized once for the whole
    // result, so the pass never reallocates.
    std::vector<String> out;
    out.reserve(s1.size() + s2.size());
    mergeFronts(s1, s2, out);
    target.items() = std::move(out);
}

}  // namespace detail
}  // namespace qx::utils
