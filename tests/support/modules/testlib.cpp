// A tiny library module for the tests of library sharing and of the library's open event.
#include "testlib.hpp"

#include "qx/module.hpp"

namespace {

class TestLibImpl final : public qx::test::TestLib {
public:
    void open() override { ++opens_; }
    int opens() const override { return opens_; }
    int bump() override { return ++counter_; }

private:
    int opens_ = 0;
    int counter_ = 0;
};

}  // namespace

QX_LIBRARY_MODULE("testlib", TestLibImpl)
