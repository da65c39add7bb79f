// The record of changes: the transitions of an object's ChangeState and the form's lists of
// changed objects, one per reader. The invariants are checked after every transition in builds
// without NDEBUG, which every test build is.
#include "changes.hpp"

#include <algorithm>
#include <cassert>

#include "node.hpp"

namespace qx::detail {

static_assert(static_cast<std::size_t>(view::Reader::Observer) + 1 == kChangeReaders);

unsigned ChangeState::noteWhole() {
    unsigned fresh = 0;
    for (std::size_t r = 0; r < kChangeReaders; ++r) {
        marks_[r].byVisibility = false;
        if (marks_[r].marked) continue;
        marks_[r].marked = true;
        fresh |= 1u << r;
    }
    settle();
    return fresh;
}

unsigned ChangeState::noteAllRows() {
    unsigned fresh = 0;
    for (std::size_t r = 0; r < kChangeReaders; ++r) {
        Marks& m = marks_[r];
        if (!m.marked) fresh |= 1u << r;
        m = Marks{true, true, false, false, 0, 0, m.countSeen};
    }
    settle();
    return fresh;
}

unsigned ChangeState::noteVisibility(bool visible, unsigned& unmarked) {
    unsigned fresh = 0;
    unmarked = 0;
    for (std::size_t r = 0; r < kChangeReaders; ++r) {
        Marks& m = marks_[r];
        if (!m.marked) {
            fresh |= 1u << r;
            m = Marks{true, true, true, !visible, 0, 0};
        } else if (m.byVisibility && m.seenVisible == visible) {
            unmarked |= 1u << r;
            m = Marks{};
        } else {
            m.allRows = true;
            m.first = m.last = 0;
        }
    }
    settle();
    return fresh;
}

unsigned ChangeState::noteItem(LongInt item) { return item < 1 ? 0 : noteItems(item, item, -1); }

unsigned ChangeState::noteItems(LongInt first, LongInt last, LongInt countBefore) {
    unsigned fresh = 0;
    for (std::size_t r = 0; r < kChangeReaders; ++r) {
        Marks& m = marks_[r];
        if (!m.marked) fresh |= 1u << r;
        m.marked = true;
        m.byVisibility = false;
        if (countBefore >= 0 && m.countSeen < 0) m.countSeen = countBefore;
        if (m.allRows) continue;
        if (m.first == 0 || first < m.first) m.first = first;
        if (last > m.last) m.last = last;
    }
    settle();
    return fresh;
}

void ChangeState::acknowledge(std::size_t reader) {
    marks_[reader] = Marks{};
    settle();
}

void ChangeState::settle() {
    quiet_ = std::all_of(std::begin(marks_), std::end(marks_),
                         [](const Marks& m) { return m.allRows && !m.byVisibility; });
    check();
}

void ChangeState::check() const {
#ifndef NDEBUG
    for (const Marks& m : marks_) {
        assert(m.marked || (!m.allRows && m.first == 0 && !m.byVisibility && m.countSeen < 0));  // nothing of an unmarked object
        assert(!m.allRows || m.first == 0);                // no single items once all rows are
        assert((m.first == 0) == (m.last == 0) && m.first <= m.last);
    }
    assert(quiet_ == std::all_of(std::begin(marks_), std::end(marks_),
                                 [](const Marks& m) { return m.allRows && !m.byVisibility; }));
#endif
}

bool ChangeRecord::noteWhole(Node* n) { return add(n, n->changes.noteWhole()); }

bool ChangeRecord::noteAllRows(Node* n) { return add(n, n->changes.noteAllRows()); }

bool ChangeRecord::noteItems(Node* n, LongInt a, LongInt b) {
    const unsigned fresh = n->changes.noteItem(a) | n->changes.noteItem(b);
    return add(n, fresh);
}

bool ChangeRecord::noteCount(Node* n, LongInt before, LongInt first, LongInt last) {
    return add(n, n->changes.noteItems(first, last, before));
}

bool ChangeRecord::noteVisibility(Node* n, bool visible) {
    unsigned unmarked = 0;
    const unsigned fresh = n->changes.noteVisibility(visible, unmarked);
    for (std::size_t r = 0; r < kChangeReaders; ++r)
        if (unmarked & (1u << r)) std::erase(changed_[r], n);
    return add(n, fresh);
}

bool ChangeRecord::add(Node* n, unsigned readers) {
    const bool paintWasEmpty = empty(view::Reader::Paint);
    for (std::size_t r = 0; r < kChangeReaders; ++r)
        if (readers & (1u << r)) changed_[r].push_back(n);
    check();
    return paintWasEmpty && !empty(view::Reader::Paint);
}

std::vector<view::Change> ChangeRecord::changes(view::Reader reader) const {
    const std::size_t r = index(reader);
    std::vector<view::Change> out;
    out.reserve(changed_[r].size());
    for (Node* n : changed_[r]) {
        const ChangeState::Marks& m = n->changes.marks_[r];
        view::ChangedRows rows;
        if (n->cls == ObjectClass::List) rows = {m.allRows, m.first, m.last, m.countSeen};
        out.push_back({handleOf(n), rows});
    }
    return out;
}

void ChangeRecord::acknowledge(view::Reader reader) {
    const std::size_t r = index(reader);
    for (Node* n : changed_[r]) n->changes.acknowledge(r);
    changed_[r].clear();
    check();
}

void ChangeRecord::acknowledge(view::Reader reader, const std::function<bool(const view::Change&)>& dealt) {
    const std::size_t r = index(reader);
    // Every answer first: the reader's code runs before the record changes.
    const std::vector<view::Change> all = changes(reader);
    std::vector<char> done(all.size());
    for (std::size_t i = 0; i < all.size(); ++i) done[i] = dealt(all[i]);
    std::vector<Node*> left;
    for (std::size_t i = 0; i < changed_[r].size(); ++i) {
        if (i < done.size() && done[i])
            changed_[r][i]->changes.acknowledge(r);
        else
            left.push_back(changed_[r][i]);
    }
    changed_[r] = std::move(left);
    check();
}

void ChangeRecord::check() const {
#ifndef NDEBUG
    // An object is in a reader's list exactly once while it has something marked for it.
    for (std::size_t r = 0; r < kChangeReaders; ++r) {
        std::vector<Node*> sorted = changed_[r];
        std::sort(sorted.begin(), sorted.end());
        assert(std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end());
        for (Node* n : changed_[r]) assert(n->changes.marks_[r].marked);
    }
#endif
}

}  // namespace qx::detail

namespace qx::detail {

void noteChange(Node* n) {
    if (n && n->form && n->form->changes.noteWhole(n)) askForPaint(n->form);
}

void noteAllRows(Node* n) {
    if (n && n->form && n->form->changes.noteAllRows(n)) askForPaint(n->form);
}

void noteVisibility(Node* n, bool visible) {
    if (n && n->form && n->form->changes.noteVisibility(n, visible)) askForPaint(n->form);
}

void noteItems(Node* n, LongInt a, LongInt b) {
    if (n && n->form && n->form->changes.noteItems(n, a, b)) askForPaint(n->form);
}

void noteCount(Node* n, LongInt before, LongInt first, LongInt last) {
    if (n && n->form && n->form->changes.noteCount(n, before, first, last)) askForPaint(n->form);
}

}  // namespace qx::detail
