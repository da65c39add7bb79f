#include "items.hpp"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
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

namespace {

void put(std::FILE* out, std::string_view text) { std::fwrite(text.data(), 1, text.size(), out); }

}  // namespace

void writeItems(std::FILE* out, const listArray& items, char terminator) {
    for (const String& item : items) {
        put(out, item);
        std::fputc(terminator, out);
    }
}

void writeJoined(std::FILE* out, const listArray& items, std::string_view separator) {
    bool first = true;
    for (const String& item : items) {
        if (!first) put(out, separator);
        put(out, item);
        first = false;
    }
    if (!first) std::fputc('\n', out);
}

namespace {

// The places of each text in a sequence, in order, for taking them one at a time.
class Places {
public:
    template <class Items>
    explicit Places(const Items& items) {
        std::size_t i = 0;
        for (const String& item : items) places_[item].all.push_back(i++);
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

Lists divide(listArray offered, listArray chosen, bool withArrival) {
    Lists lists;
    if (withArrival) lists.arrival.assign(offered.begin(), offered.end());
    if (chosen.size() > 0) {
        Places places(offered);
        std::vector<bool> taken(static_cast<std::size_t>(offered.size()), false);
        for (const String& item : chosen) {
            std::size_t at = 0;
            if (places.take(item, at)) taken[at] = true;
            else if (withArrival) lists.arrival.push_back(item);
        }
        auto kept = offered.begin();
        std::size_t i = 0;
        for (auto it = offered.begin(); it != offered.end(); ++it, ++i) {
            if (taken[i]) continue;
            if (kept != it) *kept = std::move(*it);
            ++kept;
        }
        offered.erase(kept, offered.end());
    }
    lists.available = std::move(offered);
    lists.selected = std::move(chosen);
    return lists;
}

listArray inArrivalOrder(const listArray& chosen, const std::vector<String>& arrival) {
    Places places(arrival);
    // Each item goes to its place among the arrivals, and one that never came in (a dialog cannot
    // make one) after them all, in the order chosen. No place is taken twice, so the places put
    // the items in order without a sort, whose code would be a third of qxpick's.
    std::vector<const String*> byPlace(arrival.size() + static_cast<std::size_t>(chosen.size()), nullptr);
    std::size_t unknown = arrival.size();
    for (const String& item : chosen) {
        std::size_t at = 0;
        byPlace[places.take(item, at) ? at : unknown++] = &item;
    }
    std::vector<String> ordered;
    ordered.reserve(static_cast<std::size_t>(chosen.size()));
    for (const String* item : byPlace)
        if (item) ordered.push_back(*item);
    return listArray(std::move(ordered));
}

}  // namespace qx::qxpick
