// Reading a form's properties by path, as `show` and `expect` do.
#include "qx/script/paths.hpp"

#include "qx/display.hpp"
#include "qx/runtime.hpp"
#include "qx/script/reader.hpp"

namespace qx::script {

namespace {

std::string formatValue(const Value& v) {
    struct Visitor {
        std::string operator()(std::monostate) const { return "blank"; }
        std::string operator()(bool b) const { return b ? "True" : "False"; }
        std::string operator()(LongInt n) const { return std::to_string(n); }
        std::string operator()(const String& s) const { return quote(s); }
    };
    return std::visit(Visitor{}, v);
}

std::string formatPoint(Point p) { return "(" + std::to_string(p.x()) + ", " + std::to_string(p.y()) + ")"; }

std::string formatColor(Color c) {
    if (c == colors::DarkGray) return "DarkGray";
    if (c == colors::LightGray) return "LightGray";
    if (c == colors::Black) return "Black";
    if (c == colors::White) return "White";
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

std::string formatItems(const UIObject& list) {
    std::string out = "[";
    for (LongInt i = 1; i <= list.listCount(); ++i) {
        if (i > 1) out += ", ";
        out += quote(view::listItem(list, i));
    }
    return out + "]";
}

// The field or button that holds the focus: a list object counts as its field.
std::string focusName(const Form& form) {
    UIObject f = form.focusObject();
    if (!f) return "";
    UIObject c = f.container();
    if (f.objectClass() == ObjectClass::List && c && c.canFocus()) return c.name();
    return f.name();
}

bool endsWith(std::string_view s, std::string_view suffix) {
    return s.size() > suffix.size() && s.substr(s.size() - suffix.size()) == suffix &&
           s[s.size() - suffix.size() - 1] == '.';
}

}  // namespace

std::optional<std::string> readPath(Form form, std::string_view path) {
    if (path == "title") return quote(form.title());
    if (path == "focus") return quote(focusName(form));
    if (path == "mouse")
        return std::string(Runtime::instance().mouseShape() == MouseShape::MouseWait ? "MouseWait" : "MouseArrow");
    if (path == "form") return quote(form.name());
    if (path == "paints") return std::to_string(view::paintCount(form));

    static const std::string_view properties[] = {"frame.style", "frame.color", "list.count",
                                                  "list.selection", "list.value", "value",
                                                  "visible", "focus", "class", "scroll",
                                                  "fullSize", "items", "name", "search.open",
                                                  "search.text", "search.counter"};
    std::string_view property;
    for (auto p : properties)
        if (endsWith(path, p)) {
            property = p;
            break;
        }
    std::string_view objectPath;
    if (property.empty()) {
        // Anything else names a variable of the object, such as an image button's `enabled`.
        const auto dot = path.rfind('.');
        if (dot == std::string_view::npos) return std::nullopt;
        objectPath = path.substr(0, dot);
        property = path.substr(dot + 1);
    } else {
        objectPath = path.substr(0, path.size() - property.size() - 1);
    }
    UIObject o = form.find(objectPath);
    if (!o) return std::nullopt;

    if (property == "frame.style") return std::string(o.frameStyle() == FrameStyle::SolidFrame ? "SolidFrame" : "NoFrame");
    if (property == "frame.color") return formatColor(o.frameColor());
    if (property == "list.count") return std::to_string(o.listCount());
    if (property == "list.selection") return std::to_string(o.listSelection());
    if (property == "list.value") return quote(o.listValue());
    if (property == "value") return quote(o.value());
    if (property == "visible") return std::string(o.visible() ? "True" : "False");
    if (property == "focus") return std::string(o.focus() ? "True" : "False");
    if (property == "class") return quote(o.className());
    if (property == "scroll") return formatPoint(o.scroll());
    if (property == "fullSize") return formatPoint(o.fullSize());
    if (property == "items") return formatItems(o);
    if (property == "name") return quote(o.name());
    if (property == "search.open") return std::string(view::listSearch(o).open ? "True" : "False");
    if (property == "search.text") return quote(view::listSearch(o).text);
    if (property == "search.counter") return quote(view::listSearch(o).counter);
    Value v = o.var(property);
    if (std::holds_alternative<std::monostate>(v)) return std::nullopt;
    return formatValue(v);
}

}  // namespace qx::script
