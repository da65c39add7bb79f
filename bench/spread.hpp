// The one summary of repeated runs that every benchmark prints, judges and draws: the median
// with the quartiles as its spread.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace qxbench {

struct Spread {
    double median = 0, low = 0, high = 0;
};

inline Spread spreadOf(std::vector<double> samples) {
    if (samples.empty()) return {};
    std::sort(samples.begin(), samples.end());
    // Linear interpolation between the closest ranks, as most statistics programs do it.
    const auto quantile = [&](double q) {
        const double at = q * static_cast<double>(samples.size() - 1);
        const auto below = static_cast<std::size_t>(at);
        const std::size_t above = std::min(below + 1, samples.size() - 1);
        return samples[below] + (samples[above] - samples[below]) * (at - static_cast<double>(below));
    };
    return {quantile(0.5), quantile(0.25), quantile(0.75)};
}

}  // namespace qxbench
