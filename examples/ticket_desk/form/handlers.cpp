// The ticket form's handlers: Book answers with the show that is current, or asks for one first;
// Cancel answers "Cancel". The module's one entry point is declared here.
#include "qx/module.hpp"
#include "qx/runtime.hpp"
#include "ticket.hpp"

namespace ticket_desk {

void attach(qx::UIObject form) {
    form["book_button"].on("pushButton", [](qx::UIObject self, qx::Event&) {
        const qx::UIObject shows = self["Shows.theList"];
        if (shows.listSelection() == 0) {
            qx::msgInfo("Ticket Desk", "Pick a show first.");
            return;
        }
        self.form().formReturn(shows.listValue());
    });
    form["cancel_button"].on("pushButton", [](qx::UIObject self, qx::Event&) { self.form().formReturn("Cancel"); });
}

}  // namespace ticket_desk

QX_FORM_MODULE("ticket", ticket_desk::design, ticket_desk::attach)
