// A small test form and the helpers the Qt display's tests share: open the form, find an
// object's pixels in its window, send real input through Qt's window system path, read pixels.
#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <QPoint>
#include <QWidget>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "qx/qt.hpp"
#include "qx/runtime.hpp"

namespace qxtest {

// The display that main() installs for the whole test program.
qx::qt::QtDisplay& display();
void setDisplay(qx::qt::QtDisplay* d);

// What the test form's handlers saw, one line per event ("mouseDown Counter", "key VK_TAB shift").
std::vector<std::string>& log();

// The test form, 400 x 300 pixels. Page colour (10, 120, 200). In design order:
//   Label      Text    px (20, 10) 200x20, light gray, "Label"
//   Pic        Bitmap  px (20, 40) 5x4, testPicture()
//   Names      Field   px (20, 80) 200x122, transparent; focus
//     theList  List    px (21, 81) 198x120: six rows of 20 px; focus
//   Go         Button  px (240, 40) 100x30; focus; pushButton logged
//     Go_Text  Text    px (245, 45) 90x20, transparent, "Go"
//   Counter    Box     px (240, 100) 100x50, (200, 200, 0); mouse events logged
//     Count_Text Text  px (245, 105) 50x20, transparent, no handlers (presses bubble to Counter)
//   Note       Field   px (20, 220) 200x40, white; focus
//   Done       Button  px (240, 240) 100x30; focus; formReturn("done")
//   Warn       Button  px (20, 260) 100x30; msgInfo("Test", "Look out.")
// The form logs every key that reaches it, and theList logs double clicks with its selection.
const qx::FormDefinition& dialogForm();
// The same form in a main window's frame.
const qx::FormDefinition& mainForm();
qx::Picture testPicture();
inline const QColor kPageColour(10, 120, 200);

// Pixels of an object in its window at the window's scale, the pixel at its centre, and the
// pixel that a page point lies on.
QRect pixelsOf(const qx::UIObject& o);
QPoint centreOf(const qx::UIObject& o);
QPoint pixelAt(const qx::Form& form, qx::Point p);

// The names of the looks, for tests made once for each.
std::string lookName(const ::testing::TestParamInfo<qx::DisplayLook>& look);

class QtTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Opens the form and waits until its window is on the screen.
    qx::Form open(const qx::FormDefinition& def = dialogForm());
    QWidget* window(const qx::Form& form);
    // Lets Qt run until the form has been painted with every change so far.
    void settle(const qx::Form& form);
    QImage picture(const qx::Form& form);

    // Real input through Qt's window system path, as a platform plugin delivers it.
    void click(const qx::Form& form, QPoint at);
    void click(const qx::UIObject& o) { click(o.form(), centreOf(o)); }
    void doubleClick(const qx::Form& form, QPoint at);
    void keyClick(const qx::Form& form, Qt::Key key, Qt::KeyboardModifiers m = Qt::NoModifier);

    // The user of the display: each action runs when the running loop is next idle.
    void then(std::function<void()> action) { actions_.push_back(std::move(action)); }

private:
    std::deque<std::function<void()>> actions_;
};

}  // namespace qxtest
