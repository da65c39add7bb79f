// The library's list routines beside the physical limit of the same work on plain vectors: a copy
// of the items, std::merge of the same halves, an erase and a sorted insert, of strings and of
// plain 24-byte values.
#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <functional>
#include <iterator>
#include <string_view>
#include <type_traits>

#include "bench.hpp"
#include "merge_arrays.hpp"
#include "qx/headless.hpp"
#include "qx/runtime.hpp"
#include "qx_utils_library.hpp"

namespace qxbench {

namespace {

using qx::listArray;
using qx::UIObject;

qx::DesignRow row(qx::ObjectClass cls, std::string name, std::string inside, qx::Rect rect) {
    qx::DesignRow r;
    r.cls = cls;
    r.name = std::move(name);
    r.inside = std::move(inside);
    r.rect = rect;
    r.focus = cls != qx::ObjectClass::Page;
    return r;
}

// Two list fields with a list object each, as tall as the two-list dialog's (14 rows).
qx::FormDesign listFormDesign() {
    qx::FormDesign d;
    d.name = "benchLists";
    d.title = "Lists";
    d.rows = {
        row(qx::ObjectClass::Page, "", "", {0, 0, 8640, 5760}),
        row(qx::ObjectClass::Field, "First", "", {180, 450, 3780, 3480}),
        row(qx::ObjectClass::List, "theList", "First", {12, 12, 3756, 3456}),
        row(qx::ObjectClass::Field, "Second", "", {4680, 450, 3780, 3480}),
        row(qx::ObjectClass::List, "theList", "Second", {12, 12, 3756, 3456}),
    };
    return d;
}

const qx::FormDefinition kListForm{&listFormDesign, nullptr};

// An open form with two lists on the headless display, and a library instance of its own.
struct Lists {
    qx::headless::HeadlessDisplay& display = qx::headless::install();
    qx::Form form;
    UIObject first, second;
    qx::utils::QxUtilsLibrary lib;

    explicit Lists(benchmark::State& state) {
        if (!form.open(kListForm)) state.SkipWithError("the list form did not open");
        first = form["First.theList"];
        second = form["Second.theList"];
        lib.open();
    }
    ~Lists() { form.close(); }
    void fill(UIObject list, const std::vector<std::string>& items) {
        lib.qx_arrayToList(list, listArray(items), true);
    }
    // The display records every switch and pointer change; a long run must not pile them up.
    void forget() { display.clearRecords(); }
};

void check(benchmark::State& state, bool ok, const char* what) {
    if (!ok) state.SkipWithError(what);
}

// A text of up to 23 bytes as a plain value of 24, zeros after its bytes: what a memmove shifts.
struct FlatText {
    std::array<unsigned char, 24> bytes{};
    static FlatText of(std::string_view s) {
        FlatText f;
        std::memcpy(f.bytes.data(), s.data(), std::min<std::size_t>(s.size(), 23));
        return f;
    }
    friend bool operator<(const FlatText& a, const FlatText& b) { return a.bytes < b.bytes; }
};
static_assert(std::is_trivially_copyable_v<FlatText> && sizeof(FlatText) == 24);

// One call of a workload, and what must be made ready before each call, untimed (nothing when
// `prepare` is empty).
struct Call {
    std::function<void()> prepare;
    std::function<void()> run;
};

// A benchmark's loop over one workload, each iteration one call.
void timeCalls(benchmark::State& state, const Call& call) {
    for (auto _ : state) {
        if (call.prepare) {
            state.PauseTiming();
            call.prepare();
            state.ResumeTiming();
        }
        call.run();
    }
}

// The library's goals compare figures of a few hundred microseconds, and on a shared machine the
// load of other work comes and goes over seconds, so two benchmarks run apart can meet different
// loads and give ratios that stray both ways. Here ours and its reference take turns call by
// call, in both orders, each timed on its own, so that every repetition meets one load with both
// and yields its own ratio: the counters "ours" and "reference", in seconds per call.
void takeTurns(benchmark::State& state, const Call& ours, const Call& reference) {
    using Clock = std::chrono::steady_clock;
    Clock::duration spent[2]{};
    const Call* calls[2] = {&ours, &reference};
    bool oursFirst = true;
    for (auto _ : state) {
        for (int k = 0; k < 2; ++k) {
            const int which = (k == 0) == oursFirst ? 0 : 1;
            if (calls[which]->prepare) calls[which]->prepare();
            const Clock::time_point start = Clock::now();
            calls[which]->run();
            spent[which] += Clock::now() - start;
        }
        oursFirst = !oursFirst;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["ours"] = std::chrono::duration<double>(spent[0]).count() / n;
    state.counters["reference"] = std::chrono::duration<double>(spent[1]).count() / n;
}

void items(benchmark::State& state, std::size_t n) {
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * n));
}

// The workloads of the library's goals, each as its benchmark and its turns with the other make it.
Call vectorCopy(const std::vector<std::string>& source) {
    return {{}, [&source] {
                std::vector<std::string> copy(source);
                benchmark::DoNotOptimize(copy.data());
            }};
}

Call stdMerge(const Halves& h) {
    return {{}, [&h] {
                std::vector<std::string> out;
                out.reserve(h.first.size() + h.second.size());
                std::merge(h.first.begin(), h.first.end(), h.second.begin(), h.second.end(),
                           std::back_inserter(out));
                benchmark::DoNotOptimize(out.data());
            }};
}

Call mergeArrays(const listArray& a, const listArray& b) {
    return {{}, [&a, &b] {
                listArray target;
                qx::utils::qx_mergeArrays(a, b, target);
                benchmark::DoNotOptimize(target.items().data());
            }};
}

// The first list holds the items already.
Call listToArray(Lists& l) {
    return {{}, [&l] {
                listArray out;
                l.lib.qx_listToArray(l.first, out);
                benchmark::DoNotOptimize(out.items().data());
                l.forget();
            }};
}

Call arrayToListReplace(Lists& l, const listArray& source) {
    return {{}, [&l, &source] {
                l.lib.qx_arrayToList(l.first, source, true);
                l.forget();
            }};
}

// The first list is filled with `first` before each call, which merges `second` into it.
Call arrayToListMerge(Lists& l, const std::vector<std::string>& first, const listArray& second) {
    return {[&l, &first] {
                l.fill(l.first, first);
                l.forget();
            },
            [&l, &second] { l.lib.qx_arrayToList(l.first, second, false); }};
}

void registerReferences(Texts t, std::size_t n) {
    add(benchName("ref/vector_copy", t, n), [t, n](benchmark::State& state) {
        timeCalls(state, vectorCopy(sortedItems(n, t)));
        items(state, n);
    });
    add(benchName("ref/std_merge", t, n), [t, n](benchmark::State& state) {
        timeCalls(state, stdMerge(halves(n, t)));
        items(state, n);
    });
    // What an item move does on vectors: the first item erased from one and inserted into the
    // other at its sorted place, forth and back, as the dialog's move benchmark moves it.
    add(benchName("ref/move", t, n), [t, n](benchmark::State& state) {
        std::vector<std::string> a = sortedItems(n, t), b;
        bool forth = true;
        for (auto _ : state) {
            std::vector<std::string>& from = forth ? a : b;
            std::vector<std::string>& to = forth ? b : a;
            std::string item = std::move(from.front());
            from.erase(from.begin());
            benchmark::DoNotOptimize(&*to.insert(std::lower_bound(to.begin(), to.end(), item), std::move(item)));
            forth = !forth;
        }
        check(state, a.size() + b.size() == n && b.size() <= 1, "the move lost items");
    });
    // The floor of that move: the same erase and sorted insert on values of 24 bytes that a
    // memmove shifts, the size of a list's item, ordered as their texts are.
    add(benchName("ref/move_flat", t, n), [t, n](benchmark::State& state) {
        std::vector<FlatText> a, b;
        for (const std::string& s : sortedItems(n, t)) a.push_back(FlatText::of(s));
        bool forth = true;
        for (auto _ : state) {
            std::vector<FlatText>& from = forth ? a : b;
            std::vector<FlatText>& to = forth ? b : a;
            const FlatText item = from.front();
            from.erase(from.begin());
            benchmark::DoNotOptimize(&*to.insert(std::lower_bound(to.begin(), to.end(), item), item));
            forth = !forth;
        }
        check(state, a.size() + b.size() == n && b.size() <= 1 && std::is_sorted(a.begin(), a.end()),
              "the move lost items or their order");
    });
    // What Select All and Remove All do on vectors: read both halves out, merge them, write the
    // result into one list and empty the other.
    add(benchName("ref/merge_lists", t, n), [t, n](benchmark::State& state) {
        const Halves& h = halves(n, t);
        std::vector<std::string> into, from;
        for (auto _ : state) {
            state.PauseTiming();
            into = h.second;
            from = h.first;
            state.ResumeTiming();
            std::vector<std::string> a(into), b(from), merged;
            merged.reserve(a.size() + b.size());
            std::merge(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(merged));
            into = merged;
            from.clear();
            benchmark::DoNotOptimize(into.data());
        }
    });
    // What Swap does on vectors: read both lists out and write each into the other.
    add(benchName("ref/swap_lists", t, n), [t, n](benchmark::State& state) {
        const Halves& h = halves(n, t);
        std::vector<std::string> a = h.first, b = h.second;
        for (auto _ : state) {
            std::vector<std::string> outA(a), outB(b);
            a = outB;
            b = outA;
            benchmark::DoNotOptimize(a.data());
            benchmark::DoNotOptimize(b.data());
        }
    });
}

void registerRoutines(Texts t, std::size_t n) {
    add(benchName("lib/mergeArrays", t, n), [t, n](benchmark::State& state) {
        const Halves& h = halves(n, t);
        const listArray a(h.first), b(h.second);
        timeCalls(state, mergeArrays(a, b));
        items(state, n);
    });
    add(benchName("lib/listToArray", t, n), [t, n](benchmark::State& state) {
        Lists l(state);
        l.fill(l.first, sortedItems(n, t));
        timeCalls(state, listToArray(l));
        listArray out;
        l.lib.qx_listToArray(l.first, out);
        check(state, out.items() == sortedItems(n, t), "qx_listToArray read the wrong items");
        items(state, n);
    });
    add(benchName("lib/arrayToList_replace", t, n), [t, n](benchmark::State& state) {
        Lists l(state);
        const listArray source(sortedItems(n, t));
        l.fill(l.first, sortedItems(n, t));
        timeCalls(state, arrayToListReplace(l, source));
        check(state, l.first.listCount() == static_cast<qx::LongInt>(n), "qx_arrayToList lost items");
        items(state, n);
    });
    add(benchName("lib/arrayToList_merge", t, n), [t, n](benchmark::State& state) {
        Lists l(state);
        const Halves& h = halves(n, t);
        const listArray second(h.second);
        timeCalls(state, arrayToListMerge(l, h.first, second));
        check(state, l.first.listCount() == static_cast<qx::LongInt>(2 * h.first.size()), "the merge lost items");
        items(state, n);
    });
    add(benchName("lib/addItem", t, n), [t, n](benchmark::State& state) {
        Lists l(state);
        std::vector<std::string> v = sortedItems(n, t);
        const std::string item = v[n / 2];
        v.erase(v.begin() + static_cast<std::ptrdiff_t>(n / 2));
        l.fill(l.first, v);
        for (auto _ : state) {
            const qx::SmallInt at = l.lib.qx_addItem(l.first, item);
            state.PauseTiming();
            l.lib.qx_removeItem(l.first, at);
            l.forget();
            state.ResumeTiming();
        }
        check(state, l.first.listCount() == static_cast<qx::LongInt>(n - 1), "add and remove do not balance");
    });
    add(benchName("lib/removeItem", t, n), [t, n](benchmark::State& state) {
        Lists l(state);
        l.fill(l.first, sortedItems(n, t));
        const auto middle = static_cast<std::int16_t>(n / 2 + 1);
        for (auto _ : state) {
            const std::string removed = l.lib.qx_removeItem(l.first, middle);
            state.PauseTiming();
            l.lib.qx_addItem(l.first, removed);
            l.forget();
            state.ResumeTiming();
        }
        check(state, l.first.listCount() == static_cast<qx::LongInt>(n), "remove and add do not balance");
    });
}

// The library's goals, ours and the reference taking turns ("turns/<routine>"), at the goal size.
void registerTurns(Texts t, std::size_t n) {
    add(benchName("turns/mergeArrays", t, n), [t, n](benchmark::State& state) {
        const Halves& h = halves(n, t);
        const listArray a(h.first), b(h.second);
        takeTurns(state, mergeArrays(a, b), stdMerge(h));
    });
    add(benchName("turns/listToArray", t, n), [t, n](benchmark::State& state) {
        Lists l(state);
        l.fill(l.first, sortedItems(n, t));
        takeTurns(state, listToArray(l), vectorCopy(sortedItems(n, t)));
    });
    add(benchName("turns/arrayToList_replace", t, n), [t, n](benchmark::State& state) {
        Lists l(state);
        const listArray source(sortedItems(n, t));
        l.fill(l.first, sortedItems(n, t));
        takeTurns(state, arrayToListReplace(l, source), vectorCopy(sortedItems(n, t)));
        check(state, l.first.listCount() == static_cast<qx::LongInt>(n), "qx_arrayToList lost items");
    });
    add(benchName("turns/arrayToList_merge", t, n), [t, n](benchmark::State& state) {
        Lists l(state);
        const Halves& h = halves(n, t);
        const listArray second(h.second);
        takeTurns(state, arrayToListMerge(l, h.first, second), stdMerge(h));
        check(state, l.first.listCount() == static_cast<qx::LongInt>(2 * h.first.size()), "the merge lost items");
    });
}

}  // namespace

benchmark::internal::Benchmark* add(const std::string& name, std::function<void(benchmark::State&)> body) {
    return benchmark::RegisterBenchmark(name.c_str(), [body](benchmark::State& state) { body(state); })
        ->Unit(benchmark::kMicrosecond)
        ->UseRealTime();
}

void registerLibraryBenchmarks() {
    for (Texts t : kTexts) {
        for (std::size_t n : kSizes) {
            registerReferences(t, n);
            registerRoutines(t, n);
        }
        registerTurns(t, kGoalSize);
    }
}

}  // namespace qxbench
