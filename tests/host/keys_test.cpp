// The one table of key names: what it knows, and the names it builds and reads back.
#include <gtest/gtest.h>

#include "qx/keys.hpp"

namespace qx::test {
namespace {

// Names match exactly: upper case, with the prefix, and no zero padding. VK_F passes as the letter
// F, not as a function key lacking its number.
TEST(KeyNames, KnowsEveryKeyAndNothingElse) {
    struct Case {
        const char* name;
        bool known;
    };
    const Case cases[] = {
        {"VK_INSERT", true}, {"VK_BACK", true}, {"VK_A", true},   {"VK_Z", true},    {"VK_0", true},
        {"VK_9", true},      {"VK_F1", true},   {"VK_F12", true}, {"VK_a", false},   {"VK_F0", false},
        {"VK_F13", false},   {"VK_F01", false}, {"VK_F", true},   {"VK_", false},    {"VK_AB", false},
        {"VK_CLEAR", false}, {"INSERT", false}, {"", false},      {"vk_insert", false},
    };
    for (const Case& c : cases) EXPECT_EQ(keys::isKeyName(c.name), c.known) << c.name;
}

TEST(KeyNames, CharactersAndFunctionKeysGoThereAndBack) {
    for (char c : std::string("AZaz09")) {
        const std::string name = keys::ofCharacter(c);
        // Case is lost on the way: 'a' and 'A' both read back as 'A', while digits, which sort
        // below 'a', are expected unchanged.
        EXPECT_EQ(keys::characterOf(name), c >= 'a' ? c - 'a' + 'A' : c) << name;
    }
    // A character without a key gets an empty name; failures print its code, since a tab or space
    // would not show.
    for (char c : std::string(" .-\t")) EXPECT_EQ(keys::ofCharacter(c), "") << int(c);
    for (int n = 1; n <= keys::kFunctionKeys; ++n) EXPECT_EQ(keys::functionKeyOf(keys::functionKey(n)), n);
    EXPECT_EQ(keys::functionKey(0), "");
    EXPECT_EQ(keys::functionKey(keys::kFunctionKeys + 1), "");
    // Each reader answers 0 for the other's names, so VK_F and VK_F1 cannot be confused.
    EXPECT_EQ(keys::characterOf("VK_F1"), 0);
    EXPECT_EQ(keys::functionKeyOf("VK_F"), 0);
}

}  // namespace
}  // namespace qx::test
