// The one rule for how many items the routines can handle.
#pragma once

#include <cstdint>

#include "qx/values.hpp"

namespace qx::utils {

// Positions and loop counters of the routines are SmallInt, so no list or array they read or
// build may hold more than 32,767 items. Every routine asks this, with the largest count the call
// would meet, before it changes anything; the count is 64-bit so that adding two sizes cannot
// overflow on the way.
constexpr bool withinRange(std::int64_t items) { return items <= kSmallIntMax; }

}  // namespace qx::utils
