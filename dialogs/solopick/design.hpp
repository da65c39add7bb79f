#pragma once

#include "qx/form.hpp"

namespace qx::solopick {

// The one-list dialog's window and its object table, in design order.
FormDesign design();

}  // namespace qx::solopick
