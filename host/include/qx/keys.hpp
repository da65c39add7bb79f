// The names of keys, as Event::vChar() gives them and scripts write them ("VK_INSERT", "VK_A",
// "VK_F5", ...). The runtime, every display and the scripted user name keys through this one
// table, so a key one of them knows is known to all.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace qx::keys {

// The keys named by a word.
inline constexpr std::array<std::string_view, 15> kNamed = {
    "VK_INSERT", "VK_DELETE", "VK_TAB", "VK_RETURN", "VK_SPACE", "VK_UP",     "VK_DOWN", "VK_LEFT",
    "VK_RIGHT",  "VK_HOME",   "VK_END", "VK_PRIOR",  "VK_NEXT",  "VK_ESCAPE", "VK_BACK"};
// Besides those: a letter or digit key, VK_A to VK_Z and VK_0 to VK_9, and the function keys
// VK_F1 to VK_F12.
inline constexpr int kFunctionKeys = 12;

// The key of a letter (either case) or digit: "VK_A" for 'a' and 'A'; blank for other characters.
std::string ofCharacter(char c);
// The capital letter or digit of a letter or digit key; 0 for any other name.
char characterOf(std::string_view vChar);
// "VK_F5" for 5; blank outside 1 to kFunctionKeys.
std::string functionKey(int n);
// 5 for "VK_F5"; 0 for any other name.
int functionKeyOf(std::string_view vChar);

bool isKeyName(std::string_view vChar);

}  // namespace qx::keys
