/*
 * Wraps a TReportEditor in a window with a menu, sizes that window to its text, and prints the
 * text page by page. The constructor plugs the form's own dialogs into the editor's hooks and
 * keeps direct pointers to its widgets. The first show goes through setVisible, which picks a
 * neighbouring window and calls FitToText if nobody has yet, so the text has to be in the editor
 * by then. For page printing, PagePrintLines turns the text into lines and PrintPages scales and
 * draws them. The functions at the end create report windows for callers outside the class.
 */
#include "fReport.h"

#include "AFormGeometryWidget.h"
#include "AUIConstants.h"
#include "AUIShell.h"
#include "fSimpleReport.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QFontDialog>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QScreen>
#include <QStyle>
#include <QTextEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Pads each tab with spaces to the next multiple of 8 characters: "ab\tc" becomes "ab", six spaces
// and "c". The do-while adds at least one space, so a tab already at column 8 goes on to 16.
QString expandTabs(const QString& line) {
    if (!line.contains(QLatin1Char('\t')))
        return line;
    QString out;
    for (QChar c : line) {
        if (c == QLatin1Char('\t')) {
            do
                out += QLatin1Char(' ');
            while (out.size() % 8);
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace

TReportForm::TReportForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("ReportForm"));
    setWindowFlags(Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);

    ReportEditor = new TReportEditor(QString(), this);
    ReportEditor->UntitledName = DefaultDocumentName();
    ReportEditor->FontAppliesToWholeText = true;
    // The window's own dialogs and questions, which tests replace.
    TReportEditorHooks& hooks = ReportEditor->Hooks;
    hooks.AskOpenName = [this](bool& readOnly) { return AskOpenFileName(&readOnly); };
    hooks.AskSaveName = [this](const QString&) { return AskSaveFileName(); };
    hooks.Ask = [this](const QString& text, int flags) { return Ask(text, flags); };
    hooks.AskPrinter = [this](QPrinter& printer) { return AskPrinter(printer); };
    hooks.ShowError = [this](const QString& text) { ShowError(text); };
    ReportEditor->FileNameChanged = [this] { updateCaption(); };

    Editor = ReportEditor->Editor;
    ToolBar = ReportEditor->ToolBar;
    Ruler = ReportEditor->Ruler;
    FirstInd = ReportEditor->FirstInd;
    LeftInd = ReportEditor->LeftInd;
    RightInd = ReportEditor->RightInd;
    RulerLine = ReportEditor->RulerLine;
    StatusBar = ReportEditor->StatusBar;
    FontName = ReportEditor->FontName;
    FontSize = ReportEditor->FontSize;

    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::Monospace);
    font.setPointSizeF(11.25); // 15 pixels at 96 dpi
    Editor->setFont(font);

    MainMenu = new QMenuBar(this);
    MainMenu->setObjectName(QStringLiteral("MainMenu"));
    buildMenu();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(MainMenu);
    layout->addWidget(ReportEditor);

    Editor->setFocus();
    updateCaption();
    SelectionChange();
    // Setting up the font must not count as the user's edit: the undo history and the modified
    // flag are reset after it, and RichEditChange then runs on the clean document.
    Editor->document()->clearUndoRedoStacks();
    Editor->document()->setModified(false);
    RichEditChange();
    setGeometry(10, 10, 300, 300);
}

TReportForm::~TReportForm() = default;

QString TReportForm::DefaultDocumentName() {
    return QStringLiteral("Отчет1.rtf");
}

void TReportForm::buildMenu() {
    QMenu* file = MainMenu->addMenu(QStringLiteral("&Файл"));
    file->setObjectName(QStringLiteral("miFile"));
    file->addAction(QStringLiteral("&Новый"), QKeySequence(Qt::CTRL | Qt::Key_N), this,
                    &TReportForm::FileNew);
    file->addAction(QStringLiteral("&Открыть..."), QKeySequence(Qt::CTRL | Qt::Key_O), this,
                    &TReportForm::FileOpen);
    file->addAction(QStringLiteral("&Сохранить"), QKeySequence(Qt::CTRL | Qt::Key_S), this,
                    [this] { FileSave(); });
    file->addAction(QStringLiteral("Сохранить &как"), this, [this] { FileSaveAs(); });
    file->addSeparator();
    file->addAction(QStringLiteral("&Печать"), QKeySequence(Qt::CTRL | Qt::Key_P), this,
                    &TReportForm::FilePrint);
    file->addAction(QStringLiteral("Печать по страницам"), this, &TReportForm::FilePrintPages);
    file->addSeparator();
    file->addAction(QStringLiteral("&Выход"), QKeySequence(Qt::ALT | Qt::Key_X), this,
                    &TReportForm::FileExit);

    QMenu* edit = MainMenu->addMenu(QStringLiteral("&Правка"));
    edit->setObjectName(QStringLiteral("miEdit"));
    QAction* undo = edit->addAction(QStringLiteral("&Отмена"), QKeySequence(Qt::CTRL | Qt::Key_Z),
                                    this, &TReportForm::EditUndo);
    edit->addSeparator();
    QAction* cut = edit->addAction(QStringLiteral("Вы&резать"), QKeySequence(Qt::CTRL | Qt::Key_X),
                                   this, &TReportForm::EditCut);
    QAction* copy =
        edit->addAction(QStringLiteral("&Копировать"), QKeySequence(Qt::CTRL | Qt::Key_C), this,
                        &TReportForm::EditCopy);
    edit->addAction(QStringLiteral("&Вставить"), QKeySequence(Qt::CTRL | Qt::Key_V), this,
                    &TReportForm::EditPaste);
    edit->addSeparator();
    edit->addAction(QStringLiteral("&Шрифт..."), this, &TReportForm::SelectFont);
    // The editor handles its own clipboard and undo keys.
    for (QAction* a : {undo, cut, copy})
        a->setShortcutContext(Qt::WidgetShortcut);
    // The menu items follow the tool bar's buttons.
    const std::pair<QAction*, QAction*> follows[] = {{undo, ReportEditor->UndoButton},
                                                     {cut, ReportEditor->CutButton},
                                                     {copy, ReportEditor->CopyButton}};
    // enabledChanged fires only on a change, so the present state is copied first; otherwise an
    // item would stay enabled until its button next changed.
    for (auto [item, button] : follows) {
        item->setEnabled(button->isEnabled());
        connect(button, &QAction::enabledChanged, item, &QAction::setEnabled);
    }

    QMenu* service = MainMenu->addMenu(QStringLiteral("Сервис"));
    service->setObjectName(QStringLiteral("miService"));
    service->addAction(QStringLiteral("Расст.стран."))->setEnabled(false);
    service->addAction(QStringLiteral("Разделитель"))->setEnabled(false);
}

// The two-argument arg() fills both places in one pass, so a "%1" inside a file name stays as it
// is. fileName() drops the folder.
void TReportForm::updateCaption() {
    setWindowTitle(QStringLiteral("%1 - %2").arg(QStringLiteral("Отчет "),
                                                 QFileInfo(DocumentName()).fileName()));
}

// Sizes the window to the longest line and the number of lines, within the screen's work area and
// not below least where that fits, then places it beside source. Before the window is visible the
// result is provisional, so m_fitPending makes setVisible apply it again.
void TReportForm::FitToText(const QWidget* source, QSize least) {
    m_placed = true;
    m_source = source;
    const QFontMetrics fm(Editor->document()->defaultFont());
    const QStringList lines = Editor->toPlainText().split(QLatin1Char('\n'));
    int longest = 0;
    for (const QString& line : lines)
        longest = std::max(longest, fm.horizontalAdvance(line));
    const int margins = 2 * int(Editor->document()->documentMargin()) + 2 * Editor->frameWidth() +
                        2 * ReportRuler::SideMargin +
                        Editor->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 8;
    // Menu, tool bar, ruler and status bar above and below the text.
    ensurePolished();
    const int chrome = std::max(0, sizeHint().height() - Editor->sizeHint().height());
    // One spare line, then 24 to 48: 10 lines ask for 24, 30 for 31 and 100 for 48.
    const int textLines = std::clamp(int(lines.size()) + 1, 24, 48);
    // The window manager's frame, as around source, stays on the screen too.
    const QSize frame =
        source && source->isVisible()
            ? (source->frameGeometry().size() - source->size()).expandedTo(QSize(0, 0))
            : QSize(0, 0);
    const QSize avail =
        ScreenWorkArea(source && source->isVisible() ? source : this).size() - frame;
    // std::clamp needs its lower bound not above the upper one, so least is first cut to the
    // available size: with least 800 and 600 available both bounds are 600.
    m_fitSize =
        QSize(std::clamp(longest + margins, std::min(least.width(), avail.width()), avail.width()),
              std::clamp(chrome + textLines * fm.lineSpacing() + margins,
                         std::min(least.height(), avail.height()), avail.height()));
    resize(m_fitSize);
    PlaceBesideWindow(this, source);
    m_fitPending = !isVisible();
}

// The neighbour is the parent's window, else the active window, else the main window. It is
// resolved before the base call, because showing the form can make the form itself the active
// window.
void TReportForm::setVisible(bool visible) {
    if (visible && !m_placed && !isVisible()) {
        const QWidget* source = parentWidget() ? parentWidget()->window() : nullptr;
        if (!source) {
            source = QApplication::activeWindow();
            // A report opened from another report goes where that one went.
            if (const auto* report = qobject_cast<const TReportForm*>(source);
                report && report->PlacedBeside())
                source = report->PlacedBeside();
        }
        if (!source || source == this)
            source = UIMainWindow();
        FitToText(source, m_leastSize);
    }
    QDialog::setVisible(visible);
    if (visible && m_fitPending) {
        m_fitPending = false;
        // Before its first show the tool bar asks for its whole width and
        // may have widened the window; shown, it folds what does not fit.
        // And only now is the window's own frame known.
        resize(m_fitSize);
        PlaceBesideWindow(this, m_source);
    }
}

void TReportForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    UpdateStatus();
    RichEditChange();
    Editor->setFocus();
}

// A refusal in AskSaveChanges leaves document and name untouched. Read-only mode is lifted because
// it may remain from a file opened that way, and the modified flag is cleared after the text, so
// emptying the editor does not count as a change.
void TReportForm::FileNew() {
    if (!AskSaveChanges())
        return;
    ReportEditor->FileName.clear();
    updateCaption();
    Editor->clear();
    Editor->setReadOnly(false);
    ReportEditor->SetModified(false);
}

void TReportForm::FilePrintPages() {
    QPrinter printer(QPrinter::HighResolution);
    if (AskPrinter(printer))
        PrintPages(printer);
}

// Prepares text for PrintPages: each line is indented by six spaces, and one that starts with "#"
// is preceded by a page break between two blank lines. "a\n#b" gives " ", "      a", " ", "\f", "
// ", "      #b". Empty text still gives one blank line.
QStringList TReportForm::PagePrintLines(const QString& text) {
    QStringList out{QStringLiteral(" ")};
    if (text.isEmpty())
        return out;
    QString plain = text;
    plain.replace(QChar(0x2028), QLatin1Char('\n'));
    plain.replace(QChar(0x2029), QLatin1Char('\n'));
    for (const QString& line : plain.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1Char('#'))) {
            out << QStringLiteral(" ") << QStringLiteral("\f") << QStringLiteral(" ");
        }
        out << QStringLiteral("      ") + line;
    }
    return out;
}

void TReportForm::PrintPages(QPrinter& printer) {
    printer.setDocName(DocumentName());
    QPainter painter;
    if (!painter.begin(&printer)) {
        ShowError(QStringLiteral("Не удалось начать печать"));
        return;
    }
    // Binding the font to the printer makes its metrics come out in printer pixels, the unit of
    // the page rectangle.
    const QFont font(Editor->document()->defaultFont(), &printer);
    painter.setFont(font);
    const QFontMetricsF fm(font, &printer);
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    QStringList lines = PagePrintLines(Editor->toPlainText());
    double widest = 0;
    for (QString& line : lines) {
        // Tabs are expanded before measuring, so the width used for scaling is that of the string
        // drawn later. The six-space indent counts too: a tab right after it fills only two
        // columns.
        line = expandTabs(line);
        widest = std::max(widest, fm.horizontalAdvance(line));
    }
    // A line too wide for the page sets the whole text smaller.
    const double k = ReportFitFactor(widest, page.width());
    painter.scale(k, k);
    // Drawing is scaled by k, so the page is taller in the painter's own units: 1000 pixels at k =
    // 0.5 hold 2000.
    const double height = page.height() / k;
    double y = 0;
    for (const QString& line : lines) {
        if (line == QLatin1String("\f")) {
            printer.newPage();
            y = 0;
            continue;
        }
        // The y > 0 test keeps the first line on its page even when it is taller than the page;
        // otherwise an empty page would come before it.
        if (y > 0 && y + fm.lineSpacing() > height) {
            printer.newPage();
            y = 0;
        }
        painter.drawText(QPointF(0, y + fm.ascent()), line);
        y += fm.lineSpacing();
    }
    painter.end();
}

void TReportForm::FileExit() {
    close();
}

void TReportForm::EditCut() {
    Editor->cut();
}

void TReportForm::EditCopy() {
    Editor->copy();
}

void TReportForm::EditPaste() {
    Editor->paste();
}

void TReportForm::SelectFont() {
    // The character format may set only some font properties; resolve fills the rest from the
    // document's default, so the dialog opens with a complete font.
    const QFont current =
        Editor->currentCharFormat().font().resolve(Editor->document()->defaultFont());
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, current, this);
    if (ok) {
        QTextCharFormat fmt;
        fmt.setFont(chosen);
        Editor->mergeCurrentCharFormat(fmt);
    }
    Editor->setFocus();
    Editor->setFont(ok ? chosen : current);
}

QString TReportForm::AskOpenFileName(bool* readOnly) {
    bool ro = false;
    const QString name = AskReportOpenName(this, ro, ReportEditor->DialogFolder());
    if (readOnly)
        *readOnly = ro;
    return name;
}

QString TReportForm::AskSaveFileName() {
    return AskReportSaveName(this, ReportEditor->DialogFile());
}

int TReportForm::Ask(const QString& text, int flags) {
    return UIMessageBox(text, QString(), flags);
}

bool TReportForm::AskPrinter(QPrinter& printer) {
    return AskReportPrinter(this, printer, Editor->textCursor().hasSelection());
}

void TReportForm::ShowError(const QString& text) {
    UIMessageBox(text, QString(), MB::OK | MB::ICONERROR);
}

// ---------------------------------------------------------------- creation

QDialog* CreateReportWindow(int kind, const QString& text) {
    // Both windows are made without a parent, so no Qt parent will delete them and the caller
    // takes charge of the result. An unknown kind gives null.
    if (kind == 0) {
        auto* form = new TReportForm;
        form->Editor->setPlainText(text);
        form->Editor->document()->setModified(false);
        return form;
    }
    if (kind == 1) {
        auto* form = new TSimpleReportForm;
        form->Memo->setPlainText(text);
        return form;
    }
    return nullptr;
}

// Modal: exec returns only when the window is closed, so the form can live on the stack. Text and
// font go in before it, because exec shows the window and FitToText measures what is there. A null
// font keeps the constructor's Courier New.
void ShowReportText(const QString& text, const QFont* font, const QString& folder) {
    TReportForm form;
    form.ReportEditor->DefaultFolder = folder;
    form.Editor->clear();
    form.Editor->setPlainText(text);
    if (font)
        form.Editor->setFont(*font);
    form.Editor->document()->setModified(false);
    form.exec();
}

// The pointer is handed out as a QObject address, so the receiver must cast it back to QObject
// before anything else. Exceptions end here as null.
void* UI_NewReport() {
    try {
        return static_cast<QObject*>(CreateReportWindow(0, QString()));
    } catch (...) {
        return nullptr;
    }
}

// Null means an exception or a kind other than 0 and 1.
void* UI_CreateReport(int32_t kind, const AWideChar* text) {
    try {
        return static_cast<QObject*>(CreateReportWindow(kind, AWideToQString(text)));
    } catch (...) {
        return nullptr;
    }
}
