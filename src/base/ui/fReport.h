#pragma once
// The rich-text report window: a small word processor in which modules show
// their fixed-width text reports, and the user edits, saves (.rtf), opens,
// prints whole or prints page by page. Created per use and freed by its
// creator; never registered with the UI registries.

#include "AWideString.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <stdint.h>

class QAction;
class QComboBox;
class QFont;
class QFrame;
class QLabel;
class QMenuBar;
class QPrinter;
class QSpinBox;
class QStatusBar;
class QTextEdit;
class QToolBar;
class QToolButton;

class TReportForm : public QDialog {
    Q_OBJECT
public:
    explicit TReportForm(QWidget* parent = nullptr);
    ~TReportForm() override;

    // The name a new window saves under until the user picks one.
    static QString DefaultDocumentName();

    QString DocumentName() const { return m_documentName; }
    // Stores the name; caption "Отчет  - <name without folder>".
    void SetDocumentName(const QString& name);
    // True while the text has no file of its own (new window, FileNew).
    bool IsUntitled() const { return m_untitled; }

    // Rich or plain text as the file holds; name := file, not modified. A
    // failure is reported and changes nothing.
    bool LoadDocument(const QString& fileName);

    // Commands of the menu and tool bar. The ones returning bool give false
    // when nothing was written (cancelled or failed).
    void FileNew();
    void FileOpen();
    // Writes the document name; an untitled text goes through FileSaveAs.
    bool FileSave();
    bool FileSaveAs();
    void FilePrint();
    void FilePrintPages();
    void FileExit();
    void EditUndo();
    void EditCut();
    void EditCopy();
    void EditPaste();
    void SelectFont();

    // Before New and Open: false when the user cancelled.
    bool AskSaveChanges();

    // The printing itself, without dialogs.
    void PrintDocument(QPrinter& printer);
    void PrintPages(QPrinter& printer);
    // The lines of the page print: one blank line first; before each editor
    // line starting with "#" a blank line, a page break ("\f") and another
    // blank line; every editor line preceded by six blanks.
    static QStringList PagePrintLines(const QString& text);

    // Synchronises tool bar, ruler and status with the selection.
    void SelectionChange();
    void UpdateStatus();
    void RichEditChange();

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
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenu();
    void buildToolBar();
    void buildRuler();
    bool writeTo(const QString& fileName);
    void updateMargins();
    void placeMarkers();
    void markerReleased(QLabel* marker);

    QString m_documentName;
    bool m_untitled = true;
    bool m_updating = false;
    bool m_dragging = false;
    int m_dragOfs = 0;

    QAction* m_undoAction = nullptr;
    QAction* m_cutAction = nullptr;
    QAction* m_copyAction = nullptr;
    QToolButton* m_undoButton = nullptr;
    QToolButton* m_cutButton = nullptr;
    QToolButton* m_copyButton = nullptr;
    QToolButton* m_boldButton = nullptr;
    QToolButton* m_italicButton = nullptr;
    QToolButton* m_underlineButton = nullptr;
    QToolButton* m_leftButton = nullptr;
    QToolButton* m_centerButton = nullptr;
    QToolButton* m_rightButton = nullptr;
    QToolButton* m_bulletsButton = nullptr;
    QLabel* m_statusPos = nullptr;
    QLabel* m_statusModified = nullptr;
    QLabel* m_statusExtra = nullptr;
};

// kind 0: a TReportForm whose editor holds the text; kind 1: a
// TSimpleReportForm whose memo holds the text's lines; otherwise null. Not
// shown; the caller owns the window.
QDialog* CreateReportWindow(int kind, const QString& text);
// Shows the text modally in a new TReportForm (with the font's attributes
// when a font is given) and frees the window.
void ShowReportText(const QString& text, const QFont* font = nullptr);

// UI table slots 117 and 122: the window as QObject* as void*, null on an
// exception. The caller owns it.
void* UI_NewReport();
void* UI_CreateReport(int32_t kind, const AWideChar* text);
