#pragma once

#include <memory>

#include "qx/picture.hpp"

namespace qx::duopick {

// The faces of the image buttons that move items between the two lists: the Add button's arrow
// points right, the Remove button's points left. Each face is 36 x 30 pixels.

enum class Face {
    Up,      // raised, ready to be pressed
    Down,    // pressed
    Grayed,  // raised but disabled
};

enum class Pointing { Right, Left };

// Each call makes the face anew, so that the module keeps no picture in static storage across its
// loads; the runtime keeps one copy of equal pictures for all the forms that show them. Throws
// std::invalid_argument for a value outside either enumeration.
std::shared_ptr<const Picture> arrowFace(Pointing pointing, Face face);

}  // namespace qx::duopick
