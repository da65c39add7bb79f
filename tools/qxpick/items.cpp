#include "items.hpp"

#include <algorithm>
#include <istream>
#include <iterator>
#include <ostream>
#include <unordered_map>

namespace qx::qxpick {

listArray readItems(std::istream& in, char separator) {
    const std::string all{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::vector<String> items;
    std::size_t start = 0;
    while (start < all.size()) {
        std::size_t end = all.find(separator, start);
        if (end == std::string::npos) end = all.size();
        std::size_t itemEnd = end;
        if (separator == '\n' && end < all.size() && itemEnd > start && all[itemEnd - 1] == '\r') --itemEnd;
        items.emplace_back(all, start, itemEnd - start);
        start = end + 1;
    }
    return listArray(std::move(items));
}

void writeItems(std::ostream& out, const listArray& items, char terminator) {
    for (const String& item : items) out << item << terminator;
}

void writeJoined(std::ostream& out, const listArray& items, std::string_view separator) {
    bool first = true;
    for (const String& item : items) {
        if (!first) out << separator;
        out << item;
        first = false;
    }
    if (!first) out << '\n';
}

namespace {

// The places of each text in a sequence, in order, for taking them one at a time.
class Places {
public:
    explicit Places(const std::vector<String>& items) {
        for (std::size_t i = 0; i < items.size(); ++i) places_[items[i]].all.push_back(i);
    }
    // The next place of that text not yet taken, or false.
    bool take(const String& text, std::size_t& place) {
        auto it = places_.find(text);
        if (it == places_.end() || it->second.next == it->second.all.size()) return false;
        place = it->second.all[it->second.next++];
        return true;
    }

private:
    struct Text {
        std::vector<std::size_t> all;
        std::size_t next = 0;
    };
    std::unordered_map<String, Text> places_;
};

}  // namespace

Lists divide(const listArray& offered, const listArray& chosen) {
    const std::vector<String> offeredItems(offered.begin(), offered.end());
    Places places(offeredItems);
    std::vector<bool> taken(offeredItems.size(), false);
    Lists lists;
    lists.arrival = offeredItems;
    for (const String& item : chosen) {
        std::size_t at = 0;
        if (places.take(item, at)) taken[at] = true;
        else lists.arrival.push_back(item);
    }
    std::vector<String> available;
    available.reserve(offeredItems.size());
    for (std::size_t i = 0; i < offeredItems.size(); ++i)
        if (!taken[i]) available.push_back(offeredItems[i]);
    lists.available = listArray(std::move(available));
    lists.selected = chosen;
    return lists;
}

listArray inArrivalOrder(const listArray& chosen, const std::vector<String>& arrival) {
    Places places(arrival);
    std::vector<std::pair<std::size_t, String>> ranked;
    ranked.reserve(static_cast<std::size_t>(chosen.size()));
    // An item that never came in (a dialog cannot make one) goes last, in the order chosen.
    std::size_t unknown = arrival.size();
    for (const String& item : chosen) {
        std::size_t at = 0;
        ranked.emplace_back(places.take(item, at) ? at : unknown++, item);
    }
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<String> ordered;
    ordered.reserve(ranked.size());
    for (auto& [place, item] : ranked) ordered.push_back(std::move(item));
    return listArray(std::move(ordered));
}

}  // namespace qx::qxpick
