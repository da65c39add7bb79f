// List objects: count, current item, value, scroll position and content size, as the library's
// routines drive them through the current item.
#include <algorithm>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "host_fixture.hpp"

namespace qx::test {
namespace {

// A list field whose list shows four rows of 240 twips.
class ListsTest : public RuntimeTest {
protected:
    Form form;
    UIObject list;

    void SetUp() override {
        RuntimeTest::SetUp();
        ASSERT_TRUE(openForm(form, design({
            designRow(ObjectClass::Page, "", "", {0, 0, 4000, 4000}),
            designRow(ObjectClass::Field, "Names", "#PAGE2", {100, 100, 2000, 1000}, true),
            designRow(ObjectClass::List, "theList", "Names", {0, 0, 1800, 4 * kListItemHeight}, true),
            designRow(ObjectClass::Text, "Caption", "#PAGE2", {100, 1200, 2000, 240}),
        })));
        list = form["Names.theList"];
        ASSERT_EQ(list.className(), "List");
        ASSERT_EQ(view::listVisibleRows(list), 4);
    }
};

TEST_F(ListsTest, WritingTheCountLeavesExactlyThatManyItems) {
    fill(list, {"a", "b", "c", "d", "e"});
    list.setListSelection(2);
    list.setListCount(3);
    EXPECT_EQ(itemsOf(list), (std::vector<String>{"a", "b", "c"}));
    EXPECT_EQ(list.listSelection(), 2);  // still there, so still current

    list.setListSelection(3);
    list.setListCount(2);  // cuts the current item off
    EXPECT_EQ(itemsOf(list), (std::vector<String>{"a", "b"}));
    EXPECT_EQ(list.listSelection(), 0);
    EXPECT_EQ(list.listValue(), "");

    list.setListCount(4);  // grows with blank items
    EXPECT_EQ(itemsOf(list), (std::vector<String>{"a", "b", "", ""}));
    list.setListCount(0);
    EXPECT_EQ(list.listCount(), 0);
    list.setListCount(-3);
    EXPECT_EQ(list.listCount(), 0);
}

TEST_F(ListsTest, SelectionMakesAnItemCurrentAndOutOfRangeMakesNone) {
    fill(list, {"a", "b", "c"});
    const std::pair<LongInt, LongInt> cases[] = {{1, 1}, {3, 3}, {0, 0}, {4, 0}, {-1, 0}, {2, 2}, {32767, 0}};
    for (auto [written, current] : cases) {
        SCOPED_TRACE(written);
        list.setListSelection(3);
        list.setListSelection(written);
        EXPECT_EQ(list.listSelection(), current);
        EXPECT_EQ(list.listValue(), current ? view::listItem(list, current) : "");
    }
}

TEST_F(ListsTest, ValueReadsAndWritesTheCurrentItem) {
    fill(list, {"a", "b", "c"});
    list.setListSelection(2);
    EXPECT_EQ(list.value(), "b");
    list.setListValue("B");
    EXPECT_EQ(itemsOf(list), (std::vector<String>{"a", "B", "c"}));
    list.setValue("bee");  // value and list.value are the same thing on a list
    EXPECT_EQ(list.listValue(), "bee");

    list.setListSelection(0);  // with no current item a write changes nothing
    list.setListValue("lost");
    list.setValue("lost");
    EXPECT_EQ(itemsOf(list), (std::vector<String>{"a", "bee", "c"}));
    EXPECT_EQ(list.value(), "");

    // Other objects keep a value of their own.
    form["Caption"].setValue("hello");
    EXPECT_EQ(form["Caption"].value(), "hello");
    EXPECT_EQ(form["Caption"].listCount(), 0);
}

// Items as texts: what listText hands out is the list's item, short or long, and stays good
// after the list has changed or gone; a text written in stays in the list after the writer's
// copy has gone. A String and a Text written in are the same item.
TEST_F(ListsTest, TextsReadAndWrittenOutliveTheirOtherSide) {
    const String shortItem(23, 's'), longItem(24, 'L');
    fill(list, {shortItem, longItem, "c"});
    list.setListSelection(1);
    const Text first = list.listText();
    list.setListSelection(2);
    const Text second = list.listText();
    EXPECT_EQ(first.str(), shortItem);
    EXPECT_EQ(second.str(), longItem);
    list.setListSelection(0);
    EXPECT_EQ(list.listText(), Text());

    {
        Text written(String(40, 'W'));
        list.setListSelection(3);
        list.setListValue(written);
        list.setListSelection(1);
        list.setListValue(std::move(written));
    }
    EXPECT_EQ(itemsOf(list), (std::vector<String>{String(40, 'W'), longItem, String(40, 'W')}));
    list.setListSelection(2);
    list.setListValue(String("two"));
    EXPECT_EQ(list.listValue(), "two");
    EXPECT_EQ(list.listText(), Text("two"));

    list.setListCount(0);
    EXPECT_EQ(first.str(), shortItem);
    EXPECT_EQ(second.str(), longItem);
    form.close();
    EXPECT_EQ(second.str(), longItem);
    EXPECT_EQ(list.listText(), Text());
}

TEST_F(ListsTest, SelectionScrollsJustFarEnoughToShowTheItem) {
    fill(list, {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"});
    struct Case {
        LongInt scrollY;  // before
        LongInt select;
        LongInt expectedY;
    };
    const Case cases[] = {
        {0, 4, 0},                            // already in view
        {0, 6, 2 * kListItemHeight},          // below: it becomes the last row in view
        {0, 10, 6 * kListItemHeight},
        {5 * kListItemHeight, 2, 1 * kListItemHeight},  // above: it becomes the first row
        {2 * kListItemHeight, 5, 2 * kListItemHeight},  // rows 3 to 6 in view
        {2 * kListItemHeight, 0, 2 * kListItemHeight},  // none current: no scrolling
        {2 * kListItemHeight, 11, 2 * kListItemHeight},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.scrollY) + " select " + std::to_string(c.select));
        list.setScroll({30, c.scrollY});
        list.setListSelection(c.select);
        EXPECT_EQ(list.scroll(), Point(30, c.expectedY));
    }
}

// The first row in view is the scroll position kept within what can be scrolled, after any mix of
// scroll, count and selection writes, with scroll positions between rows and past either end.
TEST_F(ListsTest, TheTopRowInViewFollowsEveryWriteOfScrollCountAndSelection) {
    std::mt19937 rng(14);
    const auto pick = [&](LongInt low, LongInt high) { return std::uniform_int_distribution<LongInt>(low, high)(rng); };
    fill(list, {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"});
    for (int step = 0; step < 2000; ++step) {
        const LongInt what = pick(0, 2);
        if (what == 0) list.setScroll({pick(0, 50), pick(-2 * kListItemHeight, 30 * kListItemHeight)});
        if (what == 1) list.setListCount(pick(0, 30));
        if (what == 2) list.setListSelection(pick(-1, list.listCount() + 1));
        const LongInt maxTop = std::max<LongInt>(0, list.listCount() - 4);
        const LongInt top = std::clamp<LongInt>(list.scroll().y() / kListItemHeight, 0, maxTop);
        ASSERT_EQ(view::listTopRow(list), top) << "step " << step;
        // A selection shows its item.
        const LongInt row = list.listSelection() - 1;
        if (what == 2 && row >= 0) {
            ASSERT_GE(row, top) << "step " << step;
            ASSERT_LT(row, top + 4) << "step " << step;
        }
    }
}

TEST_F(ListsTest, ScrollIsStoredAsWrittenAndFullSizeFollowsTheCount) {
    fill(list, {"a", "b", "c"});
    for (const Point p : {Point(0, 0), Point(15, 240), Point(-5, 99999), Point(7, -1)}) {
        list.setScroll(p);
        EXPECT_EQ(list.scroll(), p);
    }
    EXPECT_EQ(list.fullSize(), Point(1800, 3 * kListItemHeight));
    list.setListCount(100);
    EXPECT_EQ(list.fullSize(), Point(1800, 100 * kListItemHeight));
    list.setListCount(0);
    EXPECT_EQ(list.fullSize(), Point(1800, 0));
}

// A list's full size and scroll positions are LongInts of twips, so a list holds no more items
// than their height fits. At that count its last item can be made current and shown, and the
// sanitizer build checks that no position overflowed on the way; a longer count is refused.
TEST_F(ListsTest, ACountBeyondWhatScrollingCanHoldIsRefused) {
    fill(list, {"a", "b"});
    for (const LongInt refused : {kListCountMax + 1, std::numeric_limits<LongInt>::max()}) {
        list.setListCount(refused);
        EXPECT_EQ(itemsOf(list), (std::vector<String>{"a", "b"})) << refused;
    }

    list.setListCount(kListCountMax);
    ASSERT_EQ(list.listCount(), kListCountMax);
    list.setListSelection(kListCountMax);
    EXPECT_EQ(list.listSelection(), kListCountMax);
    EXPECT_EQ(view::listTopRow(list), kListCountMax - 4);
    EXPECT_EQ(list.scroll(), Point(0, (kListCountMax - 4) * kListItemHeight));
    EXPECT_EQ(list.fullSize(), Point(1800, kListCountMax * kListItemHeight));
    Point last;
    EXPECT_TRUE(input::pointOf(list, kListCountMax, last));
    EXPECT_EQ(input::hitTest(form, last), list);
    list.setListCount(0);
}

TEST_F(ListsTest, ListWritesFireNoHandlers) {
    Form watched;
    int events = 0;
    ASSERT_TRUE(openForm(watched, design({
        designRow(ObjectClass::Page, "", "", {0, 0, 4000, 4000}),
        designRow(ObjectClass::Field, "Names", "#PAGE2", {100, 100, 2000, 1000}, true),
        designRow(ObjectClass::List, "theList", "Names", {0, 0, 1800, 960}, true),
    }), [&events](UIObject f) {
        for (const char* path : {"Names", "Names.theList"})
            for (EventKind e : {EventKind::SetFocus, EventKind::RemoveFocus, EventKind::MouseDown, EventKind::MouseUp,
                                EventKind::KeyPhysical})
                f.find(path).on(e, [&events](UIObject, Event&) { ++events; });
    }));
    events = 0;
    UIObject l = watched["Names.theList"];
    fill(l, {"a", "b"});
    l.setListSelection(2);
    l.setListValue("c");
    l.setScroll({0, 240});
    l.setVisible(false);
    l.setVisible(true);
    EXPECT_EQ(events, 0);
}

// A handler that closes its own form runs on while the form's objects still exist. From that
// moment its list handles read blank and write nothing, as every handle on a closed form does,
// even though the list's items are still in memory.
TEST_F(ListsTest, ListHandlesFailSafelyOnceAHandlerHasClosedTheirForm) {
    Form closing;
    std::vector<std::string> seen;
    ASSERT_TRUE(openForm(closing, design({
        designRow(ObjectClass::Page, "", "", {0, 0, 4000, 4000}),
        designRow(ObjectClass::Field, "Names", "#PAGE2", {100, 100, 2000, 1000}, true),
        designRow(ObjectClass::List, "theList", "Names", {0, 0, 1800, 960}, true),
        designRow(ObjectClass::Button, "Quit", "#PAGE2", {100, 2000, 1000, 400}, true),
    }), [&seen](UIObject f) {
        f["Quit"].on("pushButton", [&seen](UIObject self, Event&) {
            UIObject names = self["theList"];
            self.form().close();
            names.setListCount(5);
            names.setListSelection(1);
            names.setListValue("x");
            seen = {std::to_string(names.listCount()), std::to_string(names.listSelection()), names.listValue()};
        });
    }));
    UIObject names = closing["Names.theList"];
    fill(names, {"a", "b"});
    names.setListSelection(2);
    click(closing, closing["Quit"]);
    EXPECT_EQ(seen, (std::vector<std::string>{"0", "0", ""}));
    EXPECT_FALSE(closing.isOpen());
}

}  // namespace
}  // namespace qx::test
