// Forms: opening, the modal wait and how it ends, nested waits, closing (also from a handler of
// the form itself), message boxes, and what handles do once their form has gone.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host_fixture.hpp"

namespace qx::test {
namespace {

class FormsTest : public RuntimeTest {
protected:
    // A dialog with OK and Cancel (which answer the opener), Quit (which closes the form) and
    // a caption. `name` names the form object.
    static FormDesign dialog(std::string name = "Dialog") {
        return design({
            designRow(ObjectClass::Page, "", "", {0, 0, 4000, 2000}),
            designRow(ObjectClass::Button, "ok_button", "#PAGE2", {100, 100, 1000, 400}, true),
            designRow(ObjectClass::Button, "cancel_button", "#PAGE2", {1300, 100, 1000, 400}, true),
            designRow(ObjectClass::Button, "Quit", "#PAGE2", {2500, 100, 1000, 400}),
            designRow(ObjectClass::Button, "Deeper", "#PAGE2", {100, 700, 1000, 400}),
            designRow(ObjectClass::Text, "Caption", "#PAGE2", {100, 1300, 3000, 240}),
        }, std::move(name));
    }

    static void answers(UIObject f) {
        f["ok_button"].on("pushButton", [](UIObject self, Event&) { self.form().formReturn("OK"); });
        f["cancel_button"].on("pushButton", [](UIObject self, Event&) { self.form().formReturn("Cancel"); });
        f["Quit"].on("pushButton", [](UIObject self, Event&) { self.form().close(); });
    }

    // Queues a click on the object at `path` of whatever form is active when the click runs.
    void queueClick(std::string path) {
        display().queue([path] {
            Form active = Runtime::instance().activeForm();
            click(active, active[path]);
        });
    }
};

TEST_F(FormsTest, WaitReturnsWhatEndedIt) {
    struct Case {
        const char* what;
        std::function<void(Form)> user;
        String expected;
        bool stillOpen;
    };
    const std::vector<Case> cases = {
        {"OK", [](Form f) { click(f, f["ok_button"]); }, "OK", true},
        {"Cancel", [](Form f) { click(f, f["cancel_button"]); }, "Cancel", true},
        {"formReturn from outside a handler", [](Form f) { f.formReturn("anything"); }, "anything", true},
        {"the window's close request", [](Form f) { input::closeRequest(f); }, "", true},
        {"Escape, as the close request", [](Form f) { input::key(f, "VK_ESCAPE"); }, "", true},
        {"the form closes itself", [](Form f) { click(f, f["Quit"]); }, "", false},
        {"the opener's close", [](Form f) { f.close(); }, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Form form;
        ASSERT_TRUE(openForm(form, dialog(), answers));
        form["Caption"].setValue("read me");
        // Two actions that do not end the wait come first: the wait must go on past them.
        display().queue([form] { click(form, form["Caption"]); });
        display().queue([form] { input::key(form, "VK_TAB"); });
        display().queue([form, &c] { c.user(form); });
        EXPECT_EQ(form.wait(), c.expected);
        EXPECT_EQ(form.isOpen(), c.stillOpen);
        EXPECT_FALSE(form.isWaiting());
        // An answered form stays as the user left it until its opener closes it.
        if (c.stillOpen) {
            EXPECT_EQ(form["Caption"].value(), "read me");
        }
        form.close();
    }
}

// Escape leaves a dialog, but not a main window, and a key handler that disables the default
// processing keeps it from doing either.
TEST_F(FormsTest, EscapeEndsAWaitAndNothingElse) {
    Form form;
    ASSERT_TRUE(openForm(form, dialog(), [](UIObject f) {
        answers(f);
        f["ok_button"].on("keyPhysical", [](UIObject, Event& e) { e.disableDefault(); });
    }));
    input::key(form, "VK_ESCAPE");
    EXPECT_TRUE(form.isOpen());

    form["ok_button"].moveTo();
    display().queue([form] { input::key(form, "VK_ESCAPE"); });
    display().queue([form] { EXPECT_TRUE(form.isWaiting()) << "a disabled Escape ended the wait"; });
    display().queue([form] { form["cancel_button"].moveTo(); });
    display().queue([form] { input::key(form, "VK_ESCAPE"); });
    EXPECT_EQ(form.wait(), "");
    EXPECT_TRUE(form.isOpen());
}

TEST_F(FormsTest, FormReturnOutsideAWaitIsIgnoredAndEachWaitStartsAfresh) {
    Form form;
    ASSERT_TRUE(openForm(form, dialog(), answers));
    form.formReturn("early");
    display().queue([form] { click(form, form["cancel_button"]); });
    EXPECT_EQ(form.wait(), "Cancel");
    display().queue([form] { input::closeRequest(form); });
    EXPECT_EQ(form.wait(), "");
    display().queue([form] { click(form, form["ok_button"]); });
    EXPECT_EQ(form.wait(), "OK");
}

TEST_F(FormsTest, AWaitWithNobodyLeftToActStopsInsteadOfHanging) {
    Form form;
    ASSERT_TRUE(openForm(form, dialog(), answers));
    try {
        form.wait();
        ADD_FAILURE() << "the wait returned";
    } catch (const script::Stop& stop) {
        EXPECT_EQ(stop.status, 2);
    }
    EXPECT_FALSE(form.isWaiting());
    EXPECT_TRUE(form.isOpen());
}

// A handler opens a second form and waits on it, as the library's launchers do.
TEST_F(FormsTest, AHandlerCanOpenAFormAndWaitOnIt) {
    Form outer;
    ASSERT_TRUE(openForm(outer, dialog("Outer"), [this](UIObject f) {
        answers(f);
        f["Deeper"].on("pushButton", [this](UIObject self, Event&) {
            Form inner;
            ASSERT_TRUE(openForm(inner, dialog("Inner"), answers));
            note("inner opened; active " + Runtime::instance().activeForm().name());
            const String answer = inner.wait();
            note("inner answered " + answer);
            self["Caption"].setValue(answer);
            inner.close();
        });
    }));
    queueClick("Deeper");
    // The outer form answers while the inner one waits: the inner wait must not end with it.
    display().queue([this, outer]() mutable {
        note("outer answers while inner waits");
        outer.formReturn("outer's answer");
    });
    queueClick("cancel_button");  // the active form: the inner one
    display().queue([this] { note("after inner; active " + Runtime::instance().activeForm().name()); });
    EXPECT_EQ(outer.wait(), "outer's answer");
    EXPECT_EQ(outer["Caption"].value(), "Cancel");
    EXPECT_EQ(Runtime::instance().openForms().size(), 1u);
    // The action queued after the inner answer never runs: the outer wait ends as soon as the
    // handler that waited on the inner form returns.
    EXPECT_EQ(log, (std::vector<std::string>{"inner opened; active Inner", "outer answers while inner waits",
                                             "inner answered Cancel"}));
}

TEST_F(FormsTest, WaitsNestToAnyDepth) {
    // Each level's Deeper opens the next level and waits; the innermost answers, and each level
    // hands the answer, with its own depth added, to the level above.
    std::function<void(UIObject)> attach = [&](UIObject f) {
        answers(f);
        f["Deeper"].on("pushButton", [&](UIObject self, Event&) {
            Form next;
            const int depth = static_cast<int>(Runtime::instance().openForms().size()) + 1;
            ASSERT_TRUE(openForm(next, dialog("Level" + std::to_string(depth)), attach));
            const String answer = next.wait();
            next.close();
            self.form().formReturn(answer + "<" + std::to_string(depth));
        });
    };
    Form top;
    ASSERT_TRUE(openForm(top, dialog("Level1"), attach));
    for (int i = 0; i < 4; ++i) queueClick("Deeper");
    display().queue([this] {
        note("innermost " + Runtime::instance().activeForm().name() + " of " +
             std::to_string(Runtime::instance().openForms().size()));
    });
    queueClick("ok_button");
    EXPECT_EQ(top.wait(), "OK<5<4<3<2");
    EXPECT_EQ(log, std::vector<std::string>{"innermost Level5 of 5"});
    EXPECT_EQ(Runtime::instance().openForms().size(), 1u);
}

// Past the limit of nested waits, the form that would wait one level deeper does not open, with
// why, and a wait on a form that is open already returns at once; the levels below go on as
// before and unwind from the innermost. More clicks than the limit show that no click past it
// goes deeper.
TEST_F(FormsTest, NestedWaitsStopAtTheirLimit) {
    std::vector<std::string> refused;
    Form aside;
    std::function<void(UIObject)> attach = [&](UIObject f) {
        answers(f);
        f["Deeper"].on("pushButton", [&](UIObject self, Event&) {
            Form next;
            // The open forms are the levels so far and the one aside.
            const int depth = static_cast<int>(Runtime::instance().openForms().size());
            const OpenResult r = openForm(next, dialog("Level" + std::to_string(depth)), attach);
            if (!r) {
                refused.push_back(r.why);
                return;
            }
            const String answer = next.wait();
            next.close();
            self.form().formReturn(answer + "<" + std::to_string(depth));
        });
    };
    Form top;
    ASSERT_TRUE(openForm(aside, dialog("Aside"), answers));
    ASSERT_TRUE(openForm(top, dialog("Level1"), attach));
    const int clicks = kMaxNestedWaits + 36;
    for (int i = 0; i < clicks; ++i) queueClick("Deeper");
    display().queue([&] {
        note("innermost " + Runtime::instance().activeForm().name() + " of " +
             std::to_string(Runtime::instance().openForms().size()));
        note("a wait on another form at the limit gives '" + aside.wait() + "'");
    });
    queueClick("ok_button");
    std::string expected = "OK";
    for (int depth = kMaxNestedWaits; depth >= 2; --depth) expected += "<" + std::to_string(depth);
    EXPECT_EQ(top.wait(), expected);
    EXPECT_EQ(log, (std::vector<std::string>{"innermost Level" + std::to_string(kMaxNestedWaits) + " of " +
                                                 std::to_string(kMaxNestedWaits + 1),
                                             "a wait on another form at the limit gives ''"}));
    EXPECT_EQ(refused, std::vector<std::string>(clicks - (kMaxNestedWaits - 1),
                                                "64 forms are waiting one inside another, the most there can be"));
    EXPECT_FALSE(aside.isWaiting());
    EXPECT_EQ(Runtime::instance().openForms().size(), 2u);
}

TEST_F(FormsTest, AHandlerThatClosesItsOwnFormSeesItsHandlesTurnInvalid) {
    Form form;
    ASSERT_TRUE(openForm(form, dialog(), [this](UIObject f) {
        f["Quit"].on("pushButton", [this](UIObject self, Event&) {
            UIObject caption = self["Caption"];
            Form mine = self.form();
            mine.close();
            // The handler is still running; everything it holds is now invalid, and safe to use.
            note(std::string("self valid ") + (self.isValid() ? "yes" : "no"));
            note(std::string("form open ") + (mine.isOpen() ? "yes" : "no"));
            caption.setValue("ignored");
            self.moveTo();
            mine.formReturn("ignored");
            mine.close();
            note("caption '" + caption.value() + "', name '" + self.name() + "'");
        });
        f["Quit"].on("mouseUp", [this](UIObject, Event&) { note("mouseUp"); });
    }));
    click(form, form["Quit"]);
    EXPECT_EQ(log, (std::vector<std::string>{"mouseUp", "self valid no", "form open no",
                                             "caption '', name ''"}));
    EXPECT_FALSE(form.isOpen());
    EXPECT_TRUE(Runtime::instance().openForms().empty());
}

TEST_F(FormsTest, HandlesOfAClosedFormFailSafely) {
    Form form;
    ASSERT_TRUE(openForm(form, design({
        designRow(ObjectClass::Page, "", "", {0, 0, 4000, 4000}),
        designRow(ObjectClass::Field, "Names", "#PAGE2", {100, 100, 2000, 1000}, true),
        designRow(ObjectClass::List, "theList", "Names", {0, 0, 1800, 960}, true),
    }), [](UIObject f) {
        f["Names"].define("m", [](UIObject, const std::vector<Value>&) -> Value { return true; });
    }));
    UIObject list = form["Names.theList"];
    UIObject field = form["Names"];
    fill(list, {"a", "b"});
    list.setListSelection(2);
    field.setVar("v", LongInt(1));
    Form copy = form;
    form.close();
    form.close();  // twice: harmless
    copy.close();

    EXPECT_FALSE(copy.isOpen());
    EXPECT_FALSE(list.isValid());
    EXPECT_EQ(list.name(), "");
    EXPECT_EQ(list.className(), "");
    EXPECT_EQ(list.listCount(), 0);
    EXPECT_EQ(list.listSelection(), 0);
    EXPECT_EQ(list.listValue(), "");
    EXPECT_EQ(view::listItem(list, 1), "");
    EXPECT_FALSE(list.visible());
    EXPECT_FALSE(list.focus());
    EXPECT_FALSE(list.find("Names").isValid());
    EXPECT_FALSE(list.container().isValid());
    EXPECT_FALSE(field.methodGet("m"));
    EXPECT_EQ(field.call("m"), Value());
    EXPECT_EQ(field.var("v"), Value());
    EXPECT_EQ(copy.title(), "");
    EXPECT_EQ(copy.wait(), "");
    // Writes do nothing, and do not crash.
    list.setListCount(5);
    list.setListSelection(1);
    list.setListValue("x");
    list.setScroll({1, 1});
    field.setValue("x");
    field.setVisible(false);
    field.moveTo();
    field.on("open", [](UIObject, Event&) {});
    copy.setTitle("x");
    input::key(copy, "VK_TAB");
    input::mousePress(copy, {200, 200});
    input::mouseRelease(copy, {200, 200});
    input::closeRequest(copy);
    EXPECT_EQ(list.listCount(), 0);
    EXPECT_TRUE(Runtime::instance().openForms().empty());
    Form().close();  // a handle that never opened
}

TEST_F(FormsTest, AFormThatClosesItselfWhileOpeningFailsToOpen) {
    // Where the form closes itself: in the pre-filter of one of its objects, in an object's own
    // open, in its own open, or in the setFocus of the initial focus.
    struct Case {
        const char* where;
        std::function<void(UIObject)> attach;
        bool laterObjectsOpened;  // whether cancel_button, after ok_button, has had its open
    };
    auto closer = [](UIObject self, Event&) { self.form().close(); };
    const std::vector<Case> cases = {
        {"pre-filter", [&](UIObject f) {
             f.on("open", [](UIObject self, Event& e) {
                 if (e.isPreFilter() && e.target().name() == "ok_button") self.form().close();
             });
         }, false},
        {"object's open", [&](UIObject f) { f["ok_button"].on("open", closer); }, false},
        {"form's open", [&](UIObject f) {
             f.on("open", [](UIObject self, Event& e) {
                 if (!e.isPreFilter()) self.form().close();
             });
         }, true},
        {"initial setFocus", [&](UIObject f) { f["ok_button"].on("setFocus", closer); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        Form form;
        int later = 0;
        const OpenResult r = openForm(form, dialog(), [&](UIObject f) {
            c.attach(f);
            f["cancel_button"].on("open", [&later](UIObject, Event&) { ++later; });
        });
        EXPECT_FALSE(r);
        EXPECT_FALSE(r.why.empty());
        EXPECT_FALSE(form.isOpen());
        EXPECT_TRUE(Runtime::instance().openForms().empty());
        EXPECT_EQ(later, c.laterObjectsOpened ? 1 : 0);
    }
}

TEST_F(FormsTest, TheWindowsCloseRequestClosesAFormThatNobodyWaitsOn) {
    Form form;
    ASSERT_TRUE(openForm(form, dialog(), answers));
    input::closeRequest(form);
    EXPECT_FALSE(form.isOpen());
}

TEST_F(FormsTest, OpenFormsListsOldestFirstAndTheNewestIsActive) {
    Form a, b, c;
    ASSERT_TRUE(openForm(a, dialog("A")));
    ASSERT_TRUE(openForm(b, dialog("B")));
    ASSERT_TRUE(openForm(c, dialog("C")));
    auto names = [] {
        std::string out;
        for (const Form& f : Runtime::instance().openForms()) out += f.name();
        return out;
    };
    EXPECT_EQ(names(), "ABC");
    EXPECT_EQ(Runtime::instance().activeForm(), c);
    b.close();
    EXPECT_EQ(names(), "AC");
    c.close();
    EXPECT_EQ(Runtime::instance().activeForm(), a);
}

TEST_F(FormsTest, AMessageBoxHoldsTheHandlerUntilTheUserDismissesIt) {
    Form form;
    ASSERT_TRUE(openForm(form, dialog(), [this](UIObject f) {
        answers(f);
        f["Quit"].on("pushButton", [this](UIObject, Event&) {
            msgInfo("Title", "Text");
            note("after the box");
        });
    }));
    display().queue([form] { click(form, form["Quit"]); });
    display().queue([this] {
        note(display().messageBoxOpen() ? "box open" : "no box");
        EXPECT_TRUE(display().dismiss());
        EXPECT_FALSE(display().dismiss());  // only one box to dismiss
    });
    display().queue([form] { click(form, form["ok_button"]); });
    EXPECT_EQ(form.wait(), "OK");
    EXPECT_EQ(log, (std::vector<std::string>{"box open", "after the box"}));
    ASSERT_EQ(display().messages().size(), 1u);
    EXPECT_EQ(display().messages()[0].kind, MessageKind::Info);
    EXPECT_EQ(display().messages()[0].title, "Title");
    EXPECT_EQ(display().messages()[0].text, "Text");
}

TEST_F(FormsTest, FormsOpenByPath) {
    Form form;
    ASSERT_TRUE(form.open(":Test:sample"));
    EXPECT_EQ(Runtime::instance().loadedModuleCount(), 1u);
    EXPECT_EQ(form.name(), "Sample_Form");
    EXPECT_EQ(form.title(), "Sample");
    EXPECT_EQ(form["Names.theList"].className(), "List");
    form.setTitle("Renamed");
    EXPECT_EQ(form.title(), "Renamed");
    Form second;
    ASSERT_TRUE(second.open(":test:SAMPLE"));
    form.close();
    EXPECT_EQ(Runtime::instance().loadedModuleCount(), 1u);  // the second form keeps its code loaded
    EXPECT_EQ(second["Caption"].value(), "Pick a name:");
    second.close();
    EXPECT_EQ(Runtime::instance().loadedModuleCount(), 0u);

    // A module form that shows a stop box and closes itself in its open handler: the open fails
    // and its code is unloaded again.
    Form gone;
    EXPECT_FALSE(gone.open(":Test:selfclose"));
    EXPECT_FALSE(gone.isOpen());
    EXPECT_TRUE(Runtime::instance().openForms().empty());
    EXPECT_EQ(Runtime::instance().loadedModuleCount(), 0u);
    ASSERT_EQ(display().messages().size(), 1u);
    EXPECT_EQ(display().messages()[0].kind, MessageKind::Stop);
}

// A module may attach code to another form's objects. That code keeps its module loaded: the
// borrower's form closes, and its handler and method on the opener's object still run, until
// they are replaced or the opener closes, which unloads the borrower's code.
TEST_F(FormsTest, CodeAModuleAttachesElsewhereKeepsItsModuleLoaded) {
    const FormDesign opener = design({
        designRow(ObjectClass::Page, "", "", {0, 0, 4000, 2000}),
        designRow(ObjectClass::Button, "Target", "#PAGE2", {100, 100, 1000, 400}),
    });
    for (const bool replaced : {false, true}) {
        SCOPED_TRACE(replaced ? "replaced by the opener" : "kept until the opener closes");
        Form form;
        ASSERT_TRUE(openForm(form, opener));
        Form borrower;
        ASSERT_TRUE(borrower.open(":Test:borrower"));
        borrower.close();
        EXPECT_EQ(Runtime::instance().loadedModuleCount(), 1u);

        click(form, form["Target"]);
        EXPECT_EQ(form["Target"].value(), "handled by borrower");
        EXPECT_EQ(form["Target"].call("borrowed"), Value(String("handled by borrower")));
        if (replaced) {
            form["Target"].on("pushButton", [](UIObject self, Event&) { self.setValue("own handler"); });
            form["Target"].define("borrowed", [](UIObject, const std::vector<Value>&) { return Value(); });
            EXPECT_EQ(Runtime::instance().loadedModuleCount(), 0u);
            click(form, form["Target"]);
            EXPECT_EQ(form["Target"].value(), "own handler");
        }
        form.close();
        EXPECT_EQ(Runtime::instance().loadedModuleCount(), 0u);
    }
}

}  // namespace
}  // namespace qx::test
