// The script reader: a script read from a file, in reads of whatever length, is the script its
// text is, line for line, with every line's texts kept as the line wrote them.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "qx/script/reader.hpp"

namespace qx::test {
namespace {

void expectSameLine(const script::Line& a, const script::Line& b) {
    EXPECT_EQ(a.number, b.number);
    EXPECT_EQ(a.verb, b.verb);
    EXPECT_EQ(a.object, b.object);
    EXPECT_EQ(a.item, b.item);
    EXPECT_EQ(a.key, b.key);
    EXPECT_EQ(a.modifiers.shift, b.modifiers.shift);
    EXPECT_EQ(a.modifiers.ctrl, b.modifiers.ctrl);
    EXPECT_EQ(a.modifiers.alt, b.modifiers.alt);
    EXPECT_EQ(a.text, b.text);
    EXPECT_EQ(a.pause, b.pause);
    EXPECT_EQ(a.expected, b.expected);
    EXPECT_EQ(a.file, b.file);
}

TEST(ScriptReader, AFileReadsAsItsTextWhereverItsReadsEnd) {
    // Lines longer than a read, so that lines begin, end and lie whole inside reads, and a last
    // line without its line break.
    const std::string typed(70000, 'a');
    const std::string longPath = "Names." + std::string(140000, 'x');
    const std::string text = "# a comment\n"
                             "click Names.theList 3\n"
                             "\n"
                             "type \"" + typed + "\"\r\n"
                             "key VK_TAB shift ctrl\n"
                             "show " + longPath + "\n"
                             "pause 1500\n"
                             "expect title [\"a\",\"b\"]\n"
                             "snap picture.png";
    char path[] = "/tmp/qxreaderXXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    close(fd);
    const script::Script fromFile = script::parseFile(path);
    std::remove(path);
    const script::Script fromText = script::parse(text);

    ASSERT_EQ(fromFile.size(), 7u);
    ASSERT_EQ(fromText.size(), 7u);
    for (std::size_t i = 0; i < fromFile.size(); ++i) {
        SCOPED_TRACE("line " + std::to_string(i + 1));
        expectSameLine(fromFile[i], fromText[i]);
    }
    EXPECT_EQ(fromFile[0].number, 2);
    EXPECT_EQ(fromFile[0].object, "Names.theList");
    EXPECT_EQ(fromFile[0].item, 3);
    EXPECT_EQ(fromFile[1].number, 4);
    EXPECT_EQ(fromFile[1].text, typed);
    EXPECT_EQ(fromFile[2].key, "VK_TAB");
    EXPECT_TRUE(fromFile[2].modifiers.shift && fromFile[2].modifiers.ctrl && !fromFile[2].modifiers.alt);
    EXPECT_EQ(fromFile[3].object, longPath);
    EXPECT_EQ(fromFile[4].pause, std::chrono::milliseconds(1500));
    EXPECT_EQ(fromFile[5].object, "title");
    EXPECT_EQ(fromFile[5].expected, "[\"a\", \"b\"]");
    EXPECT_EQ(fromFile[6].number, 9);
    EXPECT_EQ(fromFile[6].file, "picture.png");
}

}  // namespace
}  // namespace qx::test
