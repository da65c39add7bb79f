// The headless display as a program's frontend.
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

}  // namespace

std::unique_ptr<Frontend> makeHeadlessFrontend(const char*, std::string&) {
    return std::make_unique<HeadlessFrontend>();
}

}  // namespace qx::program
