// The ticket form: its design (design.cpp) and its handlers (handlers.cpp).
#pragma once

#include "qx/form.hpp"

namespace ticket_desk {

qx::FormDesign design();
void attach(qx::UIObject form);

}  // namespace ticket_desk
