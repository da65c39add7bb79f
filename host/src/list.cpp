// The runtime's writes of list objects. Each changes the list's ListCore and notes in the form's
// record what it changed; the inline accessors of qx/object.hpp write a quiet list themselves,
// since a quiet list has nothing to note, and come here for every other write.
#include <algorithm>

#include "node.hpp"

namespace qx {

using detail::Node;

namespace detail {

void setCount(Node* n, LongInt count) {
    // A list longer than that could not say where its rows are in twips.
    if (count > kListCountMax) return;
    const auto size = static_cast<std::size_t>(std::max<LongInt>(0, count));
    if (n->items.size() == size) return;
    n->items.resize(size);
    n->fixTop();
    // The current item cannot outlive its position.
    if (n->selection > static_cast<LongInt>(size)) n->selection = 0;
    noteAllRows(n);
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

}  // namespace qx
