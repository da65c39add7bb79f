#include "qx/object_tree.hpp"

#include <algorithm>
#include <array>
#include <ostream>
#include <string>
#include <vector>

namespace qx::program {

namespace {

std::string joined(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& n : names) out += (out.empty() ? "" : " ") + n;
    return out;
}

int depthOf(UIObject object) {
    int depth = 0;
    for (UIObject c = object.container(); c && c.objectClass() != ObjectClass::Form; c = c.container()) ++depth;
    return depth;
}

// The caption of a text object, quoted, which is how a person finds the unnamed ones on screen.
std::string caption(UIObject object) {
    if (object.objectClass() != ObjectClass::Text) return {};
    return "\"" + object.value() + "\"";
}

}  // namespace

void printObjectTree(const Form& form, std::ostream& out) {
    const Rect page = form.pageRect();
    out << "form " << form.name() << ", title \"" << form.title() << "\", page " << page.width << " x "
        << page.height << " twips\n";
    const UIObject root = form.root();
    if (!root.handlerNames().empty()) out << "  handlers: " << joined(root.handlerNames()) << '\n';
    if (!root.methodNames().empty()) out << "  methods: " << joined(root.methodNames()) << '\n';

    constexpr std::size_t kColumns = 11;
    using Row = std::array<std::string, kColumns>;
    std::vector<Row> rows{{"#", "object", "class", "x", "y", "width", "height", "tab", "caption", "handlers", "methods"}};
    const std::vector<UIObject> stops = form.tabStops();
    const auto tabPlace = [&](const UIObject& o) {
        const auto at = std::find(stops.begin(), stops.end(), o);
        return at == stops.end() ? std::string() : std::to_string(at - stops.begin() + 1);
    };
    int number = 0;
    for (const UIObject& o : form.objects()) {
        const Rect r = o.rect();
        rows.push_back({std::to_string(++number), std::string(2 * depthOf(o), ' ') + o.name(), o.className(),
                        std::to_string(r.x), std::to_string(r.y), std::to_string(r.width),
                        std::to_string(r.height), tabPlace(o), caption(o),
                        joined(o.handlerNames()), joined(o.methodNames())});
    }

    std::array<std::size_t, kColumns> width{};
    for (const Row& row : rows)
        for (std::size_t c = 0; c < kColumns; ++c) width[c] = std::max(width[c], row[c].size());
    // Numbers line up on the right, words on the left; the last column is not padded.
    constexpr std::array<bool, kColumns> rightAligned{true,  false, false, true,  true, true,
                                                      true,  true,  false, false, false};
    for (const Row& row : rows) {
        std::string line;
        for (std::size_t c = 0; c < kColumns; ++c) {
            const std::string pad(width[c] - row[c].size(), ' ');
            if (c > 0) line += "  ";
            line += rightAligned[c] ? pad + row[c] : (c + 1 < kColumns ? row[c] + pad : row[c]);
        }
        while (!line.empty() && line.back() == ' ') line.pop_back();
        out << line << '\n';
    }
}

}  // namespace qx::program
