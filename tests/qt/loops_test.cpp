// Windows, waits, message boxes and the scripted user: the loops of the Qt display and what
// crosses them.
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QImage>
#include <QMessageBox>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <sstream>

#include "qt_fixture.hpp"
#include "qx/runtime.hpp"
#include "qx/script/user.hpp"

namespace qxtest {
namespace {

using namespace qx;
using script::Stop;

void requestClose(QWidget* w) {
    QCloseEvent e;
    QApplication::sendEvent(w, &e);
}

class LoopsTest : public QtTest {};

TEST_F(LoopsTest, WindowFramesFollowTheDesign) {
    struct Case {
        const FormDefinition* def;
        bool dialog;
    };
    for (const Case& c : {Case{&dialogForm(), true}, Case{&mainForm(), false}}) {
        SCOPED_TRACE(c.dialog ? "Dialog" : "MainWindow");
        Form form = open(*c.def);
        QWidget* w = window(form);
        const Qt::WindowFlags f = w->windowFlags();
        EXPECT_EQ(f & Qt::WindowType_Mask, c.dialog ? Qt::Dialog : Qt::Window);
        EXPECT_TRUE(f.testFlag(Qt::WindowTitleHint));
        EXPECT_EQ(f.testFlag(Qt::WindowMinimizeButtonHint), !c.dialog);
        EXPECT_EQ(f.testFlag(Qt::WindowMaximizeButtonHint), !c.dialog);
        EXPECT_EQ(f.testFlag(Qt::WindowSystemMenuHint), !c.dialog);
        // No sizing border: the size is fixed.
        EXPECT_EQ(w->minimumSize(), QSize(400, 300));
        EXPECT_EQ(w->maximumSize(), QSize(400, 300));
        form.close();
    }
}

// A window manager keeps a window above the one it is transient for: each form's window is
// transient for its opener's, and the first form's for the application's own window when the
// application names one.
TEST_F(LoopsTest, EachWindowIsTransientForItsOpeners) {
    for (const bool named : {false, true}) {
        SCOPED_TRACE(named ? "the application names its window" : "no window named");
        QWidget application;
        application.setWindowTitle("Application");
        application.show();
        if (named) display().setOpenerWindow(&application);
        Form first = open();
        Form second = open();
        EXPECT_EQ(window(first)->windowHandle()->transientParent(), named ? application.windowHandle() : nullptr);
        EXPECT_EQ(window(second)->windowHandle()->transientParent(), window(first)->windowHandle());
        display().setOpenerWindow(nullptr);
        Runtime::instance().closeAll();
    }
}

// A form's page has one size, and a dialog offers no minimise: a window that a window manager or
// a decoration maximises comes back at its size, and so does a dialog that is minimised, while a
// main window stays minimised. Asked of the window, as Qt's own decorations under Wayland ask it.
// On Wayland, where a minimise is never undone, the dialog is shown anew, which shows as a new
// exposure.
TEST_F(LoopsTest, AMaximisedWindowOrAMinimisedDialogComesBack) {
    struct ExposeCount : QObject {
        int exposed = 0;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Expose) ++exposed;
            return false;
        }
    };
    struct Case {
        const char* what;
        const FormDefinition* def;
        Qt::WindowState state;
        bool comesBack;
    };
    const Case cases[] = {
        {"a minimised dialog", &dialogForm(), Qt::WindowMinimized, true},
        {"a maximised dialog", &dialogForm(), Qt::WindowMaximized, true},
        {"a maximised main window", &mainForm(), Qt::WindowMaximized, true},
        {"a minimised main window", &mainForm(), Qt::WindowMinimized, false},
    };
    const bool wayland = QGuiApplication::platformName().startsWith("wayland");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Form form = open(*c.def);
        QWidget* widget = window(form);
        QWindow* w = widget->windowHandle();
        ExposeCount exposures;
        w->installEventFilter(&exposures);
        w->setWindowState(c.state);
        if (c.comesBack) {
            EXPECT_TRUE(QTest::qWaitFor([&] {
                return w->windowState() == Qt::WindowNoState && w->isVisible() && w->isExposed() &&
                       widget->size() == QSize(400, 300) && widget->maximumSize() == QSize(400, 300) &&
                       (!wayland || c.state != Qt::WindowMinimized || exposures.exposed > 0);
            })) << "the window stayed " << w->windowState() << " at " << widget->width() << " x " << widget->height();
        } else if (!wayland) {
            // Under Wayland the minimise is the compositor's alone, and the window reads normal.
            QTest::qWait(100);
            EXPECT_EQ(w->windowState(), c.state);
        }
        w->removeEventFilter(&exposures);
        form.close();
    }
}

TEST_F(LoopsTest, TheTitleFollowsTheForm) {
    Form form = open();
    EXPECT_EQ(window(form)->windowTitle(), "Test");
    form.setTitle("Choose wisely");
    EXPECT_EQ(window(form)->windowTitle(), "Choose wisely");
}

TEST_F(LoopsTest, AClosedFormsWindowGoes) {
    Form form = open();
    QPointer<QWidget> w = window(form);
    form.close();
    EXPECT_EQ(display().window(form), nullptr);
    EXPECT_FALSE(w->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
}

TEST_F(LoopsTest, AWaitRunsModalUntilTheFormReturns) {
    Form form = open();
    QWidget* w = window(form);
    bool modalDuringWait = false;
    then([&] {
        modalDuringWait = QApplication::activeModalWidget() == w;
        click(form["Done"]);
    });
    EXPECT_EQ(form.wait(), "done");
    EXPECT_TRUE(modalDuringWait);
    // Once the wait is over the window takes its place among the others again.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->windowModality() == Qt::NonModal && w->isVisible(); }));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(LoopsTest, WhileAFormWaitsOtherWindowsTakeNoInput) {
    Form other = open();
    bool otherPushed = false;
    other["Go"].on("pushButton", [&](UIObject, Event&) { otherPushed = true; });
    Form form = open();
    then([&] { click(other["Go"]); });
    then([&] { click(form["Done"]); });
    EXPECT_EQ(form.wait(), "done");
    EXPECT_FALSE(otherPushed);
}

TEST_F(LoopsTest, TheCloseRequestEndsAWaitOrElseClosesTheForm) {
    Form form = open();
    then([&] { requestClose(window(form)); });
    EXPECT_EQ(form.wait(), "");
    ASSERT_TRUE(form.isOpen());
    requestClose(window(form));
    EXPECT_FALSE(form.isOpen());
    EXPECT_EQ(display().window(form), nullptr);
}

// An application that installs the display into its own QApplication may end a wait from a
// QTimer, which is no event of the display: the wait ends all the same.
TEST_F(LoopsTest, AWaitEndsWhenCodeOutsideTheDisplaysEventsEndsIt) {
    struct Case {
        const char* what;
        std::function<void(Form&)> act;
        String expected;
    };
    const Case cases[] = {
        {"formReturn", [](Form& f) { f.formReturn("Cancel"); }, "Cancel"},
        {"close", [](Form& f) { f.close(); }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        display().setUser({});  // nobody but the timer acts
        Form bystander = open();
        Form form = open();
        QTimer::singleShot(0, [&] { c.act(form); });
        // Should the wait not end, a close request through the display's own event path, on
        // another window, makes the loop look again; the test then fails instead of hanging.
        bool rescued = false;
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, [&] {
            rescued = true;
            requestClose(window(bystander));
        });
        watchdog.start(10000);
        EXPECT_EQ(form.wait(), c.expected);
        EXPECT_FALSE(rescued);
        Runtime::instance().closeAll();
    }
}

TEST_F(LoopsTest, NestedWaitsReturnInnermostFirst) {
    Form outer = open();
    Form inner;
    String innerAnswer;
    outer["Go"].on("pushButton", [&](UIObject, Event&) {
        ASSERT_TRUE(inner.open(dialogForm()).ok);
        innerAnswer = inner.wait();
        inner.close();
    });
    then([&] { click(outer["Go"]); });
    then([&] { click(inner["Done"]); });
    then([&] { click(outer["Done"]); });
    EXPECT_EQ(outer.wait(), "done");
    EXPECT_EQ(innerAnswer, "done");
}

// Each level's Go opens the next and waits on it, through real clicks: past the limit of nested
// waits the form one level deeper does not open, with why, however often Go is clicked, and the
// levels unwind from the innermost.
TEST_F(LoopsTest, NestedWaitsStopAtTheirLimit) {
    std::vector<Form> levels;
    std::vector<std::string> refused;
    std::function<void(Form)> goesDeeper = [&](Form form) {
        form["Go"].on("pushButton", [&, form](UIObject, Event&) mutable {
            Form next;
            if (OpenResult r = next.open(dialogForm()); !r) {
                refused.push_back(r.why);
                return;
            }
            goesDeeper(next);
            levels.push_back(next);
            const String answer = next.wait();
            next.close();
            form.formReturn(answer + "<");
        });
    };
    Form top = open();
    goesDeeper(top);
    const int clicks = kMaxNestedWaits + 36;
    for (int i = 0; i < clicks; ++i) then([&] { click((levels.empty() ? top : levels.back())["Go"]); });
    then([&] { click(levels.back()["Done"]); });
    EXPECT_EQ(top.wait(), "done" + std::string(kMaxNestedWaits - 1, '<'));
    EXPECT_EQ(levels.size(), static_cast<std::size_t>(kMaxNestedWaits - 1));
    EXPECT_EQ(refused, std::vector<std::string>(clicks - (kMaxNestedWaits - 1),
                                                "64 forms are waiting one inside another, the most there can be"));
}

TEST_F(LoopsTest, AStopInsideNestedWaitsUnwindsToTheCallerOnce) {
    Form outer = open();
    bool innerReturned = false;
    outer["Go"].on("pushButton", [&](UIObject, Event&) {
        Form inner;
        ASSERT_TRUE(inner.open(dialogForm()).ok);
        inner.wait();
        innerReturned = true;
    });
    then([&] { click(outer["Go"]); });
    then([] { throw Stop{script::kExitFailedCheck, "line 2: expected otherwise"}; });
    then([] { ADD_FAILURE() << "an action ran after the stop"; });
    try {
        outer.wait();
        ADD_FAILURE() << "the wait returned";
    } catch (const Stop& stop) {
        EXPECT_EQ(stop.status, 1);
        EXPECT_EQ(stop.message, "line 2: expected otherwise");
    }
    EXPECT_FALSE(innerReturned);
    EXPECT_FALSE(display().stopping());

    // The display runs again as if nothing had happened.
    Form again = open();
    SetUp();
    then([&] { click(again["Done"]); });
    EXPECT_EQ(again.wait(), "done");
}

TEST_F(LoopsTest, AUserWhoRunsOutStopsTheLoopThatWaitsForThem) {
    struct Case {
        const char* name;
        std::function<void(Form&)> before;
        const char* message;
    };
    const Case cases[] = {
        {"wait", [](Form&) {}, "the script ended while Test_Form is still waiting"},
        {"message box", [this](Form& f) { then([this, f] { click(f["Warn"]); }); },
         "the script ended while a message box is open"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Form form = open();
        c.before(form);
        try {
            form.wait();
            ADD_FAILURE() << "the wait returned";
        } catch (const Stop& stop) {
            EXPECT_EQ(stop.status, 2);
            EXPECT_EQ(stop.message, c.message);
        }
        EXPECT_FALSE(display().messageBoxOpen());
        form.close();
    }
}

TEST_F(LoopsTest, TheTopLevelRunsUntilTheUserRunsOutOrNoFormIsLeft) {
    Form form = open();
    then([&] { click(form["Go"]); });
    display().run();
    EXPECT_EQ(log(), (std::vector<std::string>{"pushButton Go"}));
    ASSERT_TRUE(form.isOpen());

    then([&] { requestClose(window(form)); });
    then([] { ADD_FAILURE() << "the loop ran on with no form open"; });
    display().run();
    EXPECT_FALSE(form.isOpen());
}

TEST_F(LoopsTest, MessageBoxesAreShownModalAndDismissedWithTheirButton) {
    struct Case {
        bool stop;
        QMessageBox::Icon icon;
    };
    for (const Case& c : {Case{false, QMessageBox::Information}, Case{true, QMessageBox::Critical}}) {
        SCOPED_TRACE(c.stop ? "msgStop" : "msgInfo");
        Form form = open();
        if (c.stop) form["Warn"].on("pushButton", [](UIObject, Event&) { msgStop("Test", "Look out."); });
        std::vector<script::MessageRecord> shown;
        display().setMessageShown([&](const script::MessageRecord& m) { shown.push_back(m); });
        const std::size_t before = display().messages().size();
        QMessageBox* box = nullptr;
        then([&] { click(form["Warn"]); });
        then([&] {
            box = qobject_cast<QMessageBox*>(display().messageBoxWidget());
            ASSERT_NE(box, nullptr);
            EXPECT_TRUE(box->isVisible());
            EXPECT_EQ(box->windowTitle(), "Test");
            EXPECT_EQ(box->text(), "Look out.");
            EXPECT_EQ(box->icon(), c.icon);
            EXPECT_EQ(QApplication::activeModalWidget(), box);
            EXPECT_TRUE(display().dismiss());
            EXPECT_FALSE(display().messageBoxOpen());
        });
        then([&] {
            EXPECT_FALSE(display().dismiss());
            click(form["Done"]);
        });
        EXPECT_EQ(form.wait(), "done");
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].kind, c.stop ? MessageKind::Stop : MessageKind::Info);
        EXPECT_EQ(shown[0].text, "Look out.");
        EXPECT_EQ(display().messages().size(), before + 1);
        display().setMessageShown({});
        form.close();
    }
}

TEST_F(LoopsTest, TheMouseShapeIsSetOnEveryWindow) {
    Form first = open();
    setMouseShape(MouseShape::MouseWait);
    Form second = open();  // opened while busy
    EXPECT_EQ(window(first)->cursor().shape(), Qt::WaitCursor);
    EXPECT_EQ(window(second)->cursor().shape(), Qt::WaitCursor);
    setMouseShape(MouseShape::MouseArrow);
    EXPECT_EQ(window(first)->cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(window(second)->cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(display().mouseShapes().back(), MouseShape::MouseArrow);
}

TEST_F(LoopsTest, TheScriptedUserActsThroughRealEventsAndSnapsTheWindow) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string shot = QDir(dir.path()).filePath("shot.png").toStdString();
    Form form = open();
    form["theList"].setListCount(3);
    std::ostringstream out;
    qt::QtDriver driver(display());
    script::ScriptUser user(script::parse("click Go\n"
                                          "key VK_TAB shift\n"
                                          "show focus\n"
                                          "dblclick theList 2\n"
                                          "snap " + shot + "\n"
                                          "click Done\n"
                                          "show title\n"),
                            driver, out);
    display().setUser([&] { return user.step(); });
    EXPECT_EQ(form.wait(), "done");
    EXPECT_EQ(log(), (std::vector<std::string>{"pushButton Go", "key VK_TAB shift", "mouseDouble theList 2"}));
    EXPECT_EQ(out.str(), "focus = \"Names\"\n");
    // The line after the wait runs at the top level.
    display().run();
    EXPECT_EQ(out.str(), "focus = \"Names\"\ntitle = \"Test\"\n");

    const QImage image(QString::fromStdString(shot));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), window(form)->size() * window(form)->devicePixelRatio());
    EXPECT_EQ(image.pixelColor(2, 2), kPageColour);
}

TEST_F(LoopsTest, ASnapThatCannotBeWrittenStopsTheScript) {
    Form form = open();
    std::ostringstream out;
    qt::QtDriver driver(display());
    script::ScriptUser user(script::parse("snap /nonexistent/folder/shot.png\n"), driver, out);
    display().setUser([&] { return user.step(); });
    try {
        form.wait();
        ADD_FAILURE() << "the wait returned";
    } catch (const Stop& stop) {
        EXPECT_EQ(stop.status, 2);
        EXPECT_EQ(stop.message, "line 1: snap: cannot write /nonexistent/folder/shot.png");
    }
}

}  // namespace
}  // namespace qxtest
