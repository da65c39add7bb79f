// A long session of launcher round trips on the headless display: memory stays flat.
#include <gtest/gtest.h>

#include "dialog_session.hpp"
#include "round_trips.hpp"

namespace {

using namespace qx;

class RoundTripsTest : public testsupport::DialogSession<> {};

// After the first thousand round trips every cache and record has reached its size; nineteen
// thousand more, all four launchers in turn, leave the heap in use where it was.
TEST_F(RoundTripsTest, TwentyThousandRoundTripsKeepTheHeapFlat) {
    headless::HeadlessDriver driver(*display);
    testsupport::RoundTrips trips(*lib, driver);
    ASSERT_EQ(trips.run(1000), "");
    const std::size_t settled = testsupport::heapInUse();
    ASSERT_EQ(trips.run(19000), "");
    if (!testsupport::kHeapIsMeasured) GTEST_SKIP() << "the round trips ran; the heap is not measured under the sanitizer";
    const std::size_t after = testsupport::heapInUse();
    EXPECT_LT(after, settled + testsupport::kFlatHeapSlack) << "the heap grew from " << settled << " to " << after << " bytes";
}

}  // namespace
