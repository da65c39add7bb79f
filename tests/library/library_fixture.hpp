// The list form with a freshly opened library instance, used directly rather than through a
// module, so that tests can read the library's counters.
#pragma once

#include <string>

#include "list_form.hpp"
#include "qx_utils_library.hpp"

namespace qx::utils::testing {

class LibraryTest : public ListFormTest {
protected:
    void SetUp() override {
        ListFormTest::SetUp();
        lib.open();
    }

    QxUtilsLibrary lib;
};

// A result as text, so that tables can name blank apart from 0.
inline std::string shown(SmallInt v) { return v.isBlank() ? "blank" : std::to_string(v.value()); }

}  // namespace qx::utils::testing
