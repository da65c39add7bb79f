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

struct Painter {
    QPainter& p;
    const FormWindow& widget;
    const ScrollBarPress& pressed;
    UIObject pressedButton;
    Fonts fonts;
    int pictureFactor;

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
        const ObjectClass cls = c.objectClass();
        const Rect r = c.rect();
        // A page is the origin of the coordinates of everything on it.
        const Point at = cls == ObjectClass::Page ? Point() : Point(origin.x() + r.x, origin.y() + r.y);
        object(c, at, clip);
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
        const LongInt y = at.y() + row * kListItemHeight;
        const int y0 = toPixels(y), y1 = toPixels(y + kListItemHeight);
        const QRect line(area.left(), y0, area.width(), y1 - y0);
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

void paintForm(QPainter& p, const Form& form, const FormWindow& widget, const ScrollBarPress& pressed) {
    const qreal ratio = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    Painter painter{p, widget, pressed, form.pressedObject(), Fonts(*p.device()),
                    std::max(1, qRound(ratio))};
    const QRect all(0, 0, toPixels(form.pageRect().width), toPixels(form.pageRect().height));
    painter.children(form.root(), Point(), all);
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
