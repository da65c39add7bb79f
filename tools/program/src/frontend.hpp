// The displays a program can run on. Each is a plug-in, loaded only when a program chooses it, so
// that a program on the terminal or headless display maps no Qt or X library. A plug-in's
// frontend sets its display up for the program's run (installed in the runtime, with whatever it
// needs around it, such as Qt's application object) and hands out the driver its scripted user
// acts through. Adding a display is one more plug-in (a frontend and QX_DISPLAY_PLUGIN) and one
// more row of the table in displays.cpp.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "qx/script/driver.hpp"

namespace qx::program {

class Frontend {
public:
    virtual ~Frontend() = default;
    virtual script::InputDriver& driver() = 0;
};

// Sets the display up, or gives null with `error` saying why it cannot run here.
using MakeFrontend = std::unique_ptr<Frontend> (*)(const char* programName, std::string& error);

// What a display's plug-in hands the start-up, through its one exported function qx_frontend().
// Plug-ins are built with the start-up that loads them; the version tells a plug-in of another
// build, whose frontend would not fit this one.
struct FrontendPlugin {
    std::uint32_t magic;
    std::uint32_t version;
    MakeFrontend make;
};
inline constexpr std::uint32_t kFrontendMagic = 0x51584650;  // "QXFP"
inline constexpr std::uint32_t kFrontendVersion = 1;

struct DisplayChoice {
    std::string_view name;   // as --display names it, and the stem of its plug-in's file
    std::string_view title;  // as a message names it ("the Qt display")
};

// The row of the table for a --display name, or null.
const DisplayChoice* findDisplay(std::string_view name);
// The names of the table, in its order, with `separator` between them.
std::string displayNames(std::string_view separator);
// Loads the display's plug-in, once per process, and sets the display up through it; null with
// `error` saying why where it cannot run here.
std::unique_ptr<Frontend> makeFrontend(const DisplayChoice& display, const char* programName, std::string& error);

}  // namespace qx::program

// Exports a display plug-in's frontend: QX_DISPLAY_PLUGIN(makeQtFrontend).
#define QX_DISPLAY_PLUGIN(MAKE)                                                                    \
    extern "C" __attribute__((visibility("default"))) const qx::program::FrontendPlugin* qx_frontend() { \
        static const qx::program::FrontendPlugin plugin{qx::program::kFrontendMagic,               \
                                                         qx::program::kFrontendVersion, MAKE};     \
        return &plugin;                                                                            \
    }
