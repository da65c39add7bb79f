#pragma once

#include "qx/picture.hpp"

// The faces of the image buttons that move items between the two lists: the Add button's arrow
// points right, the Remove button's points left. Each face is 36 x 30 pixels.

enum class Face {
    Up,      // raised, ready to be pressed
    Down,    // pressed
    Grayed,  // raised but disabled
};

enum class Pointing { Right, Left };

// Faces are built on first use and live for the rest of the program.
// Throws std::invalid_argument for a value outside either enumeration.
const qx::Picture& arrowFace(Pointing pointing, Face face);
