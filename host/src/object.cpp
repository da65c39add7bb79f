// UI objects: properties, list semantics, name lookup, handlers and methods.
#include <algorithm>
#include <deque>
#include <stdexcept>

#include "node.hpp"

namespace qx {

using detail::Node;

// The names are string literals, so the returned view stays valid for the whole run.
std::string_view className(ObjectClass c) {
    switch (c) {
        case ObjectClass::Form: return "Form";
        case ObjectClass::Page: return "Page";
        case ObjectClass::Field: return "Field";
        case ObjectClass::List: return "List";
        case ObjectClass::Button: return "Button";
        case ObjectClass::Box: return "Box";
        case ObjectClass::Bitmap: return "Bitmap";
        case ObjectClass::Text: return "Text";
        case ObjectClass::Group: return "Group";
    }
    // Reached when the value matches none of the cases above; the caller then gets an empty name.
    return "";
}

namespace detail {

void deleteAnchor(Anchor* a) { delete a; }

// The node holds one reference on its own anchor. Whoever else counts a reference can keep the
// anchor alive after the node is gone, which is how a handle can still ask whether its object
// exists.
Node::Node() : anchor(new Anchor) {
    anchor->node = this;
    anchor->refs = 1;
}

Node::~Node() {
    // Children go first, so that no handle sees a child whose parent is half destroyed.
    children.clear();
    // Detaching must come before the count is dropped, because the next line may delete the
    // anchor.
    detachAnchor(this);
    if (--anchor->refs == 0) delete anchor;
}

// Adds up the offsets from this object outwards. A field at (10, 5) in a box at (100, 20) on a
// page gives (110, 25); a page or form itself gives (0, 0).
Point Node::pagePosition() const {
    LongInt x = 0, y = 0;
    // The page is the origin, so neither the page nor the form adds to the position.
    for (const Node* n = this; n && n->cls != ObjectClass::Page && n->cls != ObjectClass::Form;
         n = n->parent) {
        x += n->rect.x;
        y += n->rect.y;
    }
    return {x, y};
}

}  // namespace detail

namespace {

// look() returns a reference, so an invalid handle needs an object that outlives the call; this
// static is it.
const Look& defaultLook() {
    static const Look look;
    return look;
}

// The nearest object of that name in the subtree of `from`: breadth first, so that a shallower
// object wins, and design order among objects at the same depth. The later steps of a dotted
// path look only inside the object that the previous step found, not at the object itself.
Node* findInSubtree(Node* from, std::string_view name, bool includeFrom = true) {
    std::deque<Node*> queue;
    if (includeFrom)
        queue.push_back(from);
    else
        for (auto& c : from->children) queue.push_back(c.get());
    while (!queue.empty()) {
        Node* n = queue.front();
        queue.pop_front();
        if (detail::equalsNoCase(n->name, name)) return n;
        // Children join the back of the queue, behind the rest of the current depth, which is what
        // makes the search breadth first.
        for (auto& c : n->children) queue.push_back(c.get());
    }
    return nullptr;
}

// Tries the object's own subtree, then its parent's, and so on to the root. A match in a nearer
// scope therefore wins over a shallower one further out. Branches already searched are walked
// again, but they hold no match by then.
Node* findOutwards(Node* from, std::string_view name) {
    for (Node* scope = from; scope; scope = scope->parent)
        if (Node* hit = findInSubtree(scope, name)) return hit;
    return nullptr;
}

}  // namespace

UIObject::UIObject(Node* n) : ref_(n ? n->anchor : nullptr) {}

// The other methods reach the object through this check. Closing a form detaches its anchors, so
// from then on this gives null and the getters fall back to default values, even while a running
// handler still keeps the nodes in memory.
Node* UIObject::node() const { return detail::liveNode(ref_.anchor()); }

bool UIObject::isValid() const { return node() != nullptr; }

std::string UIObject::name() const {
    Node* n = node();
    return n ? n->name : std::string();
}

// An invalid handle also answers Form, so use isValid() to tell the two apart.
ObjectClass UIObject::objectClass() const {
    Node* n = node();
    return n ? n->cls : ObjectClass::Form;
}

std::string UIObject::className() const {
    Node* n = node();
    return n ? std::string(qx::className(n->cls)) : std::string();
}

// For "box.field", "box" is looked up outwards from this object, then "field" strictly below the
// box found. There is no going back: if that box has no such field, the result is an invalid
// handle, even if another box has one.
UIObject UIObject::find(std::string_view path) const {
    Node* n = node();
    if (!n || path.empty()) return {};
    bool first = true;
    while (n) {
        const auto dot = path.find('.');
        const std::string_view step = path.substr(0, dot);
        // A leading, doubled or trailing dot leaves an empty step and fails the whole path: "box."
        // gives an invalid handle even though "box" was found.
        if (step.empty()) return {};
        n = first ? findOutwards(n, step) : findInSubtree(n, step, false);
        first = false;
        // Must stop before the prefix is removed: npos + 1 wraps to 0, so the path would never get
        // shorter.
        if (dot == std::string_view::npos) break;
        path.remove_prefix(dot + 1);
    }
    return UIObject(n);
}

UIObject UIObject::container() const {
    Node* n = node();
    return UIObject(n ? n->parent : nullptr);
}

std::size_t UIObject::childCount() const {
    Node* n = node();
    return n ? n->children.size() : 0;
}

UIObject UIObject::child(std::size_t i) const {
    Node* n = node();
    return UIObject(n && i < n->children.size() ? n->children[i].get() : nullptr);
}

Rect UIObject::rect() const {
    Node* n = node();
    return n ? n->rect : Rect{};
}

Point UIObject::pagePosition() const {
    Node* n = node();
    return n ? n->pagePosition() : Point{};
}

const Look& UIObject::look() const {
    Node* n = node();
    return n ? n->look : defaultLook();
}

// Reads the object's own flag; an object inside a hidden container can still answer true.
bool UIObject::visible() const {
    Node* n = node();
    return n && n->visible;
}

void UIObject::setVisible(bool v) {
    Node* n = node();
    if (!n || n->visible == v) return;
    n->visible = v;
    detail::noteAllRows(n);
}

FrameStyle UIObject::frameStyle() const {
    Node* n = node();
    return n ? n->look.frame : FrameStyle::NoFrame;
}

void UIObject::setFrameStyle(FrameStyle s) {
    Node* n = node();
    if (!n || n->look.frame == s) return;
    n->look.frame = s;
    detail::noteAllRows(n);
}

Color UIObject::frameColor() const {
    Node* n = node();
    return n ? n->look.frameColor : Color{};
}

void UIObject::setFrameColor(Color c) {
    Node* n = node();
    if (!n || n->look.frameColor == c) return;
    n->look.frameColor = c;
    detail::noteAllRows(n);
}

String UIObject::value() const {
    Node* n = node();
    if (!n) return {};
    if (n->cls == ObjectClass::List) return listValue();
    return n->value;
}

// A list keeps its value through its own list methods, so n->value is neither compared nor written
// for it. For the others, an equal value returns early and no change is noted.
void UIObject::setValue(String v) {
    Node* n = node();
    if (!n) return;
    if (n->cls == ObjectClass::List) return setListValue(std::move(v));
    if (n->value == v) return;
    n->value = std::move(v);
    detail::noteChange(n);
}

String UIObject::accessibleName() const {
    Node* n = node();
    return n ? n->accessibleName : String();
}

bool UIObject::canFocus() const {
    Node* n = node();
    return n && detail::takesFocus(n);
}

char UIObject::shortcut() const {
    Node* n = node();
    return n ? n->shortcut : 0;
}

bool UIObject::focus() const {
    Node* n = node();
    if (!n) return false;
    // Walks up from the focused object, so a container also answers true while something inside it
    // has the focus.
    for (Node* f = n->form->focus; f; f = f->parent)
        if (f == n) return true;
    return false;
}

void UIObject::moveTo() const {
    Node* n = node();
    if (!n) return;
    // Keeps the form busy during the move. If code run by the move closes the form, its nodes are
    // destroyed when the scope ends, not under moveFocus.
    detail::FormScope scope(n->form);
    detail::moveFocus(n, true);
}

// The caller's address tells which module's code is being attached; the form's own module keeps
// its code loaded already.
void UIObject::on(EventName event, Handler h) {
    // Tested before the handle, so a fresh event throws even when the object is gone.
    if (event.kind() == EventKind::Fresh) throw std::invalid_argument("a handler cannot be attached to a fresh event");
    Node* n = node();
    if (!n) return;
    // One handler is kept per event kind, and a second call replaces the first. The return address
    // has to be taken here: from a helper it would point into this function instead of the caller.
    n->handlers.insert_or_assign(
        event.kind(), detail::ModuleCode<Handler>(std::move(h), __builtin_return_address(0), n->form->module.get()));
}

void UIObject::define(std::string method, Method m) {
    Node* n = node();
    if (!n) return;
    n->methods.insert_or_assign(
        std::move(method), detail::ModuleCode<Method>(std::move(m), __builtin_return_address(0), n->form->module.get()));
}

bool UIObject::hasHandler(EventName event) const {
    Node* n = node();
    return n && n->handlers.find(event.kind()) != n->handlers.end();
}

std::vector<std::string> UIObject::handlerNames() const {
    std::vector<std::string> names;
    if (Node* n = node())
        for (const auto& entry : n->handlers) names.emplace_back(eventName(entry.first));
    // Sorted by name, so the result does not depend on the order in which the handlers are stored.
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> UIObject::methodNames() const {
    std::vector<std::string> names;
    if (Node* n = node())
        for (const auto& entry : n->methods) names.push_back(entry.first);
    return names;
}

bool UIObject::callHandler(EventName event, Event& e) {
    Node* n = node();
    return n && detail::sendTo(n, event.kind(), e);
}

// An invalid handle or an unknown method gives an empty Value instead of an error; methodGet() can
// tell beforehand whether a name is defined.
Value UIObject::call(std::string_view method, const std::vector<Value>& args) {
    Node* n = node();
    if (!n) return {};
    auto it = n->methods.find(method);
    if (it == n->methods.end()) return {};
    // Declared before the copy below, so it is destroyed after it: the copied method is released
    // before a form closed during the call can be destroyed.
    detail::FormScope scope(n->form);
    // A copy, with its module: the method may redefine itself or close the form.
    const detail::ModuleCode<Method> m = it->second;
    return m.fn()(*this, args);
}

// Answers for methods and handlers alike: a name that is no method still counts if it names an
// event that has a handler here.
bool UIObject::methodGet(std::string_view name) const {
    Node* n = node();
    if (!n) return false;
    if (n->methods.find(name) != n->methods.end()) return true;
    const std::optional<EventKind> event = eventNamed(name);
    return event && n->handlers.find(*event) != n->handlers.end();
}

Value UIObject::var(std::string_view name) const {
    Node* n = node();
    if (!n) return {};
    auto it = n->vars.find(name);
    return it == n->vars.end() ? Value{} : it->second;
}

void UIObject::setVar(std::string name, Value v) {
    if (Node* n = node()) n->vars[std::move(name)] = std::move(v);
}

}  // namespace qx

namespace qx {

Form UIObject::form() const {
    Node* n = node();
    return n ? detail::formOf(n->form) : Form();
}

}  // namespace qx
