/*
 * Fills the shared entry table with the application modules of this program, then starts the main
 * sequence.
 */
#include "CadApp.h"
#include "CadData.h"
#include "CadStamp18.h"
#include "GScene.h"
#include "RerevezirizEdezureBoot.h"
#include "VentOzApp18.h"
#include "VentPvApp.h"
#include "ZorvanApp.h"

int main(int argc, char** argv) {
    // The application modules that are part of the program.
    TBootModuleProcs& modules = BootModuleProcs();
    // Entries not assigned here, such as InitFireModule and DoneFireModule, stay empty, and their
    // steps are skipped.
    modules.CadApp_Boot = CadApp_Boot;
    modules.CadCore_Boot = CadCore_Boot;
    modules.CadDraw_Boot = CadDraw_Boot;
    modules.ZorvanApp_Boot = ZorvanApp_Boot;
    modules.VentPv_Boot = VentPv_Boot;
    modules.VentStamp_Boot = VentStamp_Boot;
    modules.VentOzApp_Boot = VentOzApp_Boot;
    modules.TryInstallMainWindowFactory = [] { TryInstallMainWindowFactory(); };
    modules.ZorvanApp_InitStep = ZorvanApp_InitStep;
    modules.VentPv_ModuleInit = VentPv_ModuleInit;
    modules.VentStamp_ModuleInit = VentStamp_ModuleInit;
    modules.VentOzApp_ModuleInit = VentOzApp_ModuleInit;
    modules.VentOzApp_ModuleDone = VentOzApp_ModuleDone;
    modules.VentPv_ModuleDone = VentPv_ModuleDone;
    modules.ZorvanApp_DoneStep = ZorvanApp_DoneStep;
    // Has to come last: the sequence reads the table while it runs, beginning with the
    // registration.
    return ProgramMain(argc, argv);
}
