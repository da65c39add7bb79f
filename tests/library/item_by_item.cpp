/*
 * Walks lists through their current item: item n is made current, then read or written. That moves
 * the user's place, so a ListPlace is taken before a walk and put back after it. Items that must
 * survive a rebuild are first copied into a vector, because writing goes over the positions they
 * are read from; rebuild then wraps the writing. Public routines hold repainting around helpers
 * that hold it again, so qx_setSmooth calls nest and each TRUE needs its FALSE on the same path.
 */
#include "item_by_item.hpp"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <type_traits>

#include "item_range.hpp"
#include "merge_arrays.hpp"
#include "qx/runtime.hpp"

namespace qx::utils::testing {

namespace {

// Only a to z change; other bytes, such as those of accented letters in UTF-8, pass through.
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

String upper(String s) {
    for (char& c : s) c = upper(c);
    return s;
}

// `folded` must already be in upper case, as only `text` is folded here: "aB" matches "AB" but not
// "ab". The length test comes first, so the loop stays inside both views.
bool equalsFolded(std::string_view text, std::string_view folded) {
    if (text.size() != folded.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (upper(text[i]) != folded[i]) return false;
    return true;
}

// Narrowing to 16 bits would wrap a larger number, so callers check the count with withinRange
// first. A 0 stays a real 0, distinct from the blank of a refused call.
SmallInt position(LongInt n) { return SmallInt(static_cast<std::int16_t>(n)); }

// The current item and scroll position before a routine went through the items; put back as
// they were, or within what the list holds now, with the horizontal scroll at 0.
struct ListPlace {
    LongInt position;
    Point scroll;

    static ListPlace of(const UIObject& list) { return {list.listSelection(), list.scroll()}; }
    void restore(UIObject& list) const {
        // The position goes first because making an item current scrolls the list, which would
        // undo a scroll set earlier.
        list.setListSelection(position);
        list.setScroll(scroll);
    }
    // Call this once the new items are written, since both limits are read from the list as it
    // stands. With position 5 and three items left, the third becomes current; position 0 stays 0.
    void restoreWithin(UIObject& list) const {
        list.setListSelection(std::min(list.listCount(), position));
        list.setScroll(Point(0, std::min(scroll.y(), list.fullSize().y())));
    }
};

// Lets readItems fill either kind of vector with one expression. The list is read at the moment of
// conversion, so the wanted item must still be current then.
template <class Item>
struct CurrentItem {
    const UIObject& list;
    operator Item() const {  // NOLINT: converts on purpose
        if constexpr (std::is_same_v<Item, Text>)
            return list.listText();
        else
            return list.listValue();
    }
};

// Each item written through the current item: the count first, then item by item.
template <class Items>
void writeItems(UIObject& list, Items& items) {
    const LongInt count = static_cast<LongInt>(items.size());
    list.setListCount(count);
    for (LongInt n = 1; n <= count; ++n) {
        // Has to come before the write, because setListValue goes to whichever item is current.
        list.setListSelection(n);
        list.setListValue(detail::take(items[static_cast<std::size_t>(n - 1)]));
    }
}

// The items but the one at index `skip`, written as writeItems writes.
void writeItemsWithout(UIObject& list, Texts& items, std::size_t skip) {
    const LongInt count = static_cast<LongInt>(items.size()) - 1;
    list.setListCount(count);
    for (LongInt n = 1; n <= count; ++n) {
        // `skip` counts from 0 while n counts from 1. With a, b, c and skip 1, n = 1 takes index 0
        // and n = 2 takes index 2, passing over b.
        const auto i = static_cast<std::size_t>(n - 1);
        list.setListSelection(n);
        list.setListValue(std::move(items[i < skip ? i : i + 1]));
    }
}

// The merge of the two arrays, written item by item as it is made: the front items compared, the
// second array's going first on a tie. The result is the position at which the second array's
// first item went, 0 when it has none.
template <class Items1, class Items2>
LongInt writeMerged(UIObject& list, Items1& s1, Items2& s2) {
    // Added in 64 bits so that the sum cannot overflow before it is checked. A total out of range
    // leaves the list empty.
    const std::int64_t total = static_cast<std::int64_t>(s1.size()) + static_cast<std::int64_t>(s2.size());
    if (!withinRange(total)) {
        list.setListCount(0);
        return 0;
    }
    list.setListCount(static_cast<LongInt>(total));
    auto i1 = s1.begin(), end1 = s1.end();
    auto i2 = s2.begin(), end2 = s2.end();
    LongInt firstOfSecond = 0;
    LongInt n = 1;
    // For {a, c} and {a, d}: the tie at n = 1 writes the second array's a, then come the first
    // array's a and c, and d is left for the last loop. Inputs that are not sorted are not sorted
    // here either.
    for (; i1 != end1 && i2 != end2; ++n) {
        list.setListSelection(n);
        if (*i1 < *i2) {
            list.setListValue(detail::take(*i1++));
        } else {
            // Tested before i2 moves on, while it still shows that nothing of the second array has
            // been written.
            if (i2 == s2.begin()) firstOfSecond = n;
            list.setListValue(detail::take(*i2++));
        }
    }
    // The first array ran out before the second was touched, so the second's first item lands at
    // n: {a, b} and {c} give 3, and an empty first array gives 1.
    if (i2 == s2.begin() && i2 != end2) firstOfSecond = n;
    for (; i1 != end1; ++n) {
        list.setListSelection(n);
        list.setListValue(detail::take(*i1++));
    }
    for (; i2 != end2; ++n) {
        list.setListSelection(n);
        list.setListValue(detail::take(*i2++));
    }
    return firstOfSecond;
}

}  // namespace

template <class Write>
void ItemByItemLibrary::rebuild(UIObject list, Write write) {
    setMouseShape(MouseShape::MouseWait);
    qx_setSmooth(true);
    // Taken before `write`, which moves the current item, and put back before repainting is
    // released.
    const ListPlace place = ListPlace::of(list);
    write(list);
    place.restoreWithin(list);
    qx_setSmooth(false);
    setMouseShape(MouseShape::MouseArrow);
}

template <class Items>
void ItemByItemLibrary::fillList(UIObject list, Items& items, bool merge) {
    rebuild(list, [&](UIObject& l) {
        if (merge) {
            Texts current;
            // The old items must be read before writeMerged sets the count and writes over them.
            // As the second array, `items` goes ahead of equal items already in the list.
            listToTexts(l, current);
            writeMerged(l, current, items);
        } else {
            writeItems(l, items);
        }
    });
}

template <class Item>
void ItemByItemLibrary::readItems(const UIObject& targetList, std::vector<Item>& out) {
    UIObject list = targetList;
    const LongInt count = list.listCount();
    // Returns before clear(), so `out` keeps its old contents when the count is out of range.
    if (!withinRange(count)) return;

    qx_setSmooth(true);
    const ListPlace place = ListPlace::of(list);
    out.clear();
    out.reserve(static_cast<std::size_t>(count));
    for (LongInt n = 1; n <= count; ++n) {
        list.setListSelection(n);
        out.emplace_back(CurrentItem<Item>{list});
    }
    place.restore(list);
    qx_setSmooth(false);
}

// A failed check is reported under the name qx_listToArray, whichever routine called, and leaves
// `out` as it was.
void ItemByItemLibrary::listToTexts(const UIObject& list, Texts& out) {
    if (!isList(list, "qx_listToArray")) return;
    readItems(list, out);
}

void ItemByItemLibrary::qx_listToArray(const UIObject& targetList, listArray& lArray) {
    if (!isList(targetList, "qx_listToArray")) return;
    readItems(targetList, lArray.items());
}

void ItemByItemLibrary::qx_arrayToList(const UIObject& targetList, const listArray& sourceArray,
                                       Logical clearListFlag) {
    if (!isList(targetList, "qx_arrayToList")) return;
    const std::int64_t count = targetList.listCount();
    const std::int64_t size = sourceArray.size();
    // When replacing, the old and new counts must each be in range; when merging, their sum must
    // be. Otherwise the list is left alone.
    if (!withinRange(clearListFlag ? std::max(count, size) : count + size)) return;
    fillList(targetList, sourceArray.items(), !clearListFlag);
}

void ItemByItemLibrary::qx_clearList(const UIObject& targetList) {
    if (!isList(targetList, "qx_clearList")) return;
    UIObject list = targetList;
    list.setScroll(Point(0, 0));
    list.setListCount(0);
}

void ItemByItemLibrary::qx_listToList(const UIObject& targetList, const UIObject& sourceList,
                                      Logical clearListFlag) {
    if (!isList(targetList, "qx_listToList", "The targetList UIObject")) return;
    if (!isList(sourceList, "qx_listToList", "The sourceList UIObject")) return;
    const std::int64_t targetCount = targetList.listCount();
    const std::int64_t sourceCount = sourceList.listCount();
    if (!withinRange(clearListFlag ? std::max(targetCount, sourceCount) : targetCount + sourceCount))
        return;

    UIObject list = targetList;
    setMouseShape(MouseShape::MouseWait);
    qx_setSmooth(true);
    const ListPlace place = ListPlace::of(list);
    Texts sourceItems;
    // Copied before the target is written, so source and target may be the same list: a, b merged
    // into itself gives a, a, b, b.
    listToTexts(sourceList, sourceItems);
    if (clearListFlag) {
        fillList(list, sourceItems, false);
    } else {
        Texts targetItems;
        listToTexts(list, targetItems);
        // The target's items are the second array here, so they go ahead of equal source items.
        rebuild(list, [&](UIObject& l) { writeMerged(l, sourceItems, targetItems); });
    }
    place.restoreWithin(list);
    qx_setSmooth(false);
    setMouseShape(MouseShape::MouseArrow);
}

SmallInt ItemByItemLibrary::qx_findItem(const UIObject& targetList, const String& searchValue,
                                        Logical ignoreCase) {
    if (!isList(targetList, "qx_findItem")) return {};
    UIObject list = targetList;
    const LongInt count = list.listCount();
    if (!withinRange(count)) return {};

    qx_setSmooth(true);
    const ListPlace place = ListPlace::of(list);
    LongInt found = 0;
    if (count > 0) {
        const String wanted = ignoreCase ? upper(searchValue) : String();
        // Stops at the first match: in b, a, B a search for "B" gives 3, or 1 when case is
        // ignored. No match leaves 0.
        for (LongInt n = 1; n <= count && found == 0; ++n) {
            list.setListSelection(n);
            const Text item = list.listText();
            const bool match = ignoreCase ? equalsFolded(item, wanted) : item == std::string_view(searchValue);
            if (match) found = n;
        }
    }
    place.restore(list);
    qx_setSmooth(false);
    return position(found);
}

String ItemByItemLibrary::qx_removeItem(const UIObject& targetList, SmallInt itemPosition) {
    if (!isList(targetList, "qx_removeItem")) return {};
    UIObject list = targetList;
    const LongInt count = list.listCount();
    if (!withinRange(count)) return {};

    qx_setSmooth(true);
    String removed;
    // A position of 0, below 0 or past the end changes nothing and gives an empty string.
    if (itemPosition.value() > 0 && itemPosition.value() <= count) {
        const ListPlace place = ListPlace::of(list);
        Texts items;
        listToTexts(list, items);
        removed = items[static_cast<std::size_t>(itemPosition.value() - 1)].str();
        rebuild(list, [&](UIObject& l) {
            writeItemsWithout(l, items, static_cast<std::size_t>(itemPosition.value() - 1));
        });
        place.restoreWithin(list);
    }
    qx_setSmooth(false);
    return removed;
}

SmallInt ItemByItemLibrary::qx_addItem(const UIObject& targetList, const String& itemToAdd) {
    if (!isList(targetList, "qx_addItem")) return {};
    UIObject list = targetList;
    if (!withinRange(std::int64_t{list.listCount()} + 1)) return {};

    qx_setSmooth(true);
    const ListPlace place = ListPlace::of(list);
    Texts items;
    listToTexts(list, items);
    Texts added;
    added.emplace_back(itemToAdd);
    LongInt at = 0;
    // As the second array, the new item goes before its equals: adding "c" to a, c gives 2.
    rebuild(list, [&](UIObject& l) { at = writeMerged(l, items, added); });
    // The list has grown, so the old position still exists, and this brings back the horizontal
    // scroll that rebuild set to 0. The number is kept, not the item: with c current in a, c,
    // adding "b" leaves b current.
    place.restore(list);
    qx_setSmooth(false);
    return position(at);
}

}  // namespace qx::utils::testing
