// The workloads every benchmark shares: the same items for the runtime, the library and each
// reference, so that a ratio compares equal work.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace qxbench {

// Decimal texts ("1" to "32767") all fit in a string's own buffer; random strings of 8 to 16
// characters sometimes do not, so they also count the cost of heap copies.
enum class Texts { Decimal, Random };

inline constexpr std::size_t kSizes[] = {1000, 10000, 32767};
inline constexpr Texts kTexts[] = {Texts::Decimal, Texts::Random};
// The size at which every goal is judged.
inline constexpr std::size_t kGoalSize = 32767;

std::string_view textsName(Texts t);

// "family/texts/items", the one naming scheme that the goal table looks results up by.
std::string benchName(std::string_view family, Texts t, std::size_t n);

// n distinct items in ascending byte order, as a sorted list holds them. Made once and kept.
const std::vector<std::string>& sortedItems(std::size_t n, Texts t);

// Two sorted halves of n / 2 items each that interleave: every other item of sortedItems(n).
// Merging them is a real merge, not an append.
struct Halves {
    std::vector<std::string> first, second;
};
const Halves& halves(std::size_t n, Texts t);

}  // namespace qxbench
