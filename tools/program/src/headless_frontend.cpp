// The headless display's plug-in: the display in the runtime, and the scripted user's driver.
#include "frontend.hpp"
#include "qx/headless.hpp"

namespace qx::program {

namespace {

class HeadlessFrontend final : public Frontend {
public:
    HeadlessFrontend() : display_(headless::install()), driver_(display_) {}
    script::InputDriver& driver() override { return driver_; }

private:
    headless::HeadlessDisplay& display_;
    headless::HeadlessDriver driver_;
};

std::unique_ptr<Frontend> makeHeadlessFrontend(const char*, std::string&) {
    return std::make_unique<HeadlessFrontend>();
}

}  // namespace

}  // namespace qx::program

QX_DISPLAY_PLUGIN(qx::program::makeHeadlessFrontend)
