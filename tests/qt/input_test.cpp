// Real mouse, wheel and key events on a form's window reach the right objects through qx::input.
#include <QApplication>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>
#include <functional>

#include "lists.hpp"
#include "qt_fixture.hpp"
#include "qx/runtime.hpp"

namespace qxtest {
namespace {

using namespace qx;
using Lines = std::vector<std::string>;

void fill(UIObject list, int count) { qx::testsupport::fillList(list, qx::testsupport::numberedItems("Item ", count)); }

// A wheel turned over a window position, as Qt delivers it to the widget under the pointer.
void wheel(QWidget* w, QPoint at, int angle) {
    QWheelEvent e(at, w->mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                  false);
    QApplication::sendEvent(w, &e);
}

QPoint rowCentre(const UIObject& list, int row) {
    const QRect r = pixelsOf(list);
    return QPoint(r.left() + 40, r.top() + row * 20 + 10);
}

class InputTest : public QtTest {};

TEST_F(InputTest, ClicksReachTheObjectUnderThePointerAndBubbleToItsContainer) {
    Form form = open();
    click(form["Go"]);
    click(form["Count_Text"]);  // no handlers of its own: the Counter box gets them
    click(form["Label"]);       // nothing on the way out handles it
    EXPECT_EQ(log(), (Lines{"pushButton Go", "mouseDown Counter", "mouseUp Counter"}));
}

TEST_F(InputTest, APushButtonIsHeldDownFromPressToRelease) {
    Form form = open();
    QWindow* w = window(form)->windowHandle();
    const QPoint go = centreOf(form["Go"]);
    QTest::mousePress(w, Qt::LeftButton, {}, go);
    EXPECT_EQ(form.pressedObject(), form["Go"]);
    EXPECT_TRUE(log().empty());
    QTest::mouseRelease(w, Qt::LeftButton, {}, go);
    EXPECT_FALSE(form.pressedObject());
    EXPECT_EQ(log(), (Lines{"pushButton Go"}));
}

TEST_F(InputTest, AReleaseAwayFromTheButtonDoesNotPushIt) {
    Form form = open();
    QWindow* w = window(form)->windowHandle();
    QTest::mousePress(w, Qt::LeftButton, {}, centreOf(form["Go"]));
    QTest::mouseRelease(w, Qt::LeftButton, {}, centreOf(form["Label"]));
    EXPECT_TRUE(log().empty());
}

TEST_F(InputTest, ADoubleClickSendsPressReleaseDoubleRelease) {
    Form form = open();
    doubleClick(form, centreOf(form["Counter"]));
    EXPECT_EQ(log(), (Lines{"mouseDown Counter", "mouseUp Counter", "mouseDouble Counter", "mouseUp Counter"}));
}

TEST_F(InputTest, TheFirstClickOfADoubleClickPicksTheItemUnderThePointer) {
    Form form = open();
    UIObject list = form["theList"];
    fill(list, 10);
    list.setScroll(Point(0, 2 * kListItemHeight));  // rows start at item 3
    doubleClick(form, rowCentre(list, 1));
    EXPECT_EQ(log(), (Lines{"mouseDouble theList 4"}));
}

TEST_F(InputTest, AClickOnARowMakesThatItemCurrent) {
    Form form = open();
    UIObject list = form["theList"];
    fill(list, 50);
    struct Case {
        LongInt scrollRows;
        int row;
        LongInt item;
    };
    for (const Case& c : {Case{0, 0, 1}, Case{0, 5, 6}, Case{10, 0, 11}, Case{44, 5, 50}}) {
        SCOPED_TRACE(testing::Message() << "scrolled " << c.scrollRows << " rows, row " << c.row);
        list.setScroll(Point(0, c.scrollRows * kListItemHeight));
        click(form, rowCentre(list, c.row));
        EXPECT_EQ(list.listSelection(), c.item);
    }
}

TEST_F(InputTest, KeysReachTheFormByTheirRuntimeNames) {
    Form form = open();
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* line;  // blank: the key has no runtime name and reaches no handler
    };
    const Case cases[] = {
        {Qt::Key_Insert, Qt::NoModifier, "key VK_INSERT"},
        {Qt::Key_Delete, Qt::NoModifier, "key VK_DELETE"},
        {Qt::Key_Return, Qt::NoModifier, "key VK_RETURN"},
        {Qt::Key_Enter, Qt::KeypadModifier, "key VK_RETURN"},
        {Qt::Key_Space, Qt::NoModifier, "key VK_SPACE"},
        {Qt::Key_Escape, Qt::NoModifier, "key VK_ESCAPE"},
        {Qt::Key_Backspace, Qt::NoModifier, "key VK_BACK"},
        {Qt::Key_PageUp, Qt::NoModifier, "key VK_PRIOR"},
        {Qt::Key_PageDown, Qt::NoModifier, "key VK_NEXT"},
        {Qt::Key_Home, Qt::NoModifier, "key VK_HOME"},
        {Qt::Key_End, Qt::NoModifier, "key VK_END"},
        {Qt::Key_Left, Qt::NoModifier, "key VK_LEFT"},
        {Qt::Key_Right, Qt::NoModifier, "key VK_RIGHT"},
        {Qt::Key_F1, Qt::NoModifier, "key VK_F1"},
        {Qt::Key_F12, Qt::NoModifier, "key VK_F12"},
        {Qt::Key_Q, Qt::NoModifier, "key VK_Q"},
        {Qt::Key_Q, Qt::ShiftModifier, "key VK_Q shift"},
        {Qt::Key_7, Qt::ControlModifier, "key VK_7 ctrl"},
        {Qt::Key_X, Qt::AltModifier | Qt::ShiftModifier, "key VK_X shift alt"},
        {Qt::Key_Tab, Qt::NoModifier, "key VK_TAB"},
        {Qt::Key_Backtab, Qt::ShiftModifier, "key VK_TAB shift"},
        {Qt::Key_Shift, Qt::NoModifier, ""},
        {Qt::Key_CapsLock, Qt::NoModifier, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "Qt key 0x" << std::hex << c.key);
        log().clear();
        keyClick(form, c.key, c.modifiers);
        EXPECT_EQ(log(), *c.line ? Lines{c.line} : Lines{});
    }
}

TEST_F(InputTest, TheFocusFollowsClicksAndTabs) {
    Form form = open();
    auto focus = [&] { return form.focusObject().name(); };
    EXPECT_EQ(focus(), "theList");  // the first stop, a list field, hands the focus to its list
    click(form["Note"]);
    EXPECT_EQ(focus(), "Note");
    click(form["Counter"]);  // cannot take the focus, so it stays
    EXPECT_EQ(focus(), "Note");
    // Tab reaches the form instead of moving Qt's focus between widgets.
    keyClick(form, Qt::Key_Tab);
    EXPECT_EQ(focus(), "Done");
    keyClick(form, Qt::Key_Tab);
    EXPECT_EQ(focus(), "theList");
    keyClick(form, Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(focus(), "Done");
    click(form["Go"]);
    EXPECT_EQ(focus(), "Go");
}

TEST_F(InputTest, KeysMoveTheCurrentItemAndScrollItIntoView) {
    Form form = open();
    UIObject list = form["theList"];
    fill(list, 50);
    click(form, rowCentre(list, 0));
    for (int i = 0; i < 7; ++i) keyClick(form, Qt::Key_Down);
    EXPECT_EQ(list.listSelection(), 8);
    EXPECT_EQ(view::listTopRow(list), 2);  // six rows in view, the current one at the bottom
    keyClick(form, Qt::Key_End);
    EXPECT_EQ(view::listTopRow(list), 44);
    keyClick(form, Qt::Key_PageUp);
    EXPECT_EQ(list.listSelection(), 44);
    EXPECT_EQ(view::listTopRow(list), 43);
}

TEST_F(InputTest, TheWheelScrollsTheListUnderThePointerByWholeRows) {
    Form form = open();
    UIObject list = form["theList"];
    fill(list, 50);
    QWidget* w = window(form);
    const QPoint over = rowCentre(list, 2);
    const int rowsPerNotch = QApplication::wheelScrollLines();
    wheel(w, over, -120);
    EXPECT_EQ(view::listTopRow(list), rowsPerNotch);
    // Half notches from a fine-grained wheel add up to one.
    wheel(w, over, -60);
    EXPECT_EQ(view::listTopRow(list), rowsPerNotch);
    wheel(w, over, -60);
    EXPECT_EQ(view::listTopRow(list), 2 * rowsPerNotch);
    EXPECT_EQ(list.scroll(), Point(0, 2 * rowsPerNotch * kListItemHeight));
    wheel(w, over, 120 * 100);
    EXPECT_EQ(list.scroll(), Point(0, 0));
    wheel(w, over, -120 * 100);
    EXPECT_EQ(list.scroll(), Point(0, 44 * kListItemHeight));
    // Away from the list the wheel moves nothing.
    wheel(w, centreOf(form["Note"]), 120);
    EXPECT_EQ(view::listTopRow(list), 44);
    EXPECT_EQ(list.listSelection(), 0);
}

TEST_F(InputTest, TheScrollBarScrollsWithoutTouchingTheItems) {
    Form form = open();
    UIObject list = form["theList"];
    fill(list, 50);
    list.setListSelection(1);
    QWindow* w = window(form)->windowHandle();
    const QRect r = pixelsOf(list);
    // The bar stands along the list's right edge: arrows at its ends, the slider between.
    const int x = r.right() - 4;
    click(form, QPoint(x, r.bottom() - 4));  // the down arrow
    EXPECT_EQ(view::listTopRow(list), 1);
    click(form, QPoint(x, r.top() + 4));  // the up arrow
    EXPECT_EQ(view::listTopRow(list), 0);
    click(form, QPoint(x, r.bottom() - 24));  // the groove below the slider: a page down
    EXPECT_EQ(view::listTopRow(list), 6);
    click(form, QPoint(x, r.top() + 20));  // the groove above the slider: a page up
    EXPECT_EQ(view::listTopRow(list), 0);
    // Dragging the slider past the end of the groove scrolls to the last page.
    QTest::mousePress(w, Qt::LeftButton, {}, QPoint(x, r.top() + 20));
    QTest::mouseMove(w, QPoint(x, r.bottom() + 50));
    QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(x, r.bottom() + 50));
    EXPECT_EQ(view::listTopRow(list), 44);
    EXPECT_EQ(list.scroll(), Point(0, 44 * kListItemHeight));
    EXPECT_EQ(list.listSelection(), 1);
    EXPECT_TRUE(log().empty());
}

// The release of a press may never reach the window: another window became active while the
// button was down, or the window was hidden. Whatever showed pressed then comes up, as after a
// release away from the form, and nothing is pushed, not even by a release that comes late.
TEST_F(InputTest, APressWhoseReleaseNeverComesLeavesNothingPressed) {
    QWidget other;
    other.resize(100, 100);
    struct Way {
        const char* what;
        std::function<void(QWidget*)> lose;
    };
    const Way ways[] = {
        {"another window is activated",
         [&](QWidget*) {
             other.show();
             other.activateWindow();
             ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
         }},
        {"the window is hidden", [](QWidget* w) { w->hide(); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.what);
        Form form = open();
        QWidget* w = window(form);
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        UIObject list = form["theList"];
        fill(list, 50);
        const QRect r = pixelsOf(list);
        const QPoint downArrow(r.right() - 4, r.bottom() - 4);
        list.setScroll(Point(0, kListItemHeight));
        const QImage scrolledByARow = picture(form);
        list.setScroll(Point(0, 0));
        const QImage untouched = picture(form);
        const auto lose = [&] {
            way.lose(w);
            if (!w->isVisible()) {
                w->show();
                ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
            }
            other.hide();
            w->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        };

        // The scroll bar's arrow scrolls at the press and shows sunken while it is held.
        QTest::mousePress(w->windowHandle(), Qt::LeftButton, {}, downArrow);
        EXPECT_EQ(view::listTopRow(list), 1);
        EXPECT_TRUE(picture(form) != scrolledByARow) << "the arrow does not show pressed";
        lose();
        EXPECT_TRUE(picture(form) == scrolledByARow) << "the arrow still shows pressed";
        list.setScroll(Point(0, 0));

        // The runtime's push button is held down from its press and pushed only at its release.
        QTest::mousePress(w->windowHandle(), Qt::LeftButton, {}, centreOf(form["Go"]));
        EXPECT_EQ(form.pressedObject(), form["Go"]);
        lose();
        EXPECT_FALSE(form.pressedObject());
        EXPECT_TRUE(picture(form) == untouched) << "the button still shows pressed";
        QTest::mouseRelease(w->windowHandle(), Qt::LeftButton, {}, centreOf(form["Go"]));

        // An object with handlers of its own gets the mouseUp that brings its face back up.
        QTest::mousePress(w->windowHandle(), Qt::LeftButton, {}, centreOf(form["Counter"]));
        lose();
        EXPECT_EQ(log(), (Lines{"mouseDown Counter", "mouseUp Counter"}));
        log().clear();
        form.close();
    }
}

// A press whose own handler opens a modal window, whose release goes nowhere since the form's
// window is blocked: once the runtime has finished with the press, the button it held down
// comes up.
TEST_F(InputTest, APressThatOpensAMessageBoxLeavesNothingPressed) {
    Form form = open();
    QWidget* w = window(form);
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    form["Go"].on("mouseDown", [](UIObject, Event&) { msgInfo("Test", "Pressed."); });
    then([] { EXPECT_TRUE(display().dismiss()); });
    QTest::mousePress(w->windowHandle(), Qt::LeftButton, {}, centreOf(form["Go"]));
    EXPECT_FALSE(display().messageBoxOpen());
    EXPECT_FALSE(form.pressedObject());
    QTest::mouseRelease(w->windowHandle(), Qt::LeftButton, {}, centreOf(form["Go"]));
    EXPECT_TRUE(log().empty());
}

}  // namespace
}  // namespace qxtest
