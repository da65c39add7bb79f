// What the one-list dialog does. It opens no library and has no key handler of its own: keys
// take the runtime's default handling, so Enter on the focused OK button pushes it, and in
// keyboard mode Enter in the list too, OK being the default button.
#include "common/ok_cancel.hpp"
#include "qx/module.hpp"
#include "qx/runtime.hpp"
#include "solopick/design.hpp"

namespace qx::solopick {

namespace {

void attach(UIObject form) {
    form.on("open", [](UIObject self, Event& e) {
        if (e.isPreFilter()) return;
        self.setVar("smoothFlag", false);
        // In keyboard mode the dialog opens in its list, where Enter accepts, rather than on
        // Cancel, the first object in design order.
        if (Runtime::instance().keyboardMode()) self["Selections"].moveTo();
    });
    // Unlike the library's counted switch, one FALSE ends the hold however many TRUEs came first.
    form.define("setSmooth", [](UIObject self, const std::vector<Value>& args) {
        const bool newState = !args.empty() && std::holds_alternative<bool>(args[0]) && std::get<bool>(args[0]);
        self.setVar("smoothFlag", newState);
        delayScreenUpdates(newState);
        return Value{};
    });
    form.define("needSmooth", [](UIObject self, const std::vector<Value>&) {
        const Value flag = self.var("smoothFlag");
        return Value{!(std::holds_alternative<bool>(flag) && std::get<bool>(flag))};
    });
    // A double click anywhere on the field accepts the dialog as the OK button does.
    form["Selections"].on("mouseDouble", [](UIObject self, Event&) {
        Event myEvent;
        self["ok_button"].callHandler("pushButton", myEvent);
    });
    dialogs::attachOkCancel(form);
}

}  // namespace

}  // namespace qx::solopick

QX_FORM_MODULE("solopick", qx::solopick::design, qx::solopick::attach)
