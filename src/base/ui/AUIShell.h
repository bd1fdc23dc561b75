#pragma once
// The UI module's application shell: its Init and Done, the main window (made
// by an installed factory, or the default layout with tool bar, status bar,
// side panels and main menu), the message loop, closing and terminating, the
// message box, help, and the small "UIWorkbench" module.

#include "AUIProcs.h"

#include <QString>

class QObject;
class QWidget;
class TAbstractSettings;

// Module record procedures of "UI".
int32_t UI_ModuleInit();
void UI_ModuleDone();
// Once per main window: 0; -2 base initialisation failed; -3 System_Init
// failed; -100 the main window could not be made (after a message).
int UI_Init();
// Frees the tray icon, empties the object and menu registries, closes the main
// window and empties the System hooks the UI installed; 0. A second call
// changes nothing.
int UI_Done();

// The main window, or null (it may have been freed by its owner).
QWidget* UIMainWindow();
QObject* UIMainMenuRoot();
// True while the main window is the UI's own default window.
bool UI_IsDefaultMainWindow();

QWidget* CreateDefaultMainWindow();
// Flags: 1 main menu, 2 tool bar, 4 status bar, 8 dock layout.
void BuildMainWindowLayout(QWidget* form, int flags, TAbstractSettings* settings);
// The geometry store of the main window may be "the configuration object",
// looked up when used, because the configuration object is replaced whenever
// the configuration is opened again.
void UI_SetMainWindowGeometryFromConfig(QWidget* form);
void CloseMainWindow();
void RestoreMainWindowPosition();
void SaveMainWindowPosition();
void ProcessApplicationMessages();
void RunApplication();
void TerminateApplication();
void AboutMenuClick(AUIObject sender, void* arg);
void ExitMenuClick(AUIObject sender, void* arg);
// The about procedure, or the default about window.
int ShowDefaultAboutBox();

// Settings that the start-up hands to the UI.
void UI_SetAboutProc(TUIProc proc);
void UI_SetAboutBoxSize(int width, int height);
int UI_AboutBoxWidth();
int UI_AboutBoxHeight();
void UI_SetDefaultWindowState(int code);
int UI_DefaultWindowState();

// The message box with the Windows flags and results (MB and ID of
// AUIConstants.h). An empty caption gives the program title.
int UIMessageBox(const QString& text, const QString& caption, int flags);

// UIWorkbench record procedures.
int32_t UIWorkbench_ModuleInit();
void UIWorkbench_ModuleDone();
// The workbench's page control (null without the default layout).
QObject* UIWorkbenchPageControl();

extern "C" {
bool UI_IsMainWindowVisible(void);
AUIObject UI_AddDefaultMenus(void);
void UI_ProcessMessages(void);
void UI_ShowMainWindow(bool visible);
void UI_ShowHelp(void);
void UI_Terminate(void);
void UI_ShowAbout(void);
int32_t UI_ShowError(const AWideChar* caption, const AWideChar* text, const AWideChar* details);
int32_t UI_MessageBox(const AWideChar* text, const AWideChar* caption, int32_t flags);
AUIObject UI_GetMainToolBar(void);
AUIObject UI_SetMainToolBar(AUIObject toolBar);
AUIObject UI_GetMainWindow(void);
AUIObject UI_GetLeftPanel(void);
AUIObject UI_GetClientPanel(void);
AUIObject UI_GetRightPanel(void);
void UI_SetMainWindowForm(AUIObject form);
void UI_SetMainWindowFactory(TUIProc factory);
void UI_SetMainWindow(AUIObject form, AUIObject toolBar, AUIObject statusBar, void* settings);
int32_t UI_InitEntry(void);
int32_t UI_DoneEntry(void);
AUIObject UI_GetTrayIcon(void);
AUIObject UI_FindTrayIcon(void);
AUIObject UI_GetTrayIconMenu(AUIObject trayIcon);

AUIObject UIWorkbench_AddPage(const AWideChar* name, const AWideChar* caption);
int32_t UIWorkbench_Init(void);
int32_t UIWorkbench_Done(void);
}
