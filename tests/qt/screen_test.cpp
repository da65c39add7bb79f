// A window larger than its screen is scaled down to fit it, as a whole, in either look. Run by
// qt/small_screen, on a screen of 1280 x 1024 that Qt scales by two (QT_SCALE_FACTOR=2), where the
// two-list dialog would be 1440 x 960.
#include <QScreen>
#include <QTest>

#include "lists.hpp"
#include "qt_fixture.hpp"
#include "qx/display.hpp"
#include "qx/runtime.hpp"

namespace qxtest {
namespace {

using namespace qx;

class SmallScreen : public QtTest, public ::testing::WithParamInterface<DisplayLook> {
protected:
    void SetUp() override {
        QtTest::SetUp();
        Runtime::instance().setAlias("QX_Utils", QX_MODULE_DIR);
        Runtime::instance().setLook(GetParam());
    }
    void TearDown() override {
        QtTest::TearDown();
        Runtime::instance().setLook(DisplayLook::Design);
    }
};

TEST_P(SmallScreen, AWindowTooLargeForTheScreenIsShownWholeInProportion) {
    Form form;
    ASSERT_TRUE(form.open(":QX_Utils:duopick"));
    QWidget* w = window(form);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    const QRect room = w->screen()->availableGeometry();
    if (room.size() != QSize(640, 512) || w->devicePixelRatioF() != 2.0)
        GTEST_SKIP() << "needs a screen of 1280 x 1024 scaled by two (qt/small_screen)";
    // Whole on the screen, and the page's proportions kept: 8640 x 5760 twips, 3 to 2.
    EXPECT_TRUE(room.contains(w->geometry())) << w->geometry().width() << "x" << w->geometry().height() << " at "
                                              << w->geometry().x() << ", " << w->geometry().y();
    EXPECT_LT(display().scale(form).permille(), qt::Scale::kDesign);
    EXPECT_NEAR(w->width() * 2.0, w->height() * 3.0, 3.0);
    // Everything on the page shows, down to OK and Cancel at its bottom.
    const QRect shown(QPoint(), w->size());
    for (const char* name : {"Available", "Selected", "Remove_All", "ok_button", "cancel_button"})
        EXPECT_TRUE(shown.contains(pixelsOf(form[name]))) << name;
    EXPECT_EQ(picture(form).size(), w->size() * 2);

    // A click lands on what shows under it at the smaller scale: the second item of Available.
    UIObject list = form["Available.theList"];
    qx::testsupport::fillList(list, qx::testsupport::numberedItems("Item ", 30));
    list.setListSelection(0);
    settle(form);
    const Point at = list.pagePosition();
    click(form, pixelAt(form, Point(at.x() + kListItemHeight, at.y() + kListItemHeight + kListItemHeight / 2)));
    EXPECT_EQ(list.listSelection(), 2);
    form.close();
}

INSTANTIATE_TEST_SUITE_P(Looks, SmallScreen, ::testing::Values(DisplayLook::Design, DisplayLook::Platform), lookName);

}  // namespace
}  // namespace qxtest
