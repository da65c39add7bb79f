#pragma once

#include "qx/form.hpp"

namespace qx::pickdemo {

// The demonstration form's window and its object table, in design order.
FormDesign design();
// Attaches the form's handlers.
void attach(UIObject form);

}  // namespace qx::pickdemo
