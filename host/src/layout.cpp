// The runtime's own check that qx/module_layout.hpp lists every field of each structure that it
// lists with its fields: each one's fields are bound here by the names listed there, which
// compiles only when the structure has exactly those. A module compiles none of this, so a module
// built against other headers carries their fingerprint all the same, for the loader to refuse.
#include "qx/module.hpp"

namespace qx::detail {

#define QX_LAYOUT_BIND(T, ...) (void)[](T & t) { [[maybe_unused]] auto& [__VA_ARGS__] = t; };
#define QX_LAYOUT_SKIP(...)

void Layout::checkFieldsListed() { QX_MODULE_LAYOUT(QX_LAYOUT_BIND, QX_LAYOUT_SKIP, QX_LAYOUT_SKIP) }

}  // namespace qx::detail
