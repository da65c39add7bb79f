#include "window_screen.hpp"

#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <set>
#include <stdexcept>

namespace qxpeers {

namespace {

// The drawing that follows a window's first paint (focus frames, a late scroll bar) belongs to
// showing it; once the screen has been still this long, the window counts as painted.
constexpr double kStillMs = 300;

// Waits until the X connection has an event, or at most timeoutMs.
void waitForEvent(Display* x, double timeoutMs) {
    if (XPending(x) > 0) return;
    pollfd fd{ConnectionNumber(x), POLLIN, 0};
    poll(&fd, 1, timeoutMs < 1 ? 1 : static_cast<int>(timeoutMs));
}

}  // namespace

WindowScreen::WindowScreen(int width, int height) {
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) throw std::runtime_error("cannot make a pipe for Xvfb");
    // Xvfb chooses a free display number itself and writes it once it accepts connections.
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    server_ = Child({"Xvfb", "-displayfd", "1", "-screen", "0", screen, "-nolisten", "tcp"},
                    baseEnvironment("/"), Streams{-1, pipeFds[1], -1});
    close(pipeFds[1]);
    std::string number;
    pollfd fd{pipeFds[0], POLLIN, 0};
    const Clock::time_point start = Clock::now();
    while (number.find('\n') == std::string::npos && msSince(start) < 10000) {
        if (poll(&fd, 1, 100) <= 0) continue;
        char buffer[32];
        const ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
        if (n <= 0) break;
        number.append(buffer, static_cast<std::size_t>(n));
    }
    close(pipeFds[0]);
    if (number.find('\n') == std::string::npos) throw std::runtime_error("Xvfb gave no display number within 10 s");
    name_ = ":" + number.substr(0, number.find('\n'));
    x_ = XOpenDisplay(name_.c_str());
    if (!x_) throw std::runtime_error("cannot connect to Xvfb on " + name_);
    int damageError = 0;
    if (!XDamageQueryExtension(x_, &damageEvent_, &damageError)) {
        throw std::runtime_error("Xvfb has no DAMAGE extension");
    }
    const Window root = DefaultRootWindow(x_);
    // Damage on the root window covers the drawing in every window on the screen.
    damage_ = XDamageCreate(x_, root, XDamageReportNonEmpty);
    XSelectInput(x_, root, SubstructureNotifyMask);
    XSync(x_, False);
}

WindowScreen::~WindowScreen() {
    if (x_) XCloseDisplay(x_);
}

WindowShown WindowScreen::show(const std::vector<std::string>& argv, std::vector<std::string> env, double timeoutMs) {
    XSync(x_, True);
    XDamageSubtract(x_, damage_, None, None);
    XSync(x_, True);
    env.push_back("DISPLAY=" + name_);

    WindowShown shown;
    Window window = None;
    double lastDrawing = -1;
    const Clock::time_point start = Clock::now();
    Child program(argv, env);
    for (;;) {
        throwIfStopped();
        const double now = msSince(start);
        if (lastDrawing >= 0 && now - lastDrawing >= kStillMs) break;
        if (now > timeoutMs) {
            shown.error = window == None ? "no window within the time limit" : "the window never stayed still";
            return shown;
        }
        if (!program.running()) {
            shown.error = "exited before its window was painted";
            return shown;
        }
        waitForEvent(x_, lastDrawing >= 0 ? kStillMs - (now - lastDrawing) : 50);
        while (XPending(x_) > 0) {
            XEvent event;
            XNextEvent(x_, &event);
            if (event.type == MapNotify && window == None && !event.xmap.override_redirect) {
                window = event.xmap.window;
                shown.mappedMs = msSince(start);
            } else if (event.type == damageEvent_ + XDamageNotify) {
                XDamageSubtract(x_, damage_, None, None);
                if (window != None) lastDrawing = msSince(start);
            }
        }
    }
    shown.paintedMs = lastDrawing;
    if (!hasPicture(window)) shown.error = "the window stayed blank";
    shown.peakRss = peakRss(program.pid());
    return shown;
}

// Whether the window shows more than a plain background: text and frames bring many colours.
bool WindowScreen::hasPicture(Window window) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(x_, window, &attributes)) return false;
    XImage* image = XGetImage(x_, window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (!image) return false;
    std::set<unsigned long> colours;
    for (int y = 0; y < image->height && colours.size() < 3; y += 2) {
        for (int x = 0; x < image->width && colours.size() < 3; ++x) colours.insert(XGetPixel(image, x, y));
    }
    XDestroyImage(image);
    return colours.size() >= 3;
}

}  // namespace qxpeers
