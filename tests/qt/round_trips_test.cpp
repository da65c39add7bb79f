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

// Each dialog opens a new window, so whatever Qt keeps per window would show here.
TEST_F(RoundTripsOnQt, TwentyThousandRoundTripsKeepTheHeapFlat) {
    Runtime::instance().setAlias("QX_Utils", QX_MODULE_DIR);
    Library<QxUtils> lib;
    ASSERT_TRUE(lib.open(":QX_Utils:QX_UTILS"));
    qt::QtDriver driver(display());
    testsupport::RoundTrips trips(*lib, driver);
    testsupport::expectFlatHeapOverTwentyThousandRoundTrips(trips);
}

}  // namespace
}  // namespace qxtest
