// The two-list dialog's window title and list captions as designed. The titled launcher replaces
// all three, so a caller that means to replace only some passes these for the others.
#pragma once

namespace qx::duopick {

inline constexpr const char* kDesignTitle = " ";
inline constexpr const char* kAvailableCaption = "   Available:";
inline constexpr const char* kSelectedCaption = "   Selected:";

}  // namespace qx::duopick
