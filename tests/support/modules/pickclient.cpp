// A client form for testing the dialogs through the library's launchers: each button offers a
// fixed set of strings, and after the dialog the fields show what came back. Its buttons never
// take the focus, as a client's push buttons would not. The client opens the library through an
// alias of its own, PickLib, so that a test can point QX_Utils, where the launchers look for
// the dialogs, at another folder.
#include <memory>

#include "qx/module.hpp"
#include "qx/qx_utils.hpp"
#include "qx/runtime.hpp"

namespace {

using namespace qx;

struct Fixture {
    const char* button;
    listArray available;
    listArray selected;
};

listArray numbered(const char* stem, int count) {
    listArray items;
    items.setSize(count);
    for (int i = 1; i <= count; ++i) items[i] = stem + std::string(i < 10 ? "0" : "") + std::to_string(i);
    return items;
}

// The sets of strings the buttons offer: available, then selected (the one-list buttons offer
// the available strings).
const std::vector<Fixture>& fixtures() {
    static const std::vector<Fixture> all = {
        {"Letters", {"a", "c", "e"}, {"b", "d"}},
        {"Empty", {}, {}},
        {"Single", {"only"}, {}},
        {"Mixed", {"b", "d"}, {"a", "c"}},
        {"Unsorted", {"pear", "apple", "apple", "fig"}, {"zz", "aa"}},
        {"Swappable", {"a", "b"}, {"x"}},
        {"Long", numbered("item", 40), {"x"}},
    };
    return all;
}

String listText(const listArray& items) {
    String out = "[";
    for (LongInt i = 1; i <= items.size(); ++i) out += (i > 1 ? ", " : "") + items[i];
    return out + "]";
}

DesignRow row(ObjectClass cls, std::string name, std::string inside, Rect r) {
    DesignRow d = designRow(cls, std::move(name), std::move(inside), r);
    d.look.color = colors::White;
    return d;
}

FormDesign design() {
    FormDesign d;
    d.name = "Pick_Client";
    d.title = "Pick client";
    d.frame = WindowFrame::MainWindow;
    d.rows.push_back(row(ObjectClass::Page, "", "", {0, 0, 10080, 4320}));
    d.rows.push_back(row(ObjectClass::Field, "Result", "#PAGE2", {120, 120, 9840, 480}));
    d.rows.push_back(row(ObjectClass::Field, "Available_Result", "#PAGE2", {120, 720, 9840, 480}));
    d.rows.push_back(row(ObjectClass::Field, "Selected_Result", "#PAGE2", {120, 1320, 9840, 480}));
    LongInt x = 120;
    for (const Fixture& f : fixtures()) {
        for (const char* kind : {"Two_", "One_"}) {
            const std::string name = kind + std::string(f.button);
            d.rows.push_back(row(ObjectClass::Button, name, "#PAGE2", {x, kind[0] == 'T' ? 2400 : 3000, 1320, 420}));
            DesignRow caption = row(ObjectClass::Text, "", name, {60, 90, 1200, 240});
            caption.value = name;
            caption.look.transparent = true;
            d.rows.push_back(caption);
        }
        x += 1400;
    }
    return d;
}

struct State {
    Library<QxUtils> lib;
};

void attach(UIObject form) {
    auto state = std::make_shared<State>();
    form.on("open", [state](UIObject self, Event& e) {
        if (e.isPreFilter()) return;
        if (!state->lib.open(":PickLib:QX_UTILS")) {
            msgStop("Pick client", "The library is missing.");
            self.form().close();
        }
    });
    for (const Fixture& f : fixtures()) {
        form["Two_" + std::string(f.button)].on("pushButton", [state, &f](UIObject self, Event&) {
            listArray available = f.available;
            listArray selected = f.selected;
            const bool ok = state->lib->qx_selectTitledItems("Two lists", available, "Left:", selected, "Right:");
            self["Result"].setValue(ok ? "OK" : "Cancelled");
            self["Available_Result"].setValue(listText(available));
            self["Selected_Result"].setValue(listText(selected));
        });
        form["One_" + std::string(f.button)].on("pushButton", [state, &f](UIObject self, Event&) {
            String choice = "unchanged";
            const bool ok = state->lib->qx_selectTitledItem("One list", f.available, "Pick:", choice);
            self["Result"].setValue(ok ? "OK" : "Cancelled");
            self["Available_Result"].setValue(choice);
            self["Selected_Result"].setValue("");
        });
    }
}

}  // namespace

QX_FORM_MODULE("pickclient", design, attach)
