// Fuzzes both selection dialogs through the library's launchers on the headless display. The
// bytes are a user (see user_actions.hpp) who opens dialogs one after another and acts on them;
// after every action the dialog must still be consistent, and after every launcher call the
// caller's arrays must hold what the answer promises: on OK what the dialog showed, on Cancel
// what they held before. A broken rule aborts, which libFuzzer reports as a crash and the replay
// test as a failed test.
#include <dlfcn.h>

#include <algorithm>

#include "lists.hpp"
#include <cstdio>
#include <cstdlib>
#include <string>

#include "qx/headless.hpp"
#include "qx/input.hpp"
#include "qx/keys.hpp"
#include "qx/library.hpp"
#include "qx/qx_utils.hpp"
#include "qx/runtime.hpp"
#include "user_actions.hpp"

namespace {

using namespace qx;
using fuzz::Action;
using fuzz::ActionKind;
using fuzz::Dialog;

bool tracing() {
    static const bool on = std::getenv("QX_FUZZ_TRACE") != nullptr;
    return on;
}

[[noreturn]] void violated(const std::string& rule, const std::string& detail = {}) {
    std::fprintf(stderr, "dialog_actions: %s%s%s\n", rule.c_str(), detail.empty() ? "" : ": ", detail.c_str());
    std::abort();
}

using qx::testsupport::itemsOf;
using qx::testsupport::sorted;

bool isEnabled(UIObject button) {
    const Value v = button.var("enabled");
    return std::holds_alternative<bool>(v) && std::get<bool>(v);
}

struct Environment {
    headless::HeadlessDisplay* display = nullptr;
    Library<QxUtils> lib;
};

Environment& environment() {
    // Never destroyed: the runtime and the loaded modules outlive every input.
    static Environment* env = [] {
        auto* e = new Environment;
        e->display = &headless::install();
        const auto modules = Runtime::defaultModuleFolder();
        Runtime::instance().setAlias("QX_Utils", modules);
        // The runtime unloads a dialog's module when the dialog closes. libFuzzer keeps pointers
        // into the coverage counters of every instrumented library it has seen, so the modules
        // are pinned in memory here and every later load finds them already mapped.
        for (const char* name : {"QX_UTILS.so", "duopick.so", "solopick.so"})
            if (!dlopen((modules / name).c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE))
                violated("cannot load a module of the toolkit", (modules / name).string());
        if (!e->lib.open(":QX_Utils:QX_UTILS")) violated("cannot open QX_UTILS");
        for (const std::string& key : fuzz::keyNames())
            if (!keys::isKeyName(key)) violated("the runtime does not know the key", key);
        return e;
    }();
    return *env;
}

// What must hold after every action on an open dialog.
void checkDialog(Form dialog, const std::vector<String>& all) {
    if (Runtime::instance().updatesHeld()) violated("repainting is still held after an action");
    if (Runtime::instance().mouseShape() != MouseShape::MouseArrow) violated("the pointer is not the arrow");
    if (dialog.name() != "Multiple_List_Selection_Dialog") return;

    std::vector<String> both = itemsOf(dialog["Available.theList"]);
    const std::vector<String> selected = itemsOf(dialog["Selected.theList"]);
    both.insert(both.end(), selected.begin(), selected.end());
    if (sorted(both) != all) violated("a string was lost or duplicated");

    int enabled = 0;
    for (const auto& [button, field] : {std::pair{"Add_Button", "Available"}, std::pair{"Remove_Button", "Selected"}}) {
        UIObject b = dialog[button];
        int faces = 0;
        for (const char* face : {"Button_Up", "Button_Down", "Button_Grayed"}) faces += b[face].visible();
        if (faces != 1) violated("an image button does not show exactly one face", button);
        const bool on = isEnabled(b);
        if (on == b["Button_Grayed"].visible()) violated("an image button's face does not match its state", button);
        // The faces follow the focus: a button is live only while its list field holds the
        // focus and has an item to move.
        if (on && !dialog[field].focus()) violated("an image button is enabled without its field's focus", button);
        if (on && dialog[field]["theList"].listCount() == 0) violated("an image button is enabled on an empty list", button);
        enabled += on;
    }
    if (enabled > 1) violated("both image buttons are enabled");
}

// Performs one action; a named object the dialog lacks, or an item out of view, does nothing.
void perform(Form dialog, const Action& a) {
    auto press = [&](Point p, bool dbl) { input::mousePress(dialog, p, dbl); };
    auto release = [&](Point p) {
        if (dialog.isOpen()) input::mouseRelease(dialog, p);
    };
    auto click = [&](Point p, bool dbl) {
        press(p, false);
        release(p);
        if (dbl && dialog.isOpen()) {
            press(p, true);
            release(p);
        }
    };
    Point p = a.at;
    switch (a.kind) {
        case ActionKind::Press: press(p, false); break;
        case ActionKind::Release: release(p); break;
        case ActionKind::Click: click(p, false); break;
        case ActionKind::DoubleClick: click(p, true); break;
        case ActionKind::ClickOn:
        case ActionKind::DoubleClickOn:
        case ActionKind::PressOn:
        case ActionKind::ReleaseOn: {
            UIObject o = dialog[a.object];
            if (!o) return;
            const LongInt item = a.item % (o.listCount() + 1);
            if (!input::pointOf(o, item, p)) return;
            if (a.kind == ActionKind::PressOn) press(p, false);
            else if (a.kind == ActionKind::ReleaseOn) release(p);
            else click(p, a.kind == ActionKind::DoubleClickOn);
            break;
        }
        case ActionKind::Key: input::key(dialog, a.key, a.modifiers); break;
        case ActionKind::Close: input::closeRequest(dialog); break;
    }
}

// What the dialog showed after the latest action: an OK hands exactly this back to the caller.
struct Shown {
    bool any = false;
    std::vector<String> available, selected;  // the two-list dialog's lists
    String current;                           // the one-list dialog's current item, blank for none
};

// The user of one input: called by the display whenever a wait needs an action.
class User {
public:
    explicit User(fuzz::Bytes& in) : in_(in) {}

    void startSession(const std::vector<String>& all) {
        all_ = &all;
        closeRequested_ = false;
        shown_ = Shown{};
    }
    bool closeRequested() const { return closeRequested_; }
    const Shown& shown() const { return shown_; }

    bool act() {
        Environment& env = environment();
        Form dialog = Runtime::instance().activeForm();
        if (!dialog.isOpen()) violated("a wait asked for an action with no form open");
        if (env.display->messageBoxOpen()) {
            if (tracing()) std::fprintf(stderr, "  dismiss\n");
            env.display->dismiss();
            return true;
        }
        // Out of bytes, the user leaves the dialog through its close box.
        Action a;
        a.kind = ActionKind::Close;
        if (!in_.empty()) a = fuzz::decodeAction(in_, dialog.pageRect());
        if (tracing()) std::fprintf(stderr, "  %s\n", fuzz::describe(a).c_str());
        if (a.kind == ActionKind::Close) closeRequested_ = true;
        perform(dialog, a);
        if (dialog.isOpen()) {
            checkDialog(dialog, *all_);
            shown_.any = true;
            shown_.available = itemsOf(dialog["Available.theList"]);
            shown_.selected = itemsOf(dialog["Selected.theList"]);
            shown_.current = dialog["Selections.theList"].listValue();
        }
        return true;
    }

private:
    fuzz::Bytes& in_;
    const std::vector<String>* all_ = nullptr;
    bool closeRequested_ = false;
    Shown shown_;
};

void runSession(Environment& env, User& user, const fuzz::Session& s, listArray& available, listArray& selected) {
    if (s.refill) {
        available = listArray(s.available);
        selected = listArray(s.selected);
    }
    const bool twoLists = s.dialog == Dialog::TwoListsTitled || s.dialog == Dialog::TwoLists;
    const bool titled = s.dialog == Dialog::TwoListsTitled || s.dialog == Dialog::OneListTitled;
    std::vector<String> all = available.items();
    if (twoLists) all.insert(all.end(), selected.items().begin(), selected.items().end());
    all = sorted(all);
    user.startSession(all);
    if (tracing()) std::fprintf(stderr, "session: %s%s\n", twoLists ? "two lists" : "one list", titled ? ", titled" : "");

    if (twoLists) {
        const listArray before = available;
        const listArray beforeSelected = selected;
        const bool ok = titled ? env.lib->qx_selectTitledItems("Fuzz", available, "A", selected, "S")
                               : env.lib->qx_selectItems(available, selected);
        if (ok && user.closeRequested()) violated("a close request answered the two-list dialog with OK");
        if (ok && (!user.shown().any || available.items() != user.shown().available ||
                   selected.items() != user.shown().selected))
            violated("an OK did not hand back the lists as the two-list dialog showed them");
        if (!ok && (available != before || selected != beforeSelected))
            violated("a cancelled two-list dialog changed the caller's arrays");
        std::vector<String> back = available.items();
        back.insert(back.end(), selected.items().begin(), selected.items().end());
        if (sorted(back) != all) violated("the two-list dialog lost or duplicated a string of the caller's");
    } else {
        String choice = "old";
        const bool ok = titled ? env.lib->qx_selectTitledItem("Fuzz", available, "Pick", choice)
                               : env.lib->qx_selectItem(available, choice);
        if (ok && user.closeRequested()) violated("a close request answered the one-list dialog with OK");
        if (ok && (!user.shown().any || choice != user.shown().current))
            violated("an OK did not hand back the one-list dialog's current item", choice);
        if (!ok && !choice.empty()) violated("a cancelled one-list dialog left a choice", choice);
        if (ok && !choice.empty() && available.indexOf(choice) == 0)
            violated("the one-list dialog chose a string that is not in its list", choice);
    }

    if (!Runtime::instance().openForms().empty()) violated("a launcher left a form open");
    if (Runtime::instance().updatesHeld()) violated("a launcher left repainting held");
    const auto& calls = env.display->delayCalls();
    if (std::count(calls.begin(), calls.end(), true) != std::count(calls.begin(), calls.end(), false))
        violated("the holds of repainting and their releases do not pair up");
}

}  // namespace

// libFuzzer calls this before the first input, so the modules load while it still takes stock
// of the instrumented libraries; the replay test sets up on its first input instead.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    environment();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Environment& env = environment();
    fuzz::Bytes in(data, size);
    User user(in);
    env.display->setUser([&user] { return user.act(); });
    env.display->clearRecords();

    listArray available{"7", "3", "3", "alpha", "Beta", "", "zeta", "10", "2"};
    listArray selected{"Testing", "alpha"};
    try {
        // Each session reads at least its header, so the input runs out.
        while (!in.empty()) {
            const fuzz::Session s = fuzz::decodeSession(in);
            runSession(env, user, s, available, selected);
            env.display->clearRecords();
        }
    } catch (const script::Stop& stop) {
        violated("a wait stopped", stop.message);
    }
    env.display->setUser({});
    Runtime::instance().closeAll();
    return 0;
}
