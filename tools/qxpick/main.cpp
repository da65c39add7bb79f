// qxpick: the toolkit's two dialogs for shell scripts. The items come from the arguments or from
// standard input; the user's choice goes to standard output and the answer is the exit status.
// The dialogs are reached only through the library's launchers, as any application reaches them.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "duopick/captions.hpp"
#include "items.hpp"
#include "qx/program.hpp"
#include "qx/qx_utils.hpp"
#include "solopick/captions.hpp"

namespace {

using namespace qx;
using script::kExitCannotOpen;
using script::kExitUsage;
using program::Session;

constexpr int kExitCancelled = 1;
constexpr std::size_t kMaxListItems = kSmallIntMax;

// Options of one command only, refused with the other.
const std::vector<std::string> kManyOnly{"--available-title", "--selected-title", "--selected", "--selected-from"};
const std::vector<std::string> kOneOnly{"--list-title"};

void declare(Session& session) {
    session.transcriptTo(stderr)
        .argument("many", "the two-list dialog: prints the Selected list after OK, one item a line")
        .argument("one", "the one-list dialog: prints the chosen item after OK")
        .argument("ITEM...", "the items to offer; without any, the lines of standard input")
        .option({"--null", "", "items on standard input and results end with a NUL byte, not a newline", "-0"})
        .option({"--title", "TEXT", "the dialog's window title"})
        .option({"--available-title", "TEXT", "many: the caption above the Available list"})
        .option({"--selected-title", "TEXT", "many: the caption above the Selected list"})
        .option({"--selected", "ITEM", "many: start with ITEM in the Selected list (may be repeated)"})
        .option({"--selected-from", "FILE", "many: start with the items of FILE in the Selected list"})
        .option({"--list-title", "TEXT", "one: the caption above the list"})
        .note("Any title option shows the dialog with the titles given and the design's text for the\n"
              "others. With --selected-from and --null, FILE holds NUL-ended items too.\n"
              "\n"
              "Exit status: 0 OK; 1 Cancel or the window closed; 2 a usage error, a script that\n"
              "cannot go on, no display, or a choice that cannot be written; 3 the toolkit's\n"
              "modules cannot be opened; 4 the connection to the display was lost.\n"
              "\n"
              "Example: choice=$(ls | qxpick one --title \"Open which file?\") || exit 1");
}

// The list would be more than the dialogs' lists can hold: refused before any dialog opens.
void checkSize(Session& s, const listArray& items, const char* which) {
    if (items.size() > kSmallIntMax)
        s.fail(kExitUsage, std::to_string(items.size()) + " items for the " + which + ": a list holds at most 32,767");
}

// The exit status of a launcher's FALSE: a cancel, unless the dialog could not be opened at all.
int notAccepted(Session& s, const QxUtils& lib) {
    const DialogOutcome& outcome = lib.lastDialogOutcome();
    if (outcome.ending == DialogOutcome::NotOpened) s.fail(kExitCannotOpen, "cannot open the dialog: " + outcome.why);
    return kExitCancelled;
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

int pickMany(Session& s, QxUtils& lib, listArray available, char separator) {
    listArray selected = selectedAtStart(s, separator);
    checkSize(s, available, "Available list");
    checkSize(s, selected, "Selected list");
    const bool titled = s.given("--title") || s.given("--available-title") || s.given("--selected-title");
    const bool accepted =
        titled ? lib.qx_selectTitledItems(s.value("--title").value_or(duopick::kDesignTitle), available,
                                          s.value("--available-title").value_or(duopick::kAvailableCaption),
                                          selected, s.value("--selected-title").value_or(duopick::kSelectedCaption))
               : lib.qx_selectItems(available, selected);
    if (!accepted) return notAccepted(s, lib);
    qxpick::writeItems(stdout, selected, separator);
    return 0;
}

int pickOne(Session& s, QxUtils& lib, const listArray& items, char separator) {
    checkSize(s, items, "list");
    String choice;
    const bool titled = s.given("--title") || s.given("--list-title");
    const bool accepted =
        titled ? lib.qx_selectTitledItem(s.value("--title").value_or(solopick::kDesignTitle), items,
                                         s.value("--list-title").value_or(solopick::kSelectionsCaption), choice)
               : lib.qx_selectItem(items, choice);
    if (!accepted) return notAccepted(s, lib);
    // An accepted dialog with no current item gives the launcher's blank answer: an empty line.
    qxpick::writeItems(stdout, listArray{choice}, separator);
    return 0;
}

int pick(Session& s) {
    // The command and then the items, which the list is filled from.
    std::vector<String> given = s.takeArguments();
    if (given.empty()) s.fail(kExitUsage, "say which dialog: qxpick many or qxpick one (qxpick --help tells more)");
    const std::string command = std::move(given.front());
    given.erase(given.begin());
    if (command != "many" && command != "one")
        s.fail(kExitUsage, "no dialog called '" + command + "': say qxpick many or qxpick one");
    const bool many = command == "many";
    for (const std::string& option : many ? kOneOnly : kManyOnly)
        if (s.given(option)) s.fail(kExitUsage, option + " belongs to qxpick " + (many ? "one" : "many"));

    const char separator = s.given("--null") ? '\0' : '\n';
    if (given.empty()) readInto(s, STDIN_FILENO, "standard input", many ? "Available list" : "list", separator, given);
    const listArray items(std::move(given));

    Library<QxUtils> lib;
    if (OpenResult r = lib.open(kQxUtilsPath); !r)
        s.fail(kExitCannotOpen, "cannot open the toolkit's library " + std::string(kQxUtilsPath) + ": " + r.why);
    const int status = many ? pickMany(s, *lib, items, separator) : pickOne(s, *lib, items, separator);
    // A choice that never reached the caller must not look like an answer.
    if (std::fflush(stdout) != 0 || std::ferror(stdout))
        s.fail(kExitUsage, "cannot write the choice to standard output");
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    Session session("qxpick", "qxpick many [OPTIONS] [ITEM...]\nqxpick one  [OPTIONS] [ITEM...]", "qt");
    declare(session);
    return session.run(argc, argv, pick);
}
