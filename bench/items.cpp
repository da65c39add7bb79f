#include "items.hpp"

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <utility>

namespace qxbench {

std::string_view textsName(Texts t) { return t == Texts::Decimal ? "decimal" : "random"; }

std::string benchName(std::string_view family, Texts t, std::size_t n) {
    std::string name(family);
    name.append("/").append(textsName(t)).append("/").append(std::to_string(n));
    return name;
}

namespace {

std::vector<std::string> make(std::size_t n, Texts t) {
    std::vector<std::string> items;
    items.reserve(n);
    if (t == Texts::Decimal) {
        for (std::size_t i = 1; i <= n; ++i) items.push_back(std::to_string(i));
    } else {
        // Seeded, so that every run times the same strings.
        std::mt19937 rng(20240611u + static_cast<unsigned>(n));
        static constexpr std::string_view alphabet =
            "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
        std::uniform_int_distribution<std::size_t> length(8, 16);
        std::uniform_int_distribution<std::size_t> letter(0, alphabet.size() - 1);
        std::set<std::string> seen;
        while (items.size() < n) {
            std::string s(length(rng), ' ');
            for (char& c : s) c = alphabet[letter(rng)];
            if (seen.insert(s).second) items.push_back(std::move(s));
        }
    }
    std::sort(items.begin(), items.end());
    return items;
}

}  // namespace

const std::vector<std::string>& sortedItems(std::size_t n, Texts t) {
    static std::map<std::pair<std::size_t, Texts>, std::vector<std::string>> cache;
    auto [it, fresh] = cache.try_emplace({n, t});
    if (fresh) it->second = make(n, t);
    return it->second;
}

const Halves& halves(std::size_t n, Texts t) {
    static std::map<std::pair<std::size_t, Texts>, Halves> cache;
    auto [it, fresh] = cache.try_emplace({n, t});
    if (fresh) {
        const auto& all = sortedItems(n, t);
        for (std::size_t i = 0; i + 1 < all.size() && it->second.second.size() < n / 2; i += 2) {
            it->second.first.push_back(all[i]);
            it->second.second.push_back(all[i + 1]);
        }
    }
    return it->second;
}

}  // namespace qxbench
