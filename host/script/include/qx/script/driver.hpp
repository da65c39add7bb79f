// How the scripted user reaches a display. Each display provides a driver that performs the
// user's actions the way its own user's input arrives (straight into qx::input headless, as real
// window-system events on the Qt display), and gives the user its turns.
#pragma once

#include <functional>
#include <string>

#include "qx/form.hpp"
#include "qx/input.hpp"
#include "qx/script/records.hpp"

namespace qx::script {

class InputDriver {
public:
    virtual ~InputDriver() = default;

    // The user's turns: `next` performs one action whenever the display's loop is idle and
    // answers false when none is left; `shown` hears of each message box as it appears.
    virtual void attach(std::function<bool()> next, std::function<void(const MessageRecord&)> shown) = 0;

    // The actions. Points are in twips from the page of the form.
    virtual void press(Form form, Point p, bool doubleClick) = 0;
    virtual void release(Form form, Point p) = 0;
    virtual void key(Form form, const std::string& vChar, Modifiers m) = 0;
    // A character typed with a key that has no name of its own, as the display's keyboard
    // input brings it (qx::input::text).
    virtual void text(Form form, const std::string& typed) = 0;
    virtual void close(Form form) = 0;
    // Scrolls a list object as the display's wheel and scroll bars do (qx::input::scroll).
    virtual void scroll(UIObject list, input::Scroll by, LongInt n) = 0;
    virtual bool messageBoxOpen() = 0;
    // Closes the message box on top with its button; false when there is none.
    virtual bool dismiss() = 0;
};

}  // namespace qx::script
