// The toolkit as a guest in a Qt application that owns its QApplication and its main window, and
// runs the application's own exec(): each test is such an application, set up with one
// qx::qt::Guest and nothing else of the toolkit's start-up. The same tests run on the offscreen
// platform and, through tests/e2e/guest_openbox.sh, on a private X server under openbox.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>
#include <QMainWindow>
#include <QPalette>
#include <QStyle>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <memory>
#include <string>

#include "qx/input.hpp"
#include "qx/library.hpp"
#include "qx/qt.hpp"
#include "qx/qx_utils.hpp"
#include "qx/runtime.hpp"

namespace {

using namespace qx;

// Ends a test whose application would otherwise never come back from exec().
constexpr int kHung = 99;

class GuestTest : public ::testing::Test {
protected:
    void SetUp() override {
        window.setWindowTitle("Guest application");
        window.resize(640, 480);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        guest = std::make_unique<qt::Guest>(&window);
        ASSERT_TRUE(lib.open(kQxUtilsPath)) << "the guest named no module folder that holds QX_UTILS";
        QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(kHung); });
        watchdog.setSingleShot(true);
        watchdog.start(30000);
    }
    void TearDown() override {
        lib.close();
        guest.reset();
    }

    // The window of the dialog that waits now, once it is on the screen; null when none is.
    QWidget* waitingDialog() {
        const Form top = Runtime::instance().activeForm();
        QWidget* w = top.isOpen() && top.isWaiting() ? guest->display().window(top) : nullptr;
        return w && w->isVisible() && w->windowHandle()->isExposed() ? w : nullptr;
    }
    // Runs `act` on the dialog's window as soon as a dialog waits on the screen.
    void whenADialogWaits(std::function<void(QWidget*)> act) {
        auto* poll = new QTimer(&window);
        QObject::connect(poll, &QTimer::timeout, [this, poll, act = std::move(act)] {
            if (QWidget* w = waitingDialog()) {
                poll->deleteLater();
                poll->stop();
                act(w);
            }
        });
        poll->start(20);
    }
    // A user's click on an object of the dialog that waits, or on item `item` of a list.
    void click(QWidget* dialog, const char* object, LongInt item = 0) {
        const Form top = Runtime::instance().activeForm();
        Point p;
        ASSERT_TRUE(input::pointOf(top[object], item, p)) << object;
        const QPoint at(static_cast<int>(p.x() / qt::kTwipsPerPixel), static_cast<int>(p.y() / qt::kTwipsPerPixel));
        QTest::mouseClick(dialog->windowHandle(), Qt::LeftButton, {}, at);
    }
    // Calls `slot` from the application's event loop, as a button's slot would be, and runs the
    // loop until the application ends; gives what exec() returned.
    int runApplication(std::function<void()> slot) {
        QTimer::singleShot(0, &window, std::move(slot));
        return QApplication::exec();
    }

    int argc = 1;
    char name[12] = "guest_test";
    char* argv[2] = {name, nullptr};
    QApplication app{argc, argv};
    QMainWindow window;
    std::unique_ptr<qt::Guest> guest;
    Library<QxUtils> lib;
    QTimer watchdog;
};

// The toolkit leaves the application's settings as it made them, quitting when its last window
// closes among them: once a dialog has run, closing the main window ends the application.
TEST_F(GuestTest, TheMainWindowsCloseEndsTheApplicationAfterADialog) {
    const QPalette palette = QApplication::palette();
    const QFont font = QApplication::font();
    const QString style = QApplication::style()->name();
    bool accepted = false;
    listArray available{"Apples", "Bread"}, selected;
    const int status = runApplication([&] {
        whenADialogWaits([this](QWidget* w) { click(w, "ok_button"); });
        accepted = lib->qx_selectItems(available, selected);
        window.close();
    });
    EXPECT_EQ(status, 0) << "the application did not end when its window closed";
    EXPECT_TRUE(accepted) << lib->lastDialogOutcome().why;
    EXPECT_TRUE(QGuiApplication::quitOnLastWindowClosed());
    EXPECT_EQ(QApplication::palette(), palette);
    EXPECT_EQ(QApplication::font(), font);
    EXPECT_EQ(QApplication::style()->name(), style);
}

// quit() and exit() from a timer while a dialog waits end the dialog as cancelled and the
// application's loop with it, as they end a QDialog's exec(); a launcher called after that, in
// the same slot, gives FALSE at once.
class QuitTest : public GuestTest {
protected:
    void run(const std::function<void()>& quit, int expected) {
        bool first = true, second = true;
        DialogOutcome outcome, after;
        listArray available{"a", "b"}, selected{"c"};
        String choice = "stale";
        const int status = runApplication([&] {
            whenADialogWaits([&](QWidget*) { quit(); });
            first = lib->qx_selectTitledItems("Shopping", available, "Shop", selected, "Basket");
            outcome = lib->lastDialogOutcome();
            second = lib->qx_selectItem(listArray{"x"}, choice);
            after = lib->lastDialogOutcome();
        });
        EXPECT_EQ(status, expected);
        EXPECT_FALSE(first);
        EXPECT_EQ(outcome.ending, DialogOutcome::NotAnswered);
        EXPECT_TRUE(outcome.applicationQuit);
        EXPECT_EQ(outcome.why, "the application quit while the dialog was open");
        EXPECT_EQ(available, (listArray{"a", "b"}));
        EXPECT_EQ(selected, listArray{"c"});
        EXPECT_FALSE(second);
        EXPECT_TRUE(after.applicationQuit) << after.why;
        EXPECT_EQ(choice, "");
        EXPECT_TRUE(Runtime::instance().openForms().empty());
        for (QWidget* w : QApplication::topLevelWidgets())
            EXPECT_TRUE(w == &window || !w->isVisible()) << "a dialog's window stayed on the screen";
    }
};

TEST_F(QuitTest, QuitEndsTheDialogAndTheApplication) {
    run([] { QCoreApplication::quit(); }, 0);
}

TEST_F(QuitTest, ExitEndsTheDialogAndTheApplicationWithItsStatus) {
    run([] { QCoreApplication::exit(3); }, 3);
}

// The forms run on the GUI thread. A launcher called from a QThread gives FALSE at once and says
// why; nothing shows, and the GUI thread's next launcher works as ever.
TEST_F(GuestTest, ALauncherFromAQThreadGivesFalseWithTheMessage) {
    bool accepted = true;
    DialogOutcome outcome;
    listArray available{"a"}, selected;
    const QWidgetList before = QApplication::topLevelWidgets();
    ::testing::internal::CaptureStderr();
    std::unique_ptr<QThread> worker(QThread::create([&] {
        accepted = lib->qx_selectTitledItems("From a thread", available, "A", selected, "S");
        outcome = lib->lastDialogOutcome();
    }));
    worker->start();
    ASSERT_TRUE(worker->wait(10000));
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(accepted);
    EXPECT_EQ(outcome.ending, DialogOutcome::NotOpened);
    const std::string message =
        "QX_Utils.qx_selectTitledItems was called from another thread than the one that runs the forms";
    EXPECT_EQ(outcome.why.rfind(message, 0), 0u) << outcome.why;
    EXPECT_NE(said.find(message), std::string::npos) << said;
    EXPECT_EQ(QApplication::topLevelWidgets(), before);
    EXPECT_TRUE(Runtime::instance().openForms().empty());

    String choice;
    bool chose = false;
    runApplication([&] {
        whenADialogWaits([this](QWidget* w) {
            click(w, "Selections.theList", 2);
            click(w, "ok_button");
        });
        chose = lib->qx_selectItem(listArray{"one", "two"}, choice);
        QCoreApplication::quit();
    });
    EXPECT_TRUE(chose) << lib->lastDialogOutcome().why;
    EXPECT_EQ(choice, "two");
}

// Each dialog stands over the guest's window: transient for it, centred on it, and modal while
// it waits.
TEST_F(GuestTest, TheGuestsDialogsStandOverItsWindow) {
    struct Case {
        const char* dialog;
        std::function<bool(QxUtils&)> launch;
    };
    const Case cases[] = {
        {"two-list",
         [](QxUtils& l) {
             listArray available{"a"}, selected;
             return l.qx_selectItems(available, selected);
         }},
        {"one-list",
         [](QxUtils& l) {
             String choice;
             return l.qx_selectItem(listArray{"a"}, choice);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialog);
        QWindow* parent = nullptr;
        QPoint offCentre;
        bool modal = false;
        const int status = runApplication([&] {
            whenADialogWaits([&](QWidget* w) {
                parent = w->windowHandle()->transientParent();
                offCentre = w->geometry().center() - window.geometry().center();
                modal = QApplication::activeModalWidget() == w;
                click(w, "cancel_button");
            });
            EXPECT_FALSE(c.launch(*lib));
            QCoreApplication::quit();
        });
        EXPECT_EQ(status, 0);
        EXPECT_EQ(parent, window.windowHandle());
        EXPECT_TRUE(modal);
        // A window manager's frame may move the client area by its borders and title bar.
        EXPECT_LE(offCentre.manhattanLength(), 40) << offCentre.x() << ", " << offCentre.y();
    }
}

}  // namespace
