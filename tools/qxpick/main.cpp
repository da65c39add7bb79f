// qxpick: the toolkit's two dialogs for shell scripts. The items come from the arguments or from
// standard input; the user's choice goes to standard output and the answer is the exit status.
// The dialogs are reached only through the library's launchers, as any application reaches them;
// what qxpick adds to them (the buttons' captions, the item current at the start) it sets as the
// dialog's wait begins.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

#include "duopick/captions.hpp"
#include "items.hpp"
#include "qx/program.hpp"
#include "qx/qx_utils.hpp"
#include "qx/runtime.hpp"
#include "solopick/captions.hpp"

namespace {

using namespace qx;
using script::kExitCannotOpen;
using script::kExitUsage;
using program::Session;

constexpr int kExitCancelled = 1;
constexpr std::size_t kMaxListItems = kSmallIntMax;

// Options of one command only, refused with the other.
const std::vector<std::string> kManyOnly{"--available-title", "--selected-title", "--selected",
                                         "--selected-from",   "--order",          "--separator"};
const std::vector<std::string> kOneOnly{"--list-title"};

void declare(Session& session) {
    session.transcriptTo(stderr)
        .argument("many", "the two-list dialog: prints the Selected list after OK, one item a line")
        .argument("one", "the one-list dialog: prints the chosen item after OK")
        .argument("ITEM...", "the items to offer; without any, the lines of standard input")
        .option({"--null", "", "items on standard input and results end with a NUL byte, not a newline", "-0"})
        .option({"--title", "TEXT", "the dialog's window title"})
        .option({"--text", "TEXT", "a line for the user, shown in the window title after the title"})
        .option({"--ok-label", "TEXT", "the caption of the OK button"})
        .option({"--cancel-label", "TEXT", "the caption of the Cancel button"})
        .option({"--default-item", "ITEM", "the item current when the dialog opens (many: in Available)"})
        .option({"--available-title", "TEXT", "many: the caption above the Available list"})
        .option({"--selected-title", "TEXT", "many: the caption above the Selected list"})
        .option({"--selected", "ITEM", "many: start with ITEM in the Selected list (may be repeated)"})
        .option({"--selected-from", "FILE", "many: start with the items of FILE in the Selected list"})
        .option({"--order", "list|input", "many: print the chosen items in the Selected list's order or as they came in"})
        .option({"--separator", "STR", "many: print the chosen items on one line, STR between them"})
        .option({"--list-title", "TEXT", "one: the caption above the list"})
        .note("Any title option, and --text, shows the dialog with the titles given and the design's\n"
              "text for the others. The items given with --selected and --selected-from leave the\n"
              "Available list, one for each. With --selected-from and --null, FILE holds NUL-ended\n"
              "items too. In every list Ctrl+F opens a search line: F3 or Down finds the next item\n"
              "that contains the text typed, Shift+F3 or Up the one before, Enter or Escape closes it.\n"
              "\n"
              "Exit status: 0 OK; 1 Cancel or the window closed; 2 a usage error, more items than\n"
              "the lists hold, a script that cannot go on, no display, or a choice that cannot be\n"
              "written; 3 the toolkit's modules cannot be opened; 4 the connection to the display\n"
              "was lost; 5 an exception that nothing caught.\n"
              "\n"
              "Examples:\n"
              "  choice=$(ls | qxpick one --title \"Open which file?\") || exit 1\n"
              "  find . -type f -print0 | qxpick many -0 | xargs -0 -r rm --");
}

// What the command line asks for, checked whole before any display is looked for.
struct Request {
    bool many = false;
    qxpick::Lists lists;  // for one, the items are the Available list's
    char terminator = '\n';
    std::optional<std::string> separator;
    bool inputOrder = false;
};

// The list would be more than the dialogs' lists can hold: refused before any dialog opens.
void checkSize(Session& s, LongInt items, const char* which) {
    if (items > kSmallIntMax)
        s.fail(kExitUsage, std::to_string(items) + " items for the " + which + ": a list holds at most 32,767");
}

// Appends the items of a source (standard input or a file) to a list, or stops the run with why
// it cannot: a source that cannot be read is no empty list.
void readInto(Session& s, int fd, const std::string& source, const char* list, char separator,
              std::vector<String>& items) {
    const std::size_t room = items.size() < kMaxListItems ? kMaxListItems - items.size() : 0;
    const qxpick::ItemsRead read = qxpick::readItems(fd, separator, room, items);
    switch (read.end) {
        case qxpick::ItemsRead::End::Whole: return;
        case qxpick::ItemsRead::End::Failed:
            s.fail(kExitUsage, "cannot read " + source + ": " +
                                   (read.error == EBADF ? "it is closed or not open for reading" : std::strerror(read.error)));
        case qxpick::ItemsRead::End::TooMany:
            s.fail(kExitUsage, "more than 32,767 items for the " + std::string(list) + ": a list holds at most 32,767");
        case qxpick::ItemsRead::End::TooLong:
            s.fail(kExitUsage, source + " holds more than 64 MiB, the most qxpick reads from one source");
    }
}

listArray selectedAtStart(Session& s, char separator) {
    std::vector<String> selected = s.values("--selected");
    for (const std::string& file : s.values("--selected-from")) {
        const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
        if (fd < 0) s.fail(kExitUsage, "cannot read " + file + ": " + std::strerror(errno));
        struct Closer {
            int fd;
            ~Closer() { ::close(fd); }
        } closer{fd};
        readInto(s, fd, file, "Selected list", separator, selected);
    }
    return listArray(std::move(selected));
}

Request readRequest(Session& s) {
    const std::vector<std::string>& args = s.arguments();
    if (args.empty()) s.fail(kExitUsage, "say which dialog: qxpick many or qxpick one (qxpick --help tells more)");
    const std::string& command = args.front();
    if (command != "many" && command != "one")
        s.fail(kExitUsage, "no dialog called '" + command + "': say qxpick many or qxpick one");
    Request r;
    r.many = command == "many";
    for (const std::string& option : r.many ? kOneOnly : kManyOnly)
        if (s.given(option)) s.fail(kExitUsage, option + " belongs to qxpick " + (r.many ? "one" : "many"));
    const std::string order = s.value("--order").value_or("list");
    if (order != "list" && order != "input") s.fail(kExitUsage, "--order takes list or input, not '" + order + "'");
    r.inputOrder = order == "input";
    if (s.given("--separator") && s.given("--null"))
        s.fail(kExitUsage, "--separator and --null both say how the results are written: give one of them");
    r.separator = s.value("--separator");
    r.terminator = s.given("--null") ? '\0' : '\n';
    checkSize(s, static_cast<LongInt>(args.size() - 1), r.many ? "Available list" : "list");
    return r;
}

// The items, from the command line or standard input, and those chosen at the start, read once
// the display is set up, so that a display that cannot be had is told before input is waited for.
// Refused before any dialog opens: more than the lists can hold, apart or together.
void readLists(Session& s, Request& r) {
    // The command, which readRequest has read, then the items, which qxpick keeps only once: the
    // session hands them over, and they go on from array to array without a copy.
    std::vector<String> given = s.takeArguments();
    given.erase(given.begin());
    if (given.empty())
        readInto(s, STDIN_FILENO, "standard input", r.many ? "Available list" : "list", r.terminator, given);
    listArray selected = r.many ? selectedAtStart(s, r.terminator) : listArray();
    r.lists = qxpick::divide(listArray(std::move(given)), std::move(selected), r.inputOrder);
    const LongInt available = r.lists.available.size(), chosen = r.lists.selected.size();
    checkSize(s, chosen, "Selected list");
    // Select All merges the two lists into one, which then holds them all.
    if (available + chosen > kSmallIntMax)
        s.fail(kExitUsage, std::to_string(available) + " items for the Available list and " + std::to_string(chosen) +
                               " for the Selected list: the two lists together hold at most 32,767");
}

// The launcher's dialog, once it is filled: the captions of its buttons and its current item.
void adjust(const Session& s, bool many, Form dialog) {
    if (const auto label = s.value("--ok-label")) dialog["ok_button.button_text"].setValue(*label);
    if (const auto label = s.value("--cancel-label")) dialog["cancel_button.button_text"].setValue(*label);
    if (const auto item = s.value("--default-item")) {
        UIObject list = dialog[many ? "Available.theList" : "Selections.theList"];
        const LongInt current = list.listSelection();
        const Point scroll = list.scroll();
        for (LongInt i = 1; i <= list.listCount(); ++i) {
            list.setListSelection(i);
            if (list.listValue() == *item) return;
        }
        // No item is ITEM: the dialog opens as it would without it.
        list.setListSelection(current);
        list.setScroll(scroll);
    }
}

// The window title: --text goes after the title, since the dialogs' designs have no line for it.
String titleOf(const Session& s, const String& designTitle) {
    const std::optional<std::string> title = s.value("--title"), text = s.value("--text");
    if (!text) return title.value_or(designTitle);
    return title ? *title + " - " + *text : *text;
}

// The exit status of a launcher's FALSE: a cancel, unless the dialog could not be opened at all.
int notAccepted(Session& s, const QxUtils& lib) {
    const DialogOutcome& outcome = lib.lastDialogOutcome();
    if (outcome.ending == DialogOutcome::NotOpened) s.fail(kExitCannotOpen, "cannot open the dialog: " + outcome.why);
    return kExitCancelled;
}

int pickMany(Session& s, QxUtils& lib, Request& r) {
    listArray& available = r.lists.available;
    listArray& selected = r.lists.selected;
    const bool titled = s.given("--title") || s.given("--text") || s.given("--available-title") ||
                        s.given("--selected-title");
    const bool accepted =
        titled ? lib.qx_selectTitledItems(titleOf(s, duopick::kDesignTitle), available,
                                          s.value("--available-title").value_or(duopick::kAvailableCaption),
                                          selected, s.value("--selected-title").value_or(duopick::kSelectedCaption))
               : lib.qx_selectItems(available, selected);
    if (!accepted) return notAccepted(s, lib);
    if (r.inputOrder) selected = qxpick::inArrivalOrder(selected, r.lists.arrival);
    if (r.separator) qxpick::writeJoined(stdout, selected, *r.separator);
    else qxpick::writeItems(stdout, selected, r.terminator);
    return 0;
}

int pickOne(Session& s, QxUtils& lib, const Request& r) {
    String choice;
    const bool titled = s.given("--title") || s.given("--text") || s.given("--list-title");
    const bool accepted =
        titled ? lib.qx_selectTitledItem(titleOf(s, solopick::kDesignTitle), r.lists.available,
                                         s.value("--list-title").value_or(solopick::kSelectionsCaption), choice)
               : lib.qx_selectItem(r.lists.available, choice);
    if (!accepted) return notAccepted(s, lib);
    // An accepted dialog with no current item gives the launcher's blank answer: an empty line.
    qxpick::writeItems(stdout, listArray{choice}, r.terminator);
    return 0;
}

int pick(Session& s, Request& r) {
    readLists(s, r);
    // A shell user may have nothing but the keyboard, and a terminal perhaps no mouse at all.
    Runtime::instance().setKeyboardMode(true);
    Library<QxUtils> lib;
    if (OpenResult opened = lib.open(kQxUtilsPath); !opened)
        s.fail(kExitCannotOpen, "cannot open the toolkit's library " + std::string(kQxUtilsPath) + ": " + opened.why);
    // Set for the one dialog, and taken back however its launcher ends.
    struct Adjusting {
        Adjusting(const Session& s, bool many) {
            Runtime::instance().setWaitStarting([&s, many](Form dialog) { adjust(s, many, std::move(dialog)); });
        }
        ~Adjusting() { Runtime::instance().setWaitStarting(nullptr); }
    };
    int status = 0;
    {
        const Adjusting adjusting(s, r.many);
        status = r.many ? pickMany(s, *lib, r) : pickOne(s, *lib, r);
    }
    // A choice that never reached the caller must not look like an answer.
    if (std::fflush(stdout) != 0 || std::ferror(stdout))
        s.fail(kExitUsage, "cannot write the choice to standard output");
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    Session session("qxpick", "qxpick many [OPTIONS] [ITEM...]\nqxpick one  [OPTIONS] [ITEM...]", "qt");
    declare(session);
    Request request;
    session.check([&request](Session& s) { request = readRequest(s); });
    return session.run(argc, argv, [&request](Session& s) { return pick(s, request); });
}
