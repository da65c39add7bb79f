// A form's window: it paints the form and turns Qt's mouse, wheel, key and close events into the
// runtime's input. Only the lists' scroll bars are handled here, since they belong to the host's
// standard controls rather than to the form's objects.
#include <QApplication>
#include <QGuiApplication>
#include <QWindow>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QPainter>
#include <QWheelEvent>
#include <cmath>
#include <utility>

#include "internal.hpp"
#include "qx/input.hpp"

namespace qx::qt {

namespace {

Qt::WindowFlags flagsFor(WindowFrame frame) {
    if (frame == WindowFrame::Dialog)
        return Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    return Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
           Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint;
}

}  // namespace

FormWindow::FormWindow(QtDisplay::Core& core, Form form, const QScreen* screen)
    : QWidget(nullptr, flagsFor(form.frame())),
      core_(core),
      form_(std::move(form)),
      accessible_(std::make_unique<AccessibleForm>(*this)),
      cache_(rowsInView(form_), captionsOf(form_)) {
    look_ = core_.lookFor(form_, screen);
    applyLook();
    setWindowTitle(qstring(form_.title()));
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_DeleteOnClose, false);
    setCursor(Runtime::instance().mouseShape() == MouseShape::MouseWait ? Qt::WaitCursor : Qt::ArrowCursor);
    // What the form holds as it opens is the ground that later changes are told against.
    accessible_->update();
}

void FormWindow::applyLook() {
    applyingLook_ = true;
    // The design's look draws with the classic style and palette of the display; the platform
    // look with the application's, which the window then inherits.
    setStyle(look_.platform() ? nullptr : core_.style.get());
    setPalette(look_.platform() ? QPalette() : core_.palette);
    // No sizing border: the client area is the page at the window's scale, and stays so.
    const Rect page = form_.pageRect();
    pageSize_ = QSize(look_.scale.toPixels(page.width), look_.scale.toPixels(page.height));
    setFixedSize(pageSize_);
    applyingLook_ = false;
}

void FormWindow::followLook() {
    if (!lookStale_ && look_.look == Runtime::instance().look()) return;
    lookStale_ = false;
    look_ = core_.lookFor(form_, screen());
    applyLook();
    cache_.clear();
    windowDamage_ += rect();
}

void FormWindow::requestPaint() {
    paintPending_ = true;
    if (paintPosted_) return;
    paintPosted_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            paintPosted_ = false;
            paintChanges();
        },
        Qt::QueuedConnection);
}

void FormWindow::paintChanges() {
    if (!paintPending_ || closing_ || !form_.isOpen()) return;
    followLook();
    // A window not on the screen yet paints all of itself when it is shown.
    if (!isVisible()) return;
    const QRegion damage = changes();
    if (damage.isEmpty()) {
        // Changes that show nowhere, such as to an object of no size: there is nothing to paint,
        // but they are seen to all the same.
        paintPending_ = false;
        view::notePainted(form_);
        return;
    }
    // Qt paints at once what it is asked to, within the window, where all of the damage lies.
    paintingChanges_ = true;
    repaint(damage);
    paintingChanges_ = false;
}

QRegion FormWindow::changes() const {
    // Before its first paint a form is painted whole, whatever changed.
    if (view::paintCount(form_) == 0) return rect();
    QRegion damage = windowDamage_;
    for (const view::Change& c : view::changes(form_)) damage += damageOf(c, *this);
    return damage;
}

void FormWindow::windowChanged(const QRect& pixels) {
    windowDamage_ += pixels;
    requestPaint();
}

void FormWindow::paintEvent(QPaintEvent* e) {
    if (closing_ || !form_.isOpen()) return;
    const QRegion& painted = e->region();
    paintPending_ = false;
    QPainter p(this);
    paintForm(p, form_, *this, ScrollBarPress{scrollList_, scrollPart_}, painted, &cache_);
    windowDamage_ -= painted;
    if (!windowDamage_.isEmpty()) requestPaint();
    if (paintingChanges_) return view::notePainted(form_);
    // A paint that Qt asked for on its own (a window uncovered, a part exposed) may cover less
    // than changed. The changes it did not cover stay in the runtime's record, which asks for
    // another paint of them.
    view::notePainted(form_, [&](const view::Change& c) { return (damageOf(c, *this) - painted).isEmpty(); });
}

QImage FormWindow::picture() const {
    if (closing_ || !form_.isOpen()) return QImage();
    const qreal ratio = devicePixelRatioF();
    QImage image((QSizeF(size()) * ratio).toSize(), QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    // Fonts are sized for the window's resolution, as on the screen.
    image.setDotsPerMeterX(qRound(logicalDpiX() / 0.0254));
    image.setDotsPerMeterY(qRound(logicalDpiY() / 0.0254));
    QPainter p(&image);
    paintForm(p, form_, *this, ScrollBarPress{scrollList_, scrollPart_}, QRegion(rect()), nullptr);
    return image;
}

void FormWindow::press(QMouseEvent* e, bool doubleClick) {
    if (e->button() != Qt::LeftButton) return;
    const QPointF pos = e->position();
    pressing_ = true;
    core_.callback([&] {
        if (scrollBarPress(pos)) return;
        formPressed_ = true;
        input::mousePress(form_, pagePointAt(look_.scale, pos), doubleClick);
    });
    pressing_ = false;
    if (std::exchange(pressLost_, false)) losePress();
}

void FormWindow::mousePressEvent(QMouseEvent* e) { press(e, false); }

void FormWindow::clickObject(const UIObject& o) {
    // Later, from the loop: the reader that asked waits for its answer, and the click may open
    // a dialog that waits in turn.
    QMetaObject::invokeMethod(
        this,
        [this, o] {
            core_.callback([&] {
                Point p;
                if (!o.isValid() || !input::pointOf(o, 0, p)) return;
                input::mousePress(form_, p);
                if (form_.isOpen()) input::mouseRelease(form_, p);
            });
        },
        Qt::QueuedConnection);
}

void FormWindow::mouseDoubleClickEvent(QMouseEvent* e) { press(e, true); }

void FormWindow::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    const QPointF pos = e->position();
    if (onScrollBar_) {
        // The press went to a scroll bar, so its release does not reach the form either.
        releaseScrollBar();
        return;
    }
    formPressed_ = pressLost_ = false;
    core_.callback([&] { input::mouseRelease(form_, pagePointAt(look_.scale, pos)); });
}

void FormWindow::releaseScrollBar() {
    onScrollBar_ = false;
    scrollPart_ = QStyle::SC_None;
    if (scrollList_) windowChanged(pixelsOf(scrollList_, look_));
    scrollList_ = UIObject();
}

void FormWindow::losePress() {
    if (onScrollBar_) releaseScrollBar();
    if (!formPressed_ || closing_) return;
    // A handler of the press opened a window that took the mouse: the press is let go once the
    // runtime has finished with it, so that the button it arms comes up as well.
    if (pressing_) {
        pressLost_ = true;
        return;
    }
    formPressed_ = false;
    // As a release away from the form: the object that took the press gets its mouseUp, so
    // that what it shows pressed comes up, and the push button held down comes up unpushed.
    core_.callback([&] { input::mouseRelease(form_, Point(-1, -1)); });
}

void FormWindow::hideEvent(QHideEvent* e) {
    QWidget::hideEvent(e);
    losePress();
}

void FormWindow::mouseMoveEvent(QMouseEvent* e) {
    if (scrollPart_ != QStyle::SC_ScrollBarSlider) return;
    const QPointF pos = e->position();
    core_.callback([&] { scrollBarDrag(pos); });
}

void FormWindow::wheelEvent(QWheelEvent* e) {
    const QPointF pos = e->position();
    const int delta = e->angleDelta().y();
    core_.callback([&] {
        UIObject list = input::hitTest(form_, pagePointAt(look_.scale, pos));
        while (list && list.objectClass() != ObjectClass::List) list = list.container();
        if (!list || !hasScrollBar(list)) return;
        // Fine-grained wheels send parts of a notch; whole notches scroll, the rest is kept.
        wheelRemainder_ += delta;
        const int notches = wheelRemainder_ / QWheelEvent::DefaultDeltasPerStep;
        wheelRemainder_ -= notches * QWheelEvent::DefaultDeltasPerStep;
        if (notches != 0) input::scroll(list, input::Scroll::Rows, -notches * QApplication::wheelScrollLines());
    });
    e->accept();
}

void FormWindow::keyPressEvent(QKeyEvent* e) {
    const std::string name = keyName(e->key());
    if (name.empty()) {
        // A character the runtime has no key name for still types into a search line.
        const QString text = e->text();
        const bool typed = !text.isEmpty() && text.front().isPrint() &&
                           !e->modifiers().testAnyFlags(Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
        if (!typed) {
            QWidget::keyPressEvent(e);
            return;
        }
        const std::string utf8 = text.toStdString();
        core_.callback([&] { input::text(form_, utf8); });
        return;
    }
    Modifiers m;
    m.shift = e->modifiers().testFlag(Qt::ShiftModifier) || e->key() == Qt::Key_Backtab;
    m.ctrl = e->modifiers().testFlag(Qt::ControlModifier);
    m.alt = e->modifiers().testFlag(Qt::AltModifier);
    core_.callback([&] { input::key(form_, name, m); });
}

void FormWindow::closeEvent(QCloseEvent* e) {
    // The runtime decides: it ends a running wait, or closes the form, and then the display
    // deletes this window.
    if (!closing_) core_.callback([&] { input::closeRequest(form_); });
    // A close that no user asked for comes from code: QApplication::closeAllWindows(), which
    // QCoreApplication::quit() calls and which gives up the quit while any window stays. Such a
    // window goes at once, as a QDialog's does, while its form's wait ends.
    e->setAccepted(!e->spontaneous());
}

void FormWindow::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // A window that let go of its fixed size for a maximise (keepState) takes it again once it is
    // back at its page's size, and goes back there from any other size it is given meanwhile.
    if (maximumSize() == pageSize_ || isMaximised()) return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (closing_ || isMaximised() || maximumSize() == pageSize_) return;
            if (size() == pageSize_) setFixedSize(pageSize_);
            else resize(pageSize_);
        },
        Qt::QueuedConnection);
}

bool FormWindow::isMaximised() const {
    constexpr Qt::WindowStates kLarge = Qt::WindowMaximized | Qt::WindowFullScreen;
    return (windowState() & kLarge) || (windowHandle() && (windowHandle()->windowStates() & kLarge));
}

void FormWindow::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    // A window that is no longer active gets no release of a press made in it: another window
    // took the mouse, or a modal one blocks this one's input.
    if (e->type() == QEvent::ActivationChange && !isActiveWindow()) losePress();
    // A reader takes a window's activation as the start of its reading there and asks for the
    // focus afresh, which it hears after the window's own events.
    if (e->type() == QEvent::ActivationChange && isActiveWindow())
        QMetaObject::invokeMethod(
            this, [this] { if (!closing_) accessible_->tellFocusAgain(); }, Qt::QueuedConnection);
    // The pictures of scroll bars were drawn by the style that goes.
    if (e->type() == QEvent::StyleChange) cache_.clear();
    // In the platform look the window follows the application's style, palette and font, which
    // follow the desktop's, as they change.
    const bool lookChanged = e->type() == QEvent::StyleChange || e->type() == QEvent::PaletteChange ||
                             e->type() == QEvent::FontChange;
    if (lookChanged && look_.platform() && !applyingLook_) {
        lookStale_ = true;
        requestPaint();
    }
}

void FormWindow::keepState() {
    // A form's page has one size, and a dialog asks for no minimise and no maximise. But some
    // window managers (openbox among them) offer them whatever a window asks for, and so do Qt's
    // own decorations under Wayland. A minimised modal dialog takes its opener with it, with no
    // way back where there is no task bar, and a maximised window is a fixed page in a large
    // frame. So a maximised window, and a minimised dialog, come straight back. The window's own
    // state is watched, since under Wayland what a decoration asks for never reaches the widget.
    QObject::connect(windowHandle(), &QWindow::windowStateChanged, this, [this](Qt::WindowState state) {
        const bool large = state == Qt::WindowMaximized || state == Qt::WindowFullScreen;
        if (!large && !(state == Qt::WindowMinimized && form_.frame() == WindowFrame::Dialog)) return;
        // weston maximises a window whatever its maximum size, and ends the connection of one
        // that then keeps its size; so the window takes the size it is given until it is back.
        if (large && QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
            setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        QMetaObject::invokeMethod(this, [this] { comeBack(); }, Qt::QueuedConnection);
    });
}

void FormWindow::comeBack() {
    if (closing_ || !isVisible()) return;
    constexpr Qt::WindowStates kNotNormal = Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen;
    const bool minimised = windowHandle()->windowStates().testFlag(Qt::WindowMinimized);
    // Both the widget's state and its window's: under Wayland only the window knows.
    setWindowState(windowState() & ~kNotNormal);
    windowHandle()->setWindowStates(windowHandle()->windowStates() & ~kNotNormal);
    // A Wayland compositor is never asked to undo a minimise (the protocol has no such request),
    // so the window is shown anew, as a new toplevel surface, which the compositor maps as ever.
    if (minimised && QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        const QPoint where = pos();
        hide();
        move(where);
    }
    show();
    raise();
    activateWindow();
}

bool FormWindow::scrollBarPress(QPointF pos) {
    UIObject list = input::hitTest(form_, pagePointAt(look_.scale, pos));
    if (!list || list.objectClass() != ObjectClass::List || !hasScrollBar(list)) return false;
    const ScrollBar bar = scrollBarOf(list, *this);
    const QPoint at = pos.toPoint() - bar.at;
    if (!bar.option.rect.contains(at)) return false;
    const QStyleOptionSlider& opt = bar.option;
    const QStyle::SubControl part = style()->hitTestComplexControl(QStyle::CC_ScrollBar, &opt, at, this);
    onScrollBar_ = true;
    scrollList_ = list;
    scrollPart_ = part;
    switch (part) {
        case QStyle::SC_ScrollBarAddLine: input::scroll(list, input::Scroll::Rows, 1); break;
        case QStyle::SC_ScrollBarSubLine: input::scroll(list, input::Scroll::Rows, -1); break;
        case QStyle::SC_ScrollBarAddPage: input::scroll(list, input::Scroll::Pages, 1); break;
        case QStyle::SC_ScrollBarSubPage: input::scroll(list, input::Scroll::Pages, -1); break;
        case QStyle::SC_ScrollBarFirst: input::scroll(list, input::Scroll::ToRow, 0); break;
        case QStyle::SC_ScrollBarLast: input::scroll(list, input::Scroll::ToRow, list.listCount()); break;
        case QStyle::SC_ScrollBarSlider: {
            const QRect slider = style()->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarSlider, this);
            dragOffset_ = at.y() - slider.top();
            break;
        }
        default: break;
    }
    // The pressed part is drawn sunken until the release.
    windowChanged(pixelsOf(list, look_));
    return true;
}

void FormWindow::scrollBarDrag(QPointF pos) {
    if (!scrollList_ || !hasScrollBar(scrollList_)) return;
    const ScrollBar bar = scrollBarOf(scrollList_, *this);
    const QStyleOptionSlider& opt = bar.option;
    const QRect groove = style()->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarGroove, this);
    const QRect slider = style()->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarSlider, this);
    const int span = groove.height() - slider.height();
    if (span <= 0) return;
    const int sliderTop = pos.toPoint().y() - bar.at.y() - dragOffset_;
    const int value = QStyle::sliderValueFromPosition(opt.minimum, opt.maximum, sliderTop - groove.top(), span);
    input::scroll(scrollList_, input::Scroll::ToRow, value);
}

}  // namespace qx::qt
