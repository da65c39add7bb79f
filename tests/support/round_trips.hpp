// Launcher round trips as an application makes them, the same on every display: the four
// launchers in turn, each dialog answered by clicks through the display's input driver, OK on one
// pass of the four and Cancel on the next. With the heap in use, so that tests can see whether a
// whole session of use keeps memory flat.
#pragma once

#include <gtest/gtest.h>
#include <malloc.h>

#include <cstddef>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "qx/display.hpp"
#include "qx/input.hpp"
#include "qx/qx_utils.hpp"
#include "qx/runtime.hpp"
#include "qx/script/driver.hpp"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QX_TEST_ASAN 1
#endif
#endif

namespace qx::testsupport {

// Bytes of heap in use now.
inline std::size_t heapInUse() { return mallinfo2().uordblks; }

// Whether heapInUse tells the program's own use. Under the address sanitizer it does not see the
// sanitizer's allocator at all, and the sanitizer's own count of what is allocated grows by about
// 65 bytes a round trip, all of it in the C library's list of exit functions: the sanitizer's
// hook on __cxa_atexit adds an entry of its own, for good, each time an opened module registers
// a static's destructor. The same run in the regular build grows by none.
#if defined(__SANITIZE_ADDRESS__) || defined(QX_TEST_ASAN)
inline constexpr bool kHeapIsMeasured = false;
#else
inline constexpr bool kHeapIsMeasured = true;
#endif

// How far the heap may move over a long run and still count as flat: less than 4 bytes a round
// trip over the nineteen thousand of a test, where a record kept for every call grows by tens.
inline constexpr std::size_t kFlatHeapSlack = 64 * 1024;

class RoundTrips {
public:
    RoundTrips(QxUtils& lib, script::InputDriver& driver) : lib_(lib), driver_(driver) {
        // The user's turn: the next click on the dialog that waits, once it has been painted, as a
        // person answers only what is shown.
        driver_.attach(
            [this] {
                Form top = Runtime::instance().activeForm();
                if (clicks_.empty() || !top.isWaiting() || view::paintCount(top) == 0) return true;
                const auto [object, item] = clicks_.front();
                clicks_.pop_front();
                Point p;
                if (!input::pointOf(top[object], item, p)) return false;
                driver_.press(top, p, false);
                driver_.release(top, p);
                return true;
            },
            [](const script::MessageRecord&) {});
    }
    ~RoundTrips() { driver_.attach({}, {}); }
    RoundTrips(const RoundTrips&) = delete;
    RoundTrips& operator=(const RoundTrips&) = delete;

    // Makes `count` more round trips; the reason for the first one that went wrong, or "".
    std::string run(int count) {
        for (int i = 0; i < count; ++i, ++done_) {
            const bool ok = (done_ / 4) % 2 == 0;
            const int launcher = done_ % 4;
            const std::string failure = launcher < 2 ? twoList(launcher == 1, ok) : oneList(launcher == 3, ok);
            if (!failure.empty()) return "round trip " + std::to_string(done_) + ": " + failure;
        }
        return {};
    }

private:
    std::string twoList(bool titled, bool ok) {
        clicks_ = {{ok ? "ok_button" : "cancel_button", 0}};
        listArray available = items_;
        listArray selected{"Testing"};
        const bool answered = titled ? lib_.qx_selectTitledItems("Pick", available, "From:", selected, "To:")
                                     : lib_.qx_selectItems(available, selected);
        if (answered != ok) return "the two-list launcher answered " + std::to_string(answered);
        if (available != items_ || selected != listArray{"Testing"}) return "the lists changed";
        return {};
    }

    std::string oneList(bool titled, bool ok) {
        clicks_ = {{"Selections.theList", 2}, {ok ? "ok_button" : "cancel_button", 0}};
        const listArray& choices = items_;
        String choice = "old";
        const bool answered = titled ? lib_.qx_selectTitledItem("Pick", choices, "One:", choice)
                                     : lib_.qx_selectItem(choices, choice);
        if (answered != ok) return "the one-list launcher answered " + std::to_string(answered);
        if (ok && choice != "02") return "the one-list launcher chose '" + choice + "'";
        return {};
    }

    QxUtils& lib_;
    script::InputDriver& driver_;
    std::deque<std::pair<std::string, LongInt>> clicks_;
    int done_ = 0;
    // As many as the demonstration offers, more than a list shows, so the lists have scroll bars.
    const listArray items_ = [] {
        std::vector<String> items;
        for (int i = 1; i <= 20; ++i) items.push_back((i < 10 ? "0" : "") + std::to_string(i));
        return listArray(std::move(items));
    }();
};

// A whole session's worth: after the first thousand round trips every cache and record has
// reached its size, and nineteen thousand more, all four launchers in turn, must leave the heap in
// use where it was.
inline void expectFlatHeapOverTwentyThousandRoundTrips(RoundTrips& trips) {
    ASSERT_EQ(trips.run(1000), "");
    const std::size_t settled = heapInUse();
    ASSERT_EQ(trips.run(19000), "");
    if (!kHeapIsMeasured) GTEST_SKIP() << "the round trips ran; the heap is not measured under the sanitizer";
    const std::size_t after = heapInUse();
    EXPECT_LT(after, settled + kFlatHeapSlack) << "the heap grew from " << settled << " to " << after << " bytes";
}

}  // namespace qx::testsupport
