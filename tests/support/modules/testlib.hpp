// The interface of the test library module testlib.so: just enough state to tell one shared
// instance from several, and to count its open events.
#pragma once

#include <string_view>

#include "qx/library.hpp"

namespace qx::test {

class TestLib : public LibraryBase {
public:
    static constexpr std::string_view kInterfaceId = "qx.test.testlib/1";
    std::string_view interfaceId() const override { return kInterfaceId; }

    // How often the instance's open event has run.
    virtual int opens() const = 0;
    // Adds one to a counter that every handle on the same instance sees, and returns it.
    virtual int bump() = 0;
};

// An interface that testlib.so does not offer, for the handle's interface check.
class OtherLib : public LibraryBase {
public:
    static constexpr std::string_view kInterfaceId = "qx.test.otherlib/1";
    std::string_view interfaceId() const override { return kInterfaceId; }
};

}  // namespace qx::test
