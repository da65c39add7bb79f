#include "options.hpp"

#include <charconv>
#include <string_view>

namespace qxpeers {

namespace {

// A whole number from 1, in decimal digits and nothing else.
template <class Number>
bool countOf(std::string_view text, Number& out) {
    Number n{};
    const auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (problem != std::errc() || end != text.data() + text.size() || n < 1) return false;
    out = n;
    return true;
}

// Counts apart by commas, each of them one; an empty one (",," or a comma at an end) is none.
bool countsOf(std::string_view text, std::vector<std::size_t>& out) {
    std::vector<std::size_t> counts;
    for (;;) {
        const std::size_t comma = text.find(',');
        std::size_t n = 0;
        if (!countOf(text.substr(0, comma), n)) return false;
        counts.push_back(n);
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
    }
    out = std::move(counts);
    return true;
}

bool takesValue(const std::string& option) {
    for (const char* known : {"--rounds", "--items", "--json", "--bin", "--only", "--cap-runs"})
        if (option == known) return true;
    return false;
}

}  // namespace

std::optional<Options> parseOptions(int argc, const char* const* argv, std::string bin, std::string& error) {
    Options o;
    o.bin = std::move(bin);
    const auto refuse = [&](std::string why) {
        error = std::move(why);
        return std::optional<Options>();
    };
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (!takesValue(option)) return refuse("unknown option " + option);
        if (i + 1 >= argc) return refuse(option + " needs a value");
        const std::string value = argv[++i];
        const std::string notCounts = option + " takes whole numbers from 1 apart by commas, not '" + value + "'";
        const std::string notCount = option + " takes a whole number from 1, not '" + value + "'";
        if (option == "--rounds") {
            if (!countOf(value, o.rounds)) return refuse(notCount);
        } else if (option == "--cap-runs") {
            if (!countOf(value, o.capRuns)) return refuse(notCount);
        } else if (option == "--items") {
            if (!countsOf(value, o.sizes)) return refuse(notCounts);
        } else if (option == "--json") {
            o.json = value;
        } else if (option == "--bin") {
            o.bin = value;
        } else {
            o.only.push_back(value);
        }
    }
    return o;
}

}  // namespace qxpeers
