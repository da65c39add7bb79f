// Drawing a form from the runtime's object tree. Everything but the faces of push buttons and the
// lists' scroll bars is drawn here; those two come from Qt's style, as the host's standard
// controls. Lists draw only the rows in view, so a list of any length costs the same to paint.
// On the screen, rows and scroll bars that show what they showed before are copied from the
// window's pictures of them (paint_cache.hpp).
//
// What the window repaints after a change rests on one description of each object's painting
// (footprintOf): the pixels it may touch, to which the painter clips it, and whether it covers
// its rectangle, which decides its background fill and where a paint may start. Rows are placed
// by one function (listRowsOf) for painting and for the damage of changed rows, and drawn from
// one look (rowLookOf), which is also the key of their pictures. Everything is drawn in the
// window's look (window_look.hpp): its scale, style, palette, fonts and colours.
#include <QFontMetrics>
#include <QPaintEngine>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStyleOptionFocusRect>
#include <QStyleOptionFrame>
#include <QStyleOptionViewItem>
#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <tuple>
#include <utility>

#include "internal.hpp"

namespace qx::qt {

namespace {

QColor qcolor(Color c) { return QColor(c.r, c.g, c.b); }

// The design's fonts are sized by the window's scale, 20 twips to the point and 12 twips to the
// pixel at the design scale, and not by the screen's dots per inch. Qt turns a point size into
// pixels through the paint device's logical DPI, so the point size given to Qt undoes that. The
// platform look draws every text in the window's font, bold where the design's is.
class Fonts {
public:
    Fonts(const QPaintDevice& device, const WindowLook& look)
        : dpi_(device.logicalDpiY() > 0 ? device.logicalDpiY() : 96), look_(look) {}
    int dpi() const { return dpi_; }
    // A font as the keys of pictures name it: the font and the resolution it is drawn at.
    FontKey keyOf(const Font& f) const {
        if (look_.platform()) return {look_.font.family().toStdString(), look_.font.pointSizeF(), f.bold, dpi_};
        return {f.family, f.points * 20.0 / kTwipsPerPixel * look_.scale.factor(), f.bold, dpi_};
    }
    const QFont& get(const Font& f) { return get(keyOf(f)); }
    const QFont& get(const FontKey& f) {
        auto key = std::make_tuple(f.family, f.size, f.bold);
        auto it = cache_.find(key);
        if (it != cache_.end()) return it->second;
        QFont font = look_.platform() ? look_.font : QFont(qstring(f.family));
        if (!look_.platform()) font.setPointSizeF(std::max(1.0, f.size * 72.0 / dpi_));
        font.setBold(f.bold);
        return cache_.emplace(key, font).first->second;
    }

private:
    int dpi_;
    const WindowLook& look_;
    std::map<std::tuple<std::string, double, bool>, QFont> cache_;
};

// Pictures become images once. The runtime owns every picture a form shows, so the cache can
// hold on to the pictures themselves: a key can never stand for a picture that has gone and
// another that took its place. At the design scale and a device pixel ratio above one they are
// enlarged by a whole factor, nearest neighbour, so they are never blurred; in a window of
// another scale they are scaled smoothly to their place. In the platform look the pixels of the
// design colour behind a picture are left out, so that what lies behind shows there.
const QImage& imageOf(const std::shared_ptr<const Picture>& picture, QSize size, qreal ratio,
                      std::optional<QRgb> key) {
    struct Entry {
        std::shared_ptr<const Picture> picture;
        QSize size;
        qreal ratio = 0;
        std::optional<QRgb> key;
        QImage image;
    };
    static std::map<const Picture*, Entry> cache;
    // Pictures that no form shows any more go once the cache has grown; forms that open again
    // get the same pictures from the runtime, so only the ones in use stay.
    if (cache.size() >= 64)
        std::erase_if(cache, [](const auto& kv) { return kv.second.picture.use_count() == 1; });
    Entry& e = cache[picture.get()];
    if (e.picture != picture || e.size != size || e.ratio != ratio || e.key != key) {
        QImage image(picture->width(), picture->height(), key ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        for (int y = 0; y < picture->height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < picture->width(); ++x) {
                const Color c = picture->at(x, y);
                const QRgb rgb = qRgb(c.r, c.g, c.b);
                line[x] = key && rgb == *key ? qRgba(0, 0, 0, 0) : rgb;
            }
        }
        if (size == image.size()) {
            const int factor = std::max(1, qRound(ratio));
            if (factor > 1) {
                image = image.scaled(image.width() * factor, image.height() * factor, Qt::IgnoreAspectRatio,
                                     Qt::FastTransformation);
                image.setDevicePixelRatio(factor);
            }
        } else {
            image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                        .scaled((QSizeF(size) * ratio).toSize(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            image.setDevicePixelRatio(ratio);
        }
        e = Entry{picture, size, ratio, key, std::move(image)};
    }
    return e.image;
}

// Where a picture is drawn: from the Bitmap's top left corner, its pixels being those of the
// design scale.
QRect pictureRectOf(const Picture& picture, Point at, const Scale& scale) {
    return pixelRect(scale, at, Rect{0, 0, picture.width() * kTwipsPerPixel, picture.height() * kTwipsPerPixel});
}

// Where an object at page point `at` is placed, in the coordinates of what holds it: a page is the
// origin of everything on it.
Point placeOf(const UIObject& o, Point origin) {
    const Rect r = o.rect();
    return o.objectClass() == ObjectClass::Page ? Point() : Point(origin.x() + r.x, origin.y() + r.y);
}

// How far above and below its rectangle a caption's glyphs are allowed for: the font's size.
int reachOf(const Font& f, const WindowLook& look) {
    if (look.platform()) return look.fontPixels;
    const long long twips = static_cast<long long>(f.points) * 20 * look.scale.permille();
    const long long perPixel = static_cast<long long>(kTwipsPerPixel) * Scale::kDesign;
    return static_cast<int>((twips + perPixel - 1) / perPixel);
}

// What painting an object does, as every part of the display reads it: the pixels it may touch
// (its ink), within the clip of what holds it, and whether it paints every pixel of its rectangle
// in colours of its own, hiding what lies behind. The painter clips each object to its ink and
// fills its background exactly when it covers, so the damage of a change, which is the ink, and
// the search for what covers a piece cannot disagree with the pixels. Most objects keep inside
// their rectangle; a Text's one line of glyphs is not cut off at its rectangle and may reach
// across its container and above and below by up to the font's size, and a Bitmap shows its whole
// picture from its top left corner (but a face that the platform look draws as the style's push
// button, which keeps to its rectangle). A form and a group draw nothing of their own, and the
// faces of push buttons, like the scroll bars of styles other than the classic one, are the
// style's to draw as it likes.
struct Footprint {
    QRect ink;
    bool covers = false;
};
Footprint footprintOf(const UIObject& o, Point at, const QRect& clip, const WindowLook& window, bool classicStyle) {
    const QRect r = pixelRect(window.scale, at, o.rect());
    const Look& look = o.look();
    Footprint f{r, !look.transparent};
    switch (o.objectClass()) {
        case ObjectClass::Page: f.covers = true; break;
        case ObjectClass::Box:
        case ObjectClass::Field: break;
        case ObjectClass::Bitmap:
            if (look.picture && !drawnAsStyleButton(o, window))
                f.ink = r.united(pictureRectOf(*look.picture, at, window.scale));
            break;
        case ObjectClass::Text: {
            const int reach = reachOf(look.font, window);
            f.ink = QRect(clip.left(), r.top() - reach, clip.width(), r.height() + 2 * reach);
            break;
        }
        // Its rows, the empty part below them and a classic scroll bar cover all of it.
        case ObjectClass::List: f.covers = f.covers && (classicStyle || !hasScrollBar(o)); break;
        case ObjectClass::Form:
        case ObjectClass::Group:
        case ObjectClass::Button: f.covers = false; break;
    }
    f.ink = f.ink.intersected(clip);
    return f;
}

// What a Text object draws: its caption, and the flags to draw it with: one line, centred
// vertically, a glyph that reaches past the rectangle not cut off. Where the caption shows its
// button's shortcut (keyboard mode), the letter is underlined as Qt underlines a mnemonic: an '&'
// before it, and every other '&' doubled.
struct Caption {
    String text;
    int flags;
};
Caption captionOf(const UIObject& o) {
    String value = o.value();
    const int align = o.look().align == TextAlign::Center ? Qt::AlignHCenter : Qt::AlignLeft;
    const int flags = align | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip;
    const std::size_t mark = view::shortcutMark(o);
    if (mark == std::string::npos) return {std::move(value), flags};
    String marked;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (i == mark || value[i] == '&') marked += '&';
        marked += value[i];
    }
    return {std::move(marked), flags | Qt::TextShowMnemonic};
}

// Where a caption's text is laid out in the window, for an object at page point `at`.
QRect captionPixelsOf(const UIObject& o, Point at, const WindowLook& look) {
    const Rect design = o.rect(), laid = captionRectOf(o, look);
    return pixelRect(look.scale, Point(at.x() + laid.x - design.x, at.y() + laid.y - design.y), laid);
}

// A caption in its font and colour. The painter draws every caption with this, and so does the
// window where it finds out how far a caption's glyphs reach.
void drawCaption(QPainter& p, const QRect& r, const Caption& caption, const QFont& font, const QColor& pen) {
    p.setFont(font);
    p.setPen(pen);
    p.drawText(r, caption.flags, qstring(caption.text));
}

// The dotted rectangle of the focus, just inside `r`, as the style draws it.
void drawFocusMark(QPainter& p, const FormWindow& widget, const QRect& r) {
    QStyleOptionFocusRect opt;
    opt.initFrom(&widget);
    // Styles that mark the focus only once the keyboard has moved it (Fusion) mark it wherever
    // the runtime shows it: the form moves its own focus, which Qt never sees.
    if (widget.look().platform()) opt.state |= QStyle::State_KeyboardFocusChange;
    opt.palette = widget.controlsPalette();
    opt.rect = r.adjusted(2, 2, -2, -2);
    opt.backgroundColor = widget.controlsPalette().color(QPalette::Window);
    widget.style()->drawPrimitive(QStyle::PE_FrameFocusRect, &opt, &p, &widget);
}

// Whether the object shows the focus mark now (keyboard mode, the platform look).
bool showsFocusMark(const UIObject& o) { return view::showsFocus() && o.form().focusObject() == o; }

// Whether an object's solid frame is drawn. In the platform look a frame around a caption of a
// push button is the design's focus frame, whose place the style's focus mark on the button takes.
bool showsFrame(const UIObject& o, const WindowLook& look) {
    if (o.frameStyle() != FrameStyle::SolidFrame) return false;
    if (!look.platform() || o.objectClass() != ObjectClass::Text) return true;
    for (UIObject c = o.container(); c && c.objectClass() != ObjectClass::Form; c = c.container())
        if (c.objectClass() == ObjectClass::Button) return false;
    return true;
}

// Where a list object's rows lie in the window: the pixels they span (the list's, but for its
// scroll bar, when it has one), its top row, and how many rows its height holds, the last one
// even when only part of it shows. The painter and the damage of changed rows both place rows
// by this.
struct ListRows {
    Scale scale;
    Point at;  // the list's top left corner on the page
    QRect area;
    LongInt top = 0;
    LongInt shown = 0;
    std::optional<ScrollBar> bar;
    // Row `row` (from 0, the top row in view), cut off by the list's edge only where it is drawn.
    QRect row(LongInt row) const {
        const LongInt y = at.y() + row * kListItemHeight;
        const int y0 = scale.toPixels(y), y1 = scale.toPixels(y + kListItemHeight);
        return QRect(area.left(), y0, area.width(), y1 - y0);
    }
};
ListRows listRowsOf(const UIObject& list, Point at, const FormWindow& widget) {
    ListRows rows;
    rows.scale = widget.look().scale;
    rows.at = at;
    rows.area = pixelRect(rows.scale, at, list.rect());
    if (hasScrollBar(list)) {
        rows.bar = scrollBarOf(list, widget);
        rows.area.setRight(rows.bar->at.x() - 1);
    }
    rows.top = view::listTopRow(list);
    rows.shown = (list.rect().height + kListItemHeight - 1) / kListItemHeight;
    return rows;
}

// Everything a list row's pixels depend on besides its text, made once for the plain rows of a
// list and once for its current item, and the only thing drawRow reads: so the key under which
// the window keeps a picture of a row cannot leave out anything that the picture shows.
RowLook rowLookOf(const UIObject& list, const FormWindow& widget, const Fonts& fonts, QSize size, bool current,
                  int factor, QImage::Format format) {
    const WindowLook& look = widget.look();
    // The design's look highlights with the window's own palette, as it always has.
    const QPalette& palette = look.platform() ? look.palette : widget.palette();
    const QColor pen = current ? palette.color(QPalette::Active, QPalette::HighlightedText) : textColourOf(list, look);
    return RowLook{size,
                   fonts.keyOf(list.look().font),
                   backgroundOf(list, look).rgb(),
                   current,
                   palette.color(QPalette::Active, QPalette::Highlight).rgb(),
                   pen.rgb(),
                   look.platform(),
                   look.scale.toPixels(2 * kTwipsPerPixel),
                   factor,
                   format};
}

// A row of a list over its background, which the list has painted: the highlight of the current
// item and the text. Nothing of it reaches past the row, so a row can be painted again on its
// own, or copied from a picture of it, and the pixels are those of a paint of the whole list.
constexpr int kRowTextFlags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;

void drawRow(QPainter& p, const QRect& line, const RowLook& look, Fonts& fonts, const FormWindow& widget,
             const QString& text) {
    p.save();
    p.setClipRect(line, Qt::IntersectClip);
    if (look.current && look.styled) {
        // The style's panel of a selected item of an item view, in the highlight that is part of
        // the row's look.
        QStyleOptionViewItem opt;
        opt.initFrom(&widget);
        opt.palette = widget.controlsPalette();
        opt.palette.setColor(QPalette::Active, QPalette::Highlight, QColor::fromRgb(look.highlight));
        opt.state = QStyle::State_Enabled | QStyle::State_Active | QStyle::State_Selected;
        opt.rect = line;
        opt.showDecorationSelected = true;
        opt.viewItemPosition = QStyleOptionViewItem::OnlyOne;
        widget.style()->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, &p, &widget);
    } else if (look.current) {
        p.fillRect(line, QColor::fromRgb(look.highlight));
    }
    p.setFont(fonts.get(look.font));
    p.setPen(QColor::fromRgb(look.pen));
    p.drawText(line.adjusted(look.inset, 0, -look.inset, 0), kRowTextFlags, text);
    p.restore();
}

// A picture made to be copied onto `target` at a whole number of pixels: the same kind of
// pixels, the same device pixel ratio and the same resolution for fonts.
QImage pictureFor(const QImage& target, QSize size, int factor, int dpi) {
    QImage image(size * factor, target.format());
    image.setDevicePixelRatio(factor);
    const int dotsPerMeter = qRound(dpi / 0.0254);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    return image;
}

// The image that a painter's pixels end up in, when it paints into one: the backing store of a
// window on the screen, or a picture.
const QImage* imageUnder(QPainter& p) {
    const QPaintEngine* engine = p.paintEngine();
    const QPaintDevice* device = engine ? engine->paintDevice() : nullptr;
    return device && device->devType() == QInternal::Image ? static_cast<const QImage*>(device) : nullptr;
}

struct Painter {
    QPainter& p;
    const FormWindow& widget;
    const WindowLook& look;
    const ScrollBarPress& pressed;
    UIObject pressedButton;
    Fonts& fonts;
    int pictureFactor;
    qreal ratio;  // device pixels to a logical pixel, as the device has it
    // Where rows and scroll bars are copied from, with the image they are copied into; null when
    // everything is drawn afresh.
    PaintCache* cache;
    const QImage* target;
    // Only what touches this rectangle is drawn: the rest of the window still shows it.
    QRect piece;
    // The last object, in drawing order, that paints over all of the piece, then the objects that
    // hold it: nothing drawn before it would show. Until it is reached, only the way to it is
    // followed, and of the objects that hold it only their frames are drawn, after it.
    std::vector<UIObject> cover;
    bool coverReached = true;

    void findCover(const UIObject& o, Point origin, const QRect& clip, std::vector<UIObject>& path) const;
    bool touchesPiece(const UIObject& o, Point at, const QRect& ink);
    void children(const UIObject& o, Point origin, const QRect& clip);
    void object(const UIObject& o, Point at, const QRect& clip);
    void field(const UIObject& o, const QRect& r);
    void button(const UIObject& o, const QRect& r);
    void bitmap(const UIObject& o, Point at, const QRect& r);
    void styleButtonFace(const UIObject& o, const QRect& r);
    void list(const UIObject& o, Point at);
    void searchLine(const UIObject& o, const ListRows& rows);
    void row(const QRect& line, const RowLook& rowLook, std::string_view text);
    void scrollBar(ScrollBar& bar);
    void frame(const UIObject& o, const QRect& r);
};

// Sets `path` to the last object inside o, in drawing order, that paints over all of `clip`,
// followed by the objects that hold it up to a child of o; leaves it when there is none. Only an
// object that holds all of the clip can hold such an object.
void Painter::findCover(const UIObject& o, Point origin, const QRect& clip, std::vector<UIObject>& path) const {
    const std::size_t n = o.childCount();
    for (std::size_t i = 0; i < n; ++i) {
        const UIObject c = o.child(i);
        if (!c.visible()) continue;
        const Point at = placeOf(c, origin);
        if (!pixelRect(look.scale, at, c.rect()).contains(clip)) continue;
        // What c holds is drawn after c itself.
        std::vector<UIObject> inside;
        findCover(c, at, clip, inside);
        if (!inside.empty()) {
            path = std::move(inside);
            path.push_back(c);
        } else if (footprintOf(c, at, clip, look, widget.classicStyle()).covers) {
            path = {c};
        }
    }
}

void Painter::children(const UIObject& o, Point origin, const QRect& clip) {
    const std::size_t n = o.childCount();
    for (std::size_t i = 0; i < n; ++i) {
        const UIObject c = o.child(i);
        if (!c.visible()) continue;  // nor anything inside it
        if (!coverReached && std::find(cover.begin(), cover.end(), c) == cover.end()) continue;
        object(c, placeOf(c, origin), clip);
    }
}

// A caption may reach well past its rectangle, which its ink allows for, but its glyphs mostly
// do not: those of the caption above a list stay clear of the list. So where the window keeps
// how far a caption's glyphs reach, found by drawing it once as it is painted, that decides.
bool Painter::touchesPiece(const UIObject& o, Point at, const QRect& ink) {
    if (!piece.intersects(ink)) return false;
    if (!cache || o.objectClass() != ObjectClass::Text) return true;
    const QRect r = pixelRect(look.scale, at, o.rect());
    const Look& design = o.look();
    if (!design.transparent && piece.intersects(r.intersected(ink))) return true;
    const QRect laid = captionPixelsOf(o, at, look);
    const Caption shown = captionOf(o);
    const String& value = shown.text;
    const CaptionLook caption{laid.size(), fonts.keyOf(design.font), shown.flags, pictureFactor, target->format()};
    const CaptionProbe probe{caption, value};
    const std::size_t hash = hashOf(probe);
    const QRect* glyphs = cache->captions.find(hash, probe);
    if (!glyphs) {
        // Drawn in white on black, with room for all of its line on either side and for as much
        // above and below as the ink allows.
        const QFont& font = fonts.get(design.font);
        const int reach = reachOf(design.font, look);
        const int side = QFontMetrics(font, p.device()).horizontalAdvance(qstring(value)) + reach;
        const QPoint origin(side, reach);
        QImage image = pictureFor(*target, laid.size() + 2 * QSize(origin.x(), origin.y()), pictureFactor, fonts.dpi());
        image.fill(Qt::black);
        QPainter ip(&image);
        drawCaption(ip, QRect(origin, laid.size()), shown, font, Qt::white);
        ip.end();
        image = image.convertToFormat(QImage::Format_RGB32);
        QRect reached;
        const QRgb black = QColor(Qt::black).rgb();
        for (int y = 0; y < image.height(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x)
                if (line[x] != black) reached |= QRect(x, y, 1, 1);
        }
        // In logical pixels, from the rectangle's corner, rounded outwards.
        if (!reached.isEmpty())
            reached = QRect(QPoint(reached.left() / pictureFactor, reached.top() / pictureFactor),
                            QPoint(reached.right() / pictureFactor, reached.bottom() / pictureFactor))
                          .translated(-origin);
        glyphs = &cache->captions.add(hash, TextKey<CaptionLook>{caption, value}, reached);
    }
    return piece.intersects(glyphs->translated(laid.topLeft()).intersected(ink));
}

void Painter::object(const UIObject& o, Point at, const QRect& clip) {
    if (!coverReached && o == cover.front()) coverReached = true;
    const Footprint f = footprintOf(o, at, clip, look, widget.classicStyle());
    const QRect r = pixelRect(look.scale, at, o.rect());
    if (!coverReached) {
        children(o, at, clip.intersected(r));
        if (showsFrame(o, look)) {
            p.save();
            p.setClipRect(f.ink);
            frame(o, r);
            p.restore();
        }
        return;
    }
    if (!touchesPiece(o, at, f.ink)) return;
    p.save();
    // Nothing of an object lands outside its ink, which is what a change of it repaints.
    p.setClipRect(f.ink);
    if (f.covers && o.objectClass() != ObjectClass::List) p.fillRect(r, backgroundOf(o, look));
    switch (o.objectClass()) {
        case ObjectClass::Bitmap: bitmap(o, at, r); break;
        case ObjectClass::Text:
            drawCaption(p, captionPixelsOf(o, at, look), captionOf(o), fonts.get(o.look().font), textColourOf(o, look));
            break;
        case ObjectClass::Field: field(o, r); break;
        case ObjectClass::Button: button(o, r); break;
        case ObjectClass::List: list(o, at); break;
        case ObjectClass::Form:
        case ObjectClass::Page:
        case ObjectClass::Group:
        case ObjectClass::Box: break;
    }
    p.restore();
    // What an object contains is drawn inside it, later objects over earlier ones.
    if (o.childCount() > 0) children(o, at, clip.intersected(r));
    if (showsFrame(o, look)) {
        p.save();
        p.setClipRect(f.ink);
        frame(o, r);
        p.restore();
    }
}

void Painter::field(const UIObject& o, const QRect& r) {
    const String value = o.value();
    if (!value.empty()) {
        p.setFont(fonts.get(o.look().font));
        p.setPen(textColourOf(o, look));
        p.drawText(r, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, qstring(value));
    }
    // In the platform look a list's field is the sunken frame of an item view around the list.
    bool holdsList = false;
    for (std::size_t i = 0; i < o.childCount(); ++i) holdsList = holdsList || o.child(i).objectClass() == ObjectClass::List;
    if (look.platform() && holdsList) {
        QStyleOptionFrame opt;
        opt.initFrom(&widget);
        opt.palette = widget.controlsPalette();
        opt.state &= ~(QStyle::State_HasFocus | QStyle::State_MouseOver);
        opt.state |= QStyle::State_Sunken;
        opt.rect = r;
        opt.frameShape = QFrame::StyledPanel;
        opt.lineWidth = widget.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, &widget);
        widget.style()->drawControl(QStyle::CE_ShapedFrame, &opt, &p, &widget);
    }
    if (showsFocusMark(o)) drawFocusMark(p, widget, r);
}

void Painter::bitmap(const UIObject& o, Point at, const QRect& r) {
    const std::shared_ptr<const Picture>& picture = o.look().picture;
    if (drawnAsStyleButton(o, look)) return styleButtonFace(o, r);
    if (!picture) return;
    const QRect place = pictureRectOf(*picture, at, look.scale);
    p.drawImage(place.topLeft(), imageOf(picture, place.size(), ratio, pictureKeyOf(o, look)));
}

// A face of an image button as the style's push button: raised, pressed (the face in reverse) or
// disabled (the face dim), showing the face's characters.
void Painter::styleButtonFace(const UIObject& o, const QRect& r) {
    const TextFace& face = o.look().textFace;
    QStyleOptionButton opt;
    opt.initFrom(&widget);
    opt.palette = widget.controlsPalette();
    opt.state &= ~(QStyle::State_HasFocus | QStyle::State_MouseOver | QStyle::State_Enabled);
    if (face.emphasis != TextFace::Emphasis::Dim) opt.state |= QStyle::State_Enabled;
    else opt.palette.setCurrentColorGroup(QPalette::Disabled);
    opt.state |= face.emphasis == TextFace::Emphasis::Reverse ? QStyle::State_Sunken : QStyle::State_Raised;
    opt.rect = r;
    opt.text = qstring(face.text);
    const QFont& font = fonts.get(Font{});
    p.setFont(font);
    opt.fontMetrics = QFontMetrics(font, p.device());
    widget.style()->drawControl(QStyle::CE_PushButton, &opt, &p, &widget);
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
    if (showsFocusMark(o)) drawFocusMark(p, widget, r);
}

void Painter::list(const UIObject& o, Point at) {
    const bool transparent = o.look().transparent;
    ListRows rows = listRowsOf(o, at, widget);
    const LongInt count = o.listCount();
    const LongInt selection = o.listSelection();
    // The rows in view that hold items, the last one even when only part of it shows.
    const LongInt filled = std::min(rows.shown, count - rows.top);
    // A picture of a row holds its background, so with pictures only the rest of the list is
    // filled; a transparent list shows what lies behind it, which no picture of a row holds.
    const bool pictures = cache && !transparent;
    if (!transparent) {
        QRect empty = rows.area;
        if (pictures && filled > 0) empty.setTop(rows.row(filled).top());
        if (!empty.isEmpty()) p.fillRect(empty, backgroundOf(o, look));
    }
    // The looks of the rows, plain and current, one pair for each height of row: where a row is a
    // fraction of a pixel over a whole number of them (a window not at the design scale), rows
    // come in two heights. The last row in view is cut off by the list's edge when only part of
    // it shows.
    const int factor = pictureFactor;
    const QImage::Format format = target ? target->format() : QImage::Format_Invalid;
    std::vector<std::pair<RowLook, RowLook>> looks;
    const auto looksOf = [&](QSize size) -> const std::pair<RowLook, RowLook>& {
        for (const auto& pair : looks)
            if (pair.first.size == size) return pair;
        return looks.emplace_back(rowLookOf(o, widget, fonts, size, false, factor, format),
                                  rowLookOf(o, widget, fonts, size, true, factor, format));
    };
    looks.reserve(2);
    p.save();
    p.setClipRect(rows.area, Qt::IntersectClip);
    for (LongInt row = 0; row < filled; ++row) {
        const LongInt item = rows.top + row + 1;
        const QRect line = rows.row(row);
        if (!piece.intersects(line)) continue;
        const auto& pair = looksOf(line.size());
        const RowLook& rowLook = item == selection ? pair.second : pair.first;
        if (pictures)
            this->row(line, rowLook, view::listItem(o, item));
        else
            drawRow(p, line, rowLook, fonts, widget, qstring(view::listItem(o, item)));
    }
    // The focus is on the current item, or on the top row in view while none is current, so
    // that a list with no current item shows it too. The mark stays inside its row.
    if (showsFocusMark(o)) {
        LongInt row = -1;
        if (selection == 0) row = 0;
        else if (selection > rows.top && selection <= rows.top + filled) row = selection - rows.top - 1;
        if (row >= 0) {
            const QRect line = rows.row(row);
            p.setClipRect(line, Qt::IntersectClip);
            drawFocusMark(p, widget, line.adjusted(-1, -1, 1, 1));
        }
    }
    searchLine(o, rows);
    p.restore();

    if (rows.bar) {
        if (pressed.list == o && pressed.part != QStyle::SC_None) {
            rows.bar->option.activeSubControls = pressed.part;
            rows.bar->option.state |= QStyle::State_Sunken;
        }
        scrollBar(*rows.bar);
    }
}

// The search line, painted over the list's last row in view, or over its first row while the
// current item is on the last one, so that the item found always shows: what has been typed on
// the left, the counter on the right. It is drawn afresh with the list each time, never copied.
void Painter::searchLine(const UIObject& o, const ListRows& rows) {
    const view::ListSearch search = view::listSearch(o);
    if (!search.open) return;
    const LongInt shown = view::listVisibleRows(o);
    const bool currentOnLast = o.listSelection() - rows.top == shown && shown > 1;
    const QRect line = rows.row(currentOnLast ? 0 : shown - 1).intersected(rows.area);
    if (!piece.intersects(line)) return;
    const QFont& font = fonts.get(o.look().font);
    // A tool tip's colours in the platform look.
    const QPalette& palette = look.palette;
    const QColor background = look.platform() ? palette.color(QPalette::Active, QPalette::ToolTipBase) : QColor(255, 255, 225);
    const QColor text = look.platform() ? palette.color(QPalette::Active, QPalette::ToolTipText) : qcolor(colors::Black);
    const QColor edge = look.platform() ? text : qcolor(colors::DarkGray);
    p.save();
    p.setClipRect(line, Qt::IntersectClip);
    p.fillRect(line, background);
    p.setPen(edge);
    p.drawRect(line.adjusted(0, 0, -1, -1));
    p.setFont(font);
    p.setPen(text);
    const int margin = look.scale.toPixels(3 * kTwipsPerPixel);
    const QRect inside = line.adjusted(margin, 0, -margin, 0);
    const QString counter = qstring(search.counter);
    const int counterWidth = counter.isEmpty() ? 0 : QFontMetrics(font).horizontalAdvance(counter) + 2 * margin;
    p.drawText(inside, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, counter);
    p.drawText(inside.adjusted(0, 0, -counterWidth, 0), kRowTextFlags, QStringLiteral("Find: ") + qstring(search.text));
    p.restore();
}

// A row copied from the picture kept of it, made first where there is none. The picture holds
// the row's background and what drawRow draws over it, from the look that is also its key.
void Painter::row(const QRect& line, const RowLook& rowLook, std::string_view text) {
    const RowProbe probe{rowLook, text};
    const std::size_t hash = hashOf(probe);
    const QImage* picture = cache->rows.find(hash, probe);
    if (!picture) {
        QImage image = pictureFor(*target, line.size(), pictureFactor, fonts.dpi());
        QPainter ip(&image);
        const QRect whole(QPoint(), line.size());
        ip.fillRect(whole, QColor::fromRgb(rowLook.background));
        drawRow(ip, whole, rowLook, fonts, widget, qstring(text));
        ip.end();
        picture = &cache->rows.add(hash, TextKey<RowLook>{rowLook, std::string(text)}, std::move(image));
    }
    p.drawImage(line.topLeft(), *picture);
}

void Painter::scrollBar(ScrollBar& bar) {
    QStyle& style = *widget.style();
    const QStyleOptionSlider& opt = bar.option;
    // Only the classic style is known to draw a scroll bar from its parts' rectangles and its
    // state alone, and to cover all of it; another style is drawn each time.
    if (!cache || !widget.classicStyle()) {
        p.save();
        p.translate(bar.at);
        style.drawComplexControl(QStyle::CC_ScrollBar, &opt, &p, &widget);
        p.restore();
        return;
    }
    BarKey key{opt.rect.size(), static_cast<int>(opt.state), static_cast<int>(opt.subControls),
               static_cast<int>(opt.activeSubControls), opt.minimum == opt.maximum, opt.orientation, opt.direction,
               {}, opt.palette.cacheKey(), pictureFactor, target->format()};
    const QStyle::SubControl parts[] = {QStyle::SC_ScrollBarSubLine, QStyle::SC_ScrollBarAddLine,
                                        QStyle::SC_ScrollBarSubPage, QStyle::SC_ScrollBarAddPage,
                                        QStyle::SC_ScrollBarSlider,  QStyle::SC_ScrollBarFirst,
                                        QStyle::SC_ScrollBarLast,    QStyle::SC_ScrollBarGroove};
    static_assert(std::size(parts) == std::tuple_size_v<decltype(key.parts)>);
    for (std::size_t i = 0; i < std::size(parts); ++i)
        key.parts[i] = style.subControlRect(QStyle::CC_ScrollBar, &opt, parts[i], &widget);
    const std::size_t hash = hashOf(key);
    const QImage* picture = cache->bars.find(hash, key);
    if (!picture) {
        QImage image = pictureFor(*target, opt.rect.size(), pictureFactor, fonts.dpi());
        QPainter ip(&image);
        style.drawComplexControl(QStyle::CC_ScrollBar, &opt, &ip, &widget);
        ip.end();
        picture = &cache->bars.add(hash, std::move(key), std::move(image));
    }
    p.drawImage(bar.at, *picture);
}

void Painter::frame(const UIObject& o, const QRect& r) {
    // 12 twips thick, which is one pixel at the design scale. The platform look draws it in the
    // colour of text there.
    const int t = std::max(1, look.scale.toPixels(kTwipsPerPixel) - look.scale.toPixels(0));
    const QColor c = look.platform() ? textColourOf(o, look) : qcolor(o.frameColor());
    p.fillRect(QRect(r.left(), r.top(), r.width(), t), c);
    p.fillRect(QRect(r.left(), r.bottom() + 1 - t, r.width(), t), c);
    p.fillRect(QRect(r.left(), r.top(), t, r.height()), c);
    p.fillRect(QRect(r.right() + 1 - t, r.top(), t, r.height()), c);
}

// Qt's raster engine takes its fast paths only under a clip of one rectangle. Under a clip of
// several, every fill and copy goes line by line through the clip's spans, and a tall one is
// handed to a pool of threads, which costs more than the drawing itself. So a region is painted
// a rectangle at a time. A region comes in horizontal bands, which cut one tall object beside a
// small one into several rectangles; those that continue each other straight down are joined.
std::vector<QRect> piecesOf(const QRegion& region) {
    std::vector<QRect> pieces;
    std::map<std::pair<int, int>, std::size_t> open;  // by left and right edge: the last piece there
    for (const QRect& r : region) {
        auto [it, fresh] = open.try_emplace({r.left(), r.right()}, pieces.size());
        if (!fresh && pieces[it->second].bottom() + 1 == r.top()) {
            pieces[it->second].setBottom(r.bottom());
            continue;
        }
        it->second = pieces.size();
        pieces.push_back(r);
    }
    return pieces;
}

}  // namespace

QRect windowRectOf(const Form& form, const Scale& scale) {
    return QRect(0, 0, scale.toPixels(form.pageRect().width), scale.toPixels(form.pageRect().height));
}

void paintForm(QPainter& p, const Form& form, const FormWindow& widget, const ScrollBarPress& pressed,
               const QRegion& region, PaintCache* cache) {
    const qreal ratio = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    const int factor = std::max(1, qRound(ratio));
    // A picture copied to a place a fraction of a device pixel away from where it was drawn
    // would not give the same pixels, and only an image has a known kind of pixels to copy into.
    const QImage* target = imageUnder(p);
    if (!target || ratio != factor) cache = nullptr;
    const WindowLook& look = widget.look();
    Fonts fonts(*p.device(), look);
    const QRect window = windowRectOf(form, look.scale);
    for (const QRect& piece : piecesOf(region)) {
        Painter painter{p, widget, look, pressed, form.pressedObject(), fonts, factor, ratio, cache, target, piece, {}, true};
        const QRect clip = window.intersected(piece);
        painter.findCover(form.root(), Point(), clip, painter.cover);
        painter.coverReached = painter.cover.empty();
        painter.children(form.root(), Point(), clip);
    }
}

std::size_t rowsInView(const Form& form) {
    std::size_t rows = 0;
    for (const UIObject& o : form.objects())
        if (o.objectClass() == ObjectClass::List)
            rows += static_cast<std::size_t>((o.rect().height + kListItemHeight - 1) / kListItemHeight);
    return rows;
}

std::size_t captionsOf(const Form& form) {
    std::size_t captions = 0;
    for (const UIObject& o : form.objects()) captions += o.objectClass() == ObjectClass::Text;
    return captions;
}

namespace {

// Where an object lies on the page, and the clip of its containers, as the painter meets them on
// the way down to it.
struct Placed {
    Point at;
    QRect clip;
};
Placed placedOf(const UIObject& o, const QRect& window, const Scale& scale) {
    const UIObject c = o.container();
    if (!c || c.objectClass() == ObjectClass::Form) return {placeOf(o, Point()), window};
    const Placed outer = placedOf(c, window, scale);
    return {placeOf(o, outer.at), outer.clip.intersected(pixelRect(scale, outer.at, c.rect()))};
}
Placed placedOf(const UIObject& o, const WindowLook& look) {
    return placedOf(o, windowRectOf(o.form(), look.scale), look.scale);
}

// Where an object paints does not depend on the style, only whether it covers all of it.
QRect inkAt(const UIObject& o, const Placed& p, const WindowLook& look) {
    return footprintOf(o, p.at, p.clip, look, false).ink;
}

}  // namespace

QRect pixelsOf(const UIObject& o, const WindowLook& look) {
    if (!o || o.objectClass() == ObjectClass::Form) return {};
    return inkAt(o, placedOf(o, look), look);
}

QRegion damageOf(const view::Change& change, const FormWindow& widget) {
    const UIObject& o = change.object;
    if (!o || o.objectClass() == ObjectClass::Form) return {};
    const WindowLook& look = widget.look();
    const Placed placed = placedOf(o, look);
    const QRect ink = inkAt(o, placed, look);
    const view::ChangedRows& changed = change.rows;
    // A list whose rows changed and nothing else needs only those of them that are in view, but
    // the focused list of keyboard mode, whose focus mark may move to its top row, and a list
    // under an open search line, which lies over one of its rows.
    if (o.objectClass() != ObjectClass::List || changed.all || changed.first == 0 || showsFocusMark(o) ||
        view::listSearch(o).open)
        return ink;
    // A new count moves the slider, and a scroll bar that comes or goes changes every row's width.
    const bool counted = changed.countSeen >= 0;
    if (counted && hasScrollBar(o, changed.countSeen) != hasScrollBar(o)) return ink;
    const ListRows rows = listRowsOf(o, placed.at, widget);
    const LongInt first = std::max(changed.first, rows.top + 1), last = std::min(changed.last, rows.top + rows.shown);
    // The rows lie one below the other, so those that changed make one band.
    QRegion damage;
    if (first <= last)
        damage = QRect(rows.row(first - rows.top - 1).topLeft(), rows.row(last - rows.top - 1).bottomRight()).intersected(ink);
    if (counted && rows.bar) damage += QRect(rows.bar->at, rows.bar->option.rect.size()).intersected(ink);
    return damage;
}

bool hasScrollBar(const UIObject& list, LongInt count) {
    return list.objectClass() == ObjectClass::List && count > view::listVisibleRows(list);
}

bool hasScrollBar(const UIObject& list) { return hasScrollBar(list, list.listCount()); }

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
    const QRect r = pixelRect(widget.look().scale, at, list.rect());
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

}  // namespace qx::qt
