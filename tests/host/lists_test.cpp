// List objects: count, current item, value, scroll position and content size, as the library's
// routines drive them through the current item.
#include <algorithm>
#include <limits>
#include <random>
#include <span>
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

// Every write of the items, through the current item or of the list as a whole, against a plain
// vector: the items, the current item (a position, cut to none past the end), the scroll position
// and the top row in view, and whether the list knows itself to be in order. Few short texts, so
// that lists come into order and out of it again by single writes, which is where a count of the
// places out of order that drifted would show.
TEST_F(ListsTest, WholeListWritesMatchAPlainModel) {
    std::mt19937 rng(28);
    const auto pick = [&](LongInt low, LongInt high) { return std::uniform_int_distribution<LongInt>(low, high)(rng); };
    const String words[] = {"", "a", "b", "c", String(24, 'b')};
    const auto word = [&] { return words[static_cast<std::size_t>(pick(0, static_cast<LongInt>(std::size(words)) - 1))]; };
    std::vector<String> model;
    LongInt selection = 0;
    Point scroll;
    for (int step = 0; step < 20000; ++step) {
        const auto count = static_cast<LongInt>(model.size());
        const LongInt what = pick(0, 6);
        std::string did;
        if (what == 0) {
            const LongInt n = pick(0, 8);
            list.setListCount(n);
            model.resize(static_cast<std::size_t>(n));
            did = "count " + std::to_string(n);
        } else if (what == 1) {
            selection = pick(-1, count + 1);
            list.setListSelection(selection);
            did = "selection " + std::to_string(selection);
            if (selection < 1 || selection > count) selection = 0;
            scroll = list.scroll();  // made current, the item is scrolled into view
        } else if (what == 2) {
            const String w = word();
            list.setListValue(w);
            if (selection > 0) model[static_cast<std::size_t>(selection - 1)] = w;
            did = "value " + w;
        } else if (what == 3) {
            const LongInt pos = pick(0, count + 1);
            list.eraseListItem(pos);
            if (pos >= 1 && pos <= count) model.erase(model.begin() + (pos - 1));
            did = "erase " + std::to_string(pos);
        } else if (what == 4) {
            const LongInt pos = pick(0, count + 2);
            const String w = word();
            list.insertListItem(pos, Text(w));
            if (pos >= 1 && pos <= count + 1) model.insert(model.begin() + (pos - 1), w);
            did = "insert " + std::to_string(pos) + " " + w;
        } else if (what == 5) {
            const LongInt first = pick(0, count + 2), n = pick(-1, 3);
            std::vector<Text> texts;
            std::vector<String> strings;
            for (LongInt k = pick(0, 3); k > 0; --k) {
                strings.push_back(word());
                texts.emplace_back(strings.back());
            }
            list.replaceListItems(first, n, texts);
            if (first >= 1 && n >= 0 && first - 1 + n <= count) {
                const auto at = model.begin() + (first - 1);
                model.insert(model.erase(at, at + n), strings.begin(), strings.end());
            }
            did = "replace " + std::to_string(first) + " " + std::to_string(n) + " by " + std::to_string(strings.size());
        } else {
            scroll = Point(pick(0, 40), pick(-kListItemHeight, 8 * kListItemHeight));
            list.setScroll(scroll);
            did = "scroll";
        }
        if (selection > static_cast<LongInt>(model.size())) selection = 0;
        SCOPED_TRACE("step " + std::to_string(step) + ": " + did);
        ASSERT_EQ(itemsOf(list), model);
        const std::span<const Text> texts = list.listTexts();
        ASSERT_TRUE(std::equal(texts.begin(), texts.end(), model.begin(), model.end(),
                               [](const Text& t, const String& s) { return t == std::string_view(s); }));
        ASSERT_EQ(list.listSelection(), selection);
        ASSERT_EQ(list.scroll(), scroll);
        const LongInt maxTop = std::max<LongInt>(0, list.listCount() - 4);
        ASSERT_EQ(view::listTopRow(list), std::clamp<LongInt>(scroll.y() / kListItemHeight, 0, maxTop));
        ASSERT_EQ(list.listInOrder(), std::is_sorted(model.begin(), model.end()));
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
