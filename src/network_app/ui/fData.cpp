#include "fData.h"

#include "AAbstractSettings.h"
#include "AFormGeometryWidget.h"
#include "AGridUtils.h"
#include "AStringGrid.h"
#include "ASystem.h"
#include "AUIConstants.h"
#include "AUIDialogs.h"
#include "AUIGrid.h"
#include "AUIShell.h"
#include "AUIWaitCursor.h"
#include "AUtils.h"
#include "CadCommand.h"
#include "CadData.h"
#include "CadLog.h"
#include "CadMainWin.h"
#include "GBranch.h"
#include "GScene.h"
#include "NetworkTables.h"
#include "PropertySheet.h"
#include "SchemeConsistency.h"
#include "TablesText.h"
#include "TextReports.h"
#include "VentInput.h"
#include "VentNaturalDraft.h"
#include "VentRun.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QStyle>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <tuple>
#include <utility>

TRVForm* RVForm = nullptr;

namespace {

// Why the user's text cannot stand in a cell of the network grids (typed or
// pasted): what its field cannot take, named with its range or list, the
// number of another row's branch or node, or a fan row for a branch that is
// no fan. Empty when it can.
QString cellRefusal(const TNetworkTables& tables, const TAStringGrid& grid, int col, int row,
                    const QString& text) {
    QString why = tables.CellValueError(grid, col, row, text);
    // A fan row stands for a branch that is a fan.
    if (why.isEmpty() && &grid == &tables.TablVen && col == vcNumber) {
        int number = 0;
        const int dataRow = TryTextToInt(text.trimmed(), number) && number != 0
                                ? FindGridRowByInt(tables.TablData, dcNumber, number)
                                : -1;
        if (dataRow >= 0)
            why = FanRowNotAFanText(number, BranchTypeCodeOfRow(tables.TablData, dataRow));
        if (!why.isEmpty())
            why = QStringLiteral("Номер ветви ") + text.trimmed() + QStringLiteral(": ") + why +
                  QLatin1Char('.');
    }
    return why;
}

// A text the data file cannot hold as it is: ";" and "#" frame its records.
bool holdsTablesSeparators(const QString& text) {
    return text.contains(QLatin1Char(';')) || text.contains(QLatin1Char('#'));
}

// A text that holds a tab or a line end is a block of cells, as a table
// copies it, not one cell's value.
bool isCellBlock(const QString& text) {
    return text.contains(QLatin1Char('\t')) || text.contains(QLatin1Char('\n')) ||
           text.contains(QLatin1Char('\r'));
}

// The cell editor of the network grids: a text its field cannot take is
// refused, and so is the number of a branch or node another row has; the
// cell keeps its value. Numbers are shown and edited with the user's decimal
// separator whatever the stored text has. A block of cells pasted into the
// editor goes into the grid from this cell on (BlockPasted).
class TNumberCellDelegate : public TAUIStringGridDelegate {
public:
    TNumberCellDelegate(const TNetworkTables& tables, TAStringGrid& grid, QObject* parent)
        : TAUIStringGridDelegate(&grid, &grid, parent,
                                 [&tables, &grid](int col, const QString& text) {
                                     return tables.ShownCellText(grid, col, text);
                                 }),
          m_tables(tables), m_grid(grid) {}

    // The last commit was refused.
    mutable bool Refused = false;
    // The last commit changed the cell's text, and the cell's column.
    mutable bool Changed = false;
    mutable int Column = -1;
    // A cell whose text the user's commit changed (column, row).
    std::function<void(int, int)> Typed;
    // A block of cells pasted into the editor of a cell (column, row, the
    // block's text); the editor has closed without taking anything.
    std::function<void(int, int, const QString&)> BlockPasted;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        QWidget* editor = TAUIStringGridDelegate::createEditor(parent, option, index);
        auto* line = qobject_cast<QLineEdit*>(editor);
        if (!line)
            return editor;
        const int col = index.column(), row = index.row();
        auto* self = const_cast<TNumberCellDelegate*>(this);
        connect(line, &QLineEdit::textEdited, self, [self, line, col, row](const QString& text) {
            if (!isCellBlock(text))
                return;
            // What was copied, as the clipboard holds it; the editor's text
            // would have the cell's own text around it.
            QString block = QGuiApplication::clipboard()->text();
            if (!isCellBlock(block) || !text.contains(block))
                block = text;
            line->setText(QString());
            emit self->closeEditor(line, QAbstractItemDelegate::NoHint);
            QTimer::singleShot(0, self, [self, col, row, block] {
                if (self->BlockPasted)
                    self->BlockPasted(col, row, block);
            });
        });
        return editor;
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override {
        const QString before = m_grid.Cells(index.column(), index.row());
        Refused = false;
        // The cells travel in the data records, which ";" and "#" frame: the
        // cell shows at once what the file will hold, and the user is told
        // when it held them.
        if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            QString text = line->text();
            const bool separators = holdsTablesSeparators(text);
            if (SanitizeTablesCell(text)) {
                line->setText(text);
                if (separators) {
                    const QString why = TablesCharsReplacedText(
                        m_tables.CellFieldName(m_grid, index.column(), index.row()));
                    QTimer::singleShot(0, [why] { ShowMsgSafe(why); });
                }
            }
        }
        TAUIStringGridDelegate::setModelData(editor, model, index);
        Changed = !Refused && m_grid.Cells(index.column(), index.row()) != before;
        Column = index.column();
        if (Changed && Typed)
            Typed(index.column(), index.row());
    }

protected:
    bool AcceptText(const QModelIndex& index, const QString& text) const override {
        // A stored value left as shown is kept whatever it is; the number of
        // a branch or node is still one row's alone.
        const bool asShown = text == ShownText(index, index.data(Qt::EditRole).toString());
        const QString why =
            asShown ? m_tables.NumberInUseText(m_grid, index.column(), index.row(), text)
                    : cellRefusal(m_tables, m_grid, index.column(), index.row(), text);
        Refused = !why.isEmpty();
        // Told once the editor has closed, so that the box's focus change
        // does not commit the editor again.
        if (Refused)
            QTimer::singleShot(0, [why] { ShowMsgSafe(why); });
        return !Refused;
    }

private:
    const TNetworkTables& m_tables;
    const TAStringGrid& m_grid;
};

const QChar kSectionSeparator = QLatin1Char('\\');

// Registry prefixes of the column widths, by grid.
struct TWidthKey {
    TAUIStringGrid* TRVForm::*View;
    const char* Prefix;
};
const TWidthKey kWidthKeys[] = {
    {&TRVForm::TablData, "TablDan"},       {&TRVForm::TablVen, "TablVen"},
    {&TRVForm::TablDanRev, "TablDanRev"},  {&TRVForm::TablVenRev, "TablVenRev"},
    {&TRVForm::TablConsumers, "TablPotr"}, {&TRVForm::TablDavl, "TablDavl"},
};

// ---- glyphs of the tool buttons, drawn so that they need no picture files

enum class Glyph { Calc, Calculator, Pin, Find, Sort, Scheme, Add, Delete, Graph, Edit };

QIcon glyphIcon(Glyph g) {
    QPixmap pm(24, 24);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor dark(40, 40, 40);
    p.setPen(QPen(dark, 1.4));
    switch (g) {
    case Glyph::Calc: { // a fan wheel: the air distribution
        p.setBrush(QColor(40, 120, 200));
        for (int i = 0; i < 4; ++i) {
            p.save();
            p.translate(12, 12);
            p.rotate(90 * i);
            QPainterPath blade;
            blade.moveTo(0, 0);
            blade.cubicTo(2, -4, 8, -9, 3, -10);
            blade.cubicTo(-1, -10, -2, -5, 0, 0);
            p.drawPath(blade);
            p.restore();
        }
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(12, 12), 2.2, 2.2);
        break;
    }
    case Glyph::Calculator:
        p.setBrush(QColor(230, 230, 230));
        p.drawRoundedRect(QRectF(5, 2.5, 14, 19), 2, 2);
        p.setBrush(QColor(170, 220, 170));
        p.drawRect(QRectF(7.5, 5, 9, 4));
        p.setBrush(dark);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                p.drawRect(QRectF(7.5 + c * 3.2, 11 + r * 3.2, 1.8, 1.8));
        break;
    case Glyph::Pin: // a frozen left column
        p.setBrush(Qt::white);
        p.drawRect(QRectF(3, 4, 18, 16));
        p.setBrush(QColor(120, 160, 210));
        p.drawRect(QRectF(3, 4, 6, 16));
        p.drawLine(QPointF(9, 9.5), QPointF(21, 9.5));
        p.drawLine(QPointF(9, 15), QPointF(21, 15));
        break;
    case Glyph::Find:
        p.setPen(QPen(dark, 2.2));
        p.setBrush(QColor(210, 230, 250));
        p.drawEllipse(QPointF(10, 10), 6, 6);
        p.drawLine(QPointF(14.5, 14.5), QPointF(21, 21));
        break;
    case Glyph::Sort: {
        QFont f = p.font();
        f.setPixelSize(9);
        f.setBold(true);
        p.setFont(f);
        p.drawText(QRectF(1, 1, 12, 11), Qt::AlignCenter, QStringLiteral("1"));
        p.drawText(QRectF(1, 12, 12, 11), Qt::AlignCenter, QStringLiteral("9"));
        p.setPen(QPen(QColor(40, 120, 200), 2));
        p.drawLine(QPointF(17, 3), QPointF(17, 20));
        p.drawLine(QPointF(13.5, 16), QPointF(17, 20.5));
        p.drawLine(QPointF(20.5, 16), QPointF(17, 20.5));
        break;
    }
    case Glyph::Scheme: // branches between nodes
        p.setPen(QPen(QColor(40, 120, 200), 2));
        p.drawLine(QPointF(4, 19), QPointF(12, 6));
        p.drawLine(QPointF(12, 6), QPointF(20, 17));
        p.drawLine(QPointF(4, 19), QPointF(20, 17));
        p.setPen(QPen(dark, 1));
        p.setBrush(QColor(220, 60, 40));
        for (QPointF c : {QPointF(4, 19), QPointF(12, 6), QPointF(20, 17)})
            p.drawEllipse(c, 2.5, 2.5);
        break;
    case Glyph::Add:
        p.setPen(QPen(QColor(30, 140, 60), 3));
        p.drawLine(QPointF(12, 5), QPointF(12, 19));
        p.drawLine(QPointF(5, 12), QPointF(19, 12));
        break;
    case Glyph::Delete:
        p.setPen(QPen(QColor(200, 40, 40), 3));
        p.drawLine(QPointF(6, 6), QPointF(18, 18));
        p.drawLine(QPointF(18, 6), QPointF(6, 18));
        break;
    case Glyph::Graph:
        p.drawLine(QPointF(4, 3), QPointF(4, 20));
        p.drawLine(QPointF(4, 20), QPointF(21, 20));
        p.setPen(QPen(QColor(200, 60, 40), 2));
        p.setBrush(Qt::NoBrush);
        {
            QPainterPath curve;
            curve.moveTo(5, 6);
            curve.quadTo(14, 6, 20, 18);
            p.drawPath(curve);
        }
        break;
    case Glyph::Edit:
        p.setBrush(QColor(240, 200, 80));
        p.drawPolygon(QPolygonF(
            {QPointF(5, 19), QPointF(7, 14), QPointF(17, 4), QPointF(20, 7), QPointF(10, 17)}));
        break;
    }
    return QIcon(pm);
}

QToolButton* glyphButton(QWidget* parent, const char* name, Glyph g, const QString& hint) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setIcon(glyphIcon(g));
    b->setIconSize(QSize(24, 24));
    b->setToolTip(hint);
    b->setAutoRaise(true);
    b->setFixedSize(34, 32);
    return b;
}

QLineEdit* labelledEdit(QFormLayout* form, QWidget* parent, const char* name,
                        const QString& caption) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    // The name the messages give the field by.
    e->setAccessibleName(caption);
    form->addRow(caption, e);
    return e;
}

QLabel* valueLabel(QFormLayout* form, QWidget* parent, const char* name, const QString& caption) {
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setMinimumWidth(80);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    form->addRow(caption, l);
    return l;
}

// The settings section "GridFont" etc.: name and size of a font.
QFont readFont(TAbstractSettings* s, const QString& section, const QString& defName, int defSize) {
    QString name;
    s->ReadString(section, QStringLiteral("Name"), name, defName);
    int size = s->ReadInteger(section, QStringLiteral("Size"), defSize);
    if (size <= 0)
        size = defSize;
    QFont f(name);
    f.setPointSize(size);
    return f;
}

// Restores a widget's visibility on every path out of a scope.
class TShowAgain {
public:
    explicit TShowAgain(QWidget* w) : m_w(w), m_was(w && !w->isHidden()) {
        if (m_was)
            m_w->hide();
    }
    ~TShowAgain() {
        if (m_was)
            m_w->show();
    }
    TShowAgain(const TShowAgain&) = delete;
    TShowAgain& operator=(const TShowAgain&) = delete;

private:
    QWidget* m_w;
    bool m_was;
};

void markDataGridModified() {
    DataGridModified = true;
}

} // namespace

// ---------------------------------------------------------------- building

TRVForm::TRVForm(QWidget* parent, TNetworkTables* tables)
    : QMainWindow(parent), m_tables(tables ? tables : &NetworkTables()) {
    RVForm = this;
    setObjectName(QStringLiteral("RVForm"));
    setWindowTitle(QStringLiteral("Расчетные данные"));
    resize(1000, 640);

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(4, 2, 4, 4);
    layout->setSpacing(3);
    setCentralWidget(central);

    buildPanel();
    layout->addWidget(Panel1);

    auto* splitter = new QSplitter(Qt::Vertical, central);
    splitter->setObjectName(QStringLiteral("Splitter1"));
    PageControl1 = new QTabWidget(splitter);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setDocumentMode(false);
    // Every page within reach however narrow the window.
    MakePagesReachable(PageControl1);
    lbLogger = new QListWidget(splitter);
    lbLogger->setObjectName(QStringLiteral("lbLogger"));
    lbLogger->setUniformItemSizes(true);
    splitter->addWidget(PageControl1);
    splitter->addWidget(lbLogger);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 0);
    splitter->setSizes({560, 70});
    splitter->setCollapsible(0, false);
    layout->addWidget(splitter, 1);

    // The four pages of the form itself; the others come with BuildRuntimePages.
    buildGeneralPage(AddPage(PageControl1, QStringLiteral("Общие")));
    buildNetworkPage(AddPage(PageControl1, QStringLiteral("Сеть")));
    buildFanPage(AddPage(PageControl1, QStringLiteral("Вентиляторы")));
    buildConsumerPage(AddPage(PageControl1, QStringLiteral("Потребители")));

    buildMenu();
    m_focusWatch = connect(qApp, &QApplication::focusChanged, this, &TRVForm::focusMoved);
    ShowNodePageCallback = [this] { SetActivePage(rvpNodes); };
}

TRVForm::~TRVForm() {
    // The widgets going away move the focus: this object must not hear it,
    // nor any handler of its controls (a field left as the window goes, an
    // open cell editor) run on the window being destroyed.
    disconnect(m_focusWatch);
    for (QObject* child : findChildren<QObject*>()) {
        disconnect(child, nullptr, this, nullptr);
        if (auto* cells = dynamic_cast<TNumberCellDelegate*>(child))
            cells->Typed = nullptr;
    }
    // The branch table outlives the window: an edit it takes as the window
    // goes (a cell editor closed by the destruction) must not reach it.
    if (m_tables)
        disconnect(&m_tables->TablData, nullptr, this, nullptr);
    ShowNodePageCallback = nullptr;
    if (RVForm == this)
        RVForm = nullptr;
}

QWidget* TRVForm::AddPage(QTabWidget* pageControl, const QString& caption) {
    if (!pageControl)
        return nullptr;
    auto* page = new QWidget(pageControl);
    pageControl->addTab(page, caption);
    return page;
}

void TRVForm::buildPanel() {
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    static_cast<QFrame*>(Panel1)->setFrameShape(QFrame::StyledPanel);
    auto* row = new QHBoxLayout(Panel1);
    row->setContentsMargins(4, 1, 4, 1);
    row->setSpacing(2);
    btnCalc = glyphButton(Panel1, "btnCalc", Glyph::Calc, QStringLiteral("Расчет ест.распр."));
    btnCalculator =
        glyphButton(Panel1, "btnCalculator", Glyph::Calculator, QStringLiteral("Калькулятор"));
    BitBtn5 =
        glyphButton(Panel1, "BitBtn5", Glyph::Pin, QStringLiteral("Фиксирование левой колонки"));
    btnFind =
        glyphButton(Panel1, "btnFind", Glyph::Find, QStringLiteral("Поиск в текущей колонке"));
    BitBtnSort =
        glyphButton(Panel1, "BitBtnSort", Glyph::Sort, QStringLiteral("Сортировка по колонке"));
    btnShowDrawWin =
        glyphButton(Panel1, "btnShowDrawWin", Glyph::Scheme, QStringLiteral("Схема вентиляции"));
    for (QToolButton* b : {btnCalc, btnCalculator, BitBtn5, btnFind, BitBtnSort, btnShowDrawWin})
        row->addWidget(b);
    row->addStretch(1);
    // Over every page: the figures a run wrote into the grids (flows,
    // velocities, depressions, regulators, fan points, pressures) are of the
    // data as they stood before the last change, as the reports say too.
    lblEarlierResults = new QLabel(kResultsOfEarlierData, Panel1);
    lblEarlierResults->setObjectName(QStringLiteral("lblEarlierResults"));
    QPalette pal = lblEarlierResults->palette();
    pal.setColor(QPalette::WindowText, ErrorTextColor());
    lblEarlierResults->setPalette(pal);
    lblEarlierResults->hide();
    row->addWidget(lblEarlierResults);

    ConnectCommand(btnCalc, this, [this] { btnCalcClick(); });
    ConnectCommand(btnCalculator, this, [this] { btnCalculatorClick(); });
    ConnectCommand(BitBtn5, this, [this] { BitBtn5Click(); });
    ConnectCommand(btnFind, this, [this] { SearchCurrentColumn(); });
    ConnectCommand(BitBtnSort, this, [this] { SortActivePage(ActivePage()); });
    ConnectCommand(btnShowDrawWin, this, [this] { ShowRowOnScheme(); });
}

void TRVForm::buildMenu() {
    auto* bar = new QMenuBar(this);
    bar->setObjectName(QStringLiteral("MainMenu1"));
    setMenuBar(bar);
    QMenu* serv = bar->addMenu(QStringLiteral("Сервис"));
    serv->setObjectName(QStringLiteral("Serv"));
    auto item = [&](const char* name, const QString& caption, std::function<void()> action,
                    const QKeySequence& key = {}) {
        QAction* a = serv->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        if (!key.isEmpty())
            a->setShortcut(key);
        if (action)
            ConnectCommand(a, this, action);
        return a;
    };
    item(
        "Serv_calc", QStringLiteral("Калькулятор"), [this] { btnCalculatorClick(); },
        QKeySequence(Qt::CTRL | Qt::Key_F5));
    serv->addSeparator();
    item(
        "Serv_Find", QStringLiteral("Поиск по колонке"), [this] { SearchCurrentColumn(); },
        QKeySequence(Qt::Key_F4));
    item("Serv_Sort", QStringLiteral("Сортировка по колонке"),
         [this] { SortActivePage(ActivePage()); });
    item("Serv_Graf", QStringLiteral("График вентилятора"), {});
    serv->addSeparator();
    item("Serv_Sxema", QStringLiteral("Схема вентиляции"), [this] { ShowRowOnScheme(); });
    // Items of the menu that the program keeps hidden and without action.
    item("Serv_Word", QStringLiteral("Отчет в Word"), {})->setVisible(false);
    item("Serv_excell", QStringLiteral("Отчет в Excel"), {})->setVisible(false);
}

void TRVForm::buildGeneralPage(QWidget* page) {
    auto* outer = new QHBoxLayout(page);
    outer->setContentsMargins(10, 10, 10, 10);
    outer->setSpacing(16);

    auto* header = new QGroupBox(QStringLiteral("Схема"), page);
    auto* form = new QFormLayout(header);
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    NameSh = labelledEdit(form, header, "NameSh", QStringLiteral("Наименование"));
    NameVar = labelledEdit(form, header, "NameVar", QStringLiteral("Вариант"));
    NameVarAv = new QLineEdit(header);
    NameVarAv->setObjectName(QStringLiteral("NameVarAv"));
    NameVarAv->setToolTip(QStringLiteral("Вариант ав.реж."));
    NameVarAv->hide();
    // The captions the messages about these numbers name them by.
    Tnar =
        labelledEdit(form, header, "Tnar", HeaderNumberCaption(THeaderNumber::OutsideTemperature));
    Tsh = labelledEdit(form, header, "Tsh", HeaderNumberCaption(THeaderNumber::MineTemperature));
    Pnar = labelledEdit(form, header, "Pnar", HeaderNumberCaption(THeaderNumber::OutsidePressure));
    Psh = labelledEdit(form, header, "Psh", HeaderNumberCaption(THeaderNumber::MinePressure));
    edtUzPov = labelledEdit(form, header, "edtUzPov", QStringLiteral("Узлы поверхности"));
    edtUzPov->setReadOnly(true);
    for (QLineEdit* e : {Tnar, Tsh, Pnar, Psh})
        e->setMaximumWidth(120);
    outer->addWidget(header, 3);

    auto* counts = new QGroupBox(QStringLiteral("Расчетная сеть"), page);
    auto* cform = new QFormLayout(counts);
    cform->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label4 = valueLabel(cform, counts, "Label4", QStringLiteral("Количество ветвей"));
    Label6 = valueLabel(cform, counts, "Label6", QStringLiteral("Количество узлов"));
    Label21 = valueLabel(cform, counts, "Label21", QStringLiteral("Входящих"));
    Label22 = valueLabel(cform, counts, "Label22", QStringLiteral("Исходящих"));
    outer->addWidget(counts, 1, Qt::AlignTop);
    header->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    outer->setAlignment(header, Qt::AlignTop);

    // The note that ";" or "#" typed into the scheme's name or variant
    // became "," or "№": a line under the edits, which takes no keys.
    LNote = CreateFieldNote(header, QStringLiteral("LNote"));
    form->addRow(LNote);

    // The header values live in the module's globals; the edits write back
    // what the user types, so that saving keeps it.
    const std::pair<QLineEdit*, QString*> bound[] = {
        {NameSh, &SchemeName},   {NameVar, &SchemeVariant}, {Tnar, &OutsideTemperature},
        {Tsh, &MineTemperature}, {Pnar, &OutsidePressure},  {Psh, &MinePressure}};
    for (const auto& [edit, value] : bound) {
        QString* v = value;
        QLineEdit* e = edit;
        connect(edit, &QLineEdit::textEdited, this, [this, e, v](const QString& text) {
            // The header travels in a data record, which ";" and "#" frame:
            // the edit shows at once what the file will hold.
            // (The numbers are checked as numbers when their edit is left.)
            QString kept = text;
            if ((e == NameSh || e == NameVar) && SanitizeTablesCell(kept)) {
                const int at = e->cursorPosition();
                e->setText(kept);
                e->setCursorPosition(at);
                ShowFieldNote(LNote, TablesCharsReplacedText(e->accessibleName()));
            }
            *v = kept;
        });
    }
    // The names mark the scheme for saving when their edit is left with
    // another text than it stood with; retyped as it stood, they mark
    // nothing, as a grid cell does. No analysis reads them.
    for (QLineEdit* e : {NameSh, NameVar})
        connect(e, &QLineEdit::editingFinished, this, [this, e] {
            if (e->text() == m_headerShown.value(e))
                return;
            m_headerShown.insert(e, e->text());
            DataGridModified.SetForSaving();
        });
    // The temperatures and pressures that the natural draught reads: an
    // entry that no such quantity can have is refused when the user leaves
    // the edit, and the edit and the header go back to the value before;
    // the edit may stay empty until a calculation needs it.
    const std::tuple<QLineEdit*, QString*, THeaderNumber> numbers[] = {
        {Tnar, &OutsideTemperature, THeaderNumber::OutsideTemperature},
        {Tsh, &MineTemperature, THeaderNumber::MineTemperature},
        {Pnar, &OutsidePressure, THeaderNumber::OutsidePressure},
        {Psh, &MinePressure, THeaderNumber::MinePressure}};
    for (const auto& [edit, value, field] : numbers) {
        QLineEdit* e = edit;
        QString* v = value;
        const THeaderNumber f = field;
        connect(e, &QLineEdit::editingFinished, this, [this, e, v, f] {
            const QString old = m_headerShown.value(e);
            if (e->text() == old)
                return;
            double number = 0;
            const QString error = HeaderNumberError(f, e->text(), false, number);
            if (error.isEmpty()) {
                m_headerShown.insert(e, e->text());
                markDataGridModified();
                return;
            }
            e->setText(old);
            *v = old;
            // Told once the edit has finished, so that the box's focus
            // change does not finish it again.
            QTimer::singleShot(0, this, [error] { ShowMsgSafe(error); });
        });
    }
}

bool TRVForm::HeaderTyped() const {
    for (const QLineEdit* e : {NameSh, NameVar, Tnar, Tsh, Pnar, Psh})
        if (e && e->text() != m_headerShown.value(e))
            return true;
    return false;
}

TAUIStringGrid* TRVForm::makeGrid(TAStringGrid& grid, QWidget* parent) {
    auto* view = new TAUIStringGrid(&grid, parent);
    view->setObjectName(grid.Name());
    view->setItemDelegate(new TNumberCellDelegate(*m_tables, grid, view));
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->setWordWrap(false);
    return view;
}

void TRVForm::watchEdits(TAUIStringGrid* view, TModifiedFlag& flag, int keptColumn) {
    // A value typed into a cell and committed by its editor; a commit that
    // was refused or left the text as it was changes nothing. The change is
    // taken once: a commit the view did not write (no cell under the editor
    // any more) leaves nothing to mark.
    m_editFlags.insert(view, {&flag, keptColumn});
    view->installEventFilter(this);
    auto* delegate = view->itemDelegate();
    if (auto* cells = dynamic_cast<TNumberCellDelegate*>(delegate))
        cells->BlockPasted = [this, view](int col, int row, const QString& block) {
            pasteCells(view, col, row, block);
        };
    connect(delegate, &QAbstractItemDelegate::commitData, this, [delegate, &flag, keptColumn] {
        const auto* numbers = dynamic_cast<TNumberCellDelegate*>(delegate);
        if (numbers && !std::exchange(numbers->Changed, false))
            return;
        if (numbers && numbers->Column == keptColumn)
            flag.SetForSaving();
        else
            flag = true;
    });
}

void TRVForm::buildNetworkPage(QWidget* page) {
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    TablData = makeGrid(m_tables->TablData, page);
    // A double click opens the pickers; typing or F2 edits a cell.
    TablData->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed |
                              QAbstractItemView::SelectedClicked);
    layout->addWidget(TablData);
    watchEdits(TablData, DataGridModified, dcName);
    // A name typed here is the branch's name everywhere; the left panel
    // shows what was typed for the branch it shows.
    if (auto* d = dynamic_cast<TNumberCellDelegate*>(TablData->itemDelegate()))
        d->Typed = [this](int col, int row) {
            const TAStringGrid& data = m_tables->TablData;
            const int32_t number = CellInt(data, dcNumber, row);
            if (col == dcName) {
                SetBranchNameEverywhere(Scene ? Scene->Document.get() : nullptr, number,
                                        data.Cells(dcName, row));
                if (Hooks.RedrawScheme)
                    Hooks.RedrawScheme();
            }
            panelFollows(number, 0);
        };
    connect(TablData, &QAbstractItemView::doubleClicked, this, [this] { TablDataDblClick(); });

    VybTip = new QListWidget(page);
    VybTip->setObjectName(QStringLiteral("VybTip"));
    VybTip->addItems(kTypePickerLines);
    VybTip->setFrameShape(QFrame::Box);
    VybTip->hide();
    VybTip->installEventFilter(this);
    connect(VybTip, &QListWidget::itemPressed, this, [this](QListWidgetItem* item) {
        if (ActivePage() == rvpNetwork && item)
            takePickerLine(VybTip->row(item));
        hidePicker();
    });

    // The route tables of the miners and rescuers: held here, not shown.
    TempTableM = makeGrid(m_tables->TempTableM, page);
    TempTableS = makeGrid(m_tables->TempTableS, page);
    TempTableM->hide();
    TempTableS->hide();
}

void TRVForm::buildFanPage(QWidget* page) {
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* tools = new QFrame(page);
    tools->setObjectName(QStringLiteral("pnlVenTools"));
    tools->setFrameShape(QFrame::StyledPanel);
    auto* row = new QHBoxLayout(tools);
    row->setContentsMargins(4, 1, 4, 1);
    row->setSpacing(2);
    btnVenAdd = glyphButton(tools, "btnVenAdd", Glyph::Add, QStringLiteral("Добавить вентилятор"));
    btnVenDelete =
        glyphButton(tools, "btnVenDelete", Glyph::Delete, QStringLiteral("Удалить вентилятор"));
    btnVenGraf = glyphButton(tools, "btnVenGraf", Glyph::Graph,
                             QStringLiteral("График работы вентиляторов"));
    btnVenEdit = glyphButton(tools, "btnVenEdit", Glyph::Edit, QStringLiteral("Редактировать"));
    btnVenEdit->hide();
    for (QToolButton* b : {btnVenAdd, btnVenDelete, btnVenGraf, btnVenEdit})
        row->addWidget(b);
    row->addStretch(1);
    layout->addWidget(tools);

    TablVen = makeGrid(m_tables->TablVen, page);
    TablVen->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed |
                             QAbstractItemView::SelectedClicked);
    layout->addWidget(TablVen, 1);
    watchEdits(TablVen, TablesModified);
    connect(TablVen, &QAbstractItemView::doubleClicked, this, [this] { TablVenDblClick(); });

    ConnectCommand(btnVenAdd, this, [this] { btnVenAddClick(); });
    ConnectCommand(btnVenDelete, this, [this] { btnVenDeleteClick(); });
    ConnectCommand(btnVenGraf, this, [this] { ShowFanCurve(m_tables->TablVen.Row()); });
}

void TRVForm::buildConsumerPage(QWidget* page) {
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* tools = new QFrame(page);
    tools->setObjectName(QStringLiteral("pnlConsumerTools"));
    auto* row = new QHBoxLayout(tools);
    btnConsumerAdd =
        glyphButton(tools, "btnConsumerAdd", Glyph::Add, QStringLiteral("Добавить потребителя"));
    btnConsumerDelete = glyphButton(tools, "btnConsumerDelete", Glyph::Delete,
                                    QStringLiteral("Удалить потребителя"));
    row->addWidget(btnConsumerAdd);
    row->addWidget(btnConsumerDelete);
    row->addStretch(1);
    tools->hide(); // the program keeps this panel hidden
    layout->addWidget(tools);
    TablConsumers = makeGrid(m_tables->TablConsumers, page);
    layout->addWidget(TablConsumers, 1);
    watchEdits(TablConsumers, DataGridModified, ccName);
    TablConsumers->installEventFilter(this);
    // The page is a view of the branch table: what the user types goes
    // into the branch's row at once, and the page is built anew from the
    // table whenever the table changed and the page is shown.
    if (auto* d = dynamic_cast<TNumberCellDelegate*>(TablConsumers->itemDelegate()))
        d->Typed = [this](int col, int row) { consumerCellTyped(col, row); };
    TAStringGrid* data = &m_tables->TablData;
    auto stale = [this] { consumersStale(); };
    connect(data, &QAbstractItemModel::dataChanged, this, stale);
    connect(data, &QAbstractItemModel::rowsInserted, this, stale);
    connect(data, &QAbstractItemModel::rowsRemoved, this, stale);
    connect(data, &QAbstractItemModel::modelReset, this, stale);
    connect(data, &QAbstractItemModel::layoutChanged, this, stale);
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == rvpConsumers)
            showConsumers();
    });
    ConnectCommand(btnConsumerAdd, this, [this] { AddConsumer(); });
    ConnectCommand(btnConsumerDelete, this, [this] { btnConsumerDeleteClick(); });
}

void TRVForm::BuildNodePage() {
    if (TablDavl)
        return;
    QWidget* page = AddPage(PageControl1, QStringLiteral("Узлы"));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    m_tables->BuildNodeHeader();
    TablDavl = makeGrid(m_tables->TablDavl, page);
    layout->addWidget(TablDavl);
    watchEdits(TablDavl, DataGridModified);
    // A node's coordinates typed here are the node's on the scheme too.
    if (auto* d = dynamic_cast<TNumberCellDelegate*>(TablDavl->itemDelegate()))
        d->Typed = [this](int col, int row) { nodeCellTyped(col, row); };
    NodePopup = new QMenu(TablDavl);
    NodePopup->setObjectName(QStringLiteral("NodePopup"));
    QAction* clear = NodePopup->addAction(QStringLiteral("Очистить столбец"));
    clear->setObjectName(QStringLiteral("ClearColumn"));
    connect(clear, &QAction::triggered, this, [this] { ClearNodeColumn(); });
    TablDavl->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(TablDavl, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        NodePopup->popup(TablDavl->viewport()->mapToGlobal(pos));
    });
}

void TRVForm::BuildTablDataHeader() {
    m_tables->BuildTablDataHeader();
    m_tables->TablData.SetDefaultRowHeight(2 * TablData->font().pointSize());
}

void TRVForm::BuildRuntimePages() {
    if (m_built)
        return;
    m_built = true;
    BuildNodePage();

    QWidget* pressure = AddPage(PageControl1, QStringLiteral("Давление"));
    auto* pl = new QVBoxLayout(pressure);
    pl->setContentsMargins(0, 0, 0, 0);
    MemoDavl = new QPlainTextEdit(pressure);
    MemoDavl->setObjectName(QStringLiteral("MemoDavl"));
    MemoDavl->setLineWrapMode(QPlainTextEdit::NoWrap);
    MemoDavl->setFont(QFont(QStringLiteral("Courier New"), 10));
    // What a run wrote and the reports print: typed text would be lost at
    // the next run without a word, so the page is read, selected and copied
    // only (as the stability page below).
    MemoDavl->setReadOnly(true);
    pl->addWidget(MemoDavl);

    QWidget* stability = AddPage(PageControl1, QStringLiteral("Устойчивость"));
    auto* sl = new QVBoxLayout(stability);
    sl->setContentsMargins(0, 0, 0, 0);
    RichUst = new QTextEdit(stability);
    RichUst->setObjectName(QStringLiteral("RichUst"));
    RichUst->setLineWrapMode(QTextEdit::NoWrap);
    RichUst->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    RichUst->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    RichUst->setFont(QFont(QStringLiteral("Courier New"), 10));
    RichUst->setReadOnly(true);
    sl->addWidget(RichUst);

    QWidget* goaf = AddPage(PageControl1, QStringLiteral("Выраб. простр."));
    auto* gl = new QHBoxLayout(goaf);
    gl->setContentsMargins(0, 0, 0, 0);
    m_tables->BuildTablVP();
    TablVP = makeGrid(m_tables->TablVP, goaf);
    gl->addWidget(TablVP);
    watchEdits(TablVP, DataGridModified);
    gl->addStretch(1);

    // The hidden copies of the branch and fan tables.
    QWidget* hidden = AddPage(PageControl1, QString());
    auto* hl = new QVBoxLayout(hidden);
    hl->setContentsMargins(0, 0, 0, 0);
    TablDanRev = makeGrid(m_tables->TablDanRev, hidden);
    TablVenRev = makeGrid(m_tables->TablVenRev, hidden);
    TablVenRev->setFixedHeight(111);
    hl->addWidget(TablDanRev, 1);
    hl->addWidget(TablVenRev);
    TablDanRev->hide();
    TablVenRev->hide();
    PageControl1->setTabVisible(rvpHidden, false);

    BuildTablDataHeader();
    m_tables->BuildTablVenHeader();
    m_tables->BuildConsumersHeader();
    m_tables->BuildTablVP();
    SetActivePage(rvpNetwork);
    m_tables->BuildHiddenCopies();
    applyRowHeights();
    fitDefaultWidths();

    if (Scene && Scene->Document)
        CopyResultsToScene(*Scene->Document, m_tables->TablData, m_tables->TablDavl,
                           CalcSettings.Mode);
}

void TRVForm::applyRowHeights() {
    for (TAUIStringGrid* v : {TablData, TablVen, TablDavl, TablDanRev, TablVenRev})
        if (v)
            v->Grid()->SetDefaultRowHeight(2 * v->font().pointSize());
}

void TRVForm::fitDefaultWidths() {
    // Each column as wide as its header texts, the names wider: what a
    // stored width from the settings then replaces.
    for (TAUIStringGrid* v : {TablData, TablVen, TablConsumers, TablDavl, TablDanRev, TablVenRev}) {
        if (!v)
            continue;
        TAStringGrid* g = v->Grid();
        const QFontMetrics fm(v->font());
        for (int c = 0; c < g->ColCount(); ++c) {
            int w = 0;
            for (int r = 0; r < g->FixedRows(); ++r)
                w = std::max(w, fm.horizontalAdvance(g->Cells(c, r).trimmed()));
            w += fm.averageCharWidth() * 2 + 6;
            w = std::max(w, fm.horizontalAdvance(QStringLiteral("0000,00")) + 8);
            g->SetColWidths(c, w);
        }
    }
    // Each run writes the flow unit into the header: room for the longer one.
    auto unitRoom = [](TAUIStringGrid* v, int col, const char* text) {
        if (!v)
            return;
        const QFontMetrics m(v->font());
        const int w = m.horizontalAdvance(QString::fromUtf8(text)) + m.averageCharWidth() * 2 + 6;
        if (v->Grid()->ColWidths(col) < w)
            v->Grid()->SetColWidths(col, w);
    };
    unitRoom(TablData, dcRequiredFlow, "расх.,м3/мин");
    unitRoom(TablData, dcFlowNormal, "нор.реж, м3/мин");
    unitRoom(TablData, dcFlowEmergency, "ав.реж, м3/мин");
    unitRoom(TablVen, vcFlow, "воздуха, м3/мин");
    unitRoom(TablConsumers, ccRequired, "расход, м3/мин");
    unitRoom(TablConsumers, ccComputed, "расход, м3/мин");
    const QFontMetrics fm(TablData->font());
    const int nameWidth = fm.averageCharWidth() * 36;
    m_tables->TablData.SetColWidths(dcName, nameWidth);
    m_tables->TablDanRev.SetColWidths(dcName, nameWidth);
    if (TablConsumers)
        m_tables->TablConsumers.SetColWidths(
            ccName, QFontMetrics(TablConsumers->font()).averageCharWidth() * 28);
    if (TablDavl) {
        const int lists = QFontMetrics(TablDavl->font()).averageCharWidth() * 16;
        m_tables->TablDavl.SetColWidths(ncIncoming, lists);
        m_tables->TablDavl.SetColWidths(ncOutgoing, lists);
    }
    if (TablVen)
        m_tables->TablVen.SetColWidths(vcFanType,
                                       QFontMetrics(TablVen->font()).averageCharWidth() * 16);
    if (TablVP) {
        // The goaf's captions whole, and room for a value beside them.
        const QFontMetrics vm(TablVP->font());
        int captions = 0;
        for (int r = 0; r < m_tables->TablVP.RowCount(); ++r)
            captions = std::max(captions, vm.horizontalAdvance(m_tables->TablVP.Cells(0, r)));
        const int room = vm.averageCharWidth() * 2 + 6;
        m_tables->TablVP.SetColWidths(0, captions + room);
        m_tables->TablVP.SetColWidths(1, vm.horizontalAdvance(QStringLiteral("00000,000")) + room);
        TablVP->setFixedWidth(WindowWidthForColumns(*TablVP, 0));
    }
}

// ---------------------------------------------------------------- settings

void TRVForm::SaveGridSettings(TAbstractSettings* settings) {
    if (!settings)
        return;
    SaveFormGeometry(this, settings);
    for (const TWidthKey& k : kWidthKeys)
        if (TAUIStringGrid* v = this->*k.View)
            SaveGridColumnWidths(*v->Grid(), settings, QString::fromLatin1(k.Prefix),
                                 kSectionSeparator);
    const QFont grid = TablData->font();
    settings->WriteString(QStringLiteral("GridFont"), QStringLiteral("Name"), grid.family());
    settings->WriteInteger(QStringLiteral("GridFont"), QStringLiteral("Size"), grid.pointSize());
    const QFont book = PageControl1->font();
    settings->WriteString(QStringLiteral("NoteBookFont"), QStringLiteral("Name"), book.family());
    settings->WriteInteger(QStringLiteral("NoteBookFont"), QStringLiteral("Size"),
                           book.pointSize());
}

void TRVForm::LoadGridSettings(TAbstractSettings* settings) {
    if (!settings)
        return;
    GeometryLoaded = LoadFormGeometry(this, settings);

    const QFont grid =
        readFont(settings, QStringLiteral("GridFont"), QStringLiteral("Times New Roman"), 10);
    TablData->setFont(grid);
    PageControl1->setFont(grid);
    for (QWidget* w : {static_cast<QWidget*>(TablVen), static_cast<QWidget*>(TablVenRev),
                       static_cast<QWidget*>(TablDanRev), static_cast<QWidget*>(VybTip)})
        if (w)
            w->setFont(grid);
    // Both spellings name one key: the settings store ignores case.
    PageControl1->setFont(
        readFont(settings, QStringLiteral("NotebookFont"), QStringLiteral("Times New Roman"), 10));
    // The grid fonts stay when the page control's font changes.
    TablData->setFont(grid);
    const QFont memo =
        readFont(settings, QStringLiteral("MemoFont"), QStringLiteral("Courier New"), 10);
    if (RichUst)
        RichUst->setFont(memo);
    if (MemoDavl)
        MemoDavl->setFont(memo);

    applyRowHeights();
    fitDefaultWidths();
    for (const TWidthKey& k : kWidthKeys)
        if (TAUIStringGrid* v = this->*k.View)
            LoadGridColumnWidths(*v->Grid(), settings, QString::fromLatin1(k.Prefix),
                                 kSectionSeparator);
}

// ---------------------------------------------------------------- operations

int TRVForm::ActivePage() const {
    return PageControl1->currentIndex();
}

void TRVForm::SetActivePage(int index) {
    PageControl1->setCurrentIndex(index);
}

void TRVForm::ClearTables() {
    m_tables->ClearTables();
    ShowSchemeHeader();
}

void TRVForm::DeleteNodeRow(int32_t nodeNumber) {
    m_tables->DeleteNodeRow(nodeNumber);
}

int TRVForm::RebuildConsumers() {
    return m_tables->RebuildConsumers();
}

void TRVForm::SetBranchName(int32_t branchNumber, const QString& name) {
    m_tables->SetBranchName(branchNumber, name);
}

void TRVForm::PutDeviceValues(const QString& first, const QString& second, const QString& third) {
    m_tables->PutDeviceValues(first, second, third);
}

void TRVForm::ShowFanCurve(int row) {
    const TAStringGrid& g = m_tables->TablVen;
    if (row <= 0 || !Hooks.ShowFanGraph)
        return;
    Hooks.ShowFanGraph(g, row);
}

void TRVForm::ClearNodeColumn() {
    TAStringGrid& g = m_tables->TablDavl;
    // The numbers are the rows' owners: emptied, every record would belong
    // to no node, and the next run would make each node an empty one.
    if (g.Col() == ncNumber) {
        ShowMsgSafe(QStringLiteral("Столбец \"%1\" не очищается: номер узла связывает строку с "
                                   "узлом схемы, и без номеров записи узлов (X, Y, Z, Z0) стали "
                                   "бы ничьими.")
                        .arg(m_tables->CellFieldName(g, ncNumber, g.FixedRows())));
        return;
    }
    ClearGridColumn(g, g.Col());
    markDataGridModified();
}

void TRVForm::AddConsumer() {}

void TRVForm::ShowSchemeHeader() {
    NameSh->setText(SchemeName);
    NameVar->setText(SchemeVariant);
    Tnar->setText(OutsideTemperature);
    Tsh->setText(MineTemperature);
    Pnar->setText(OutsidePressure);
    Psh->setText(MinePressure);
    edtUzPov->setText(SurfaceNodeText);
    for (const QLineEdit* e : {NameSh, NameVar, Tnar, Tsh, Pnar, Psh})
        m_headerShown.insert(e, e->text());
}

void TRVForm::ShowInputCounts() {
    m_counts[0] = SolverInputCounts.Arcs;
    m_counts[1] = SolverInputCounts.Nodes;
    m_counts[2] = SolverInputCounts.Intakes;
    m_counts[3] = SolverInputCounts.Outlets;
    m_countsGeneration = DataGeneration;
    // Called after every run: the pages kept from a calculation follow it,
    // a run refused included (it ends the one-branch analyses too).
    RefreshResultPages();
}

void TRVForm::showCounts() {
    // Nothing counted (no run since the document opened), or counted before
    // the data last changed (a branch cut, added or deleted since): a dash,
    // which the statistics report prints as well, not a figure that reads as
    // the data's.
    const bool counted = m_counts[0] > 0 && m_countsGeneration == DataGeneration;
    auto shown = [counted](int n) { return counted ? QString::number(n) : QStringLiteral("-"); };
    QLabel* labels[4] = {Label4, Label6, Label21, Label22};
    for (int i = 0; i < 4; ++i)
        if (labels[i] && labels[i]->text() != shown(m_counts[i]))
            labels[i]->setText(shown(m_counts[i]));
}

void TRVForm::ShowPressureText(const QStringList& lines) {
    m_pressureLines = lines;
    m_pressureNoted = !m_pressureLines.isEmpty() && ResultState(krFlows) == TResultState::Earlier;
    showPressurePage();
}

QString TRVForm::PressureText() const {
    return m_pressureLines.join(QLatin1Char('\n'));
}

void TRVForm::showPressurePage() {
    if (!MemoDavl)
        return;
    // The pressures of flows worked out before the data changed, as the
    // header and the reports say of them: under a note, in grey.
    QString text = PressureText();
    if (m_pressureNoted)
        text = kPressurePageEarlier + QLatin1Char('\n') + text;
    MemoDavl->setPlainText(text);
    QPalette pal = MemoDavl->palette();
    pal.setColor(QPalette::Text, m_pressureNoted ? QColor(Qt::darkGray)
                                                 : MemoDavl->style()->standardPalette().color(
                                                       QPalette::Text));
    MemoDavl->setPalette(pal);
}

void TRVForm::ShowStabilityPage() {
    if (!RichUst)
        return;
    const QVector<TStabilityPageBlock> blocks = StabilityPageBlocks();
    m_stabilityRevision = StabilityJournalRevision();
    m_stabilityNotes.clear();
    for (const TStabilityPageBlock& b : blocks)
        m_stabilityNotes << b.Note;
    RichUst->clear();
    // An entry the reports leave out stands in grey under its note, in red.
    QTextCursor c(RichUst->document());
    QTextCharFormat plain, note, earlier;
    note.setForeground(ErrorTextColor());
    earlier.setForeground(QColor(Qt::darkGray));
    bool first = true;
    // Each entry in one insertion: a summary of a large mine has thousands
    // of lines.
    auto add = [&](const QString& text, const QTextCharFormat& format) {
        if (!first)
            c.insertBlock();
        first = false;
        c.insertText(text, format);
    };
    for (const TStabilityPageBlock& b : blocks) {
        if (!b.Note.isEmpty())
            add(b.Note, note);
        add(b.Lines.join(QLatin1Char('\n')), b.Note.isEmpty() ? plain : earlier);
    }
    RichUst->moveCursor(QTextCursor::Start);
}

void TRVForm::RefreshResultPages() {
    showCounts();
    if (lblEarlierResults)
        lblEarlierResults->setVisible(ResultState(krFlows) == TResultState::Earlier &&
                                      GridsHoldFlows());
    const bool noted = !m_pressureLines.isEmpty() && ResultState(krFlows) == TResultState::Earlier;
    if (noted != m_pressureNoted) {
        m_pressureNoted = noted;
        showPressurePage();
    }
    // The stability page is laid out again only when an entry's note changed:
    // a large summary is not written again at every edit.
    if (m_stabilityRevision != StabilityJournalRevision()) {
        ShowStabilityPage();
        return;
    }
    int i = 0;
    for (const TStabilityPageBlock& b : StabilityPageBlocks()) {
        if (i >= m_stabilityNotes.size() || m_stabilityNotes[i] != b.Note) {
            ShowStabilityPage();
            return;
        }
        ++i;
    }
}

// ---------------------------------------------------------------- the run

void TRVForm::btnCalcClick() {
    // A text still being typed on a page is the input of the run.
    if (!TakeEditInProgress())
        return;
    if (Hooks.RunAirDistribution)
        Hooks.RunAirDistribution();
    else
        runOwnAirDistribution();
    ShowInputCounts();
}

int TRVForm::runOwnAirDistribution() {
    QStringList pressure;
    TRunEnvironment env;
    env.Tables = m_tables;
    env.Document = Scene ? Scene->Document.get() : nullptr;
    env.Log = [](const QString& text, int flags, int number) { LogMessage(text, flags, number); };
    env.ClearLog = Hooks.ClearLog;
    env.SetStatus = Hooks.SetStatus;
    env.PressureLines = &pressure;
    env.ShowResults = [this] {
        if (Hooks.ShowResults) {
            Hooks.ShowResults();
            return;
        }
        if (Scene && Scene->Document)
            CopyResultsToScene(*Scene->Document, m_tables->TablData, m_tables->TablDavl,
                               CalcSettings.Mode);
        if (Hooks.RedrawScheme)
            Hooks.RedrawScheme();
    };
    int result = 0;
    {
        TUIWaitCursor wait;
        result = ZorvanApp_RunAirDistribution(env);
    }
    // A run that was not made empties the page with the other results.
    ShowPressureText(pressure);
    return result;
}

void TRVForm::btnCalculatorClick() {
    if (Hooks.RunCalculator)
        Hooks.RunCalculator();
}

void TRVForm::BitBtn5Click() {
    // The branch numbers stay in sight while the other columns scroll, and
    // stay numbers: clicked, typed, searched (a fixed column of the grid
    // would be a caption that none of these reach).
    TablData->SetHeldCols(TablData->HeldCols() == 0 ? 1 : 0);
}

// ---------------------------------------------------------------- pickers

void TRVForm::TablDataDblClick() {
    if (ActivePage() != rvpNetwork)
        return;
    const int col = m_tables->TablData.Col();
    if (col == dcType) {
        showTypePicker();
    } else if (col == dcResistance || col == dcAeroCoef || col == dcSetRegulator) {
        QString resistance, coefficient;
        if (Hooks.PickVentDevice && Hooks.PickVentDevice(resistance, coefficient)) {
            const int row = m_tables->TablData.Row();
            const QString before = m_tables->TablData.Cells(col, row);
            PutDeviceValues(resistance, resistance, coefficient);
            // A device whose value the cell already holds changes nothing.
            if (m_tables->TablData.Cells(col, row) != before)
                DataGridModified = true;
        }
    }
}

void TRVForm::showTypePicker() {
    const TAStringGrid& g = m_tables->TablData;
    int left = TablData->x() + 10;
    for (int c = 0; c <= dcType; ++c)
        left += g.ColWidths(c);
    // Below the current cell, kept inside the page.
    const QWidget* page = VybTip->parentWidget();
    const QFontMetrics fm(VybTip->font());
    int width = 0;
    for (const QString& line : kTypePickerLines)
        width = std::max(width, fm.horizontalAdvance(line));
    const int height = std::min(page->height(), (fm.height() + 2) * VybTip->count() + 6);
    const QRect cell = TablData->visualRect(g.index(g.Row(), dcType));
    int top = TablData->y() + TablData->viewport()->y() + cell.bottom();
    top = std::max(0, std::min(top, page->height() - height));
    VybTip->setGeometry(left, top, width + 30, height);
    VybTip->setCurrentRow(0);
    VybTip->show();
    VybTip->raise();
    VybTip->setFocus();
}

void TRVForm::takePickerLine(int line) {
    TAStringGrid& g = m_tables->TablData;
    if (line < 0 || line >= VybTip->count() || g.Row() < g.FixedRows())
        return;
    const QString code = TypeCodeOfPickerLine(VybTip->item(line)->text());
    // The type the row already has, picked again, changes nothing.
    if (BranchTypeCodeOfRow(g, g.Row()) == code)
        return;
    g.SetCells(dcType, g.Row(), code);
    DataGridModified = true;
}

void TRVForm::hidePicker() {
    VybTip->hide();
    TablData->setFocus();
}

void TRVForm::TablVenDblClick() {
    QStringList fan;
    if (!Hooks.PickFan || !Hooks.PickFan(fan) || ActivePage() != rvpFans)
        return;
    TAStringGrid& g = m_tables->TablVen;
    if (g.Row() < g.FixedRows())
        return;
    // The fan the row already holds, picked again, changes nothing: its
    // working point stays.
    bool same = true;
    for (int i = 0; i < 5; ++i)
        same = same && g.Cells(vcFanType + i, g.Row()) == fan.value(i);
    if (same)
        return;
    for (int i = 0; i < 5; ++i)
        g.SetCells(vcFanType + i, g.Row(), fan.value(i));
    // The flow and depression were the old fan's working point: the new fan
    // has none until a run.
    g.SetCells(vcFlow, g.Row(), QString());
    g.SetCells(vcDepression, g.Row(), QString());
    // A chosen fan changes the table as typing does.
    TablesModified = true;
}

// ---------------------------------------------------------------- rows and the scheme

bool TRVForm::selectBranchOnScheme(int32_t number, bool centre) {
    if (SelectBranchByNumber(number) != 0)
        return false;
    if (Hooks.RefreshPropertyGrid)
        Hooks.RefreshPropertyGrid();
    TGCollFigure* doc = Scene ? Scene->Document.get() : nullptr;
    if (centre && doc)
        CentreViewOnFigure(*doc, doc->Selected,
                           Hooks.ShowAllFigures ? Hooks.ShowAllFigures() : true);
    return true;
}

void TRVForm::ShowRowOnScheme() {
    CurrentBranch = 0;
    m_currentNode = 0;
    const int page = ActivePage();
    if (page == rvpNetwork || page == rvpFans || page == rvpConsumers) {
        const TAStringGrid& g = page == rvpNetwork ? m_tables->TablData
                                : page == rvpFans  ? m_tables->TablVen
                                                   : m_tables->TablConsumers;
        if (g.Row() > 1)
            CurrentBranch = CellInt(g, dcNumber, g.Row());
        selectBranchOnScheme(CurrentBranch, true);
    } else if (page == rvpNodes) {
        const TAStringGrid& g = m_tables->TablDavl;
        if (g.Row() > 1)
            m_currentNode = CellInt(g, ncNumber, g.Row());
        selectBranchOnScheme(CurrentBranch, false);
    }
    if (Hooks.ShowSchemeWindow)
        Hooks.ShowSchemeWindow();
}

void TRVForm::SelectDataRowBranch() {
    const TAStringGrid& g = m_tables->TablData;
    CurrentBranch = g.Row() >= g.FixedRows() ? CellInt(g, dcNumber, g.Row()) : 0;
    if (selectBranchOnScheme(CurrentBranch, false) && Hooks.RedrawScheme)
        Hooks.RedrawScheme();
}

void TRVForm::SelectCurrentBranch() {
    if (selectBranchOnScheme(CurrentBranch, false) && Hooks.RedrawScheme)
        Hooks.RedrawScheme();
}

void TRVForm::ApplyConsumerEdits() {
    // The edits went into the branch table as they were typed
    // (consumerCellTyped); the page writes nothing more, so that a copy it
    // shows never overwrites what was changed elsewhere since.
    const TAStringGrid& cons = m_tables->TablConsumers;
    if (cons.Row() >= cons.FixedRows()) {
        const int number = CellInt(cons, ccNumber, cons.Row());
        if (number != 0)
            CurrentBranch = number;
    }
}

void TRVForm::consumerCellTyped(int col, int row) {
    const int dataCol = col == ccRequired ? int(dcRequiredFlow)
                        : col == ccType   ? int(dcType)
                        : col == ccName   ? int(dcName)
                                          : -1;
    TAStringGrid& cons = m_tables->TablConsumers;
    TAStringGrid& data = m_tables->TablData;
    const QString key = cons.Cells(ccNumber, row).trimmed();
    if (dataCol < 0 || key.isEmpty())
        return;
    const int dataRow = FindGridRowByInt(data, dcNumber, CellInt(cons, ccNumber, row));
    if (dataRow < 0)
        return;
    // The page already shows what is typed: the table's change does not
    // make it stale.
    const bool wasStale = m_consumersStale;
    m_writingBack = true;
    const QString text = cons.Cells(col, row);
    if (dataCol == dcName)
        SetBranchNameEverywhere(Scene ? Scene->Document.get() : nullptr,
                                CellInt(data, dcNumber, dataRow), text);
    else
        data.SetCells(dataCol, dataRow, text);
    m_writingBack = false;
    m_consumersStale = wasStale;
    if (col == ccRequired)
        SetConsumerProvision(cons, row);
    if (dataCol == dcName && Hooks.RedrawScheme)
        Hooks.RedrawScheme();
    panelFollows(CellInt(data, dcNumber, dataRow), 0);
}

void TRVForm::nodeCellTyped(int col, int row) {
    const TAStringGrid& nodes = m_tables->TablDavl;
    const int32_t number = CellInt(nodes, ncNumber, row);
    TGCollFigure* doc = Scene ? Scene->Document.get() : nullptr;
    const int i = doc && number > 0 ? doc->Nodes.IndexOf(number) : -1;
    double v = 0;
    // A mark cleared is no mark on the node either: the node holds 0, as
    // for a mark never given, and the property grid shows the row.
    const QString typed = col >= ncX && col <= ncZ0 ? nodes.Cells(col, row).trimmed() : QString();
    if (i >= 0 && col >= ncX && col <= ncZ0 && (typed.isEmpty() || TryTextToFloat(typed, v))) {
        if (col == ncX)
            doc->Nodes.SetRealX(i, v);
        else if (col == ncY)
            doc->Nodes.SetRealY(i, v);
        else if (col == ncZ)
            doc->Nodes.SetRealZ(i, v);
        else
            doc->Nodes.SetRealW(i, v);
        if (col != ncZ0 && PropertyDialogs().NodeCoordinatesChanged)
            PropertyDialogs().NodeCoordinatesChanged(i);
        if (Hooks.RedrawScheme)
            Hooks.RedrawScheme();
    }
    panelFollows(0, number);
}

void TRVForm::panelFollows(int32_t branch, int32_t node) {
    // Only for what the panel shows, so that its refresh (which makes the
    // shown branch's row current) never moves the user's cursor elsewhere.
    const TGCollFigure* doc = Scene ? Scene->Document.get() : nullptr;
    if (!doc || !Hooks.RefreshPropertyGrid)
        return;
    const TGBranch* shown = doc->SelectedNode < 0 ? doc->BranchAt(doc->Selected) : nullptr;
    const bool follows = (branch > 0 && shown && shown->Number == branch) ||
                         (node > 0 && doc->Nodes.IsValid(doc->SelectedNode) &&
                          doc->Nodes.Items[doc->SelectedNode].Number == node);
    if (follows)
        QTimer::singleShot(0, this, [this] {
            if (Hooks.RefreshPropertyGrid)
                Hooks.RefreshPropertyGrid();
        });
}

void TRVForm::consumersStale() {
    if (m_writingBack)
        return;
    m_consumersStale = true;
    if (m_consumersQueued)
        return;
    m_consumersQueued = true;
    QTimer::singleShot(0, this, [this] {
        m_consumersQueued = false;
        if (ActivePage() == rvpConsumers)
            showConsumers();
    });
}

void TRVForm::showConsumers() {
    // A text being typed on the page is taken first; it goes into the table.
    if (!m_consumersStale || OpenCellEditor(TablConsumers))
        return;
    TAStringGrid& g = m_tables->TablConsumers;
    const int col = g.Col(), row = g.Row();
    m_tables->RebuildConsumers();
    m_consumersStale = false;
    g.SetCurrent(col, row);
}

void TRVForm::TablDataExit() {
    SelectDataRowBranch();
}

void TRVForm::TablVenExit() {
    SelectCurrentBranch();
}

void TRVForm::TablConsumersExit() {
    ApplyConsumerEdits();
}

void TRVForm::edtUzPovExit() {
    if (DocumentKind == 3 && edtUzPov->isEnabled() && !edtUzPov->isReadOnly() &&
        SurfaceNodeText != edtUzPov->text()) {
        // Node numbers, each followed by ";": the run would take the digits
        // of anything else as numbers ("-5" as 5, "1.5" as 1 and 5).
        QString nodes;
        for (const QString& part : edtUzPov->text().split(QLatin1Char(';'))) {
            const QString t = TrimText(part);
            int n = 0;
            if (t.isEmpty())
                continue;
            if (!TryTextToInt(t, n) || n <= 0) {
                edtUzPov->setText(SurfaceNodeText);
                const QString why =
                    QStringLiteral("Поле \"%1\": \"%2\" не является номером узла. Введите номера "
                                   "узлов, целые числа больше 0, каждый с \";\" после него.")
                        .arg(edtUzPov->accessibleName(), t);
                QTimer::singleShot(0, this, [why] { ShowMsgSafe(why); });
                return;
            }
            nodes += QString::number(n) + QLatin1Char(';');
        }
        edtUzPov->setText(nodes);
        if (SurfaceNodeText == nodes)
            return;
        SurfaceNodeText = nodes;
        markDataGridModified();
    }
}

void TRVForm::btnVenAddClick() {
    InsertGridRow(m_tables->TablVen);
    TablesModified = true;
}

void TRVForm::btnVenDeleteClick() {
    DeleteCurrentGridRow(m_tables->TablVen);
    TablesModified = true;
}

void TRVForm::btnConsumerDeleteClick() {
    DeleteCurrentGridRow(m_tables->TablConsumers);
    markDataGridModified();
}

// ---------------------------------------------------------------- search and sort

int GridTopRow(const TAUIStringGrid& view) {
    const int fixed = view.Grid() ? view.Grid()->FixedRows() : 0;
    return view.verticalScrollBar()->value() + fixed;
}

int GridBottomRow(const TAUIStringGrid& view) {
    const int rows = view.model() ? view.model()->rowCount() : 0;
    const int height = view.viewport()->height();
    int row = view.rowAt(height - 1);
    if (row < 0)
        return rows - 1;
    if (view.rowViewportPosition(row) + view.rowHeight(row) > height)
        --row; // shown only in part
    return row;
}

void SetGridTopRow(TAUIStringGrid& view, int row) {
    const int fixed = view.Grid() ? view.Grid()->FixedRows() : 0;
    view.verticalScrollBar()->setValue(std::max(0, row - fixed));
}

bool FindTextInColumn(TAUIStringGrid& view, const QString& text, int col, int lastRow,
                      int firstRow) {
    TAStringGrid* g = view.Grid();
    if (!g || firstRow > lastRow)
        return false;
    // The cells as the grid shows them, and a number typed with either
    // separator as the grid would show it.
    const auto* cells = dynamic_cast<const TAUIStringGridDelegate*>(view.itemDelegate());
    auto shown = [&](int r, const QString& t) {
        return cells ? cells->ShownText(g->index(r, col), t) : t;
    };
    for (int r = std::max(0, firstRow); r <= lastRow && r < g->RowCount(); ++r) {
        if (shown(r, g->Cells(col, r)) != shown(r, text))
            continue;
        if (r < GridTopRow(view) || r > GridBottomRow(view))
            SetGridTopRow(view, r - 2 < 3 ? 2 : r - 2);
        g->SetCurrent(col, r);
        return true;
    }
    return false;
}

void TRVForm::SearchCurrentColumn() {
    if (ActivePage() != rvpNetwork)
        return;
    TAStringGrid& g = m_tables->TablData;
    const int col = g.Col();
    const int row = g.Row();
    // The box starts with the cell as the grid shows it.
    QString text = m_tables->ShownCellText(g, col, g.Cells(col, row));
    const QString prompt =
        QStringLiteral("Укажите ") + g.Cells(col, 0) + QLatin1Char(' ') + g.Cells(col, 1);
    bool ok = false;
    if (Hooks.AskText) {
        ok = Hooks.AskText(QStringLiteral("Поиск"), prompt, text);
    } else {
        QString second;
        ok = ShowPasswordForm(QStringLiteral("Поиск"), QString(), prompt, text, second);
    }
    if (!ok)
        return;
    if (FindTextInColumn(*TablData, text, col, g.RowCount() - 1, row + 1))
        return;
    if (FindTextInColumn(*TablData, text, col, row, g.FixedRows()))
        return;
    ShowMsgBox(QStringLiteral("Значение не найдено"), QString(), MB::OK | MB::ICONINFORMATION);
}

void TRVForm::SortActivePage(int pageIndex) {
    TUIWaitCursor wait;
    // Hiding a focused grid lets the focus chain move its current cell one
    // column on; the sort is by the column the user chose.
    auto keepColumn = [](TAStringGrid& g, int col) {
        if (g.Col() != col)
            g.SetCurrent(col, g.Row());
    };
    if (pageIndex == rvpNetwork) {
        const int col = m_tables->TablData.Col();
        TShowAgain hidden(TablData);
        TAStringGrid& g = m_tables->TablData;
        keepColumn(g, col);
        if (g.Col() <= dcEndNode)
            SortGridByIntColumn(g);
        else
            SortGridByFloatColumn(g);
    } else if (pageIndex == rvpNodes && TablDavl) {
        const int col = m_tables->TablDavl.Col();
        TShowAgain hidden(TablDavl);
        keepColumn(m_tables->TablDavl, col);
        SortGridByFloatColumn(m_tables->TablDavl);
    }
}

// ---------------------------------------------------------------- events

namespace {

QList<TAUIStringGrid*> editableGrids(const TRVForm& f) {
    return {f.TablData, f.TablVen, f.TablConsumers, f.TablDavl, f.TablVP};
}

} // namespace

bool TRVForm::EditInProgress() const {
    for (TAUIStringGrid* g : editableGrids(*this))
        if (OpenCellEditor(g))
            return true;
    return false;
}

bool TRVForm::IsCellEditor(const QObject* object) const {
    for (TAUIStringGrid* g : editableGrids(*this))
        if (IsOpenCellEditor(g, object))
            return true;
    return false;
}

bool TRVForm::TakeEditInProgress() {
    bool taken = true;
    for (TAUIStringGrid* g : editableGrids(*this)) {
        if (!CommitOpenCellEditor(g))
            continue;
        if (const auto* numbers = dynamic_cast<TNumberCellDelegate*>(g->itemDelegate());
            numbers && numbers->Refused)
            taken = false;
    }
    return taken;
}

// ---------------------------------------------------------------- copy and paste

namespace {

// How a row of a grid is named in a message: its branch, fan or node.
QString rowWhere(const TNetworkTables& t, const TAStringGrid& g, int row) {
    if (&g == &t.TablVP)
        return QString();
    const QString key = g.Cells(0, row).trimmed();
    const QString line = QStringLiteral("строка %1").arg(row - g.FixedRows() + 1);
    if (key.isEmpty())
        return line;
    if (&g == &t.TablVen)
        return QStringLiteral("вентилятор ветви ") + key;
    if (&g == &t.TablDavl)
        return QStringLiteral("узел ") + key;
    return QStringLiteral("ветвь ") + key;
}

QString pasteRefusedText(const QString& where, const QString& why) {
    return QStringLiteral("Вставка не выполнена") +
           (where.isEmpty() ? QStringLiteral(". ")
                            : QStringLiteral(" (") + where + QStringLiteral("). ")) +
           why;
}

} // namespace

void TRVForm::copyCells(TAUIStringGrid* view) {
    const TAStringGrid* g = view ? view->Grid() : nullptr;
    if (!g)
        return;
    int top = g->RowCount(), bottom = -1, left = g->ColCount(), right = -1;
    auto take = [&](int col, int row) {
        if (row < g->FixedRows() || col < g->FixedCols() || row >= g->RowCount() ||
            col >= g->ColCount())
            return;
        top = std::min(top, row);
        bottom = std::max(bottom, row);
        left = std::min(left, col);
        right = std::max(right, col);
    };
    if (view->selectionModel())
        for (const QModelIndex& i : view->selectionModel()->selectedIndexes())
            take(i.column(), i.row());
    if (bottom < 0)
        take(g->Col(), g->Row());
    if (bottom < 0)
        return;
    QStringList lines;
    for (int r = top; r <= bottom; ++r) {
        QStringList cells;
        for (int c = left; c <= right; ++c) {
            // The value whole, a number with the user's separator.
            const QString stored = g->Cells(c, r);
            const TCellRule::TKind kind = m_tables->CellRule(*g, c, r).Kind;
            cells << (kind == TCellRule::Text || kind == TCellRule::Choice
                          ? stored
                          : ShownNumberText(stored));
        }
        lines << cells.join(QLatin1Char('\t'));
    }
    QGuiApplication::clipboard()->setText(lines.join(QLatin1Char('\n')));
}

bool TRVForm::pasteCells(TAUIStringGrid* view, int col, int row, const QString& block) {
    TAStringGrid* g = view ? view->Grid() : nullptr;
    if (!g || block.isEmpty())
        return false;
    // A text editor in the grid's cell would take the rest otherwise.
    if (OpenCellEditor(view) && !CommitOpenCellEditor(view))
        return false;
    col = std::max(col, g->FixedCols());
    row = std::max(row, g->FixedRows());
    QString text = block;
    text.remove(QLatin1Char('\r'));
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    QList<QStringList> cells;
    int width = 0;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        cells << line.split(QLatin1Char('\t'));
        width = std::max(width, int(cells.last().size()));
    }
    if (row + cells.size() > g->RowCount() || col + width > g->ColCount()) {
        ShowMsgSafe(pasteRefusedText(
            rowWhere(*m_tables, *g, row),
            QStringLiteral("Скопированный блок (строк: %1, столбцов: %2), вставляемый с поля "
                           "\"%3\", выходит за край таблицы: строк в ней от этой %4, "
                           "столбцов от этого %5.")
                .arg(cells.size())
                .arg(width)
                .arg(m_tables->CellFieldName(*g, col, row))
                .arg(g->RowCount() - row)
                .arg(g->ColCount() - col)));
        return false;
    }

    struct TWritten {
        int Col, Row;
        QString Before;
    };
    QVector<TWritten> written;
    QString refused, separatorsField;
    int writable = 0;
    for (int i = 0; i < cells.size() && refused.isEmpty(); ++i)
        for (int j = 0; j < cells[i].size() && refused.isEmpty(); ++j) {
            const int c = col + j, r = row + i;
            // What only a run writes stays the run's.
            if (g->ReadOnlyCell(c, r) || m_tables->CellRule(*g, c, r).Kind == TCellRule::Result)
                continue;
            ++writable;
            QString value = cells[i][j];
            if (holdsTablesSeparators(value) && separatorsField.isEmpty())
                separatorsField = m_tables->CellFieldName(*g, c, r);
            SanitizeTablesCell(value);
            const QString stored = g->Cells(c, r);
            // A value as the cell shows it keeps the stored text.
            if (value == stored || value == m_tables->ShownCellText(*g, c, stored))
                continue;
            const QString why = cellRefusal(*m_tables, *g, c, r, value);
            if (!why.isEmpty()) {
                refused = pasteRefusedText(rowWhere(*m_tables, *g, r), why);
                break;
            }
            written.push_back({c, r, stored});
            g->SetCells(c, r, value);
        }
    if (refused.isEmpty() && writable == 0)
        refused = pasteRefusedText(rowWhere(*m_tables, *g, row),
                                   QStringLiteral("Поле \"%1\" заполняет расчет: в него "
                                                  "ничего не вставляется.")
                                       .arg(m_tables->CellFieldName(*g, col, row)));
    if (!refused.isEmpty()) {
        for (auto it = written.crbegin(); it != written.crend(); ++it)
            g->SetCells(it->Col, it->Row, it->Before);
        ShowMsgSafe(refused);
        return false;
    }

    // What a typed value does, each pasted one does: the branch's name on
    // the scheme, a consumer's value in its branch row, a node's place.
    auto* cellsDelegate = dynamic_cast<TNumberCellDelegate*>(view->itemDelegate());
    bool onlyKept = true;
    const auto [flag, keptColumn] = m_editFlags.value(view, {nullptr, -1});
    for (const TWritten& w : std::as_const(written)) {
        onlyKept = onlyKept && w.Col == keptColumn;
        if (cellsDelegate && cellsDelegate->Typed)
            cellsDelegate->Typed(w.Col, w.Row);
    }
    if (flag && !written.isEmpty()) {
        if (onlyKept)
            flag->SetForSaving();
        else
            *flag = true;
    }
    if (QItemSelectionModel* selection = view->selectionModel()) {
        const QModelIndex first = g->index(row, col);
        const QModelIndex last = g->index(row + int(cells.size()) - 1, col + width - 1);
        selection->select(QItemSelection(first, last), QItemSelectionModel::ClearAndSelect);
    }
    if (!separatorsField.isEmpty())
        ShowMsgSafe(TablesCharsReplacedText(separatorsField));
    return true;
}

bool TRVForm::eventFilter(QObject* watched, QEvent* event) {
    auto* grid =
        event->type() == QEvent::KeyPress ? qobject_cast<TAUIStringGrid*>(watched) : nullptr;
    if (grid && m_editFlags.contains(grid)) {
        auto* ke = static_cast<QKeyEvent*>(event);
        auto* view = grid;
        if (ke->matches(QKeySequence::Copy)) {
            copyCells(view);
            return true;
        }
        if (ke->matches(QKeySequence::Paste)) {
            const TAStringGrid* g = view->Grid();
            pasteCells(view, g->Col(), g->Row(), QGuiApplication::clipboard()->text());
            return true;
        }
    }
    if (watched == VybTip && event->type() == QEvent::KeyPress) {
        auto* ke = static_cast<QKeyEvent*>(event);
        // Keys that type a character (Enter and Esc included) close the
        // picker; the arrows move in it.
        if (ke->text().isEmpty())
            return false;
        if ((ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter) &&
            ActivePage() == rvpNetwork)
            takePickerLine(VybTip->currentRow());
        hidePicker();
        return true;
    }
    if (event->type() == QEvent::KeyPress && watched == TablConsumers) {
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_F8) {
            AddConsumer();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void TRVForm::focusMoved(QWidget* old, QWidget* now) {
    // Leaving a control for another control of this window (a cell editor
    // belongs to its grid); another window becoming active leaves nothing.
    if (!old || !now || now->window() != this || FollowingScheme)
        return;
    auto left = [&](QWidget* control) {
        return control && (old == control || control->isAncestorOf(old)) &&
               !(now == control || control->isAncestorOf(now));
    };
    if (left(TablData))
        TablDataExit();
    else if (left(TablVen))
        TablVenExit();
    else if (left(TablConsumers))
        TablConsumersExit();
    else if (left(edtUzPov))
        edtUzPovExit();
}
