// The library as clients reach it: loaded by path through the alias, behind a Library handle.
#include <gtest/gtest.h>

#include "module_form.hpp"
#include "qx/library.hpp"
#include "qx/qx_utils.hpp"

namespace qx::utils::testing {
namespace {

class ThroughHandle : public ModuleFormTest {};

TEST_F(ThroughHandle, TwoHandlesShareOneLibraryOpenedOnce) {
    Library<QxUtils> lib;
    OpenResult opened = lib.open(":QX_Utils:QX_UTILS");
    ASSERT_TRUE(opened) << opened.why;
    lib->qx_setSmooth(true);
    lib->qx_setDebug(true);

    Library<QxUtils> other;
    ASSERT_TRUE(other.open(":qx_utils:qx_utils"));
    EXPECT_EQ(&*lib, &*other);
    EXPECT_EQ(Runtime::instance().openLibraryCount(), 1u);

    // Had the second open run the library's open again, the counters would be back at 0: this
    // FALSE would do nothing, and the refused call below would be silent.
    other->qx_setSmooth(false);
    EXPECT_EQ(display->delayCalls(), (std::vector<bool>{true, false}));
    EXPECT_TRUE(other->qx_findItem(button, "x", false).isBlank());
    EXPECT_EQ(display->messages().size(), 1u);
    other->qx_setDebug(false);
}

TEST_F(ThroughHandle, OpenSetsTheVariablesOfAFreshLibrary) {
    {
        Library<QxUtils> lib;
        ASSERT_TRUE(lib.open(":QX_Utils:QX_UTILS"));
        lib->qx_setDebug(true);  // left unmatched
    }
    EXPECT_EQ(Runtime::instance().openLibraryCount(), 0u);
    Library<QxUtils> lib;
    ASSERT_TRUE(lib.open(":QX_Utils:QX_UTILS"));
    lib->qx_setSmooth(false);
    EXPECT_TRUE(display->delayCalls().empty());
    EXPECT_TRUE(lib->qx_addItem(button, "x").isBlank());
    EXPECT_TRUE(display->messages().empty());
}

TEST_F(ThroughHandle, VarArgumentsComeBackChanged) {
    Library<QxUtils> lib;
    ASSERT_TRUE(lib.open(":QX_Utils:QX_UTILS"));
    lib->qx_arrayToList(first, listArray{"b", "d"}, true);
    EXPECT_EQ(lib->qx_addItem(first, "c").value(), 2);
    listArray items{"stale"};
    lib->qx_listToArray(first, items);
    EXPECT_EQ(items, (listArray{"b", "c", "d"}));
}

}  // namespace
}  // namespace qx::utils::testing
