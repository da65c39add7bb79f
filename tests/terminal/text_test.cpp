// Text in cells: how wide it is, how it is cut to fit, and how the grid keeps a combining mark
// on its character and turns a tab into spaces.
#include <gtest/gtest.h>

#include <clocale>

#include "grid.hpp"
#include "text.hpp"

namespace qx::terminal {
namespace {

class TerminalText : public ::testing::Test {
protected:
    // Character widths come from the locale, as on a terminal that speaks UTF-8.
    void SetUp() override { std::setlocale(LC_CTYPE, "C.UTF-8"); }
};

struct FitCase {
    const char* text;
    int cells;
    bool unicode;
    const char* shown;
};

TEST_F(TerminalText, ATextLongerThanItsCellsEndsInAMark) {
    const FitCase cases[] = {
        {"short", 10, true, "short"},
        {"exactly10!", 10, true, "exactly10!"},
        {"one too long", 11, true, "one too lo\u2026"},
        {"one too long", 11, false, "one too ..."},
        // A mark stays on the letter before it, on both sides of the cut.
        {"cafe\u0301 noir", 9, true, "cafe\u0301 noir"},
        {"cafe\u0301 noir", 5, true, "cafe\u0301\u2026"},
        // A wide character that would cross the edge goes whole.
        {"ab\u4e2d\u6587", 4, true, "ab\u2026"},
        // Tabs are spaces to the next stop, and are cut as spaces.
        {"a\tb", 10, true, "a       b"},
        {"a\tb", 5, true, "a   \u2026"},
        {"anything", 2, false, ".."},
        {"anything", 0, true, ""},
    };
    for (const FitCase& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " in " + std::to_string(c.cells));
        const std::string shown = fitToCells(c.text, c.cells, c.unicode);
        EXPECT_EQ(shown, c.shown);
        EXPECT_LE(textWidth(shown), c.cells);
    }
    EXPECT_EQ(textWidth("cafe\u0301"), 4);
    EXPECT_EQ(textWidth("ab\tc"), 9);
    EXPECT_EQ(textWidth("\u4e2d"), 2);
}

TEST_F(TerminalText, TheGridKeepsAMarkWithItsCharacterAndATabAsSpaces) {
    Grid grid;
    grid.reset(20, 2);
    const int used = grid.text(0, 0, "cafe\u0301\tx\u0308", 0, 0, grid.all());
    EXPECT_EQ(used, 9);
    EXPECT_EQ(grid.lines(grid.all())[0], "cafe\u0301    x\u0308");
    // A mark at the start has no character to go with, and one past the clip none drawn there.
    grid.text(0, 1, "\u0301ab\u0301", 0, 0, CellRect{0, 1, 1, 1});
    EXPECT_EQ(grid.lines(grid.all())[1], "a");
    // Drawing over a cell takes its marks away.
    grid.put(3, 0, U'e');
    EXPECT_EQ(grid.lines(grid.all())[0], "cafe    x\u0308");
}

}  // namespace
}  // namespace qx::terminal
