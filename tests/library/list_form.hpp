// A small form for the library's tests: a page with two list fields, each holding a list object
// `theList`, and a push button with a handler, so that tests can hand the routines real list
// objects as well as the wrong kinds of object.
#pragma once

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "lists.hpp"
#include "qx/form.hpp"
#include "qx/headless.hpp"
#include "qx/runtime.hpp"

namespace qx::utils::testing {

inline DesignRow row(ObjectClass cls, std::string name, std::string inside, Rect rect) {
    return designRow(cls, std::move(name), std::move(inside), rect, cls != ObjectClass::Page);
}

inline FormDesign listFormDesign() {
    FormDesign d;
    d.name = "listForm";
    d.title = "Lists";
    // Each list is ten rows high (2,400 twips of 240), so longer lists can scroll.
    d.rows = {
        row(ObjectClass::Page, "", "", {0, 0, 8000, 4000}),
        row(ObjectClass::Field, "First", "", {200, 200, 3000, 2400}),
        row(ObjectClass::List, "theList", "First", {0, 0, 3000, 2400}),
        row(ObjectClass::Field, "Second", "", {4000, 200, 3000, 2400}),
        row(ObjectClass::List, "theList", "Second", {0, 0, 3000, 2400}),
        row(ObjectClass::Button, "Push", "", {200, 3000, 1200, 400}),
    };
    return d;
}

inline void attachListForm(UIObject form) {
    form.find("Push").on("pushButton", [](UIObject, Event&) {});
}

inline const FormDefinition kListForm{&listFormDesign, &attachListForm};

inline void fill(UIObject list, const std::vector<String>& items) { qx::testsupport::fillList(list, items); }

// Makes an item current and then scrolls, in that order, since making an item current scrolls.
inline void place(UIObject list, LongInt position, Point scroll) {
    list.setListSelection(position);
    list.setScroll(scroll);
}

// The items as a display reads them, without touching the current item.
inline std::vector<String> itemsOf(const UIObject& list) {
    std::vector<String> items;
    for (LongInt i = 1; i <= list.listCount(); ++i) items.emplace_back(view::listItem(list, i));
    return items;
}

// Everything a routine could change on a list.
struct ListState {
    std::vector<String> items;
    LongInt selection = 0;
    Point scroll;
    friend bool operator==(const ListState&, const ListState&) = default;
};

inline ListState stateOf(const UIObject& list) {
    return {itemsOf(list), list.listSelection(), list.scroll()};
}

inline std::vector<String> numbered(int count, const std::string& prefix = "item") {
    std::vector<String> items;
    items.reserve(static_cast<std::size_t>(count));
    char buffer[16];
    for (int i = 0; i < count; ++i) {
        std::snprintf(buffer, sizeof buffer, "%05d", i);
        items.push_back(prefix + buffer);
    }
    return items;
}

// Opens the list form on a fresh headless display; closes it afterwards.
class ListFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        display = &headless::install();
        OpenResult opened = form.open(kListForm);
        ASSERT_TRUE(opened) << opened.why;
        first = form["First.theList"];
        second = form["Second.theList"];
        button = form["Push"];
        field = form["First"];
        ASSERT_EQ(first.className(), "List");
        ASSERT_EQ(second.className(), "List");
        ASSERT_FALSE(first == second);
        display->clearRecords();
    }
    void TearDown() override {
        form.close();
        // A test that fails halfway must not leave repainting held for the next one.
        if (Runtime::instance().updatesHeld()) delayScreenUpdates(false);
    }

    headless::HeadlessDisplay* display = nullptr;
    Form form;
    UIObject first, second, button, field;
};

}  // namespace qx::utils::testing
