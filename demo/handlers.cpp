// The demonstration form: four buttons, each calling one of the library's dialog launchers with
// fixed sample data, and a field that shows what came back.
#include <memory>

#include "demo/design.hpp"
#include "qx/library.hpp"
#include "qx/qx_utils.hpp"
#include "qx/runtime.hpp"

namespace qx::pickdemo {

namespace {

struct FormState {
    Library<QxUtils> qx_UtilsLib;
};
using State = std::shared_ptr<FormState>;

// The strings "1" to "20", in that order.
listArray offeredStrings() {
    listArray offered;
    offered.setSize(20);
    for (std::int16_t x = 1; x <= 20; ++x) offered[x] = std::to_string(x);
    return offered;
}

listArray preselectedStrings() {
    listArray preselected;
    preselected.setSize(1);
    preselected[1] = "Testing";
    return preselected;
}

// The selected strings in index order, joined by ", ".
String joined(const listArray& items) {
    String newSelection;
    for (LongInt x = 1; x <= items.size(); ++x) newSelection += (newSelection.empty() ? "" : ", ") + items[x];
    return newSelection;
}

void twoListDemo(const State& state, UIObject self, bool titled) {
    listArray availableArray = offeredStrings();
    listArray selectedArray = preselectedStrings();
    QxUtils& lib = *state->qx_UtilsLib;
    const bool accepted = titled ? lib.qx_selectTitledItems("Multiple Selected Example", availableArray,
                                                            "Test Available Title:", selectedArray,
                                                            "Test Selected Title:")
                                 : lib.qx_selectItems(availableArray, selectedArray);
    self["Selection"].setValue(accepted ? joined(selectedArray) : "Cancelled");
}

void oneListDemo(const State& state, UIObject self, bool titled) {
    const listArray selectionsArray = offeredStrings();
    String newSelection;
    QxUtils& lib = *state->qx_UtilsLib;
    const bool accepted = titled ? lib.qx_selectTitledItem("qx_selectTitledItem Demo", selectionsArray,
                                                           "Selections Title:", newSelection)
                                 : lib.qx_selectItem(selectionsArray, newSelection);
    // Only a FALSE result is a cancel: an accepted dialog with no current item gives a blank.
    self["Selection"].setValue(accepted ? newSelection : "Cancelled");
}

}  // namespace

void attach(UIObject form) {
    auto state = std::make_shared<FormState>();
    form.on("open", [state](UIObject self, Event& e) {
        if (e.isPreFilter()) return;
        if (!state->qx_UtilsLib.open(kQxUtilsPath)) {
            msgStop("Library Error", "Unable to open the QX_UTILS library!");
            self.form().close();
        }
    });
    form["#BUTTON4"].on("pushButton", [state](UIObject self, Event&) { twoListDemo(state, self, false); });
    form["#BUTTON8"].on("pushButton", [state](UIObject self, Event&) { twoListDemo(state, self, true); });
    form["#BUTTON6"].on("pushButton", [state](UIObject self, Event&) { oneListDemo(state, self, false); });
    form["#BUTTON10"].on("pushButton", [state](UIObject self, Event&) { oneListDemo(state, self, true); });
}

}  // namespace qx::pickdemo
