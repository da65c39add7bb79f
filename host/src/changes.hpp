// A form's record of changes: for each reader (qx::view::Reader), the objects that changed since
// it last acknowledged, and for each of them what changed (its ChangeState, qx/list_core.hpp).
// Every change of the runtime is noted here and nowhere else.
#pragma once

#include <functional>
#include <vector>

#include "qx/display.hpp"
#include "qx/list_core.hpp"

namespace qx::detail {

struct Node;

class ChangeRecord {
public:
    // The transitions of ChangeState, for an object of this record's form. Each answers whether
    // the paint's record was empty before, so that the display must now be asked to paint.
    bool noteWhole(Node* n);
    bool noteAllRows(Node* n);
    // Items a and b changed, such as the current item before and after; 0 stands for none.
    bool noteItems(Node* n, LongInt a, LongInt b = 0);
    // The count changed from `before`, and with it items first..last.
    bool noteCount(Node* n, LongInt before, LongInt first, LongInt last);
    // The object was shown or hidden (ChangeState::noteVisibility).
    bool noteVisibility(Node* n, bool visible);

    bool empty(view::Reader reader) const { return changed_[index(reader)].empty(); }
    std::vector<view::Change> changes(view::Reader reader) const;
    // The reader has dealt with every change, or with those for which `dealt` holds.
    void acknowledge(view::Reader reader);
    void acknowledge(view::Reader reader, const std::function<bool(const view::Change&)>& dealt);

private:
    static std::size_t index(view::Reader r) { return static_cast<std::size_t>(r); }
    bool add(Node* n, unsigned readers);
    void check() const;

    // Per reader, each object once, in the order it first changed since the reader last looked.
    std::vector<Node*> changed_[kChangeReaders];
};

}  // namespace qx::detail
