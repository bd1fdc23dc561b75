#pragma once
// The base library's small windows and the wrappers of the platform's common
// dialogs. Each modal window is made for one use and freed before its
// procedure returns; the wait window and the TAUIDialog form belong to their
// caller. On Cancel every in-out value keeps its value, except the save
// dialog, which gives an empty file name.

#include "AUIProcs.h"

#include <QDateTime>
#include <QString>

class QWidget;
class QDialog;

// The generic dialog frame: a registered form with a button panel.
struct TAUIDialog {
    QWidget* Panel = nullptr;
    QDialog* Form = nullptr;
};

// Kind 0: "OK" on the form; 1: "OK" and Cancel on the panel; 6: "Применить",
// "OK" and "Отмена" on the panel; other kinds: no buttons. The caller frees
// the form (which frees the frame with it).
TAUIDialog* CreateAUIDialog(int kind);

void ShowErrorForm(const QString& caption, const QString& shortText, const QString& details);
bool ShowInputForm(const QString& caption, const QString& prompt, QString& value);
bool ShowPasswordForm(const QString& caption, const QString& secondLabel, const QString& firstLabel,
                      QString& firstValue, QString& secondValue);
bool ShowLoginForm(QString& userName, QString& password);
bool SelectDate(QDate& date, int x, int y);
bool SelectDateRange(int& choice, QDateTime& from, QDateTime& to);
bool SelectColor(int32_t& colour);
bool SelectFont(QString& fontName, int& size, int32_t& colour);
// Open dialog: an empty title shows "Открыть"; the file must exist.
bool OpenFileDialog(const QString& folder, const QString& filter, const QString& defaultExt,
                    const QString& title, QString& fileName, int& filterIndex);
// Save dialog: asks before replacing a file; Cancel gives an empty name. An
// empty title shows Qt's own.
void SaveFileDialog(QString& fileName, const QString& folder, const QString& defaultExt,
                    const QString& defaultName, const QString& filter, int& filterIndex,
                    const QString& title = QString());
// Shows nothing; false and the path unchanged.
bool SelectFolder(QString& path);
QString ShowInputBox(const QString& caption, const QString& prompt, const QString& def);
bool ShowInputQuery(const QString& caption, const QString& prompt, QString& text);
void ShowAboutForm(int width, int height);

// Converts the platform's filter ("Схемы (*.grh)|*.grh|Все|*.*") to Qt's
// filters ("Схемы (*.grh) (*.grh)" ...), one per pair.
QStringList FilterToQt(const QString& filter);

extern "C" {
bool UI_SelectDate(double* date, int32_t x, int32_t y);
bool UI_SelectColor(int32_t* colour);
bool UI_SelectDateRange(int32_t* choice, double* from, double* to);
bool UI_SelectFont(AWideStr* fontName, int32_t* size, int32_t colour);
AUIObject UI_GetDialogForm(AUIObject dialog);
bool UI_InputString(const AWideChar* prompt, AWideStr* value);
bool UI_InputPassword(const AWideChar* caption, const AWideChar* secondLabel,
                      const AWideChar* firstLabel, AWideStr* firstValue, AWideStr* secondValue);
bool UI_InputStringEx(const AWideChar* caption, const AWideChar* prompt, AWideStr* value);
bool UI_Login(AWideStr* userName, AWideStr* password);
AUIObject UI_CreateDialog(int32_t kind);
bool UI_OpenFileDialog(const AWideChar* folder, const AWideChar* filter, const AWideChar* title,
                       AWideStr* fileName);
bool UI_OpenFileDialogEx(const AWideChar* folder, const AWideChar* filter,
                         const AWideChar* defaultExt, const AWideChar* title, AWideStr* fileName,
                         int32_t* filterIndex);
void UI_SaveFileDialog(AWideStr* fileName, const AWideChar* folder, const AWideChar* defaultExt,
                       const AWideChar* defaultName);
void UI_SaveFileDialogEx(AWideStr* fileName, const AWideChar* folder, const AWideChar* defaultExt,
                         const AWideChar* defaultName, const AWideChar* filter,
                         int32_t* filterIndex);
AUIObject UI_CreateWaitWindow(const AWideChar* caption, const AWideChar* text, int32_t steps);
int32_t UI_StepWaitWindow(AUIObject waitWindow, int32_t reserved);
}
