// The terminal display: the forms on the screen, the nested loops of waits and message boxes,
// and the scripted user's turns. Everything runs on the one thread: each loop reads what the
// terminal sent, hands it to the runtime, paints what changed, and then lets the scripted user
// act or waits for the terminal. A stopped script (script::Stop) unwinds through the loops like
// any exception, out to the program's main, and the terminal is restored on the way.
#include <algorithm>
#include <cstdint>
#include <deque>
#include <fstream>

#include "grid.hpp"
#include "keys.hpp"
#include "layout.hpp"
#include "paint.hpp"
#include "qx/display.hpp"
#include "qx/input.hpp"
#include "qx/keys.hpp"
#include "qx/runtime.hpp"
#include "qx/script/stop.hpp"
#include "qx/terminal.hpp"
#include "text.hpp"
#include "tty.hpp"

namespace qx::terminal {

namespace {

// The smallest terminal the forms are laid out for: a smaller one shows part of that layout at a
// time, in a view that follows the focus.
constexpr int kLayoutCols = 80, kLayoutRows = 24;
// Two presses on one cell this close together make a double click.
constexpr std::int64_t kDoubleClickMillis = 400;
// How long an Escape waits for the rest of a sequence before it counts as the Escape key.
constexpr int kEscapeMillis = 30;

struct Shown {
    Form form;
    FormLayout layout;
    // One row of each of its lists shows: the form can be used.
    bool fits = false;
    // The least the terminal must be for that.
    int needCols = 0, needRows = 0;
    CellRect box;  // the window: a border with the title in it around the view of the page
    // The page cell at the view's top left corner, where the terminal is smaller than the page.
    int scrollCol = 0, scrollRow = 0;
    // What the view last followed: the object that held the focus and its current item.
    UIObject followed;
    LongInt followedItem = -1;

    CellRect view() const { return {box.col + 1, box.row + 1, std::max(0, box.cols - 2), std::max(0, box.rows - 2)}; }
    // The screen cell of the page's top left cell.
    int pageCol() const { return box.col + 1 - scrollCol; }
    int pageRow() const { return box.row + 1 - scrollRow; }
};

struct MessageBox {
    MessageKind kind;
    String title, text;
    bool dismissed = false;
    CellRect box, button;
};

struct Pending {
    TermEvent event;
    std::int64_t millis;
};

}  // namespace

struct TerminalDisplay::Core {
    Tty tty;
    bool open = false;
    Grid grid;
    std::vector<Shown> forms;  // oldest first, as the runtime lists them
    std::vector<MessageBox> boxes;
    std::vector<Form> dirty;
    bool repaintAll = true;  // the layout changed: every form paints again
    bool uncovered = false;  // something over the forms went: the screen is drawn again
    script::Turns turns;
    script::Records records;
    std::string bytes;  // read but not yet whole
    std::deque<Pending> events;
    MouseShape shape = MouseShape::MouseArrow;

    // The press in progress: on a form's page, on a scroll bar, or on a message box's button.
    Form pressForm;
    bool pressOnBar = false;
    bool pressOnButton = false;
    // The list whose scroll bar's thumb is held, and the row of the thumb that was pressed.
    UIObject dragList;
    int dragGrab = 0;
    std::int64_t lastPressMillis = -kDoubleClickMillis * 2;
    int lastPressCol = -1, lastPressRow = -1;

    Shown* shownOf(const Form& f) {
        for (Shown& s : forms)
            if (s.form == f) return &s;
        return nullptr;
    }
    MessageBox* topBox() {
        for (auto it = boxes.rbegin(); it != boxes.rend(); ++it)
            if (!it->dismissed) return &*it;
        return nullptr;
    }

    void layOut(Shown& s) {
        const int cols = tty.cols(), rows = tty.rows();
        // Never laid out smaller than for the smallest terminal the forms are made for, so that a
        // smaller terminal shows the same layout, part of it at a time.
        s.layout.build(s.form, std::max(cols, kLayoutCols) - 2, std::max(rows, kLayoutRows) - 2);
        const int w = std::min(s.layout.cols() + 2, cols), h = std::min(s.layout.rows() + 2, rows);
        s.box = {std::max(0, (cols - w) / 2), std::max(0, (rows - h) / 2), w, h};
        // A list shows a row between its field's borders.
        int widest = 1;
        bool lists = false;
        for (const UIObject& o : s.form.objects())
            if (o.objectClass() == ObjectClass::List) {
                widest = std::max(widest, s.layout.cellsOf(o).cols + 2);
                lists = true;
            }
        s.needCols = std::min(widest, s.layout.cols()) + 2;
        s.needRows = (lists ? 3 : 1) + 2;
        s.fits = cols >= s.needCols && rows >= s.needRows;
        s.followed = UIObject();
        s.followedItem = -1;
        scrollBy(s, 0, 0);
    }

    // Scrolls the view of a page by cells, kept within the page.
    static void scrollBy(Shown& s, int cols, int rows) {
        const CellRect v = s.view();
        s.scrollCol = std::clamp(s.scrollCol + cols, 0, std::max(0, s.layout.cols() - v.cols));
        s.scrollRow = std::clamp(s.scrollRow + rows, 0, std::max(0, s.layout.rows() - v.rows));
    }

    // Where the view is smaller than the page, it follows the focus: the object that holds it, or
    // of a list taller than the view the current item's row, comes into view whenever it or the
    // current item changes, by as little scrolling as shows it.
    static void follow(Shown& s) {
        const UIObject focus = s.form.focusObject();
        const LongInt item = focus.isValid() ? focus.listSelection() : 0;
        if (focus == s.followed && item == s.followedItem) return;
        s.followed = focus;
        s.followedItem = item;
        if (!focus.isValid()) return;
        const CellRect v = s.view();
        CellRect r = s.layout.cellsOf(focus);
        if (r.cols == 0 || r.rows == 0) return;
        if (focus.objectClass() == ObjectClass::List && r.rows > v.rows) {
            const LongInt row = item > 0 ? item - 1 - view::listTopRow(focus) : 0;
            r = {r.col, r.row + static_cast<int>(std::clamp<LongInt>(row, 0, r.rows - 1)), r.cols, 1};
        }
        int dc = 0, dr = 0;
        if (r.col < s.scrollCol || r.cols > v.cols) dc = r.col - s.scrollCol;
        else if (r.right() > s.scrollCol + v.cols) dc = r.right() - s.scrollCol - v.cols;
        if (r.row < s.scrollRow || r.rows > v.rows) dr = r.row - s.scrollRow;
        else if (r.bottom() > s.scrollRow + v.rows) dr = r.bottom() - s.scrollRow - v.rows;
        scrollBy(s, dc, dr);
    }

    bool allFit() const {
        return std::all_of(forms.begin(), forms.end(), [](const Shown& s) { return s.fits; });
    }

    void noteDirty(const Form& f) {
        if (std::find(dirty.begin(), dirty.end(), f) == dirty.end()) dirty.push_back(f);
    }

    // Paints the screen when something on it changed and updates are not held. Each form that
    // asked for it counts one paint, however much of the screen was drawn.
    void paint() {
        if (!open || !tty.taken()) return;
        if (tty.takeResize()) {
            for (Shown& s : forms) layOut(s);
            repaintAll = true;
        }
        if (dirty.empty() && !repaintAll && !uncovered) return;
        if (Runtime::instance().updatesHeld() && !repaintAll) return;
        for (Shown& s : forms) follow(s);
        compose();
        for (int y = 0; y < grid.rows(); ++y)
            for (int x = 0; x < grid.cols(); ++x) {
                const Cell& c = grid.at(x, y);
                if (!c.tail) tty.put(x, y, c.ch, c.marks, kMarksPerCell, c.attributes, c.colour);
            }
        tty.show();
        std::vector<Form> painted;
        painted.swap(dirty);
        if (repaintAll) {
            painted.clear();
            for (const Shown& s : forms) painted.push_back(s.form);
        }
        repaintAll = false;
        uncovered = false;
        for (Form& f : painted)
            if (f.isOpen()) view::notePainted(f);
    }

    void compose() {
        grid.reset(tty.cols(), tty.rows());
        if (!allFit()) {
            int cols = 0, rows = 0;
            for (const Shown& s : forms) cols = std::max(cols, s.needCols), rows = std::max(rows, s.needRows);
            const String a = "The terminal is " + std::to_string(tty.cols()) + " x " + std::to_string(tty.rows()) +
                             ", too small for this form.";
            const String b = "Make it at least " + std::to_string(cols) + " x " + std::to_string(rows) +
                             ", or larger.";
            grid.text(0, 0, a, kBold, 0, grid.all());
            grid.text(0, 1, b, 0, 0, grid.all());
            return;
        }
        const bool unicode = tty.unicode();
        for (const Shown& s : forms) {
            grid.fill(s.box, U' ', 0, grid.all());
            grid.frame(s.box, unicode, 0, grid.all());
            const String title = s.form.title();
            if (!title.empty() && title != " ") {
                const String t = " " + title + " ";
                const int w = textWidth(t);
                grid.text(s.box.col + std::max(1, (s.box.cols - w) / 2), s.box.row, t, kBold, 0,
                          {s.box.col + 1, s.box.row, s.box.cols - 2, 1});
            }
            if (s.form.frame() == WindowFrame::MainWindow)
                grid.text(s.box.right() - 5, s.box.row, unicode ? "[\u00d7]" : "[x]", 0, 0, grid.all());
            paintPage(grid, s.form, s.layout, s.pageCol(), s.pageRow(), unicode, s.view());
            moreMarks(s, unicode);
        }
        if (shape == MouseShape::MouseWait && !forms.empty()) {
            const CellRect& b = forms.back().box;
            grid.text(b.right() - 12, b.row, " busy ", kReverse, 0, grid.all());
        }
        for (MessageBox& m : boxes)
            if (!m.dismissed) composeBox(m, unicode);
    }

    // Where the view shows part of the page, an arrow in the border on each side where there is
    // more of it.
    void moreMarks(const Shown& s, bool unicode) {
        const CellRect v = s.view();
        if (v.cols <= 0 || v.rows <= 0) return;
        // Clear of the title in the middle of the top border and of the close mark.
        const int markCol = s.box.right() - 7, midRow = s.box.row + s.box.rows / 2;
        if (s.scrollRow > 0) grid.put(markCol, s.box.row, unicode ? U'\u25b2' : U'^', kBold, 0);
        if (s.scrollRow + v.rows < s.layout.rows())
            grid.put(markCol, s.box.bottom() - 1, unicode ? U'\u25bc' : U'v', kBold, 0);
        if (s.scrollCol > 0) grid.put(s.box.col, midRow, unicode ? U'\u25c0' : U'<', kBold, 0);
        if (s.scrollCol + v.cols < s.layout.cols())
            grid.put(s.box.right() - 1, midRow, unicode ? U'\u25b6' : U'>', kBold, 0);
    }

    // A message box: its title in the border, its text in lines of a comfortable width, and an
    // OK button, centred on the screen.
    void composeBox(MessageBox& m, bool unicode) {
        const int maxWidth = std::max(20, std::min(60, tty.cols() - 6));
        std::vector<String> lines;
        String line;
        int lineWidth = 0;
        auto flush = [&] {
            lines.push_back(line);
            line.clear();
            lineWidth = 0;
        };
        String word;
        auto addWord = [&] {
            const int w = textWidth(word);
            if (lineWidth > 0 && lineWidth + 1 + w > maxWidth) flush();
            if (lineWidth > 0) line += ' ', ++lineWidth;
            line += word;
            lineWidth += w;
            word.clear();
        };
        for (char c : m.text) {
            if (c == '\n') {
                addWord();
                flush();
            } else if (c == ' ') {
                addWord();
            } else {
                word += c;
            }
        }
        addWord();
        flush();
        const String mark = m.kind == MessageKind::Stop ? (unicode ? "\u2718 " : "x ") : (unicode ? "\u2139 " : "i ");
        int width = textWidth(" " + m.title + " ") + 2;
        for (const String& l : lines) width = std::max(width, textWidth(l) + textWidth(mark));
        width = std::min(tty.cols(), std::max(width + 4, 16));
        const int height = std::min(tty.rows(), static_cast<int>(lines.size()) + 5);
        m.box = {(tty.cols() - width) / 2, (tty.rows() - height) / 2, width, height};
        grid.fill(m.box, U' ', 0, grid.all());
        grid.frame(m.box, unicode, kBold, grid.all());
        const CellRect inside{m.box.col + 2, m.box.row + 1, m.box.cols - 4, m.box.rows - 2};
        const String t = " " + m.title + " ";
        grid.text(m.box.col + std::max(1, (m.box.cols - textWidth(t)) / 2), m.box.row, t, kBold, 0,
                  {m.box.col + 1, m.box.row, m.box.cols - 2, 1});
        grid.text(inside.col, inside.row + 1, mark, kBold, m.kind == MessageKind::Stop ? kRed : kBlue, inside);
        for (std::size_t i = 0; i < lines.size(); ++i)
            grid.text(inside.col + textWidth(mark), inside.row + 1 + static_cast<int>(i), lines[i], 0, 0, inside);
        const String ok = "[ OK ]";
        m.button = {m.box.col + (m.box.cols - 6) / 2, m.box.bottom() - 2, 6, 1};
        grid.text(m.button.col, m.button.row, ok, pressOnButton && &m == topBox() ? kReverse : kBold, 0, grid.all());
    }

    // Input --------------------------------------------------------------------------------

    void readTerminal() {
        if (!open) return;
        bytes += tty.read();
        // A program that ignores SIGHUP (under nohup) sees its terminal go this way instead.
        if (tty.lost()) throw script::Stop{script::kExitDisplayLost, "lost the connection to the terminal"};
        if (bytes.empty()) return;
        decodeInto(false);
        // An Escape may be the start of a sequence still on its way.
        if (!bytes.empty()) {
            tty.wait(kEscapeMillis);
            bytes += tty.read();
            decodeInto(true);
        }
    }

    void decodeInto(bool idle) {
        const std::int64_t now = Tty::nowMillis();
        for (TermEvent& e : decode(bytes, idle, tty.keys())) events.push_back({std::move(e), now});
    }

    // Hands the events read so far to the runtime, one at a time: a handler may start a nested
    // loop, which carries on with the events after its own.
    void dispatch() {
        while (!events.empty()) {
            const Pending p = events.front();
            events.pop_front();
            handle(p.event, p.millis);
        }
    }

    void handle(const TermEvent& e, std::int64_t millis) {
        if (!allFit()) return;  // nothing on the screen to act on
        switch (e.kind) {
            case TermEvent::Kind::Key: key(e); break;
            case TermEvent::Kind::Text:
                if (!topBox()) {
                    const Form active = Runtime::instance().activeForm();
                    if (active.isOpen()) input::text(active, e.text);
                }
                break;
            case TermEvent::Kind::Press:
                if (e.button == 0) press(e.col, e.row, millis);
                break;
            case TermEvent::Kind::Release:
                if (e.button == 0) release(e.col, e.row);
                break;
            case TermEvent::Kind::Drag:
                if (e.button == 0) drag(e.row);
                break;
            case TermEvent::Kind::WheelUp:
            case TermEvent::Kind::WheelDown: wheel(e); break;
        }
    }

    void key(const TermEvent& e) {
        if (MessageBox* m = topBox()) {
            if (e.key == "VK_RETURN" || e.key == "VK_SPACE" || e.key == "VK_ESCAPE") m->dismissed = true;
            uncovered = true;
            return;
        }
        if (!keys::isKeyName(e.key)) return;
        const Form active = Runtime::instance().activeForm();
        if (active.isOpen()) input::key(active, e.key, e.modifiers);
    }

    // The form that takes a click at a screen cell: the one on top, since the others wait on it.
    Shown* formAt(int col, int row, int& pageCol, int& pageRow) {
        if (forms.empty()) return nullptr;
        Shown& s = forms.back();
        if (!pageCellOf(s, col, row, pageCol, pageRow)) return nullptr;
        return &s;
    }

    // The page cell under a screen cell, where the cell is in the form's view of its page.
    static bool pageCellOf(const Shown& s, int col, int row, int& pageCol, int& pageRow) {
        pageCol = col - s.pageCol();
        pageRow = row - s.pageRow();
        return s.view().contains(col, row) && pageCol < s.layout.cols() && pageRow < s.layout.rows();
    }

    void press(int col, int row, std::int64_t millis) {
        if (MessageBox* m = topBox()) {
            pressOnButton = m->button.contains(col, row);
            uncovered = true;
            return;
        }
        // A main window's close mark asks to close it, as a window manager's close button does.
        if (!forms.empty()) {
            const Shown& top = forms.back();
            if (top.form.frame() == WindowFrame::MainWindow && row == top.box.row && col >= top.box.right() - 5 &&
                col < top.box.right() - 2) {
                const Form f = top.form;
                input::closeRequest(f);
                return;
            }
        }
        int pc = 0, pr = 0;
        Shown* s = formAt(col, row, pc, pr);
        if (!s) return;
        const bool doubleClick = millis - lastPressMillis < kDoubleClickMillis && col == lastPressCol &&
                                 row == lastPressRow;
        // A third press starts a new click rather than a second double click.
        lastPressMillis = doubleClick ? -kDoubleClickMillis * 2 : millis;
        lastPressCol = col;
        lastPressRow = row;
        if (scrollBarPress(*s, pc, pr)) return;
        pressForm = s->form;
        input::mousePress(s->form, s->layout.pointAt(pc, pr), doubleClick);
    }

    void release(int col, int row) {
        if (MessageBox* m = topBox()) {
            if (pressOnButton && m->button.contains(col, row)) m->dismissed = true;
            pressOnButton = false;
            uncovered = true;
            return;
        }
        if (pressOnBar) {
            pressOnBar = false;
            dragList = UIObject();
            return;
        }
        const Form f = pressForm;
        pressForm = Form();
        Shown* s = shownOf(f);
        if (!s) {
            // A release with no press goes to whatever is under it.
            int pc = 0, pr = 0;
            if (Shown* under = formAt(col, row, pc, pr)) input::mouseRelease(under->form, under->layout.pointAt(pc, pr));
            return;
        }
        int pc = 0, pr = 0;
        const bool onPage = pageCellOf(*s, col, row, pc, pr);
        // Off the page the release is over nothing of the form.
        input::mouseRelease(f, onPage ? s->layout.pointAt(pc, pr) : Point(-1, -1));
    }

    // The pointer moved with the button held: a held thumb follows it, the list scrolling so that
    // the thumb's row that was pressed stays under the pointer.
    void drag(int row) {
        if (!pressOnBar || !dragList.isValid() || !hasScrollBar(dragList)) return;
        Shown* s = shownOf(dragList.form());
        if (!s) return;
        const CellRect r = s->layout.cellsOf(dragList);
        const Thumb thumb = thumbOf(dragList, r);
        const int span = thumb.track - thumb.rows;
        if (span <= 0) return;
        const int at = std::clamp(row - s->pageRow() - dragGrab - (r.row + 1), 0, span);
        input::scroll(dragList, input::Scroll::ToRow,
                      static_cast<LongInt>((std::int64_t{at} * thumb.maxTop + span / 2) / span));
    }

    // The list under a page cell, when the cell is on its scroll bar.
    UIObject barAt(Shown& s, int pc, int pr) {
        const UIObject hit = input::hitTest(s.form, s.layout.pointAt(pc, pr));
        if (!hit.isValid() || hit.objectClass() != ObjectClass::List || !hasScrollBar(hit)) return {};
        const CellRect r = s.layout.cellsOf(hit);
        return pc == r.right() - 1 ? hit : UIObject();
    }

    bool scrollBarPress(Shown& s, int pc, int pr) {
        UIObject list = barAt(s, pc, pr);
        if (!list.isValid()) return false;
        const CellRect r = s.layout.cellsOf(list);
        const Thumb thumb = thumbOf(list, r);
        if (pr == r.row) input::scroll(list, input::Scroll::Rows, -1);
        else if (pr == r.bottom() - 1) input::scroll(list, input::Scroll::Rows, 1);
        else if (pr < thumb.row) input::scroll(list, input::Scroll::Pages, -1);
        else if (pr >= thumb.row + thumb.rows) input::scroll(list, input::Scroll::Pages, 1);
        else dragList = list, dragGrab = pr - thumb.row;
        pressOnBar = true;
        return true;
    }

    // The wheel scrolls the list under the pointer, or elsewhere the view of a page larger than
    // the terminal.
    void wheel(const TermEvent& e) {
        if (topBox()) return;
        int pc = 0, pr = 0;
        Shown* s = formAt(e.col, e.row, pc, pr);
        if (!s) return;
        const int rows = e.kind == TermEvent::Kind::WheelUp ? -3 : 3;
        UIObject list = input::hitTest(s->form, s->layout.pointAt(pc, pr));
        while (list.isValid() && list.objectClass() != ObjectClass::List) list = list.container();
        if (list.isValid() && hasScrollBar(list)) {
            input::scroll(list, input::Scroll::Rows, rows);
            return;
        }
        const int before = s->scrollRow;
        scrollBy(*s, 0, rows);
        if (s->scrollRow != before) uncovered = true;
    }

    // Loops ---------------------------------------------------------------------------------

    // One turn of a loop: what the terminal sent, the paint that is due, then, unless the loop
    // is over, the scripted user's next action or a wait for the terminal. False when the loop
    // should end because the scripted user has run out at the top level.
    bool turn(script::Loop loop, const Form& waitingOn, const std::function<bool()>& done) {
        readTerminal();
        dispatch();
        paint();
        if (done()) return true;
        if (turns.scripted()) return turns.take(loop, waitingOn);
        if (open && events.empty()) tty.wait(-1);
        return true;
    }
};

TerminalDisplay::TerminalDisplay(std::string& error) : core_(std::make_unique<Core>()) {
    std::string why;
    if (!core_->tty.open(why)) {
        error = "no terminal to draw on (" + why + "); run it in a terminal, or use --display qt";
        return;
    }
    core_->open = true;
}

TerminalDisplay::~TerminalDisplay() = default;

bool TerminalDisplay::ok() const { return core_->open; }

void TerminalDisplay::setUser(NextAction next) { core_->turns.setNext(std::move(next)); }
void TerminalDisplay::setMessageShown(MessageShown shown) { core_->turns.setShown(std::move(shown)); }
script::Turns& TerminalDisplay::turns() { return core_->turns; }

const std::vector<script::MessageRecord>& TerminalDisplay::messages() const { return core_->records.messages(); }
const std::vector<bool>& TerminalDisplay::delayCalls() const { return core_->records.delayCalls(); }
const std::vector<MouseShape>& TerminalDisplay::mouseShapes() const { return core_->records.mouseShapes(); }

void TerminalDisplay::screenUpdatesDelayed(bool hold) { core_->records.delayCall(hold); }

void TerminalDisplay::run() {
    Core& c = *core_;
    const std::function<bool()> done = [] { return Runtime::instance().openForms().empty(); };
    while (!done())
        if (!c.turn(script::Loop::Top, Form(), done)) break;
    c.paint();
}

void TerminalDisplay::runModal(Form waitingOn, const std::function<bool()>& done) {
    Core& c = *core_;
    while (!done()) c.turn(script::Loop::Wait, waitingOn, done);
    c.paint();
}

void TerminalDisplay::messageBox(MessageKind kind, const String& title, const String& text) {
    Core& c = *core_;
    c.turns.messageShown(c.records.message(kind, title, text));
    c.boxes.push_back(MessageBox{kind, title, text, false, {}, {}});
    const std::size_t mine = c.boxes.size() - 1;
    // A form that cannot open says why before it is shown, with no form on the screen yet.
    if (c.open) c.tty.take();
    struct Leave {
        Core& c;
        ~Leave() {
            c.boxes.pop_back();
            c.pressOnButton = false;
            c.uncovered = true;
            if (c.forms.empty() && c.boxes.empty()) c.tty.give();
        }
    } leave{c};
    c.uncovered = true;
    const std::function<bool()> done = [&c, mine] { return c.boxes[mine].dismissed; };
    while (!done()) c.turn(script::Loop::Box, Form(), done);
}

void TerminalDisplay::feed(const std::string& bytes, std::int64_t millis) {
    Core& c = *core_;
    std::string b = bytes;
    for (TermEvent& e : decode(b, true, c.tty.keys())) c.events.push_back({std::move(e), millis});
    c.dispatch();
}

bool TerminalDisplay::screenCellOf(const Form& form, Point p, int& col, int& row) const {
    Shown* s = core_->shownOf(form);
    if (!s || !s->fits) return false;
    s->layout.cellOf(form, p, col, row);
    col += s->pageCol();
    row += s->pageRow();
    // What the view does not show cannot be clicked.
    return s->view().contains(col, row);
}

bool TerminalDisplay::messageBoxOpen() const { return core_->topBox() != nullptr; }

bool TerminalDisplay::messageButtonCell(int& col, int& row) const {
    Core& c = *core_;
    MessageBox* m = c.topBox();
    if (!m) return false;
    // The box is placed when it is drawn.
    if (m->button.cols == 0) c.compose();
    col = m->button.col + 1;
    row = m->button.row;
    return true;
}

void TerminalDisplay::closeRequest(Form form) { input::closeRequest(form); }

std::vector<std::string> TerminalDisplay::formText(const Form& form) const {
    Shown* s = core_->shownOf(form);
    if (!s) return {};
    core_->compose();
    return core_->grid.lines(s->box);
}

void TerminalDisplay::formOpened(Form form) {
    Core& c = *core_;
    if (c.shownOf(form)) return;
    if (c.forms.empty() && c.open) {
        c.tty.take();
        c.repaintAll = true;
    }
    Shown& s = c.forms.emplace_back();
    s.form = form;
    c.layOut(s);
    c.noteDirty(form);
    // Where not even one row of its lists can show, the form cannot be used at all.
    if (c.open && !s.fits)
        throw script::Stop{script::kExitUsage, "the terminal is " + std::to_string(c.tty.cols()) + " x " +
                                                   std::to_string(c.tty.rows()) + "; the form needs at least " +
                                                   std::to_string(s.needCols) + " x " + std::to_string(s.needRows)};
}

void TerminalDisplay::formClosing(Form form) {
    Core& c = *core_;
    c.forms.erase(std::remove_if(c.forms.begin(), c.forms.end(), [&](const Shown& s) { return s.form == form; }),
                  c.forms.end());
    c.dirty.erase(std::remove(c.dirty.begin(), c.dirty.end(), form), c.dirty.end());
    if (c.pressForm == form) c.pressForm = Form();
    if (c.dragList.isValid() && c.dragList.form() == form) c.dragList = UIObject();
    if (c.forms.empty()) c.tty.give();
    // What the form covered shows again, without counting as a paint of the forms under it.
    c.uncovered = true;
}

void TerminalDisplay::titleChanged(Form form) { core_->noteDirty(form); }

void TerminalDisplay::repaintNeeded(Form form) { core_->noteDirty(form); }

void TerminalDisplay::mouseShapeChanged(MouseShape shape) {
    core_->records.mouseShape(shape);
    core_->shape = shape;
    core_->uncovered = true;
}

// The driver -----------------------------------------------------------------------------------

void TerminalDriver::attach(std::function<bool()> next, std::function<void(const script::MessageRecord&)> shown) {
    display_.turns().attach(std::move(next), std::move(shown));
}

void TerminalDriver::scroll(UIObject list, input::Scroll by, LongInt n) {
    input::scroll(list, by, n);
}

void TerminalDriver::press(Form form, Point p, bool doubleClick) {
    int col = 0, row = 0;
    if (!display_.screenCellOf(form, p, col, row)) return;
    // The driver keeps its own clock, so that two clicks of a script are a double click only
    // when the script says so, however fast it runs.
    millis_ += doubleClick ? 1 : 10 * 1000;
    display_.feed(mouseBytes(true, col, row), millis_);
}

void TerminalDriver::release(Form form, Point p) {
    int col = 0, row = 0;
    if (!display_.screenCellOf(form, p, col, row)) return;
    display_.feed(mouseBytes(false, col, row), millis_);
}

void TerminalDriver::text(Form, const std::string& typed) { display_.feed(typed, millis_); }

void TerminalDriver::key(Form, const std::string& vChar, Modifiers m) {
    const std::string bytes = keyBytes(vChar, m);
    if (!bytes.empty()) display_.feed(bytes, millis_);
}

bool TerminalDriver::dismiss() {
    int col = 0, row = 0;
    if (!display_.messageButtonCell(col, row)) return false;
    millis_ += 10 * 1000;
    display_.feed(mouseBytes(true, col, row), millis_);
    display_.feed(mouseBytes(false, col, row), millis_);
    return true;
}

bool TerminalDisplay::takePicture(Form form, const std::string& file, std::string& error) {
    const std::vector<std::string> lines = formText(form);
    if (lines.empty()) {
        error = "the form " + form.name() + " is not on the screen";
        return false;
    }
    std::ofstream out(file);
    for (const std::string& l : lines) out << l << '\n';
    if (!out) {
        error = "cannot write " + file;
        return false;
    }
    return true;
}

}  // namespace qx::terminal
