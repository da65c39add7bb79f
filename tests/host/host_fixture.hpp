// What the runtime's unit tests share: a headless runtime per test, small forms built from a
// design table inside the test, and a log of the events that reach their objects.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "lists.hpp"
#include "qx/form.hpp"
#include "qx/headless.hpp"
#include "qx/input.hpp"
#include "qx/runtime.hpp"

namespace qx::test {

// The folder of the test modules (sample.so, testlib.so, ...), which the build names.
inline std::filesystem::path testModuleFolder() { return QX_TEST_MODULE_DIR; }

inline FormDesign design(std::vector<DesignRow> rows, std::string name = "Test_Form") {
    FormDesign d;
    d.name = std::move(name);
    d.title = "Test";
    d.rows = std::move(rows);
    return d;
}

using Attach = std::function<void(UIObject form)>;

namespace detail {
// A FormDefinition holds plain function pointers, so the design and attach code of the form
// being opened wait here. Opens nest (a handler may open a form), hence a stack.
struct PendingForm {
    FormDesign design;
    Attach attach;
};
inline std::vector<PendingForm>& pendingForms() {
    static std::vector<PendingForm> stack;
    return stack;
}
}  // namespace detail

// Opens a form built from `d`, with `attach` adding its handlers before any open event runs.
inline OpenResult openForm(Form& form, FormDesign d, Attach attach = {}) {
    auto& stack = detail::pendingForms();
    stack.push_back({std::move(d), std::move(attach)});
    struct Pop {
        ~Pop() { detail::pendingForms().pop_back(); }
    } pop;
    static const FormDefinition definition{
        [] { return detail::pendingForms().back().design; },
        [](UIObject root) {
            const Attach a = detail::pendingForms().back().attach;
            if (a) a(root);
        }};
    return form.open(definition);
}

// The centre of an object, or of item `item` of a list, as the scripted user clicks it.
inline Point centre(UIObject o, LongInt item = 0) {
    Point p;
    EXPECT_TRUE(input::pointOf(o, item, p)) << "no point for " << o.name() << " item " << item;
    return p;
}

inline void click(Form form, UIObject o, LongInt item = 0) {
    const Point p = centre(o, item);
    input::mousePress(form, p);
    input::mouseRelease(form, p);
}

inline void doubleClick(Form form, UIObject o, LongInt item = 0) {
    const Point p = centre(o, item);
    input::mousePress(form, p);
    input::mouseRelease(form, p);
    input::mousePress(form, p, true);
    input::mouseRelease(form, p);
}

inline void fill(UIObject list, const std::vector<String>& items) { qx::testsupport::fillList(list, items); }
using qx::testsupport::itemsOf;

// A headless runtime for each test, with the test modules under the alias "Test". Whatever a
// test leaves open is closed afterwards, and the test fails if anything is still loaded then.
class RuntimeTest : public ::testing::Test {
protected:
    void SetUp() override {
        display_ = &headless::install();
        Runtime::instance().setAlias("Test", testModuleFolder());
        // The user's time stands still unless a test lets it pass, as a script's does.
        Runtime::instance().setClock([this] { return now_; });
    }

    void TearDown() override {
        Runtime& rt = Runtime::instance();
        rt.closeAll();
        rt.removeAlias("Test");
        rt.setClock(nullptr);
        delayScreenUpdates(false);
        EXPECT_EQ(rt.openForms().size(), 0u);
        EXPECT_EQ(rt.openLibraryCount(), 0u);
        EXPECT_EQ(rt.loadedModuleCount(), 0u);
    }

public:
    headless::HeadlessDisplay& display() { return *display_; }

    // One line per event, as a test's handlers note them.
    std::vector<std::string> log;
    void note(std::string line) { log.push_back(std::move(line)); }
    void pause(std::chrono::milliseconds d) { now_ += d; }

private:
    headless::HeadlessDisplay* display_ = nullptr;
    std::chrono::milliseconds now_{};
};

}  // namespace qx::test
