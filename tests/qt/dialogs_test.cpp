// The two dialogs as their windows show them: the page, every object inside it, the pictures
// pixel for pixel, and the faces and focus frames after focus moves.
#include "common/pictures.hpp"
#include "duopick/arrow_faces.hpp"
#include "qt_fixture.hpp"
#include "qx/display.hpp"
#include "qx/runtime.hpp"

namespace qxtest {
namespace {

using namespace qx;
using dialogs::cancelPicture;
using dialogs::okPicture;
using duopick::arrowFace;
using duopick::Face;
using duopick::Pointing;

const QColor kLightGray(192, 192, 192);
const QColor kDarkGray(128, 128, 128);

// Whether the window shows the picture at the object's place, one picture pixel to one pixel.
// The captions of OK and Cancel overlap the right edge of their pictures in the design, so the
// pixels under a caption (its text and focus frame are drawn over the picture) are not compared.
::testing::AssertionResult showsPicture(const QImage& image, const UIObject& bitmap,
                                        const std::shared_ptr<const Picture>& shown, const UIObject& caption = {}) {
    const Picture& pic = *shown;
    const QRect covered = caption ? pixelsOf(caption) : QRect();
    const QRect at = pixelsOf(bitmap);
    if (at.size() != QSize(pic.width(), pic.height()))
        return ::testing::AssertionFailure() << bitmap.name() << " is " << at.width() << "x" << at.height()
                                             << " pixels, its picture " << pic.width() << "x" << pic.height();
    for (int y = 0; y < pic.height(); ++y)
        for (int x = 0; x < pic.width(); ++x) {
            const Color c = pic.at(x, y);
            if (covered.contains(at.x() + x, at.y() + y)) continue;
            if (image.pixelColor(at.x() + x, at.y() + y) != QColor(c.r, c.g, c.b))
                return ::testing::AssertionFailure() << bitmap.name() << " differs at picture pixel " << x << ", " << y;
        }
    return ::testing::AssertionSuccess();
}

// Every object of the tree lies inside the page.
void expectInsidePage(const UIObject& o, const Rect& page) {
    for (std::size_t i = 0; i < o.childCount(); ++i) {
        const UIObject c = o.child(i);
        const Point p = c.pagePosition();
        const Rect r = c.rect();
        EXPECT_TRUE(p.x() >= 0 && p.y() >= 0 && p.x() + r.width <= page.width && p.y() + r.height <= page.height)
            << c.name() << " reaches outside the page";
        expectInsidePage(c, page);
    }
}

void fill(UIObject list, std::initializer_list<const char*> items) {
    list.setListCount(static_cast<LongInt>(items.size()));
    LongInt n = 0;
    for (const char* item : items) {
        list.setListSelection(++n);
        list.setListValue(item);
    }
    list.setListSelection(0);
}

// The caption's focus frame: its four edges in dark gray, or none of them.
bool framed(const QImage& image, const UIObject& caption) {
    const QRect r = pixelsOf(caption);
    const QPoint edges[] = {{r.center().x(), r.top()}, {r.center().x(), r.bottom()},
                            {r.left(), r.center().y()}, {r.right(), r.center().y()}};
    int dark = 0;
    for (QPoint e : edges) dark += image.pixelColor(e) == kDarkGray;
    EXPECT_TRUE(dark == 0 || dark == 4) << caption.name() << " has " << dark << " framed edges";
    return dark == 4;
}

class DialogWindows : public QtTest {
protected:
    void SetUp() override {
        QtTest::SetUp();
        Runtime::instance().setAlias("QX_Utils", QX_MODULE_DIR);
    }
    Form openDialog(const char* path) {
        Form f;
        EXPECT_TRUE(f.open(path));
        return f;
    }
};

TEST_F(DialogWindows, TheTwoListDialogOpensWithEverythingOnItsGrayPage) {
    Form form = openDialog(":QX_Utils:duopick");
    const QImage image = picture(form);
    EXPECT_EQ(image.size(), QSize(720, 480));
    EXPECT_EQ(form.pageRect(), (Rect{0, 0, 8640, 5760}));
    expectInsidePage(form.root(), form.pageRect());
    for (QPoint p : {QPoint(2, 2), QPoint(717, 477), QPoint(360, 470), QPoint(340, 200)})
        EXPECT_EQ(image.pixelColor(p), kLightGray) << p.x() << ", " << p.y();

    // Right after opening both image buttons are grayed.
    EXPECT_TRUE(showsPicture(image, form["Add_Button.Button_Grayed"], arrowFace(Pointing::Right, Face::Grayed)));
    EXPECT_TRUE(showsPicture(image, form["Remove_Button.Button_Grayed"], arrowFace(Pointing::Left, Face::Grayed)));
    EXPECT_TRUE(showsPicture(image, form["#BITMAP23"], okPicture(), form["ok_button.button_text"]));
    EXPECT_TRUE(showsPicture(image, form["#BITMAP43"], cancelPicture(), form["cancel_button.button_text"]));
    form.close();
}

TEST_F(DialogWindows, FacesAndFocusFramesFollowTheFocus) {
    Form form = openDialog(":QX_Utils:duopick");
    fill(form["Available.theList"], {"a", "b"});
    fill(form["Selected.theList"], {"c"});
    UIObject okCaption = form["ok_button.button_text"];
    UIObject cancelCaption = form["cancel_button.button_text"];

    form["Available"].moveTo();
    QImage image = picture(form);
    EXPECT_TRUE(showsPicture(image, form["Add_Button.Button_Up"], arrowFace(Pointing::Right, Face::Up)));
    EXPECT_TRUE(showsPicture(image, form["Remove_Button.Button_Grayed"], arrowFace(Pointing::Left, Face::Grayed)));
    EXPECT_FALSE(framed(image, okCaption));

    click(form["Selected.theList"]);
    image = picture(form);
    EXPECT_TRUE(showsPicture(image, form["Add_Button.Button_Grayed"], arrowFace(Pointing::Right, Face::Grayed)));
    EXPECT_TRUE(showsPicture(image, form["Remove_Button.Button_Up"], arrowFace(Pointing::Left, Face::Up)));

    form["ok_button"].moveTo();
    image = picture(form);
    EXPECT_TRUE(framed(image, okCaption));
    EXPECT_FALSE(framed(image, cancelCaption));
    EXPECT_TRUE(showsPicture(image, form["Remove_Button.Button_Grayed"], arrowFace(Pointing::Left, Face::Grayed)));

    form["cancel_button"].moveTo();
    image = picture(form);
    EXPECT_FALSE(framed(image, okCaption));
    EXPECT_TRUE(framed(image, cancelCaption));
    form.close();
}

// The search line shows over the list's last row, over its first while the current item is on
// the last one, and goes when it closes; the items under it show again.
TEST_F(DialogWindows, TheSearchLineShowsOverTheListWithoutHidingTheItemFound) {
    Form form = openDialog(":QX_Utils:solopick");
    UIObject list = form["Selections.theList"];
    fill(list, {"alpha", "beta", "gamma", "delta", "epsilon", "zeta", "eta", "theta", "iota", "kappa", "lambda",
                "mu", "nu", "xi", "omicron", "pi", "rho", "sigma", "tau", "upsilon", "phi", "chi", "psi", "omega"});
    const QColor kLine(255, 255, 225);
    const QRect r = pixelsOf(list);
    const LongInt rows = view::listVisibleRows(list);
    // Right of the texts, where a row shows its background and the line its own.
    const QPoint firstRow(r.left() + 150, r.top() + 10), lastRow(r.left() + 150, r.top() + 20 * (rows - 1) + 10);
    list.setScroll(Point(0, 0));
    click(form, firstRow);

    keyClick(form, Qt::Key_F, Qt::ControlModifier);
    for (Qt::Key k : {Qt::Key_E, Qt::Key_T, Qt::Key_A}) keyClick(form, k);
    settle(form);
    EXPECT_EQ(list.listValue(), "beta");
    QImage image = picture(form);
    EXPECT_EQ(image.pixelColor(lastRow), kLine);
    EXPECT_NE(image.pixelColor(firstRow), kLine);
    // "sigma" is on the last row in view: the line moves to the top.
    for (Qt::Key k : {Qt::Key_Backspace, Qt::Key_Backspace, Qt::Key_Backspace, Qt::Key_S, Qt::Key_I, Qt::Key_G})
        keyClick(form, k);
    settle(form);
    ASSERT_EQ(list.listSelection(), rows);
    image = picture(form);
    EXPECT_EQ(image.pixelColor(firstRow), kLine);
    EXPECT_NE(image.pixelColor(lastRow), kLine);
    keyClick(form, Qt::Key_Return);
    settle(form);
    image = picture(form);
    EXPECT_NE(image.pixelColor(firstRow), kLine);
    EXPECT_NE(image.pixelColor(lastRow), kLine);
    EXPECT_EQ(list.listValue(), "sigma");
    form.close();
}

TEST_F(DialogWindows, TheOneListDialogHasItsTallListAndTheSameButtons) {
    Form form = openDialog(":QX_Utils:solopick");
    const QImage image = picture(form);
    EXPECT_EQ(image.size(), QSize(360, 480));
    expectInsidePage(form.root(), form.pageRect());
    EXPECT_EQ(form["Selections"].rect().height, 4344);
    EXPECT_EQ(pixelsOf(form["Selections"]).height(), 362);
    EXPECT_EQ(image.pixelColor(2, 2), kLightGray);
    EXPECT_TRUE(showsPicture(image, form["#BITMAP31"], okPicture(), form["ok_button.button_text"]));
    EXPECT_TRUE(showsPicture(image, form["#BITMAP26"], cancelPicture(), form["cancel_button.button_text"]));
    // The first stop in its design order, the Cancel button, has the focus and the frame.
    EXPECT_TRUE(framed(image, form["cancel_button.button_text"]));
    form.close();
}

}  // namespace
}  // namespace qxtest
