#pragma once
// The program's main block: registers, initialises, runs and finalises every
// module in one fixed order.

#include <QString>
#include <QStringList>
#include <functional>

class QCoreApplication;

// Entry points of the application modules. Each one is called when set; a
// module that is not part of the program leaves its entries empty, so it is
// neither registered nor initialised.
struct TBootModuleProcs {
    std::function<int()> CadApp_Boot;
    std::function<int()> CadCore_Boot;
    std::function<int()> CadDraw_Boot;
    std::function<int()> ZorvanApp_Boot;
    std::function<int()> VentOzApp_Boot;
    std::function<int()> VentPv_Boot;
    std::function<int()> VentStamp_Boot;

    std::function<void()> TryInstallMainWindowFactory;
    std::function<int()> ZorvanApp_InitStep;
    std::function<int()> InitFireModule;
    std::function<int()> VentOzApp_ModuleInit;
    std::function<int()> VentPv_ModuleInit;
    std::function<int()> VentStamp_ModuleInit;

    std::function<void()> VentPv_ModuleDone;
    std::function<void()> VentOzApp_ModuleDone;
    std::function<void()> DoneFireModule;
    std::function<void()> ZorvanApp_DoneStep;
};
TBootModuleProcs& BootModuleProcs();

// The program information handed to the System part.
extern const char* const kProgramName;
QString ProgramTitle();
QString ProgramDescription();

void RegisterModules();
void InitModules();
int RunModules();
void FinalizeModules();
// RegisterModules, InitModules, RunModules, FinalizeModules; 0.
int RunProgramSequence();

// The file named on the command line: the words from the first one that does
// not start with "-" to the end, joined by blanks; empty when there is none.
QString CommandLineFile(const QStringList& params);
// The same for the running program (kept for the start-up document).
QString BootCommandLineFile();

// Creates the application, keeps LC_NUMERIC at "C" and runs the sequence.
// Loads Qt's Russian translations of its own dialogs and buttons; false when
// they are not installed.
bool InstallQtTranslations(QCoreApplication& app);
int ProgramMain(int argc, char** argv);
