#include "duopick/arrow_faces.hpp"

#include <stdexcept>
#include <string_view>
#include <vector>

namespace qx::duopick {

namespace {

constexpr Color kBlack{0, 0, 0};
constexpr Color kWhite{255, 255, 255};
constexpr Color kFaceGray{192, 192, 192};
// Marks the see-through pixels of a layer. It is never part of a finished face.
constexpr Color kClear{255, 0, 255};

// The raised frame is lit from the upper left. Where the lit and shaded edges meet, at the upper
// right and lower left corners, the shaded edge wins, as it would on a block seen from the front.
constexpr qx::PaletteEntry kFramePalette[] = {
    {'.', kFaceGray},
    {'w', kWhite},
    {'#', kBlack},
};

constexpr std::string_view kRaisedFrame[] = {
    "####################################",
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww##",
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww##",
    "ww................................##",
    "ww................................##",
    "ww................................##",
    "ww................................##",
    "ww................................##",
    "ww................................##",
    "ww................................##",
    "ww................................##",
    "ww................................##",
    "ww................................##",
    "ww................................##",
    "ww................................##",
    "ww................................##",
    "ww................................##",
    "ww................................##",
    "ww................................##",
    "ww................................##",
    "ww................................##",
    "ww................................##",
    "ww................................##",
    "ww................................##",
    "ww................................##",
    "ww................................##",
    "ww................................##",
    "ww................................##",
    "####################################",
    "####################################",
};

// The arrow's shape alone. Its colours depend on the face, and its white lining is worked out from
// the shape so that the lining stays on the upper and left edges when the arrow is mirrored.
constexpr qx::PaletteEntry kArrowPalette[] = {
    {'.', kClear},
    {'#', kBlack},
};

constexpr std::string_view kRightArrow[] = {
    "................#.........",
    "................##........",
    "................###.......",
    "................####......",
    "................#####.....",
    "######################....",
    "#######################...",
    "########################..",
    "#########################.",
    "##########################",
    "##########################",
    "#########################.",
    "########################..",
    "#######################...",
    "######################....",
    "................#####.....",
    "................####......",
    "................###.......",
    "................##........",
    "................#.........",
};

// Where the arrow sits on a raised face; pressing the button moves it down and to the right.
constexpr int kArrowX = 5;
constexpr int kArrowY = 5;
constexpr int kPressShift = 2;

bool isArrow(const Picture& shape, int x, int y) {
    return x >= 0 && y >= 0 && x < shape.width() && y < shape.height() && shape.at(x, y) != kClear;
}

// Repaints every arrow pixel through paint(x, y), keeping the see-through pixels around it.
template <typename Paint>
Picture repainted(const Picture& shape, Paint paint) {
    std::vector<Color> pixels;
    pixels.reserve(static_cast<std::size_t>(shape.width()) * shape.height());
    for (int y = 0; y < shape.height(); ++y) {
        for (int x = 0; x < shape.width(); ++x) {
            pixels.push_back(isArrow(shape, x, y) ? paint(x, y) : kClear);
        }
    }
    return Picture(shape.width(), shape.height(), std::move(pixels));
}

// A black arrow lit from the upper left: white wherever the arrow's edge faces up or left.
Picture litArrow(const Picture& shape) {
    return repainted(shape, [&](int x, int y) {
        return isArrow(shape, x, y - 1) && isArrow(shape, x - 1, y) ? kBlack : kWhite;
    });
}

Picture solidArrow(const Picture& shape, Color colour) {
    return repainted(shape, [&](int, int) { return colour; });
}

// The disabled arrow: a black outline with a white copy one pixel down and to the right showing
// from beneath it, so the arrow looks etched into the face.
Picture etchedArrow(const Picture& shape) {
    const auto onOutline = [&](int x, int y) {
        return isArrow(shape, x, y) && !(isArrow(shape, x - 1, y) && isArrow(shape, x + 1, y) &&
                                         isArrow(shape, x, y - 1) && isArrow(shape, x, y + 1));
    };
    // One pixel larger on the lower and right sides, to leave room for the white copy.
    std::vector<Color> pixels;
    const int width = shape.width() + 1;
    const int height = shape.height() + 1;
    pixels.reserve(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            pixels.push_back(onOutline(x, y) ? kBlack : onOutline(x - 1, y - 1) ? kWhite : kClear);
        }
    }
    return Picture(width, height, std::move(pixels));
}

Picture arrowShape(Pointing pointing) {
    const Picture right = Picture::fromArt(kArrowPalette, kRightArrow);
    switch (pointing) {
        case Pointing::Right: return right;
        case Pointing::Left: return right.mirrored();
    }
    throw std::invalid_argument("unknown arrow direction");
}

}  // namespace

std::shared_ptr<const Picture> arrowFace(Pointing pointing, Face face) {
    const Picture shape = arrowShape(pointing);
    const Picture raised = Picture::fromArt(kFramePalette, kRaisedFrame);
    switch (face) {
        case Face::Up:
            return std::make_shared<const Picture>(raised.overlaid(litArrow(shape), kArrowX, kArrowY, kClear));
        case Face::Down:
            return std::make_shared<const Picture>(
                Picture::filled(raised.width(), raised.height(), kBlack)
                    .overlaid(solidArrow(shape, kWhite), kArrowX + kPressShift, kArrowY + kPressShift, kClear));
        case Face::Grayed:
            return std::make_shared<const Picture>(raised.overlaid(etchedArrow(shape), kArrowX, kArrowY, kClear));
    }
    throw std::invalid_argument("unknown button face");
}

}  // namespace qx::duopick
