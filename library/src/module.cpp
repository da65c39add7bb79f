// The entry point through which the runtime loads QX_UTILS by path.
#include "qx/module.hpp"
#include "qx_utils_library.hpp"

QX_LIBRARY_MODULE("QX_UTILS", qx::utils::QxUtilsLibrary)
