// The picture of a run: cost against list size for the runtime, the fastest Qt set-up and the
// standard library's limit, one panel per user action and kind of texts, as an SVG file.
#pragma once

#include <string>

namespace qxbench {

// Writes the picture of the results of this run; false when the file cannot be written.
bool writePlot(const std::string& file);

}  // namespace qxbench
