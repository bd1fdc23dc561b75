/*
 * Turns calls with Qt types into calls of the C function pointers in SystemHolder and converts the
 * results back. Text arguments sit in AWideHolder locals that live until the slot has returned;
 * text results come back through an out parameter. No slot is cached, so a change made by
 * SetSystemProcs counts from the next call. The wrappers catch nothing themselves and rely on the
 * guards in the table procedures. Several names match global functions of ASystem.h, and the
 * namespace tells the route through the holder from the direct call.
 */
#pragma once
// Calls through the executable's System holder. Each wrapper checks its slot:
// an empty slot gives the "provider missing" value (-2, false, nullptr or an
// empty text) instead of a call through null.

#include "ASystem.h"

#include <QString>

namespace ASystem0 {

namespace detail {
// The slot writes into a holder local to this call, and text() hands the result back as a QString.
// An empty return is ambiguous: the slot may be missing or the text itself empty.
inline QString outText(void (*slot)(AWideStr*)) {
    if (!slot)
        return {};
    AWideHolder text;
    slot(text.out());
    return text.text();
}
} // namespace detail

inline QString GetCompanyName() {
    return detail::outText(SystemHolder.System_GetCompanyName);
}
inline QString GetRightsNotice() {
    return detail::outText(SystemHolder.System_GetRightsNotice);
}
inline QString GetDescription() {
    return detail::outText(SystemHolder.System_GetDescription);
}
inline QString GetProgramName() {
    return detail::outText(SystemHolder.System_GetProgramName);
}
inline QString GetProgramDir() {
    return detail::outText(SystemHolder.System_GetProgramDir);
}
inline QString GetProductName() {
    return detail::outText(SystemHolder.System_GetProductName);
}
// With the procedure of ASystem.cpp in the slot, this is formatted from the packed number; the
// global GetProductVersionStr returns the stored text instead, which a version resource may have
// changed.
inline QString GetProductVersionStr() {
    return detail::outText(SystemHolder.System_GetProductVersionStr);
}
inline QString GetProgramName2() {
    return detail::outText(SystemHolder.System_GetProgramName2);
}
inline QString GetVersionStr() {
    return detail::outText(SystemHolder.System_GetVersionStr);
}
inline QString GetTitle() {
    return detail::outText(SystemHolder.System_GetTitle);
}
inline QString GetUrl() {
    return detail::outText(SystemHolder.System_GetUrl);
}
inline QString GetDataDir() {
    return detail::outText(SystemHolder.System_GetDataDir);
}

// nullptr can also mean that the slot is filled but no configuration is set.
inline TAbstractSettings* GetConfig() {
    return SystemHolder.System_GetConfig ? SystemHolder.System_GetConfig() : nullptr;
}
inline bool IsFinalized() {
    return SystemHolder.System_IsFinalized ? SystemHolder.System_IsFinalized() : false;
}
inline QString GetStdMenuText(const QString& menu, const QString& key, const QString& def) {
    // A missing slot gives an empty text, not def, so a caller that needs a caption has to check
    // for that.
    if (!SystemHolder.System_GetStdMenuText)
        return {};
    AWideHolder m(menu), k(key), d(def), text;
    SystemHolder.System_GetStdMenuText(text.out(), m.get(), k.get(), d.get());
    return text.text();
}
inline void ProcessMessages() {
    if (SystemHolder.System_ProcessMessages)
        SystemHolder.System_ProcessMessages();
}
inline void SetConfig(TAbstractSettings* settings) {
    if (SystemHolder.System_SetConfig)
        SystemHolder.System_SetConfig(settings);
}
inline void ShowError(const QString& text, const QString& details) {
    if (!SystemHolder.System_ShowError)
        return;
    AWideHolder t(text), d(details);
    SystemHolder.System_ShowError(t.get(), d.get());
}
inline int ShowMessage(const QString& text) {
    // -2 marks the missing slot; with the procedure of ASystem.cpp, -1 marks an exception and 0
    // may mean that no message-box hook is installed.
    if (!SystemHolder.System_ShowMessage)
        return -2;
    AWideHolder t(text);
    return SystemHolder.System_ShowMessage(t.get());
}
inline int MessageBox(const QString& text, const QString& caption, int flags) {
    if (!SystemHolder.System_MessageBox)
        return -2;
    AWideHolder t(text), c(caption);
    return SystemHolder.System_MessageBox(t.get(), c.get(), flags);
}
inline void Terminate() {
    if (SystemHolder.System_Terminate)
        SystemHolder.System_Terminate();
}
inline void SetDefaultProcessMessagesProc(ASystemProc proc) {
    if (SystemHolder.System_SetDefaultProcessMessagesProc)
        SystemHolder.System_SetDefaultProcessMessagesProc(proc);
}
// With the procedure of ASystem.cpp, the pointer is stored in the shared hooks and stays there
// after the return, so code that can be unloaded passes nullptr before it goes. A missing slot is
// not reported.
inline void SetRunProc(ASystemProc proc) {
    if (SystemHolder.System_SetRunProc)
        SystemHolder.System_SetRunProc(proc);
}
inline void SetFinalizeProc(ASystemProc proc) {
    if (SystemHolder.System_SetFinalizeProc)
        SystemHolder.System_SetFinalizeProc(proc);
}
inline void SetShowErrorProc(AShowErrorProc proc) {
    if (SystemHolder.System_SetShowErrorProc)
        SystemHolder.System_SetShowErrorProc(proc);
}
inline void SetMessageBoxProc(AMessageBoxProc proc) {
    if (SystemHolder.System_SetMessageBoxProc)
        SystemHolder.System_SetMessageBoxProc(proc);
}
inline TAEvent* GetAfterRunEvent() {
    return SystemHolder.System_GetAfterRunEvent ? SystemHolder.System_GetAfterRunEvent() : nullptr;
}
inline TAEvent* GetBeforeRunEvent() {
    return SystemHolder.System_GetBeforeRunEvent ? SystemHolder.System_GetBeforeRunEvent()
                                                 : nullptr;
}
inline int ConnectAfterRun(AEventProc proc, int weight) {
    return SystemHolder.System_ConnectAfterRun ? SystemHolder.System_ConnectAfterRun(proc, weight)
                                               : -2;
}
inline int DisconnectAfterRun(AEventProc proc) {
    return SystemHolder.System_DisconnectAfterRun ? SystemHolder.System_DisconnectAfterRun(proc)
                                                  : -2;
}
inline int ConnectBeforeRun(AEventProc proc, int weight) {
    return SystemHolder.System_ConnectBeforeRun ? SystemHolder.System_ConnectBeforeRun(proc, weight)
                                                : -2;
}
inline int DisconnectBeforeRun(AEventProc proc) {
    return SystemHolder.System_DisconnectBeforeRun ? SystemHolder.System_DisconnectBeforeRun(proc)
                                                   : -2;
}
inline int GetModuleCount() {
    // -2 is negative, so a loop counting up from 0 to this value does not run when the slot is
    // missing.
    return SystemHolder.System_GetModuleCount ? SystemHolder.System_GetModuleCount() : -2;
}
inline int FindModule(const QString& name) {
    if (!SystemHolder.System_FindModule)
        return -2;
    AWideHolder n(name);
    return SystemHolder.System_FindModule(n.get());
}
// out.rec.Name is replaced by a copy that out owns.
inline bool GetModule(const QString& name, AModuleRecord& out) {
    // A missing slot leaves out untouched; otherwise the slot works on out.rec directly.
    if (!SystemHolder.System_GetModule)
        return false;
    AWideHolder n(name);
    return SystemHolder.System_GetModule(n.get(), &out.rec);
}
inline QString GetModuleName(int index) {
    if (!SystemHolder.System_GetModuleName)
        return {};
    AWideHolder text;
    SystemHolder.System_GetModuleName(text.out(), index);
    return text.text();
}
// The slot gets the address of the caller's record; no copy is made here.
inline int RegisterModule(const AModule02_Type& record) {
    return SystemHolder.System_RegisterModule ? SystemHolder.System_RegisterModule(&record) : -2;
}
inline QString GetParamStr(int index) {
    if (!SystemHolder.System_GetParamStr)
        return {};
    AWideHolder text;
    SystemHolder.System_GetParamStr(text.out(), index);
    return text.text();
}
inline int ShellExecute(const QString& operation, const QString& file, const QString& parameters,
                        const QString& folder) {
    // -2 lies below the success limit like the other failures, so one test for a value above 32
    // covers a missing slot, an exception and a failed start.
    if (!SystemHolder.System_ShellExecute)
        return -2;
    AWideHolder o(operation), f(file), p(parameters), d(folder);
    return SystemHolder.System_ShellExecute(o.get(), f.get(), p.get(), d.get());
}
inline int InitModule(const QString& name) {
    if (!SystemHolder.System_InitModule)
        return -2;
    AWideHolder n(name);
    return SystemHolder.System_InitModule(n.get());
}
inline void RemoveModule(const QString& name) {
    // Nothing is returned, so the caller cannot tell a missing slot from a completed call.
    if (!SystemHolder.System_RemoveModule)
        return;
    AWideHolder n(name);
    SystemHolder.System_RemoveModule(n.get());
}

} // namespace ASystem0
