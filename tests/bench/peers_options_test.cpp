// qxpeers' command line: what it takes, and the usage errors it refuses instead of guessing.
#include "options.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace qxpeers {
namespace {

std::optional<Options> parsed(std::vector<const char*> args, std::string& error) {
    args.insert(args.begin(), "qxpeers");
    return parseOptions(static_cast<int>(args.size()), args.data(), "/bin-of-qxpick", error);
}

TEST(PeersOptions, TakesEveryOption) {
    std::string error;
    const auto o = parsed({"--rounds", "4", "--items", "10,200", "--json", "out.json", "--only", "dialog --menu",
                           "--only", "whiptail --menu", "--cap-runs", "2"},
                          error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->rounds, 4);
    EXPECT_EQ(o->sizes, (std::vector<std::size_t>{10, 200}));
    EXPECT_EQ(o->json, "out.json");
    EXPECT_EQ(o->bin, "/bin-of-qxpick");
    EXPECT_EQ(o->only, (std::vector<std::string>{"dialog --menu", "whiptail --menu"}));
    EXPECT_EQ(o->capRuns, 2u);
    const auto defaults = parsed({"--bin", "/elsewhere"}, error);
    ASSERT_TRUE(defaults) << error;
    EXPECT_EQ(defaults->bin, "/elsewhere");
    EXPECT_EQ(defaults->rounds, 10);
    EXPECT_EQ(defaults->sizes, (std::vector<std::size_t>{std::begin(kSizes), std::end(kSizes)}));
}

TEST(PeersOptions, RefusesWhatItCannotRead) {
    struct Case {
        std::vector<const char*> args;
        const char* error;
    };
    const Case cases[] = {
        {{"--items", "10,x"}, "--items takes whole numbers from 1 apart by commas, not '10,x'"},
        {{"--items", "10,"}, "--items takes whole numbers from 1 apart by commas, not '10,'"},
        {{"--items", "10,,20"}, "--items takes whole numbers from 1 apart by commas, not '10,,20'"},
        {{"--items", "0"}, "--items takes whole numbers from 1 apart by commas, not '0'"},
        {{"--items", "99999999999999999999999"},
         "--items takes whole numbers from 1 apart by commas, not '99999999999999999999999'"},
        {{"--rounds", "abc"}, "--rounds takes a whole number from 1, not 'abc'"},
        {{"--rounds", "3x"}, "--rounds takes a whole number from 1, not '3x'"},
        {{"--rounds", "-2"}, "--rounds takes a whole number from 1, not '-2'"},
        {{"--cap-runs", "0"}, "--cap-runs takes a whole number from 1, not '0'"},
        {{"--json"}, "--json needs a value"},
        {{"--verbose"}, "unknown option --verbose"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(parsed(c.args, error)) << c.error;
        EXPECT_EQ(error, c.error);
    }
}

}  // namespace
}  // namespace qxpeers
