#include "text.hpp"

#include <cwchar>

namespace qx::terminal {

std::u32string decodeUtf8(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        const int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
        char32_t c = extra == 0 ? b : extra == 1 ? b & 0x1f : extra == 2 ? b & 0x0f : b & 0x07;
        bool ok = extra >= 0 && i + static_cast<std::size_t>(extra) < s.size();
        for (int k = 1; ok && k <= extra; ++k) {
            const auto cont = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            ok = (cont >> 6) == 2;
            c = (c << 6) | (cont & 0x3f);
        }
        if (!ok) {
            out.push_back(U'\uFFFD');
            ++i;
            continue;
        }
        out.push_back(c);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

int charWidth(char32_t c) {
    if (c < 0x20 || c == 0x7f) return 0;
    if (c < 0x7f) return 1;
    // The C library knows the widths once the locale is a UTF-8 one; without it every
    // character is drawn as one stand-in cell.
    const int w = wcwidth(static_cast<wchar_t>(c));
    return w < 0 ? 1 : w;
}

int textWidth(std::string_view s) {
    int width = 0;
    for (char32_t c : decodeUtf8(s)) width += charWidth(c);
    return width;
}

}  // namespace qx::terminal
