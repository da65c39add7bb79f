#include "process.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace qxpeers {

namespace {

std::vector<char*> pointers(const std::vector<std::string>& strings) {
    std::vector<char*> out;
    for (const std::string& s : strings) out.push_back(const_cast<char*>(s.c_str()));
    out.push_back(nullptr);
    return out;
}

bool reaped(pid_t pid, int flags, int* status = nullptr) {
    int ignored = 0;
    pid_t r;
    do r = waitpid(pid, status ? status : &ignored, flags);
    while (r < 0 && errno == EINTR);
    return r == pid || (r < 0 && errno == ECHILD);
}

volatile sig_atomic_t stopSignal = 0;

void noteStop(int signal) { stopSignal = signal; }

}  // namespace

void installStopSignals() {
    struct sigaction action {};
    action.sa_handler = noteStop;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
}

void throwIfStopped() {
    if (stopSignal != 0) throw std::runtime_error(std::string("stopped by ") + strsignal(stopSignal));
}

Child::Child(const std::vector<std::string>& argv, const std::vector<std::string>& env, Streams streams) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const int fds[3] = {streams.in, streams.out, streams.err};
    for (int target = 0; target < 3; ++target) {
        if (fds[target] >= 0) {
            posix_spawn_file_actions_adddup2(&actions, fds[target], target);
        } else {
            posix_spawn_file_actions_addopen(&actions, target, "/dev/null", target == 0 ? O_RDONLY : O_WRONLY, 0);
        }
    }
    // Its own process group, so that stopping it reaches whatever it starts in turn.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    std::vector<char*> args = pointers(argv), envp = pointers(env);
    const int error = posix_spawnp(&pid_, args[0], &actions, &attributes, args.data(), envp.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        pid_ = -1;
        throw std::runtime_error("cannot start " + argv[0] + ": " + std::strerror(error));
    }
}

Child::Child(Child&& other) noexcept : pid_(other.pid_) { other.pid_ = -1; }

Child& Child::operator=(Child&& other) noexcept {
    if (this != &other) {
        stop();
        pid_ = other.pid_;
        other.pid_ = -1;
    }
    return *this;
}

bool Child::running() {
    if (pid_ < 0) return false;
    if (reaped(pid_, WNOHANG)) pid_ = -1;
    return pid_ >= 0;
}

int Child::wait() {
    if (pid_ < 0) return -1;
    int status = 0;
    reaped(pid_, 0, &status);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void Child::stop() {
    if (pid_ < 0) return;
    kill(-pid_, SIGTERM);
    for (int i = 0; i < 200; ++i) {
        if (reaped(pid_, WNOHANG)) {
            pid_ = -1;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(-pid_, SIGKILL);
    reaped(pid_, 0);
    pid_ = -1;
}

std::string outputOf(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return {};
    std::string out;
    try {
        Child child(argv, env, Streams{-1, fds[1], -1});
        close(fds[1]);
        char buffer[4096];
        for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) out.append(buffer, static_cast<std::size_t>(n));
        child.wait();
    } catch (const std::exception&) {
        close(fds[1]);
    }
    close(fds[0]);
    return out;
}

long peakRss(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6) * 1024;
    }
    return 0;
}

std::vector<std::string> baseEnvironment(const std::string& home) {
    const char* path = std::getenv("PATH");
    return {"PATH=" + std::string(path ? path : "/usr/bin:/bin"), "HOME=" + home, "LC_ALL=C.UTF-8"};
}

void writeArguments(const std::string& path, const std::vector<std::string>& argv) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (const std::string& arg : argv) out << arg << '\0';
    if (!out) throw std::runtime_error("cannot write " + path);
}

void execArguments(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> argv;
    for (std::string arg; std::getline(in, arg, '\0');) argv.push_back(arg);
    if (argv.empty()) {
        std::fprintf(stderr, "qxpeers: no program in %s\n", path);
        std::_Exit(127);
    }
    std::vector<char*> args = pointers(argv);
    execvp(args[0], args.data());
    std::fprintf(stderr, "qxpeers: cannot start %s: %s\n", args[0], std::strerror(errno));
    std::_Exit(127);
}

}  // namespace qxpeers
