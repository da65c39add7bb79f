// The Qt display's tests share one QApplication and one display, as a program does.
#include <gtest/gtest.h>

#include <QApplication>

#include "qt_fixture.hpp"
#include "qx/runtime.hpp"

int main(int argc, char** argv) {
    // Offscreen unless told otherwise, so that even listing the tests needs no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    QApplication app(qtArgc, qtArgv);
    qxtest::setDisplay(&qx::qt::install());
    const int status = RUN_ALL_TESTS();
    qx::Runtime::instance().closeAll();
    qxtest::display().closeWindows();
    // The runtime keeps its display until replaced; the Qt one must go before the QApplication
    // does.
    qx::Runtime::instance().setNoDisplay("the tests have ended");
    return status;
}
