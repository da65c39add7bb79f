// What a display reads of the runtime: paints, the changes since the last one, list rows in view.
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

bool isDirty(const Form& form) {
    FormInstance* f = instanceOf(form);
    return f && f->dirty;
}

void notePainted(const Form& form) {
    FormInstance* f = instanceOf(form);
    if (!f) return;
    for (Node* n : f->changedNodes) {
        n->changed = false;
        n->allRowsChanged = false;
        n->firstChanged = n->lastChanged = 0;
    }
    f->changedNodes.clear();
    f->dirty = false;
    ++f->paints;
}

std::vector<UIObject> changedObjects(const Form& form) {
    std::vector<UIObject> objects;
    if (FormInstance* f = instanceOf(form))
        for (Node* n : f->changedNodes) objects.push_back(detail::handleOf(n));
    return objects;
}

ChangedRows changedRows(const UIObject& list) {
    Node* n = detail::nodeOf(list);
    if (!n || n->cls != ObjectClass::List || !n->changed) return {};
    return {n->allRowsChanged, n->firstChanged, n->lastChanged};
}

std::string_view listItem(const UIObject& list, LongInt i) {
    Node* n = detail::nodeOf(list);
    if (!n || i < 1 || i > static_cast<LongInt>(n->items.size())) return {};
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
