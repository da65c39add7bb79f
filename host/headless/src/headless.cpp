/*
 * Plays the display for a runtime without windows: forms that ask for a paint gather in one
 * pending list, and each turn of a loop paints them before it performs one user action. The
 * top-level, modal and message box loops all take their turns through the same idle step, and may
 * nest when an action opens another wait or box. The driver passes the scripted user's actions to
 * the runtime's input functions, whose effects come back through the display's callbacks.
 */
#include "qx/headless.hpp"

#include <algorithm>

#include "qx/input.hpp"
#include "qx/runtime.hpp"

namespace qx::headless {

HeadlessDisplay& install() {
    auto display = std::make_unique<HeadlessDisplay>();
    // Taken before the move, which leaves the pointer empty; the runtime then owns the display.
    HeadlessDisplay& ref = *display;
    Runtime::instance().setDisplay(std::move(display));
    return ref;
}

void HeadlessDisplay::formOpened(Form form) {
    // A new window is painted once it is shown.
    if (std::find(pending_.begin(), pending_.end(), form) == pending_.end()) pending_.push_back(form);
}

void HeadlessDisplay::formClosing(Form form) {
    pending_.erase(std::remove(pending_.begin(), pending_.end(), form), pending_.end());
}

void HeadlessDisplay::repaintNeeded(Form form) {
    if (std::find(pending_.begin(), pending_.end(), form) == pending_.end()) pending_.push_back(form);
}

void HeadlessDisplay::paintPending() {
    // A form may have asked for its paint before updates were held; it waits for the hold to end.
    if (Runtime::instance().updatesHeld()) return;
    std::vector<Form> forms;
    // Emptying the list first lets a form that asks again during its paint join the next round
    // without disturbing this loop.
    forms.swap(pending_);
    for (Form& f : forms)
        if (f.isOpen()) view::notePainted(f);
}

bool HeadlessDisplay::idle(script::Loop loop, const Form& waitingOn) {
    paintPending();
    if (!queued_.empty()) {
        auto action = std::move(queued_.front());
        // Removed before it runs, since an action that opens a wait or a box re-enters here and
        // would otherwise start itself again.
        queued_.pop_front();
        action();
        return true;
    }
    return turns_.take(loop, waitingOn);
}

void HeadlessDisplay::run() {
    while (!Runtime::instance().openForms().empty())
        if (!idle(script::Loop::Top)) break;
    paintPending();
}

void HeadlessDisplay::runModal(Form waitingOn, const std::function<bool()>& done) {
    while (!done()) idle(script::Loop::Wait, waitingOn);
    // The action that ended the wait may have changed forms after the last idle paint.
    paintPending();
}

bool HeadlessDisplay::dismiss() {
    // The box on top is the one the user sees; it is the only one that can be dismissed.
    for (auto it = boxes_.rbegin(); it != boxes_.rend(); ++it) {
        // Marked boxes stay until their loops unwind, so with two open, a second call before that
        // marks the lower one.
        if (!*it) {
            *it = true;
            return true;
        }
    }
    return false;
}

void HeadlessDisplay::messageBox(MessageKind kind, const String& title, const String& text) {
    turns_.messageShown(records_.message(kind, title, text));
    if (!turns_.scripted() && queued_.empty()) return;  // nobody to read it: dismissed at once
    boxes_.push_back(false);
    // An index stays good when a nested box makes the vector grow; a reference might not.
    const std::size_t mine = boxes_.size() - 1;
    struct Leave {
        std::vector<char>& boxes;
        // Runs also when an exception leaves the loop, so each box removes its own entry,
        // innermost first.
        ~Leave() { boxes.pop_back(); }
    } leave{boxes_};
    while (!boxes_[mine]) idle(script::Loop::Box);
}

bool HeadlessDisplay::takePicture(Form, const std::string&, std::string& error) {
    error = "snap needs a display with windows (--display qt)";
    return false;
}

void HeadlessDriver::attach(std::function<bool()> next, std::function<void(const script::MessageRecord&)> shown) {
    display_.turns().attach(std::move(next), std::move(shown));
}

void HeadlessDriver::press(Form form, Point p, bool doubleClick) { input::mousePress(form, p, doubleClick); }
void HeadlessDriver::release(Form form, Point p) { input::mouseRelease(form, p); }
void HeadlessDriver::key(Form form, const std::string& vChar, Modifiers m) { input::key(form, vChar, m); }
void HeadlessDriver::text(Form form, const std::string& typed) { input::text(form, typed); }
void HeadlessDriver::close(Form form) { input::closeRequest(form); }
void HeadlessDriver::scroll(UIObject list, input::Scroll by, LongInt n) { input::scroll(list, by, n); }

}  // namespace qx::headless
