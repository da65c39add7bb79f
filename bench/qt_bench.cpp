// What a developer would use instead of the runtime's lists: Qt's QListWidget, on Qt's offscreen
// platform, filled, read, edited and painted; then the same user actions as the headless ones on
// the runtime's own Qt display. Texts are converted to QString before any timing starts, which
// only favours the references.
#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRegion>
#include <QVBoxLayout>
#include <algorithm>
#include <iterator>
#include <map>
#include <memory>
#include <string_view>
#include <utility>

#include "bench.hpp"
#ifdef QXBENCH_QT_DISPLAY
#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include "qx/display.hpp"
#include "qx/qt.hpp"
#endif

namespace qxbench {

namespace {

const QStringList& qstrings(const std::vector<std::string>& items) {
    static std::map<const std::vector<std::string>*, QStringList> cache;
    auto [it, fresh] = cache.try_emplace(&items);
    if (fresh) {
        it->second.reserve(static_cast<qsizetype>(items.size()));
        for (const std::string& s : items)
            it->second.push_back(QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())));
    }
    return it->second;
}

// Counts the paint events of each widget it watches.
class PaintCounter final : public QObject {
public:
    int paints = 0;
    void watch(QWidget* w) {
        w->installEventFilter(this);
        each_[w] = 0;
    }
    int of(QWidget* w) const { return each_.at(w); }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Paint) {
            ++paints;
            ++each_[static_cast<QWidget*>(o)];
        }
        return false;
    }

private:
    std::map<QWidget*, int> each_;
};

// Runs what Qt's loop would run once the user's action is over: posted events, timers that are
// due (the views' batched layouts), the paints they cause, and deferred deletions.
void settle() {
    for (int pass = 0; pass < 3; ++pass) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Settles until `done` holds, as a person waits for the screen to show the result.
template <class Done>
bool settleUntil(Done done) {
    for (int turn = 0; turn < 100; ++turn) {
        if (done()) return true;
        settle();
    }
    return done();
}

// Where `text` goes in a sorted list widget: before the first item that is not less than it.
int sortedRow(const QListWidget& list, const QString& text) {
    int low = 0, high = list.count();
    while (low < high) {
        const int mid = (low + high) / 2;
        if (list.item(mid)->text() < text)
            low = mid + 1;
        else
            high = mid;
    }
    return low;
}

void sortedInsert(QListWidget& list, QListWidgetItem* item) { list.insertItem(sortedRow(list, item->text()), item); }

// A QListWidget at the fastest settings that Qt documents for long lists of one-line items:
// uniformItemSizes, so that the view measures one row instead of every row, and the Batched
// layout mode, so that a change lays out the rows in batches from the event loop instead of all
// of them at once. The default batch size is kept.
QListWidget* fastListWidget() {
    auto* list = new QListWidget;
    list->setUniformItemSizes(true);
    list->setLayoutMode(QListView::Batched);
    return list;
}

QStringList textsOf(const QListWidget& list) {
    QStringList out;
    out.reserve(list.count());
    for (int i = 0; i < list.count(); ++i) out.push_back(list.item(i)->text());
    return out;
}

// Two fast list widgets side by side in a window the size of the two-list dialog, shown.
struct TwoLists {
    QWidget window;
    QListWidget* a;
    QListWidget* b;
    PaintCounter counter;

    TwoLists() {
        auto* layout = new QHBoxLayout(&window);
        a = fastListWidget();
        b = fastListWidget();
        layout->addWidget(a);
        layout->addWidget(b);
        counter.watch(a->viewport());
        counter.watch(b->viewport());
        window.resize(720, 480);
        window.show();
        settle();
    }
    void fill(const std::vector<std::string>& first, const std::vector<std::string>& second) {
        a->clear();
        b->clear();
        a->addItems(qstrings(first));
        b->addItems(qstrings(second));
        settle();
    }
    // Lets Qt run until both viewports have painted since the paint counts `beforeA`, `beforeB`.
    bool bothPainted(int beforeA, int beforeB) {
        return settleUntil([&] {
            return counter.of(a->viewport()) > beforeA && counter.of(b->viewport()) > beforeB;
        });
    }
    template <class Change>
    bool timedChange(Change change) {
        const int beforeA = counter.of(a->viewport()), beforeB = counter.of(b->viewport());
        change();
        return bothPainted(beforeA, beforeB);
    }
    // Updates are switched off around a bulk change, so that nothing repaints in between.
    template <class Change>
    void quietly(Change change) {
        a->setUpdatesEnabled(false);
        b->setUpdatesEnabled(false);
        change();
        a->setUpdatesEnabled(true);
        b->setUpdatesEnabled(true);
    }
};

// Select All or Remove All in bulk: both lists' texts read out, merged by std::merge, and the
// result put into one list with a single addItems while the other is cleared.
void bulkMerge(TwoLists& w, QListWidget& into, QListWidget& from) {
    const QStringList mine = textsOf(into), theirs = textsOf(from);
    QStringList merged;
    merged.reserve(mine.size() + theirs.size());
    std::merge(mine.begin(), mine.end(), theirs.begin(), theirs.end(), std::back_inserter(merged));
    w.quietly([&] {
        into.clear();
        from.clear();
        into.addItems(merged);
    });
}

// Swap in bulk: both lists' texts read out, both lists cleared, each filled with one addItems.
void bulkSwap(TwoLists& w) {
    const QStringList first = textsOf(*w.a), second = textsOf(*w.b);
    w.quietly([&] {
        w.a->clear();
        w.b->clear();
        w.a->addItems(second);
        w.b->addItems(first);
    });
}

// Select All or Remove All as list-builder widgets do it, one item at a time: each taken from
// the end of its list, which moves no other row, and inserted at its sorted place.
void oneByOneMerge(TwoLists& w, QListWidget& into, QListWidget& from) {
    w.quietly([&] {
        while (from.count() > 0) sortedInsert(into, from.takeItem(from.count() - 1));
    });
}

// Swap one item at a time: every item taken from the end of its list, then appended to the other
// in its order, so that no take and no insert moves other rows.
void oneByOneSwap(TwoLists& w) {
    w.quietly([&] {
        std::vector<QListWidgetItem*> first, second;
        for (QListWidget* list : {w.a, w.b}) {
            std::vector<QListWidgetItem*>& taken = list == w.a ? first : second;
            taken.resize(static_cast<std::size_t>(list->count()));
            for (auto i = taken.size(); i-- > 0;) taken[i] = list->takeItem(static_cast<int>(i));
        }
        for (QListWidgetItem* item : second) w.a->addItem(item);
        for (QListWidgetItem* item : first) w.b->addItem(item);
    });
}

// The two-list dialog as a developer would build it with QDialog and fast list widgets.
QDialog* makeDialog(const QStringList& first, const QStringList& second, PaintCounter& counter) {
    auto* dialog = new QDialog;
    dialog->setWindowTitle("Pick");
    auto* outer = new QVBoxLayout(dialog);
    auto* columns = new QHBoxLayout;
    outer->addLayout(columns);
    const auto column = [&](const char* label, const QStringList& items) {
        auto* box = new QVBoxLayout;
        box->addWidget(new QLabel(label));
        QListWidget* list = fastListWidget();
        list->addItems(items);
        box->addWidget(list);
        columns->addLayout(box);
        counter.watch(list->viewport());
    };
    column("Available:", first);
    auto* arrows = new QVBoxLayout;
    arrows->addWidget(new QPushButton(">"));
    arrows->addWidget(new QPushButton("<"));
    columns->addLayout(arrows);
    column("Selected:", second);
    auto* commands = new QHBoxLayout;
    for (const char* caption : {"Select All", "Swap Lists", "Remove All", "OK", "Cancel"})
        commands->addWidget(new QPushButton(caption));
    outer->addLayout(commands);
    dialog->resize(720, 480);
    return dialog;
}

void registerListWidget(Texts t, std::size_t n) {
    add(benchName("qt/listwidget_fill", t, n), [t, n](benchmark::State& state) {
        const QStringList& items = qstrings(sortedItems(n, t));
        std::unique_ptr<QListWidget> list(fastListWidget());
        for (auto _ : state) {
            state.PauseTiming();
            list->clear();
            state.ResumeTiming();
            list->addItems(items);
        }
    });
    add(benchName("qt/listwidget_read", t, n), [t, n](benchmark::State& state) {
        std::unique_ptr<QListWidget> list(fastListWidget());
        list->addItems(qstrings(sortedItems(n, t)));
        for (auto _ : state) {
            QStringList out = textsOf(*list);
            benchmark::DoNotOptimize(out.data());
        }
    });
    // The move the dialog makes, top item from one list into the other at its sorted place, until
    // both viewports have painted it.
    add(benchName("qt/move_batched", t, n), [t, n](benchmark::State& state) {
        TwoLists w;
        w.fill(sortedItems(n, t), {});
        bool forth = true, painted = true;
        for (auto _ : state) {
            QListWidget* from = forth ? w.a : w.b;
            QListWidget* to = forth ? w.b : w.a;
            painted = w.timedChange([&] { sortedInsert(*to, from->takeItem(0)); }) && painted;
            forth = !forth;
        }
        if (!painted || w.a->count() + w.b->count() != static_cast<int>(n) || w.b->count() > 1)
            state.SkipWithError("an item move did not happen or was not painted");
    });
    add(benchName("qt/dialog_tuned", t, n), [t, n](benchmark::State& state) {
        const Halves& h = halves(n, t);
        const QStringList& first = qstrings(h.first);
        const QStringList& second = qstrings(h.second);
        int paints = 0;
        for (auto _ : state) {
            PaintCounter counter;
            QDialog* dialog = makeDialog(first, second, counter);
            dialog->show();
            settleUntil([&] { return counter.paints >= 2; });
            state.PauseTiming();
            paints += counter.paints;
            delete dialog;
            settle();
            state.ResumeTiming();
        }
        state.counters["paints"] = benchmark::Counter(paints, benchmark::Counter::kAvgIterations);
    })->Unit(benchmark::kMillisecond);
    // The bulk commands from the two halves, each until both viewports have painted the result.
    using Command = void (*)(TwoLists&);
    const std::pair<const char*, Command> commands[] = {
        {"qt/bulk_merge", [](TwoLists& w) { bulkMerge(w, *w.b, *w.a); }},
        {"qt/bulk_swap", [](TwoLists& w) { bulkSwap(w); }},
        {"qt/one_by_one_merge", [](TwoLists& w) { oneByOneMerge(w, *w.b, *w.a); }},
        {"qt/one_by_one_swap", [](TwoLists& w) { oneByOneSwap(w); }},
    };
    for (const auto& [family, command] : commands) {
        const bool swap = std::string_view(family).ends_with("swap");
        add(benchName(family, t, n), [t, n, swap, command = command](benchmark::State& state) {
            const Halves& h = halves(n, t);
            TwoLists w;
            w.fill(h.first, h.second);
            bool painted = true;
            for (auto _ : state) {
                if (!swap) {
                    state.PauseTiming();
                    w.fill(h.first, h.second);
                    state.ResumeTiming();
                }
                painted = w.timedChange([&] { command(w); }) && painted;
            }
            const auto half = static_cast<int>(h.first.size());
            const bool ok = swap ? w.a->count() == half && w.b->count() == half && w.a->item(0)->text() ==
                                       qstrings(state.iterations() % 2 ? h.second : h.first).front()
                                 : w.a->count() == 0 && w.b->count() == 2 * half;
            if (!painted || !ok) state.SkipWithError("the command did not move the items or was not painted");
        })->Unit(benchmark::kMillisecond);
    }
}

#ifdef QXBENCH_QT_DISPLAY
class QtScreen final : public Screen {
public:
    QtScreen() : display_(qx::qt::install()), driver_(display_) {}
    qx::script::InputDriver& driver() override { return driver_; }
    void paint() override { settle(); }
    void setUser(std::function<bool()> next) override { display_.setUser(std::move(next)); }
    bool paintObjects(const qx::Form& form, const std::vector<qx::UIObject>& objects) override {
        QWidget* w = display_.window(form);
        if (!w) return false;
        QRegion region;
        for (const qx::UIObject& o : objects) {
            const qx::Point at = o.pagePosition();
            const qx::Rect r = o.rect();
            const int left = qx::qt::toPixels(at.x()), top = qx::qt::toPixels(at.y());
            region += QRect(left, top, qx::qt::toPixels(at.x() + r.width) - left,
                            qx::qt::toPixels(at.y() + r.height) - top);
        }
        const qx::LongInt before = qx::view::paintCount(form);
        w->repaint(region);
        return qx::view::paintCount(form) > before;
    }

private:
    qx::qt::QtDisplay& display_;
    qx::qt::QtDriver driver_;
};
#endif

}  // namespace

#ifdef QXBENCH_QT_DISPLAY
std::unique_ptr<Screen> qtScreen() { return std::make_unique<QtScreen>(); }

std::unique_ptr<Screen> qtScreenForReader(bool listening) {
    auto screen = std::make_unique<QtScreen>();
    // What a screen reader does when it starts or stops, done by hand: Qt has no public call.
    if (QPlatformAccessibility* a = QGuiApplicationPrivate::platformIntegration()->accessibility()) a->setActive(listening);
    settle();
    return screen;
}
#endif

void registerQtBenchmarks() {
    for (Texts t : kTexts)
        for (std::size_t n : kSizes) registerListWidget(t, n);
    for (Texts t : kTexts) {
        const std::size_t n = kGoalSize;
        add(benchName("memory/two_qlistwidgets", t, n), [t, n](benchmark::State& state) {
            const Halves& h = halves(n, t);
            const QStringList& firstTexts = qstrings(h.first);
            const QStringList& secondTexts = qstrings(h.second);
            std::size_t bytes = 0;
            for (auto _ : state) {
                const std::size_t before = heapInUse();
                {
                    QListWidget a, b;
                    {
                        // Each item keeps its own string once the list it came from is gone.
                        QStringList first = firstTexts, second = secondTexts;
                        for (QString& s : first) s.detach();
                        for (QString& s : second) s.detach();
                        a.addItems(first);
                        b.addItems(second);
                    }
                    bytes = heapInUse() - before;
                }
            }
            state.counters["qt_heap_bytes"] = static_cast<double>(bytes);
        })->Iterations(1);
    }
}

}  // namespace qxbench
