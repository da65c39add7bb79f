// What a paint covers once a form is on the screen: only what changed, nothing when nothing did,
// and always the pixels that a paint of the whole form would give.
#include <QApplication>
#include <QPaintEvent>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include <functional>

#include "lists.hpp"
#include "qt_fixture.hpp"
#include "qx/display.hpp"
#include "qx/runtime.hpp"

namespace qxtest {
namespace {

using namespace qx;

// Records the region of every paint event of a window.
class PaintSpy final : public QObject {
public:
    explicit PaintSpy(QWidget* w) { w->installEventFilter(this); }
    std::vector<QRegion> regions;
    QRegion all() const {
        QRegion r;
        for (const QRegion& one : regions) r += one;
        return r;
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) regions.push_back(static_cast<QPaintEvent*>(e)->region());
        return false;
    }
};

class DamageTest : public QtTest {
protected:
    // Lets Qt's loop run what is due, including paints, whether or not anything changed.
    static void runLoop() {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    }
    // What the window shows now: the offscreen platform's copy of what the window has painted so
    // far, paint by paint, as a screen would show it.
    QImage onScreen(const Form& form) {
        QWidget* w = window(form);
        return w->screen()->grabWindow(w->winId()).toImage().convertToFormat(QImage::Format_RGB32);
    }
    // What a paint of the whole form gives, from nothing that the window keeps of earlier paints.
    static QImage paintedWhole(const Form& form) {
        return display().picture(form).convertToFormat(QImage::Format_RGB32);
    }
    // Fails where the window shows anything but what a paint of the whole form shows.
    void expectShownAsPaintedWhole(const Form& form) {
        const QImage shown = onScreen(form), whole = paintedWhole(form);
        ASSERT_EQ(shown.size(), whole.size());
        int differ = 0;
        QPoint first;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                if (shown.pixel(x, y) != whole.pixel(x, y) && differ++ == 0) first = QPoint(x, y);
        EXPECT_EQ(differ, 0) << "first at " << first.x() << ", " << first.y();
    }
};

// A window follows the look as it changes while the form is open, and in the platform look the
// application's palette as well: it shows what a paint of the whole form shows in the new one.
TEST_F(DamageTest, AnOpenWindowTakesANewLookAndPaletteWhole) {
    Form form = open();
    qx::testsupport::fillList(form["theList"], qx::testsupport::numberedItems("Item ", 40));
    form["theList"].setListSelection(2);
    settle(form);
    const QPalette saved = QApplication::palette();
    QPalette dark(QColor(40, 40, 40), QColor(30, 30, 30));
    dark.setColor(QPalette::WindowText, Qt::white);
    const QPoint page(2, 2);
    struct Step {
        const char* what;
        std::function<void()> change;
        QColor page;
    };
    const Step steps[] = {
        {"the platform look", [] { Runtime::instance().setLook(DisplayLook::Platform); },
         saved.color(QPalette::Active, QPalette::Window)},
        {"a dark palette for the application", [&] { QApplication::setPalette(dark); }, dark.color(QPalette::Window)},
        {"the design's look again", [] { Runtime::instance().setLook(DisplayLook::Design); }, kPageColour},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.change();
        settle(form);
        runLoop();
        expectShownAsPaintedWhole(form);
        EXPECT_EQ(onScreen(form).pixelColor(page), s.page);
    }
    QApplication::setPalette(saved);
}

// The same in the platform look, whose style, palette and scale paint every object.
class DamageInEachLook : public DamageTest, public ::testing::WithParamInterface<DisplayLook> {
protected:
    void SetUp() override {
        DamageTest::SetUp();
        Runtime::instance().setLook(GetParam());
    }
    void TearDown() override {
        DamageTest::TearDown();
        Runtime::instance().setLook(DisplayLook::Design);
    }
};

// A paint covers the rectangles of the objects that changed, and of a list whose current item
// moved only the two rows in view that show it.
TEST_F(DamageTest, APaintCoversOnlyWhatChanged) {
    struct Case {
        const char* what;
        std::function<void(Form&)> change;
        std::function<QRegion(Form&)> within;  // the painted region lies inside this
        const char* untouched;               // an object that no paint may reach
    };
    const auto rows = [](Form& f, int first, int count) {
        const QRect list = pixelsOf(f["theList"]);
        return QRect(list.left(), list.top() + 20 * first, list.width(), 20 * count);
    };
    const auto scrollBar = [](Form& f) {
        const QRect list = pixelsOf(f["theList"]);
        return QRect(list.right() - 24, list.top(), 25, list.height());
    };
    const Case cases[] = {
        {"the current item moves down one row", [](Form& f) { f["theList"].setListSelection(3); },
         [&](Form& f) { return rows(f, 1, 2); }, "Counter"},
        {"the current item goes", [](Form& f) { f["theList"].setListSelection(0); },
         [&](Form& f) { return rows(f, 1, 1); }, "Label"},
        {"an item in view is erased: the rows from it on, and the scroll bar",
         [](Form& f) { f["theList"].eraseListItem(4); }, [&](Form& f) { return QRegion(scrollBar(f)) + rows(f, 3, 3); },
         "Label"},
        {"an item far below the rows in view is inserted: the scroll bar alone",
         [](Form& f) { f["theList"].insertListItem(30, Text("New")); }, scrollBar, "Label"},
        {"the list gets shorter", [](Form& f) { f["theList"].setListCount(3); },
         [](Form& f) { return pixelsOf(f["theList"]); }, "Label"},
        {"the list scrolls", [](Form& f) { f["theList"].setScroll(Point(0, 10 * kListItemHeight)); },
         [](Form& f) { return pixelsOf(f["theList"]); }, "Note"},
        {"a box is hidden", [](Form& f) { f["Counter"].setVisible(false); },
         [](Form& f) { return pixelsOf(f["Counter"]); }, "theList"},
        {"a field gets a frame", [](Form& f) { f["Note"].setFrameStyle(FrameStyle::SolidFrame); },
         [](Form& f) { return pixelsOf(f["Note"]); }, "Counter"},
        // A caption's glyphs may reach past its rectangle, so its whole band is painted.
        {"a caption changes", [](Form& f) { f["Label"].setValue("Another caption"); },
         [](Form& f) { return QRect(0, 0, 400, pixelsOf(f["Label"]).bottom() + 20); }, "theList"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Form form = open();
        qx::testsupport::fillList(form["theList"], qx::testsupport::numberedItems("Item ", 40));
        form["theList"].setListSelection(2);
        settle(form);
        PaintSpy spy(window(form));
        const LongInt before = view::paintCount(form);
        c.change(form);
        settle(form);
        EXPECT_EQ(view::paintCount(form), before + 1);
        const QRegion painted = spy.all();
        EXPECT_FALSE(painted.isEmpty());
        EXPECT_TRUE((painted - c.within(form)).isEmpty()) << "painted " << painted.boundingRect().x() << ","
                                                          << painted.boundingRect().y() << " "
                                                          << painted.boundingRect().width() << "x"
                                                          << painted.boundingRect().height();
        EXPECT_FALSE(painted.intersects(pixelsOf(form[c.untouched])));
        form.close();
    }
}

// Writes that leave everything as it was, and a click where nothing reacts, paint nothing.
TEST_P(DamageInEachLook, AFormInWhichNothingChangedPaintsNothing) {
    Form form = open();
    UIObject list = form["theList"];
    qx::testsupport::fillList(list, qx::testsupport::numberedItems("Item ", 40));
    list.setListSelection(5);
    settle(form);
    PaintSpy spy(window(form));
    const LongInt before = view::paintCount(form);

    list.setListSelection(5);
    list.setListValue(list.listValue());
    list.setListCount(40);
    list.setScroll(list.scroll());
    form["Label"].setValue("Label");
    form["Counter"].setVisible(true);
    form["Note"].setFrameStyle(FrameStyle::NoFrame);
    // Hidden and shown again before the paint, as a pressed face between a press and its release.
    form["Counter"].setVisible(false);
    form["Counter"].setVisible(true);
    runLoop();
    EXPECT_FALSE(view::isDirty(form));

    click(form, QPoint(390, 290));  // the bare page, below the Done button
    runLoop();
    EXPECT_TRUE(spy.regions.empty());
    EXPECT_EQ(view::paintCount(form), before);
}

// The window copies rows and scroll bars from pictures of earlier paints and draws a caption only
// where its glyphs were found to reach. None of that may show what was there before: after each
// change the window shows what a paint from nothing shows.
TEST_P(DamageInEachLook, WhatTheWindowKeptOfEarlierPaintsNeverShowsInPlaceOfAChange) {
    Form form = open();
    UIObject list = form["theList"];  // six rows in view, px (21, 81) 198 x 120
    QWindow* w = window(form)->windowHandle();
    const QPoint lowerPage(211, 185);  // in the scroll bar, below its slider while at the top
    const auto fillWith = [&](std::vector<String> items) { qx::testsupport::fillList(list, items); };
    struct Step {
        const char* what;
        std::function<void()> change;
    };
    const Step steps[] = {
        {"seven items: the list gains its scroll bar", [&] { fillWith(qx::testsupport::numberedItems("Item ", 7)); }},
        {"eight: the slider gets shorter", [&] { fillWith(qx::testsupport::numberedItems("Item ", 8)); }},
        {"scrolled by a row: the slider moves", [&] { list.setScroll(Point(0, kListItemHeight)); }},
        {"six: the scroll bar goes", [&] { fillWith(qx::testsupport::numberedItems("Item ", 6)); }},
        {"two thousand", [&] { fillWith(qx::testsupport::numberedItems("Item ", 2000)); }},
        // Among thousands one item more moves no part of the bar: the same picture of it serves.
        {"one more among thousands", [&] { list.setListCount(2001); }},
        {"the lower page of the bar held down", [&] { QTest::mousePress(w, Qt::LeftButton, {}, lowerPage); }},
        {"and let go", [&] { QTest::mouseRelease(w, Qt::LeftButton, {}, lowerPage); }},
        // A row shows the same text plain and as the current item, which are different pictures.
        {"two rows of one text", [&] { fillWith({"Twin", "Twin", "Other"}); }},
        {"the first is current", [&] { list.setListSelection(1); }},
        {"the second is current", [&] { list.setListSelection(2); }},
        {"the current item takes the text of the one below", [&] { list.setListValue("Other"); }},
        // Glyphs that reach past their row are cut off at its edges, so a row painted again on its
        // own shows what the whole list shows.
        {"rows whose glyphs reach past them",
         [&] { fillWith({"\u0645\u0631\u062d\u0628\u0627 \u0628\u0627\u0644\u0639\u0627\u0644\u0645", "\u00c5\u00c9\u00c7 gjpqy",
                         "e\u0301te\u0301 \u0ba4\u0bae\u0bbf\u0bb4\u0bcd", "\u65e5\u672c\u8a9e"}); }},
        {"the row below one of them is current", [&] { list.setListSelection(2); }},
        {"and the one above", [&] { list.setListSelection(1); }},
        // Where a caption's glyphs reach was found for its old text, not the new one.
        {"a caption with glyphs below the line", [&] { form["Label"].setValue("Gjpqy, \u00c5ngstr\u00f6m"); }},
        {"and a long one", [&] { form["Label"].setValue(std::string(60, 'W')); }},
        {"and back", [&] { form["Label"].setValue("Label"); }},
        // A new count repaints the rows from where it changed to the end of the longer list.
        {"an item inserted second of four", [&] { list.insertListItem(2, Text("New")); }},
        {"the last erased", [&] { list.eraseListItem(5); }},
        {"a blank item added at the end", [&] { list.setListCount(5); }},
        {"twenty", [&] { fillWith(qx::testsupport::numberedItems("Item ", 20)); }},
        {"one erased in view: the slider grows", [&] { list.eraseListItem(3); }},
        {"one inserted below the rows in view: the slider shrinks", [&] { list.insertListItem(15, Text("New")); }},
        {"scrolled to the end", [&] { list.setScroll(Point(0, 20 * kListItemHeight)); }},
        {"and the last erased: the list scrolls back a row", [&] { list.eraseListItem(20); }},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.change();
        settle(form);
        runLoop();
        expectShownAsPaintedWhole(form);
    }
}

// A paint that Qt asks for on its own, of a part of the window, covers only some of what changed:
// those changes are done with, and the others stay in the runtime's record, which asks for the
// paint that shows them.
TEST_P(DamageInEachLook, WhatAPaintOfAPartLeftOutIsPaintedNext) {
    Form form = open();
    UIObject list = form["theList"];
    qx::testsupport::fillList(list, qx::testsupport::numberedItems("Item ", 40));
    settle(form);
    const LongInt before = view::paintCount(form);
    form["Counter"].setVisible(false);
    list.setListSelection(4);
    // Before the window's own paint comes round.
    window(form)->repaint(pixelsOf(form["Counter"]));
    EXPECT_EQ(view::paintCount(form), before + 1);
    EXPECT_EQ(view::changedObjects(form), (std::vector<UIObject>{list}));
    settle(form);
    EXPECT_EQ(view::paintCount(form), before + 2);
    EXPECT_FALSE(view::isDirty(form));
    expectShownAsPaintedWhole(form);
}

class DamageOfDialogTest : public DamageInEachLook {
protected:
    void SetUp() override {
        DamageInEachLook::SetUp();
        Runtime::instance().setAlias("QX_Utils", QX_MODULE_DIR);
    }
    void everyAction();
};

// Every action of a user on the two-list dialog that changes it paints once, one that changes
// nothing paints nothing, and afterwards the window shows exactly what a paint of the whole form
// shows; in keyboard mode too, where the focus and the shortcuts show as well.
TEST_P(DamageOfDialogTest, AfterEveryActionTheWindowShowsWhatAWholePaintWould) { everyAction(); }

TEST_P(DamageOfDialogTest, AfterEveryActionInKeyboardModeTheWindowShowsWhatAWholePaintWould) {
    Runtime::instance().setKeyboardMode(true);
    everyAction();
    Runtime::instance().setKeyboardMode(false);
}

void DamageOfDialogTest::everyAction() {
    Form form;
    ASSERT_TRUE(form.open(":QX_Utils:duopick"));
    QWidget* w = window(form);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    qx::testsupport::fillList(form["Available.theList"], qx::testsupport::numberedItems("Item ", 40));
    qx::testsupport::fillList(form["Selected.theList"], qx::testsupport::numberedItems("Chosen ", 3));
    settle(form);

    const auto item = [&](const char* list, int row) {
        const Point at = form[list].pagePosition();
        return pixelAt(form, Point(at.x() + kListItemHeight, at.y() + kListItemHeight * row + kListItemHeight / 2));
    };
    const auto scrollDown = [&](const char* list) {
        const QRect r = pixelsOf(form[list]);
        return QPoint(r.right() - 4, r.bottom() - 4);
    };
    struct Action {
        const char* what;
        std::function<void()> act;
        int paints = 1;
        bool keyboardModeOnly = false;  // changes nothing while the mode is off
    };
    const Action actions[] = {
        {"click the third item of Available", [&] { click(form, item("Available.theList", 2)); }},
        {"Add", [&] { click(form["Add_Button"]); }},
        {"Down in Available", [&] { keyClick(form, Qt::Key_Down); }},
        {"Insert in Available", [&] { keyClick(form, Qt::Key_Insert); }},
        {"scroll Available down a row", [&] { click(form, scrollDown("Available.theList")); }},
        // The arrow of the scroll bar shows sunken while it is held, which only the window knows.
        {"press the arrow and hold it",
         [&] { QTest::mousePress(w->windowHandle(), Qt::LeftButton, {}, scrollDown("Available.theList")); }},
        {"let go of the arrow",
         [&] { QTest::mouseRelease(w->windowHandle(), Qt::LeftButton, {}, scrollDown("Available.theList")); }},
        {"double click the first item of Selected", [&] { doubleClick(form, item("Selected.theList", 0)); }},
        {"Remove", [&] { click(form["Remove_Button"]); }},
        {"Select All", [&] { click(form["Select_All"]); }},
        {"Swap Lists", [&] { click(form["Swap"]); }},
        {"Delete in Available, an ordinary key there", [&] { keyClick(form, Qt::Key_Delete); }, 0},
        {"Remove All", [&] { click(form["Remove_All"]); }},
        {"Tab", [&] { keyClick(form, Qt::Key_Tab); }},
        // The glyphs of this caption reach down into the list below it, so a row of the list
        // painted again on its own has the caption drawn over it again.
        {"a caption whose marks reach into the list",
         [&] { form["Available_Label"].setValue("Stacked q\u0328\u0328\u0328\u0328 g\u0327\u0327\u0327"); }},
        {"click the first item of Available under it", [&] { click(form, item("Available.theList", 0)); }},
        {"and the second", [&] { click(form, item("Available.theList", 1)); }},
        // The search line lies over a row of the list, so the rows under it paint with it.
        {"Ctrl+F opens the search line", [&] { keyClick(form, Qt::Key_F, Qt::ControlModifier); }},
        {"a digit typed into it", [&] { keyClick(form, Qt::Key_3); }},
        {"F3 to the next match", [&] { keyClick(form, Qt::Key_F3); }},
        {"Escape closes it", [&] { keyClick(form, Qt::Key_Escape); }},
        // In keyboard mode the focus mark goes to the top row then.
        {"code makes no item of the focused list current", [&] { form["Available.theList"].setListSelection(0); }},
        {"Tab into Selected, which is empty", [&] { keyClick(form, Qt::Key_Tab); }},
        {"Tab onto OK", [&] { keyClick(form, Qt::Key_Tab); }},
        // The page's key trap holds these back while the mode is off.
        {"Alt+W on OK", [&] { keyClick(form, Qt::Key_W, Qt::AltModifier); }, 1, true},
        {"Shift+Tab back into Selected", [&] { keyClick(form, Qt::Key_Backtab, Qt::ShiftModifier); }, 1, true},
        {"Shift+Tab into Available, where nothing is current",
         [&] { keyClick(form, Qt::Key_Backtab, Qt::ShiftModifier); }, 1, true},
    };
    for (const Action& a : actions) {
        SCOPED_TRACE(a.what);
        const LongInt before = view::paintCount(form);
        a.act();
        settle(form);
        const bool acts = Runtime::instance().keyboardMode() || !a.keyboardModeOnly;
        EXPECT_EQ(view::paintCount(form), before + (acts ? a.paints : 0));
        expectShownAsPaintedWhole(form);
    }
    form.close();
}

INSTANTIATE_TEST_SUITE_P(Looks, DamageInEachLook, ::testing::Values(DisplayLook::Design, DisplayLook::Platform),
                         lookName);
INSTANTIATE_TEST_SUITE_P(Looks, DamageOfDialogTest, ::testing::Values(DisplayLook::Design, DisplayLook::Platform),
                         lookName);

}  // namespace
}  // namespace qxtest
