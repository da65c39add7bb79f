#include "terminal_screen.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace qxpeers {

namespace {

constexpr const char* kTarget = "peers";

// The bytes of one %output notification: tmux writes each byte below a space, and the backslash,
// as a backslash and three octal digits.
std::size_t decodedLength(const std::string& data) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < data.size(); ++n) {
        const bool octal = data[i] == '\\' && i + 3 < data.size() && data[i + 1] >= '0' && data[i + 1] <= '7';
        i += octal ? 4 : 1;
    }
    return n;
}

std::string quoted(const std::string& s) {
    if (s.find('\'') != std::string::npos) throw std::runtime_error("a pane command cannot hold a quote: " + s);
    return "'" + s + "'";
}

// Whether a process that is not our child has gone (or is a zombie its parent has yet to reap).
bool gone(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return true;
    const std::size_t paren = line.rfind(')');
    return paren != std::string::npos && paren + 2 < line.size() && line[paren + 2] == 'Z';
}

}  // namespace

TerminalScreen::TerminalScreen(int columns, int rows, const std::vector<std::string>& env, const std::string& socket)
    : socket_(socket),
      size_(std::to_string(columns) + "x" + std::to_string(rows)) {
    const std::vector<std::string> tmux = {"tmux", "-S", socket_, "-f", "/dev/null"};
    std::vector<std::string> start = tmux;
    // New windows take the session's size, since the control client has none of its own (tmux
    // 3.3 crashes on new-window under window-size manual, so start() checks the size instead). A
    // program that ends leaves its pane until the benchmark has looked at it; no status line, so
    // that the pane is the whole window.
    const std::vector<std::string> session = {
        "new-session", "-d", "-s", kTarget, "-x", std::to_string(columns), "-y", std::to_string(rows),
        ";", "set", "-g", "remain-on-exit", "on", ";", "set", "-g", "status", "off",
        ";", "set", "-g", "default-shell", "/bin/sh"};
    start.insert(start.end(), session.begin(), session.end());
    for (const char* word : {";", "display-message", "-p", "#{pid}"}) start.push_back(word);
    const std::string pid = outputOf(start, env);
    server_.pid = static_cast<pid_t>(std::atol(pid.c_str()));
    if (server_.pid <= 0) throw std::runtime_error("tmux could not start its server");

    int in[2], out[2];
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("cannot make pipes for tmux");
    std::vector<std::string> attach = tmux;
    for (const char* word : {"-C", "attach", "-t", kTarget}) attach.push_back(word);
    client_ = Child(attach, env, Streams{in[0], out[1], -1});
    close(in[0]);
    close(out[1]);
    toClient_ = in[1];
    fromClient_ = out[0];
    signal(SIGPIPE, SIG_IGN);
    // The reply to the first command also tells that the client is attached.
    command("refresh-client");
}

TerminalScreen::Server::~Server() {
    // Not through tmux's socket, which someone may have removed, nor through the control client,
    // which a stop signal makes unusable: the server ends its panes' programs as it goes.
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    for (int i = 0; i < 200 && !gone(pid); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (!gone(pid)) kill(pid, SIGKILL);
}

TerminalScreen::~TerminalScreen() {
    endProgram();
    if (toClient_ >= 0) close(toClient_);
    if (fromClient_ >= 0) close(fromClient_);
    client_.stop();
}

void TerminalScreen::start(const std::string& shellCommand) {
    // A new window for every program: a pane used again after its program ended can crash tmux
    // 3.3 while it still sends the old program's output to a control client.
    const std::vector<std::string> reply = command("new-window -P -F '#{pane_id} #{pane_pid} #{pane_width}x#{pane_height}' -t " +
                                                   std::string(kTarget) + ": " + quoted(shellCommand));
    std::istringstream fields(reply.empty() ? std::string() : reply.front());
    std::string size;
    if (!(fields >> pane_ >> program_ >> size)) throw std::runtime_error("tmux made no window");
    if (size != size_) throw std::runtime_error("tmux made a pane of " + size + ", not " + size_);
}

void TerminalScreen::endProgram() {
    // The program in the pane is not our child: make sure it has gone before the next one starts,
    // so that a slow peer still at work does not weigh on the next run, and before the server
    // goes, which would leave it to whoever adopts it.
    if (program_ > 0 && !gone(program_)) {
        kill(program_, SIGTERM);
        for (int i = 0; i < 200 && !gone(program_); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (!gone(program_)) kill(program_, SIGKILL);
        while (!gone(program_)) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    program_ = -1;
}

void TerminalScreen::end() {
    if (pane_.empty()) return;
    endProgram();
    command("kill-window -t " + pane_);
    pane_.clear();
}

bool TerminalScreen::programRunning() const { return program_ > 0 && !gone(program_); }

void TerminalScreen::sendKey(const std::string& key) { command("send-keys -t " + pane_ + " " + key); }

std::vector<std::string> TerminalScreen::capture(bool attributes) {
    return command(std::string("capture-pane -p") + (attributes ? " -e" : "") + " -t " + pane_);
}

bool TerminalScreen::waitForOutput(double timeoutMs) {
    const Clock::time_point start = Clock::now();
    while (!sawOutput_) {
        const double left = timeoutMs - msSince(start);
        if (left <= 0) break;
        readMore(left);
    }
    const bool saw = sawOutput_;
    sawOutput_ = false;
    return saw;
}

std::vector<std::string> TerminalScreen::command(const std::string& line) {
    const std::string text = line + "\n";
    if (write(toClient_, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
        throw std::runtime_error("tmux's control client is gone");
    }
    reply_.clear();
    replyDone_ = replyFailed_ = false;
    const Clock::time_point start = Clock::now();
    while (!replyDone_) {
        if (msSince(start) > 10000) throw std::runtime_error("tmux did not answer: " + line);
        readMore(1000);
    }
    if (replyFailed_) {
        throw std::runtime_error("tmux refused \"" + line + "\": " + (reply_.empty() ? "" : reply_.front()));
    }
    return std::move(reply_);
}

bool TerminalScreen::readMore(double timeoutMs) {
    throwIfStopped();
    pollfd fd{fromClient_, POLLIN, 0};
    const int ready = poll(&fd, 1, timeoutMs < 1 ? 1 : static_cast<int>(std::min(timeoutMs, 1000.0)));
    if (ready <= 0) return false;
    char buffer[65536];
    const ssize_t n = read(fromClient_, buffer, sizeof buffer);
    if (n == 0) throw std::runtime_error("tmux's control client ended");
    if (n < 0) return false;
    pending_.append(buffer, static_cast<std::size_t>(n));
    takeLines();
    return true;
}

void TerminalScreen::takeLines() {
    std::size_t from = 0;
    for (std::size_t end; (end = pending_.find('\n', from)) != std::string::npos; from = end + 1) {
        const std::string line = pending_.substr(from, end - from);
        if (inReply_) {
            // A reply ends with %end or %error and the same time, number and flags as its %begin.
            if (line == "%end " + replyId_ || line == "%error " + replyId_) {
                inReply_ = false;
                if (ours_) {
                    replyDone_ = true;
                    replyFailed_ = line[1] == 'e' && line[2] == 'r';
                }
            } else if (ours_) {
                reply_.push_back(line);
            }
        } else if (line.rfind("%begin ", 0) == 0) {
            inReply_ = true;
            replyId_ = line.substr(7);
            // The last field is 1 for a command this client sent, 0 for tmux's own (the attach).
            ours_ = replyId_.size() > 1 && replyId_.back() == '1';
        } else if (line.rfind("%output ", 0) == 0) {
            const std::size_t data = line.find(' ', 8);
            if (data != std::string::npos) outputBytes_ += decodedLength(line.substr(data + 1));
            sawOutput_ = true;
        } else if (line.rfind("%exit", 0) == 0) {
            throw std::runtime_error("tmux's control client was told to exit (" + line + ")");
        }
    }
    pending_.erase(0, from);
}

}  // namespace qxpeers
