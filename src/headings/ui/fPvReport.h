#pragma once
// The report view of the heading window: the base library's report editor
// with the controls named "Rep...", the button "Перейти к расчетам" and the
// heading window's questions and file dialogs, in which the internal
// reports, the protocol and the passport are read, edited, saved as RTF and
// printed.

#include "AReportEditor.h"

#include <QString>
#include <QStringList>

#include <functional>

class QPrinter;

// The ruler's arithmetic of the report editor.
namespace PvRuler = ReportRuler;
using TPvRulerMark = TReportRulerMark;

// Names asked of the user for report files; tests replace them. An empty
// result means the dialog was cancelled.
struct TPvReportDialogs {
    // readOnly: the dialog's read-only box.
    std::function<QString(const QString& filter, bool& readOnly)> Open;
    std::function<QString(const QString& filter, const QString& proposed)> Save;
    // Prints on the printer; false when the user cancelled.
    std::function<bool(QPrinter& printer)> Print;
};
TPvReportDialogs& PvReportDialogs();

class TPvReportPanel : public TReportEditor {
    Q_OBJECT
public:
    explicit TPvReportPanel(QWidget* parent = nullptr);

    // The editor's controls by the names of the heading window.
    QToolBar* RepToolBar = nullptr;
    QFrame* RepRulerPanel = nullptr;
    TPvRulerMark* RepFirstInd = nullptr;
    TPvRulerMark* RepLeftInd = nullptr;
    TPvRulerMark* RepRightInd = nullptr;
    QTextEdit* RepEditor = nullptr;
    QStatusBar* RepStatusBar = nullptr;
    QComboBox* RepFontName = nullptr;
    QSpinBox* RepFontSize = nullptr;
    QAction* RepOpenButton = nullptr;
    QAction* RepSaveButton = nullptr;
    QAction* RepPrintButton = nullptr;
    QAction* RepUndoButton = nullptr;
    QAction* RepCutButton = nullptr;
    QAction* RepCopyButton = nullptr;
    QAction* RepPasteButton = nullptr;
    QAction* RepBoldButton = nullptr;
    QAction* RepItalicButton = nullptr;
    QAction* RepUnderlineButton = nullptr;
    QAction* RepLeftAlign = nullptr;
    QAction* RepCenterAlign = nullptr;
    QAction* RepRightAlign = nullptr;
    QAction* RepBulletsButton = nullptr;
    QAction* btnShowDrawWin = nullptr;

    // "Перейти к расчетам".
    std::function<void()> ShowWorkView;

    // The commands by the names of the heading window.
    void OpenReportFile() { FileOpen(); }
    bool LoadReportFile(const QString& fileName) { return LoadDocument(fileName); }
    // True when the text was written.
    bool SaveReport() { return FileSave(); }
    bool SaveReportAs() { return FileSaveAs(); }
    // True when the command that asks may go on.
    bool AskSaveReport() { return AskSaveChanges(); }
    void PrintReport() { FilePrint(); }
    // Prints the editor onto the printer with the file name as the job's title.
    void PrintTo(QPrinter& printer) { PrintDocument(printer); }
    void UndoReport() { EditUndo(); }
    void UpdateReportToolbar() { SelectionChange(); }
    void ShowReportCaretPos() { UpdateStatus(); }
    void UpdateReportEditState() { RichEditChange(); }

    // The text replaces the editor's selection (at the caret when nothing is
    // selected).
    void InsertText(const QString& text);
    void AppendLines(const QStringList& lines);
    void SetWholeText(const QString& text);
};
