// A form that opens a second form from a handler and waits on it, as the library's launchers do
// with the dialogs: Ask opens Question_Form, waits for its answer, shows it and closes it.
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

FormDesign questionDesign() {
    FormDesign d;
    d.name = "Question_Form";
    d.title = "Question";
    d.rows = {
        row(ObjectClass::Page, "", "", {0, 0, 2880, 1440}),
        row(ObjectClass::Text, "Prompt", "#PAGE2", {180, 120, 2520, 240}, false, "Well?"),
        row(ObjectClass::Button, "Yes", "#PAGE2", {180, 720, 1080, 420}, true),
        row(ObjectClass::Text, "", "Yes", {60, 90, 960, 240}, false, "Yes"),
        row(ObjectClass::Button, "No", "#PAGE2", {1620, 720, 1080, 420}, true),
        row(ObjectClass::Text, "", "No", {60, 90, 960, 240}, false, "No"),
    };
    return d;
}

void attachQuestion(UIObject form) {
    form["Yes"].on("pushButton", [](UIObject self, Event&) { self.form().formReturn("Yes"); });
    form["No"].on("pushButton", [](UIObject self, Event&) { self.form().formReturn("No"); });
}

const FormDefinition kQuestion{questionDesign, attachQuestion};

FormDesign design() {
    FormDesign d;
    d.name = "Nested_Form";
    d.title = "Nested";
    d.rows = {
        row(ObjectClass::Page, "", "", {0, 0, 2880, 2160}),
        row(ObjectClass::Button, "Ask", "#PAGE2", {180, 180, 1080, 420}),
        row(ObjectClass::Text, "", "Ask", {60, 90, 960, 240}, false, "Ask"),
        row(ObjectClass::Text, "Answer", "#PAGE2", {180, 840, 2520, 240}, false, "none yet"),
        row(ObjectClass::Button, "ok_button", "#PAGE2", {1620, 1440, 1080, 420}, true),
        row(ObjectClass::Text, "", "ok_button", {60, 90, 960, 240}, false, "OK"),
    };
    return d;
}

void attach(UIObject form) {
    form["Ask"].on("pushButton", [](UIObject self, Event&) {
        Form question;
        if (!question.open(kQuestion)) return;
        const String answer = question.wait();
        // This form may have closed during the wait; writes through its handles then do nothing.
        self["Answer"].setValue("answer: " + answer);
        question.close();
    });
    form["ok_button"].on("pushButton", [](UIObject self, Event&) { self.form().formReturn("OK"); });
}

}  // namespace

QX_FORM_MODULE("nested", design, attach)
