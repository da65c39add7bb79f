// The controlling terminal as the display holds it, on the pseudo-terminal that the test runs on
// (qx_in_pty): what its signal handlers leave behind for the code they interrupt.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <string>

#include "tty.hpp"

namespace qx::terminal {
namespace {

// The resize handler wakes the display through a pipe that nobody reads until the loop comes
// round. Raised often enough, the pipe fills and the handler's write fails; the code that the
// signal interrupted must still find its errno as it was, since it may be about to read it.
TEST(Tty, ResizeSignalLeavesErrnoAsItWas) {
    Tty tty;
    std::string error;
    ASSERT_TRUE(tty.open(error)) << error;
    // Four times the default size of a pipe, in one-byte writes.
    constexpr int kSignals = 4 * 65536;
    int changed = 0;
    for (int i = 0; i < kSignals; ++i) {
        errno = ERANGE;
        raise(SIGWINCH);
        if (errno != ERANGE) ++changed;
    }
    EXPECT_EQ(changed, 0) << "the last errno seen was " << errno;
    EXPECT_TRUE(tty.takeResize());
    tty.close();
}

}  // namespace
}  // namespace qx::terminal
