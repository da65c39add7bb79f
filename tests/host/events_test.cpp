// Events: the open sequence, where mouse and key events go, and the runtime's default
// processing of clicks and keys, with and without disableDefault.
#include <functional>
#include <string>
#include <vector>

#include "host_fixture.hpp"

namespace qx::test {
namespace {

class EventsTest : public RuntimeTest {
protected:
    // Logs "EVENT RECEIVER <- TARGET" whenever `o` receives `event`.
    void logOn(UIObject o, EventName event) {
        o.on(event, [this, event](UIObject self, Event& e) {
            note(std::string(event.name()) + " " + self.name() + " <- " + e.target().name());
        });
    }
};

TEST_F(EventsTest, OpenRunsEachObjectsPreFilterThenItsOwnOpenAndTheFormLast) {
    Form form;
    ASSERT_TRUE(openForm(form, design({
        designRow(ObjectClass::Page, "", "", {0, 0, 1000, 1000}),
        designRow(ObjectClass::Box, "A", "#PAGE2", {0, 0, 500, 500}),
        designRow(ObjectClass::Text, "B", "A", {0, 0, 100, 100}),
        designRow(ObjectClass::Text, "C", "#PAGE2", {600, 0, 100, 100}),
    }), [this](UIObject f) {
        const Handler logOpen = [this](UIObject self, Event& e) {
            note(std::string(e.isPreFilter() ? "pre " : "own ") + self.name() + " <- " + e.target().name());
        };
        f.on("open", logOpen);
        for (const char* name : {"#PAGE2", "A", "B"}) f[name].on("open", logOpen);
    }));
    const std::vector<std::string> expected = {
        "pre Test_Form <- #PAGE2", "own #PAGE2 <- #PAGE2", "pre Test_Form <- A", "own A <- A",
        "pre Test_Form <- B",      "own B <- B",           "pre Test_Form <- C", "own Test_Form <- Test_Form",
    };
    EXPECT_EQ(log, expected);
}

TEST_F(EventsTest, MouseEventsGoToTheTopmostVisibleObjectAndBubbleToTheFirstHandler) {
    Form form;
    ASSERT_TRUE(openForm(form, design({
        designRow(ObjectClass::Page, "", "", {0, 0, 6000, 4000}),
        designRow(ObjectClass::Box, "Panel", "#PAGE2", {100, 100, 2000, 1000}),
        designRow(ObjectClass::Text, "Label", "Panel", {100, 100, 800, 300}),     // page 200..1000 x 200..500
        designRow(ObjectClass::Box, "Cover", "Panel", {600, 100, 800, 300}),      // page 700..1500, over Label
        designRow(ObjectClass::Box, "Hidden", "Panel", {100, 500, 800, 300}),     // page 200..1000 x 600..900
        designRow(ObjectClass::Box, "Bare", "#PAGE2", {3000, 100, 1000, 1000}),
    }), [this](UIObject f) {
        for (EventKind e : {EventKind::MouseDown, EventKind::MouseUp, EventKind::MouseDouble}) logOn(f["Panel"], e);
        logOn(f["Cover"], "mouseDown");
        logOn(f["Hidden"], "mouseDown");
        logOn(f, "mouseDown");
        logOn(f, "mouseUp");
    }));
    form["Hidden"].setVisible(false);

    struct Case {
        const char* where;
        Point press, release;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"label: bubbles to its box", {300, 300}, {300, 300},
         {"mouseDown Panel <- Label", "mouseUp Panel <- Label"}},
        {"overlap: the later object is on top", {800, 300}, {800, 300},
         {"mouseDown Cover <- Cover", "mouseUp Panel <- Cover"}},
        {"hidden object: the one beneath gets it", {300, 700}, {300, 700},
         {"mouseDown Panel <- Panel", "mouseUp Panel <- Panel"}},
        {"no handler up to the form", {3500, 500}, {3500, 500},
         {"mouseDown Test_Form <- Bare", "mouseUp Test_Form <- Bare"}},
        {"bare page", {5000, 3000}, {5000, 3000},
         {"mouseDown Test_Form <- #PAGE2", "mouseUp Test_Form <- #PAGE2"}},
        {"the release goes where the press went", {300, 300}, {3500, 500},
         {"mouseDown Panel <- Label", "mouseUp Panel <- Label"}},
        {"and the other way round", {3500, 500}, {300, 300},
         {"mouseDown Test_Form <- Bare", "mouseUp Test_Form <- Bare"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        log.clear();
        input::mousePress(form, c.press);
        input::mouseRelease(form, c.release);
        EXPECT_EQ(log, c.expected);
    }

    // A double click: the second press arrives as mouseDouble, routed the same way.
    log.clear();
    input::mousePress(form, {300, 300});
    input::mouseRelease(form, {300, 300});
    input::mousePress(form, {300, 300}, true);
    input::mouseRelease(form, {300, 300});
    EXPECT_EQ(log, (std::vector<std::string>{"mouseDown Panel <- Label", "mouseUp Panel <- Label",
                                             "mouseDouble Panel <- Label", "mouseUp Panel <- Label"}));

    // Shown again, the object on top receives the press.
    form["Hidden"].setVisible(true);
    log.clear();
    input::mousePress(form, {300, 700});
    EXPECT_EQ(log, std::vector<std::string>{"mouseDown Hidden <- Hidden"});
    input::mouseRelease(form, {300, 700});
}

TEST_F(EventsTest, MouseEventsCarryThePagePoint) {
    Form form;
    Point seen{-1, -1};
    ASSERT_TRUE(openForm(form, design({
        designRow(ObjectClass::Page, "", "", {0, 0, 4000, 4000}),
        designRow(ObjectClass::Box, "Outer", "#PAGE2", {1000, 1000, 2000, 2000}),
        designRow(ObjectClass::Box, "Inner", "Outer", {500, 500, 1000, 1000}),
    }), [&seen](UIObject f) {
        f["Outer"].on("mouseDown", [&seen](UIObject, Event& e) { seen = e.location(); });
    }));
    EXPECT_EQ(form["Inner"].pagePosition(), Point(1500, 1500));
    input::mousePress(form, {1600, 1700});
    input::mouseRelease(form, {1600, 1700});
    EXPECT_EQ(seen, Point(1600, 1700));
    EXPECT_EQ(input::hitTest(form, {1600, 1700}), form["Inner"]);
    EXPECT_EQ(input::hitTest(form, {1100, 1100}), form["Outer"]);
}

TEST_F(EventsTest, KeysGoToTheFocusedObjectAndStopAtTheFirstHandler) {
    // Which objects on the way from the focused list out to the form have a key handler, and
    // which of them must receive the key.
    struct Case {
        std::vector<const char*> handlers;
        const char* receiver;
    };
    const Case cases[] = {
        {{"theList", "Field", "Group", "#PAGE2", "Test_Form"}, "theList"},
        {{"Field", "Group", "Test_Form"}, "Field"},
        {{"Group", "#PAGE2"}, "Group"},
        {{"#PAGE2"}, "#PAGE2"},
        {{"Test_Form"}, "Test_Form"},
        {{}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.receiver ? c.receiver : "nobody");
        log.clear();
        Form form;
        ASSERT_TRUE(openForm(form, design({
            designRow(ObjectClass::Page, "", "", {0, 0, 4000, 4000}),
            designRow(ObjectClass::Group, "Group", "#PAGE2", {100, 100, 3000, 3000}),
            designRow(ObjectClass::Field, "Field", "Group", {100, 100, 2000, 1000}, true),
            designRow(ObjectClass::List, "theList", "Field", {0, 0, 2000, 960}, true),
        }), [&](UIObject f) {
            for (const char* name : c.handlers)
                f.find(name).on("keyPhysical", [this](UIObject self, Event& e) {
                    note(self.name() + " " + e.vChar() + " <- " + e.target().name());
                });
        }));
        ASSERT_EQ(form.focusObject(), form["theList"]);
        input::key(form, "VK_X");
        if (c.receiver)
            EXPECT_EQ(log, std::vector<std::string>{std::string(c.receiver) + " VK_X <- theList"});
        else
            EXPECT_TRUE(log.empty());
        form.close();
    }
}

// A form for the default processing: two list fields, two push buttons that take the focus, one
// that does not, a hidden one, and a plain box. Every push is logged.
class DefaultsTest : public EventsTest {
public:  // the cases of a table reach the fixture through a reference
    Form form;
    Attach extra;  // more handlers, for a test's own purpose

    void open() {
        ASSERT_TRUE(openForm(form, design({
            designRow(ObjectClass::Page, "", "", {0, 0, 6000, 4000}),
            designRow(ObjectClass::Field, "Names", "#PAGE2", {100, 100, 2000, 1000}, true),
            designRow(ObjectClass::List, "theList", "Names", {0, 0, 2000, 960}, true),
            designRow(ObjectClass::Field, "Other", "#PAGE2", {2200, 100, 2000, 1000}, true),
            designRow(ObjectClass::List, "theList", "Other", {0, 0, 2000, 960}, true),
            designRow(ObjectClass::Button, "Fill", "#PAGE2", {100, 1300, 1000, 400}),
            designRow(ObjectClass::Text, "Fill_Text", "Fill", {100, 100, 800, 200}),
            designRow(ObjectClass::Button, "ok_button", "#PAGE2", {1300, 1300, 1000, 400}, true),
            designRow(ObjectClass::Text, "button_text", "ok_button", {100, 100, 800, 200}),
            designRow(ObjectClass::Button, "cancel_button", "#PAGE2", {2500, 1300, 1000, 400}, true),
            designRow(ObjectClass::Button, "Hidden_Button", "#PAGE2", {3700, 1300, 1000, 400}, true),
            designRow(ObjectClass::Box, "Plain", "#PAGE2", {100, 2000, 1000, 400}),
        }), [this](UIObject f) {
            for (const char* b : {"Fill", "ok_button", "cancel_button", "Hidden_Button"})
                f[b].on("pushButton", [this](UIObject self, Event&) { note("push " + self.name()); });
            if (extra) extra(f);
        }));
        form["Hidden_Button"].setVisible(false);
        fill(names(), {"apple", "banana", "cherry"});
        fill(other(), {"xray", "yankee", "zulu"});
    }

    UIObject names() { return form["Names.theList"]; }
    UIObject other() { return form["Other.theList"]; }
    // The field or button that holds the focus, as a user would name it.
    std::string focusName() {
        UIObject f = form.focusObject();
        if (f.objectClass() == ObjectClass::List) f = f.container();
        return f.name();
    }
};

TEST_F(DefaultsTest, AClickMovesTheFocusOnlyOntoWhatCanTakeIt) {
    open();
    ASSERT_EQ(form.focusObject(), names());  // the first tab stop, inside its list field

    click(form, form["Fill"]);  // a push button that cannot take the focus
    EXPECT_EQ(focusName(), "Names");
    click(form, form["Plain"]);
    EXPECT_EQ(focusName(), "Names");
    click(form, form["ok_button.button_text"]);  // its caption: the button takes the focus
    EXPECT_EQ(focusName(), "ok_button");
    click(form, form["Plain"]);
    EXPECT_EQ(focusName(), "ok_button");
    click(form, other(), 2);
    EXPECT_EQ(form.focusObject(), other());  // into the list object itself
    EXPECT_EQ(log, (std::vector<std::string>{"push Fill", "push ok_button"}));
}

TEST_F(DefaultsTest, AClickOnAListItemMakesItCurrentAfterTheFocusMoves) {
    extra = [this](UIObject f) {
        // As the two-list dialog does: the field that loses the focus drops its current item.
        f["Names"].on("removeFocus", [this](UIObject self, Event&) {
            note("removeFocus Names, selection " + std::to_string(self["theList"].listSelection()));
            self["theList"].setListSelection(0);
        });
        f["Other"].on("setFocus", [this](UIObject self, Event&) {
            note("setFocus Other, selection " + std::to_string(self["theList"].listSelection()));
        });
    };
    open();
    click(form, names(), 2);
    EXPECT_EQ(names().listSelection(), 2);
    click(form, other(), 3);
    EXPECT_EQ(log, (std::vector<std::string>{"removeFocus Names, selection 2",
                                             "setFocus Other, selection 0"}));
    EXPECT_EQ(other().listSelection(), 3);
    EXPECT_EQ(other().value(), "zulu");
    EXPECT_EQ(names().listSelection(), 0);

    // A click below the last item moves the focus but makes no item current.
    other().setListSelection(0);
    input::mousePress(form, {2300, 100 + 3 * kListItemHeight + 100});
    input::mouseRelease(form, {2300, 100 + 3 * kListItemHeight + 100});
    EXPECT_EQ(other().listSelection(), 0);
}

TEST_F(DefaultsTest, TheSecondPressOfADoubleClickDoesNotSelectAgain) {
    extra = [this](UIObject f) {
        f["Names"].on("mouseDown", [this](UIObject, Event&) { note("mouseDown"); });
        // What a double-click handler may do: change the list under the pointer.
        f["Names"].on("mouseDouble", [this](UIObject self, Event&) {
            note("mouseDouble, selection " + std::to_string(self["theList"].listSelection()));
            self["theList"].setListSelection(1);
        });
    };
    open();
    click(form, form["ok_button"]);
    doubleClick(form, names(), 3);
    EXPECT_EQ(log, (std::vector<std::string>{"push ok_button", "mouseDown", "mouseDouble, selection 3"}));
    EXPECT_EQ(names().listSelection(), 1);
    EXPECT_EQ(form.focusObject(), names());
}

TEST_F(DefaultsTest, PushButtonComesOnTheReleaseOverTheArmedButton) {
    open();
    struct Case {
        const char* press;
        const char* release;
        bool pushed;
    };
    const Case cases[] = {
        {"Fill", "Fill", true},
        {"Fill_Text", "Fill", true},  // a press on the caption arms the button around it
        {"Fill", "Fill_Text", true},
        {"Fill", "Plain", false},     // dragged off before the release
        {"Plain", "Fill", false},     // never armed
        {"Fill", "ok_button", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.press) + " -> " + c.release);
        log.clear();
        input::mousePress(form, centre(form[c.press]));
        const bool armed = form.pressedObject() == form["Fill"];
        EXPECT_EQ(armed, std::string(c.press) != "Plain");
        input::mouseRelease(form, centre(form[c.release]));
        EXPECT_FALSE(form.pressedObject().isValid());
        EXPECT_EQ(log, c.pushed ? std::vector<std::string>{"push Fill"} : std::vector<std::string>{});
    }
}

TEST_F(DefaultsTest, TabAndShiftTabCycleTheVisibleTabStopsInDesignOrder) {
    open();
    const std::vector<std::string> forwards = {"Other", "ok_button", "cancel_button", "Names", "Other"};
    for (const std::string& expected : forwards) {
        input::key(form, "VK_TAB");
        EXPECT_EQ(focusName(), expected);
    }
    EXPECT_EQ(form.focusObject(), other());  // a list field's stop puts the focus into its list
    const std::vector<std::string> backwards = {"Names", "cancel_button", "ok_button", "Other", "Names"};
    for (const std::string& expected : backwards) {
        input::key(form, "VK_TAB", {.shift = true});
        EXPECT_EQ(focusName(), expected);
    }
}

TEST_F(DefaultsTest, SpaceAndEnterPushTheFocusedPushButton) {
    open();
    form["ok_button"].moveTo();
    input::key(form, "VK_SPACE");
    input::key(form, "VK_RETURN");
    input::key(form, "VK_A");
    input::key(form, "VK_INSERT");
    form["cancel_button"].moveTo();
    input::key(form, "VK_RETURN");
    names().setListSelection(1);
    form["Names"].moveTo();
    input::key(form, "VK_RETURN");
    input::key(form, "VK_SPACE");
    EXPECT_EQ(log, (std::vector<std::string>{"push ok_button", "push ok_button", "push cancel_button"}));
    EXPECT_EQ(names().listSelection(), 1);
}

TEST_F(DefaultsTest, ListKeysMoveTheCurrentItem) {
    open();
    // Ten items, four of them in view.
    fill(names(), {"apple", "banana", "blueberry", "cherry", "date", "elder", "fig", "grape", "apricot",
                   "kiwi"});
    struct Case {
        LongInt from;
        const char* key;
        LongInt to;
    };
    const Case cases[] = {
        {0, "VK_DOWN", 1},  {4, "VK_DOWN", 5},   {10, "VK_DOWN", 10},
        {0, "VK_UP", 1},    {5, "VK_UP", 4},     {1, "VK_UP", 1},
        {6, "VK_HOME", 1},  {0, "VK_END", 10},   {3, "VK_END", 10},
        {7, "VK_PRIOR", 3}, {2, "VK_PRIOR", 1},  {0, "VK_PRIOR", 1},
        {2, "VK_NEXT", 6},  {9, "VK_NEXT", 10},
        // A letter after a pause moves to the next item that starts with it, wrapping round.
        {0, "VK_B", 2},     {2, "VK_B", 3},      {3, "VK_B", 2},
        {1, "VK_A", 9},     {9, "VK_A", 1},      {4, "VK_K", 10},
        {4, "VK_Z", 4},     {4, "VK_LEFT", 4},   {4, "VK_INSERT", 4},
    };
    form["Names"].moveTo();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " " + c.key);
        pause(std::chrono::seconds(2));
        names().setListSelection(c.from);
        input::key(form, c.key);
        EXPECT_EQ(names().listSelection(), c.to);
        // Every key leaves the current item in view.
        if (c.to > 0) {
            const LongInt top = view::listTopRow(names());
            EXPECT_TRUE(c.to - 1 >= top && c.to - 1 < top + view::listVisibleRows(names())) << "top row " << top;
        }
    }
    // Keys move nothing in an empty list.
    names().setListCount(0);
    input::key(form, "VK_DOWN");
    EXPECT_EQ(names().listSelection(), 0);
}

// Type-ahead: keys typed less than a second apart build a prefix. Each step is the pause before
// a key (in milliseconds), the key, and the item current afterwards.
TEST_F(DefaultsTest, TypedKeysSearchByPrefix) {
    struct Step {
        int pauseMs;
        const char* key;
        const char* current;
    };
    struct Case {
        const char* what;
        std::vector<String> items;
        LongInt from;
        std::vector<Step> steps;
    };
    const std::vector<String> numbers = [] {
        std::vector<String> v;
        for (int i = 1; i <= 20; ++i) v.push_back(std::to_string(i));
        return v;
    }();
    const Case cases[] = {
        {"a prefix, not the last key alone", numbers, 0, {{0, "VK_1", "1"}, {0, "VK_2", "12"}}},
        {"a pause starts a new prefix", numbers, 0, {{0, "VK_1", "1"}, {1500, "VK_2", "2"}}},
        {"less than a second is no pause", numbers, 0, {{0, "VK_1", "1"}, {999, "VK_2", "12"}}},
        {"a pause of exactly a second is none", numbers, 0, {{0, "VK_1", "1"}, {1000, "VK_2", "12"}}},
        {"a longer prefix may stay on the current item", {"Alpha", "Alps", "Beta"}, 0,
         {{0, "VK_A", "Alpha"}, {0, "VK_L", "Alpha"}, {0, "VK_P", "Alpha"}, {0, "VK_S", "Alps"}}},
        {"case-blind, shift or not", {"apple", "Banana", "cherry"}, 0, {{0, "VK_B", "Banana"}, {0, "VK_A", "Banana"}}},
        {"from the current item onwards, wrapping", {"b1", "a1", "b2", "a2"}, 3,
         {{0, "VK_A", "a2"}, {0, "VK_2", "a2"}, {2000, "VK_A", "a1"}}},
        {"the same key steps through its items", {"1", "10", "11", "2"}, 0,
         {{0, "VK_1", "1"}, {0, "VK_1", "10"}, {0, "VK_1", "11"}, {0, "VK_1", "1"}}},
        {"no match leaves the item, and the prefix grows", {"cat", "cow"}, 1,
         {{0, "VK_C", "cow"}, {0, "VK_X", "cow"}, {0, "VK_A", "cow"}, {2000, "VK_C", "cat"}}},
        {"a space is typed too", {"New York", "Newark", "New Zealand"}, 0,
         {{0, "VK_N", "New York"}, {0, "VK_E", "New York"}, {0, "VK_W", "New York"}, {0, "VK_SPACE", "New York"},
          {0, "VK_Z", "New Zealand"}}},
        {"another key ends the word", {"ab", "b", "ba"}, 0,
         {{0, "VK_A", "ab"}, {0, "VK_DOWN", "b"}, {0, "VK_B", "ba"}}},
    };
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pause(std::chrono::seconds(10));
        fill(names(), c.items);
        names().setListSelection(c.from);
        form["Names"].moveTo();
        for (const Step& s : c.steps) {
            pause(std::chrono::milliseconds(s.pauseMs));
            input::key(form, s.key, Modifiers{std::string_view(s.key) == "VK_B", false, false});
            EXPECT_EQ(names().listValue(), s.current) << "after " << s.key;
        }
    }
}

TEST_F(DefaultsTest, EachListTypesItsOwnPrefix) {
    open();
    fill(names(), {"ab", "b"});
    fill(other(), {"ba", "bb"});
    form["Names"].moveTo();
    input::key(form, "VK_A");
    form["Other"].moveTo();
    input::key(form, "VK_B");
    EXPECT_EQ(other().listValue(), "ba");  // not the prefix "ab" of the other list
}

// Ctrl or Alt with a key is a command, never a typed character.
TEST_F(DefaultsTest, ModifiedKeysTypeNothing) {
    open();
    form["Names"].moveTo();
    input::key(form, "VK_C", Modifiers{false, true, false});
    input::key(form, "VK_C", Modifiers{false, false, true});
    EXPECT_EQ(names().listSelection(), 0);
}

// disableDefault in a handler on the event's way stops the runtime's own processing; the same
// action without it shows what that processing would have done.
TEST_F(DefaultsTest, DisableDefaultStopsTheRuntimesOwnProcessing) {
    struct Case {
        const char* object;
        EventName event;
        std::function<void(DefaultsTest&)> setUp;
        std::function<void(DefaultsTest&)> act;
    };
    const std::vector<Case> cases = {
        {"Fill", "mouseDown", {}, [](DefaultsTest& t) { click(t.form, t.form["Fill"]); }},
        {"Fill", "mouseUp", {}, [](DefaultsTest& t) { click(t.form, t.form["Fill"]); }},
        {"Names", "mouseDown", [](DefaultsTest& t) { t.form["ok_button"].moveTo(); },
         [](DefaultsTest& t) { click(t.form, t.names(), 2); }},
        {"Names.theList", "keyPhysical", {}, [](DefaultsTest& t) { input::key(t.form, "VK_DOWN"); }},
        {"#PAGE2", "keyPhysical", {}, [](DefaultsTest& t) { input::key(t.form, "VK_TAB"); }},
        {"Test_Form", "keyPhysical", [](DefaultsTest& t) { t.form["ok_button"].moveTo(); },
         [](DefaultsTest& t) { input::key(t.form, "VK_SPACE"); }},
    };
    auto snapshot = [](DefaultsTest& t) {
        return t.focusName() + " | selection " + std::to_string(t.names().listSelection()) + " | " +
               std::to_string(t.log.size()) + " pushes";
    };
    for (const Case& c : cases) {
        for (const bool disable : {false, true}) {
            SCOPED_TRACE(std::string(c.object) + " " + std::string(c.event.name()) + (disable ? " disabled" : " enabled"));
            log.clear();
            extra = [&](UIObject f) {
                f.find(c.object).on(c.event, [disable](UIObject, Event& e) {
                    if (disable) e.disableDefault();
                });
            };
            open();
            if (c.setUp) c.setUp(*this);
            const std::string before = snapshot(*this);
            c.act(*this);
            if (disable)
                EXPECT_EQ(snapshot(*this), before);
            else
                EXPECT_NE(snapshot(*this), before);
            form.close();
        }
    }
}

// Scrolling is input: the scroll event goes from the list outwards with the top row it asks for,
// kept within what can be scrolled (ten items, four rows in view: tops 0 to 6), and the list then
// scrolls there unless the handler disabled it. A list whose items all fit gets no scroll.
TEST_F(EventsTest, AScrollAsksForARowWithinReachAndTheListScrollsThereUnlessHeldBack) {
    Form form;
    bool hold = false;
    ASSERT_TRUE(openForm(form, design({
        designRow(ObjectClass::Page, "", "", {0, 0, 4000, 4000}),
        designRow(ObjectClass::Field, "Names", "#PAGE2", {100, 100, 2000, 1000}, true),
        designRow(ObjectClass::List, "theList", "Names", {0, 0, 1800, 4 * kListItemHeight}, true),
    }), [this, &hold](UIObject f) {
        f["Names"].on("scroll", [this, &hold](UIObject self, Event& e) {
            note("scroll " + self.name() + " <- " + e.target().name() + " to " + std::to_string(e.scrollRow()));
            if (hold) e.disableDefault();
        });
    }));
    UIObject list = form["Names.theList"];
    fill(list, {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"});
    struct Case {
        LongInt top;  // before
        input::Scroll by;
        LongInt n;
        LongInt row;  // asked for, and shown afterwards
    };
    const Case cases[] = {
        {0, input::Scroll::Rows, 2, 2},    {2, input::Scroll::Rows, -1, 1},  {0, input::Scroll::Rows, -3, 0},
        {5, input::Scroll::Rows, 3, 6},    {1, input::Scroll::Pages, 1, 5},  {5, input::Scroll::Pages, -1, 1},
        {0, input::Scroll::Pages, 1'000'000'000, 6}, {3, input::Scroll::ToRow, 0, 0}, {0, input::Scroll::ToRow, 4, 4},
        {0, input::Scroll::ToRow, 99, 6},  {6, input::Scroll::Rows, 0, 6},
    };
    for (const bool held : {false, true}) {
        hold = held;
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "from " << c.top << " by " << static_cast<int>(c.by) << " " << c.n
                                            << (held ? " held back" : ""));
            list.setScroll({7, c.top * kListItemHeight});
            log.clear();
            input::scroll(list, c.by, c.n);
            EXPECT_EQ(log, (std::vector<std::string>{"scroll Names <- theList to " + std::to_string(c.row)}));
            EXPECT_EQ(list.scroll(), Point(7, (held ? c.top : c.row) * kListItemHeight));
        }
    }
    hold = false;
    list.setListCount(4);
    list.setScroll({0, 0});
    log.clear();
    input::scroll(list, input::Scroll::Rows, 1);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(list.scroll(), Point(0, 0));
}

}  // namespace
}  // namespace qx::test
