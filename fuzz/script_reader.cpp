// Fuzzes the script reader: arbitrary bytes go to qx::script::parse, every line goes to
// canonicalValue and readPath, and the lines that parse run as the scripted user of a small form
// on the headless display, as a program runs them: inside the form's wait, nested waits and
// message boxes. Besides crashes, hangs and undefined behaviour it checks the promises that let
// a transcript be written back as a script:
//   - a stop while reading names a line of the text, with status 2;
//   - a canonical value is its own canonical value, and every quoted string is canonical;
//   - whatever a path reads as, `expect PATH VALUE` with that text parses and holds;
//   - no message box outlives the run that showed it.
// A broken promise aborts, which libFuzzer reports as a crash and the replay test as a failure.
// With QX_FUZZ_TRACE set it prints the run's transcript.
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>

#include "qx/headless.hpp"
#include "qx/input.hpp"
#include "qx/keys.hpp"
#include "qx/runtime.hpp"
#include "qx/script/paths.hpp"
#include "qx/script/user.hpp"

namespace {

using namespace qx;

[[noreturn]] void violated(const std::string& rule, std::string_view detail = {}) {
    std::fprintf(stderr, "script_reader: %s%s%s\n", rule.c_str(), detail.empty() ? "" : ": ",
                 script::quote(detail).c_str());
    std::abort();
}

// A form with one of each thing a path can read: a list field whose list holds more items than
// it shows, a button with a caption inside, a hidden box, object variables of every type, and
// two objects of one name.
FormDesign smallDesign() {
    FormDesign d;
    d.name = "Small";
    d.title = "Small \"form\"";
    auto row = [&](ObjectClass cls, std::string name, std::string inside, Rect r, bool focus = false,
                   String value = {}) {
        d.rows.push_back(designRow(cls, std::move(name), std::move(inside), r, focus, std::move(value)));
    };
    row(ObjectClass::Page, "", "", {0, 0, 4000, 3000});
    row(ObjectClass::Field, "Names", "", {100, 100, 2000, 1500}, true);
    row(ObjectClass::List, "theList", "Names", {12, 12, 1976, 1476}, true);
    row(ObjectClass::Button, "ok_button", "", {2200, 100, 800, 400}, true);
    row(ObjectClass::Text, "button_text", "ok_button", {100, 100, 600, 200}, false, "OK");
    row(ObjectClass::Text, "Caption", "", {100, 1700, 2000, 300}, false, "Pick \"one\"\t\\\x01\xc3\xa9");
    d.rows.back().look.frame = FrameStyle::SolidFrame;
    d.rows.back().look.frameColor = Color{1, 2, 3};
    row(ObjectClass::Box, "Hidden", "", {2200, 600, 400, 400});
    d.rows.back().visible = false;
    row(ObjectClass::Text, "button_text", "Hidden", {0, 0, 400, 200}, false, "inner");
    row(ObjectClass::Group, "", "", {2200, 1200, 1000, 1000});
    row(ObjectClass::Field, "Entry", "#GROUP10", {0, 0, 1000, 300}, true, "typed");
    return d;
}

extern const FormDefinition kSmall;

void attachSmall(UIObject form) {
    UIObject list = form["theList"];
    list.setListCount(10);
    static const char* items[] = {"alpha", "", "beta \"b\"", "gamma\n", "3", "delta", "e", "f", "g", "last"};
    for (LongInt i = 1; i <= 10; ++i) {
        list.setListSelection(i);
        list.setListValue(items[i - 1]);
    }
    list.setListSelection(0);
    list.setScroll(Point(0, 0));
    form["ok_button"].setVar("enabled", true);
    form["ok_button"].setVar("count", LongInt{-7});
    form["Caption"].setVar("label", String("x\ty"));

    // OK shows a message box and then answers the form's wait.
    form["ok_button"].on("pushButton", [](UIObject self, Event&) {
        msgInfo("Small", "Pushed \"OK\"");
        self.form().formReturn("OK");
    });
    // A double click on the list opens another small form and waits on it, a few deep at most.
    form["Names"].on("mouseDouble", [](UIObject self, Event&) {
        static int depth = 0;
        if (depth >= 3) return;
        Form inner;
        if (!inner.open(kSmall)) return;
        struct Leave {
            Form& inner;
            ~Leave() {
                inner.close();
                --depth;
            }
        } leave{inner};
        ++depth;
        self.form()["Caption"].setValue(inner.wait());
    });
}

const FormDefinition kSmall{smallDesign, attachSmall};

bool tracing() {
    static const bool on = std::getenv("QX_FUZZ_TRACE") != nullptr;
    return on;
}

headless::HeadlessDisplay& display() {
    static headless::HeadlessDisplay& d = headless::install();
    return d;
}

Form openSmall() {
    Runtime::instance().closeAll();
    display().clearRecords();
    Form form;
    if (!form.open(kSmall)) violated("the small form does not open");
    return form;
}

std::size_t lineCount(std::string_view text) {
    std::size_t n = 1;
    for (char c : text) n += c == '\n';
    return n;
}

void checkCanonical(std::string_view text) {
    if (auto v = script::canonicalValue(text)) {
        auto again = script::canonicalValue(*v);
        if (!again || *again != *v) violated("a canonical value is not its own canonical value", *v);
    }
    const std::string quoted = script::quote(text);
    auto v = script::canonicalValue(quoted);
    if (!v || *v != quoted) violated("a quoted string is not canonical", quoted);
}

// What `show PATH` would print can be written back as `expect PATH VALUE`, and holds.
void checkShowExpect(Form form, std::string_view path) {
    const auto value = script::readPath(form, path);
    if (!value) return;
    const std::string line = "expect " + std::string(path) + " " + *value;
    script::Script lines;
    try {
        lines = script::parse(line);
    } catch (const script::Stop& stop) {
        violated("what a path reads does not parse as an expect line", stop.message + " in " + line);
    }
    if (lines.size() != 1 || lines[0].expected != *value) violated("the expect line does not keep the value", line);
    headless::HeadlessDriver driver(display());
    std::ostringstream out;
    script::ScriptUser user(std::move(lines), driver, out);
    try {
        user.step();
    } catch (const script::Stop& stop) {
        violated("what a path reads does not hold as an expectation", stop.message);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    display();
    Form form = openSmall();

    script::Script lines;
    try {
        lines = script::parse(text);
    } catch (const script::Stop& stop) {
        if (stop.status != 2) violated("a line that cannot be read stops with a status other than 2", stop.message);
        const auto colon = stop.message.find(':');
        std::size_t number = 0;
        if (stop.message.rfind("line ", 0) == 0 && colon != std::string::npos)
            number = std::strtoul(stop.message.substr(5, colon - 5).c_str(), nullptr, 10);
        if (number < 1 || number > lineCount(text)) violated("a stop does not name a line of the text", stop.message);
    }

    // Every line, whether or not it parsed, as a value and as a path.
    for (std::string_view rest = text; !rest.empty();) {
        const auto nl = rest.find('\n');
        const std::string_view raw = rest.substr(0, nl);
        rest = nl == std::string_view::npos ? std::string_view{} : rest.substr(nl + 1);
        checkCanonical(raw);
        // A path is one word of a line.
        if (raw.find_first_of(" \t\r") == std::string_view::npos) checkShowExpect(form, raw);
    }

    int previous = 0;
    for (const script::Line& line : lines) {
        if (line.number <= previous || static_cast<std::size_t>(line.number) > lineCount(text))
            violated("the lines are not numbered as they stand in the text");
        previous = line.number;
        if (line.verb == script::Verb::Key && !keys::isKeyName(line.key)) violated("a key line kept an unknown key", line.key);
        if (line.verb == script::Verb::Expect) {
            auto again = script::canonicalValue(line.expected);
            if (!again || *again != line.expected) violated("an expect line kept a value that is not canonical", line.expected);
        }
        if (!line.object.empty()) checkShowExpect(form, line.object);
    }

    // The lines that parsed, as the user of a program that waits on the small form and then runs
    // the rest of the script, until the lines run out or one stops the run.
    headless::HeadlessDriver driver(display());
    std::ostringstream out;
    script::ScriptUser user(std::move(lines), driver, out);
    display().setUser([&user] { return user.step(); });
    display().setMessageShown([&user](const script::MessageRecord& m) { user.messageShown(m); });
    try {
        const String answer = form.wait();
        out << "wait = " << script::quote(answer) << '\n';
        display().run();
    } catch (const script::Stop& stop) {
        // Stopping is a script's normal way to fail.
        out << "stop " << stop.status << ": " << stop.message << '\n';
    }
    display().setUser({});
    display().setMessageShown({});
    if (display().messageBoxOpen()) violated("a message box outlived the run that showed it");
    if (tracing()) std::fprintf(stderr, "%s", out.str().c_str());
    Runtime::instance().closeAll();
    return 0;
}
