#pragma once
// System information, configuration and run hooks of the base library: the
// program's identity and folders, the configuration file, the hooks through
// which the UI plugs its message loop, message boxes and error window into the
// base library, and the events "BeforeRun" and "AfterRun".
//
// Folders end with "/" (the program folder is the folder of the running
// executable); backslashes of stored paths become "/".

#include "ASystemProcs.h"

#include <QString>
#include <QStringList>
#include <cstdint>

class TAbstractSettings;
class TAEvent;

// ---- Program information -------------------------------------------------

// Stores the program information (creating the events "AfterRun" and
// "BeforeRun" the first time) and lets the version resource replace the texts
// it holds. 0; -2 when the Events holder has no Events_Init; -3 when it fails.
// Not guarded.
int System_SetProgramInfo(const QString& title, const QString& programName, std::uint32_t version,
                          const QString& productName, std::uint32_t productVersion,
                          const QString& company, const QString& rightsNotice, const QString& url,
                          const QString& description, const QString& dataDir);
int System_SetProgramInfoEx(const QString& title, const QString& programName, std::uint32_t version,
                            const QString& productName, std::uint32_t productVersion,
                            const QString& company, const QString& rightsNotice, const QString& url,
                            const QString& description, const QString& dataDir,
                            const QString& configDir);

QString GetTitle();
QString GetProgramName();
std::uint32_t GetVersion();
QString GetVersionStr(); // stored text (the resource may have replaced it)
std::uint32_t GetProductVersion();
QString GetProductVersionStr(); // stored text (the resource may have replaced it)
QString GetProductName();
QString GetCompanyName();
QString GetRightsNotice();
QString GetUrl();
QString GetDescription();
QString GetComments();
QString GetDataDir();
QString GetProgramDir(); // ends with "/"
QString GetConfigDir();
QString GetExePath();     // full path of the running executable
QString GetExeFileName(); // its file name
// Sets the data folder to the text unchanged; 0.
int SetDataDir(const QString& dir);

// "" -> the program folder; a text beginning with "." -> the clean absolute
// path of program folder + text (a trailing "/" kept); anything else unchanged.
// Backslashes become "/".
QString ExpandProgramPath(const QString& text);
// a.b.c.d (parts = 4) or a.b.c (parts = 3) from a packed version number.
QString VersionToText(std::uint32_t version, int parts);
// Command-line word at the index (0 = the executable); empty when absent.
QString GetParamStr(int index);
// Standard menu captions: ("About", "MenuText"), ("Tools", "Options"),
// ("", "Modules"); any other pair gives the default.
QString GetStdMenuText(const QString& menu, const QString& key, const QString& def);

// Starts a document or program: "open" (or "") opens the file with the
// desktop's application, or starts it when it is an executable program. The
// file never passes through a shell. > 32 is success (33); 2 when it could
// not be started; 31 for another operation.
int ShellExecuteFile(const QString& operation, const QString& file, const QString& parameters,
                     const QString& folder);

// The desktop's calculator: the first of the usual calculator programs found
// on the PATH, started detached. False when none is installed or it would
// not start; the caller says so.
bool StartDesktopCalculator();
// What every window says when no calculator could be started.
QString NoDesktopCalculatorMessage();
// The calculator programs looked for, in order; tests may replace the list.
QStringList& DesktopCalculatorPrograms();

// Tests only: the executable path the program information is taken from
// (empty: the running executable). Takes effect at the next SetProgramInfo.
void SetExecutablePathForTesting(const QString& path);

// ---- Configuration ---------------------------------------------------------

// Opens the configuration file (configuration folder + program name + ".ini")
// again as the configuration object, closing and releasing the one it
// replaces, and applies [App] "DataPath"; 0.
int System_Init();
// The configuration object, or nullptr.
TAbstractSettings* GetConfig();
// Replaces the configuration object without closing the old one. The caller
// keeps ownership of an object it sets.
void SetConfig(TAbstractSettings* settings);
// Closes and drops the configuration object; 0.
int FreeConfig();

// ---- Messages --------------------------------------------------------------

// Message box through the installed hook with the title as caption; the
// hook's result, 0 when none is installed. The Safe forms return -1 on an
// exception instead of letting it pass.
int ShowMsg(const QString& text);
int ShowMsgBox(const QString& text, const QString& caption, int flags);
int ShowMsgSafe(const QString& text);
int ShowMsgBoxSafe(const QString& text, const QString& caption, int flags);
// Error window through the installed hook with (title, text, details).
void ShowError(const QString& text, const QString& details);

// ---- Run hooks -------------------------------------------------------------

// Setters of the hooks; nullptr empties a hook. The UI installs run,
// terminate, process-messages, error-window and message-box hooks in its Init
// and empties them in its Done.
void SetBeforeRunProc(ASystemProc proc);
void SetAfterRunProc(ASystemProc proc);
void SetRunProc(ASystemProc proc);
void SetTerminateProc(ASystemProc proc);
void SetFinalizeProc(ASystemProc proc);
void SetProcessMessagesProc(ASystemProc proc);
void SetDefaultProcessMessagesProc(ASystemProc proc);
void SetShowErrorProc(AShowErrorProc proc);
void SetMessageBoxProc(AMessageBoxProc proc);

// BeforeRun, run and AfterRun hooks, each when installed; 0. Not guarded.
int System_Run();
int RunProgram();
// Sets the finalised flag, then the terminate and finalize hooks; 0, or -1
// when one of them raised.
int System_Finalize();
int FinalizeProgram();
bool IsFinalized();
// Pumps window messages once: 0 through the hook (or the fallback), -1 when it
// raised, 1 when neither is installed.
int CallProcessMessages();

// ---- Events of the run -----------------------------------------------------

TAEvent* GetBeforeRunEvent();
TAEvent* GetAfterRunEvent();
// Through the Events holder: the handler's index, or the holder's failure value.
int ConnectBeforeRun(AEventProc proc, int weight);
int DisconnectBeforeRun(AEventProc proc);
int ConnectAfterRun(AEventProc proc, int weight);
int DisconnectAfterRun(AEventProc proc);

// ---- The System table ------------------------------------------------------

// The static System table and the executable's System holder. The holder is
// filled from the table before main() runs; its address is what plug-ins
// receive in Plugin_Boot.
extern const ASystemProcs_Type SystemProcs;
extern ASystemProcs_Type SystemHolder;
// Copies all 64 slots into the System holder (nullptr empties it); 0.
int SetSystemProcs(const ASystemProcs_Type* procs);

// The table procedures (slots 0..30, 36..38; the registry slots are in
// AModule.h). Each is guarded.
extern "C" {
void System_GetCompanyName(AWideStr* out);
void System_GetRightsNotice(AWideStr* out);
void System_GetDescription(AWideStr* out);
void System_GetProgramName(AWideStr* out);
void System_GetProgramDir(AWideStr* out);
void System_GetProductName(AWideStr* out);
void System_GetProductVersionStr(AWideStr* out);
void System_GetProgramName2(AWideStr* out);
void System_GetVersionStr(AWideStr* out);
void System_GetTitle(AWideStr* out);
void System_GetUrl(AWideStr* out);
TAbstractSettings* System_GetConfig(void);
bool System_IsFinalized(void);
void System_GetStdMenuText(AWideStr* out, const AWideChar* menu, const AWideChar* key,
                           const AWideChar* def);
void System_ProcessMessages(void);
void System_SetConfig(TAbstractSettings* settings);
void System_ShowError(const AWideChar* text, const AWideChar* details);
int32_t System_ShowMessage(const AWideChar* text);
int32_t System_MessageBox(const AWideChar* text, const AWideChar* caption, int32_t flags);
void System_Terminate(void);
void System_SetDefaultProcessMessagesProc(ASystemProc proc);
void System_SetRunProc(ASystemProc proc);
void System_SetFinalizeProc(ASystemProc proc);
void System_SetShowErrorProc(AShowErrorProc proc);
void System_SetMessageBoxProc(AMessageBoxProc proc);
TAEvent* System_GetAfterRunEvent(void);
TAEvent* System_GetBeforeRunEvent(void);
int32_t System_ConnectAfterRun(AEventProc proc, int32_t weight);
int32_t System_DisconnectAfterRun(AEventProc proc);
int32_t System_ConnectBeforeRun(AEventProc proc, int32_t weight);
int32_t System_DisconnectBeforeRun(AEventProc proc);
void System_GetParamStr(AWideStr* out, int32_t index);
int32_t System_ShellExecute(const AWideChar* operation, const AWideChar* file,
                            const AWideChar* parameters, const AWideChar* folder);
void System_GetDataDir(AWideStr* out);
}
