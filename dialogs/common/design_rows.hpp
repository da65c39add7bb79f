// Small helpers for writing a form's object table as data: one call a row, with the figures of
// the design in the order the table gives them (x, y, width, height in twips).
#pragma once

#include <memory>
#include <string>

#include "qx/form.hpp"

namespace qx::dialogs {

inline constexpr Color kPageGray = colors::LightGray;

DesignRow page(Color colour, LongInt width, LongInt height);
DesignRow button(std::string name, Rect r, bool focus);
DesignRow box(std::string name, std::string inside, Rect r);
DesignRow group(std::string name, Rect r);
DesignRow bitmap(std::string name, std::string inside, Rect r, std::shared_ptr<const Picture> picture,
                 TextFace face = {});
// A one-line caption: transparent unless a background colour is given.
DesignRow text(std::string name, std::string inside, Rect r, String caption, Font font,
               TextAlign align, const Color* background = nullptr);
DesignRow listField(std::string name, std::string inside, Rect r);
DesignRow listObject(std::string inside, Rect r);

Font arial(int points, bool bold);

}  // namespace qx::dialogs
