// The looks of the three forms. The README's pictures, taken by the script that `make pictures`
// runs, are held to the stored ones in docs/pictures, in the design's look and in the platform look
// with a light, a dark and a high-contrast palette of the application; and in each palette of the
// platform look every caption and item is measured against the background around it. Run by
// qt/looks, on a screen of 1920 x 1200 where no window needs to be made smaller. With
// QX_UPDATE_PICTURES=1 the pictures are written into docs/pictures instead.
#include <QApplication>
#include <QDir>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>

#include "demo/design.hpp"
#include "lists.hpp"
#include "qt_fixture.hpp"
#include "qx/runtime.hpp"
#include "qx/script/reader.hpp"
#include "qx/script/user.hpp"

namespace qxtest {
namespace {

using namespace qx;

// What a desktop's dark theme gives an application: light text on dark gray, a blue highlight.
QPalette darkPalette() {
    QPalette p(QColor(0x31, 0x36, 0x3b), QColor(0x31, 0x36, 0x3b));
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(g, QPalette::WindowText, QColor(0xef, 0xf0, 0xf1));
        p.setColor(g, QPalette::Base, QColor(0x23, 0x26, 0x29));
        p.setColor(g, QPalette::AlternateBase, QColor(0x31, 0x36, 0x3b));
        p.setColor(g, QPalette::Text, QColor(0xef, 0xf0, 0xf1));
        p.setColor(g, QPalette::ButtonText, QColor(0xef, 0xf0, 0xf1));
        p.setColor(g, QPalette::Highlight, QColor(0x3d, 0xae, 0xe9));
        p.setColor(g, QPalette::HighlightedText, QColor(0xef, 0xf0, 0xf1));
        p.setColor(g, QPalette::ToolTipBase, QColor(0x31, 0x36, 0x3b));
        p.setColor(g, QPalette::ToolTipText, QColor(0xef, 0xf0, 0xf1));
    }
    p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x6e, 0x71, 0x73));
    p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x6e, 0x71, 0x73));
    return p;
}

// A high-contrast theme: white on black, the highlight yellow with black text on it.
QPalette highContrastPalette() {
    QPalette p(Qt::black, Qt::black);
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
        for (QPalette::ColorRole text : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::ToolTipText})
            p.setColor(g, text, Qt::white);
        for (QPalette::ColorRole ground : {QPalette::Window, QPalette::Base, QPalette::Button, QPalette::ToolTipBase})
            p.setColor(g, ground, Qt::black);
        p.setColor(g, QPalette::Highlight, QColor(255, 255, 0));
        p.setColor(g, QPalette::HighlightedText, Qt::black);
    }
    return p;
}

struct LookCase {
    const char* name;
    DisplayLook look;
    QPalette (*palette)();  // null: the application's own, as Qt's default platform theme gives it
    const char* folder;     // of its pictures, in docs/pictures
};

const LookCase kDesign{"Design", DisplayLook::Design, nullptr, ""};
const LookCase kLight{"PlatformLight", DisplayLook::Platform, nullptr, "platform"};
const LookCase kDark{"PlatformDark", DisplayLook::Platform, darkPalette, "platform-dark"};
const LookCase kHighContrast{"PlatformHighContrast", DisplayLook::Platform, highContrastPalette,
                             "platform-high-contrast"};

void PrintTo(const LookCase& c, std::ostream* out) { *out << c.name; }
std::string caseName(const ::testing::TestParamInfo<LookCase>& c) { return c.param.name; }

class LooksTest : public QtTest, public ::testing::WithParamInterface<LookCase> {
protected:
    void SetUp() override {
        QtTest::SetUp();
        Runtime::instance().setAlias("QX_Utils", QX_MODULE_DIR);
        saved_ = QApplication::palette();
        if (GetParam().palette) QApplication::setPalette(GetParam().palette());
        Runtime::instance().setLook(GetParam().look);
    }
    void TearDown() override {
        QtTest::TearDown();
        Runtime::instance().setLook(DisplayLook::Design);
        QApplication::setPalette(saved_);
    }
    // The tests need a screen that every window fits at the scale its text asks for.
    bool onDesktopScreen() const { return QGuiApplication::primaryScreen()->size() == QSize(1920, 1200); }

private:
    QPalette saved_;
};

// ---------------------------------------------------------------------------------------------
// The README's pictures

using Pictures = LooksTest;

// The first pixel where two pictures differ, and how many do.
std::string differences(const QImage& a, const QImage& b) {
    if (a.size() != b.size())
        return "the sizes differ: " + std::to_string(a.width()) + "x" + std::to_string(a.height()) + " against " +
               std::to_string(b.width()) + "x" + std::to_string(b.height());
    int count = 0;
    QPoint first;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y) && count++ == 0) first = QPoint(x, y);
    if (count == 0) return {};
    return std::to_string(count) + " pixels differ, the first at " + std::to_string(first.x()) + ", " +
           std::to_string(first.y());
}

TEST_P(Pictures, TheScriptTakesThePicturesStored) {
    if (!onDesktopScreen()) GTEST_SKIP() << "needs the offscreen screen of 1920 x 1200 (qt/looks)";
    const std::filesystem::path stored = std::filesystem::path(QX_SOURCE_DIR) / "docs" / "pictures" / GetParam().folder;
    QTemporaryDir taken;
    ASSERT_TRUE(taken.isValid());
    // `snap` writes where the program runs.
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(taken.path().toStdString());
    {
        qt::QtDriver driver(display());
        std::ostringstream transcript;
        script::ScriptUser user(script::parseFile(QX_SOURCE_DIR "/tools/pictures.script"),
                                driver, transcript);
        user.attach();
        static const FormDefinition demo{pickdemo::design, pickdemo::attach};
        Form form;
        ASSERT_TRUE(form.open(demo));
        display().run();
        EXPECT_TRUE(user.finished()) << transcript.str();
        display().setUser({});
    }
    std::filesystem::current_path(before);
    const bool update = qEnvironmentVariable("QX_UPDATE_PICTURES") == QLatin1String("1");
    for (const char* name : {"duopick.png", "solopick.png", "pickdemo.png"}) {
        SCOPED_TRACE(name);
        const QString file = QDir(taken.path()).filePath(QString::fromLatin1(name));
        const QImage shot(file);
        ASSERT_FALSE(shot.isNull()) << "the script took no picture";
        const std::filesystem::path kept = stored / name;
        if (update) {
            std::filesystem::create_directories(stored);
            std::filesystem::copy_file(file.toStdString(), kept, std::filesystem::copy_options::overwrite_existing);
            continue;
        }
        const QImage expected(QString::fromStdString(kept.string()));
        ASSERT_FALSE(expected.isNull()) << "no stored picture " << kept << " (QX_UPDATE_PICTURES=1 takes it)";
        const std::string differ = differences(shot.convertToFormat(QImage::Format_RGB32),
                                               expected.convertToFormat(QImage::Format_RGB32));
        if (!differ.empty()) {
            const std::filesystem::path actual = std::filesystem::temp_directory_path() /
                                                 (std::string(GetParam().name) + "-" + name);
            shot.save(QString::fromStdString(actual.string()));
            ADD_FAILURE() << differ << "; the picture taken is " << actual.string();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Looks, Pictures, ::testing::Values(kDesign, kLight, kDark, kHighContrast), caseName);

// ---------------------------------------------------------------------------------------------
// Readable text in every palette of the platform look

using Contrast = LooksTest;

constexpr double kReadable = 4.5;

double linear(int channel) {
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double contrastOf(QRgb a, QRgb b) {
    const auto luminance = [](QRgb c) {
        return 0.2126 * linear(qRed(c)) + 0.7152 * linear(qGreen(c)) + 0.0722 * linear(qBlue(c));
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The background of line `y` of `r`: the colour most common on it, but in `leftOut`. A button's
// face is a gradient, line by line.
QRgb backgroundOfLine(const QImage& image, const QRect& r, int y, const QRegion& leftOut) {
    std::map<QRgb, int> line;
    for (int x = r.left(); x <= r.right(); ++x)
        if (!leftOut.contains(QPoint(x, y))) ++line[image.pixel(x, y)];
    if (line.empty()) return image.pixel(r.left(), y);
    return std::max_element(line.begin(), line.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
}

// How the text in `r` stands out from the background around it: that of its line (above); the
// text is every pixel that differs from the background of its line, less the pixels of pictures
// (`leftOut`). A glyph's edges blend its colour into the background, so its colour shows in the
// pixels it covers whole, the most contrasting ones; the text's contrast is that of the second
// most contrasting pixel, so that one stray pixel does not pass for text. Fewer than five pixels
// that differ are no text.
struct Measured {
    double contrast = 0;
    int ink = 0;
};
Measured measure(const QImage& image, const QRect& r, const QRegion& leftOut) {
    std::vector<double> contrasts;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        const QRgb background = backgroundOfLine(image, r, y, leftOut);
        for (int x = r.left(); x <= r.right(); ++x)
            if (image.pixel(x, y) != background && !leftOut.contains(QPoint(x, y)))
                contrasts.push_back(contrastOf(image.pixel(x, y), background));
    }
    std::sort(contrasts.rbegin(), contrasts.rend());
    Measured m;
    m.ink = static_cast<int>(contrasts.size());
    if (contrasts.size() >= 5) m.contrast = contrasts[1];
    return m;
}

// Every visible caption with text, every row of a list that holds an item, and the value of every
// other field, in the window's picture.
void expectEveryTextReadable(const Form& form, const QImage& image) {
    QRegion pictures;
    for (const UIObject& o : form.objects())
        if (o.objectClass() == ObjectClass::Bitmap && o.visible()) pictures += pixelsOf(o);
    const auto check = [&](const std::string& what, QRect r) {
        r = r.intersected(image.rect());
        const Measured m = measure(image, r, pictures);
        EXPECT_GE(m.ink, 5) << what << " shows no text";
        EXPECT_GE(m.contrast, kReadable) << what;
    };
    const qt::Scale scale = display().scale(form);
    for (const UIObject& o : form.objects()) {
        bool shown = o.visible();
        for (UIObject c = o.container(); shown && c; c = c.container()) shown = c.visible();
        if (!shown) continue;
        if (o.objectClass() == ObjectClass::Text && !QString::fromStdString(o.value()).trimmed().isEmpty())
            check("the caption \"" + o.value() + "\"", pixelsOf(o));
        // The first lines of a field's value, inside its focus mark.
        if (o.objectClass() == ObjectClass::Field && !o.value().empty()) {
            const QRect r = pixelsOf(o);
            check("the value of " + o.name(), QRect(r.left() + 4, r.top() + 4, std::min(r.width() - 8, 200),
                                                     std::min(r.height() - 8, 40)));
        }
        if (o.objectClass() != ObjectClass::List) continue;
        // The start of each row, clear of the scroll bar.
        const QRect list = pixelsOf(o);
        const Point at = o.pagePosition();
        const LongInt top = view::listTopRow(o);
        for (LongInt row = 0; row < view::listVisibleRows(o) && top + row < o.listCount(); ++row) {
            const int y0 = scale.toPixels(at.y() + row * kListItemHeight);
            const int y1 = scale.toPixels(at.y() + (row + 1) * kListItemHeight);
            const std::string item(view::listItem(o, top + row + 1));
            check("the item \"" + item + "\"" + (o.listSelection() == top + row + 1 ? ", current," : "") + " of " +
                      o.container().name(),
                  QRect(list.left(), y0, std::min(list.width() / 2, 120), y1 - y0).intersected(list));
        }
    }
}

TEST_P(Contrast, EveryCaptionAndItemIsReadableOnItsBackground) {
    if (!onDesktopScreen()) GTEST_SKIP() << "needs the offscreen screen of 1920 x 1200 (qt/looks)";
    std::vector<String> items = qx::testsupport::numberedItems("", 20);
    {
        SCOPED_TRACE("the two-list dialog");
        Form form;
        ASSERT_TRUE(form.open(":QX_Utils:duopick"));
        form.setTitle("Multiple Selected Example");
        form["Available_Label"].setValue("Test Available Title:");
        form["Selected_Label"].setValue("Test Selected Title:");
        qx::testsupport::fillList(form["Available.theList"], items);
        qx::testsupport::fillList(form["Selected.theList"], {"2", "Testing"});
        form["Available.theList"].setListSelection(3);
        form["Selected.theList"].setListSelection(1);
        expectEveryTextReadable(form, picture(form));
        form.close();
    }
    {
        SCOPED_TRACE("the one-list dialog");
        Form form;
        ASSERT_TRUE(form.open(":QX_Utils:solopick"));
        qx::testsupport::fillList(form["Selections.theList"], items);
        form["Selections.theList"].setListSelection(7);
        expectEveryTextReadable(form, picture(form));
        form.close();
    }
    {
        SCOPED_TRACE("the demonstration");
        static const FormDefinition demo{pickdemo::design, pickdemo::attach};
        Form form;
        ASSERT_TRUE(form.open(demo));
        form["Selection"].setValue("2, Testing");
        expectEveryTextReadable(form, picture(form));
        form.close();
    }
}

INSTANTIATE_TEST_SUITE_P(Looks, Contrast, ::testing::Values(kLight, kDark, kHighContrast), caseName);

// ---------------------------------------------------------------------------------------------
// Text that fits in the platform look, whatever the size of the application's font

// The smallest rectangle that holds the pixels where two pictures of a window differ.
QRect differingIn(const QImage& a, const QImage& b) {
    QRect differ;
    for (int y = 0; y < std::min(a.height(), b.height()); ++y)
        for (int x = 0; x < std::min(a.width(), b.width()); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) differ |= QRect(x, y, 1, 1);
    return differ;
}

using TextFits = LooksTest;

// The window grows with the application's font, so that each caption's text stays inside the
// rectangle the design gives it, and a caption beside a picture (OK's and Cancel's) stays clear of
// the picture and inside the button's face. A caption's text is what the window shows with it and
// not without it.
TEST_P(TextFits, EveryCaptionStaysInsideItsRectangleAtAnyFontSize) {
    if (!onDesktopScreen()) GTEST_SKIP() << "needs the offscreen screen of 1920 x 1200 (qt/looks)";
    const QFont saved = QApplication::font();
    int widthBefore = 0;
    for (const int points : {9, 18}) {
        SCOPED_TRACE(std::to_string(points) + " points");
        QFont font = saved;
        font.setPointSize(points);
        QApplication::setFont(font);
        Form form;
        ASSERT_TRUE(form.open(":QX_Utils:duopick"));
        const QImage image = picture(form);
        EXPECT_GT(image.width(), widthBefore);
        widthBefore = image.width();
        for (UIObject caption : form.objects()) {
            const String value = caption.value();
            if (caption.objectClass() != ObjectClass::Text || QString::fromStdString(value).trimmed().isEmpty())
                continue;
            caption.setValue("");
            const QRect ink = differingIn(image, picture(form));
            caption.setValue(value);
            const QRect r = pixelsOf(caption);
            const auto where = [&] {
                std::ostringstream out;
                out << "\"" << value << "\" reaches " << ink.x() << ", " << ink.y() << " " << ink.width() << "x"
                    << ink.height() << "; its rectangle is " << r.x() << ", " << r.y() << " " << r.width() << "x"
                    << r.height();
                return out.str();
            };
            if (ink.isEmpty()) {
                ADD_FAILURE() << "\"" << value << "\" shows no text";
                continue;
            }
            const UIObject holder = caption.container();
            bool besidePicture = false;
            for (std::size_t i = 0; i < holder.childCount(); ++i) {
                const UIObject sibling = holder.child(i);
                if (sibling.objectClass() != ObjectClass::Bitmap || !pixelsOf(sibling).intersects(r)) continue;
                besidePicture = true;
                EXPECT_FALSE(pixelsOf(sibling).intersects(ink)) << where() << ", over its picture";
            }
            if (besidePicture)
                EXPECT_TRUE(pixelsOf(holder).adjusted(2, 2, -2, -2).contains(ink)) << where() << ", out of its button";
            else
                EXPECT_TRUE(r.adjusted(-1, -1, 1, 1).contains(ink)) << where();
        }
        form.close();
    }
    QApplication::setFont(saved);
}

INSTANTIATE_TEST_SUITE_P(Looks, TextFits, ::testing::Values(kDark), caseName);

}  // namespace
}  // namespace qxtest
