// A form whose list holds as many items as a list can, for the search line: numbered items, and
// a few words in mixed case and in Latin letters beyond ASCII at fixed places, the last of them
// the list's last item, so that a search wraps round.
#include <cstdio>

#include "qx/module.hpp"

namespace {

using namespace qx;

FormDesign design() {
    FormDesign d;
    d.name = "Search_Form";
    d.title = "Search";
    d.rows = {
        designRow(ObjectClass::Page, "", "", {0, 0, 4320, 3000}),
        designRow(ObjectClass::Field, "Items", "#PAGE2", {180, 180, 3960, 1944}, true),
        designRow(ObjectClass::List, "theList", "Items", {12, 12, 3936, 1920}, true),
        designRow(ObjectClass::Button, "ok_button", "#PAGE2", {1710, 2400, 900, 420}, true),
        designRow(ObjectClass::Text, "button_text", "ok_button", {60, 90, 780, 240}, false, "OK"),
    };
    return d;
}

struct Word {
    LongInt at;
    const char* text;
};
constexpr Word kWords[] = {
    {100, "vim-common"}, {200, "vim"},   {300, "neovim"},          {5000, "École normale"},
    {6000, "ÉCOLE"},     {7000, "Straße"}, {8000, "ŁÓDŹ KALISKA"}, {kSmallIntMax, "GVim"},
};

void attach(UIObject form) {
    form.on("open", [](UIObject self, Event& e) {
        if (e.isPreFilter()) return;
        UIObject list = self["Items.theList"];
        list.setListCount(kSmallIntMax);
        std::size_t next = 0;
        for (LongInt i = 1; i <= kSmallIntMax; ++i) {
            list.setListSelection(i);
            if (next < std::size(kWords) && kWords[next].at == i) {
                list.setListValue(kWords[next++].text);
                continue;
            }
            char item[16];
            std::snprintf(item, sizeof item, "item %05d", static_cast<int>(i));
            list.setListValue(item);
        }
        list.setListSelection(0);
        list.setScroll(Point(0, 0));
    });
    form["ok_button"].on("pushButton", [](UIObject self, Event&) { self.form().formReturn("OK"); });
}

}  // namespace

QX_FORM_MODULE("searchable", design, attach)
