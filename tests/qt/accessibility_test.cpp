// What a screen reader finds in the windows, asked through Qt's own accessibility API: the tree of
// the demonstration and of both dialogs as it opens from it, and the events that a user's
// actions send.
#include <QAccessible>
#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>
#include <sstream>

#include "demo/design.hpp"
#include "qt_fixture.hpp"
#include "qx/display.hpp"
#include "qx/runtime.hpp"
#include "qx/script/user.hpp"

namespace qxtest {
namespace {

using namespace qx;

std::string text(const QString& s) { return s.toStdString(); }

std::string roleName(QAccessible::Role r) {
    switch (r) {
        case QAccessible::Dialog: return "Dialog";
        case QAccessible::Window: return "Window";
        case QAccessible::Pane: return "Pane";
        case QAccessible::Grouping: return "Grouping";
        case QAccessible::List: return "List";
        case QAccessible::ListItem: return "ListItem";
        case QAccessible::Button: return "Button";
        case QAccessible::StaticText: return "StaticText";
        case QAccessible::EditableText: return "EditableText";
        default: return "role " + std::to_string(static_cast<int>(r));
    }
}

std::string statesOf(const QAccessible::State& s) {
    std::string out;
    if (s.focusable) out += " focusable";
    if (s.focused) out += " focused";
    if (s.disabled) out += " disabled";
    if (s.readOnly) out += " readOnly";
    if (s.selected) out += " selected";
    if (s.offscreen) out += " offscreen";
    return out;
}

// One row: indented by depth, the role, the name in quotes, the value after "=" where there is
// one, the states, and the number of children. A list's items are counted, not listed.
std::string rowOf(QAccessibleInterface* i, int depth) {
    std::string row(static_cast<std::size_t>(2 * depth), ' ');
    row += roleName(i->role()) + " \"" + text(i->text(QAccessible::Name)) + "\"";
    if (const QString value = i->text(QAccessible::Value); !value.isEmpty()) row += " = \"" + text(value) + "\"";
    row += statesOf(i->state());
    row += " (" + std::to_string(i->childCount()) + ")";
    return row;
}

void collect(QAccessibleInterface* i, int depth, std::vector<std::string>& rows) {
    rows.push_back(rowOf(i, depth));
    if (i->role() == QAccessible::List) return;
    for (int c = 0; c < i->childCount(); ++c) {
        QAccessibleInterface* child = i->child(c);
        EXPECT_EQ(child->parent(), i) << rowOf(child, depth + 1) << " does not name its parent";
        EXPECT_EQ(i->indexOfChild(child), c);
        collect(child, depth + 1, rows);
    }
}

std::vector<std::string> treeOf(QWidget* window) {
    std::vector<std::string> rows;
    collect(QAccessible::queryAccessibleInterface(window), 0, rows);
    return rows;
}

// The first interface below `i` (itself included) with that role and name.
QAccessibleInterface* find(QAccessibleInterface* i, QAccessible::Role role, const QString& name) {
    if (i->role() == role && i->text(QAccessible::Name) == name) return i;
    for (int c = 0; c < i->childCount(); ++c)
        if (QAccessibleInterface* hit = find(i->child(c), role, name)) return hit;
    return nullptr;
}

std::vector<std::string> itemNames(QAccessibleInterface* list) {
    std::vector<std::string> names;
    for (int c = 0; c < list->childCount(); ++c) names.push_back(text(list->child(c)->text(QAccessible::Name)));
    return names;
}

std::vector<std::string> numbers() {
    std::vector<std::string> v;
    for (int i = 1; i <= 20; ++i) v.push_back(std::to_string(i));
    return v;
}

// The events Qt's accessibility layer receives while a test listens, one line each.
std::vector<std::string>& heard() {
    static std::vector<std::string> lines;
    return lines;
}

void listen(QAccessibleEvent* e) {
    QAccessibleInterface* i = e->accessibleInterface();
    std::string line;
    switch (e->type()) {
        case QAccessible::Focus: line = "Focus"; break;
        case QAccessible::Selection: line = "Selection"; break;
        case QAccessible::ObjectCreated: line = "Created"; break;
        case QAccessible::ObjectReorder: line = "Reorder"; break;
        case QAccessible::StateChanged: {
            const auto* s = static_cast<QAccessibleStateChangeEvent*>(e);
            line = s->changedStates().disabled ? (i->state().disabled ? "Disabled" : "Enabled") : "State";
            break;
        }
        default: line = "event " + std::to_string(static_cast<int>(e->type()));
    }
    line += " " + roleName(i->role()) + " \"" + text(i->text(QAccessible::Name)) + "\"";
    if (i->role() == QAccessible::ListItem) line += " in \"" + text(i->parent()->text(QAccessible::Name)) + "\"";
    heard().push_back(line);
}

// A screen reader switches the platform's accessibility on; the test does it by hand, through
// Qt's platform interface, since Qt has no public call for it.
void setListening(bool on) {
    if (QPlatformAccessibility* a = QGuiApplicationPrivate::platformIntegration()->accessibility()) a->setActive(on);
}

class AccessibilityTest : public QtTest {
protected:
    void SetUp() override {
        QtTest::SetUp();
        Runtime::instance().setAlias("QX_Utils", QX_MODULE_DIR);
        heard().clear();
    }
    void TearDown() override {
        QAccessible::installUpdateHandler(nullptr);
        setListening(false);
        QtTest::TearDown();
    }
    // Listens to the events from now on, as a screen reader would.
    void startListening() {
        QAccessible::installUpdateHandler(listen);
        ASSERT_NE(QGuiApplicationPrivate::platformIntegration()->accessibility(), nullptr);
        setListening(true);
        heard().clear();
    }
    Form openDemo() {
        static const FormDefinition demo{pickdemo::design, pickdemo::attach};
        return open(demo);
    }
    QWidget* activeWindow() { return window(Runtime::instance().activeForm()); }
};

TEST_F(AccessibilityTest, TheDemonstrationIsAWindowOfButtonsAndItsResultField) {
    Form demo = openDemo();
    EXPECT_EQ(treeOf(window(demo)), (std::vector<std::string>{
        "Window \"Multi-Selection List Example\" focusable focused (1)",
        "  Pane \"\" (5)",
        "    EditableText \"\" focusable focused readOnly (0)",
        "    Button \"Press for qx_selectItems Demo\" (0)",
        "    Button \"Press for qx_selectItem Demo\" (0)",
        "    Button \"Press for qx_selectTitledItems Demo\" (0)",
        "    Button \"Press for qx_selectTitledItem Demo\" (0)",
    }));
    demo["Selection"].setValue("Cancelled");
    QAccessibleInterface* field = QAccessible::queryAccessibleInterface(window(demo))->child(0)->child(0);
    EXPECT_EQ(text(field->text(QAccessible::Value)), "Cancelled");
}

// Each dialog as the demonstration opens it: its window, its lists with their items and labels,
// and its buttons, named by their captions or, for the image buttons, by what they do.
TEST_F(AccessibilityTest, TheDialogsShowTheirListsItemsAndButtons) {
    struct Case {
        const char* button;
        std::vector<std::string> tree;
        std::vector<std::pair<const char*, std::vector<std::string>>> lists;
    };
    const Case cases[] = {
        {"#BUTTON8",
         {
             "Dialog \"Multiple Selected Example\" focusable (1)",
             "  Pane \"\" (9)",
             "    Button \"Remove All\" (0)",
             "    Button \"Swap Lists\" (0)",
             "    Button \"Select All\" (0)",
             "    Button \"OK\" focusable (0)",
             "    Button \"Cancel\" focusable (0)",
             "    Button \"Add\" (0)",
             "    Button \"Remove\" disabled (0)",
             "    Grouping \"\" (2)",
             "      List \"Test Available Title:\" focusable focused (20)",
             "      StaticText \"Test Available Title:\" readOnly (0)",
             "    Grouping \"\" (2)",
             "      List \"Test Selected Title:\" focusable (1)",
             "      StaticText \"Test Selected Title:\" readOnly (0)",
         },
         {{"Test Available Title:", numbers()}, {"Test Selected Title:", {"Testing"}}}},
        {"#BUTTON10",
         {
             "Dialog \"qx_selectTitledItem Demo\" focusable (1)",
             "  Pane \"\" (3)",
             "    Button \"Cancel\" focusable focused (0)",
             "    Button \"OK\" focusable (0)",
             "    Grouping \"\" (2)",
             "      List \"Selections Title:\" focusable (20)",
             "      StaticText \"Selections Title:\" readOnly (0)",
         },
         {{"Selections Title:", numbers()}}},
    };
    Form demo = openDemo();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        then([&] { click(demo[c.button]); });
        then([&] {
            QWidget* dialog = activeWindow();
            EXPECT_EQ(treeOf(dialog), c.tree);
            QAccessibleInterface* root = QAccessible::queryAccessibleInterface(dialog);
            for (const auto& [name, items] : c.lists) {
                QAccessibleInterface* list = find(root, QAccessible::List, name);
                ASSERT_NE(list, nullptr) << name;
                EXPECT_EQ(itemNames(list), items);
                // The caption is the list's label, both ways round.
                const auto labels = list->relations(QAccessible::Label);
                ASSERT_EQ(labels.size(), 1);
                EXPECT_EQ(labels[0].first->role(), QAccessible::StaticText);
                EXPECT_EQ(labels[0].first->text(QAccessible::Name), name);
                const auto labelled = labels[0].first->relations(QAccessible::Labelled);
                ASSERT_EQ(labelled.size(), 1);
                EXPECT_EQ(labelled[0].first, list);
            }
            click(Runtime::instance().activeForm()["cancel_button"]);
        });
        display().run();
    }
}

// The current item is selected, and focused while its list has the focus; items out of view
// are off the screen.
TEST_F(AccessibilityTest, ItemsTellWhichIsCurrentAndWhichAreInView) {
    Form demo = openDemo();
    then([&] { click(demo["#BUTTON4"]); });
    then([&] {
        Form dialog = Runtime::instance().activeForm();
        click(dialog["Available.theList"].form(), centreOf(dialog["Available.theList"]));
    });
    then([&] {
        QAccessibleInterface* list = find(QAccessible::queryAccessibleInterface(activeWindow()), QAccessible::List,
                                          "Available:");
        ASSERT_NE(list, nullptr);
        const LongInt current = Runtime::instance().activeForm()["Available.theList"].listSelection();
        ASSERT_GT(current, 0);
        const QAccessible::State item = list->child(static_cast<int>(current - 1))->state();
        EXPECT_TRUE(item.selected && item.focused && !item.offscreen);
        for (int i = 0; i < list->childCount(); ++i)
            EXPECT_EQ(list->child(i)->state().selected, i + 1 == current) << "item " << i + 1;
        EXPECT_TRUE(list->child(19)->state().offscreen);
        // A reader that points at the current item's row finds it, and an item knows its place.
        QAccessibleInterface* shown = list->child(static_cast<int>(current - 1));
        EXPECT_EQ(list->childAt(shown->rect().center().x(), shown->rect().center().y()), shown);
        EXPECT_EQ(list->indexOfChild(list->child(19)), 19);
        EXPECT_EQ(QAccessible::queryAccessibleInterface(activeWindow())->focusChild(),
                  list->child(static_cast<int>(current - 1)));
        click(Runtime::instance().activeForm()["cancel_button"]);
    });
    display().run();
}

// The command buttons and image buttons never take the focus, so a keyboard cannot reach them;
// a reader presses them through their action, as a click would, and a disabled one offers none.
TEST_F(AccessibilityTest, AReaderPressesTheButtonsThatTheKeyboardCannotReach) {
    const auto press = [](QAccessibleInterface* button) {
        ASSERT_NE(button, nullptr);
        QAccessibleActionInterface* action = button->actionInterface();
        ASSERT_NE(action, nullptr) << text(button->text(QAccessible::Name));
        ASSERT_EQ(action->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
        action->doAction(QAccessibleActionInterface::pressAction());
    };
    const auto dialog = [this] { return QAccessible::queryAccessibleInterface(activeWindow()); };
    Form demo = openDemo();
    String selected;
    then([&] {
        press(find(QAccessible::queryAccessibleInterface(window(demo)), QAccessible::Button,
                   "Press for qx_selectTitledItems Demo"));
    });
    then([&] {
        EXPECT_EQ(Runtime::instance().activeForm().name(), "Multiple_List_Selection_Dialog");
        QAccessibleInterface* remove = find(dialog(), QAccessible::Button, "Remove");
        ASSERT_NE(remove, nullptr);
        EXPECT_TRUE(remove->actionInterface()->actionNames().isEmpty());
        press(find(dialog(), QAccessible::Button, "Select All"));
    });
    then([&] {
        const UIObject list = Runtime::instance().activeForm()["Selected.theList"];
        EXPECT_EQ(list.listCount(), 21);
        for (LongInt i = 1; i <= list.listCount(); ++i) selected.append(i > 1 ? ", " : "").append(view::listItem(list, i));
        press(find(dialog(), QAccessible::Button, "OK"));
    });
    display().run();
    EXPECT_EQ(demo["Selection"].value(), selected);
}

// A reader hears what a keyboard user does: the item typed to, the item that moved and the list
// it went to, the image buttons' state, and where the focus went.
TEST_F(AccessibilityTest, AScriptedUserIsHeard) {
    Form demo = openDemo();
    startListening();
    std::ostringstream out;
    qt::QtDriver driver(display());
    script::ScriptUser user(script::parse("click #BUTTON8\n"
                                          "type \"1\"\n"
                                          "type \"5\"\n"
                                          "key VK_INSERT\n"
                                          "key VK_TAB\n"
                                          "click Swap\n"
                                          "click cancel_button\n"),
                            driver, out);
    display().setUser([&] { return user.step(); });
    display().run();
    EXPECT_EQ(out.str(), "");
    // Qt tells of the windows themselves (shown, activated) as the platform sends them; what
    // this display tells is the rest.
    std::vector<std::string> told;
    for (const std::string& line : heard())
        if (line.find(" Dialog \"") == std::string::npos && line.find(" Window \"") == std::string::npos)
            told.push_back(line);
    EXPECT_EQ(told, (std::vector<std::string>{
        // The launcher fills both lists and moves the focus into Available, which lights Add.
        "Reorder List \"Test Available Title:\"",
        "Reorder List \"Test Selected Title:\"",
        "Created ListItem \"Testing\" in \"Test Selected Title:\"",
        "Enabled Button \"Add\"",
        "Focus List \"Test Available Title:\"",
        // Typed: "1", then "15".
        "Selection ListItem \"1\" in \"Test Available Title:\"",
        "Focus ListItem \"1\" in \"Test Available Title:\"",
        "Selection ListItem \"15\" in \"Test Available Title:\"",
        "Focus ListItem \"15\" in \"Test Available Title:\"",
        // Insert: 15 leaves Available, where 16 becomes current, and arrives in Selected.
        "Reorder List \"Test Available Title:\"",
        "Selection ListItem \"16\" in \"Test Available Title:\"",
        "Reorder List \"Test Selected Title:\"",
        "Created ListItem \"15\" in \"Test Selected Title:\"",
        "Focus ListItem \"16\" in \"Test Available Title:\"",
        // Tab: the focus goes to Selected, which has no current item; Add grays, Remove lights.
        "Disabled Button \"Add\"",
        "Enabled Button \"Remove\"",
        "Focus List \"Test Selected Title:\"",
        // Swap Lists: both lists change.
        "Reorder List \"Test Available Title:\"",
        "Reorder List \"Test Selected Title:\"",
        // Cancel takes the focus as it is pressed, and Remove grays.
        "Disabled Button \"Remove\"",
        "Focus Button \"Cancel\"",
    }));
}

// Nobody listening, nothing is worked out: a reader that starts later hears only what changes
// from then on.
TEST_F(AccessibilityTest, AReaderThatStartsLaterHearsOnlyWhatChangesAfterwards) {
    Form demo = openDemo();
    then([&] { click(demo["#BUTTON10"]); });
    then([&] {
        startListening();
        Form dialog = Runtime::instance().activeForm();
        click(dialog["Selections.theList"].form(), centreOf(dialog["Selections.theList"]));
    });
    then([&] { click(Runtime::instance().activeForm()["cancel_button"]); });
    display().run();
    std::vector<std::string> told;
    for (const std::string& line : heard())
        if (line.find(" Dialog \"") == std::string::npos && line.find(" Window \"") == std::string::npos)
            told.push_back(line);
    ASSERT_FALSE(told.empty());
    EXPECT_EQ(told.front().rfind("Selection ListItem", 0), 0u) << ::testing::PrintToString(told);
}

}  // namespace
}  // namespace qxtest
