// The item-by-item model as a module named QX_UTILS, in a folder of its own, so that a dialog
// opened while the alias names that folder binds the model as it would bind the library.
#include "item_by_item.hpp"
#include "qx/module.hpp"

QX_LIBRARY_MODULE("QX_UTILS", qx::utils::testing::ItemByItemLibrary)
