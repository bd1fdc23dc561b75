#pragma once
// The network-scheme application as the module "CadApp": its record, its
// procedure table of ten slots through which other modules and plug-ins open
// and save documents and show branches, its start, and the small helpers the
// module's windows share (name lists, number texts); the parabola fit of
// fan curves lives with the fan curves (VentFanCurve).

#include "AUtils.h" // NormalizeNumberText
#include "AWideString.h"

#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>

class TAEvent;
struct TGPoint;

constexpr uint32_t kCadAppVersion = 0x01080B00;

extern "C" {
// Slot order is fixed: clients call by slot.
typedef struct TCadAppProcs {
    bool (*OpenFile)(const AWideChar* path); /* 0 */
    int32_t (*ShowSettings)(void);           /* 1 */
    int32_t (*SaveDocument)(const AWideChar* file, const AWideChar* tablesText,
                            const AWideChar* legendText, int32_t version);      /* 2 */
    int32_t (*ShowBranch)(int32_t number);                                      /* 3 */
    bool (*LoadDocument)(const AWideChar* file, int32_t kind, bool resetLists); /* 4 */
    int32_t (*OpenDataFile)(void);                                              /* 5 */
    int32_t (*UpdateVisibleFigures)(void);                                      /* 6 */
    int32_t (*SetShowAll)(bool flag);                                           /* 7 */
    int32_t (*Init)(void);                                                      /* 8 */
    int32_t (*Done)(void);                                                      /* 9 */
} TCadAppProcs;

bool CadApp_OpenFile(const AWideChar* path);
int32_t CadApp_ShowSettings(void);
int32_t CadApp_SaveDocument(const AWideChar* file, const AWideChar* tablesText,
                            const AWideChar* legendText, int32_t version);
int32_t CadApp_ShowBranch(int32_t number);
bool CadApp_LoadDocument(const AWideChar* file, int32_t kind, bool resetLists);
int32_t CadApp_OpenDataFile(void);
int32_t CadApp_UpdateVisibleFigures(void);
int32_t CadApp_SetShowAll(bool flag);
int32_t CadApp_Init(void);
int32_t CadApp_Done(void);

int32_t CadApp_ModuleInit(void);
void CadApp_ModuleDone(void);
}

static_assert(sizeof(TCadAppProcs) == 10 * sizeof(void*), "ten slots");
static_assert(offsetof(TCadAppProcs, LoadDocument) == 4 * sizeof(void*));
static_assert(offsetof(TCadAppProcs, Init) == 8 * sizeof(void*));

// The static table, and the holder through which the network module calls
// the scheme module (filled by BindCadAppProcs from the registered record).
const TCadAppProcs* CadApp_Procs();
extern TCadAppProcs CadAppHolder;
void SetCadAppProcs(const TCadAppProcs* procs);
// Copies the table of the registered "CadApp" record into the holder; false
// when the module is not registered or has no table.
bool BindCadAppProcs();

// Registers "CadApp" (version 1.8.11.0); its index, or -1 when registered
// already.
int CadApp_Boot();

// Module state.
extern bool ShowAllFigures;    // every figure visible whatever the scheme kind
extern bool CadAppInitialised; // CadApp_Init has run
extern bool StartedByCadApp;   // the module record's Init ran
extern TAEvent* CompileExtDataEvent;

// OpenDocumentByName: 0 opened, -2 not opened, -1 on an exception.
int OpenDocumentFile(const QString& path);
// InstallMainWindowFactory; -1 on an exception.
int TryInstallMainWindowFactory();

// Constant name lists (NameLists.h).
#include "NameLists.h"

// Whole degrees of the segment from p1 to p2 (90 for a vertical or empty one
// going up, -90 going down).
int SegmentAngleDegrees(const TGPoint& p1, const TGPoint& p2);
