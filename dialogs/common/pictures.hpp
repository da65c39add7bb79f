// The pictures on the OK and Cancel buttons of the modal dialogs. Each is made on first use and
// shared by every design that shows it for the rest of the program.
#pragma once

#include <memory>

#include "qx/picture.hpp"

namespace qx::dialogs {

// A bevelled green check mark on light gray, 32 x 29 pixels.
std::shared_ptr<const Picture> okPicture();

// A bevelled red cross on light gray, 26 x 28 pixels.
std::shared_ptr<const Picture> cancelPicture();

}  // namespace qx::dialogs
