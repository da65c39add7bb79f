// The Qt display: windows for forms, the nested loops of waits and message boxes, and the
// scripted user's turns. Every loop of this display is a QEventLoop (a message box's own exec),
// and every call from Qt into the runtime goes through Core::callback, so an exception (a
// stopped script) never unwinds through Qt: it is kept, every loop quits, and each loop rethrows
// it once its exec() has returned, which carries it on to the program's main as under headless.
#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QImage>
#include <QScreen>
#include <QStyleFactory>
#include <QWindow>
#include <algorithm>

#include "internal.hpp"
#include "qx/input.hpp"
#include "qx/runtime.hpp"
#include "qx/input.hpp"

namespace qx::qt {

namespace {

// Sends a real click to a widget, at its centre.
void clickOn(QWidget* w) {
    const QPointF c = QRectF(w->rect()).center();
    const QPointF global = w->mapToGlobal(c);
    QMouseEvent press(QEvent::MouseButtonPress, c, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, c, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

}  // namespace

QtDisplay::Core::Core() {
    // The designs were drawn for classic raised controls on a light gray face, the colour their
    // pictures' backgrounds share, so the faces come from Qt's classic style in that colour.
    style.reset(QStyleFactory::create(QStringLiteral("Windows")));
    palette = QPalette(QColor(192, 192, 192));
    if (style) style->polish(palette);
    idle.setSingleShot(true);
    idle.setInterval(0);
    QObject::connect(&idle, &QTimer::timeout, &context, [this] { idleStep(); });
}

WindowLook QtDisplay::Core::lookFor(const Form& form, const QScreen* screen) {
    const DisplayLook look = Runtime::instance().look();
    if (look == DisplayLook::Platform) {
        const QPalette application = QApplication::palette();
        if (!platformSource || *platformSource != application.cacheKey()) {
            platformPalette = readablePalette(application);
            platformSource = application.cacheKey();
        }
    }
    return windowLookFor(form, look, screen, style.get(), palette, platformPalette);
}

FormWindow* QtDisplay::Core::windowOf(const Form& form) const {
    for (FormWindow* w : windows)
        if (w->form() == form) return w;
    return nullptr;
}

void QtDisplay::Core::keep(std::exception_ptr e) {
    if (!pending) pending = std::move(e);
    stopping = true;
    idle.stop();
    for (Frame* f : frames) quit(*f);
}

void QtDisplay::Core::quit(Frame& f) {
    if (f.quitting) return;
    f.quitting = true;
    if (f.loop) f.loop->quit();
    if (f.box) f.box->done(QMessageBox::Ok);
}

void QtDisplay::Core::tellAccessibility() {
    for (FormWindow* w : windows)
        if (!w->closing()) w->accessible().update();
}

void QtDisplay::Core::afterEvent() {
    // What the event changed reaches a screen reader before the next event can change more.
    tellAccessibility();
    for (Frame* f : frames) {
        if (f->quitting) continue;
        if (f->kind == script::Loop::Wait && (*f->done)()) quit(*f);
        if (f->kind == script::Loop::Top && Runtime::instance().openForms().empty()) quit(*f);
    }
}

void QtDisplay::Core::finishFrame() {
    if (!pending) return;
    std::exception_ptr e = pending;
    if (frames.empty()) {
        pending = nullptr;
        stopping = false;
    }
    std::rethrow_exception(e);
}

void QtDisplay::Core::scheduleIdle() {
    if (turns.scripted() && !stopping && !idle.isActive()) idle.start();
}

void QtDisplay::Core::idleStep() {
    if (!turns.scripted() || stopping || frames.empty()) return;
    // A loop that has been told to end takes no more actions; the loop it returns to does.
    if (frames.back()->quitting) return;
    // Code that spins Qt's loop by itself inside an action (a test's processEvents) is no idle
    // moment for the user; a wait or a message box that the action opens is.
    if (!acting.empty() && acting.back() >= frames.size()) return;
    flushPaints();
    acting.push_back(frames.size());
    // The next turn is due at the next idle moment of whatever loop runs then, which may be a
    // loop that this very action starts.
    idle.start();
    bool more = true;
    callback([&] {
        Frame& innermost = *frames.back();
        more = turns.take(innermost.kind, innermost.form);
        // At the top level the program goes on without its user: run() returns.
        if (!more) {
            idle.stop();
            quit(innermost);
        }
    });
    acting.pop_back();
    if (more) scheduleIdle();
}

void QtDisplay::Core::flushPaints() {
    for (FormWindow* w : windows) w->paintChanges();
}

void QtDisplay::Core::show(FormWindow* w) {
    if (!w || w->closing()) return;
    if (!w->isVisible()) {
        w->show();
        w->noteShown();
    }
    w->raise();
    w->activateWindow();
    w->setFocus(Qt::ActiveWindowFocusReason);
}

void QtDisplay::Core::setModal(FormWindow* w, bool modal) {
    if (!w || w->closing()) return;
    const Qt::WindowModality want = modal ? Qt::ApplicationModal : Qt::NonModal;
    if (w->windowModality() != want) {
        const bool visible = w->isVisible();
        const QPoint where = w->pos();
        if (visible) w->hide();
        w->setWindowModality(want);
        if (visible) w->move(where);
    }
    if (modal || w->shownOnce()) show(w);
}

QtDisplay::QtDisplay() : core_(std::make_unique<Core>()) {
    QAccessible::installFactory(accessibleFactory);
    QCoreApplication::instance()->installEventFilter(&core_->quitWatch);
}

bool QtDisplay::Core::QuitWatch::eventFilter(QObject* target, QEvent* e) {
    if (e->type() == QEvent::Quit && target == QCoreApplication::instance()) core.quitSeen = true;
    return false;
}

QtDisplay::~QtDisplay() {
    if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(&core_->quitWatch);
    closeWindows();
    QAccessible::removeFactory(accessibleFactory);
}

void QtDisplay::setUser(NextAction next) {
    core_->turns.setNext(std::move(next));
    if (!core_->frames.empty()) core_->scheduleIdle();
}

void QtDisplay::setMessageShown(MessageShown shown) { core_->turns.setShown(std::move(shown)); }

void QtDisplay::setOpenerWindow(QWidget* window) { core_->applicationWindow = window; }

QWidget* QtDisplay::window(const Form& form) const { return core_->windowOf(form); }

Scale QtDisplay::scale(const Form& form) const {
    const FormWindow* w = core_->windowOf(form);
    return w ? w->look().scale : Scale();
}

QWidget* QtDisplay::messageBoxWidget() const {
    for (auto it = core_->frames.rbegin(); it != core_->frames.rend(); ++it)
        if ((*it)->kind == script::Loop::Box && (*it)->box && (*it)->box->isVisible()) return (*it)->box;
    return nullptr;
}

bool QtDisplay::messageBoxOpen() const { return messageBoxWidget() != nullptr; }

bool QtDisplay::dismiss() {
    auto* box = static_cast<QMessageBox*>(messageBoxWidget());
    if (!box) return false;
    QAbstractButton* ok = box->button(QMessageBox::Ok);
    if (!ok) return false;
    clickOn(ok);
    return true;
}

void QtDisplay::rethrowPending() { core_->finishFrame(); }

bool QtDisplay::stopping() const { return core_->stopping; }

const std::vector<script::MessageRecord>& QtDisplay::messages() const { return core_->records.messages(); }
const std::vector<bool>& QtDisplay::delayCalls() const { return core_->records.delayCalls(); }
const std::vector<MouseShape>& QtDisplay::mouseShapes() const { return core_->records.mouseShapes(); }

void QtDisplay::scroll(UIObject list, input::Scroll by, LongInt n) {
    core_->callback([&] { input::scroll(list, by, n); });
    rethrowPending();
}

void QtDisplay::closeWindows() {
    Core& c = *core_;
    for (FormWindow* w : c.windows) delete w;
    c.windows.clear();
    for (auto& w : c.dying) delete w.data();
    c.dying.clear();
}

void QtDisplay::formOpened(Form form) {
    Core& c = *core_;
    if (c.windowOf(form)) return;
    // The window opens over the one it came from, or in the middle of the screen. A window
    // manager keeps a window above the one it is transient for.
    QWidget* opener = c.windows.empty() ? c.applicationWindow.data() : c.windows.back();
    if (opener) {
        opener = opener->window();
        opener->winId();
    }
    const QScreen* screen = opener && opener->screen() ? opener->screen() : QGuiApplication::primaryScreen();
    auto* w = new FormWindow(c, form, screen);
    c.windows.push_back(w);
    w->winId();  // a native window now, so that it can be given its opener below
    setFrameHints(*w, form.frame());
    w->keepState();
    if (opener && opener->windowHandle()) {
        w->windowHandle()->setTransientParent(opener->windowHandle());
        w->move(opener->geometry().center() - w->rect().center());
    } else if (screen) {
        w->move(screen->availableGeometry().center() - w->rect().center());
    }
    // Shown once the loop runs, so that a wait that follows at once can show it modal straight
    // away, and a form that closes while its opener still works on it never flashes up.
    QMetaObject::invokeMethod(
        &c.context,
        [&c, p = QPointer<FormWindow>(w)] {
            if (p && !p->closing() && !p->isVisible()) c.show(p);
        },
        Qt::QueuedConnection);
}

void QtDisplay::formClosing(Form form) {
    Core& c = *core_;
    FormWindow* w = c.windowOf(form);
    if (!w) return;
    c.windows.erase(std::find(c.windows.begin(), c.windows.end(), w));
    w->markClosing();
    w->hide();
    // One of its own event handlers may be running now.
    w->deleteLater();
    c.dying.erase(std::remove_if(c.dying.begin(), c.dying.end(), [](auto& p) { return p.isNull(); }), c.dying.end());
    c.dying.emplace_back(w);
}

void QtDisplay::titleChanged(Form form) {
    if (FormWindow* w = core_->windowOf(form)) w->setWindowTitle(qstring(form.title()));
}

void QtDisplay::repaintNeeded(Form form) {
    if (FormWindow* w = core_->windowOf(form)) w->requestPaint();
}

void QtDisplay::mouseShapeChanged(MouseShape shape) {
    core_->records.mouseShape(shape);
    const Qt::CursorShape cursor = shape == MouseShape::MouseWait ? Qt::WaitCursor : Qt::ArrowCursor;
    for (FormWindow* w : core_->windows) w->setCursor(cursor);
}

void QtDisplay::screenUpdatesDelayed(bool hold) { core_->records.delayCall(hold); }

void QtDisplay::messageBox(MessageKind kind, const String& title, const String& text) {
    Core& c = *core_;
    if (c.pending) c.finishFrame();
    const script::MessageRecord shown = c.records.message(kind, title, text);
    FormWindow* over = c.windowOf(Runtime::instance().activeForm());
    // On the heap, since the window it belongs to may be deleted while it is open.
    const QMessageBox::Icon icon = kind == MessageKind::Info ? QMessageBox::Information : QMessageBox::Critical;
    QPointer<QMessageBox> box = new QMessageBox(icon, qstring(title), qstring(text), QMessageBox::Ok,
                                                over && over->isVisible() ? over : nullptr);
    box->setWindowModality(Qt::ApplicationModal);
    c.turns.messageShown(shown);
    Frame frame;
    frame.kind = script::Loop::Box;
    frame.box = box;
    c.frames.push_back(&frame);
    c.scheduleIdle();
    box->exec();
    c.frames.pop_back();
    c.scheduleIdle();
    delete box.data();
    c.finishFrame();
}

void QtDisplay::announce(Form form, const String& text) {
    if (FormWindow* w = core_->windowOf(form)) w->accessible().announce(text);
}

bool QtDisplay::Core::stillQuitting() {
    if (!quitSeen) return false;
    // Once QCoreApplication::exit() has run, and until the application's exec() has returned, Qt
    // ends every event loop as soon as it starts (exec() gives -1); a loop that gets to run its
    // one posted call shows that no quit is under way.
    QEventLoop probe;
    QTimer::singleShot(0, &probe, [&probe] { probe.exit(1); });
    quitSeen = probe.exec() == -1;
    return quitSeen;
}

void QtDisplay::runModal(Form waitingOn, const std::function<bool()>& done) {
    Core& c = *core_;
    if (c.pending) c.finishFrame();
    if (done()) return;
    // A wait that starts while the application quits ends at once, before its window shows.
    if (c.stillQuitting()) {
        input::applicationQuit();
        return;
    }
    FormWindow* w = c.windowOf(waitingOn);
    // Windows still waiting to be shown come first, so that the modal one ends up on top.
    for (FormWindow* other : c.windows)
        if (other != w && !other->shownOnce()) c.show(other);
    c.setModal(w, true);
    // The code that opened the form has filled it and placed the focus by now.
    c.tellAccessibility();
    QEventLoop loop;
    Frame frame;
    frame.kind = script::Loop::Wait;
    frame.form = waitingOn;
    frame.done = &done;
    frame.loop = &loop;
    c.frames.push_back(&frame);
    c.scheduleIdle();
    loop.exec();
    c.frames.pop_back();
    // A loop that this display did not end was ended by QCoreApplication::exit(). A quit() ends
    // the wait itself, by closing its window, before it calls exit().
    if (!frame.quitting && !done()) c.quitSeen = true;
    if (c.stillQuitting()) input::applicationQuit();
    c.scheduleIdle();
    // A form that stays open after its wait is no longer modal. Done later, so that a form
    // closed right after its wait does not flash.
    QMetaObject::invokeMethod(
        &c.context,
        [&c, p = QPointer<FormWindow>(c.windowOf(waitingOn))] {
            if (p && !p->closing() && !p->form().isWaiting()) c.setModal(p, false);
        },
        Qt::QueuedConnection);
    c.finishFrame();
}

void QtDisplay::waitMayEnd() {
    // Code that no event of this display started (an application's QTimer) ends waits too: the
    // loops look again at what they wait for, and those that are done return once the code that
    // got here has returned to them.
    core_->afterEvent();
}

void QtDisplay::run() {
    Core& c = *core_;
    if (c.pending) c.finishFrame();
    if (Runtime::instance().openForms().empty()) return;
    for (FormWindow* w : c.windows)
        if (!w->isVisible()) c.show(w);
    QEventLoop loop;
    Frame frame;
    frame.kind = script::Loop::Top;
    frame.loop = &loop;
    c.frames.push_back(&frame);
    c.scheduleIdle();
    loop.exec();
    c.frames.pop_back();
    c.scheduleIdle();
    c.finishFrame();
}

QImage QtDisplay::picture(const Form& form) const {
    FormWindow* w = core_->windowOf(form);
    return w ? w->picture() : QImage();
}

bool QtDisplay::takePicture(Form form, const std::string& file, std::string& error) {
    const QImage image = picture(form);
    if (image.isNull()) {
        error = "the form " + form.name() + " has no window";
        return false;
    }
    if (!image.save(QString::fromStdString(file), "PNG")) {
        error = "cannot write " + file;
        return false;
    }
    return true;
}

QtDisplay& install() {
    auto display = std::make_unique<QtDisplay>();
    QtDisplay& ref = *display;
    Runtime::instance().setDisplay(std::move(display));
    return ref;
}

}  // namespace qx::qt
