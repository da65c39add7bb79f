#pragma once

#include "qx/picture.hpp"

// The pictures on the OK and Cancel buttons of the modal dialogs. Both are built on first use and
// live for the rest of the program.

// A bevelled green check mark on light gray, 32 x 29 pixels.
const qx::Picture& okPicture();

// A bevelled red cross on light gray, 26 x 28 pixels.
const qx::Picture& cancelPicture();
