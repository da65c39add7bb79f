// What the Qt display tells assistive technology (a screen reader, through Qt's accessibility
// layer and AT-SPI): the objects a form window draws, as accessible interfaces, and events for
// what changes. The window paints every object itself, so Qt would otherwise see one empty
// widget.
//
// How objects show, by class (hidden objects are left out):
//
//   Object                         Role          Name                        Children
//   the form (its window)          Dialog/Window its title, or its form's name the page
//   Page                           Pane          -                           its objects
//   Group                          Grouping      -                           its objects
//   Field holding a List           List          its label's caption         the items
//     an item                      ListItem      the item's text             -
//   other Field                    EditableText  the design's name (text: its value)
//   Button                         Button        its captions                -
//   Box with a pushButton handler  Button        the design's accessibleName -
//   other Box                      (left out; its objects take its place)
//   Text                           StaticText    its caption                 -
//   Bitmap                         (left out: the pictures are faces of buttons)
//
// Children stand in reading order: those that the keyboard visits, in the order Tab visits them
// from the one nearest the top left, a list's caption just before it; then the rest, top to
// bottom and left to right. A Text that shares a Group with exactly one list field is that list's
// label (Label and Labelled relations). An image button whose `enabled` variable is FALSE is
// disabled. Buttons offer the press action, which clicks them; a disabled one offers none. A list
// offers the table interface, its items the table cell interface, as Qt's own list views do, so
// that AT-SPI tells its clients to read the items afresh rather than keep them. In keyboard mode
// the form's default button says so. Exactly one object is focused: in the active form, the
// current item of the focused list, or the focused object itself.
//
// An item's interface belongs to the item, not to its row: after a change of the list, each
// item that a reader has been shown is found again by its text, at its row or, when one item came
// or went, at the next one; the others are gone, and their interfaces with them.
#pragma once

#include <QAccessible>
#include <QAccessibleWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "qx/form.hpp"

class QWidget;

namespace qx::qt {

class FormWindow;
class ItemInterface;

// The events the display sends to the AT-SPI bus itself, past Qt's bridge: Qt 6.4 sends a
// list's children events with the child count where the index belongs, or with a signature that
// libatspi refuses, and a description's change with the object where its text belongs. A child
// added or removed at its index, or, with index -1, a list that changed as a whole; a new
// description and its text. Tests listen to them here.
struct BusEvent {
    enum class Kind { ChildAdded, ChildRemoved, DescriptionChanged };
    Kind kind = Kind::ChildAdded;
    QAccessibleInterface* object = nullptr;  // the list, or the object described
    int index = -1;
    QAccessibleInterface* child = nullptr;
    QString text;
};
using BusListener = void (*)(const BusEvent&);
// While a listener is installed it hears every event instead of the bus; null uninstalls it.
void installBusListener(BusListener listener);

class AccessibleForm {
public:
    explicit AccessibleForm(FormWindow& window);
    ~AccessibleForm();
    AccessibleForm(const AccessibleForm&) = delete;
    AccessibleForm& operator=(const AccessibleForm&) = delete;

    FormWindow& window() const { return window_; }
    QAccessibleInterface* windowInterface() const;
    // The interface of an object that shows, made on first use and kept while the form is open.
    QAccessibleInterface* interfaceOf(const UIObject& o);
    // The interface of the item at row `row` (from 0) of a list field.
    QAccessibleInterface* itemOf(const UIObject& field, int row);
    // The interface that holds the focus, whether or not its form is the active one: the current
    // item of a focused list field, or the focused object; null when nothing holds the focus.
    QAccessibleInterface* focusInterface();
    // Whether this interface is the one object that a reader is told is focused.
    bool isFocused(const QAccessibleInterface* i);
    // What a reader is told an object is for, besides its name: the last announcement, while the
    // focus stays where it was told.
    QString descriptionOf(const QAccessibleInterface* i) const;

    // Tells Qt's accessibility layer what changed since the last call: list items, current
    // items, buttons' enabled state, values, captions and the focus, read from the runtime's
    // record as its observer (view::Reader::Observer), whatever the paints took from it
    // meanwhile. Does nothing while no reader listens, and then leaves the record as it is.
    void update();
    // An announcement of the form's (qx::announce), told with the next update.
    void announce(const String& text) { announcement_ = text; }
    // The window became the active one: the focus in it is told again.
    void tellFocusAgain();

    // The objects that show inside o, in reading order.
    static std::vector<UIObject> shownChildren(const UIObject& o);
    static QAccessibleInterface* parentOf(AccessibleForm& tree, const UIObject& o);

private:
    struct List;
    struct Went {
        ItemInterface* item;
        int row;  // where it stood
    };
    // What became of the items shown to a reader in one list whose items changed.
    struct Found {
        LongInt count = 0, grew = 0;
        LongInt after = -1, before = 0;  // the rows between which one item that came lies
        std::vector<Went> went;
    };
    List* listOf(const UIObject& field);
    List& listState(const UIObject& field);
    Found findItems(List& l);
    void tellItems(List& l, const Found& f, std::vector<std::string>& gone);
    void tellCurrent(List& l);
    void dropItems(List& l, const std::vector<ItemInterface*>& items);

    FormWindow& window_;
    struct Entry {
        UIObject object;
        QAccessible::Id id;
    };
    std::vector<Entry> entries_;
    std::vector<std::unique_ptr<List>> lists_;
    // What was last told: nothing until a reader listens.
    bool told_ = false;
    bool wasActive_ = false;
    QAccessible::Id focus_ = 0;
    std::vector<std::pair<UIObject, bool>> disabled_;  // the buttons
    std::vector<std::pair<UIObject, String>> values_;  // the fields that are not lists
    String announcement_;
    QAccessible::Id described_ = 0;
    QString description_;
};

// Calls back when a reader starts listening, so that the windows take the ground that the first
// change after it is told against.
class ReaderWatch final : public QAccessible::ActivationObserver {
public:
    explicit ReaderWatch(std::function<void()> started) : started_(std::move(started)) {
        QAccessible::installActivationObserver(this);
    }
    ~ReaderWatch() override { QAccessible::removeActivationObserver(this); }
    ReaderWatch(const ReaderWatch&) = delete;
    ReaderWatch& operator=(const ReaderWatch&) = delete;
    void accessibilityActiveChanged(bool active) override {
        if (active) started_();
    }

private:
    std::function<void()> started_;
};

// Hands Qt the interface of a form window. Installed once by the display.
QAccessibleInterface* accessibleFactory(const QString& className, QObject* object);

}  // namespace qx::qt
