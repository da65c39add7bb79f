// What a display reads of the runtime: paints, the record of changes, list rows in view.
#include "node.hpp"
#include "qx/display.hpp"

namespace qx::view {

using detail::FormInstance;
using detail::Node;

namespace {

FormInstance* instanceOf(const Form& form) {
    Node* root = detail::nodeOf(form.root());
    return root ? root->form : nullptr;
}

}  // namespace

LongInt paintCount(const Form& form) {
    FormInstance* f = instanceOf(form);
    return f ? f->paints : 0;
}

std::vector<Change> changes(const Form& form, Reader reader) {
    FormInstance* f = instanceOf(form);
    return f ? f->changes.changes(reader) : std::vector<Change>{};
}

bool isDirty(const Form& form) {
    FormInstance* f = instanceOf(form);
    return f && f->dirty();
}

void notePainted(const Form& form) {
    FormInstance* f = instanceOf(form);
    if (!f) return;
    f->changes.acknowledge(Reader::Paint);
    ++f->paints;
}

void notePainted(const Form& form, const std::function<bool(const Change&)>& painted) {
    FormInstance* f = instanceOf(form);
    if (!f) return;
    f->changes.acknowledge(Reader::Paint, painted);
    ++f->paints;
    // What the paint left is the runtime's to ask for again, not the display's to remember.
    if (f->dirty()) detail::askForPaint(f);
}

void noteSeen(const Form& form) {
    if (FormInstance* f = instanceOf(form)) f->changes.acknowledge(Reader::Observer);
}

std::vector<UIObject> changedObjects(const Form& form) {
    std::vector<UIObject> objects;
    for (Change& c : changes(form)) objects.push_back(std::move(c.object));
    return objects;
}

ChangedRows changedRows(const UIObject& list) {
    for (const Change& c : changes(list.form()))
        if (c.object == list) return c.rows;
    return {};
}

std::string_view listItem(const UIObject& list, LongInt i) {
    Node* n = detail::nodeOf(list);
    if (!n || !n->holds(i)) return {};
    return n->items[static_cast<std::size_t>(i - 1)];
}

LongInt listTopRow(const UIObject& list) {
    Node* n = detail::nodeOf(list);
    return n ? n->topRow() : 0;
}

LongInt listVisibleRows(const UIObject& list) {
    Node* n = detail::nodeOf(list);
    return n ? n->visibleRows() : 0;
}

}  // namespace qx::view
