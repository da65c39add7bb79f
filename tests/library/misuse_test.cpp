/*
 * Hands the list routines objects that are not lists and checks that each call is refused with
 * nothing changed. misuseCases is a table of such calls, and Misuse::refused runs one of them
 * against known lists, a known array and an open smooth pair, then returns the messages shown. Two
 * tests run the whole table, with debugging off and then on; the other three pin the exact
 * wording, the order of the checks and the object of a closed form.
 */
#include <functional>
#include <string>
#include <vector>

#include "library_fixture.hpp"

namespace qx::utils::testing {
namespace {

const std::string kTail = ".  It should point to a List!";

// One checked routine handed a wrong object. `call` passes `wrong` where the routine checks for
// a list, a real list elsewhere, and gives the result as text ("blank" for a blank SmallInt).
struct MisuseCase {
    // Also expected in the message title, so it must match the name the routine reports.
    const char* routine;
    const char* subject;  // how the message names the argument
    std::function<std::string(QxUtilsLibrary&, UIObject wrong, UIObject list, listArray& array)> call;
    // Routines without a result give "" through their lambda, the same text as the empty String
    // expected of qx_removeItem.
    std::string result;
};

// qx_arrayToList appears with both values of its flag, and qx_listToList once for each list
// argument, with a real list as the other.
std::vector<MisuseCase> misuseCases() {
    return {
        {"qx_listToArray", "The UIObject",
         [](auto& lib, UIObject w, UIObject, listArray& a) { lib.qx_listToArray(w, a); return std::string(); }, ""},
        {"qx_arrayToList", "The UIObject",
         [](auto& lib, UIObject w, UIObject, listArray& a) { lib.qx_arrayToList(w, a, true); return std::string(); }, ""},
        {"qx_arrayToList", "The UIObject",
         [](auto& lib, UIObject w, UIObject, listArray& a) { lib.qx_arrayToList(w, a, false); return std::string(); }, ""},
        {"qx_clearList", "The UIObject",
         [](auto& lib, UIObject w, UIObject, listArray&) { lib.qx_clearList(w); return std::string(); }, ""},
        {"qx_listToList", "The targetList UIObject",
         [](auto& lib, UIObject w, UIObject l, listArray&) { lib.qx_listToList(w, l, false); return std::string(); }, ""},
        {"qx_listToList", "The sourceList UIObject",
         [](auto& lib, UIObject w, UIObject l, listArray&) { lib.qx_listToList(l, w, true); return std::string(); }, ""},
        {"qx_findItem", "The UIObject",
         [](auto& lib, UIObject w, UIObject, listArray&) { return shown(lib.qx_findItem(w, "b", true)); }, "blank"},
        {"qx_removeItem", "The UIObject",
         [](auto& lib, UIObject w, UIObject, listArray&) { return lib.qx_removeItem(w, 1); }, ""},
        {"qx_addItem", "The UIObject",
         [](auto& lib, UIObject w, UIObject, listArray&) { return shown(lib.qx_addItem(w, "b")); }, "blank"},
    };
}

class Misuse : public LibraryTest {
protected:
    // The current item and both scroll offsets are set away from 0, so that a refused call
    // resetting any of them would show in stateOf.
    void SetUp() override {
        LibraryTest::SetUp();
        fill(first, {"a", "b", "c"});
        place(first, 2, Point(60, 120));
        fill(second, {"x"});
        // Inside a client's own pair, so that a refused call touching the counter would show.
        lib.qx_setSmooth(true);
        display->clearRecords();
    }
    // Closes the pair opened in SetUp while the form is still open, before the base class closes
    // it.
    void TearDown() override {
        lib.qx_setSmooth(false);
        LibraryTest::TearDown();
    }

    // Runs the call and checks that it was refused without a trace on lists, array, pointer,
    // counter or screen. Returns the messages it showed.
    std::vector<script::MessageRecord> refused(const MisuseCase& c, UIObject wrong) {
        // Taken before the call, as `first` is also the real list handed to it and could be
        // changed by it.
        const ListState before1 = stateOf(first), before2 = stateOf(second);
        listArray array{"keep", "me"};
        // Drops what earlier calls recorded, so the returned messages belong to this call alone.
        display->clearRecords();
        EXPECT_EQ(c.call(lib, wrong, first, array), c.result);
        EXPECT_EQ(array, (listArray{"keep", "me"}));
        EXPECT_EQ(stateOf(first), before1);
        EXPECT_EQ(stateOf(second), before2);
        EXPECT_TRUE(display->mouseShapes().empty());
        EXPECT_TRUE(display->delayCalls().empty());
        // The 1 is the pair from SetUp: a stray TRUE would give 2 and a stray FALSE 0.
        EXPECT_EQ(lib.smoothCount(), 1);
        return display->messages();
    }
};

TEST_F(Misuse, EveryCheckedRoutineRefusesSilentlyWhileDebuggingIsOff) {
    for (const MisuseCase& c : misuseCases()) {
        SCOPED_TRACE(std::string(c.routine) + " / " + c.subject);
        // The field holds a list object but is not one itself, so it must be refused just as the
        // button is.
        for (UIObject wrong : {button, field})
            EXPECT_TRUE(refused(c, wrong).empty());
    }
}

TEST_F(Misuse, WhileDebuggingEachRefusalShowsItsMessageNamingTheClass) {
    lib.qx_setDebug(true);
    for (const MisuseCase& c : misuseCases()) {
        SCOPED_TRACE(std::string(c.routine) + " / " + c.subject);
        for (UIObject wrong : {button, field}) {
            const auto messages = refused(c, wrong);
            // An ASSERT, since the lines below read messages[0] and must not run when there is
            // none.
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0].kind, MessageKind::Info);
            EXPECT_EQ(messages[0].title, "QX_Utils." + std::string(c.routine) + " error");
            EXPECT_EQ(messages[0].text, c.subject + std::string(" passed to this routine points to a ") +
                                            wrong.className() + kTail);
        }
    }
    // Switching debugging off again must bring the silence back, which one case is enough to show.
    lib.qx_setDebug(false);
    EXPECT_TRUE(refused(misuseCases()[0], button).empty());
}

// Compares with whole literals, not text put together from kTail and the table, so a mistake
// shared by those parts would still show here.
TEST_F(Misuse, MessageTextIsExact) {
    lib.qx_setDebug(true);
    lib.qx_findItem(button, "a", false);
    ASSERT_EQ(display->messages().size(), 1u);
    EXPECT_EQ(display->messages()[0].title, "QX_Utils.qx_findItem error");
    EXPECT_EQ(display->messages()[0].text,
              "The UIObject passed to this routine points to a Button.  It should point to a List!");
}

// Both arguments are wrong, yet one message is expected: the target is checked first and its
// refusal ends the call.
TEST_F(Misuse, ListToListWithTwoWrongObjectsNamesOnlyTheTarget) {
    lib.qx_setDebug(true);
    lib.qx_listToList(button, field, true);
    ASSERT_EQ(display->messages().size(), 1u);
    EXPECT_EQ(display->messages()[0].text,
              "The targetList UIObject passed to this routine points to a Button.  It should point to a List!");
}

TEST_F(Misuse, ObjectOfAClosedFormIsRefused) {
    // A copy of the object kept past form.close(). The call must still give a blank and one
    // message; only the title is compared, not the class named in the text.
    const UIObject list = first;
    form.close();
    lib.qx_setDebug(true);
    EXPECT_TRUE(lib.qx_addItem(list, "a").isBlank());
    ASSERT_EQ(display->messages().size(), 1u);
    EXPECT_EQ(display->messages()[0].title, "QX_Utils.qx_addItem error");
}

}  // namespace
}  // namespace qx::utils::testing
