#include "tty.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include <term.h>

#include "text.hpp"

#if defined(__SANITIZE_ADDRESS__)
#define QX_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QX_SANITIZED 1
#endif
#endif
#ifdef QX_SANITIZED
#include <sanitizer/common_interface_defs.h>
#endif

namespace qx::terminal {

namespace {

// What the signal handlers need to give the terminal back, kept where they can reach it
// without calling anything that is not safe in a signal handler.
int gFd = -1;
termios gSaved{};
termios gProgram{};  // the terminal's modes while the display has it
char gRestore[256] = {};
std::size_t gRestoreLength = 0;
char gResume[256] = {};  // what puts the screen and the modes back after a stop
std::size_t gResumeLength = 0;
volatile sig_atomic_t gTaken = 0;
volatile sig_atomic_t gStopped = 0;  // given back for a stop, to be taken again at SIGCONT
int gWakeRead = -1, gWakeWrite = -1;
volatile sig_atomic_t gResized = 0;

// Standard output and error, where they are this very terminal, would write over the forms, and
// whatever they wrote would go with the alternate screen when the terminal is given back: a
// stopped script's message, a transcript, a diagnostic. So while the terminal is taken they
// write to a file in memory instead, which is written out on the normal screen, in the order it
// was written, when the terminal is given back, whichever way that happens.
int gHeld = -1;              // the file in memory; -1 when there is none
int gStreams[2] = {-1, -1};  // the real standard output and error while they are held
constexpr int kStreamFds[2] = {STDOUT_FILENO, STDERR_FILENO};

// Whether fd is the controlling terminal, which /dev/tty stands for.
bool isTheTerminal(int fd) { return tcgetsid(fd) == getsid(0); }

// Two programs of the toolkit on one terminal take turns: the one that draws holds a lock on the
// terminal, and another waits for it before it reads the terminal's modes or draws, so that
// neither draws over the other and neither gives the terminal back under the other. The lock is
// on the terminal's own device file: /dev/tty is one file for every terminal, and a lock on it
// would make programs on different terminals wait for each other. -1 where the terminal's file
// cannot be found; the programs then do not take turns.
int gLock = -1;

void lockTerminal() {
    if (gLock < 0) return;
    while (flock(gLock, LOCK_EX) != 0 && errno == EINTR) {
    }
}

void unlockTerminal() {
    if (gLock >= 0) flock(gLock, LOCK_UN);
}

void closeLock() {
    if (gLock >= 0) ::close(gLock);
    gLock = -1;
}

// Ctrl+Z held off while the terminal changes hands. A stop between getting the turn and taking the
// terminal would stop the program with a turn that nothing gives back, so that every other program
// of ours on the terminal would wait for ever; one while the terminal is given back would have
// SIGCONT take it again under the shell. A stop that came meanwhile comes when the holder goes,
// with the terminal wholly taken or wholly given back.
class StopsHeld {
public:
    StopsHeld() = default;
    ~StopsHeld() { release(); }
    StopsHeld(const StopsHeld&) = delete;
    StopsHeld& operator=(const StopsHeld&) = delete;

    void hold() {
        if (holding_) return;
        sigset_t tstp;
        sigemptyset(&tstp);
        sigaddset(&tstp, SIGTSTP);
        sigprocmask(SIG_BLOCK, &tstp, &old_);
        holding_ = true;
    }
    void release() {
        if (!holding_) return;
        sigprocmask(SIG_SETMASK, &old_, nullptr);
        holding_ = false;
    }

private:
    sigset_t old_{};
    bool holding_ = false;
};

// Waits for the terminal's turn with stops let through, since a program may be stopped while it
// waits, then holds stops off and keeps the turn if it still has it: a stop that came in between
// found the terminal not taken and let go of the turn (onStop), and the turn is waited for again.
void takeTurn(StopsHeld& stops) {
    for (;;) {
        lockTerminal();
        stops.hold();
        if (gLock < 0 || flock(gLock, LOCK_EX | LOCK_NB) == 0 || (errno != EWOULDBLOCK && errno != EINTR)) return;
        stops.release();
    }
}

// Presses and releases of the buttons, and motion while a button is held (a drag of a scroll
// bar's thumb), reported in the SGR form; a terminal without SGR falls back to the X10 form by
// itself.
constexpr const char* kMouseOn = "\x1b[?1000h\x1b[?1002h\x1b[?1006h";
constexpr const char* kMouseOff = "\x1b[?1006l\x1b[?1002l\x1b[?1000l";

// The terminal's own sequences, from its terminfo entry; nullptr where it has none.
struct Capabilities {
    const char* moveTo = nullptr;  // cup
    const char* clear = nullptr;
    const char* plain = nullptr;  // sgr0: every attribute and colour off
    const char* bold = nullptr;
    const char* reverse = nullptr;
    const char* dim = nullptr;
    const char* underline = nullptr;
    const char* foreground = nullptr;  // setaf
    const char* defaultColours = nullptr;  // op
    const char* enterScreen = nullptr;  // smcup: the alternate screen
    const char* leaveScreen = nullptr;
    const char* hideCursor = nullptr;
    const char* showCursor = nullptr;
    // Whether writing the last cell of the screen scrolls it (automatic margins without the
    // wrap that waits for the next character), and whether the cursor may move in an attribute.
    bool lastCellScrolls = false;
    bool movesInAttributes = false;
};
Capabilities gCaps;

const char* capability(const char* name) {
    const char* s = tigetstr(name);
    return s && s != reinterpret_cast<const char*>(-1) && *s ? s : nullptr;
}

Capabilities readCapabilities() {
    Capabilities c;
    c.moveTo = capability("cup");
    c.clear = capability("clear");
    c.plain = capability("sgr0");
    c.bold = capability("bold");
    c.reverse = capability("rev");
    c.dim = capability("dim");
    c.underline = capability("smul");
    c.foreground = capability("setaf");
    c.defaultColours = capability("op");
    c.enterScreen = capability("smcup");
    c.leaveScreen = capability("rmcup");
    c.hideCursor = capability("civis");
    c.showCursor = capability("cnorm");
    c.lastCellScrolls = tigetflag("am") > 0 && tigetflag("xenl") <= 0;
    c.movesInAttributes = tigetflag("msgr") > 0;
    return c;
}

// Where tputs puts the bytes of a sequence, one at a time.
std::string* gSending = nullptr;

int sendByte(int c) {
    gSending->push_back(static_cast<char>(c));
    return c;
}

// A sequence of the terminal's as it is sent: the terminfo library works out the padding that some
// terminals' entries ask for, which would otherwise show as text.
std::string expanded(const char* s) {
    std::string out;
    if (!s) return out;
    gSending = &out;
    tputs(s, 1, sendByte);
    gSending = nullptr;
    return out;
}

bool same(const Cell& a, const Cell& b) {
    return a.ch == b.ch && a.attributes == b.attributes && a.colour == b.colour && a.tail == b.tail &&
           std::equal(std::begin(a.marks), std::end(a.marks), b.marks);
}

// The character modes of the display: characters one at a time and not echoed, Enter as the
// carriage return it is, output without newline translation; Ctrl+C still interrupts.
termios programModes(termios t) {
    t.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR);
    t.c_oflag &= ~static_cast<tcflag_t>(ONLCR);
    t.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL);
    t.c_lflag |= ISIG;
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    return t;
}

// The device number of the controlling terminal, as the process's status gives it, or 0. Read
// with neither C++'s streams nor C's scanf, which would bring pages of their libraries' code into
// memory for this one look (see CStream in the program start-up).
long terminalNumber() {
    char status[1024];
    const int fd = ::open("/proc/self/stat", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    const ssize_t n = ::read(fd, status, sizeof status);
    ::close(fd);
    if (n <= 0) return 0;
    // The fields after the command's name, which may hold spaces, begin after its ')': state,
    // parent, group, session, terminal.
    std::string_view fields(status, static_cast<std::size_t>(n));
    const std::size_t close = fields.rfind(')');
    if (close == std::string_view::npos) return 0;
    fields.remove_prefix(close + 1);
    auto nextField = [&fields] {
        const std::size_t start = std::min(fields.find_first_not_of(' '), fields.size());
        const std::size_t end = std::min(fields.find(' ', start), fields.size());
        const std::string_view field = fields.substr(start, end - start);
        fields.remove_prefix(end);
        return field;
    };
    for (int skipped = 0; skipped < 4; ++skipped) nextField();
    const std::string_view terminal = nextField();
    long number = 0;
    if (std::from_chars(terminal.data(), terminal.data() + terminal.size(), number).ec != std::errc()) return 0;
    return number;
}

// The device file of the controlling terminal (such as /dev/pts/3), found by the device number
// that the process's status gives, or empty.
std::string terminalFile() {
    const long number = terminalNumber();
    if (number == 0) return {};
    const auto major = static_cast<unsigned>((number >> 8) & 0xfff);
    const auto minor = static_cast<unsigned>((number & 0xff) | ((number >> 12) & 0xfff00));
    const dev_t device = makedev(major, minor);
    auto names = [device](const std::string& path) {
        struct stat st {};
        return ::stat(path.c_str(), &st) == 0 && S_ISCHR(st.st_mode) && st.st_rdev == device;
    };
    // Pseudo-terminals, by far the most usual, first; the numbers 136 to 143 are theirs.
    if (major >= 136 && major <= 143) {
        const std::string pts = "/dev/pts/" + std::to_string((major - 136) * 256 + minor);
        if (names(pts)) return pts;
    }
    for (const char* folder : {"/dev/pts", "/dev"}) {
        DIR* dir = opendir(folder);
        if (!dir) continue;
        std::string found;
        while (dirent* e = readdir(dir)) {
            const std::string path = std::string(folder) + "/" + e->d_name;
            if (e->d_name[0] != '.' && path != "/dev/tty" && names(path)) {
                found = path;
                break;
            }
        }
        closedir(dir);
        if (!found.empty()) return found;
    }
    return {};
}

void holdStreams() {
    if (gHeld < 0) return;
    for (int i = 0; i < 2; ++i) {
        if (gStreams[i] >= 0 || !isTheTerminal(kStreamFds[i])) continue;
        gStreams[i] = fcntl(kStreamFds[i], F_DUPFD_CLOEXEC, 3);
        if (gStreams[i] >= 0) dup2(gHeld, kStreamFds[i]);
    }
}

// Safe in a signal handler: the streams get their terminal back, and what was held is written
// there once, then dropped.
void releaseStreams() {
    int to = -1;
    for (int i = 0; i < 2; ++i) {
        if (gStreams[i] < 0) continue;
        dup2(gStreams[i], kStreamFds[i]);
        ::close(gStreams[i]);
        gStreams[i] = -1;
        to = kStreamFds[i];
    }
    if (to < 0) return;
    const off_t end = lseek(gHeld, 0, SEEK_CUR);
    char buf[4096];
    bool writing = true;
    for (off_t at = 0; writing && at < end;) {
        const ssize_t n = pread(gHeld, buf, sizeof buf, at);
        if (n <= 0) break;
        at += n;
        for (ssize_t done = 0; writing && done < n;) {
            const ssize_t w = ::write(to, buf + done, static_cast<std::size_t>(n - done));
            if (w > 0) done += w;
            // A terminal that went away takes nothing more.
            else if (w == 0 || errno != EINTR) writing = false;
        }
    }
    if (ftruncate(gHeld, 0) == 0) lseek(gHeld, 0, SEEK_SET);
}

constexpr int kFatalSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
struct sigaction gOldActions[sizeof kFatalSignals / sizeof kFatalSignals[0]];
struct sigaction gOldWinch;

void writeAll(const char* bytes, std::size_t length) {
    while (length > 0) {
        const ssize_t w = ::write(gFd, bytes, length);
        if (w > 0) {
            bytes += w;
            length -= static_cast<std::size_t>(w);
        } else if (w == 0 || errno != EINTR) {
            // A terminal that went away takes nothing more.
            return;
        }
    }
}

// Mouse reports off, attributes and cursor back, the main screen back, the saved modes back, and
// then what the streams wrote meanwhile; the terminal is then another program's turn.
void restoreNow() {
    if (gTaken) {
        gTaken = 0;
        if (!gStopped) {
            writeAll(gRestore, gRestoreLength);
            tcsetattr(gFd, TCSANOW, &gSaved);
        }
        gStopped = 0;
    }
    releaseStreams();
    unlockTerminal();
}

void onFatalSignal(int sig) {
    restoreNow();
    // The handler was installed for one delivery only: the signal now does what it always does.
    raise(sig);
}

// The write fails once the pipe is full (the loop has not come round to drain it), and the code
// that the signal interrupted may be about to read errno, so the handler leaves it as it was.
void onWinch(int) {
    const int savedErrno = errno;
    gResized = 1;
    const char b = 'w';
    ssize_t ignored = ::write(gWakeWrite, &b, 1);
    (void)ignored;
    errno = savedErrno;
}

void atExit() { restoreNow(); }

struct sigaction gOldStop, gOldContinue;
void onStop(int);

void catchStop() {
    struct sigaction stop {};
    stop.sa_handler = onStop;
    sigemptyset(&stop.sa_mask);
    stop.sa_flags = SA_RESTART;
    sigaction(SIGTSTP, &stop, nullptr);
}

// Ctrl+Z: the terminal goes back to the shell, mouse reporting and the other modes with the
// screen, since clicks in the shell would otherwise type the reports; the shell may start another
// program meanwhile, so the turn goes with it. Then the process stops, as it would have.
void onStop(int) {
    const int saved = errno;
    if (gTaken && !gStopped) {
        writeAll(gRestore, gRestoreLength);
        tcsetattr(gFd, TCSADRAIN, &gSaved);
        unlockTerminal();
        gStopped = 1;
    } else if (!gTaken) {
        // A turn had only just come (takeTurn), or none is held and this does nothing.
        unlockTerminal();
    }
    struct sigaction stop {};
    stop.sa_handler = SIG_DFL;
    sigemptyset(&stop.sa_mask);
    sigaction(SIGTSTP, &stop, nullptr);
    sigset_t tstp;
    sigemptyset(&tstp);
    sigaddset(&tstp, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &tstp, nullptr);
    raise(SIGTSTP);
    // Here after SIGCONT, whose handler has run by now.
    catchStop();
    errno = saved;
}

// Back from a stop (or continued by anyone): the terminal is taken again, when its turn comes,
// and the forms are drawn again in full, at the size the terminal has now.
void onContinue(int) {
    const int saved = errno;
    if (gTaken) {
        if (gStopped) {
            lockTerminal();
            // What the shell has set meanwhile is what the terminal goes back to at the end.
            tcgetattr(gFd, &gSaved);
            gStopped = 0;
        }
        tcsetattr(gFd, TCSADRAIN, &gProgram);
        writeAll(gResume, gResumeLength);
        gResized = 1;
        const char b = 'c';
        ssize_t ignored = ::write(gWakeWrite, &b, 1);
        (void)ignored;
    }
    errno = saved;
}

template <std::size_t N>
void append(char (&to)[N], std::size_t& length, std::string_view s) {
    if (length + s.size() >= N) return;
    std::memcpy(to + length, s.data(), s.size());
    length += s.size();
}

// The keys whose sequences terminfo tells, by capability: the Linux console's F1 to F5 and its
// back tab, for one, are no xterm sequences.
KeyTable terminalKeys() {
    struct Capability {
        const char* name;
        const char* key;
        bool shift;
    };
    static const Capability kCapabilities[] = {
        {"kf1", "VK_F1", false},   {"kf2", "VK_F2", false},     {"kf3", "VK_F3", false},     {"kf4", "VK_F4", false},
        {"kf5", "VK_F5", false},   {"kf6", "VK_F6", false},     {"kf7", "VK_F7", false},     {"kf8", "VK_F8", false},
        {"kf9", "VK_F9", false},   {"kf10", "VK_F10", false},   {"kf11", "VK_F11", false},   {"kf12", "VK_F12", false},
        {"khome", "VK_HOME", false}, {"kend", "VK_END", false}, {"kich1", "VK_INSERT", false},
        {"kdch1", "VK_DELETE", false}, {"kpp", "VK_PRIOR", false}, {"knp", "VK_NEXT", false},
        {"kcuu1", "VK_UP", false}, {"kcud1", "VK_DOWN", false}, {"kcub1", "VK_LEFT", false},
        {"kcuf1", "VK_RIGHT", false}, {"kcbt", "VK_TAB", true},
    };
    KeyTable table;
    for (const Capability& c : kCapabilities) {
        const char* bytes = capability(c.name);
        // Only sequences: a key that sends one plain byte is read as that byte.
        if (!bytes || bytes[0] != '\x1b' || !bytes[1]) continue;
        Modifiers m;
        m.shift = c.shift;
        table.push_back({bytes, c.key, m});
    }
    return table;
}

}  // namespace

std::int64_t Tty::nowMillis() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

bool Tty::open(std::string& error) {
    const char* term = std::getenv("TERM");
    if (!term || !*term) {
        error = "TERM is not set";
        return false;
    }
    if (std::strcmp(term, "dumb") == 0) {
        error = "TERM is dumb";
        return false;
    }
    fd_ = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd_ < 0) {
        error = std::string("/dev/tty cannot be opened: ") + std::strerror(errno);
        return false;
    }
    int found = 0;
    if (setupterm(term, fd_, &found) != 0) {
        error = std::string("the terminal type ") + term + " is unknown";
        ::close(fd_);
        fd_ = -1;
        return false;
    }
    if (const std::string file = terminalFile(); !file.empty())
        gLock = ::open(file.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
    // Stopping gives the terminal back, mouse reporting and the other modes with it, and going on
    // takes it again. These handlers come first, so that a stop while this waits for its turn gives
    // the turn up. A stop that the program was started to ignore stays ignored.
    sigaction(SIGTSTP, nullptr, &gOldStop);
    if (gOldStop.sa_handler != SIG_IGN) catchStop();
    struct sigaction resume {};
    resume.sa_handler = onContinue;
    sigemptyset(&resume.sa_mask);
    resume.sa_flags = SA_RESTART;
    sigaction(SIGCONT, &resume, &gOldContinue);
    // The modes read below are the shell's only while no other program of ours has the terminal.
    // Stops wait until the opening has given the terminal back.
    StopsHeld stops;
    takeTurn(stops);
    // The program's own character handling is left alone; only the classification of
    // characters follows the user's locale, which says whether the terminal speaks UTF-8.
    std::setlocale(LC_CTYPE, "");
    unicode_ = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;

    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0) {
        error = "no pipe for the resize signal";
        sigaction(SIGTSTP, &gOldStop, nullptr);
        sigaction(SIGCONT, &gOldContinue, nullptr);
        closeLock();
        del_curterm(cur_term);
        ::close(fd_);
        fd_ = -1;
        return false;
    }
    gWakeRead = pipeFds[0];
    gWakeWrite = pipeFds[1];

    tcgetattr(fd_, &gSaved);
    gFd = fd_;
    // Where no file in memory can be made, the streams are not held and write where they are.
    gHeld = memfd_create("qx-held-output", MFD_CLOEXEC);
    struct sigaction winch {};
    winch.sa_handler = onWinch;
    sigemptyset(&winch.sa_mask);
    winch.sa_flags = SA_RESTART;
    sigaction(SIGWINCH, &winch, &gOldWinch);

    gCaps = readCapabilities();
    keys_ = terminalKeys();
    // NO_COLOR, set to anything, asks every program for its look without colours; focus and
    // state still show, since they are drawn in bold, reverse, dim and underline.
    const char* noColour = std::getenv("NO_COLOR");
    colours_ = tigetnum("colors") >= 8 && gCaps.foreground && gCaps.defaultColours && !(noColour && *noColour);

    gRestoreLength = 0;
    append(gRestore, gRestoreLength, kMouseOff);
    append(gRestore, gRestoreLength, expanded(gCaps.plain));
    append(gRestore, gRestoreLength, expanded(gCaps.showCursor));
    append(gRestore, gRestoreLength, expanded(gCaps.leaveScreen));
    gResumeLength = 0;
    append(gResume, gResumeLength, expanded(gCaps.enterScreen));
    append(gResume, gResumeLength, expanded(gCaps.hideCursor));
    append(gResume, gResumeLength, kMouseOn);
    // The terminal stays the shell's until a form is shown, which also lets the other programs
    // have their turns.
    unlockTerminal();
    static bool atExitSet = false;
    if (!atExitSet) {
        std::atexit(atExit);
#ifdef QX_SANITIZED
        // A sanitizer that finds a fault reports it and leaves by _exit, past the atexit handlers.
        __sanitizer_set_death_callback(restoreNow);
#endif
        atExitSet = true;
    }
    for (std::size_t i = 0; i < sizeof kFatalSignals / sizeof kFatalSignals[0]; ++i) {
        sigaction(kFatalSignals[i], nullptr, &gOldActions[i]);
        // A signal the program was started to ignore stays ignored, as under nohup.
        if (gOldActions[i].sa_handler == SIG_IGN) continue;
        struct sigaction fatal {};
        fatal.sa_handler = onFatalSignal;
        sigemptyset(&fatal.sa_mask);
        fatal.sa_flags = SA_RESETHAND | SA_NODEFER;
        sigaction(kFatalSignals[i], &fatal, nullptr);
    }
    readSize();
    gResized = 0;
    return true;
}

bool Tty::taken() const { return gTaken != 0; }

void Tty::take() {
    if (fd_ < 0 || gTaken) return;
    // What the program wrote before belongs above the forms, on the normal screen.
    std::fflush(stdout);
    std::fflush(stderr);
    // Another program of ours may have the terminal: this one waits for its turn, silently,
    // since anything written now would land on the other one's forms. A stop waits until the
    // terminal is taken.
    StopsHeld stops;
    takeTurn(stops);
    tcgetattr(fd_, &gSaved);
    holdStreams();
    gTaken = 1;
    gProgram = programModes(gSaved);
    tcsetattr(fd_, TCSADRAIN, &gProgram);
    writeAll(kMouseOn, std::strlen(kMouseOn));
    sequence(gCaps.enterScreen);
    sequence(gCaps.hideCursor);
    readSize();
    redraw();
    show();
}

void Tty::give() {
    if (fd_ < 0 || !gTaken) return;
    StopsHeld stops;
    stops.hold();
    // The cursor goes to the last line, below the forms on a terminal without an alternate screen.
    moveTo(0, rows_ - 1);
    setLook(0, kDefaultColour);
    sequence(gCaps.showCursor);
    sequence(gCaps.leaveScreen);
    show();
    atCol_ = atRow_ = -1;
    writeAll(kMouseOff, std::strlen(kMouseOff));
    tcsetattr(fd_, TCSANOW, &gSaved);
    gTaken = 0;
    // What stdio still buffers was written while the terminal was taken: it goes with the rest.
    std::fflush(stdout);
    std::fflush(stderr);
    releaseStreams();
    unlockTerminal();
}

void Tty::close() {
    if (fd_ < 0) return;
    give();
    for (std::size_t i = 0; i < sizeof kFatalSignals / sizeof kFatalSignals[0]; ++i)
        sigaction(kFatalSignals[i], &gOldActions[i], nullptr);
    sigaction(SIGWINCH, &gOldWinch, nullptr);
    sigaction(SIGTSTP, &gOldStop, nullptr);
    sigaction(SIGCONT, &gOldContinue, nullptr);
    keys_.clear();
    shown_.clear();
    cols_ = rows_ = 0;
    gCaps = {};
    del_curterm(cur_term);
    ::close(gWakeRead);
    ::close(gWakeWrite);
    gWakeRead = gWakeWrite = -1;
    if (gHeld >= 0) ::close(gHeld);
    gHeld = -1;
    closeLock();
    ::close(fd_);
    fd_ = gFd = -1;
}

void Tty::readSize() {
    const int cols = cols_, rows = rows_;
    winsize ws{};
    if (ioctl(fd_, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
        cols_ = ws.ws_col;
        rows_ = ws.ws_row;
    } else {
        cols_ = tigetnum("cols") > 0 ? tigetnum("cols") : 80;
        rows_ = tigetnum("lines") > 0 ? tigetnum("lines") : 24;
    }
    // What the terminal shows at another size is not known; redraw() clears it.
    if (cols_ != cols || rows_ != rows) {
        shown_.assign(static_cast<std::size_t>(cols_) * static_cast<std::size_t>(rows_), Cell{});
        shown_.shrink_to_fit();
    }
}

void Tty::redraw() {
    setLook(0, kDefaultColour);
    sequence(gCaps.clear);
    atCol_ = atRow_ = 0;
    // A cleared cell is a blank without attributes: only the others are sent again.
    const Cell blank;
    for (int y = 0; y < rows_; ++y)
        for (int x = 0; x < cols_; ++x) {
            const Cell& c = shown_[static_cast<std::size_t>(y * cols_ + x)];
            if (!c.tail && !same(c, blank)) send(x, y, c);
        }
}

bool Tty::takeResize() {
    if (!gResized) return false;
    gResized = 0;
    char drain[64];
    while (::read(gWakeRead, drain, sizeof drain) > 0) {
    }
    readSize();
    redraw();
    return true;
}

void Tty::wait(int timeoutMs) {
    if (gResized) return;
    pollfd fds[2] = {{fd_, POLLIN, 0}, {gWakeRead, POLLIN, 0}};
    poll(fds, 2, timeoutMs);
}

std::string Tty::read() {
    std::string out;
    char buf[4096];
    for (;;) {
        pollfd p{fd_, POLLIN, 0};
        if (poll(&p, 1, 0) <= 0) break;
        if (!(p.revents & POLLIN)) {
            lost_ = (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
            break;
        }
        const ssize_t n = ::read(fd_, buf, sizeof buf);
        if (n <= 0) {
            // A terminal that is gone reads as the end of input, or as an error, at once and for
            // ever after; waiting on it again would only spin.
            lost_ = n == 0 || (errno != EINTR && errno != EAGAIN);
            break;
        }
        out.append(buf, static_cast<std::size_t>(n));
    }
    return out;
}

void Tty::sequence(const char* s) { out_ += expanded(s); }

void Tty::moveTo(int col, int row) {
    if (col == atCol_ && row == atRow_) return;
    // A terminal that cannot move in an attribute would carry it along, so it is turned off.
    if (!gCaps.movesInAttributes) setLook(0, kDefaultColour);
    if (gCaps.moveTo) sequence(tiparm(gCaps.moveTo, row, col));
    atCol_ = col;
    atRow_ = row;
}

void Tty::setLook(unsigned attributes, int colour) {
    if (attributes == look_ && colour == lookColour_) return;
    // All off, then what the cell has: one sequence each, the same on every terminal.
    if (look_ != 0 || lookColour_ != kDefaultColour) sequence(gCaps.plain);
    if (lookColour_ != kDefaultColour) sequence(gCaps.defaultColours);
    if (attributes & kBold) sequence(gCaps.bold);
    if (attributes & kReverse) sequence(gCaps.reverse);
    if (attributes & kDim) sequence(gCaps.dim);
    if (attributes & kUnderline) sequence(gCaps.underline);
    if (colour != kDefaultColour) {
        // The terminal's numbers for the display's colours.
        const int number = colour == kGreen ? 2 : colour == kRed ? 1 : 4;
        sequence(tiparm(gCaps.foreground, number));
    }
    look_ = attributes;
    lookColour_ = colour;
}

void Tty::put(int col, int row, char32_t c, const char32_t* marks, std::size_t markCount, unsigned attributes,
              int colour) {
    if (col < 0 || row < 0 || col >= cols_ || row >= rows_) return;
    // Where the terminal is not UTF-8 the marks cannot show on the stand-in character.
    if (!unicode_ && c >= 0x80) c = U'?';
    Cell want(c, attributes, colours_ ? colour : kDefaultColour, false);
    for (std::size_t i = 0, n = 0; unicode_ && i < markCount && marks[i] != 0 && n < kMarksPerCell; ++i)
        want.marks[n++] = marks[i];
    const std::size_t at = static_cast<std::size_t>(row * cols_ + col);
    if (same(shown_[at], want)) return;
    if (gCaps.lastCellScrolls && row == rows_ - 1 && col == cols_ - 1) return;
    shown_[at] = want;
    // The second cell of a wide character is its, and no other character shows there.
    if (std::max(1, charWidth(want.ch)) == 2 && col + 1 < cols_) shown_[at + 1] = Cell{U' ', 0, 0, true};
    send(col, row, want);
}

void Tty::send(int col, int row, const Cell& c) {
    moveTo(col, row);
    setLook(c.attributes, c.colour);
    out_ += encodeUtf8(c.ch);
    for (char32_t m : c.marks)
        if (m != 0) out_ += encodeUtf8(m);
    atCol_ = col + std::max(1, charWidth(c.ch));
    // At the right edge the cursor waits to wrap, or has wrapped, which terminals do differently.
    if (atCol_ >= cols_) atCol_ = atRow_ = -1;
}

void Tty::show() {
    writeAll(out_.data(), out_.size());
    out_.clear();
}

}  // namespace qx::terminal
