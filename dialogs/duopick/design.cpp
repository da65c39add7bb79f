// The two-list dialog as designed: every object with its place and size in twips, its caption,
// font, colours and frame, in the order of the design (each container before what it holds).
#include "duopick/design.hpp"

#include "common/design_rows.hpp"
#include "common/ok_cancel.hpp"
#include "duopick/arrow_faces.hpp"
#include "duopick/captions.hpp"

namespace qx::duopick {

using namespace qx::dialogs;

namespace {

// Where there are no pixels, each face is its arrow in characters: plain when raised, in reverse
// video when pressed, dim when grayed.
TextFace arrowText(Pointing pointing, TextFace::Emphasis emphasis) {
    const bool right = pointing == Pointing::Right;
    return {right ? "\u25b6" : "\u25c0", right ? ">" : "<", colors::Black, emphasis};
}

void addImageButton(std::vector<DesignRow>& rows, const char* name, const char* does, LongInt y,
                    Pointing pointing) {
    rows.push_back(box(name, "#PAGE2", {4092, y, 456, 384}));
    rows.back().accessibleName = does;
    rows.push_back(bitmap("Button_Grayed", name, {0, 0, 432, 360}, arrowFace(pointing, Face::Grayed),
                          arrowText(pointing, TextFace::Emphasis::Dim)));
    rows.push_back(bitmap("Button_Down", name, {0, 0, 432, 360}, arrowFace(pointing, Face::Down),
                          arrowText(pointing, TextFace::Emphasis::Reverse)));
    rows.push_back(bitmap("Button_Up", name, {0, 0, 432, 360}, arrowFace(pointing, Face::Up),
                          arrowText(pointing, TextFace::Emphasis::Plain)));
}

void addListGroup(std::vector<DesignRow>& rows, const char* groupName, LongInt x, const char* field,
                  const char* label, const char* caption) {
    rows.push_back(group(groupName, {x, 180, 3780, 3750}));
    rows.push_back(listField(field, groupName, {0, 270, 3780, 3480}));
    rows.push_back(listObject(field, {12, 12, 3756, 3456}));
    rows.push_back(text(label, groupName, {0, 0, 3780, 270}, caption, arial(11, true), TextAlign::Left, &kPageGray));
}

}  // namespace

FormDesign design() {
    FormDesign d;
    d.name = "Multiple_List_Selection_Dialog";
    d.title = kDesignTitle;
    d.frame = WindowFrame::Dialog;
    auto& rows = d.rows;
    rows.push_back(page(kPageGray, 8640, 5760));

    // The command buttons never take the focus; in keyboard mode Alt with their letters pushes them.
    const Font commandFont = arial(10, true);
    rows.push_back(button("Remove_All", {5940, 4236, 1464, 348}, false));
    rows.back().shortcut = 'R';
    rows.push_back(text("#TEXT36", "Remove_All", {216, 60, 1032, 228}, "Remove All", commandFont, TextAlign::Center));
    rows.push_back(button("Swap", {3600, 4236, 1464, 348}, false));
    rows.back().shortcut = 'W';
    rows.push_back(text("#TEXT32", "Swap", {228, 60, 1008, 228}, "Swap Lists", commandFont, TextAlign::Center));
    rows.push_back(button("Select_All", {1260, 4236, 1464, 348}, false));
    rows.back().shortcut = 'A';
    rows.push_back(text("#TEXT42", "Select_All", {312, 60, 840, 228}, "Select All", commandFont, TextAlign::Center));

    for (DesignRow& r : okButtonRows({3240, 4956}, {"#BOX25", "#BITMAP23"})) rows.push_back(std::move(r));
    for (DesignRow& r : cancelButtonRows({4680, 4956}, {"#BOX14", "#BITMAP43"})) rows.push_back(std::move(r));

    // The image buttons show arrows only; a screen reader says what they do.
    addImageButton(rows, "Add_Button", "Add", 1008, Pointing::Right);
    addImageButton(rows, "Remove_Button", "Remove", 2988, Pointing::Left);

    addListGroup(rows, "#GROUP61", 180, "Available", "Available_Label", kAvailableCaption);
    addListGroup(rows, "#GROUP63", 4680, "Selected", "Selected_Label", kSelectedCaption);
    return d;
}

}  // namespace qx::duopick
