// What every program of the runtime does on start: read the common options and the program's
// own, pick a display, set the aliases, attach a script, and turn a stop into an exit status.
#pragma once

#include <cstdio>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "qx/runtime.hpp"
#include "qx/script/stop.hpp"
#include "qx/script/user.hpp"

namespace qx::program {

class Frontend;
struct CStream;

// One option of the command line, as --help lists it.
struct OptionSpec {
    std::string name;       // the long form, such as "--title"
    std::string value;      // what it takes, as --help names it ("TEXT"); empty for a switch
    std::string help;       // one line for --help
    std::string shortName = {};  // a short form such as "-0", or empty
    // A run with this option opens forms only to read them: it gets the headless display
    // whatever --display says, and needs no script.
    bool needsNoDisplay = false;
};

// The command line as read. `given` keeps the program's own options in the order given, each
// by its long name with its value ("" for a switch).
struct Options {
    std::vector<std::pair<std::string, std::string>> aliases;  // --alias NAME=DIR
    std::string display;                                        // --display headless|qt
    std::optional<DisplayLook> look;                            // --look design|platform
    std::string script;                                         // --script FILE
    std::vector<std::string> arguments;                         // the positional arguments
    std::vector<std::pair<std::string, std::string>> given;
    bool help = false;
    bool version = false;
};

// Reads argv[1..argc-1] against the common options and `own`. `--opt value` and `--opt=value`
// both work, `--` ends the options, and a lone `-` is an argument. Throws script::Stop
// with kExitUsage for an unknown option, a missing value, or a value given to a switch. Stops
// at --help or --version, which leave the rest unread.
Options parseOptions(const std::vector<OptionSpec>& own, int argc, char** argv, std::string defaultDisplay);

// The toolkit's version, PROJECT_VERSION of its build.
std::string_view toolkitVersion();

class Session {
public:
    // `name` is for messages and --version; `usage` is the synopsis that --help prints after
    // "usage: ", one line per form of the command.
    Session(std::string name, std::string usage, std::string defaultDisplay);
    ~Session();

    // The application's own version, which --version prints as "NAME VERSION (qxtoolkit X.Y.Z)".
    // Without one, --version prints "NAME (qxtoolkit) X.Y.Z", as the toolkit's own programs do.
    Session& version(std::string version);

    // What the program adds to the command line, declared before run(): an option of its own,
    // a positional argument (for --help; the program checks how many it got), and a paragraph
    // that --help prints last.
    Session& option(OptionSpec spec);
    Session& argument(std::string name, std::string help);
    Session& note(std::string text);
    // Where the script's transcript and say() go, given before run(): standard output unless a
    // program prints its results there. One of C's streams, such as stderr, is written through a
    // C++ stream made when the transcript is first written, so that a run without a script or
    // say() sets up none of C++'s streams (see CStream in program.cpp).
    Session& transcriptTo(std::ostream& out);
    Session& transcriptTo(std::FILE* out);
    // Code that checks what the command line asks for, run once it is read and before the
    // display is looked for, so that a usage error is told as such wherever the program runs,
    // with a display or without one. It stops with fail().
    Session& check(std::function<void(Session&)> checker);
    // Runs the body even where no display can be shown, instead of stopping with kExitUsage: the
    // body asks hasDisplay() first, and a launcher it calls anyway returns FALSE and says why
    // once on standard error.
    Session& allowNoDisplay();

    // Runs the program's body with the display set up and the script attached. Returns the exit
    // status: the body's own, that of a stop (a script that stopped, a usage error, fail()), or
    // kExitUncaught for any other exception, which it says on standard error as well. Every form
    // still open is closed before it returns.
    int run(int argc, char** argv, const std::function<int(Session&)>& body);

    const Options& options() const { return options_; }
    const std::vector<std::string>& arguments() const { return options_.arguments; }
    // The positional arguments handed over to the program, which then holds them once instead of
    // twice, however many there are; arguments() is empty afterwards.
    std::vector<std::string> takeArguments() { return std::exchange(options_.arguments, {}); }
    // The program's own options, by their long names; a name the program did not declare is a
    // mistake in the program and throws std::logic_error.
    bool given(std::string_view name) const;
    std::optional<std::string> value(std::string_view name) const;  // the last one given
    std::vector<std::string> values(std::string_view name) const;   // all, in order

    bool hasScript() const { return user_ != nullptr; }
    bool hasDisplay() const { return frontend_ != nullptr; }
    // The display's top-level loop, only while hasDisplay(): until no form is open, or the
    // script has run out.
    void runDisplay();
    // Prints one line on the transcript's stream.
    void say(const std::string& line);
    // Stops the program with `status`, saying "NAME: WHY" on standard error.
    [[noreturn]] void fail(script::ExitStatus status, std::string why);

private:
    int setUp(int argc, char** argv);
    // Says "NAME: WHY" on standard error after what the transcript holds, and answers `status`.
    int report(script::ExitStatus status, const std::string& why);
    void printHelp() const;
    const OptionSpec& declared(std::string_view name) const;
    std::ostream& transcript();

    std::string name_, usage_, defaultDisplay_, version_;
    std::vector<OptionSpec> own_;
    std::vector<std::pair<std::string, std::string>> positionals_;
    std::vector<std::string> notes_;
    std::ostream* transcript_ = nullptr;  // the program's own stream, if it gave one
    std::FILE* transcriptFile_ = stdout;  // else this, through cTranscript_
    std::unique_ptr<CStream> cTranscript_;
    std::function<void(Session&)> check_;
    bool allowNoDisplay_ = false;
    Options options_;
    std::unique_ptr<Frontend> frontend_;
    std::unique_ptr<script::ScriptUser> user_;
};

}  // namespace qx::program
