// Child processes of the peer benchmark: started without a shell, so that nothing stands between
// the clock and the program, and always ended, so that no run leaves a process behind.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace qxpeers {

using Clock = std::chrono::steady_clock;

inline double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The standard streams a child gets: its own end of a pipe, or /dev/null where none is given.
struct Streams {
    int in = -1, out = -1, err = -1;
};

class Child {
public:
    Child() = default;
    // Starts argv[0] (looked up in PATH) with exactly the environment env.
    Child(const std::vector<std::string>& argv, const std::vector<std::string>& env, Streams streams = {});
    Child(Child&& other) noexcept;
    Child& operator=(Child&& other) noexcept;
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    ~Child() { stop(); }

    pid_t pid() const { return pid_; }
    bool running();
    // Waits for it to end by itself and gives its exit status (-1 for a signal).
    int wait();
    // SIGTERM, then SIGKILL if it has not gone within two seconds; reaps it either way.
    void stop();

private:
    pid_t pid_ = -1;
};

// What a program prints on standard output before it ends; blank when it cannot be started.
std::string outputOf(const std::vector<std::string>& argv, const std::vector<std::string>& env);

// SIGINT, SIGTERM and SIGHUP make the next throwIfStopped throw, which every wait of the benchmark
// calls at least every second: the exception unwinds through the destructors that end what the
// benchmark started.
void installStopSignals();
void throwIfStopped();

// The peak resident set of a live process in bytes (VmHWM in /proc), 0 when it cannot be read.
long peakRss(pid_t pid);

// The environment every measured program gets: the same for peers and ours, nothing inherited but
// PATH, so that no setting of the machine favours one of them.
std::vector<std::string> baseEnvironment(const std::string& home);

// A program's arguments as a file of NUL-terminated strings, and the helper mode that runs one:
// a tmux pane takes a command line, and a line of 32,767 arguments would cost the shell more to
// split than some peers need to start.
void writeArguments(const std::string& path, const std::vector<std::string>& argv);
[[noreturn]] void execArguments(const char* path);

}  // namespace qxpeers
