// What a window keeps of what it drew before: pictures of list rows, by their text and how they
// look, and of scroll bars, by the parts the style lays out, so that what shows again is copied
// instead of drawn; and where the glyphs of captions reach, so that a caption is drawn only where
// its glyphs touch. Qt draws a row of text in several microseconds (its layout, shaping and each
// glyph blended in), and the classic style's scroll bar in tens; copying either takes about one.
#pragma once

#include <QImage>
#include <QRect>
#include <QRgb>
#include <QSize>
#include <QStyle>
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qx::qt {

// A fixed number of values, each under a key of values only (texts, colours, sizes), never a
// pointer into a form or a module, so a key cannot come to stand for something that has gone.
// When it is full, the value used least recently goes.
template <class Key, class Value>
class KeptValues {
public:
    explicit KeptValues(std::size_t capacity) : capacity_(std::max<std::size_t>(1, capacity)) {}

    // The value kept under a key equal to `probe`, or null. `hash` is the probe's.
    template <class Probe>
    const Value* find(std::size_t hash, const Probe& probe) {
        for (Entry& e : entries_)
            if (e.hash == hash && e.key == probe) {
                e.used = ++clock_;
                return &e.value;
            }
        return nullptr;
    }
    // Keeps a value, in place of the one used least recently when the cache is full.
    const Value& add(std::size_t hash, Key key, Value value) {
        Entry fresh{hash, std::move(key), std::move(value), ++clock_};
        if (entries_.size() < capacity_) return entries_.emplace_back(std::move(fresh)).value;
        Entry* oldest = &entries_.front();
        for (Entry& e : entries_)
            if (e.used < oldest->used) oldest = &e;
        *oldest = std::move(fresh);
        return oldest->value;
    }
    void clear() { entries_.clear(); }
    std::size_t size() const { return entries_.size(); }

private:
    struct Entry {
        std::size_t hash;
        Key key;
        Value value;
        std::uint64_t used;
    };
    std::size_t capacity_;
    std::vector<Entry> entries_;
    std::uint64_t clock_ = 0;
};

// A font as the window draws it: its family, its size (the design's font in pixels, the
// platform's in points), whether bold, and the resolution it is drawn at.
struct FontKey {
    std::string family;
    double size = 0;
    bool bold = false;
    int dpi = 0;
    friend bool operator==(const FontKey&, const FontKey&) = default;
};

// Everything a list row's pixels depend on besides its text: its size, its font, its colours,
// and the pixels it is drawn into. The painter draws a row from this alone (drawRow), so a
// picture kept under it shows what drawing the row again would.
struct RowLook {
    QSize size;
    FontKey font;
    QRgb background = 0;
    bool current = false;
    QRgb highlight = 0;
    QRgb pen = 0;
    bool styled = false;  // the current item's highlight is the style's (the platform look)
    int inset = 0;        // the text's distance from the row's ends
    int factor = 1;       // device pixels to a logical pixel
    QImage::Format format = QImage::Format_Invalid;
    friend bool operator==(const RowLook&, const RowLook&) = default;
};

// Everything that decides where a caption's glyphs reach, besides its text: what drawCaption
// draws it from but its colour.
struct CaptionLook {
    QSize size;
    FontKey font;
    int flags = 0;  // what drawCaption draws it with
    int factor = 1;
    QImage::Format format = QImage::Format_Invalid;
    friend bool operator==(const CaptionLook&, const CaptionLook&) = default;
};

// A key of a look and a text, and the same to find one without copying the text.
template <class Look>
struct TextKey {
    Look look;
    std::string text;
};
template <class Look>
struct TextProbe {
    const Look& look;
    std::string_view text;
    friend bool operator==(const TextKey<Look>& k, const TextProbe& p) { return k.text == p.text && k.look == p.look; }
};
using RowProbe = TextProbe<RowLook>;
using CaptionProbe = TextProbe<CaptionLook>;

// What the classic style draws a scroll bar from: the rectangles it lays the parts out in, the
// part held down, the state, the palette, and the pixels it is drawn into. The range and the
// position count only as far as they move a part, so a list that gains one item among thousands
// shows the same picture.
struct BarKey {
    QSize size;
    int state = 0;
    int shown = 0;
    int active = 0;
    bool empty = false;  // nothing to scroll, which the style draws disabled
    Qt::Orientation orientation = Qt::Vertical;
    Qt::LayoutDirection direction = Qt::LeftToRight;
    std::array<QRect, 8> parts;
    qint64 palette = 0;
    int factor = 1;
    QImage::Format format = QImage::Format_Invalid;
    friend bool operator==(const BarKey&, const BarKey&) = default;
};

// What a window keeps of what it drew.
struct PaintCache {
    // Rows: enough for every row in view of every list of the form, twice, so that the rows of
    // the paint before are still there, since a move, a scroll by a row or a new current item
    // shows most of them again. Captions: as many as the form has.
    PaintCache(std::size_t rowsInView, std::size_t captionCount)
        : rows(2 * rowsInView), bars(8), captions(captionCount) {}
    KeptValues<TextKey<RowLook>, QImage> rows;
    KeptValues<BarKey, QImage> bars;
    // Where a caption's glyphs reach, from the top left corner of its rectangle.
    KeptValues<TextKey<CaptionLook>, QRect> captions;
    void clear() {
        rows.clear();
        bars.clear();
        captions.clear();
    }
};

// Hashes tell most keys apart before they are compared in full.
inline std::size_t hashOf(const RowProbe& row) {
    const RowLook& l = row.look;
    std::size_t h = std::hash<std::string_view>()(row.text);
    for (std::size_t v : {std::size_t(l.current), std::size_t(l.background), std::size_t(l.pen),
                          std::size_t(l.size.width()), std::size_t(l.font.size * 64)})
        h = h * 1000003u ^ v;
    return h;
}
inline std::size_t hashOf(const CaptionProbe& caption) {
    return std::hash<std::string_view>()(caption.text) * 1000003u ^ std::size_t(caption.look.size.width());
}
inline std::size_t hashOf(const BarKey& bar) {
    std::size_t h = std::size_t(bar.active) * 31u + std::size_t(bar.size.height());
    for (const QRect& r : bar.parts) h = h * 1000003u ^ std::size_t(r.top() * 65536 + r.bottom());
    return h;
}

}  // namespace qx::qt
