// The two-list dialog driven as a user drives it: clicks through a display's input path, each
// followed by the paint the display makes when its loop falls idle. Also the launcher's round
// trip, the filled dialog's first paint, and the heap that two full lists hold.
#include <malloc.h>

#include <chrono>

#include "bench.hpp"
#include "qx/headless.hpp"
#include "qx/input.hpp"
#include "qx/library.hpp"
#include "qx/qx_utils.hpp"
#include "qx/runtime.hpp"
#include "qx/script/reader.hpp"

namespace qxbench {

std::size_t heapInUse() {
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

namespace {

using qx::Form;
using qx::listArray;
using qx::LongInt;
using qx::Point;
using qx::UIObject;
namespace view = qx::view;

class HeadlessScreen final : public Screen {
public:
    HeadlessScreen() : display_(qx::headless::install()), driver_(display_) {}
    qx::script::InputDriver& driver() override { return driver_; }
    void paint() override {
        display_.paintPending();
        display_.clearRecords();
    }
    void setUser(std::function<bool()> next) override { display_.setUser(std::move(next)); }

private:
    qx::headless::HeadlessDisplay& display_;
    qx::headless::HeadlessDriver driver_;
};

// The two-list dialog, open and not waiting, with a library handle of the benchmark's own.
struct Dialog {
    Screen& screen;
    qx::Library<QxUtils> lib;
    Form form;
    UIObject available, selected;

    Dialog(benchmark::State& state, Screen& s) : screen(s) {
        if (!lib.open(":QX_Utils:QX_UTILS") || !form.open(":QX_Utils:duopick")) {
            state.SkipWithError("the library or the dialog did not open");
            return;
        }
        available = form["Available.theList"];
        selected = form["Selected.theList"];
        screen.paint();
    }
    ~Dialog() {
        form.close();
        screen.paint();
    }
    void fill(const std::vector<std::string>& a, const std::vector<std::string>& s) {
        lib->qx_arrayToList(available, listArray(a), true);
        lib->qx_arrayToList(selected, listArray(s), true);
        screen.paint();
    }
    // A click at the object's centre, or on one of a list's items, as the scripted user clicks.
    bool click(const UIObject& object, LongInt item = 0) {
        Point p;
        if (!qx::input::pointOf(object, item, p)) return false;
        screen.driver().press(form, p, false);
        screen.driver().release(form, p);
        return true;
    }
};

// Paints per timed action, the figure that shows repainting held back to one paint.
struct PaintCount {
    LongInt total = 0;
    void report(benchmark::State& state) const {
        state.counters["paints"] = benchmark::Counter(static_cast<double>(total), benchmark::Counter::kAvgIterations);
    }
};

// Highlights the top row of the list the next move takes from, untimed, and paints that.
void highlightTop(Dialog& d, bool forth, bool& ok) {
    UIObject source = forth ? d.available : d.selected;
    ok = d.click(source, view::listTopRow(source) + 1) && ok;
    d.screen.paint();
}

// The item move by a click on Add or Remove, forth and back. Timed with the paint that follows,
// or with only that paint: what the display spends on showing the move.
enum class MoveTimed { ClickAndPaint, PaintOnly };
void move(benchmark::State& state, Screen& screen, Texts t, std::size_t n, MoveTimed timed) {
    Dialog d(state, screen);
    d.fill(sortedItems(n, t), {});
    PaintCount paints;
    bool forth = true;
    bool ok = true;
    for (auto _ : state) {
        state.PauseTiming();
        highlightTop(d, forth, ok);
        const LongInt before = view::paintCount(d.form);
        const UIObject button = d.form[forth ? "Add_Button" : "Remove_Button"];
        if (timed == MoveTimed::ClickAndPaint) state.ResumeTiming();
        d.click(button);
        if (timed == MoveTimed::PaintOnly) state.ResumeTiming();
        screen.paint();
        state.PauseTiming();
        paints.total += view::paintCount(d.form) - before;
        ok = ok && d.selected.listCount() == (forth ? 1 : 0);
        forth = !forth;
        state.ResumeTiming();
    }
    if (!ok || d.available.listCount() + d.selected.listCount() != static_cast<LongInt>(n) || paints.total == 0)
        state.SkipWithError("an item move did not happen or was not painted");
    paints.report(state);
}

// The display's paint after a write that changes nothing (the current item made current again):
// what the display adds to an action that leaves the form as it was.
void paintUnchanged(benchmark::State& state, Screen& screen, Texts t, std::size_t n) {
    Dialog d(state, screen);
    const Halves& h = halves(n, t);
    d.fill(h.first, h.second);
    PaintCount paints;
    for (auto _ : state) {
        const LongInt before = view::paintCount(d.form);
        d.available.setListSelection(d.available.listSelection());
        screen.paint();
        paints.total += view::paintCount(d.form) - before;
    }
    paints.report(state);
}

// A paint of both lists' whole rectangles, whether they changed or not: the most that a paint
// which only shows changed lists may cost.
void paintTwoLists(benchmark::State& state, Screen& screen, Texts t, std::size_t n) {
    Dialog d(state, screen);
    const Halves& h = halves(n, t);
    d.fill(h.first, h.second);
    bool ok = true;
    for (auto _ : state) ok = screen.paintObjects(d.form, {d.available, d.selected}) && ok;
    if (!ok) state.SkipWithError("the display cannot paint objects on their own");
}

// The paint after each move, and then a paint of the two lists' whole rectangles as that move left
// them, each timed on its own: both paint the same rows and scroll bars and meet the same load, so
// each repetition gives its own ratio, in the counters "ours" and "reference" (seconds per paint).
void movePaintTurns(benchmark::State& state, Screen& screen, Texts t, std::size_t n) {
    using Clock = std::chrono::steady_clock;
    Dialog d(state, screen);
    d.fill(sortedItems(n, t), {});
    Clock::duration moved{}, rectangles{};
    bool forth = true;
    bool ok = true;
    for (auto _ : state) {
        highlightTop(d, forth, ok);
        const LongInt before = view::paintCount(d.form);
        d.click(d.form[forth ? "Add_Button" : "Remove_Button"]);
        const Clock::time_point start = Clock::now();
        screen.paint();
        const Clock::time_point painted = Clock::now();
        ok = view::paintCount(d.form) > before && screen.paintObjects(d.form, {d.available, d.selected}) && ok;
        rectangles += Clock::now() - painted;
        moved += painted - start;
        ok = ok && d.selected.listCount() == (forth ? 1 : 0);
        forth = !forth;
    }
    if (!ok) state.SkipWithError("a move or a paint of the lists did not happen");
    const double paints = static_cast<double>(state.iterations());
    state.counters["ours"] = std::chrono::duration<double>(moved).count() / paints;
    state.counters["reference"] = std::chrono::duration<double>(rectangles).count() / paints;
}

// Select All, Remove All or Swap from the two halves, by a click on the command's button.
void command(benchmark::State& state, Screen& screen, Texts t, std::size_t n, const char* button) {
    Dialog d(state, screen);
    const Halves& h = halves(n, t);
    const bool swap = std::string_view(button) == "Swap";
    d.fill(h.first, h.second);
    PaintCount paints;
    for (auto _ : state) {
        if (!swap) {
            state.PauseTiming();
            d.fill(h.first, h.second);
            state.ResumeTiming();
        }
        const LongInt before = view::paintCount(d.form);
        d.click(d.form[button]);
        screen.paint();
        paints.total += view::paintCount(d.form) - before;
    }
    const LongInt all = static_cast<LongInt>(h.first.size() + h.second.size());
    const LongInt half = static_cast<LongInt>(h.first.size());
    const bool ok = swap ? d.available.listCount() == half && d.selected.listCount() == half
                         : d.available.listCount() + d.selected.listCount() == all &&
                               (d.available.listCount() == 0 || d.selected.listCount() == 0);
    if (!ok) state.SkipWithError("the command did not move the items");
    paints.report(state);
}

// One keystroke in the search line of the Available list, with its paint: a character typed and
// Backspace in turn, so that the text stays short and each step reads every item.
void searchKeystroke(benchmark::State& state, Screen& screen, Texts t, std::size_t n) {
    Dialog d(state, screen);
    d.fill(sortedItems(n, t), {});
    bool ok = d.click(d.available, 1);
    qx::Modifiers ctrl;
    ctrl.ctrl = true;
    screen.driver().key(d.form, "VK_F", ctrl);
    screen.paint();
    ok = ok && view::listSearch(d.available).open;
    const std::string typed = t == Texts::Decimal ? "VK_7" : "VK_Q";
    PaintCount paints;
    bool grow = true;
    for (auto _ : state) {
        const LongInt before = view::paintCount(d.form);
        screen.driver().key(d.form, grow ? typed : "VK_BACK", {});
        screen.paint();
        paints.total += view::paintCount(d.form) - before;
        grow = !grow;
    }
    if (!ok || !view::listSearch(d.available).open) state.SkipWithError("the search line did not open or closed");
    paints.report(state);
}

// 64 KiB of one character pasted into the Available list, which a terminal hands on key by key,
// all within a second: the type-ahead steps through the items that begin with it, one item a key.
// The runtime's clock stands still, so that no key comes after a pause, however long one takes.
void pasteTypeAhead(benchmark::State& state, Screen& screen, Texts t, std::size_t n) {
    constexpr std::size_t kPasted = 64 * 1024;
    Dialog d(state, screen);
    const std::vector<std::string>& items = sortedItems(n, t);
    d.fill(items, {});
    qx::Runtime::instance().setClock([] { return std::chrono::milliseconds(0); });
    const char typed = items.front().front();
    qx::Modifiers m;
    const std::string key = qx::script::keyTyping(typed, m);
    bool ok = d.click(d.available, 1);
    for (auto _ : state) {
        state.PauseTiming();
        // Another key ends the word, so that each paste begins one afresh.
        screen.driver().key(d.form, "VK_HOME", {});
        screen.paint();
        state.ResumeTiming();
        for (std::size_t i = 0; i < kPasted; ++i) screen.driver().key(d.form, key, m);
        screen.paint();
    }
    qx::Runtime::instance().setClock(nullptr);
    const std::string current = d.available.listValue();
    if (!ok || current.empty() || current.front() != typed) state.SkipWithError("the paste did not step through the items");
}

// The titled launcher from its call to its answer: open, fill, one paint, OK, read back, close.
void roundTrip(benchmark::State& state, Screen& screen, Texts t, std::size_t n) {
    qx::Library<QxUtils> lib;
    if (!lib.open(":QX_Utils:QX_UTILS")) return state.SkipWithError("the library did not open");
    const Halves& h = halves(n, t);
    PaintCount paints;
    screen.setUser([&screen, &paints] {
        Form dialog = qx::Runtime::instance().activeForm();
        if (!dialog.isWaiting()) return false;
        // A person answers only what has been painted; until then this turn only looks.
        if (view::paintCount(dialog) == 0) return true;
        paints.total += view::paintCount(dialog);
        Point ok;
        if (!qx::input::pointOf(dialog["ok_button"], 0, ok)) return false;
        screen.driver().press(dialog, ok, false);
        screen.driver().release(dialog, ok);
        return true;
    });
    listArray available(h.first), selected(h.second);
    bool ok = true;
    for (auto _ : state) {
        ok = lib->qx_selectTitledItems("Pick", available, "Available:", selected, "Selected:") && ok;
        screen.paint();
    }
    screen.setUser({});
    if (!ok || available.items() != h.first || selected.items() != h.second)
        state.SkipWithError("the launcher did not answer OK with the items");
    paints.report(state);
}

// Opening the dialog and filling it as the titled launcher does, up to its first paint.
void openToFirstPaint(benchmark::State& state, Screen& screen, Texts t, std::size_t n) {
    qx::Library<QxUtils> lib;
    if (!lib.open(":QX_Utils:QX_UTILS")) return state.SkipWithError("the library did not open");
    const Halves& h = halves(n, t);
    const listArray first(h.first), second(h.second);
    PaintCount paints;
    bool ok = true;
    for (auto _ : state) {
        Form dialog;
        ok = static_cast<bool>(dialog.open(":QX_Utils:duopick")) && ok;
        UIObject available = dialog["Available.theList"];
        UIObject selected = dialog["Selected.theList"];
        lib->qx_setSmooth(true);
        dialog.setTitle("Pick");
        dialog["Available_Label"].setValue("Available:");
        dialog["Selected_Label"].setValue("Selected:");
        lib->qx_arrayToList(available, first, true);
        lib->qx_arrayToList(selected, second, true);
        dialog["ok_button"].moveTo();
        dialog["Available"].moveTo();
        available.setScroll(Point(0, 0));
        selected.setScroll(Point(0, 0));
        lib->qx_setSmooth(false);
        for (int turn = 0; turn < 100 && view::paintCount(dialog) == 0; ++turn) screen.paint();
        state.PauseTiming();
        paints.total += view::paintCount(dialog);
        ok = ok && available.listCount() == static_cast<LongInt>(h.first.size());
        dialog.close();
        screen.paint();
        state.ResumeTiming();
    }
    if (!ok) state.SkipWithError("the dialog did not open filled");
    paints.report(state);
}

}  // namespace

std::unique_ptr<Screen> headlessScreen() { return std::make_unique<HeadlessScreen>(); }

void registerDialogBenchmarks(const std::string& prefix, ScreenFactory factory, bool pixels) {
    const auto on = [factory](auto body) {
        return [factory, body](benchmark::State& state) {
            std::unique_ptr<Screen> screen = factory();
            body(state, *screen);
        };
    };
    for (Texts t : kTexts)
        for (std::size_t n : kSizes) {
            add(benchName(prefix + "/move", t, n),
                on([t, n](benchmark::State& s, Screen& sc) { move(s, sc, t, n, MoveTimed::ClickAndPaint); }));
            add(benchName(prefix + "/paint_unchanged", t, n),
                on([t, n](benchmark::State& s, Screen& sc) { paintUnchanged(s, sc, t, n); }));
            if (pixels) {
                add(benchName(prefix + "/move_paint", t, n),
                    on([t, n](benchmark::State& s, Screen& sc) { move(s, sc, t, n, MoveTimed::PaintOnly); }));
                add(benchName(prefix + "/paint_two_lists", t, n),
                    on([t, n](benchmark::State& s, Screen& sc) { paintTwoLists(s, sc, t, n); }));
                if (n == kGoalSize)
                    add(benchName(prefix + "/move_paint_turns", t, n),
                        on([t, n](benchmark::State& s, Screen& sc) { movePaintTurns(s, sc, t, n); }));
            }
            for (const auto& [name, button] : {std::pair{"select_all", "Select_All"},
                                               std::pair{"remove_all", "Remove_All"}, std::pair{"swap", "Swap"}})
                add(benchName(prefix + "/" + name, t, n),
                    on([t, n, b = button](benchmark::State& s, Screen& sc) { command(s, sc, t, n, b); }));
            add(benchName(prefix + "/search_keystroke", t, n),
                on([t, n](benchmark::State& s, Screen& sc) { searchKeystroke(s, sc, t, n); }));
            add(benchName(prefix + "/paste_type_ahead", t, n),
                on([t, n](benchmark::State& s, Screen& sc) { pasteTypeAhead(s, sc, t, n); }))
                ->Unit(benchmark::kMillisecond);
            add(benchName(prefix + "/launcher_round_trip", t, n),
                on([t, n](benchmark::State& s, Screen& sc) { roundTrip(s, sc, t, n); }))
                ->Unit(benchmark::kMillisecond);
            add(benchName(prefix + "/open_to_first_paint", t, n),
                on([t, n](benchmark::State& s, Screen& sc) { openToFirstPaint(s, sc, t, n); }))
                ->Unit(benchmark::kMillisecond);
        }
}

void registerAccessibilityBenchmarks(ScreenFactory listening, ScreenFactory off) {
    for (const auto& [prefix, factory] : {std::pair{"reader_on", listening}, std::pair{"reader_off", off}}) {
        const auto on = [f = factory](auto body) {
            return [f, body](benchmark::State& state) {
                std::unique_ptr<Screen> screen = f();
                body(state, *screen);
            };
        };
        for (Texts t : kTexts) {
            const std::size_t n = kGoalSize;
            add(benchName(std::string(prefix) + "/move", t, n),
                on([t, n](benchmark::State& s, Screen& sc) { move(s, sc, t, n, MoveTimed::ClickAndPaint); }));
            for (const auto& [name, button] : {std::pair{"select_all", "Select_All"}, std::pair{"swap", "Swap"}})
                add(benchName(std::string(prefix) + "/" + name, t, n),
                    on([t, n, b = button](benchmark::State& s, Screen& sc) { command(s, sc, t, n, b); }));
        }
    }
}

void registerMemoryBenchmarks() {
    for (Texts t : kTexts) {
        const std::size_t n = kGoalSize;
        add(benchName("memory/two_full_lists", t, n), [t, n](benchmark::State& state) {
            const Halves& h = halves(n, t);
            std::unique_ptr<Screen> screen = headlessScreen();
            std::size_t lists = 0, vectors = 0;
            for (auto _ : state) {
                Dialog d(state, *screen);
                const std::size_t empty = heapInUse();
                d.fill(h.first, h.second);
                lists = heapInUse() - empty;
                const std::size_t before = heapInUse();
                const std::vector<std::string> a(h.first), b(h.second);
                vectors = heapInUse() - before;
                benchmark::DoNotOptimize(a.data());
                benchmark::DoNotOptimize(b.data());
            }
            state.counters["heap_bytes"] = static_cast<double>(lists);
            state.counters["vector_heap_bytes"] = static_cast<double>(vectors);
            state.counters["heap_ratio"] = static_cast<double>(lists) / static_cast<double>(vectors);
        })->Iterations(1);
    }
}

}  // namespace qxbench
