// Repainting: every change marks its form for a paint at the next idle moment, and
// delayScreenUpdates holds those paints back until it is switched off.
#include <functional>
#include <string>
#include <vector>

#include "host_fixture.hpp"

namespace qx::test {
namespace {

class RepaintTest : public RuntimeTest {
protected:
    Form form;

    void SetUp() override {
        RuntimeTest::SetUp();
        ASSERT_TRUE(openForm(form, design({
            designRow(ObjectClass::Page, "", "", {0, 0, 4000, 4000}),
            designRow(ObjectClass::Field, "Names", "#PAGE2", {100, 100, 2000, 1000}, true),
            designRow(ObjectClass::List, "theList", "Names", {0, 0, 1800, 960}, true),
            designRow(ObjectClass::Button, "ok_button", "#PAGE2", {100, 2000, 1000, 400}, true),
            designRow(ObjectClass::Text, "Caption", "#PAGE2", {100, 3000, 2000, 240}),
        })));
        fill(form["Names.theList"], {"a", "b", "c"});
    }

    // The display's idle moment, when it paints what changed.
    void idle() { display().paintPending(); }
};

TEST_F(RepaintTest, EveryChangePaintsOnceAtTheNextIdleMoment) {
    idle();
    EXPECT_EQ(view::paintCount(form), 1);  // the new window
    idle();
    EXPECT_EQ(view::paintCount(form), 1);  // nothing changed

    const std::vector<std::pair<const char*, std::function<void(Form)>>> changes = {
        {"value", [](Form f) { f["Caption"].setValue("new"); }},
        {"visible", [](Form f) { f["Caption"].setVisible(false); }},
        {"frame style", [](Form f) { f["Caption"].setFrameStyle(FrameStyle::SolidFrame); }},
        {"frame colour", [](Form f) { f["Caption"].setFrameColor(colors::DarkGray); }},
        {"list count", [](Form f) { f["theList"].setListCount(5); }},
        {"list selection", [](Form f) { f["theList"].setListSelection(2); }},
        {"list value", [](Form f) { f["theList"].setListValue("B"); }},
        {"scroll", [](Form f) { f["theList"].setScroll({0, 240}); }},
        {"focus", [](Form f) { f["ok_button"].moveTo(); }},
        {"a click", [](Form f) { click(f, f["Names.theList"], 2); }},
        {"several changes at once", [](Form f) {
             f["Caption"].setValue("one");
             f["Caption"].setValue("two");
             f["theList"].setListSelection(3);
         }},
    };
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        const LongInt before = view::paintCount(form);
        change(form);
        EXPECT_TRUE(view::isDirty(form));
        idle();
        EXPECT_EQ(view::paintCount(form), before + 1);
        EXPECT_FALSE(view::isDirty(form));
        idle();
        EXPECT_EQ(view::paintCount(form), before + 1);
    }
}

TEST_F(RepaintTest, ADisplayLearnsWhichObjectsAndRowsChangedSinceTheLastPaint) {
    struct Case {
        const char* what;
        std::function<void(Form)> change;
        std::vector<std::string> objects;  // in the order they first changed
        view::ChangedRows rows;            // of theList
    };
    const std::vector<Case> cases = {
        {"nothing", [](Form) {}, {}, {}},
        {"a caption", [](Form f) { f["Caption"].setValue("new"); }, {"Caption"}, {}},
        {"the current item", [](Form f) { f["theList"].setListSelection(2); }, {"theList"}, {false, 2, 2}},
        {"the current item twice: the old one and both new ones",
         [](Form f) {
             f["theList"].setListSelection(1);
             f["theList"].setListSelection(3);
         },
         {"theList"}, {false, 1, 3}},
        {"an item's text",
         [](Form f) {
             f["theList"].setListSelection(3);
             f["theList"].setListValue("C");
         },
         {"theList"}, {false, 3, 3}},
        // The places past the old count show blank rows before, and items after.
        {"the count", [](Form f) { f["theList"].setListCount(5); }, {"theList"}, {false, 4, 5, 3}},
        {"the scroll position", [](Form f) { f["theList"].setScroll({0, 240}); }, {"theList"}, {true, 0, 0}},
        {"a click on an item", [](Form f) { click(f, f["Names.theList"], 2); }, {"theList"}, {false, 2, 2}},
        {"the list hidden: all of it", [](Form f) { f["theList"].setVisible(false); }, {"theList"}, {true, 0, 0}},
        {"the list framed: all of it", [](Form f) { f["theList"].setFrameStyle(FrameStyle::SolidFrame); },
         {"theList"}, {true, 0, 0}},
        // An object hidden and shown again, as an image button's pressed face between a press and
        // its release, shows as it did; anything else that changed meanwhile still shows.
        {"a caption hidden and shown again",
         [](Form f) {
             f["Caption"].setVisible(false);
             f["Caption"].setVisible(true);
         },
         {}, {}},
        {"a caption hidden, shown and hidden again",
         [](Form f) {
             for (bool shown : {false, true, false}) f["Caption"].setVisible(shown);
         },
         {"Caption"}, {}},
        {"a caption written, hidden and shown again",
         [](Form f) {
             f["Caption"].setValue("new");
             f["Caption"].setVisible(false);
             f["Caption"].setVisible(true);
         },
         {"Caption"}, {}},
        {"an item made current, the list hidden and shown again: all of it",
         [](Form f) {
             f["theList"].setListSelection(2);
             f["theList"].setVisible(false);
             f["theList"].setVisible(true);
         },
         {"theList"}, {true, 0, 0}},
        // Hidden, the list is not quiet: a write while it is hidden is noted, and stays.
        {"the list hidden, an item made current, the list shown again: all of it",
         [](Form f) {
             f["theList"].setVisible(false);
             f["theList"].setListSelection(2);
             f["theList"].setVisible(true);
         },
         {"theList"}, {true, 0, 0}},
        {"the list hidden and shown again, then an item made current",
         [](Form f) {
             f["theList"].setVisible(false);
             f["theList"].setVisible(true);
             f["theList"].setListSelection(2);
         },
         {"theList"}, {false, 2, 2}},
        // Writes that leave everything as it was change nothing, so a display paints nothing.
        {"writes of what is there already",
         [](Form f) {
             UIObject list = f["theList"];
             list.setListSelection(0);
             list.setScroll({0, 0});
             list.setListCount(list.listCount());
             f["Caption"].setValue(f["Caption"].value());
             f["Caption"].setVisible(true);
             f["Caption"].setFrameStyle(FrameStyle::NoFrame);
         },
         {}, {}},
        {"several objects, each once",
         [](Form f) {
             f["Caption"].setValue("one");
             f["theList"].setListSelection(1);
             f["Caption"].setValue("two");
         },
         {"Caption", "theList"}, {false, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a painted form with no item current and the list at its top.
        form["theList"].setListSelection(0);
        form["theList"].setScroll({0, 0});
        idle();
        ASSERT_TRUE(view::changedObjects(form).empty());
        c.change(form);
        std::vector<std::string> names;
        for (const UIObject& o : view::changedObjects(form)) names.push_back(o.name());
        EXPECT_EQ(names, c.objects);
        EXPECT_EQ(view::changedRows(form["theList"]), c.rows);
        idle();
        EXPECT_TRUE(view::changedObjects(form).empty());
        EXPECT_EQ(view::changedRows(form["theList"]), view::ChangedRows{});
    }
}

// The whole-list writes note what they change as the writes through the current item do: where
// the count changes, the items from the first that moved to the end of the longer list, with the
// count before; the items whose text differs where a range is replaced by as many; nothing where
// nothing changes. Each case starts from a painted list of "a", "b", "c".
TEST_F(RepaintTest, WholeListWritesNoteTheItemsTheyMoveOrThatDiffer) {
    struct Case {
        const char* what;
        std::function<void(UIObject)> change;
        std::vector<String> items;
        view::ChangedRows rows;
    };
    const std::vector<Case> cases = {
        {"an item erased", [](UIObject l) { l.eraseListItem(2); }, {"a", "c"}, {false, 2, 3, 3}},
        {"an item inserted", [](UIObject l) { l.insertListItem(1, Text("0")); }, {"0", "a", "b", "c"},
         {false, 1, 4, 3}},
        {"an item appended", [](UIObject l) { l.insertListItem(4, Text("d")); }, {"a", "b", "c", "d"},
         {false, 4, 4, 3}},
        {"an item erased and another inserted before it: the count the reader saw",
         [](UIObject l) {
             l.eraseListItem(3);
             l.insertListItem(2, Text("x"));
         },
         {"a", "x", "b"}, {false, 2, 3, 3}},
        {"a range replaced by more", [](UIObject l) { l.replaceListItems(2, 1, {Text("x"), Text("y")}); },
         {"a", "x", "y", "c"}, {false, 2, 4, 3}},
        {"a range replaced by none", [](UIObject l) { l.replaceListItems(1, 2, {}); }, {"c"}, {false, 1, 3, 3}},
        {"all replaced by fewer", [](UIObject l) { l.replaceListItems(1, 3, {Text("z")}); }, {"z"}, {false, 1, 3, 3}},
        {"all replaced by as many: those that differ",
         [](UIObject l) { l.replaceListItems(1, 3, {Text("a"), Text("B"), Text("C")}); }, {"a", "B", "C"},
         {false, 2, 3}},
        {"a range replaced by as many: those that differ",
         [](UIObject l) { l.replaceListItems(2, 2, {Text("b"), Text("C")}); }, {"a", "b", "C"}, {false, 3, 3}},
        {"replaced by the same texts", [](UIObject l) { l.replaceListItems(1, 3, {Text("a"), Text("b"), Text("c")}); },
         {"a", "b", "c"}, {}},
        {"nothing replaced by nothing", [](UIObject l) { l.replaceListItems(4, 0, {}); }, {"a", "b", "c"}, {}},
        {"positions outside the list",
         [](UIObject l) {
             for (const LongInt pos : {-1, 0, 4}) l.eraseListItem(pos);
             for (const LongInt pos : {-1, 0, 5}) l.insertListItem(pos, Text("x"));
             l.replaceListItems(0, 1, {Text("x")});
             l.replaceListItems(3, 2, {Text("x")});
             l.replaceListItems(5, 0, {Text("x")});
             l.replaceListItems(1, -1, {Text("x")});
         },
         {"a", "b", "c"}, {}},
    };
    UIObject list = form["theList"];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fill(list, {"a", "b", "c"});
        idle();
        c.change(list);
        EXPECT_EQ(itemsOf(list), c.items);
        EXPECT_EQ(view::changedRows(list), c.rows);
        EXPECT_EQ(view::isDirty(form), c.rows != view::ChangedRows{});
    }
    // A list scrolled to its end scrolls back with an erase, which moves every row in view.
    fill(list, qx::testsupport::numberedItems("Item ", 10));
    list.setScroll({0, 6 * kListItemHeight});
    idle();
    list.eraseListItem(10);
    EXPECT_EQ(view::changedRows(list), (view::ChangedRows{true, 0, 0, 10}));
    idle();
    // Any other object has no items to change.
    UIObject caption = form["Caption"];
    caption.insertListItem(1, Text("x"));
    caption.replaceListItems(1, 0, {Text("x")});
    EXPECT_TRUE(caption.listTexts().empty());
    EXPECT_TRUE(view::changedObjects(form).empty());
}

// The record has two readers, the paint and an observer that looks after every event, each with
// its own acknowledgement: neither forgets a change that the other has dealt with. The rows are
// those of theList in each reader's record.
TEST_F(RepaintTest, EachReaderOfTheRecordSeesWhatChangedSinceItLastLooked) {
    struct Step {
        const char* what;
        std::function<void(Form)> act;
        std::vector<std::string> painted, observed;  // what each reader is to look at afterwards
        view::ChangedRows paintRows, observedRows;
    };
    const auto seen = [](Form f) { view::noteSeen(f); };
    const std::vector<Step> steps = {
        {"a caption", [](Form f) { f["Caption"].setValue("one"); }, {"Caption"}, {"Caption"}, {}, {}},
        {"painted", [this](Form) { idle(); }, {}, {"Caption"}, {}, {}},
        {"an item made current", [](Form f) { f["theList"].setListSelection(2); }, {"theList"},
         {"Caption", "theList"}, {false, 2, 2}, {false, 2, 2}},
        {"seen", seen, {"theList"}, {}, {false, 2, 2}, {}},
        {"another item", [](Form f) { f["theList"].setListSelection(3); }, {"theList"}, {"theList"}, {false, 2, 3},
         {false, 2, 3}},
        {"a new count", [](Form f) { f["theList"].setListCount(8); }, {"theList"}, {"theList"},
         {false, 2, 8, 3}, {false, 2, 8, 3}},
        {"scrolled by a row", [](Form f) { f["theList"].setScroll({0, kListItemHeight}); }, {"theList"},
         {"theList"}, {true, 0, 0, 3}, {true, 0, 0, 3}},
        // Every reader has all of the list now: the inline writes that follow note nothing more,
        // until one reader has looked.
        {"seen again", seen, {"theList"}, {}, {true, 0, 0, 3}, {}},
        {"an item made current, all rows still to paint", [](Form f) { f["theList"].setListSelection(4); },
         {"theList"}, {"theList"}, {true, 0, 0, 3}, {false, 3, 4}},
        {"and its text written", [](Form f) { f["theList"].setListValue("A"); }, {"theList"}, {"theList"},
         {true, 0, 0, 3}, {false, 3, 4}},
        {"painted", [this](Form) { idle(); }, {}, {"theList"}, {}, {false, 3, 4}},
        {"seen", seen, {}, {}, {}, {}},
        // Shown again as one reader last saw it, but not as the other did.
        {"a caption hidden", [](Form f) { f["Caption"].setVisible(false); }, {"Caption"}, {"Caption"}, {}, {}},
        {"painted hidden", [this](Form) { idle(); }, {}, {"Caption"}, {}, {}},
        {"and shown again", [](Form f) { f["Caption"].setVisible(true); }, {"Caption"}, {}, {}, {}},
        {"painted shown", [this](Form) { idle(); }, {}, {}, {}, {}},
    };
    idle();
    view::noteSeen(form);
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act(form);
        const auto names = [&](view::Reader r) {
            std::vector<std::string> out;
            for (const view::Change& c : view::changes(form, r)) out.push_back(c.object.name());
            return out;
        };
        const auto rows = [&](view::Reader r) {
            for (const view::Change& c : view::changes(form, r))
                if (c.object == form["theList"]) return c.rows;
            return view::ChangedRows{};
        };
        EXPECT_EQ(names(view::Reader::Paint), s.painted);
        EXPECT_EQ(names(view::Reader::Observer), s.observed);
        EXPECT_EQ(rows(view::Reader::Paint), s.paintRows);
        EXPECT_EQ(rows(view::Reader::Observer), s.observedRows);
    }
}

// A display that painted only some of the changes acknowledges those; the others stay in the
// record, and the runtime asks for a paint of them again.
TEST_F(RepaintTest, WhatAPaintLeftStaysInTheRecordAndIsAskedForAgain) {
    idle();
    const LongInt start = view::paintCount(form);
    form["Caption"].setValue("new");
    form["theList"].setListSelection(2);
    view::notePainted(form, [](const view::Change& c) { return c.object.name() == "Caption"; });
    EXPECT_EQ(view::paintCount(form), start + 1);
    EXPECT_TRUE(view::isDirty(form));
    EXPECT_EQ(view::changedObjects(form), (std::vector<UIObject>{form["theList"]}));
    EXPECT_EQ(view::changedRows(form["theList"]), (view::ChangedRows{false, 2, 2}));
    idle();
    EXPECT_EQ(view::paintCount(form), start + 2);
    EXPECT_FALSE(view::isDirty(form));
}

TEST_F(RepaintTest, TheCurrentItemWrittenWithItsOwnTextOrMadeCurrentAgainMarksNothing) {
    UIObject list = form["theList"];
    list.setListSelection(2);
    idle();
    list.setListValue(list.listValue());
    list.setListSelection(2);
    EXPECT_FALSE(view::isDirty(form));
    EXPECT_TRUE(view::changedObjects(form).empty());
}

TEST_F(RepaintTest, DelayScreenUpdatesHoldsPaintsBackUntilItIsSwitchedOff) {
    idle();
    const LongInt start = view::paintCount(form);

    delayScreenUpdates(true);
    EXPECT_TRUE(Runtime::instance().updatesHeld());
    form["Caption"].setValue("held");
    form["theList"].setListSelection(1);
    idle();
    idle();
    EXPECT_EQ(view::paintCount(form), start);
    EXPECT_TRUE(view::isDirty(form));

    delayScreenUpdates(true);  // not counted: one FALSE ends them all
    delayScreenUpdates(false);
    EXPECT_FALSE(Runtime::instance().updatesHeld());
    EXPECT_EQ(view::paintCount(form), start);  // the paint comes at the idle moment, not at once
    idle();
    EXPECT_EQ(view::paintCount(form), start + 1);
    idle();
    EXPECT_EQ(view::paintCount(form), start + 1);

    // Switching off with nothing changed paints nothing.
    delayScreenUpdates(true);
    delayScreenUpdates(false);
    idle();
    EXPECT_EQ(view::paintCount(form), start + 1);
    EXPECT_EQ(display().delayCalls(), (std::vector<bool>{true, true, false, true, false}));
}

TEST_F(RepaintTest, AChangeMadeJustBeforeTheHoldWaitsForItsEnd) {
    idle();
    const LongInt start = view::paintCount(form);
    form["Caption"].setValue("before");  // asks for a paint...
    delayScreenUpdates(true);            // ...that the hold now keeps back
    form["Caption"].setValue("during");
    idle();
    EXPECT_EQ(view::paintCount(form), start);
    delayScreenUpdates(false);
    idle();
    EXPECT_EQ(view::paintCount(form), start + 1);
}

TEST_F(RepaintTest, PaintsCountPerForm) {
    Form other;
    ASSERT_TRUE(openForm(other, design({designRow(ObjectClass::Page, "", "", {0, 0, 1000, 1000}),
                                        designRow(ObjectClass::Text, "Caption", "#PAGE2", {0, 0, 500, 240})},
                                       "Other")));
    idle();
    const LongInt mine = view::paintCount(form);
    const LongInt theirs = view::paintCount(other);
    other["Caption"].setValue("x");
    idle();
    EXPECT_EQ(view::paintCount(form), mine);
    EXPECT_EQ(view::paintCount(other), theirs + 1);

    // Held across both forms, and released for both.
    delayScreenUpdates(true);
    form["Caption"].setValue("y");
    other["Caption"].setValue("y");
    idle();
    delayScreenUpdates(false);
    idle();
    EXPECT_EQ(view::paintCount(form), mine + 1);
    EXPECT_EQ(view::paintCount(other), theirs + 2);
}

TEST_F(RepaintTest, AWaitPaintsWhenItsLoopIsIdle) {
    // Within a modal wait the loop is idle before each user action.
    display().queue([this] { form["Caption"].setValue("first"); });
    display().queue([this] {
        note("paints " + std::to_string(view::paintCount(form)));
        delayScreenUpdates(true);
        form["Caption"].setValue("second");
    });
    display().queue([this] {
        note("paints " + std::to_string(view::paintCount(form)));
        delayScreenUpdates(false);
    });
    display().queue([this] {
        note("paints " + std::to_string(view::paintCount(form)));
        form.formReturn("done");
    });
    EXPECT_EQ(form.wait(), "done");
    EXPECT_EQ(log, (std::vector<std::string>{"paints 2", "paints 2", "paints 3"}));
}

}  // namespace
}  // namespace qx::test
