#pragma once
// Starts the scheme window (and, when asked, the data window) offscreen for a
// benchmark of the windows' commands, runs the registered benchmarks and
// frees the windows again. Every message box is answered OK, and the windows'
// settings go into a folder of the run's own.

#include "ASystem.h"
#include "AUIConstants.h"
#include "CadData.h"
#include "CadMainWin.h"
#include "fData.h"
#include "fDrawWin.h"

#include <QApplication>
#include <QString>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <clocale>

namespace bench_windows {

inline int32_t answerOk(const AWideChar*, const AWideChar*, int32_t) {
    return ID::OK;
}

// `dataDir`, when not empty, is the program's data folder for the run.
inline int runWindowBenchmarks(int argc, char** argv, bool showDataWindow,
                               const QString& dataDir = QString()) {
    QTemporaryDir home;
    if (!home.isValid())
        return 2;
    qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", home.path().toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    SetMessageBoxProc(answerOk);
    if (!dataDir.isEmpty())
        SetDataDir(dataDir);
    CadCore_Init();
    if (CreateMainWindow() != 0 || !DrawWin || (showDataWindow && !RVForm))
        return 1;
    DrawWin->resize(1400, 900);
    DrawWin->show();
    if (showDataWindow) {
        RVForm->resize(900, 500);
        RVForm->show();
    }
    QApplication::processEvents();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    FreeMainWindow();
    return 0;
}

} // namespace bench_windows
