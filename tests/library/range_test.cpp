// Lists and arrays up to 32,767 items are within the routines' range, the positions being
// SmallInt; a call that would go past that changes nothing.
#include <functional>
#include <string>
#include <vector>

#include "library_fixture.hpp"

namespace qx::utils::testing {
namespace {

constexpr int kMax = 32767;

class Range : public LibraryTest {
protected:
    void SetUp() override {
        LibraryTest::SetUp();
        big_ = numbered(kMax + 1);
    }
    // The first `count` of the numbered items.
    std::vector<String> items(int count) const { return {big_.begin(), big_.begin() + count}; }

    std::vector<String> big_;
};

// The last items of a full list are reached: no counter wraps at 32,767.
TEST_F(Range, FullListIsReadWrittenAndSearchedToTheEnd) {
    const listArray full(items(kMax));
    lib.qx_arrayToList(first, full, true);
    ASSERT_EQ(first.listCount(), kMax);
    EXPECT_EQ(view::listItem(first, kMax), full[kMax]);

    listArray back;
    lib.qx_listToArray(first, back);
    EXPECT_EQ(back, full);
    EXPECT_EQ(shown(lib.qx_findItem(first, full[kMax], false)), "32767");
    EXPECT_EQ(lib.qx_removeItem(first, kMax), full[kMax]);
    EXPECT_EQ(shown(lib.qx_addItem(first, full[kMax])), "32767");
    EXPECT_EQ(first.listCount(), kMax);
}

TEST_F(Range, MergeUpToTheLimitIsDone) {
    fill(first, items(kMax - 1));
    lib.qx_arrayToList(first, listArray{big_[kMax - 1]}, false);
    EXPECT_EQ(first.listCount(), kMax);
    fill(first, items(kMax - 1));
    fill(second, {"a"});
    lib.qx_listToList(first, second, false);
    EXPECT_EQ(first.listCount(), kMax);
}

struct OutOfRange {
    const char* name;
    int firstCount, secondCount;
    std::function<std::string(QxUtilsLibrary&, UIObject first, UIObject second, const std::vector<String>& big)> call;
    std::string result;
};

class RefusedPastTheLimit : public Range, public ::testing::WithParamInterface<OutOfRange> {};

TEST_P(RefusedPastTheLimit, ChangesNothing) {
    const OutOfRange& c = GetParam();
    fill(first, items(c.firstCount));
    place(first, c.firstCount > 0 ? 5 : 0, Point(30, 240));
    fill(second, items(c.secondCount));
    const ListState before1 = stateOf(first), before2 = stateOf(second);
    lib.qx_setDebug(true);
    display->clearRecords();

    EXPECT_EQ(c.call(lib, first, second, big_), c.result);

    EXPECT_EQ(stateOf(first), before1);
    EXPECT_EQ(stateOf(second), before2);
    EXPECT_TRUE(display->mouseShapes().empty());
    EXPECT_TRUE(display->delayCalls().empty());
    EXPECT_TRUE(display->messages().empty());
    EXPECT_EQ(lib.smoothCount(), 0);
}

std::string none() { return ""; }

INSTANTIATE_TEST_SUITE_P(
    Routines, RefusedPastTheLimit,
    ::testing::Values(
        OutOfRange{"AddItemToFullList", kMax, 0,
                   [](auto& lib, UIObject f, UIObject, auto&) { return shown(lib.qx_addItem(f, "new")); }, "blank"},
        OutOfRange{"ArrayTooLong", 2, 0,
                   [](auto& lib, UIObject f, UIObject, auto& big) {
                       lib.qx_arrayToList(f, listArray(big), true);
                       return none();
                   }, ""},
        OutOfRange{"ArrayMergedPastTheLimit", kMax, 0,
                   [](auto& lib, UIObject f, UIObject, auto&) {
                       lib.qx_arrayToList(f, listArray{"new"}, false);
                       return none();
                   }, ""},
        OutOfRange{"ReplacingAListTooLong", kMax + 1, 0,
                   [](auto& lib, UIObject f, UIObject, auto&) {
                       lib.qx_arrayToList(f, listArray{"new"}, true);
                       return none();
                   }, ""},
        OutOfRange{"ListToArrayOfListTooLong", kMax + 1, 0,
                   [](auto& lib, UIObject f, UIObject, auto&) {
                       listArray a{"keep"};
                       lib.qx_listToArray(f, a);
                       return a[1] + std::to_string(a.size());
                   }, "keep1"},
        OutOfRange{"CopySourceTooLong", 3, kMax + 1,
                   [](auto& lib, UIObject f, UIObject s, auto&) {
                       lib.qx_listToList(f, s, true);
                       return none();
                   }, ""},
        OutOfRange{"CopyMergedPastTheLimit", 20000, 20000,
                   [](auto& lib, UIObject f, UIObject s, auto&) {
                       lib.qx_listToList(f, s, false);
                       return none();
                   }, ""},
        OutOfRange{"CopyOntoItselfPastTheLimit", 20000, 0,
                   [](auto& lib, UIObject f, UIObject, auto&) {
                       lib.qx_listToList(f, f, false);
                       return none();
                   }, ""},
        OutOfRange{"FindInListTooLong", kMax + 1, 0,
                   [](auto& lib, UIObject f, UIObject, auto&) { return shown(lib.qx_findItem(f, "item00001", false)); },
                   "blank"},
        OutOfRange{"RemoveFromListTooLong", kMax + 1, 0,
                   [](auto& lib, UIObject f, UIObject, auto&) { return lib.qx_removeItem(f, 1); }, ""}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(Range, ClearListEmptiesAListOfAnyLength) {
    fill(first, big_);
    lib.qx_clearList(first);
    EXPECT_EQ(first.listCount(), 0);
}

}  // namespace
}  // namespace qx::utils::testing
