#include "window_look.hpp"

#include <QApplication>
#include <QFontMetricsF>
#include <QScreen>
#include <algorithm>
#include <cmath>

#include "internal.hpp"

namespace qx::qt {

namespace {

QColor qcolor(Color c) { return QColor(c.r, c.g, c.b); }

// The design colour that shows behind an object: that of the nearest object holding it that
// paints a background of its own.
Color designColourBehind(const UIObject& o) {
    for (UIObject c = o.container(); c && c.objectClass() != ObjectClass::Form; c = c.container())
        if (!c.look().transparent) return c.look().color;
    return colors::White;
}

// The palette's role for an object's background in the platform look. The page is the window,
// push buttons are buttons and lists are the base of item views; an object that is transparent,
// or painted in the colour of what lies behind it, shows as part of that; any other area of a
// colour of its own is the base, as a field is.
QPalette::ColorRole backgroundRole(const UIObject& o) {
    switch (o.objectClass()) {
        case ObjectClass::Form:
        case ObjectClass::Page: return QPalette::Window;
        case ObjectClass::Button: return QPalette::Button;
        case ObjectClass::List: return QPalette::Base;
        default: break;
    }
    if (o.look().transparent || o.look().color == designColourBehind(o)) return backgroundRole(o.container());
    return QPalette::Base;
}

QPalette::ColorRole textRoleOn(QPalette::ColorRole background) {
    switch (background) {
        case QPalette::Button: return QPalette::ButtonText;
        case QPalette::Base: return QPalette::Text;
        case QPalette::Highlight: return QPalette::HighlightedText;
        case QPalette::ToolTipBase: return QPalette::ToolTipText;
        default: return QPalette::WindowText;
    }
}

double linear(int channel) {
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminanceOf(const QColor& c) {
    return 0.2126 * linear(c.red()) + 0.7152 * linear(c.green()) + 0.0722 * linear(c.blue());
}

// Text is readable on a background at 4.5:1. A background that falls short is moved to 5:1, which
// leaves room for the edges of thin glyphs, whose pixels blend the text's colour into it.
constexpr double kReadable = 4.5;
constexpr double kMovedTo = 5.0;

// The background moved towards `target` (black or white) by the least step that sets `text` off
// from it at kMovedTo; null where even `target` does not.
std::optional<QColor> towards(const QColor& background, const QColor& text, const QColor& target) {
    const auto at = [&](double t) {
        return QColor::fromRgbF(static_cast<float>(background.redF() + (target.redF() - background.redF()) * t),
                                static_cast<float>(background.greenF() + (target.greenF() - background.greenF()) * t),
                                static_cast<float>(background.blueF() + (target.blueF() - background.blueF()) * t))
            .toRgb();
    };
    if (contrastOf(at(1.0), text) < kMovedTo) return std::nullopt;
    double lo = 0, hi = 1;
    for (int i = 0; i < 20; ++i) {
        const double mid = (lo + hi) / 2;
        (contrastOf(at(mid), text) >= kMovedTo ? hi : lo) = mid;
    }
    return QColor(at(hi).rgb());
}

}  // namespace

double contrastOf(const QColor& a, const QColor& b) {
    const double la = luminanceOf(a), lb = luminanceOf(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QPalette readablePalette(const QPalette& palette) {
    QPalette out = palette;
    constexpr QPalette::ColorRole kBackgrounds[] = {QPalette::Window, QPalette::Base, QPalette::Button,
                                                    QPalette::Highlight, QPalette::ToolTipBase};
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        for (QPalette::ColorRole background : kBackgrounds) {
            const QColor text = out.color(group, textRoleOn(background));
            const QColor behind = out.color(group, background);
            if (contrastOf(text, behind) >= kReadable) continue;
            // Away from the text first: darker behind light text, lighter behind dark text.
            const bool darker = luminanceOf(text) > luminanceOf(behind);
            std::optional<QColor> moved = towards(behind, text, darker ? QColor(Qt::black) : QColor(Qt::white));
            if (!moved) moved = towards(behind, text, darker ? QColor(Qt::white) : QColor(Qt::black));
            if (moved) out.setColor(group, background, *moved);
        }
    return out;
}

bool isImageButton(const UIObject& o) { return o.objectClass() == ObjectClass::Box && o.hasHandler("pushButton"); }

bool drawnAsStyleButton(const UIObject& bitmap, const WindowLook& look) {
    return look.platform() && bitmap.objectClass() == ObjectClass::Bitmap && !bitmap.look().textFace.text.empty() &&
           isImageButton(bitmap.container());
}

QColor backgroundOf(const UIObject& o, const WindowLook& look) {
    if (!look.platform()) return qcolor(o.look().color);
    return look.palette.color(QPalette::Active, backgroundRole(o));
}

QColor textColourOf(const UIObject& o, const WindowLook& look) {
    if (!look.platform()) return qcolor(o.look().textColor);
    return look.palette.color(QPalette::Active, textRoleOn(backgroundRole(o)));
}

Rect captionRectOf(const UIObject& text, const WindowLook& look) {
    Rect room = text.rect();
    if (!look.platform() || text.objectClass() != ObjectClass::Text) return room;
    const UIObject holder = text.container();
    if (!holder) return room;
    for (std::size_t i = 0; i < holder.childCount(); ++i) {
        const UIObject b = holder.child(i);
        const std::shared_ptr<const Picture>& picture = b.look().picture;
        if (b.objectClass() != ObjectClass::Bitmap || !picture || drawnAsStyleButton(b, look)) continue;
        const Rect at = b.rect();
        const LongInt left = at.x, right = at.x + LongInt(picture->width()) * kTwipsPerPixel;
        const LongInt top = at.y, bottom = at.y + LongInt(picture->height()) * kTwipsPerPixel;
        const bool besideIt = top < room.y + room.height && room.y < bottom;
        if (!besideIt || room.x < left || room.x >= right) continue;
        const LongInt end = std::max(room.x + room.width, holder.rect().width - left);
        room.x = right;
        room.width = std::max<LongInt>(0, end - right);
    }
    return room;
}

std::optional<QRgb> pictureKeyOf(const UIObject& bitmap, const WindowLook& look) {
    if (!look.platform()) return std::nullopt;
    return qcolor(designColourBehind(bitmap)).rgb();
}

WindowLook windowLookFor(const Form& form, DisplayLook lookChosen, const QScreen* screen, QStyle* classicStyle,
                         const QPalette& classicPalette, const QPalette& platformPalette) {
    WindowLook look;
    look.look = lookChosen;
    // How much larger than the design the page must be for the platform font's text to fit every
    // place the design gives text: each caption's room, one line of it, and each list's rows.
    double needed = 1.0;
    if (look.platform()) {
        look.style = QApplication::style();
        look.palette = platformPalette;
        look.font = QApplication::font();
        QFont bold = look.font;
        bold.setBold(true);
        const QFontMetricsF plainMetrics(look.font), boldMetrics(bold);
        const Scale design;
        const double row = design.toPixels(kListItemHeight);
        for (const UIObject& o : form.objects()) {
            if (o.objectClass() == ObjectClass::List) needed = std::max(needed, plainMetrics.height() / row);
            if (o.objectClass() != ObjectClass::Text) continue;
            const Rect r = captionRectOf(o, look);
            const double width = design.toPixels(r.width), height = design.toPixels(r.height);
            if (width <= 0 || height <= 0) continue;
            const QString caption = qstring(o.value());
            if (caption.trimmed().isEmpty()) continue;
            const QFontMetricsF& m = o.look().font.bold ? boldMetrics : plainMetrics;
            needed = std::max({needed, m.height() / height, m.horizontalAdvance(caption) / width});
        }
    } else {
        look.style = classicStyle ? classicStyle : QApplication::style();
        look.palette = classicPalette;
    }
    int permille = static_cast<int>(std::ceil(needed * Scale::kDesign - 1e-9));
    // A window that would not fit its screen's available area is made smaller, as a whole, to fit.
    const Rect page = form.pageRect();
    const Scale design;
    const QSize pagePixels(design.toPixels(page.width), design.toPixels(page.height));
    double fontFactor = 1.0;
    if (screen && pagePixels.width() > 0 && pagePixels.height() > 0) {
        const QSize room = screen->availableGeometry().size();
        const int fits = static_cast<int>(std::floor(
            std::min(room.width() * double(Scale::kDesign) / pagePixels.width(),
                     room.height() * double(Scale::kDesign) / pagePixels.height())));
        if (fits > 0 && fits < permille) {
            fontFactor = double(fits) / permille;
            permille = fits;
        }
    }
    look.scale = Scale(permille);
    if (look.platform()) {
        if (look.font.pointSizeF() > 0) look.font.setPointSizeF(look.font.pointSizeF() * fontFactor);
        else look.font.setPixelSize(std::max(1, static_cast<int>(std::lround(look.font.pixelSize() * fontFactor))));
        const double dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
        const double pixels = look.font.pointSizeF() > 0 ? look.font.pointSizeF() * dpi / 72.0 : look.font.pixelSize();
        look.fontPixels = static_cast<int>(std::ceil(pixels));
    }
    return look;
}

}  // namespace qx::qt
