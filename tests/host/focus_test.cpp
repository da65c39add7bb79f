// Focus moves: which objects receive removeFocus and setFocus, in which order, and what `focus`
// reads while they run.
#include <functional>
#include <string>
#include <vector>

#include "host_fixture.hpp"

namespace qx::test {
namespace {

// Two list fields in groups of their own, two push buttons that take the focus and a box that
// does not. Every object on the way logs its focus events under its label; setFocus also logs
// whether the object reads `focus` as TRUE while it runs.
class FocusTest : public RuntimeTest {
public:  // the steps of a table reach the fixture through a reference
    Form form;
    Attach extra;

    void open() {
        ASSERT_TRUE(openForm(form, design({
            designRow(ObjectClass::Page, "", "", {0, 0, 6000, 4000}),
            designRow(ObjectClass::Group, "G1", "#PAGE2", {0, 0, 2400, 1400}),
            designRow(ObjectClass::Field, "A", "G1", {100, 100, 2000, 1000}, true),
            designRow(ObjectClass::List, "theList", "A", {0, 0, 2000, 960}, true),
            designRow(ObjectClass::Group, "G2", "#PAGE2", {2600, 0, 2400, 1400}),
            designRow(ObjectClass::Field, "B", "G2", {100, 100, 2000, 1000}, true),
            designRow(ObjectClass::List, "theList", "B", {0, 0, 2000, 960}, true),
            designRow(ObjectClass::Button, "OK", "#PAGE2", {100, 2000, 1000, 400}, true),
            designRow(ObjectClass::Text, "button_text", "OK", {100, 100, 800, 200}),
            designRow(ObjectClass::Button, "Cancel", "#PAGE2", {1300, 2000, 1000, 400}, true),
            designRow(ObjectClass::Box, "Img", "#PAGE2", {2500, 2000, 1000, 400}),
        }), [this](UIObject f) {
            const std::pair<const char*, const char*> labelled[] = {
                {"#PAGE2", "page"}, {"G1", "G1"}, {"A", "A"}, {"A.theList", "A.list"},
                {"G2", "G2"}, {"B", "B"}, {"B.theList", "B.list"}, {"OK", "OK"},
                {"Cancel", "Cancel"}, {"Img", "Img"},
            };
            for (auto [path, label] : labelled) {
                const std::string name = label;
                f.find(path).on("setFocus", [this, name](UIObject self, Event&) {
                    note("set " + name + (self.focus() ? "" : " (focus FALSE)"));
                });
                f.find(path).on("removeFocus", [this, name](UIObject, Event&) { note("remove " + name); });
            }
            if (extra) extra(f);
        }));
        fill(form["A.theList"], {"a1", "a2"});
        fill(form["B.theList"], {"b1", "b2"});
    }
};

TEST_F(FocusTest, LosersHearFirstInnermostFirstThenGainersOutermostFirst) {
    open();
    // The initial focus goes to the first tab stop; everything around it gains the focus.
    EXPECT_EQ(log, (std::vector<std::string>{"set page", "set G1", "set A", "set A.list"}));

    struct Step {
        const char* what;
        std::function<void(FocusTest&)> act;
        std::vector<std::string> expected;
    };
    auto moveTo = [](const char* path) { return [path](FocusTest& t) { t.form[path].moveTo(); }; };
    auto clickOn = [](const char* path, LongInt item = 0) {
        return [path, item](FocusTest& t) { click(t.form, t.form[path], item); };
    };
    const std::vector<Step> steps = {
        {"list field to list field", moveTo("B"),
         {"remove A.list", "remove A", "remove G1", "set G2", "set B", "set B.list"}},
        {"list field to button", moveTo("OK"), {"remove B.list", "remove B", "remove G2", "set OK"}},
        {"button to button", moveTo("Cancel"), {"remove OK", "set Cancel"}},
        {"moveTo the holder again runs its setFocus only", moveTo("Cancel"), {"set Cancel"}},
        {"a click on the holder sends nothing", clickOn("Cancel"), {}},
        {"a click on what cannot take the focus sends nothing", clickOn("Img"), {}},
        {"a click on a caption moves the focus to its button", clickOn("OK.button_text"),
         {"remove Cancel", "set OK"}},
        {"a click into a list", clickOn("A.theList", 2), {"remove OK", "set G1", "set A", "set A.list"}},
        {"a click on another item of the focused list", clickOn("A.theList", 1), {}},
        {"moveTo the list field that holds the focus", moveTo("A"), {"set A", "set A.list"}},
        {"moveTo its list object", moveTo("A.theList"), {"set A.list"}},
        {"tab out of the list field", [](FocusTest& t) { input::key(t.form, "VK_TAB"); },
         {"remove A.list", "remove A", "remove G1", "set G2", "set B", "set B.list"}},
        {"moveTo what cannot take the focus", moveTo("Img"), {}},
        {"moveTo a group", moveTo("G1"), {}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        log.clear();
        s.act(*this);
        EXPECT_EQ(log, s.expected);
    }
    EXPECT_EQ(form.focusObject(), form["B.theList"]);
}

TEST_F(FocusTest, AFocusMoveInTheFormsOpenIsNotUndoneByTheInitialFocus) {
    extra = [](UIObject f) {
        f.on("open", [](UIObject self, Event& e) {
            if (!e.isPreFilter()) self["OK"].moveTo();
        });
    };
    open();
    EXPECT_EQ(form.focusObject(), form["OK"]);
    EXPECT_EQ(log, (std::vector<std::string>{"set page", "set OK"}));
}

TEST_F(FocusTest, FocusReadsTrueForTheHolderAndEverythingAroundIt) {
    open();
    form["B"].moveTo();
    for (const char* path : {"B.theList", "B", "G2", "#PAGE2", "Test_Form"})
        EXPECT_TRUE(form[path].focus()) << path;
    for (const char* path : {"A.theList", "A", "G1", "OK", "Img"}) EXPECT_FALSE(form[path].focus()) << path;
}

TEST_F(FocusTest, AFocusHandlerThatMovesTheFocusOnEndsTheOlderMove) {
    extra = [](UIObject f) {
        // B sends the focus straight on to OK whenever it arrives.
        f["B"].on("setFocus", [](UIObject self, Event&) { self["OK"].moveTo(); });
    };
    open();
    log.clear();
    form["B"].moveTo();
    EXPECT_EQ(form.focusObject(), form["OK"]);
    ASSERT_FALSE(log.empty());
    // Nothing of the older move arrives after the newer move's own events.
    EXPECT_EQ(log.back(), "set OK");
    EXPECT_TRUE(form["OK"].focus());
    EXPECT_FALSE(form["B"].focus());
}

TEST_F(FocusTest, AFormThatClosesInARemoveFocusStopsTheMove) {
    extra = [](UIObject f) { f["A"].on("removeFocus", [](UIObject self, Event&) { self.form().close(); }); };
    open();
    log.clear();
    UIObject b = form["B"];
    b.moveTo();
    EXPECT_FALSE(form.isOpen());
    EXPECT_FALSE(b.isValid());
    EXPECT_EQ(log, std::vector<std::string>{"remove A.list"});
}

}  // namespace
}  // namespace qx::test
