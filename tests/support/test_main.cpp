// Shared main of every test executable: isolates the user's settings folder,
// starts the Qt application object and keeps number formatting of the C
// library in the "C" locale, as the program does.
#include <clocale>
#include <cstdlib>

#include <QTemporaryDir>
#include <gtest/gtest.h>

#ifdef VZ_TEST_GUI
#include <QApplication>
using TestApp = QApplication;
#else
#include <QCoreApplication>
using TestApp = QCoreApplication;
#endif

int main(int argc, char** argv) {
    QTemporaryDir home;
    if (!home.isValid())
        return 2;
    qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
    qputenv("HOME", home.path().toLocal8Bit());
    // Qt's runtime folder too, which it would otherwise make in the
    // temporary folder and leave there.
    qputenv("XDG_RUNTIME_DIR", home.path().toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TestApp app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
