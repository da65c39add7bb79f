// Keyboard mode in the runtime: the default button, shortcuts, objects that take the focus in the
// mode only, the design's tab order, and a new look for every open form when the mode changes.
#include <string>
#include <vector>

#include "host_fixture.hpp"
#include "qx/display.hpp"

namespace qx::test {
namespace {

class KeyboardTest : public RuntimeTest {
protected:
    void TearDown() override {
        Runtime::instance().setKeyboardMode(false);
        Runtime::instance().setScreenReaderRunning(false);
        Runtime::instance().setLook(DisplayLook::Design);
        Runtime::instance().setUserLook(std::nullopt);
        RuntimeTest::TearDown();
    }

    // A list field, OK (the default button) and Cancel, which take the focus; a command button
    // with a shortcut, one more that is hidden, and one that takes the focus in keyboard mode
    // only. Every push is logged by the button's name.
    void open(std::vector<std::string> tabOrder = {}) {
        std::vector<DesignRow> rows = {
            designRow(ObjectClass::Page, "", "", {0, 0, 6000, 4000}),
            designRow(ObjectClass::Field, "Items", "#PAGE2", {100, 100, 2000, 1000}, true),
            designRow(ObjectClass::List, "theList", "Items", {0, 0, 2000, 960}, true),
            designRow(ObjectClass::Button, "ok_button", "#PAGE2", {100, 2000, 1000, 400}, true),
            designRow(ObjectClass::Button, "cancel_button", "#PAGE2", {1300, 2000, 1000, 400}, true),
            designRow(ObjectClass::Button, "Go", "#PAGE2", {2500, 2000, 1000, 400}),
            designRow(ObjectClass::Text, "caption", "Go", {0, 0, 1000, 400}, false, "Go on"),
            designRow(ObjectClass::Button, "Hidden", "#PAGE2", {3700, 2000, 1000, 400}),
            designRow(ObjectClass::Button, "Extra", "#PAGE2", {100, 3000, 1000, 400}),
        };
        rows[3].defaultButton = true;
        rows[5].shortcut = 'g';
        rows[7].shortcut = 'H';
        rows[7].visible = false;
        rows[8].keyboardFocus = true;
        FormDesign d = design(std::move(rows));
        d.tabOrder = std::move(tabOrder);
        ASSERT_TRUE(openForm(form, d, [this](UIObject f) {
            for (const char* name : {"ok_button", "cancel_button", "Go", "Hidden", "Extra"})
                f[name].on("pushButton", [this, name](UIObject, Event&) { note(name); });
        }));
        fill(form["theList"], {"a", "b"});
    }

    std::vector<std::string> tabStops() {
        std::vector<std::string> names;
        for (const UIObject& o : form.tabStops()) names.push_back(o.name());
        return names;
    }

    Form form;
};

TEST_F(KeyboardTest, KeysPushTheDefaultButtonAndShortcutsOnlyInKeyboardMode) {
    struct Case {
        const char* what;
        bool keyboardMode;
        const char* focus;
        const char* key;
        Modifiers modifiers;
        std::vector<std::string> pushed;
    };
    const Modifiers alt{.alt = true};
    const Case cases[] = {
        {"Enter in a list, mode off", false, "Items", "VK_RETURN", {}, {}},
        {"Enter in a list pushes the default button", true, "Items", "VK_RETURN", {}, {"ok_button"}},
        {"Enter on another button pushes that one", true, "cancel_button", "VK_RETURN", {}, {"cancel_button"}},
        {"Space in a list types, it pushes nothing", true, "Items", "VK_SPACE", {}, {}},
        {"a shortcut, mode off", false, "Items", "VK_G", alt, {}},
        {"a shortcut, in either case", true, "Items", "VK_G", alt, {"Go"}},
        {"a shortcut from a focused button", true, "ok_button", "VK_G", alt, {"Go"}},
        {"the letter without Alt types", true, "Items", "VK_G", {}, {}},
        {"Ctrl with Alt is no shortcut", true, "Items", "VK_G", {.ctrl = true, .alt = true}, {}},
        {"a hidden button's shortcut", true, "Items", "VK_H", alt, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Runtime::instance().setKeyboardMode(c.keyboardMode);
        open();
        form[c.focus].moveTo();
        log.clear();
        input::key(form, c.key, c.modifiers);
        EXPECT_EQ(log, c.pushed);
        // A command pushed by its shortcut leaves the focus where it was.
        EXPECT_EQ(form.focusObject().name(), std::string(c.focus) == "Items" ? "theList" : c.focus);
        form.close();
    }
}

TEST_F(KeyboardTest, SomeObjectsTakeTheFocusInKeyboardModeOnlyAndTabFollowsTheDesignsOrder) {
    open();
    EXPECT_FALSE(form["Extra"].canFocus());
    EXPECT_EQ(tabStops(), (std::vector<std::string>{"Items", "ok_button", "cancel_button"}));
    // A click on it leaves the focus where it was, as on any object that cannot take it.
    click(form, form["Extra"]);
    EXPECT_EQ(form.focusObject().name(), "theList");

    Runtime::instance().setKeyboardMode(true);
    EXPECT_TRUE(form["Extra"].canFocus());
    EXPECT_EQ(tabStops(), (std::vector<std::string>{"Items", "ok_button", "cancel_button", "Extra"}));
    input::key(form, "VK_TAB", {.shift = true});
    EXPECT_EQ(form.focusObject().name(), "Extra");
    form.close();

    // Stops the design puts in an order come first, in it; the others follow in design order.
    open({"Extra", "cancel_button"});
    EXPECT_EQ(tabStops(), (std::vector<std::string>{"Extra", "cancel_button", "Items", "ok_button"}));
    EXPECT_EQ(form.focusObject().name(), "Extra");
    form.close();

    Form unknown;
    FormDesign d = design({designRow(ObjectClass::Page, "", "", {0, 0, 100, 100})});
    d.tabOrder = {"Nowhere"};
    const OpenResult r = openForm(unknown, d);
    EXPECT_FALSE(r);
    EXPECT_NE(r.why.find("'Nowhere'"), std::string::npos) << r.why;
}

TEST_F(KeyboardTest, ChangingTheModeRepaintsEveryFormAndShowsTheShortcut) {
    open();
    display().paintPending();
    ASSERT_FALSE(view::isDirty(form));
    const UIObject caption = form["Go.caption"];
    EXPECT_EQ(view::shortcutMark(caption), std::string::npos);
    EXPECT_FALSE(view::showsFocus());

    // A screen reader that starts is enough: the application has not asked.
    Runtime::instance().setScreenReaderRunning(true);
    EXPECT_TRUE(Runtime::instance().keyboardMode());
    EXPECT_TRUE(view::isDirty(form));
    EXPECT_EQ(view::shortcutMark(caption), 0u);
    EXPECT_TRUE(view::showsFocus());
    display().paintPending();

    // Asked for twice, it is no new change; off only once every source has let go.
    Runtime::instance().setKeyboardMode(true);
    EXPECT_FALSE(view::isDirty(form));
    Runtime::instance().setScreenReaderRunning(false);
    EXPECT_TRUE(Runtime::instance().keyboardMode());
    Runtime::instance().setKeyboardMode(false);
    EXPECT_FALSE(Runtime::instance().keyboardMode());
    EXPECT_TRUE(view::isDirty(form));
}

// The platform look marks the focus as keyboard mode does, without the mode's keys and shortcuts,
// and the user's choice of look holds whatever the application chooses.
TEST_F(KeyboardTest, ThePlatformLookShowsTheFocusAndTheUsersChoiceOfLookWins) {
    Runtime& rt = Runtime::instance();
    open();
    display().paintPending();
    const UIObject caption = form["Go.caption"];
    EXPECT_EQ(rt.look(), DisplayLook::Design);
    EXPECT_FALSE(view::showsFocus());

    rt.setLook(DisplayLook::Platform);
    EXPECT_EQ(rt.look(), DisplayLook::Platform);
    EXPECT_TRUE(view::isDirty(form));
    EXPECT_TRUE(view::showsFocus());
    EXPECT_FALSE(rt.keyboardMode());
    EXPECT_EQ(view::shortcutMark(caption), std::string::npos);
    display().paintPending();
    // The object that loses the focus shows again, without its focus mark.
    const UIObject list = form["theList"];
    ASSERT_EQ(form.focusObject(), list);
    form["ok_button"].moveTo();
    EXPECT_EQ(view::changedObjects(form), (std::vector<UIObject>{list, form["ok_button"]}));
    display().paintPending();

    rt.setUserLook(DisplayLook::Design);
    EXPECT_EQ(rt.look(), DisplayLook::Design);
    EXPECT_TRUE(view::isDirty(form));
    display().paintPending();
    rt.setLook(DisplayLook::Platform);
    EXPECT_EQ(rt.look(), DisplayLook::Design);
    EXPECT_FALSE(view::isDirty(form));
    // Once the user lets go, the application's choice holds.
    rt.setUserLook(std::nullopt);
    EXPECT_EQ(rt.look(), DisplayLook::Platform);
    EXPECT_TRUE(view::isDirty(form));
}

}  // namespace
}  // namespace qx::test
