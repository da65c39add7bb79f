// The library's routines against the item-by-item model (item_by_item.hpp), in everything an
// application or a display can see. Two two-list dialogs are open side by side: one opened while
// the alias QX_Utils named the model's folder, so that it bound the model, the other bound to the
// library. A long seeded run takes the same random step on both, one after the other: routine
// calls through each one's own handle, on lists of any size up to 32,767 and on wrong objects,
// with texts on both sides of the 23 bytes a list item holds inline, ties and lists out of order;
// the user's moves, double clicks, keys, clicks, scrolls and the three commands; and writes of
// items through the current item that put a list out of order. After each step both must show the
// same results, items, current items, scroll positions and rows in view, focus, records of
// repainting held back, mouse shapes and messages, the same changes for both readers of the record
// and the same paints.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "lists.hpp"
#include "qx/display.hpp"
#include "qx/form.hpp"
#include "qx/headless.hpp"
#include "qx/input.hpp"
#include "qx/library.hpp"
#include "qx/qx_utils.hpp"
#include "qx/runtime.hpp"

namespace qx::utils::testing {
namespace {

// One dialog and the library it bound, with a handle of the test's own on that library.
struct Arm {
    Form dialog;
    Library<QxUtils> lib;
    UIObject list(int i) const { return dialog[i == 0 ? "Available.theList" : "Selected.theList"]; }
};

// What one step showed, on one side.
struct Seen {
    std::string result;
    std::vector<std::string> lists;  // current item, scroll and top row of each list
    std::string focus;
    std::vector<std::string> changes[2];  // per reader: each changed object and its rows
    std::vector<bool> delays;
    std::vector<MouseShape> shapes;
    std::vector<std::string> messages;
    bool held = false;
    MouseShape shape = MouseShape::MouseArrow;
    LongInt paints = 0;
};

std::string pathOf(const UIObject& o) { return o.container().name() + "." + o.name(); }

std::string describe(const Seen& s) {
    std::string out = "result '" + s.result.substr(0, 200) + "', focus " + s.focus + ", paints " +
                      std::to_string(s.paints) + ", held " + std::to_string(s.held) + ", lists:";
    for (const std::string& l : s.lists) out += " [" + l + "]";
    for (int r = 0; r < 2; ++r) {
        out += r == 0 ? "; paint record:" : "; observer record:";
        for (const std::string& c : s.changes[r]) out += " " + c;
    }
    out += "; delays ";
    for (const bool hold : s.delays) out += hold ? "T" : "F";
    out += ", shapes ";
    for (const MouseShape m : s.shapes) out += m == MouseShape::MouseWait ? "W" : "A";
    out += s.shape == MouseShape::MouseWait ? ", now W" : ", now A";
    out += ", messages";
    for (const std::string& m : s.messages) out += " <" + m + ">";
    return out;
}

using Step = std::function<std::string(Arm&)>;

class Oracle : public ::testing::Test {
protected:
    void SetUp() override {
        display = &headless::install();
        Runtime& rt = Runtime::instance();
        rt.setAlias("Dialogs", QX_MODULE_DIR);
        // Each dialog binds whatever QX_UTILS the alias names while it opens.
        rt.setAlias("QX_Utils", QX_MODEL_DIR);
        open(model);
        rt.setAlias("QX_Utils", QX_MODULE_DIR);
        open(library);
        ASSERT_NE(&*model.lib, &*library.lib) << "both dialogs bound the same library";
        display->paintPending();
    }
    void TearDown() override {
        model.lib.close();
        library.lib.close();
        Runtime::instance().closeAll();
        Runtime::instance().removeAlias("Dialogs");
        Runtime::instance().removeAlias("QX_Utils");
    }
    void open(Arm& arm) {
        const OpenResult opened = arm.dialog.open(":Dialogs:duopick");
        ASSERT_TRUE(opened) << opened.why;
        ASSERT_TRUE(arm.lib.open(kQxUtilsPath));
    }

    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }
    bool coin() { return below(2) == 1; }

    // Ties, case, both sides of the inline limit, bytes past 0x7F and a NUL byte.
    String word() {
        static const String words[] = {"", "a", "A", "b", "B", "ab", "10", "9", "Testing",
                                       String(23, 'm'), String(23, 'm') + "n", String(24, 'm'),
                                       "\xC3\xA9t\xC3\xA9", String("a\0b", 3)};
        return words[below(static_cast<int>(std::size(words)))];
    }
    // An array of n texts: numbered ones among the words above, in order or not.
    listArray array(int n) {
        std::vector<String> items = qx::testsupport::numberedItems(below(3) == 0 ? String(20, 'n') : "n", n);
        for (String& s : items)
            if (below(8) == 0) s = word();
        if (below(4) != 0) std::sort(items.begin(), items.end());
        else std::shuffle(items.begin(), items.end(), rng);
        return listArray(std::move(items));
    }
    // Mostly short lists, often about as many items as a list shows, and now and then thousands
    // or right up to the limit, alone or together with the other list.
    int size() {
        switch (below(10)) {
            case 0: return 1000 + below(2000);
            case 1: return 32767 - below(3) * below(16385);
            case 2: return 10 + below(10);
            default: return below(40);
        }
    }

    // The next step, the same for both sides. A client's pair of qx_setSmooth calls opens and
    // closes within a step: both sides share one runtime, whose held repainting one side's pair
    // must not carry into the other's turn.
    Step next() {
        const int l = below(2), other = below(2);
        switch (below(24)) {
            case 0: {
                const bool clear = coin();
                const listArray items = array(size() / (clear ? 1 : 2));
                return [=](Arm& a) {
                    a.lib->qx_arrayToList(a.list(l), items, clear);
                    return std::string();
                };
            }
            case 1:
                return [=](Arm& a) {
                    listArray out{"stale"};
                    a.lib->qx_listToArray(a.list(l), out);
                    std::string joined = std::to_string(out.size());
                    for (const String& s : out) joined += "|" + s;
                    return joined;
                };
            case 2:
                return [=](Arm& a) {
                    a.lib->qx_clearList(a.list(l));
                    return std::string();
                };
            case 3: {
                const bool clear = coin();
                return [=](Arm& a) {
                    a.lib->qx_listToList(a.list(l), a.list(other), clear);
                    return std::string();
                };
            }
            case 4: {
                const String w = word();
                const bool ignoreCase = coin();
                return [=](Arm& a) { return std::to_string(a.lib->qx_findItem(a.list(l), w, ignoreCase).value()); };
            }
            case 5: {
                const int pick = below(1000);
                return [=](Arm& a) {
                    const LongInt count = a.list(l).listCount();
                    const auto at = static_cast<std::int16_t>(pick < 50 ? pick % 3 - 1 : pick < 60 ? count + 1 : 1 + pick % std::max<LongInt>(count, 1));
                    return a.lib->qx_removeItem(a.list(l), at);
                };
            }
            case 6:
            case 7: {
                const String w = word();
                return [=](Arm& a) {
                    const SmallInt at = a.lib->qx_addItem(a.list(l), w);
                    return at.isBlank() ? std::string("blank") : std::to_string(at.value());
                };
            }
            case 8: {
                // Wrong objects, with the misuse messages on or off.
                const bool debug = coin();
                const String w = word();
                return [=](Arm& a) {
                    if (debug) a.lib->qx_setDebug(true);
                    listArray kept{"kept"};
                    a.lib->qx_listToArray(a.dialog["Available"], kept);
                    std::string out = kept.front();
                    out += a.lib->qx_addItem(a.dialog["Swap"], w).isBlank() ? " blank" : " number";
                    out += a.lib->qx_removeItem(a.dialog["Available_Label"], 1);
                    a.lib->qx_listToList(a.list(l), a.dialog["Add_Button"], true);
                    a.lib->qx_arrayToList(a.dialog.root(), listArray{"x"}, false);
                    a.lib->qx_clearList(a.dialog["Selected"]);
                    if (debug) a.lib->qx_setDebug(false);
                    return out;
                };
            }
            case 9: {
                // A client's own pair around several calls, as the dialog's commands make one.
                const String w = word();
                return [=](Arm& a) {
                    a.lib->qx_setSmooth(true);
                    const SmallInt at = a.lib->qx_addItem(a.list(l), w);
                    const String back = a.lib->qx_removeItem(a.list(l), at.value());
                    a.lib->qx_listToList(a.list(other), a.list(l), false);
                    a.lib->qx_setSmooth(false);
                    a.lib->qx_setSmooth(false);  // unmatched: nothing
                    return back;
                };
            }
            case 10: {
                // An application's write of an item through the current item, which may put the
                // list out of order.
                const int pick = below(1000);
                const String w = word();
                return [=](Arm& a) {
                    UIObject list = a.list(l);
                    // Now and then one item more than the routines take, which they must refuse.
                    if (pick < 30) list.setListCount(32768);
                    if (list.listCount() == 0) return std::string();
                    list.setListSelection(1 + pick % list.listCount());
                    list.setListValue(w);
                    return std::string();
                };
            }
            case 11:
            case 12:
            case 13: {
                // A click on an item in view, which gives the list the focus and the item the highlight.
                const int row = below(16);
                return [=](Arm& a) {
                    UIObject list = a.list(l);
                    Point p;
                    if (input::pointOf(list, view::listTopRow(list) + 1 + row, p)) {
                        input::mousePress(a.dialog, p, false);
                        input::mouseRelease(a.dialog, p);
                    }
                    return std::string();
                };
            }
            case 14:
            case 15:
            case 16: {
                // A move: the image button, a double click or the list's key.
                const int how = below(3);
                const int row = below(14);
                return [=](Arm& a) {
                    UIObject list = a.list(l);
                    Point p;
                    if (how == 0) {
                        if (input::pointOf(a.dialog[l == 0 ? "Add_Button" : "Remove_Button"], 0, p)) {
                            input::mousePress(a.dialog, p, false);
                            input::mouseRelease(a.dialog, p);
                        }
                    } else if (how == 1) {
                        if (input::pointOf(list, view::listTopRow(list) + 1 + row, p)) {
                            input::mousePress(a.dialog, p, false);
                            input::mouseRelease(a.dialog, p);
                            input::mousePress(a.dialog, p, true);
                            input::mouseRelease(a.dialog, p);
                        }
                    } else {
                        input::key(a.dialog, l == 0 ? "VK_INSERT" : "VK_DELETE", {});
                    }
                    return std::string();
                };
            }
            case 17:
            case 18:
            case 19: {
                static const char* const commands[] = {"Select_All", "Remove_All", "Swap"};
                const char* command = commands[below(3)];
                return [=](Arm& a) {
                    Point p;
                    if (input::pointOf(a.dialog[command], 0, p)) {
                        input::mousePress(a.dialog, p, false);
                        input::mouseRelease(a.dialog, p);
                    }
                    return std::string();
                };
            }
            case 20: {
                const auto by = static_cast<input::Scroll>(below(3));
                const int n = below(3) == 0 ? -below(40) : below(40000);
                return [=](Arm& a) {
                    input::scroll(a.list(l), by, n);
                    return std::string();
                };
            }
            case 21: {
                const int n = below(3);
                return [=](Arm& a) {
                    a.list(l).setScroll(Point(n * 75, n * 1000));
                    return std::string();
                };
            }
            case 22:
                // The observer acknowledges what it has seen, so that the two readers' records part.
                return [](Arm& a) {
                    view::noteSeen(a.dialog);
                    return std::string();
                };
            default: {
                const int n = size();
                return [=](Arm& a) {
                    a.lib->qx_clearList(a.list(l));
                    a.lib->qx_arrayToList(a.list(l), listArray(qx::testsupport::numberedItems("x", n)), false);
                    return std::string();
                };
            }
        }
    }

    Seen take(Arm& arm, const Step& step) {
        display->clearRecords();
        const LongInt paintsBefore = view::paintCount(arm.dialog);
        Seen s;
        s.result = step(arm);
        for (int i = 0; i < 2; ++i) {
            const UIObject list = arm.list(i);
            s.lists.push_back(std::to_string(list.listCount()) + " items, current " +
                              std::to_string(list.listSelection()) + ", scroll " + std::to_string(list.scroll().x()) +
                              "," + std::to_string(list.scroll().y()) + ", top " +
                              std::to_string(view::listTopRow(list)));
        }
        const UIObject focus = arm.dialog.focusObject();
        s.focus = focus ? pathOf(focus) : "none";
        for (int r = 0; r < 2; ++r)
            for (const view::Change& c : view::changes(arm.dialog, r == 0 ? view::Reader::Paint : view::Reader::Observer))
                s.changes[r].push_back(pathOf(c.object) + (c.rows.all ? " all" : " " + std::to_string(c.rows.first) + "-" +
                                                                                     std::to_string(c.rows.last)));
        s.delays = display->delayCalls();
        s.shapes = display->mouseShapes();
        for (const script::MessageRecord& m : display->messages()) s.messages.push_back(m.title + ": " + m.text);
        s.held = Runtime::instance().updatesHeld();
        s.shape = Runtime::instance().mouseShape();
        display->paintPending();
        s.paints = view::paintCount(arm.dialog) - paintsBefore;
        return s;
    }

    // The items of both lists, side by side.
    void expectSameItems(const std::string& what) {
        for (int i = 0; i < 2; ++i) {
            const std::span<const Text> a = model.list(i).listTexts(), b = library.list(i).listTexts();
            ASSERT_EQ(a.size(), b.size()) << what << ", list " << i;
            const auto differ = std::mismatch(a.begin(), a.end(), b.begin());
            ASSERT_TRUE(differ.first == a.end())
                << what << ", list " << i << ": item " << (differ.first - a.begin() + 1) << " is '" << *differ.first
                << "' in the model and '" << *differ.second << "' in the library";
        }
    }

    void run(int steps) {
        for (int i = 0; i < steps; ++i) {
            const Step step = next();
            const Seen expected = take(model, step);
            const Seen seen = take(library, step);
            const std::string what = "step " + std::to_string(i);
            ASSERT_TRUE(seen.result == expected.result)
                << what << ": the library gave '" << seen.result.substr(0, 200) << "', the model '"
                << expected.result.substr(0, 200) << "'";
            ASSERT_EQ(describe(seen), describe(expected)) << what;
            ASSERT_NO_FATAL_FAILURE(expectSameItems(what));
        }
    }

    headless::HeadlessDisplay* display = nullptr;
    std::mt19937 rng{28};
    Arm model, library;
};

TEST_F(Oracle, EveryStepShowsTheSameOnBothSides) { run(4000); }

}  // namespace
}  // namespace qx::utils::testing
