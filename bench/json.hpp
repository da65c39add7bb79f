// JSON text for the benchmarks' result files, written by one pair of functions so that both
// files are valid JSON whatever a title holds or a measurement gave.
#pragma once

#include <string>
#include <string_view>

namespace qxbench {

// A JSON string: quotes, backslashes and control characters escaped, every other byte as it is.
std::string jsonString(std::string_view s);
// A JSON number with six significant digits, as measured; null for a value that is not finite
// (a median of no runs, a ratio to nothing), which JSON has no number for.
std::string jsonNumber(double v);

}  // namespace qxbench
