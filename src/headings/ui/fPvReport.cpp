/*
 * Adapts the shared report editor to the heading window. The constructor routes the editor's
 * questions through hooks, gives its ready-made controls a second set of names and adds a button
 * that returns to the calculations. The text methods all write into that same editor's document
 * through text cursors.
 */
#include "fPvReport.h"

#include "ASystem.h"

#include <QAction>
#include <QFrame>
#include <QPrinter>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolBar>

namespace {

const QString kOpenFilter =
    QStringLiteral("Rich Text Files (*.RTF)|*.RTF|Text Files (*.TXT)|*.TXT|Все файлы|*.*");
const QString kSaveFilter =
    QStringLiteral("Rich Text Files (*.RTF)|*.RTF|Text Files (*.TXT)|*.TXT");

} // namespace

TPvReportDialogs& PvReportDialogs() {
    // Built on the first call and shared afterwards; the reference returned lets a caller replace
    // any of the three functions for the whole program.
    static TPvReportDialogs dialogs{
        [](const QString&, bool& readOnly) { return AskReportOpenName(nullptr, readOnly); },
        [](const QString&, const QString& proposed) {
            return AskReportSaveName(nullptr, proposed);
        },
        [](QPrinter& printer) { return AskReportPrinter(nullptr, printer, true); }};
    return dialogs;
}

TPvReportPanel::TPvReportPanel(QWidget* parent) : TReportEditor(QStringLiteral("Rep"), parent) {
    setObjectName(QStringLiteral("pnlReport"));
    // The dialogs are looked up on each call, not copied here, so a replacement made after the
    // panel exists still takes effect.
    Hooks.AskOpenName = [](bool& readOnly) {
        return PvReportDialogs().Open(kOpenFilter, readOnly);
    };
    Hooks.AskSaveName = [](const QString& current) {
        return PvReportDialogs().Save(kSaveFilter, current);
    };
    Hooks.Ask = [](const QString& text, int flags) {
        return ShowMsgBoxSafe(text, QString(), flags);
    };
    Hooks.AskPrinter = [](QPrinter& printer) { return PvReportDialogs().Print(printer); };
    Hooks.ShowError = [](const QString& text) { ShowMsgSafe(text); };
    Hooks.SaveFailed = [](const QString& fileName, const QString& reason) {
        ShowMsgSafe(QStringLiteral("Не удалось сохранить отчет %1: %2").arg(fileName, reason));
    };

    Ruler->setObjectName(QStringLiteral("RepRulerPanel"));
    // These are second pointers to the base editor's own controls, so a change through either name
    // reaches the same widget.
    RepToolBar = ToolBar;
    RepRulerPanel = Ruler;
    RepFirstInd = FirstInd;
    RepLeftInd = LeftInd;
    RepRightInd = RightInd;
    RepEditor = Editor;
    RepStatusBar = StatusBar;
    RepFontName = FontName;
    RepFontSize = FontSize;
    RepOpenButton = OpenButton;
    RepSaveButton = SaveButton;
    RepPrintButton = PrintButton;
    RepUndoButton = UndoButton;
    RepCutButton = CutButton;
    RepCopyButton = CopyButton;
    RepPasteButton = PasteButton;
    RepBoldButton = BoldButton;
    RepItalicButton = ItalicButton;
    RepUnderlineButton = UnderlineButton;
    RepLeftAlign = LeftAlign;
    RepCenterAlign = CenterAlign;
    RepRightAlign = RightAlign;
    RepBulletsButton = BulletsButton;

    RepToolBar->addSeparator();
    btnShowDrawWin = RepToolBar->addAction(QStringLiteral("К расчетам"));
    btnShowDrawWin->setObjectName(QStringLiteral("btnShowDrawWin"));
    btnShowDrawWin->setToolTip(QStringLiteral("Перейти к расчетам"));
    connect(btnShowDrawWin, &QAction::triggered, this, [this] {
        // Tested at click time because the owner may assign the callback after construction;
        // calling an empty std::function would throw.
        if (ShowWorkView)
            ShowWorkView();
    });

    QFont mono(QStringLiteral("Courier New"), 10);
    mono.setStyleHint(QFont::Monospace);
    RepEditor->setFont(mono);
    // Comes after the font is set, so that the setup leaves no undo step and a new report starts
    // unmodified.
    RepEditor->document()->clearUndoRedoStacks();
    SetModified(false);
    SelectionChange();
}

void TPvReportPanel::InsertText(const QString& text) {
    RepEditor->textCursor().insertText(text);
}

void TPvReportPanel::AppendLines(const QStringList& lines) {
    // A separate cursor, so the lines go to the end without replacing what the user has selected.
    QTextCursor c(RepEditor->document());
    c.movePosition(QTextCursor::End);
    for (const QString& line : lines) {
        // An empty document already has one block: "a", "b" gives two paragraphs there, but starts
        // a new paragraph for "a" after existing text.
        if (!RepEditor->document()->isEmpty())
            c.insertBlock();
        c.insertText(line);
    }
}

void TPvReportPanel::SetWholeText(const QString& text) {
    // Replacing a selection keeps the undo history, which setPlainText would clear.
    RepEditor->selectAll();
    RepEditor->textCursor().insertText(text);
}
