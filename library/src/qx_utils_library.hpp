// The implementation of QX_UTILS behind the interface of qx/qx_utils.hpp. The module makes one
// instance per runtime; tests and the library's own code may use this class directly.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "qx/qx_utils.hpp"
#include "qx/text.hpp"

namespace qx::utils {

// The library's own arrays of items, local to one call: they hold the list's texts, which a copy
// shares, so that a list's new items, worked out from its old ones, are 24-byte values and no
// strings.
using Texts = std::vector<Text>;

class QxUtilsLibrary : public QxUtils {
public:
    // Sets the three variables to their state after opening, and nothing else.
    void open() override;

    void qx_setSmooth(Logical newState) override;
    void qx_setDebug(Logical newState) override;

    void qx_listToArray(const UIObject& targetList, listArray& lArray) override;
    void qx_arrayToList(const UIObject& targetList, const listArray& sourceArray,
                        Logical clearListFlag) override;
    void qx_clearList(const UIObject& targetList) override;
    void qx_listToList(const UIObject& targetList, const UIObject& sourceList,
                       Logical clearListFlag) override;

    SmallInt qx_findItem(const UIObject& targetList, const String& searchValue,
                         Logical ignoreCase) override;
    String qx_removeItem(const UIObject& targetList, SmallInt itemPosition) override;
    SmallInt qx_addItem(const UIObject& targetList, const String& itemToAdd) override;
    Logical qx_isMethod(const UIObject& targetObj, const String& methodName) override;

    Logical qx_selectItems(listArray& availableList, listArray& selectedList) override;
    Logical qx_selectTitledItems(const String& dialogTitle, listArray& availableList, const String& availableTitle,
                                 listArray& selectedList, const String& selectedTitle) override;
    Logical qx_selectItem(const listArray& selectionsList, String& selectionString) override;
    Logical qx_selectTitledItem(const String& dialogTitle, const listArray& selectionsList,
                                const String& selectionsTitle, String& selectionString) override;
    const DialogOutcome& lastDialogOutcome() const override;

    // The library's variables, read only. They are no part of what clients see through a handle.
    LongInt smoothCount() const { return smoothCount_; }
    LongInt debugCount() const { return debugCount_; }
    Logical debugFlag() const { return debugFlag_; }

protected:
    // The thread check that every routine makes first: false on another thread than the forms',
    // once the runtime has said so on standard error, with `why` (when given) set.
    bool onFormThread(std::string_view routine, String* why = nullptr) const;
    // The list check, after the thread check. False when `object` is not a list object; while debugging is on it then
    // shows the misuse message, which names `subject` and the class that came instead.
    bool isList(const UIObject& object, std::string_view routine,
                std::string_view subject = "The UIObject");

private:
    // The launchers' shared steps; the plain launchers pass no titles.
    struct TwoListTitles {
        const String& dialogTitle;
        const String& availableTitle;
        const String& selectedTitle;
    };
    struct OneListTitles {
        const String& dialogTitle;
        const String& selectionsTitle;
    };
    Logical selectTwo(const TwoListTitles* titles, listArray& availableList, listArray& selectedList);
    // Records how a launcher call ended and gives its result.
    Logical ended(DialogOutcome outcome);
    Logical selectOne(const OneListTitles* titles, std::string_view path, const listArray& selectionsList,
                      String& selectionString);

    // qx_arrayToList once the call has passed its checks: with `merge` the list's items are
    // merged with the caller's, otherwise the caller's replace them.
    void fillList(UIObject list, const std::vector<String>& items, bool merge);
    // The frame of every rebuild: the wait pointer and held-back repainting around `write`, which
    // changes the items with one of the list's whole-list writes, and afterwards the old
    // position, cut back to the new count, and the scroll position, fully left and no lower than
    // the new contents reach.
    template <class Write>
    void rebuild(UIObject list, Write write);
    // qx_listToArray once the call has passed its checks, up to where the items are copied out:
    // the list's own texts, good until the list next changes.
    std::span<const Text> readItems(const UIObject& list);
    // qx_listToArray, step for step, for the library's own use.
    std::span<const Text> itemsOf(const UIObject& list);

    LongInt smoothCount_ = 0;
    LongInt debugCount_ = 0;
    Logical debugFlag_ = false;
    // Only explains the launchers' FALSE; no routine reads it. Written on the forms' thread only:
    // a call refused on another thread is recorded in that thread's own outcome.
    DialogOutcome lastDialogOutcome_;
};

}  // namespace qx::utils
