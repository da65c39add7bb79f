// The scripted user: performs a script's lines one at a time, each when the display gives it a
// turn, and prints what `show` reads and the message boxes shown.
#pragma once

#include <chrono>
#include <iosfwd>
#include <string>
#include <vector>

#include "qx/script/driver.hpp"
#include "qx/script/reader.hpp"
#include "qx/script/stop.hpp"

namespace qx::script {

// The scripted user is the runtime's clock while it lives: its time stands still but for the
// pause lines, so every run of a script sees the same pauses.
class ScriptUser {
public:
    ScriptUser(Script script, InputDriver& driver, std::ostream& out);
    ~ScriptUser();
    ScriptUser(const ScriptUser&) = delete;
    ScriptUser& operator=(const ScriptUser&) = delete;
    // Runs the next line; false when there is none left. Throws Stop.
    bool step();
    bool finished() const { return next_ >= script_.size(); }
    // Prints a message box as the transcript shows it.
    void messageShown(const MessageRecord& m);
    // Gives this user the turns of its driver's display.
    void attach();

private:
    void run(const Line& line);
    [[noreturn]] void stop(const Line& line, ExitStatus status, const std::string& why);

    Script script_;
    std::size_t next_ = 0;
    std::chrono::milliseconds now_{};
    InputDriver& driver_;
    std::ostream& out_;
};

}  // namespace qx::script
