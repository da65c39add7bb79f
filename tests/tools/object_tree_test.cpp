// The object tree that formrun --objects and pickdemo --objects print, held against the design
// tables of the three forms: every row of a design, in design order, at the depth its container
// gives it, with its name (or automatic name), class, rectangle, tab place and caption.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "demo/design.hpp"
#include "duopick/design.hpp"
#include "qx/headless.hpp"
#include "qx/object_tree.hpp"
#include "qx/qx_utils.hpp"
#include "qx/runtime.hpp"
#include "solopick/design.hpp"

namespace {

using namespace qx;

struct PrintedRow {
    int depth = 0;
    std::string name, cls, tab, caption;
    Rect rect;
};

std::string trimmed(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    const std::size_t first = s.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : s.substr(first);
}

// Reads the rows below the header line back from the printed table.
std::vector<PrintedRow> parse(const std::string& printed) {
    std::istringstream in(printed);
    std::string line, header;
    while (std::getline(in, line))
        if (line.find("  object  ") != std::string::npos) {
            header = line;
            break;
        }
    EXPECT_FALSE(header.empty()) << printed;
    const std::size_t objectAt = header.find("object"), captionAt = header.find("caption"),
                      handlersAt = header.find("handlers");
    std::vector<PrintedRow> rows;
    while (std::getline(in, line)) {
        PrintedRow row;
        std::istringstream fields(line);
        std::string number;
        fields >> number >> row.name >> row.cls >> row.rect.x >> row.rect.y >> row.rect.width >> row.rect.height;
        row.depth = static_cast<int>((line.find(row.name, objectAt) - objectAt) / 2);
        // A row that ends with its height leaves the stream at its end, where tellg() gives -1.
        const std::streamoff at = fields.tellg();
        const std::size_t afterHeight = at < 0 ? line.size() : static_cast<std::size_t>(at);
        if (line.size() > afterHeight) row.tab = trimmed(line.substr(afterHeight, captionAt - afterHeight));
        if (line.size() > captionAt) row.caption = trimmed(line.substr(captionAt, handlersAt - captionAt));
        rows.push_back(row);
    }
    return rows;
}

std::string upper(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

struct FormCase {
    const char* name;
    FormDesign (*design)();
    std::function<OpenResult(Form&)> open;
};

class ObjectTree : public testing::TestWithParam<FormCase> {
protected:
    void SetUp() override {
        headless::install();
        Runtime::instance().setAlias("QX_Utils", QX_MODULE_DIR);
    }
    void TearDown() override { Runtime::instance().closeAll(); }
};

TEST_P(ObjectTree, ListsEveryRowOfTheDesignInDesignOrder) {
    Form form;
    OpenResult opened = GetParam().open(form);
    ASSERT_TRUE(opened) << opened.why;
    std::ostringstream printed;
    program::printObjectTree(form, printed);
    const std::vector<PrintedRow> rows = parse(printed.str());
    const FormDesign design = GetParam().design();
    ASSERT_EQ(rows.size(), design.rows.size()) << printed.str();

    // Depth and focus of each design row's container, found as the runtime finds it: the latest
    // row of that name so far; a blank container is the form.
    std::map<std::string, std::size_t> latest;
    std::vector<int> depth(design.rows.size());
    int tab = 0;
    for (std::size_t i = 0; i < design.rows.size(); ++i) {
        const DesignRow& d = design.rows[i];
        SCOPED_TRACE(std::string(GetParam().name) + " row " + std::to_string(i + 1));
        const std::string name = d.name.empty() ? "#" + upper(className(d.cls)) + std::to_string(i + 2) : d.name;
        bool containerFocus = false;
        if (!d.inside.empty()) {
            ASSERT_TRUE(latest.count(upper(d.inside))) << d.inside;
            const std::size_t c = latest[upper(d.inside)];
            depth[i] = depth[c] + 1;
            containerFocus = design.rows[c].focus;
        }
        latest[upper(name)] = i;

        EXPECT_EQ(rows[i].name, name);
        EXPECT_EQ(rows[i].depth, depth[i]);
        EXPECT_EQ(rows[i].cls, className(d.cls));
        EXPECT_EQ(rows[i].rect, d.rect);
        const bool stop = d.focus && d.visible && !containerFocus;
        EXPECT_EQ(rows[i].tab, stop ? std::to_string(++tab) : "");
        EXPECT_EQ(rows[i].caption, d.cls == ObjectClass::Text ? "\"" + d.value + "\"" : "");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Forms, ObjectTree,
    testing::Values(FormCase{"duopick", &duopick::design, [](Form& f) { return f.open(kDuopickPath); }},
                    FormCase{"solopick", &solopick::design, [](Form& f) { return f.open(kSolopickPath); }},
                    FormCase{"pickdemo", &pickdemo::design,
                             [](Form& f) {
                                 static const FormDefinition demo{&pickdemo::design, &pickdemo::attach};
                                 return f.open(demo);
                             }}),
    [](const auto& entry) { return std::string(entry.param.name); });

}  // namespace
