// How a form's window draws: the look in force (the design's or the platform's), the style and
// palette of the host's controls, the scale of the page, and the fonts and colours of its objects.
// The painter, the damage of changes, the window's input and the accessible rectangles all read
// one WindowLook, so that what is drawn, what is repainted and where a click lands agree.
//
// In the design's look a window draws its form as designed: the classic style on a light gray
// palette for push-button faces and scroll bars, the design's colours, fonts and pictures, at the
// design scale unless the screen is too small for it. In the platform look it draws with the
// application's style and palette (QApplication::style() and palette(), which follow the desktop)
// and the application's font, and takes its colours from the palette's roles instead of the
// design's: the page and what shares its colour are the window, lists and other areas of their
// own colour the base, push buttons the button, each with the text colour of its role. Each pair
// of a text colour and the background it stands on is kept readable, at least 4.5:1 (where the
// palette's own pair falls short, the background moves away from the text to 5:1, which leaves
// room for the blended edges of thin glyphs). The design's
// geometry is scaled as a whole, until the platform font's text fits every place the design gives
// text, and image buttons show as the style's push buttons with their faces' characters.
#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QSize>
#include <QStyle>
#include <optional>

#include "qx/object.hpp"
#include "qx/qt.hpp"
#include "qx/runtime.hpp"

class QScreen;

namespace qx::qt {

struct WindowLook {
    DisplayLook look = DisplayLook::Design;
    QStyle* style = nullptr;  // the style the window draws with
    QPalette palette;         // the palette it draws the host's controls and the platform's colours with
    Scale scale;
    // The platform look's font as it is drawn, and its size in pixels rounded up: the
    // application's font, smaller in a window that was made smaller to fit its screen.
    QFont font;
    int fontPixels = 0;
    bool platform() const { return look == DisplayLook::Platform; }
};

// What a window of the form looks like when it opens on `screen` in `look`: in the platform look
// with the application's style and the readable palette given; in the design's with the classic
// style and palette given. A window that would not fit the screen's available area is scaled
// down to fit it, keeping its proportions.
WindowLook windowLookFor(const Form& form, DisplayLook look, const QScreen* screen, QStyle* classicStyle,
                         const QPalette& classicPalette, const QPalette& platformPalette);

// The palette with each text colour readable on the background it is drawn on, at least 4.5:1,
// for the active and inactive groups; a background that falls short moves away from its text to
// 5:1.
QPalette readablePalette(const QPalette& palette);

// The contrast of two colours, from 1 to 21, by their relative luminance.
double contrastOf(const QColor& a, const QColor& b);

// A box that reacts to being pushed is an image button; its Bitmaps are its faces.
bool isImageButton(const UIObject& o);
// In the platform look, a face of an image button that has characters of its own (its TextFace)
// is drawn as the style's push button showing them, instead of the design's picture.
bool drawnAsStyleButton(const UIObject& bitmap, const WindowLook& look);

// The colours an object is drawn with: its background, where it paints one, and its text.
QColor backgroundOf(const UIObject& o, const WindowLook& look);
QColor textColourOf(const UIObject& o, const WindowLook& look);
// Where a caption's text is laid out, in the coordinates of what holds it: its rectangle; but in
// the platform look a caption that begins over a picture beside it (the check mark or cross of OK
// and Cancel) is centred in the room the picture leaves, from the picture's right edge to the far
// side of what holds them, less the picture's margin on the near side. The design's small captions
// fit beside their pictures; the platform font's may not.
Rect captionRectOf(const UIObject& text, const WindowLook& look);
// In the platform look, the design colour behind a picture, which its pixels of that colour show
// through as what lies behind them; nothing in the design's look.
std::optional<QRgb> pictureKeyOf(const UIObject& bitmap, const WindowLook& look);

}  // namespace qx::qt
