// A form whose handlers fail as an application's code may: Throw raises a std::exception that
// nothing in the form catches, Throw_Other something that is not one.
#include <stdexcept>

#include "qx/module.hpp"

namespace {

using namespace qx;

DesignRow row(ObjectClass cls, std::string name, std::string inside, Rect r, bool focus = false,
              String value = {}) {
    DesignRow d = designRow(cls, std::move(name), std::move(inside), r, focus, std::move(value));
    d.look.color = colors::LightGray;
    d.look.transparent = cls != ObjectClass::Page;
    return d;
}

FormDesign design() {
    FormDesign d;
    d.name = "Thrower_Form";
    d.title = "Thrower";
    d.rows = {
        row(ObjectClass::Page, "", "", {0, 0, 2880, 1440}),
        row(ObjectClass::Button, "Throw", "#PAGE2", {180, 480, 1080, 420}, true),
        row(ObjectClass::Text, "", "Throw", {60, 90, 960, 240}, false, "Throw"),
        row(ObjectClass::Button, "Throw_Other", "#PAGE2", {1620, 480, 1080, 420}, true),
        row(ObjectClass::Text, "", "Throw_Other", {60, 90, 960, 240}, false, "Other"),
    };
    return d;
}

void attach(UIObject form) {
    form["Throw"].on("pushButton", [](UIObject, Event&) { throw std::runtime_error("the handler gave up"); });
    form["Throw_Other"].on("pushButton", [](UIObject, Event&) { throw 42; });
}

}  // namespace

QX_FORM_MODULE("thrower", design, attach)
