#pragma once

#include "qx/form.hpp"

namespace qx::duopick {

// The two-list dialog's window and its object table, in design order.
FormDesign design();

}  // namespace qx::duopick
