// The headless display: forms with no windows. It runs the same runtime code as a real display,
// with a "user" that performs one action at a time whenever the loop is idle: the scripted user
// in programs, a queue of actions in unit tests. It records what a screen would have shown.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "qx/display.hpp"
#include "qx/script/driver.hpp"
#include "qx/script/records.hpp"
#include "qx/script/stop.hpp"
#include "qx/script/turns.hpp"

namespace qx::headless {

class HeadlessDisplay final : public Display {
public:
    // Performs the next user action; false when there is none left.
    using NextAction = std::function<bool()>;
    // Called as each message box is shown (the scripted user prints it).
    using MessageShown = std::function<void(const script::MessageRecord&)>;

    // With no user, message boxes are dismissed at once (and recorded), and a wait that needs a
    // user action throws script::Stop instead of hanging.
    void setUser(NextAction next) { turns_.setNext(std::move(next)); }
    void setMessageShown(MessageShown shown) { turns_.setShown(std::move(shown)); }
    script::Turns& turns() { return turns_; }
    // A queue of actions, the user of unit tests: each runs when the loop is next idle.
    void queue(std::function<void()> action) { queued_.push_back(std::move(action)); }

    // Paints every form that changed, as a display does when its loop is idle.
    void paintPending();

    bool messageBoxOpen() const { return !boxes_.empty(); }
    // Closes the message box on top with its button; false when there is none.
    bool dismiss();

    // What the display saw: the latest, at least script::kRecordsKept of each.
    const std::vector<bool>& delayCalls() const { return records_.delayCalls(); }
    const std::vector<MouseShape>& mouseShapes() const { return records_.mouseShapes(); }
    const std::vector<script::MessageRecord>& messages() const { return records_.messages(); }
    void clearRecords() { records_.clear(); }

    // Display
    void formOpened(Form form) override;
    void formClosing(Form form) override;
    void titleChanged(Form) override {}
    void repaintNeeded(Form form) override;
    void screenUpdatesDelayed(bool hold) override { records_.delayCall(hold); }
    void mouseShapeChanged(MouseShape shape) override { records_.mouseShape(shape); }
    void messageBox(MessageKind kind, const String& title, const String& text) override;
    void runModal(Form waitingOn, const std::function<bool()>& done) override;
    // User actions until there are none left or no form is open.
    void run() override;
    bool takePicture(Form, const std::string&, std::string& error) override;
    // Its loops check their waits after every action of the user, which is all that runs here.
    void waitMayEnd() override {}

private:
    // The loop's idle moment: what changed is painted, then the next action runs, a queued one
    // first. False when there is none, at the top level.
    bool idle(script::Loop loop, const Form& waitingOn = Form());

    script::Turns turns_;
    script::Records records_;
    std::deque<std::function<void()>> queued_;
    std::vector<Form> pending_;  // forms to paint at the next idle moment
    // The open message boxes, oldest first: dismissed yet? Not a vector<bool>, whose bit
    // references GCC 12 at -O3 mishandles in the cleanup after an exception.
    std::vector<char> boxes_;
};

// Installs a headless display in the runtime and returns it.
HeadlessDisplay& install();

// The scripted user's actions go straight into qx::input, as no window system stands between.
class HeadlessDriver final : public script::InputDriver {
public:
    explicit HeadlessDriver(HeadlessDisplay& display) : display_(display) {}
    void attach(std::function<bool()> next, std::function<void(const script::MessageRecord&)> shown) override;
    void press(Form form, Point p, bool doubleClick) override;
    void release(Form form, Point p) override;
    void key(Form form, const std::string& vChar, Modifiers m) override;
    void text(Form form, const std::string& typed) override;
    void close(Form form) override;
    void scroll(UIObject list, input::Scroll by, LongInt n) override;
    bool messageBoxOpen() override { return display_.messageBoxOpen(); }
    bool dismiss() override { return display_.dismiss(); }

private:
    HeadlessDisplay& display_;
};

}  // namespace qx::headless
