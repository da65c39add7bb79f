// The list form of list_form.hpp with the alias QX_Utils naming the build's module folder, for the
// tests that open the library module by path, as client forms do.
#pragma once

#include "list_form.hpp"
#include "qx/runtime.hpp"

namespace qx::utils::testing {

class ModuleFormTest : public ListFormTest {
protected:
    void SetUp() override {
        ListFormTest::SetUp();
        Runtime::instance().setAlias("QX_Utils", QX_MODULE_DIR);
    }
    void TearDown() override {
        ListFormTest::TearDown();
        Runtime::instance().removeAlias("QX_Utils");
    }
};

}  // namespace qx::utils::testing
