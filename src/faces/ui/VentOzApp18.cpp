/*
 * Puts the face module into the program's module registry and ties its start and end to the window
 * code. VentOzApp_Boot fills and registers the record; VentOzApp_ModuleInit starts the UI module
 * and then adds the menu item and the command-line handler, and VentOzApp_ModuleDone undoes the
 * window and the handler.
 */
#include "VentOzApp18.h"

#include "AModule.h"
#include "ASystem.h"
#include "AUIControls.h"
#include "AWideString.h"
#include "VentOzApp.h"
#include "fVentOzMain.h"

namespace {

// Filled by position, so the order must follow the members of TVentOzAppProcs; the last braces
// zero the rest.
const TVentOzAppProcs kProcs = {
    VentOzApp_Show,
    VentOzApp_ClearLog,
    VentOzApp_GetSelectedFace,
    VentOzApp_OpenFile,
    VentOzApp_AskSave,
    VentOzApp_SaveAs,
    VentOzApp_New,
    VentOzApp_ShowSettings,
    VentOzApp_ChooseShearerScheme,
    VentOzApp_ChooseBoreholeLining,
    VentOzApp_ChooseDrainageWorking,
    VentOzApp_EditModal,
    VentOzApp_LoadData,
    VentOzApp_CalculateSelected,
    VentOzApp_SaveData,
    {},
};

// Static, because its address is handed to the registry.
AModule02_Type g_record{};

void ozMenuClick(AUIObject, void*) {
    VentOzApp_Show();
}

} // namespace

const TVentOzAppProcs* VentOzApp_Procs() {
    return &kProcs;
}

int VentOzApp_Boot() {
    if (ModuleRegistry_Find(QStringLiteral("VentOzApp")) >= 0)
        return -1;
    SetVentOzAppProcs(&kProcs);
    // The old name is freed before the record is reset, or its pointer would be lost.
    AWideStr_Free(g_record.Name);
    g_record = AModule02_Type{};
    g_record.Version = kVentOzAppVersion;
    g_record.Init = VentOzApp_ModuleInit;
    g_record.Done = VentOzApp_ModuleDone;
    g_record.Name = QStringToAWide(QStringLiteral("VentOzApp"));
    g_record.Procs = const_cast<TVentOzAppProcs*>(&kProcs);
    return System_RegisterModule(&g_record);
}

int32_t VentOzApp_ModuleInit(void) {
    try {
        AWideHolder ui(QStringLiteral("UI"));
        if (System_InitModule(ui.get()) < 0)
            return -1;
        return StartOzModule();
    } catch (...) {
        return -1;
    }
}

void VentOzApp_ModuleDone(void) {
    try {
        if (TOzMainForm* f = OzMainForm())
            f->close();
        DestroyOzWindow();
    } catch (...) {
    }
    // Outside the try, so the handler is disconnected even when closing the window throws.
    DisconnectBeforeRun(OpenOzFromCommandLine);
}

int StartOzModule() {
    AWideHolder parent(QStringLiteral("Tools")), name(QStringLiteral("VentOz")),
        caption(QStringLiteral("Вентиляция очистных забоев"));
    UI_AddMenuItem(parent.get(), name.get(), caption.get(), ozMenuClick, 0, 0);
    ConnectBeforeRun(OpenOzFromCommandLine, 1000);
    return 0;
}
