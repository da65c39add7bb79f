// The scripted user on the Qt display: each action becomes the Qt events a person's mouse or
// keyboard would cause, sent to the form's window at the object's place, so that it takes the
// window's own event handlers and from there the runtime's one input path.
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>

#include "internal.hpp"

namespace qx::qt {

namespace {

// Delivers an event the way Qt delivers input, then carries on what the event stopped: a
// script that ended inside a wait the event started stops this action too, as it would under
// headless.
void deliver(QtDisplay& display, QWidget* w, QEvent* e) {
    QApplication::sendEvent(w, e);
    display.rethrowPending();
}

Qt::KeyboardModifiers qtModifiers(Modifiers m) {
    Qt::KeyboardModifiers out;
    if (m.shift) out |= Qt::ShiftModifier;
    if (m.ctrl) out |= Qt::ControlModifier;
    if (m.alt) out |= Qt::AltModifier;
    return out;
}

}  // namespace

void QtDriver::press(Form form, Point p, bool doubleClick) {
    auto* w = static_cast<FormWindow*>(display_.window(form));
    if (!w) return;
    const QPointF pos = windowPosOf(w->look().scale, p);
    // The second press of a double click reaches a widget as a double-click event.
    QMouseEvent e(doubleClick ? QEvent::MouseButtonDblClick : QEvent::MouseButtonPress, pos, w->mapToGlobal(pos),
                  Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    deliver(display_, w, &e);
}

void QtDriver::release(Form form, Point p) {
    auto* w = static_cast<FormWindow*>(display_.window(form));
    if (!w) return;
    const QPointF pos = windowPosOf(w->look().scale, p);
    QMouseEvent e(QEvent::MouseButtonRelease, pos, w->mapToGlobal(pos), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    deliver(display_, w, &e);
}

void QtDriver::key(Form form, const std::string& vChar, Modifiers m) {
    QWidget* w = display_.window(form);
    if (!w) return;
    const int k = qtKeyOf(vChar, m.shift);
    if (k == 0) return;
    const QString text = keyText(k, m.shift);
    QKeyEvent press(QEvent::KeyPress, k, qtModifiers(m), text);
    deliver(display_, w, &press);
    // The press may have closed the form, and its window with it.
    if ((w = display_.window(form))) {
        QKeyEvent release(QEvent::KeyRelease, k, qtModifiers(m), text);
        deliver(display_, w, &release);
    }
}

void QtDriver::text(Form form, const std::string& typed) {
    QWidget* w = display_.window(form);
    if (!w) return;
    // A key that Qt names no key of its own for, as a keyboard layout types an accented letter.
    const QString text = QString::fromUtf8(typed.data(), static_cast<qsizetype>(typed.size()));
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
    deliver(display_, w, &press);
    if ((w = display_.window(form))) {
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, text);
        deliver(display_, w, &release);
    }
}

void QtDriver::close(Form form) {
    QWidget* w = display_.window(form);
    if (!w) return;
    // What Qt sends a window when the window manager asks it to close.
    QCloseEvent e;
    deliver(display_, w, &e);
}

void QtDriver::attach(std::function<bool()> next, std::function<void(const script::MessageRecord&)> shown) {
    display_.setUser(std::move(next));
    display_.setMessageShown(std::move(shown));
}

}  // namespace qx::qt
