// The terminal display: every open form drawn in character cells on the controlling terminal
// (/dev/tty), never on standard output, so a program's results can still be piped. Forms are laid
// out from their designs (src/layout.hpp), stacked as boxes with their titles, message boxes
// centred over them. Keys and xterm mouse reports become qx::input calls at the page points the
// cells stand for, so a form behaves here as under the other displays. The scripted user drives
// it through the bytes a terminal would send (TerminalDriver).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "qx/display.hpp"
#include "qx/script/driver.hpp"
#include "qx/script/turns.hpp"

namespace qx::terminal {

class TerminalDisplay final : public Display {
public:
    using NextAction = std::function<bool()>;
    using MessageShown = std::function<void(const script::MessageRecord&)>;

    // Takes over the terminal; `error` says why not when ok() is false afterwards. The terminal
    // is given back as it was when the display goes, and on every way out of the process that
    // can still run code: exit, a fatal signal, a crash.
    explicit TerminalDisplay(std::string& error);
    ~TerminalDisplay() override;
    TerminalDisplay(const TerminalDisplay&) = delete;
    TerminalDisplay& operator=(const TerminalDisplay&) = delete;
    bool ok() const;

    void setUser(NextAction next);
    void setMessageShown(MessageShown shown);
    script::Turns& turns();

    // What the display saw: the latest, at least script::kRecordsKept of each.
    const std::vector<script::MessageRecord>& messages() const;
    const std::vector<bool>& delayCalls() const;
    const std::vector<MouseShape>& mouseShapes() const;

    // Input as the terminal sent it, handled as if it had just been read at `millis` (the clock
    // that tells double clicks from two clicks).
    void feed(const std::string& bytes, std::int64_t millis);
    // The cell (on the whole screen) that shows a page point of a form, for the scripted user.
    bool screenCellOf(const Form& form, Point p, int& col, int& row) const;
    bool messageBoxOpen() const;
    // The cell of the OK button of the message box on top.
    bool messageButtonCell(int& col, int& row) const;
    // The window's close request, as a window manager sends it.
    void closeRequest(Form form);
    // The text of one form's window on the screen, one line a row.
    std::vector<std::string> formText(const Form& form) const;

    // Display
    void formOpened(Form form) override;
    void formClosing(Form form) override;
    void titleChanged(Form form) override;
    void repaintNeeded(Form form) override;
    void mouseShapeChanged(MouseShape shape) override;
    void screenUpdatesDelayed(bool hold) override;
    void messageBox(MessageKind kind, const String& title, const String& text) override;
    void runModal(Form waitingOn, const std::function<bool()>& done) override;
    // Its loops look at what they wait for after every event, and nothing else runs meanwhile.
    void waitMayEnd() override {}
    // The program's top-level loop: until no form is open, or the scripted user has run out.
    void run() override;
    // Writes the text of the form's window, one line a row of cells, since a terminal has no
    // pixels to save.
    bool takePicture(Form form, const std::string& file, std::string& error) override;

    struct Core;

private:
    std::unique_ptr<Core> core_;
};

// Performs the scripted user's actions as the bytes a terminal sends for them: keys as xterm
// encodes them, clicks as SGR mouse reports at the cell that shows the point.
class TerminalDriver final : public script::InputDriver {
public:
    explicit TerminalDriver(TerminalDisplay& display) : display_(display) {}
    void attach(std::function<bool()> next, std::function<void(const script::MessageRecord&)> shown) override;
    void press(Form form, Point p, bool doubleClick) override;
    void release(Form form, Point p) override;
    void key(Form form, const std::string& vChar, Modifiers m) override;
    void text(Form form, const std::string& typed) override;
    void close(Form form) override { display_.closeRequest(form); }
    void scroll(UIObject list, input::Scroll by, LongInt n) override;
    bool messageBoxOpen() override { return display_.messageBoxOpen(); }
    bool dismiss() override;

private:
    TerminalDisplay& display_;
    std::int64_t millis_ = 0;
};

}  // namespace qx::terminal
