// The one way user input enters the runtime. Every display and the scripted user call these, so
// a click follows the same hit testing, handler lookup and default processing whichever display
// it came from. Points are measured in twips from the top left corner of the form's page.
#pragma once

#include <cstdint>
#include <string_view>

#include "qx/form.hpp"

namespace qx::input {

// The left mouse button goes down; the second press of a double click comes with doubleClick.
void mousePress(Form form, Point pagePoint, bool doubleClick = false);
// The left mouse button comes up. The release goes to the object that received the press.
void mouseRelease(Form form, Point pagePoint);
// A key to the focused object, named as vChar() names it ("VK_INSERT", "VK_A", ...).
void key(Form form, std::string_view vChar, Modifiers modifiers = {});
// Characters typed with keys that have no name of their own (punctuation, accented letters,
// other scripts), in UTF-8. Only a list's open search line takes them; a key that has a name
// comes through key() alone, which types its character there too.
void text(Form form, std::string_view typed);
// The window's close request: ends a running wait with a blank value, or else closes the form.
void closeRequest(Form form);
// The application is quitting: its event loop was told to end (under Qt, QCoreApplication::quit
// or exit). Every running wait whose form has returned no value yet ends with a blank value, and
// the form's waitEndedByQuit() says why; the forms stay open for their openers to close.
void applicationQuit();

// How far a user scrolls a list: by rows or by pages (a page is the rows in view), down for a
// positive number and up for a negative one, or so that a row (from 0) is the top row.
enum class Scroll : std::uint8_t { Rows, Pages, ToRow };
// The user scrolls a list object, with a wheel or a part of its scroll bar. The row it asks for
// is kept within what can be scrolled, and the scroll event, which tells it (Event::scrollRow),
// goes from the list outwards to the first object with a handler; then, unless that handler
// called disableDefault, the list scrolls by whole rows to show that row at its top. A list whose
// items all fit in view has nothing to scroll, and nothing happens.
void scroll(UIObject list, Scroll by, LongInt n);

// The topmost visible object under the point, or an invalid handle.
UIObject hitTest(Form form, Point pagePoint);
// The point at the centre of an object, or of item `item` (from 1) of a list object, measured
// from the page. False when the item is not in view, since a user cannot click what is not shown.
bool pointOf(UIObject object, LongInt item, Point& out);

}  // namespace qx::input
