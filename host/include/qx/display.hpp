// What a display is: the one interface every display implements, and everything a display may
// ask of the runtime while it shows forms. A new display implements `Display`, reads forms
// through the functions of `qx::view` below and the public handles, and turns its user's input
// into `qx::input` calls; it needs nothing else of the runtime.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "qx/form.hpp"
#include "qx/values.hpp"

namespace qx {

enum class MessageKind { Info, Stop };

class Display {
public:
    virtual ~Display() = default;

    // Forms. The runtime announces a form once its open handlers have run, and again while it
    // closes, when its objects are still readable.
    virtual void formOpened(Form form) = 0;
    virtual void formClosing(Form form) = 0;
    virtual void titleChanged(Form form) = 0;
    // The form changed and repainting is not held back: paint it when the loop is next idle,
    // then call view::notePainted. The runtime asks once each time the form's record of changes
    // fills for the paint, and again after a paint that left some of them.
    virtual void repaintNeeded(Form form) = 0;

    // Every call of delayScreenUpdates, for displays that record or act on them. While held,
    // the runtime asks for no repaint; letting go asks for every form that changed meanwhile.
    virtual void screenUpdatesDelayed(bool hold) = 0;
    virtual void mouseShapeChanged(MouseShape shape) = 0;
    // A modal message box; returns once the user has dismissed it.
    virtual void messageBox(MessageKind kind, const String& title, const String& text) = 0;
    // What an action did, for a user who cannot see it (qx::announce): a display that tells a
    // screen reader passes it on; the others have nobody to tell.
    virtual void announce(Form /*form*/, const String& /*text*/) {}

    // A form's modal wait: runs a nested loop until done() is true (checked after every event).
    virtual void runModal(Form waitingOn, const std::function<bool()>& done) = 0;
    // A running wait may be over: a form called formReturn or closed. The code that did it may
    // have been started by no event of the display (an application's timer), so the display
    // looks at its waits again.
    virtual void waitMayEnd() = 0;
    // A program's top-level loop: until no form is open, or the display's user has no action
    // left.
    virtual void run() = 0;

    // Saves a picture of the form's window: a PNG file, or the window's text on a display of
    // character cells. False with `error` set where the display cannot.
    virtual bool takePicture(Form form, const std::string& file, std::string& error) = 0;
};

}  // namespace qx

// What a display reads of the runtime beyond the public handles: its paints, what changed since
// it last painted, and the rows of a list that are in view. Forms and libraries have no use for
// these; they read lists through the current item.
namespace qx::view {

// How often a display has painted the form since it opened.
LongInt paintCount(const Form& form);

// Every change of a form is recorded in one place, the form's record: which objects changed, and
// of a list which rows. The record has two readers, each with its own acknowledgement, so that
// neither forgets what the other has not seen yet: the display's paint, and one more reader that
// looks more often than the display paints, such as the display telling assistive technology
// what changed after every event.
enum class Reader { Paint, Observer };

// The items of a list object that changed: `all` when the list scrolled or it shows differently
// as a whole, else items first..last (from 1), none when first is 0. Where its count changed,
// `countSeen` is the count the reader last saw (else -1), and the items from where it changed up
// to the longer of the two counts are among first..last, so that places that were blank and
// stay blank are not.
struct ChangedRows {
    bool all = false;
    LongInt first = 0;
    LongInt last = 0;
    LongInt countSeen = -1;
    friend bool operator==(const ChangedRows&, const ChangedRows&) = default;
};
// One object that changed. An object whose rows are none of its own, such as a caption, or a list
// that changed as a whole without any of its rows in particular (it took the focus), changed all
// over.
struct Change {
    UIObject object;
    ChangedRows rows;
};

// What changed since the reader last acknowledged, each object once, in the order it first
// changed. Before a form's first paint a display paints all of it, whatever this says.
std::vector<Change> changes(const Form& form, Reader reader = Reader::Paint);
// Whether the display has anything left to paint.
bool isDirty(const Form& form);
// A display calls this each time it has painted the form. Without `painted`, it has painted
// every change; with it, only the changes for which `painted` holds, and the others stay in the
// record, for which the runtime asks for a paint again. Either way it counts one paint.
void notePainted(const Form& form);
void notePainted(const Form& form, const std::function<bool(const Change&)>& painted);
// The observer has seen every change so far.
void noteSeen(const Form& form);

// The objects and the rows of changes(form): what the display has to paint.
std::vector<UIObject> changedObjects(const Form& form);
ChangedRows changedRows(const UIObject& list);

// Item i (from 1) of a list object, blank outside 1..count. The bytes are the list's own: the
// view is good until the list next changes, so a display reads it while it paints.
std::string_view listItem(const UIObject& list, LongInt i);
// The first row shown (from 0): the scroll position, kept within what can be scrolled.
LongInt listTopRow(const UIObject& list);
// The rows the list object's height holds, at least one.
LongInt listVisibleRows(const UIObject& list);

// In keyboard mode a push button's caption shows the button's shortcut: the first letter of the
// first caption inside the button that holds that letter (in either case). The byte offset of
// that letter in a Text object's value, or npos where the caption shows none.
std::size_t shortcutMark(const UIObject& caption);
// Whether a display shows where the focus is, on every object that holds it: in keyboard mode and
// in the platform look (Runtime::look).
bool showsFocus();

// The search line of a list object (Ctrl+F in the list), which each display shows its own way
// beside the list's items: whether it is open, what has been typed into it, and its counter, the
// current item's place among the items that contain the text and how many do ("12 of 340"),
// "no match" where none does, blank while nothing is typed. Every change to it marks all the
// list's rows as changed.
struct ListSearch {
    bool open = false;
    std::string text;
    std::string counter;
};
ListSearch listSearch(const UIObject& list);

}  // namespace qx::view
