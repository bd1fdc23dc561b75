#pragma once
// The rich-text report window: a small word processor in which modules show
// their fixed-width text reports, and the user edits, saves (.rtf), opens,
// prints whole or prints page by page. Created per use and freed by its
// creator; never registered with the UI registries.

#include "AReportEditor.h"
#include "AWideString.h"

#include <QDialog>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <stdint.h>

class QAction;
class QFont;
class QMenuBar;

class TReportForm : public QDialog {
    Q_OBJECT
public:
    explicit TReportForm(QWidget* parent = nullptr);
    ~TReportForm() override;

    // The name a new window saves under until the user picks one.
    static QString DefaultDocumentName();

    // The file of the text, or the default name while it has none.
    QString DocumentName() const { return ReportEditor->DocumentName(); }
    // True while the text has no file of its own (new window, FileNew).
    bool IsUntitled() const { return ReportEditor->FileName.isEmpty(); }

    // Rich or plain text as the file holds; name := file, not modified. A
    // failure is reported and changes nothing.
    bool LoadDocument(const QString& fileName) { return ReportEditor->LoadDocument(fileName); }

    // Commands of the menu and tool bar. The ones returning bool give false
    // when nothing was written (cancelled or failed).
    void FileNew();
    void FileOpen() { ReportEditor->FileOpen(); }
    // Writes the document name; an untitled text goes through FileSaveAs.
    bool FileSave() { return ReportEditor->FileSave(); }
    bool FileSaveAs() { return ReportEditor->FileSaveAs(); }
    void FilePrint() { ReportEditor->FilePrint(); }
    void FilePrintPages();
    void FileExit();
    void EditUndo() { ReportEditor->EditUndo(); }
    void EditCut();
    void EditCopy();
    void EditPaste();
    void SelectFont();

    // Before New and Open: false when the user cancelled.
    bool AskSaveChanges() { return ReportEditor->AskSaveChanges(); }

    // The printing itself, without dialogs.
    void PrintDocument(QPrinter& printer) { ReportEditor->PrintDocument(printer); }
    void PrintPages(QPrinter& printer);
    // The lines of the page print: one blank line first; before each editor
    // line starting with "#" a blank line, a page break ("\f") and another
    // blank line; every editor line preceded by six blanks.
    static QStringList PagePrintLines(const QString& text);

    // Synchronises tool bar, ruler and status with the selection.
    void SelectionChange() { ReportEditor->SelectionChange(); }
    void UpdateStatus() { ReportEditor->UpdateStatus(); }
    void RichEditChange() { ReportEditor->RichEditChange(); }

    // Sizes the window to show its text, as wide as the longest line and a
    // page of lines high, at least `least`, and places it beside `source`
    // (the window whose command opened it) clear of source's menu and tool
    // bars; the whole window, frame included, stays on source's screen.
    // A window nobody placed is placed so as it is first shown, beside the
    // window it belongs to or else the active one.
    void FitToText(const QWidget* source, QSize least = QSize(640, 480));
    // The window this one was placed beside; null before.
    const QWidget* PlacedBeside() const { return m_source.data(); }
    // Places a window nobody placed before it shows.
    void setVisible(bool visible) override;

    // The embedded editor with its tool bar, ruler and status bar.
    TReportEditor* ReportEditor = nullptr;
    QTextEdit* Editor = nullptr;

    // Controls by their names, for the window's own code and tests.
    QToolBar* ToolBar = nullptr;
    QFrame* Ruler = nullptr;
    QLabel* FirstInd = nullptr;
    QLabel* LeftInd = nullptr;
    QLabel* RightInd = nullptr;
    QFrame* RulerLine = nullptr;
    QStatusBar* StatusBar = nullptr;
    QMenuBar* MainMenu = nullptr;
    QComboBox* FontName = nullptr;
    QSpinBox* FontSize = nullptr;

protected:
    // Interaction points; tests replace them.
    // The file to open, empty when cancelled; *readOnly from the dialog's box.
    virtual QString AskOpenFileName(bool* readOnly);
    // The file to save as, empty when cancelled.
    virtual QString AskSaveFileName();
    // A question with the message-box flags (MB::); the pressed button (ID::).
    virtual int Ask(const QString& text, int flags);
    // The print dialog; false when cancelled.
    virtual bool AskPrinter(QPrinter& printer);
    virtual void ShowError(const QString& text);

    void showEvent(QShowEvent* event) override;
    // The size a window placed on its first show is given at least.
    QSize m_leastSize{640, 480};

private:
    bool m_placed = false;
    // The size FitToText chose, given again once the window shows.
    QSize m_fitSize;
    bool m_fitPending = false;
    QPointer<const QWidget> m_source;
    void buildMenu();
    void updateCaption();
};

// kind 0: a TReportForm whose editor holds the text; kind 1: a
// TSimpleReportForm whose memo holds the text's lines; otherwise null. Not
// shown; the caller owns the window.
QDialog* CreateReportWindow(int kind, const QString& text);
// Shows the text modally in a new TReportForm (with the font's attributes
// when a font is given; saved into `folder` unless the user picks another)
// and frees the window.
void ShowReportText(const QString& text, const QFont* font = nullptr,
                    const QString& folder = QString());

// UI table slots 117 and 122: the window as QObject* as void*, null on an
// exception. The caller owns it.
void* UI_NewReport();
void* UI_CreateReport(int32_t kind, const AWideChar* text);
