#include <vector>

#include "library_fixture.hpp"

namespace qx::utils::testing {
namespace {

// One step of a sequence of switch calls: the argument, and what that one call must cause.
struct Step {
    bool state;
    std::vector<bool> delayCalls;  // the delayScreenUpdates calls made by this call
    LongInt countAfter;
};

struct SwitchSequence {
    const char* name;
    std::vector<Step> steps;
};

class Switches : public LibraryTest, public ::testing::WithParamInterface<SwitchSequence> {};

TEST_P(Switches, SmoothSwitchesRepaintingOnlyAtTheOutermostPair) {
    for (const Step& step : GetParam().steps) {
        display->clearRecords();
        lib.qx_setSmooth(step.state);
        EXPECT_EQ(display->delayCalls(), step.delayCalls) << "after qx_setSmooth(" << step.state << ")";
        EXPECT_EQ(lib.smoothCount(), step.countAfter);
        EXPECT_EQ(Runtime::instance().updatesHeld(), step.countAfter > 0);
    }
}

TEST_P(Switches, DebugLetsMessagesThroughOnlyInsideTheOutermostPair) {
    for (const Step& step : GetParam().steps) {
        display->clearRecords();
        lib.qx_setDebug(step.state);
        EXPECT_EQ(lib.debugCount(), step.countAfter);
        EXPECT_EQ(lib.debugFlag(), step.countAfter > 0);
        // The flag is what lets the misuse message through.
        EXPECT_TRUE(lib.qx_findItem(button, "x", false).isBlank());
        EXPECT_EQ(display->messages().size(), step.countAfter > 0 ? 1u : 0u);
        EXPECT_TRUE(display->delayCalls().empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, Switches,
    ::testing::Values(
        SwitchSequence{"FalseOnFreshLibrary", {{false, {}, 0}, {true, {true}, 1}, {false, {false}, 0}}},
        SwitchSequence{"Nested", {{true, {true}, 1}, {true, {}, 2}, {false, {}, 1}, {false, {false}, 0}}},
        SwitchSequence{"UnmatchedFalseIgnored",
                       {{true, {true}, 1}, {false, {false}, 0}, {false, {}, 0}, {true, {true}, 1},
                        {false, {false}, 0}}}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace qx::utils::testing
