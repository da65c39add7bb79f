/*
 * Builds the rows of a form's object table. Each row builder starts from one shared base row, gray
 * and transparent, and changes only what its kind of object needs. The rows are independent
 * values, tied together by the container name each one carries.
 */
#include "common/design_rows.hpp"


namespace qx::dialogs {

namespace {

// The gray stays set beneath the transparent flag, so a builder that clears only the flag, as
// button does, has a gray row.
DesignRow make(ObjectClass cls, std::string name, std::string inside, Rect r) {
    DesignRow d = designRow(cls, std::move(name), std::move(inside), r);
    d.look.color = kPageGray;
    d.look.transparent = true;
    return d;
}

}  // namespace

Font arial(int points, bool bold) { return Font{"Arial", points, bold}; }

DesignRow page(Color colour, LongInt width, LongInt height) {
    DesignRow d = make(ObjectClass::Page, "", "", {0, 0, width, height});
    d.look.color = colour;
    d.look.transparent = false;
    return d;
}

// The container is fixed to #PAGE2, the automatic name of an object created second, right after
// the form, so the page has to be the first row of a design.
DesignRow button(std::string name, Rect r, bool focus) {
    DesignRow d = make(ObjectClass::Button, std::move(name), "#PAGE2", r);
    // The face of a push button is the host's standard control.
    d.look.transparent = false;
    d.focus = focus;
    return d;
}

DesignRow box(std::string name, std::string inside, Rect r) {
    return make(ObjectClass::Box, std::move(name), std::move(inside), r);
}

DesignRow group(std::string name, Rect r) { return make(ObjectClass::Group, std::move(name), "#PAGE2", r); }

DesignRow bitmap(std::string name, std::string inside, Rect r, std::shared_ptr<const Picture> picture,
                 TextFace face) {
    DesignRow d = make(ObjectClass::Bitmap, std::move(name), std::move(inside), r);
    d.look.picture = std::move(picture);
    d.look.textFace = std::move(face);
    return d;
}

// The background colour is copied into the row, so the pointer need only be valid during the call.
DesignRow text(std::string name, std::string inside, Rect r, String caption, Font font,
               TextAlign align, const Color* background) {
    DesignRow d = make(ObjectClass::Text, std::move(name), std::move(inside), r);
    d.value = std::move(caption);
    d.look.font = std::move(font);
    d.look.align = align;
    if (background) {
        d.look.color = *background;
        d.look.transparent = false;
    }
    return d;
}

DesignRow listField(std::string name, std::string inside, Rect r) {
    DesignRow d = make(ObjectClass::Field, std::move(name), std::move(inside), r);
    d.focus = true;
    return d;
}

// The name is fixed, so lists in one form can be told apart only by their containers.
DesignRow listObject(std::string inside, Rect r) {
    DesignRow d = make(ObjectClass::List, "theList", std::move(inside), r);
    // The inside of a list is the host's standard control: a white box.
    d.look.color = colors::White;
    d.look.transparent = false;
    d.focus = true;
    return d;
}

}  // namespace qx::dialogs
