/*
 * Lays out the OK and Cancel buttons as table rows and attaches their behaviour. Both buttons
 * share one row builder and one attach function, and differ in offsets, picture, caption and
 * answer. The rows have to be in the form's design before attachOkCancel runs, because it finds
 * the buttons by the names given here.
 */
#include "common/ok_cancel.hpp"

#include "common/design_rows.hpp"
#include "common/pictures.hpp"

namespace qx::dialogs {

namespace {

constexpr LongInt kButtonWidth = 747;
constexpr LongInt kButtonHeight = 465;

// Only `at` is in page coordinates; the other rectangles are relative to their container. With the
// OK button at (1000, 2000), its box starts at (1021, 2015) and its caption at (1401, 2157).
std::vector<DesignRow> buttonRows(const char* name, Point at, const ButtonNames& names, Rect boxRect,
                                  Rect pictureRect, std::shared_ptr<const Picture> picture, TextFace face, Rect captionRect,
                                  const char* caption) {
    return {
        button(name, {at.x(), at.y(), kButtonWidth, kButtonHeight}, true),
        box(names.box, name, boxRect),
        bitmap(names.bitmap, names.box, pictureRect, std::move(picture), std::move(face)),
        text("button_text", names.box, captionRect, caption, arial(6, false), TextAlign::Center),
    };
}

// The handler keeps only the pointer, so `answer` must outlive the form; string literals do.
void attachButton(UIObject button, const char* answer) {
    button.on("pushButton", [answer](UIObject self, Event&) { self.form().formReturn(answer); });
    // Within the button's handlers `button_text` is the button's own caption.
    button.on("setFocus", [](UIObject self, Event&) {
        UIObject caption = self["button_text"];
        caption.setFrameStyle(FrameStyle::SolidFrame);
        caption.setFrameColor(colors::DarkGray);
    });
    button.on("removeFocus", [](UIObject self, Event&) { self["button_text"].setFrameStyle(FrameStyle::NoFrame); });
}

}  // namespace

std::vector<DesignRow> okButtonRows(Point at, const ButtonNames& names) {
    // The button comes first in the returned rows, which is what lets front() reach it below.
    std::vector<DesignRow> rows =
        buttonRows("ok_button", at, names, {21, 15, 705, 423}, {15, 42, 384, 348}, okPicture(),
                   {"\u2714", "v", {0, 128, 0}, TextFace::Emphasis::Plain}, {380, 142, 180, 144}, "OK");
    // In keyboard mode Enter in a list accepts the dialog.
    rows.front().defaultButton = true;
    return rows;
}

std::vector<DesignRow> cancelButtonRows(Point at, const ButtonNames& names) {
    return buttonRows("cancel_button", at, names, {21, 18, 711, 423}, {15, 33, 312, 336}, cancelPicture(),
                      {"\u2718", "x", {128, 0, 0}, TextFace::Emphasis::Plain}, {254, 124, 396, 144}, "Cancel");
}

void attachOkCancel(UIObject form) {
    attachButton(form["ok_button"], "OK");
    attachButton(form["cancel_button"], "Cancel");
}

}  // namespace qx::dialogs
