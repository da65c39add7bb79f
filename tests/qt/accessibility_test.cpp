// What a screen reader finds in the windows, asked through Qt's own accessibility API: the tree of
// the demonstration and of both dialogs as it opens from it, and the events that a user's
// actions send.
#include <QAccessible>
#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>
#include <sstream>

#include "demo/design.hpp"
#include "lists.hpp"
#include "qt_fixture.hpp"
#include "qx/display.hpp"
#include "qx/runtime.hpp"
#include "host/qt/src/accessible.hpp"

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
    if (s.defaultButton) out += " default";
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

// Every interface below `i` that says it is focused, items included, by name.
void focusedBelow(QAccessibleInterface* i, std::vector<std::string>& out) {
    if (i->state().focused) out.push_back(roleName(i->role()) + " \"" + text(i->text(QAccessible::Name)) + "\"");
    for (int c = 0; c < i->childCount(); ++c) focusedBelow(i->child(c), out);
}

// What every open window tells a reader is focused.
std::vector<std::string> focusedEverywhere() {
    std::vector<std::string> out;
    for (const Form& form : Runtime::instance().openForms())
        focusedBelow(QAccessible::queryAccessibleInterface(display().window(form)), out);
    return out;
}

// The events Qt's accessibility layer receives while a test listens, one line each, and those
// the display sends the bus itself.
std::vector<std::string>& heard() {
    static std::vector<std::string> lines;
    return lines;
}

std::string named(QAccessibleInterface* i) {
    std::string line = roleName(i->role()) + " \"" + text(i->text(QAccessible::Name)) + "\"";
    if (i->role() == QAccessible::ListItem) line += " in \"" + text(i->parent()->text(QAccessible::Name)) + "\"";
    return line;
}

void listen(QAccessibleEvent* e) {
    QAccessibleInterface* i = e->accessibleInterface();
    std::string line;
    switch (e->type()) {
        case QAccessible::Focus: line = "Focus"; break;
        case QAccessible::Selection: line = "Selected"; break;
        case QAccessible::SelectionRemove: line = "Unselected"; break;
        case QAccessible::NameChanged: line = "Renamed"; break;
        case QAccessible::TextUpdated: line = "Text"; break;
        case QAccessible::StateChanged: {
            const auto* s = static_cast<QAccessibleStateChangeEvent*>(e);
            line = s->changedStates().disabled ? (i->state().disabled ? "Disabled" : "Enabled") : "State";
            break;
        }
        default: line = "event " + std::to_string(static_cast<int>(e->type()));
    }
    heard().push_back(line + " " + named(i));
}

void listenToBus(const qt::BusEvent& e) {
    switch (e.kind) {
        case qt::BusEvent::Kind::ChildAdded:
        case qt::BusEvent::Kind::ChildRemoved: {
            const bool added = e.kind == qt::BusEvent::Kind::ChildAdded;
            heard().push_back(std::string(added ? "add " : "remove ") + std::to_string(e.index) + " \"" +
                              text(e.child->text(QAccessible::Name)) + "\" " + (added ? "to" : "from") + " \"" +
                              text(e.object->text(QAccessible::Name)) + "\"");
            break;
        }
        case qt::BusEvent::Kind::DescriptionChanged:
            heard().push_back("Described " + named(e.object) + ": " + text(e.text));
            break;
    }
}

// What a test heard, but of the windows themselves (shown, activated), which Qt tells as the
// platform sends them.
std::vector<std::string> toldOfObjects() {
    std::vector<std::string> told;
    for (const std::string& line : heard())
        if (line.find(" Dialog \"") == std::string::npos && line.find(" Window \"") == std::string::npos)
            told.push_back(line);
    heard().clear();
    return told;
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
        qt::installBusListener(nullptr);
        setListening(false);
        Runtime::instance().setKeyboardMode(false);
        QtTest::TearDown();
    }
    // Listens to the events from now on, as a screen reader would.
    void startListening() {
        QAccessible::installUpdateHandler(listen);
        qt::installBusListener(listenToBus);
        ASSERT_NE(QGuiApplicationPrivate::platformIntegration()->accessibility(), nullptr);
        setListening(true);
        heard().clear();
    }
    Form openDemo() {
        static const FormDefinition demo{pickdemo::design, pickdemo::attach};
        return open(demo);
    }
    QWidget* activeWindow() { return window(Runtime::instance().activeForm()); }
    QAccessibleInterface* activeTree() { return QAccessible::queryAccessibleInterface(activeWindow()); }
};

// The trees a reader finds, in keyboard mode, as a screen reader has it: the objects in reading
// order, exactly one of them focused, OK the default button, the demonstration's field named and
// readable, and a dialog with a blank title named by its form.
TEST_F(AccessibilityTest, TheTreesStandInReadingOrderWithOneFocusedObject) {
    Runtime::instance().setKeyboardMode(true);
    struct Case {
        const char* button;  // of the demonstration, or none for the demonstration itself
        std::vector<std::string> tree;
        std::vector<std::string> focused;
    };
    const Case cases[] = {
        {nullptr,
         {
             "Window \"Multi-Selection List Example\" focusable (1)",
             "  Pane \"\" (5)",
             "    EditableText \"Selection\" focusable focused readOnly (0)",
             "    Button \"Press for qx_selectItems Demo\" focusable (0)",
             "    Button \"Press for qx_selectTitledItems Demo\" focusable (0)",
             "    Button \"Press for qx_selectItem Demo\" focusable (0)",
             "    Button \"Press for qx_selectTitledItem Demo\" focusable (0)",
         },
         {"EditableText \"Selection\""}},
        {"#BUTTON4",
         {
             "Dialog \"Multiple List Selection Dialog\" focusable (1)",
             "  Pane \"\" (9)",
             "    Grouping \"\" (2)",
             "      StaticText \"Available:\" readOnly (0)",
             "      List \"Available:\" focusable focused (20)",
             "    Grouping \"\" (2)",
             "      StaticText \"Selected:\" readOnly (0)",
             "      List \"Selected:\" focusable (1)",
             "    Button \"OK\" focusable default (0)",
             "    Button \"Cancel\" focusable (0)",
             "    Button \"Add\" (0)",
             "    Button \"Remove\" disabled (0)",
             "    Button \"Select All\" (0)",
             "    Button \"Swap Lists\" (0)",
             "    Button \"Remove All\" (0)",
         },
         {"List \"Available:\""}},
        {"#BUTTON10",
         {
             "Dialog \"qx_selectTitledItem Demo\" focusable (1)",
             "  Pane \"\" (3)",
             "    Grouping \"\" (2)",
             "      StaticText \"Selections Title:\" readOnly (0)",
             "      List \"Selections Title:\" focusable (20)",
             "    Button \"Cancel\" focusable (0)",
             "    Button \"OK\" focusable default (0)",
         },
         {"ListItem \"1\""}},
    };
    Form demo = openDemo();
    demo["Selection"].setValue("Cancelled");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button ? c.button : "the demonstration");
        if (c.button) then([&] { click(demo[c.button]); });
        then([&] {
            std::vector<std::string> tree = treeOf(activeWindow());
            if (!c.button) {
                // The field's value, which a reader reads through its text too.
                ASSERT_EQ(tree.size(), c.tree.size());
                EXPECT_EQ(tree[2], "    EditableText \"Selection\" = \"Cancelled\" focusable focused readOnly (0)");
                tree[2] = c.tree[2];
                QAccessibleTextInterface* t = activeTree()->child(0)->child(0)->textInterface();
                ASSERT_NE(t, nullptr);
                EXPECT_EQ(text(t->text(0, t->characterCount())), "Cancelled");
            }
            EXPECT_EQ(tree, c.tree);
            // One object focused in every window, the opener's included; the dialog's items too.
            EXPECT_EQ(focusedEverywhere(), c.focused);
            if (c.button) click(Runtime::instance().activeForm()["cancel_button"]);
        });
        display().run();
    }
}

// The lists with their items and labels, and the buttons named by their captions or, for the
// image buttons, by what they do. A list offers itself as a table of one column, as Qt's own
// list views do, its current item as the selected cell.
TEST_F(AccessibilityTest, ListsShowTheirItemsAndLabelsAsTablesOfOneColumn) {
    Form demo = openDemo();
    then([&] { click(demo["#BUTTON8"]); });
    then([&] {
        const std::pair<const char*, std::vector<std::string>> lists[] = {
            {"Test Available Title:", numbers()}, {"Test Selected Title:", {"Testing"}}};
        for (const auto& [name, items] : lists) {
            QAccessibleInterface* list = find(activeTree(), QAccessible::List, name);
            ASSERT_NE(list, nullptr) << name;
            EXPECT_EQ(itemNames(list), items);
            const auto labels = list->relations(QAccessible::Label);
            ASSERT_EQ(labels.size(), 1);
            EXPECT_EQ(labels[0].first->role(), QAccessible::StaticText);
            EXPECT_EQ(labels[0].first->text(QAccessible::Name), name);
            const auto labelled = labels[0].first->relations(QAccessible::Labelled);
            ASSERT_EQ(labelled.size(), 1);
            EXPECT_EQ(labelled[0].first, list);
            QAccessibleTableInterface* table = list->tableInterface();
            ASSERT_NE(table, nullptr);
            EXPECT_EQ(table->rowCount(), static_cast<int>(items.size()));
            EXPECT_EQ(table->columnCount(), 1);
            EXPECT_EQ(table->cellAt(0, 0), list->child(0));
            QAccessibleTableCellInterface* cell = list->child(0)->tableCellInterface();
            ASSERT_NE(cell, nullptr);
            EXPECT_EQ(cell->rowIndex(), 0);
            EXPECT_EQ(cell->table(), list);
        }
        UIObject available = Runtime::instance().activeForm()["Available.theList"];
        available.setListSelection(4);
        QAccessibleTableInterface* table = find(activeTree(), QAccessible::List, "Test Available Title:")->tableInterface();
        EXPECT_EQ(table->selectedRows(), QList<int>{3});
        ASSERT_EQ(table->selectedCells().size(), 1);
        EXPECT_EQ(text(table->selectedCells().front()->text(QAccessible::Name)), "4");
        click(Runtime::instance().activeForm()["cancel_button"]);
    });
    display().run();
}

// After each kind of change of the lists a reader reads the true tree, from scratch and from
// what it kept: every interface it was shown is still at the row of its own item, with that
// item's text, or is gone. The changes are told as AT-SPI takes them: a move as one removal and
// one addition at their rows, a command that changes a whole list as one "list changed" (-1).
// The item that loses the highlight is told it is no longer selected, the focus where it ends,
// and a move with its confirmation.
TEST_F(AccessibilityTest, AfterEachKindOfMoveAReaderReadsTheTrueLists) {
    Runtime::instance().setKeyboardMode(true);
    struct Case {
        const char* what;
        std::function<void(Form&)> act;
        std::vector<std::string> told;
    };
    const auto keys = [this](Qt::Key key, Qt::KeyboardModifiers m = Qt::NoModifier) {
        return [this, key, m](Form& dialog) { keyClick(dialog, key, m); };
    };
    const char* available = "\"Test Available Title:\"";
    const char* selected = "\"Test Selected Title:\"";
    const auto in = [](const char* item, const char* list) { return std::string("\"") + item + "\" in " + list; };
    const std::vector<Case> cases = {
        {"Alt+Right moves the current item", keys(Qt::Key_Right, Qt::AltModifier),
         {std::string("remove 2 \"3\" from ") + available, std::string("add 0 \"3\" to ") + selected,
          "Selected ListItem " + in("4", available), "Focus ListItem " + in("4", available)}},
        {"Insert moves the next", keys(Qt::Key_Insert),
         {std::string("remove 2 \"4\" from ") + available, std::string("add 1 \"4\" to ") + selected,
          "Selected ListItem " + in("5", available), "Focus ListItem " + in("5", available)}},
        // Its first click moves the focus into Selected, whose last item it makes current.
        {"a double click moves the last item of Selected back",
         [this](Form& dialog) { doubleClick(dialog, pixelsOf(dialog["Selected.theList"]).topLeft() + QPoint(20, 50)); },
         {"Unselected ListItem " + in("5", available), "Selected ListItem " + in("Testing", selected),
          "Disabled Button \"Add\"", "Enabled Button \"Remove\"", "Focus ListItem " + in("Testing", selected),
          std::string("add 18 \"Testing\" to ") + available, std::string("remove 2 \"Testing\" from ") + selected,
          "Selected ListItem " + in("4", selected), "Focus ListItem " + in("4", selected)}},
        // The items the reader was shown are gone from both lists, and with them the current one.
        {"Select All", keys(Qt::Key_A, Qt::AltModifier),
         {std::string("remove -1 \"1\" from ") + available, std::string("add -1 \"1\" to ") + selected,
          "Selected ListItem " + in("1", selected), "Focus ListItem " + in("1", selected)}},
        {"Swap Lists", keys(Qt::Key_W, Qt::AltModifier),
         {std::string("add -1 \"1\" to ") + available, std::string("remove -1 \"1\" from ") + selected,
          "Selected ListItem " + in("1", available), "Disabled Button \"Remove\"",
          "Focus List " + std::string(selected)}},
        // Selected is empty already, so Available keeps its items: only the focus moves.
        {"Remove All", keys(Qt::Key_R, Qt::AltModifier),
         {"Enabled Button \"Add\"", "Focus ListItem " + in("1", available)}},
    };
    Form demo = openDemo();
    then([&] { click(demo["#BUTTON8"]); });
    then([&] {
        startListening();
        Form dialog = Runtime::instance().activeForm();
        for (int i = 0; i < 3; ++i) keyClick(dialog, Qt::Key_Down);
    });
    // What a reader that walked both lists kept: each item's interface by its id, with its text.
    std::vector<std::pair<QAccessible::Id, std::string>> kept;
    const auto walk = [&] {
        kept.clear();
        for (const char* name : {"Test Available Title:", "Test Selected Title:"}) {
            QAccessibleInterface* list = find(activeTree(), QAccessible::List, name);
            for (int i = 0; i < list->childCount(); ++i)
                kept.emplace_back(QAccessible::uniqueId(list->child(i)), text(list->child(i)->text(QAccessible::Name)));
        }
    };
    then([&] {
        walk();
        heard().clear();
    });
    for (const Case& c : cases) {
        then([&] {
            Form dialog = Runtime::instance().activeForm();
            c.act(dialog);
        });
        then([&] {
            SCOPED_TRACE(c.what);
            Form dialog = Runtime::instance().activeForm();
            EXPECT_EQ(toldOfObjects(), c.told);
            for (const char* path : {"Available", "Selected"}) {
                const UIObject list = dialog[std::string(path) + ".theList"];
                QAccessibleInterface* tree = find(activeTree(), QAccessible::List,
                                                  QString::fromStdString(dialog[std::string(path) + "_Label"].value()));
                ASSERT_NE(tree, nullptr) << path;
                EXPECT_EQ(itemNames(tree), qx::testsupport::itemsOf(list)) << path;
            }
            for (const auto& [id, name] : kept) {
                QAccessibleInterface* i = QAccessible::accessibleInterface(id);
                if (!i) continue;
                ASSERT_TRUE(i->isValid()) << name;
                EXPECT_EQ(text(i->text(QAccessible::Name)), name);
                const int row = i->parent()->indexOfChild(i);
                ASSERT_GE(row, 0) << name;
                EXPECT_EQ(text(i->parent()->child(row)->text(QAccessible::Name)), name);
            }
            const std::vector<std::string> focused = focusedEverywhere();
            EXPECT_EQ(focused.size(), 1u) << ::testing::PrintToString(focused);
            walk();
            heard().clear();
        });
    }
    // A move is confirmed in the description of the focus it leaves behind, which a reader speaks
    // with it; the next change of the focus takes it away.
    then([&] {
        Form dialog = Runtime::instance().activeForm();
        keyClick(dialog, Qt::Key_Down);
        keyClick(dialog, Qt::Key_Right, Qt::AltModifier);
    });
    then([&] {
        Form dialog = Runtime::instance().activeForm();
        QAccessibleInterface* focus = activeTree()->focusChild();
        ASSERT_NE(focus, nullptr);
        EXPECT_EQ(text(focus->text(QAccessible::Name)), "3");
        EXPECT_EQ(text(focus->text(QAccessible::Description)), "Moved 2 to Test Selected Title");
        keyClick(dialog, Qt::Key_Down);
        EXPECT_EQ(text(activeTree()->focusChild()->text(QAccessible::Description)), "");
        click(dialog["cancel_button"]);
    });
    display().run();
}

// A change that a paint has covered before the reader is told of it is told all the same: here a
// paint that Qt asks for on its own, in the same event, after an item's text changed at its row
// (the list's count and current item as they were) and after a button's caption changed.
TEST_F(AccessibilityTest, AChangePaintedBeforeTheReaderIsToldIsToldAllTheSame) {
    struct Case {
        const char* what;
        std::function<void(Form&)> change;
        std::vector<std::string> told;
    };
    const std::vector<Case> cases = {
        {"an item's text at its row",
         [](Form& dialog) {
             UIObject list = dialog["Available.theList"];
             const LongInt current = list.listSelection();
             list.setListSelection(3);
             list.setListValue("three");
             list.setListSelection(current);
         },
         {"add -1 \"1\" to \"Available:\""}},
        {"a button's caption",
         [](Form& dialog) { dialog["ok_button"]["button_text"].setValue("Done"); },
         {"Renamed Button \"Done\"", "Renamed StaticText \"Done\""}},
    };
    Form demo = openDemo();
    then([&] { click(demo["#BUTTON4"]); });
    then([&] { startListening(); });
    then([&] {
        // The reader has read every item, and so keeps each one's text.
        ASSERT_EQ(itemNames(find(activeTree(), QAccessible::List, "Available:")), numbers());
        heard().clear();
    });
    for (const Case& c : cases) {
        then([&] {
            Form dialog = Runtime::instance().activeForm();
            c.change(dialog);
            window(dialog)->repaint();
            ASSERT_FALSE(view::isDirty(dialog)) << "the paint left changes for later";
        });
        then([&] {
            SCOPED_TRACE(c.what);
            EXPECT_EQ(toldOfObjects(), c.told);
        });
    }
    then([&] {
        Form dialog = Runtime::instance().activeForm();
        EXPECT_EQ(itemNames(find(activeTree(), QAccessible::List, "Available:"))[2], "three");
        click(dialog["cancel_button"]);
    });
    display().run();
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
        QAccessibleInterface* list = find(activeTree(), QAccessible::List, "Available:");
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
        EXPECT_EQ(activeTree()->focusChild(), list->child(static_cast<int>(current - 1)));
        click(Runtime::instance().activeForm()["cancel_button"]);
    });
    display().run();
}

// The command buttons and image buttons never take the focus, so a keyboard cannot reach them
// but in keyboard mode; a reader presses them through their action, as a click would, and a
// disabled one offers none.
TEST_F(AccessibilityTest, AReaderPressesTheButtonsThatTheKeyboardCannotReach) {
    const auto press = [](QAccessibleInterface* button) {
        ASSERT_NE(button, nullptr);
        QAccessibleActionInterface* action = button->actionInterface();
        ASSERT_NE(action, nullptr) << text(button->text(QAccessible::Name));
        ASSERT_EQ(action->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
        action->doAction(QAccessibleActionInterface::pressAction());
    };
    Form demo = openDemo();
    String selected;
    then([&] {
        press(find(QAccessible::queryAccessibleInterface(window(demo)), QAccessible::Button,
                   "Press for qx_selectTitledItems Demo"));
    });
    then([&] {
        EXPECT_EQ(Runtime::instance().activeForm().name(), "Multiple_List_Selection_Dialog");
        QAccessibleInterface* remove = find(activeTree(), QAccessible::Button, "Remove");
        ASSERT_NE(remove, nullptr);
        EXPECT_TRUE(remove->actionInterface()->actionNames().isEmpty());
        press(find(activeTree(), QAccessible::Button, "Select All"));
    });
    then([&] {
        const UIObject list = Runtime::instance().activeForm()["Selected.theList"];
        EXPECT_EQ(list.listCount(), 21);
        for (LongInt i = 1; i <= list.listCount(); ++i) selected.append(i > 1 ? ", " : "").append(view::listItem(list, i));
        press(find(activeTree(), QAccessible::Button, "OK"));
    });
    display().run();
    EXPECT_EQ(demo["Selection"].value(), selected);
}

// Items read while nobody listens are not followed through the changes that come before a reader
// does; read again, each row shows its true item all the same.
TEST_F(AccessibilityTest, ItemsReadWhileNobodyListensShowTheirRowsTrueItemsLater) {
    Form demo = openDemo();
    then([&] { click(demo["#BUTTON4"]); });
    then([&] {
        QAccessibleInterface* list = find(activeTree(), QAccessible::List, "Available:");
        ASSERT_EQ(itemNames(list), numbers());
        Form dialog = Runtime::instance().activeForm();
        click(dialog, pixelsOf(dialog["Available.theList"]).topLeft() + QPoint(20, 50));
    });
    then([&] { click(Runtime::instance().activeForm()["Add_Button"]); });
    then([&] {
        Form dialog = Runtime::instance().activeForm();
        QAccessibleInterface* list = find(activeTree(), QAccessible::List, "Available:");
        EXPECT_EQ(itemNames(list), qx::testsupport::itemsOf(dialog["Available.theList"]));
        startListening();
        EXPECT_EQ(itemNames(list), qx::testsupport::itemsOf(dialog["Available.theList"]));
        click(dialog["cancel_button"]);
    });
    display().run();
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
    const std::vector<std::string> told = toldOfObjects();
    ASSERT_FALSE(told.empty());
    EXPECT_EQ(told.front().rfind("Selected ListItem", 0), 0u) << ::testing::PrintToString(told);
}

}  // namespace
}  // namespace qxtest
