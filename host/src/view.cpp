// What a display reads of the runtime: paints, the record of changes, list rows in view.
#include <cctype>
#include <string>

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

namespace {

// The first Text inside o, in design order, whose caption holds the letter, or null.
Node* captionWith(Node* o, char letter, std::size_t& at) {
    for (auto& c : o->children) {
        if (c->cls == ObjectClass::Text) {
            const std::string& v = c->value;
            for (std::size_t i = 0; i < v.size(); ++i)
                if (std::toupper(static_cast<unsigned char>(v[i])) == static_cast<unsigned char>(letter)) {
                    at = i;
                    return c.get();
                }
        }
        if (Node* inner = captionWith(c.get(), letter, at)) return inner;
    }
    return nullptr;
}

}  // namespace

std::size_t shortcutMark(const UIObject& caption) {
    Node* n = detail::nodeOf(caption);
    if (!n || n->cls != ObjectClass::Text || !detail::state().keyboardMode()) return std::string::npos;
    Node* button = n->parent;
    while (button && button->cls != ObjectClass::Button) button = button->parent;
    if (!button || button->shortcut == 0) return std::string::npos;
    std::size_t at = 0;
    return captionWith(button, button->shortcut, at) == n ? at : std::string::npos;
}

bool showsFocus() { return detail::state().showsFocus(); }

}  // namespace qx::view
