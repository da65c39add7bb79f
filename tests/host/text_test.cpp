// qx::Text, the list items' string value: inline up to 23 bytes, shared beyond, and in every
// case the same bytes, order and equality as std::string.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "qx/text.hpp"

namespace qx::test {
namespace {

using namespace std::string_literals;

struct TextCase {
    const char* what;
    std::string bytes;
    bool shared;
};

// Both sides of the inline limit, the empty text, embedded NUL bytes and bytes from 0x80 up.
const TextCase kCases[] = {
    {"empty", "", false},
    {"one byte", "a", false},
    {"15 bytes, std::string's own limit", std::string(15, 'x'), false},
    {"16 bytes", std::string(16, 'x'), false},
    {"22 bytes", std::string(22, 'y'), false},
    {"23 bytes, the inline limit", std::string(23, 'z'), false},
    {"24 bytes, the first shared size", std::string(24, 'z'), true},
    {"25 bytes", std::string(25, 'w'), true},
    {"a long text", std::string(1000, 'q'), true},
    {"NUL bytes inline", "a\0b\0"s, false},
    {"only NUL bytes, 23 of them", std::string(23, '\0'), false},
    {"NUL bytes shared", std::string(30, '\0') + "end", true},
    {"UTF-8", "Gr\xC3\xBC\xC3\x9F" "e", false},
    {"bytes from 0x80 up", "\x80\xFF\xC0", false},
};

TEST(TextTest, HoldsTheBytesInlineUpToTheLimitAndSharedBeyond) {
    for (const TextCase& c : kCases) {
        SCOPED_TRACE(c.what);
        const Text t(c.bytes);
        EXPECT_EQ(t.size(), c.bytes.size());
        EXPECT_EQ(t.empty(), c.bytes.empty());
        EXPECT_EQ(t.isShared(), c.shared);
        EXPECT_EQ(std::string_view(t), c.bytes);
        EXPECT_EQ(t.str(), c.bytes);
        EXPECT_EQ(std::string(t.data(), t.size()), c.bytes);
        EXPECT_EQ(Text(std::string_view(c.bytes)).str(), c.bytes);
        EXPECT_TRUE(t == c.bytes);
        EXPECT_TRUE(t == Text(c.bytes));
    }
    EXPECT_EQ(sizeof(Text), 24u);
    EXPECT_EQ(Text::kInlineMax, 23u);
    EXPECT_EQ(Text("abc").str(), "abc");
    EXPECT_TRUE(Text().empty());
    EXPECT_FALSE(Text().isShared());
}

// Every pair of the table compares as the two std::strings do, which order bytes as unsigned
// char: 0x80 and up come after every ASCII byte, and a prefix comes first.
TEST(TextTest, ComparesByteForByteAsStdString) {
    std::vector<std::string> all;
    for (const TextCase& c : kCases) all.push_back(c.bytes);
    for (const std::string& s : {"b"s, "ab"s, "a\x7F"s, "a\x80"s, "A"s, std::string(24, 'z') + "a", "\x01"s})
        all.push_back(s);
    for (const std::string& a : all)
        for (const std::string& b : all) {
            SCOPED_TRACE(testing::PrintToString(a) + " against " + testing::PrintToString(b));
            const Text ta(a), tb(b);
            EXPECT_EQ(ta == tb, a == b);
            EXPECT_EQ(ta < tb, a < b);
            EXPECT_EQ(ta > tb, a > b);
            EXPECT_EQ(ta <= tb, a <= b);
            EXPECT_EQ(ta < b, a < b);
            EXPECT_EQ(a < tb, a < b);
            EXPECT_EQ(ta == b, a == b);
        }
    EXPECT_LT(Text("z"), Text("\x80"));
    EXPECT_LT(Text("\x7F"), Text("\xFF"));
    EXPECT_LT(Text("a"), Text("a\0"s));
}

// A sorted vector of texts is sorted as the same strings are.
TEST(TextTest, SortsAsStdStringSorts) {
    std::vector<std::string> strings;
    for (const TextCase& c : kCases) strings.push_back(c.bytes);
    std::vector<Text> texts;
    for (const std::string& s : strings) texts.emplace_back(s);
    std::sort(strings.begin(), strings.end());
    std::sort(texts.begin(), texts.end());
    ASSERT_EQ(texts.size(), strings.size());
    for (std::size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(texts[i].str(), strings[i]);
}

TEST(TextTest, CopiesOfALongTextShareOneBlockAndShortOnesShareNothing) {
    const Text longText(std::string(40, 'L'));
    Text copy = longText;
    Text assigned;
    assigned = longText;
    EXPECT_TRUE(copy.sharesWith(longText));
    EXPECT_TRUE(assigned.sharesWith(longText));
    EXPECT_EQ(copy.data(), longText.data());

    const Text shortText(std::string(23, 'S'));
    const Text shortCopy = shortText;
    EXPECT_FALSE(shortCopy.sharesWith(shortText));
    EXPECT_NE(shortCopy.data(), shortText.data());
    EXPECT_EQ(shortCopy, shortText);

    // The same bytes made twice are equal without sharing.
    const Text again(std::string(40, 'L'));
    EXPECT_FALSE(again.sharesWith(longText));
    EXPECT_EQ(again, longText);
}

TEST(TextTest, ACopyOutlivesItsSource) {
    for (const TextCase& c : kCases) {
        SCOPED_TRACE(c.what);
        Text copy;
        {
            std::string source = c.bytes;
            const Text original(source);
            source.assign(source.size(), '#');  // the Text holds its own bytes, not the string's
            copy = original;
        }
        EXPECT_EQ(copy.str(), c.bytes);
        std::vector<Text> many(3, copy);
        copy = Text();
        for (const Text& t : many) EXPECT_EQ(t.str(), c.bytes);
    }
}

TEST(TextTest, AMovedFromTextIsEmptyAndStillUsable) {
    for (const TextCase& c : kCases) {
        SCOPED_TRACE(c.what);
        Text from(c.bytes);
        Text to(std::move(from));
        EXPECT_EQ(to.str(), c.bytes);
        EXPECT_TRUE(from.empty());  // NOLINT: the moved-from state is what is tested
        EXPECT_EQ(from, Text());
        Text assigned;
        assigned = std::move(to);
        EXPECT_EQ(assigned.str(), c.bytes);
        EXPECT_TRUE(to.empty());  // NOLINT
        EXPECT_EQ(to, Text());
        to = Text("again");
        from = assigned;
        EXPECT_EQ(to.str(), "again");
        EXPECT_EQ(from.str(), c.bytes);
    }
}

TEST(TextTest, SelfAssignmentKeepsTheText) {
    for (const TextCase& c : kCases) {
        SCOPED_TRACE(c.what);
        Text t(c.bytes);
        Text& same = t;
        t = same;
        EXPECT_EQ(t.str(), c.bytes);
        t = std::move(same);
        EXPECT_EQ(t.str(), c.bytes);
        // Assigning a text its own bytes, or a part of them, reads them before they go.
        t = std::string_view(t);
        EXPECT_EQ(t.str(), c.bytes);
        t = std::string_view(t).substr(t.size() / 2);
        EXPECT_EQ(t.str(), c.bytes.substr(c.bytes.size() / 2));
    }
}

TEST(TextTest, AssigningBytesReplacesTheTextWhateverItHeld) {
    for (const TextCase& before : kCases)
        for (const TextCase& after : kCases) {
            SCOPED_TRACE(std::string(before.what) + " then " + after.what);
            Text t(before.bytes);
            const Text keep = t;  // a shared block must survive for its other owner
            t = std::string_view(after.bytes);
            EXPECT_EQ(t.str(), after.bytes);
            EXPECT_EQ(t.isShared(), after.shared);
            EXPECT_EQ(keep.str(), before.bytes);
            // Nothing of the old bytes is left to tell it from the same text made afresh.
            const Text fresh(after.bytes);
            EXPECT_TRUE(t == fresh);
            EXPECT_FALSE(t < fresh || fresh < t);
            EXPECT_EQ(t < keep, after.bytes < before.bytes);
        }
}

TEST(TextTest, PrintsItsBytes) {
    std::ostringstream out;
    out << Text("a\0b"s) << '|' << Text(std::string(30, 'x'));
    EXPECT_EQ(out.str(), "a\0b"s + "|" + std::string(30, 'x'));
}

// The count is atomic: copies of one shared text made and dropped on several threads at once
// leave it intact (the sanitizer build would report a race or a double free).
TEST(TextTest, CopiesOnOtherThreadsShareSafely) {
    const Text shared(std::string(100, 'T'));
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([&shared] {
            for (int n = 0; n < 10000; ++n) {
                Text copy = shared;
                Text moved = std::move(copy);
                if (moved.size() != 100) std::abort();
            }
        });
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(shared.str(), std::string(100, 'T'));
}

}  // namespace
}  // namespace qx::test
