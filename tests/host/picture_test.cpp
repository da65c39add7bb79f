// The picture type: pixel art, the checks of its arguments, and what it derives from a picture.
#include <gtest/gtest.h>

#include <initializer_list>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "picture_printing.hpp"
#include "qx/picture.hpp"

namespace qx::test {
namespace {

constexpr Color kGray{128, 128, 128};

constexpr PaletteEntry kTestPalette[] = {{'.', {1, 2, 3}}, {'a', {10, 20, 30}}, {'b', {200, 100, 0}}};

Picture art(std::initializer_list<std::string_view> rows) {
    return Picture::fromArt(kTestPalette, std::span(rows.begin(), rows.size()));
}

TEST(PictureArt, ReadsEachCharacterAsItsPaletteColour) {
    const Picture picture = art({"a.b", "bba"});
    ASSERT_EQ(picture.width(), 3);
    ASSERT_EQ(picture.height(), 2);
    const Color a{10, 20, 30}, b{200, 100, 0}, dot{1, 2, 3};
    const Color expected[2][3] = {{a, dot, b}, {b, b, a}};
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            EXPECT_EQ(picture.at(x, y), expected[y][x]) << "at " << x << ", " << y;
        }
    }
}

TEST(PictureArt, RejectsMalformedArtNamingTheFault) {
    constexpr PaletteEntry kDuplicated[] = {{'a', {0, 0, 0}}, {'a', {1, 1, 1}}};
    struct Case {
        const char* what;
        std::span<const PaletteEntry> palette;
        std::vector<std::string_view> rows;
        const char* messagePart;
    };
    const Case cases[] = {
        {"no rows", kTestPalette, {}, "no rows"},
        {"empty rows", kTestPalette, {"", ""}, "empty"},
        {"a short row", kTestPalette, {"aaa", "aa", "aaa"}, "row 1"},
        {"a long row", kTestPalette, {"aa", "aa", "aaa"}, "row 2"},
        {"an unknown key", kTestPalette, {"aa", "ax"}, "'x'"},
        {"a key listed twice", kDuplicated, {"a"}, "twice"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            Picture::fromArt(c.palette, c.rows);
            ADD_FAILURE() << "accepted";
        } catch (const std::invalid_argument& error) {
            EXPECT_NE(std::string(error.what()).find(c.messagePart), std::string::npos) << error.what();
        }
    }
}

TEST(PictureType, ConstructorRejectsAPixelCountThatDoesNotMatchTheSize) {
    EXPECT_THROW(Picture(2, 2, std::vector<Color>(3)), std::invalid_argument);
    EXPECT_THROW(Picture(-1, -2, std::vector<Color>(2)), std::invalid_argument);
    EXPECT_NO_THROW(Picture(2, 3, std::vector<Color>(6)));
}

TEST(PictureType, AtRejectsPointsOutsideThePicture) {
    const Picture picture = art({"ab.", "ba."});
    for (auto [x, y] : {std::pair{-1, 0}, {3, 0}, {0, -1}, {0, 2}}) {
        EXPECT_THROW(picture.at(x, y), std::out_of_range) << x << ", " << y;
    }
}

TEST(PictureType, MirroredFlipsLeftToRight) {
    const Picture picture = art({"ab.", "..b"});
    EXPECT_EQ(picture.mirrored(), art({".ba", "b.."}));
    EXPECT_EQ(picture.mirrored().mirrored(), picture);
}

TEST(PictureType, OverlaidSkipsClearPixelsAndCutsOffWhatFallsOutside) {
    const Picture base = art({"....", "....", "...."});
    const Picture top = art({"ab", "bb"});
    const Color clear = Color{10, 20, 30};  // 'a' is see-through
    EXPECT_EQ(base.overlaid(top, 1, 1, clear), art({"....", "..b.", ".bb."}));
    EXPECT_EQ(base.overlaid(top, 3, 2, clear), art({"....", "....", "...."}))
        << "only the clear pixel of top lands inside";
    EXPECT_EQ(base.overlaid(top, -1, 2, clear), art({"....", "....", "b..."}));
    EXPECT_EQ(base.overlaid(top, 0, 0, Color{9, 9, 9}), art({"ab..", "bb..", "...."}));
}

TEST(PictureType, ColoursAreListedOnceInOrderOfFirstUse) {
    const Picture picture = art({"bb.", "a.b"});
    const std::vector<Color> expected = {{200, 100, 0}, {1, 2, 3}, {10, 20, 30}};
    EXPECT_EQ(picture.colours(), expected);
    EXPECT_EQ(picture.colourCount(), 3u);
    EXPECT_EQ(Picture::filled(4, 2, kGray).colourCount(), 1u);
}

TEST(PictureType, EqualityComparesSizeAndEveryPixel) {
    EXPECT_EQ(art({"ab", "ba"}), art({"ab", "ba"}));
    EXPECT_NE(art({"ab", "ba"}), art({"ab", "bb"}));
    EXPECT_NE(art({"aa", "aa", "aa"}), art({"aaa", "aaa"}));
}

}  // namespace
}  // namespace qx::test
