// What the benchmark files share: registration, the forms the routines work on, and the screens
// that the dialogs' user actions run on.
#pragma once

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "items.hpp"
#include "qx/form.hpp"
#include "qx/script/driver.hpp"

namespace qxbench {

// Registers a benchmark under `name`. Every family is judged per iteration in real time.
benchmark::internal::Benchmark* add(const std::string& name, std::function<void(benchmark::State&)> body);

void registerLibraryBenchmarks();
void registerMemoryBenchmarks();
void registerModuleBenchmarks();

// A display for the dialogs' user actions, and the input path that a scripted user takes on it.
class Screen {
public:
    virtual ~Screen() = default;
    virtual qx::script::InputDriver& driver() = 0;
    // Lets the display paint what is due, as its loop does when it falls idle after an action.
    virtual void paint() = 0;
    // The user that answers a waiting dialog.
    virtual void setUser(std::function<bool()> next) = 0;
    // Paints the objects' rectangles of the form's window at once, changed or not. False where
    // the display has no pixels to paint.
    virtual bool paintObjects(const qx::Form&, const std::vector<qx::UIObject>&) { return false; }
};
using ScreenFactory = std::function<std::unique_ptr<Screen>()>;

std::unique_ptr<Screen> headlessScreen();
// The dialogs' actions on a screen, named "<prefix>/<action>/<texts>/<items>"; with `pixels`, also
// the paints that only a display with pixels can time on their own.
void registerDialogBenchmarks(const std::string& prefix, ScreenFactory screen, bool pixels);

#ifdef QXBENCH_QT
// What a developer would use instead: Qt's own list widgets, on Qt's offscreen platform.
void registerQtBenchmarks();
#endif
#ifdef QXBENCH_QT_DISPLAY
std::unique_ptr<Screen> qtScreen();
// The Qt display on a platform with an AT-SPI bridge, with accessibility on (a screen reader
// listens through the bridge) or off.
std::unique_ptr<Screen> qtScreenForReader(bool listening);
#endif
// The item move, Select All and Swap at the goal size, on the Qt display with a screen reader
// listening and with accessibility off, named "reader_on/..." and "reader_off/...".
void registerAccessibilityBenchmarks(ScreenFactory listening, ScreenFactory off);

// The heap in use right now: the main arena and the large blocks that malloc maps apart.
std::size_t heapInUse();

}  // namespace qxbench
