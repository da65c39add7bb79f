// The form windows' accessible interfaces and the events that keep a screen reader up to date.
// Objects and list items have no QObject of their own, so their interfaces are registered with
// Qt's accessibility cache, which hands them ids for the bus, and are deleted with the window.
#include "accessible.hpp"

#include <QWindow>
#include <algorithm>

#include "internal.hpp"

namespace qx::qt {

namespace {

enum class Shows { Not, Through, Itself };

UIObject listOf(const UIObject& field) {
    for (std::size_t i = 0; i < field.childCount(); ++i)
        if (field.child(i).objectClass() == ObjectClass::List) return field.child(i);
    return {};
}

bool isListField(const UIObject& o) { return o.objectClass() == ObjectClass::Field && listOf(o).isValid(); }

// A box that reacts to being pushed is an image button.
bool isImageButton(const UIObject& o) {
    return o.objectClass() == ObjectClass::Box && o.hasHandler("pushButton");
}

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

bool isDisabled(const UIObject& o) {
    const Value v = o.var("enabled");
    return std::holds_alternative<bool>(v) && !std::get<bool>(v);
}

// The screen rectangle of an object's pixels in the window.
QRect screenRect(const FormWindow& w, const UIObject& o) {
    const QRect r = pixelRect(o.pagePosition(), o.rect());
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

// One item of a list field, by position; its name is whatever item stands there now.
class ItemInterface final : public QAccessibleInterface {
public:
    ItemInterface(AccessibleForm& tree, UIObject field, int index)
        : tree_(tree), field_(std::move(field)), index_(index) {}

    bool isValid() const override { return field_.isValid() && index_ < itemsOf(field_).listCount(); }
    int index() const { return index_; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return tree_.window().windowHandle(); }
    QAccessibleInterface* parent() const override { return tree_.interfaceOf(field_); }
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QString text(QAccessible::Text t) const override {
        if (t != QAccessible::Name || !isValid()) return {};
        return qstring(view::listItem(itemsOf(field_), index_ + 1));
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override {
        const UIObject list = itemsOf(field_);
        const LongInt row = index_ - view::listTopRow(list);
        if (!inView()) return {};
        const Point at = list.pagePosition();
        const QRect r = pixelRect(Point(at.x(), at.y() + row * kListItemHeight), Rect{0, 0, list.rect().width, kListItemHeight});
        return QRect(tree_.window().mapToGlobal(r.topLeft()), r.size());
    }

    QAccessible::State state() const override {
        QAccessible::State s;
        const UIObject list = itemsOf(field_);
        s.selectable = true;
        s.focusable = true;
        s.selected = list.listSelection() == index_ + 1;
        s.focused = s.selected && list.form().focusObject() == list;
        s.offscreen = !inView();
        return s;
    }

private:
    bool inView() const {
        const UIObject list = itemsOf(field_);
        const LongInt row = index_ - view::listTopRow(list);
        return row >= 0 && row < view::listVisibleRows(list);
    }

    AccessibleForm& tree_;
    UIObject field_;
    int index_;
};

// One object of a form. Buttons can be pressed by assistive technology, as by a click.
class ObjectInterface final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    ObjectInterface(AccessibleForm& tree, UIObject o) : tree_(tree), o_(std::move(o)) {}

    bool isValid() const override { return o_.isValid(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return tree_.window().windowHandle(); }
    QAccessibleInterface* parent() const override { return AccessibleForm::parentOf(tree_, o_); }

    int childCount() const override {
        if (showsItems(o_)) return static_cast<int>(itemsOf(o_).listCount());
        return static_cast<int>(AccessibleForm::shownChildren(o_).size());
    }
    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= childCount()) return nullptr;
        if (showsItems(o_)) return tree_.itemOf(o_, index);
        return tree_.interfaceOf(AccessibleForm::shownChildren(o_)[static_cast<std::size_t>(index)]);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        // An item knows its place, which spares making the interfaces of all items before it.
        if (const auto* item = dynamic_cast<const ItemInterface*>(child))
            return item->parent() == this ? item->index() : -1;
        for (int i = 0; i < childCount(); ++i)
            if (this->child(i) == child) return i;
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        if (showsItems(o_)) {
            // Only the rows in view can be under a point.
            const UIObject list = itemsOf(o_);
            const QRect r = screenRect(tree_.window(), list);
            if (!r.contains(x, y)) return nullptr;
            const LongInt row = (y - r.top()) * kTwipsPerPixel / kListItemHeight;
            const LongInt index = view::listTopRow(list) + row;
            return index < list.listCount() ? tree_.itemOf(o_, static_cast<int>(index)) : nullptr;
        }
        for (int i = 0; i < childCount(); ++i)
            if (QAccessibleInterface* c = child(i); c->rect().contains(x, y)) return c;
        return nullptr;
    }
    QAccessibleInterface* focusChild() const override { return nullptr; }

    QAccessible::Role role() const override { return roleOf(o_); }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value && o_.objectClass() == ObjectClass::Field && !isListField(o_))
            return qstring(o_.value());
        if (t != QAccessible::Name) return {};
        if (!o_.accessibleName().empty()) return qstring(o_.accessibleName());
        switch (o_.objectClass()) {
            case ObjectClass::Button: return captionsOf(o_);
            case ObjectClass::Text: return trimmed(o_.value());
            case ObjectClass::Field:
                if (const UIObject label = labelOf(o_)) return trimmed(label.value());
                return {};
            default: return {};
        }
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override { return screenRect(tree_.window(), o_); }

    QAccessible::State state() const override {
        QAccessible::State s;
        const UIObject focused = o_.form().focusObject();
        s.focusable = o_.canFocus();
        s.focused = focused && (focused == o_ || (showsItems(o_) && focused == itemsOf(o_)));
        s.disabled = isDisabled(o_);
        s.readOnly = o_.objectClass() == ObjectClass::Text ||
                     (o_.objectClass() == ObjectClass::Field && !isListField(o_));
        return s;
    }

    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::ActionInterface && role() == QAccessible::Button) return static_cast<QAccessibleActionInterface*>(this);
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
        if (showsItems(o_) && (match & QAccessible::Label))
            if (const UIObject label = labelOf(o_)) out.append({tree_.interfaceOf(label), QAccessible::Label});
        if (o_.objectClass() == ObjectClass::Text && (match & QAccessible::Labelled))
            if (const UIObject field = labelledBy(o_)) out.append({tree_.interfaceOf(field), QAccessible::Labelled});
        return out;
    }

private:
    AccessibleForm& tree_;
    UIObject o_;
};

// The window of a form: a dialog, or a main window, titled as the form.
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
        if (t == QAccessible::Name) return trimmed(formWindow()->form().title());
        return QAccessibleWidget::text(t);
    }

private:
    UIObject root() const { return formWindow()->form().root(); }
};

}  // namespace

// What was last told, to tell only what changed.
struct AccessibleForm::Snapshot {
    struct List {
        UIObject field;
        std::vector<String> items;
        LongInt selection = 0;
    };
    std::vector<List> lists;
    std::vector<std::pair<UIObject, bool>> disabled;  // the buttons
    QAccessibleInterface* focus = nullptr;
    QString focusName;  // items are interfaces by position: another item may stand there now
};

AccessibleForm::AccessibleForm(FormWindow& window) : window_(window) {}

AccessibleForm::~AccessibleForm() {
    for (const Entry& e : entries_) {
        for (QAccessible::Id item : e.items) QAccessible::deleteAccessibleInterface(item);
        QAccessible::deleteAccessibleInterface(e.id);
    }
}

QAccessibleInterface* AccessibleForm::windowInterface() const { return QAccessible::queryAccessibleInterface(&window_); }

std::vector<UIObject> AccessibleForm::shownChildren(const UIObject& o) {
    std::vector<UIObject> out;
    if (showsItems(o) || o.objectClass() == ObjectClass::Button || isImageButton(o)) return out;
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
    auto* iface = new ObjectInterface(*this, o);
    entries_.push_back({o, QAccessible::registerAccessibleInterface(iface), {}});
    return iface;
}

QAccessibleInterface* AccessibleForm::itemOf(const UIObject& field, int index) {
    if (index < 0 || index >= itemsOf(field).listCount()) return nullptr;
    interfaceOf(field);
    auto entry = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.object == field; });
    std::vector<QAccessible::Id>& items = entry->items;
    const std::size_t at = static_cast<std::size_t>(index);
    if (items.size() <= at) items.resize(at + 1, 0);
    if (items[at] == 0) items[at] = QAccessible::registerAccessibleInterface(new ItemInterface(*this, field, index));
    return QAccessible::accessibleInterface(items[at]);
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

void AccessibleForm::dropItemsFrom(const UIObject& field, std::size_t count) {
    for (Entry& e : entries_) {
        if (!(e.object == field) || e.items.size() <= count) continue;
        for (std::size_t i = count; i < e.items.size(); ++i)
            if (e.items[i]) QAccessible::deleteAccessibleInterface(e.items[i]);
        e.items.resize(count);
    }
}

void AccessibleForm::takeSnapshot(const UIObject& o, Snapshot& s) const {
    if (showsItems(o)) {
        const UIObject list = itemsOf(o);
        Snapshot::List l{o, {}, list.listSelection()};
        l.items.reserve(static_cast<std::size_t>(list.listCount()));
        for (LongInt i = 1; i <= list.listCount(); ++i) l.items.emplace_back(view::listItem(list, i));
        s.lists.push_back(std::move(l));
        return;
    }
    if (o.objectClass() == ObjectClass::Button || isImageButton(o)) {
        s.disabled.emplace_back(o, isDisabled(o));
        return;
    }
    for (const UIObject& c : shownChildren(o)) takeSnapshot(c, s);
}

void AccessibleForm::update() {
    if (!QAccessible::isActive() || !window_.form().isOpen()) {
        // Whatever happened meanwhile, a reader that comes later starts from the form as it is.
        last_.reset();
        return;
    }
    auto now = std::make_unique<Snapshot>();
    takeSnapshot(window_.form().root(), *now);
    now->focus = focusInterface();
    if (now->focus) now->focusName = now->focus->text(QAccessible::Name);
    if (!last_) {
        last_ = std::move(now);
        return;
    }
    // In design order, the lists first, so that the focus and the current item are told in the
    // lists as they are now. A move announces the item that arrived, in the list it went to.
    for (std::size_t i = 0; i < now->lists.size() && i < last_->lists.size(); ++i) {
        const Snapshot::List& before = last_->lists[i];
        const Snapshot::List& after = now->lists[i];
        if (after.items != before.items) {
            dropItemsFrom(after.field, after.items.size());
            QAccessibleEvent changed(interfaceOf(after.field), QAccessible::ObjectReorder);
            QAccessible::updateAccessibility(&changed);
            if (after.items.size() == before.items.size() + 1) {
                const auto at = std::mismatch(before.items.begin(), before.items.end(), after.items.begin());
                QAccessibleEvent arrived(itemOf(after.field, static_cast<int>(at.second - after.items.begin())),
                                         QAccessible::ObjectCreated);
                QAccessible::updateAccessibility(&arrived);
            }
        }
        const auto currentText = [](const Snapshot::List& l) {
            return l.selection > 0 ? l.items[static_cast<std::size_t>(l.selection - 1)] : String();
        };
        if (after.selection > 0 && (after.selection != before.selection || currentText(after) != currentText(before))) {
            QAccessibleEvent current(itemOf(after.field, static_cast<int>(after.selection - 1)), QAccessible::Selection);
            QAccessible::updateAccessibility(&current);
        }
    }
    for (std::size_t i = 0; i < now->disabled.size() && i < last_->disabled.size(); ++i) {
        if (now->disabled[i].second == last_->disabled[i].second) continue;
        QAccessible::State changed;
        changed.disabled = true;
        QAccessibleStateChangeEvent e(interfaceOf(now->disabled[i].first), changed);
        QAccessible::updateAccessibility(&e);
    }
    if (now->focus && (now->focus != last_->focus || now->focusName != last_->focusName)) {
        QAccessibleEvent focus(now->focus, QAccessible::Focus);
        QAccessible::updateAccessibility(&focus);
    }
    last_ = std::move(now);
}

QAccessibleInterface* accessibleFactory(const QString&, QObject* object) {
    if (auto* w = dynamic_cast<FormWindow*>(object)) return new WindowInterface(w);
    return nullptr;
}

}  // namespace qx::qt
