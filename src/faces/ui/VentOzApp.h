#pragma once
// The glue of the longwall-face module: the one face window, created on first
// use, its file commands (new, open, import, save, save as, the question
// about unsaved data), the modal edit of one face branch for the scheme
// window, the command-line start and the entries into the fan library.

#include "AWideString.h"

#include <QString>

#include <cstdint>
#include <functional>

class TOzMainForm;
struct TVentilator;

// The window; null before the first use.
TOzMainForm* OzMainForm();
// Creates the window on first use (the remembered file or new data), opens
// the file when one is given and sets the normal mode.
TOzMainForm* CreateOzWindow(const QString& fileName = QString());

// Reads the file into the data set and refreshes the window; false (data and
// window unchanged) when the file cannot be read.
bool LoadOzFile(const QString& fileName);
// Writes the data set to the file; false after a message when it failed.
bool SaveOzFile(const QString& fileName);
void ImportOzFile();
// The close question of the window: false when the user cancelled.
bool OzCloseQuery();
// Writes the opened file's name under "FOZmain".
void StoreOzFileName(const QString& fileName);
// A first parameter whose extension, trimmed, is ".NGI" in any case.
bool IsOzCommandLineFile(const QString& param);
// The "BeforeRun" handler: a first parameter ending in ".NGI" opens it.
void OpenOzFromCommandLine(int32_t ownerId, int32_t param);
// The gas-suction unit from "Ventilators.bib"; true when one was chosen.
bool ChooseOzFan(TVentilator& fan);
void ShowOzFanLibrary();

// The procedures of the module table, slots 0 to 14.
extern "C" {
void VentOzApp_Show(void);
void VentOzApp_ClearLog(void);
int32_t VentOzApp_GetSelectedFace(void);
void VentOzApp_OpenFile(void);
// Saves (or ends the modal edit with OK); with ask, only after "Yes" to the
// question about modified data. False when the user cancelled or the save
// failed, so that the command which asked stops.
bool VentOzApp_AskSave(bool ask);
void VentOzApp_SaveAs(void);
void VentOzApp_New(void);
void VentOzApp_ShowSettings(void);
bool VentOzApp_ChooseShearerScheme(void);
bool VentOzApp_ChooseBoreholeLining(int32_t* index);
bool VentOzApp_ChooseDrainageWorking(int32_t* index);
bool VentOzApp_EditModal(int32_t branch, AWideStr* data);
int32_t VentOzApp_LoadData(const AWideChar* data);
int32_t VentOzApp_CalculateSelected(void);
int32_t VentOzApp_SaveData(int32_t flag, AWideStr* data);
}

// The "New" command of the window: asks about modified data first.
void OzNewCommand();
// The modal edit with a QString (the table entry wraps it).
bool OzEditModal(int32_t branch, QString& data);
// Ends the modal edit with OK (Save, "Перейти к схеме").
void OzEndModal(bool ok);
bool OzModalRunning();
// Prepares the window for the modal edit and reads the text; 0, or -1 when
// the text is not face data (nothing changed then).
int32_t VentOzApp_LoadData_Q(const QString& text);
// Frees the window (end of the program, tests).
void DestroyOzWindow();

// Dialogs the glue asks through; tests replace them. The file procedure gets
// true for a save dialog and returns the chosen name (empty: cancelled). The
// question procedure gets the text and returns the Windows answer code
// (6 Yes, 7 No, 2 Cancel).
using TOzFileDialogProc = std::function<QString(bool save)>;
using TOzQuestionProc = std::function<int(const QString& text)>;
void SetOzFileDialogProc(TOzFileDialogProc proc);
void SetOzQuestionProc(TOzQuestionProc proc);
