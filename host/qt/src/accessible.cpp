// The form windows' accessible interfaces and the events that keep a screen reader up to date.
// Objects and list items have no QObject of their own, so their interfaces are registered with
// Qt's accessibility cache, which hands them ids for the bus, and are deleted with the window, or
// an item's when its item goes.
#include "accessible.hpp"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QWindow>
#include <algorithm>
#include <limits>
#include <tuple>

#include "internal.hpp"
#include "qx/runtime.hpp"

namespace qx::qt {

namespace {

enum class Shows { Not, Through, Itself };

UIObject listOf(const UIObject& field) {
    for (std::size_t i = 0; i < field.childCount(); ++i)
        if (field.child(i).objectClass() == ObjectClass::List) return field.child(i);
    return {};
}

bool isListField(const UIObject& o) { return o.objectClass() == ObjectClass::Field && listOf(o).isValid(); }

bool isButton(const UIObject& o) { return o.objectClass() == ObjectClass::Button || isImageButton(o); }

Shows showsAs(const UIObject& o) {
    if (!o.visible()) return Shows::Not;
    switch (o.objectClass()) {
        case ObjectClass::Bitmap: return Shows::Not;
        // A list object shows as its field; one outside a field shows as itself.
        case ObjectClass::List: return o.container().objectClass() == ObjectClass::Field ? Shows::Not : Shows::Itself;
        case ObjectClass::Box: return isImageButton(o) ? Shows::Itself : Shows::Through;
        default: return Shows::Itself;
    }
}

// The object whose items a list interface shows: the field's list object, or the list itself.
UIObject itemsOf(const UIObject& o) { return o.objectClass() == ObjectClass::List ? o : listOf(o); }

bool showsItems(const UIObject& o) { return o.objectClass() == ObjectClass::List || isListField(o); }

QString trimmed(const String& s) { return qstring(s).trimmed(); }

// A push button's captions, in design order.
QString captionsOf(const UIObject& o) {
    QStringList parts;
    for (std::size_t i = 0; i < o.childCount(); ++i) {
        const UIObject c = o.child(i);
        if (!c.visible()) continue;
        if (c.objectClass() == ObjectClass::Text && !trimmed(c.value()).isEmpty()) parts << trimmed(c.value());
        if (const QString inner = captionsOf(c); !inner.isEmpty()) parts << inner;
    }
    return parts.join(QLatin1Char(' '));
}

// The label of a list field: the one Text beside it in a Group that holds no other list field.
UIObject labelOf(const UIObject& field) {
    const UIObject group = field.container();
    if (group.objectClass() != ObjectClass::Group) return {};
    UIObject label;
    int fields = 0;
    for (std::size_t i = 0; i < group.childCount(); ++i) {
        const UIObject c = group.child(i);
        if (showsItems(c)) ++fields;
        if (c.objectClass() == ObjectClass::Text && c.visible()) {
            if (label) return {};
            label = c;
        }
    }
    return fields == 1 ? label : UIObject();
}

UIObject labelledBy(const UIObject& text) {
    const UIObject group = text.container();
    if (text.objectClass() != ObjectClass::Text || group.objectClass() != ObjectClass::Group) return {};
    for (std::size_t i = 0; i < group.childCount(); ++i) {
        const UIObject c = group.child(i);
        if (showsItems(c) && labelOf(c) == text) return c;
    }
    return {};
}

// The button whose caption a Text is, or an invalid handle.
UIObject buttonOfCaption(const UIObject& text) {
    for (UIObject c = text.container(); c && c.objectClass() != ObjectClass::Form; c = c.container())
        if (isButton(c)) return c;
    return {};
}

bool isDisabled(const UIObject& o) {
    const Value v = o.var("enabled");
    return std::holds_alternative<bool>(v) && !std::get<bool>(v);
}

bool isActiveForm(const Form& form) { return Runtime::instance().activeForm() == form; }

// The screen rectangle of an object's pixels in the window.
QRect screenRect(const FormWindow& w, const UIObject& o) {
    const QRect r = pixelRect(w.look().scale, o.pagePosition(), o.rect());
    return QRect(w.mapToGlobal(r.topLeft()), r.size());
}

QAccessible::Role roleOf(const UIObject& o) {
    switch (o.objectClass()) {
        case ObjectClass::Page: return QAccessible::Pane;
        case ObjectClass::Group: return QAccessible::Grouping;
        case ObjectClass::Field: return isListField(o) ? QAccessible::List : QAccessible::EditableText;
        case ObjectClass::List: return QAccessible::List;
        case ObjectClass::Button:
        case ObjectClass::Box: return QAccessible::Button;
        case ObjectClass::Text: return QAccessible::StaticText;
        default: return QAccessible::NoRole;
    }
}

bool inside(const UIObject& o, const UIObject& container) {
    for (UIObject c = o; c; c = c.container())
        if (c == container) return true;
    return false;
}

// Where a child stands in reading order (accessible.hpp): first what the keyboard visits, in
// the order it visits it, then the rest by place.
struct ReadingPlace {
    int visited;  // the place in the keyboard's order, or the largest int
    int beforeIt;  // 0 for a list's caption, which comes just before its list, else 1
    LongInt top, left;
    friend bool operator<(const ReadingPlace& a, const ReadingPlace& b) {
        return std::tie(a.visited, a.beforeIt, a.top, a.left) < std::tie(b.visited, b.beforeIt, b.top, b.left);
    }
};

// The form's tab stops in the order Tab visits them, starting from the one nearest the top left.
std::vector<UIObject> keyboardOrder(const Form& form) {
    std::vector<UIObject> stops = form.tabStops();
    const auto place = [](const UIObject& o) { return std::make_pair(o.pagePosition().y(), o.pagePosition().x()); };
    const auto first = std::min_element(stops.begin(), stops.end(),
                                        [&](const UIObject& a, const UIObject& b) { return place(a) < place(b); });
    std::rotate(stops.begin(), first, stops.end());
    return stops;
}

ReadingPlace readingPlace(const UIObject& c, const std::vector<UIObject>& order) {
    const Point at = c.pagePosition();
    const UIObject labelled = c.objectClass() == ObjectClass::Text ? labelledBy(c) : UIObject();
    const UIObject visitedAs = labelled ? labelled : c;
    for (std::size_t i = 0; i < order.size(); ++i)
        if (inside(order[i], visitedAs)) return {static_cast<int>(i), labelled ? 0 : 1, at.y(), at.x()};
    return {std::numeric_limits<int>::max(), 1, at.y(), at.x()};
}

QString announcementText(const String& s) { return qstring(s).trimmed(); }

// Whether row `row` (from 0) of a list object shows the text.
bool holds(const UIObject& list, LongInt row, const std::string& text) {
    return row >= 0 && row < list.listCount() && view::listItem(list, row + 1) == text;
}

}  // namespace

// One item of a list field. It stands for the item, not for a row: AccessibleForm::update moves
// it to the item's new row when items come or go before it, and deletes it when its item goes.
class ItemInterface final : public QAccessibleInterface, public QAccessibleTableCellInterface {
public:
    ItemInterface(AccessibleForm& tree, UIObject field, int row, std::string text)
        : tree_(tree), field_(std::move(field)), row_(row), text_(std::move(text)) {}

    int row() const { return row_; }
    const std::string& itemText() const { return text_; }
    void moveTo(int row) { row_ = row; }

    bool isValid() const override { return field_.isValid() && row_ < itemsOf(field_).listCount(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return tree_.window().windowHandle(); }
    QAccessibleInterface* parent() const override { return tree_.interfaceOf(field_); }
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QAccessible::Role role() const override { return QAccessible::ListItem; }
    // The item's own text, which is the text at its row for as long as the item lives.
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) return qstring(text_);
        if (t == QAccessible::Description) return tree_.descriptionOf(this);
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override {
        const UIObject list = itemsOf(field_);
        const LongInt row = row_ - view::listTopRow(list);
        if (!inView()) return {};
        const Point at = list.pagePosition();
        const QRect r = pixelRect(tree_.window().look().scale, Point(at.x(), at.y() + row * kListItemHeight),
                                  Rect{0, 0, list.rect().width, kListItemHeight});
        return QRect(tree_.window().mapToGlobal(r.topLeft()), r.size());
    }

    QAccessible::State state() const override {
        QAccessible::State s;
        s.selectable = true;
        s.focusable = true;
        s.selected = isSelected();
        s.focused = tree_.isFocused(this);
        s.offscreen = !inView();
        return s;
    }

    void* interface_cast(QAccessible::InterfaceType t) override {
        return t == QAccessible::TableCellInterface ? static_cast<QAccessibleTableCellInterface*>(this) : nullptr;
    }
    bool isSelected() const override { return isValid() && itemsOf(field_).listSelection() == row_ + 1; }
    QList<QAccessibleInterface*> columnHeaderCells() const override { return {}; }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return 0; }
    int rowIndex() const override { return row_; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return parent(); }

private:
    bool inView() const {
        const UIObject list = itemsOf(field_);
        const LongInt row = row_ - view::listTopRow(list);
        return row >= 0 && row < view::listVisibleRows(list);
    }

    AccessibleForm& tree_;
    UIObject field_;
    int row_;
    std::string text_;  // the text the item was found with, by which it is found again
};

// What the tree keeps of a list field: the items' interfaces that a reader has been shown, in
// the order of their rows, and the count and the current item as last told.
struct AccessibleForm::List {
    UIObject field;
    std::vector<ItemInterface*> items;
    LongInt count = 0;
    ItemInterface* current = nullptr;
};

namespace {

// A list field, or a list object outside a field: a list of its items, which it offers as a
// table of one column.
class ListInterface final : public QAccessibleInterface, public QAccessibleTableInterface {
public:
    ListInterface(AccessibleForm& tree, UIObject o) : tree_(tree), o_(std::move(o)) {}

    bool isValid() const override { return o_.isValid(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return tree_.window().windowHandle(); }
    QAccessibleInterface* parent() const override { return AccessibleForm::parentOf(tree_, o_); }
    int childCount() const override { return static_cast<int>(itemsOf(o_).listCount()); }
    QAccessibleInterface* child(int index) const override { return tree_.itemOf(o_, index); }
    int indexOfChild(const QAccessibleInterface* child) const override {
        // An item knows its place, which spares making the interfaces of all items before it.
        if (const auto* item = dynamic_cast<const ItemInterface*>(child))
            return item->parent() == this && item->isValid() ? item->row() : -1;
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        // Only the rows in view can be under a point.
        const UIObject list = itemsOf(o_);
        const QRect r = screenRect(tree_.window(), list);
        if (!r.contains(x, y)) return nullptr;
        const FormWindow& w = tree_.window();
        const LongInt twips = w.look().scale.twipsAt(y - w.mapToGlobal(QPoint()).y()) - list.pagePosition().y();
        const LongInt row = twips / kListItemHeight;
        const LongInt index = view::listTopRow(list) + row;
        return index < list.listCount() ? tree_.itemOf(o_, static_cast<int>(index)) : nullptr;
    }
    QAccessibleInterface* focusChild() const override { return nullptr; }

    QAccessible::Role role() const override { return QAccessible::List; }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Description) return tree_.descriptionOf(this);
        if (t != QAccessible::Name) return {};
        if (!o_.accessibleName().empty()) return qstring(o_.accessibleName());
        if (const UIObject label = labelOf(o_)) return trimmed(label.value());
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override { return screenRect(tree_.window(), o_); }
    QAccessible::State state() const override {
        QAccessible::State s;
        s.focusable = o_.canFocus();
        s.focused = tree_.isFocused(this);
        return s;
    }
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(QAccessible::Relation match) const override {
        QList<QPair<QAccessibleInterface*, QAccessible::Relation>> out;
        if (match & QAccessible::Label)
            if (const UIObject label = labelOf(o_)) out.append({tree_.interfaceOf(label), QAccessible::Label});
        return out;
    }

    void* interface_cast(QAccessible::InterfaceType t) override {
        return t == QAccessible::TableInterface ? static_cast<QAccessibleTableInterface*>(this) : nullptr;
    }
    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override { return column == 0 ? child(row) : nullptr; }
    int selectedCellCount() const override { return currentRow() < 0 ? 0 : 1; }
    QList<QAccessibleInterface*> selectedCells() const override {
        if (currentRow() < 0) return {};
        return {child(currentRow())};
    }
    QString columnDescription(int) const override { return {}; }
    QString rowDescription(int) const override { return {}; }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return selectedCellCount(); }
    int columnCount() const override { return 1; }
    int rowCount() const override { return childCount(); }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override {
        if (currentRow() < 0) return {};
        return {currentRow()};
    }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int row) const override { return row >= 0 && row == currentRow(); }
    // The current item is the user's to choose: a reader reads it and does not set it.
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent*) override {}

private:
    int currentRow() const { return static_cast<int>(itemsOf(o_).listSelection()) - 1; }

    AccessibleForm& tree_;
    UIObject o_;
};

// One object of a form that is not a list. Buttons can be pressed by assistive technology, as by
// a click; a field that shows a value offers it as read-only text.
class ObjectInterface final : public QAccessibleInterface,
                              public QAccessibleActionInterface,
                              public QAccessibleTextInterface {
public:
    ObjectInterface(AccessibleForm& tree, UIObject o) : tree_(tree), o_(std::move(o)) {}

    bool isValid() const override { return o_.isValid(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return tree_.window().windowHandle(); }
    QAccessibleInterface* parent() const override { return AccessibleForm::parentOf(tree_, o_); }

    int childCount() const override { return static_cast<int>(AccessibleForm::shownChildren(o_).size()); }
    QAccessibleInterface* child(int index) const override {
        const std::vector<UIObject> shown = AccessibleForm::shownChildren(o_);
        if (index < 0 || index >= static_cast<int>(shown.size())) return nullptr;
        return tree_.interfaceOf(shown[static_cast<std::size_t>(index)]);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        const std::vector<UIObject> shown = AccessibleForm::shownChildren(o_);
        for (std::size_t i = 0; i < shown.size(); ++i)
            if (tree_.interfaceOf(shown[i]) == child) return static_cast<int>(i);
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        for (int i = 0; i < childCount(); ++i)
            if (QAccessibleInterface* c = child(i); c->rect().contains(x, y)) return c;
        return nullptr;
    }
    QAccessibleInterface* focusChild() const override { return nullptr; }

    QAccessible::Role role() const override { return roleOf(o_); }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value && isTextField()) return qstring(o_.value());
        if (t == QAccessible::Description) return tree_.descriptionOf(this);
        if (t != QAccessible::Name) return {};
        if (!o_.accessibleName().empty()) return qstring(o_.accessibleName());
        switch (o_.objectClass()) {
            case ObjectClass::Button: return captionsOf(o_);
            case ObjectClass::Text: return trimmed(o_.value());
            default: return {};
        }
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override { return screenRect(tree_.window(), o_); }

    QAccessible::State state() const override {
        QAccessible::State s;
        s.focusable = o_.canFocus();
        s.focused = tree_.isFocused(this);
        s.disabled = isDisabled(o_);
        s.readOnly = o_.objectClass() == ObjectClass::Text || isTextField();
        // The button that Enter pushes, which it does in keyboard mode only.
        s.defaultButton = Runtime::instance().keyboardMode() && o_.form().defaultButton() == o_;
        return s;
    }

    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::ActionInterface && role() == QAccessible::Button) return static_cast<QAccessibleActionInterface*>(this);
        if (t == QAccessible::TextInterface && isTextField()) return static_cast<QAccessibleTextInterface*>(this);
        return nullptr;
    }
    QStringList actionNames() const override {
        if (role() != QAccessible::Button || isDisabled(o_)) return {};
        return {pressAction()};
    }
    void doAction(const QString& name) override {
        if (name == pressAction() && !actionNames().isEmpty()) tree_.window().clickObject(o_);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(
        QAccessible::Relation match) const override {
        QList<QPair<QAccessibleInterface*, QAccessible::Relation>> out;
        if (o_.objectClass() == ObjectClass::Text && (match & QAccessible::Labelled))
            if (const UIObject field = labelledBy(o_)) out.append({tree_.interfaceOf(field), QAccessible::Labelled});
        return out;
    }

    // The field's value as read-only text, with no caret and no selection.
    void selection(int, int* startOffset, int* endOffset) const override { *startOffset = *endOffset = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int startOffset, int endOffset) const override {
        const QString all = qstring(o_.value());
        if (startOffset < 0 || endOffset > all.size() || startOffset > endOffset) return {};
        return all.mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return static_cast<int>(qstring(o_.value()).size()); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int* startOffset, int* endOffset) const override {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }

private:
    bool isTextField() const { return o_.objectClass() == ObjectClass::Field && !isListField(o_); }

    AccessibleForm& tree_;
    UIObject o_;
};

// The window of a form: a dialog, or a main window, named by its title or, where the title is
// blank (the plain launchers' dialogs), by its form's name.
class WindowInterface final : public QAccessibleWidget {
public:
    explicit WindowInterface(FormWindow* w)
        : QAccessibleWidget(w, w->form().frame() == WindowFrame::Dialog ? QAccessible::Dialog : QAccessible::Window) {}

    FormWindow* formWindow() const { return static_cast<FormWindow*>(widget()); }
    int childCount() const override { return static_cast<int>(AccessibleForm::shownChildren(root()).size()); }
    QAccessibleInterface* child(int index) const override {
        const std::vector<UIObject> shown = AccessibleForm::shownChildren(root());
        if (index < 0 || index >= static_cast<int>(shown.size())) return nullptr;
        return formWindow()->accessible().interfaceOf(shown[static_cast<std::size_t>(index)]);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        for (int i = 0; i < childCount(); ++i)
            if (this->child(i) == child) return i;
        return -1;
    }
    QAccessibleInterface* focusChild() const override { return formWindow()->accessible().focusInterface(); }
    QString text(QAccessible::Text t) const override {
        if (t != QAccessible::Name) return QAccessibleWidget::text(t);
        const Form& form = formWindow()->form();
        if (const QString title = trimmed(form.title()); !title.isEmpty()) return title;
        return qstring(form.name()).replace(QLatin1Char('_'), QLatin1Char(' ')).trimmed();
    }
    // The window holds the focus only through the object inside it that is focused.
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.focused = false;
        return s;
    }

private:
    UIObject root() const { return formWindow()->form().root(); }
};

// A reference to an object on the bus, AT-SPI's (so): the application's bus name and the path.
struct BusReference {
    QString service;
    QDBusObjectPath path;
};

QDBusArgument& operator<<(QDBusArgument& a, const BusReference& r) {
    a.beginStructure();
    a << r.service << r.path;
    a.endStructure();
    return a;
}

const QDBusArgument& operator>>(const QDBusArgument& a, BusReference& r) {
    a.beginStructure();
    a >> r.service >> r.path;
    a.endStructure();
    return a;
}

}  // namespace

}  // namespace qx::qt

Q_DECLARE_METATYPE(qx::qt::BusReference)

namespace qx::qt {

namespace {

BusListener busListener = nullptr;

// Qt's own bridge talks to the accessibility bus through the connection it names "a11y"; a
// signal sent there comes from the application as the bridge's own do.
QDBusConnection accessibilityBus() { return QDBusConnection(QStringLiteral("a11y")); }

// The bus path of an interface, as Qt's bridge makes it.
QString busPath(QAccessibleInterface* i) {
    return QStringLiteral("/org/a11y/atspi/accessible/") + QString::number(QAccessible::uniqueId(i));
}

// Sends an AT-SPI object event as libatspi takes it (siiv(so)): its kind and detail, two
// numbers, the value, and the application.
void sendToBus(const BusEvent& e) {
    if (busListener) return busListener(e);
    QDBusConnection bus = accessibilityBus();
    if (!bus.isConnected()) return;
    static const QMetaType registered = qDBusRegisterMetaType<BusReference>();
    (void)registered;
    const QString service = bus.baseService();
    const bool children = e.kind != BusEvent::Kind::DescriptionChanged;
    QDBusMessage signal = QDBusMessage::createSignal(busPath(e.object), QStringLiteral("org.a11y.atspi.Event.Object"),
                                                     children ? QStringLiteral("ChildrenChanged") : QStringLiteral("PropertyChange"));
    const BusReference application{service, QDBusObjectPath(QStringLiteral("/org/a11y/atspi/accessible/root"))};
    if (children) {
        const BusReference child{service, QDBusObjectPath(busPath(e.child))};
        signal << (e.kind == BusEvent::Kind::ChildAdded ? QStringLiteral("add") : QStringLiteral("remove")) << e.index
               << 0 << QVariant::fromValue(QDBusVariant(QVariant::fromValue(child)));
    } else {
        signal << QStringLiteral("accessible-description") << 0 << 0 << QVariant::fromValue(QDBusVariant(e.text));
    }
    signal << QVariant::fromValue(application);
    bus.send(signal);
}

void childAdded(QAccessibleInterface* list, int index, QAccessibleInterface* child) {
    sendToBus({BusEvent::Kind::ChildAdded, list, index, child, {}});
}

void childRemoved(QAccessibleInterface* list, int index, QAccessibleInterface* child) {
    sendToBus({BusEvent::Kind::ChildRemoved, list, index, child, {}});
}

void tellQt(QAccessibleInterface* i, QAccessible::Event type) {
    QAccessibleEvent e(i, type);
    QAccessible::updateAccessibility(&e);
}

}  // namespace

void installBusListener(BusListener listener) { busListener = listener; }

AccessibleForm::AccessibleForm(FormWindow& window) : window_(window) {}

AccessibleForm::~AccessibleForm() {
    for (const auto& l : lists_)
        for (ItemInterface* item : l->items) QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(item));
    for (const Entry& e : entries_) QAccessible::deleteAccessibleInterface(e.id);
}

QAccessibleInterface* AccessibleForm::windowInterface() const { return QAccessible::queryAccessibleInterface(&window_); }

std::vector<UIObject> AccessibleForm::shownChildren(const UIObject& o) {
    std::vector<UIObject> out;
    if (showsItems(o) || isButton(o)) return out;
    for (std::size_t i = 0; i < o.childCount(); ++i) {
        const UIObject c = o.child(i);
        switch (showsAs(c)) {
            case Shows::Not: break;
            case Shows::Itself: out.push_back(c); break;
            case Shows::Through: {
                std::vector<UIObject> inner = shownChildren(c);
                out.insert(out.end(), inner.begin(), inner.end());
                break;
            }
        }
    }
    if (out.size() < 2) return out;
    const std::vector<UIObject> order = keyboardOrder(o.form());
    std::vector<std::pair<ReadingPlace, UIObject>> placed;
    for (const UIObject& c : out) placed.emplace_back(readingPlace(c, order), c);
    std::stable_sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = placed[i].second;
    return out;
}

QAccessibleInterface* AccessibleForm::parentOf(AccessibleForm& tree, const UIObject& o) {
    UIObject p = o.container();
    while (p && p.objectClass() != ObjectClass::Form && showsAs(p) != Shows::Itself) p = p.container();
    if (!p || p.objectClass() == ObjectClass::Form) return tree.windowInterface();
    return tree.interfaceOf(p);
}

QAccessibleInterface* AccessibleForm::interfaceOf(const UIObject& o) {
    if (!o) return nullptr;
    for (const Entry& e : entries_)
        if (e.object == o) return QAccessible::accessibleInterface(e.id);
    QAccessibleInterface* iface = nullptr;
    if (showsItems(o))
        iface = new ListInterface(*this, o);
    else
        iface = new ObjectInterface(*this, o);
    entries_.push_back({o, QAccessible::registerAccessibleInterface(iface)});
    return iface;
}

AccessibleForm::List* AccessibleForm::listOf(const UIObject& field) {
    for (const auto& l : lists_)
        if (l->field == field) return l.get();
    return nullptr;
}

AccessibleForm::List& AccessibleForm::listState(const UIObject& field) {
    if (List* l = listOf(field)) return *l;
    auto l = std::make_unique<List>();
    l->field = field;
    l->count = itemsOf(field).listCount();
    lists_.push_back(std::move(l));
    return *lists_.back();
}

QAccessibleInterface* AccessibleForm::itemOf(const UIObject& field, int row) {
    const UIObject list = itemsOf(field);
    if (row < 0 || row >= list.listCount()) return nullptr;
    interfaceOf(field);
    List& l = listState(field);
    const auto at = std::lower_bound(l.items.begin(), l.items.end(), row,
                                     [](const ItemInterface* i, int r) { return i->row() < r; });
    if (at != l.items.end() && (*at)->row() == row) {
        // While no reader is told of changes, an item shown earlier may have gone from its row.
        if (holds(list, row, (*at)->itemText())) return *at;
        ItemInterface* stale = *at;
        l.items.erase(at);
        dropItems(l, {stale});
        return itemOf(field, row);
    }
    auto* item = new ItemInterface(*this, field, row, std::string(view::listItem(list, row + 1)));
    QAccessible::registerAccessibleInterface(item);
    l.items.insert(at, item);
    return item;
}

QAccessibleInterface* AccessibleForm::focusInterface() {
    UIObject focused = window_.form().focusObject();
    if (!focused) return nullptr;
    UIObject shown = focused;
    if (focused.objectClass() == ObjectClass::List && showsAs(focused) == Shows::Not) shown = focused.container();
    if (focused.objectClass() == ObjectClass::List && focused.listSelection() > 0)
        return itemOf(shown, static_cast<int>(focused.listSelection() - 1));
    return interfaceOf(shown);
}

bool AccessibleForm::isFocused(const QAccessibleInterface* i) {
    return isActiveForm(window_.form()) && i && focusInterface() == i;
}

QString AccessibleForm::descriptionOf(const QAccessibleInterface* i) const {
    return described_ != 0 && QAccessible::accessibleInterface(described_) == i ? description_ : QString();
}

void AccessibleForm::dropItems(List& l, const std::vector<ItemInterface*>& items) {
    for (ItemInterface* item : items) {
        if (l.current == item) l.current = nullptr;
        const QAccessible::Id id = QAccessible::uniqueId(item);
        if (focus_ == id) focus_ = 0;
        if (described_ == id) described_ = 0;
        QAccessible::deleteAccessibleInterface(id);
    }
}

// Where the items a reader was shown are now, in one list whose items changed (accessible.hpp):
// each is found again by its text, at its row or, where one item came or went, at the next one.
// The others went; where one item came, it came after the items that kept their rows and before
// those that moved down a row.
AccessibleForm::Found AccessibleForm::findItems(List& l) {
    const UIObject list = itemsOf(l.field);
    Found f;
    f.count = list.listCount();
    f.grew = f.count - l.count;
    f.after = -1;
    f.before = f.count;
    std::vector<ItemInterface*> kept;
    for (ItemInterface* item : l.items) {
        const int row = item->row();
        if (holds(list, row, item->itemText())) {
            f.after = std::max<LongInt>(f.after, row);
        } else if ((f.grew == 1 || f.grew == -1) && holds(list, row + f.grew, item->itemText())) {
            item->moveTo(static_cast<int>(row + f.grew));
            f.before = std::min<LongInt>(f.before, row + f.grew);
        } else {
            f.went.push_back({item, row});
            continue;
        }
        // Two items found at one row (equal texts side by side): the second is the one that went.
        if (!kept.empty() && kept.back()->row() >= item->row()) {
            f.went.push_back({item, row});
            continue;
        }
        kept.push_back(item);
    }
    l.items = std::move(kept);
    return f;
}

// Tells what changed in one list: the item that went is removed at its row, one that came is
// added at its row where the text it came with is known (`gone`: the texts of the items that went
// from the form's lists in the same change, as a move takes one from a list to another), and any
// other change is told as the whole list changed, in one event.
void AccessibleForm::tellItems(List& l, const Found& f, std::vector<std::string>& gone) {
    const UIObject list = itemsOf(l.field);
    QAccessibleInterface* listInterface = interfaceOf(l.field);
    if (f.grew == -1 && f.went.size() <= 1) {
        // A reader that was never shown the item that went has nothing to forget.
        if (!f.went.empty()) childRemoved(listInterface, f.went.front().row, f.went.front().item);
    } else if (f.grew == 1 && f.went.empty()) {
        LongInt at = -1;
        for (auto text = gone.begin(); text != gone.end() && at < 0; ++text) {
            // Lists kept in order find it by halving; any other is searched from the start.
            const LongInt first = f.after + 1, last = f.before - 1;
            LongInt lo = first, hi = last + 1;
            while (lo < hi) {
                const LongInt mid = lo + (hi - lo) / 2;
                if (view::listItem(list, mid + 1) < *text) lo = mid + 1;
                else hi = mid;
            }
            if (!holds(list, lo, *text))
                for (lo = first; lo <= last && !holds(list, lo, *text); ++lo) {}
            if (holds(list, lo, *text)) {
                at = lo;
                gone.erase(text);
            }
        }
        if (at >= 0) childAdded(listInterface, static_cast<int>(at), itemOf(l.field, static_cast<int>(at)));
        else if (f.count > 0) childAdded(listInterface, -1, itemOf(l.field, 0));
    } else if (f.grew != 0 || !f.went.empty()) {
        if (f.count > 0) childAdded(listInterface, -1, itemOf(l.field, 0));
        else if (!f.went.empty()) childRemoved(listInterface, -1, f.went.front().item);
    }
    std::vector<ItemInterface*> went;
    for (const Went& w : f.went) went.push_back(w.item);
    dropItems(l, went);
    l.count = f.count;
}

// The current item of a list: the one that loses it is told it is no longer selected, then the
// new one that it is.
void AccessibleForm::tellCurrent(List& l) {
    const LongInt selection = itemsOf(l.field).listSelection();
    auto* current = selection > 0 ? static_cast<ItemInterface*>(itemOf(l.field, static_cast<int>(selection - 1))) : nullptr;
    if (current == l.current) return;
    if (l.current) tellQt(l.current, QAccessible::SelectionRemove);
    if (current) tellQt(current, QAccessible::Selection);
    l.current = current;
}

void AccessibleForm::update() {
    const Form& form = window_.form();
    if (!QAccessible::isActive() || !form.isOpen()) {
        // Whatever happened meanwhile, a reader that comes later starts from the form as it is.
        told_ = false;
        return;
    }
    const bool active = isActiveForm(form);
    if (!told_) {
        // The ground that later changes are told against: what a reader reads now is the form as
        // it is, so only the lists' counts and the states below need keeping, and the items shown
        // to a reader before, while nothing was told, only where they still hold their texts.
        for (const auto& l : lists_) {
            std::vector<ItemInterface*> stale;
            for (ItemInterface* item : l->items)
                if (!holds(itemsOf(l->field), item->row(), item->itemText())) stale.push_back(item);
            l->items.erase(std::remove_if(l->items.begin(), l->items.end(),
                                          [&](ItemInterface* i) { return std::find(stale.begin(), stale.end(), i) != stale.end(); }),
                           l->items.end());
            dropItems(*l, stale);
        }
        disabled_.clear();
        values_.clear();
        for (const UIObject& o : form.objects()) {
            if (isButton(o)) disabled_.emplace_back(o, isDisabled(o));
            if (o.objectClass() == ObjectClass::Field && !isListField(o)) values_.emplace_back(o, o.value());
            if (isListField(o)) {
                List& l = listState(o);
                l.count = itemsOf(o).listCount();
                const LongInt selection = itemsOf(o).listSelection();
                l.current = selection > 0 ? static_cast<ItemInterface*>(itemOf(o, static_cast<int>(selection - 1))) : nullptr;
            }
        }
        QAccessibleInterface* focus = focusInterface();
        focus_ = focus ? QAccessible::uniqueId(focus) : 0;
        told_ = true;
        wasActive_ = active;
        view::noteSeen(form);
        return;
    }

    // What changed since the last update, by the runtime's record as its observer reads it, which
    // no paint in between takes anything from: the lists whose items changed, the captions. Every
    // list's current item is held to the one told, and every field's value and button's state.
    std::vector<UIObject> changed;
    for (view::Change& c : view::changes(form, view::Reader::Observer)) changed.push_back(std::move(c.object));
    view::noteSeen(form);
    const auto hasChanged = [&](const UIObject& o) { return std::find(changed.begin(), changed.end(), o) != changed.end(); };
    std::vector<std::pair<List*, Found>> found;
    std::vector<std::string> gone;
    for (const auto& l : lists_) {
        if (!l->field.isValid() || !hasChanged(itemsOf(l->field))) continue;
        found.emplace_back(l.get(), findItems(*l));
        for (const Went& w : found.back().second.went) gone.push_back(w.item->itemText());
    }
    for (auto& [l, f] : found) tellItems(*l, f, gone);
    for (const auto& l : lists_)
        if (l->field.isValid()) tellCurrent(*l);

    for (auto& [button, disabled] : disabled_) {
        if (!button.isValid() || isDisabled(button) == disabled) continue;
        disabled = !disabled;
        QAccessible::State which;
        which.disabled = true;
        QAccessibleStateChangeEvent e(interfaceOf(button), which);
        QAccessible::updateAccessibility(&e);
    }
    for (auto& [field, value] : values_) {
        if (!field.isValid() || field.value() == value) continue;
        QAccessibleTextUpdateEvent e(interfaceOf(field), 0, qstring(value), qstring(field.value()));
        QAccessible::updateAccessibility(&e);
        value = field.value();
    }
    for (const UIObject& o : changed) {
        if (o.objectClass() != ObjectClass::Text || !o.visible()) continue;
        // A caption names its button or its list.
        if (const UIObject button = buttonOfCaption(o)) tellQt(interfaceOf(button), QAccessible::NameChanged);
        else if (const UIObject field = labelledBy(o)) tellQt(interfaceOf(field), QAccessible::NameChanged);
        tellQt(interfaceOf(o), QAccessible::NameChanged);
    }

    // The focus, last, so that a reader reads it in the lists as they are now. A form that comes
    // back to the top tells its focus again.
    QAccessibleInterface* focus = active ? focusInterface() : nullptr;
    const QAccessible::Id focusId = focus ? QAccessible::uniqueId(focus) : 0;
    const bool newFocus = focus && (focusId != focus_ || !wasActive_);
    if (!announcement_.empty() && focus) {
        // An announcement is the description of the object that has the focus after the action,
        // which a reader speaks with it. Where the focus did not move, it hears the description
        // change instead.
        described_ = focusId;
        description_ = announcementText(announcement_);
        if (!newFocus) sendToBus({BusEvent::Kind::DescriptionChanged, focus, -1, nullptr, description_});
    } else if (newFocus) {
        described_ = 0;
    }
    announcement_.clear();
    if (newFocus) tellQt(focus, QAccessible::Focus);
    if (focus) focus_ = focusId;
    wasActive_ = active;
}

void AccessibleForm::tellFocusAgain() {
    if (!QAccessible::isActive() || !told_ || !isActiveForm(window_.form())) return;
    if (QAccessibleInterface* focus = focusInterface()) tellQt(focus, QAccessible::Focus);
}

QAccessibleInterface* accessibleFactory(const QString&, QObject* object) {
    if (auto* w = dynamic_cast<FormWindow*>(object)) return new WindowInterface(w);
    return nullptr;
}

}  // namespace qx::qt
