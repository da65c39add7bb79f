// What the two-list dialog does: binding the library, the page key trap, the three-state image
// buttons and the list fields' focus handlers that drive them, the item moves and the three
// commands. Every change to a list goes through the library, through the dialog's own handle.
#include <memory>

#include "common/ok_cancel.hpp"
#include "duopick/design.hpp"
#include "qx/module.hpp"
#include "qx/qx_utils.hpp"
#include "qx/runtime.hpp"

namespace qx::duopick {

namespace {

// The form's only variable, a handle on the library. The handlers share it, and it goes with
// the form when the last of them is destroyed.
struct FormState {
    Library<QxUtils> qx_UtilsLib;
};
using State = std::shared_ptr<FormState>;

// An image button's faces. Every change shows the new face first and then hides the others, so
// the button is never without one.
//
//   State     enabled  Button_Up  Button_Down  Button_Grayed
//   Disabled  FALSE    hidden     hidden       visible
//   Up        TRUE     visible    hidden       hidden
//   Down      TRUE     hidden     visible      hidden
void showFace(UIObject button, const char* shown, const char* hidden1, const char* hidden2) {
    button[shown].setVisible(true);
    button[hidden1].setVisible(false);
    button[hidden2].setVisible(false);
}

bool isEnabled(const UIObject& button) {
    const Value v = button.var("enabled");
    return std::holds_alternative<bool>(v) && std::get<bool>(v);
}

void enableButton(UIObject button) {
    button.setVar("enabled", true);
    showFace(button, "Button_Up", "Button_Grayed", "Button_Down");
}

void disableButton(UIObject button) {
    button.setVar("enabled", false);
    showFace(button, "Button_Grayed", "Button_Up", "Button_Down");
}

void updateButtons(UIObject form) {
    UIObject available = form["Available"];
    UIObject selected = form["Selected"];
    UIObject add = form["Add_Button"];
    UIObject remove = form["Remove_Button"];
    if (available.focus() && available["theList"].listCount() > 0)
        add.call("enableButton");
    else
        add.call("disableButton");
    if (selected.focus() && selected["theList"].listCount() > 0)
        remove.call("enableButton");
    else
        remove.call("disableButton");
}

// A list field as its caption names it, without the colon: "Selected" for "   Selected:".
String listName(const UIObject& field) {
    String caption = field.container()[std::string(field.name()) + "_Label"].value();
    const std::size_t first = caption.find_first_not_of(' ');
    caption.erase(0, first == String::npos ? caption.size() : first);
    while (!caption.empty() && (caption.back() == ':' || caption.back() == ' ')) caption.pop_back();
    return caption.empty() ? String(field.name()) : caption;
}

// One item move: the highlighted item of the source list goes into the destination in sorted
// position. Repeated moves take consecutive items, since removing leaves the same position
// highlighted.
void moveItem(const State& state, UIObject form, const char* sourceField, const char* destinationField) {
    UIObject source = form[sourceField]["theList"];
    UIObject destination = form[destinationField]["theList"];
    const LongInt position = source.listSelection();
    // A full destination could not take the item, and removing it first would lose it.
    const bool roomForIt = destination.listCount() < kSmallIntMax;
    if (position >= 1 && position <= source.listCount() && roomForIt) {
        QxUtils& lib = *state->qx_UtilsLib;
        const String text = lib.qx_removeItem(source, static_cast<std::int16_t>(position));
        lib.qx_addItem(destination, text);
        // The screen shows the item in its new place; a screen reader's user hears where it went.
        announce(form.form(), "Moved " + text + " to " + listName(form[destinationField]));
    }
    if (source.listCount() == 0) form.call("updateButtons");
}

// Select All and Remove All: `into` becomes the merge of both lists and `from` is emptied. A
// merge past what a list can hold is refused by the library, so the command then leaves both
// lists alone rather than empty the source.
bool mergeFits(const UIObject& into, const UIObject& from) {
    return into.listCount() + from.listCount() <= kSmallIntMax;
}

void selectAll(const State& state, UIObject form) {
    QxUtils& lib = *state->qx_UtilsLib;
    UIObject available = form["Available.theList"];
    UIObject selected = form["Selected.theList"];
    if (!mergeFits(selected, available)) return;
    setMouseShape(MouseShape::MouseWait);
    lib.qx_setSmooth(true);
    lib.qx_listToList(selected, available, false);
    lib.qx_clearList(available);
    form["Selected"].moveTo();
    selected.setListSelection(1);
    lib.qx_setSmooth(false);
    setMouseShape(MouseShape::MouseArrow);
}

void removeAll(const State& state, UIObject form) {
    QxUtils& lib = *state->qx_UtilsLib;
    UIObject available = form["Available.theList"];
    UIObject selected = form["Selected.theList"];
    if (!mergeFits(available, selected)) return;
    setMouseShape(MouseShape::MouseWait);
    lib.qx_setSmooth(true);
    lib.qx_listToList(available, selected, false);
    lib.qx_clearList(selected);
    // The mirror of Select All, but the highlight comes before the focus move.
    available.setListSelection(1);
    form["Available"].moveTo();
    lib.qx_setSmooth(false);
    setMouseShape(MouseShape::MouseArrow);
}

void swapLists(const State& state, UIObject form) {
    QxUtils& lib = *state->qx_UtilsLib;
    UIObject available = form["Available.theList"];
    UIObject selected = form["Selected.theList"];
    setMouseShape(MouseShape::MouseWait);
    lib.qx_setSmooth(true);
    const LongInt availableSelection = available.listSelection();
    const Point availableScroll = available.scroll();
    const LongInt selectedSelection = selected.listSelection();
    const Point selectedScroll = selected.scroll();
    listArray availableItems;
    lib.qx_listToArray(available, availableItems);
    lib.qx_listToList(available, selected, true);
    lib.qx_arrayToList(selected, availableItems, true);
    // The highlight and the scroll position travel with the items.
    available.setListSelection(selectedSelection);
    available.setScroll(selectedScroll);
    selected.setListSelection(availableSelection);
    selected.setScroll(availableScroll);
    form.call("updateButtons");
    lib.qx_setSmooth(false);
    setMouseShape(MouseShape::MouseArrow);
}

void attachImageButton(const State& state, UIObject button, const char* sourceField, const char* destinationField) {
    button.define("enableButton", [](UIObject self, const std::vector<Value>&) {
        enableButton(self);
        return Value{};
    });
    button.define("disableButton", [](UIObject self, const std::vector<Value>&) {
        disableButton(self);
        return Value{};
    });
    button.on("open", [](UIObject self, Event&) {
        self.setVar("enabled", false);
        self.call("disableButton");
    });
    // The item moves at the press, not at the release.
    button.on("mouseDown", [](UIObject self, Event&) {
        if (!isEnabled(self)) return;
        showFace(self, "Button_Down", "Button_Up", "Button_Grayed");
        Event fresh;
        self.callHandler("pushButton", fresh);
    });
    button.on("mouseUp", [](UIObject self, Event&) {
        if (!isEnabled(self)) return;
        showFace(self, "Button_Up", "Button_Down", "Button_Grayed");
    });
    button.on("pushButton", [state, sourceField, destinationField](UIObject self, Event&) {
        moveItem(state, self.form().root(), sourceField, destinationField);
    });
}

// The list field and its list object share one key handler, so the key moves one item whichever
// of the two holds the focus, and goes no further. In keyboard mode Alt with the arrow that points
// at the other list moves as well: screen readers take Insert for themselves.
void attachListField(UIObject field, const char* imageButton, const char* moveKey, const char* arrowKey) {
    field.on("setFocus", [](UIObject self, Event&) { self.form().call("updateButtons"); });
    field.on("removeFocus", [imageButton](UIObject self, Event&) {
        self[imageButton].call("disableButton");
        self["theList"].setListSelection(0);
    });
    field.on("mouseDouble", [imageButton](UIObject self, Event&) {
        Event fresh;
        self[imageButton].callHandler("pushButton", fresh);
    });
    const Handler keys = [imageButton, moveKey, arrowKey](UIObject self, Event& e) {
        const bool arrow = e.vChar() == arrowKey && e.modifiers().alt && Runtime::instance().keyboardMode();
        if (e.vChar() != moveKey && !arrow) return;
        Event fresh;
        self[imageButton].callHandler("pushButton", fresh);
        e.disableDefault();
    };
    field.on("keyPhysical", keys);
    field["theList"].on("keyPhysical", keys);
}

void attach(UIObject form) {
    auto state = std::make_shared<FormState>();

    form.on("open", [state](UIObject self, Event& e) {
        if (e.isPreFilter()) return;
        if (!state->qx_UtilsLib.open(kQxUtilsPath)) {
            msgStop("Library Error!", "Unable to open QX_UTILS library.");
            self.form().close();
        }
    });
    form.define("updateButtons", [](UIObject self, const std::vector<Value>&) {
        updateButtons(self);
        return Value{};
    });
    // The page key trap: every key that reaches the page loses its default processing. Keyboard
    // mode lets the keys through, so that OK and Cancel take Enter, Space, Tab and Escape as any
    // button does.
    form["#PAGE2"].on("keyPhysical", [](UIObject, Event& e) {
        if (!Runtime::instance().keyboardMode()) e.disableDefault();
    });

    dialogs::attachOkCancel(form);
    attachImageButton(state, form["Add_Button"], "Available", "Selected");
    attachImageButton(state, form["Remove_Button"], "Selected", "Available");
    attachListField(form["Available"], "Add_Button", "VK_INSERT", "VK_RIGHT");
    attachListField(form["Selected"], "Remove_Button", "VK_DELETE", "VK_LEFT");

    form["Select_All"].on("pushButton", [state](UIObject self, Event&) { selectAll(state, self.form().root()); });
    form["Remove_All"].on("pushButton", [state](UIObject self, Event&) { removeAll(state, self.form().root()); });
    form["Swap"].on("pushButton", [state](UIObject self, Event&) { swapLists(state, self.form().root()); });
}

}  // namespace

}  // namespace qx::duopick

QX_FORM_MODULE("duopick", qx::duopick::design, qx::duopick::attach)
