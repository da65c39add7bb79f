// Cost against list size as an SVG picture: panels in a grid, each with a line of medians and
// bars of their quartiles per program or set-up, on log scales. Panels of one unit share one
// scale of whole decades, so that they compare at a glance.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "spread.hpp"

namespace qxbench {

enum class Unit { Seconds, Megabytes };

struct PlotDot {
    std::size_t n;
    Spread s;
};

struct PlotLine {
    std::string label;
    std::string colour;
    std::vector<PlotDot> dots;  // none: the line is left out
};

struct PlotPanel {
    std::string title;
    Unit unit = Unit::Seconds;
    std::vector<PlotLine> lines;
};

struct Picture {
    std::string title;
    std::string xLabel;
    std::vector<std::size_t> sizes;  // the ticks of every x axis
    std::size_t columns = 1;
    std::vector<PlotPanel> panels;  // row by row
};

// Titles and labels may hold any text. A log scale has no place for a value of 0, a negative one
// or one that is not finite: such a dot is left out, and such a quartile's bar runs to the foot
// of its panel. False when no panel has a dot to show, or when the file cannot be written.
bool writePicture(const std::string& file, const Picture& picture);

}  // namespace qxbench
