// The table of displays that --display chooses from.
#include <array>

#include "frontend.hpp"

namespace qx::program {

namespace {

#ifndef QX_HAVE_QT
// Kept in the table so that --display qt says what is missing instead of that no such display
// exists.
std::unique_ptr<Frontend> makeNoQtFrontend(const char*, std::string& error) {
    error = "this build has no Qt display; use --display headless";
    return nullptr;
}
#endif

#ifndef QX_HAVE_TERMINAL
std::unique_ptr<Frontend> makeNoTerminalFrontend(const char*, std::string& error) {
    error = "this build has no terminal display; use --display headless";
    return nullptr;
}
#endif

constexpr std::array kDisplays{
    DisplayChoice{"headless", makeHeadlessFrontend},
#ifdef QX_HAVE_QT
    DisplayChoice{"qt", makeQtFrontend},
#else
    DisplayChoice{"qt", makeNoQtFrontend},
#endif
#ifdef QX_HAVE_TERMINAL
    DisplayChoice{"terminal", makeTerminalFrontend},
#else
    DisplayChoice{"terminal", makeNoTerminalFrontend},
#endif
};

}  // namespace

const DisplayChoice* findDisplay(std::string_view name) {
    for (const DisplayChoice& d : kDisplays)
        if (d.name == name) return &d;
    return nullptr;
}

std::string displayNames(std::string_view separator) {
    std::string names;
    for (const DisplayChoice& d : kDisplays) {
        if (!names.empty()) names += separator;
        names += d.name;
    }
    return names;
}

}  // namespace qx::program
