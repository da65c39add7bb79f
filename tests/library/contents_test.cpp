// What each list routine leaves in the lists, and where it leaves the current item.
#include <functional>
#include <string>
#include <vector>

#include "library_fixture.hpp"

namespace qx::utils::testing {
namespace {

using Items = std::vector<String>;

std::string joined(const listArray& a) {
    std::string s;
    for (LongInt i = 1; i <= a.size(); ++i) s += (i > 1 ? "," : "") + a[i];
    return s;
}

// `first` starts with `items` and `position` current, `second` with `other`. `call` gives the
// routine's result as text.
struct ContentCase {
    const char* name;
    Items items;
    LongInt position;
    std::function<std::string(QxUtilsLibrary&, UIObject first, UIObject second)> call;
    std::string result;
    Items itemsAfter;
    LongInt positionAfter;
    Items other = {};
    Items otherAfter = {};
};

class Contents : public LibraryTest, public ::testing::WithParamInterface<ContentCase> {};

TEST_P(Contents, ItemsAndCurrentItemAfterTheCall) {
    const ContentCase& c = GetParam();
    fill(first, c.items);
    first.setListSelection(c.position);
    fill(second, c.other);
    EXPECT_EQ(c.call(lib, first, second), c.result);
    EXPECT_EQ(itemsOf(first), c.itemsAfter);
    EXPECT_EQ(first.listSelection(), c.positionAfter);
    EXPECT_EQ(itemsOf(second), c.otherAfter);
    EXPECT_EQ(lib.smoothCount(), 0);
}

std::string toArray(QxUtilsLibrary& lib, UIObject list, listArray start) {
    lib.qx_listToArray(list, start);
    return std::to_string(start.size()) + ":" + joined(start);
}

std::string toList(QxUtilsLibrary& lib, UIObject list, const listArray& a, bool clear) {
    lib.qx_arrayToList(list, a, clear);
    return "";
}

INSTANTIATE_TEST_SUITE_P(
    ListToArray, Contents,
    ::testing::Values(
        ContentCase{"EmptyListEmptiesArray", {}, 0,
                    [](auto& lib, UIObject f, UIObject) { return toArray(lib, f, {"old", "items"}); }, "0:", {}, 0},
        ContentCase{"LongerArrayShrinks", {"a", "b"}, 2,
                    [](auto& lib, UIObject f, UIObject) { return toArray(lib, f, {"1", "2", "3", "4"}); },
                    "2:a,b", {"a", "b"}, 2}),
    [](const auto& p) { return std::string(p.param.name); });

INSTANTIATE_TEST_SUITE_P(
    ArrayToList, Contents,
    ::testing::Values(
        ContentCase{"ReplaceWithEmpty", {"a", "b", "c"}, 2,
                    [](auto& lib, UIObject f, UIObject) { return toList(lib, f, {}, true); }, "", {}, 0},
        ContentCase{"ReplaceKeepsPositionNumberCutToCount", {"a", "b", "c"}, 3,
                    [](auto& lib, UIObject f, UIObject) { return toList(lib, f, {"x", "y"}, true); }, "",
                    {"x", "y"}, 2},
        ContentCase{"ReplaceWithNoCurrentItem", {"a", "b", "c"}, 0,
                    [](auto& lib, UIObject f, UIObject) { return toList(lib, f, {"x", "y"}, true); }, "",
                    {"x", "y"}, 0},
        ContentCase{"ReplaceKeepsArrayOrder", {"a"}, 1,
                    [](auto& lib, UIObject f, UIObject) { return toList(lib, f, {"c", "a", "b"}, true); }, "",
                    {"c", "a", "b"}, 1},
        ContentCase{"Merge", {"a", "c"}, 1,
                    [](auto& lib, UIObject f, UIObject) { return toList(lib, f, {"b"}, false); }, "",
                    {"a", "b", "c"}, 1},
        ContentCase{"MergeEmptyArray", {"c", "a"}, 2,
                    [](auto& lib, UIObject f, UIObject) { return toList(lib, f, {}, false); }, "", {"c", "a"}, 2},
        ContentCase{"MergeListOutOfOrder", {"c", "a"}, 0,
                    [](auto& lib, UIObject f, UIObject) { return toList(lib, f, {"b"}, false); }, "",
                    {"b", "c", "a"}, 0}),
    [](const auto& p) { return std::string(p.param.name); });

INSTANTIATE_TEST_SUITE_P(
    ClearAndListToList, Contents,
    ::testing::Values(
        ContentCase{"ClearList", {"a", "b"}, 2,
                    [](auto& lib, UIObject f, UIObject) { lib.qx_clearList(f); return std::string(); }, "", {}, 0},
        ContentCase{"CopyReplaces", {"a", "b", "c", "d"}, 4,
                    [](auto& lib, UIObject f, UIObject s) { lib.qx_listToList(f, s, true); return std::string(); },
                    "", {"z", "x", "y"}, 3, {"z", "x", "y"}, {"z", "x", "y"}},
        ContentCase{"CopyMergesSourceFirst", {"a", "c"}, 1,
                    [](auto& lib, UIObject f, UIObject s) { lib.qx_listToList(f, s, false); return std::string(); },
                    "", {"a", "b", "c", "d"}, 1, {"b", "d"}, {"b", "d"}},
        ContentCase{"CopyFromEmptySource", {"a", "b"}, 2,
                    [](auto& lib, UIObject f, UIObject s) { lib.qx_listToList(f, s, true); return std::string(); },
                    "", {}, 0},
        ContentCase{"SameListReplace", {"a", "b"}, 2,
                    [](auto& lib, UIObject f, UIObject) { lib.qx_listToList(f, f, true); return std::string(); },
                    "", {"a", "b"}, 2},
        ContentCase{"SameListMerge", {"a", "b"}, 2,
                    [](auto& lib, UIObject f, UIObject) { lib.qx_listToList(f, f, false); return std::string(); },
                    "", {"a", "a", "b", "b"}, 2}),
    [](const auto& p) { return std::string(p.param.name); });

INSTANTIATE_TEST_SUITE_P(
    FindItem, Contents,
    ::testing::Values(
        ContentCase{"EmptyList", {}, 0,
                    [](auto& lib, UIObject f, UIObject) { return shown(lib.qx_findItem(f, "a", true)); }, "0", {}, 0},
        ContentCase{"ExactCase", {"A", "a"}, 1,
                    [](auto& lib, UIObject f, UIObject) { return shown(lib.qx_findItem(f, "a", false)); }, "2",
                    {"A", "a"}, 1},
        ContentCase{"IgnoreCaseFirstMatch", {"A", "a"}, 2,
                    [](auto& lib, UIObject f, UIObject) { return shown(lib.qx_findItem(f, "a", true)); }, "1",
                    {"A", "a"}, 2},
        ContentCase{"NoMatch", {"a", "b"}, 0,
                    [](auto& lib, UIObject f, UIObject) { return shown(lib.qx_findItem(f, "c", true)); }, "0",
                    {"a", "b"}, 0},
        ContentCase{"ExactNeedsWholeText", {"ab", "a "}, 0,
                    [](auto& lib, UIObject f, UIObject) { return shown(lib.qx_findItem(f, "a", false)); }, "0",
                    {"ab", "a "}, 0},
        // The case-blind search too needs the whole text, also past the length a list keeps inline.
        ContentCase{"IgnoreCaseNeedsWholeText", {"ABCDEFGHIJKLMNOPQRSTUVWXYZ-1", "abcdefghijklmnopqrstuvwxyz"}, 0,
                    [](auto& lib, UIObject f, UIObject) {
                        return shown(lib.qx_findItem(f, "ABCDEFGHIJKLMnopqrstuvwxyz", true));
                    },
                    "2", {"ABCDEFGHIJKLMNOPQRSTUVWXYZ-1", "abcdefghijklmnopqrstuvwxyz"}, 0},
        // Only ASCII letters fold: the other bytes of a UTF-8 text must be the same.
        ContentCase{"IgnoreCaseFoldsAsciiOnly", {"\xc3\xa9", "\xc3\xa9" "A"}, 0,
                    [](auto& lib, UIObject f, UIObject) { return shown(lib.qx_findItem(f, "\xc3\xa9" "a", true)); },
                    "2", {"\xc3\xa9", "\xc3\xa9" "A"}, 0},
        ContentCase{"IgnoreCaseLeavesNonAsciiAlone", {"\xc3\xa9"}, 0,
                    [](auto& lib, UIObject f, UIObject) { return shown(lib.qx_findItem(f, "\xc3\x89", true)); },
                    "0", {"\xc3\xa9"}, 0}),
    [](const auto& p) { return std::string(p.param.name); });

INSTANTIATE_TEST_SUITE_P(
    RemoveItem, Contents,
    ::testing::Values(
        ContentCase{"PositionZero", {"a", "b"}, 1,
                    [](auto& lib, UIObject f, UIObject) { return lib.qx_removeItem(f, 0); }, "", {"a", "b"}, 1},
        ContentCase{"PositionNegative", {"a", "b"}, 1,
                    [](auto& lib, UIObject f, UIObject) { return lib.qx_removeItem(f, -1); }, "", {"a", "b"}, 1},
        ContentCase{"PositionPastCount", {"a", "b"}, 1,
                    [](auto& lib, UIObject f, UIObject) { return lib.qx_removeItem(f, 3); }, "", {"a", "b"}, 1},
        ContentCase{"PositionBlank", {"a", "b"}, 1,
                    [](auto& lib, UIObject f, UIObject) { return lib.qx_removeItem(f, SmallInt()); }, "",
                    {"a", "b"}, 1},
        ContentCase{"OnlyItem", {"x"}, 1,
                    [](auto& lib, UIObject f, UIObject) { return lib.qx_removeItem(f, 1); }, "x", {}, 0},
        // The position number stays; the item standing at it changes.
        ContentCase{"AboveCurrent", {"a", "b", "c", "d"}, 3,
                    [](auto& lib, UIObject f, UIObject) { return lib.qx_removeItem(f, 1); }, "a",
                    {"b", "c", "d"}, 3},
        ContentCase{"CurrentLast", {"a", "b", "c"}, 3,
                    [](auto& lib, UIObject f, UIObject) { return lib.qx_removeItem(f, 3); }, "c", {"a", "b"}, 2},
        ContentCase{"NoCurrentItem", {"a", "b", "c"}, 0,
                    [](auto& lib, UIObject f, UIObject) { return lib.qx_removeItem(f, 2); }, "b", {"a", "c"}, 0}),
    [](const auto& p) { return std::string(p.param.name); });

INSTANTIATE_TEST_SUITE_P(
    AddItem, Contents,
    ::testing::Values(
        ContentCase{"ToEmptyList", {}, 0,
                    [](auto& lib, UIObject f, UIObject) { return shown(lib.qx_addItem(f, "a")); }, "1", {"a"}, 0},
        ContentCase{"InOrder", {"a", "c"}, 0,
                    [](auto& lib, UIObject f, UIObject) { return shown(lib.qx_addItem(f, "b")); }, "2",
                    {"a", "b", "c"}, 0},
        ContentCase{"AtTheEnd", {"a", "c"}, 0,
                    [](auto& lib, UIObject f, UIObject) { return shown(lib.qx_addItem(f, "d")); }, "3",
                    {"a", "c", "d"}, 0},
        ContentCase{"EqualGoesBeforeItsTwin", {"a", "c"}, 0,
                    [](auto& lib, UIObject f, UIObject) { return shown(lib.qx_addItem(f, "c")); }, "2",
                    {"a", "c", "c"}, 0},
        ContentCase{"ListOutOfOrder", {"c", "a"}, 0,
                    [](auto& lib, UIObject f, UIObject) { return shown(lib.qx_addItem(f, "b")); }, "1",
                    {"b", "c", "a"}, 0},
        ContentCase{"BlankText", {"a"}, 0,
                    [](auto& lib, UIObject f, UIObject) { return shown(lib.qx_addItem(f, "")); }, "1", {"", "a"}, 0},
        // Position 2 is put back, so the new item is current now.
        ContentCase{"PositionNumberIsKept", {"a", "c"}, 2,
                    [](auto& lib, UIObject f, UIObject) { return shown(lib.qx_addItem(f, "b")); }, "2",
                    {"a", "b", "c"}, 2}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(LibraryTest, IsMethodAnswersWithoutAMessage) {
    lib.qx_setDebug(true);
    EXPECT_TRUE(lib.qx_isMethod(button, "pushButton"));
    EXPECT_FALSE(lib.qx_isMethod(button, "noSuchMethod"));
    EXPECT_FALSE(lib.qx_isMethod(first, "pushButton"));
    EXPECT_TRUE(display->messages().empty());
}

}  // namespace
}  // namespace qx::utils::testing
