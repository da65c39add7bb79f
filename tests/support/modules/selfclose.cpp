// A form that gives up while it opens, as a dialog does when it cannot open its library: its own
// open handler shows a stop box and closes the form, so that opening it fails.
#include "qx/module.hpp"
#include "qx/runtime.hpp"

namespace {

using namespace qx;

FormDesign design() {
    FormDesign d;
    d.name = "Self_Closing";
    d.title = "Self closing";
    DesignRow page;
    page.cls = ObjectClass::Page;
    page.rect = {0, 0, 2880, 1440};
    DesignRow button;
    button.cls = ObjectClass::Button;
    button.name = "ok_button";
    button.inside = "#PAGE2";
    button.rect = {960, 480, 960, 420};
    button.focus = true;
    d.rows = {page, button};
    return d;
}

void attach(UIObject form) {
    form.on("open", [](UIObject self, Event& e) {
        if (e.isPreFilter()) return;
        msgStop("Self_Closing", "This form closes itself.");
        self.form().close();
    });
}

}  // namespace

QX_FORM_MODULE("selfclose", design, attach)
