// QX_UTILS, the list utility library, as an application sees it.
//
// A form opens the library into a handle and calls its routines through it:
//
//     qx::Library<qx::QxUtils> qx_UtilsLib;
//     if (qx_UtilsLib.open(qx::kQxUtilsPath)) qx_UtilsLib->qx_clearList(form["theList"]);
//
// Every routine that takes a list object first checks that it was given one (its `class` reads
// "List"). A call handed anything else is refused: it changes nothing, gives the blank result
// where it has one, and shows a misuse message only while qx_setDebug is on.
//
// Text. Strings compare with `=` exactly and with `<` byte by byte (as unsigned char, which for
// UTF-8 is code point order). The case-blind search of qx_findItem folds the ASCII letters a-z
// to A-Z and compares every other byte as it is, so letters outside plain Latin, such as "é" and
// "É", match only when they are written the same.
//
// Range. Positions and counters are 16-bit, so lists and arrays of more than 32,767 items lie
// outside the routines' range. A call handed such a list or array, or one whose result would be
// longer (qx_addItem on a full list, a merge past the limit), is refused without a message: it
// changes nothing (no list, array, mouse pointer or counter) and gives the blank result where it
// has one. qx_clearList empties a list of any length.
//
// Threads. The routines run on the thread that runs the forms (a Qt application's GUI thread).
// Called from any other, a routine does nothing, gives FALSE or blank and says so on standard
// error; lastDialogOutcome() on that thread tells it as a dialog that did not open.
#pragma once

#include <string_view>

#include "qx/library.hpp"
#include "qx/object.hpp"
#include "qx/values.hpp"

namespace qx {

// Where the toolkit's modules are found: all three live in the folder that the alias QX_Utils
// names, and the runtime matches these paths without regard to case.
//
//     qx::Form dialog;
//     if (qx::OpenResult r = dialog.open(qx::kSolopickPath); !r) std::cerr << r.why << '\n';
inline constexpr std::string_view kQxUtilsPath = ":QX_Utils:QX_UTILS";
inline constexpr std::string_view kDuopickPath = ":QX_Utils:duopick";
inline constexpr std::string_view kSolopickPath = ":QX_Utils:solopick";

// How the last launcher call ended, for a caller that got FALSE and wants to know why. FALSE
// stays the answer of a cancelled dialog and of one that could not open alike; this only tells
// them apart, for a developer's log or a program's exit status:
//
//     if (!qx_UtilsLib->qx_selectItem(choices, choice)) {
//         const qx::DialogOutcome& outcome = qx_UtilsLib->lastDialogOutcome();
//         if (outcome.ending == qx::DialogOutcome::NotOpened) std::cerr << outcome.why << '\n';
//     }
struct DialogOutcome {
    enum Ending {
        NoCall,       // no launcher of this library has run yet
        Accepted,     // the user pressed OK: the launcher gave TRUE
        NotAnswered,  // the dialog ended without OK: Cancel, its window closed, or the
                      // application quit
        NotOpened,    // the dialog never reached the user: the call was refused, the open
                      // failed, or no display could show it
    };
    Ending ending = NoCall;
    // What the dialog's wait returned: "OK", "Cancel", or blank when its window was closed.
    // Blank unless the dialog opened.
    String response;
    // For NotAnswered and NotOpened, why, in a sentence for a developer; blank otherwise.
    String why;
    // NotAnswered because the application began to quit while the dialog waited (under Qt,
    // QCoreApplication::quit() or exit()): the caller's own event loop is ending too, so it asks
    // the user nothing more.
    bool applicationQuit = false;
};

class QxUtils : public LibraryBase {
public:
    // The version moves with every change to the table below, so that a module and an
    // application built against different tables refuse each other at open.
    static constexpr std::string_view kInterfaceId = "QX_UTILS/2";
    std::string_view interfaceId() const override { return kInterfaceId; }

    // Nesting switches. Each TRUE must be matched by a FALSE; an unmatched FALSE is ignored.
    // Repainting is held back from the outermost TRUE of qx_setSmooth to its matching FALSE;
    // misuse messages are shown from the outermost TRUE of qx_setDebug to its matching FALSE.
    virtual void qx_setSmooth(Logical newState) = 0;
    virtual void qx_setDebug(Logical newState) = 0;

    // Resizes lArray to the list's item count and copies the items into it in list order. The
    // list keeps its current item and scroll position.
    virtual void qx_listToArray(const UIObject& targetList, listArray& lArray) = 0;
    // Replaces the list's items by sourceArray (clearListFlag TRUE) or merges sourceArray into
    // them (FALSE). Afterwards the current item is the one at the old position number, cut back
    // to the new count, and the list is scrolled fully left, vertically no further than before.
    virtual void qx_arrayToList(const UIObject& targetList, const listArray& sourceArray,
                                Logical clearListFlag) = 0;
    // Scrolls the list to the top and empties it.
    virtual void qx_clearList(const UIObject& targetList) = 0;
    // Replaces the target's items by the source's (clearListFlag TRUE) or merges the source's
    // items into the target's (FALSE), restoring the target as qx_arrayToList does. The source
    // is left as it was.
    virtual void qx_listToList(const UIObject& targetList, const UIObject& sourceList,
                               Logical clearListFlag) = 0;

    // The position of the first item equal to searchValue (case-blind with ignoreCase TRUE), 0
    // when none is; blank when the call is refused. The list shows what it showed before.
    virtual SmallInt qx_findItem(const UIObject& targetList, const String& searchValue,
                                 Logical ignoreCase) = 0;
    // Takes the item at itemPosition out of the list and gives its text; blank when the position
    // is not one of the list's, or the call is refused.
    virtual String qx_removeItem(const UIObject& targetList, SmallInt itemPosition) = 0;
    // Inserts itemToAdd just before the first item that is not less than it (at the end when
    // every item is less) and gives its new position; blank when the call is refused.
    virtual SmallInt qx_addItem(const UIObject& targetList, const String& itemToAdd) = 0;
    // Whether targetObj, of any class, has a method of that name.
    virtual Logical qx_isMethod(const UIObject& targetObj, const String& methodName) = 0;

    // The selection dialog launchers come after every routine above, so that they leave the
    // order of the earlier entries unchanged. Each opens its dialog, waits for the user and gives
    // TRUE when the user accepted with OK; FALSE when the user cancelled or the dialog could not
    // be opened (lastDialogOutcome() tells which, and why). The caller's variables change only on OK, except that selectionString is blanked
    // at the start of every call. Arrays past 32,767 items are refused: FALSE, nothing changed.

    // The two-list dialog: on TRUE both arrays hold the lists' items in the order shown.
    virtual Logical qx_selectItems(listArray& availableList, listArray& selectedList) = 0;
    virtual Logical qx_selectTitledItems(const String& dialogTitle, listArray& availableList,
                                         const String& availableTitle, listArray& selectedList,
                                         const String& selectedTitle) = 0;
    // The one-list dialog: on TRUE selectionString holds the current item's text, or stays blank
    // when no item was current.
    virtual Logical qx_selectItem(const listArray& selectionsList, String& selectionString) = 0;
    virtual Logical qx_selectTitledItem(const String& dialogTitle, const listArray& selectionsList,
                                        const String& selectionsTitle, String& selectionString) = 0;

    // How the last of the four launchers above ended, in this runtime (the library instance is
    // shared by all its handles). On another thread than the forms', the last launcher that
    // thread called, refused.
    virtual const DialogOutcome& lastDialogOutcome() const = 0;
};

}  // namespace qx

// The interface's name before it moved into namespace qx, kept for applications written against
// it.
using QxUtils = qx::QxUtils;
