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
#include <QVBoxLayout>
#include <algorithm>
#include <map>

#include "bench.hpp"
#ifdef QXBENCH_QT_DISPLAY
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

// Counts the paint events of the widgets it watches.
class PaintCounter final : public QObject {
public:
    int paints = 0;
    void watch(QWidget* w) { w->installEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++paints;
        return false;
    }
};

// Runs what Qt's loop would run once the user's action is over: posted events, timers that are
// due (the views' delayed layouts), the paints they cause, and deferred deletions.
void settle() {
    for (int pass = 0; pass < 3; ++pass) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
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

// Two list widgets side by side in a window the size of the two-list dialog, shown.
struct TwoLists {
    QWidget window;
    QListWidget* a;
    QListWidget* b;
    PaintCounter counter;

    explicit TwoLists(bool tuned) {
        auto* layout = new QHBoxLayout(&window);
        a = new QListWidget;
        b = new QListWidget;
        layout->addWidget(a);
        layout->addWidget(b);
        for (QListWidget* l : {a, b}) {
            l->setUniformItemSizes(tuned);
            counter.watch(l->viewport());
        }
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
};

// The tuned two-list dialog as a developer would build it with QDialog.
QDialog* makeDialog(bool tuned, const QStringList& first, const QStringList& second, PaintCounter& counter,
                    QListWidget*& a, QListWidget*& b) {
    auto* dialog = new QDialog;
    dialog->setWindowTitle("Pick");
    auto* outer = new QVBoxLayout(dialog);
    auto* columns = new QHBoxLayout;
    outer->addLayout(columns);
    const auto column = [&](const char* label, const QStringList& items) {
        auto* box = new QVBoxLayout;
        box->addWidget(new QLabel(label));
        auto* list = new QListWidget;
        list->setUniformItemSizes(tuned);
        list->addItems(items);
        box->addWidget(list);
        columns->addLayout(box);
        return list;
    };
    a = column("Available:", first);
    auto* arrows = new QVBoxLayout;
    arrows->addWidget(new QPushButton(">"));
    arrows->addWidget(new QPushButton("<"));
    columns->addLayout(arrows);
    b = column("Selected:", second);
    auto* commands = new QHBoxLayout;
    for (const char* caption : {"Select All", "Swap Lists", "Remove All", "OK", "Cancel"})
        commands->addWidget(new QPushButton(caption));
    outer->addLayout(commands);
    dialog->resize(720, 480);
    counter.watch(a->viewport());
    counter.watch(b->viewport());
    return dialog;
}

void registerListWidget(Texts t, std::size_t n) {
    add(benchName("qt/listwidget_fill", t, n), [t, n](benchmark::State& state) {
        const QStringList& items = qstrings(sortedItems(n, t));
        QListWidget list;
        for (auto _ : state) {
            state.PauseTiming();
            list.clear();
            state.ResumeTiming();
            list.addItems(items);
        }
    });
    add(benchName("qt/listwidget_read", t, n), [t, n](benchmark::State& state) {
        QListWidget list;
        list.addItems(qstrings(sortedItems(n, t)));
        for (auto _ : state) {
            QStringList out;
            out.reserve(list.count());
            for (int i = 0; i < list.count(); ++i) out.push_back(list.item(i)->text());
            benchmark::DoNotOptimize(out.data());
        }
    });
    add(benchName("qt/listwidget_sorted_insert", t, n), [t, n](benchmark::State& state) {
        QStringList items = qstrings(sortedItems(n, t));
        const QString item = items.takeAt(static_cast<qsizetype>(n / 2));
        QListWidget list;
        list.addItems(items);
        for (auto _ : state) {
            const int row = sortedRow(list, item);
            list.insertItem(row, item);
            state.PauseTiming();
            delete list.takeItem(row);
            state.ResumeTiming();
        }
    });
    add(benchName("qt/listwidget_take", t, n), [t, n](benchmark::State& state) {
        QListWidget list;
        list.addItems(qstrings(sortedItems(n, t)));
        const int middle = static_cast<int>(n / 2);
        for (auto _ : state) {
            QListWidgetItem* taken = list.takeItem(middle);
            state.PauseTiming();
            list.insertItem(middle, taken);
            state.ResumeTiming();
        }
    });
    for (bool tuned : {true, false}) {
        const char* style = tuned ? "tuned" : "plain";
        add(benchName(std::string("qt/move_") + style, t, n), [t, n, tuned](benchmark::State& state) {
            TwoLists w(tuned);
            w.fill(sortedItems(n, t), {});
            bool forth = true;
            int paints = 0;
            for (auto _ : state) {
                QListWidget* from = forth ? w.a : w.b;
                QListWidget* to = forth ? w.b : w.a;
                const int before = w.counter.paints;
                sortedInsert(*to, from->takeItem(0));
                settle();
                paints += w.counter.paints - before;
                forth = !forth;
            }
            if (w.a->count() + w.b->count() != static_cast<int>(n) || w.b->count() > 1)
                state.SkipWithError("an item move did not happen");
            state.counters["paints"] = benchmark::Counter(paints, benchmark::Counter::kAvgIterations);
        });
        add(benchName(std::string("qt/dialog_") + style, t, n), [t, n, tuned](benchmark::State& state) {
            const Halves& h = halves(n, t);
            const QStringList& first = qstrings(h.first);
            const QStringList& second = qstrings(h.second);
            int paints = 0;
            for (auto _ : state) {
                PaintCounter counter;
                QListWidget *a = nullptr, *b = nullptr;
                QDialog* dialog = makeDialog(tuned, first, second, counter, a, b);
                dialog->show();
                for (int turn = 0; turn < 100 && counter.paints < 2; ++turn) settle();
                state.PauseTiming();
                paints += counter.paints;
                delete dialog;
                settle();
                state.ResumeTiming();
            }
            state.counters["paints"] = benchmark::Counter(paints, benchmark::Counter::kAvgIterations);
        })->Unit(benchmark::kMillisecond);
    }
    // Select All or Remove All done with two tuned list widgets, one item at a time.
    add(benchName("qt/one_by_one_merge_tuned", t, n), [t, n](benchmark::State& state) {
        const Halves& h = halves(n, t);
        TwoLists w(true);
        for (auto _ : state) {
            state.PauseTiming();
            w.fill(h.first, h.second);
            state.ResumeTiming();
            while (w.a->count() > 0) sortedInsert(*w.b, w.a->takeItem(0));
            settle();
        }
        if (w.b->count() != static_cast<int>(h.first.size() + h.second.size()))
            state.SkipWithError("the items did not all move");
    })->Unit(benchmark::kMillisecond);
    // Swap done with two tuned list widgets, one item at a time.
    add(benchName("qt/one_by_one_swap_tuned", t, n), [t, n](benchmark::State& state) {
        const Halves& h = halves(n, t);
        TwoLists w(true);
        w.fill(h.first, h.second);
        for (auto _ : state) {
            const int inA = w.a->count(), inB = w.b->count();
            for (int i = 0; i < inA; ++i) w.b->addItem(w.a->takeItem(0));
            for (int i = 0; i < inB; ++i) w.a->addItem(w.b->takeItem(0));
            settle();
        }
        if (w.a->count() != static_cast<int>(h.first.size()) || w.b->count() != static_cast<int>(h.second.size()))
            state.SkipWithError("the lists did not swap");
    })->Unit(benchmark::kMillisecond);
}

#ifdef QXBENCH_QT_DISPLAY
class QtScreen final : public Screen {
public:
    QtScreen() : display_(qx::qt::install()), driver_(display_) {}
    qx::script::InputDriver& driver() override { return driver_; }
    void paint() override { settle(); }
    void setUser(std::function<bool()> next) override { display_.setUser(std::move(next)); }

private:
    qx::qt::QtDisplay& display_;
    qx::qt::QtDriver driver_;
};
#endif

}  // namespace

#ifdef QXBENCH_QT_DISPLAY
std::unique_ptr<Screen> qtScreen() { return std::make_unique<QtScreen>(); }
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
