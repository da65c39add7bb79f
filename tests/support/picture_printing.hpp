// Lets test failures show colours as numbers rather than raw bytes, and small pictures pixel by
// pixel.
#pragma once

#include <ostream>

#include "qx/picture.hpp"

namespace qx {

inline void PrintTo(const Color& colour, std::ostream* out) {
    *out << '(' << int{colour.r} << ", " << int{colour.g} << ", " << int{colour.b} << ')';
}

// Only small pictures are ever compared whole, so printing every pixel stays readable.
inline void PrintTo(const Picture& picture, std::ostream* out) {
    *out << picture.width() << " x " << picture.height() << ':';
    for (int y = 0; y < picture.height(); ++y) {
        *out << "\n ";
        for (int x = 0; x < picture.width(); ++x) {
            *out << ' ';
            PrintTo(picture.at(x, y), out);
        }
    }
}

}  // namespace qx
