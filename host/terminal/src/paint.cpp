#include "paint.hpp"

#include <algorithm>
#include <cstdint>

#include "qx/display.hpp"
#include "qx/runtime.hpp"
#include "text.hpp"
#include "tty.hpp"

namespace qx::terminal {

namespace {

// The terminal's colour nearest to a design's colour: its green, red or blue, or its own
// foreground. In the platform look everything is in the terminal's own colours, as its palette
// has them, and state shows in bold, reverse, dim and underline only.
int colourOf(Color c) {
    if (Runtime::instance().look() == DisplayLook::Platform) return kDefaultColour;
    if (c.g > c.r && c.g > c.b) return kGreen;
    if (c.r > c.g && c.r > c.b) return kRed;
    if (c.b > c.r && c.b > c.g) return kBlue;
    return kDefaultColour;
}

CellRect offset(CellRect r, int col, int row) {
    r.col += col;
    r.row += row;
    return r;
}

struct Painter {
    Grid& grid;
    const FormLayout& layout;
    int col, row;
    bool unicode;
    UIObject pressed;

    CellRect cells(const UIObject& o) const { return offset(layout.cellsOf(o), col, row); }

    void children(const UIObject& o, const CellRect& clip) {
        const std::size_t n = o.childCount();
        for (std::size_t i = 0; i < n; ++i) {
            const UIObject c = o.child(i);
            if (c.visible()) object(c, clip);
        }
    }

    void object(const UIObject& o, const CellRect& clip) {
        const CellRect r = cells(o);
        switch (o.objectClass()) {
            case ObjectClass::Text: text(o, r, clip); break;
            case ObjectClass::Field: field(o, r, clip); break;
            case ObjectClass::Button: button(o, r, clip); break;
            case ObjectClass::List: list(o, r, clip); break;
            case ObjectClass::Bitmap: bitmap(o, r, clip); break;
            default: break;
        }
        if (o.childCount() > 0) children(o, intersect(clip, r));
        // In keyboard mode the focused push button stands out in reverse video, caption and all;
        // a list field shows its focus in its frame, in either mode.
        if (o.objectClass() == ObjectClass::Button && view::showsFocus() && o.form().focusObject() == o)
            grid.addAttributes(faceOf(o, r), kReverse, clip);
        if (o.frameStyle() == FrameStyle::SolidFrame) {
            // A frame around one line of text has no room for lines of its own, so the text it
            // surrounds stands out instead.
            if (r.rows >= 3 && r.cols >= 3) grid.frame(r, unicode, 0, clip);
            else grid.addAttributes(r, kUnderline | kBold, clip);
        }
    }

    void text(const UIObject& o, const CellRect& r, const CellRect& clip) {
        const Look& look = o.look();
        const String value = o.value();
        const int width = textWidth(value);
        int at = r.col;
        if (look.align == TextAlign::Center && width < r.cols) at += (r.cols - width) / 2;
        // One line, in the middle; a caption longer than its object runs on over its container,
        // as a glyph that reaches past its rectangle does on the other displays.
        const int line = r.row + (r.rows - 1) / 2;
        grid.text(at, line, value, look.font.bold ? kBold : 0, 0, clip);
        // In keyboard mode a command's caption underlines the letter of its shortcut.
        if (const std::size_t mark = view::shortcutMark(o); mark != std::string::npos)
            grid.addAttributes({at + textWidth(std::string_view(value).substr(0, mark)), line, 1, 1}, kUnderline, clip);
    }

    void field(const UIObject& o, const CellRect& r, const CellRect& clip) {
        const bool focused = o.focus();
        grid.fill(r, U' ', 0, clip);
        grid.frame(r, unicode, focused ? kBold : 0, clip);
        if (o.childCount() > 0) return;
        // The value fills the inside, word by word.
        const CellRect inside{r.col + 1, r.row + 1, std::max(0, r.cols - 2), std::max(0, r.rows - 2)};
        const std::u32string chars = decodeUtf8(o.value());
        int x = 0, y = 0;
        std::size_t i = 0;
        while (i < chars.size() && y < inside.rows) {
            std::size_t end = i;
            int w = 0;
            while (end < chars.size() && chars[end] != U' ' && chars[end] != U'\n') w += charWidth(chars[end++]);
            if (x > 0 && x + w > inside.cols) x = 0, ++y;
            for (std::size_t k = i; k < end && y < inside.rows; ++k) {
                if (x >= inside.cols) x = 0, ++y;
                if (y < inside.rows) grid.put(inside.col + x, inside.row + y, chars[k], 0, 0, &clip);
                x += charWidth(chars[k]);
            }
            if (end < chars.size() && chars[end] == U'\n') x = 0, ++y;
            else if (end < chars.size()) ++x;
            i = end + 1;
        }
    }

    // The rows of a push button's face: its captions' lines, or the middle one.
    CellRect faceOf(const UIObject& o, const CellRect& r) const {
        int first = r.bottom(), last = r.row - 1;
        captionRows(o, first, last);
        if (first > last) first = last = r.row + (r.rows - 1) / 2;
        first = std::max(first, r.row);
        last = std::min(last, r.bottom() - 1);
        return {r.col, first, r.cols, std::max(0, last - first + 1)};
    }

    // A push button's face is its caption's line between brackets, in reverse video while it is
    // held down; the rows of the button above and below the caption stay blank.
    void button(const UIObject& o, const CellRect& r, const CellRect& clip) {
        const unsigned attributes = o == pressed ? kReverse : 0;
        grid.fill(r, U' ', 0, clip);
        const CellRect face = faceOf(o, r);
        for (int y = face.row; y < face.row + face.rows; ++y) {
            grid.fill({r.col, y, r.cols, 1}, U' ', attributes, clip);
            grid.put(r.col, y, U'[', attributes, 0, &clip);
            grid.put(r.right() - 1, y, U']', attributes, 0, &clip);
        }
    }

    // The rows of the captions (Text objects) inside an object, at any depth.
    void captionRows(const UIObject& o, int& first, int& last) const {
        for (std::size_t i = 0; i < o.childCount(); ++i) {
            const UIObject c = o.child(i);
            const CellRect r = cells(c);
            if (c.objectClass() == ObjectClass::Text && r.rows > 0) {
                first = std::min(first, r.row);
                last = std::max(last, r.bottom() - 1);
            }
            captionRows(c, first, last);
        }
    }

    void bitmap(const UIObject& o, const CellRect& r, const CellRect& clip) {
        const TextFace& face = o.look().textFace;
        const String& mark = unicode ? face.text : face.ascii;
        if (mark.empty()) return;
        unsigned attributes = 0;
        if (face.emphasis == TextFace::Emphasis::Reverse) attributes = kReverse;
        if (face.emphasis == TextFace::Emphasis::Dim) attributes = kDim;
        // At the picture's left edge, as a picture drawn at its natural size starts there, which
        // keeps it clear of a caption that begins over the picture's right part.
        grid.text(r.col, r.row + (r.rows - 1) / 2, mark,
                  attributes | kBold, colourOf(face.color), intersect(clip, r));
    }

    void list(const UIObject& o, const CellRect& r, const CellRect& clip) {
        const bool bar = hasScrollBar(o);
        CellRect area = r;
        if (bar) area.cols = std::max(0, area.cols - 1);
        const LongInt count = o.listCount();
        const LongInt top = view::listTopRow(o);
        const LongInt selection = o.listSelection();
        const LongInt height = o.rect().height;
        const CellRect inside = intersect(clip, area);
        for (int j = 0; j < r.rows; ++j) {
            const LongInt item = top + j + 1;
            const CellRect line{area.col, area.row + j, area.cols, 1};
            // The last row shows even when only part of it is in view, as on the other displays.
            if (static_cast<LongInt>(j) * kListItemHeight >= height || item > count) {
                grid.fill(line, U' ', 0, inside);
                continue;
            }
            const unsigned attributes = item == selection ? kReverse : 0;
            grid.fill(line, U' ', attributes, inside);
            // An item longer than the row ends in a mark that says there is more of it.
            grid.text(line.col, line.row, fitToCells(view::listItem(o, item), line.cols, unicode), attributes, 0,
                      inside);
        }
        if (bar) scrollBar(o, r, clip);
    }

    void scrollBar(const UIObject& o, const CellRect& r, const CellRect& clip) {
        const int x = r.right() - 1;
        const Thumb thumb = thumbOf(o, r);
        grid.put(x, r.row, unicode ? U'\u25b2' : U'^', 0, 0, &clip);
        grid.put(x, r.bottom() - 1, unicode ? U'\u25bc' : U'v', 0, 0, &clip);
        for (int y = r.row + 1; y < r.row + 1 + thumb.track; ++y) {
            const bool onThumb = y >= thumb.row && y < thumb.row + thumb.rows;
            grid.put(x, y, onThumb ? (unicode ? U'\u2588' : U'#') : (unicode ? U'\u2591' : U'|'), 0, 0, &clip);
        }
    }
};

}  // namespace

namespace {

// The search line of a list, in reverse video over the row below the list, where its field's
// border runs, or over its last row where the page ends there: what has been typed on the left,
// the counter on the right. It goes over everything else on the page.
void searchLine(Grid& grid, const UIObject& list, CellRect r, const CellRect& page, const CellRect& clip) {
    const view::ListSearch search = view::listSearch(list);
    if (!search.open || r.cols < 2 || r.rows < 1) return;
    const int y = r.bottom() < page.bottom() ? r.bottom() : r.bottom() - 1;
    const CellRect line{r.col, y, r.cols, 1};
    grid.fill(line, U' ', kReverse, clip);
    const String counter = search.counter.empty() ? String() : search.counter + " ";
    const int counterWidth = textWidth(counter);
    grid.text(line.right() - counterWidth, y, counter, kReverse, 0, intersect(line, clip));
    const CellRect textArea{line.col, y, std::max(0, line.cols - counterWidth - 1), 1};
    grid.text(line.col, y, " Find: " + search.text, kReverse | kBold, 0, intersect(textArea, clip));
}

}  // namespace

void paintPage(Grid& grid, const Form& form, const FormLayout& layout, int col, int row, bool unicode,
               const CellRect& view) {
    Painter painter{grid, layout, col, row, unicode, form.pressedObject()};
    const CellRect page{col, row, layout.cols(), layout.rows()};
    const CellRect shown = intersect(page, view);
    grid.fill(shown, U' ', 0, shown);
    painter.children(form.root(), shown);
    for (const UIObject& o : form.objects())
        if (o.objectClass() == ObjectClass::List && view::listSearch(o).open)
            searchLine(grid, o, painter.cells(o), page, shown);
}

Thumb thumbOf(const UIObject& list, const CellRect& r) {
    const LongInt count = list.listCount();
    const LongInt rows = view::listVisibleRows(list);
    Thumb t;
    t.maxTop = std::max<LongInt>(1, count - rows);
    t.track = std::max(0, r.rows - 2);
    t.rows = std::clamp(static_cast<int>(std::int64_t{t.track} * rows / std::max<LongInt>(1, count)), 1, std::max(1, t.track));
    // In 64 bits: a long list's top row times a tall track is more than a LongInt holds.
    t.row = r.row + 1 +
            static_cast<int>(std::int64_t{t.track - t.rows} * std::min(view::listTopRow(list), t.maxTop) / t.maxTop);
    return t;
}

bool hasScrollBar(const UIObject& list) {
    return list.objectClass() == ObjectClass::List && list.listCount() > view::listVisibleRows(list);
}

}  // namespace qx::terminal
