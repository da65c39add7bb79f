// Property paths, as the scripts' `show` and `expect` read them: "title", "focus", "list.count"
// of an object, an object's variable, ... (see docs/scripting.md).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "qx/form.hpp"

namespace qx::script {

// The text of a property PATH on a form, as `show` prints it; nothing for an unknown path.
std::optional<std::string> readPath(Form form, std::string_view path);

}  // namespace qx::script
