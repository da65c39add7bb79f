#include "layout.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cwchar>

#include "qx/display.hpp"
#include "qx/input.hpp"
#include "text.hpp"

namespace qx::terminal {

namespace {

std::size_t indexOf(const std::vector<LongInt>& edges, LongInt edge) {
    return static_cast<std::size_t>(std::lower_bound(edges.begin(), edges.end(), edge) - edges.begin());
}

}  // namespace

int Axis::solve(const std::vector<Need>& needs, double scale, std::vector<int>& lines) const {
    const std::size_t n = edges_.size();
    lines.assign(n, 0);
    // Each need is checked once its later edge comes up.
    std::vector<std::vector<std::pair<std::size_t, int>>> byEnd(n);
    for (const Need& need : needs) byEnd[indexOf(edges_, need.b)].emplace_back(indexOf(edges_, need.a), need.cells);
    // An edge pushed further than its share of the scale takes the edges after it along, so the
    // spaces after a push keep their proportions.
    double shift = 0;
    for (std::size_t i = 1; i < n; ++i) {
        const int want = static_cast<int>(std::lround(static_cast<double>(edges_[i]) / scale + shift));
        int line = std::max(want, lines[i - 1]);
        for (const auto& [from, cells] : byEnd[i]) line = std::max(line, lines[from] + cells);
        if (line > want) shift += line - want;
        lines[i] = line;
    }
    return n == 0 ? 0 : lines.back();
}

bool Axis::fit(std::vector<LongInt> edges, const std::vector<Need>& needs, int available, LongInt naturalScale) {
    edges.push_back(0);
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    edges_ = std::move(edges);
    if (solve(needs, static_cast<double>(naturalScale), lines_) <= available) return true;
    // Larger scales give fewer cells; at the largest only the needs are left.
    LongInt fits = std::max<LongInt>(edges_.back(), naturalScale) * 4 + 1;
    if (solve(needs, static_cast<double>(fits), lines_) > available) return false;
    LongInt fails = naturalScale;
    while (fits - fails > 1) {
        const LongInt mid = fails + (fits - fails) / 2;
        std::vector<int> lines;
        (solve(needs, static_cast<double>(mid), lines) <= available ? fits : fails) = mid;
    }
    solve(needs, static_cast<double>(fits), lines_);
    return true;
}

int Axis::line(LongInt edge) const {
    const std::size_t i = std::min(indexOf(edges_, edge), lines_.size() - 1);
    return lines_[i];
}

LongInt Axis::pointAt(int cell) const {
    if (cell < 0) return 0;
    const auto next = std::upper_bound(lines_.begin(), lines_.end(), cell);
    if (next == lines_.end()) return edges_.back() - 1;
    const std::size_t j = static_cast<std::size_t>(next - lines_.begin());
    const std::size_t i = j - 1;
    const LongInt span = edges_[j] - edges_[i];
    const LongInt cells = lines_[j] - lines_[i];
    return edges_[i] + (2 * (cell - lines_[i]) + 1) * span / (2 * cells);
}

namespace {

struct Needs {
    std::vector<LongInt> xs, ys;
    std::vector<Axis::Need> x, y;

    void add(std::vector<Axis::Need>& to, LongInt a, LongInt b, int cells) {
        if (a < b && cells > 0) to.push_back({a, b, cells});
    }
};

bool shown(UIObject o) {
    for (; o.isValid(); o = o.container())
        if (!o.visible()) return false;
    return true;
}

}  // namespace

bool FormLayout::build(const Form& form, int cols, int rows) {
    cells_.clear();
    lists_.clear();
    const Rect page = form.pageRect();
    Needs needs;
    struct Placed {
        UIObject object;
        LongInt left, top, right, bottom;
    };
    std::vector<Placed> placed;
    auto clampX = [&](LongInt v) { return std::clamp<LongInt>(v, 0, page.width); };
    auto clampY = [&](LongInt v) { return std::clamp<LongInt>(v, 0, page.height); };

    // Every object counts, shown or not, so that showing one later moves nothing.
    std::vector<UIObject> stack{form.root()};
    while (!stack.empty()) {
        const UIObject o = stack.back();
        stack.pop_back();
        for (std::size_t i = o.childCount(); i-- > 0;) stack.push_back(o.child(i));
        if (o.objectClass() == ObjectClass::Form) continue;
        const Point at = o.pagePosition();
        const Rect r = o.rect();
        const Placed p{o, clampX(at.x()), clampY(at.y()), clampX(at.x() + r.width), clampY(at.y() + r.height)};
        placed.push_back(p);
        needs.xs.insert(needs.xs.end(), {p.left, p.right});
        needs.ys.insert(needs.ys.end(), {p.top, p.bottom});

        int width = 0, height = 0;
        switch (o.objectClass()) {
            case ObjectClass::Text: width = std::max(1, textWidth(o.value())), height = 1; break;
            case ObjectClass::Button: width = 4, height = 1; break;
            case ObjectClass::Field: width = 3, height = 3; break;
            case ObjectClass::List: width = 2, height = static_cast<int>(view::listVisibleRows(o)); break;
            case ObjectClass::Bitmap: width = std::max(1, textWidth(o.look().textFace.text)), height = 1; break;
            default: break;
        }
        needs.add(needs.x, p.left, p.right, width);
        needs.add(needs.y, p.top, p.bottom, height);

        // A field's border takes a cell on each side of what the field holds, and a push
        // button's bracket and a blank take two.
        const UIObject parent = o.container();
        const ObjectClass around = parent.isValid() ? parent.objectClass() : ObjectClass::Form;
        if (around == ObjectClass::Field || around == ObjectClass::Button) {
            const Point pa = parent.pagePosition();
            const Rect pr = parent.rect();
            const int inset = around == ObjectClass::Button ? 2 : 1;
            needs.add(needs.x, clampX(pa.x()), p.left, inset);
            needs.add(needs.x, p.right, clampX(pa.x() + pr.width), inset);
            if (around == ObjectClass::Field) {
                needs.add(needs.y, clampY(pa.y()), p.top, 1);
                needs.add(needs.y, p.bottom, clampY(pa.y() + pr.height), 1);
            }
        }
        if (o.objectClass() == ObjectClass::List) lists_.push_back(o);
    }
    needs.xs.push_back(page.width);
    needs.ys.push_back(page.height);
    const bool across = x_.fit(needs.xs, needs.x, cols, kTwipsPerColumn);
    const bool down = y_.fit(needs.ys, needs.y, rows, kTwipsPerRow);
    for (const Placed& p : placed) {
        const int l = x_.line(p.left), t = y_.line(p.top);
        cells_.emplace_back(p.object, CellRect{l, t, x_.line(p.right) - l, y_.line(p.bottom) - t});
    }
    return across && down;
}

CellRect FormLayout::cellsOf(const UIObject& o) const {
    for (const auto& [object, cells] : cells_)
        if (object == o) return cells;
    return {};
}

Point FormLayout::pointAt(int col, int row) const {
    const LongInt x = x_.pointAt(col);
    LongInt y = y_.pointAt(row);
    for (auto it = lists_.rbegin(); it != lists_.rend(); ++it) {
        const CellRect r = cellsOf(*it);
        if (!r.contains(col, row) || !shown(*it)) continue;
        const LongInt height = it->rect().height;
        y = it->pagePosition().y() + std::min<LongInt>((row - r.row) * kListItemHeight + kListItemHeight / 2, height - 1);
        break;
    }
    return {x, y};
}

int Axis::cellAt(LongInt t) const {
    const auto next = std::upper_bound(edges_.begin(), edges_.end(), t);
    if (next == edges_.begin()) return 0;
    if (next == edges_.end()) return std::max(0, cells() - 1);
    const std::size_t j = static_cast<std::size_t>(next - edges_.begin());
    const std::size_t i = j - 1;
    const LongInt span = edges_[j] - edges_[i];
    return lines_[i] + static_cast<int>((t - edges_[i]) * (lines_[j] - lines_[i]) / span);
}

void FormLayout::cellOf(const Form& form, Point p, int& col, int& row) const {
    col = x_.cellAt(p.x());
    row = y_.cellAt(p.y());
    // Twips that got no cells of their own fall on a neighbour's cell, so the cell is kept
    // inside the object under the point, on the row of the item for a list.
    const UIObject target = input::hitTest(form, p);
    if (!target.isValid()) return;
    const CellRect r = cellsOf(target);
    if (r.cols == 0 || r.rows == 0) return;
    col = std::clamp(col, r.col, r.right() - 1);
    const bool list = target.objectClass() == ObjectClass::List;
    if (list) {
        row = r.row + static_cast<int>((p.y() - target.pagePosition().y()) / kListItemHeight);
        // The scroll bar's column is the display's own, not the list's.
        col = std::min(col, std::max(r.col, r.right() - 2));
    }
    row = std::clamp(row, r.row, r.bottom() - 1);
    // Objects inside this one may cover that cell; the nearest cell where this object is on
    // top will do instead (on the item's own row, for a list).
    int best = -1, bestCol = col, bestRow = row;
    for (int y = list ? row : r.row; y < (list ? row + 1 : r.bottom()); ++y)
        for (int x = r.col; x < r.right(); ++x) {
            const int distance = std::abs(x - col) + std::abs(y - row);
            if ((best < 0 || distance < best) && input::hitTest(form, pointAt(x, y)) == target) {
                best = distance;
                bestCol = x;
                bestRow = y;
            }
        }
    col = bestCol;
    row = bestRow;
}

}  // namespace qx::terminal
