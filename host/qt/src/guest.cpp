// The toolkit set up on an application's own QApplication, and released before it goes.
#include <QApplication>
#include <QThread>
#include <stdexcept>

#include "qx/qt.hpp"
#include "qx/runtime.hpp"

namespace qx::qt {

namespace {

// The display is made only where it can work: widgets need the QApplication, on its thread.
QtDisplay& installHere() {
    QCoreApplication* app = QCoreApplication::instance();
    if (!qobject_cast<QApplication*>(app))
        throw std::logic_error("qx::qt::Guest needs the application's QApplication, made before it");
    if (QThread::currentThread() != app->thread())
        throw std::logic_error("qx::qt::Guest is made on the thread of the QApplication");
    return install();
}

}  // namespace

Guest::Guest(QWidget* window) : display_(installHere()) {
    Runtime::instance().setAlias("QX_Utils", Runtime::defaultModuleFolder());
    display_.setOpenerWindow(window);
}

Guest::~Guest() {
    Runtime& rt = Runtime::instance();
    rt.closeAll();
    display_.closeWindows();
    // The runtime keeps its display until it is replaced, and this one must go while Qt is
    // still there.
    rt.setNoDisplay("the Qt application's display has been released");
}

void Guest::setWindow(QWidget* window) { display_.setOpenerWindow(window); }

}  // namespace qx::qt
