// The pictures on the OK and Cancel buttons of the modal dialogs. Each call makes the picture
// anew, so that a dialog's module keeps no picture in static storage across its loads; the
// runtime keeps one copy of equal pictures for all the forms that show them.
#pragma once

#include <memory>

#include "qx/picture.hpp"

namespace qx::dialogs {

// A bevelled green check mark on light gray, 32 x 29 pixels.
std::shared_ptr<const Picture> okPicture();

// A bevelled red cross on light gray, 26 x 28 pixels.
std::shared_ptr<const Picture> cancelPicture();

}  // namespace qx::dialogs
