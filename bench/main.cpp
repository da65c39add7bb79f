// qxbench: every figure of the runtime, the library and the dialogs, side by side in one run with
// the references it is judged against, and the goals as ratios at the end.
#include <unistd.h>

#include <cstdlib>
#include <string_view>

#include "bench.hpp"
#include "goals.hpp"
#include "qx/runtime.hpp"

#ifdef QXBENCH_QT
#include <QApplication>
#endif

namespace {

// Whether the run writes Google Benchmark's JSON file, which then gets the goals as well.
bool writesJson(int argc, char** argv) {
    bool out = false, json = true;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg.rfind("--benchmark_out=", 0) == 0) out = true;
        if (arg.rfind("--benchmark_out_format=", 0) == 0) json = arg == "--benchmark_out_format=json";
    }
    return out && json;
}

}  // namespace

int main(int argc, char** argv) {
    const bool json = writesJson(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

#ifdef QXBENCH_QT
    // Windows are drawn into memory, so the run needs no display server and no screen.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int qtArgc = 1;
    QApplication app(qtArgc, argv);
#endif
    qx::Runtime::instance().setAlias("QX_Utils", qx::Runtime::defaultModuleFolder());

    qxbench::registerLibraryBenchmarks();
    qxbench::registerMemoryBenchmarks();
    qxbench::registerDialogBenchmarks("headless", qxbench::headlessScreen);
#ifdef QXBENCH_QT
    qxbench::registerQtBenchmarks();
#endif
#ifdef QXBENCH_QT_DISPLAY
    qxbench::registerDialogBenchmarks("qtdisplay", qxbench::qtScreen);
#endif

    const auto options = isatty(STDOUT_FILENO) ? benchmark::ConsoleReporter::OO_ColorTabular
                                               : benchmark::ConsoleReporter::OO_Tabular;
    qxbench::TableReporter table(options);
    qxbench::GoalsJsonReporter file;
    benchmark::RunSpecifiedBenchmarks(&table, json ? &file : nullptr);

    // The runtime's display may be the Qt display, which must go before the QApplication does.
    qx::Runtime::instance().closeAll();
    qxbench::headlessScreen();
    benchmark::Shutdown();
    return 0;
}
