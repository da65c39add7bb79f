#include "qx/program.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <initializer_list>
#include <locale>
#include <ostream>
#include <streambuf>
#include <string_view>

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

void writeLine(std::FILE* file, std::initializer_list<std::string_view> parts) {
    for (std::string_view part : parts) std::fwrite(part.data(), 1, part.size(), file);
    std::fputc('\n', file);
}

// Hands each character straight to a C stream, as std::cout's buffer does while C++'s streams
// keep in step with C's, so that what goes through it keeps its place among what the program and
// the terminal display write to the same stream. On standard error, what standard output holds
// is written first, as std::cerr does.
class CStreamBuffer final : public std::streambuf {
public:
    explicit CStreamBuffer(std::FILE* file) : file_(file), before_(file == stderr ? stdout : nullptr) {}

private:
    int_type overflow(int_type c) override {
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        if (before_) std::fflush(before_);
        return std::fputc(c, file_);
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        if (before_) std::fflush(before_);
        return static_cast<std::streamsize>(std::fwrite(s, 1, static_cast<std::size_t>(n), file_));
    }
    int sync() override { return std::fflush(file_); }

    std::FILE* file_;
    std::FILE* before_;
};

}  // namespace

// One of C's streams as a C++ stream. The files that a program on the terminal or headless display
// loads write to standard output and error through C's streams, and include no <iostream>: with
// GCC 12's library, every file that includes it sets all eight standard streams and every facet
// of their locale up when it is loaded, about 200 KB of the C++ library's code in memory for a
// program that may never write through them, such as qxpick while it shows a dialog. (From GCC 13
// on, the C++ library sets them up itself whenever it is loaded, and this saves nothing.)
struct CStream {
    // In the classic locale, as std::cout is, whatever the program has made the global one since.
    explicit CStream(std::FILE* file) : buffer(file) { stream.imbue(std::locale::classic()); }
    CStreamBuffer buffer;
    std::ostream stream{&buffer};
};

Session::Session(std::string name, std::string usage, std::string defaultDisplay)
    : name_(std::move(name)), usage_(std::move(usage)), defaultDisplay_(std::move(defaultDisplay)) {}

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

Session& Session::transcriptTo(std::FILE* out) {
    transcript_ = nullptr;
    transcriptFile_ = out;
    return *this;
}

std::ostream& Session::transcript() {
    if (transcript_) return *transcript_;
    if (!cTranscript_) cTranscript_ = std::make_unique<CStream>(transcriptFile_);
    return cTranscript_->stream;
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
    std::ostream& out = transcript();
    out << line << '\n';
    out.flush();
}

void Session::fail(script::ExitStatus status, std::string why) { throw script::Stop{status, std::move(why)}; }

int Session::report(script::ExitStatus status, const std::string& why) {
    std::fflush(stdout);
    if (transcript_) transcript_->flush();
    writeLine(stderr, {name_, ": ", why});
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
        if (version_.empty()) writeLine(stdout, {name_, " (qxtoolkit) ", toolkitVersion()});
        else writeLine(stdout, {name_, " ", version_, " (qxtoolkit ", toolkitVersion(), ")"});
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
        user_ = std::make_unique<script::ScriptUser>(std::move(lines), frontend_->driver(), transcript());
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
