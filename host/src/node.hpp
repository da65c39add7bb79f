// The runtime's private object model: nodes, form instances and the runtime's state.
#pragma once

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "changes.hpp"
#include "qx/display.hpp"
#include "qx/form.hpp"
#include "qx/library.hpp"
#include "qx/module.hpp"
#include "qx/object.hpp"
#include "qx/runtime.hpp"

namespace qx::detail {

struct FormInstance;
struct Module;

// The loaded module whose code lies at that address (the caller of a function of the runtime),
// or null for code of the program or of the runtime, which stay loaded for good, and for code of
// `home`, the module that already keeps the code of a form loaded.
std::shared_ptr<Module> moduleOfCode(const void* address, const Module* home);
// Records where the module's file is mapped: the object that holds `inside`, its entry point.
void noteMapping(Module& module, const void* inside);

// A handler or method, with a reference to the module whose code attached it: code of a module
// may run, and its captures may be destroyed, only while the module stays loaded, and a module
// may attach code to another form's objects. It is built only from the address of the code
// that attaches it, so that no handler is ever stored without the module it needs.
template <class Fn>
class ModuleCode {
public:
    ModuleCode(Fn fn, const void* attachedFrom, const Module* home)
        : module_(moduleOfCode(attachedFrom, home)), fn_(std::move(fn)) {}
    ModuleCode(const ModuleCode&) = default;
    ModuleCode(ModuleCode&&) noexcept = default;
    // The code that is replaced goes before its module: member-wise assignment would let go of
    // the module first.
    ModuleCode& operator=(ModuleCode other) noexcept {
        std::swap(module_, other.module_);
        std::swap(fn_, other.fn_);
        return *this;
    }
    const Fn& fn() const { return fn_; }

private:
    std::shared_ptr<Module> module_;  // declared first, so that it is let go of after fn_
    Fn fn_;
};

// A list object's state lives in its ListCore part, which the node's anchor points at while the
// node is a list object on an open form; every node's ChangeState lives there too.
struct Node : ListCore {
    Node();
    ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    Anchor* anchor;
    FormInstance* form = nullptr;
    Node* parent = nullptr;
    std::vector<std::unique_ptr<Node>> children;

    ObjectClass cls = ObjectClass::Box;
    std::string name;
    Rect rect;
    bool canFocus = false;
    // What the object does in keyboard mode only (DesignRow).
    bool keyboardFocus = false;
    char shortcut = 0;
    bool defaultButton = false;
    bool visible = true;
    String value;
    Look look;
    String accessibleName;

    std::map<EventKind, ModuleCode<Handler>> handlers;
    std::map<std::string, ModuleCode<Method>, std::less<>> methods;
    std::map<std::string, Value, std::less<>> vars;

    bool alive() const;
    Point pagePosition() const;
    // The rectangle is fixed once the tree is built, so the rows in view are worked out there,
    // once, instead of on every change of the current item.
    LongInt visibleRows() const { return rows; }
};

// The rows of a list object of that height: at least one, however small the object.
constexpr LongInt rowsFor(LongInt height) {
    const LongInt rows = height / kListItemHeight;
    return rows > 1 ? rows : 1;
}

// Shared between a form and the wait that runs on it, so the wait can read its outcome even if
// the form is gone by the time the loop returns.
struct WaitState {
    bool waiting = false;
    bool returned = false;
    bool closeRequested = false;
    bool quit = false;  // the application began to quit before the form returned a value
    String value;
};

// Type-ahead in a list: what has been typed into which list, and when the last character came.
// Whether the prefix is one character typed again and again is kept with it, so that a key
// costs the same however long the prefix has grown: a paste into a terminal types it all.
struct TypeAhead {
    const Node* list = nullptr;
    std::string prefix;
    bool sameKey = false;  // every character of the prefix is its first
    std::chrono::milliseconds last{};
};

// The search line of a list (Ctrl+F): the list it searches, what has been typed into it, and
// where the current item stands among the items that contain that text.
struct ListSearch {
    Node* list = nullptr;  // null while no search line is open
    std::string text;
    LongInt match = 0;  // the current item's place among the matches, from 1; 0 when none
    LongInt matches = 0;
    std::vector<LongInt> hits;  // the matches' positions, kept so that each step reuses the room
};

struct FormInstance {
    std::unique_ptr<Node> root;
    std::shared_ptr<Module> module;  // keeps the form's code loaded while the form exists
    String title;
    WindowFrame frame = WindowFrame::Dialog;
    std::vector<Node*> designOrder;  // every object but the form, in design order
    std::vector<Node*> tabOrder;     // the design's own order of tab stops; empty: design order

    bool closed = false;
    bool shown = false;  // the display knows the form
    std::shared_ptr<WaitState> wait = std::make_shared<WaitState>();

    Node* focus = nullptr;
    Node* pressed = nullptr;  // the push button held down
    Node* capture = nullptr;  // the object that received the last press
    unsigned focusGeneration = 0;
    TypeAhead typeAhead;
    ListSearch search;

    LongInt paints = 0;
    ChangeRecord changes;  // what changed since each reader last looked
    bool dirty() const { return !changes.empty(view::Reader::Paint); }
    int busy = 0;  // handlers or dispatches of this form on the stack

    ~FormInstance();
};

struct Module {
    void* handle = nullptr;
    // Where the file is mapped, from its lowest segment to the end of its highest, which tells
    // code of this module by its address.
    std::uintptr_t begin = 0, end = 0;
    bool holds(const void* address) const {
        const auto a = reinterpret_cast<std::uintptr_t>(address);
        return a >= begin && a < end;
    }
    const ModuleDescriptor* descriptor = nullptr;
    // The loader that loaded the file unloads it, even if a test has replaced the loader since.
    std::shared_ptr<ModuleLoader> loader;
    ~Module();
};

struct LibraryEntry {
    std::shared_ptr<Module> module;
    std::unique_ptr<LibraryBase> instance;
    int refs = 0;
};

struct RuntimeState {
    std::unique_ptr<Display> display;
    std::shared_ptr<ModuleLoader> loader;
    std::map<std::string, std::filesystem::path> aliases;  // keyed by lower-case name
    std::vector<std::unique_ptr<FormInstance>> open;        // oldest first
    std::vector<std::unique_ptr<FormInstance>> closing;     // closed, still on the stack
    std::vector<std::unique_ptr<LibraryEntry>> libraries;
    std::vector<std::weak_ptr<Module>> modules;  // every module loaded now, by its base
    std::size_t liveModules = 0;
    MouseShape mouse = MouseShape::MouseArrow;
    bool updatesHeld = false;
    int waits = 0;  // Form::wait calls running, one inside another
    Runtime::Clock clock;  // empty: the steady clock
    Runtime::WaitStarting waitStarting;
    // The thread that set the display up; no thread's id until one has. Read from any thread.
    std::atomic<std::thread::id> formThread{};
    // Who asks for keyboard mode: the application, the user's environment, a screen reader.
    bool keyboardAsked = false;
    bool keyboardInEnvironment = false;
    bool screenReader = false;
    bool keyboardMode() const { return keyboardAsked || keyboardInEnvironment || screenReader; }
    // Who chooses the look: the application, and the user (the environment, a program's option),
    // whose choice wins.
    DisplayLook lookAsked = DisplayLook::Design;
    std::optional<DisplayLook> userLook;
    DisplayLook look() const { return userLook.value_or(lookAsked); }
    // Whether the displays mark the focus on the object that holds it.
    bool showsFocus() const { return keyboardMode() || look() == DisplayLook::Platform; }
};

RuntimeState& state();
std::shared_ptr<ModuleLoader> loader();

// The node a handle's anchor stands for, or null once the node is gone or its form has closed:
// closing a form clears the anchors of all its objects, so a handle needs no look at the form.
inline Node* liveNode(const Anchor* a) { return a ? a->node : nullptr; }

inline bool Node::alive() const { return form != nullptr && !form->closed; }

// Whether the object can hold the focus now: some objects take it in keyboard mode only.
inline bool takesFocus(const Node* n) { return n->canFocus || (n->keyboardFocus && state().keyboardMode()); }

// The objects that Tab visits, in the order it visits them: those that can hold the focus now
// and are visible, not counting a list object whose field is the stop.
std::vector<Node*> tabStops(FormInstance* f);
// Whether an object and everything around it is shown.
bool shown(const Node* n);
// The form's default button, which Enter pushes in keyboard mode, while it is shown; or null.
Node* defaultButton(FormInstance* f);

// Makes a node's handles stop working, when its form closes or the node goes away.
inline void detachAnchor(Node* n) {
    n->anchor->node = nullptr;
    n->anchor->list = nullptr;
}

// Asks the display to paint a form whose record of changes has filled for the paint, unless
// repainting is held back or the display does not show the form yet.
void askForPaint(FormInstance* f);
// Notes a change of an object in its form's record: the object as a whole; all of a list's rows,
// as after a new scroll position, or a change of how the whole object shows (its frame); items a
// and b of a list (0 for none); a new count of a list, which had `before` items, and with it
// items first..last; or the object shown or hidden, now `visible`, which is all of its rows
// unless it is back as a reader last saw it.
void noteChange(Node* n);
void noteAllRows(Node* n);
void noteItems(Node* n, LongInt a, LongInt b = 0);
void noteCount(Node* n, LongInt before, LongInt first, LongInt last);
void noteVisibility(Node* n, bool visible);

// The writes of a list object (list.cpp), each noting what it changed. A count above
// kListCountMax is refused.
void setCount(Node* n, LongInt count);
void select(Node* n, LongInt pos);  // an item, 1..count, or none: scrolled into view
void writeCurrent(Node* n, Text v);  // the current item, which there must be
void setScroll(Node* n, Point p);
// The whole-list writes of UIObject, with its checks of positions and counts.
void eraseItem(Node* n, LongInt pos);
void insertItem(Node* n, LongInt pos, Text t);
void replaceItems(Node* n, LongInt first, LongInt count, std::vector<Text> texts);

// Handles and nodes, for the runtime only: a UIObject hides its node from everyone else.
struct Access {
    static Node* node(const UIObject& o) { return o.node(); }
    static UIObject handle(Node* n) { return UIObject(n); }
};
inline Node* nodeOf(const UIObject& o) { return Access::node(o); }
inline UIObject handleOf(Node* n) { return Access::handle(n); }
// Closes a form: the display lets go of it, its handles turn invalid, and it is destroyed once
// none of its handlers is running any more.
void closeForm(FormInstance* f);
Form formOf(FormInstance* f);

// Keeps a form alive while its code runs; destroys it on the way out if it closed meanwhile.
class FormScope {
public:
    explicit FormScope(FormInstance* f);
    ~FormScope();
    FormScope(const FormScope&) = delete;
    FormScope& operator=(const FormScope&) = delete;

private:
    FormInstance* f_;
};

// Calls a node's own handler for the event, if it has one. True when a handler ran.
bool sendTo(Node* n, EventKind event, Event& e);
// Sends the event from the target outwards to the first object with a handler for it.
void bubble(Node* target, EventKind event, Event& e);
// Moves the focus to the object (into a list field's list object). With resendIfSame, a move
// onto the object that already holds the focus runs its setFocus again.
void moveFocus(Node* target, bool resendIfSame);

// The search line of the focused list (search.cpp). openSearch opens it on a list; while it is
// open, searchKey takes the keys it acts on (true) and closes it for any other key, which then
// takes its usual course (false), and searchText takes typed characters. closeSearch closes it,
// leaving the current item where the search put it.
void openSearch(Node* list);
bool searchKey(FormInstance* f, std::string_view vk, Modifiers m);
void searchText(FormInstance* f, std::string_view typed);
void closeSearch(FormInstance* f);

// A copy of a picture that a module handed over, in memory the runtime owns, shared with every
// other picture of the same pixels.
std::shared_ptr<const Picture> hostPicture(const std::shared_ptr<const Picture>& given);

// Resolves ":Alias:Name" to a loaded module of the given kind.
OpenResult loadModule(std::string_view path, ModuleKind kind, std::shared_ptr<Module>& out);

std::string lower(std::string_view s);
bool equalsNoCase(std::string_view a, std::string_view b);

}  // namespace qx::detail
