// The scripted user's turns and the records of what a display showed.
#include "qx/script/turns.hpp"

#include "qx/script/stop.hpp"

namespace qx::script {

void Turns::attach(std::function<bool()> next, std::function<void(const MessageRecord&)> shown) {
    next_ = std::move(next);
    shown_ = std::move(shown);
}

bool Turns::take(Loop loop, const Form& waitingOn) {
    if (next_ && next_()) return true;
    switch (loop) {
        case Loop::Top: return false;
        case Loop::Wait: throw endedWhileWaiting(waitingOn);
        case Loop::Box: throw endedInMessageBox();
    }
    return false;
}

void Turns::messageShown(const MessageRecord& m) const {
    if (shown_) shown_(m);
}

const MessageRecord& Records::message(MessageKind kind, const String& title, const String& text) {
    keep(messages_, MessageRecord{kind, title, text});
    return messages_.back();
}

void Records::clear() {
    messages_.clear();
    delayCalls_.clear();
    mouseShapes_.clear();
}

}  // namespace qx::script
