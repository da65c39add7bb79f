// List helpers the tests share: filling a list object as a user of the form would see it filled,
// and reading its items back.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "qx/display.hpp"
#include "qx/object.hpp"

namespace qx::testsupport {

// Fills the list through its current item, then leaves no item current and the list scrolled to
// the top.
inline void fillList(UIObject list, const std::vector<String>& items) {
    list.setListCount(static_cast<LongInt>(items.size()));
    for (std::size_t i = 0; i < items.size(); ++i) {
        list.setListSelection(static_cast<LongInt>(i + 1));
        list.setListValue(items[i]);
    }
    list.setListSelection(0);
    list.setScroll(Point(0, 0));
}

// "Item 1", "Item 2", ... up to the count.
inline std::vector<String> numberedItems(const String& stem, int count) {
    std::vector<String> items;
    for (int i = 1; i <= count; ++i) items.push_back(stem + std::to_string(i));
    return items;
}

inline std::vector<String> itemsOf(UIObject list) {
    std::vector<String> items;
    for (LongInt i = 1; i <= list.listCount(); ++i) items.emplace_back(view::listItem(list, i));
    return items;
}

inline std::vector<String> sorted(std::vector<String> v) {
    std::sort(v.begin(), v.end());
    return v;
}

}  // namespace qx::testsupport
