/*
 * Keeps a rectangle of colours as one flat vector, row after row, and derives new pictures from
 * it. The constructor checks the size against the pixel count, and the functions that build
 * pictures all end in it, so the index y * width + x used by the others stays inside the vector.
 * Mirroring and overlaying work on a separate vector and leave their sources unchanged. Bad sizes,
 * art or coordinates raise an exception whose message gives the numbers or the key concerned.
 */
#include "qx/picture.hpp"

#include <array>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_set>
#include <utility>

namespace qx {

namespace {

// Shows a key in a message in a form that survives being printed, even for control characters.
std::string describeKey(char key) {
    // Plain char may be signed, so a byte such as 0xE9 could be reported as -23 without this cast;
    // with it the message says 233.
    const auto code = static_cast<unsigned char>(key);
    if (code >= 0x20 && code < 0x7f) {
        return std::string("'") + key + "'";
    }
    return "character code " + std::to_string(code);
}

}  // namespace

Picture::Picture(int width, int height, std::vector<Color> pixels)
    : width_(width), height_(height), pixels_(std::move(pixels)) {
    // Has to precede the multiplication, since a negative size cast to size_t becomes a huge
    // number. Zero is allowed and needs an empty vector.
    if (width < 0 || height < 0) {
        throw std::invalid_argument("picture size " + std::to_string(width) + " x " + std::to_string(height) +
                                    " is negative");
    }
    const std::size_t needed = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    if (pixels_.size() != needed) {
        throw std::invalid_argument("a " + std::to_string(width) + " x " + std::to_string(height) +
                                    " picture needs " + std::to_string(needed) + " pixels, got " +
                                    std::to_string(pixels_.size()));
    }
}

Picture Picture::filled(int width, int height, Color colour) {
    // The constructor's own check would come too late: the vector in the return statement is
    // allocated first, and a negative size would ask for an enormous one.
    if (width < 0 || height < 0) {
        throw std::invalid_argument("picture size " + std::to_string(width) + " x " + std::to_string(height) +
                                    " is negative");
    }
    return Picture(width, height, std::vector<Color>(static_cast<std::size_t>(width) * height, colour));
}

Picture Picture::fromArt(std::span<const PaletteEntry> palette, std::span<const std::string_view> rows) {
    // Indexed by the key's byte value, so each art character is looked up directly.
    std::array<std::optional<Color>, 256> colourOf{};
    for (const PaletteEntry& entry : palette) {
        auto& slot = colourOf[static_cast<unsigned char>(entry.key)];
        // A repeated key is refused even if both entries have the same colour.
        if (slot) {
            throw std::invalid_argument("pixel art palette lists " + describeKey(entry.key) + " twice");
        }
        slot = entry.colour;
    }

    if (rows.empty()) {
        throw std::invalid_argument("pixel art has no rows");
    }
    // Row 0 sets the width, counted in bytes, so one art character is one char.
    const std::size_t width = rows.front().size();
    if (width == 0) {
        throw std::invalid_argument("pixel art rows are empty");
    }

    std::vector<Color> pixels;
    pixels.reserve(width * rows.size());
    for (std::size_t y = 0; y < rows.size(); ++y) {
        const std::string_view row = rows[y];
        if (row.size() != width) {
            throw std::invalid_argument("pixel art row " + std::to_string(y) + " is " + std::to_string(row.size()) +
                                        " pixels wide, but row 0 is " + std::to_string(width));
        }
        for (std::size_t x = 0; x < width; ++x) {
            const auto& colour = colourOf[static_cast<unsigned char>(row[x])];
            if (!colour) {
                throw std::invalid_argument("pixel art row " + std::to_string(y) + ", column " + std::to_string(x) +
                                            ": " + describeKey(row[x]) + " is not in the palette");
            }
            pixels.push_back(*colour);
        }
    }
    return Picture(static_cast<int>(width), static_cast<int>(rows.size()), std::move(pixels));
}

Color Picture::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        throw std::out_of_range("pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") is outside a " +
                                std::to_string(width_) + " x " + std::to_string(height_) + " picture");
    }
    // In a picture 4 wide, pixel (1, 2) is at index 2 * 4 + 1 = 9.
    return pixels_[static_cast<std::size_t>(y) * width_ + x];
}

Picture Picture::mirrored() const {
    std::vector<Color> flipped;
    flipped.reserve(pixels_.size());
    for (int y = 0; y < height_; ++y) {
        // Columns are read from right to left, so a row A B C becomes C B A; the rows keep their
        // order.
        for (int x = width_ - 1; x >= 0; --x) {
            flipped.push_back(pixels_[static_cast<std::size_t>(y) * width_ + x]);
        }
    }
    return Picture(width_, height_, std::move(flipped));
}

// The result keeps this picture's size, and x and y may be negative. A top picture 3 wide at x =
// -1 loses its column 0, and its columns 1 and 2 land on 0 and 1. Pixels equal to `clear` let this
// picture show through.
Picture Picture::overlaid(const Picture& top, int x, int y, Color clear) const {
    std::vector<Color> combined = pixels_;
    for (int ty = 0; ty < top.height_; ++ty) {
        const int py = y + ty;
        if (py < 0 || py >= height_) {
            continue;
        }
        for (int tx = 0; tx < top.width_; ++tx) {
            const int px = x + tx;
            if (px < 0 || px >= width_) {
                continue;
            }
            const Color colour = top.pixels_[static_cast<std::size_t>(ty) * top.width_ + tx];
            if (colour != clear) {
                combined[static_cast<std::size_t>(py) * width_ + px] = colour;
            }
        }
    }
    return Picture(width_, height_, std::move(combined));
}

std::vector<Color> Picture::colours() const {
    std::vector<Color> distinct;
    std::unordered_set<std::uint32_t> seen;
    for (const Color& colour : pixels_) {
        const std::uint32_t packed = (std::uint32_t{colour.r} << 16) | (std::uint32_t{colour.g} << 8) | colour.b;
        // insert() reports true the first time a packed value is seen, so the colours come out in
        // order of first appearance. Red 1, green 2, blue 3 packs to 0x010203.
        if (seen.insert(packed).second) {
            distinct.push_back(colour);
        }
    }
    return distinct;
}

}  // namespace qx
