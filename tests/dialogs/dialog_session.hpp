// What the tests that drive the dialogs through the launchers share: a headless runtime that
// finds the toolkit's own modules, and a handle on the library, as an application holds one.
#pragma once

#include <gtest/gtest.h>

#include "qx/headless.hpp"
#include "qx/library.hpp"
#include "qx/qx_utils.hpp"
#include "qx/runtime.hpp"

namespace qx::testsupport {

template <class Base = ::testing::Test>
class DialogSession : public Base {
protected:
    void SetUp() override {
        display = &headless::install();
        Runtime::instance().setAlias("QX_Utils", QX_MODULE_DIR);
        ASSERT_TRUE(lib.open(":QX_Utils:QX_UTILS"));
    }
    void TearDown() override {
        lib.close();
        Runtime::instance().closeAll();
    }

    headless::HeadlessDisplay* display = nullptr;
    Library<QxUtils> lib;
};

}  // namespace qx::testsupport
