// A long session of launcher round trips on the Qt display, through real Qt input events: memory
// stays flat, however many windows have come and gone.

#include "qt_fixture.hpp"
#include "qx/library.hpp"
#include "qx/qx_utils.hpp"
#include "qx/runtime.hpp"
#include "round_trips.hpp"

namespace qxtest {
namespace {

using namespace qx;

class RoundTripsOnQt : public QtTest {};

// As headless: after the first thousand round trips, nineteen thousand more leave the heap where
// it was. Each dialog opens a new window, so whatever Qt keeps per window would show here.
TEST_F(RoundTripsOnQt, TwentyThousandRoundTripsKeepTheHeapFlat) {
    Runtime::instance().setAlias("QX_Utils", QX_MODULE_DIR);
    Library<QxUtils> lib;
    ASSERT_TRUE(lib.open(":QX_Utils:QX_UTILS"));
    qt::QtDriver driver(display());
    testsupport::RoundTrips trips(*lib, driver);
    ASSERT_EQ(trips.run(1000), "");
    const std::size_t settled = testsupport::heapInUse();
    ASSERT_EQ(trips.run(19000), "");
    if (!testsupport::kHeapIsMeasured) GTEST_SKIP() << "the round trips ran; the heap is not measured under the sanitizer";
    const std::size_t after = testsupport::heapInUse();
    EXPECT_LT(after, settled + testsupport::kFlatHeapSlack) << "the heap grew from " << settled << " to " << after << " bytes";
}

}  // namespace
}  // namespace qxtest
