// What a terminal sends, decoded, and what the scripted user sends, encoded: xterm's keys in
// both cursor modes, the rxvt and linux console forms, and mouse reports in SGR and X10 form.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "keys.hpp"
#include "qx/keys.hpp"

namespace qx::terminal {
namespace {

struct KeyCase {
    const char* bytes;
    const char* key;
    bool shift, ctrl, alt;
};

const KeyCase kKeys[] = {
    {"\t", "VK_TAB", false, false, false},       {"\x1b[Z", "VK_TAB", true, false, false},
    {"\r", "VK_RETURN", false, false, false},    {"\n", "VK_RETURN", false, false, false},
    {" ", "VK_SPACE", false, false, false},      {"\x7f", "VK_BACK", false, false, false},
    {"\x1b[A", "VK_UP", false, false, false},    {"\x1bOA", "VK_UP", false, false, false},
    {"\x1b[B", "VK_DOWN", false, false, false},  {"\x1b[1;2B", "VK_DOWN", true, false, false},
    {"\x1b[C", "VK_RIGHT", false, false, false}, {"\x1b[1;5D", "VK_LEFT", false, true, false},
    {"\x1b[H", "VK_HOME", false, false, false},  {"\x1b[1~", "VK_HOME", false, false, false},
    {"\x1bOH", "VK_HOME", false, false, false},  {"\x1b[F", "VK_END", false, false, false},
    {"\x1b[4~", "VK_END", false, false, false},  {"\x1b[2~", "VK_INSERT", false, false, false},
    {"\x1b[3~", "VK_DELETE", false, false, false}, {"\x1b[3;3~", "VK_DELETE", false, false, true},
    {"\x1b[5~", "VK_PRIOR", false, false, false}, {"\x1b[6~", "VK_NEXT", false, false, false},
    {"\x1bOP", "VK_F1", false, false, false},    {"\x1b[11~", "VK_F1", false, false, false},
    {"\x1bOS", "VK_F4", false, false, false},    {"\x1b[15~", "VK_F5", false, false, false},
    {"\x1b[21~", "VK_F10", false, false, false}, {"\x1b[24~", "VK_F12", false, false, false},
    {"a", "VK_A", false, false, false},          {"Z", "VK_Z", true, false, false},
    {"7", "VK_7", false, false, false},          {"\x01", "VK_A", false, true, false},
    {"\x1bx", "VK_X", false, false, true},
};

TEST(TerminalKeys, DecodesWhatTerminalsSend) {
    for (const KeyCase& k : kKeys) {
        SCOPED_TRACE(k.key);
        std::string bytes = k.bytes;
        const std::vector<TermEvent> events = decode(bytes, true);
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].kind, TermEvent::Kind::Key);
        EXPECT_EQ(events[0].key, k.key);
        EXPECT_EQ(events[0].modifiers.shift, k.shift);
        EXPECT_EQ(events[0].modifiers.ctrl, k.ctrl);
        EXPECT_EQ(events[0].modifiers.alt, k.alt);
        EXPECT_TRUE(bytes.empty());
    }
}

TEST(TerminalKeys, EveryKeyAScriptCanNameGoesThereAndBack) {
    std::vector<std::string> names = {"VK_INSERT", "VK_DELETE", "VK_TAB",  "VK_RETURN", "VK_SPACE",
                                      "VK_UP",     "VK_DOWN",   "VK_LEFT", "VK_RIGHT",  "VK_HOME",
                                      "VK_END",    "VK_PRIOR",  "VK_NEXT", "VK_ESCAPE", "VK_BACK"};
    for (char c = 'A'; c <= 'Z'; ++c) names.push_back(std::string("VK_") + c);
    for (char c = '0'; c <= '9'; ++c) names.push_back(std::string("VK_") + c);
    for (int f = 1; f <= 12; ++f) names.push_back("VK_F" + std::to_string(f));
    for (const std::string& name : names) {
        ASSERT_TRUE(qx::keys::isKeyName(name)) << name;
        for (bool shift : {false, true}) {
            // Shift changes nothing a terminal can tell apart for these.
            if (shift && (name == "VK_RETURN" || name == "VK_SPACE" || name == "VK_BACK" || name == "VK_ESCAPE" ||
                          (name.size() == 4 && name[3] >= '0' && name[3] <= '9')))
                continue;
            SCOPED_TRACE(name + (shift ? " shift" : ""));
            Modifiers m;
            m.shift = shift;
            std::string bytes = keyBytes(name, m);
            ASSERT_FALSE(bytes.empty());
            const std::vector<TermEvent> events = decode(bytes, true);
            ASSERT_EQ(events.size(), 1u);
            EXPECT_EQ(events[0].key, name);
            EXPECT_EQ(events[0].modifiers.shift, shift);
        }
    }
}

TEST(TerminalKeys, WaitsForTheRestOfASequence) {
    // Half a sequence stays until the rest arrives; a lone Escape is the Escape key only once
    // nothing more came.
    for (const char* start : {"\x1b", "\x1b[", "\x1b[1;", "\x1b[<0;12", "\x1b[M", "\x1bO"}) {
        std::string bytes = start;
        EXPECT_TRUE(decode(bytes, false).empty()) << start + 1;
        EXPECT_EQ(bytes, start);
    }
    std::string bytes = "\x1b";
    const std::vector<TermEvent> idle = decode(bytes, true);
    ASSERT_EQ(idle.size(), 1u);
    EXPECT_EQ(idle[0].key, "VK_ESCAPE");
    bytes = "\x1b[3";
    EXPECT_TRUE(decode(bytes, false).empty());
    bytes += "~a";
    const std::vector<TermEvent> two = decode(bytes, false);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0].key, "VK_DELETE");
    EXPECT_EQ(two[1].key, "VK_A");
}

TEST(TerminalKeys, TheTerminalsOwnSequencesComeBeforeXterms) {
    // The Linux console's entries, as terminfo has them: F1 and F3 are no Shift+A and Shift+C
    // for type-ahead, and Escape before Tab is its back tab rather than Alt+Tab. Half of one of
    // its sequences waits for the rest, and what it does not have is read as xterm sends it.
    Modifiers shift;
    shift.shift = true;
    const KeyTable linux = {{"\x1b[[A", "VK_F1", {}}, {"\x1b[[C", "VK_F3", {}}, {"\x1b\t", "VK_TAB", shift},
                            {"\x1b[1~", "VK_HOME", {}}};
    std::string bytes = "\x1b[[A\x1b[[C\x1b\t\x1b[1~\x1bOR\x1b[4~";
    const std::vector<TermEvent> events = decode(bytes, false, linux);
    const std::vector<std::pair<std::string, bool>> want = {{"VK_F1", false},   {"VK_F3", false}, {"VK_TAB", true},
                                                            {"VK_HOME", false}, {"VK_F3", false}, {"VK_END", false}};
    ASSERT_EQ(events.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(events[i].key, want[i].first) << i;
        EXPECT_EQ(events[i].modifiers.shift, want[i].second) << i;
        EXPECT_FALSE(events[i].modifiers.alt) << i;
    }
    bytes = "\x1b[[";
    EXPECT_TRUE(decode(bytes, false, linux).empty());
    bytes += "C";
    const std::vector<TermEvent> late = decode(bytes, false, linux);
    ASSERT_EQ(late.size(), 1u);
    EXPECT_EQ(late[0].key, "VK_F3");
}

TEST(TerminalKeys, CharactersWithoutAKeyNameAreText) {
    // Punctuation and characters of several bytes come whole, for a search line; a character
    // whose bytes arrive in two reads waits for the rest, and a stray byte is dropped.
    std::string bytes = "-\xc3\xa9\xe2\x82";
    std::vector<TermEvent> events = decode(bytes, false);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].kind, TermEvent::Kind::Text);
    EXPECT_EQ(events[0].text, "-");
    EXPECT_EQ(events[1].text, "\xc3\xa9");
    EXPECT_EQ(bytes, "\xe2\x82");
    bytes += "\xac\x80" "a";
    events = decode(bytes, false);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].text, "\xe2\x82\xac");
    EXPECT_EQ(events[1].kind, TermEvent::Kind::Key);
    EXPECT_EQ(events[1].key, "VK_A");
    EXPECT_TRUE(bytes.empty());
}

struct MouseCase {
    const char* name;
    std::string bytes;
    TermEvent::Kind kind;
    int col, row, button;
};

TEST(TerminalMouse, DecodesSgrAndX10Reports) {
    const auto x10 = [](int code, int col, int row) {
        return std::string("\x1b[M") + static_cast<char>(32 + code) + static_cast<char>(33 + col) +
               static_cast<char>(33 + row);
    };
    const MouseCase cases[] = {
        {"SGR press", "\x1b[<0;10;5M", TermEvent::Kind::Press, 9, 4, 0},
        {"SGR release", "\x1b[<0;10;5m", TermEvent::Kind::Release, 9, 4, 0},
        {"SGR right press", "\x1b[<2;1;1M", TermEvent::Kind::Press, 0, 0, 2},
        {"SGR far cell", "\x1b[<0;300;120M", TermEvent::Kind::Press, 299, 119, 0},
        {"SGR wheel up", "\x1b[<64;3;4M", TermEvent::Kind::WheelUp, 2, 3, 0},
        {"SGR wheel down", "\x1b[<65;3;4M", TermEvent::Kind::WheelDown, 2, 3, 0},
        {"X10 press", x10(0, 20, 7), TermEvent::Kind::Press, 20, 7, 0},
        {"X10 release", x10(3, 20, 7), TermEvent::Kind::Release, 20, 7, 0},
        {"X10 wheel", x10(65, 1, 2), TermEvent::Kind::WheelDown, 1, 2, 0},
        {"SGR drag", "\x1b[<32;8;12M", TermEvent::Kind::Drag, 7, 11, 0},
        {"X10 drag", x10(32, 4, 9), TermEvent::Kind::Drag, 4, 9, 0},
    };
    for (const MouseCase& m : cases) {
        SCOPED_TRACE(m.name);
        std::string bytes = m.bytes;
        const std::vector<TermEvent> events = decode(bytes, true);
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].kind, m.kind);
        EXPECT_EQ(events[0].col, m.col);
        EXPECT_EQ(events[0].row, m.row);
        EXPECT_EQ(events[0].button, m.button);
    }
    // Motion with no button held, which the display never asks for, is dropped whole.
    std::string motion = "\x1b[<35;5;5M" + x10(35, 4, 4) + "a";
    const std::vector<TermEvent> rest = decode(motion, true);
    ASSERT_EQ(rest.size(), 1u);
    EXPECT_EQ(rest[0].key, "VK_A");
}

TEST(TerminalMouse, TheScriptedUsersClicksDecodeToTheirCell) {
    for (const bool press : {true, false}) {
        std::string bytes = mouseBytes(press, 41, 17);
        const std::vector<TermEvent> events = decode(bytes, false);
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].kind, press ? TermEvent::Kind::Press : TermEvent::Kind::Release);
        EXPECT_EQ(events[0].col, 41);
        EXPECT_EQ(events[0].row, 17);
    }
}

}  // namespace
}  // namespace qx::terminal
