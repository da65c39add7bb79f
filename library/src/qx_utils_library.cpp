#include "qx_utils_library.hpp"

#include <algorithm>
#include <cstdint>
#include <span>
#include <string_view>

#include "item_range.hpp"
#include "merge_arrays.hpp"
#include "qx/runtime.hpp"

namespace qx::utils {

namespace {

// Folds the ASCII letters only. Other bytes, the parts of UTF-8 characters among them, stay as
// they are, so the case-blind search never depends on a locale.
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
String upper(String s) {
    for (char& c : s) c = upper(c);
    return s;
}

// Whether the text, folded, equals `folded`, a text folded already. Folding keeps the length, so
// this is the comparison of the two folded texts without making a folded copy of each item.
bool equalsFolded(std::string_view text, std::string_view folded) {
    if (text.size() != folded.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (upper(text[i]) != folded[i]) return false;
    return true;
}

SmallInt position(LongInt n) { return SmallInt(static_cast<std::int16_t>(n)); }

// Where a list stood before a routine read or rewrote its items: its current item and its scroll
// position. A routine that only read the items puts both back as they were; one that changed them
// puts both back within what the list holds now.
struct ListPlace {
    LongInt position;
    Point scroll;

    static ListPlace of(const UIObject& list) { return {list.listSelection(), list.scroll()}; }
    void restore(UIObject& list) const {
        list.setListSelection(position);
        list.setScroll(scroll);
    }
    // A list rebuilt from new items starts again at its left edge: the horizontal scroll goes to
    // 0 whatever it was, on purpose, and only the vertical scroll is kept, cut to the new
    // contents. Callers rely on both (tests/library/restore_test.cpp holds them); the routines
    // that only read a list use restore() and keep both coordinates.
    void restoreWithin(UIObject& list) const {
        list.setListSelection(std::min(list.listCount(), position));
        list.setScroll(Point(0, std::min(scroll.y(), list.fullSize().y())));
    }
};

// The routines read and write a list as a whole, but what they leave behind is what reading or
// writing it through its current item left: each item made current in turn, from the first to
// `last`, which scrolled the list over them. Making the first item current and then the last
// leaves the list where that walk left it, and notes the same rows in its form's record (every
// row once it scrolled, else those it passed), so that the current item and scroll afterwards,
// and what a display repaints, stay what they were. Nothing when `last` is 0.
void passOver(UIObject& list, LongInt last) {
    if (last < 1) return;
    list.setListSelection(1);
    list.setListSelection(last);
}

// The new items of a list: the caller's Strings as texts, or texts as they are.
Texts textsOf(const std::vector<String>& items) {
    Texts out;
    out.reserve(items.size());
    for (const String& s : items) out.emplace_back(s);
    return out;
}

// qx_mergeArrays, into a list's new items: only the front items are compared, byte by byte as
// std::string compares, and on a tie the second input's item goes first.
template <class Items1, class Items2>
Texts merged(const Items1& s1, const Items2& s2) {
    Texts out;
    out.reserve(s1.size() + s2.size());
    detail::mergeFronts(s1, s2, out);
    return out;
}

// Where qx_mergeArrays puts one new item among a list's items: just before the first item,
// counted from the top, that is not less than it, or after the last. In a list in order those
// items are a tail, whose start a binary search finds; in any other list they are looked at
// from the top.
LongInt placeFor(const UIObject& list, std::span<const Text> items, std::string_view item) {
    const auto less = [item](const Text& t) { return t < item; };
    const auto at = list.listInOrder()
                        ? std::partition_point(items.begin(), items.end(), less)
                        : std::find_if_not(items.begin(), items.end(), less);
    return static_cast<LongInt>(at - items.begin()) + 1;
}

}  // namespace

void QxUtilsLibrary::open() {
    smoothCount_ = 0;
    debugCount_ = 0;
    debugFlag_ = false;
}

void QxUtilsLibrary::qx_setSmooth(Logical newState) {
    if (!onFormThread("qx_setSmooth")) return;
    // Only the outermost pair switches repainting; the calls in between only count.
    if (newState) {
        if (smoothCount_ == 0) delayScreenUpdates(true);
        ++smoothCount_;
    } else if (smoothCount_ > 0) {
        if (--smoothCount_ == 0) delayScreenUpdates(false);
    }
}

void QxUtilsLibrary::qx_setDebug(Logical newState) {
    if (!onFormThread("qx_setDebug")) return;
    if (newState) {
        if (debugCount_ == 0) debugFlag_ = true;
        ++debugCount_;
    } else if (debugCount_ > 0) {
        if (--debugCount_ == 0) debugFlag_ = false;
    }
}

bool QxUtilsLibrary::onFormThread(std::string_view routine, String* why) const {
    if (Runtime::instance().onFormThread()) return true;
    String call = "QX_Utils.";
    call.append(routine);
    return Runtime::instance().checkFormThread(call, why);
}

bool QxUtilsLibrary::isList(const UIObject& object, std::string_view routine,
                            std::string_view subject) {
    if (!onFormThread(routine)) return false;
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

template <class Write>
void QxUtilsLibrary::rebuild(UIObject list, Write write) {
    setMouseShape(MouseShape::MouseWait);
    qx_setSmooth(true);
    const ListPlace place = ListPlace::of(list);
    write(list);
    passOver(list, list.listCount());
    place.restoreWithin(list);
    qx_setSmooth(false);
    setMouseShape(MouseShape::MouseArrow);
}

void QxUtilsLibrary::fillList(UIObject list, const std::vector<String>& items, bool merge) {
    rebuild(list, [&](UIObject& l) {
        l.replaceListItems(1, l.listCount(), merge ? merged(itemsOf(l), items) : textsOf(items));
    });
}

std::span<const Text> QxUtilsLibrary::readItems(const UIObject& targetList) {
    UIObject list = targetList;
    const LongInt count = list.listCount();
    if (!withinRange(count)) return {};

    qx_setSmooth(true);
    const ListPlace place = ListPlace::of(list);
    passOver(list, count);
    place.restore(list);
    qx_setSmooth(false);
    return list.listTexts();
}

std::span<const Text> QxUtilsLibrary::itemsOf(const UIObject& list) {
    if (!isList(list, "qx_listToArray")) return {};
    return readItems(list);
}

void QxUtilsLibrary::qx_listToArray(const UIObject& targetList, listArray& lArray) {
    if (!isList(targetList, "qx_listToArray")) return;
    // A list past the range leaves the caller's array as it was.
    if (!withinRange(targetList.listCount())) return;
    const std::span<const Text> items = readItems(targetList);
    std::vector<String>& out = lArray.items();
    out.clear();
    out.reserve(items.size());
    for (const Text& item : items) out.emplace_back(item.view());
}

void QxUtilsLibrary::qx_arrayToList(const UIObject& targetList, const listArray& sourceArray,
                                    Logical clearListFlag) {
    if (!isList(targetList, "qx_arrayToList")) return;
    const std::int64_t count = targetList.listCount();
    const std::int64_t size = sourceArray.size();
    if (!withinRange(clearListFlag ? std::max(count, size) : count + size)) return;
    fillList(targetList, sourceArray.items(), !clearListFlag);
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
    const ListPlace place = ListPlace::of(list);
    // The source's texts stay good until a list changes its items, which only the rebuild does,
    // and only once the new items have been made of them: the source may be the target itself.
    const std::span<const Text> sourceItems = itemsOf(sourceList);
    if (clearListFlag) {
        rebuild(list, [&](UIObject& l) {
            l.replaceListItems(1, l.listCount(), Texts(sourceItems.begin(), sourceItems.end()));
        });
    } else {
        const std::span<const Text> targetItems = itemsOf(list);
        rebuild(list, [&](UIObject& l) { l.replaceListItems(1, l.listCount(), merged(sourceItems, targetItems)); });
    }
    place.restoreWithin(list);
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
    const ListPlace place = ListPlace::of(list);
    LongInt found = 0;
    if (count > 0) {
        const std::span<const Text> items = list.listTexts();
        const String wanted = ignoreCase ? upper(searchValue) : String();
        const auto match = std::find_if(items.begin(), items.end(), [&](const Text& item) {
            return ignoreCase ? equalsFolded(item, wanted) : item == std::string_view(searchValue);
        });
        if (match != items.end()) found = static_cast<LongInt>(match - items.begin()) + 1;
        // The search went through the items from the top as far as the first match.
        passOver(list, found != 0 ? found : count);
    }
    place.restore(list);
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
    const LongInt at = itemPosition.value();
    if (at > 0 && at <= count) {
        const ListPlace place = ListPlace::of(list);
        removed = itemsOf(list)[static_cast<std::size_t>(at - 1)].str();
        rebuild(list, [at](UIObject& l) { l.eraseListItem(at); });
        place.restoreWithin(list);
    }
    qx_setSmooth(false);
    return removed;
}

SmallInt QxUtilsLibrary::qx_addItem(const UIObject& targetList, const String& itemToAdd) {
    if (!isList(targetList, "qx_addItem")) return {};
    UIObject list = targetList;
    if (!withinRange(std::int64_t{list.listCount()} + 1)) return {};

    qx_setSmooth(true);
    const ListPlace place = ListPlace::of(list);
    // Every item above the new one is less than it, so its place is also the first item equal
    // to it, which is the routine's result.
    const LongInt at = placeFor(list, itemsOf(list), itemToAdd);
    rebuild(list, [&](UIObject& l) { l.insertListItem(at, Text(itemToAdd)); });
    // The list only grew, so the old position and scroll are still within it.
    place.restore(list);
    qx_setSmooth(false);
    return position(at);
}

Logical QxUtilsLibrary::qx_isMethod(const UIObject& targetObj, const String& methodName) {
    if (!onFormThread("qx_isMethod")) return false;
    // A failed lookup is the answer FALSE, not an error: nothing is shown.
    return targetObj.methodGet(methodName);
}

}  // namespace qx::utils
