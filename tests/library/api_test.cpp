// The C++ face of the library as an application meets it: listArray as a standard container, the
// module paths as named constants, the interface in namespace qx under its old name too, and the
// reason behind a launcher's FALSE.
#include <algorithm>
#include <iterator>
#include <ranges>
#include <type_traits>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "module_form.hpp"
#include "qx/form.hpp"
#include "qx/library.hpp"
#include "qx/qx_utils.hpp"

namespace qx::utils::testing {
namespace {

static_assert(std::ranges::random_access_range<listArray>);
static_assert(std::ranges::random_access_range<const listArray>);
static_assert(std::is_same_v<listArray::value_type, String>);
static_assert(std::is_same_v<std::iter_value_t<listArray::const_iterator>, String>);
// Applications written before the interface moved into qx still compile.
static_assert(std::is_same_v<::QxUtils, qx::QxUtils>);

TEST(ListArrayAsContainer, RangeForAndAlgorithmsWalkThePositionsInOrder) {
    listArray fruit{"Pears", "Apples", "Figs"};
    std::sort(fruit.begin(), fruit.end());
    EXPECT_EQ(fruit, (listArray{"Apples", "Figs", "Pears"}));
    // Positions still count from 1: the first element the iterators reach is position 1.
    EXPECT_EQ(fruit[1], "Apples");
    EXPECT_EQ(std::find(fruit.begin(), fruit.end(), "Pears") - fruit.begin() + 1, fruit.indexOf("Pears"));

    for (String& name : fruit) name += "!";
    String joined;
    for (const String& name : std::as_const(fruit)) joined += name;
    EXPECT_EQ(joined, "Apples!Figs!Pears!");

    listArray none;
    EXPECT_EQ(none.begin(), none.end());
    EXPECT_EQ(std::ranges::distance(fruit), fruit.size());
}

// Built up as a vector is, the array still counts its positions from 1.
TEST(ListArrayAsContainer, GrowsAndShrinksAsASequenceContainer) {
    listArray basket;
    basket.reserve(4);
    EXPECT_GE(basket.capacity(), 4u);
    basket.push_back("Milk");
    const String bread = "Bread";
    basket.push_back(bread);
    EXPECT_EQ(basket.emplace_back(3, 'z'), "zzz");
    basket.insert(basket.begin(), "Eggs");
    EXPECT_EQ(basket, (listArray{"Eggs", "Milk", "Bread", "zzz"}));
    EXPECT_EQ(basket[1], "Eggs");
    EXPECT_EQ(basket.indexOf("Bread"), 3);
    EXPECT_EQ(basket.front(), "Eggs");
    EXPECT_EQ(basket.back(), "zzz");

    basket.pop_back();
    basket.erase(basket.begin() + 1);
    EXPECT_EQ(basket, (listArray{"Eggs", "Bread"}));
    std::vector<String> copied;
    std::copy(basket.begin(), basket.end(), std::back_inserter(copied));
    listArray again;
    std::copy(copied.begin(), copied.end(), std::back_inserter(again));
    EXPECT_EQ(again, basket);

    basket = {"Tea"};
    EXPECT_EQ(basket.size(), 1);
    basket.clear();
    EXPECT_EQ(basket.size(), 0);
}

class ModulePaths : public ModuleFormTest {};

TEST_F(ModulePaths, EachConstantOpensItsModule) {
    Library<QxUtils> lib;
    OpenResult opened = lib.open(kQxUtilsPath);
    ASSERT_TRUE(opened) << opened.why;
    for (std::string_view path : {kDuopickPath, kSolopickPath}) {
        Form dialog;
        OpenResult shown = dialog.open(path);
        EXPECT_TRUE(shown) << path << ": " << shown.why;
        dialog.close();
    }
}

// With the dialogs' modules gone from where the alias points, a launcher still answers FALSE,
// and the library says that the dialog could not open, and which open failed.
TEST_F(ModulePaths, ALauncherWithItsDialogMissingSaysWhy) {
    Library<QxUtils> lib;
    ASSERT_TRUE(lib.open(kQxUtilsPath));
    Runtime::instance().removeAlias("QX_Utils");
    listArray available{"a"};
    listArray selected;
    EXPECT_FALSE(lib->qx_selectItems(available, selected));
    const DialogOutcome& outcome = lib->lastDialogOutcome();
    EXPECT_EQ(outcome.ending, DialogOutcome::NotOpened);
    EXPECT_EQ(outcome.why.rfind("cannot open :QX_Utils:duopick: ", 0), 0u) << outcome.why;
    EXPECT_GT(outcome.why.size(), std::string_view("cannot open :QX_Utils:duopick: ").size());
    EXPECT_EQ(available, listArray{"a"});
}

}  // namespace
}  // namespace qx::utils::testing
