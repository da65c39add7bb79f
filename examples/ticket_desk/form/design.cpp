// The ticket form as designed: a caption, the list of shows, and the Book and Cancel buttons.
#include "ticket.hpp"

namespace ticket_desk {

namespace {

using namespace qx;

DesignRow row(ObjectClass cls, std::string name, std::string inside, Rect r, bool focus = false, String value = {}) {
    DesignRow d = designRow(cls, std::move(name), std::move(inside), r, focus, std::move(value));
    d.look.color = cls == ObjectClass::List ? colors::White : colors::LightGray;
    d.look.transparent = cls == ObjectClass::Text;
    if (cls == ObjectClass::Text) d.look.align = inside == "#PAGE2" ? TextAlign::Left : TextAlign::Center;
    return d;
}

}  // namespace

FormDesign design() {
    FormDesign d;
    d.name = "Ticket_Form";
    d.title = "Ticket Desk";
    d.rows = {
        row(ObjectClass::Page, "", "", {0, 0, 4320, 3240}),
        row(ObjectClass::Text, "Prompt", "#PAGE2", {180, 120, 3960, 240}, false, "Which show?"),
        row(ObjectClass::Field, "Shows", "#PAGE2", {180, 420, 3960, 1944}, true),
        row(ObjectClass::List, "theList", "Shows", {12, 12, 3936, 1920}, true),
        row(ObjectClass::Button, "book_button", "#PAGE2", {1080, 2580, 900, 420}, true),
        row(ObjectClass::Text, "button_text", "book_button", {60, 90, 780, 240}, false, "Book"),
        row(ObjectClass::Button, "cancel_button", "#PAGE2", {2340, 2580, 900, 420}, true),
        row(ObjectClass::Text, "button_text", "cancel_button", {60, 90, 780, 240}, false, "Cancel"),
    };
    return d;
}

}  // namespace ticket_desk
