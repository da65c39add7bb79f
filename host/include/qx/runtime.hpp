// The runtime: one per process, shared by the program and every module it loads. Programs set
// it up (a display, the alias table); forms and libraries use the free functions below.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "qx/form.hpp"
#include "qx/values.hpp"

namespace qx {

class Display;

// How the displays draw forms. The design's look, the default, is each form as its design has it:
// its colours, fonts and pictures at the design's scale. The platform look draws every form with
// the desktop's style, palette and fonts (a terminal's own colours), with the design's geometry
// scaled as a whole so that its text fits, and shows the focus wherever it is.
enum class DisplayLook { Design, Platform };

// Holds repainting back (TRUE) or lets it resume (FALSE), painting what changed once. The calls
// are not counted: one FALSE ends any number of TRUEs.
void delayScreenUpdates(bool hold);
void setMouseShape(MouseShape shape);
// Modal message boxes; each returns when the user has dismissed it.
void msgInfo(const String& title, const String& text);
void msgStop(const String& title, const String& text);
// Tells a screen reader's user what an action of the form did where the screen shows it only as
// a change of its lists ("Moved 3 to Selected"). Nothing shows on the screen.
void announce(const Form& form, const String& text);

// How the runtime reaches module files, behind an interface so that tests can make it fail.
class ModuleLoader {
public:
    virtual ~ModuleLoader() = default;
    // Returns an opaque handle, or null with `error` set.
    virtual void* load(const std::filesystem::path& file, std::string& error) = 0;
    virtual void* symbol(void* handle, const char* name) = 0;
    virtual void unload(void* handle) = 0;
};

class Runtime {
public:
    static Runtime& instance();

    // The display that shows forms and runs modal loops (qx/display.hpp). The runtime keeps it
    // until replaced. The thread that sets a display up (this or setNoDisplay) is the one that
    // runs the forms from then on.
    void setDisplay(std::unique_ptr<Display> display);
    Display& display();
    // Takes the display away where none can be shown: forms then show nowhere, and a wait ends
    // at once with a blank value. The first such wait says `why` on standard error.
    void setNoDisplay(std::string why);
    // Why forms cannot be shown (the reason setNoDisplay was given), or blank while a display
    // can show them.
    std::string noDisplayReason() const;

    // Forms, libraries and the display run on one thread, the one that set the display up (a Qt
    // application's GUI thread), and nothing of the runtime may be used from another: its handles
    // count their references without atomics. So its entry points look at the calling thread
    // first. From another thread, opening a form or a library fails, a form's wait gives blank,
    // a form's close, title and return, message boxes, the mouse pointer, held-back repainting,
    // input and closeAll do nothing, and the library's routines give FALSE or blank, each saying
    // so on standard error. Before any display is set up, every thread passes.
    bool onFormThread() const;
    // The check of an entry point: true on the forms' thread; elsewhere false, once it has said on
    // standard error that `call` did nothing, with `why` (when given) set to the reason.
    bool checkFormThread(std::string_view call, std::string* why = nullptr) const;

    // Aliases map a name (without regard to case) to a folder of modules.
    void setAlias(std::string name, std::filesystem::path folder);
    void removeAlias(std::string_view name);
    // The folder that holds the toolkit's own modules, next to the runtime library itself.
    static std::filesystem::path defaultModuleFolder();

    void setModuleLoader(std::unique_ptr<ModuleLoader> loader);  // null restores the real one

    // The user's time, by which type-ahead in a list tells a pause from a word being typed. A
    // scripted user brings its own clock, so that a script's pauses are exact and a run does
    // not depend on how fast the machine is. Null restores the system's steady clock.
    using Clock = std::function<std::chrono::milliseconds()>;
    void setClock(Clock clock);
    std::chrono::milliseconds now() const;

    // Keyboard mode lets a keyboard alone finish every dialog: Tab and Shift+Tab visit every
    // object that takes the focus, Enter and Space push the focused button, Enter elsewhere
    // pushes the form's default button, Escape leaves a dialog from anywhere, Alt with a
    // command's letter pushes it, the lists have a move key that screen readers leave alone,
    // and the displays show the focus and the shortcuts. It is off by default, so that the
    // forms' own key behaviour holds as designed, and on as soon as one of these asks for it:
    // the application (setKeyboardMode), the user, through the environment variable QX_KEYBOARD
    // set to 1, on, yes or true when the runtime starts, or a screen reader that is running,
    // which a display that can tell reports with setScreenReaderRunning. Forms read it when it
    // matters, so a change takes effect at once, and every open form is painted again.
    void setKeyboardMode(bool on);
    bool keyboardMode() const;
    void setScreenReaderRunning(bool running);
    bool screenReaderRunning() const;

    // The look of the forms (DisplayLook). The application chooses it with setLook; the user's
    // choice wins over the application's: the environment variable QX_LOOK set to design or
    // platform (in any case) when the runtime starts, or a program's --look option, which calls
    // setUserLook (nothing lets go of the user's choice). Every open form is painted again in the
    // new look: the focus shows on every object that holds it in the platform look, as it does in
    // keyboard mode.
    void setLook(DisplayLook look);
    void setUserLook(std::optional<DisplayLook> look);
    DisplayLook look() const;

    // Code of the program that runs as each wait begins, once the code that opened the form has
    // filled it and before the display's loop runs: a program that reaches a dialog only through
    // a launcher adjusts it there (qxpick sets the captions of its buttons and the current item).
    // Null removes it.
    using WaitStarting = std::function<void(Form)>;
    void setWaitStarting(WaitStarting hook);

    // Open forms, oldest first; the last one is the active (topmost) form.
    std::vector<Form> openForms() const;
    Form activeForm() const;
    std::size_t loadedModuleCount() const;
    std::size_t openLibraryCount() const;
    MouseShape mouseShape() const;
    bool updatesHeld() const;

    // Closes every open form, newest first, and releases what they held. Programs call this
    // before they exit.
    void closeAll();

private:
    Runtime();
};

}  // namespace qx
