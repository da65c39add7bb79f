#include <gtest/gtest.h>

#include "merge_arrays.hpp"

namespace qx::utils {
namespace {

struct MergeCase {
    const char* name;
    listArray source1, source2, expected;
};

class MergeArrays : public ::testing::TestWithParam<MergeCase> {};

TEST_P(MergeArrays, FillsTargetInOnePass) {
    const MergeCase& c = GetParam();
    listArray target{"left", "over", "from", "before"};
    qx_mergeArrays(c.source1, c.source2, target);
    EXPECT_EQ(target, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MergeArrays,
    ::testing::Values(
        MergeCase{"BothEmpty", {}, {}, {}},
        MergeCase{"SecondEmpty", {"x"}, {}, {"x"}},
        // One input empty: the other is copied in its own order, not sorted.
        MergeCase{"FirstEmptyUnsorted", {}, {"y", "x"}, {"y", "x"}},
        MergeCase{"Interleaved", {"a", "c", "e"}, {"b", "d"}, {"a", "b", "c", "d", "e"}},
        MergeCase{"Duplicates", {"a", "b"}, {"a", "b"}, {"a", "a", "b", "b"}},
        // Only the two front items are compared: "c" is not less than "b", then "c" < "d".
        MergeCase{"OutOfOrder", {"c", "a"}, {"b", "d"}, {"b", "c", "a", "d"}},
        MergeCase{"NumbersAsText", {"1", "2", "10"}, {"11"}, {"1", "11", "2", "10"}},
        // Bytes compare as unsigned: the lead byte of UTF-8 "é" is above every ASCII letter.
        MergeCase{"BytesUnsigned", {"z"}, {"\xc3\xa9"}, {"z", "\xc3\xa9"}},
        MergeCase{"CaseCounts", {"B"}, {"a"}, {"B", "a"}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(MergeArraysRange, ResultOfUpTo32767ItemsIsMergedAndLongerLeavesTargetAlone) {
    listArray half(std::vector<String>(16384, "a"));
    listArray rest(std::vector<String>(16383, "b"));
    listArray target{"old"};
    qx_mergeArrays(half, rest, target);
    ASSERT_EQ(target.size(), 32767);
    EXPECT_EQ(target[16384], "a");
    EXPECT_EQ(target[32767], "b");

    listArray tooMany(std::vector<String>(16384, "b"));
    target = listArray{"old"};
    qx_mergeArrays(half, tooMany, target);
    EXPECT_EQ(target, (listArray{"old"}));
}

}  // namespace
}  // namespace qx::utils
