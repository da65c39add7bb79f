// The terminal display's plug-in: the display in the runtime, and the scripted user's driver.
#include <memory>
#include <string>

#include "frontend.hpp"
#include "qx/runtime.hpp"
#include "qx/terminal.hpp"

namespace qx::program {

namespace {

class TerminalFrontend final : public Frontend {
public:
    explicit TerminalFrontend(std::unique_ptr<terminal::TerminalDisplay> display)
        : display_(*display), driver_(display_) {
        Runtime::instance().setDisplay(std::move(display));
    }

    ~TerminalFrontend() override {
        // The runtime keeps its display until replaced; this one goes with the driver that
        // refers to it, and gives the terminal back as it goes.
        Runtime::instance().setNoDisplay("the terminal display has closed");
    }

    TerminalFrontend(const TerminalFrontend&) = delete;
    TerminalFrontend& operator=(const TerminalFrontend&) = delete;

    script::InputDriver& driver() override { return driver_; }

private:
    terminal::TerminalDisplay& display_;
    terminal::TerminalDriver driver_;
};

std::unique_ptr<Frontend> makeTerminalFrontend(const char*, std::string& error) {
    auto display = std::make_unique<terminal::TerminalDisplay>(error);
    if (!display->ok()) return nullptr;
    return std::make_unique<TerminalFrontend>(std::move(display));
}

}  // namespace

}  // namespace qx::program

QX_DISPLAY_PLUGIN(qx::program::makeTerminalFrontend)
