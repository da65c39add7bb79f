// What a form's window shows, read back pixel by pixel, and when it paints.
#include <QApplication>
#include <QTest>
#include <QWindow>

#include "lists.hpp"
#include "qt_fixture.hpp"
#include "qx/runtime.hpp"

namespace qxtest {
namespace {

using namespace qx;

QColor at(const QImage& image, int x, int y) { return image.pixelColor(x, y); }

QColor qcolor(Color c) { return QColor(c.r, c.g, c.b); }

void fill(UIObject list, int count) { qx::testsupport::fillList(list, qx::testsupport::numberedItems("Item ", count)); }

class PaintTest : public QtTest {};

TEST_F(PaintTest, TheWindowIsThePageAtTwelveTwipsToThePixel) {
    Form form = open();
    QWidget* w = window(form);
    EXPECT_EQ(w->size(), QSize(400, 300));
    const QImage image = picture(form);
    EXPECT_EQ(image.size(), QSize(400, 300));
    EXPECT_EQ(at(image, 2, 2), kPageColour);
    EXPECT_EQ(at(image, 399, 299), kPageColour);
}

TEST_F(PaintTest, ABitmapShowsItsPicturePixelForPixelAndNothingMore) {
    Form form = open();
    const QImage image = picture(form);
    const Picture pic = testPicture();
    for (int y = 0; y < pic.height(); ++y)
        for (int x = 0; x < pic.width(); ++x) {
            const Color c = pic.at(x, y);
            EXPECT_EQ(at(image, 20 + x, 40 + y), QColor(c.r, c.g, c.b)) << "picture pixel " << x << ", " << y;
        }
    // Not stretched, not shifted: the page shows right next to it.
    EXPECT_EQ(at(image, 19, 40), kPageColour);
    EXPECT_EQ(at(image, 25, 40), kPageColour);
    EXPECT_EQ(at(image, 20, 39), kPageColour);
    EXPECT_EQ(at(image, 20, 44), kPageColour);
}

TEST_F(PaintTest, HiddenObjectsAndWhatTheyHoldAreNotDrawn) {
    Form form = open();
    form["Pic"].setVisible(false);
    form["Counter"].setVisible(false);
    const QImage image = picture(form);
    EXPECT_EQ(at(image, 22, 41), kPageColour);
    EXPECT_EQ(at(image, 242, 102), kPageColour);  // the box and, inside it, its caption
}

TEST_F(PaintTest, ASolidFrameIsDrawnAlongTheRectangleAndGoesAgain) {
    Form form = open();
    UIObject label = form["Label"];  // px (20, 10) 200 x 20, light gray
    const QColor gray = qcolor(colors::LightGray);
    const QColor dark = qcolor(colors::DarkGray);
    struct Edge {
        int x, y;
    };
    const Edge edges[] = {{150, 10}, {150, 29}, {20, 20}, {219, 20}, {20, 10}, {219, 29}};

    QImage image = picture(form);
    for (const Edge& e : edges) EXPECT_EQ(at(image, e.x, e.y), gray) << "before, at " << e.x << ", " << e.y;

    label.setFrameStyle(FrameStyle::SolidFrame);
    label.setFrameColor(colors::DarkGray);
    image = picture(form);
    for (const Edge& e : edges) EXPECT_EQ(at(image, e.x, e.y), dark) << "framed, at " << e.x << ", " << e.y;
    // One pixel thick, and inside the rectangle.
    EXPECT_EQ(at(image, 150, 11), gray);
    EXPECT_EQ(at(image, 218, 20), gray);
    EXPECT_EQ(at(image, 150, 9), kPageColour);
    EXPECT_EQ(at(image, 19, 20), kPageColour);

    label.setFrameStyle(FrameStyle::NoFrame);
    image = picture(form);
    for (const Edge& e : edges) EXPECT_EQ(at(image, e.x, e.y), gray) << "after, at " << e.x << ", " << e.y;
}

TEST_F(PaintTest, TheCurrentItemIsHighlightedWhereverItIsScrolled) {
    Form form = open();
    UIObject list = form["theList"];  // px (21, 81), rows of 20 px
    fill(list, 50);
    const QColor highlight = window(form)->palette().color(QPalette::Active, QPalette::Highlight);
    const QColor white = qcolor(colors::White);
    auto rowColour = [&](const QImage& image, int row) { return at(image, 22, 81 + row * 20 + 1); };

    list.setListSelection(3);
    QImage image = picture(form);
    EXPECT_EQ(rowColour(image, 2), highlight);
    EXPECT_EQ(rowColour(image, 1), white);
    EXPECT_EQ(rowColour(image, 3), white);

    list.setScroll(Point(0, kListItemHeight));
    image = picture(form);
    EXPECT_EQ(rowColour(image, 1), highlight);
    EXPECT_EQ(rowColour(image, 2), white);

    list.setListSelection(0);
    image = picture(form);
    for (int row = 0; row < 6; ++row) EXPECT_EQ(rowColour(image, row), white) << "row " << row;
}

TEST_F(PaintTest, AScrollBarShowsOnlyWhenTheItemsDoNotFit) {
    Form form = open();
    UIObject list = form["theList"];  // six rows in view
    const QPoint inBar(216, 140);
    const QColor white = qcolor(colors::White);
    fill(list, 6);
    EXPECT_EQ(at(picture(form), inBar.x(), inBar.y()), white);
    fill(list, 7);
    EXPECT_NE(at(picture(form), inBar.x(), inBar.y()), white);
    fill(list, 0);
    EXPECT_EQ(at(picture(form), inBar.x(), inBar.y()), white);
}

TEST_F(PaintTest, TransparentObjectsShowWhatLiesBehindThem) {
    Form form = open();
    const QImage image = picture(form);
    // Go_Text is transparent on its button: a corner of it far from the caption shows the face.
    const QColor face = at(image, 300, 42);
    EXPECT_NE(face, qcolor(colors::White));
    EXPECT_EQ(at(image, 246, 46), face);
    // The list field is transparent; its list paints white.
    EXPECT_EQ(at(image, 20, 80), kPageColour);
    EXPECT_EQ(at(image, 22, 200), qcolor(colors::White));
}

TEST_F(PaintTest, APushButtonIsDrawnSunkenWhileHeldDown) {
    Form form = open();
    QWindow* w = window(form)->windowHandle();
    const QPoint corner(240, 40);
    const QColor raised = at(picture(form), corner.x(), corner.y());
    QTest::mousePress(w, Qt::LeftButton, {}, centreOf(form["Go"]));
    const QColor held = at(picture(form), corner.x(), corner.y());
    EXPECT_NE(held, raised);
    QTest::mouseRelease(w, Qt::LeftButton, {}, centreOf(form["Go"]));
    EXPECT_EQ(at(picture(form), corner.x(), corner.y()), raised);
}

TEST_F(PaintTest, TextIsDrawnInItsColourAndTheFieldValueFromTheTopLeft) {
    Form form = open();
    UIObject note = form["Note"];  // px (20, 220) 200 x 40, white
    auto inkIn = [](const QImage& image, QRect r) {
        int ink = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (image.pixelColor(x, y).lightness() < 100) ++ink;
        return ink;
    };
    EXPECT_EQ(inkIn(picture(form), QRect(20, 220, 200, 40)), 0);
    note.setValue("Words enough to need a second line of this field");
    const QImage image = picture(form);
    EXPECT_GT(inkIn(image, QRect(20, 220, 40, 20)), 0);   // starts at the top left
    EXPECT_GT(inkIn(image, QRect(20, 240, 200, 20)), 0);  // and wraps onto the next line
    EXPECT_GT(inkIn(image, QRect(20, 10, 60, 20)), 0);    // the Label's caption, black
}

TEST_F(PaintTest, ChangesArePaintedLaterAndTogether) {
    Form form = open();
    settle(form);
    const LongInt before = view::paintCount(form);
    UIObject list = form["theList"];
    fill(list, 200);
    form["Label"].setValue("Changed");
    // Nothing is painted while the changes are made...
    EXPECT_EQ(view::paintCount(form), before);
    EXPECT_TRUE(view::isDirty(form));
    // ...and all of them in one paint once Qt's loop runs.
    settle(form);
    EXPECT_EQ(view::paintCount(form), before + 1);
}

// Run by qt/scaled, with Qt scaling the screen by two.
TEST_F(PaintTest, AtTwiceTheRatioPicturesGrowByWholePixelsAndFramesStayOnePixel) {
    Form form = open();
    if (window(form)->devicePixelRatioF() != 2.0)
        GTEST_SKIP() << "needs a device pixel ratio of 2 (QT_SCALE_FACTOR=2)";
    form["Label"].setFrameStyle(FrameStyle::SolidFrame);
    form["Label"].setFrameColor(colors::DarkGray);
    const QImage image = picture(form);
    EXPECT_EQ(image.size(), QSize(800, 600));
    const Picture pic = testPicture();
    for (int y = 0; y < pic.height(); ++y)
        for (int x = 0; x < pic.width(); ++x) {
            const Color c = pic.at(x, y);
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx)
                    EXPECT_EQ(at(image, 2 * (20 + x) + dx, 2 * (40 + y) + dy), QColor(c.r, c.g, c.b))
                        << "picture pixel " << x << ", " << y;
        }
    EXPECT_EQ(at(image, 2 * 25, 2 * 40), kPageColour);
    // The frame is one pixel of the design scale: two device pixels.
    EXPECT_EQ(at(image, 300, 20), qcolor(colors::DarkGray));
    EXPECT_EQ(at(image, 300, 21), qcolor(colors::DarkGray));
    EXPECT_EQ(at(image, 300, 22), qcolor(colors::LightGray));
}

}  // namespace
}  // namespace qxtest
