// The Qt display's plug-in: the one QApplication of the process, the display in the runtime, and
// the scripted user's driver.
#include <dlfcn.h>
#include <qpa/qplatformnativeinterface.h>

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "frontend.hpp"
#include "qx/qt.hpp"
#include "qx/runtime.hpp"

struct wl_display;  // libwayland's connection, reached only through Qt's platform interface

namespace qx::program {

namespace {

QtMessageHandler qtHandler = nullptr;
std::string shortName = "qx";  // the program, for the one message written on the way out

// Qt ends the process with status 1 when its connection to the X server breaks, which a caller
// would take for a failed check; the note it writes just before is the one moment to step in.
// The process is going anyway, in the middle of Qt's event handling, so it ends at once, with
// what it printed so far flushed, and without running the destructors of a half-working display.
[[noreturn]] void displayLost() {
    std::cout.flush();
    std::cerr << shortName << ": lost the connection to the display" << std::endl;
    std::fflush(nullptr);
    std::_Exit(script::kExitDisplayLost);
}

// Qt's VNC platform only warns when its port is taken, and the program would then wait on a
// screen that nobody can reach. It happens while the QApplication is made, before anything of
// the program has started, so the program ends there, as for any display it cannot use.
[[noreturn]] void vncCannotListen(const QString& message) {
    QString why = message.mid(message.indexOf(QLatin1Char(':')) + 1).trimmed();
    if (why.size() > 1 && why.startsWith(QLatin1Char('"')) && why.endsWith(QLatin1Char('"'))) why = why.mid(1, why.size() - 2);
    std::cout.flush();
    std::cerr << shortName << ": Qt's VNC platform cannot listen on its port (" << why.toStdString()
              << "); name a free one, e.g. QT_QPA_PLATFORM=vnc:addr=127.0.0.1:port=5901" << std::endl;
    std::fflush(nullptr);
    std::_Exit(script::kExitUsage);
}

// A program's standard error is part of its transcript, so Qt's notes that a platform lacks a
// window feature it does not need (offscreen has no window manager to raise a window or to take
// size hints), or that it picked a runtime folder itself, are left out. Everything else that Qt
// says goes through.
void quietPlatformNotes(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.startsWith(QLatin1String("The X11 connection broke"))) displayLost();
    if (message.startsWith(QLatin1String("QVncServer could not connect"))) vncCannotListen(message);
    if (type == QtWarningMsg && (message.startsWith(QLatin1String("This plugin does not support")) ||
                                 message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set"))))
        return;
    if (qtHandler) qtHandler(type, context, message);
}

// Qt's Wayland client can hang in the QApplication's destructor. Of its two threads that read
// the one connection, the first may be stopped just after the main thread has prepared a read for
// it, and it then leaves without reading or cancelling that read; libwayland holds every later
// reader until all prepared reads are done, so the second thread and the destructor that waits
// for it wait for ever once anything arrives. A round trip on the main thread, as Qt makes its
// own, cannot end before every read prepared until then is done: after it the first thread only
// waits for a read that the main thread, its loops over, never prepares again, and stops cleanly.
// libwayland is looked up only where Qt's Wayland platform has loaded it.
void settleWayland() {
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) return;
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    auto* display = native ? static_cast<wl_display*>(native->nativeResourceForIntegration("wl_display")) : nullptr;
    void* client = dlopen("libwayland-client.so.0", RTLD_LAZY | RTLD_LOCAL | RTLD_NOLOAD);
    using Roundtrip = int (*)(wl_display*);
    auto roundtrip = client ? reinterpret_cast<Roundtrip>(dlsym(client, "wl_display_roundtrip")) : nullptr;
    if (display && roundtrip) roundtrip(display);
    if (client) dlclose(client);
}

class QtFrontend final : public Frontend {
public:
    explicit QtFrontend(const char* programName) : name_(programName && *programName ? programName : "qx") {
        // Qt reads its own options from the command line, and `--display` would be taken as
        // the X display to use; the program's options are the program's, so Qt sees only the
        // program's name. Qt also keeps referring to argc and argv, so they live here.
        argv_ = {name_.data(), nullptr};
        shortName = std::filesystem::path(name_).filename().string();
        if (!qtHandler) qtHandler = qInstallMessageHandler(quietPlatformNotes);
        if (!QApplication::instance()) {
            app_ = std::make_unique<QApplication>(argc_, argv_.data());
            // The program runs the display's loops only, never the QApplication's exec(), and
            // its forms' windows come and go while they run; none of them closing may end it. An
            // application's own QApplication keeps the settings its application gave it.
            QGuiApplication::setQuitOnLastWindowClosed(false);
        }
        display_ = &qt::install();
        driver_ = std::make_unique<qt::QtDriver>(*display_);
    }

    ~QtFrontend() override {
        display_->closeWindows();
        // The runtime keeps its display until replaced; the Qt one must go while Qt is still
        // there.
        Runtime::instance().setNoDisplay("the Qt display has closed");
        driver_.reset();
        if (app_) {
            settleWayland();
            app_.reset();
        }
    }

    QtFrontend(const QtFrontend&) = delete;
    QtFrontend& operator=(const QtFrontend&) = delete;

    script::InputDriver& driver() override { return *driver_; }

private:
    std::string name_;
    int argc_ = 1;
    std::vector<char*> argv_;
    std::unique_ptr<QApplication> app_;
    qt::QtDisplay* display_ = nullptr;
    std::unique_ptr<qt::QtDriver> driver_;
};

std::unique_ptr<Frontend> makeQtFrontend(const char* programName, std::string& error) {
    if (!QApplication::instance() && !qt::windowsAvailable(error)) return nullptr;
    return std::make_unique<QtFrontend>(programName);
}

}  // namespace

}  // namespace qx::program

QX_DISPLAY_PLUGIN(qx::program::makeQtFrontend)
