// A stand-in for flock, preloaded into a program by the tmux test of stops, that holds the program
// at one moment of taking turns on the terminal until the test lets it go on: with QX_GATE=taken
// just after a turn came (the first lock that was granted), with QX_GATE=given just before a turn
// goes (the first unlock). It creates QX_GATE_DIR/reached when it holds the program there, and
// lets it go once QX_GATE_DIR/go exists, or after a minute. Every other call goes through as it is.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

namespace {

bool exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

bool gateIs(const char* moment) {
    const char* gate = std::getenv("QX_GATE");
    return gate && std::strcmp(gate, moment) == 0;
}

// Once: the program waits here, stops and signals included, until the test lets it go.
void hold() {
    static bool held = false;
    const char* dir = std::getenv("QX_GATE_DIR");
    if (held || !dir) return;
    held = true;
    const std::string folder(dir);
    const int reached = ::open((folder + "/reached").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (reached >= 0) ::close(reached);
    for (int i = 0; i < 6000 && !exists(folder + "/go"); ++i) {
        timespec tick{0, 10'000'000};
        nanosleep(&tick, nullptr);
    }
}

}  // namespace

extern "C" int flock(int fd, int operation) {
    static const auto real = reinterpret_cast<int (*)(int, int)>(dlsym(RTLD_NEXT, "flock"));
    if (operation == LOCK_UN && gateIs("given")) hold();
    const int result = real(fd, operation);
    if (operation == LOCK_EX && result == 0 && gateIs("taken")) hold();
    return result;
}
