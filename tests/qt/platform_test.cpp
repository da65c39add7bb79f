// Whether a window can be opened here is found out before Qt is asked, from the environment.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "qx/qt.hpp"

namespace {

// Sets the display variables for one case and puts the old values back afterwards.
class Environment {
public:
    Environment() {
        for (const char* name : kNames) {
            const char* v = std::getenv(name);
            saved_.push_back(v ? std::optional<std::string>(v) : std::nullopt);
        }
    }
    ~Environment() {
        for (std::size_t i = 0; i < std::size(kNames); ++i) set(kNames[i], saved_[i]);
    }
    static void set(const char* name, const std::optional<std::string>& value) {
        if (value) setenv(name, value->c_str(), 1);
        else unsetenv(name);
    }

private:
    static constexpr const char* kNames[] = {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR"};
    std::vector<std::optional<std::string>> saved_;
};

TEST(Platform, WindowsAreAvailableOnlyWhereADisplayCanBeReached) {
    using V = std::optional<std::string>;
    struct Case {
        const char* name;
        V platform, display, wayland;
        bool available;
        const char* why;  // part of the error when not available
    };
    const Case cases[] = {
        {"nothing set", {}, {}, {}, false, "DISPLAY is not set"},
        {"empty values count as unset", V(""), V(""), {}, false, "DISPLAY is not set"},
        {"an X server nobody runs", {}, V(":1999"), {}, false, "the X server :1999 cannot be reached"},
        {"xcb named, no server", V("xcb"), V(":1999"), {}, false, "the X server :1999 cannot be reached"},
        {"a Wayland socket that is not there", V("wayland"), {}, V("no-such-socket"), false,
         "there is no Wayland display"},
        {"offscreen needs no server", V("offscreen"), {}, {}, true, ""},
        {"VNC needs no server", V("vnc:addr=127.0.0.1"), {}, {}, true, ""},
        {"Qt falls back along the list", V("xcb;offscreen"), {}, {}, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Environment env;
        Environment::set("QT_QPA_PLATFORM", c.platform);
        Environment::set("DISPLAY", c.display);
        Environment::set("WAYLAND_DISPLAY", c.wayland);
        Environment::set("XDG_RUNTIME_DIR", V("/tmp"));
        std::string error;
        EXPECT_EQ(qx::qt::windowsAvailable(error), c.available);
        if (c.available) continue;
        EXPECT_NE(error.find(c.why), std::string::npos) << error;
        // The one line also says how to get a display.
        EXPECT_NE(error.find("xvfb-run -a"), std::string::npos) << error;
        EXPECT_NE(error.find("QT_QPA_PLATFORM=vnc:addr=127.0.0.1:port=5900"), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

TEST(Platform, APixelIsDrawnForAnObjectExactlyWhereAClickOnItHitsTheObject) {
    struct Case {
        qx::LongInt twips;
        int edge;
    };
    // 12 twips to the pixel, rounded to the nearest edge, halves down.
    for (const Case& c : {Case{0, 0}, Case{5, 0}, Case{6, 0}, Case{7, 1}, Case{12, 1}, Case{18, 1}, Case{19, 2},
                          Case{4956, 413}, Case{5013, 418}, Case{-5, 0}, Case{-6, -1}, Case{-18, -2}}) {
        EXPECT_EQ(qx::qt::toPixels(c.twips), c.edge) << c.twips << " twips";
    }
    // Drawn: between the rounded edges. Hit: the pixel's centre inside the object's twips. At the
    // design scale, and at the scales of windows made smaller to fit a screen or larger for the
    // platform's fonts, fractions of a pixel to a twip among them.
    for (const int permille : {1000, 500, 888, 999, 1001, 1234, 2000, 2333, 3000}) {
        const qx::qt::Scale scale(permille);
        for (qx::LongInt start = -30; start <= 30; ++start)
            for (qx::LongInt end = start; end <= start + 40; ++end)
                for (int k = -4; k <= 6; ++k) {
                    const bool drawn = scale.toPixels(start) <= k && k < scale.toPixels(end);
                    const qx::LongInt centre = scale.pagePointOf(k, k).x();
                    const bool hit = start <= centre && centre < end;
                    ASSERT_EQ(drawn, hit) << "object [" << start << ", " << end << ") twips, pixel " << k << ", scale "
                                          << permille;
                }
        // A position on a pixel stands for its centre, and a driver's event lands on its twip.
        for (int k = -4; k <= 800; ++k) ASSERT_EQ(scale.twipsAt(k), scale.pagePointOf(k, k).x()) << k << ", " << permille;
        for (qx::LongInt twips = -30; twips <= 9000; ++twips)
            ASSERT_EQ(scale.twipsAt(scale.pixelsAt(twips)), twips) << twips << ", " << permille;
    }
}

}  // namespace
