/*
 * Builds the small form that the Qt tests drive, along with the fixture that opens it, sends it
 * input and reads its pixels. The form's handlers append to one log shared by the whole program,
 * which SetUp empties before a test. SetUp also gives the display a callback that plays the test's
 * queued actions, and TearDown takes it away again after closing the forms. Page positions become
 * window pixels through the display's current scale for the form, so clicks still land when a
 * window is scaled.
 */
#include "qt_fixture.hpp"

#include <QApplication>
#include <QTest>
#include <QWindow>

#include "qx/runtime.hpp"

namespace qxtest {

using namespace qx;

namespace {

// Not owned here. display() dereferences it unchecked, so setDisplay() must come before any test
// runs.
qt::QtDisplay* theDisplay = nullptr;

DesignRow row(ObjectClass cls, std::string name, std::string inside, Rect r, bool focus = false, String value = {}) {
    DesignRow d = designRow(cls, std::move(name), std::move(inside), r, focus, std::move(value));
    d.look.transparent = true;
    return d;
}

// Rects are relative to the containing object, at 12 units to a design pixel: Go_Text at 60 inside
// Go at 2880 starts at 2940, pixel 245.
FormDesign dialogDesign() {
    FormDesign d;
    d.name = "Test_Form";
    d.title = "Test";
    d.frame = WindowFrame::Dialog;
    DesignRow page = row(ObjectClass::Page, "", "", {0, 0, 4800, 3600});
    page.look.transparent = false;
    page.look.color = {10, 120, 200};
    DesignRow label = row(ObjectClass::Text, "Label", "#PAGE2", {240, 120, 2400, 240}, false, "Label");
    label.look.transparent = false;
    label.look.color = colors::LightGray;
    // 60 by 48 units is 5 by 4 pixels, the size of testPicture(), so at design scale the picture
    // needs no stretching.
    DesignRow pic = row(ObjectClass::Bitmap, "Pic", "#PAGE2", {240, 480, 60, 48});
    pic.look.picture = std::make_shared<const Picture>(testPicture());
    // Inset by 12 units on every side of Names (12 + 2376 + 12 = 2400), which leaves a one-pixel
    // rim.
    DesignRow list = row(ObjectClass::List, "theList", "Names", {12, 12, 2376, 1440}, true);
    list.look.transparent = false;
    DesignRow counter = row(ObjectClass::Box, "Counter", "#PAGE2", {2880, 1200, 1200, 600});
    counter.look.transparent = false;
    counter.look.color = {200, 200, 0};
    DesignRow note = row(ObjectClass::Field, "Note", "#PAGE2", {240, 2640, 2400, 480}, true);
    note.look.transparent = false;
    DesignRow goText = row(ObjectClass::Text, "Go_Text", "Go", {60, 60, 1080, 240}, false, "Go");
    goText.look.align = TextAlign::Center;
    d.rows = {
        page,
        label,
        pic,
        row(ObjectClass::Field, "Names", "#PAGE2", {240, 960, 2400, 1464}, true),
        list,
        row(ObjectClass::Button, "Go", "#PAGE2", {2880, 480, 1200, 360}, true),
        goText,
        counter,
        row(ObjectClass::Text, "Count_Text", "Counter", {60, 60, 600, 240}, false, "0"),
        note,
        row(ObjectClass::Button, "Done", "#PAGE2", {2880, 2880, 1200, 360}, true),
        row(ObjectClass::Button, "Warn", "#PAGE2", {240, 3120, 1200, 360}),
    };
    return d;
}

FormDesign mainDesign() {
    FormDesign d = dialogDesign();
    d.frame = WindowFrame::MainWindow;
    return d;
}

// Modifiers follow in a fixed order, so Tab with Ctrl and Shift held always reads "key VK_TAB
// shift ctrl".
std::string keyLine(const Event& e) {
    std::string line = "key " + e.vChar();
    if (e.modifiers().shift) line += " shift";
    if (e.modifiers().ctrl) line += " ctrl";
    if (e.modifiers().alt) line += " alt";
    return line;
}

void attach(UIObject form) {
    form.on("keyPhysical", [](UIObject, Event& e) { log().push_back(keyLine(e)); });
    form["Go"].on("pushButton", [](UIObject, Event&) { log().push_back("pushButton Go"); });
    form["Done"].on("pushButton", [](UIObject self, Event&) { self.form().formReturn("done"); });
    form["Warn"].on("pushButton", [](UIObject, Event&) { msgInfo("Test", "Look out."); });
    // Each handler captures its own copy of the event name, since the loop variable is gone by the
    // time it runs.
    for (EventKind event : {EventKind::MouseDown, EventKind::MouseUp, EventKind::MouseDouble})
        form["Counter"].on(event, [name = std::string(eventName(event))](UIObject, Event&) {
            log().push_back(name + " Counter");
        });
    form["theList"].on("mouseDouble", [](UIObject self, Event&) {
        log().push_back("mouseDouble theList " + std::to_string(self.listSelection()));
    });
}

}  // namespace

qt::QtDisplay& display() { return *theDisplay; }
void setDisplay(qt::QtDisplay* d) { theDisplay = d; }

std::vector<std::string>& log() {
    static std::vector<std::string> lines;
    return lines;
}

const FormDefinition& dialogForm() {
    // Built once and kept until the program ends, so the returned reference stays valid for any
    // form opened from it.
    static const FormDefinition def{dialogDesign, attach};
    return def;
}

const FormDefinition& mainForm() {
    static const FormDefinition def{mainDesign, attach};
    return def;
}

Picture testPicture() {
    // Every pixel its own colour, so a picture shifted, stretched or blurred by one pixel shows.
    std::vector<Color> pixels;
    // Row by row from the top left; the last pixel is (160, 180, 77), so no channel overflows a
    // byte.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
            pixels.push_back({static_cast<std::uint8_t>(40 * x), static_cast<std::uint8_t>(60 * y), 77});
    return Picture(5, 4, std::move(pixels));
}

void QtTest::SetUp() {
    log().clear();
    actions_.clear();
    // Returns false when nothing is queued and true after running one action.
    display().setUser([this] {
        if (actions_.empty()) return false;
        // Taken off the queue before it runs: an action may start a nested loop that asks for the
        // next one, or queue more itself.
        auto action = std::move(actions_.front());
        actions_.pop_front();
        action();
        return true;
    });
}

void QtTest::TearDown() {
    Runtime::instance().closeAll();
    // The callback holds this fixture's address, so it must go before the fixture is destroyed.
    display().setUser({});
    // Closed forms' windows go with the deferred deletions.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

Form QtTest::open(const FormDefinition& def) {
    Form form;
    const OpenResult r = form.open(def);
    // EXPECT rather than ASSERT, because ASSERT can't return from a function with a result; after
    // a failure the form is still returned.
    EXPECT_TRUE(r.ok) << r.why;
    QWidget* w = display().window(form);
    EXPECT_NE(w, nullptr);
    if (w) {
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
    }
    return form;
}

QWidget* QtTest::window(const Form& form) { return display().window(form); }

void QtTest::settle(const Form& form) {
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view::isDirty(form); })) << "the form was never painted";
}

QImage QtTest::picture(const Form& form) {
    settle(form);
    // What the window shows on the screen, painted as it would be for the screen.
    return window(form)->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QRect pixelsOf(const UIObject& o) {
    const qt::Scale scale = display().scale(o.form());
    const Point at = o.pagePosition();
    const Rect r = o.rect();
    // Both edges are converted and then subtracted, so objects that touch on the page share a
    // pixel edge at any scale, where separately rounded widths could leave gaps.
    const int left = scale.toPixels(at.x()), top = scale.toPixels(at.y());
    return QRect(left, top, scale.toPixels(at.x() + r.width) - left, scale.toPixels(at.y() + r.height) - top);
}

QPoint pixelAt(const Form& form, Point p) {
    const qt::Scale scale = display().scale(form);
    return QPoint(scale.toPixels(p.x()), scale.toPixels(p.y()));
}

std::string lookName(const ::testing::TestParamInfo<DisplayLook>& look) {
    return look.param == DisplayLook::Design ? "Design" : "Platform";
}

QPoint centreOf(const UIObject& o) { return pixelsOf(o).center(); }

void QtTest::click(const Form& form, QPoint at) {
    QTest::mouseClick(window(form)->windowHandle(), Qt::LeftButton, {}, at);
}

void QtTest::doubleClick(const Form& form, QPoint at) {
    QTest::mouseDClick(window(form)->windowHandle(), Qt::LeftButton, {}, at);
}

void QtTest::keyClick(const Form& form, Qt::Key key, Qt::KeyboardModifiers m) {
    QTest::keyClick(window(form)->windowHandle(), key, m);
}

}  // namespace qxtest
