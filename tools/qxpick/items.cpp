#include "items.hpp"

#include <istream>
#include <iterator>
#include <ostream>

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

void writeItems(std::ostream& out, const listArray& items, char separator) {
    for (const String& item : items) out << item << separator;
}

}  // namespace qx::qxpick
