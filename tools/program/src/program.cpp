#include "qx/program.hpp"

#include <iostream>

#include "qx/headless.hpp"
#include "qx/runtime.hpp"

namespace qx::program {

namespace {

class HeadlessFrontend final : public Frontend {
public:
    HeadlessFrontend() : display_(headless::install()), driver_(display_) {}
    script::InputDriver& driver() override { return driver_; }
    void attach(script::ScriptUser& user) override {
        display_.setUser([&user] { return user.step(); });
        display_.setMessageShown([&user](const headless::MessageRecord& m) { user.messageShown(m); });
    }
    void run() override { display_.run(); }

private:
    headless::HeadlessDisplay& display_;
    script::HeadlessDriver driver_;
};

}  // namespace

std::unique_ptr<Frontend> makeHeadlessFrontend() { return std::make_unique<HeadlessFrontend>(); }

#ifndef QX_HAVE_QT
std::unique_ptr<Frontend> makeQtFrontend(int&, char**, std::string& error) {
    error = "this build has no Qt display; use --display headless";
    return nullptr;
}
#endif

Session::Session(std::string name, std::string usage, std::string defaultDisplay)
    : name_(std::move(name)), usage_(std::move(usage)), defaultDisplay_(std::move(defaultDisplay)),
      transcript_(&std::cout) {}

Session::~Session() = default;

Session& Session::argument(std::string name, std::string help) {
    positionals_.emplace_back(std::move(name), std::move(help));
    return *this;
}

Session& Session::note(std::string text) {
    notes_.push_back(std::move(text));
    return *this;
}

Session& Session::transcriptTo(std::ostream& out) {
    transcript_ = &out;
    return *this;
}

Session& Session::allowNoDisplay() {
    allowNoDisplay_ = true;
    return *this;
}

void Session::say(const std::string& line) {
    *transcript_ << line << '\n';
    transcript_->flush();
}

void Session::fail(int status, std::string why) { throw headless::ScriptStop{status, std::move(why)}; }

int Session::setUp(int argc, char** argv) {
    options_ = parseOptions(own_, argc, argv, defaultDisplay_);
    if (options_.help) {
        printHelp();
        return 0;
    }
    if (options_.version) {
        std::cout << name_ << " (qxtoolkit) " << toolkitVersion() << '\n';
        return 0;
    }
    if (options_.display == "headless" && options_.script.empty())
        fail(kExitUsage, "--display headless needs --script FILE: nobody else could use the form");

    Runtime& rt = Runtime::instance();
    rt.setAlias("QX_Utils", Runtime::defaultModuleFolder());
    for (auto& [alias, folder] : options_.aliases) rt.setAlias(alias, folder);

    // The script is read whole before anything opens, so a bad line stops the run at once.
    std::vector<script::Line> lines;
    if (!options_.script.empty()) lines = script::parseFile(options_.script);

    if (options_.display == "qt") {
        std::string error;
        frontend_ = makeQtFrontend(argc, argv, error);
        if (!frontend_) {
            if (!allowNoDisplay_) fail(kExitUsage, error);
            rt.setNoDisplay(std::move(error));
            return -1;
        }
    } else {
        frontend_ = makeHeadlessFrontend();
    }
    if (!options_.script.empty()) {
        user_ = std::make_unique<script::ScriptUser>(std::move(lines), frontend_->driver(), *transcript_);
        frontend_->attach(*user_);
    }
    return -1;
}

int Session::run(int argc, char** argv, const std::function<int(Session&)>& body) {
    int status = 0;
    try {
        const int early = setUp(argc, argv);
        if (early >= 0) return early;
        status = body(*this);
    } catch (const headless::ScriptStop& stop) {
        std::cout.flush();
        transcript_->flush();
        std::cerr << name_ << ": " << stop.message << std::endl;
        status = stop.status;
    }
    Runtime::instance().closeAll();
    return status;
}

}  // namespace qx::program
