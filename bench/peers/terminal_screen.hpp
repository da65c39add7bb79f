// A private tmux server whose panes all have one fixed size, driven through one control-mode client:
// commands and their replies go over a pipe, and the pane's output arrives as notifications the
// moment tmux reads it, so the screen is captured only when it may have changed.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "process.hpp"

namespace qxpeers {

class TerminalScreen {
public:
    // env is the environment of the server and so of every program in its pane; the server
    // listens at the path socket, which the caller removes.
    TerminalScreen(int columns, int rows, const std::vector<std::string>& env, const std::string& socket);
    ~TerminalScreen();
    TerminalScreen(const TerminalScreen&) = delete;
    TerminalScreen& operator=(const TerminalScreen&) = delete;

    // Runs a shell command in a new pane, which the other calls then act on.
    void start(const std::string& shellCommand);
    // Ends the pane's program, waits until it has gone, and closes the pane.
    void end();
    // The process in the pane (the shell command execs the program, so it is the program).
    pid_t program() const { return program_; }
    bool programRunning() const;
    // A key by tmux's name for it ("Down").
    void sendKey(const std::string& key);
    // The screen's lines; with attributes, each carries the escape sequences of its colours.
    std::vector<std::string> capture(bool attributes);

    // Waits until the pane writes something, at most timeoutMs; false when it wrote nothing.
    bool waitForOutput(double timeoutMs);
    // How many bytes the pane's programs have written to the terminal so far.
    std::size_t outputBytes() const { return outputBytes_; }

private:
    std::vector<std::string> command(const std::string& line);
    void endProgram();
    // Reads what tmux sent, at most timeoutMs; false when nothing came.
    bool readMore(double timeoutMs);
    // Takes the complete lines read so far: notifications are counted, reply lines kept.
    void takeLines();

    // The tmux server leaves its parent at once, so it is no Child; it is ended by its pid, even
    // when the constructor fails after starting it.
    struct Server {
        pid_t pid = -1;
        ~Server();
    };

    std::string socket_;
    Server server_;
    std::string pane_;  // tmux's id of the pane, "%N"
    pid_t program_ = -1;
    std::string size_;  // "COLUMNSxROWS"
    Child client_;
    int toClient_ = -1, fromClient_ = -1;
    std::string pending_;
    std::vector<std::string> reply_;
    std::string replyId_;
    bool inReply_ = false, ours_ = false, replyDone_ = false, replyFailed_ = false, sawOutput_ = false;
    std::size_t outputBytes_ = 0;
};

}  // namespace qxpeers
