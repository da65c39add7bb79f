// What every program of the runtime does on start: read the common options, pick a display, set
// the aliases, attach a script, and turn a stopped script into an exit status.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "qx/script.hpp"

namespace qx::program {

// A display together with the loop that a program runs on it.
class Frontend {
public:
    virtual ~Frontend() = default;
    // How the scripted user's actions reach this display.
    virtual script::InputDriver& driver() = 0;
    // Lets the script run a line whenever the loop is idle, and print the message boxes shown.
    virtual void attach(script::ScriptUser& user) = 0;
    // The program's top-level loop: until no form is open, or the script has run out.
    virtual void run() = 0;
};

struct Options {
    std::vector<std::pair<std::string, std::string>> aliases;  // --alias NAME=DIR
    std::string display;                                        // --display headless|qt
    std::string script;                                         // --script FILE
    std::vector<std::string> arguments;                         // the rest
};

// Exit statuses shared by the programs.
inline constexpr int kExitFailedCheck = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitCannotOpen = 3;

class Session {
public:
    // Reads the options; `name` and `usage` are for messages.
    Session(std::string name, std::string usage, std::string defaultDisplay);
    ~Session();

    // Runs the program's body with the display set up and the script attached. Returns the exit
    // status: the body's own, or that of a script that stopped.
    int run(int argc, char** argv, const std::function<int(Session&)>& body);

    const Options& options() const { return options_; }
    bool hasScript() const { return user_ != nullptr; }
    Frontend& frontend() { return *frontend_; }
    // Prints one line on standard output, the transcript's stream.
    void say(const std::string& line);

private:
    int setUp(int argc, char** argv);

    std::string name_, usage_, defaultDisplay_;
    Options options_;
    std::unique_ptr<Frontend> frontend_;
    std::unique_ptr<script::ScriptUser> user_;
};

// The headless display as a program's frontend.
std::unique_ptr<Frontend> makeHeadlessFrontend();
// The Qt display, or null with `error` saying why no window can be opened here.
std::unique_ptr<Frontend> makeQtFrontend(int& argc, char** argv, std::string& error);

}  // namespace qx::program
