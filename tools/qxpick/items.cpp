#include "items.hpp"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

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

void writeItems(std::FILE* out, const listArray& items, char separator) {
    for (const String& item : items) {
        std::fwrite(item.data(), 1, item.size(), out);
        std::fputc(separator, out);
    }
}

}  // namespace qx::qxpick
