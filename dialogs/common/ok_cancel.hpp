// The OK and Cancel buttons, the same in both dialogs: a push button whose face is a box holding
// a picture and the caption `button_text`, which carries a focus frame while the button has the
// focus. Only their places on the page, and the automatic names of box and picture, differ from
// form to form.
#pragma once

#include <string>
#include <vector>

#include "qx/form.hpp"

namespace qx::dialogs {

struct ButtonNames {
    std::string box;
    std::string bitmap;
};

// The four rows of each button, placed with its top left corner at `at` on the page.
std::vector<DesignRow> okButtonRows(Point at, const ButtonNames& names);
std::vector<DesignRow> cancelButtonRows(Point at, const ButtonNames& names);

// ok_button answers "OK" and cancel_button "Cancel" through formReturn; each frames its own
// caption while it has the focus.
void attachOkCancel(UIObject form);

}  // namespace qx::dialogs
