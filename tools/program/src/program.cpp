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
    : name_(std::move(name)), usage_(std::move(usage)), defaultDisplay_(std::move(defaultDisplay)) {}

Session::~Session() = default;

void Session::say(const std::string& line) {
    std::cout << line << '\n';
    std::cout.flush();
}

int Session::setUp(int argc, char** argv) {
    options_.display = defaultDisplay_;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&](const char* option) -> std::string {
            if (i + 1 >= argc) throw headless::ScriptStop{kExitUsage, std::string(option) + " needs a value"};
            return argv[++i];
        };
        if (arg == "--alias") {
            const std::string spec = value("--alias");
            const auto eq = spec.find('=');
            if (eq == std::string::npos || eq == 0)
                throw headless::ScriptStop{kExitUsage, "--alias takes NAME=DIR, not '" + spec + "'"};
            options_.aliases.emplace_back(spec.substr(0, eq), spec.substr(eq + 1));
        } else if (arg == "--display") {
            options_.display = value("--display");
            if (options_.display != "headless" && options_.display != "qt")
                throw headless::ScriptStop{kExitUsage, "--display takes headless or qt, not '" + options_.display + "'"};
        } else if (arg == "--script") {
            options_.script = value("--script");
        } else if (arg == "--help" || arg == "-h") {
            say("usage: " + usage_);
            return 0;
        } else if (arg.size() > 1 && arg[0] == '-' && arg[1] == '-') {
            throw headless::ScriptStop{kExitUsage, "unknown option " + arg};
        } else {
            options_.arguments.push_back(arg);
        }
    }
    if (options_.display == "headless" && options_.script.empty())
        throw headless::ScriptStop{kExitUsage, "--display headless needs --script FILE: nobody else could use the form"};

    Runtime& rt = Runtime::instance();
    rt.setAlias("QX_Utils", Runtime::defaultModuleFolder());
    for (auto& [alias, folder] : options_.aliases) rt.setAlias(alias, folder);

    // The script is read whole before anything opens, so a bad line stops the run at once.
    std::vector<script::Line> lines;
    if (!options_.script.empty()) lines = script::parseFile(options_.script);

    if (options_.display == "qt") {
        std::string error;
        frontend_ = makeQtFrontend(argc, argv, error);
        if (!frontend_) throw headless::ScriptStop{kExitUsage, error};
    } else {
        frontend_ = makeHeadlessFrontend();
    }
    if (!options_.script.empty()) {
        user_ = std::make_unique<script::ScriptUser>(std::move(lines), frontend_->driver(), std::cout);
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
        say(name_ + ": " + stop.message);
        status = stop.status;
    }
    Runtime::instance().closeAll();
    return status;
}

}  // namespace qx::program
