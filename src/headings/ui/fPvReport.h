#pragma once
// The report view of the heading window: a rich-text editor with its tool
// bar, ruler and status bar, in which the internal reports, the protocol and
// the passport are read, edited, saved as RTF and printed.

#include <QLabel>
#include <QWidget>

#include <functional>

class QAction;
class QActionGroup;
class QComboBox;
class QPrinter;
class QSpinBox;
class QStatusBar;
class QTextEdit;
class QToolBar;
class QToolButton;
class QLineEdit;

// The ruler's arithmetic: paragraph indents in points, marks in pixels of
// the ruler (4/3 pixels a point, the editor's side margin 6 pixels).
namespace PvRuler {
int FirstMarkLeft(double firstIndent);
int LeftMarkLeft(double leftIndent, double firstIndent);
int RightMarkLeft(int rulerWidth, double rightIndent);
int FirstIndentFromMark(int markLeft, int dragOffset);
int LeftIndentFromMark(int markLeft, int dragOffset, int firstIndent);
int RightIndentFromMark(int rulerWidth, int markLeft, int dragOffset);
} // namespace PvRuler

// An indent mark on the ruler: a small triangle that can be dragged.
class TPvRulerMark : public QLabel {
    Q_OBJECT
public:
    TPvRulerMark(bool pointsDown, QWidget* parent);
    std::function<void(TPvRulerMark*, int)> Pressed, Moved, Released;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool m_down;
};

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

class TPvReportPanel : public QWidget {
    Q_OBJECT
public:
    explicit TPvReportPanel(QWidget* parent = nullptr);

    QToolBar* RepToolBar = nullptr;
    QWidget* RepRulerPanel = nullptr;
    TPvRulerMark* RepFirstInd = nullptr;
    TPvRulerMark* RepLeftInd = nullptr;
    TPvRulerMark* RepRightInd = nullptr;
    QTextEdit* RepEditor = nullptr;
    QStatusBar* RepStatusBar = nullptr;
    QLabel* StatusPanels[3] = {};
    QComboBox* RepFontName = nullptr;
    QLineEdit* RepFontSize = nullptr;
    QSpinBox* RepUpDown1 = nullptr;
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

    // The file of the editor's text; empty: unnamed.
    QString FileName;
    // Called when the file name changes (the window's caption).
    std::function<void()> FileNameChanged;
    // "Перейти к расчетам".
    std::function<void()> ShowWorkView;

    bool Modified() const;
    void SetModified(bool on);

    void OpenReportFile();
    bool LoadReportFile(const QString& fileName);
    // True when the text was written.
    bool SaveReport();
    bool SaveReportAs();
    // True when the command that asks may go on.
    bool AskSaveReport();
    void PrintReport();
    // Prints the editor onto the printer with the file name as the job's title.
    void PrintTo(QPrinter& printer);
    void UndoReport();
    // The text replaces the editor's selection (at the caret when nothing is
    // selected).
    void InsertText(const QString& text);
    void AppendLines(const QStringList& lines);
    void SetWholeText(const QString& text);

    void SetFontName(const QString& name);
    // The integer of the text; a text that is not a number is ignored.
    void SetFontSizeText(const QString& text);
    void SetBold(bool on);
    void SetItalic(bool on);
    void SetUnderline(bool on);
    // 0 left, 1 right, 2 centre.
    void SetAlignment(int tag);
    void SetBullets(bool on);

    void UpdateReportToolbar();
    void ShowReportCaretPos();
    void UpdateReportEditState();
    void BuildReportRuler();
    QString RulerCaption() const { return m_rulerCaption; }
    // Ruler drags (also driven by tests).
    void StartRulerDrag(TPvRulerMark* mark, int x);
    void MoveRulerMark(TPvRulerMark* mark, int x);
    void EndRulerDrag(TPvRulerMark* mark);
    int RulerDragOffset = 0;
    bool RulerDragging = false;
    bool ToolbarUpdating = false;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildToolBar();
    void mergeFormat(const class QTextCharFormat& format);
    void setParagraphIndents(double first, double left, double right);
    void paragraphIndents(double& first, double& left, double& right) const;
    bool writeTo(const QString& fileName);

    QString m_rulerCaption;
};
