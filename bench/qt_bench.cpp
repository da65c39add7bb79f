// What a developer would use instead of the runtime's lists, on Qt's offscreen platform: Qt's
// QListWidget, a QListView over a model of its own, and a plain scroll area that paints its rows,
// filled, read, changed and painted; then the same user actions as the headless ones on the
// runtime's own Qt display. Texts are converted to QString before any timing starts, which only
// favours the references. A change of a reference is timed until both lists show what they hold:
// laid out, with their scroll bars at the range they keep for their counts, and both viewports
// painted since; but for one named line, qt/move_batched_first_paint, which stops at the first paint.
#include <QAbstractListModel>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRegion>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <iterator>
#include <map>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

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
// due (the views' delayed and batched layouts), the paints they cause, and deferred deletions.
void settle() {
    for (int pass = 0; pass < 3; ++pass) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Settles until `done` holds, as a person waits for the screen to show the result.
template <class Done>
bool settleUntil(Done done, int turns = 100) {
    for (int turn = 0; turn < turns; ++turn) {
        if (done()) return true;
        settle();
    }
    return done();
}

// Where `text` goes in a sorted list: before the first item that is not less than it.
template <class TextAt>
int sortedRow(int count, const QString& text, TextAt at) {
    int low = 0, high = count;
    while (low < high) {
        const int mid = (low + high) / 2;
        if (at(mid) < text)
            low = mid + 1;
        else
            high = mid;
    }
    return low;
}

// A QListWidget at the fastest settings that Qt documents for long lists of one-line items, when
// the list is to be shown finished: uniformItemSizes, so that the view measures one row instead
// of every row, and the SinglePass layout (the default), which lays out every row in one go
// before it paints. The Batched layout paints the first batch sooner, but lays out the rest from
// the event loop batch by batch, and is finished later (qt/move_batched_first_paint).
QListWidget* fastListWidget(QListView::LayoutMode mode = QListView::SinglePass) {
    auto* list = new QListWidget;
    list->setUniformItemSizes(true);
    list->setLayoutMode(mode);
    return list;
}

QStringList textsOf(const QListWidget& list) {
    QStringList out;
    out.reserve(list.count());
    for (int i = 0; i < list.count(); ++i) out.push_back(list.item(i)->text());
    return out;
}

// The least model a QListView needs for a list of texts: a vector, its rows and their text. A
// move tells the view the one row that goes and the one that comes; a bulk command resets the
// model, which Qt documents as the fastest way to replace all of a model's rows.
class VectorModel final : public QAbstractListModel {
public:
    int rowCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : static_cast<int>(rows_.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole || !index.isValid()) return {};
        return rows_[static_cast<std::size_t>(index.row())];
    }
    const std::vector<QString>& rows() const { return rows_; }
    QString takeFirst() {
        beginRemoveRows({}, 0, 0);
        QString first = std::move(rows_.front());
        rows_.erase(rows_.begin());
        endRemoveRows();
        return first;
    }
    void insertSorted(QString text) {
        const int row = sortedRow(static_cast<int>(rows_.size()), text,
                                  [this](int i) -> const QString& { return rows_[static_cast<std::size_t>(i)]; });
        beginInsertRows({}, row, row);
        rows_.insert(rows_.begin() + row, std::move(text));
        endInsertRows();
    }
    void reset(std::vector<QString> rows) {
        beginResetModel();
        rows_ = std::move(rows);
        endResetModel();
    }

private:
    std::vector<QString> rows_;
};

// A plain scroll area that paints the rows in view itself, one drawText a row, from a vector of
// texts: no items, no model and no layout, so nothing is worked out for a row out of view. The
// fastest of the references that show a finished list.
class RowArea final : public QAbstractScrollArea {
public:
    RowArea() { verticalScrollBar()->setSingleStep(1); }
    std::vector<QString> rows;
    // After every change of the rows: the scroll bar's range, and a paint of the viewport.
    void changed() {
        const int inView = std::max(1, viewport()->height() / rowHeight());
        verticalScrollBar()->setPageStep(inView);
        verticalScrollBar()->setRange(0, std::max(0, static_cast<int>(rows.size()) - inView));
        viewport()->update();
    }

protected:
    int rowHeight() const { return fontMetrics().height(); }
    void paintEvent(QPaintEvent*) override {
        QPainter painter(viewport());
        painter.fillRect(viewport()->rect(), palette().base());
        const int height = rowHeight(), top = verticalScrollBar()->value();
        const int width = viewport()->width();
        for (int row = top, y = 0; row < static_cast<int>(rows.size()) && y < viewport()->height(); ++row, y += height)
            painter.drawText(QRect(4, y, width - 8, height), Qt::AlignLeft | Qt::AlignVCenter,
                             rows[static_cast<std::size_t>(row)]);
    }
    void resizeEvent(QResizeEvent*) override { changed(); }
};

// Two lists side by side in a window the size of the two-list dialog, shown: each a view of one
// kind, with the same changes a user's actions make. Every change happens at once, with updates
// of both lists switched off while it runs, so that nothing repaints in between.
class ListPair {
public:
    virtual ~ListPair() = default;
    virtual QAbstractScrollArea& view(int i) = 0;
    virtual int count(int i) const = 0;
    virtual void fill(const std::vector<std::string>& first, const std::vector<std::string>& second) = 0;
    // The top item of list `from` into the other at its sorted place.
    virtual void moveTop(int from) = 0;
    // Select All or Remove All: both lists' texts merged into list `into`, the other emptied.
    virtual void mergeInto(int into) = 0;
    // Swap Lists: each list gets the other's texts.
    virtual void swap() = 0;

    // Each list has the size of one of the dialog's lists (250 x 230 pixels, 14 of its rows), so
    // that a paint of a reference shows as many rows as the dialog's.
    void show() {
        for (int i = 0; i < 2; ++i) {
            view(i).setParent(&window_);
            view(i).setGeometry(12 + 300 * i, 30, 250, 230);
        }
        window_.resize(720, 480);
        window_.show();
        settle();
    }
    template <class Change>
    void quietly(Change change) {
        view(0).setUpdatesEnabled(false);
        view(1).setUpdatesEnabled(false);
        change();
        view(0).setUpdatesEnabled(true);
        view(1).setUpdatesEnabled(true);
    }

private:
    QWidget window_;
};

class WidgetPair final : public ListPair {
public:
    explicit WidgetPair(QListView::LayoutMode mode = QListView::SinglePass)
        : lists_{fastListWidget(mode), fastListWidget(mode)} {
        show();
    }
    QListWidget& list(int i) { return *lists_[static_cast<std::size_t>(i)]; }
    QAbstractScrollArea& view(int i) override { return list(i); }
    int count(int i) const override { return lists_[static_cast<std::size_t>(i)]->count(); }
    void fill(const std::vector<std::string>& first, const std::vector<std::string>& second) override {
        for (int i = 0; i < 2; ++i) {
            list(i).clear();
            list(i).addItems(qstrings(i == 0 ? first : second));
        }
        settle();
    }
    void moveTop(int from) override {
        QListWidgetItem* item = list(from).takeItem(0);
        QListWidget& to = list(1 - from);
        to.insertItem(sortedRow(to.count(), item->text(), [&to](int i) { return to.item(i)->text(); }), item);
    }
    // In bulk: both lists' texts read out, merged by std::merge, one list cleared and the other
    // filled with one addItems.
    void mergeInto(int into) override {
        const QStringList mine = textsOf(list(into)), theirs = textsOf(list(1 - into));
        QStringList merged;
        merged.reserve(mine.size() + theirs.size());
        std::merge(mine.begin(), mine.end(), theirs.begin(), theirs.end(), std::back_inserter(merged));
        quietly([&] {
            list(0).clear();
            list(1).clear();
            list(into).addItems(merged);
        });
    }
    void swap() override {
        const QStringList first = textsOf(list(0)), second = textsOf(list(1));
        quietly([&] {
            list(0).clear();
            list(1).clear();
            list(0).addItems(second);
            list(1).addItems(first);
        });
    }
    // As list-builder widgets do it, one item at a time: each taken from the end of its list,
    // which moves no other row, and inserted at its sorted place.
    void mergeOneByOne(int into) {
        QListWidget& to = list(into);
        QListWidget& from = list(1 - into);
        quietly([&] {
            while (from.count() > 0) {
                QListWidgetItem* item = from.takeItem(from.count() - 1);
                to.insertItem(sortedRow(to.count(), item->text(), [&to](int i) { return to.item(i)->text(); }), item);
            }
        });
    }
    // Every item taken from the end of its list, then appended to the other in its order, so
    // that no take and no insert moves other rows.
    void swapOneByOne() {
        quietly([&] {
            std::array<std::vector<QListWidgetItem*>, 2> taken;
            for (int l = 0; l < 2; ++l) {
                taken[static_cast<std::size_t>(l)].resize(static_cast<std::size_t>(list(l).count()));
                for (auto i = taken[static_cast<std::size_t>(l)].size(); i-- > 0;)
                    taken[static_cast<std::size_t>(l)][i] = list(l).takeItem(static_cast<int>(i));
            }
            for (QListWidgetItem* item : taken[1]) list(0).addItem(item);
            for (QListWidgetItem* item : taken[0]) list(1).addItem(item);
        });
    }

private:
    std::array<QListWidget*, 2> lists_;
};

// QListViews with uniform item sizes over vector models.
class ModelPair final : public ListPair {
public:
    ModelPair() {
        for (std::size_t i = 0; i < 2; ++i) {
            views_[i] = new QListView;
            views_[i]->setUniformItemSizes(true);
            views_[i]->setModel(&models_[i]);
        }
        show();
    }
    // The views go before their models.
    ~ModelPair() override {
        for (QListView* v : views_) delete v;
    }
    QAbstractScrollArea& view(int i) override { return *views_[static_cast<std::size_t>(i)]; }
    int count(int i) const override { return static_cast<int>(models_[static_cast<std::size_t>(i)].rows().size()); }
    VectorModel& model(int i) { return models_[static_cast<std::size_t>(i)]; }
    void fill(const std::vector<std::string>& first, const std::vector<std::string>& second) override {
        for (int i = 0; i < 2; ++i) {
            const QStringList& texts = qstrings(i == 0 ? first : second);
            model(i).reset(std::vector<QString>(texts.begin(), texts.end()));
        }
        settle();
    }
    void moveTop(int from) override { model(1 - from).insertSorted(model(from).takeFirst()); }
    void mergeInto(int into) override {
        const std::vector<QString>& mine = model(into).rows();
        const std::vector<QString>& theirs = model(1 - into).rows();
        std::vector<QString> merged;
        merged.reserve(mine.size() + theirs.size());
        std::merge(mine.begin(), mine.end(), theirs.begin(), theirs.end(), std::back_inserter(merged));
        quietly([&] {
            model(1 - into).reset({});
            model(into).reset(std::move(merged));
        });
    }
    void swap() override {
        std::vector<QString> first = model(0).rows(), second = model(1).rows();
        quietly([&] {
            model(0).reset(std::move(second));
            model(1).reset(std::move(first));
        });
    }

private:
    std::array<VectorModel, 2> models_;
    std::array<QListView*, 2> views_{};
};

class AreaPair final : public ListPair {
public:
    AreaPair() : areas_{new RowArea, new RowArea} { show(); }
    RowArea& area(int i) { return *areas_[static_cast<std::size_t>(i)]; }
    QAbstractScrollArea& view(int i) override { return area(i); }
    int count(int i) const override { return static_cast<int>(areas_[static_cast<std::size_t>(i)]->rows.size()); }
    void fill(const std::vector<std::string>& first, const std::vector<std::string>& second) override {
        for (int i = 0; i < 2; ++i) {
            const QStringList& texts = qstrings(i == 0 ? first : second);
            area(i).rows.assign(texts.begin(), texts.end());
            area(i).changed();
        }
        settle();
    }
    void moveTop(int from) override {
        std::vector<QString>& source = area(from).rows;
        std::vector<QString>& target = area(1 - from).rows;
        QString item = std::move(source.front());
        source.erase(source.begin());
        const int row = sortedRow(static_cast<int>(target.size()), item,
                                  [&target](int i) -> const QString& { return target[static_cast<std::size_t>(i)]; });
        target.insert(target.begin() + row, std::move(item));
        area(0).changed();
        area(1).changed();
    }
    void mergeInto(int into) override {
        std::vector<QString>& mine = area(into).rows;
        std::vector<QString>& theirs = area(1 - into).rows;
        std::vector<QString> merged;
        merged.reserve(mine.size() + theirs.size());
        std::merge(mine.begin(), mine.end(), theirs.begin(), theirs.end(), std::back_inserter(merged));
        mine = std::move(merged);
        theirs.clear();
        area(0).changed();
        area(1).changed();
    }
    void swap() override {
        area(0).rows.swap(area(1).rows);
        area(0).changed();
        area(1).changed();
    }

private:
    std::array<RowArea*, 2> areas_;
};

// When each list of a pair shows what it holds. The range of a view's scroll bar for a count of
// rows is learnt once, untimed, from the view itself, left to settle for as long as it takes;
// then a paint of a viewport counts as showing its list when the scroll bar has that range.
class Shown final : public QObject {
public:
    explicit Shown(ListPair& pair) : pair_(pair) {
        for (int i = 0; i < 2; ++i) pair_.view(i).viewport()->installEventFilter(this);
    }
    // Learns the settled range of both lists at their counts now.
    void learn() {
        for (int i = 0; i < 2; ++i) {
            QScrollBar* bar = pair_.view(i).verticalScrollBar();
            int last = -1, same = 0;
            for (int turn = 0; turn < 5000 && same < 10; ++turn) {
                settle();
                same = bar->maximum() == last ? same + 1 : 0;
                last = bar->maximum();
            }
            ranges_[static_cast<std::size_t>(i)][pair_.count(i)] = last;
        }
    }
    // Makes the change, then lets Qt run until both lists show what they hold. False when they
    // never did.
    template <class Change>
    bool timed(Change change) {
        const std::array<int, 2> before = shown_;
        change();
        return settleUntil([&] { return shown_[0] > before[0] && shown_[1] > before[1]; });
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::Paint) return false;
        for (int i = 0; i < 2; ++i) {
            if (o != pair_.view(i).viewport()) continue;
            const auto& ranges = ranges_[static_cast<std::size_t>(i)];
            const auto range = ranges.find(pair_.count(i));
            if (range != ranges.end() && pair_.view(i).verticalScrollBar()->maximum() == range->second)
                ++shown_[static_cast<std::size_t>(i)];
        }
        return false;
    }

private:
    ListPair& pair_;
    std::array<std::map<int, int>, 2> ranges_;
    std::array<int, 2> shown_{0, 0};
};

// The move the dialog makes, top item from one list into the other at its sorted place, forth
// and back, until both lists show it.
void timeMoves(benchmark::State& state, ListPair& pair, Texts t, std::size_t n) {
    pair.fill(sortedItems(n, t), {});
    Shown shown(pair);
    // One move forth and back first, untimed, to learn both lists' ranges at both counts.
    shown.learn();
    pair.moveTop(0);
    shown.learn();
    pair.moveTop(1);
    shown.learn();
    bool ok = true, forth = true;
    for (auto _ : state) {
        ok = shown.timed([&] { pair.moveTop(forth ? 0 : 1); }) && ok;
        forth = !forth;
    }
    if (!ok || pair.count(0) + pair.count(1) != static_cast<int>(n) || pair.count(1) > 1)
        state.SkipWithError("an item move did not happen or was not shown");
}

// A bulk command from the two halves, until both lists show its result.
template <class Command>
void timeCommand(benchmark::State& state, ListPair& pair, Texts t, std::size_t n, bool swap, Command command) {
    const Halves& h = halves(n, t);
    pair.fill(h.first, h.second);
    Shown shown(pair);
    shown.learn();
    command();
    shown.learn();
    bool ok = true;
    for (auto _ : state) {
        if (!swap) {
            state.PauseTiming();
            pair.fill(h.first, h.second);
            state.ResumeTiming();
        }
        ok = shown.timed(command) && ok;
    }
    const auto half = static_cast<int>(h.first.size());
    const bool done = swap ? pair.count(0) == half && pair.count(1) == half : pair.count(0) == 0 && pair.count(1) == 2 * half;
    if (!ok || !done) state.SkipWithError("the command did not move the items or was not shown");
}

// Registers a bulk command on a pair of lists of its own, as timeCommand times it.
template <class Pair, class Command>
void addCommand(const char* family, Texts t, std::size_t n, bool swap, Command command) {
    add(benchName(family, t, n), [t, n, swap, command](benchmark::State& state) {
        Pair pair;
        timeCommand(state, pair, t, n, swap, [&pair, &command] { command(pair); });
    })->Unit(benchmark::kMillisecond);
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
    add(benchName("qt/move_listwidget", t, n), [t, n](benchmark::State& state) {
        WidgetPair pair;
        timeMoves(state, pair, t, n);
    })->Unit(benchmark::kMillisecond);
    add(benchName("qt/move_listview", t, n), [t, n](benchmark::State& state) {
        ModelPair pair;
        timeMoves(state, pair, t, n);
    })->Unit(benchmark::kMillisecond);
    add(benchName("qt/move_scroll_area", t, n), [t, n](benchmark::State& state) {
        AreaPair pair;
        timeMoves(state, pair, t, n);
    });
    // The Batched QListWidget's move timed only to the first paint of both viewports, when the
    // layout has laid out about one batch of the long list and its scroll bar still has the
    // range of that batch: a figure of what a user sees first, not of a finished list.
    add(benchName("qt/move_batched_first_paint", t, n), [t, n](benchmark::State& state) {
        WidgetPair pair(QListView::Batched);
        pair.fill(sortedItems(n, t), {});
        PaintCounter counter;
        counter.watch(pair.view(0).viewport());
        counter.watch(pair.view(1).viewport());
        bool forth = true, painted = true;
        for (auto _ : state) {
            const int beforeA = counter.of(pair.view(0).viewport()), beforeB = counter.of(pair.view(1).viewport());
            pair.moveTop(forth ? 0 : 1);
            painted = settleUntil([&] {
                return counter.of(pair.view(0).viewport()) > beforeA && counter.of(pair.view(1).viewport()) > beforeB;
            }) && painted;
            forth = !forth;
        }
        if (!painted || pair.count(0) + pair.count(1) != static_cast<int>(n) || pair.count(1) > 1)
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
    // The bulk commands from the two halves: QListWidgets with one item a row, in bulk and one
    // by one, and QListViews whose models are reset.
    addCommand<WidgetPair>("qt/bulk_merge", t, n, false, [](WidgetPair& p) { p.mergeInto(1); });
    addCommand<WidgetPair>("qt/bulk_swap", t, n, true, [](WidgetPair& p) { p.swap(); });
    addCommand<WidgetPair>("qt/one_by_one_merge", t, n, false, [](WidgetPair& p) { p.mergeOneByOne(1); });
    addCommand<WidgetPair>("qt/one_by_one_swap", t, n, true, [](WidgetPair& p) { p.swapOneByOne(); });
    addCommand<ModelPair>("qt/model_reset_merge", t, n, false, [](ModelPair& p) { p.mergeInto(1); });
    addCommand<ModelPair>("qt/model_reset_swap", t, n, true, [](ModelPair& p) { p.swap(); });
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
        // Asked for as the display asks for its own paints, and painted when Qt's loop next runs,
        // so that this paint and the one after an action take the same road.
        const qx::LongInt before = qx::view::paintCount(form);
        w->update(region);
        settle();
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
