// The list routines of QX_UTILS written item by item, as the library's design describes them:
// every list is read and rebuilt through its current item, one item made current at a time. They
// are the model that the library's own routines, which work on whole lists, must match in
// everything an application can see (oracle_test.cpp). The rest of the library (the switches,
// the list check and its message, the launchers) is the library's own.
#pragma once

#include <vector>

#include "qx_utils_library.hpp"

namespace qx::utils::testing {

class ItemByItemLibrary : public QxUtilsLibrary {
public:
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

private:
    template <class Items>
    void fillList(UIObject list, Items& items, bool merge);
    // The wait pointer and held-back repainting around `write`, then the old position, cut back
    // to the new count, and the scroll position, fully left and no lower than the new contents.
    template <class Write>
    void rebuild(UIObject list, Write write);
    template <class Item>
    void readItems(const UIObject& list, std::vector<Item>& out);
    void listToTexts(const UIObject& list, Texts& out);
};

}  // namespace qx::utils::testing
