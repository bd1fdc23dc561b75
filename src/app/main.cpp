#include "CadData.h"
#include "RerevezirizEdezureBoot.h"

int main(int argc, char** argv) {
    // The application modules that are part of the program.
    TBootModuleProcs& modules = BootModuleProcs();
    modules.CadCore_Boot = CadCore_Boot;
    return ProgramMain(argc, argv);
}
