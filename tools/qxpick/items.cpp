#include "items.hpp"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ostream>
#include <unordered_map>

namespace qx::qxpick {

ItemsRead readItems(int fd, char separator, std::size_t room, std::vector<String>& items) {
    using End = ItemsRead::End;
    const std::size_t before = items.size();
    std::size_t total = 0;
    bool inItem = false;
    String item;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            // A descriptor left in non-blocking mode by whoever passed it on is waited on instead.
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                pollfd p{fd, POLLIN, 0};
                if (poll(&p, 1, -1) >= 0 || errno == EINTR) continue;
            }
            return {End::Failed, errno};
        }
        if (n == 0) break;
        total += static_cast<std::size_t>(n);
        if (total > kMaxSourceBytes) return {End::TooLong, 0};
        const char* const filled = buffer + n;
        for (const char* at = buffer; at < filled;) {
            if (!inItem) {
                if (items.size() - before == room) return {End::TooMany, 0};
                inItem = true;
            }
            const auto left = static_cast<std::size_t>(filled - at);
            const char* end = static_cast<const char*>(std::memchr(at, separator, left));
            if (!end) {
                item.append(at, left);
                break;
            }
            item.append(at, static_cast<std::size_t>(end - at));
            if (separator == '\n' && !item.empty() && item.back() == '\r') item.pop_back();
            items.push_back(std::move(item));
            item.clear();
            inItem = false;
            at = end + 1;
        }
    }
    if (inItem) items.push_back(std::move(item));
    return {};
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
