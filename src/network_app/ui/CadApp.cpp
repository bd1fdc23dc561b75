/*
 * Publishes the CAD module to the rest of the program: a table of ten C entry points, a registry
 * record that carries the table, and two ways to start. CadApp_Boot registers the record, whose
 * Init starts the required modules by name through the registry, while CadApp_Init calls the
 * units' own init functions directly and can run without the record. Calls from other modules
 * enter through the table's slots, which convert wide strings to QString and pass the work on to
 * the document and window functions. The global flags are shared by both start paths.
 */
#include "CadApp.h"

#include "fSettings.h"
#include "AGuard.h"

#include "AEvents.h"
#include "AModule.h"
#include "ASystem.h"
#include "AUIShell.h"
#include "AUtils.h"
#include "AUtilsModule.h"
#include "CadData.h"
#include "CadLog.h"
#include "CadMainWin.h"
#include "GScene.h"

#include <cmath>
#include <numbers>

bool ShowAllFigures = false;
bool CadAppInitialised = false;
bool StartedByCadApp = false;
TAEvent* CompileExtDataEvent = nullptr;

namespace {

// Filled by position, so the order must match TCadAppProcs. ShowSettings, OpenDataFile,
// UpdateVisibleFigures, Init and Done share one signature: swapping two of them still compiles and
// misdirects clients.
const TCadAppProcs kCadAppProcs = {CadApp_OpenFile,
                                   CadApp_ShowSettings,
                                   CadApp_SaveDocument,
                                   CadApp_ShowBranch,
                                   CadApp_LoadDocument,
                                   CadApp_OpenDataFile,
                                   CadApp_UpdateVisibleFigures,
                                   CadApp_SetShowAll,
                                   CadApp_Init,
                                   CadApp_Done};

// Static because the registry is given its address.
AModule02_Type g_record{};

// Returns the caller's code when the module is not registered or its init is negative. An
// exception is only reported: the result is then 0 and the start goes on.
int initRequired(const QString& name, int missing, const QString& failMessage) {
    try {
        AModuleRecord rec;
        if (!ModuleRegistry_Get(name, rec))
            return missing;
        if (ModuleRegistry_Init(name) < 0)
            return missing;
    } catch (...) {
        ShowMsgSafe(failMessage);
    }
    return 0;
}

} // namespace

// Starts with this module's own table, so calls through it work before any binding.
TCadAppProcs CadAppHolder = kCadAppProcs;

const TCadAppProcs* CadApp_Procs() {
    return &kCadAppProcs;
}

void SetCadAppProcs(const TCadAppProcs* procs) {
    // Null empties every slot, after which a call through the holder would go through a null
    // pointer.
    CadAppHolder = procs ? *procs : TCadAppProcs{};
}

bool BindCadAppProcs() {
    AModuleRecord rec;
    // On failure the holder keeps its previous table.
    if (!ModuleRegistry_Get(QStringLiteral("CadApp"), rec) || !rec.rec.Procs)
        return false;
    SetCadAppProcs(static_cast<const TCadAppProcs*>(rec.rec.Procs));
    return true;
}

int CadApp_Boot() {
    // Checked first, so a record already registered is not rewritten.
    if (ModuleRegistry_Find(QStringLiteral("CadApp")) >= 0)
        return -1;
    // The name is owned by the record and must be freed before the reset below drops its pointer.
    AWideStr_Free(g_record.Name);
    g_record = AModule02_Type{};
    g_record.Version = kCadAppVersion;
    g_record.Init = CadApp_ModuleInit;
    g_record.Done = CadApp_ModuleDone;
    g_record.Name = QStringToAWide(QStringLiteral("CadApp"));
    g_record.Procs = const_cast<TCadAppProcs*>(&kCadAppProcs);
    return System_RegisterModule(&g_record);
}

extern "C" {

// Stops at the first module that fails, and the code tells which: CadCore -2, UI -1, Utils -3.
int32_t CadApp_ModuleInit(void) {
    TryInstallMainWindowFactory();
    StartedByCadApp = true;
    ShowAllFigures = true;
    int result = initRequired(QStringLiteral("CadCore"), -2,
                              QStringLiteral("Произошла ошибка при выполнении CadCore_Init"));
    if (result < 0)
        return result;
    result = initRequired(QStringLiteral("UI"), -1,
                          QStringLiteral("Произошла ошибка при выполнении UI_Init"));
    if (result < 0)
        return result;
    result = initRequired(QStringLiteral("Utils"), -3,
                          QStringLiteral("Произошла ошибка при выполнении Utils_Init"));
    return result < 0 ? result : 0;
}

void CadApp_ModuleDone(void) {
    ModuleRegistry_Remove(QStringLiteral("CadApp"));
}

// Each step has its own failure code. An exception from CadCore, UI or Utils is shown and the
// start continues; one from any other step ends it with -1.
int32_t CadApp_Init(void) {
    if (CadAppInitialised)
        return 0;
    try {
        InstallMainWindowFactory();
        ShowAllFigures = true;
        try {
            if (CadCore_Init() < 0)
                return -2;
        } catch (...) {
            ShowMsgSafe(QStringLiteral("Произошла ошибка при выполнении CadCore_Init"));
        }
        if (CadDraw_Init() < 0)
            return -3;
        if (Events_InitUnit() < 0)
            return -7;
        if (System_Init() < 0)
            return -4;
        try {
            if (UI_Init() < 0)
                return -5;
        } catch (...) {
            ShowMsgSafe(QStringLiteral("Произошла ошибка при выполнении UI_Init"));
        }
        try {
            if (Utils_Init() < 0)
                return -6;
        } catch (...) {
            ShowMsgSafe(QStringLiteral("Произошла ошибка при выполнении Utils_Init"));
        }
        if (!CompileExtDataEvent)
            CompileExtDataEvent = AEvents0::Create(0, QStringLiteral("CompileExtData"));
        // Set last, so a start that failed halfway can be tried again and repeats the steps from
        // the beginning.
        CadAppInitialised = true;
        return 0;
    } catch (...) {
        return -1;
    }
}

int32_t CadApp_Done(void) {
    return 0;
}

bool CadApp_OpenFile(const AWideChar* path) {
    // The modified flags are cleared only after a successful open; a declined question leaves them
    // alone.
    return guarded(false, [&] {
        // Another module's open replaces the scheme as Открыть does: asked
        // about first, and the scheme opened is unchanged.
        if (!QueryReplaceDocument() || OpenDocumentFile(AWideToQString(path)) < 0)
            return false;
        DataGridModified = false;
        TablesModified = false;
        return true;
    });
}

int32_t CadApp_SaveDocument(const AWideChar* file, const AWideChar* tablesText,
                            const AWideChar* legendText, int32_t version) {
    return guarded(-1, [&] {
        return SaveSchemeDocument(AWideToQString(file), AWideToQString(tablesText),
                                  AWideToQString(legendText), version);
    });
}

int32_t CadApp_ShowBranch(int32_t number) {
    return guarded(-1, [&] { return ShowBranchOnScheme(number); });
}

bool CadApp_LoadDocument(const AWideChar* file, int32_t kind, bool resetLists) {
    return guarded(false, [&] { return LoadDocument(AWideToQString(file), kind, resetLists); });
}

// 0 means the dialog call returned, not that a file was chosen.
int32_t CadApp_OpenDataFile(void) {
    return guarded(-1, [&] {
        OpenDataFileDialog();
        return 0;
    });
}

int32_t CadApp_UpdateVisibleFigures(void) {
    return guarded(-1, [&] {
        UpdateVisibleFigures();
        return 0;
    });
}

// Only stores the flag; nothing is redrawn here.
int32_t CadApp_SetShowAll(bool flag) {
    ShowAllFigures = flag;
    return 0;
}

} // extern "C"

int OpenDocumentFile(const QString& path) {
    try {
        return OpenDocumentByName(path) ? 0 : -2;
    } catch (...) {
        return -1;
    }
}

int TryInstallMainWindowFactory() {
    return guarded(-1, [] { return InstallMainWindowFactory(); });
}

int SegmentAngleDegrees(const TGPoint& p1, const TGPoint& p2) {
    const double dx = double(p2.X) - p1.X;
    const double dy = double(p2.Y) - p1.Y;
    // Equal points land here too: dy is 0, giving 90.
    if (dx == 0)
        return dy >= 0 ? 90 : -90;
    // atan2 keeps the quadrant: dx = -10, dy = 10 gives 135, and dx = 10, dy = -10 gives -45.
    return RoundEven(std::atan2(dy, dx) * 180.0 / std::numbers::pi);
}

int32_t CadApp_ShowSettings(void) {
    try {
        return ShowSettingsDialog();
    } catch (...) {
        return -1;
    }
}
