// A small form for trying the runtime: a list field, a caption, push buttons that answer the
// opener, fill the list, show a message (while busy, for Work) or close the form from inside a
// handler.
#include "qx/module.hpp"
#include "qx/runtime.hpp"

namespace {

using namespace qx;

DesignRow row(ObjectClass cls, std::string name, std::string inside, Rect r, bool focus = false,
              String value = {}) {
    DesignRow d = designRow(cls, std::move(name), std::move(inside), r, focus, std::move(value));
    d.look.color = colors::LightGray;
    d.look.transparent = cls != ObjectClass::Page && cls != ObjectClass::List;
    return d;
}

FormDesign design() {
    FormDesign d;
    d.name = "Sample_Form";
    d.title = "Sample";
    d.frame = WindowFrame::Dialog;
    d.rows = {
        row(ObjectClass::Page, "", "", {0, 0, 4320, 3600}),
        row(ObjectClass::Text, "Caption", "#PAGE2", {180, 120, 3960, 240}, false, "Pick a name:"),
        row(ObjectClass::Field, "Names", "#PAGE2", {180, 420, 2520, 1464}, true),
        row(ObjectClass::List, "theList", "Names", {12, 12, 2496, 1440}, true),
        row(ObjectClass::Button, "Fill", "#PAGE2", {2880, 420, 1260, 360}),
        row(ObjectClass::Text, "", "Fill", {60, 60, 1140, 240}, false, "Fill"),
        row(ObjectClass::Button, "Warn", "#PAGE2", {2880, 900, 1260, 360}),
        row(ObjectClass::Text, "", "Warn", {60, 60, 1140, 240}, false, "Warn"),
        row(ObjectClass::Button, "Quit_Button", "#PAGE2", {2880, 1380, 1260, 360}),
        row(ObjectClass::Text, "", "Quit_Button", {60, 60, 1140, 240}, false, "Quit"),
        row(ObjectClass::Button, "Work", "#PAGE2", {2880, 1860, 1260, 360}),
        row(ObjectClass::Text, "", "Work", {60, 60, 1140, 240}, false, "Work"),
        row(ObjectClass::Box, "Counter", "#PAGE2", {180, 2100, 2520, 600}),
        row(ObjectClass::Text, "Count_Text", "Counter", {60, 60, 2400, 240}, false, "0"),
        row(ObjectClass::Button, "ok_button", "#PAGE2", {1080, 3000, 900, 420}, true),
        row(ObjectClass::Text, "button_text", "ok_button", {60, 90, 780, 240}, false, "OK"),
        row(ObjectClass::Button, "cancel_button", "#PAGE2", {2340, 3000, 900, 420}, true),
        row(ObjectClass::Text, "button_text", "cancel_button", {60, 90, 780, 240}, false, "Cancel"),
    };
    for (auto& r : d.rows)
        if (r.cls == ObjectClass::Text) r.look.align = TextAlign::Center;
    d.rows[1].look.align = TextAlign::Left;
    d.rows[3].look.color = colors::White;
    return d;
}

void attach(UIObject form) {
    form.on("open", [](UIObject self, Event& e) {
        if (e.isPreFilter()) {
            const Value v = self.var("preFiltered");
            self.setVar("preFiltered", LongInt(std::holds_alternative<LongInt>(v) ? std::get<LongInt>(v) + 1 : 1));
        }
    });
    form["ok_button"].on("pushButton", [](UIObject self, Event&) { self.form().formReturn("OK"); });
    form["cancel_button"].on("pushButton", [](UIObject self, Event&) { self.form().formReturn("Cancel"); });
    form["Fill"].on("pushButton", [](UIObject self, Event&) {
        UIObject list = self["Names.theList"];
        const char* names[] = {"alpha", "beta", "gamma", "delta"};
        list.setListCount(4);
        for (LongInt i = 1; i <= 4; ++i) {
            list.setListSelection(i);
            list.setListValue(names[i - 1]);
        }
        list.setListSelection(0);
    });
    form["Warn"].on("pushButton", [](UIObject, Event&) { msgInfo("Sample", "Careful now."); });
    // Work that reports on its way, so that the busy pointer is up while a message box shows.
    form["Work"].on("pushButton", [](UIObject, Event&) {
        setMouseShape(MouseShape::MouseWait);
        msgInfo("Sample", "Still working.");
        setMouseShape(MouseShape::MouseArrow);
    });
    form["Quit_Button"].on("pushButton", [](UIObject self, Event&) { self.form().close(); });
    // Counts presses that reach the box; its caption has no handler, so they bubble up to it.
    form["Counter"].on("mouseDown", [](UIObject self, Event&) {
        UIObject text = self["Count_Text"];
        text.setValue(std::to_string(std::stoi(text.value()) + 1));
    });
    // Insert in the list writes the current item into the caption, and keeps the key.
    form["Names.theList"].on("keyPhysical", [](UIObject self, Event& e) {
        if (e.vChar() != "VK_INSERT") return;
        self["Caption"].setValue("Picked " + self.listValue());
        e.disableDefault();
    });
}

}  // namespace

QX_FORM_MODULE("sample", design, attach)
