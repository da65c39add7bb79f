// A long session of launcher round trips on the headless display: memory stays flat.
#include <gtest/gtest.h>

#include "dialog_session.hpp"
#include "round_trips.hpp"

namespace {

using namespace qx;

class RoundTripsTest : public testsupport::DialogSession<> {};

TEST_F(RoundTripsTest, TwentyThousandRoundTripsKeepTheHeapFlat) {
    headless::HeadlessDriver driver(*display);
    testsupport::RoundTrips trips(*lib, driver);
    testsupport::expectFlatHeapOverTwentyThousandRoundTrips(trips);
}

}  // namespace
