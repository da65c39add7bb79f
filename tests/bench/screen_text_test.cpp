// How qxpeers reads tmux's captures: whether the top of the list is on the screen, and how many
// cells a key press changed. The screens are cut from real captures of the three programs.
#include "screen_text.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using qxpeers::changedCells;
using qxpeers::showsFirstItems;
using Screen = std::vector<std::string>;

struct ListCase {
    const char* name;
    Screen screen;
    bool shown;
};

class FirstItems : public testing::TestWithParam<ListCase> {};

TEST_P(FirstItems, AreFoundAsAColumnOfWholeWords) {
    EXPECT_EQ(showsFirstItems(GetParam().screen), GetParam().shown);
}

const ListCase kListCases[] = {
    {"dialog_centred_tags",
     {"    │ Pick one                                     │",
      "    │ ┌──────────────────────────────────────────┐ │",
      "    │ │                    1                     │ │",
      "    │ │                    2                     │ │",
      "    │ │                    3                     │ │"},
     true},
    {"whiptail_with_its_scroll_bar",
     {"     │                                         1      ↑          │",
      "     │                                         2      ▮          │",
      "     │                                         3      ▒          │"},
     true},
    {"ours_against_the_frame",
     {"  │  │1                                        ▲│  │",
      "  │  │2                                        █│  │",
      "  │  │3                                        █│  │"},
     true},
    {"blank_screen", {}, false},
    {"two_items_only", {"  │1│", "  │2│", "  │ │"}, false},
    {"third_item_in_another_column", {"  1", "  2", "   3"}, false},
    {"a_longer_word_is_not_the_item", {"  10", "  2", "  3"}, false},
    {"items_not_on_consecutive_lines", {"  1", "", "  2", "  3"}, false},
    {"beside_other_words_on_the_line", {"  1     OK", "  2", "  3     Cancel"}, true},
    {"in_the_wrong_order", {"  2", "  1", "  3"}, false},
};

INSTANTIATE_TEST_SUITE_P(Screens, FirstItems, testing::ValuesIn(kListCases),
                         [](const testing::TestParamInfo<ListCase>& c) { return std::string(c.param.name); });

struct CellCase {
    const char* name;
    Screen before, after;
    std::size_t changed;
};

class ChangedCells : public testing::TestWithParam<CellCase> {};

TEST_P(ChangedCells, CountGlyphsAndAttributes) {
    EXPECT_EQ(changedCells(GetParam().before, GetParam().after), GetParam().changed);
    EXPECT_EQ(changedCells(GetParam().after, GetParam().before), GetParam().changed);
}

const CellCase kCellCases[] = {
    {"same_screen", {"ab", "\x1b[7mc\x1b[0m"}, {"ab", "\x1b[7mc\x1b[0m"}, 0},
    {"one_glyph", {"abc"}, {"abd"}, 1},
    {"a_multibyte_glyph_is_one_cell", {"│x│"}, {"│y│"}, 1},
    {"reverse_video_on_a_row", {" 1  "}, {"\x1b[7m 1  \x1b[0m"}, 4},
    {"the_same_colours_set_in_another_order", {"\x1b[31m\x1b[44mX"}, {"\x1b[44m\x1b[31mX"}, 0},
    {"reset_and_set_in_one_sequence", {"\x1b[1mA\x1b[0;7mB"}, {"\x1b[1mA\x1b[0m\x1b[7mB"}, 0},
    {"bold_ended_by_22_or_by_a_reset", {"\x1b[1mA\x1b[22mB"}, {"\x1b[1mA\x1b[0mB"}, 0},
    {"palette_colours_differ", {"\x1b[38;5;196mX"}, {"\x1b[38;5;197mX"}, 1},
    {"default_colours_named_or_implied", {"\x1b[31mA\x1b[39mB"}, {"\x1b[31mA\x1b[0mB"}, 0},
    {"trailing_blanks_are_blank_cells", {"ab", ""}, {"ab   ", "  "}, 0},
    {"a_coloured_blank_is_not_blank", {"ab"}, {"ab\x1b[44m \x1b[0m"}, 1},
    {"a_line_that_appears", {"a"}, {"a", "xyz"}, 3},
};

INSTANTIATE_TEST_SUITE_P(Captures, ChangedCells, testing::ValuesIn(kCellCases),
                         [](const testing::TestParamInfo<CellCase>& c) { return std::string(c.param.name); });

}  // namespace
