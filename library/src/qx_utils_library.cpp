#include "qx_utils_library.hpp"

#include <algorithm>
#include <cstdint>

#include "item_range.hpp"
#include "merge_arrays.hpp"
#include "qx/runtime.hpp"

namespace qx::utils {

namespace {

// Folds the ASCII letters only. Other bytes, the parts of UTF-8 characters among them, stay as
// they are, so the case-blind search never depends on a locale.
String upper(String s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

SmallInt position(LongInt n) { return SmallInt(static_cast<std::int16_t>(n)); }

// Writes the items into the list one by one through its current item. The counter is LongInt
// even though positions are SmallInt: a 16-bit counter would wrap right after item 32,767.
template <class Array>
void writeItems(UIObject& list, Array& items) {
    auto& source = items.items();
    const LongInt count = items.size();
    list.setListCount(count);
    for (LongInt n = 1; n <= count; ++n) {
        list.setListSelection(n);
        list.setListValue(detail::take(source[static_cast<std::size_t>(n - 1)]));
    }
}

}  // namespace

void QxUtilsLibrary::open() {
    smoothCount_ = 0;
    debugCount_ = 0;
    debugFlag_ = false;
}

void QxUtilsLibrary::qx_setSmooth(Logical newState) {
    // Only the outermost pair switches repainting; the calls in between only count.
    if (newState) {
        if (smoothCount_ == 0) delayScreenUpdates(true);
        ++smoothCount_;
    } else if (smoothCount_ > 0) {
        if (--smoothCount_ == 0) delayScreenUpdates(false);
    }
}

void QxUtilsLibrary::qx_setDebug(Logical newState) {
    if (newState) {
        if (debugCount_ == 0) debugFlag_ = true;
        ++debugCount_;
    } else if (debugCount_ > 0) {
        if (--debugCount_ == 0) debugFlag_ = false;
    }
}

bool QxUtilsLibrary::isList(const UIObject& object, std::string_view routine,
                            std::string_view subject) {
    const std::string cls = object.className();
    if (cls == "List") return true;
    if (debugFlag_) {
        String title = "QX_Utils.";
        title.append(routine).append(" error");
        String text(subject);
        text.append(" passed to this routine points to a ").append(cls).append(".  It should point to a List!");
        msgInfo(title, text);
    }
    return false;
}

template <class Array>
void QxUtilsLibrary::fillList(UIObject list, Array& items, bool merge) {
    setMouseShape(MouseShape::MouseWait);
    qx_setSmooth(true);
    const LongInt savedPosition = list.listSelection();
    const Point savedScroll = list.scroll();
    if (merge) {
        listArray current;
        qx_listToArray(list, current);
        listArray merged;
        detail::mergeInto(current, items, merged);
        writeItems(list, merged);
    } else {
        writeItems(list, items);
    }
    list.setListSelection(std::min(list.listCount(), savedPosition));
    list.setScroll(Point(0, std::min(savedScroll.y(), list.fullSize().y())));
    qx_setSmooth(false);
    setMouseShape(MouseShape::MouseArrow);
}

void QxUtilsLibrary::replaceItems(const UIObject& list, listArray& items) {
    fillList(list, items, false);
}

void QxUtilsLibrary::qx_listToArray(const UIObject& targetList, listArray& lArray) {
    if (!isList(targetList, "qx_listToArray")) return;
    UIObject list = targetList;
    const LongInt count = list.listCount();
    if (!withinRange(count)) return;

    qx_setSmooth(true);
    const LongInt savedPosition = list.listSelection();
    const Point savedScroll = list.scroll();
    lArray.setSize(count);
    for (LongInt n = 1; n <= count; ++n) {
        list.setListSelection(n);
        lArray[n] = list.listValue();
    }
    // Making each item current scrolled the list; both go back exactly as they were.
    list.setListSelection(savedPosition);
    list.setScroll(savedScroll);
    qx_setSmooth(false);
}

void QxUtilsLibrary::qx_arrayToList(const UIObject& targetList, const listArray& sourceArray,
                                    Logical clearListFlag) {
    if (!isList(targetList, "qx_arrayToList")) return;
    const std::int64_t count = targetList.listCount();
    const std::int64_t size = sourceArray.size();
    if (!withinRange(clearListFlag ? std::max(count, size) : count + size)) return;
    fillList(targetList, sourceArray, !clearListFlag);
}

void QxUtilsLibrary::qx_clearList(const UIObject& targetList) {
    if (!isList(targetList, "qx_clearList")) return;
    // No range check: emptying reads no item and counts nothing, and it is how a list that grew
    // too long comes back within range.
    UIObject list = targetList;
    list.setScroll(Point(0, 0));
    list.setListCount(0);
}

void QxUtilsLibrary::qx_listToList(const UIObject& targetList, const UIObject& sourceList,
                                   Logical clearListFlag) {
    if (!isList(targetList, "qx_listToList", "The targetList UIObject")) return;
    if (!isList(sourceList, "qx_listToList", "The sourceList UIObject")) return;
    const std::int64_t targetCount = targetList.listCount();
    const std::int64_t sourceCount = sourceList.listCount();
    if (!withinRange(clearListFlag ? std::max(targetCount, sourceCount) : targetCount + sourceCount))
        return;

    UIObject list = targetList;
    setMouseShape(MouseShape::MouseWait);
    qx_setSmooth(true);
    const LongInt savedPosition = list.listSelection();
    const Point savedScroll = list.scroll();
    listArray sourceItems;
    qx_listToArray(sourceList, sourceItems);
    listArray newItems;
    if (clearListFlag) {
        newItems = std::move(sourceItems);
    } else {
        listArray targetItems;
        qx_listToArray(list, targetItems);
        detail::mergeInto(sourceItems, targetItems, newItems);
    }
    replaceItems(list, newItems);
    list.setListSelection(std::min(list.listCount(), savedPosition));
    list.setScroll(Point(0, std::min(list.fullSize().y(), savedScroll.y())));
    qx_setSmooth(false);
    setMouseShape(MouseShape::MouseArrow);
}

SmallInt QxUtilsLibrary::qx_findItem(const UIObject& targetList, const String& searchValue,
                                     Logical ignoreCase) {
    if (!isList(targetList, "qx_findItem")) return {};
    UIObject list = targetList;
    const LongInt count = list.listCount();
    if (!withinRange(count)) return {};

    qx_setSmooth(true);
    const LongInt savedPosition = list.listSelection();
    const Point savedScroll = list.scroll();
    LongInt found = 0;
    if (count > 0) {
        const String wanted = ignoreCase ? upper(searchValue) : String();
        for (LongInt n = 1; n <= count && found == 0; ++n) {
            list.setListSelection(n);
            const bool match = ignoreCase ? upper(list.listValue()) == wanted
                                          : list.listValue() == searchValue;
            if (match) found = n;
        }
        list.setListSelection(savedPosition);
    }
    list.setScroll(savedScroll);
    qx_setSmooth(false);
    return position(found);
}

String QxUtilsLibrary::qx_removeItem(const UIObject& targetList, SmallInt itemPosition) {
    if (!isList(targetList, "qx_removeItem")) return {};
    UIObject list = targetList;
    const LongInt count = list.listCount();
    if (!withinRange(count)) return {};

    qx_setSmooth(true);
    String removed;
    // A blank position reads as 0, so it is out of range like any other.
    if (itemPosition.value() > 0 && itemPosition.value() <= count) {
        const LongInt savedPosition = list.listSelection();
        const Point savedScroll = list.scroll();
        listArray items;
        qx_listToArray(list, items);
        removed = std::move(items[itemPosition.value()]);
        items.remove(itemPosition.value());
        replaceItems(list, items);
        list.setListSelection(std::min(list.listCount(), savedPosition));
        list.setScroll(Point(0, std::min(list.fullSize().y(), savedScroll.y())));
    }
    qx_setSmooth(false);
    return removed;
}

SmallInt QxUtilsLibrary::qx_addItem(const UIObject& targetList, const String& itemToAdd) {
    if (!isList(targetList, "qx_addItem")) return {};
    UIObject list = targetList;
    if (!withinRange(std::int64_t{list.listCount()} + 1)) return {};

    qx_setSmooth(true);
    const LongInt savedPosition = list.listSelection();
    const Point savedScroll = list.scroll();
    listArray items;
    qx_listToArray(list, items);
    listArray added{itemToAdd};
    listArray merged;
    detail::mergeInto(items, added, merged);
    // Every item above the new one is less than it, so the first equal one is the new item.
    const LongInt at = merged.indexOf(itemToAdd);
    replaceItems(list, merged);
    list.setListSelection(savedPosition);
    list.setScroll(savedScroll);
    qx_setSmooth(false);
    return position(at);
}

Logical QxUtilsLibrary::qx_isMethod(const UIObject& targetObj, const String& methodName) {
    // A failed lookup is the answer FALSE, not an error: nothing is shown.
    return targetObj.methodGet(methodName);
}

}  // namespace qx::utils
