// qxpeers: qxpick against the programs that shell users pick from lists with today, each on the
// screen it is made for: zenity on a private X server, dialog and whiptail in a private tmux pane.
// Every program runs at every size once per round, the rounds in a new random order each, so
// that a busy moment of the machine falls on all of them alike.
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <random>
#include <sstream>
#include <thread>

#include "measure.hpp"
#include "options.hpp"
#include "results.hpp"

namespace {

using namespace qxpeers;
namespace fs = std::filesystem;

std::vector<std::string> items(std::size_t n) {
    std::vector<std::string> out;
    for (std::size_t i = 1; i <= n; ++i) out.push_back(std::to_string(i));
    return out;
}

std::vector<std::string> concat(std::vector<std::string> head, const std::vector<std::string>& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

// How each program is asked for a list of n items. The peers are run at their fastest documented
// settings: zenity with GTK's accessibility bridge off (NO_AT_BRIDGE=1, set with the window
// environment below), dialog and whiptail showing tags only (--no-items, --noitem), so that
// they draw no second column.
std::vector<std::string> arguments(const std::string& program, const std::string& bin, std::size_t n) {
    if (program == kOursWindow) return concat({bin + "/qxpick", "one", "--display", "qt"}, items(n));
    if (program == kOursTerminal) return concat({bin + "/qxpick", "one", "--display", "terminal"}, items(n));
    if (program == kZenity) return concat({"zenity", "--list", "--column", "Item"}, items(n));
    if (program == kDialog) return concat({"dialog", "--no-items", "--menu", "Pick one", "30", "90", "20"}, items(n));
    // whiptail takes a tag and an item for each line even when it shows only the tags.
    std::vector<std::string> pairs;
    for (const std::string& item : items(n)) {
        pairs.push_back(item);
        pairs.push_back("");
    }
    return concat({"whiptail", "--noitem", "--menu", "Pick one", "30", "90", "20"}, pairs);
}

// The highlight move that is timed goes from the second item to the third: both dialog and
// qxpick, which runs its dialogs in keyboard mode, start with the focus on the list and its first
// item highlighted, so one Down comes first.
Move moveOf(const std::string& program) {
    if (program == kDialog || program == kOursTerminal) return {true, {"Down"}};
    return {};
}

bool inPath(const std::string& name) {
    std::stringstream path(std::getenv("PATH") ? std::getenv("PATH") : "");
    for (std::string dir; std::getline(path, dir, ':');) {
        if (access((dir + "/" + name).c_str(), X_OK) == 0) return true;
    }
    return false;
}

// Whether qxpick's help offers a display by this name on its --display line.
bool offersDisplay(const std::string& qxpick, const std::string& display) {
    std::stringstream help(outputOf({qxpick, "--help"}, baseEnvironment("/")));
    for (std::string line; std::getline(help, line);) {
        if (line.find("--display") != std::string::npos) return line.find(display) != std::string::npos;
    }
    return false;
}

std::vector<Program> programs(const std::string& bin, const std::vector<std::string>& only) {
    std::vector<Program> out = {
        {kOursWindow, false, true, {}},  {kZenity, false, false, {}}, {kOursTerminal, true, true, {}},
        {kDialog, true, false, {}},      {kWhiptail, true, false, {}},
    };
    std::erase_if(out, [&](const Program& p) {
        return !only.empty() && std::find(only.begin(), only.end(), p.name) == only.end();
    });
    for (Program& p : out) {
        const std::string command = arguments(p.name, bin, 0).front();
        if (p.ours && access(command.c_str(), X_OK) != 0) {
            p.unavailable = command + " was not built";
        } else if (p.ours && !offersDisplay(command, p.terminal ? "terminal" : "qt")) {
            p.unavailable = std::string("qxpick does not offer --display ") + (p.terminal ? "terminal" : "qt");
        } else if (!p.ours && !inPath(command)) {
            p.unavailable = command + " is not installed (tools/install-deps.sh peers installs it)";
        }
    }
    return out;
}

double loadAverage() {
    std::ifstream in("/proc/loadavg");
    double load = 0;
    in >> load;
    return load;
}

std::string ownPath() {
    std::error_code error;
    return fs::read_symlink("/proc/self/exe", error).string();
}

// A folder of our own for the argument files, tmux's socket and the programs' home, removed on
// every way out.
struct Scratch {
    fs::path dir;
    Scratch() {
        std::string pattern = (fs::temp_directory_path() / "qxpeers.XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a scratch folder");
        dir = pattern;
    }
    ~Scratch() {
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }
};

int runAll(const Options& o) {
    Results r;
    r.programs = programs(o.bin, o.only);
    r.sizes = o.sizes;
    r.rounds = o.rounds;
    r.capRuns = o.capRuns;
    r.capAfterMs = o.capAfterMs;
    r.cores = static_cast<int>(std::thread::hardware_concurrency());
    r.loadBefore = loadAverage();

    Scratch scratch;
    const std::vector<std::string> env = baseEnvironment(scratch.dir.string());
    std::vector<std::string> windowEnv = env;
    windowEnv.push_back("NO_AT_BRIDGE=1");
    std::optional<WindowScreen> window;
    std::optional<TerminalScreen> terminal;
    for (const Program& p : r.programs) {
        if (!p.unavailable.empty()) continue;
        if (p.terminal && !terminal) terminal.emplace(100, 32, env, (scratch.dir / "tmux").string());
        if (!p.terminal && !window) window.emplace(1280, 1024);
        for (std::size_t n : o.sizes) r.series.push_back({p.name, n, {}, {}, 0, 0});
    }

    const std::string helper = ownPath();
    std::mt19937 random(18);
    std::vector<std::size_t> order(r.series.size());
    const int stride = (o.rounds + static_cast<int>(o.capRuns) - 1) / static_cast<int>(o.capRuns);
    for (int round = 0; round < o.rounds; ++round) {
        for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
        std::shuffle(order.begin(), order.end(), random);
        for (std::size_t index : order) {
            Series& s = r.series[index];
            if (s.cap && (s.attempts >= s.cap || round % stride != 0)) continue;
            ++s.attempts;
            const Program& p = *r.program(s.program);
            const std::vector<std::string> argv = arguments(p.name, o.bin, s.items);
            const Clock::time_point start = Clock::now();
            Run run;
            if (p.terminal) {
                const std::string file = (scratch.dir / "arguments").string();
                writeArguments(file, argv);
                run = runInTerminal(*terminal, helper, file, moveOf(p.name), o.timeoutMs);
            } else {
                run = runInWindow(*window, argv, windowEnv, o.timeoutMs);
            }
            if (msSince(start) > o.capAfterMs && !s.cap) s.cap = o.capRuns;
            std::cerr << "round " << round + 1 << "/" << o.rounds << ": " << p.name << ", " << s.items << " items: ";
            for (const auto& [measure, value] : run.figures) s.figures[measure].push_back(value);
            if (run.error.empty()) {
                std::cerr << run.figures["list_ms"] << " ms\n";
            } else {
                s.errors.push_back(run.error);
                std::cerr << "failed: " << run.error << "\n";
            }
        }
    }
    r.loadAfter = loadAverage();

    printReport(std::cout, r);
    if (!o.json.empty()) {
        writeJson(o.json, r);
        const std::string picture = fs::path(o.json).replace_extension(".svg").string();
        if (!writePicture(picture, r)) std::cerr << "qxpeers: no picture written to " << picture << "\n";
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--exec") execArguments(argv[2]);
    std::string error;
    const std::optional<Options> options = parseOptions(argc, argv, fs::path(ownPath()).parent_path().string(), error);
    if (!options) {
        std::cerr << "qxpeers: " << error << "\n" << kUsage << "\n";
        return 2;
    }
    installStopSignals();
    try {
        return runAll(*options);
    } catch (const std::exception& e) {
        std::cerr << "qxpeers: " << e.what() << "\n";
        return 1;
    }
}
