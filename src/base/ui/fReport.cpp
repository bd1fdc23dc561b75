#include "fReport.h"

#include "ARtf.h"
#include "AUIConstants.h"
#include "AUIShell.h"
#include "fSimpleReport.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontDialog>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QSpinBox>
#include <QStatusBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextList>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <type_traits>

namespace {

const QString Filters =
    QStringLiteral("Rich Text Files (*.RTF *.rtf);;Text Files (*.TXT *.txt);;Все файлы (*)");
const QString SaveFilters =
    QStringLiteral("Rich Text Files (*.RTF *.rtf);;Text Files (*.TXT *.txt)");

// Paragraph indents are kept in points on the ruler; the document measures
// in pixels (4/3 pixels to the point).
constexpr double PxPerPt = 4.0 / 3.0;

// The name with its extension (the part after the last point of the file
// name) replaced.
QString withExtension(const QString& path, const QString& ext) {
    const qsizetype slash =
        std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    if (dot > slash)
        return path.left(dot) + ext;
    return path + ext;
}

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

enum class Glyph { Open, Save, Print, Undo, Cut, Copy, Paste, Left, Center, Right, Bullets };

// Small tool-bar pictures drawn here, so that they look the same on every
// desktop whatever icon theme it has.
QIcon glyphIcon(Glyph glyph) {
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

TReportForm::TReportForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("ReportForm"));
    setWindowFlags(Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);

    Editor = new QTextEdit(this);
    Editor->setObjectName(QStringLiteral("Editor"));
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::Monospace);
    font.setPointSizeF(11.25); // 15 pixels at 96 dpi
    Editor->setFont(font);
    Editor->setTextColor(Qt::black);
    Editor->setLineWrapMode(QTextEdit::NoWrap);
    Editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    Editor->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    Editor->setTabChangesFocus(false);
    Editor->setAcceptRichText(true);
    Editor->document()->setDocumentMargin(6);

    MainMenu = new QMenuBar(this);
    MainMenu->setObjectName(QStringLiteral("MainMenu"));
    ToolBar = new QToolBar(this);
    ToolBar->setObjectName(QStringLiteral("ToolBar"));
    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setSizeGripEnabled(false);
    m_statusPos = new QLabel(StatusBar);
    m_statusPos->setObjectName(QStringLiteral("StatusPanel0"));
    m_statusPos->setFixedWidth(120);
    m_statusModified = new QLabel(StatusBar);
    m_statusModified->setObjectName(QStringLiteral("StatusPanel1"));
    m_statusModified->setFixedWidth(60);
    m_statusModified->setAlignment(Qt::AlignCenter);
    m_statusExtra = new QLabel(StatusBar);
    m_statusExtra->setObjectName(QStringLiteral("StatusPanel2"));
    m_statusExtra->setFixedWidth(50);
    StatusBar->addWidget(m_statusPos);
    StatusBar->addWidget(m_statusModified);
    StatusBar->addWidget(m_statusExtra);

    buildMenu();
    buildToolBar();
    buildRuler();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(MainMenu);
    layout->addWidget(ToolBar);
    layout->addWidget(Ruler);
    layout->addWidget(Editor, 1);
    layout->addWidget(StatusBar);

    connect(Editor, &QTextEdit::cursorPositionChanged, this, &TReportForm::SelectionChange);
    connect(Editor, &QTextEdit::selectionChanged, this, &TReportForm::SelectionChange);
    connect(Editor, &QTextEdit::textChanged, this, &TReportForm::RichEditChange);
    connect(Editor->document(), &QTextDocument::undoAvailable, this, &TReportForm::RichEditChange);
    connect(Editor->document(), &QTextDocument::modificationChanged, this,
            &TReportForm::RichEditChange);

    Editor->setFocus();
    SetDocumentName(DefaultDocumentName());
    SelectionChange();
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
    m_undoAction = edit->addAction(QStringLiteral("&Отмена"), QKeySequence(Qt::CTRL | Qt::Key_Z),
                                   this, &TReportForm::EditUndo);
    edit->addSeparator();
    m_cutAction = edit->addAction(QStringLiteral("Вы&резать"), QKeySequence(Qt::CTRL | Qt::Key_X),
                                  this, &TReportForm::EditCut);
    m_copyAction =
        edit->addAction(QStringLiteral("&Копировать"), QKeySequence(Qt::CTRL | Qt::Key_C), this,
                        &TReportForm::EditCopy);
    edit->addAction(QStringLiteral("&Вставить"), QKeySequence(Qt::CTRL | Qt::Key_V), this,
                    &TReportForm::EditPaste);
    edit->addSeparator();
    edit->addAction(QStringLiteral("&Шрифт..."), this, &TReportForm::SelectFont);
    // The editor handles its own clipboard and undo keys.
    for (QAction* a : {m_undoAction, m_cutAction, m_copyAction})
        a->setShortcutContext(Qt::WidgetShortcut);

    QMenu* service = MainMenu->addMenu(QStringLiteral("Сервис"));
    service->setObjectName(QStringLiteral("miService"));
    service->addAction(QStringLiteral("Расст.стран."))->setEnabled(false);
    service->addAction(QStringLiteral("Разделитель"))->setEnabled(false);
}

void TReportForm::buildToolBar() {
    ToolBar->setMovable(false);
    ToolBar->setIconSize(QSize(16, 16));
    auto button = [this](const QString& name, const QString& hint, const auto& face, auto handler) {
        auto* b = new QToolButton(ToolBar);
        b->setObjectName(name);
        b->setToolTip(hint);
        if constexpr (std::is_same_v<std::decay_t<decltype(face)>, Glyph>)
            b->setIcon(glyphIcon(face));
        else
            b->setText(face);
        b->setAutoRaise(true);
        ToolBar->addWidget(b);
        connect(b, &QToolButton::clicked, this, handler);
        return b;
    };
    button(QStringLiteral("OpenButton"), QStringLiteral("Загрузить"), Glyph::Open,
           [this] { FileOpen(); });
    button(QStringLiteral("SaveButton"), QStringLiteral("Сохранить"), Glyph::Save,
           [this] { FileSave(); });
    button(QStringLiteral("PrintButton"), QStringLiteral("Печать"), Glyph::Print,
           [this] { FilePrint(); });
    ToolBar->addSeparator();
    m_undoButton = button(QStringLiteral("UndoButton"), QStringLiteral("Отменить "), Glyph::Undo,
                          [this] { EditUndo(); });
    m_undoButton->setEnabled(false);
    m_cutButton = button(QStringLiteral("CutButton"), QStringLiteral("Вырезать"), Glyph::Cut,
                         [this] { EditCut(); });
    m_copyButton = button(QStringLiteral("CopyButton"), QStringLiteral("Копировать в буфер"),
                          Glyph::Copy, [this] { EditCopy(); });
    button(QStringLiteral("PasteButton"), QStringLiteral("Вставить из буфера"), Glyph::Paste,
           [this] { EditPaste(); });
    ToolBar->addSeparator();

    FontName = new QComboBox(ToolBar);
    FontName->setObjectName(QStringLiteral("FontName"));
    FontName->setToolTip(QStringLiteral("Шрифт"));
    FontName->setEditable(true);
    FontName->setInsertPolicy(QComboBox::NoInsert);
    QStringList families = QFontDatabase::families();
    families.sort(Qt::CaseInsensitive);
    FontName->addItems(families);
    FontName->setMinimumContentsLength(12);
    ToolBar->addWidget(FontName);
    connect(FontName, &QComboBox::textActivated, this, [this](const QString& family) {
        if (m_updating)
            return;
        QTextCharFormat fmt;
        fmt.setFontFamilies({family});
        Editor->mergeCurrentCharFormat(fmt);
        QFont base = Editor->font();
        base.setFamily(family);
        Editor->setFont(base);
    });
    ToolBar->addSeparator();

    FontSize = new QSpinBox(ToolBar);
    FontSize->setObjectName(QStringLiteral("FontSize"));
    FontSize->setToolTip(QStringLiteral("Размер шрифта"));
    FontSize->setRange(1, 1638);
    ToolBar->addWidget(FontSize);
    connect(FontSize, &QSpinBox::valueChanged, this, [this](int size) {
        if (m_updating)
            return;
        QTextCharFormat fmt;
        fmt.setFontPointSize(size);
        Editor->mergeCurrentCharFormat(fmt);
        QFont base = Editor->font();
        base.setPointSize(size);
        Editor->setFont(base);
    });

    auto styleButton = [this, &button](const QString& name, const QString& hint,
                                       const QString& text, auto apply) {
        QToolButton* b = button(name, hint, text, [] {});
        b->setCheckable(true);
        connect(b, &QToolButton::toggled, this, [this, apply](bool down) {
            if (m_updating)
                return;
            QTextCharFormat fmt;
            apply(fmt, down);
            Editor->mergeCurrentCharFormat(fmt);
        });
        return b;
    };
    m_boldButton = styleButton(
        QStringLiteral("BoldButton"), QStringLiteral("Жирный"), QStringLiteral("Ж"),
        [](QTextCharFormat& f, bool on) { f.setFontWeight(on ? QFont::Bold : QFont::Normal); });
    m_italicButton =
        styleButton(QStringLiteral("ItalicButton"), QStringLiteral("Курсив"), QStringLiteral("К"),
                    [](QTextCharFormat& f, bool on) { f.setFontItalic(on); });
    m_underlineButton = styleButton(QStringLiteral("UnderlineButton"),
                                    QStringLiteral("Подчеркивание"), QStringLiteral("Ч"),
                                    [](QTextCharFormat& f, bool on) { f.setFontUnderline(on); });
    QFont bf = m_boldButton->font();
    bf.setBold(true);
    m_boldButton->setFont(bf);
    QFont itf = m_italicButton->font();
    itf.setItalic(true);
    m_italicButton->setFont(itf);
    QFont uf = m_underlineButton->font();
    uf.setUnderline(true);
    m_underlineButton->setFont(uf);
    ToolBar->addSeparator();

    // Alignment values of the system: 0 left, 1 right, 2 centre.
    auto alignButton = [this, &button](const QString& name, const QString& hint, Glyph text,
                                       Qt::Alignment align) {
        QToolButton* b = button(name, hint, text, [] {});
        b->setCheckable(true);
        b->setAutoExclusive(true);
        connect(b, &QToolButton::toggled, this, [this, align](bool down) {
            if (m_updating || !down)
                return;
            QTextBlockFormat fmt;
            fmt.setAlignment(align);
            Editor->textCursor().mergeBlockFormat(fmt);
        });
        return b;
    };
    m_leftButton = alignButton(QStringLiteral("LeftAlign"), QStringLiteral("Влево"), Glyph::Left,
                               Qt::AlignLeft);
    m_centerButton = alignButton(QStringLiteral("CenterAlign"), QStringLiteral("В центре"),
                                 Glyph::Center, Qt::AlignHCenter);
    m_rightButton = alignButton(QStringLiteral("RightAlign"), QStringLiteral("Вправо"),
                                Glyph::Right, Qt::AlignRight);
    ToolBar->addSeparator();
    m_bulletsButton =
        button(QStringLiteral("BulletsButton"), QStringLiteral("Список"), Glyph::Bullets, [] {});
    m_bulletsButton->setCheckable(true);
    connect(m_bulletsButton, &QToolButton::toggled, this, [this](bool down) {
        if (m_updating)
            return;
        QTextCursor c = Editor->textCursor();
        if (down) {
            if (!c.currentList())
                c.createList(QTextListFormat::ListDisc);
        } else if (QTextList* list = c.currentList()) {
            const QTextBlock block = c.block();
            list->remove(block);
            QTextBlockFormat fmt = c.blockFormat();
            fmt.setIndent(0);
            c.setBlockFormat(fmt);
        }
    });
}

void TReportForm::buildRuler() {
    Ruler = new QFrame(this);
    Ruler->setObjectName(QStringLiteral("Ruler"));
    Ruler->setFixedHeight(26);
    Ruler->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    auto marker = [this](const QString& name, const QString& glyph, int top) {
        auto* l = new QLabel(glyph, Ruler);
        l->setObjectName(name);
        l->setAlignment(Qt::AlignCenter);
        l->setGeometry(2, top, 10, 9);
        l->setCursor(Qt::SizeHorCursor);
        l->installEventFilter(this);
        return l;
    };
    FirstInd = marker(QStringLiteral("FirstInd"), QStringLiteral("▾"), 2);
    LeftInd = marker(QStringLiteral("LeftInd"), QStringLiteral("▴"), 14);
    RightInd = marker(QStringLiteral("RightInd"), QStringLiteral("▴"), 14);
    RulerLine = new QFrame(Ruler);
    RulerLine->setObjectName(QStringLiteral("RulerLine"));
    RulerLine->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    RulerLine->setGeometry(4, 12, 100, 2);
    Ruler->installEventFilter(this);
}

void TReportForm::SetDocumentName(const QString& name) {
    m_documentName = name;
    setWindowTitle(
        QStringLiteral("%1 - %2").arg(QStringLiteral("Отчет "), QFileInfo(name).fileName()));
}

void TReportForm::placeMarkers() {
    const QTextBlockFormat bf = Editor->textCursor().blockFormat();
    // First and left indents as the system keeps them: first = the first
    // line's indent, left = the other lines' indent relative to the first.
    const int firstPt = int(std::lround((bf.leftMargin() + bf.textIndent()) / PxPerPt));
    const int leftPt = int(std::lround(-bf.textIndent() / PxPerPt));
    const int rightPt = int(std::lround(bf.rightMargin() / PxPerPt));
    const int rulerWidth = Ruler->contentsRect().width();
    FirstInd->move(int(firstPt * PxPerPt) + 2, FirstInd->y());
    LeftInd->move(int((leftPt + firstPt) * PxPerPt) + 2, LeftInd->y());
    RightInd->move(rulerWidth - int((rightPt + 6) * PxPerPt) - 6, RightInd->y());
}

void TReportForm::SelectionChange() {
    m_updating = true;
    placeMarkers();
    const QTextCursor c = Editor->textCursor();
    const QTextCharFormat fmt = Editor->currentCharFormat();
    const QFont f = fmt.font().resolve(Editor->document()->defaultFont());
    m_boldButton->setChecked(f.bold());
    m_italicButton->setChecked(f.italic());
    m_underlineButton->setChecked(f.underline());
    m_bulletsButton->setChecked(c.currentList() != nullptr);
    const double pt = f.pointSizeF() > 0 ? f.pointSizeF() : f.pixelSize() * 0.75;
    FontSize->setValue(int(std::lround(pt)));
    FontName->setCurrentText(f.family());
    const Qt::Alignment align = c.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
    if (align == Qt::AlignRight)
        m_rightButton->setChecked(true);
    else if (align == Qt::AlignHCenter)
        m_centerButton->setChecked(true);
    else
        m_leftButton->setChecked(true);
    UpdateStatus();
    m_updating = false;
}

void TReportForm::UpdateStatus() {
    const QTextCursor c = Editor->textCursor();
    QTextCursor start(Editor->document());
    start.setPosition(c.selectionStart());
    const int line = start.blockNumber() + 1;
    const int col = start.positionInBlock() + 1;
    m_statusPos->setText(QString::asprintf("Line: %3d   Col: %3d", line, col));
    const bool selected = c.hasSelection();
    m_copyButton->setEnabled(selected);
    m_cutButton->setEnabled(selected);
    m_copyAction->setEnabled(selected);
    m_cutAction->setEnabled(selected);
}

void TReportForm::RichEditChange() {
    m_statusModified->setText(Editor->document()->isModified() ? QStringLiteral("Modified")
                                                               : QString());
    const bool canUndo = Editor->document()->isUndoAvailable();
    m_undoButton->setEnabled(canUndo);
    m_undoAction->setEnabled(canUndo);
}

void TReportForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    UpdateStatus();
    RichEditChange();
    Editor->setFocus();
}

void TReportForm::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    SelectionChange();
}

bool TReportForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Ruler) {
        if (event->type() == QEvent::Resize) {
            RulerLine->setFixedWidth(
                std::max(0, Ruler->contentsRect().width() - 2 * RulerLine->x()));
            placeMarkers();
        } else if (event->type() == QEvent::Paint) {
            // Tick marks at the editor's tab stops.
            QPainter p(Ruler);
            p.setPen(palette().color(QPalette::Mid));
            const double step = Editor->tabStopDistance();
            const int width = Ruler->contentsRect().width();
            for (double x = 6 + step; step > 0 && x < width; x += step)
                p.drawLine(QPointF(x, 15), QPointF(x, 21));
        }
        return false;
    }
    auto* marker = qobject_cast<QLabel*>(watched);
    if (marker && (marker == FirstInd || marker == LeftInd || marker == RightInd)) {
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* me = static_cast<QMouseEvent*>(event);
            m_dragOfs = marker->width() / 2;
            marker->move(marker->x() + int(me->position().x()) - m_dragOfs, marker->y());
            m_dragging = true;
            return true;
        }
        case QEvent::MouseMove: {
            auto* me = static_cast<QMouseEvent*>(event);
            if (m_dragging)
                marker->move(marker->x() + int(me->position().x()) - m_dragOfs, marker->y());
            return true;
        }
        case QEvent::MouseButtonRelease:
            markerReleased(marker);
            return true;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TReportForm::markerReleased(QLabel* marker) {
    const QTextBlockFormat old = Editor->textCursor().blockFormat();
    int firstPt = int(std::lround((old.leftMargin() + old.textIndent()) / PxPerPt));
    int leftPt = int(std::lround(-old.textIndent() / PxPerPt));
    int rightPt = int(std::lround(old.rightMargin() / PxPerPt));
    if (marker == FirstInd) {
        firstPt = int((FirstInd->x() + m_dragOfs - 6) / PxPerPt);
        leftPt = int((LeftInd->x() + m_dragOfs - 6) / PxPerPt) - firstPt;
    } else if (marker == LeftInd) {
        leftPt = int((LeftInd->x() + m_dragOfs - 6) / PxPerPt) - firstPt;
    } else {
        rightPt =
            int((Ruler->contentsRect().width() + m_dragOfs - RightInd->x() - 2) / PxPerPt) - 12;
    }
    QTextBlockFormat fmt;
    fmt.setLeftMargin((firstPt + leftPt) * PxPerPt);
    fmt.setTextIndent(-leftPt * PxPerPt);
    fmt.setRightMargin(std::max(0, rightPt) * PxPerPt);
    QTextCursor c = Editor->textCursor();
    c.mergeBlockFormat(fmt);
    m_dragging = false;
    SelectionChange();
}

bool TReportForm::AskSaveChanges() {
    if (!Editor->document()->isModified())
        return true;
    const int answer = Ask(QStringLiteral("Сохранить изменения %1?").arg(m_documentName),
                           MB::YESNOCANCEL | MB::ICONQUESTION);
    if (answer == ID::CANCEL)
        return false;
    // A save that fails or is cancelled keeps the text rather than losing it.
    if (answer == ID::YES)
        return FileSave();
    return true;
}

bool TReportForm::LoadDocument(const QString& fileName) {
    QString error;
    QTextDocument* doc = Editor->document();
    doc->setUndoRedoEnabled(false);
    const bool ok = LoadRichOrPlainTextFile(fileName, *doc, &error);
    doc->setUndoRedoEnabled(true);
    if (!ok) {
        ShowError(error);
        return false;
    }
    SetDocumentName(fileName);
    m_untitled = false;
    Editor->setFocus();
    doc->setModified(false);
    SelectionChange();
    RichEditChange();
    return true;
}

void TReportForm::FileNew() {
    if (!AskSaveChanges())
        return;
    SetDocumentName(DefaultDocumentName());
    m_untitled = true;
    Editor->clear();
    Editor->setReadOnly(false);
    Editor->document()->setModified(false);
    RichEditChange();
}

void TReportForm::FileOpen() {
    if (!AskSaveChanges())
        return;
    bool readOnly = false;
    const QString name = AskOpenFileName(&readOnly);
    if (name.isEmpty())
        return;
    if (LoadDocument(name))
        Editor->setReadOnly(readOnly);
}

bool TReportForm::writeTo(const QString& fileName) {
    QString error;
    if (!SaveRtfFile(fileName, *Editor->document(), &error)) {
        ShowError(error);
        return false;
    }
    return true;
}

bool TReportForm::FileSave() {
    // A text without a file of its own is never written to the default name
    // in whatever the current folder happens to be.
    if (m_untitled)
        return FileSaveAs();
    if (!writeTo(m_documentName))
        return false;
    Editor->document()->setModified(false);
    return true;
}

bool TReportForm::FileSaveAs() {
    QString name = AskSaveFileName();
    if (name.isEmpty())
        return false;
    name = withExtension(name, QStringLiteral(".rtf"));
    if (QFileInfo::exists(name) && Ask(QStringLiteral("OK для перезаписи %1").arg(name),
                                       MB::YESNOCANCEL | MB::ICONQUESTION) != ID::YES)
        return false;
    if (!writeTo(name))
        return false;
    SetDocumentName(name);
    m_untitled = false;
    Editor->document()->setModified(false);
    return true;
}

void TReportForm::FilePrint() {
    QPrinter printer(QPrinter::HighResolution);
    if (AskPrinter(printer))
        PrintDocument(printer);
}

void TReportForm::FilePrintPages() {
    QPrinter printer(QPrinter::HighResolution);
    if (AskPrinter(printer))
        PrintPages(printer);
}

void TReportForm::PrintDocument(QPrinter& printer) {
    printer.setDocName(m_documentName);
    Editor->print(&printer);
}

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
    printer.setDocName(m_documentName);
    QPainter painter;
    if (!painter.begin(&printer)) {
        ShowError(QStringLiteral("Не удалось начать печать"));
        return;
    }
    const QFont font(Editor->document()->defaultFont(), &printer);
    painter.setFont(font);
    const QFontMetrics fm(font, &printer);
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    const int height = page.height();
    int y = 0;
    for (const QString& line : PagePrintLines(Editor->toPlainText())) {
        if (line == QLatin1String("\f")) {
            printer.newPage();
            y = 0;
            continue;
        }
        if (y > 0 && y + fm.lineSpacing() > height) {
            printer.newPage();
            y = 0;
        }
        painter.drawText(0, y + fm.ascent(), expandTabs(line));
        y += fm.lineSpacing();
    }
    painter.end();
}

void TReportForm::FileExit() {
    close();
}

void TReportForm::EditUndo() {
    Editor->undo();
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
    if (readOnly)
        *readOnly = false;
    return QFileDialog::getOpenFileName(this, QStringLiteral("Открыть"), QString(), Filters);
}

QString TReportForm::AskSaveFileName() {
    return QFileDialog::getSaveFileName(this, QStringLiteral("Сохранить как"), QString(),
                                        SaveFilters, nullptr, QFileDialog::DontConfirmOverwrite);
}

int TReportForm::Ask(const QString& text, int flags) {
    return UIMessageBox(text, QString(), flags);
}

bool TReportForm::AskPrinter(QPrinter& printer) {
    QPrintDialog dialog(&printer, this);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, Editor->textCursor().hasSelection());
    return dialog.exec() == QDialog::Accepted;
}

void TReportForm::ShowError(const QString& text) {
    UIMessageBox(text, QString(), MB::OK | MB::ICONERROR);
}

// ---------------------------------------------------------------- creation

QDialog* CreateReportWindow(int kind, const QString& text) {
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

void ShowReportText(const QString& text, const QFont* font) {
    TReportForm form;
    form.Editor->clear();
    form.Editor->setPlainText(text);
    if (font)
        form.Editor->setFont(*font);
    form.Editor->document()->setModified(false);
    form.exec();
}

void* UI_NewReport() {
    try {
        return static_cast<QObject*>(CreateReportWindow(0, QString()));
    } catch (...) {
        return nullptr;
    }
}

void* UI_CreateReport(int32_t kind, const AWideChar* text) {
    try {
        return static_cast<QObject*>(CreateReportWindow(kind, AWideToQString(text)));
    } catch (...) {
        return nullptr;
    }
}
