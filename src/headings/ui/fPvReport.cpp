#include "fPvReport.h"

#include "ARtf.h"
#include "ASystem.h"
#include "AUIConstants.h"
#include "AUIDialogs.h"
#include "AUtils.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStatusBar>
#include <QStyle>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextList>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

constexpr double kScale = 4.0 / 3.0; // ruler pixels a point
constexpr int kMargin = 6;           // the editor's side margin, pixels

const QString kOpenFilter =
    QStringLiteral("Rich Text Files (*.RTF)|*.RTF|Text Files (*.TXT)|*.TXT|Все файлы|*.*");
const QString kSaveFilter =
    QStringLiteral("Rich Text Files (*.RTF)|*.RTF|Text Files (*.TXT)|*.TXT");

QString qtFilter(const QString& filter) {
    return FilterToQt(filter).join(QStringLiteral(";;"));
}

// The ruler: centimetre marks from the editor's side margin.
class TPvRulerPanel : public QWidget {
public:
    explicit TPvRulerPanel(QWidget* parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), palette().color(QPalette::Window));
        p.setPen(palette().color(QPalette::Mid));
        p.drawLine(0, height() - 1, width(), height() - 1);
        p.setPen(Qt::black);
        QFont f(QStringLiteral("Arial"), 8);
        p.setFont(f);
        const double cm = 72.0 / 2.54 * kScale; // pixels a centimetre
        for (int half = 1; kMargin + half * cm / 2 < width(); ++half) {
            const int x = kMargin + int(half * cm / 2);
            if (half % 2 == 0)
                p.drawText(QRect(x - 10, 8, 20, 10), Qt::AlignCenter, QString::number(half / 2));
            else
                p.drawLine(x, 11, x, 14);
        }
    }
};

} // namespace

// ---- ruler arithmetic ------------------------------------------------------------

namespace PvRuler {
int FirstMarkLeft(double firstIndent) {
    return int(firstIndent * kScale) + 2;
}
int LeftMarkLeft(double leftIndent, double firstIndent) {
    return int((leftIndent + firstIndent) * kScale) + 2;
}
int RightMarkLeft(int rulerWidth, double rightIndent) {
    return rulerWidth - int((rightIndent + kMargin) * kScale) - kMargin;
}
int FirstIndentFromMark(int markLeft, int dragOffset) {
    return int((markLeft + dragOffset - kMargin) / kScale);
}
int LeftIndentFromMark(int markLeft, int dragOffset, int firstIndent) {
    return int((markLeft + dragOffset - kMargin) / kScale) - firstIndent;
}
int RightIndentFromMark(int rulerWidth, int markLeft, int dragOffset) {
    return int((rulerWidth - markLeft + dragOffset - 2) / kScale) - 12;
}
} // namespace PvRuler

// ---- ruler marks ------------------------------------------------------------------

TPvRulerMark::TPvRulerMark(bool pointsDown, QWidget* parent) : QLabel(parent), m_down(pointsDown) {
    setFixedSize(10, 9);
    setCursor(Qt::SizeHorCursor);
}

void TPvRulerMark::paintEvent(QPaintEvent*) {
    // Drawn triangles: no symbol font is needed.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::black);
    p.setBrush(QColor(200, 200, 200));
    const QPolygonF tri =
        m_down ? QPolygonF({QPointF(0.5, 0.5), QPointF(width() - 0.5, 0.5),
                            QPointF(width() / 2.0, height() - 0.5)})
               : QPolygonF({QPointF(0.5, height() - 0.5), QPointF(width() - 0.5, height() - 0.5),
                            QPointF(width() / 2.0, 0.5)});
    p.drawPolygon(tri);
}

void TPvRulerMark::mousePressEvent(QMouseEvent* event) {
    if (Pressed)
        Pressed(this, int(event->position().x()));
}

void TPvRulerMark::mouseMoveEvent(QMouseEvent* event) {
    if (Moved)
        Moved(this, int(event->position().x()));
}

void TPvRulerMark::mouseReleaseEvent(QMouseEvent* event) {
    if (Released)
        Released(this, int(event->position().x()));
}

// ---- dialogs ---------------------------------------------------------------------

TPvReportDialogs& PvReportDialogs() {
    static TPvReportDialogs dialogs{
        [](const QString& filter, bool& readOnly) {
            QFileDialog dialog(nullptr, QStringLiteral("Открыть отчет"), QString(),
                               qtFilter(filter));
            dialog.setFileMode(QFileDialog::ExistingFile);
            readOnly = false;
            return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
        },
        [](const QString& filter, const QString& proposed) {
            return QFileDialog::getSaveFileName(nullptr, QStringLiteral("Сохранить отчет"),
                                                proposed, qtFilter(filter), nullptr,
                                                QFileDialog::DontConfirmOverwrite);
        },
        [](QPrinter& printer) {
            QPrintDialog dialog(&printer);
            dialog.setOptions(QAbstractPrintDialog::PrintPageRange |
                              QAbstractPrintDialog::PrintSelection);
            return dialog.exec() == QDialog::Accepted;
        }};
    return dialogs;
}

// ---- the panel ----------------------------------------------------------------------

TPvReportPanel::TPvReportPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("pnlReport"));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    RepToolBar = new QToolBar(this);
    RepToolBar->setObjectName(QStringLiteral("RepToolBar"));
    RepToolBar->setIconSize(QSize(18, 18));
    v->addWidget(RepToolBar);

    RepRulerPanel = new TPvRulerPanel(this);
    RepRulerPanel->setObjectName(QStringLiteral("RepRulerPanel"));
    RepRulerPanel->setFixedHeight(26);
    RepRulerPanel->setAutoFillBackground(true);
    auto* line = new QFrame(RepRulerPanel);
    line->setObjectName(QStringLiteral("RepRulerLine"));
    line->setFrameShape(QFrame::NoFrame);
    line->setGeometry(0, 12, 0, 0);
    RepFirstInd = new TPvRulerMark(true, RepRulerPanel);
    RepFirstInd->setObjectName(QStringLiteral("RepFirstInd"));
    RepFirstInd->move(2, 2);
    RepLeftInd = new TPvRulerMark(false, RepRulerPanel);
    RepLeftInd->setObjectName(QStringLiteral("RepLeftInd"));
    RepLeftInd->move(2, 15);
    RepRightInd = new TPvRulerMark(false, RepRulerPanel);
    RepRightInd->setObjectName(QStringLiteral("RepRightInd"));
    RepRightInd->move(200, 15);
    for (TPvRulerMark* m : {RepFirstInd, RepLeftInd, RepRightInd}) {
        m->Pressed = [this](TPvRulerMark* mark, int x) { StartRulerDrag(mark, x); };
        m->Moved = [this](TPvRulerMark* mark, int x) { MoveRulerMark(mark, x); };
        m->Released = [this](TPvRulerMark* mark, int) { EndRulerDrag(mark); };
    }
    v->addWidget(RepRulerPanel);

    RepEditor = new QTextEdit(this);
    RepEditor->setObjectName(QStringLiteral("RepEditor"));
    QFont mono(QStringLiteral("Courier New"), 10);
    mono.setStyleHint(QFont::Monospace);
    RepEditor->setFont(mono);
    RepEditor->document()->setDefaultFont(mono);
    RepEditor->setLineWrapMode(QTextEdit::NoWrap);
    RepEditor->setTabChangesFocus(false);
    RepEditor->document()->setDocumentMargin(kMargin);
    v->addWidget(RepEditor, 1);

    RepStatusBar = new QStatusBar(this);
    RepStatusBar->setObjectName(QStringLiteral("RepStatusBar"));
    const int widths[3] = {120, 60, 50};
    for (int i = 0; i < 3; ++i) {
        StatusPanels[i] = new QLabel(RepStatusBar);
        StatusPanels[i]->setFixedWidth(widths[i]);
        if (i == 1)
            StatusPanels[i]->setAlignment(Qt::AlignCenter);
        RepStatusBar->addWidget(StatusPanels[i]);
    }
    v->addWidget(RepStatusBar);

    buildToolBar();
    connect(RepEditor, &QTextEdit::cursorPositionChanged, this, [this] { UpdateReportToolbar(); });
    connect(RepEditor, &QTextEdit::selectionChanged, this, [this] { UpdateReportToolbar(); });
    connect(RepEditor, &QTextEdit::textChanged, this, [this] { UpdateReportEditState(); });
    connect(RepEditor->document(), &QTextDocument::undoAvailable, this,
            [this](bool on) { RepUndoButton->setEnabled(on); });
    BuildReportRuler();
    RepEditor->document()->clearUndoRedoStacks();
    UpdateReportToolbar();
    UpdateReportEditState();
}

void TPvReportPanel::buildToolBar() {
    auto act = [this](const char* name, QStyle::StandardPixmap icon, const QString& text,
                      const QString& hint, std::function<void()> handler) {
        QAction* a = RepToolBar->addAction(style()->standardIcon(icon), text);
        a->setObjectName(QLatin1String(name));
        a->setToolTip(hint);
        if (handler)
            connect(a, &QAction::triggered, this, [handler] { handler(); });
        return a;
    };
    auto textAct = [this](const char* name, const QString& text, const QString& hint) {
        QAction* a = RepToolBar->addAction(text);
        a->setObjectName(QLatin1String(name));
        a->setToolTip(hint);
        a->setCheckable(true);
        return a;
    };
    RepOpenButton = act("RepOpenButton", QStyle::SP_DialogOpenButton, QStringLiteral("Загрузить"),
                        QStringLiteral("Загрузить"), [this] { OpenReportFile(); });
    RepSaveButton = act("RepSaveButton", QStyle::SP_DialogSaveButton, QStringLiteral("Сохранить"),
                        QStringLiteral("Сохранить"), [this] { SaveReport(); });
    RepPrintButton =
        act("RepPrintButton", QStyle::SP_FileDialogContentsView, QStringLiteral("Печать"),
            QStringLiteral("Печать"), [this] { PrintReport(); });
    RepToolBar->addSeparator();
    RepUndoButton = act("RepUndoButton", QStyle::SP_ArrowBack, QStringLiteral("Отменить"),
                        QStringLiteral("Отменить "), [this] { UndoReport(); });
    RepUndoButton->setEnabled(false);
    RepCutButton = act("RepCutButton", QStyle::SP_DialogDiscardButton, QStringLiteral("Вырезать"),
                       QStringLiteral("Вырезать"), [this] { RepEditor->cut(); });
    RepCopyButton = act("RepCopyButton", QStyle::SP_FileLinkIcon, QStringLiteral("Копировать"),
                        QStringLiteral("Копировать в буфер"), [this] { RepEditor->copy(); });
    RepPasteButton = act("RepPasteButton", QStyle::SP_DialogApplyButton, QStringLiteral("Вставить"),
                         QStringLiteral("Вставить из буфера"), [this] { RepEditor->paste(); });
    RepToolBar->addSeparator();
    RepFontName = new QComboBox(RepToolBar);
    RepFontName->setObjectName(QStringLiteral("RepFontName"));
    RepFontName->setToolTip(QStringLiteral("Шрифт"));
    QStringList families = QFontDatabase::families();
    families.sort(Qt::CaseInsensitive);
    RepFontName->addItems(families);
    RepFontName->setMinimumWidth(160);
    RepToolBar->addWidget(RepFontName);
    connect(RepFontName, &QComboBox::activated, this,
            [this](int i) { SetFontName(RepFontName->itemText(i)); });
    RepToolBar->addSeparator();
    RepFontSize = new QLineEdit(RepToolBar);
    RepFontSize->setObjectName(QStringLiteral("RepFontSize"));
    RepFontSize->setToolTip(QStringLiteral("Размер шрифта"));
    RepFontSize->setFixedWidth(34);
    RepToolBar->addWidget(RepFontSize);
    connect(RepFontSize, &QLineEdit::editingFinished, this,
            [this] { SetFontSizeText(RepFontSize->text()); });
    RepUpDown1 = new QSpinBox(RepToolBar);
    RepUpDown1->setObjectName(QStringLiteral("RepUpDown1"));
    RepUpDown1->setRange(1, 200);
    RepUpDown1->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    RepUpDown1->setFixedWidth(18);
    RepToolBar->addWidget(RepUpDown1);
    connect(RepUpDown1, &QSpinBox::valueChanged, this, [this](int size) {
        if (ToolbarUpdating)
            return;
        RepFontSize->setText(QString::number(size));
        SetFontSizeText(RepFontSize->text());
    });
    RepBoldButton = textAct("RepBoldButton", QStringLiteral("Ж"), QStringLiteral("Жирный"));
    RepItalicButton = textAct("RepItalicButton", QStringLiteral("К"), QStringLiteral("Курсив"));
    RepUnderlineButton =
        textAct("RepUnderlineButton", QStringLiteral("Ч"), QStringLiteral("Подчеркивание"));
    QFont f = RepToolBar->font();
    f.setBold(true);
    RepBoldButton->setFont(f);
    f.setBold(false);
    f.setItalic(true);
    RepItalicButton->setFont(f);
    f.setItalic(false);
    f.setUnderline(true);
    RepUnderlineButton->setFont(f);
    connect(RepBoldButton, &QAction::toggled, this, [this](bool on) { SetBold(on); });
    connect(RepItalicButton, &QAction::toggled, this, [this](bool on) { SetItalic(on); });
    connect(RepUnderlineButton, &QAction::toggled, this, [this](bool on) { SetUnderline(on); });
    RepToolBar->addSeparator();
    auto* group = new QActionGroup(this);
    RepLeftAlign = textAct("RepLeftAlign", QStringLiteral("≡←"), QStringLiteral("Влево"));
    RepCenterAlign = textAct("RepCenterAlign", QStringLiteral("≡"), QStringLiteral("В центре"));
    RepRightAlign = textAct("RepRightAlign", QStringLiteral("→≡"), QStringLiteral("Вправо"));
    const std::pair<QAction*, int> tags[] = {
        {RepLeftAlign, 0}, {RepCenterAlign, 2}, {RepRightAlign, 1}};
    for (auto [a, tag] : tags) {
        group->addAction(a);
        connect(a, &QAction::triggered, this, [this, tag = tag] { SetAlignment(tag); });
    }
    RepToolBar->addSeparator();
    RepBulletsButton = textAct("RepBulletsButton", QStringLiteral("•"), QStringLiteral("Список"));
    connect(RepBulletsButton, &QAction::toggled, this, [this](bool on) { SetBullets(on); });
    RepToolBar->addSeparator();
    btnShowDrawWin = act("btnShowDrawWin", QStyle::SP_ArrowUp, QStringLiteral("К расчетам"),
                         QStringLiteral("Перейти к расчетам"), [this] {
                             if (ShowWorkView)
                                 ShowWorkView();
                         });
}

bool TPvReportPanel::Modified() const {
    return RepEditor->document()->isModified();
}

void TPvReportPanel::SetModified(bool on) {
    RepEditor->document()->setModified(on);
    UpdateReportEditState();
}

// ---- editing ----------------------------------------------------------------------------

void TPvReportPanel::mergeFormat(const QTextCharFormat& format) {
    if (ToolbarUpdating)
        return;
    QTextCursor c = RepEditor->textCursor();
    if (c.hasSelection())
        c.mergeCharFormat(format);
    RepEditor->mergeCurrentCharFormat(format);
}

void TPvReportPanel::SetFontName(const QString& name) {
    QTextCharFormat f;
    f.setFontFamilies({name});
    mergeFormat(f);
}

void TPvReportPanel::SetFontSizeText(const QString& text) {
    int size = 0;
    // A size that is not a number, or none, changes nothing.
    if (!TryTextToInt(text, size) || size <= 0)
        return;
    QTextCharFormat f;
    f.setFontPointSize(size);
    mergeFormat(f);
}

void TPvReportPanel::SetBold(bool on) {
    QTextCharFormat f;
    f.setFontWeight(on ? QFont::Bold : QFont::Normal);
    mergeFormat(f);
}

void TPvReportPanel::SetItalic(bool on) {
    QTextCharFormat f;
    f.setFontItalic(on);
    mergeFormat(f);
}

void TPvReportPanel::SetUnderline(bool on) {
    QTextCharFormat f;
    f.setFontUnderline(on);
    mergeFormat(f);
}

void TPvReportPanel::SetAlignment(int tag) {
    if (ToolbarUpdating)
        return;
    const Qt::Alignment a =
        tag == 2 ? Qt::AlignHCenter : (tag == 1 ? Qt::AlignRight : Qt::AlignLeft);
    RepEditor->setAlignment(a | Qt::AlignAbsolute);
}

void TPvReportPanel::SetBullets(bool on) {
    if (ToolbarUpdating)
        return;
    QTextCursor c = RepEditor->textCursor();
    if (on) {
        if (!c.currentList())
            c.createList(QTextListFormat::ListDisc);
    } else if (QTextList* list = c.currentList()) {
        list->remove(c.block());
        QTextBlockFormat bf = c.blockFormat();
        bf.setIndent(0);
        c.setBlockFormat(bf);
    }
}

void TPvReportPanel::UndoReport() {
    RepEditor->undo();
}

void TPvReportPanel::InsertText(const QString& text) {
    RepEditor->textCursor().insertText(text);
}

void TPvReportPanel::AppendLines(const QStringList& lines) {
    QTextCursor c(RepEditor->document());
    c.movePosition(QTextCursor::End);
    for (const QString& line : lines) {
        if (!RepEditor->document()->isEmpty())
            c.insertBlock();
        c.insertText(line);
    }
}

void TPvReportPanel::SetWholeText(const QString& text) {
    RepEditor->selectAll();
    RepEditor->textCursor().insertText(text);
}

// ---- paragraph indents and the ruler -----------------------------------------------------

void TPvReportPanel::paragraphIndents(double& first, double& left, double& right) const {
    const QTextBlockFormat bf = RepEditor->textCursor().blockFormat();
    left = -bf.textIndent();
    first = bf.leftMargin() + bf.textIndent();
    right = bf.rightMargin();
}

void TPvReportPanel::setParagraphIndents(double first, double left, double right) {
    QTextBlockFormat bf;
    bf.setLeftMargin(first + left);
    bf.setTextIndent(-left);
    bf.setRightMargin(right);
    RepEditor->textCursor().mergeBlockFormat(bf);
}

void TPvReportPanel::BuildReportRuler() {
    m_rulerCaption.clear();
    for (int i = 0; i < 100; ++i)
        m_rulerCaption += QStringLiteral("\t|");
    m_rulerCaption += QLatin1Char(' ');
}

void TPvReportPanel::StartRulerDrag(TPvRulerMark* mark, int x) {
    RulerDragOffset = mark->width() / 2;
    mark->move(x + mark->x() - RulerDragOffset, mark->y());
    RulerDragging = true;
}

void TPvReportPanel::MoveRulerMark(TPvRulerMark* mark, int x) {
    if (RulerDragging)
        mark->move(x + mark->x() - RulerDragOffset, mark->y());
}

void TPvReportPanel::EndRulerDrag(TPvRulerMark* mark) {
    RulerDragging = false;
    double first = 0, left = 0, right = 0;
    paragraphIndents(first, left, right);
    const int width = RepRulerPanel->width();
    if (mark == RepFirstInd || mark == RepLeftInd) {
        if (mark == RepFirstInd)
            first = PvRuler::FirstIndentFromMark(RepFirstInd->x(), RulerDragOffset);
        // The left indent follows from its own mark, so that the mark stays
        // where it is when the first line moves.
        left = PvRuler::LeftIndentFromMark(RepLeftInd->x(), RulerDragOffset, int(first));
    } else {
        right = PvRuler::RightIndentFromMark(width, RepRightInd->x(), RulerDragOffset);
    }
    setParagraphIndents(first, left, right);
    UpdateReportToolbar();
}

void TPvReportPanel::UpdateReportToolbar() {
    ToolbarUpdating = true;
    double first = 0, left = 0, right = 0;
    paragraphIndents(first, left, right);
    RepFirstInd->move(PvRuler::FirstMarkLeft(first), RepFirstInd->y());
    RepLeftInd->move(PvRuler::LeftMarkLeft(left, first), RepLeftInd->y());
    RepRightInd->move(PvRuler::RightMarkLeft(RepRulerPanel->width(), right), RepRightInd->y());
    const QTextCharFormat cf = RepEditor->currentCharFormat();
    RepBoldButton->setChecked(cf.fontWeight() >= QFont::Bold);
    RepItalicButton->setChecked(cf.fontItalic());
    RepUnderlineButton->setChecked(cf.fontUnderline());
    RepBulletsButton->setChecked(RepEditor->textCursor().currentList() != nullptr);
    const QFont font = cf.font();
    const int size =
        int(font.pointSizeF() > 0 ? font.pointSizeF() : RepEditor->font().pointSizeF());
    RepFontSize->setText(QString::number(size));
    RepUpDown1->setValue(std::max(1, size));
    // The face actually drawn, which the list of the screen's fonts holds.
    RepFontName->setCurrentText(QFontInfo(cf.font()).family());
    const Qt::Alignment a = RepEditor->alignment();
    if (a & Qt::AlignHCenter)
        RepCenterAlign->setChecked(true);
    else if (a & Qt::AlignRight)
        RepRightAlign->setChecked(true);
    else
        RepLeftAlign->setChecked(true);
    ShowReportCaretPos();
    ToolbarUpdating = false;
}

void TPvReportPanel::ShowReportCaretPos() {
    const QTextCursor c = RepEditor->textCursor();
    const int start = c.selectionStart();
    const QTextBlock block = RepEditor->document()->findBlock(start);
    const int line = block.blockNumber();
    const int col = start - block.position();
    StatusPanels[0]->setText(QString::asprintf("Line: %3d   Col: %3d", line + 1, col + 1));
    RepCopyButton->setEnabled(c.hasSelection());
    RepCutButton->setEnabled(c.hasSelection());
}

void TPvReportPanel::UpdateReportEditState() {
    StatusPanels[1]->setText(Modified() ? QStringLiteral("Modified") : QString());
    RepUndoButton->setEnabled(RepEditor->document()->isUndoAvailable());
}

void TPvReportPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    UpdateReportToolbar();
}

// ---- files -------------------------------------------------------------------------------

void TPvReportPanel::OpenReportFile() {
    if (!AskSaveReport())
        return;
    bool readOnly = false;
    const QString name = PvReportDialogs().Open(kOpenFilter, readOnly);
    if (name.isEmpty())
        return;
    if (LoadReportFile(name))
        RepEditor->setReadOnly(readOnly);
}

bool TPvReportPanel::LoadReportFile(const QString& fileName) {
    QString error;
    if (!LoadRichOrPlainTextFile(fileName, *RepEditor->document(), &error)) {
        ShowMsgSafe(error);
        return false;
    }
    FileName = fileName;
    if (FileNameChanged)
        FileNameChanged();
    RepEditor->setFocus();
    SetModified(false);
    return true;
}

bool TPvReportPanel::writeTo(const QString& fileName) {
    QString error;
    if (!SaveRtfFile(fileName, *RepEditor->document(), &error)) {
        // Nothing was written: the text stays modified.
        ShowMsgSafe(QStringLiteral("Не удалось сохранить отчет %1: %2").arg(fileName, error));
        return false;
    }
    SetModified(false);
    return true;
}

bool TPvReportPanel::SaveReport() {
    if (FileName.isEmpty())
        return SaveReportAs();
    return writeTo(FileName);
}

bool TPvReportPanel::SaveReportAs() {
    const QString chosen = PvReportDialogs().Save(kSaveFilter, FileName);
    if (chosen.isEmpty())
        return false;
    // Whatever the filter, the report is written as rich text.
    const QFileInfo info(chosen);
    const QString name = info.dir().filePath(info.completeBaseName() + QStringLiteral(".rtf"));
    if (QFileInfo::exists(name) &&
        ShowMsgBoxSafe(QStringLiteral("OK для перезаписи %1").arg(name), QString(),
                       MB::YESNOCANCEL | MB::ICONQUESTION) != ID::YES)
        return false;
    if (!writeTo(name))
        return false;
    FileName = name;
    if (FileNameChanged)
        FileNameChanged();
    return true;
}

bool TPvReportPanel::AskSaveReport() {
    if (!Modified())
        return true;
    const int answer = ShowMsgBoxSafe(QStringLiteral("Сохранить изменения %1?").arg(FileName),
                                      QString(), MB::YESNOCANCEL | MB::ICONQUESTION);
    if (answer == ID::YES)
        return SaveReport();
    return answer == ID::NO;
}

void TPvReportPanel::PrintReport() {
    QPrinter printer;
    if (PvReportDialogs().Print(printer))
        PrintTo(printer);
}

void TPvReportPanel::PrintTo(QPrinter& printer) {
    printer.setDocName(FileName);
    RepEditor->document()->print(&printer);
}
