// The scripted user: each line of a script performed through a display's input driver.
#include "qx/script/user.hpp"

#include <ostream>

#include "qx/display.hpp"
#include "qx/input.hpp"
#include "qx/runtime.hpp"
#include "qx/script/paths.hpp"
#include "qx/script/stop.hpp"

namespace qx::script {

namespace {

bool shownOnScreen(UIObject o) {
    for (; o; o = o.container())
        if (!o.visible()) return false;
    return true;
}

}  // namespace

ScriptUser::ScriptUser(Script script, InputDriver& driver, std::ostream& out)
    : script_(std::move(script)), driver_(driver), out_(out) {
    Runtime::instance().setClock([this] { return now_; });
}

ScriptUser::~ScriptUser() { Runtime::instance().setClock(nullptr); }

void ScriptUser::attach() {
    driver_.attach([this] { return step(); }, [this](const MessageRecord& m) { messageShown(m); });
}

bool ScriptUser::step() {
    if (next_ >= script_.size()) return false;
    // The line may open a dialog whose wait runs the next lines before this call returns.
    const Line line = script_[next_++];
    run(line);
    return true;
}

void ScriptUser::messageShown(const MessageRecord& m) {
    out_ << (m.kind == MessageKind::Info ? "msgInfo " : "msgStop ") << quote(m.title) << ' ' << quote(m.text) << '\n';
    out_.flush();
}

void ScriptUser::stop(const Line& line, ExitStatus status, const std::string& why) {
    throw Stop{status, "line " + std::to_string(line.number) + ": " + why};
}

void ScriptUser::run(const Line& line) {
    Form form = Runtime::instance().activeForm();
    if (!form.isOpen()) stop(line, kExitUsage, std::string(verbName(line.verb)) + ": no form is open");
    const bool boxAllowed = line.verb == Verb::Dismiss || line.verb == Verb::Show ||
                            line.verb == Verb::Expect || line.verb == Verb::Snap;
    if (driver_.messageBoxOpen() && !boxAllowed)
        stop(line, kExitUsage, std::string(verbName(line.verb)) + ": a message box is open; dismiss it first");

    switch (line.verb) {
        case Verb::Click:
        case Verb::DblClick:
        case Verb::Press:
        case Verb::Release: {
            UIObject o = form.find(line.object);
            const std::string object(line.object);
            if (!o) stop(line, kExitUsage, "unknown object '" + object + "'");
            if (!shownOnScreen(o)) stop(line, kExitUsage, "'" + object + "' is not shown");
            Point p;
            if (!input::pointOf(o, line.item, p)) {
                if (o.objectClass() != ObjectClass::List)
                    stop(line, kExitUsage, "'" + object + "' is not a list object, so it has no items");
                stop(line, kExitUsage, "item " + std::to_string(line.item) + " of '" + object + "' is not in view");
            }
            if (line.verb == Verb::Release) {
                driver_.release(form, p);
                break;
            }
            driver_.press(form, p, false);
            if (line.verb == Verb::Press) break;
            driver_.release(form, p);
            if (line.verb == Verb::DblClick && form.isOpen()) {
                driver_.press(form, p, true);
                driver_.release(form, p);
            }
            break;
        }
        case Verb::Scroll: {
            const std::string name(line.object);
            UIObject o = form.find(line.object);
            if (!o) stop(line, kExitUsage, "unknown object '" + name + "'");
            if (!shownOnScreen(o)) stop(line, kExitUsage, "'" + name + "' is not shown");
            if (o.objectClass() != ObjectClass::List)
                stop(line, kExitUsage, "'" + name + "' is not a list object, so it does not scroll");
            driver_.scroll(o, line.scrollBy, line.amount);
            break;
        }
        case Verb::Key: driver_.key(form, std::string(line.key), line.modifiers); break;
        case Verb::Type:
            for (char c : line.text) {
                // A character may end the wait this line runs in, or close the form.
                if (!form.isOpen()) break;
                Modifiers m;
                const std::string vk = keyTyping(c, m);
                driver_.key(form, vk, m);
            }
            break;
        case Verb::Search: {
            Modifiers ctrl;
            ctrl.ctrl = true;
            driver_.key(form, "VK_F", ctrl);
            // One character at a time, each a keystroke of its own: a key where one types it,
            // else the character as typed text.
            for (std::size_t i = 0; i < line.text.size() && form.isOpen();) {
                std::size_t n = 1;
                while (i + n < line.text.size() && (static_cast<unsigned char>(line.text[i + n]) & 0xc0) == 0x80) ++n;
                const std::string c(line.text.substr(i, n));
                i += n;
                Modifiers m;
                const std::string vk = n == 1 ? keyTyping(c[0], m) : std::string();
                if (!vk.empty()) driver_.key(form, vk, m);
                else driver_.text(form, c);
            }
            break;
        }
        case Verb::Pause: now_ += line.pause; break;
        case Verb::Close: driver_.close(form); break;
        case Verb::Dismiss:
            if (!driver_.dismiss()) stop(line, kExitUsage, "dismiss: there is no message box");
            break;
        case Verb::Show:
        case Verb::Expect: {
            auto value = readPath(form, line.object);
            if (!value) stop(line, kExitUsage, "unknown path '" + std::string(line.object) + "'");
            if (line.verb == Verb::Show) {
                out_ << line.object << " = " << *value << '\n';
                out_.flush();
            } else if (*value != line.expected) {
                stop(line, kExitFailedCheck,
                     "expected " + std::string(line.object) + " = " + std::string(line.expected) + ", found " + *value);
            }
            break;
        }
        case Verb::Snap: {
            std::string error;
            if (!Runtime::instance().display().takePicture(form, std::string(line.file), error))
                stop(line, kExitUsage, "snap: " + error);
            break;
        }
    }
}

}  // namespace qx::script

