// A private X server for the programs that show windows. The DAMAGE extension reports every
// drawing on the screen as it happens, so a paint is seen without polling the server, which
// would compete with the measured program for it.
#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

#include <string>
#include <vector>

#include "process.hpp"

namespace qxpeers {

struct WindowShown {
    double mappedMs = 0;   // the program's top-level window mapped
    double paintedMs = 0;  // the last drawing in it before the screen stayed still
    long peakRss = 0;
    std::string error;  // blank when the window was shown
};

class WindowScreen {
public:
    WindowScreen(int width, int height);
    ~WindowScreen();
    WindowScreen(const WindowScreen&) = delete;
    WindowScreen& operator=(const WindowScreen&) = delete;

    // Xvfb's display name, ":N".
    const std::string& name() const { return name_; }

    // Starts a program with env (DISPLAY is added), waits for its window to be mapped and then for
    // the drawing in it to stop, reads the program's peak memory with the window shown, and ends it.
    WindowShown show(const std::vector<std::string>& argv, std::vector<std::string> env, double timeoutMs);

private:
    bool hasPicture(Window window);

    Child server_;
    std::string name_;
    Display* x_ = nullptr;
    Damage damage_ = 0;
    int damageEvent_ = 0;
};

}  // namespace qxpeers
