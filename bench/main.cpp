// qxbench: every figure of the runtime, the library and the dialogs, side by side in one run with
// the references it is judged against, and the goals as ratios at the end.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "bench.hpp"
#include "goals.hpp"
#include "plot.hpp"
#include "qx/headless.hpp"
#include "qx/runtime.hpp"

#ifdef QXBENCH_QT
#include <QApplication>
#endif

namespace {

#ifdef QXBENCH_QT
QtMessageHandler qtDefaultHandler = nullptr;

// The offscreen platform cannot raise windows or pass on size hints, and says so each time a
// window is shown; those lines would bury the table. Every other message of Qt passes on.
void quietPlatform(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.startsWith(QLatin1String("This plugin does not support"))) return;
    if (qtDefaultHandler) qtDefaultHandler(type, context, message);
}
#endif

// The JSON file of Google Benchmark that the run writes, which then gets the goals as well, and
// the picture beside it; blank when it writes none.
std::string jsonFile(int argc, char** argv) {
    std::string out;
    bool json = true;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg.rfind("--benchmark_out=", 0) == 0) out = arg.substr(std::string_view("--benchmark_out=").size());
        if (arg.rfind("--benchmark_out_format=", 0) == 0) json = arg == "--benchmark_out_format=json";
    }
    return json ? out : std::string();
}

// The machine may be busy with other work while the benchmarks run, and a ratio of two runs
// taken at different moments suffers most from that. Unless told otherwise, each benchmark runs
// ten times, in an order shuffled among all of them, so that ours and its reference take turns,
// and is judged by its median and the spread of its repetitions.
std::vector<char*> withDefaults(int argc, char** argv) {
    static std::string repetitions = "--benchmark_repetitions=10";
    static std::string minTime = "--benchmark_min_time=0.1";
    static std::string interleave = "--benchmark_enable_random_interleaving=true";
    std::vector<char*> args(argv, argv + argc);
    bool told = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        told = told || arg.rfind("--benchmark_repetitions", 0) == 0 || arg.rfind("--benchmark_min_time", 0) == 0;
    }
    if (!told) {
        args.push_back(repetitions.data());
        args.push_back(minTime.data());
        args.push_back(interleave.data());
    }
    args.push_back(nullptr);
    return args;
}

}  // namespace

// --accessibility: the run of the accessibility benchmarks alone, in real windows on the display
// the environment names, with Qt's AT-SPI bridge (bench/accessibility.sh gives them an X server,
// an accessibility bus and a listening reader). Taken out of the arguments Google Benchmark sees.
bool accessibilityRun(int& argc, char** argv) {
    bool found = false;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) == "--accessibility")
            found = true;
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    return found;
}

int main(int argc, char** argv) {
    const bool accessibility = accessibilityRun(argc, argv);
    qxbench::setAccessibilityRun(accessibility);
    const std::string json = jsonFile(argc, argv);
    std::vector<char*> args = withDefaults(argc, argv);
    argc = static_cast<int>(args.size()) - 1;
    argv = args.data();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

#ifdef QXBENCH_QT
    // Windows are drawn into memory, so the run needs no display server and no screen; but for the
    // accessibility benchmarks, which need the platform's AT-SPI bridge.
    if (!accessibility) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int qtArgc = 1;
    QApplication app(qtArgc, argv);
    qtDefaultHandler = qInstallMessageHandler(quietPlatform);
#endif
    qx::Runtime::instance().setAlias("QX_Utils", qx::Runtime::defaultModuleFolder());

    if (accessibility) {
#ifdef QXBENCH_QT_DISPLAY
        qxbench::registerAccessibilityBenchmarks([] { return qxbench::qtScreenForReader(true); },
                                                 [] { return qxbench::qtScreenForReader(false); });
#else
        std::fprintf(stderr, "qxbench: --accessibility needs the Qt display, which this build lacks\n");
        return 1;
#endif
    } else {
        qxbench::registerLibraryBenchmarks();
        qxbench::registerMemoryBenchmarks();
        qxbench::registerModuleBenchmarks();
        qxbench::registerDialogBenchmarks("headless", qxbench::headlessScreen, false);
#ifdef QXBENCH_QT
        qxbench::registerQtBenchmarks();
#endif
#ifdef QXBENCH_QT_DISPLAY
        qxbench::registerDialogBenchmarks("qtdisplay", qxbench::qtScreen, true);
#endif
    }

    const auto options = isatty(STDOUT_FILENO) ? benchmark::ConsoleReporter::OO_ColorTabular
                                               : benchmark::ConsoleReporter::OO_Tabular;
    qxbench::TableReporter table(options);
    qxbench::GoalsJsonReporter file;
    benchmark::RunSpecifiedBenchmarks(&table, json.empty() ? nullptr : &file);
    if (!json.empty() && !accessibility) {
        const std::string picture = std::filesystem::path(json).replace_extension(".svg").string();
        if (!qxbench::writePlot(picture)) std::fprintf(stderr, "qxbench: no picture written to %s\n", picture.c_str());
    }

    // The runtime's display may be the Qt display, which must go before the QApplication does.
    qx::Runtime::instance().closeAll();
    qx::headless::install();
    benchmark::Shutdown();
    return 0;
}
