// Forms: built from a design (the ordered object table of the form), opened by path or from a
// definition compiled into a program, waited on modally, and closed.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "qx/object.hpp"

namespace qx {

// The window around a form's page.
enum class WindowFrame {
    Dialog,      // a title bar only: no control menu, no minimise or maximise, no sizing border
    MainWindow,  // a title bar with control menu, minimise and maximise; no sizing border
};

// One row of a form's object table. Rows stand in design order, each container before what it
// contains; design order is drawing order and, unless the design says otherwise, tab order.
struct DesignRow {
    ObjectClass cls = ObjectClass::Box;
    std::string name;    // blank: the automatic name "#" + class in capitals + creation number
    std::string inside;  // the container, by name: the latest row of that name so far; blank = the form
    Rect rect;           // relative to the container
    bool focus = false;  // can hold the input focus
    bool visible = true;
    String value;        // a Text's caption, a Field's value
    Look look;
    // What the object does, for a screen reader, where the object shows it only in pictures
    // (an image button's "Add"). Objects with captions are named by their captions.
    String accessibleName;
    // In keyboard mode (Runtime::keyboardMode) only: the object takes the focus as well; Alt
    // with this letter or digit pushes the button (0 for none); and the button is the form's
    // default one, which Enter pushes wherever the focus is, but on another push button.
    bool keyboardFocus = false;
    char shortcut = 0;
    bool defaultButton = false;
};

// A row of the given class, name, container and place, with the default look; callers set the
// look of their design on the result.
DesignRow designRow(ObjectClass cls, std::string name, std::string inside, Rect rect, bool focus = false,
                    String value = {});

struct FormDesign {
    std::string name;  // the form object's name; blank gives the automatic "#FORM1"
    String title;      // the window title as designed
    WindowFrame frame = WindowFrame::Dialog;
    std::vector<DesignRow> rows;  // the first row is the page
    // The tab stops by name, in the order Tab visits them, where that is not design order; stops
    // not named here follow in design order.
    std::vector<std::string> tabOrder;
};

// What a form module or a program provides: the design, and the code that attaches the form's
// handlers and methods to the objects built from it (before any `open` event runs).
struct FormDefinition {
    FormDesign (*design)() = nullptr;
    void (*attach)(UIObject form) = nullptr;
};

// How many waits may run one inside another: a handler of a form that is waited on opens a form
// and waits on it, and so on. Each wait runs the display's event loop on the stack, so without a
// limit a user who keeps opening one more dialog from the last one ends the program in a stack
// overflow. While this many run, no form opens and a wait on a form that is open already returns
// a blank at once.
inline constexpr int kMaxNestedWaits = 64;

// A handle on an open form. Copies refer to the same form; the runtime owns it.
class Form {
public:
    Form() = default;
    explicit Form(UIObject root) : root_(std::move(root)) {}

    // Opens the form named by a path ":Alias:Name". Fails (and leaves nothing open) when the
    // alias or the file is unknown, the file is not a form module, the form closes itself while
    // it opens, or kMaxNestedWaits waits run.
    OpenResult open(std::string_view path);
    // Opens a form whose definition is compiled into the program.
    OpenResult open(const FormDefinition& definition);

    bool isOpen() const;
    UIObject root() const { return root_; }
    std::string name() const;
    UIObject find(std::string_view path) const { return root_.find(path); }
    UIObject operator[](std::string_view path) const { return find(path); }
    // Every object of the form but the form itself, in design order (the order of the rows of
    // its design, which is also drawing order); none once the form has closed.
    std::vector<UIObject> objects() const;
    // The objects that Tab visits, in the order it visits them: those that can hold the focus
    // now (a list field, not the list object inside it) and are visible.
    std::vector<UIObject> tabStops() const;
    // The button that Enter pushes in keyboard mode, while it is shown; else an invalid handle.
    UIObject defaultButton() const;

    String title() const;
    void setTitle(String title);
    WindowFrame frame() const;
    Rect pageRect() const;

    // Runs the display's modal loop until the form calls formReturn, which gives that string,
    // or until its window is closed by other means, the form closes or the application quits,
    // which give a blank. A blank at once while kMaxNestedWaits waits run.
    String wait();
    void formReturn(String value);
    // Closing twice, or a form that already closed itself, does no harm.
    void close();

    // Form methods, such as the one-list dialog's setSmooth.
    Value call(std::string_view method, const std::vector<Value>& args = {}) {
        return root_.call(method, args);
    }

    // The object that holds the focus (innermost), and the push button held down, if any.
    UIObject focusObject() const;
    UIObject pressedObject() const;
    // True while `wait` runs on this form.
    bool isWaiting() const;
    // True when the form's last wait ended, blank, because the application began to quit
    // (input::applicationQuit) before the form returned a value.
    bool waitEndedByQuit() const;

    friend bool operator==(const Form& a, const Form& b) { return a.root_ == b.root_; }

private:
    UIObject root_;
};

}  // namespace qx
