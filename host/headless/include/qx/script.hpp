// The scripted user: a script of user actions, one a line, performed through a display's real
// input path. The language is a contract that tests, benchmarks and users rely on; see
// docs/scripting.md.
#pragma once

#include <chrono>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "qx/form.hpp"
#include "qx/headless.hpp"

namespace qx::script {

enum class Verb { Click, DblClick, Press, Release, Key, Type, Pause, Close, Dismiss, Show, Expect, Snap };

struct Line {
    int number = 0;  // in the file, from 1
    Verb verb = Verb::Show;
    std::string object;  // OBJ or PATH
    LongInt item = 0;    // ITEM for mouse actions, 0 for the object's centre
    std::string key;     // VK_ name
    Modifiers modifiers;
    std::string text;    // type: letters, digits and spaces
    std::chrono::milliseconds pause{};
    std::string expected;  // canonical text of an expect's VALUE
    std::string file;      // snap
};

// Reads a whole script. Throws headless::ScriptStop (status 2, with the line number) at the
// first line it cannot read, before anything runs.
std::vector<Line> parse(std::string_view text);
std::vector<Line> parseFile(const std::string& path);

// The canonical text of a VALUE as a script writes it ("a" "b" -> ["a", "b"], True, (1, 2), ...),
// or nothing when it is not a value.
std::optional<std::string> canonicalValue(std::string_view text);
// A string as the scripts quote it.
std::string quote(std::string_view s);
// The text of a property PATH on a form, as `show` prints it; nothing for an unknown path.
std::optional<std::string> readPath(Form form, std::string_view path);

// How a display performs the actions. Points are in twips from the page of the form.
class InputDriver {
public:
    virtual ~InputDriver() = default;
    virtual void press(Form form, Point p, bool doubleClick) = 0;
    virtual void release(Form form, Point p) = 0;
    virtual void key(Form form, const std::string& vChar, Modifiers m) = 0;
    virtual void close(Form form) = 0;
    virtual bool messageBoxOpen() = 0;
    virtual bool dismiss() = 0;
    // Saves a picture of the form's window; false with `error` set where it cannot.
    virtual bool snap(Form form, const std::string& file, std::string& error) = 0;
};

// Drives the runtime straight through qx::input, for the headless display.
class HeadlessDriver final : public InputDriver {
public:
    explicit HeadlessDriver(headless::HeadlessDisplay& display) : display_(display) {}
    void press(Form form, Point p, bool doubleClick) override;
    void release(Form form, Point p) override;
    void key(Form form, const std::string& vChar, Modifiers m) override;
    void close(Form form) override;
    bool messageBoxOpen() override { return display_.messageBoxOpen(); }
    bool dismiss() override { return display_.dismiss(); }
    bool snap(Form, const std::string&, std::string& error) override {
        error = "snap needs a display with windows (--display qt)";
        return false;
    }

private:
    headless::HeadlessDisplay& display_;
};

// The scripted user is the runtime's clock while it lives: its time stands still but for the
// pause lines, so every run of a script sees the same pauses.
class ScriptUser {
public:
    ScriptUser(std::vector<Line> lines, InputDriver& driver, std::ostream& out);
    ~ScriptUser();
    ScriptUser(const ScriptUser&) = delete;
    ScriptUser& operator=(const ScriptUser&) = delete;
    // Runs the next line; false when there is none left. Throws headless::ScriptStop.
    bool step();
    bool finished() const { return next_ >= lines_.size(); }
    // Prints a message box as the transcript shows it.
    void messageShown(const headless::MessageRecord& m);

private:
    void run(const Line& line);
    [[noreturn]] void stop(const Line& line, int status, const std::string& why);

    std::vector<Line> lines_;
    std::size_t next_ = 0;
    std::chrono::milliseconds now_{};
    InputDriver& driver_;
    std::ostream& out_;
};

}  // namespace qx::script
