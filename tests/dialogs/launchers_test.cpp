// The launchers and the one-list dialog's methods, driven from C++ as an application would.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>

#include "dialog_session.hpp"
#include "qx/headless.hpp"
#include "qx/input.hpp"
#include "qx/library.hpp"
#include "qx/qx_utils.hpp"
#include "qx/runtime.hpp"

namespace {

using namespace qx;

class DialogTest : public testsupport::DialogSession<> {
protected:
    // A user's click on an object of the dialog on top, when the loop is next idle.
    void clickLater(std::string object, LongInt item = 0) {
        display->queue([object, item] {
            Form top = Runtime::instance().activeForm();
            Point p;
            ASSERT_TRUE(input::pointOf(top[object], item, p)) << object;
            input::mousePress(top, p);
            input::mouseRelease(top, p);
        });
    }
};

TEST_F(DialogTest, HeldRepaintingStaysHeldThroughTheTitledDialog) {
    lib->qx_setSmooth(true);
    display->clearRecords();
    bool heldWhileWaiting = false;
    display->queue([&] { heldWhileWaiting = Runtime::instance().updatesHeld(); });
    clickLater("ok_button");
    listArray available{"a", "b"};
    listArray selected;
    EXPECT_TRUE(lib->qx_selectTitledItems("Title", available, "A", selected, "S"));
    EXPECT_TRUE(heldWhileWaiting);
    // The bracket and the fills only counted: the caller's TRUE still holds repainting.
    EXPECT_TRUE(display->delayCalls().empty());
    lib->qx_setSmooth(false);
    EXPECT_EQ(display->delayCalls(), std::vector<bool>{false});
}

TEST_F(DialogTest, TheTitledBracketRepaintsOnceAfterTheSetUp) {
    clickLater("cancel_button");
    listArray available{"a"};
    listArray selected{"b"};
    EXPECT_FALSE(lib->qx_selectTitledItems("Title", available, "A", selected, "S"));
    // The set-up's bracket is the outermost pair: one TRUE at its start, one FALSE at its end.
    ASSERT_GE(display->delayCalls().size(), 2u);
    EXPECT_EQ(display->delayCalls().front(), true);
    EXPECT_EQ(display->delayCalls()[1], false);
    EXPECT_EQ(display->mouseShapes().back(), MouseShape::MouseArrow);
}

TEST_F(DialogTest, ArraysPastWhatAListHoldsAreRefusedBeforeTheDialogOpens) {
    listArray tooMany;
    tooMany.setSize(kSmallIntMax + 1);
    tooMany[1] = "kept";
    listArray selected{"also kept"};
    EXPECT_FALSE(lib->qx_selectItems(tooMany, selected));
    EXPECT_EQ(tooMany.size(), kSmallIntMax + 1);
    EXPECT_EQ(tooMany[1], "kept");
    EXPECT_EQ(selected, listArray{"also kept"});
    String choice = "old";
    EXPECT_FALSE(lib->qx_selectItem(tooMany, choice));
    EXPECT_EQ(choice, "");
    EXPECT_TRUE(Runtime::instance().openForms().empty());
}

// Where no display can be shown, a launcher's wait ends at once and the call returns FALSE, as
// a cancel does; so the first one says why on standard error, and later ones stay quiet.
TEST_F(DialogTest, LaunchersWithNoDisplaySayWhyOnce) {
    Runtime::instance().setNoDisplay("nothing to show it on");
    ::testing::internal::CaptureStderr();
    listArray available{"a"};
    listArray selected;
    String choice;
    EXPECT_FALSE(lib->qx_selectItem(available, choice));
    EXPECT_FALSE(lib->qx_selectTitledItems("T", available, "A", selected, "S"));
    EXPECT_FALSE(lib->qx_selectItem(available, choice));
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(said, std::string(program_invocation_short_name) +
                        ": cannot show Single_List_Selection_Dialog: nothing to show it on\n");
    EXPECT_EQ(available, listArray{"a"});
    EXPECT_TRUE(Runtime::instance().openForms().empty());
}

// Thousands of round trips leave nothing behind: no open form, no extra module or library
// (and, under the sanitizers, no leak).
// Whether the process has a file of that name mapped.
bool isMapped(const std::string& fileName) {
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);)
        if (line.ends_with("/" + fileName)) return true;
    return false;
}

std::size_t openDescriptors() {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                                                  std::filesystem::directory_iterator()));
}

// Each round trip loads its dialog's module and unloads it again, down to the system loader: no
// file stays mapped and no descriptor stays open once the last form or handle that needs it has
// closed.
TEST_F(DialogTest, RoundTripsLeaveNothingBehind) {
    const std::size_t modules = Runtime::instance().loadedModuleCount();
    const std::size_t libraries = Runtime::instance().openLibraryCount();
    const std::size_t descriptors = openDescriptors();
    for (int i = 0; i < 2000; ++i) {
        listArray available{"a", "b", "c"};
        listArray selected{"d"};
        if (i % 3 == 2) {
            String choice;
            clickLater("Selections.theList", 2);
            clickLater("ok_button");
            ASSERT_TRUE(lib->qx_selectTitledItem("One", available, "Pick", choice));
            ASSERT_EQ(choice, "b");
            continue;
        }
        clickLater("Available.theList", 1);
        clickLater("Add_Button");
        clickLater(i % 3 == 0 ? "ok_button" : "cancel_button");
        const bool ok = lib->qx_selectItems(available, selected);
        ASSERT_EQ(ok, i % 3 == 0);
        ASSERT_EQ(available.size(), ok ? 2 : 3);
        ASSERT_EQ(selected.size(), ok ? 2 : 1);
    }
    EXPECT_TRUE(Runtime::instance().openForms().empty());
    EXPECT_EQ(Runtime::instance().loadedModuleCount(), modules);
    EXPECT_EQ(Runtime::instance().openLibraryCount(), libraries);
    EXPECT_EQ(openDescriptors(), descriptors);
    EXPECT_FALSE(isMapped("duopick.so"));
    EXPECT_FALSE(isMapped("solopick.so"));
    ASSERT_TRUE(isMapped("QX_UTILS.so"));
    lib.close();
    EXPECT_FALSE(isMapped("QX_UTILS.so"));
}

// Every way out of a launcher, as lastDialogOutcome tells it: the FALSE of a user who did not
// answer apart from the FALSE of a dialog that never reached the screen, and why.
TEST_F(DialogTest, TheLastOutcomeTellsTheFalsesApart) {
    using Ending = DialogOutcome::Ending;
    EXPECT_EQ(lib->lastDialogOutcome().ending, DialogOutcome::NoCall);
    listArray tooMany;
    tooMany.setSize(kSmallIntMax + 1);
    struct Case {
        const char* name;
        std::function<bool()> call;  // queues what the user does, then calls a launcher
        Ending ending;
        String response;
        String why;  // a part of the reason
    };
    const Case cases[] = {
        {"OK in the two-list dialog",
         [&] {
             clickLater("ok_button");
             listArray available{"a"}, selected;
             return lib->qx_selectItems(available, selected);
         },
         DialogOutcome::Accepted, "OK", ""},
        {"Cancel in the one-list dialog",
         [&] {
             clickLater("cancel_button");
             String choice;
             return lib->qx_selectTitledItem("T", listArray{"a"}, "L", choice);
         },
         DialogOutcome::NotAnswered, "Cancel", "the dialog ended with \"Cancel\", not \"OK\""},
        {"the window closed",
         [&] {
             display->queue([] { input::closeRequest(Runtime::instance().activeForm()); });
             listArray available, selected;
             return lib->qx_selectTitledItems("T", available, "A", selected, "S");
         },
         DialogOutcome::NotAnswered, "", "the dialog was closed without an answer"},
        {"the application quit",
         [&] {
             display->queue([] { input::applicationQuit(); });
             listArray available{"a"}, selected;
             return lib->qx_selectItems(available, selected);
         },
         DialogOutcome::NotAnswered, "", "the application quit while the dialog was open"},
        {"an array past what a list holds",
         [&] {
             listArray selected;
             return lib->qx_selectItems(selected, tooMany);
         },
         DialogOutcome::NotOpened, "", "selectedList holds 32768 items, more than the 32767 a list can hold"},
        {"OK in the one-list dialog with nothing current",
         [&] {
             clickLater("ok_button");
             String choice;
             return lib->qx_selectItem(listArray{"a"}, choice);
         },
         DialogOutcome::Accepted, "OK", ""},
        {"no display to show it on",
         [&] {
             Runtime::instance().setNoDisplay("there is no screen here");
             ::testing::internal::CaptureStderr();
             String choice;
             const bool accepted = lib->qx_selectItem(listArray{"a"}, choice);
             ::testing::internal::GetCapturedStderr();
             return accepted;
         },
         DialogOutcome::NotOpened, "", "the dialog cannot be shown: there is no screen here"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool accepted = c.call();
        const DialogOutcome& outcome = lib->lastDialogOutcome();
        EXPECT_EQ(accepted, c.ending == DialogOutcome::Accepted);
        EXPECT_EQ(outcome.ending, c.ending);
        EXPECT_EQ(outcome.response, c.response);
        EXPECT_NE(outcome.why.find(c.why), String::npos) << outcome.why;
        EXPECT_EQ(outcome.why.empty(), c.why.empty()) << outcome.why;
        EXPECT_EQ(outcome.applicationQuit, c.why.find("quit") != String::npos);
        EXPECT_TRUE(Runtime::instance().openForms().empty());
    }
}

// The forms run on the thread that set the display up. From any other, a launcher gives FALSE at
// once, with the reason in that thread's own last outcome and a line on standard error; the other
// entry points refuse as well; nothing opens, and the forms' thread goes on as if nothing was
// asked.
TEST_F(DialogTest, CallsFromAnotherThreadAreRefused) {
    Form list;
    ASSERT_TRUE(list.open(":QX_Utils:solopick"));
    UIObject theList = list["theList"];
    lib->qx_arrayToList(theList, listArray{"kept"}, true);

    struct Seen {
        bool twoList = true, titledTwoList = true, oneList = true, titledOneList = true;
        listArray available{"a"}, selected{"b"};
        String choice = "stale", titledChoice = "stale";
        DialogOutcome outcome;
        SmallInt found;
        OpenResult form, library;
        std::size_t openForms = 0;
    } seen;
    ::testing::internal::CaptureStderr();
    std::thread([&] {
        seen.twoList = lib->qx_selectItems(seen.available, seen.selected);
        seen.titledTwoList = lib->qx_selectTitledItems("T", seen.available, "A", seen.selected, "S");
        seen.oneList = lib->qx_selectItem(listArray{"a"}, seen.choice);
        seen.titledOneList = lib->qx_selectTitledItem("T", listArray{"a"}, "L", seen.titledChoice);
        seen.outcome = lib->lastDialogOutcome();
        seen.found = lib->qx_findItem(theList, "kept", false);
        lib->qx_clearList(theList);
        Form other;
        seen.form = other.open(":QX_Utils:duopick");
        Library<QxUtils> handle;
        seen.library = handle.open(kQxUtilsPath);
    }).join();
    const std::string said = ::testing::internal::GetCapturedStderr();

    EXPECT_FALSE(seen.twoList || seen.titledTwoList || seen.oneList || seen.titledOneList);
    EXPECT_EQ(seen.available, listArray{"a"});
    EXPECT_EQ(seen.selected, listArray{"b"});
    EXPECT_EQ(seen.choice, "");
    EXPECT_EQ(seen.titledChoice, "");
    const std::string reason = "was called from another thread than the one that runs the forms";
    EXPECT_EQ(seen.outcome.ending, DialogOutcome::NotOpened);
    EXPECT_EQ(seen.outcome.why.rfind("QX_Utils.qx_selectTitledItem " + reason, 0), 0u) << seen.outcome.why;
    EXPECT_TRUE(seen.found.isBlank());
    EXPECT_FALSE(seen.form);
    EXPECT_NE(seen.form.why.find("Form.open " + reason), std::string::npos) << seen.form.why;
    EXPECT_FALSE(seen.library);
    EXPECT_NE(seen.library.why.find("Library.open " + reason), std::string::npos) << seen.library.why;
    for (const char* call : {"QX_Utils.qx_selectItems ", "QX_Utils.qx_selectTitledItems ", "QX_Utils.qx_selectItem ",
                             "QX_Utils.qx_selectTitledItem ", "QX_Utils.qx_findItem ", "QX_Utils.qx_clearList ",
                             "Form.open ", "Library.open "})
        EXPECT_NE(said.find(call + reason), std::string::npos) << call << " in:\n" << said;

    // The forms' thread saw none of it: its outcome, its list and its forms are as they were.
    EXPECT_EQ(lib->lastDialogOutcome().ending, DialogOutcome::NoCall);
    EXPECT_EQ(Runtime::instance().openForms().size(), 1u);
    EXPECT_EQ(theList.listCount(), 1);
    list.close();
    clickLater("Selections.theList", 1);
    clickLater("ok_button");
    String choice;
    EXPECT_TRUE(lib->qx_selectItem(listArray{"x", "y"}, choice));
    EXPECT_EQ(choice, "x");
}

TEST_F(DialogTest, OneListSmoothSwitchIsNotCounted) {
    Form dialog;
    ASSERT_TRUE(dialog.open(":QX_Utils:solopick"));
    display->clearRecords();
    EXPECT_EQ(dialog.call("needSmooth"), Value{true});
    dialog.call("setSmooth", {true});
    EXPECT_EQ(dialog.call("needSmooth"), Value{false});
    dialog.call("setSmooth", {true});
    dialog.call("setSmooth", {false});
    // One FALSE ends the hold, however many TRUEs came first.
    EXPECT_EQ(dialog.call("needSmooth"), Value{true});
    EXPECT_FALSE(Runtime::instance().updatesHeld());
    EXPECT_EQ(display->delayCalls(), (std::vector<bool>{true, true, false}));
    dialog.close();
}

}  // namespace
