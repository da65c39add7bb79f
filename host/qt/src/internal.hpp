// The Qt display's private parts: the state the windows and the driver share with the display,
// the form window, and the helpers that draw a form.
#pragma once

#include <QEventLoop>
#include <QMessageBox>
#include <QObject>
#include <QPalette>
#include <QPointer>
#include <QRegion>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTimer>
#include <QWidget>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "accessible.hpp"
#include "paint_cache.hpp"
#include "reader_status.hpp"
#include "window_look.hpp"
#include "qx/qt.hpp"
#include "qx/runtime.hpp"
#include "qx/script/records.hpp"
#include "qx/script/turns.hpp"

class QPainter;

namespace qx::qt {

class FormWindow;

// One loop of the display on the stack: the program's top level, a form's wait, or a message box.
struct Frame {
    script::Loop kind = script::Loop::Top;
    Form form;                                   // Wait: the form waited on
    const std::function<bool()>* done = nullptr;  // Wait: when the wait is over
    QEventLoop* loop = nullptr;                  // Top and Wait
    QPointer<QMessageBox> box;                   // Box
    bool quitting = false;
};

struct QtDisplay::Core {
    std::vector<FormWindow*> windows;          // the windows of the open forms, oldest first
    std::vector<QPointer<FormWindow>> dying;   // closed forms' windows, deleted later
    std::vector<Frame*> frames;                // the loops running now, outermost first
    std::vector<std::size_t> acting;           // for each user action running: frames at its start
    script::Turns turns;
    QPointer<QWidget> applicationWindow;  // the opener of forms opened while no form window is
    std::exception_ptr pending;  // what stopped the run, waiting to be rethrown
    bool stopping = false;
    // The application may be quitting: QCoreApplication::quit() sent it its Quit event, which
    // closes every window and then calls exit() unless a window refuses, or a wait's loop was
    // ended by exit(). Whether it is, only a loop that starts can tell (stillQuitting).
    bool quitSeen = false;
    struct QuitWatch final : QObject {
        explicit QuitWatch(Core& c) : core(c) {}
        bool eventFilter(QObject* target, QEvent* e) override;
        Core& core;
    } quitWatch{*this};
    QObject context;  // owns the idle timer and the queued calls
    QTimer idle;
    // The style of the host's standard controls on forms in the design's look: push-button faces
    // and scroll bars, drawn with the classic style on a light gray palette.
    std::unique_ptr<QStyle> style;
    QPalette palette;
    // The application's palette made readable, for the platform look, and the key of the palette
    // it was made from. One object while the application's palette stays, since the style caches
    // its pictures by palette.
    QPalette platformPalette;
    std::optional<qint64> platformSource;
    script::Records records;
    ReaderWatch readers{[this] { tellAccessibility(); }};
    ScreenReaderStatus readerStatus;

    Core();
    FormWindow* windowOf(const Form& form) const;
    // How a window of the form looks on `screen` in the look in force.
    WindowLook lookFor(const Form& form, const QScreen* screen);

    // Runs code on behalf of Qt's event loop (an input event, the idle timer). An exception must
    // not unwind through Qt, so it is kept, every loop of the display is told to quit, and each
    // rethrows it once its exec() has returned. Afterwards the loops check whether they are done.
    template <class F>
    void callback(F&& f) {
        if (stopping) return;
        try {
            f();
        } catch (...) {
            keep(std::current_exception());
        }
        afterEvent();
    }
    void keep(std::exception_ptr e);
    // Ends every loop whose condition holds: a wait that is over, a top level with no form left.
    void afterEvent();
    // Sends a screen reader what changed in the windows since it was last told.
    void tellAccessibility();
    void quit(Frame& f);
    // Called after a loop of the display has returned: rethrows what stopped the run. The last
    // loop to return forgets it, so the display can run again.
    void finishFrame();

    // The scripted user's turn: one action each time the running loop is idle.
    void scheduleIdle();
    void idleStep();
    // Paints what is due before the scripted user acts, as a person looks before clicking.
    void flushPaints();

    // Whether the application quits now; clears quitSeen once it does not.
    bool stillQuitting();

    void show(FormWindow* w);
    // Qt registers a window's modality when the window is shown, so a change on a visible window
    // takes a hide and a show.
    void setModal(FormWindow* w, bool modal);
};

// A form's top-level window. It draws the whole form and hands every input event to qx::input.
class FormWindow final : public QWidget {
public:
    FormWindow(QtDisplay::Core& core, Form form, const QScreen* screen);

    const Form& form() const { return form_; }
    // How the window draws: its look, style, palette, scale and fonts.
    const WindowLook& look() const { return look_; }
    // The palette that the style draws the host's controls with. Every window of a look shares
    // this one object: the style caches pixmaps by palette, and a window's own palette() is a copy
    // that Qt resolved for it, a new cache key for each window that has ever opened.
    const QPalette& controlsPalette() const { return look_.palette; }
    // The form changed: what changed is painted once the loop gets to it, which is after the
    // action that changed it, so that one paint shows all of the action's changes.
    void requestPaint();
    bool paintPending() const { return paintPending_; }
    // Paints at once what changed since the last paint, and nothing else; nothing when nothing
    // changed.
    void paintChanges();
    // The whole form painted afresh, from no picture kept by the window: what the window shows
    // once it has painted every change. Nothing is noted as painted.
    QImage picture() const;
    // Whether the window draws with the display's own classic style.
    bool classicStyle() const { return !look_.platform() && core_.style && style() == core_.style.get(); }
    // The form has closed: the window only waits to be deleted.
    void markClosing() { closing_ = true; }
    bool closing() const { return closing_; }
    bool shownOnce() const { return shownOnce_; }
    void noteShown() { shownOnce_ = true; }
    AccessibleForm& accessible() { return *accessible_; }
    // Once the window is native: a window that is maximised, and a dialog that is minimised,
    // come back (comeBack).
    void keepState();
    // A click at the centre of an object, soon, for assistive technology that presses a button:
    // it takes the same way as a click of the mouse.
    void clickObject(const UIObject& o);

protected:
    // Tab and Shift+Tab belong to the form, which moves its own focus; Qt would otherwise use
    // them to move between widgets.
    bool focusNextPrevChild(bool) override { return false; }
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    void press(QMouseEvent* e, bool doubleClick);
    void comeBack();
    bool isMaximised() const;
    // Takes the look in force, when it is not the window's: its style, palette and scale, and the
    // window's size with them. Everything is painted again.
    void followLook();
    void applyLook();
    bool scrollBarPress(QPointF pos);
    void scrollBarDrag(QPointF pos);
    void releaseScrollBar();
    // The release of the press held in this window will not come (the window was deactivated or
    // hidden while the button was down): whatever shows pressed comes up, and nothing is pushed.
    void losePress();

    // The window's own state changed where `pixels` are (a scroll bar's pressed part).
    void windowChanged(const QRect& pixels);
    // What a paint now has to cover: the changes in the runtime's record, and the window's own.
    QRegion changes() const;

    QtDisplay::Core& core_;
    Form form_;
    bool paintPending_ = false;
    bool paintPosted_ = false;
    bool paintingChanges_ = false;  // the paint being made is the one paintChanges asked for
    // What changed of the window's own state (a scroll bar's pressed part) and is not painted yet.
    // Everything else that changed is in the runtime's record until a paint covers it.
    QRegion windowDamage_;
    bool closing_ = false;
    bool shownOnce_ = false;
    WindowLook look_;
    bool lookStale_ = false;     // the application's style, palette or font changed
    bool applyingLook_ = false;  // the window is taking its look
    QSize pageSize_;  // the window's one size
    int wheelRemainder_ = 0;
    // The list whose scroll bar holds the mouse, and the part of it that was pressed.
    bool onScrollBar_ = false;
    UIObject scrollList_;
    QStyle::SubControl scrollPart_ = QStyle::SC_None;
    int dragOffset_ = 0;
    // Whether a press of the left button went to the form and its release has not come yet;
    // whether the runtime is handling a press, and whether that press was lost meanwhile.
    bool formPressed_ = false;
    bool pressing_ = false;
    bool pressLost_ = false;
    std::unique_ptr<AccessibleForm> accessible_;
    PaintCache cache_;
};

inline QString qstring(const String& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
// A list item, or any other text that the runtime lends as a view of its own bytes.
inline QString qstring(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// The pixels an object covers: each edge rounded on its own from the page's twips.
inline QRect pixelRect(const Scale& s, Point at, const Rect& r) {
    const int left = s.toPixels(at.x()), top = s.toPixels(at.y());
    return QRect(left, top, s.toPixels(at.x() + r.width) - left, s.toPixels(at.y() + r.height) - top);
}

// The page point, in twips, that a window position stands for.
inline Point pagePointAt(const Scale& s, QPointF pos) { return {s.twipsAt(pos.x()), s.twipsAt(pos.y())}; }
// Where a driver puts an event so that pagePointAt gives back exactly `p`.
inline QPointF windowPosOf(const Scale& s, Point p) { return {s.pixelsAt(p.x()), s.pixelsAt(p.y())}; }

// Drawing, in painter.cpp. The scroll bar state is the pressed part of one list's bar.
struct ScrollBarPress {
    UIObject list;
    QStyle::SubControl part = QStyle::SC_None;
};
// Paints what of the form touches `region`: each object that may draw there, and of a list only
// the rows in view that do, in drawing order, so the pixels are those of a paint of everything.
// With a cache, rows and scroll bars that look as they did in a picture kept there are copied
// from it.
void paintForm(QPainter& p, const Form& form, const FormWindow& widget, const ScrollBarPress& pressed,
               const QRegion& region, PaintCache* cache);
// The rows in view of all the form's lists, the last of each even when only part of it shows,
// and the form's captions: how much a window keeps of what it drew.
std::size_t rowsInView(const Form& form);
std::size_t captionsOf(const Form& form);
// The window's pixels that painting an object may touch, which the painter holds it to.
QRect pixelsOf(const UIObject& o, const WindowLook& look);
// The pixels to paint again for one change of the form's record: the object's, and of a list
// whose rows alone changed, those of the rows that are in view.
QRegion damageOf(const view::Change& change, const FormWindow& widget);
QRect windowRectOf(const Form& form, const Scale& scale);
// A list object's scroll bar: there is one when its items do not fit.
bool hasScrollBar(const UIObject& list);
// Whether it would have one with `count` items.
bool hasScrollBar(const UIObject& list, LongInt count);
// Qt's style lays out the parts of a scroll bar from the top left corner of its option's
// rectangle at (0, 0), so the option is in the bar's own coordinates and `at` places the bar in
// the window.
struct ScrollBar {
    QStyleOptionSlider option;
    QPoint at;
    QRect rect() const { return option.rect.translated(at); }
};
ScrollBar scrollBarOf(const UIObject& list, const FormWindow& widget);

// Tells an X window manager the decorations of the form's frame, which Qt leaves to its
// defaults for dialogs (x11.cpp); called once the window is native, before it is first mapped.
// Nothing on other platforms.
void setFrameHints(QWidget& window, WindowFrame frame);

// Key names, in keys.cpp: a Qt key and the runtime's name for it ("" when it has none).
std::string keyName(int qtKey);
int qtKeyOf(std::string_view vChar, bool shift);
QString keyText(int qtKey, bool shift);

}  // namespace qx::qt
