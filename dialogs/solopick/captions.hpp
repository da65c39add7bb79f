// The one-list dialog's window title and list caption as designed. The titled launcher replaces
// both, so a caller that means to replace only one passes this text for the other.
#pragma once

namespace qx::solopick {

inline constexpr const char* kDesignTitle = " ";
inline constexpr const char* kSelectionsCaption = "   Select One:";

}  // namespace qx::solopick
