// qxpeers' command line.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "results.hpp"

namespace qxpeers {

struct Options {
    int rounds = 10;
    std::vector<std::size_t> sizes{std::begin(kSizes), std::end(kSizes)};
    std::string json, bin;
    std::vector<std::string> only;  // blank: every program
    // whiptail needs about 45 s for 32,767 items: ten runs of it would be most of the benchmark.
    std::size_t capRuns = 3;
    double capAfterMs = 10000;
    double timeoutMs = 120000;
};

inline constexpr const char* kUsage =
    "usage: qxpeers [--rounds N] [--items N,N,...] [--json FILE] [--bin DIR] [--cap-runs N] [--only PROGRAM]...";

// Reads argv[1..argc-1]; `bin` is the folder of qxpick unless --bin names another. A count that
// is not a whole number from 1 (a round, a list size, a cap), an unknown option or one without
// its value is a usage error: nothing is returned, and `error` says why.
std::optional<Options> parseOptions(int argc, const char* const* argv, std::string bin, std::string& error);

}  // namespace qxpeers
