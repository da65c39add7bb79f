// Runs a command with a pseudo-terminal of a given size as its controlling terminal, for tests of
// the terminal display where no terminal is at hand (CI has none). Standard input, output and
// error stay as they were, so a transcript on standard output is read as usual; what is drawn on
// the terminal is read and dropped.
//
// Usage: qx_in_pty COLSxROWS COMMAND [ARG...]
#include <fcntl.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

int main(int argc, char** argv) {
    int cols = 0, rows = 0;
    if (argc < 3 || std::sscanf(argv[1], "%dx%d", &cols, &rows) != 2 || cols <= 0 || rows <= 0) {
        std::fprintf(stderr, "usage: qx_in_pty COLSxROWS COMMAND [ARG...]\n");
        return 2;
    }
    winsize size{};
    size.ws_col = static_cast<unsigned short>(cols);
    size.ws_row = static_cast<unsigned short>(rows);
    int master = -1, slave = -1;
    if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) {
        std::fprintf(stderr, "qx_in_pty: no pseudo-terminal: %s\n", std::strerror(errno));
        return 2;
    }
    const pid_t child = fork();
    if (child < 0) {
        std::fprintf(stderr, "qx_in_pty: cannot fork: %s\n", std::strerror(errno));
        return 2;
    }
    if (child == 0) {
        close(master);
        // A session of its own, whose controlling terminal is the pseudo-terminal.
        setsid();
        // The terminal stays open in the command as well, so that it is never without a holder
        // until the command ends, even before the command opens /dev/tty itself.
        if (ioctl(slave, TIOCSCTTY, 0) != 0) _exit(127);
        execvp(argv[2], argv + 2);
        std::fprintf(stderr, "qx_in_pty: cannot run %s: %s\n", argv[2], std::strerror(errno));
        _exit(127);
    }
    close(slave);
    char buffer[4096];
    int status = 0;
    // Read until the command has ended and the last process that held the terminal let it go.
    for (;;) {
        const ssize_t n = read(master, buffer, sizeof buffer);
        if (n > 0 || (n < 0 && errno == EINTR)) continue;
        if (waitpid(child, &status, WNOHANG) == child) break;
        usleep(10 * 1000);
    }
    close(master);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return WEXITSTATUS(status);
}
