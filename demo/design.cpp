// The demonstration form as designed. Its objects have no names of their own, so the runtime
// gives them the automatic names of their creation order: #FORM1, #PAGE2, #BUTTON4, #TEXT5, ...
// On the screen the buttons stand in the order of their y positions, not of the design.
#include "demo/design.hpp"

namespace qx::pickdemo {

namespace {

DesignRow row(ObjectClass cls, std::string name, std::string inside, Rect r) {
    DesignRow d = designRow(cls, std::move(name), std::move(inside), r);
    d.look.color = colors::White;
    return d;
}

void addButton(std::vector<DesignRow>& rows, const char* button, Rect r, Rect captionRect, const char* caption) {
    DesignRow b = row(ObjectClass::Button, "", "#PAGE2", r);
    // The buttons never take the focus, but in keyboard mode, where Tab is the way to reach them.
    b.keyboardFocus = true;
    rows.push_back(b);
    DesignRow t = row(ObjectClass::Text, "", button, captionRect);
    t.value = caption;
    t.look.transparent = true;
    t.look.font = Font{"Arial", 10, false};
    t.look.align = TextAlign::Center;
    rows.push_back(t);
}

}  // namespace

FormDesign design() {
    FormDesign d;
    d.title = "Multi-Selection List Example";
    d.frame = WindowFrame::MainWindow;
    auto& rows = d.rows;
    rows.push_back(row(ObjectClass::Page, "", "", {0, 0, 5760, 5760}));
    DesignRow selection = row(ObjectClass::Field, "Selection", "#PAGE2", {432, 468, 4752, 2232});
    selection.focus = true;
    selection.look.font = Font{"Arial", 10, false};
    // The field has no caption on the screen; a screen reader names it by what it shows.
    selection.accessibleName = "Selection";
    rows.push_back(selection);
    addButton(rows, "#BUTTON4", {1083, 2892, 3444, 492}, {384, 138, 2676, 216}, "Press for qx_selectItems Demo");
    addButton(rows, "#BUTTON6", {1083, 4014, 3444, 480}, {432, 132, 2580, 216}, "Press for qx_selectItem Demo");
    addButton(rows, "#BUTTON8", {1083, 3453, 3444, 492}, {156, 138, 3132, 216}, "Press for qx_selectTitledItems Demo");
    addButton(rows, "#BUTTON10", {1083, 4563, 3444, 480}, {204, 132, 3036, 216}, "Press for qx_selectTitledItem Demo");
    // Tab goes down the screen, not through the design.
    d.tabOrder = {"Selection", "#BUTTON4", "#BUTTON8", "#BUTTON6", "#BUTTON10"};
    return d;
}

}  // namespace qx::pickdemo
