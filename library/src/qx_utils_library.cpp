#include "qx_utils_library.hpp"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <type_traits>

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

// Where a list stood before a routine went through its items one by one, making each current:
// its current item and its scroll position. A routine that only read the items puts both back
// as they were; one that changed them puts both back within what the list holds now.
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

// The current item's text, made right where it is to stay: emplace_back constructs its element
// from this conversion's result directly, so each item is copied once and never moved after.
// Read into the caller's array it becomes a String; read into the library's own arrays it stays
// the list's Text, which costs a copy of 24 bytes and never a string.
template <class Item>
struct CurrentItem {
    const UIObject& list;
    operator Item() const {  // NOLINT: converts on purpose
        if constexpr (std::is_same_v<Item, Text>)
            return list.listText();
        else
            return list.listValue();
    }
};

// Writes the items into the list one by one through its current item. The counter is LongInt
// even though positions are SmallInt: a 16-bit counter would wrap right after item 32,767.
// A const array (the caller's Strings) is copied in; the library's own Texts are moved.
template <class Items>
void writeItems(UIObject& list, Items& items) {
    const LongInt count = static_cast<LongInt>(items.size());
    list.setListCount(count);
    for (LongInt n = 1; n <= count; ++n) {
        list.setListSelection(n);
        list.setListValue(detail::take(items[static_cast<std::size_t>(n - 1)]));
    }
}

// Writes the items as writeItems does, leaving out the one at index `skip` (from 0), without
// first closing the gap in the array: that would move every later item once more.
void writeItemsWithout(UIObject& list, Texts& items, std::size_t skip) {
    const LongInt count = static_cast<LongInt>(items.size()) - 1;
    list.setListCount(count);
    for (LongInt n = 1; n <= count; ++n) {
        const auto i = static_cast<std::size_t>(n - 1);
        list.setListSelection(n);
        list.setListValue(std::move(items[i < skip ? i : i + 1]));
    }
}

// Writes the merge of the two arrays as writeItems would write the array that mergeInto makes of
// them, item for item in the same order, but straight into the list: the items travel once
// instead of twice, and no third array is built. Only the front items are compared, byte by byte
// as std::string compares; on a tie the second array's item goes first, as in mergeInto. A merge
// past the range comes out empty there, and so it empties the list here too. The result is the
// position at which the second array's first item went, 0 when it has none.
template <class Items1, class Items2>
LongInt writeMerged(UIObject& list, Items1& s1, Items2& s2) {
    const std::int64_t total = static_cast<std::int64_t>(s1.size()) + static_cast<std::int64_t>(s2.size());
    if (!withinRange(total)) {
        list.setListCount(0);
        return 0;
    }
    list.setListCount(static_cast<LongInt>(total));
    auto i1 = s1.begin(), end1 = s1.end();
    auto i2 = s2.begin(), end2 = s2.end();
    LongInt firstOfSecond = 0;
    LongInt n = 1;
    for (; i1 != end1 && i2 != end2; ++n) {
        list.setListSelection(n);
        if (*i1 < *i2) {
            list.setListValue(detail::take(*i1++));
        } else {
            if (i2 == s2.begin()) firstOfSecond = n;
            list.setListValue(detail::take(*i2++));
        }
    }
    // Once either array is used up, the rest of the other follows without comparisons.
    if (i2 == s2.begin() && i2 != end2) firstOfSecond = n;
    for (; i1 != end1; ++n) {
        list.setListSelection(n);
        list.setListValue(detail::take(*i1++));
    }
    for (; i2 != end2; ++n) {
        list.setListSelection(n);
        list.setListValue(detail::take(*i2++));
    }
    return firstOfSecond;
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
    place.restoreWithin(list);
    qx_setSmooth(false);
    setMouseShape(MouseShape::MouseArrow);
}

template <class Items>
void QxUtilsLibrary::fillList(UIObject list, Items& items, bool merge) {
    rebuild(list, [&](UIObject& l) {
        if (merge) {
            Texts current;
            listToTexts(l, current);
            writeMerged(l, current, items);
        } else {
            writeItems(l, items);
        }
    });
}

void QxUtilsLibrary::replaceItems(const UIObject& list, Texts& items) { fillList(list, items, false); }

template <class Item>
void QxUtilsLibrary::readItems(const UIObject& targetList, std::vector<Item>& out) {
    UIObject list = targetList;
    const LongInt count = list.listCount();
    if (!withinRange(count)) return;

    qx_setSmooth(true);
    const ListPlace place = ListPlace::of(list);
    // Built afresh rather than resized and then assigned: each item is constructed once, in
    // place, instead of blank first and overwritten after.
    out.clear();
    out.reserve(static_cast<std::size_t>(count));
    for (LongInt n = 1; n <= count; ++n) {
        list.setListSelection(n);
        out.emplace_back(CurrentItem<Item>{list});
    }
    // Making each item current scrolled the list; both go back exactly as they were.
    place.restore(list);
    qx_setSmooth(false);
}

void QxUtilsLibrary::listToTexts(const UIObject& list, Texts& out) {
    if (!isList(list, "qx_listToArray")) return;
    readItems(list, out);
}

void QxUtilsLibrary::qx_listToArray(const UIObject& targetList, listArray& lArray) {
    if (!isList(targetList, "qx_listToArray")) return;
    readItems(targetList, lArray.items());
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
    Texts sourceItems;
    listToTexts(sourceList, sourceItems);
    if (clearListFlag) {
        replaceItems(list, sourceItems);
    } else {
        Texts targetItems;
        listToTexts(list, targetItems);
        rebuild(list, [&](UIObject& l) { writeMerged(l, sourceItems, targetItems); });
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
        const String wanted = ignoreCase ? upper(searchValue) : String();
        for (LongInt n = 1; n <= count && found == 0; ++n) {
            list.setListSelection(n);
            // The item as the list's shared text: reading it copies no string.
            const Text item = list.listText();
            const bool match = ignoreCase ? equalsFolded(item, wanted) : item == std::string_view(searchValue);
            if (match) found = n;
        }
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
    if (itemPosition.value() > 0 && itemPosition.value() <= count) {
        const ListPlace place = ListPlace::of(list);
        Texts items;
        listToTexts(list, items);
        removed = items[static_cast<std::size_t>(itemPosition.value() - 1)].str();
        rebuild(list, [&](UIObject& l) {
            writeItemsWithout(l, items, static_cast<std::size_t>(itemPosition.value() - 1));
        });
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
    Texts items;
    listToTexts(list, items);
    Texts added;
    added.emplace_back(itemToAdd);
    // The merge takes the list's items for as long as they are less than the new one, so the new
    // item lands just before the first that is not; every item above it is less than it, so the
    // place where the merge wrote it is also the first item equal to it.
    LongInt at = 0;
    rebuild(list, [&](UIObject& l) { at = writeMerged(l, items, added); });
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
