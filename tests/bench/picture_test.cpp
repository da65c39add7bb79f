// The benchmarks' picture writer: an SVG file that any title makes well-formed, and log scales
// that values of 0 cannot break.
#include "picture.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>

namespace qxbench {
namespace {

class PictureTest : public testing::Test {
protected:
    void TearDown() override { std::filesystem::remove(file_); }

    const std::string& file() const { return file_; }
    std::string write(const Picture& picture) {
        EXPECT_TRUE(writePicture(file_, picture));
        std::ifstream in(file_);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static std::size_t count(const std::string& text, const std::string& what) {
        std::size_t n = 0;
        for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
        return n;
    }

private:
    std::string file_ =
        (std::filesystem::temp_directory_path() / ("qx_picture_test_" + std::to_string(getpid()) + ".svg")).string();
};

Picture onePanel(std::vector<PlotDot> dots) {
    Picture p;
    p.title = "cost";
    p.xLabel = "items";
    p.sizes = {10, 100, 1000};
    p.panels = {{"a panel", Unit::Seconds, {{"a line", "#123456", std::move(dots)}}}};
    return p;
}

TEST_F(PictureTest, TitlesAndLabelsAreWrittenAsText) {
    Picture p = onePanel({{10, {1e-3, 1e-3, 2e-3}}});
    p.title = "Tom & Jerry <3";
    p.xLabel = "a < b";
    p.panels[0].title = "R&D";
    p.panels[0].lines[0].label = "\"quoted\" & <tagged>";
    const std::string svg = write(p);
    EXPECT_NE(svg.find(">Tom &amp; Jerry &lt;3</text>"), std::string::npos) << svg;
    EXPECT_NE(svg.find(">a &lt; b</text>"), std::string::npos);
    EXPECT_NE(svg.find(">R&amp;D</text>"), std::string::npos);
    EXPECT_NE(svg.find(">&quot;quoted&quot; &amp; &lt;tagged&gt;</text>"), std::string::npos);
    // Every & left starts one of the entities, and every < a tag.
    EXPECT_EQ(count(svg, "&"), count(svg, "&amp;") + count(svg, "&lt;") + count(svg, "&gt;") + count(svg, "&quot;"));
    EXPECT_EQ(count(svg, "<"), count(svg, "<svg") + count(svg, "</svg") + count(svg, "<rect") + count(svg, "<text") +
                                   count(svg, "</text") + count(svg, "<line") + count(svg, "<polyline") +
                                   count(svg, "<circle"));
}

// Counts that can be 0 (bytes written, cells changed) and figures of no runs at all.
TEST_F(PictureTest, ValuesALogScaleCannotShowAreLeftOut) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::string svg = write(onePanel({
        {10, {0, 0, 0}},           // left out
        {100, {2e-3, 0, 3e-3}},    // shown, its bar down to the foot
        {1000, {nan, nan, nan}},   // left out
        {1000, {1e-2, 5e-3, 2e-2}},
    }));
    EXPECT_EQ(count(svg, "<circle"), 2u) << svg;
    EXPECT_EQ(svg.find("nan"), std::string::npos) << svg;
    EXPECT_EQ(svg.find("inf"), std::string::npos) << svg;
    // From 1 ms to 100 ms: three decade lines, each labelled.
    EXPECT_EQ(count(svg, "stroke=\"#ddd\""), 3u);
    EXPECT_NE(svg.find(">1 ms</text>"), std::string::npos);
    EXPECT_NE(svg.find(">100 ms</text>"), std::string::npos);
}

TEST_F(PictureTest, NothingToShowWritesNoPicture) {
    EXPECT_FALSE(writePicture(file(), onePanel({{10, {0, 0, 0}}})));
    EXPECT_FALSE(std::filesystem::exists(file()));
}

}  // namespace
}  // namespace qxbench
