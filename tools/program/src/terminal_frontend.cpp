// The terminal display as a program's frontend: the display in the runtime, and the scripted
// user's driver.
#include <memory>
#include <string>

#include "qx/program.hpp"
#include "qx/terminal.hpp"

namespace qx::program {

namespace {

class TerminalFrontend final : public Frontend {
public:
    TerminalFrontend(std::unique_ptr<terminal::TerminalDisplay> display)
        : display_(display.get()), driver_(*display_) {
        Runtime::instance().setDisplay(std::move(display));
    }

    ~TerminalFrontend() override {
        // The terminal goes back to the user before the program says its last words.
        Runtime::instance().closeAll();
        Runtime::instance().setDisplay(std::make_unique<headless::HeadlessDisplay>());
    }

    TerminalFrontend(const TerminalFrontend&) = delete;
    TerminalFrontend& operator=(const TerminalFrontend&) = delete;

    script::InputDriver& driver() override { return driver_; }

    void attach(script::ScriptUser& user) override {
        display_->setUser([&user] { return user.step(); });
        display_->setMessageShown([&user](const headless::MessageRecord& m) { user.messageShown(m); });
    }

    void run() override { display_->run(); }

private:
    terminal::TerminalDisplay* display_;
    terminal::TerminalDriver driver_;
};

}  // namespace

std::unique_ptr<Frontend> makeTerminalFrontend(std::string& error) {
    auto display = std::make_unique<terminal::TerminalDisplay>(error);
    if (!display->ok()) return nullptr;
    return std::make_unique<TerminalFrontend>(std::move(display));
}

}  // namespace qx::program
