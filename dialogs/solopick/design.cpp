// The one-list dialog as designed, in the order of the design: here the Cancel button comes
// before the OK button.
#include "solopick/design.hpp"

#include "common/design_rows.hpp"
#include "common/ok_cancel.hpp"
#include "solopick/captions.hpp"

namespace qx::solopick {

using namespace qx::dialogs;

FormDesign design() {
    FormDesign d;
    d.name = "Single_List_Selection_Dialog";
    d.title = kDesignTitle;
    d.frame = WindowFrame::Dialog;
    auto& rows = d.rows;
    rows.push_back(page(kPageGray, 4320, 5760));
    for (DesignRow& r : cancelButtonRows({2520, 5040}, {"#BOX12", "#BITMAP26"})) rows.push_back(std::move(r));
    for (DesignRow& r : okButtonRows({1080, 5040}, {"#BOX29", "#BITMAP31"})) rows.push_back(std::move(r));
    rows.push_back(group("#GROUP19", {270, 180, 3780, 4614}));
    rows.push_back(listField("Selections", "#GROUP19", {0, 270, 3780, 4344}));
    rows.push_back(listObject("Selections", {12, 12, 3756, 4320}));
    rows.push_back(text("Selections_Label", "#GROUP19", {0, 0, 3780, 270}, kSelectionsCaption, arial(11, true),
                        TextAlign::Left, &kPageGray));
    return d;
}

}  // namespace qx::solopick
