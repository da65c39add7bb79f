#include "text.hpp"

#include <cwchar>

#include "grid.hpp"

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

bool isCombining(char32_t c) {
    // The blocks of combining marks, which a locale's character widths may not know (the C
    // locale knows none), so that a mark never takes a cell of its own.
    return (c >= 0x300 && c <= 0x36f) || (c >= 0x483 && c <= 0x489) || (c >= 0x591 && c <= 0x5bd) ||
           (c >= 0x1ab0 && c <= 0x1aff) || (c >= 0x1dc0 && c <= 0x1dff) || (c >= 0x20d0 && c <= 0x20ff) ||
           (c >= 0xfe20 && c <= 0xfe2f);
}

int charWidth(char32_t c) {
    if (c < 0x20 || c == 0x7f) return 0;
    if (c < 0x7f) return 1;
    if (isCombining(c)) return 0;
    // The C library knows the widths once the locale is a UTF-8 one; without it every
    // character is drawn as one stand-in cell.
    const int w = wcwidth(static_cast<wchar_t>(c));
    return w < 0 ? 1 : w;
}

int textWidth(std::string_view s) {
    int width = 0;
    for (char32_t c : decodeUtf8(s)) width = c == U'\t' ? (width / kTabCells + 1) * kTabCells : width + charWidth(c);
    return width;
}

std::string fitToCells(std::string_view s, int cells, bool unicode) {
    std::u32string shown;
    int width = 0;
    for (char32_t c : decodeUtf8(s)) {
        if (c == U'\t') {
            const int stop = (width / kTabCells + 1) * kTabCells;
            shown.append(static_cast<std::size_t>(stop - width), U' ');
            width = stop;
        } else {
            shown.push_back(c);
            width += charWidth(c);
        }
    }
    std::string out;
    if (width <= cells) {
        for (char32_t c : shown) out += encodeUtf8(c);
        return out;
    }
    if (cells <= 0) return out;
    const std::string mark = unicode ? "\u2026" : "...";
    const int room = cells - (unicode ? 1 : 3);
    if (room < 0) return std::string(mark, 0, static_cast<std::size_t>(cells));
    int used = 0;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const int w = charWidth(shown[i]);
        if (used + w > room) break;
        used += w;
        out += encodeUtf8(shown[i]);
        // The marks of the last character kept stay with it.
        while (i + 1 < shown.size() && charWidth(shown[i + 1]) == 0) out += encodeUtf8(shown[++i]);
    }
    return out + mark;
}

}  // namespace qx::terminal
