#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "qx/values.hpp"

namespace qx {

// One palette line of pixel art: the character used in the rows, and the colour it stands for.
// Written in source as {'g', {0, 128, 0}}, it reads like the "c r g b" lines of a pixel-art file.
struct PaletteEntry {
    char key;
    Color colour;
};

// An immutable picture: one colour per pixel, stored row by row from the top-left corner.
class Picture {
public:
    // Throws std::invalid_argument unless pixels holds exactly width * height colours.
    Picture(int width, int height, std::vector<Color> pixels);

    // A picture of a single colour.
    static Picture filled(int width, int height, Color colour);

    // Builds a picture from pixel art: each row is a string of palette keys, one per pixel, top row first.
    // Art is compiled-in data, so any fault in it is a programming error: an empty picture, rows of unequal
    // length, a key missing from the palette or a key listed twice all throw std::invalid_argument naming
    // the fault.
    static Picture fromArt(std::span<const PaletteEntry> palette, std::span<const std::string_view> rows);

    int width() const { return width_; }
    int height() const { return height_; }

    // Throws std::out_of_range for a point outside the picture.
    Color at(int x, int y) const;

    // The picture flipped left to right.
    Picture mirrored() const;

    // This picture with top drawn over it, top's left corner at (x, y). Pixels of top whose colour is
    // clear are see-through, which lets separately drawn layers be combined; whatever part of top falls
    // outside this picture is cut off.
    Picture overlaid(const Picture& top, int x, int y, Color clear) const;

    // The distinct colours used, in the order they first occur reading row by row.
    std::vector<Color> colours() const;
    std::size_t colourCount() const { return colours().size(); }

    bool operator==(const Picture&) const = default;

private:
    // The module interface describes the layout (qx/module_layout.hpp).
    friend struct detail::Layout;
    int width_;
    int height_;
    std::vector<Color> pixels_;
};

}  // namespace qx
