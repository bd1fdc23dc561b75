/*
 * Provides a report editor widget with its tool bar, indent ruler, status panels, file commands
 * and printing. Caret and text signals of the editor lead to SelectionChange and RichEditChange,
 * which copy the document's state into the controls; the controls' own signals lead to the Set...
 * methods, which change the document. The ToolbarUpdating flag separates the two directions, so
 * that showing a format does not apply it. Questions to the user go through replaceable Hooks,
 * filled with default dialogs in the constructor. Printing works on a copy of the text, which
 * PrintReportDocument lays out anew for the paper.
 */
#include "AReportEditor.h"

#include "ARtf.h"
#include "AUIConstants.h"
#include "AUIShell.h"
#include "AUtils.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFrame>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPrintDialog>
#include <QPrinter>
#include <QSpinBox>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QTextLayout>
#include <QTextList>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

using ReportRuler::PixelsPerPoint;
using ReportRuler::SideMargin;

// The filters of the report files; both letter cases of the patterns, for
// file systems that tell them apart.
const QString OpenFilters =
    QStringLiteral("Документы RTF (*.rtf *.RTF);;Текстовые файлы (*.txt *.TXT);;Все файлы (*)");
const QString SaveFilters =
    QStringLiteral("Документы RTF (*.rtf *.RTF);;Текстовые файлы (*.txt *.TXT)");

// The name with its extension (the part after the last point of the file
// name) replaced.
QString withExtension(const QString& path, const QString& ext) {
    // The later of the two separators counts, so both path styles work. lastIndexOf gives -1 when
    // there is none, which the comparison below relies on.
    const qsizetype slash =
        std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    // A point before the last slash belongs to a folder. "a.b/report" has its point at 1 and its
    // slash at 3, so the extension is appended: "a.b/report.rtf". "a/report.txt" has 8 against 1,
    // so the old extension is cut. A bare "report" has -1 for both and is appended to.
    if (dot > slash)
        return path.left(dot) + ext;
    return path + ext;
}

// Each value needs its own case in glyphIcon; the switch there has no default, so a value without
// a case would give an empty, transparent picture.
enum class Glyph { Open, Save, Print, Undo, Cut, Copy, Paste, Left, Center, Right, Bullets };

// Small tool-bar pictures drawn here, so that they look the same on every
// desktop whatever icon theme it has.
QIcon glyphIcon(Glyph glyph) {
    // All coordinates below are for a 16 by 16 canvas. Shapes are filled and painted in order, so
    // a later one covers what lies under it, as the front sheet of Copy covers a corner of the
    // back one.
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink(40, 40, 40);
    p.setPen(QPen(ink, 1.2));
    switch (glyph) {
    case Glyph::Open:
        p.setBrush(QColor(240, 200, 90));
        p.drawPolygon(QPolygonF({QPointF(1.5, 4), QPointF(6, 4), QPointF(7.5, 5.5),
                                 QPointF(14.5, 5.5), QPointF(14.5, 13.5), QPointF(1.5, 13.5)}));
        break;
    case Glyph::Save:
        p.setBrush(QColor(70, 110, 190));
        p.drawRect(QRectF(2, 2, 12, 12));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(4.5, 2, 7, 4.5));
        p.drawRect(QRectF(4, 9, 8, 5));
        break;
    case Glyph::Print:
        p.setBrush(Qt::white);
        p.drawRect(QRectF(4.5, 1.5, 7, 5));
        p.setBrush(QColor(150, 150, 150));
        p.drawRect(QRectF(1.5, 6.5, 13, 6));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(4.5, 10.5, 7, 4));
        break;
    case Glyph::Undo: {
        QPainterPath path;
        path.moveTo(4, 8);
        path.cubicTo(6, 3, 13, 3, 13, 9);
        path.lineTo(13, 13);
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
        p.setBrush(ink);
        p.drawPolygon(QPolygonF({QPointF(1.5, 5), QPointF(6.5, 6), QPointF(3, 10.5)}));
        break;
    }
    case Glyph::Cut:
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(2, 10, 4, 4));
        p.drawEllipse(QRectF(10, 10, 4, 4));
        p.drawLine(QPointF(5.5, 10.5), QPointF(11, 1.5));
        p.drawLine(QPointF(10.5, 10.5), QPointF(5, 1.5));
        break;
    case Glyph::Copy:
        p.setBrush(Qt::white);
        p.drawRect(QRectF(1.5, 1.5, 8, 10));
        p.drawRect(QRectF(6.5, 4.5, 8, 10));
        break;
    case Glyph::Paste:
        p.setBrush(QColor(200, 160, 100));
        p.drawRect(QRectF(2.5, 2.5, 11, 12));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(5.5, 1.5, 5, 3));
        p.drawRect(QRectF(5.5, 6.5, 7, 7));
        break;
    case Glyph::Left:
    case Glyph::Center:
    case Glyph::Right:
        for (int i = 0; i < 4; ++i) {
            // Long and short lines alternate, 12 and 8 wide. The long ones start at 2 in all three
            // pictures; a short one starts at 2 for left, at 8 - 4 = 4 for centre and at 14 - 8 =
            // 6 for right.
            const double w = i % 2 ? 8 : 12;
            double x = 2;
            if (glyph == Glyph::Center)
                x = 8 - w / 2;
            else if (glyph == Glyph::Right)
                x = 14 - w;
            p.drawLine(QPointF(x, 3.5 + i * 3), QPointF(x + w, 3.5 + i * 3));
        }
        break;
    case Glyph::Bullets:
        for (int i = 0; i < 3; ++i) {
            p.setBrush(ink);
            p.drawEllipse(QPointF(3, 3.5 + i * 4.5), 1.2, 1.2);
            p.drawLine(QPointF(6, 3.5 + i * 4.5), QPointF(14, 3.5 + i * 4.5));
        }
        break;
    }
    return QIcon(pm);
}

} // namespace

// ---- ruler arithmetic --------------------------------------------------------------

namespace ReportRuler {
// Indents come in points and the result is the x of the mark's left edge in ruler pixels. An
// indent of 0 gives 2, the x at which buildRuler first places the marks.
int FirstMarkLeft(double firstIndent) {
    return int(firstIndent * PixelsPerPoint) + 2;
}
// leftIndent is relative to the first line, so the two are added before the conversion: first 10
// and left 20 put the mark at 30 points.
int LeftMarkLeft(double leftIndent, double firstIndent) {
    return int((leftIndent + firstIndent) * PixelsPerPoint) + 2;
}
// Counted back from the ruler's right end, so a larger indent moves the mark to the left and the
// result must be worked out again whenever the ruler's width changes.
int RightMarkLeft(int rulerWidth, double rightIndent) {
    return rulerWidth - int((rightIndent + SideMargin) * PixelsPerPoint) - SideMargin;
}
// dragOffset is half the mark's width, so the sum is the middle of the mark and not its edge. The
// cast cuts towards zero: 14.9 points become 14, and -0.9 becomes 0.
int FirstIndentFromMark(int markLeft, int dragOffset) {
    return int((markLeft + dragOffset - SideMargin) / PixelsPerPoint);
}
// The mark shows the indent from the margin, while the result is relative to the first line: a
// mark standing at 30 points with a first indent of 10 gives 20. It is negative when the mark is
// left of the first line's indent.
int LeftIndentFromMark(int markLeft, int dragOffset, int firstIndent) {
    return int((markLeft + dragOffset - SideMargin) / PixelsPerPoint) - firstIndent;
}
// Measured from the right end, so moving the mark to the left raises the result. A mark pushed far
// to the right gives a negative value, which EndRulerDrag raises to 0.
int RightIndentFromMark(int rulerWidth, int markLeft, int dragOffset) {
    return int((rulerWidth - markLeft + dragOffset - 2) / PixelsPerPoint) - 12;
}
} // namespace ReportRuler

// ---- dialogs -----------------------------------------------------------------------

QString AskReportOpenName(QWidget* parent, bool& readOnly, const QString& folder) {
    // This dialog has no read-only choice, so the flag is cleared whatever the caller had in it. A
    // cancelled dialog returns an empty name, which FileOpen takes as no choice.
    readOnly = false;
    return QFileDialog::getOpenFileName(parent, QStringLiteral("Открыть"), folder, OpenFilters);
}

// The dialog's own overwrite question is switched off because FileSaveAs may still change the
// extension. It asks about the final name itself, and a question here could be about a different
// file.
QString AskReportSaveName(QWidget* parent, const QString& proposed) {
    return QFileDialog::getSaveFileName(parent, QStringLiteral("Сохранить как"), proposed,
                                        SaveFilters, nullptr, QFileDialog::DontConfirmOverwrite);
}

// The selection choice is offered only when there is something selected. What the user picks is
// kept in the printer and read back by PrintDocument and PrintReportDocument.
bool AskReportPrinter(QWidget* parent, QPrinter& printer, bool hasSelection) {
    QPrintDialog dialog(&printer, parent);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, hasSelection);
    return dialog.exec() == QDialog::Accepted;
}

// ---- printing ----------------------------------------------------------------------

double ReportFitFactor(double widest, double room) {
    // The scale that brings the widest line into the room, never above 1, so small text is not
    // enlarged. A width of 1250 in a room of 1000 gives 0.8; a width of 800 gives 1.0. An empty
    // text or a room of zero also gives 1.0, which keeps the division from a zero divisor.
    return widest > room && widest > 0 && room > 0 ? room / widest : 1.0;
}

namespace {
// The right edge of the document's widest line, in its layout's units.
double widestLine(const QTextDocument& doc) {
    QAbstractTextDocumentLayout* layout = doc.documentLayout();
    double widest = 0;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const QTextLayout* l = b.layout();
        if (!l)
            continue;
        // A line's x is relative to its block, so the block's left edge is added to get a position
        // comparable across the document.
        const double left = layout->blockBoundingRect(b).left();
        for (int i = 0; i < l->lineCount(); ++i) {
            const QTextLine line = l->lineAt(i);
            widest = std::max(widest, left + line.x() + line.naturalTextWidth());
        }
    }
    return widest;
}
} // namespace

bool PrintReportDocument(QTextDocument& doc, QPrinter& printer) {
    // Returns false when the printer can't be started, when the margins leave no room, or when a
    // new page or the end of the job fails. The document passed in is changed for good (margin,
    // wrapping, page size, paint device), so callers hand over a copy.
    QPainter p;
    if (!p.begin(&printer))
        return false;
    // The layout of the platform's printing of a text: 2 cm margins, the
    // page number in the bottom one. The margins are the painter's, so that
    // setting the text smaller leaves them as they are.
    const double dpiX = printer.logicalDpiX(), dpiY = printer.logicalDpiY();
    // An inch is 2.54 cm, so at 600 dots per inch the margin is 2 / 2.54 * 600, about 472 dots.
    // The two directions are kept apart because a printer may have different resolutions for them.
    const double mx = 2 / 2.54 * dpiX, my = 2 / 2.54 * dpiY;
    const QSizeF room(printer.width() - 2 * mx, printer.height() - 2 * my);
    if (room.width() <= 0 || room.height() <= 0)
        return false;
    // The layout must measure fonts with the printer's resolution before any width is read from
    // it; with screen measures the widths would not be in the same units as the room.
    doc.documentLayout()->setPaintDevice(&printer);
    doc.setDocumentMargin(0);
    // Lines as the report has them, however wide.
    QTextOption option = doc.defaultTextOption();
    option.setWrapMode(QTextOption::NoWrap);
    doc.setDefaultTextOption(option);
    doc.setPageSize(room);
    // With no wrapping, a long line may stick out of the room, and the whole text is then scaled
    // by one factor. For a room of 1000 and a widest line of 1250, k is 0.8.
    double k = ReportFitFactor(widestLine(doc), room.width());
    // Laid out on a page wider by the factor, the lines stand as before;
    // a text aligned to the right or centred moves, so it is measured again.
    for (int pass = 0; pass < 3 && k < 1.0; ++pass) {
        // In that example the page becomes 1000 / 0.8 = 1250 wide, and the line measured on it,
        // 1250 * 0.8 = 1000, fits, so the loop ends with k at 0.8. Lines that moved out with the
        // wider page lower k further, in three passes at most.
        doc.setPageSize(room / k);
        const double f = ReportFitFactor(widestLine(doc) * k, room.width());
        if (f >= 1.0)
            break;
        k *= f;
    }
    const QSizeF page = room / k;
    const int count = doc.pageCount();
    // An empty set of ranges means the whole document. Ranges 1-2 and 5 of a text of 4 pages give
    // from 1 and to 4, and the contains test in the loop then skips page 3 and page 4.
    const QPageRanges ranges = printer.pageRanges();
    const int from = ranges.isEmpty() ? 1 : std::max(1, ranges.firstPage());
    const int to = ranges.isEmpty() ? count : std::min(count, ranges.lastPage());
    const QFont numberFont(doc.defaultFont(), &printer);
    const QFontMetricsF numberMetrics(numberFont, &printer);
    bool first = true;
    for (int n = from; n <= to; ++n) {
        if (!ranges.isEmpty() && !ranges.contains(n))
            continue;
        // Starting the painter has already opened the first sheet, so a new one is asked for only
        // before the second and later printed pages. Asking on the first pass would put out a
        // blank sheet.
        if (!first && !printer.newPage())
            return false;
        first = false;
        p.save();
        // The margin is shifted before scaling, so it stays 2 cm whatever k is. In the other order
        // it would shrink along with the text.
        p.translate(mx, my);
        p.scale(k, k);
        // One page's slice of the document in layout units, widened on both sides by the margin
        // (divided by k because the painter multiplies it back). With a page height of 1000, page
        // 3 starts at 2000 and is moved up by that much. The clip keeps lines of the neighbouring
        // pages off the sheet.
        const QRectF view(-mx / k, (n - 1) * page.height(), page.width() + 2 * mx / k,
                          page.height());
        p.translate(0, -view.top());
        p.setClipRect(view);
        QAbstractTextDocumentLayout::PaintContext ctx;
        ctx.clip = view;
        // Black on the paper whatever the screen's colours.
        ctx.palette.setColor(QPalette::Text, Qt::black);
        doc.documentLayout()->draw(&p, ctx);
        p.restore();
        // The number is drawn after the restore, in plain device units, so it keeps its size and
        // place when the text is scaled down. It ends at the text's right edge, its top about 5
        // points below the text area.
        p.save();
        p.setFont(numberFont);
        p.setPen(Qt::black);
        const QString number = QString::number(n);
        p.drawText(QPointF(printer.width() - mx - numberMetrics.horizontalAdvance(number),
                           printer.height() - my + numberMetrics.ascent() + 5 * dpiY / 72.0),
                   number);
        p.restore();
    }
    return p.end();
}

// ---- ruler marks -------------------------------------------------------------------

TReportRulerMark::TReportRulerMark(bool pointsDown, QWidget* parent)
    : QLabel(parent), m_down(pointsDown) {
    setFixedSize(10, 9);
    setCursor(Qt::SizeHorCursor);
}

void TReportRulerMark::paintEvent(QPaintEvent*) {
    // Drawn triangles: no symbol font is needed.
    QPainter p(this);
    // The half-pixel insets below keep the outline inside the 10 by 9 widget; drawn on the very
    // edge, part of the pen's width would be cut off.
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::black);
    p.setBrush(QColor(200, 200, 200));
    const double w = width(), h = height();
    const QPolygonF tri =
        m_down ? QPolygonF({QPointF(0.5, 0.5), QPointF(w - 0.5, 0.5), QPointF(w / 2, h - 0.5)})
               : QPolygonF({QPointF(0.5, h - 0.5), QPointF(w - 0.5, h - 0.5), QPointF(w / 2, 0.5)});
    p.drawPolygon(tri);
}

// The x handed to the callbacks is relative to the mark itself, not to the ruler. As the mark
// moves during a drag, the callbacks must add its current position, as MoveRulerMark does.
void TReportRulerMark::mousePressEvent(QMouseEvent* event) {
    if (Pressed)
        Pressed(this, int(event->position().x()));
}

void TReportRulerMark::mouseMoveEvent(QMouseEvent* event) {
    if (Moved)
        Moved(this, int(event->position().x()));
}

void TReportRulerMark::mouseReleaseEvent(QMouseEvent* event) {
    if (Released)
        Released(this, int(event->position().x()));
}

// ---- the editor --------------------------------------------------------------------

TReportEditor::TReportEditor(const QString& namePrefix, QWidget* parent) : QWidget(parent) {
    // The default hooks read Editor and the file name when they are called, not now, so they can
    // be set before the editor exists. An owner may replace any of them afterwards.
    Hooks.AskOpenName = [this](bool& readOnly) {
        return AskReportOpenName(this, readOnly, DialogFolder());
    };
    // The hook's argument is the current file name, empty for a new text. The default ignores it
    // and uses DialogFile, which also has a folder and a proposed name for that case.
    Hooks.AskSaveName = [this](const QString&) { return AskReportSaveName(this, DialogFile()); };
    Hooks.Ask = [](const QString& text, int flags) { return UIMessageBox(text, QString(), flags); };
    Hooks.AskPrinter = [this](QPrinter& printer) {
        return AskReportPrinter(this, printer, Editor->textCursor().hasSelection());
    };
    Hooks.ShowError = [](const QString& text) {
        UIMessageBox(text, QString(), MB::OK | MB::ICONERROR);
    };
    // Goes through Hooks.ShowError at the time of the failure, so replacing ShowError alone also
    // changes how failed saves are reported.
    Hooks.SaveFailed = [this](const QString&, const QString& reason) {
        if (Hooks.ShowError)
            Hooks.ShowError(reason);
    };

    Editor = new QTextEdit(this);
    Editor->setObjectName(namePrefix + QStringLiteral("Editor"));
    Editor->setTextColor(Qt::black);
    Editor->setLineWrapMode(QTextEdit::NoWrap);
    Editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    Editor->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    Editor->setTabChangesFocus(false);
    Editor->setAcceptRichText(true);
    // The ruler's arithmetic uses the same SideMargin, so the text and the marks above it start
    // from a common margin. Changing it in one place only would shift them apart.
    Editor->document()->setDocumentMargin(SideMargin);

    ToolBar = new QToolBar(this);
    ToolBar->setObjectName(namePrefix + QStringLiteral("ToolBar"));
    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(namePrefix + QStringLiteral("StatusBar"));
    StatusBar->setSizeGripEnabled(false);
    // The caret position needs room for its Russian words.
    const QString widest = QStringLiteral("Строка: 9999   Столбец: 9999");
    // The width follows the font, with 120 as the least, because the panel is fixed and does not
    // grow with its text.
    const int positionWidth = std::max(120, StatusBar->fontMetrics().horizontalAdvance(widest) + 8);
    const int widths[3] = {positionWidth, 60, 50};
    for (int i = 0; i < 3; ++i) {
        StatusPanels[i] = new QLabel(StatusBar);
        StatusPanels[i]->setObjectName(namePrefix + QStringLiteral("StatusPanel%1").arg(i));
        StatusPanels[i]->setFixedWidth(widths[i]);
        if (i == 1)
            StatusPanels[i]->setAlignment(Qt::AlignCenter);
        StatusBar->addWidget(StatusPanels[i]);
    }

    // These come before the layout, which takes in Ruler, and before the signals and first updates
    // below, which write to the buttons and marks that are created here.
    buildToolBar(namePrefix);
    buildRuler(namePrefix);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ToolBar);
    layout->addWidget(Ruler);
    layout->addWidget(Editor, 1);
    layout->addWidget(StatusBar);

    // These methods take no arguments and read everything from the document, so they may be called
    // by several signals for the same change and in whatever order those arrive.
    connect(Editor, &QTextEdit::cursorPositionChanged, this, &TReportEditor::SelectionChange);
    connect(Editor, &QTextEdit::selectionChanged, this, &TReportEditor::SelectionChange);
    connect(Editor, &QTextEdit::textChanged, this, &TReportEditor::RichEditChange);
    connect(Editor->document(), &QTextDocument::undoAvailable, this,
            &TReportEditor::RichEditChange);
    connect(Editor->document(), &QTextDocument::modificationChanged, this,
            &TReportEditor::RichEditChange);

    // Setting up the editor must not count as an edit: the history and the modified flag are
    // cleared, and the two calls then bring the controls in line with the empty text.
    Editor->document()->clearUndoRedoStacks();
    Editor->document()->setModified(false);
    SelectionChange();
    RichEditChange();
}

TReportEditor::~TReportEditor() = default;

void TReportEditor::buildToolBar(const QString& prefix) {
    ToolBar->setMovable(false);
    ToolBar->setIconSize(QSize(16, 16));
    // An action of the tool bar; its button carries the same name.
    auto add = [this, &prefix](const char* name, const QString& hint, const QIcon& icon,
                               const QString& text) {
        QAction* a = ToolBar->addAction(icon, text);
        a->setObjectName(prefix + QLatin1String(name));
        a->setToolTip(hint);
        if (QWidget* b = ToolBar->widgetForAction(a))
            b->setObjectName(prefix + QLatin1String(name));
        return a;
    };
    // Passing this as the context ties the connection to the editor's lifetime. The prefix is held
    // by reference in add, which is fine because add runs only while this function does; the
    // handlers don't use it.
    auto command = [this, &add](const char* name, const QString& hint, Glyph glyph, auto handler) {
        QAction* a = add(name, hint, glyphIcon(glyph), QString());
        connect(a, &QAction::triggered, this, handler);
        return a;
    };
    // A check button; its button may also be pressed directly.
    auto check = [this, &add](const char* name, const QString& hint, const QIcon& icon,
                              const QString& text) {
        QAction* a = add(name, hint, icon, text);
        a->setCheckable(true);
        // The button's state is carried to the action, whose toggled signal does the work. It
        // can't run in circles, because setChecked with the state already held sends no signal.
        if (auto* b = qobject_cast<QToolButton*>(ToolBar->widgetForAction(a)))
            connect(b, &QToolButton::toggled, a, &QAction::setChecked);
        return a;
    };

    OpenButton =
        command("OpenButton", QStringLiteral("Загрузить"), Glyph::Open, [this] { FileOpen(); });
    SaveButton =
        command("SaveButton", QStringLiteral("Сохранить"), Glyph::Save, [this] { FileSave(); });
    PrintButton =
        command("PrintButton", QStringLiteral("Печать"), Glyph::Print, [this] { FilePrint(); });
    ToolBar->addSeparator();
    UndoButton =
        command("UndoButton", QStringLiteral("Отменить "), Glyph::Undo, [this] { EditUndo(); });
    UndoButton->setEnabled(false);
    CutButton =
        command("CutButton", QStringLiteral("Вырезать"), Glyph::Cut, [this] { Editor->cut(); });
    CopyButton = command("CopyButton", QStringLiteral("Копировать в буфер"), Glyph::Copy,
                         [this] { Editor->copy(); });
    PasteButton = command("PasteButton", QStringLiteral("Вставить из буфера"), Glyph::Paste,
                          [this] { Editor->paste(); });
    ToolBar->addSeparator();

    FontName = new QComboBox(ToolBar);
    FontName->setObjectName(prefix + QStringLiteral("FontName"));
    FontName->setToolTip(QStringLiteral("Шрифт"));
    QStringList families = QFontDatabase::families();
    families.sort(Qt::CaseInsensitive);
    FontName->addItems(families);
    FontName->setMinimumContentsLength(12);
    ToolBar->addWidget(FontName);
    // textActivated comes only from a choice of the user, not from setCurrentText. The size box
    // below has no such distinction, so its handler depends on ToolbarUpdating.
    connect(FontName, &QComboBox::textActivated, this, &TReportEditor::SetFontName);
    ToolBar->addSeparator();

    FontSize = new QSpinBox(ToolBar);
    FontSize->setObjectName(prefix + QStringLiteral("FontSize"));
    FontSize->setToolTip(QStringLiteral("Размер шрифта"));
    FontSize->setRange(1, 1638);
    ToolBar->addWidget(FontSize);
    // Connected after setRange on purpose: a new spin box holds 0, the range raises it to 1, and
    // that change would otherwise call SetFontSize(1).
    connect(FontSize, &QSpinBox::valueChanged, this, &TReportEditor::SetFontSize);

    auto styleFont = [this](bool bold, bool italic, bool underline) {
        QFont f = ToolBar->font();
        f.setBold(bold);
        f.setItalic(italic);
        f.setUnderline(underline);
        return f;
    };
    BoldButton = check("BoldButton", QStringLiteral("Жирный"), QIcon(), QStringLiteral("Ж"));
    BoldButton->setFont(styleFont(true, false, false));
    ItalicButton = check("ItalicButton", QStringLiteral("Курсив"), QIcon(), QStringLiteral("К"));
    ItalicButton->setFont(styleFont(false, true, false));
    UnderlineButton =
        check("UnderlineButton", QStringLiteral("Подчеркивание"), QIcon(), QStringLiteral("Ч"));
    UnderlineButton->setFont(styleFont(false, false, true));
    connect(BoldButton, &QAction::toggled, this, &TReportEditor::SetBold);
    connect(ItalicButton, &QAction::toggled, this, &TReportEditor::SetItalic);
    connect(UnderlineButton, &QAction::toggled, this, &TReportEditor::SetUnderline);
    ToolBar->addSeparator();

    // Alignment tags of the reports: 0 left, 1 right, 2 centre.
    auto* group = new QActionGroup(this);
    auto align = [&](const char* name, const QString& hint, Glyph glyph, int tag) {
        QAction* a = check(name, hint, glyphIcon(glyph), QString());
        group->addAction(a);
        // When one button of the group goes down, the one before goes up and also sends toggled.
        // Only the button going down may set the alignment. The tag is captured by value because
        // the handler outlives this function.
        connect(a, &QAction::toggled, this, [this, tag](bool down) {
            if (down)
                SetAlignment(tag);
        });
        return a;
    };
    LeftAlign = align("LeftAlign", QStringLiteral("Влево"), Glyph::Left, 0);
    CenterAlign = align("CenterAlign", QStringLiteral("В центре"), Glyph::Center, 2);
    RightAlign = align("RightAlign", QStringLiteral("Вправо"), Glyph::Right, 1);
    ToolBar->addSeparator();
    BulletsButton =
        check("BulletsButton", QStringLiteral("Список"), glyphIcon(Glyph::Bullets), QString());
    connect(BulletsButton, &QAction::toggled, this, &TReportEditor::SetBullets);
}

void TReportEditor::buildRuler(const QString& prefix) {
    Ruler = new QFrame(this);
    Ruler->setObjectName(prefix + QStringLiteral("Ruler"));
    Ruler->setFixedHeight(26);
    Ruler->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    QFont font(QStringLiteral("Arial"), 8);
    Ruler->setFont(font);
    QPalette palette = Ruler->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    Ruler->setPalette(palette);
    // The marks are children of the ruler, which owns them, and report to the editor through their
    // callbacks. They are 9 high, so the one at top 2 ends above the line at 12 and those at 14
    // hang below it.
    auto mark = [this, &prefix](const char* name, bool down, int top) {
        auto* m = new TReportRulerMark(down, Ruler);
        m->setObjectName(prefix + QLatin1String(name));
        m->move(2, top);
        m->Pressed = [this](TReportRulerMark* mark, int x) { StartRulerDrag(mark, x); };
        m->Moved = [this](TReportRulerMark* mark, int x) { MoveRulerMark(mark, x); };
        m->Released = [this](TReportRulerMark* mark, int) { EndRulerDrag(mark); };
        return m;
    };
    FirstInd = mark("FirstInd", true, 2);
    LeftInd = mark("LeftInd", false, 14);
    RightInd = mark("RightInd", false, 14);
    RulerLine = new QFrame(Ruler);
    RulerLine->setObjectName(prefix + QStringLiteral("RulerLine"));
    RulerLine->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    RulerLine->setGeometry(4, 12, 100, 2);
    // Installed last, because the filter uses RulerLine and all three marks when the ruler is
    // resized.
    Ruler->installEventFilter(this);
    m_rulerCaption.clear();
    // The bars in this string are not drawn as text: eventFilter counts them, and the 100 made
    // here is the most tab stops the ruler shows.
    for (int i = 0; i < 100; ++i)
        m_rulerCaption += QStringLiteral("\t|");
    m_rulerCaption += QLatin1Char(' ');
}

bool TReportEditor::Modified() const {
    return Editor->document()->isModified();
}

void TReportEditor::SetModified(bool on) {
    Editor->document()->setModified(on);
    // setModified sends its signal only when the flag changes, so the panel and the undo button
    // are refreshed here in the other case too.
    RichEditChange();
}

// ---- formatting -----------------------------------------------------------------------

void TReportEditor::mergeFormat(const QTextCharFormat& format) {
    // SelectionChange presses buttons to show the caret's format, and their toggled signals end up
    // here. Without this check, merely selecting text of mixed formats would give all of it the
    // format shown.
    if (!ToolbarUpdating)
        Editor->mergeCurrentCharFormat(format);
}

void TReportEditor::SetFontName(const QString& name) {
    // mergeFormat has the same check, but the change of the editor's own font below does not pass
    // through it.
    if (ToolbarUpdating)
        return;
    QTextCharFormat f;
    f.setFontFamilies({name});
    mergeFormat(f);
    // The editor's font is the default for text that has no font of its own, so this reaches the
    // text outside the selection as well. Passages with an explicit font keep it.
    if (FontAppliesToWholeText) {
        QFont base = Editor->font();
        base.setFamily(name);
        Editor->setFont(base);
    }
}

void TReportEditor::SetFontSize(int size) {
    // A point size must be above zero. The spin box starts at 1, so this stops values that come
    // from other callers, such as a typed "0" through SetFontSizeText.
    if (ToolbarUpdating || size <= 0)
        return;
    QTextCharFormat f;
    f.setFontPointSize(size);
    mergeFormat(f);
    if (FontAppliesToWholeText) {
        QFont base = Editor->font();
        base.setPointSize(size);
        Editor->setFont(base);
    }
}

void TReportEditor::SetFontSizeText(const QString& text) {
    int size = 0;
    // A size that is not a number, or none, changes nothing.
    if (TryTextToInt(text, size))
        SetFontSize(size);
}

void TReportEditor::SetBold(bool on) {
    QTextCharFormat f;
    f.setFontWeight(on ? QFont::Bold : QFont::Normal);
    mergeFormat(f);
}

void TReportEditor::SetItalic(bool on) {
    QTextCharFormat f;
    f.setFontItalic(on);
    mergeFormat(f);
}

void TReportEditor::SetUnderline(bool on) {
    QTextCharFormat f;
    f.setFontUnderline(on);
    mergeFormat(f);
}

void TReportEditor::SetAlignment(int tag) {
    if (ToolbarUpdating)
        return;
    QTextBlockFormat f;
    f.setAlignment(tag == 2 ? Qt::AlignHCenter : (tag == 1 ? Qt::AlignRight : Qt::AlignLeft));
    // textCursor returns a copy, but a change made through it goes into the document itself.
    // Merging sets the alignment alone and leaves the margins and list of each selected paragraph
    // as they were.
    Editor->textCursor().mergeBlockFormat(f);
}

void TReportEditor::SetBullets(bool on) {
    if (ToolbarUpdating)
        return;
    QTextCursor c = Editor->textCursor();
    if (on) {
        if (!c.currentList())
            c.createList(QTextListFormat::ListDisc);
    } else if (QTextList* list = c.currentList()) {
        // The format is read after the removal. One read before would still name the list, and
        // setBlockFormat would put the paragraph back into it. Indent 0 then drops any indent
        // level the paragraph had.
        list->remove(c.block());
        QTextBlockFormat f = c.blockFormat();
        f.setIndent(0);
        c.setBlockFormat(f);
    }
}

void TReportEditor::EditUndo() {
    Editor->undo();
}

// ---- tool bar, ruler and status -----------------------------------------------------------

void TReportEditor::placeMarks() {
    // Only the caret's paragraph is shown, even when several are selected. A left margin worth 30
    // points with a text indent of -20 gives first 10 and left 20, so the marks stand at 10 and at
    // 30. EndRulerDrag does the reverse.
    const QTextBlockFormat bf = Editor->textCursor().blockFormat();
    // The document keeps pixels; the ruler speaks points: first = the first
    // line's indent, left = the other lines' indent relative to the first.
    const int firstPt = int(std::lround((bf.leftMargin() + bf.textIndent()) / PixelsPerPoint));
    const int leftPt = int(std::lround(-bf.textIndent() / PixelsPerPoint));
    const int rightPt = int(std::lround(bf.rightMargin() / PixelsPerPoint));
    const int rulerWidth = Ruler->contentsRect().width();
    FirstInd->move(ReportRuler::FirstMarkLeft(firstPt), FirstInd->y());
    LeftInd->move(ReportRuler::LeftMarkLeft(leftPt, firstPt), LeftInd->y());
    RightInd->move(ReportRuler::RightMarkLeft(rulerWidth, rightPt), RightInd->y());
}

// Copies the format at the caret into the controls, with ToolbarUpdating set from the first line
// to the last. The controls send their signals at once, inside the calls, so all of them arrive
// while the flag is up and are ignored by the handlers.
void TReportEditor::SelectionChange() {
    ToolbarUpdating = true;
    placeMarks();
    const QTextCursor c = Editor->textCursor();
    // A character format holds only what was set explicitly; resolve fills in the rest from the
    // document's default font, so that unformatted text also shows its real face and size.
    const QFont f = Editor->currentCharFormat().font().resolve(Editor->document()->defaultFont());
    BoldButton->setChecked(f.bold());
    ItalicButton->setChecked(f.italic());
    UnderlineButton->setChecked(f.underline());
    BulletsButton->setChecked(c.currentList() != nullptr);
    // A font sized in pixels reports a point size of -1. Pixels are then turned into points at 96
    // to the inch: 16 pixels give 12 points.
    const double pt = f.pointSizeF() > 0 ? f.pointSizeF() : f.pixelSize() * 0.75;
    // The box holds whole numbers, so text of 10.5 points shows as 11. The text itself keeps 10.5,
    // since the handler does nothing during the update.
    FontSize->setValue(int(std::lround(pt)));
    // The face actually drawn, which the list of the screen's fonts holds.
    FontName->setCurrentText(QFontInfo(f).family());
    // The mask drops the vertical bits, which would make the comparisons fail. Justified text
    // matches neither test and shows as left.
    const Qt::Alignment align = c.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
    if (align == Qt::AlignRight)
        RightAlign->setChecked(true);
    else if (align == Qt::AlignHCenter)
        CenterAlign->setChecked(true);
    else
        LeftAlign->setChecked(true);
    UpdateStatus();
    ToolbarUpdating = false;
}

void TReportEditor::UpdateStatus() {
    const QTextCursor c = Editor->textCursor();
    const int start = c.selectionStart();
    const QTextBlock block = Editor->document()->findBlock(start);
    StatusPanels[0]->setText(QString::asprintf(
        "Строка: %3d   Столбец: %3d", block.blockNumber() + 1, start - block.position() + 1));
    CopyButton->setEnabled(c.hasSelection());
    CutButton->setEnabled(c.hasSelection());
}

void TReportEditor::RichEditChange() {
    StatusPanels[1]->setText(Modified() ? QStringLiteral("Изменен") : QString());
    UndoButton->setEnabled(Editor->document()->isUndoAvailable());
}

void TReportEditor::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The right mark is placed from the ruler's right end, so it has to be moved again with each
    // change of width.
    SelectionChange();
}

bool TReportEditor::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Ruler) {
        if (event->type() == QEvent::Resize) {
            // Leaves the same gap at the right as at the left: with x at 4 and 500 inside the
            // frame, the line is 492 wide.
            RulerLine->setFixedWidth(
                std::max(0, Ruler->contentsRect().width() - 2 * RulerLine->x()));
            placeMarks();
        } else if (event->type() == QEvent::Paint) {
            // The caption's bars, one at each of the editor's tab stops.
            QPainter p(Ruler);
            p.setPen(Ruler->palette().color(QPalette::WindowText));
            // Bars start one step from the margin and end at the caption's count or at the ruler's
            // edge, whichever comes first. A step that is not positive draws none.
            const double step = Editor->tabStopDistance();
            const int width = Ruler->contentsRect().width();
            const int bars = int(m_rulerCaption.count(QLatin1Char('|')));
            double x = SideMargin + step;
            for (int i = 0; step > 0 && i < bars && x < width; ++i, x += step)
                p.drawLine(QPointF(x, 15), QPointF(x, 21));
        }
    }
    // The event is passed on and not swallowed, so the ruler still paints its own frame after the
    // bars.
    return QWidget::eventFilter(watched, event);
}

void TReportEditor::StartRulerDrag(QLabel* mark, int x) {
    // For a mark 10 wide the offset is 5. The mark jumps so that its middle is under the pointer:
    // standing at 40 and pressed at its x of 8, it goes to 40 + 8 - 5 = 43. The same offset is
    // later used to read the indent from the mark's middle.
    RulerDragOffset = mark->width() / 2;
    mark->move(mark->x() + x - RulerDragOffset, mark->y());
    RulerDragging = true;
}

void TReportEditor::MoveRulerMark(QLabel* mark, int x) {
    // The mark alone moves during the drag; the paragraphs change once, on release, so a drag
    // makes a single edit.
    if (RulerDragging)
        mark->move(mark->x() + x - RulerDragOffset, mark->y());
}

void TReportEditor::EndRulerDrag(QLabel* mark) {
    const QTextBlockFormat old = Editor->textCursor().blockFormat();
    // The present indents are read first, so the ones that were not dragged are written back with
    // their own values, rounded to whole points.
    int firstPt = int(std::lround((old.leftMargin() + old.textIndent()) / PixelsPerPoint));
    int leftPt = int(std::lround(-old.textIndent() / PixelsPerPoint));
    int rightPt = int(std::lround(old.rightMargin() / PixelsPerPoint));
    // With the left mark at 30 points and the first one dragged from 10 to 15, left becomes 30 -
    // 15 = 15. The margin written below is 15 + 15 = 30 as before, and only the text indent
    // changes, from -20 to -15.
    if (mark == FirstInd || mark == LeftInd) {
        if (mark == FirstInd)
            firstPt = ReportRuler::FirstIndentFromMark(FirstInd->x(), RulerDragOffset);
        // The left indent follows from its own mark, so that the mark stays
        // where it is when the first line moves.
        leftPt = ReportRuler::LeftIndentFromMark(LeftInd->x(), RulerDragOffset, firstPt);
    } else {
        rightPt = ReportRuler::RightIndentFromMark(Ruler->contentsRect().width(), RightInd->x(),
                                                   RulerDragOffset);
    }
    QTextBlockFormat f;
    f.setLeftMargin((firstPt + leftPt) * PixelsPerPoint);
    f.setTextIndent(-leftPt * PixelsPerPoint);
    // A mark dragged beyond the right margin would give a negative margin and is held at 0.
    f.setRightMargin(std::max(0, rightPt) * PixelsPerPoint);
    Editor->textCursor().mergeBlockFormat(f);
    RulerDragging = false;
    // Puts the marks back where the stored indents say, since the drop position was rounded to
    // points or limited.
    SelectionChange();
}

// ---- files ---------------------------------------------------------------------------------

QString TReportEditor::DialogFolder() const {
    // The folder of the open file comes first, then DefaultFolder if it exists, then the user's
    // documents, and last the home folder.
    if (!FileName.isEmpty())
        return QFileInfo(FileName).absolutePath();
    if (!DefaultFolder.isEmpty() && QFileInfo(DefaultFolder).isDir())
        return QFileInfo(DefaultFolder).absoluteFilePath();
    // Never the program's folder, where the dialog would start otherwise.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

QString TReportEditor::DialogFile() const {
    return FileName.isEmpty() ? QDir(DialogFolder()).filePath(UntitledName) : FileName;
}

void TReportEditor::setFileName(const QString& fileName) {
    // The name is stored before the callback, which can therefore read the new one. FileSaveAs
    // calls this with the modified flag already cleared, while LoadDocument clears it afterwards.
    FileName = fileName;
    if (FileNameChanged)
        FileNameChanged();
}

bool TReportEditor::LoadDocument(const QString& fileName) {
    QString error;
    QTextDocument* doc = Editor->document();
    // Turning undo off empties the history and keeps the load out of it, so the user can't undo
    // back into the previous text. The same document object is filled, because the constructor's
    // undo and modified signals are connected to it.
    doc->setUndoRedoEnabled(false);
    const bool ok = LoadRichOrPlainTextFile(fileName, *doc, &error);
    // Switched on again before the result is looked at, so that a failed load doesn't leave the
    // editor without undo. On failure the file name also stays as it was.
    doc->setUndoRedoEnabled(true);
    if (!ok) {
        if (Hooks.ShowError)
            Hooks.ShowError(error);
        return false;
    }
    setFileName(fileName);
    Editor->setFocus();
    SetModified(false);
    SelectionChange();
    return true;
}

void TReportEditor::FileOpen() {
    // The question comes before the file dialog. False covers Cancel as well as a save that did
    // not succeed, and the text then stays open.
    if (!AskSaveChanges())
        return;
    bool readOnly = false;
    const QString name = Hooks.AskOpenName ? Hooks.AskOpenName(readOnly) : QString();
    if (name.isEmpty())
        return;
    // The read-only state is changed only after a successful load. LoadDocument called directly
    // leaves it as it was.
    if (LoadDocument(name))
        Editor->setReadOnly(readOnly);
}

bool TReportEditor::writeTo(const QString& fileName) {
    QString error;
    if (!SaveRtfFile(fileName, *Editor->document(), &error)) {
        // Nothing was written: the text stays modified.
        if (Hooks.SaveFailed)
            Hooks.SaveFailed(fileName, error);
        return false;
    }
    // FileName is not touched here; FileSaveAs sets it after success, so a failed save under a new
    // name leaves the text tied to its old file.
    SetModified(false);
    return true;
}

bool TReportEditor::FileSave() {
    // A text without a file of its own is never written to a default name
    // in whatever the current folder happens to be.
    if (FileName.isEmpty())
        return FileSaveAs();
    return writeTo(FileName);
}

bool TReportEditor::FileSaveAs() {
    QString name = Hooks.AskSaveName ? Hooks.AskSaveName(FileName) : QString();
    if (name.isEmpty())
        return false;
    // The writer produces RTF, so the extension is made to match. This must come before the
    // existence check, which has to look at the name really written: "report" may be free while
    // "report.rtf" is not.
    name = withExtension(name, QStringLiteral(".rtf"));
    // Only Yes goes on. No and Cancel both end the save, and the name is not asked for again.
    if (QFileInfo::exists(name) && Hooks.Ask(QStringLiteral("OK для перезаписи %1").arg(name),
                                             MB::YESNOCANCEL | MB::ICONQUESTION) != ID::YES)
        return false;
    if (!writeTo(name))
        return false;
    setFileName(name);
    return true;
}

bool TReportEditor::AskSaveChanges() {
    // The result tells the caller whether it may drop the text: true when nothing changed, when
    // the save succeeded or when the user answered No. With Yes on an untitled text, FileSave
    // leads to FileSaveAs, and cancelling the name there gives false, so FileOpen stops too.
    if (!Modified())
        return true;
    const int answer = Hooks.Ask(QStringLiteral("Сохранить изменения %1?").arg(DocumentName()),
                                 MB::YESNOCANCEL | MB::ICONQUESTION);
    // A save that fails or is cancelled keeps the text rather than losing it.
    if (answer == ID::YES)
        return FileSave();
    return answer == ID::NO;
}

void TReportEditor::FilePrint() {
    QPrinter printer(QPrinter::HighResolution);
    if (Hooks.AskPrinter && Hooks.AskPrinter(printer))
        PrintDocument(printer);
}

void TReportEditor::PrintDocument(QPrinter& printer) {
    printer.setDocName(DocumentName());
    // The text is printed from a copy laid out for the paper; the editor's
    // own stays as the window shows it.
    std::unique_ptr<QTextDocument> doc;
    if (printer.printRange() == QPrinter::Selection) {
        const QTextCursor cursor = Editor->textCursor();
        // Leaves without a message when the printer is set to the selection and nothing is
        // selected.
        if (!cursor.hasSelection())
            return;
        doc = std::make_unique<QTextDocument>();
        // The fragment brings only the formats set in the text itself. Without the editor's
        // default font and text option, unformatted passages would print in another face than the
        // window shows.
        doc->setDefaultFont(Editor->document()->defaultFont());
        doc->setDefaultTextOption(Editor->document()->defaultTextOption());
        QTextCursor(doc.get()).insertFragment(cursor.selection());
    } else {
        doc.reset(Editor->document()->clone());
    }
    if (!PrintReportDocument(*doc, printer) && Hooks.ShowError)
        Hooks.ShowError(QStringLiteral("Не удалось напечатать отчет"));
}
