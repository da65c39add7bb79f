// What the Qt display tells assistive technology (a screen reader, through Qt's accessibility
// layer and AT-SPI): the objects a form window draws, as accessible interfaces, and events for
// what changes. The window paints every object itself, so Qt would otherwise see one empty
// widget.
//
// How objects show, by class (in design order; hidden objects are left out):
//
//   Object                         Role          Name                       Children
//   the form (its window)          Dialog/Window the window title           the page
//   Page                           Pane          -                          its objects
//   Group                          Grouping      -                          its objects
//   Field holding a List           List          its label's caption        the items
//     an item                      ListItem      the item's text            -
//   other Field                    EditableText  -  (value: the field's)    -
//   Button                         Button        its captions               -
//   Box with a pushButton handler  Button        the design's accessibleName -
//   other Box                      (left out; its objects take its place)
//   Text                           StaticText    its caption                -
//   Bitmap                         (left out: the pictures are faces of buttons)
//
// A Text that shares a Group with exactly one list field is that list's label (Label and
// Labelled relations). An image button whose `enabled` variable is FALSE is disabled. Buttons
// offer the press action, which clicks them; a disabled one offers none.
#pragma once

#include <QAccessible>
#include <QAccessibleWidget>
#include <functional>
#include <memory>
#include <vector>

#include "qx/form.hpp"

class QWidget;

namespace qx::qt {

class FormWindow;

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
    // The interface of item `index` (from 0) of a list field.
    QAccessibleInterface* itemOf(const UIObject& field, int index);
    // The interface a reader takes for the focus: the current item of a focused list field, or
    // the focused object; null when nothing holds the focus.
    QAccessibleInterface* focusInterface();

    // Tells Qt's accessibility layer what changed since the last call: list items, current
    // items, buttons' enabled state, and the focus. Does nothing while no reader listens.
    void update();

    // How the form's objects show, by the table above.
    static std::vector<UIObject> shownChildren(const UIObject& o);
    static QAccessibleInterface* parentOf(AccessibleForm& tree, const UIObject& o);

private:
    struct Snapshot;
    void takeSnapshot(const UIObject& o, Snapshot& s) const;
    void dropItemsFrom(const UIObject& field, std::size_t count);

    FormWindow& window_;
    struct Entry {
        UIObject object;
        QAccessible::Id id;
        std::vector<QAccessible::Id> items;  // list fields: the items' interfaces made so far
    };
    std::vector<Entry> entries_;
    std::unique_ptr<Snapshot> last_;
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
