// Whether a window can be opened here, found out before Qt tries: Qt ends the process when its
// platform cannot reach a display, and a program should say why and exit instead.
#include <dlfcn.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "qx/qt.hpp"

namespace qx::qt {

namespace {

std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

// Connects to the X server the way Qt's xcb platform will. libxcb is loaded at run time, so the
// build needs no X development files; where it cannot be loaded, Qt's xcb platform cannot
// start either.
bool xServerAnswers(std::string& why) {
    const std::string display = env("DISPLAY");
    if (display.empty()) {
        why = "DISPLAY is not set";
        return false;
    }
    void* xcb = dlopen("libxcb.so.1", RTLD_LAZY | RTLD_LOCAL);
    if (!xcb) {
        why = "libxcb.so.1 cannot be loaded";
        return false;
    }
    using Connect = void* (*)(const char*, int*);
    using HasError = int (*)(void*);
    using Disconnect = void (*)(void*);
    auto connect = reinterpret_cast<Connect>(dlsym(xcb, "xcb_connect"));
    auto hasError = reinterpret_cast<HasError>(dlsym(xcb, "xcb_connection_has_error"));
    auto disconnect = reinterpret_cast<Disconnect>(dlsym(xcb, "xcb_disconnect"));
    bool ok = false;
    if (connect && hasError && disconnect) {
        void* c = connect(display.c_str(), nullptr);
        ok = c && hasError(c) == 0;
        if (c) disconnect(c);  // an xcb connection in error must be released too
    }
    dlclose(xcb);
    if (!ok) why = "the X server " + display + " cannot be reached";
    return ok;
}

bool waylandAnswers(std::string& why) {
    std::string socket = env("WAYLAND_DISPLAY");
    if (socket.empty()) socket = "wayland-0";
    if (socket.front() != '/') {
        const std::string runtimeDir = env("XDG_RUNTIME_DIR");
        if (runtimeDir.empty()) {
            why = "XDG_RUNTIME_DIR is not set, so there is no Wayland display";
            return false;
        }
        socket = runtimeDir + "/" + socket;
    }
    struct stat st {};
    if (stat(socket.c_str(), &st) == 0 && S_ISSOCK(st.st_mode)) return true;
    why = "there is no Wayland display at " + socket;
    return false;
}

std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= s.size(); ++i)
        if (i == s.size() || s[i] == sep) {
            if (i > start) parts.push_back(s.substr(start, i - start));
            start = i + 1;
        }
    return parts;
}

}  // namespace

bool windowsAvailable(std::string& error) {
    // The platforms Qt would try, in its order: the ones named, or else Wayland where a
    // session says so, then X.
    std::vector<std::string> platforms = split(env("QT_QPA_PLATFORM"), ';');
    if (platforms.empty()) {
        if (!env("WAYLAND_DISPLAY").empty()) platforms.push_back("wayland");
        platforms.push_back("xcb");
    }
    std::string reasons;
    for (const std::string& platform : platforms) {
        const std::string name = platform.substr(0, platform.find(':'));
        std::string why;
        if (name == "xcb") {
            if (xServerAnswers(why)) return true;
        } else if (name.rfind("wayland", 0) == 0) {
            if (waylandAnswers(why)) return true;
        } else {
            // A platform that needs no display server (offscreen, vnc, ...): Qt's own choice.
            return true;
        }
        reasons += (reasons.empty() ? "" : "; ") + why;
    }
    error = "no display to open a window on (" + reasons +
            "); run under a virtual X server, e.g. 'xvfb-run -a', or use Qt's VNC platform, "
            "QT_QPA_PLATFORM=vnc:addr=127.0.0.1:port=5900, with a VNC viewer on 127.0.0.1:5900";
    return false;
}

}  // namespace qx::qt
