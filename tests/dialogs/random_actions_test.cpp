// Random user actions on both dialogs, seeded and reproducible: clicks and double clicks
// anywhere on the page, presses and releases apart, every key the dialogs care about and some
// they don't. After every action no string is lost or duplicated, each image button shows
// exactly one face, at most one is enabled, repainting is not held and the pointer is the arrow.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "dialog_session.hpp"
#include "lists.hpp"
#include "qx/headless.hpp"
#include "qx/input.hpp"
#include "qx/library.hpp"
#include "qx/qx_utils.hpp"
#include "qx/runtime.hpp"

namespace {

using namespace qx;

using qx::testsupport::itemsOf;
using qx::testsupport::sorted;

class RandomUser {
public:
    explicit RandomUser(unsigned seed) : rng_(seed) {}

    void act(Form form) {
        static const char* keys[] = {"VK_INSERT", "VK_DELETE", "VK_TAB", "VK_RETURN", "VK_SPACE", "VK_UP",
                                     "VK_DOWN",   "VK_HOME",   "VK_END", "VK_PRIOR",  "VK_NEXT",  "VK_A",
                                     "VK_1",      "VK_ESCAPE", "VK_F1"};
        static const char* targets[] = {"Select_All", "Remove_All", "Swap", "Add_Button", "Remove_Button",
                                        "Available.theList", "Selected.theList", "Selections.theList"};
        const Rect page = form.pageRect();
        const int kind = pick(10);
        if (kind < 3) {
            // Somewhere on the page, often on nothing in particular.
            const Point p(pick(page.width), pick(page.height));
            input::mousePress(form, p, false);
            if (form.isOpen()) input::mouseRelease(form, pick(4) == 0 ? Point(pick(page.width), pick(page.height)) : p);
            if (kind == 2 && form.isOpen()) {
                input::mousePress(form, p, true);
                if (form.isOpen()) input::mouseRelease(form, p);
            }
        } else if (kind < 6) {
            // On an object of the dialogs, or one of a list's items.
            UIObject o = form[targets[pick(std::size(targets))]];
            Point p;
            if (!o || !input::pointOf(o, o.listCount() > 0 && pick(2) ? 1 + pick(o.listCount()) : 0, p)) return;
            input::mousePress(form, p, false);
            if (form.isOpen()) input::mouseRelease(form, p);
            if (kind == 5 && form.isOpen()) {
                input::mousePress(form, p, true);
                if (form.isOpen()) input::mouseRelease(form, p);
            }
        } else {
            Modifiers m;
            m.shift = pick(5) == 0;
            input::key(form, keys[pick(std::size(keys))], m);
        }
    }

    // Whether the user now answers the dialog, which ends the launcher's call.
    bool answers() { return pick(60) == 0; }
    int pick(std::size_t n) { return static_cast<int>(std::uniform_int_distribution<std::size_t>(0, n - 1)(rng_)); }

private:
    std::mt19937 rng_;
};

class RandomActions : public testsupport::DialogSession<::testing::TestWithParam<unsigned>> {
protected:
    // Queues the next action, which checks the dialog and then queues the one after it.
    void actLater(RandomUser& user, int& budget, const std::vector<String>& all) {
        display->queue([this, &user, &budget, &all] {
            Form dialog = Runtime::instance().activeForm();
            ASSERT_TRUE(dialog.isOpen());
            if (--budget <= 0 || user.answers()) {
                input::closeRequest(dialog);  // ends the wait like Cancel; clicks may also answer
                return;
            }
            user.act(dialog);
            if (!dialog.isWaiting()) return;
            check(dialog, all);
            if (HasFatalFailure()) return;
            actLater(user, budget, all);
        });
    }

    void check(Form dialog, const std::vector<String>& all) {
        EXPECT_FALSE(Runtime::instance().updatesHeld());
        EXPECT_EQ(Runtime::instance().mouseShape(), MouseShape::MouseArrow);
        if (dialog.name() != "Multiple_List_Selection_Dialog") return;
        std::vector<String> both = itemsOf(dialog["Available.theList"]);
        const std::vector<String> selected = itemsOf(dialog["Selected.theList"]);
        both.insert(both.end(), selected.begin(), selected.end());
        ASSERT_EQ(sorted(both), all) << "a string was lost or duplicated";
        int enabled = 0;
        for (const char* button : {"Add_Button", "Remove_Button"}) {
            UIObject b = dialog[button];
            int faces = 0;
            for (const char* face : {"Button_Up", "Button_Down", "Button_Grayed"}) faces += b[face].visible();
            EXPECT_EQ(faces, 1) << button;
            const Value v = b.var("enabled");
            enabled += std::holds_alternative<bool>(v) && std::get<bool>(v);
        }
        EXPECT_LE(enabled, 1);
    }

};

TEST_P(RandomActions, NoStringIsLostAndTheButtonsStayConsistent) {
    RandomUser user(GetParam());
    // Items on both sides of the 23 bytes that a list holds inline, so that moves, Select All,
    // Remove All and Swap carry shared and inline items alike.
    listArray available{"7", "3", "3", "alpha", "Beta", "", "zeta", "10", "2", String(23, 't'), String(24, 't')};
    listArray selected{"Testing", "alpha", String(24, 't'), String(30, 'u')};
    std::vector<String> all = available.items();
    all.insert(all.end(), selected.items().begin(), selected.items().end());
    all = sorted(all);

    int budget = 3000;
    while (budget > 0 && !HasFatalFailure()) {
        const bool twoLists = user.pick(4) != 0;
        actLater(user, budget, all);
        if (twoLists) {
            const listArray before = available;
            const listArray beforeSelected = selected;
            if (!lib->qx_selectTitledItems("Random", available, "A", selected, "S")) {
                ASSERT_EQ(available, before);
                ASSERT_EQ(selected, beforeSelected);
            }
            std::vector<String> back = available.items();
            back.insert(back.end(), selected.items().begin(), selected.items().end());
            ASSERT_EQ(sorted(back), all);
        } else {
            String choice = "old";
            if (lib->qx_selectTitledItem("Random", available, "Pick", choice)) {
                EXPECT_TRUE(choice.empty() || available.indexOf(choice) > 0);
            } else {
                EXPECT_EQ(choice, "");
            }
        }
    }
    EXPECT_TRUE(Runtime::instance().openForms().empty());
    // Every hold of repainting was let go again.
    const auto& calls = display->delayCalls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), true), std::count(calls.begin(), calls.end(), false));
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomActions, ::testing::Values(1u, 2u, 3u, 42u, 2026u),
                         [](const auto& entry) { return "Seed" + std::to_string(entry.param); });

}  // namespace
