// The static System table and the executable's System holder. Both are
// constant-initialised, so the holder is whole before any unit runs code.

#include "ASystem.h"

#include <cstring>

namespace {
// Slots are filled by position, so this order must match ASystemProcs_Type. The first eleven
// entries share one signature, so two of them swapped would still compile. The final {} leaves the
// empty slots null.
constexpr ASystemProcs_Type kSystemProcs = {
    System_GetCompanyName,
    System_GetRightsNotice,
    System_GetDescription,
    System_GetProgramName,
    System_GetProgramDir,
    System_GetProductName,
    System_GetProductVersionStr,
    System_GetProgramName2,
    System_GetVersionStr,
    System_GetTitle,
    System_GetUrl,
    System_GetConfig,
    System_IsFinalized,
    System_GetStdMenuText,
    System_ProcessMessages,
    System_SetConfig,
    System_ShowError,
    System_ShowMessage,
    System_MessageBox,
    System_Terminate,
    System_SetDefaultProcessMessagesProc,
    System_SetRunProc,
    System_SetFinalizeProc,
    System_SetShowErrorProc,
    System_SetMessageBoxProc,
    System_GetAfterRunEvent,
    System_GetBeforeRunEvent,
    System_ConnectAfterRun,
    System_DisconnectAfterRun,
    System_ConnectBeforeRun,
    System_DisconnectBeforeRun,
    System_GetModuleCount,
    System_FindModule,
    System_GetModule,
    System_GetModuleName,
    System_RegisterModule,
    System_GetParamStr,
    System_ShellExecute,
    System_GetDataDir,
    System_InitModule,
    System_RemoveModule,
    {},
};
} // namespace

// Without extern, a const at namespace scope would be visible in this unit only.
extern const ASystemProcs_Type SystemProcs = kSystemProcs;
constinit ASystemProcs_Type SystemHolder = kSystemProcs;

// Copies the whole table, so the caller's copy may go away afterwards. Null clears every slot, and
// nothing may be called through SystemHolder until a table is set again. The result is 0 either
// way.
int SetSystemProcs(const ASystemProcs_Type* procs) {
    if (procs)
        SystemHolder = *procs;
    else
        std::memset(&SystemHolder, 0, sizeof(SystemHolder));
    return 0;
}
