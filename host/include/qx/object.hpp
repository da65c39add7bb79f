// UI objects as code sees them: a UIObject is a handle on an object of an open form, never its
// owner. The form owns its object tree; once the form has closed, every use of a handle fails
// safely (a blank or FALSE result, a no-op for a write), so a handler that closes its own form
// cannot leave dangling references behind.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "qx/list_core.hpp"
#include "qx/picture.hpp"
#include "qx/text.hpp"
#include "qx/values.hpp"

namespace qx {

class Event;
class Form;
class UIObject;

namespace detail {
struct Node;
struct Access;
struct Layout;
// A weak, single-threaded reference to a node: `node` is cleared when the node goes away or its
// form closes, and the anchor itself lives until the last reference lets go. Everything runs on
// the UI thread, so the counts need no atomics, which keeps handle copies cheap in the library's
// item loops. `list` is the node's list state while the node is a list object of an open form,
// so that the list accessors below can run inline, without a call into the runtime.
struct Anchor {
    Node* node = nullptr;
    ListCore* list = nullptr;
    std::uint32_t refs = 0;
};
// Deletes an anchor that nothing refers to any more. Out of line: it is rare, and GCC 12 at -O3
// takes an inline delete here for a use after free whenever two handles go in a row.
void deleteAnchor(Anchor* a);
class NodeRef {
public:
    NodeRef() = default;
    explicit NodeRef(Anchor* a) : a_(a) { if (a_) ++a_->refs; }
    NodeRef(const NodeRef& o) : a_(o.a_) { if (a_) ++a_->refs; }
    NodeRef(NodeRef&& o) noexcept : a_(o.a_) { o.a_ = nullptr; }
    NodeRef& operator=(NodeRef o) noexcept { std::swap(a_, o.a_); return *this; }
    ~NodeRef() { release(); }
    Anchor* anchor() const { return a_; }

private:
    // The module interface describes the layout (qx/module_layout.hpp).
    friend struct detail::Layout;
    void release() {
        if (a_ && --a_->refs == 0) deleteAnchor(a_);
        a_ = nullptr;
    }
    Anchor* a_ = nullptr;
};
}  // namespace detail

enum class ObjectClass { Form, Page, Field, List, Button, Box, Bitmap, Text, Group };

// The class name as code reads it from `class`: "Form", "Page", "Field", "List", ...
std::string_view className(ObjectClass c);

enum class TextAlign { Left, Center };

struct Font {
    std::string family = "Arial";
    int points = 10;
    bool bold = false;
};

// How a Bitmap's picture shows where there are no pixels, as in a terminal: a few characters
// (UTF-8), a plain ASCII stand-in for them, their colour, and how they stand out from the page.
// A blank text leaves the picture out there.
struct TextFace {
    enum class Emphasis { Plain, Reverse, Dim };
    String text;
    std::string ascii;
    Color color = colors::Black;
    Emphasis emphasis = Emphasis::Plain;
};

// How an object looks. Each class uses the fields that make sense for it: a Text its font,
// alignment and colours, a Bitmap its picture, a Page its colour.
struct Look {
    Color color = colors::White;     // background, where the object paints one
    bool transparent = false;        // paints no background of its own
    Color textColor = colors::Black;
    Font font;
    TextAlign align = TextAlign::Left;
    FrameStyle frame = FrameStyle::NoFrame;
    Color frameColor = colors::Black;
    std::shared_ptr<const Picture> picture;  // Bitmap only
    TextFace textFace;                       // Bitmap only
};

// A rectangle in twips, relative to the containing object.
struct Rect {
    LongInt x = 0, y = 0, width = 0, height = 0;
    bool contains(Point p) const {
        return p.x() >= x && p.y() >= y && p.x() < x + width && p.y() < y + height;
    }
    friend bool operator==(const Rect&, const Rect&) = default;
};

enum class EventKind {
    Fresh,  // made by a handler to call another handler directly; no handler is attached to it
    Open,
    SetFocus,
    RemoveFocus,
    MouseDown,
    MouseUp,
    MouseDouble,
    KeyPhysical,
    PushButton,
    Scroll,
};

namespace detail {
inline constexpr std::pair<EventKind, std::string_view> kEventNames[] = {
    {EventKind::Open, "open"},           {EventKind::SetFocus, "setFocus"},
    {EventKind::RemoveFocus, "removeFocus"}, {EventKind::MouseDown, "mouseDown"},
    {EventKind::MouseUp, "mouseUp"},     {EventKind::MouseDouble, "mouseDouble"},
    {EventKind::KeyPhysical, "keyPhysical"}, {EventKind::PushButton, "pushButton"},
    {EventKind::Scroll, "scroll"},
};
}  // namespace detail

// The name of an event as forms write it ("open", "pushButton", ...); blank for Fresh.
constexpr std::string_view eventName(EventKind kind) {
    for (const auto& [k, name] : detail::kEventNames)
        if (k == kind) return name;
    return {};
}

// The event of that name, exactly as written, or nothing.
constexpr std::optional<EventKind> eventNamed(std::string_view name) {
    for (const auto& [k, n] : detail::kEventNames)
        if (n == name) return k;
    return std::nullopt;
}

// Which event a handler is for. Written as a name, it is checked as the code compiles, so that a
// misspelt `on("pushbuton", ...)` is an error where it stands rather than a handler that never
// runs.
class EventName {
public:
    consteval EventName(const char* name) : kind_(checked(name)) {}  // NOLINT: implicit by design
    constexpr EventName(EventKind kind) : kind_(kind) {}              // NOLINT: implicit by design
    constexpr EventKind kind() const { return kind_; }
    constexpr std::string_view name() const { return eventName(kind_); }

private:
    static consteval EventKind checked(const char* name) {
        const std::optional<EventKind> kind = eventNamed(name);
        if (!kind) throw "not the name of an event: open, setFocus, removeFocus, mouseDown, mouseUp, mouseDouble, keyPhysical, pushButton or scroll";
        return *kind;
    }
    EventKind kind_;
};

using Handler = std::function<void(UIObject self, Event& event)>;
using Method = std::function<Value(UIObject self, const std::vector<Value>& args)>;

class UIObject {
public:
    UIObject() = default;

    // True while the object exists on an open form.
    bool isValid() const;
    explicit operator bool() const { return isValid(); }

    std::string name() const;
    ObjectClass objectClass() const;  // Form for an invalid handle; check isValid() first
    std::string className() const;    // "" for an invalid handle

    // The nearest object of that name, looked up from this object outwards (its own subtree,
    // nearest first and design order breaking ties, then its container's, up to the form);
    // names match without regard to case. A dotted path resolves each step inside the previous
    // one. An unknown name gives an invalid handle.
    UIObject find(std::string_view path) const;
    UIObject operator[](std::string_view path) const { return find(path); }

    UIObject container() const;
    Form form() const;
    std::size_t childCount() const;
    UIObject child(std::size_t i) const;

    Rect rect() const;           // relative to the container
    Point pagePosition() const;  // top left corner measured from the page
    const Look& look() const;    // a shared default look for an invalid handle

    bool visible() const;
    void setVisible(bool v);
    FrameStyle frameStyle() const;
    void setFrameStyle(FrameStyle s);
    Color frameColor() const;
    void setFrameColor(Color c);
    // A Text object's caption, a Field's value. A List's value is its current item's text.
    String value() const;
    void setValue(String v);

    // The design's name of the object for a screen reader; blank for most objects.
    String accessibleName() const;

    // Whether the object can hold the focus now: some take it in keyboard mode only.
    bool canFocus() const;
    // The letter or digit that pushes this button with Alt in keyboard mode; 0 for none.
    char shortcut() const;
    // True while this object or one inside it holds the focus (already during its setFocus).
    bool focus() const;
    // Moves the focus to this object (into the list object of a list field).
    void moveTo() const;

    // List objects. Positions count from 1; 0 is "none". Every write costs constant time.
    LongInt listCount() const;
    // Exactly n items afterwards, new ones blank; a count above kListCountMax changes nothing.
    void setListCount(LongInt n);
    LongInt listSelection() const;
    // Makes item n current and scrolls it into view; a position outside 1..count makes none current.
    void setListSelection(LongInt n);
    String listValue() const;      // the current item's text, blank when none is current
    // The same as a shared text: a copy of 24 bytes, with no string made. Code that reads a
    // whole list and writes it back, as the library's routines do, reads and writes Text.
    Text listText() const;
    // Writes the current item; nothing when none is current. A String is copied into a Text;
    // a Text is copied (shared) or moved in, as the caller passes it.
    void setListValue(const String& v);
    void setListValue(String&& v);
    void setListValue(const Text& v);
    void setListValue(Text&& v);
    Point scroll() const;
    void setScroll(Point p);       // stored as written
    Point fullSize() const;        // size of the whole contents

    // The list as a whole, for code that reads or rewrites many items at once, as the library's
    // routines do. The items as the list holds them: good until the list next changes, empty for
    // any other object.
    std::span<const Text> listTexts() const;
    // Whether no item is less than the one before it; known at once, without a look at the items.
    bool listInOrder() const;
    // Each of these is one write, noted in the form's record as any other: all rows when the
    // count changes, else the items whose text changed. Afterwards the current item is whichever
    // stands at its position now, none once that is past the end, and the scroll position stays
    // as written, as after a write of the count. A position outside the list, or a count past
    // kListCountMax, changes nothing.
    // Takes item pos (1..count) out; the later items move up by one.
    void eraseListItem(LongInt pos);
    // Puts the text in as item pos (1..count + 1); the items from there on move down by one.
    void insertListItem(LongInt pos, Text item);
    // Replaces the n items from item first on (first + n - 1 at most count; first may be count + 1
    // with n 0) by the texts, however many there are.
    void replaceListItems(LongInt first, LongInt n, std::vector<Text> items);

    // Handlers (open, setFocus, mouseDown, pushButton, ...) and plain methods, attached by name.
    // A handler replaces the object's earlier one for the same event; attaching one to a Fresh
    // event throws std::invalid_argument, since no event of that kind is ever sent.
    void on(EventName event, Handler h);
    void define(std::string method, Method m);
    bool hasHandler(EventName event) const;
    // The events this object has handlers for, and its methods, in alphabetical order.
    std::vector<std::string> handlerNames() const;
    std::vector<std::string> methodNames() const;
    // Calls this object's own handler directly, as a form calls `ok_button.pushButton(myEvent)`.
    // False when the object has no such handler.
    bool callHandler(EventName event, Event& e);
    // Calls a method of this object; a blank Value when it has none.
    Value call(std::string_view method, const std::vector<Value>& args = {});
    // Whether the object has a method or handler of that name.
    bool methodGet(std::string_view name) const;

    // Variables that belong to one object, such as an image button's `enabled` flag.
    Value var(std::string_view name) const;
    void setVar(std::string name, Value v);

    friend bool operator==(const UIObject& a, const UIObject& b) { return a.node() == b.node(); }

private:
    // The runtime turns nodes into handles and back (detail::handleOf, detail::nodeOf); nothing
    // outside it sees a node.
    friend struct detail::Access;
    friend struct detail::Layout;
    explicit UIObject(detail::Node* n);
    detail::Node* node() const;

    // The list state, or null when the handle is invalid or not on a list object.
    detail::ListCore* list() const {
        const detail::Anchor* a = ref_.anchor();
        return a ? a->list : nullptr;
    }
    // The writes that have something to note for the readers of the form's record of changes,
    // which the runtime makes and records. The inline accessors below take this way unless the
    // list is quiet.
    void selectAndRecord(LongInt n);
    void writeAndRecord(Text v);
    template <class T>
    void writeCurrentItem(T&& v);

    detail::NodeRef ref_;
};

inline LongInt UIObject::listCount() const {
    const detail::ListCore* l = list();
    return l ? static_cast<LongInt>(l->items.size()) : 0;
}

inline LongInt UIObject::listSelection() const {
    const detail::ListCore* l = list();
    return l ? l->selection : 0;
}

inline void UIObject::setListSelection(LongInt n) {
    detail::ListCore* l = list();
    if (!l) return;
    if (l->changes.quiet()) [[likely]]
        return l->selectQuiet(n);
    selectAndRecord(n);
}

inline String UIObject::listValue() const {
    const detail::ListCore* l = list();
    if (!l || l->selection == 0) return {};
    return l->items[static_cast<std::size_t>(l->selection - 1)].str();
}

inline std::span<const Text> UIObject::listTexts() const {
    const detail::ListCore* l = list();
    return l ? std::span<const Text>(l->items) : std::span<const Text>();
}

inline bool UIObject::listInOrder() const {
    const detail::ListCore* l = list();
    return !l || l->inOrder();
}

inline Text UIObject::listText() const {
    const detail::ListCore* l = list();
    if (!l || l->selection == 0) return {};
    return l->items[static_cast<std::size_t>(l->selection - 1)];
}

template <class T>
inline void UIObject::writeCurrentItem(T&& v) {
    detail::ListCore* l = list();
    if (!l || l->selection == 0) return;
    if (!l->changes.quiet()) [[unlikely]]
        return writeAndRecord(Text(std::forward<T>(v)));
    l->putCurrent(std::forward<T>(v));
}

inline void UIObject::setListValue(const String& v) { writeCurrentItem(v); }
inline void UIObject::setListValue(String&& v) { writeCurrentItem(std::as_const(v)); }
inline void UIObject::setListValue(const Text& v) { writeCurrentItem(v); }
inline void UIObject::setListValue(Text&& v) { writeCurrentItem(std::move(v)); }

struct Modifiers {
    bool shift = false, ctrl = false, alt = false;
};

// What a handler receives. A default-constructed Event is a fresh one.
class Event {
public:
    Event() = default;
    Event(EventKind kind, UIObject target) : kind_(kind), target_(std::move(target)) {}

    EventKind kind() const { return kind_; }
    UIObject target() const { return target_; }

    // The form's open handler sees every object's open first as a pre-filter.
    bool isPreFilter() const { return preFilter_; }
    void setPreFilter(bool v) { preFilter_ = v; }

    // The key's name, such as "VK_INSERT"; blank for other events.
    const String& vChar() const { return vChar_; }
    Modifiers modifiers() const { return modifiers_; }
    void setKey(String vChar, Modifiers m) { vChar_ = std::move(vChar); modifiers_ = m; }

    // Where the pointer was, measured from the page, for mouse events.
    Point location() const { return location_; }
    void setLocation(Point p) { location_ = p; }

    // The row (from 0) that a scroll event brings to the top of its list, kept within what can
    // be scrolled.
    LongInt scrollRow() const { return scrollRow_; }
    void setScrollRow(LongInt row) { scrollRow_ = row; }

    // The runtime's own processing of this event does not happen.
    void disableDefault() { defaultDisabled_ = true; }
    bool isDefaultDisabled() const { return defaultDisabled_; }

private:
    // The module interface describes the layout (qx/module_layout.hpp).
    friend struct detail::Layout;
    EventKind kind_ = EventKind::Fresh;
    UIObject target_;
    bool preFilter_ = false;
    String vChar_;
    Modifiers modifiers_;
    Point location_;
    LongInt scrollRow_ = 0;
    bool defaultDisabled_ = false;
};

}  // namespace qx
