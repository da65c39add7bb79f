// The cell layout of the toolkit's three forms, at the smallest terminal and at a roomy one:
// everything fits, every object keeps its place relative to the others, captions and list rows
// get their cells, and a click at the cell that shows a point lands where the point does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "demo/design.hpp"
#include "layout.hpp"
#include "qx/display.hpp"
#include "qx/headless.hpp"
#include "qx/input.hpp"
#include "qx/runtime.hpp"
#include "text.hpp"

namespace qx::terminal {
namespace {

struct Size {
    int cols, rows;
};
// The page's room in a terminal of 80 x 24 and of 100 x 32: the window's border takes a cell
// on every side.
const Size kSizes[] = {{78, 22}, {98, 30}};

FormDesign demoDesign() { return pickdemo::design(); }
void attachNothing(UIObject) {}

class FormsLayout : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        headless::install();
        Runtime::instance().setAlias("QX_Utils", QX_MODULE_DIR);
        const std::string which = GetParam();
        if (which == "pickdemo") {
            ASSERT_TRUE(form.open(FormDefinition{demoDesign, attachNothing}));
        } else {
            ASSERT_TRUE(form.open(":QX_Utils:" + which));
        }
        // Lists long enough for a scroll bar, so that every row in view holds an item.
        for (const char* name : {"Available.theList", "Selected.theList", "Selections.theList"}) {
            UIObject list = form[name];
            if (!list) continue;
            list.setListCount(40);
            for (LongInt i = 1; i <= 40; ++i) {
                list.setListSelection(i);
                list.setListValue("item " + std::to_string(i));
            }
            list.setListSelection(0);
            list.setScroll(Point(0, 3 * kListItemHeight));
        }
    }
    void TearDown() override { Runtime::instance().closeAll(); }

    std::vector<UIObject> objects() const {
        std::vector<UIObject> all, stack{form.root()};
        while (!stack.empty()) {
            UIObject o = stack.back();
            stack.pop_back();
            for (std::size_t i = 0; i < o.childCount(); ++i) stack.push_back(o.child(i));
            if (o.objectClass() != ObjectClass::Form && o.objectClass() != ObjectClass::Page) all.push_back(o);
        }
        return all;
    }

    Form form;
};

struct Twips {
    LongInt left, top, right, bottom;
};
Twips twipsOf(const UIObject& o) {
    const Point p = o.pagePosition();
    return {p.x(), p.y(), p.x() + o.rect().width, p.y() + o.rect().height};
}

TEST_P(FormsLayout, FitsAndKeepsEveryObjectInItsPlace) {
    for (const Size size : kSizes) {
        SCOPED_TRACE(std::to_string(size.cols) + " x " + std::to_string(size.rows));
        FormLayout layout;
        ASSERT_TRUE(layout.build(form, size.cols, size.rows));
        EXPECT_LE(layout.cols(), size.cols);
        EXPECT_LE(layout.rows(), size.rows);
        const std::vector<UIObject> all = objects();
        for (const UIObject& a : all) {
            const CellRect ca = layout.cellsOf(a);
            const Twips ta = twipsOf(a);
            EXPECT_GE(ca.col, 0);
            EXPECT_GE(ca.row, 0);
            EXPECT_LE(ca.right(), layout.cols());
            EXPECT_LE(ca.bottom(), layout.rows());
            switch (a.objectClass()) {
                case ObjectClass::Text:
                    EXPECT_GE(ca.cols, textWidth(a.value())) << a.name();
                    EXPECT_GE(ca.rows, 1) << a.name();
                    break;
                case ObjectClass::List: EXPECT_GE(ca.rows, view::listVisibleRows(a)) << a.name(); break;
                case ObjectClass::Button:
                case ObjectClass::Bitmap:
                case ObjectClass::Field:
                    EXPECT_GE(ca.rows, 1) << a.name();
                    EXPECT_GE(ca.cols, 1) << a.name();
                    break;
                default: break;
            }
            // Whatever lies wholly left of or above another object in the design still does.
            for (const UIObject& b : all) {
                const CellRect cb = layout.cellsOf(b);
                const Twips tb = twipsOf(b);
                if (ta.right <= tb.left) {
                    EXPECT_LE(ca.right(), cb.col) << a.name() << " left of " << b.name();
                }
                if (ta.bottom <= tb.top) {
                    EXPECT_LE(ca.bottom(), cb.row) << a.name() << " above " << b.name();
                }
            }
        }
    }
}

TEST_P(FormsLayout, TheCellOfAPointStandsForThatPointsObjectAndItem) {
    for (const Size size : kSizes) {
        SCOPED_TRACE(std::to_string(size.cols) + " x " + std::to_string(size.rows));
        FormLayout layout;
        ASSERT_TRUE(layout.build(form, size.cols, size.rows));
        for (const UIObject& o : objects()) {
            if (!o.visible() || layout.cellsOf(o).cols == 0) continue;
            Point p;
            ASSERT_TRUE(input::pointOf(o, 0, p));
            const UIObject expected = input::hitTest(form, p);
            int col = 0, row = 0;
            layout.cellOf(form, p, col, row);
            EXPECT_EQ(input::hitTest(form, layout.pointAt(col, row)), expected) << o.name();
            if (o.objectClass() != ObjectClass::List) continue;
            // Each item in view: its cell's point selects that same item.
            for (LongInt item = view::listTopRow(o) + 1; item <= view::listTopRow(o) + view::listVisibleRows(o); ++item) {
                ASSERT_TRUE(input::pointOf(o, item, p));
                layout.cellOf(form, p, col, row);
                EXPECT_EQ(row - layout.cellsOf(o).row, item - view::listTopRow(o) - 1) << o.name() << " item " << item;
                const Point back = layout.pointAt(col, row);
                EXPECT_EQ(input::hitTest(form, back), o);
                EXPECT_EQ(view::listTopRow(o) + (back.y() - o.pagePosition().y()) / kListItemHeight + 1, item);
            }
        }
    }
}

TEST_P(FormsLayout, TooSmallATerminalGetsTheSmallestLayout) {
    FormLayout layout;
    // The longest caption of each form is wider than this. The layout is then as small as the
    // objects allow, larger than asked, and a terminal of that size fits it exactly.
    EXPECT_FALSE(layout.build(form, 30, 8));
    EXPECT_TRUE(layout.cols() > 30 || layout.rows() > 8);
    FormLayout smallest;
    EXPECT_TRUE(smallest.build(form, layout.cols(), layout.rows()));
    EXPECT_EQ(smallest.cols(), layout.cols());
    EXPECT_EQ(smallest.rows(), layout.rows());
}

INSTANTIATE_TEST_SUITE_P(Forms, FormsLayout, ::testing::Values("duopick", "solopick", "pickdemo"),
                         [](const auto& entry) { return std::string(entry.param); });

}  // namespace
}  // namespace qx::terminal
