#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <ostream>
#include <set>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "common/pictures.hpp"
#include "duopick/arrow_faces.hpp"
#include "picture_printing.hpp"
#include "qx/picture.hpp"

namespace qx::duopick {
static void PrintTo(Pointing pointing, std::ostream* out) { *out << (pointing == Pointing::Right ? "Right" : "Left"); }
}  // namespace qx::duopick

namespace {

using qx::Color;
using qx::Picture;
using qx::dialogs::cancelPicture;
using qx::dialogs::okPicture;
using qx::duopick::arrowFace;
using qx::duopick::Face;
using qx::duopick::Pointing;
using Points = std::set<std::pair<int, int>>;

constexpr Color kBlack{0, 0, 0};
constexpr Color kWhite{255, 255, 255};
constexpr Color kLightGray{192, 192, 192};
constexpr Color kGray{128, 128, 128};

std::vector<Color> sortedColours(std::vector<Color> colours) {
    std::sort(colours.begin(), colours.end(), [](Color a, Color b) {
        return std::tie(a.r, a.g, a.b) < std::tie(b.r, b.g, b.b);
    });
    return colours;
}

Points pointsWhere(const Picture& picture, const std::function<bool(int, int)>& keep) {
    Points points;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (keep(x, y)) {
                points.emplace(x, y);
            }
        }
    }
    return points;
}

// Names the first few points, for failure messages.
std::string describe(const Points& points) {
    std::string text = std::to_string(points.size()) + " pixels";
    int shown = 0;
    for (auto [x, y] : points) {
        if (shown++ == 5) {
            return text + " ...";
        }
        text += " (" + std::to_string(x) + ", " + std::to_string(y) + ")";
    }
    return text;
}

Points shifted(const Points& points, int dx, int dy) {
    Points moved;
    for (auto [x, y] : points) {
        moved.emplace(x + dx, y + dy);
    }
    return moved;
}

// ---------------------------------------------------------------------------------------------
// The OK and Cancel pictures

struct DialogPictureCase {
    const char* name;
    std::shared_ptr<const Picture> (*picture)();
    int width;
    int height;
    Color body;
    Color litEdge;
    Color shadedEdge;
};

void PrintTo(const DialogPictureCase& c, std::ostream* out) { *out << c.name; }

class DialogPicture : public testing::TestWithParam<DialogPictureCase> {
protected:
    const Picture& picture() const { return picture_; }
    // The drawn figure itself, without its shadow or the background.
    bool inFigure(int x, int y) const {
        if (x < 0 || y < 0 || x >= picture().width() || y >= picture().height()) {
            return false;
        }
        const Color c = picture().at(x, y);
        return c == GetParam().body || c == GetParam().litEdge || c == GetParam().shadedEdge;
    }

private:
    const Picture picture_ = *GetParam().picture();
};

TEST_P(DialogPicture, HasItsSizeAndExactlyItsColours) {
    const DialogPictureCase& c = GetParam();
    EXPECT_EQ(picture().width(), c.width);
    EXPECT_EQ(picture().height(), c.height);
    EXPECT_LE(picture().colourCount(), 16u);
    EXPECT_EQ(sortedColours(picture().colours()),
              sortedColours({c.body, c.litEdge, c.shadedEdge, kGray, kLightGray}));
}

TEST_P(DialogPicture, CornersAreBackground) {
    const int right = picture().width() - 1, bottom = picture().height() - 1;
    for (auto [x, y] : {std::pair{0, 0}, {right, 0}, {0, bottom}, {right, bottom}}) {
        EXPECT_EQ(picture().at(x, y), kLightGray) << x << ", " << y;
    }
}

TEST_P(DialogPicture, BodyIsEnclosedByEdges) {
    const Points exposed = pointsWhere(picture(), [&](int x, int y) {
        return picture().at(x, y) == GetParam().body &&
               !(inFigure(x - 1, y) && inFigure(x + 1, y) && inFigure(x, y - 1) && inFigure(x, y + 1));
    });
    EXPECT_TRUE(exposed.empty()) << "body touches the outside at " << describe(exposed);
}

TEST_P(DialogPicture, LitEdgesFaceUpOrLeftAndShadedEdgesDownOrRight) {
    const Points misplaced = pointsWhere(picture(), [&](int x, int y) {
        const Color c = picture().at(x, y);
        if (c == GetParam().litEdge) {
            return inFigure(x, y - 1) && inFigure(x - 1, y);
        }
        if (c == GetParam().shadedEdge) {
            return inFigure(x, y + 1) && inFigure(x + 1, y);
        }
        return false;
    });
    EXPECT_TRUE(misplaced.empty()) << "edges facing the wrong way at " << describe(misplaced);
}

TEST_P(DialogPicture, ShadowFallsBelowAndRightOfTheFigure) {
    const Points stray = pointsWhere(picture(), [&](int x, int y) {
        return picture().at(x, y) == kGray &&
               !(inFigure(x - 1, y - 1) || inFigure(x - 2, y - 2) || inFigure(x - 3, y - 3));
    });
    EXPECT_TRUE(stray.empty()) << "shadow with no figure above and to its left at " << describe(stray);
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, DialogPicture,
    testing::Values(DialogPictureCase{"Ok", okPicture, 32, 29, {0, 128, 0}, {0, 255, 0}, {0, 0, 128}},
                    DialogPictureCase{"Cancel", cancelPicture, 26, 28, {128, 0, 0}, {255, 0, 0}, {0, 0, 0}}),
    [](const auto& entry) { return std::string(entry.param.name); });

TEST(OkPicture, IsACheckMarkWhoseLongStrokeRisesToTheUpperRight) {
    const Picture ok = *okPicture();
    const Points figure = pointsWhere(ok, [&](int x, int y) {
        const Color c = ok.at(x, y);
        return c != kLightGray && c != kGray;
    });
    ASSERT_FALSE(figure.empty());
    const auto byY = [](auto a, auto b) { return a.second < b.second; };
    const auto top = *std::min_element(figure.begin(), figure.end(), byY);
    const auto bottom = *std::max_element(figure.begin(), figure.end(), byY);
    const auto left = *figure.begin();
    EXPECT_GT(top.first, ok.width() * 2 / 3) << "the long stroke ends at the upper right";
    EXPECT_LT(bottom.first, ok.width() / 2) << "the strokes meet left of centre";
    EXPECT_LT(left.second, bottom.second) << "the short stroke descends from the left";
    EXPECT_GT(left.second, top.second) << "the short stroke starts lower than the long one ends";
}

TEST(CancelPicture, IsACrossWithOpenNotchesBetweenItsArms) {
    const Picture cancel = *cancelPicture();
    const Color body{128, 0, 0};
    // The figure spans columns 1-22 and rows 1-24.
    EXPECT_EQ(cancel.at(11, 12), body) << "the arms cross in the middle";
    for (auto [x, y] : {std::pair{11, 1}, {1, 12}, {11, 24}, {22, 12}}) {
        EXPECT_NE(cancel.at(x, y), body) << "notch at " << x << ", " << y;
    }
    for (auto [x, y] : {std::pair{2, 2}, {21, 2}, {2, 23}, {21, 23}}) {
        EXPECT_NE(cancel.at(x, y), kLightGray) << "arm at " << x << ", " << y;
    }
}

// ---------------------------------------------------------------------------------------------
// The image button faces

constexpr int kFaceWidth = 36;
constexpr int kFaceHeight = 30;

// Inside the raised frame: everything but row 0, the two lit rows and columns, and the two shaded ones.
bool insideFrame(int x, int y) { return x >= 2 && x < kFaceWidth - 2 && y >= 3 && y < kFaceHeight - 2; }

// On a raised face the arrow is whatever inside the frame is not the face's own gray.
Points arrowOnRaised(const Picture& face) {
    return pointsWhere(face, [&](int x, int y) { return insideFrame(x, y) && face.at(x, y) != kLightGray; });
}

bool contains(const Points& points, int x, int y) { return points.count({x, y}) != 0; }

Points outlineOf(const Points& shape) {
    Points outline;
    for (auto [x, y] : shape) {
        if (!(contains(shape, x - 1, y) && contains(shape, x + 1, y) && contains(shape, x, y - 1) &&
              contains(shape, x, y + 1))) {
            outline.emplace(x, y);
        }
    }
    return outline;
}

struct FaceCase {
    Pointing pointing;
    Face face;
};

std::string faceName(const FaceCase& c) {
    return std::string(c.pointing == Pointing::Right ? "Right" : "Left") +
           (c.face == Face::Up ? "Up" : c.face == Face::Down ? "Down" : "Grayed");
}

void PrintTo(const FaceCase& c, std::ostream* out) { *out << faceName(c); }

class EveryFace : public testing::TestWithParam<FaceCase> {};

TEST_P(EveryFace, Is36By30InTheButtonColours) {
    const Picture face = *arrowFace(GetParam().pointing, GetParam().face);
    EXPECT_EQ(face.width(), kFaceWidth);
    EXPECT_EQ(face.height(), kFaceHeight);
    EXPECT_LE(face.colourCount(), 16u);
    const std::vector<Color> expected =
        GetParam().face == Face::Down ? std::vector{kBlack, kWhite} : std::vector{kBlack, kWhite, kLightGray};
    EXPECT_EQ(sortedColours(face.colours()), sortedColours(expected));
}

INSTANTIATE_TEST_SUITE_P(Faces, EveryFace,
                         testing::Values(FaceCase{Pointing::Right, Face::Up}, FaceCase{Pointing::Right, Face::Down},
                                         FaceCase{Pointing::Right, Face::Grayed}, FaceCase{Pointing::Left, Face::Up},
                                         FaceCase{Pointing::Left, Face::Down},
                                         FaceCase{Pointing::Left, Face::Grayed}),
                         [](const auto& entry) { return faceName(entry.param); });

class RaisedFace : public testing::TestWithParam<FaceCase> {};

TEST_P(RaisedFace, IsLitAtTheTopAndLeftAndShadedAtTheBottomAndRight) {
    const Picture face = *arrowFace(GetParam().pointing, GetParam().face);
    for (int x = 0; x < kFaceWidth; ++x) {
        EXPECT_EQ(face.at(x, 0), kBlack) << "row 0, column " << x;
        for (int y : {kFaceHeight - 2, kFaceHeight - 1}) {
            EXPECT_EQ(face.at(x, y), kBlack) << "row " << y << ", column " << x;
        }
    }
    for (int y = 0; y < kFaceHeight; ++y) {
        for (int x : {kFaceWidth - 2, kFaceWidth - 1}) {
            EXPECT_EQ(face.at(x, y), kBlack) << "column " << x << ", row " << y;
        }
    }
    for (int x = 0; x < kFaceWidth - 2; ++x) {
        for (int y : {1, 2}) {
            EXPECT_EQ(face.at(x, y), kWhite) << "row " << y << ", column " << x;
        }
    }
    for (int y = 1; y < kFaceHeight - 2; ++y) {
        for (int x : {0, 1}) {
            EXPECT_EQ(face.at(x, y), kWhite) << "column " << x << ", row " << y;
        }
    }
}

TEST_P(RaisedFace, KeepsTheSameFrameWhicheverWayTheArrowPoints) {
    const Picture face = *arrowFace(GetParam().pointing, GetParam().face);
    const Picture reference = *arrowFace(Pointing::Right, Face::Up);
    const Points differing = pointsWhere(face, [&](int x, int y) {
        return !insideFrame(x, y) && face.at(x, y) != reference.at(x, y);
    });
    EXPECT_TRUE(differing.empty()) << "frame differs at " << describe(differing);
}

INSTANTIATE_TEST_SUITE_P(Faces, RaisedFace,
                         testing::Values(FaceCase{Pointing::Right, Face::Up}, FaceCase{Pointing::Right, Face::Grayed},
                                         FaceCase{Pointing::Left, Face::Up}, FaceCase{Pointing::Left, Face::Grayed}),
                         [](const auto& entry) { return faceName(entry.param); });

class ArrowFaces : public testing::TestWithParam<Pointing> {
protected:
    Picture face(Face which) const { return *arrowFace(GetParam(), which); }
    Points arrow() const { return arrowOnRaised(face(Face::Up)); }
};

TEST_P(ArrowFaces, UpArrowIsAboutTwentySixLongAndTwentyHighAndPointsItsWay) {
    const Points shape = arrow();
    ASSERT_FALSE(shape.empty());
    int left = kFaceWidth, right = -1, top = kFaceHeight, bottom = -1;
    for (auto [x, y] : shape) {
        left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
    }
    EXPECT_NEAR(right - left + 1, 26, 2);
    EXPECT_NEAR(bottom - top + 1, 20, 2);
    const auto columnHeight = [&](int column) {
        return std::count_if(shape.begin(), shape.end(), [&](auto p) { return p.first == column; });
    };
    // The tip is a point and the tail end is the full shaft, so the tip end is the shorter one.
    if (GetParam() == Pointing::Right) {
        EXPECT_LT(columnHeight(right), columnHeight(left));
    } else {
        EXPECT_LT(columnHeight(left), columnHeight(right));
    }
}

TEST_P(ArrowFaces, UpArrowIsBlackLinedInWhiteAlongItsUpperAndLeftEdges) {
    const Picture& up = face(Face::Up);
    const Points shape = arrow();
    for (auto [x, y] : shape) {
        const bool facesUpOrLeft = !contains(shape, x, y - 1) || !contains(shape, x - 1, y);
        EXPECT_EQ(up.at(x, y), facesUpOrLeft ? kWhite : kBlack) << "at " << x << ", " << y;
    }
}

TEST(ArrowFace, LeftArrowIsTheRightArrowMirrored) {
    const Points right = arrowOnRaised(*arrowFace(Pointing::Right, Face::Up));
    Points mirrored;
    for (auto [x, y] : right) {
        mirrored.emplace(kFaceWidth - 1 - x, y);
    }
    EXPECT_EQ(arrowOnRaised(*arrowFace(Pointing::Left, Face::Up)), mirrored);
}

TEST_P(ArrowFaces, DownShowsOnlyTheArrowInWhiteMovedTwoRightAndTwoDown) {
    const Picture& down = face(Face::Down);
    const Points white = pointsWhere(down, [&](int x, int y) { return down.at(x, y) == kWhite; });
    EXPECT_EQ(white, shifted(arrow(), 2, 2));
}

TEST_P(ArrowFaces, GrayedShowsTheArrowAsAnEtchedOutlineWithAGrayInside) {
    const Picture& grayed = face(Face::Grayed);
    const Points outline = outlineOf(arrow());
    const Points etch = shifted(outline, 1, 1);
    const Points black =
        pointsWhere(grayed, [&](int x, int y) { return insideFrame(x, y) && grayed.at(x, y) == kBlack; });
    EXPECT_EQ(black, outline);
    // The white line runs one pixel below and to the right of the black one, wherever the black one
    // does not cover it; everything else, the inside of the arrow included, is the face's gray.
    for (int y = 0; y < kFaceHeight; ++y) {
        for (int x = 0; x < kFaceWidth; ++x) {
            if (insideFrame(x, y) && !contains(outline, x, y)) {
                EXPECT_EQ(grayed.at(x, y), contains(etch, x, y) ? kWhite : kLightGray) << "at " << x << ", " << y;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Faces, ArrowFaces, testing::Values(Pointing::Right, Pointing::Left),
                         [](const auto& entry) {
                             return std::string(entry.param == Pointing::Right ? "Right" : "Left");
                         });

TEST(ArrowFace, RejectsValuesOutsideTheEnumerations) {
    EXPECT_THROW(arrowFace(static_cast<Pointing>(7), Face::Up), std::invalid_argument);
    EXPECT_THROW(arrowFace(Pointing::Right, static_cast<Face>(7)), std::invalid_argument);
}

}  // namespace
