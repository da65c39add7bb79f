#include "qx/program.hpp"

#include <algorithm>
#include <iostream>

#include "frontend.hpp"
#include "qx/display.hpp"
#include "qx/runtime.hpp"

namespace qx::program {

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

void Session::fail(script::ExitStatus status, std::string why) { throw script::Stop{status, std::move(why)}; }

int Session::report(script::ExitStatus status, const std::string& why) {
    std::cout.flush();
    transcript_->flush();
    std::cerr << name_ << ": " << why << std::endl;
    return status;
}

void Session::runDisplay() { Runtime::instance().display().run(); }

int Session::setUp(int argc, char** argv) {
    options_ = parseOptions(own_, argc, argv, defaultDisplay_);
    if (options_.help) {
        printHelp();
        return script::kExitSuccess;
    }
    if (options_.version) {
        std::cout << name_ << " (qxtoolkit) " << toolkitVersion() << '\n';
        return script::kExitSuccess;
    }
    const bool needsNoDisplay = std::any_of(options_.given.begin(), options_.given.end(),
                                            [this](const auto& g) { return declared(g.first).needsNoDisplay; });
    if (needsNoDisplay) options_.display = "headless";
    if (options_.display == "headless" && options_.script.empty() && !needsNoDisplay)
        fail(script::kExitUsage, "--display headless needs --script FILE: nobody else could use the form");

    Runtime& rt = Runtime::instance();
    rt.setAlias("QX_Utils", Runtime::defaultModuleFolder());
    for (auto& [alias, folder] : options_.aliases) rt.setAlias(alias, folder);

    // The script is read whole before anything opens, so a bad line stops the run at once.
    std::vector<script::Line> lines;
    if (!options_.script.empty()) lines = script::parseFile(options_.script);

    const DisplayChoice* choice = findDisplay(options_.display);
    std::string error;
    if (choice) frontend_ = choice->make(argc > 0 ? argv[0] : nullptr, error);
    else error = "there is no display " + options_.display;
    if (!frontend_) {
        if (!allowNoDisplay_) fail(script::kExitUsage, error);
        rt.setNoDisplay(std::move(error));
        return -1;
    }
    if (!options_.script.empty()) {
        user_ = std::make_unique<script::ScriptUser>(std::move(lines), frontend_->driver(), *transcript_);
        user_->attach();
    }
    return -1;
}

int Session::run(int argc, char** argv, const std::function<int(Session&)>& body) {
    int status = script::kExitSuccess;
    try {
        const int early = setUp(argc, argv);
        if (early >= 0) return early;
        status = body(*this);
    } catch (const script::Stop& stop) {
        status = report(stop.status, stop.message);
    } catch (const std::exception& e) {
        // A handler of the application that throws is a fault of the program, but its forms
        // still close and the terminal still comes back, as after a stop. The message is read
        // before the forms close, since the exception's type may live in a module that goes
        // with them.
        status = report(script::kExitUncaught, std::string("uncaught exception: ") + e.what());
    } catch (...) {
        status = report(script::kExitUncaught, "uncaught exception of a type that is not std::exception");
    }
    Runtime::instance().closeAll();
    return status;
}

}  // namespace qx::program
