// The dispatch loop: user input walks from its target outwards to the first object with a
// handler, and then, unless that handler called disableDefault, the runtime's default processing
// runs. Focus moves live here too, since clicks and keys cause most of them.
#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <cstdint>

#include "node.hpp"
#include "qx/input.hpp"
#include "qx/keys.hpp"

namespace qx::detail {

bool sendTo(Node* n, EventKind event, Event& e) {
    if (!n || !n->alive()) return false;
    auto it = n->handlers.find(event);
    if (it == n->handlers.end()) return false;
    FormScope scope(n->form);
    // A copy, with its module, in case the handler replaces itself.
    const ModuleCode<Handler> h = it->second;
    h.fn()(detail::handleOf(n), e);
    return true;
}

// From the target outwards, the first object with a handler for the event gets it and keeps it.
void bubble(Node* target, EventKind event, Event& e) {
    for (Node* n = target; n; n = n->parent) {
        if (n->handlers.find(event) != n->handlers.end()) {
            sendTo(n, event, e);
            return;
        }
    }
}

namespace {

// Where the focus goes when an object is asked to take it: a list field hands it to its list.
Node* focusTargetOf(Node* n) {
    for (auto& c : n->children)
        if (c->cls == ObjectClass::List && c->canFocus) return c.get();
    return n;
}

std::vector<Node*> chainOf(Node* n) {
    std::vector<Node*> chain;
    for (; n; n = n->parent) chain.push_back(n);
    return chain;  // innermost first
}

bool contains(const std::vector<Node*>& v, Node* n) {
    return std::find(v.begin(), v.end(), n) != v.end();
}

// Sends a focus event to each node in turn, stopping when a handler has moved the focus on or
// closed the form: the newer move has sent its own events by then.
bool sendFocusEvents(const std::vector<Node*>& nodes, EventKind kind, FormInstance* f, unsigned generation) {
    for (Node* n : nodes) {
        Event e(kind, detail::handleOf(n));
        sendTo(n, kind, e);
        if (f->closed || f->focusGeneration != generation) return false;
    }
    return true;
}

}  // namespace

bool shown(const Node* n) {
    for (; n; n = n->parent)
        if (!n->visible) return false;
    return true;
}

Node* defaultButton(FormInstance* f) {
    for (Node* n : f->designOrder)
        if (n->defaultButton && shown(n)) return n;
    return nullptr;
}

std::vector<Node*> tabStops(FormInstance* f) {
    const auto isStop = [](Node* n) {
        return takesFocus(n) && n->visible && !(n->parent && takesFocus(n->parent));
    };
    std::vector<Node*> stops;
    for (Node* n : f->tabOrder)
        if (isStop(n)) stops.push_back(n);
    for (Node* n : f->designOrder)
        if (isStop(n) && !contains(f->tabOrder, n)) stops.push_back(n);
    return stops;
}

void moveFocus(Node* requested, bool resendIfSame) {
    if (!requested || !requested->alive() || !takesFocus(requested)) return;
    FormInstance* f = requested->form;
    Node* target = focusTargetOf(requested);
    const unsigned generation = ++f->focusGeneration;

    if (target == f->focus) {
        if (!resendIfSame) return;
        // An explicit move onto the holder of the focus runs its setFocus again, from the object
        // that was asked down to the innermost one, without a removeFocus first.
        std::vector<Node*> again;
        for (Node* n = target; n; n = n->parent) {
            again.insert(again.begin(), n);
            if (n == requested) break;
        }
        sendFocusEvents(again, EventKind::SetFocus, f, generation);
        return;
    }

    const std::vector<Node*> oldChain = chainOf(f->focus);
    const std::vector<Node*> newChain = chainOf(target);
    std::vector<Node*> losers, gainers;
    for (Node* n : oldChain)
        if (!contains(newChain, n)) losers.push_back(n);  // innermost first
    for (auto it = newChain.rbegin(); it != newChain.rend(); ++it)
        if (!contains(oldChain, *it)) gainers.push_back(*it);  // outermost first

    if (!sendFocusEvents(losers, EventKind::RemoveFocus, f, generation)) return;
    // Where every display marks the focus (keyboard mode, the platform look), the object that
    // loses it shows again.
    if (f->focus && state().showsFocus()) noteChange(f->focus);
    f->focus = target;
    noteChange(target);
    sendFocusEvents(gainers, EventKind::SetFocus, f, generation);
}

}  // namespace qx::detail

namespace qx::input {

using detail::FormInstance;
using detail::FormScope;
using detail::Node;

namespace {

FormInstance* instanceOf(const Form& form) {
    Node* root = detail::nodeOf(form.root());
    return root ? root->form : nullptr;
}

Node* hitNode(Node* n, Point p) {
    if (!n->visible) return nullptr;
    const Point origin = n->pagePosition();
    const bool isRootish = n->cls == ObjectClass::Form;
    if (!isRootish && !Rect{origin.x(), origin.y(), n->rect.width, n->rect.height}.contains(p))
        return nullptr;
    // Later children are drawn over earlier ones, so they are hit first.
    for (auto it = n->children.rbegin(); it != n->children.rend(); ++it)
        if (Node* hit = hitNode(it->get(), p)) return hit;
    return isRootish ? nullptr : n;
}

Node* nearest(Node* n, ObjectClass cls) {
    for (; n; n = n->parent)
        if (n->cls == cls) return n;
    return nullptr;
}

Node* nearestFocusable(Node* n) {
    for (; n; n = n->parent)
        if (detail::takesFocus(n) && n->visible) return n;
    return nullptr;
}

bool isOver(Node* n, Point p) {
    const Point o = n->pagePosition();
    return n->visible && Rect{o.x(), o.y(), n->rect.width, n->rect.height}.contains(p);
}

// The item of a list under a page point, or 0 for the empty part below the last item.
LongInt itemAt(Node* list, Point p) {
    const LongInt offset = p.y() - list->pagePosition().y();
    if (offset < 0) return 0;
    const LongInt item = list->topRow() + offset / kListItemHeight + 1;
    return item <= static_cast<LongInt>(list->items.size()) ? item : 0;
}

void pushButton(Node* button) {
    Event e(EventKind::PushButton, detail::handleOf(button));
    detail::sendTo(button, EventKind::PushButton, e);
}

void moveTab(FormInstance* f, bool backwards) {
    const std::vector<Node*> stops = detail::tabStops(f);
    if (stops.empty()) return;
    Node* current = f->focus;
    if (current && current->parent && detail::takesFocus(current->parent)) current = current->parent;
    auto it = std::find(stops.begin(), stops.end(), current);
    std::size_t i = 0;
    if (it != stops.end()) {
        const std::size_t at = static_cast<std::size_t>(it - stops.begin());
        i = backwards ? (at + stops.size() - 1) % stops.size() : (at + 1) % stops.size();
    } else if (backwards) {
        i = stops.size() - 1;
    }
    detail::moveFocus(stops[i], false);
}

// The character a key types into a list's type-ahead, in lower case, or 0 for a key that types
// none.
char typedCharacter(std::string_view vk) {
    if (vk == "VK_SPACE") return ' ';
    return static_cast<char>(std::tolower(static_cast<unsigned char>(keys::characterOf(vk))));
}

bool startsWithNoCase(std::string_view item, std::string_view prefix) {
    return item.size() >= prefix.size() && detail::equalsNoCase(item.substr(0, prefix.size()), prefix);
}

// Typed characters build a prefix while they come less than a second apart; the next item that
// starts with it, without regard to case, becomes current. A fresh prefix, and the same
// character typed again and again, look from the item after the current one, so that repeating
// a letter steps through the items that start with it; a longer prefix looks from the current
// item itself, which may still match. The search wraps round, and finding nothing changes
// nothing.
//
//   Items "1" to "20", nothing current:  typed "1" -> "1", then "2" -> "12"
//   The same, with a pause before "2":   "1" -> "1", then "2" -> "2"
//   Items "1", "10", "11", "2":          "1" -> "1", "1" -> "10", "1" -> "11", "1" -> "1"
void typeAhead(Node* list, char c) {
    constexpr std::chrono::milliseconds kPause{1000};
    detail::TypeAhead& t = list->form->typeAhead;
    const std::chrono::milliseconds now = Runtime::instance().now();
    const bool fresh = t.list != list || t.prefix.empty() || now - t.last > kPause;
    t.list = list;
    t.last = now;
    if (fresh) t.prefix.clear();
    t.sameKey = t.prefix.empty() || (t.sameKey && t.prefix.front() == c);
    t.prefix += c;

    UIObject l = detail::handleOf(list);
    const LongInt count = l.listCount();
    const LongInt sel = l.listSelection();
    if (count == 0) return;
    const std::string_view wanted = t.sameKey ? std::string_view(t.prefix).substr(0, 1) : std::string_view(t.prefix);
    const LongInt first = sel == 0 ? 1 : (t.sameKey ? sel % count + 1 : sel);
    for (LongInt step = 0; step < count; ++step) {
        const LongInt candidate = (first - 1 + step) % count + 1;
        if (startsWithNoCase(list->items[static_cast<std::size_t>(candidate - 1)], wanted)) {
            if (candidate != sel) l.setListSelection(candidate);
            return;
        }
    }
}

void listKey(Node* list, std::string_view vk) {
    if (const char c = typedCharacter(vk)) {
        typeAhead(list, c);
        return;
    }
    // Any other key ends the word being typed.
    list->form->typeAhead.prefix.clear();
    UIObject l = detail::handleOf(list);
    const LongInt count = l.listCount();
    if (count == 0) return;
    const LongInt sel = l.listSelection();
    const LongInt page = list->visibleRows();
    LongInt next = sel;
    if (vk == "VK_UP") next = sel <= 1 ? 1 : sel - 1;
    else if (vk == "VK_DOWN") next = sel == 0 ? 1 : std::min(count, sel + 1);
    else if (vk == "VK_HOME") next = 1;
    else if (vk == "VK_END") next = count;
    else if (vk == "VK_PRIOR") next = std::max<LongInt>(1, sel - page);
    else if (vk == "VK_NEXT") next = std::min(count, std::max<LongInt>(1, sel + page));
    if (next != sel) l.setListSelection(next);
}

// Keyboard mode: the shown push button whose shortcut Alt with this key is, or null.
Node* shortcutButton(FormInstance* f, std::string_view vk) {
    const char c = keys::characterOf(vk);
    if (c == 0) return nullptr;
    for (Node* n : f->designOrder)
        if (n->cls == ObjectClass::Button && n->shortcut == c && detail::shown(n)) return n;
    return nullptr;
}

// The window's close request ends the wait on a form; a form that nobody waits on closes.
void requestClose(FormInstance* f) {
    if (f->wait->waiting)
        f->wait->closeRequested = true;
    else
        detail::closeForm(f);
}

}  // namespace

UIObject hitTest(Form form, Point p) {
    FormInstance* f = instanceOf(form);
    return detail::handleOf(f ? hitNode(f->root.get(), p) : nullptr);
}

void mousePress(Form form, Point p, bool doubleClick) {
    if (!Runtime::instance().checkFormThread("input::mousePress")) return;
    FormInstance* f = instanceOf(form);
    if (!f) return;
    FormScope scope(f);
    // A press anywhere ends a search, as a click outside a text field ends typing into it.
    detail::closeSearch(f);
    Node* hit = hitNode(f->root.get(), p);
    f->capture = hit;
    if (!hit) return;
    Event e(doubleClick ? EventKind::MouseDouble : EventKind::MouseDown, detail::handleOf(hit));
    e.setLocation(p);
    detail::bubble(hit, e.kind(), e);
    if (f->closed || e.isDefaultDisabled() || !hit->alive()) return;

    // Default processing: focus first (so that a list field losing it clears its highlight
    // before anything else happens), then the item under the pointer, then arm a push button.
    if (Node* focusable = nearestFocusable(hit)) detail::moveFocus(focusable, false);
    if (f->closed) return;
    if (Node* list = nearest(hit, ObjectClass::List); list && !doubleClick) {
        // The second press of a double click leaves the highlight alone: the first one set it,
        // and the double-click handler may already have changed the list under the pointer.
        if (const LongInt item = itemAt(list, p)) detail::handleOf(list).setListSelection(item);
    }
    if (Node* button = nearest(hit, ObjectClass::Button)) {
        f->pressed = button;
        detail::noteChange(button);
    }
}

void mouseRelease(Form form, Point p) {
    if (!Runtime::instance().checkFormThread("input::mouseRelease")) return;
    FormInstance* f = instanceOf(form);
    if (!f) return;
    FormScope scope(f);
    // The object that received the press gets the release, wherever the pointer is now, as a
    // desktop's mouse capture does; a release with no press goes to the object under it.
    Node* target = f->capture ? f->capture : hitNode(f->root.get(), p);
    f->capture = nullptr;
    Node* armed = f->pressed;
    f->pressed = nullptr;
    if (armed) detail::noteChange(armed);
    if (!target) return;
    Event e(EventKind::MouseUp, detail::handleOf(target));
    e.setLocation(p);
    detail::bubble(target, EventKind::MouseUp, e);
    if (f->closed || e.isDefaultDisabled()) return;
    if (armed && armed->alive() && isOver(armed, p)) pushButton(armed);
}

void key(Form form, std::string_view vk, Modifiers m) {
    if (!Runtime::instance().checkFormThread("input::key")) return;
    FormInstance* f = instanceOf(form);
    if (!f) return;
    FormScope scope(f);
    // An open search line takes the keys it acts on before any handler: they are typing.
    if (f->search.list && detail::searchKey(f, vk, m)) return;
    Node* target = f->focus ? f->focus : f->root.get();
    Event e(EventKind::KeyPhysical, detail::handleOf(target));
    e.setKey(String(vk), m);
    detail::bubble(target, EventKind::KeyPhysical, e);
    if (f->closed || e.isDefaultDisabled()) return;
    Node* focus = f->focus;
    const bool keyboardMode = detail::state().keyboardMode();
    const bool onButton = focus && focus->cls == ObjectClass::Button;
    if (vk == "VK_TAB") {
        moveTab(f, m.shift);
    } else if (vk == "VK_ESCAPE") {
        // Escape leaves a dialog as its window's close button does, from wherever the focus is.
        // A form that nobody waits on is a main window, which Escape does not close.
        if (f->wait->waiting) requestClose(f);
    } else if (Node* command = keyboardMode && m.alt && !m.ctrl ? shortcutButton(f, vk) : nullptr) {
        pushButton(command);
    } else if (onButton && (vk == "VK_RETURN" || vk == "VK_SPACE")) {
        pushButton(focus);
    } else if (Node* button = keyboardMode && vk == "VK_RETURN" ? detail::defaultButton(f) : nullptr) {
        pushButton(button);
    } else if (focus && focus->cls == ObjectClass::List && m.ctrl && !m.alt && vk == "VK_F") {
        detail::openSearch(focus);
    } else if (focus && focus->cls == ObjectClass::List && !m.ctrl && !m.alt) {
        listKey(focus, vk);
    }
}

void text(Form form, std::string_view typed) {
    if (!Runtime::instance().checkFormThread("input::text")) return;
    FormInstance* f = instanceOf(form);
    if (!f || !f->search.list) return;
    FormScope scope(f);
    detail::searchText(f, typed);
}

void closeRequest(Form form) {
    if (!Runtime::instance().checkFormThread("input::closeRequest")) return;
    if (FormInstance* f = instanceOf(form)) requestClose(f);
}

void scroll(UIObject list, Scroll by, LongInt n) {
    if (!Runtime::instance().checkFormThread("input::scroll")) return;
    Node* l = detail::nodeOf(list);
    if (!l || l->cls != ObjectClass::List) return;
    const LongInt count = static_cast<LongInt>(l->items.size());
    if (count <= l->rows) return;
    // The one clamp of every display's scrolling, worked out wide enough for any n.
    const std::int64_t top = l->topRow();
    const std::int64_t wanted = by == Scroll::ToRow ? n : by == Scroll::Rows ? top + n : top + std::int64_t{n} * l->rows;
    const auto row = static_cast<LongInt>(std::clamp<std::int64_t>(wanted, 0, count - l->rows));
    FormInstance* f = l->form;
    FormScope scope(f);
    Event e(EventKind::Scroll, detail::handleOf(l));
    e.setScrollRow(row);
    detail::bubble(l, EventKind::Scroll, e);
    if (f->closed || e.isDefaultDisabled() || !l->alive()) return;
    // Whole rows, which is what a list's scroll holds after a user has scrolled it.
    detail::setScroll(l, Point(l->scrollX, row * kListItemHeight));
}

void applicationQuit() {
    if (!Runtime::instance().checkFormThread("input::applicationQuit")) return;
    bool ended = false;
    for (auto& f : detail::state().open) {
        detail::WaitState& w = *f->wait;
        if (!w.waiting || w.returned || w.quit) continue;
        w.quit = true;
        ended = true;
    }
    if (ended) detail::state().display->waitMayEnd();
}

bool pointOf(UIObject object, LongInt item, Point& out) {
    Node* n = detail::nodeOf(object);
    if (!n) return false;
    const Point o = n->pagePosition();
    if (item == 0) {
        out = Point(o.x() + n->rect.width / 2, o.y() + n->rect.height / 2);
        return true;
    }
    if (n->cls != ObjectClass::List || item < 1 || item > static_cast<LongInt>(n->items.size()))
        return false;
    const LongInt row = item - 1 - n->topRow();
    if (row < 0 || row >= n->visibleRows()) return false;
    out = Point(o.x() + n->rect.width / 2, o.y() + row * kListItemHeight + kListItemHeight / 2);
    return true;
}

}  // namespace qx::input
