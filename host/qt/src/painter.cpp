// Drawing a form from the runtime's object tree. Everything but the faces of push buttons and the
// lists' scroll bars is drawn here; those two come from Qt's style, as the host's standard
// controls. Lists draw only the rows in view, so a list of any length costs the same to paint.
#include <QPainter>
#include <QStyleOptionButton>
#include <algorithm>
#include <map>
#include <memory>
#include <tuple>

#include "internal.hpp"

namespace qx::qt {

namespace {

QColor qcolor(Color c) { return QColor(c.r, c.g, c.b); }

// Row `row` (from 0, the top row in view) of a list at page point `at` whose rows span `area`.
QRect rowRect(Point at, const QRect& area, LongInt row) {
    const LongInt y = at.y() + row * kListItemHeight;
    const int y0 = toPixels(y), y1 = toPixels(y + kListItemHeight);
    return QRect(area.left(), y0, area.width(), y1 - y0);
}

// Fonts are sized by the design scale, 20 twips to the point and 12 twips to the pixel, and
// not by the screen's dots per inch. Qt turns a point size into pixels through the paint
// device's logical DPI, so the point size given to Qt undoes that.
class Fonts {
public:
    explicit Fonts(const QPaintDevice& device) : dpi_(device.logicalDpiY() > 0 ? device.logicalDpiY() : 96) {}
    const QFont& get(const Font& f) {
        auto key = std::make_tuple(f.family, f.points, f.bold);
        auto it = cache_.find(key);
        if (it != cache_.end()) return it->second;
        QFont font(qstring(f.family));
        const double pixels = f.points * 20.0 / kTwipsPerPixel;
        font.setPointSizeF(std::max(1.0, pixels * 72.0 / dpi_));
        font.setBold(f.bold);
        return cache_.emplace(key, font).first->second;
    }

private:
    int dpi_;
    std::map<std::tuple<std::string, int, bool>, QFont> cache_;
};

// Pictures become images once. The runtime owns every picture a form shows, so the cache can
// hold on to the pictures themselves: a key can never stand for a picture that has gone and
// another that took its place. At a device pixel ratio above one they are enlarged by a whole
// factor, nearest neighbour, so they are never blurred.
const QImage& imageOf(const std::shared_ptr<const Picture>& picture, int factor) {
    struct Entry {
        std::shared_ptr<const Picture> picture;
        int factor = 0;
        QImage image;
    };
    static std::map<const Picture*, Entry> cache;
    // Pictures that no form shows any more go once the cache has grown; forms that open again
    // get the same pictures from the runtime, so only the ones in use stay.
    if (cache.size() >= 64)
        std::erase_if(cache, [](const auto& kv) { return kv.second.picture.use_count() == 1; });
    Entry& e = cache[picture.get()];
    if (e.factor != factor) {
        QImage image(picture->width(), picture->height(), QImage::Format_RGB32);
        for (int y = 0; y < picture->height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < picture->width(); ++x) {
                const Color c = picture->at(x, y);
                line[x] = qRgb(c.r, c.g, c.b);
            }
        }
        if (factor > 1) {
            image = image.scaled(image.width() * factor, image.height() * factor, Qt::IgnoreAspectRatio,
                                 Qt::FastTransformation);
            image.setDevicePixelRatio(factor);
        }
        e = Entry{picture, factor, std::move(image)};
    }
    return e.image;
}

// Where an object at page point `at` is placed, in the coordinates of what holds it: a page is the
// origin of everything on it.
Point placeOf(const UIObject& o, Point origin) {
    const Rect r = o.rect();
    return o.objectClass() == ObjectClass::Page ? Point() : Point(origin.x() + r.x, origin.y() + r.y);
}

// The pixels that painting an object may touch, within the clip of what holds it. Most objects
// stay inside their rectangle; a Text's one line of glyphs is not cut off at its rectangle and
// may reach across its container and above and below by up to the font's size, and a Bitmap
// shows its whole picture from its top left corner.
QRect inkOf(const UIObject& o, Point at, const QRect& clip) {
    const QRect r = pixelRect(at, o.rect());
    const Look& look = o.look();
    QRect ink = r;
    if (o.objectClass() == ObjectClass::Text) {
        const int reach = (look.font.points * 20 + kTwipsPerPixel - 1) / kTwipsPerPixel;
        ink = QRect(clip.left(), r.top() - reach, clip.width(), r.height() + 2 * reach);
    } else if (o.objectClass() == ObjectClass::Bitmap && look.picture) {
        ink = r.united(QRect(r.topLeft(), QSize(look.picture->width(), look.picture->height())));
    }
    return ink.intersected(clip);
}

struct Painter {
    QPainter& p;
    const FormWindow& widget;
    const ScrollBarPress& pressed;
    UIObject pressedButton;
    Fonts fonts;
    int pictureFactor;
    // Only what touches this region is drawn: the rest of the window still shows it.
    const QRegion& region;

    void children(const UIObject& o, Point origin, const QRect& clip);
    void object(const UIObject& o, Point at, const QRect& clip);
    void text(const UIObject& o, const QRect& r);
    void field(const UIObject& o, const QRect& r);
    void button(const UIObject& o, const QRect& r);
    void list(const UIObject& o, Point at, const QRect& r);
    void frame(const UIObject& o, const QRect& r);
};

void Painter::children(const UIObject& o, Point origin, const QRect& clip) {
    const std::size_t n = o.childCount();
    for (std::size_t i = 0; i < n; ++i) {
        const UIObject c = o.child(i);
        if (!c.visible()) continue;  // nor anything inside it
        const Point at = placeOf(c, origin);
        if (region.intersects(inkOf(c, at, clip))) object(c, at, clip);
    }
}

void Painter::object(const UIObject& o, Point at, const QRect& clip) {
    const Look& look = o.look();
    const QRect r = pixelRect(at, o.rect());
    p.save();
    p.setClipRect(clip);
    switch (o.objectClass()) {
        case ObjectClass::Form: break;
        case ObjectClass::Page: p.fillRect(r, qcolor(look.color)); break;
        case ObjectClass::Group: break;
        case ObjectClass::Box:
            if (!look.transparent) p.fillRect(r, qcolor(look.color));
            break;
        case ObjectClass::Bitmap:
            if (!look.transparent) p.fillRect(r, qcolor(look.color));
            if (look.picture) p.drawImage(r.topLeft(), imageOf(look.picture, pictureFactor));
            break;
        case ObjectClass::Text: text(o, r); break;
        case ObjectClass::Field: field(o, r); break;
        case ObjectClass::Button: button(o, r); break;
        case ObjectClass::List: list(o, at, r); break;
    }
    p.restore();
    // What an object contains is drawn inside it, later objects over earlier ones.
    if (o.childCount() > 0) children(o, at, clip.intersected(r));
    if (o.frameStyle() == FrameStyle::SolidFrame) {
        p.save();
        p.setClipRect(clip);
        frame(o, r);
        p.restore();
    }
}

void Painter::text(const UIObject& o, const QRect& r) {
    const Look& look = o.look();
    if (!look.transparent) p.fillRect(r, qcolor(look.color));
    p.setFont(fonts.get(look.font));
    p.setPen(qcolor(look.textColor));
    const int align = look.align == TextAlign::Center ? Qt::AlignHCenter : Qt::AlignLeft;
    // One line, centred vertically; a glyph that reaches past the rectangle is not cut off.
    p.drawText(r, align | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip, qstring(o.value()));
}

void Painter::field(const UIObject& o, const QRect& r) {
    const Look& look = o.look();
    if (!look.transparent) p.fillRect(r, qcolor(look.color));
    const String value = o.value();
    if (value.empty()) return;
    p.setFont(fonts.get(look.font));
    p.setPen(qcolor(look.textColor));
    p.drawText(r, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, qstring(value));
}

void Painter::button(const UIObject& o, const QRect& r) {
    QStyleOptionButton opt;
    opt.initFrom(&widget);
    opt.palette = widget.controlsPalette();
    // The forms draw their own focus marks, and a face does not light up under the pointer.
    opt.state &= ~(QStyle::State_HasFocus | QStyle::State_MouseOver);
    opt.state |= o == pressedButton ? QStyle::State_Sunken : QStyle::State_Raised;
    opt.rect = r;
    widget.style()->drawControl(QStyle::CE_PushButtonBevel, &opt, &p, &widget);
}

void Painter::list(const UIObject& o, Point at, const QRect& r) {
    const Look& look = o.look();
    const bool bar = hasScrollBar(o);
    ScrollBar scrollBar;
    QRect area = r;
    if (bar) {
        scrollBar = scrollBarOf(o, widget);
        area.setRight(scrollBar.at.x() - 1);
    }
    if (!look.transparent) p.fillRect(area, qcolor(look.color));

    const LongInt count = o.listCount();
    const LongInt top = view::listTopRow(o);
    const LongInt selection = o.listSelection();
    const LongInt height = o.rect().height;
    // The rows in view, and the last one even when only part of it shows.
    const LongInt rows = (height + kListItemHeight - 1) / kListItemHeight;
    const QPalette& palette = widget.palette();
    p.save();
    p.setClipRect(area, Qt::IntersectClip);
    p.setFont(fonts.get(look.font));
    for (LongInt row = 0; row < rows && top + row < count; ++row) {
        const LongInt item = top + row + 1;
        const QRect line = rowRect(at, area, row);
        if (!region.intersects(line)) continue;
        if (item == selection) {
            p.fillRect(line, palette.color(QPalette::Active, QPalette::Highlight));
            p.setPen(palette.color(QPalette::Active, QPalette::HighlightedText));
        } else {
            p.setPen(qcolor(look.textColor));
        }
        p.drawText(line.adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   qstring(view::listItem(o, item)));
    }
    p.restore();

    if (bar) {
        if (pressed.list == o && pressed.part != QStyle::SC_None) {
            scrollBar.option.activeSubControls = pressed.part;
            scrollBar.option.state |= QStyle::State_Sunken;
        }
        p.save();
        p.translate(scrollBar.at);
        widget.style()->drawComplexControl(QStyle::CC_ScrollBar, &scrollBar.option, &p, &widget);
        p.restore();
    }
}

void Painter::frame(const UIObject& o, const QRect& r) {
    // 12 twips thick, which is one pixel at the design scale.
    const int t = std::max(1, toPixels(kTwipsPerPixel) - toPixels(0));
    const QColor c = qcolor(o.frameColor());
    p.fillRect(QRect(r.left(), r.top(), r.width(), t), c);
    p.fillRect(QRect(r.left(), r.bottom() + 1 - t, r.width(), t), c);
    p.fillRect(QRect(r.left(), r.top(), t, r.height()), c);
    p.fillRect(QRect(r.right() + 1 - t, r.top(), t, r.height()), c);
}

}  // namespace

QRect windowRectOf(const Form& form) {
    return QRect(0, 0, toPixels(form.pageRect().width), toPixels(form.pageRect().height));
}

void paintForm(QPainter& p, const Form& form, const FormWindow& widget, const ScrollBarPress& pressed,
               const QRegion& region) {
    const qreal ratio = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    Painter painter{p, widget, pressed, form.pressedObject(), Fonts(*p.device()), std::max(1, qRound(ratio)),
                    region};
    painter.children(form.root(), Point(), windowRectOf(form));
}

QRect pixelsOf(const UIObject& o) {
    // The clip of each container on the way down, as the painter meets them.
    std::vector<UIObject> chain;
    for (UIObject c = o; c && c.objectClass() != ObjectClass::Form; c = c.container()) chain.push_back(c);
    QRect clip = windowRectOf(o.form());
    Point at;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        at = placeOf(*it, at);
        if (*it == o) return inkOf(o, at, clip);
        clip = clip.intersected(pixelRect(at, it->rect()));
    }
    return {};
}

QRegion damageOf(const Form& form, const FormWindow& widget) {
    QRegion damage;
    for (const UIObject& o : view::changedObjects(form)) {
        const QRect ink = pixelsOf(o);
        const view::ChangedRows rows = view::changedRows(o);
        // A list whose rows changed and nothing else needs only those of them that are in view.
        if (o.objectClass() != ObjectClass::List || rows.all || rows.first == 0) {
            damage += ink;
            continue;
        }
        QRect area = pixelRect(o.pagePosition(), o.rect());
        if (hasScrollBar(o)) area.setRight(scrollBarOf(o, widget).at.x() - 1);
        const LongInt top = view::listTopRow(o);
        const LongInt shown = (o.rect().height + kListItemHeight - 1) / kListItemHeight;
        const LongInt first = std::max(rows.first, top + 1), last = std::min(rows.last, top + shown);
        for (LongInt item = first; item <= last; ++item)
            damage += rowRect(o.pagePosition(), area, item - top - 1).intersected(ink);
    }
    return damage;
}

bool hasScrollBar(const UIObject& list) {
    return list.objectClass() == ObjectClass::List && list.listCount() > view::listVisibleRows(list);
}

ScrollBar scrollBarOf(const UIObject& list, const FormWindow& widget) {
    ScrollBar bar;
    QStyleOptionSlider& opt = bar.option;
    opt.initFrom(&widget);
    opt.palette = widget.controlsPalette();
    opt.state &= ~(QStyle::State_HasFocus | QStyle::State_MouseOver);
    opt.orientation = Qt::Vertical;
    opt.subControls = QStyle::SC_All;
    opt.activeSubControls = QStyle::SC_None;
    const Point at = list.pagePosition();
    const QRect r = pixelRect(at, list.rect());
    const int extent = std::min(r.width(), widget.style()->pixelMetric(QStyle::PM_ScrollBarExtent, &opt, &widget));
    bar.at = QPoint(r.right() + 1 - extent, r.top());
    opt.rect = QRect(0, 0, extent, r.height());
    opt.minimum = 0;
    opt.maximum = std::max<LongInt>(0, list.listCount() - view::listVisibleRows(list));
    opt.pageStep = view::listVisibleRows(list);
    opt.singleStep = 1;
    opt.sliderPosition = opt.sliderValue = view::listTopRow(list);
    opt.upsideDown = false;
    return bar;
}

void scrollListTo(UIObject list, LongInt row) {
    const LongInt last = std::max<LongInt>(0, list.listCount() - view::listVisibleRows(list));
    row = std::clamp<LongInt>(row, 0, last);
    const Point now = list.scroll();
    // Scrolling moves by whole rows, which is what the runtime's `scroll` holds after a user's
    // move.
    if (now.y() != row * kListItemHeight) list.setScroll(Point(now.x(), row * kListItemHeight));
}

}  // namespace qx::qt
