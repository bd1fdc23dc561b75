/*
 * Hooks the title block into the program as a module. Boot hands the registry a record with the
 * start and end functions; the start brings up the UI module first, then installs the page
 * decorator and adds a menu item that opens the stamp editor.
 */
#include "CadStamp18.h"

#include "AModule.h"
#include "AUIControls.h"
#include "AWideString.h"
#include "CadStamp.h"
#include "GScene.h"
#include "fStamp.h"

namespace {

void stampMenuClick(AUIObject, void*) {
    ShowStampEditor();
}

} // namespace

int VentStamp_Boot() {
    if (ModuleRegistry_Find(QStringLiteral("VentStamp")) >= 0)
        return -1;
    AWideHolder name(QStringLiteral("VentStamp"));
    AModule02_Type rec{};
    rec.Version = kVentStampVersion;
    rec.Init = VentStamp_ModuleInit;
    rec.Done = VentStamp_ModuleDone;
    rec.Name = name.get();
    rec.Procs = nullptr;
    return System_RegisterModule(&rec);
}

int32_t VentStamp_ModuleInit(void) {
    try {
        AWideHolder ui(QStringLiteral("UI"));
        if (System_InitModule(ui.get()) < 0)
            return -1;
        return RegisterStampCommands();
    } catch (...) {
        // The function has C linkage and reports failure by its result, so an exception stops here
        // as -1.
        return -1;
    }
}

void VentStamp_ModuleDone(void) {}

int RegisterStampCommands() {
    CadDraw_SetPageDecorator(StampPageDecorator);
    AWideHolder parent(QStringLiteral("Tools")), name(QStringLiteral("Stamp")),
        caption(QStringLiteral("Штамп..."));
    // The menu keeps one item of a name: a second start adds nothing.
    UI_AddMenuItem(parent.get(), name.get(), caption.get(), stampMenuClick, 0, 180);
    return 0;
}
