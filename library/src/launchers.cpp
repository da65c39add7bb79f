// The four dialog launchers: each opens its dialog, fills it, waits for the user and copies the
// answer back into the caller's variables only on "OK". The dialog is closed on every path that
// opened it, including a script or program stopping while the dialog waits. Every call that
// returns records how it ended, for lastDialogOutcome().
#include <string>
#include <utility>

#include "qx_utils_library.hpp"

#include "qx/form.hpp"
#include "qx/runtime.hpp"

namespace qx::utils {

namespace {

// Closes the dialog however the launcher leaves: closing twice does no harm.
struct DialogCloser {
    Form& dialog;
    ~DialogCloser() { dialog.close(); }
};

// An array that a list could not hold would come back empty from the dialog, and an "OK" would
// then wipe the caller's strings; such a call is refused before the dialog opens. Gives why, or
// blank when the array fits.
String tooLongForAList(std::string_view name, const listArray& items) {
    if (items.size() <= kSmallIntMax) return {};
    return String(name) + " holds " + std::to_string(items.size()) + " items, more than the " +
           std::to_string(kSmallIntMax) + " a list can hold";
}

String cannotOpen(std::string_view path, const OpenResult& opened) {
    return "cannot open " + String(path) + ": " + opened.why;
}

// How a call whose dialog opened ended without "OK". Where no display can show the dialog, its
// wait ends at once with a blank answer that no user gave: the dialog never reached the screen.
DialogOutcome unanswered(const Form& dialog, const String& formResponse) {
    if (String noDisplay = Runtime::instance().noDisplayReason(); !noDisplay.empty())
        return {DialogOutcome::NotOpened, formResponse, "the dialog cannot be shown: " + noDisplay};
    if (dialog.waitEndedByQuit())
        return {DialogOutcome::NotAnswered, formResponse, "the application quit while the dialog was open", true};
    return {DialogOutcome::NotAnswered, formResponse,
            formResponse.empty() ? "the dialog was closed without an answer"
                                 : "the dialog ended with \"" + formResponse + "\", not \"OK\""};
}

// The outcome of the last call on this thread, for threads other than the forms': each thread
// reads back only its own refusals, and the library's own record is never written from them.
DialogOutcome& refusedOnThisThread() {
    static thread_local DialogOutcome outcome;
    return outcome;
}

}  // namespace

const DialogOutcome& QxUtilsLibrary::lastDialogOutcome() const {
    return Runtime::instance().onFormThread() ? lastDialogOutcome_ : refusedOnThisThread();
}

Logical QxUtilsLibrary::ended(DialogOutcome outcome) {
    if (!Runtime::instance().onFormThread()) {
        refusedOnThisThread() = std::move(outcome);
        return false;
    }
    lastDialogOutcome_ = std::move(outcome);
    return lastDialogOutcome_.ending == DialogOutcome::Accepted;
}

Logical QxUtilsLibrary::selectTwo(const TwoListTitles* titles, listArray& availableList, listArray& selectedList) {
    if (String why; !onFormThread(titles ? "qx_selectTitledItems" : "qx_selectItems", &why))
        return ended({DialogOutcome::NotOpened, {}, std::move(why)});
    String refused = tooLongForAList("availableList", availableList);
    if (refused.empty()) refused = tooLongForAList("selectedList", selectedList);
    if (!refused.empty()) return ended({DialogOutcome::NotOpened, {}, std::move(refused)});
    Form dialog;
    if (OpenResult opened = dialog.open(kDuopickPath); !opened)
        return ended({DialogOutcome::NotOpened, {}, cannotOpen(kDuopickPath, opened)});
    DialogCloser closer{dialog};

    UIObject available = dialog["Available.theList"];
    UIObject selected = dialog["Selected.theList"];
    if (titles) {
        qx_setSmooth(true);
        dialog.setTitle(titles->dialogTitle);
        dialog["Available_Label"].setValue(titles->availableTitle);
        dialog["Selected_Label"].setValue(titles->selectedTitle);
    }
    qx_arrayToList(available, availableList, true);
    qx_arrayToList(selected, selectedList, true);
    // The detour through OK makes Available take the focus anew now that both lists are
    // filled, so its focus handler sets the image buttons from the filled lists.
    dialog["ok_button"].moveTo();
    dialog["Available"].moveTo();
    available.setScroll(Point(0, 0));
    selected.setScroll(Point(0, 0));
    if (titles) qx_setSmooth(false);

    const String formResponse = dialog.wait();
    if (formResponse != "OK") return ended(unanswered(dialog, formResponse));
    qx_listToArray(available, availableList);
    qx_listToArray(selected, selectedList);
    return ended({DialogOutcome::Accepted, formResponse, {}});
}

Logical QxUtilsLibrary::selectOne(const OneListTitles* titles, std::string_view path, const listArray& selectionsList,
                                  String& selectionString) {
    // Blanked before the open, so that the caller's string is blank after every call that does
    // not end in a chosen item.
    selectionString.clear();
    if (String why; !onFormThread(titles ? "qx_selectTitledItem" : "qx_selectItem", &why))
        return ended({DialogOutcome::NotOpened, {}, std::move(why)});
    if (String refused = tooLongForAList("selectionsList", selectionsList); !refused.empty())
        return ended({DialogOutcome::NotOpened, {}, std::move(refused)});
    Form dialog;
    if (OpenResult opened = dialog.open(path); !opened)
        return ended({DialogOutcome::NotOpened, {}, cannotOpen(path, opened)});
    DialogCloser closer{dialog};

    UIObject list = dialog["Selections.theList"];
    if (titles) {
        qx_setSmooth(true);
        dialog.setTitle(titles->dialogTitle);
        dialog["Selections_Label"].setValue(titles->selectionsTitle);
    }
    qx_arrayToList(list, selectionsList, true);
    // In keyboard mode the dialog opens with the focus in its list; with its first item current
    // as well, Enter right away picks that item.
    if (Runtime::instance().keyboardMode() && list.listSelection() == 0) list.setListSelection(1);
    list.setScroll(Point(0, 0));
    if (titles) qx_setSmooth(false);

    const String formResponse = dialog.wait();
    if (formResponse != "OK") return ended(unanswered(dialog, formResponse));
    if (list.listSelection() > 0) selectionString = list.listValue();
    return ended({DialogOutcome::Accepted, formResponse, {}});
}

Logical QxUtilsLibrary::qx_selectItems(listArray& availableList, listArray& selectedList) {
    return selectTwo(nullptr, availableList, selectedList);
}

Logical QxUtilsLibrary::qx_selectTitledItems(const String& dialogTitle, listArray& availableList,
                                             const String& availableTitle, listArray& selectedList,
                                             const String& selectedTitle) {
    const TwoListTitles titles{dialogTitle, availableTitle, selectedTitle};
    return selectTwo(&titles, availableList, selectedList);
}

Logical QxUtilsLibrary::qx_selectItem(const listArray& selectionsList, String& selectionString) {
    // This launcher has always spelt the path in small letters; the lookup is case-blind, so it
    // opens the same module as kSolopickPath.
    return selectOne(nullptr, ":qx_utils:solopick", selectionsList, selectionString);
}

Logical QxUtilsLibrary::qx_selectTitledItem(const String& dialogTitle, const listArray& selectionsList,
                                            const String& selectionsTitle, String& selectionString) {
    const OneListTitles titles{dialogTitle, selectionsTitle};
    return selectOne(&titles, kSolopickPath, selectionsList, selectionString);
}

}  // namespace qx::utils
