// How the scripted user reaches a display. Each display provides a driver that performs the
// user's actions the way its own user's input arrives (straight into qx::input headless, as real
// window-system events on the Qt display), and gives the user its turns.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "qx/display.hpp"
#include "qx/form.hpp"

namespace qx::script {

// A message box as a display recorded it.
struct MessageRecord {
    MessageKind kind;
    String title;
    String text;
};

// Displays keep what they saw (message boxes, delayScreenUpdates calls, mouse shapes) for tests
// to read. Only the latest are kept, at least kRecordsKept of each, so that a session of any
// length keeps its memory flat.
inline constexpr std::size_t kRecordsKept = 1024;
template <class T>
void record(std::vector<T>& records, T entry) {
    if (records.size() >= 2 * kRecordsKept)
        records.erase(records.begin(), records.begin() + static_cast<std::ptrdiff_t>(kRecordsKept));
    records.push_back(std::move(entry));
}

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
    virtual bool messageBoxOpen() = 0;
    // Closes the message box on top with its button; false when there is none.
    virtual bool dismiss() = 0;
};

}  // namespace qx::script
