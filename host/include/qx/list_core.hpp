// A list object's state as the runtime keeps it, and what changed of any object since the readers
// of its form's record of changes last looked.
//
// The library's item loops read and write a list once per item through UIObject, whose accessors
// run inline on this state, with no call into the runtime, when there is nothing to note. That is
// the only reason it is in a public header: code outside the runtime goes through UIObject, and
// every write that has something to note goes through the runtime, which records it. Since
// modules compile this state in, its layout is part of the module interface (qx/module.hpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "qx/text.hpp"
#include "qx/values.hpp"

namespace qx {

// The height of one list item in twips. Every display and the list's own geometry use this one
// figure, so hit testing, scrolling and painting always agree.
inline constexpr LongInt kListItemHeight = 240;
// The most items a list object holds: the height of all of them in twips, its full size, must be
// a LongInt, and so must every scroll position within it. A longer count is refused.
inline constexpr LongInt kListCountMax = std::numeric_limits<LongInt>::max() / kListItemHeight;

namespace detail {

class ChangeRecord;
struct Layout;

// How many readers a form's record of changes has: the display's paint, and one more that looks
// more often than the display paints (qx::view::Reader).
inline constexpr std::size_t kChangeReaders = 2;

// What changed of one object since each reader of its form's record last acknowledged it: nothing,
// the object as a whole, all of a list's rows, or a list's items first..last (from 1). The form's
// ChangeRecord makes every transition and keeps the order in which objects first changed; this
// part lives in the object so that a write can tell at once whether it has anything to note.
//
//     transition    what it marks, for each reader
//     whole         the object, if it was not marked yet; its rows stay as they were
//     all rows      the object and all of its rows; single items are no longer noted
//     item i        the object and item i, unless all rows are marked already
//     count         as items first..last, and the count before, if the count had not changed
//                   since the reader last acknowledged
//     visibility    as all rows; but where the object is shown or hidden again as the reader
//                   last saw it, and nothing else of it changed since, nothing any more
//     acknowledge   nothing any more, for the reader that acknowledged
//
// So a face that an image button shows while it is pressed, and hides at the release, is no
// change to a reader that looks only after the release.
//
// quiet() holds exactly while every reader has all rows marked, and not by a change of visibility
// alone: nothing that happens to the list can add to what they will look at, so a write need note
// nothing. A mark of visibility alone may still go, so the writes after it are noted.
class ChangeState {
public:
    bool quiet() const { return quiet_; }

private:
    friend class ChangeRecord;
    friend struct Layout;
    struct Marks {
        bool marked = false;
        bool allRows = false;
        // The object was marked by showing or hiding it alone, and was seen `seenVisible`.
        bool byVisibility = false;
        bool seenVisible = false;
        LongInt first = 0;  // 0 while no single item is marked
        LongInt last = 0;
        LongInt countSeen = -1;  // the count the reader last saw, while it has changed since
    };
    // Each returns the readers, as bits, that had nothing marked before.
    unsigned noteWhole();
    unsigned noteAllRows();
    unsigned noteItem(LongInt item);
    // Items first..last; and where the count changed, from `countBefore`, that too (else -1).
    unsigned noteItems(LongInt first, LongInt last, LongInt countBefore);
    // The object is now `visible`, which it was not. `unmarked` gets the readers, as bits, whose
    // marks went because the object is back as they last saw it.
    unsigned noteVisibility(bool visible, unsigned& unmarked);
    void acknowledge(std::size_t reader);
    void settle();
    void check() const;

    bool quiet_ = false;  // first, beside the list's other fields that every write reads
    Marks marks_[kChangeReaders];
};

// The state of a list object that the library's item loops read and write once per item. Every
// node of a form is one, so that every object has its ChangeState; the rest is a list's.
struct ListCore {
    // The items as shared texts, so that reading one through the current item, and writing it
    // back, copies 24 bytes and never a string.
    std::vector<Text> items;
    LongInt selection = 0;
    // The scroll position, as two numbers: making an item current changes only the vertical
    // one, and a write of that alone does not wait for a read of the other.
    LongInt scrollX = 0;
    LongInt scrollY = 0;
    LongInt rows = 1;  // rows in view, fixed by the object's height
    // The first row in view, worked out from the scroll position and the count whenever either
    // changes (fixTop), so that making an item current, which the library does for every item it
    // reads or writes, needs no division and no clamps.
    LongInt top = 0;
    // How many items are less than the item before them: 0 exactly while the list is in order,
    // which tells the library at once that it may find an item's place by binary search. Every
    // write of the items keeps it up to date, putCurrent and the runtime's writes alike.
    LongInt descents = 0;
    ChangeState changes;

    Point scroll() const { return {scrollX, scrollY}; }
    // The first row in view: the scroll position, kept within what can be scrolled.
    LongInt topRow() const { return top; }
    void fixTop() {
        const LongInt count = static_cast<LongInt>(items.size());
        const LongInt maxTop = count > rows ? count - rows : 0;
        const LongInt fromScroll = scrollY / kListItemHeight;
        top = fromScroll < 0 ? 0 : fromScroll > maxTop ? maxTop : fromScroll;
    }
    // Whether pos is an item, 1..count. One unsigned test: 0 and negative positions wrap round to
    // more than any count.
    bool holds(LongInt pos) const { return static_cast<std::uint32_t>(pos) - 1u < items.size(); }
    // Scrolls just far enough to show that row (from 0), as a list box does. The new top row lies
    // within what can be scrolled either way, so it is the top that fixTop would work out from
    // the new scroll position. A count never exceeds kListCountMax, so the position fits.
    void follow(LongInt row) {
        if (row >= top + rows)
            scrollTo(row - rows + 1);
        else if (row < top)
            scrollTo(row);
    }
    void scrollTo(LongInt row) {
        top = row;
        scrollY = row * kListItemHeight;
    }

    // Whether the list is in order: no item is less than the one before it.
    bool inOrder() const { return descents == 0; }
    // The places where item i (from 0) or the one after it is less than the one before it, 0 to 2.
    LongInt descentsAround(std::size_t i) const {
        LongInt d = 0;
        if (i > 0 && items[i] < items[i - 1]) ++d;
        if (i + 1 < items.size() && items[i + 1] < items[i]) ++d;
        return d;
    }

    // Writes the current item, which there must be: a Text as it is, a string's bytes into a Text.
    // Every write of an item through the current item comes here, the runtime's and the inline
    // accessors' alike, so that the count of descents stays true.
    template <class T>
    void putCurrent(T&& v) {
        const auto i = static_cast<std::size_t>(selection - 1);
        descents -= descentsAround(i);
        if constexpr (std::is_same_v<std::remove_cvref_t<T>, Text>)
            items[i] = std::forward<T>(v);
        else
            items[i] = std::string_view(v);
        descents += descentsAround(i);
    }

    // The writes of the inline accessors, for a quiet list only: they change what the readers
    // will look at, but nothing of what they are to look at.
    void selectQuiet(LongInt pos) {
        if (!holds(pos)) [[unlikely]] {
            selection = 0;
            return;
        }
        selection = pos;
        follow(pos - 1);
    }
};

}  // namespace detail
}  // namespace qx
