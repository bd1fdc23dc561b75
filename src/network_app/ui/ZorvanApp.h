#pragma once
// The network module "ZorvanApp": its record and start, its procedure table
// of 64 slots, the normal air-distribution command of the scheme window and
// the selection hook that ties the scheme to the data grids.

#include "AWideString.h"

#include <QString>

#include <cstddef>
#include <cstdint>

constexpr uint32_t kZorvanAppVersion = 0x01080C00;

extern "C" {
// 64 slots; those not listed stay empty.
typedef struct TZorvanAppProcs {
    void* Slots0To1[2];
    int32_t (*OpenFile)(const AWideChar* fileName); /* 2 */
    void* Slots3To18[16];
    int32_t (*RunAirDistribution)(void); /* 19 */
    int32_t (*GetNetworkTableText)(AWideStr* text); /* 20 */
    int32_t (*Init)(void);               /* 21 */
    int32_t (*Done)(void);               /* 22 */
    void* Slots23To63[41];
} TZorvanAppProcs;

int32_t ZorvanApp_OpenFile(const AWideChar* fileName);
int32_t ZorvanApp_RunAirDistributionEntry(void);
int32_t ZorvanApp_Init(void);
int32_t ZorvanApp_Done(void);
}

static_assert(sizeof(TZorvanAppProcs) == 64 * sizeof(void*), "64 slots");
static_assert(offsetof(TZorvanAppProcs, OpenFile) == 2 * sizeof(void*));
static_assert(offsetof(TZorvanAppProcs, RunAirDistribution) == 19 * sizeof(void*));
static_assert(offsetof(TZorvanAppProcs, GetNetworkTableText) == 20 * sizeof(void*));
static_assert(offsetof(TZorvanAppProcs, Init) == 21 * sizeof(void*));
static_assert(offsetof(TZorvanAppProcs, Done) == 22 * sizeof(void*));

const TZorvanAppProcs* ZorvanApp_Procs();
extern TZorvanAppProcs ZorvanAppHolder;
void SetZorvanAppProcs(const TZorvanAppProcs* procs);

// Registers "ZorvanApp"; its index, or -1 when registered already.
int ZorvanApp_Boot();
// The start-up's Init and Done steps.
int ZorvanApp_InitStep();
void ZorvanApp_DoneStep();
// Whether ZorvanApp_Init has run (until ZorvanApp_Done).
bool ZorvanAppInitialised();

// 0; -2 the scheme module did not start; -3 the workbench reported an error.
int NetworkModuleBoot();
int NetworkModuleBootSafe();
// Frees the scheme window; clears the started flag.
void NetworkModuleDone();
int NetworkModuleDoneSafe();
// Copies the computed values onto the scheme; 0, -1 on an exception.
int ShowResultsOnSchemeSafe();
// The results of the calculation mode onto the scheme: the emergency flows in
// mode 'A', the normal ones in mode 'N'.
void ShowResultsOnScheme();
// The results onto the scheme with the flows of the given mode, whatever the
// calculation mode (a summary shows the normal distribution it started from).
void ShowFlowsOnScheme(char mode);
// The results onto the scheme again, with the flows it shows: what the grids
// changed since, never another run's flows.
void RefreshResultsOnScheme();

// The run environment of the scheme window: its document, log, status and
// the results onto the scheme; the caller sets the pressure lines.
struct TRunEnvironment SchemeRunEnvironment();

// "Нормальное воздухораспределение": the normal run under the hourglass,
// then the normal result view; 0.
int RunNormalAirDistributionCommand();

// The selected branch and node of the scheme (reset by the selection hook).
extern int32_t SelectedBranchNumber;
extern int32_t SelectedNodeNumber;
// The name and emergency-plan position of the branch the property grid shows.
extern QString SelectedBranchName;
extern int32_t SelectedBranchPlaPosition;
void SchemeSelectionChanged(class TGCollFigure* doc, int32_t index);
