/*
 * Converts letters, digits and function key numbers to key names and back, where a failed match
 * gives an empty string or 0, and tests whether a name is known.
 */
#include "qx/keys.hpp"

#include <algorithm>

namespace qx::keys {

std::string ofCharacter(char c) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return std::string("VK_") + c;
    return {};
}

char characterOf(std::string_view vChar) {
    // Exactly four characters, so VK_7 gives 7, while VK_F1 has five and is left to functionKeyOf.
    if (vChar.size() != 4 || vChar.substr(0, 3) != "VK_") return 0;
    const char c = vChar[3];
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ? c : 0;
}

std::string functionKey(int n) { return n >= 1 && n <= kFunctionKeys ? "VK_F" + std::to_string(n) : std::string(); }

int functionKeyOf(std::string_view vChar) {
    for (int n = 1; n <= kFunctionKeys; ++n)
        if (vChar == functionKey(n)) return n;
    return 0;
}

bool isKeyName(std::string_view vChar) {
    return std::find(kNamed.begin(), kNamed.end(), vChar) != kNamed.end() || characterOf(vChar) != 0 ||
           functionKeyOf(vChar) != 0;
}

}  // namespace qx::keys
