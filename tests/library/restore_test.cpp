// Where each list routine leaves the current item and the scroll position, whether it shows the
// wait pointer, and whether it holds repainting back: the restore rules, one row per routine.
#include <functional>
#include <string>
#include <vector>

#include "library_fixture.hpp"

namespace qx::utils::testing {
namespace {

constexpr MouseShape Wait = MouseShape::MouseWait;
constexpr MouseShape Arrow = MouseShape::MouseArrow;

// `first` holds 30 items with item 12 current, scrolled away from it to (120, 4800): rows 21 to 30
// in view, so that making the saved item current again would scroll unless the scroll is put back
// afterwards. `second` holds 3 items.
struct RestoreCase {
    const char* name;
    std::function<void(QxUtilsLibrary&, UIObject first, UIObject second)> call;
    LongInt positionAfter;
    Point scrollAfter;
    std::vector<MouseShape> pointer;
    bool smoothPair;
    LongInt positionBefore = 12;
};

class RestoreRules : public LibraryTest, public ::testing::WithParamInterface<RestoreCase> {};

TEST_P(RestoreRules, CurrentItemScrollPointerAndRepainting) {
    const RestoreCase& c = GetParam();
    fill(first, numbered(30));
    place(first, c.positionBefore, Point(120, 4800));
    fill(second, {"x", "y", "z"});
    display->clearRecords();

    c.call(lib, first, second);

    EXPECT_EQ(first.listSelection(), c.positionAfter);
    EXPECT_EQ(first.scroll(), c.scrollAfter);
    EXPECT_EQ(display->mouseShapes(), c.pointer);
    EXPECT_EQ(Runtime::instance().mouseShape(), Arrow);
    const std::vector<bool> pair{true, false};
    EXPECT_EQ(display->delayCalls(), c.smoothPair ? pair : std::vector<bool>());
    EXPECT_EQ(lib.smoothCount(), 0);
}

const listArray kThree{"a", "b", "c"};

INSTANTIATE_TEST_SUITE_P(
    Routines, RestoreRules,
    ::testing::Values(
        RestoreCase{"ListToArray", [](auto& lib, UIObject f, UIObject) { listArray a; lib.qx_listToArray(f, a); },
                    12, {120, 4800}, {}, true},
        // Three items are 720 twips high, less than the saved 4,800: the scroll is cut back.
        RestoreCase{"ArrayToListReplace", [](auto& lib, UIObject f, UIObject) { lib.qx_arrayToList(f, kThree, true); },
                    3, {0, 720}, {Wait, Arrow}, true},
        RestoreCase{"ArrayToListNoCurrentItem",
                    [](auto& lib, UIObject f, UIObject) { lib.qx_arrayToList(f, kThree, true); },
                    0, {0, 720}, {Wait, Arrow}, true, 0},
        RestoreCase{"ArrayToListMergeNothing",
                    [](auto& lib, UIObject f, UIObject) { lib.qx_arrayToList(f, listArray{}, false); },
                    12, {0, 4800}, {Wait, Arrow}, true},
        RestoreCase{"ClearList", [](auto& lib, UIObject f, UIObject) { lib.qx_clearList(f); },
                    0, {0, 0}, {}, false},
        // The nested qx_arrayToList sets the arrow before qx_listToList has finished.
        RestoreCase{"ListToListReplace", [](auto& lib, UIObject f, UIObject s) { lib.qx_listToList(f, s, true); },
                    3, {0, 720}, {Wait, Wait, Arrow, Arrow}, true},
        RestoreCase{"ListToListMerge", [](auto& lib, UIObject f, UIObject s) { lib.qx_listToList(f, s, false); },
                    12, {0, 4800}, {Wait, Wait, Arrow, Arrow}, true},
        RestoreCase{"FindItemFound",
                    [](auto& lib, UIObject f, UIObject) { EXPECT_EQ(shown(lib.qx_findItem(f, "ITEM00027", true)), "28"); },
                    12, {120, 4800}, {}, true},
        RestoreCase{"FindItemNotFound",
                    [](auto& lib, UIObject f, UIObject) { EXPECT_EQ(shown(lib.qx_findItem(f, "none", false)), "0"); },
                    12, {120, 4800}, {}, true},
        RestoreCase{"RemoveItem", [](auto& lib, UIObject f, UIObject) { EXPECT_EQ(lib.qx_removeItem(f, 1), "item00000"); },
                    12, {0, 4800}, {Wait, Arrow}, true},
        RestoreCase{"RemoveItemOutOfRange", [](auto& lib, UIObject f, UIObject) { EXPECT_EQ(lib.qx_removeItem(f, 31), ""); },
                    12, {120, 4800}, {}, true},
        RestoreCase{"AddItem", [](auto& lib, UIObject f, UIObject) { EXPECT_EQ(shown(lib.qx_addItem(f, "item00005x")), "7"); },
                    12, {120, 4800}, {Wait, Arrow}, true}),
    [](const auto& p) { return std::string(p.param.name); });

// A list scrolled further than its new contents reach after a removal: the cut applies to
// qx_removeItem too.
TEST_F(LibraryTest, RemovalCutsTheScrollBackToTheNewHeight) {
    fill(first, numbered(3));
    place(first, 3, Point(45, 720));
    EXPECT_EQ(lib.qx_removeItem(first, 3), "item00002");
    EXPECT_EQ(first.listSelection(), 2);
    EXPECT_EQ(first.scroll(), Point(0, 480));
}

TEST_F(LibraryTest, SecondListOfListToListKeepsItsState) {
    fill(first, numbered(5));
    fill(second, numbered(30, "other"));
    place(second, 20, Point(30, 2400));
    const ListState before = stateOf(second);
    lib.qx_listToList(first, second, false);
    EXPECT_EQ(stateOf(second), before);
}

// A pair the client opened around its own calls stays open: only the outermost pair repaints.
TEST_F(LibraryTest, RoutinesInsideAClientPairMakeNoDelayCalls) {
    fill(first, numbered(5));
    lib.qx_setSmooth(true);
    display->clearRecords();
    lib.qx_addItem(first, "b");
    lib.qx_listToList(second, first, false);
    lib.qx_removeItem(first, 1);
    EXPECT_TRUE(display->delayCalls().empty());
    EXPECT_EQ(lib.smoothCount(), 1);
    lib.qx_setSmooth(false);
    EXPECT_EQ(display->delayCalls(), std::vector<bool>{false});
}

}  // namespace
}  // namespace qx::utils::testing
