#include "qx/program.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <iostream>

#include "frontend.hpp"
#include "qx/display.hpp"
#include "qx/runtime.hpp"

namespace qx::program {

namespace {

// A descriptor among 0, 1 and 2 that the program was started without would be taken by the next
// file the program opens: the terminal, the connection to the X server, the file that holds the
// terminal's output. Then items would be read from the keyboard or the X connection, and output
// written into them. So each closed one is opened on /dev/null first, the other way round from
// its use: reading standard input, or writing standard output or error, fails as it did on the
// closed descriptor, and a choice written to a closed standard output is still no answer.
void openStandardDescriptors() {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // The lowest free descriptor is this one, since those below it are open by now.
        const int opened = ::open("/dev/null", (fd == STDIN_FILENO ? O_WRONLY : O_RDONLY) | O_NOCTTY);
        if (opened > fd) {
            dup2(opened, fd);
            ::close(opened);
        }
    }
}

}  // namespace

Session::Session(std::string name, std::string usage, std::string defaultDisplay)
    : name_(std::move(name)), usage_(std::move(usage)), defaultDisplay_(std::move(defaultDisplay)),
      transcript_(&std::cout) {}

Session::~Session() = default;

Session& Session::version(std::string version) {
    version_ = std::move(version);
    return *this;
}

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

Session& Session::check(std::function<void(Session&)> checker) {
    check_ = std::move(checker);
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
        if (version_.empty()) std::cout << name_ << " (qxtoolkit) " << toolkitVersion() << '\n';
        else std::cout << name_ << ' ' << version_ << " (qxtoolkit " << toolkitVersion() << ")\n";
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
    // The look asked for on the command line is the user's, as QX_LOOK is.
    if (options_.look) rt.setUserLook(*options_.look);

    // The script is read whole before anything opens, so a bad line stops the run at once.
    script::Script lines;
    if (!options_.script.empty()) lines = script::parseFile(options_.script);
    if (check_) check_(*this);

    const DisplayChoice* choice = findDisplay(options_.display);
    std::string error;
    if (choice) frontend_ = makeFrontend(*choice, argc > 0 ? argv[0] : nullptr, error);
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
    openStandardDescriptors();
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
