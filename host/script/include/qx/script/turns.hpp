// The scripted user's turns, as every display's loops give them: whenever a loop of the display is
// idle, the user performs one action. When it has none left, the top level goes on without it,
// and a wait or a message box, which only the user could end, stops the run.
#pragma once

#include <functional>

#include "qx/form.hpp"
#include "qx/script/records.hpp"

namespace qx::script {

// The kind of loop of a display that gives the turn.
enum class Loop { Top, Wait, Box };

class Turns {
public:
    // The user, as InputDriver::attach hands it over: `next` performs one action and answers false
    // when none is left; `shown` hears of each message box as it appears. Either may be empty.
    void attach(std::function<bool()> next, std::function<void(const MessageRecord&)> shown);
    void setNext(std::function<bool()> next) { next_ = std::move(next); }
    void setShown(std::function<void(const MessageRecord&)> shown) { shown_ = std::move(shown); }
    // Whether a scripted user acts; without one, only a person at the screen does, where there
    // is one.
    bool scripted() const { return static_cast<bool>(next_); }

    // The user's turn in an idle loop of that kind (Wait: the wait on `waitingOn`). True when an
    // action ran; false at the top level once the user has none left. Throws Stop when the user
    // has none left in a wait or a message box, and whatever the action threw.
    bool take(Loop loop, const Form& waitingOn = Form());
    // Tells the user of a message box that has just appeared.
    void messageShown(const MessageRecord& m) const;

private:
    std::function<bool()> next_;
    std::function<void(const MessageRecord&)> shown_;
};

}  // namespace qx::script
