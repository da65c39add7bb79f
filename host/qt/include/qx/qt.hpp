// The Qt display: one real window per open form, on Qt 6 Widgets. The whole form is drawn from
// the runtime's object tree, and every mouse and key event of a window is handed to qx::input,
// so a form behaves here as it does under the headless display. The scripted user drives it
// through real Qt input events (QtDriver).
#pragma once

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "qx/display.hpp"
#include "qx/script/driver.hpp"
#include "qx/script/stop.hpp"

class QImage;
class QWidget;

namespace qx::qt {

// The design scale: 12 twips to a logical pixel, which Qt multiplies by the screen's device
// pixel ratio.
inline constexpr LongInt kTwipsPerPixel = 12;

// How a window maps the page's twips to its pixels: the design scale times a factor, in
// thousandths (1000, the design scale, is 12 twips to the pixel). A window is drawn at another
// factor where the design would not fit its screen, or where the platform look's fonts need more
// room than the design gives its text.
//
// toPixels gives the pixel edge nearest to a page coordinate (an edge halfway between two pixel
// edges goes to the lower one). Every edge of every object is rounded this way on its own, so
// neighbours meet without gaps, and a pixel is drawn as part of an object exactly when the
// pixel's centre (pagePointOf) lies inside the object's twips, which is where a click on that
// pixel lands.
class Scale {
public:
    static constexpr int kDesign = 1000;
    constexpr Scale() = default;
    constexpr explicit Scale(int permille) : permille_(permille > 0 ? permille : kDesign) {}
    constexpr int permille() const { return permille_; }
    constexpr double factor() const { return permille_ / double(kDesign); }

    constexpr int toPixels(LongInt twips) const {
        const long long d = static_cast<long long>(kTwipsPerPixel) * kDesign;
        return static_cast<int>(floorDiv(static_cast<long long>(twips) * permille_ + d / 2 - 1, d));
    }
    // The page point, in twips, at the centre of pixel (x, y): its twips rounded down, which keeps
    // it inside exactly the objects drawn on the pixel.
    constexpr Point pagePointOf(int x, int y) const { return {centreOf(x), centreOf(y)}; }
    // The page coordinate, in twips, that a window position stands for: pixel k's position k
    // stands for its centre, and positions between pixels (from a driver, or on a screen that Qt
    // scales) are kept to the twip.
    LongInt twipsAt(double pixels) const {
        return static_cast<LongInt>(std::floor((pixels + 0.5) * kTwipsPerPixel * kDesign / permille_ + 1e-6));
    }
    // Where a driver puts an event so that twipsAt gives back exactly `twips`.
    double pixelsAt(LongInt twips) const { return double(twips) * permille_ / (kTwipsPerPixel * kDesign) - 0.5; }

    friend constexpr bool operator==(Scale, Scale) = default;

private:
    static constexpr long long floorDiv(long long a, long long b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
    constexpr LongInt centreOf(int pixel) const {
        return static_cast<LongInt>(floorDiv((2LL * pixel + 1) * kTwipsPerPixel * kDesign / 2, permille_));
    }
    int permille_ = kDesign;
};

// The same at the design scale.
constexpr int toPixels(LongInt twips) { return Scale().toPixels(twips); }
constexpr Point pagePointOf(int x, int y) { return Scale().pagePointOf(x, y); }

// Whether Qt can open windows in this process: a platform is named (QT_QPA_PLATFORM) or a display
// server answers. Call it before constructing the QApplication, since Qt aborts the process when
// it cannot reach its display. False with `error` saying what is missing and how to get it.
bool windowsAvailable(std::string& error);

class QtDisplay final : public Display {
public:
    // Performs the next user action; false when there is none left.
    using NextAction = std::function<bool()>;
    using MessageShown = std::function<void(const script::MessageRecord&)>;

    // Needs a QApplication, which must outlive the display.
    QtDisplay();
    ~QtDisplay() override;
    QtDisplay(const QtDisplay&) = delete;
    QtDisplay& operator=(const QtDisplay&) = delete;

    // A scripted user: one action each time the running loop is idle. Without one, only a
    // person at the screen acts.
    void setUser(NextAction next);
    void setMessageShown(MessageShown shown);
    // For an application that installs this display into its own QApplication: the window of
    // its own that a form opened while no form's window is open stands over, transient for it
    // (and modal over it while the form waits), as each form's window stands over its opener's.
    void setOpenerWindow(QWidget* window);


    // The window of an open form, or null, and how it maps the page's twips to its pixels (the
    // design scale where it has none).
    QWidget* window(const Form& form) const;
    Scale scale(const Form& form) const;
    // The form's window painted whole and afresh, as it shows once every change is painted; a
    // null image when the form has no window. Painting it is not a paint of the window.
    QImage picture(const Form& form) const;
    // The message box on top, or null.
    QWidget* messageBoxWidget() const;
    bool messageBoxOpen() const;
    // Closes the message box on top with a click on its button; false when there is none.
    bool dismiss();
    // Scrolls a list as its window's wheel and scroll bar do.
    void scroll(UIObject list, input::Scroll by, LongInt n);

    // Exceptions cannot cross Qt's event loop, so one thrown by a handler is kept until the loop
    // it ran in has returned. Loops of this display rethrow it themselves; code that spins Qt's
    // loop in some other way (a test's processEvents) calls this afterwards.
    void rethrowPending();
    bool stopping() const;

    // What the display saw: the latest, at least script::kRecordsKept of each.
    const std::vector<script::MessageRecord>& messages() const;
    const std::vector<bool>& delayCalls() const;
    const std::vector<MouseShape>& mouseShapes() const;

    // Deletes every window at once, before the QApplication goes away.
    void closeWindows();

    // Display
    void formOpened(Form form) override;
    void formClosing(Form form) override;
    void titleChanged(Form form) override;
    void repaintNeeded(Form form) override;
    void mouseShapeChanged(MouseShape shape) override;
    void screenUpdatesDelayed(bool hold) override;
    void messageBox(MessageKind kind, const String& title, const String& text) override;
    // Told to a screen reader with the focus that the action leaves behind.
    void announce(Form form, const String& text) override;
    void runModal(Form waitingOn, const std::function<bool()>& done) override;
    // The program's top-level loop: until no form is open, or the scripted user has run out.
    // Rethrows what stopped the run (a script::Stop) once the loop has returned.
    void run() override;
    // The window as it shows once every change is painted (picture()).
    bool takePicture(Form form, const std::string& file, std::string& error) override;
    void waitMayEnd() override;

    struct Core;

private:
    std::unique_ptr<Core> core_;
};

// Installs a Qt display in the runtime and returns it. A QApplication must exist. The display
// changes none of the QApplication's settings: a program of its own that runs no exec() of the
// QApplication, but loops of the display only, sets what it needs itself. Before the
// QApplication goes, the display must: closeWindows(), then Runtime::setNoDisplay(). An
// application with a QApplication of its own uses Guest, which does all of this.
QtDisplay& install();

// The toolkit as a guest in a Qt application: one object sets the toolkit up on the
// application's own QApplication, and the library's dialogs then open over the given window.
//
//     QApplication app(argc, argv);
//     QMainWindow window;
//     qx::qt::Guest guest(&window);
//     qx::Library<qx::QxUtils> qx_UtilsLib;
//     ...
//     window.show();
//     return app.exec();
//
// It installs the Qt display, names the toolkit's installed module folder with the alias
// QX_Utils (an application that keeps its modules elsewhere sets the alias again afterwards),
// and makes `window` the opener of every form opened while no form's window is open: each dialog
// stands over it, transient for it, centred on it and modal over it while it waits. It leaves
// every setting of the QApplication as the application made it. Made on the GUI thread after
// the QApplication and gone before it, as a local of main() declared after the QApplication
// is: its destructor closes the forms still open and releases the display while Qt is still
// there.
//
// While a dialog waits, QCoreApplication::quit() or exit() ends it as cancelled, as they end a
// QDialog's exec(): the launcher gives FALSE with lastDialogOutcome().applicationQuit, and the
// application's exec() returns. A launcher called from another thread gives FALSE at once.
class Guest {
public:
    explicit Guest(QWidget* window = nullptr);
    ~Guest();
    Guest(const Guest&) = delete;
    Guest& operator=(const Guest&) = delete;

    // Another window of the application to open dialogs over, or none (the screen's centre).
    void setWindow(QWidget* window);
    QtDisplay& display() { return display_; }

private:
    QtDisplay& display_;
};

// Performs the scripted user's actions as real Qt input events, sent to the form's window at the
// object's place, so that they take the same path as a person's mouse and keyboard.
class QtDriver final : public script::InputDriver {
public:
    explicit QtDriver(QtDisplay& display) : display_(display) {}
    void attach(std::function<bool()> next, std::function<void(const script::MessageRecord&)> shown) override;
    void press(Form form, Point p, bool doubleClick) override;
    void release(Form form, Point p) override;
    void key(Form form, const std::string& vChar, Modifiers m) override;
    void text(Form form, const std::string& typed) override;
    void close(Form form) override;
    void scroll(UIObject list, input::Scroll by, LongInt n) override { display_.scroll(list, by, n); }
    bool messageBoxOpen() override { return display_.messageBoxOpen(); }
    bool dismiss() override { return display_.dismiss(); }

private:
    QtDisplay& display_;
};

}  // namespace qx::qt
