// Attaches a handler to the event named EVENT, as a form's code does. It must compile for every
// name of an event and for none other.
#include "qx/object.hpp"

void attach(qx::UIObject button) {
    button.on(EVENT, [](qx::UIObject, qx::Event&) {});
}
