// The runtime's writes of list objects. Each changes the list's ListCore and notes in the form's
// record what it changed; the inline accessors of qx/object.hpp write a quiet list themselves,
// since a quiet list has nothing to note, and come here for every other write. Every write of
// the items also keeps the list's count of descents, the places where an item is less than the
// one before it.
#include <algorithm>
#include <cstring>
#include <new>
#include <type_traits>

#include "node.hpp"

namespace qx {

using detail::Node;

namespace detail {

namespace {

using Items = std::vector<Text>;

// The descents among the places from..to: place i (from 1) is between items i - 1 and i (from 0),
// a descent where the second is less than the first. Places outside the list count for none.
LongInt descentsIn(const Items& v, std::size_t from, std::size_t to) {
    if (v.size() < 2) return 0;
    LongInt d = 0;
    for (std::size_t i = std::max<std::size_t>(from, 1), end = std::min(to, v.size() - 1); i <= end; ++i)
        if (v[i] < v[i - 1]) ++d;
    return d;
}

LongInt descentsOf(const Items& v) { return descentsIn(v, 1, v.size()); }

// Texts may move in memory as they are: a Text points at nothing inside itself, and a shared
// block counts its owners, not where they are, as Qt's containers take their relocatable types.
// So an erase or an insert moves the items after it as one block of memory, where the vector
// would move-assign them one by one, three times as long for a list of 32,767 items.
static_assert(std::is_nothrow_move_constructible_v<Text> && sizeof(Text) == 24);

void eraseAt(Items& v, std::size_t i) {
    v[i].~Text();
    std::memmove(static_cast<void*>(v.data() + i), static_cast<const void*>(v.data() + i + 1),
                 (v.size() - i - 1) * sizeof(Text));
    // The last place now holds the bytes of the item before it, which owns them: it becomes an
    // empty text without being destroyed, and goes.
    ::new (static_cast<void*>(&v.back())) Text();
    v.pop_back();
}

void insertAt(Items& v, std::size_t i, Text t) {
    v.emplace_back();
    std::memmove(static_cast<void*>(v.data() + i + 1), static_cast<const void*>(v.data() + i),
                 (v.size() - 1 - i) * sizeof(Text));
    // Place i holds the bytes that moved on to i + 1, which owns them now.
    ::new (static_cast<void*>(v.data() + i)) Text(std::move(t));
}

// After a write that changed the count from `before`, at item `first` and after: the top row
// follows, and the current item cannot outlive its position. The items from `first` on, up to the
// longer of the two counts, are to be looked at again, or every row where the list scrolled.
void countChanged(Node* n, LongInt before, LongInt first) {
    const LongInt top = n->top;
    const LongInt count = static_cast<LongInt>(n->items.size());
    n->fixTop();
    if (n->selection > count) n->selection = 0;
    noteCount(n, before, first, std::max(before, count));
    if (n->top != top) noteAllRows(n);
}

}  // namespace

void setCount(Node* n, LongInt count) {
    // A list longer than that could not say where its rows are in twips.
    if (count > kListCountMax) return;
    const auto size = static_cast<std::size_t>(std::max<LongInt>(0, count));
    Items& v = n->items;
    if (v.size() == size) return;
    if (size < v.size()) {
        n->descents -= descentsIn(v, size, v.size() - 1);
    } else if (!v.empty() && !v.back().empty()) {
        // New items are blank, less than a last item that is not.
        ++n->descents;
    }
    const auto before = static_cast<LongInt>(v.size());
    v.resize(size);
    countChanged(n, before, std::min(before, static_cast<LongInt>(size)) + 1);
}

void select(Node* n, LongInt pos) {
    const LongInt before = n->selection, top = n->top;
    const LongInt next = n->holds(pos) ? pos : 0;
    n->selection = next;
    if (next != 0) n->follow(next - 1);
    // Making the current item current again changes nothing, so nothing is painted for it.
    if (n->top != top)
        noteAllRows(n);
    else if (next != before)
        noteItems(n, before, next);
}

void writeCurrent(Node* n, Text v) {
    if (n->items[static_cast<std::size_t>(n->selection - 1)] == v) return;
    n->putCurrent(std::move(v));
    noteItems(n, n->selection);
}

void setScroll(Node* n, Point p) {
    if (n->scroll() == p) return;
    n->scrollX = p.x();
    n->scrollY = p.y();
    n->fixTop();
    noteAllRows(n);
}

void eraseItem(Node* n, LongInt pos) {
    if (!n->holds(pos)) return;
    Items& v = n->items;
    const auto i = static_cast<std::size_t>(pos - 1);
    n->descents -= n->descentsAround(i);
    if (i > 0 && i + 1 < v.size() && v[i + 1] < v[i - 1]) ++n->descents;
    eraseAt(v, i);
    countChanged(n, static_cast<LongInt>(v.size()) + 1, pos);
}

void insertItem(Node* n, LongInt pos, Text t) {
    Items& v = n->items;
    if (pos < 1 || pos > static_cast<LongInt>(v.size()) + 1 || static_cast<LongInt>(v.size()) >= kListCountMax) return;
    const auto i = static_cast<std::size_t>(pos - 1);
    if (i > 0 && i < v.size() && v[i] < v[i - 1]) --n->descents;
    insertAt(v, i, std::move(t));
    n->descents += n->descentsAround(i);
    countChanged(n, static_cast<LongInt>(v.size()) - 1, pos);
}

void replaceItems(Node* n, LongInt first, LongInt count, Items texts) {
    Items& v = n->items;
    const auto size = static_cast<std::int64_t>(v.size());
    if (first < 1 || count < 0 || first - 1 > size - count) return;
    if (size - count + static_cast<std::int64_t>(texts.size()) > kListCountMax) return;
    const auto at = static_cast<std::size_t>(first - 1);
    const auto n0 = static_cast<std::size_t>(count);
    const bool whole = at == 0 && n0 == v.size();

    if (texts.size() == n0) {
        // The same count: only the items whose text differs change, and only they are noted.
        std::size_t lo = 0, hi = n0;
        while (lo < hi && v[at + lo] == texts[lo]) ++lo;
        while (hi > lo && v[at + hi - 1] == texts[hi - 1]) --hi;
        if (lo == hi) return;
        if (whole) {
            v.swap(texts);
            n->descents = descentsOf(v);
        } else {
            n->descents -= descentsIn(v, at + lo, at + hi);
            std::move(texts.begin() + static_cast<std::ptrdiff_t>(lo), texts.begin() + static_cast<std::ptrdiff_t>(hi),
                      v.begin() + static_cast<std::ptrdiff_t>(at + lo));
            n->descents += descentsIn(v, at + lo, at + hi);
        }
        noteItems(n, static_cast<LongInt>(at + lo + 1), static_cast<LongInt>(at + hi));
        return;
    }

    if (whole) {
        v.swap(texts);
        n->descents = descentsOf(v);
    } else {
        // The places that change: those inside the range and the two at its ends.
        n->descents -= descentsIn(v, at, at + n0);
        const auto from = v.begin() + static_cast<std::ptrdiff_t>(at);
        v.erase(from, from + static_cast<std::ptrdiff_t>(n0));
        v.insert(v.begin() + static_cast<std::ptrdiff_t>(at), std::make_move_iterator(texts.begin()),
                 std::make_move_iterator(texts.end()));
        n->descents += descentsIn(v, at, at + texts.size());
    }
    countChanged(n, static_cast<LongInt>(size), first);
}

}  // namespace detail

void UIObject::setListCount(LongInt count) {
    Node* n = node();
    if (n && n->cls == ObjectClass::List) detail::setCount(n, count);
}

// The inline parts in the header have checked that this is a list object of an open form.
void UIObject::selectAndRecord(LongInt pos) { detail::select(node(), pos); }

void UIObject::writeAndRecord(Text v) { detail::writeCurrent(node(), std::move(v)); }

Point UIObject::scroll() const {
    Node* n = node();
    return n ? n->scroll() : Point{};
}

void UIObject::setScroll(Point p) {
    if (Node* n = node()) detail::setScroll(n, p);
}

Point UIObject::fullSize() const {
    Node* n = node();
    if (!n) return {};
    if (n->cls != ObjectClass::List) return {n->rect.width, n->rect.height};
    // No more than kListCountMax items, so their height is a LongInt.
    return {n->rect.width, static_cast<LongInt>(n->items.size()) * kListItemHeight};
}

void UIObject::eraseListItem(LongInt pos) {
    Node* n = node();
    if (n && n->cls == ObjectClass::List) detail::eraseItem(n, pos);
}

void UIObject::insertListItem(LongInt pos, Text item) {
    Node* n = node();
    if (n && n->cls == ObjectClass::List) detail::insertItem(n, pos, std::move(item));
}

void UIObject::replaceListItems(LongInt first, LongInt count, std::vector<Text> items) {
    Node* n = node();
    if (n && n->cls == ObjectClass::List) detail::replaceItems(n, first, count, std::move(items));
}

}  // namespace qx
