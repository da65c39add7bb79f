// The headless display: forms with no windows. It runs the same runtime code as a real display,
// with a "user" that performs one action at a time whenever the loop is idle: the scripted user
// in programs, a queue of actions in unit tests. It records what a screen would have shown.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "qx/runtime.hpp"

namespace qx::headless {

struct MessageRecord {
    MessageKind kind;
    String title;
    String text;
};

// Where a run stops with an exit status: a failed expectation (1), a script that cannot go on
// (2). Thrown from the loop so that it unwinds through every nested wait to the program's main.
struct ScriptStop {
    int status;
    std::string message;
};

class HeadlessDisplay final : public Display {
public:
    // Performs the next user action; false when there is none left.
    using NextAction = std::function<bool()>;
    // Called as each message box is shown (the scripted user prints it).
    using MessageShown = std::function<void(const MessageRecord&)>;

    // With no user, message boxes are dismissed at once (and recorded), and a wait that needs a
    // user action throws ScriptStop instead of hanging.
    void setUser(NextAction next) { next_ = std::move(next); }
    void setMessageShown(MessageShown shown) { shown_ = std::move(shown); }
    // A queue of actions, the user of unit tests: each runs when the loop is next idle.
    void queue(std::function<void()> action) { queued_.push_back(std::move(action)); }

    // The top-level loop of a program: user actions until there are none left or no form is open.
    void run();
    // Paints every form that changed, as a display does when its loop is idle.
    void paintPending();

    bool messageBoxOpen() const { return !boxes_.empty(); }
    // Closes the message box on top with its button; false when there is none.
    bool dismiss();

    // What the display saw.
    const std::vector<bool>& delayCalls() const { return delayCalls_; }
    const std::vector<MouseShape>& mouseShapes() const { return mouseShapes_; }
    const std::vector<MessageRecord>& messages() const { return messages_; }
    void clearRecords();

    // Display
    void formOpened(Form form) override;
    void formClosing(Form form) override;
    void titleChanged(Form) override {}
    void repaintNeeded(Form form) override;
    void mouseShapeChanged(MouseShape shape) override { mouseShapes_.push_back(shape); }
    void screenUpdatesDelayed(bool hold) override { delayCalls_.push_back(hold); }
    void messageBox(MessageKind kind, const String& title, const String& text) override;
    void runModal(Form waitingOn, const std::function<bool()>& done) override;

private:
    bool nextAction();

    NextAction next_;
    MessageShown shown_;
    std::deque<std::function<void()>> queued_;
    std::vector<Form> pending_;  // forms to paint at the next idle moment
    // The open message boxes, oldest first: dismissed yet? Not a vector<bool>, whose bit
    // references GCC 12 at -O3 mishandles in the cleanup after an exception.
    std::vector<char> boxes_;
    std::vector<bool> delayCalls_;
    std::vector<MouseShape> mouseShapes_;
    std::vector<MessageRecord> messages_;
};

// Installs a headless display in the runtime and returns it.
HeadlessDisplay& install();

}  // namespace qx::headless
