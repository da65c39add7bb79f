/*
 * Draws the two button pictures from text. Each picture pairs a palette, which gives a colour to
 * each character, with an art table holding one string per pixel row and one character per pixel.
 * The two functions at the end hand a matching pair to Picture::fromArt and return the result
 * under shared ownership.
 */
#include "common/pictures.hpp"

#include <string_view>

namespace qx::dialogs {

namespace {

// Both pictures are lit from the upper left: edges facing up or left are drawn in the bright shade,
// edges facing down or right in the dark one, and the shadow falls two pixels down and to the right.

constexpr PaletteEntry kOkPalette[] = {
    {'.', {192, 192, 192}},  // background
    {'g', {0, 128, 0}},      // body
    {'G', {0, 255, 0}},      // lit edge
    {'n', {0, 0, 128}},      // shaded edge
    {'s', {128, 128, 128}},  // shadow
};

// Every row is 32 characters wide, and a new row must match. The third row, for example, has 24
// background pixels, two lit ones at columns 24 and 25, then six more of background.
constexpr std::string_view kOkArt[] = {
    "................................",
    "................................",
    "........................GG......",
    ".......................GggG.....",
    "......................GggggG....",
    ".....................GggggggG...",
    "....................Ggggggggns..",
    "...................Ggggggggnsss.",
    "...................Gggggggnssss.",
    "..................Gggggggnssss..",
    ".................Ggggggggnsss...",
    "................Ggggggggnsss....",
    "....G..........Ggggggggnssss....",
    "...GgG.........Gggggggnssss.....",
    "..GgggG.......Gggggggnssss......",
    "..GggggGG....Gggggggnssss.......",
    ".GgggggggG..Ggggggggnsss........",
    ".nggggggggGGgggggggnsss.........",
    "..ngggggggggggggggnssss.........",
    "...ngggggggggggggnssss..........",
    "....ngggggggggggnssss...........",
    ".....nngggggggggnsss............",
    "......sngggggggnsss.............",
    ".......sngggggnssss.............",
    ".........ngggnssss..............",
    "..........ngnssss...............",
    "...........nssss................",
    "............sss.................",
    ".............s..................",
};

// The '.' and 's' entries repeat those of the OK palette, but the body and edge letters differ, so
// each art table works only with its own palette.
constexpr PaletteEntry kCancelPalette[] = {
    {'.', {192, 192, 192}},  // background
    {'r', {128, 0, 0}},      // body
    {'R', {255, 0, 0}},      // lit edge
    {'k', {0, 0, 0}},        // shaded edge
    {'s', {128, 128, 128}},  // shadow
};

// Rows are 26 characters wide. The second reads as 1 background, 5 lit, 12 background, 5 lit and 3
// background pixels.
constexpr std::string_view kCancelArt[] = {
    "..........................",
    ".RRRRR............RRRRR...",
    ".RrrrrR..........Rrrrrks..",
    ".RrrrrrR........Rrrrrrkss.",
    ".RrrrrrrR......Rrrrrrrkss.",
    ".RrrrrrrrR....Rrrrrrrrkss.",
    ".RrrrrrrrrR..Rrrrrrrrrkss.",
    "..krrrrrrrrRRrrrrrrrrksss.",
    "...krrrrrrrrrrrrrrrrkssss.",
    "....krrrrrrrrrrrrrrkssss..",
    ".....krrrrrrrrrrrrkssss...",
    "......krrrrrrrrrrkssss....",
    ".......Rrrrrrrrrkssss.....",
    ".......Rrrrrrrrrksss......",
    "......RrrrrrrrrrrRs.......",
    ".....RrrrrrrrrrrrrR.......",
    "....RrrrrrrrrrrrrrrR......",
    "...RrrrrrrrrrrrrrrrrR.....",
    "..RrrrrrrrrkkrrrrrrrrR....",
    ".Rrrrrrrrrksskrrrrrrrrk...",
    ".Rrrrrrrrksssskrrrrrrrks..",
    ".Rrrrrrrkssss..krrrrrrkss.",
    ".Rrrrrrkssss....krrrrrkss.",
    ".Rrrrrkssss......krrrrkss.",
    ".kkkkkssss........kkkkkss.",
    "..sssssss..........ssssss.",
    "...sssss............sssss.",
    "..........................",
};

}  // namespace

std::shared_ptr<const Picture> okPicture() {
    // The pixels are const, so holders of the pointer can share the picture but not repaint it
    // through it.
    return std::make_shared<const Picture>(Picture::fromArt(kOkPalette, kOkArt));
}

std::shared_ptr<const Picture> cancelPicture() {
    // Palette and art must be changed together: a letter used in the rows needs an entry in
    // kCancelPalette to have a colour.
    return std::make_shared<const Picture>(Picture::fromArt(kCancelPalette, kCancelArt));
}

}  // namespace qx::dialogs
