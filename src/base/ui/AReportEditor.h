#pragma once
// The rich-text report editor that every report view embeds: the tool bar
// (files, undo, clipboard, font, style, alignment, bullets), the ruler with
// its three indent marks, the editor in a fixed-width font and the status
// bar (caret position, "Изменен"), with the file commands over RTF and the
// printing of the formatted text. The window around it gives the captions,
// the menus, its own questions and dialogs (`TReportEditorHooks`) and
// anything else its report needs (page printing, dropped files).

#include <QLabel>
#include <QString>
#include <QWidget>

#include <functional>

class QAction;
class QComboBox;
class QFrame;
class QPrinter;
class QSpinBox;
class QStatusBar;
class QTextCharFormat;
class QTextDocument;
class QTextEdit;
class QToolBar;

// The ruler's arithmetic: paragraph indents in points, marks in pixels of
// the ruler (4/3 pixels a point, the editor's side margin 6 pixels).
// Conversions back from a mark truncate toward zero.
namespace ReportRuler {
inline constexpr double PixelsPerPoint = 4.0 / 3.0;
inline constexpr int SideMargin = 6;
int FirstMarkLeft(double firstIndent);
int LeftMarkLeft(double leftIndent, double firstIndent);
int RightMarkLeft(int rulerWidth, double rightIndent);
int FirstIndentFromMark(int markLeft, int dragOffset);
int LeftIndentFromMark(int markLeft, int dragOffset, int firstIndent);
int RightIndentFromMark(int rulerWidth, int markLeft, int dragOffset);
} // namespace ReportRuler

// The standard dialogs of the report files; an empty name: cancelled. The
// open dialog starts in `folder`; the save dialog in the folder of
// `proposed`, with its name.
QString AskReportOpenName(QWidget* parent, bool& readOnly, const QString& folder = QString());
QString AskReportSaveName(QWidget* parent, const QString& proposed);
// The print dialog (page numbers; the selection when text is selected).
bool AskReportPrinter(QWidget* parent, QPrinter& printer, bool hasSelection);

// Reports are fixed-width tables whose lines must not wrap: one too wide
// for the page is printed whole, the whole text set smaller by one factor
// so that its widest line fits and the columns stay one above the other.
// The factor for a text `widest` wide on `room`: 1 when it fits.
double ReportFitFactor(double widest, double room);
// Prints the document as a text is printed (2 cm margins, the page number
// at the foot of each page, the printer's page range), on the printer's
// paper as the user turned it, fitted as above. False when the printer
// does not start.
bool PrintReportDocument(QTextDocument& doc, QPrinter& printer);

// An indent mark on the ruler: a small triangle that can be dragged.
class TReportRulerMark : public QLabel {
    Q_OBJECT
public:
    TReportRulerMark(bool pointsDown, QWidget* parent);
    std::function<void(TReportRulerMark*, int x)> Pressed, Moved, Released;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool m_down;
};

// What the editor asks of the window around it. Every hook has a default.
struct TReportEditorHooks {
    // The file to open, empty when cancelled; readOnly from the dialog.
    std::function<QString(bool& readOnly)> AskOpenName;
    // The file to save as (the current file proposed), empty when cancelled.
    std::function<QString(const QString& current)> AskSaveName;
    // A question with the message-box flags (MB::); the pressed button (ID::).
    std::function<int(const QString& text, int flags)> Ask;
    // The print dialog; false when cancelled.
    std::function<bool(QPrinter& printer)> AskPrinter;
    // A file that could not be read.
    std::function<void(const QString& text)> ShowError;
    // A file that could not be written: its name and the reason.
    std::function<void(const QString& fileName, const QString& reason)> SaveFailed;
};

class TReportEditor : public QWidget {
    Q_OBJECT
public:
    // Control names are `namePrefix` + "Editor", "ToolBar", "UndoButton", ...
    explicit TReportEditor(const QString& namePrefix, QWidget* parent = nullptr);
    ~TReportEditor() override;

    TReportEditorHooks Hooks;

    // The file of the text; empty while the text has none of its own.
    QString FileName;
    // The name shown (in questions, as the print job) for a text without file.
    QString UntitledName;
    QString DocumentName() const { return FileName.isEmpty() ? UntitledName : FileName; }
    // Where a text without a file of its own is saved and opened from: the
    // folder of the scheme or face it reports on. Empty, or a folder that is
    // gone: the user's documents folder.
    QString DefaultFolder;
    // The folder the open and save dialogs start in: the text's own file's,
    // else as DefaultFolder says.
    QString DialogFolder() const;
    // The file the save dialog proposes: the text's own, else the untitled
    // name in DialogFolder().
    QString DialogFile() const;
    // After the file name changed (the window's caption).
    std::function<void()> FileNameChanged;
    // Font name and size of the tool bar also become the whole editor's font.
    bool FontAppliesToWholeText = false;

    bool Modified() const;
    void SetModified(bool on);

    // Rich or plain text as the file holds; the file becomes the text's
    // file, not modified, without undo. A failure is shown, changes nothing.
    bool LoadDocument(const QString& fileName);
    // Commands. Those returning bool give false when nothing was written
    // (cancelled or failed) or, for AskSaveChanges, when the command that
    // asked must stop.
    void FileOpen();
    // A text without file of its own goes through FileSaveAs.
    bool FileSave();
    // Whatever name or filter was chosen, the file is rich text ".rtf".
    bool FileSaveAs();
    bool AskSaveChanges();
    void FilePrint();
    // Prints the formatted text with the document name as the job's title.
    void PrintDocument(QPrinter& printer);
    void EditUndo();

    // Formatting of the current attributes (the selection's, else those
    // typed next); nothing while the tool bar follows the selection.
    void SetFontName(const QString& name);
    void SetFontSize(int size);
    // The integer of the text; a text that is no number changes nothing.
    void SetFontSizeText(const QString& text);
    void SetBold(bool on);
    void SetItalic(bool on);
    void SetUnderline(bool on);
    // 0 left, 1 right, 2 centre.
    void SetAlignment(int tag);
    void SetBullets(bool on);

    // Tool bar, ruler marks and status follow the selection.
    void SelectionChange();
    // Caret position; copy and cut enabled exactly when text is selected.
    void UpdateStatus();
    // "Изменен" and undo follow the text.
    void RichEditChange();

    // 100 pairs of a TAB and "|" and a blank: the bars stand at the tab stops.
    QString RulerCaption() const { return m_rulerCaption; }
    // Ruler drags (mouse on a mark; also driven by tests).
    void StartRulerDrag(QLabel* mark, int x);
    void MoveRulerMark(QLabel* mark, int x);
    void EndRulerDrag(QLabel* mark);
    int RulerDragOffset = 0;
    bool RulerDragging = false;
    bool ToolbarUpdating = false;

    QToolBar* ToolBar = nullptr;
    QFrame* Ruler = nullptr;
    TReportRulerMark* FirstInd = nullptr;
    TReportRulerMark* LeftInd = nullptr;
    TReportRulerMark* RightInd = nullptr;
    QFrame* RulerLine = nullptr;
    QTextEdit* Editor = nullptr;
    QStatusBar* StatusBar = nullptr;
    QLabel* StatusPanels[3] = {};
    QComboBox* FontName = nullptr;
    QSpinBox* FontSize = nullptr;
    QAction* OpenButton = nullptr;
    QAction* SaveButton = nullptr;
    QAction* PrintButton = nullptr;
    QAction* UndoButton = nullptr;
    QAction* CutButton = nullptr;
    QAction* CopyButton = nullptr;
    QAction* PasteButton = nullptr;
    QAction* BoldButton = nullptr;
    QAction* ItalicButton = nullptr;
    QAction* UnderlineButton = nullptr;
    QAction* LeftAlign = nullptr;
    QAction* CenterAlign = nullptr;
    QAction* RightAlign = nullptr;
    QAction* BulletsButton = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildToolBar(const QString& prefix);
    void buildRuler(const QString& prefix);
    void mergeFormat(const QTextCharFormat& format);
    void placeMarks();
    bool writeTo(const QString& fileName);
    void setFileName(const QString& fileName);

    QString m_rulerCaption;
};
