/*
 * Builds the tabbed settings dialog of a scheme and moves its values between the controls, the
 * open document and the program-wide calculation and print settings. FillSettingsControls must run
 * after construction and before the dialog is shown: the constructor mainly lays out controls,
 * while the fill loads them and records what they showed. The layer, type, seam, font and view
 * pages write into the document while the user works. The remaining pages wait for Apply, which
 * checks the numbers before it stores anything. ShowSettingsDialog takes a snapshot of the
 * document's tables before the form exists and puts it back unless the dialog was accepted.
 */
#include "fSettings.h"

#include "AAbstractSettings.h"
#include "ASystem.h"
#include "AUIConstants.h"
#include "AUtils.h"
#include "CadApp.h"
#include "CadData.h"
#include "CadLog.h"
#include "CadMainWin.h"
#include "CadSettings.h"
#include "CalcSettingsRanges.h"
#include "GBranch.h"
#include "GCollFigure.h"
#include "GScene.h"
#include "GSchemeFile.h"
#include "NetworkTables.h"
#include "VentColumns.h"
#include "VentResults.h"
#include "ZorvanApp.h"
#include "fDrawWin.h"
#include "fEnterText.h"
#include "fPenBrush.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <iterator>
#include <optional>
#include <type_traits>
#include <vector>

namespace {
// Indexed by printed column, so the order must match PrintedColumns and the numbered keys in
// SaveSchemeSettings. The loops run to kPrintedColumnCount, which therefore must not exceed the 23
// captions here. InvalidNumberField uses the same texts to name a column whose width is rejected.
const char* const kColumnCaptions[23] = {
    "Номер ветви",     "Нач.узел",          "Кон.узел",          "Тип ветви",
    "Сопротивление",   "Длина",             "Сечение",           "Коэф.аэр.сопр.",
    "Сопр.регулятора", "Расч.сопр.рег.",    "Треб.расход",       "Расч.расход",
    "Расход в ав.режиме", "Скорость",       "Депрессия",         "Наименование",
    "Газовыделение",   "Конц.газа",         "Ест.тяга, ТД",      "Время распр.газов",
    "Высота выработки", "Количество людей", "Угол наклона"};

// Leaves 13 of the 23 columns visible: 0 to 6, 8 and 10 to 14. Hiding concerns the display alone;
// the controls of a hidden column exist and their widths are still filled, checked, read and saved
// with the rest.
bool hiddenColumn(int i) {
    return i == 7 || i == 9 || i >= 15;
}

QSpinBox* spin(QWidget* parent, const char* name, int min, int max, int start, int step = 1) {
    auto* s = new QSpinBox(parent);
    s->setObjectName(QString::fromLatin1(name));
    // The range goes in before the value because QSpinBox clamps a value to the range in force, 0
    // to 99 until it is set. A start of 100 or more would otherwise be cut.
    s->setRange(min, max);
    s->setSingleStep(step);
    s->setValue(start);
    return s;
}

QCheckBox* check(QWidget* parent, const char* name, const QString& caption) {
    auto* c = new QCheckBox(caption, parent);
    c->setObjectName(QString::fromLatin1(name));
    return c;
}

QPushButton* button(QWidget* parent, const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    // In a QDialog an auto-default button takes over the Enter key when it has the focus.
    // Switching that off leaves Enter to OKBtn, the one button made the default in the
    // constructor.
    b->setAutoDefault(false);
    if (caption == QStringLiteral("..."))
        b->setFixedWidth(32);
    return b;
}

QLabel* swatch(QWidget* parent, const char* name, const QString& caption) {
    return CreateColorSwatch(parent, QString::fromLatin1(name), caption);
}

QLineEdit* edit(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

QListWidget* list(QWidget* parent, const char* name) {
    auto* l = new QListWidget(parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

QComboBox* combo(QWidget* parent, const char* name, const QStringList& items) {
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->addItems(items);
    return c;
}

// The widgets keep the parent they were created with. The returned layout has no parent yet, so
// the caller has to add it to another layout, which then owns it.
QHBoxLayout* row(std::initializer_list<QWidget*> widgets, bool stretch = true) {
    auto* r = new QHBoxLayout;
    for (QWidget* w : widgets)
        r->addWidget(w);
    if (stretch)
        r->addStretch(1);
    return r;
}

// A layer stores the row of this list as it is, while a scheme view stores the row plus one:
// "Двойная" is 1 in a layer and 2 in a view. Inserting or reordering entries would change the
// meaning of stored numbers.
const QStringList kLayerLineTypes = {QStringLiteral("Одинарная"), QStringLiteral("Двойная"),
                                     QStringLiteral("Двойная с заливкой")};

// The sample is drawn at a fixed 15 pixels so that a large font cannot stretch the page; the real
// size appears in the text. A font of size 40 is shown 15 pixels high with "40" after its name.
void showFont(QLabel* label, const TGFontRec& font) {
    QFont f(font.FaceName());
    f.setPixelSize(15);
    label->setFont(f);
    label->setText(QStringLiteral("%1, %2").arg(font.FaceName()).arg(font.Size));
}

// A stored number with the user's separator, at least `decimals` places
// and every digit it has: "Принять" without an edit stores it unchanged.
QString fixed(double v, int decimals) {
    return FloatToStrAtLeast(v, decimals);
}

// A switch of the document as its check box gives it: the stored byte while
// the box shows it, so that a stored value other than 1 stays.
uint8_t checkValue(const QCheckBox* c, uint8_t stored) {
    // A stored 2 shows as ticked and comes back as 2 while the tick stays; clearing it gives 0. A
    // stored 0 that gets ticked becomes 1.
    return c->isChecked() == (stored != 0) ? stored : uint8_t(c->isChecked() ? 1 : 0);
}

bool numberOf(const QLineEdit* e, double& v) {
    return TryTextToFloat(e->text(), v);
}

// A row outside the list clears the highlight instead, so callers may pass -1 or the last index of
// a list that has just become empty.
void selectRow(QListWidget* l, int i) {
    l->setCurrentRow(i >= 0 && i < l->count() ? i : -1);
}

// The fields of a page that lists records show the highlighted record: when
// the highlight moves, after what was typed for the record shown before went
// into it (leave), and when the highlighted row is clicked again, which
// takes what was typed for it first, as a move does; only Отмена of the
// dialog drops it.
void showHighlighted(QListWidget* l, QWidget* receiver, std::function<void()> leave,
                     std::function<void(int)> show) {
    // The order inside matters: leave reads the fields while they still hold the previous record,
    // and show then overwrites them. The list has already moved by then, so leave must find its
    // record by the index kept in m_pages, not by the current row.
    QObject::connect(l, &QListWidget::currentRowChanged, receiver, [leave, show](int i) {
        leave();
        if (i >= 0)
            show(i);
    });
    // Clicking the row that is already current emits no currentRowChanged, hence this second
    // connection. When a click does move the highlight both handlers run; the second leave then
    // finds the fields equal to what was just loaded and stores nothing.
    QObject::connect(l, &QAbstractItemView::clicked, receiver,
                     [l, leave, show](const QModelIndex&) {
                         leave();
                         if (l->currentRow() >= 0)
                             show(l->currentRow());
                     });
}
} // namespace

// The document may be null: the dialog still opens for the program-wide settings, and the handlers
// that touch tables or fonts test m_doc first. Apart from the font samples and the column ticks,
// the pages come up with their starting values until FillSettingsControls loads them.
TSettingsForm::TSettingsForm(TGCollFigure* doc, QWidget* parent) : QDialog(parent), m_doc(doc) {
    setObjectName(QStringLiteral("SettingsForm"));
    setWindowTitle(QStringLiteral("Настройка"));
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->addTab(buildGeneralPage(), QStringLiteral("Общие"));
    PageControl1->addTab(buildViewsPage(), QStringLiteral("Виды схем"));
    PageControl1->addTab(buildDataPage(), QStringLiteral("Расчетные данные"));
    PageControl1->addTab(buildPathsPage(), QStringLiteral("Пути"));
    PageControl1->addTab(buildLayersPage(), QStringLiteral("Слои (Коммуникации)"));
    PageControl1->addTab(buildCalcPage(), QStringLiteral("Параметры расчета"));
    PageControl1->addTab(buildColumnsPage(), QStringLiteral("Таблица"));
    PageControl1->addTab(buildTypesPage(), QStringLiteral("Типы ветвей"));
    PageControl1->addTab(buildSeamsPage(), QStringLiteral("Пласты"));
    PageControl1->setCurrentIndex(0);

    OKBtn = button(this, "OKBtn", QStringLiteral("Принять"));
    OKBtn->setDefault(true);
    CancelBtn = button(this, "CancelBtn", QStringLiteral("Отмена"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    auto* box = new QVBoxLayout(this);
    box->addWidget(PageControl1, 1);
    box->addLayout(buttons);
    // The button goes to accepting and not to QDialog::accept, because Apply may refuse the input
    // and the dialog must then stay open.
    connect(OKBtn, &QPushButton::clicked, this, &TSettingsForm::accepting);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    resize(860, 540);
}

QWidget* TSettingsForm::buildGeneralPage() {
    auto* page = new QWidget;
    auto* view = new QGroupBox(QStringLiteral("Вид"), page);
    LBackColor = swatch(view, "LBackColor", QStringLiteral("Цвет фона"));
    BBackColor = button(view, "BBackColor", QStringLiteral("..."));
    UDArrowSize = spin(view, "UDArrowSize", 1, 1000, 5);
    UDNodeSize = spin(view, "UDNodeSize", 1, 1000, 5);
    UDSignSize = spin(view, "UDSignSize", 10, 2000, 40);
    UDDataOffset = spin(view, "UDDataOffset", 0, 1000, 40);
    UDGridStep = spin(view, "UDGridStep", 0, 1000, 40, 5);
    CBPositive = check(view, "CBPositive", QStringLiteral("Выводить отр. значения"));
    CBNegativeNodes = check(view, "CBNegativeNodes", QStringLiteral("Узлы с отр. номерами"));
    CBDrawPictures = check(view, "CBDrawPictures", QStringLiteral("Рисовать картинки"));
    CBJunctions = check(view, "CBJunctions", QStringLiteral("Сопряжения"));
    auto* vf = new QFormLayout(view);
    vf->addRow(row({LBackColor, BBackColor}));
    auto* arrowSizeLabel = new QLabel(QStringLiteral("Размер стрелок"), view);
    vf->addRow(arrowSizeLabel, UDArrowSize);
    // The arrow size is hidden but remains part of the fill and of Apply. Its box keeps the value
    // it was filled with, so spinValue hands back the stored size and the document does not
    // change.
    arrowSizeLabel->hide();
    UDArrowSize->hide();
    vf->addRow(QStringLiteral("Размер узлов"), UDNodeSize);
    vf->addRow(QStringLiteral("Размер УО"), UDSignSize);
    vf->addRow(QStringLiteral("Отступ данных"), UDDataOffset);
    vf->addRow(QStringLiteral("Шаг сетки"), UDGridStep);
    for (QCheckBox* c : {CBPositive, CBNegativeNodes, CBDrawPictures, CBJunctions})
        vf->addRow(c);

    auto* fonts = new QGroupBox(QStringLiteral("Шрифты"), page);
    auto* ff = new QGridLayout(fonts);
    // Each row joins two form members, through pointers to them, with the document font they edit.
    // The pointer to member lets one loop create the widgets and bind them without naming a
    // document, which may be null.
    struct F {
        QLabel** label;
        QPushButton** button;
        const char* name;
        const char* buttonName;
        const char* caption;
        TGFontRec TGCollFigure::*font;
    } fontRows[] = {
        {&LNamesFont, &BNamesFont, "LNamesFont", "BNamesFont", "Шрифт для наименов.",
         &TGCollFigure::NamesFont},
        {&LNodeNumberFont, &BNodeNumberFont, "LNodeNumberFont", "BNodeNumberFont",
         "Шрифт для №  узлов", &TGCollFigure::NodeNumberFont},
        {&LBranchNumberFont, &BBranchNumberFont, "LBranchNumberFont", "BBranchNumberFont",
         "Шрифт для № ветвей", &TGCollFigure::BranchNumberFont},
        {&LDataFont, &BDataFont, "LDataFont", "BDataFont", "Шрифт для рас. данных",
         &TGCollFigure::DataFont}};
    int r = 0;
    for (const F& f : fontRows) {
        *f.label = new QLabel(fonts);
        (*f.label)->setObjectName(QString::fromLatin1(f.name));
        *f.button = button(fonts, f.buttonName, QStringLiteral("..."));
        ff->addWidget(new QLabel(QString::fromUtf8(f.caption), fonts), r, 0);
        ff->addWidget(*f.label, r, 1);
        ff->addWidget(*f.button, r, 2);
        // The handler outlives the local fontRows array, so the label pointer and the member
        // pointer are taken out here and captured by value. Capturing f by reference would leave
        // the handler with a dangling reference.
        QLabel* label = *f.label;
        auto member = f.font;
        connect(*f.button, &QPushButton::clicked, this, [this, label, member] {
            if (m_doc)
                chooseFont(m_doc->*member, label);
        });
        if (m_doc)
            showFont(label, m_doc->*member);
        ++r;
    }
    ff->setColumnStretch(1, 1);

    auto* arrow = new QGroupBox(QStringLiteral(" Для стрелки "), page);
    UDArrowScale = spin(arrow, "UDArrowScale", 1, 1000, 1);
    UDArrowShift = spin(arrow, "UDArrowShift", 0, 1000, 1);
    CBArrowInside = check(arrow, "CBArrowInside", QStringLiteral("Стрелка внутри"));
    auto* af = new QFormLayout(arrow);
    af->addRow(QStringLiteral("Масштаб стрелки"), UDArrowScale);
    af->addRow(QStringLiteral("Отступ стрелки"), UDArrowShift);
    af->addRow(CBArrowInside);

    auto* right = new QVBoxLayout;
    right->addWidget(fonts);
    right->addWidget(arrow);
    right->addStretch(1);
    auto* box = new QHBoxLayout(page);
    box->addWidget(view);
    box->addLayout(right, 1);
    // The swatch label itself holds the chosen colour until Apply reads it with SwatchColor, so a
    // cancelled dialog leaves BackColor as it was.
    connect(BBackColor, &QPushButton::clicked, this, [this] { ChooseSwatchColor(LBackColor); });
    return page;
}

QWidget* TSettingsForm::buildViewsPage() {
    auto* page = new QWidget;
    QStringList kinds;
    for (int k = 0; k < 6; ++k)
        kinds << SchemeKindName(k);
    CBSchemeKind = combo(page, "CBSchemeKind", kinds);
    // The order must match kViewFlags: CBView[i] is loaded from and stored into the flag at the
    // same index. Moving a caption alone would make its box switch another flag.
    static const char* const kCaptions[8] = {
        "Номера ветвей",     "Номера узлов",     "Наименования",     "Расходы воздуха",
        "Направления движения воздуха", "Расчетные данные", "Давления в узлах", "Позиции ПЛА"};
    auto* checks = new QVBoxLayout;
    for (int i = 0; i < 8; ++i) {
        CBView[i] = check(page, "", QString::fromUtf8(kCaptions[i]));
        CBView[i]->setObjectName(QStringLiteral("CBView%1").arg(i));
        checks->addWidget(CBView[i]);
    }
    auto* def = new QGroupBox(QStringLiteral(" Вид ветвей по умолчанию "), page);
    CBViewLineType = combo(def, "CBViewLineType", kLayerLineTypes);
    UDViewWidth = spin(def, "UDViewWidth", 1, 1000, 5);
    UDViewPenWidth = spin(def, "UDViewPenWidth", 1, 1000, 5);
    LViewColor = swatch(def, "LViewColor", QStringLiteral("Цвет заливки"));
    BViewColor = button(def, "BViewColor", QStringLiteral("..."));
    auto* df = new QFormLayout(def);
    df->addRow(CBViewLineType);
    df->addRow(QStringLiteral("Ширина линий"), UDViewWidth);
    df->addRow(QStringLiteral("Толщина пера"), UDViewPenWidth);
    df->addRow(row({LViewColor, BViewColor}));
    checks->addWidget(def);
    checks->addStretch(1);
    auto* layers = new QVBoxLayout;
    layers->addWidget(new QLabel(QStringLiteral("Слои (коммуникации)"), page));
    CLBLayers = list(page, "CLBLayers");
    layers->addWidget(CLBLayers, 1);
    auto* columns = new QHBoxLayout;
    columns->addLayout(checks, 1);
    columns->addLayout(layers, 1);
    auto* box = new QVBoxLayout(page);
    box->addWidget(CBSchemeKind);
    box->addLayout(columns, 1);
    connect(BViewColor, &QPushButton::clicked, this, [this] { ChooseSwatchColor(LViewColor); });
    // QComboBox::activated comes from the user's choice and not from setCurrentIndex.
    // FillSettingsControls can therefore select the kind without running kindChanged, which would
    // first store a page that is not loaded yet.
    connect(CBSchemeKind, &QComboBox::activated, this, &TSettingsForm::kindChanged);
    return page;
}

QWidget* TSettingsForm::buildDataPage() {
    auto* page = new QWidget;
    auto* g = new QGroupBox(QStringLiteral("Выводимые параметры"), page);
    CBFlow = check(g, "CBFlow", QStringLiteral("Расходы воздуха"));
    CBLength = check(g, "CBLength", QStringLiteral("Длина"));
    CBSection = check(g, "CBSection", QStringLiteral("Сечение"));
    CBVelocity = check(g, "CBVelocity", QStringLiteral("Скорость воздуха"));
    CBConcentration = check(g, "CBConcentration", QStringLiteral("Концентрация"));
    CBFrame = check(g, "CBFrame", QStringLiteral("Рамка"));
    LFrameColor = swatch(g, "LFrameColor", QStringLiteral("Цвет прямоугольника"));
    BFrameColor = button(g, "BFrameColor", QStringLiteral("..."));
    UDLeaderLength = spin(g, "UDLeaderLength", 0, 200, 20, 5);
    auto* f = new QFormLayout(g);
    for (QCheckBox* c : {CBFlow, CBLength, CBSection, CBVelocity, CBConcentration, CBFrame})
        f->addRow(c);
    f->addRow(row({LFrameColor, BFrameColor}));
    f->addRow(QStringLiteral("Длина выноски"), UDLeaderLength);
    auto* box = new QVBoxLayout(page);
    box->addWidget(g);
    box->addStretch(1);
    connect(BFrameColor, &QPushButton::clicked, this, [this] { ChooseSwatchColor(LFrameColor); });
    return page;
}

QWidget* TSettingsForm::buildPathsPage() {
    auto* page = new QWidget;
    EPhotoFolder = edit(page, "EPhotoFolder");
    EPlaFolder = edit(page, "EPlaFolder");
    BPhotoFolder = button(page, "BPhotoFolder", QStringLiteral("..."));
    BPlaFolder = button(page, "BPlaFolder", QStringLiteral("..."));
    auto* box = new QVBoxLayout(page);
    box->addWidget(new QLabel(QStringLiteral("Путь к файлам  Фото"), page));
    auto* r1 = new QHBoxLayout;
    r1->addWidget(EPhotoFolder, 1);
    r1->addWidget(BPhotoFolder);
    box->addLayout(r1);
    box->addWidget(new QLabel(QStringLiteral("Путь к файлам  ПЛА"), page));
    auto* r2 = new QHBoxLayout;
    r2->addWidget(EPlaFolder, 1);
    r2->addWidget(BPlaFolder);
    box->addLayout(r2);
    box->addStretch(1);
    // The folder dialog returns an empty string when cancelled, and the field then keeps its text.
    // The lambda is local, so the two connections below capture a copy of it.
    auto chooser = [this](QLineEdit* e) {
        const QString dir = QFileDialog::getExistingDirectory(this, QString(), e->text());
        if (!dir.isEmpty())
            e->setText(dir);
    };
    connect(BPhotoFolder, &QPushButton::clicked, this, [this, chooser] { chooser(EPhotoFolder); });
    connect(BPlaFolder, &QPushButton::clicked, this, [this, chooser] { chooser(EPlaFolder); });
    return page;
}

// Rows of LBLayers and CLBLayers stand for indexes into the document's layer table, so adding,
// deleting and renaming must touch both lists and the table together. The buttons work on the
// document at once; cancelling the dialog relies on the snapshot in ShowSettingsDialog.
QWidget* TSettingsForm::buildLayersPage() {
    auto* page = new QWidget;
    LBLayers = list(page, "LBLayers");
    BAddLayer = button(page, "BAddLayer", QStringLiteral("Добавить"));
    BDeleteLayer = button(page, "BDeleteLayer", QStringLiteral("Удалить"));
    ELayerName = edit(page, "ELayerName");
    CBLayerLineType = combo(page, "CBLayerLineType", kLayerLineTypes);
    UDLayerWidth = spin(page, "UDLayerWidth", 0, 1000, 1);
    UDLayerPenWidth = spin(page, "UDLayerPenWidth", 0, 1000, 1);
    LLayerColor = swatch(page, "LLayerColor", QStringLiteral("Цвет линии"));
    BLayerColor = button(page, "BLayerColor", QStringLiteral("..."));
    BSaveLayer = button(page, "BSaveLayer", QStringLiteral("Сохранить"));
    auto* left = new QVBoxLayout;
    left->addWidget(LBLayers, 1);
    left->addLayout(row({BAddLayer, BDeleteLayer}));
    auto* f = new QFormLayout;
    f->addRow(QStringLiteral("Наименование"), ELayerName);
    f->addRow(QStringLiteral("Тип линии"), CBLayerLineType);
    f->addRow(QStringLiteral("Ширина линий"), UDLayerWidth);
    f->addRow(QStringLiteral("Толщина пера"), UDLayerPenWidth);
    f->addRow(row({LLayerColor, BLayerColor}));
    f->addRow(row({BSaveLayer}));
    auto* box = new QHBoxLayout(page);
    box->addLayout(left, 1);
    box->addLayout(f, 1);

    connect(BLayerColor, &QPushButton::clicked, this, [this] { ChooseSwatchColor(LLayerColor); });
    // Row 0 is the fixed first layer and cannot be deleted from here; with no highlight the row is
    // -1 and the button is off as well.
    connect(LBLayers, &QListWidget::currentRowChanged, this,
            [this](int i) { BDeleteLayer->setEnabled(i > 0); });
    showHighlighted(
        LBLayers, this, [this] { storeTyped(kLayerPage); }, [this](int i) { showLayer(i); });
    connect(BAddLayer, &QPushButton::clicked, this, [this] {
        if (!m_doc)
            return;
        // Values typed for the layer still shown go into it before the fields are reloaded for the
        // new one. Without this step, adding a layer would depend on the highlight change alone to
        // keep them.
        storeTyped(kLayerPage);
        const int i = m_doc->Layers.Add();
        const QString name = m_doc->Layers.Items[i].Name;
        LBLayers->addItem(name);
        auto* item = new QListWidgetItem(name, CLBLayers);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // A list item shows a check box only after a check state is set. Ticked means that the new
        // layer is switched on in the view being edited: its row lies beyond the loaded flags, so
        // StoreSchemeView writes it.
        item->setCheckState(Qt::Checked);
        // The page shows the new layer as it was added, which Сохранить
        // stores unchanged.
        LBLayers->setCurrentRow(i);
        showLayer(i);
    });
    connect(BDeleteLayer, &QPushButton::clicked, this, [this] {
        const int i = LBLayers->currentRow();
        if (!m_doc || !DeleteSchemeTableEntry(*m_doc, TSchemeTable::Layers, i))
            return;
        // What was typed for the deleted layer goes with it; the views move
        // the later layers down.
        m_pages[kLayerPage].Shown = -1;
        // The flags remembered for the view must lose the same position as the list. With loaded
        // flags 1, 0, 1 and layer 1 deleted they become 1, 1; otherwise the tick now in row 1
        // would be compared with the old 0 and taken for an edit.
        if (i < m_viewLoaded.Layers.size())
            m_viewLoaded.Layers.remove(i);
        delete LBLayers->takeItem(i);
        delete CLBLayers->takeItem(i);
        selectRow(LBLayers, std::min(i, LBLayers->count() - 1));
        // Shown explicitly because selecting the row that is already current emits no signal, and
        // taking the item out may itself have moved the highlight while the list still had one row
        // more than the table.
        showLayer(LBLayers->currentRow());
    });
    // Stores the fields as the page shows them, whole, unlike storeTyped, which writes just the
    // edited ones. A line type outside the list, shown as its first entry, is thus replaced by 0
    // here.
    connect(BSaveLayer, &QPushButton::clicked, this, [this] {
        const int i = LBLayers->currentRow();
        if (!m_doc || i < 0 || i >= m_doc->Layers.Count()) {
            ShowMsgBoxSafe(QStringLiteral("Выберите слой"), QString(), MB::OK | MB::ICONINFORMATION);
            return;
        }
        TGLayerRec& l = m_doc->Layers.Items[i];
        l.Name = ELayerName->text();
        l.LineType = uint8_t(std::max(0, CBLayerLineType->currentIndex()));
        l.Width = UDLayerWidth->value();
        l.PenWidth = UDLayerPenWidth->value();
        l.Color = SwatchColor(LLayerColor);
        m_doc->SettingsLayerIndex = i;
        LBLayers->item(i)->setText(l.Name);
        CLBLayers->item(i)->setText(l.Name);
        // Makes the saved values the new baseline, so that leaving the record or accepting the
        // dialog does not take them for unsaved typing.
        recordShown(kLayerPage, i);
    });
    return page;
}

// Radio buttons exclude one another among those with the same parent, so each set needs its own
// group box; sharing one would let a choice of precision clear the choice of units.
QWidget* TSettingsForm::buildCalcPage() {
    auto* page = new QWidget;
    auto* units = new QGroupBox(QStringLiteral("Ед.измерения"), page);
    auto* ul = new QVBoxLayout(units);
    const char* unitCaptions[2] = {"м3/с", "м3/мин"};
    for (int i = 0; i < 2; ++i) {
        RBUnits[i] = new QRadioButton(QString::fromUtf8(unitCaptions[i]), units);
        RBUnits[i]->setObjectName(QStringLiteral("RBUnits%1").arg(i));
        ul->addWidget(RBUnits[i]);
    }
    auto* precision = new QGroupBox(QStringLiteral("Точность"), page);
    auto* pl = new QVBoxLayout(precision);
    const char* precisionCaptions[3] = {"0.1   м3/с", "0.001 м3/с", "0.000001м3/с"};
    for (int i = 0; i < 3; ++i) {
        QString caption = QString::fromUtf8(precisionCaptions[i]);
        // The captions are written with a point and shown with the separator the user types in the
        // number fields.
        caption.replace(QLatin1Char('.'), Utils_DecimalSeparator());
        RBPrecision[i] = new QRadioButton(caption, precision);
        RBPrecision[i]->setObjectName(QStringLiteral("RBPrecision%1").arg(i));
        pl->addWidget(RBPrecision[i]);
    }
    ERVentOst = edit(page, "ERVentOst");
    ERRegAv = edit(page, "ERRegAv");
    EMinUgol = edit(page, "EMinUgol");
    ETPog = edit(page, "ETPog");
    auto* f = new QFormLayout;
    f->addRow(QStringLiteral("Сопротивление остановленного вентилятора"), ERVentOst);
    f->addRow(QStringLiteral("Сопротивление нарушенного вент.устройства"), ERRegAv);
    f->addRow(QStringLiteral("Мин.угол наклона выработки при моделировании пожара"), EMinUgol);
    f->addRow(QStringLiteral("Время после начала пожара при расчете устойчивости схемы"), ETPog);
    // Shown as the users know it; what it would control is not settled, so
    // nothing reads it.
    auto* vertical = new QGroupBox(
        QStringLiteral("Учитывать вертикальные отмеки узлов (Z) для изменения знака угла выработки"),
        page);
    vertical->setObjectName(QStringLiteral("RGVertical"));
    auto* vl = new QHBoxLayout(vertical);
    const char* verticalCaptions[3] = {"Не учитывать", "Учитывать", "Спрашивать"};
    for (int i = 0; i < 3; ++i) {
        RBVertical[i] = new QRadioButton(QString::fromUtf8(verticalCaptions[i]), vertical);
        vl->addWidget(RBVertical[i]);
    }
    RBVertical[0]->setChecked(true);
    auto* top = new QHBoxLayout;
    top->addWidget(units);
    top->addWidget(precision);
    top->addStretch(1);
    auto* box = new QVBoxLayout(page);
    box->addLayout(top);
    box->addLayout(f);
    box->addWidget(vertical);
    box->addStretch(1);
    return page;
}

QWidget* TSettingsForm::buildColumnsPage() {
    auto* page = new QWidget;
    auto* g = new QGroupBox(QStringLiteral("Колонки для печати"), page);
    auto* grid = new QGridLayout(g);
    int shown = 0;
    for (int i = 0; i < kPrintedColumnCount; ++i) {
        ColumnChecks[i] = check(g, "", QString::fromUtf8(kColumnCaptions[i]));
        ColumnChecks[i]->setObjectName(QStringLiteral("Chec%1").arg(i));
        ColumnChecks[i]->setChecked(PrintedColumns.value(i).Printed);
        ColumnWidths[i] = edit(g, "");
        ColumnWidths[i]->setObjectName(QStringLiteral("SKol%1").arg(i, 2, 10, QLatin1Char('0')));
        ColumnWidths[i]->setMaximumWidth(70);
        // A hidden column gets no grid cell and does not advance the counter, which closes the
        // gap. Its widgets belong to the group box and stay usable by the loops that read them.
        if (hiddenColumn(i)) {
            ColumnChecks[i]->hide();
            ColumnWidths[i]->hide();
            continue;
        }
        // Fills downwards, seven rows to a block, each block taking two grid columns for tick and
        // width. Printed column 8 is the eighth visible one, so shown is 7 and it lands in row 0,
        // grid column 2.
        const int r = shown % 7, c = (shown / 7) * 2;
        grid->addWidget(ColumnChecks[i], r, c);
        grid->addWidget(ColumnWidths[i], r, c + 1);
        ++shown;
    }
    // The branch number is always printed.
    ColumnChecks[0]->setChecked(true);
    ColumnChecks[0]->setEnabled(false);
    auto* box = new QVBoxLayout(page);
    box->addWidget(g);
    box->addStretch(1);
    return page;
}

QWidget* TSettingsForm::buildTypesPage() {
    auto* page = new QWidget;
    LBTypes = list(page, "LBTypes");
    BAddType = button(page, "BAddType", QStringLiteral("Добавить"));
    BDeleteType = button(page, "BDeleteType", QStringLiteral("Удалить"));
    ETypeName = edit(page, "ETypeName");
    CBTypeLineType = combo(page, "CBTypeLineType", LineTypeNames);
    LTypeColor = swatch(page, "LTypeColor", QStringLiteral("Цвет линии"));
    BTypeColor = button(page, "BTypeColor", QStringLiteral("..."));
    BSaveType = button(page, "BSaveType", QStringLiteral("Сохранить"));
    auto* balance = new QGroupBox(QStringLiteral("Баланс воздуха в шахте"), page);
    auto* bl = new QVBoxLayout(balance);
    // The button ids are the balance class numbers that are stored in a type, so the order of
    // AirBalanceClassNames carries meaning. checkedId gives -1 when no class is checked.
    RGBalance = new QButtonGroup(this);
    for (int i = 0; i < AirBalanceClassNames.size(); ++i) {
        auto* rb = new QRadioButton(AirBalanceClassNames[i], balance);
        rb->setObjectName(QStringLiteral("RBBalance%1").arg(i));
        RGBalance->addButton(rb, i);
        bl->addWidget(rb);
    }
    auto* left = new QVBoxLayout;
    left->addWidget(LBTypes, 1);
    left->addLayout(row({BAddType, BDeleteType}));
    auto* f = new QFormLayout;
    f->addRow(QStringLiteral("Наименование"), ETypeName);
    f->addRow(QStringLiteral("Тип линии"), CBTypeLineType);
    f->addRow(row({LTypeColor, BTypeColor}));
    f->addRow(balance);
    f->addRow(row({BSaveType}));
    auto* box = new QHBoxLayout(page);
    box->addLayout(left, 1);
    box->addLayout(f, 1);

    connect(BTypeColor, &QPushButton::clicked, this, [this] { ChooseSwatchColor(LTypeColor); });
    connect(LBTypes, &QListWidget::currentRowChanged, this,
            [this](int i) { BDeleteType->setEnabled(i > 0); });
    showHighlighted(
        LBTypes, this, [this] { storeTyped(kTypePage); }, [this](int i) { showType(i); });
    connect(BAddType, &QPushButton::clicked, this, [this] {
        if (!m_doc)
            return;
        storeTyped(kTypePage);
        // The number is the count before the addition: with five types present the new one is
        // named "Выработка5" and, as it is appended, gets index 5.
        const QString name = QStringLiteral("Выработка") + QString::number(m_doc->TipV.Count());
        const int i = m_doc->TipV.Add(name);
        LBTypes->addItem(m_doc->TipV.Items[i].Name);
        LBTypes->setCurrentRow(i);
        showType(i);
    });
    connect(BDeleteType, &QPushButton::clicked, this, [this] {
        const int i = LBTypes->currentRow();
        if (!m_doc || !DeleteSchemeTableEntry(*m_doc, TSchemeTable::WorkingTypes, i))
            return;
        // Forgetting the shown record before the row goes keeps storeTyped from writing the
        // deleted type's fields into the type that moved down to its index. The removal below can
        // move the highlight, and that runs storeTyped.
        m_pages[kTypePage].Shown = -1;
        delete LBTypes->takeItem(i);
        selectRow(LBTypes, std::min(i, LBTypes->count() - 1));
        showType(LBTypes->currentRow());
    });
    connect(BSaveType, &QPushButton::clicked, this, [this] {
        const int i = LBTypes->currentRow();
        if (!m_doc || i < 0 || i >= m_doc->TipV.Count()) {
            ShowMsgBoxSafe(QStringLiteral("Выберите тип выработки"), QString(),
                         MB::OK | MB::ICONINFORMATION);
            return;
        }
        RTipVyr stored;
        m_doc->TipV.Get(i, stored);
        // With no class checked, which happens when the type holds a class outside the list, the
        // stored one is written back instead of -1.
        const int balance = RGBalance->checkedId() >= 0 ? RGBalance->checkedId() : stored.Balance;
        m_doc->TipV.SetItem(i, ETypeName->text(), std::max(0, CBTypeLineType->currentIndex()),
                            SwatchColor(LTypeColor), balance);
        LBTypes->item(i)->setText(ETypeName->text());
        recordShown(kTypePage, i);
    });
    return page;
}

// Follows the layer and type pages: fields are stored when the highlight leaves a seam, row 0
// cannot be deleted, and list rows equal indexes into Plast.
QWidget* TSettingsForm::buildSeamsPage() {
    auto* page = new QWidget;
    LBSeams = list(page, "LBSeams");
    BAddSeam = button(page, "BAddSeam", QStringLiteral("Добавить"));
    BDeleteSeam = button(page, "BDeleteSeam", QStringLiteral("Удалить"));
    ESeamName = edit(page, "ESeamName");
    LSeamColor = swatch(page, "LSeamColor", QStringLiteral("Цвет линии"));
    BSeamColor = button(page, "BSeamColor", QStringLiteral("..."));
    BSaveSeam = button(page, "BSaveSeam", QStringLiteral("Сохранить"));
    auto* left = new QVBoxLayout;
    left->addWidget(LBSeams, 1);
    left->addLayout(row({BAddSeam, BDeleteSeam}));
    auto* f = new QFormLayout;
    f->addRow(QStringLiteral("Наименование"), ESeamName);
    f->addRow(row({LSeamColor, BSeamColor}));
    f->addRow(row({BSaveSeam}));
    auto* box = new QHBoxLayout(page);
    box->addLayout(left, 1);
    box->addLayout(f, 1);

    connect(BSeamColor, &QPushButton::clicked, this, [this] { ChooseSwatchColor(LSeamColor); });
    connect(LBSeams, &QListWidget::currentRowChanged, this,
            [this](int i) { BDeleteSeam->setEnabled(i > 0); });
    showHighlighted(
        LBSeams, this, [this] { storeTyped(kSeamPage); }, [this](int i) { showSeam(i); });
    connect(BAddSeam, &QPushButton::clicked, this, [this] {
        if (!m_doc)
            return;
        storeTyped(kSeamPage);
        const int i =
            m_doc->Plast.Add(QStringLiteral("Пласт ") + QString::number(m_doc->Plast.Count()));
        LBSeams->addItem(m_doc->Plast.Items[i].Name);
        LBSeams->setCurrentRow(i);
        showSeam(i);
    });
    connect(BDeleteSeam, &QPushButton::clicked, this, [this] {
        const int i = LBSeams->currentRow();
        if (!m_doc || !DeleteSchemeTableEntry(*m_doc, TSchemeTable::Seams, i))
            return;
        // The typed fields belonged to the deleted seam; with -1 here the highlight changes caused
        // by takeItem find nothing to store.
        m_pages[kSeamPage].Shown = -1;
        delete LBSeams->takeItem(i);
        selectRow(LBSeams, std::min(i, LBSeams->count() - 1));
        showSeam(LBSeams->currentRow());
    });
    connect(BSaveSeam, &QPushButton::clicked, this, [this] {
        const int i = LBSeams->currentRow();
        if (!m_doc || i < 0 || i >= m_doc->Plast.Count()) {
            ShowMsgBoxSafe(QStringLiteral("Выберите пласт"), QString(), MB::OK | MB::ICONINFORMATION);
            return;
        }
        m_doc->Plast.Items[i].Name = ESeamName->text();
        m_doc->Plast.Items[i].Color = SwatchColor(LSeamColor);
        LBSeams->item(i)->setText(ESeamName->text());
        recordShown(kSeamPage, i);
    });
    return page;
}

// The font is a field of the document itself, so a confirmed choice takes effect there at once and
// the snapshot undoes it on Отмена. A refused choice leaves the sample alone.
void TSettingsForm::chooseFont(TGFontRec& font, QLabel* label) {
    if (AskFont(font))
        showFont(label, font);
}

// Loads the fields from the table and ends with recordShown, so that what the controls really show
// becomes the baseline. An index outside the table leaves both the fields and the baseline
// untouched.
void TSettingsForm::showLayer(int i) {
    if (!m_doc || i < 0 || i >= m_doc->Layers.Count())
        return;
    const TGLayerRec& l = m_doc->Layers.Items[i];
    ELayerName->setText(l.Name);
    // The first layer is fixed: no file keeps another name or style of it
    // (its figures take the document's defaults).
    ELayerName->setReadOnly(i == 0);
    for (QWidget* w : std::initializer_list<QWidget*>{CBLayerLineType, UDLayerWidth,
                                                      UDLayerPenWidth, BLayerColor})
        w->setEnabled(i != 0);
    // A line type of 3 or more has no entry and shows as the first one. The stored number survives
    // as long as the user does not pick another entry, since storeTyped compares with the shown
    // row.
    CBLayerLineType->setCurrentIndex(l.LineType < 3 ? l.LineType : 0);
    UDLayerWidth->setValue(l.Width);
    UDLayerPenWidth->setValue(l.PenWidth);
    ShowColorSwatch(LLayerColor, l.Color);
    recordShown(kLayerPage, i);
}

void TSettingsForm::showType(int i) {
    RTipVyr t;
    if (!m_doc || !m_doc->TipV.Get(i, t))
        return;
    ETypeName->setText(t.Name);
    CBTypeLineType->setCurrentIndex(t.LineType >= 0 && t.LineType < 5 ? t.LineType : 0);
    ShowColorSwatch(LTypeColor, t.Color);
    // A class outside the list shows none checked, never the one of the
    // type shown before, which Сохранить would store into this type.
    if (QAbstractButton* b = RGBalance->button(t.Balance)) {
        b->setChecked(true);
    } else if (QAbstractButton* checked = RGBalance->checkedButton()) {
        // An exclusive button group does not let its checked button be unchecked, so exclusiveness
        // is lifted for the one call and restored right after.
        RGBalance->setExclusive(false);
        checked->setChecked(false);
        RGBalance->setExclusive(true);
    }
    recordShown(kTypePage, i);
}

void TSettingsForm::showSeam(int i) {
    if (!m_doc || i < 0 || i >= m_doc->Plast.Count())
        return;
    ESeamName->setText(m_doc->Plast.Items[i].Name);
    ShowColorSwatch(LSeamColor, m_doc->Plast.Items[i].Color);
    recordShown(kSeamPage, i);
}

// Reads back what the controls hold, not what the record holds, so values the controls clamped or
// replaced compare equal until the user edits them. Fields that a page lacks keep their defaults
// on both sides of the comparison.
TSettingsForm::TRecordFields TSettingsForm::recordFields(int page) const {
    switch (page) {
    case kLayerPage:
        return {.Name = ELayerName->text(),
                .LineType = std::max(0, CBLayerLineType->currentIndex()),
                .Width = UDLayerWidth->value(),
                .PenWidth = UDLayerPenWidth->value(),
                .Color = SwatchColor(LLayerColor)};
    case kTypePage:
        return {.Name = ETypeName->text(),
                .LineType = std::max(0, CBTypeLineType->currentIndex()),
                .Balance = RGBalance->checkedId(),
                .Color = SwatchColor(LTypeColor)};
    default:
        return {.Name = ESeamName->text(), .Color = SwatchColor(LSeamColor)};
    }
}

// Has to be called after the controls are filled, because it reads them. Both the index and the
// baseline are set together; storeTyped trusts that they describe the same record.
void TSettingsForm::recordShown(int page, int i) {
    m_pages[page] = {i, recordFields(page)};
}

// Writes the edited fields of the shown record into the document, and does nothing when no record
// is shown or the fields equal the baseline. The target is p.Shown and not the list's current row,
// which may already be another record.
void TSettingsForm::storeTyped(int page) {
    TRecordPage& p = m_pages[page];
    const TRecordFields now = recordFields(page);
    if (!m_doc || p.Shown < 0 || now == p.Loaded)
        return;
    const TRecordFields was = p.Loaded;
    const int i = p.Shown;
    // Updated before the writes, so a further call for the same record, such as the one from the
    // click handler, sees no difference.
    p.Loaded = now;
    // Writes a field if the user changed it and casts to the stored type. A layer with line type 7
    // shows entry 0; after an edit of the name alone, 0 equals 0 and the 7 stays.
    auto take = [](auto& stored, auto typed, auto shown) {
        if (typed != shown)
            stored = std::remove_reference_t<decltype(stored)>(typed);
    };
    auto retitle = [](QListWidget* l, int row, const QString& name) {
        if (QListWidgetItem* item = l->item(row))
            item->setText(name);
    };
    switch (page) {
    case kLayerPage: {
        if (i >= m_doc->Layers.Count())
            return;
        TGLayerRec& l = m_doc->Layers.Items[i];
        take(l.Name, now.Name, was.Name);
        take(l.LineType, now.LineType, was.LineType);
        take(l.Width, now.Width, was.Width);
        take(l.PenWidth, now.PenWidth, was.PenWidth);
        take(l.Color, now.Color, was.Color);
        retitle(LBLayers, i, l.Name);
        retitle(CLBLayers, i, l.Name);
        return;
    }
    case kTypePage: {
        RTipVyr t;
        if (!m_doc->TipV.Get(i, t))
            return;
        take(t.Name, now.Name, was.Name);
        take(t.LineType, now.LineType, was.LineType);
        take(t.Color, now.Color, was.Color);
        // A balance of -1 means that no class is checked and must not reach the record; the class
        // read by Get then goes back unchanged.
        if (now.Balance >= 0)
            take(t.Balance, now.Balance, was.Balance);
        m_doc->TipV.SetItem(i, t.Name, t.LineType, t.Color, t.Balance);
        retitle(LBTypes, i, t.Name);
        return;
    }
    default: {
        if (i >= m_doc->Plast.Count())
            return;
        TGPlastRec& seam = m_doc->Plast.Items[i];
        take(seam.Name, now.Name, was.Name);
        take(seam.Color, now.Color, was.Color);
        retitle(LBSeams, i, seam.Name);
        return;
    }
    }
}

void TSettingsForm::storeTypedOnEveryPage() {
    for (int page = 0; page < kRecordPageCount; ++page)
        storeTyped(page);
}

// Does nothing unless PrintedColumns has an entry for each control, since the loop indexes it
// without a further check. The widths are shown with at least two decimals.
void TSettingsForm::FillColumnControls() {
    if (PrintedColumns.size() != kPrintedColumnCount)
        return;
    for (int i = 0; i < kPrintedColumnCount; ++i) {
        ColumnChecks[i]->setChecked(i == 0 || PrintedColumns[i].Printed);
        ColumnWidths[i]->setText(fixed(PrintedColumns[i].Width, 2));
    }
}

// Works in two modes. With a list given it just collects the captions of the widths that do not
// parse and stores nothing; with null it stores the columns that parse. The result is false in
// both modes when a width was not a number.
bool TSettingsForm::ReadColumnControls(QStringList* bad) {
    if (PrintedColumns.size() != kPrintedColumnCount)
        PrintedColumns.resize(kPrintedColumnCount);
    bool ok = true;
    for (int i = 0; i < kPrintedColumnCount; ++i) {
        double w = 0;
        if (!numberOf(ColumnWidths[i], w)) {
            ok = false;
            if (bad)
                *bad << QString::fromUtf8(kColumnCaptions[i]);
            // A width that does not parse leaves its column's stored entry as it was, tick
            // included, while the loop goes on with the next column.
            continue;
        }
        if (!bad)
            PrintedColumns[i] = {ColumnChecks[i]->isChecked(), w};
    }
    return ok;
}

void TSettingsForm::FillSettingsControls() {
    // Records shown earlier are forgotten first. Clearing and refilling the lists below moves
    // their highlights, which runs storeTyped, and that must not write old fields into the table.
    for (TRecordPage& p : m_pages)
        p = TRecordPage();
    // What a save would write now, the tables with their unit and precision
    // included: "Принять" marks the scheme changed only when the dialog
    // changed that.
    m_savedBefore = SchemeSaveBytes();
    ERVentOst->setText(fixed(CalcSettings.RVentOst, 1));
    ERRegAv->setText(fixed(CalcSettings.RRegAv, 2));
    EMinUgol->setText(fixed(CalcSettings.MinUgol, 1));
    ETPog->setText(fixed(CalcSettings.TPog, 1));
    FillColumnControls();
    ShowColorSwatch(LBackColor, BackColor);
    // A factor of 1 selects м3/с and any other value м3/мин; Apply turns the choice back into 1 or
    // 60.
    RBUnits[CalcSettings.UnitsFactor == 1 ? 0 : 1]->setChecked(true);
    // There are three buttons, so a stored precision above 2 selects the last one instead of
    // indexing past the array.
    RBPrecision[std::min<int>(CalcSettings.Precision, 2)]->setChecked(true);
    if (!m_doc)
        return;
    TGCollFigure& d = *m_doc;
    ShowColorSwatch(LFrameColor, d.FrameColor);
    ShowColorSwatch(LViewColor, d.DefaultColor);
    UDArrowSize->setValue(d.ArrowSize);
    UDNodeSize->setValue(d.NodeSize);
    UDDataOffset->setValue(d.DataOffset);
    UDGridStep->setValue(d.GridStep);
    UDLeaderLength->setValue(d.LeaderLength);
    UDSignSize->setValue(d.SignSize);
    UDArrowScale->setValue(d.ArrowScale);
    UDArrowShift->setValue(d.ArrowShift);
    CBPositive->setChecked(d.PositiveOnly);
    CBNegativeNodes->setChecked(d.NegativeNodeNumbers);
    CBDrawPictures->setChecked(d.DrawPictures);
    CBJunctions->setChecked(d.Junctions);
    CBArrowInside->setChecked(d.ArrowInside);
    // Keeps what each box shows after clamping, so it has to come after the setValue calls. A
    // stored node size of 0 is shown as 1, and 1 is what gets remembered.
    m_spinsFilled.clear();
    for (const QSpinBox* s : {UDArrowSize, UDNodeSize, UDDataOffset, UDLeaderLength, UDSignSize,
                              UDArrowScale, UDArrowShift})
        m_spinsFilled.insert(s, s->value());
    EPlaFolder->setText(d.PlaFolder);
    EPhotoFolder->setText(d.PhotoFolder);

    LBLayers->clear();
    CLBLayers->clear();
    for (const TGLayerRec& l : d.Layers.Items) {
        LBLayers->addItem(l.Name);
        auto* item = new QListWidgetItem(l.Name, CLBLayers);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    // The highlight change shows the layer through showHighlighted. If CurrentLayer is outside the
    // list the row stays unset until the fallback to layer 0 further down.
    selectRow(LBLayers, CurrentLayer());
    BDeleteLayer->setEnabled(LBLayers->currentRow() > 0);
    LBTypes->clear();
    for (const RTipVyr& t : d.TipV.Items)
        LBTypes->addItem(t.Name);
    // The refilled list has no highlighted row, and currentRowChanged cannot be relied on to say
    // so when there was none before either.
    BDeleteType->setEnabled(false);
    LBSeams->clear();
    for (const TGPlastRec& p : d.Plast.Items)
        LBSeams->addItem(p.Name);
    BDeleteSeam->setEnabled(false);

    // The kind on screen wins over the one kept in the document, so the views page opens on what
    // the user is looking at. A negative kind counts as 0.
    int kind = Scene ? Scene->SchemeType : d.SchemeKind;
    if (kind < 0)
        kind = 0;
    m_kind = kind;
    CBSchemeKind->setCurrentIndex(std::min(kind, CBSchemeKind->count() - 1));
    // Needs the filled layer list: it ticks the rows of CLBLayers and then records them as the
    // baseline. Run before the list is refilled, it would record flags for the wrong rows.
    LoadSchemeView(kind);
    // The layer page shows the layer its list highlights (layer 0 when the
    // scheme window names none): Сохранить stores into that one.
    if (LBLayers->currentRow() < 0)
        selectRow(LBLayers, 0);
    showLayer(LBLayers->currentRow());
    CBFlow->setChecked(d.LabelFlow);
    CBSection->setChecked(d.LabelSection);
    CBVelocity->setChecked(d.LabelVelocity);
    CBLength->setChecked(d.LabelLength);
    CBConcentration->setChecked(d.LabelConcentration);
    CBFrame->setChecked(d.Frame);
}

namespace {
// Pointers to the flag fields in the order of the CBView boxes, so that loading and storing can
// share one index.
uint8_t TGViewRec::*const kViewFlags[8] = {
    &TGViewRec::ShowBranchNumbers, &TGViewRec::ShowNodeNumbers, &TGViewRec::ShowNames,
    &TGViewRec::ShowFlows,         &TGViewRec::ShowAirDirections, &TGViewRec::ShowCalcData,
    &TGViewRec::ShowPressures,     &TGViewRec::ShowPlaPositions};
} // namespace

// Takes the page as the controls show it. Layers has one flag for each row of CLBLayers, so its
// length follows additions and deletions made on the layer page.
TSettingsForm::TViewFields TSettingsForm::viewFields() const {
    TViewFields f;
    f.LineType = std::max(0, CBViewLineType->currentIndex());
    f.Color = SwatchColor(LViewColor);
    f.Width = UDViewWidth->value();
    f.PenWidth = UDViewPenWidth->value();
    for (int i = 0; i < 8; ++i)
        f.Flags[size_t(i)] = CBView[i]->isChecked();
    for (int i = 0; i < CLBLayers->count(); ++i)
        f.Layers.append(CLBLayers->item(i)->checkState() == Qt::Checked);
    return f;
}

void TSettingsForm::LoadSchemeView(int kind) {
    if (!m_doc || kind < 0 || kind >= kSchemeViewCount)
        return;
    const TGViewRec& v = m_doc->SchemeViews[kind];
    // Views number line types from 1 and the list from 0: a stored 2 selects row 1. A stored 0
    // shows row 0 like a stored 1, yet remains 0 until the user picks another row.
    CBViewLineType->setCurrentIndex(v.LineType >= 1 && v.LineType <= 3 ? v.LineType - 1 : 0);
    ShowColorSwatch(LViewColor, v.Color);
    UDViewWidth->setValue(v.Width);
    UDViewPenWidth->setValue(v.PenWidth);
    for (int i = 0; i < 8; ++i)
        CBView[i]->setChecked(v.*kViewFlags[i] != 0);
    // The bound is the byte size of the array, which equals its number of flags only while a flag
    // is one byte. Layers beyond it show as unticked and StoreSchemeView skips them.
    for (int i = 0; i < CLBLayers->count(); ++i)
        CLBLayers->item(i)->setCheckState(i < int(sizeof v.Layers) && v.Layers[i] ? Qt::Checked
                                                                                   : Qt::Unchecked);
    m_viewKind = kind;
    // Read back from the controls and not copied from v, because the controls may have clamped a
    // value. A width of 0 shows as 1, and 1 must be the baseline for it to count as unedited.
    m_viewLoaded = viewFields();
}

void TSettingsForm::StoreSchemeView(int kind) {
    if (!m_doc || kind < 0 || kind >= kSchemeViewCount)
        return;
    // The page stores what the user changed in the view it shows; a field
    // left as shown keeps the stored value, also one the page cannot show
    // (a width of 0, no line type). A view the page does not show takes the
    // page whole.
    TGViewRec& v = m_doc->SchemeViews[kind];
    const TViewFields now = viewFields();
    // The baseline belongs to m_viewKind. For another kind a comparison with it would say nothing
    // about that view, so every field is written.
    const bool whole = kind != m_viewKind;
    const TViewFields& was = m_viewLoaded;
    auto changed = [whole](auto a, auto b) { return whole || a != b; };
    if (changed(now.LineType, was.LineType))
        v.LineType = uint8_t(now.LineType + 1);
    if (changed(now.Color, was.Color))
        v.Color = now.Color;
    if (changed(now.Width, was.Width))
        v.Width = now.Width;
    if (changed(now.PenWidth, was.PenWidth))
        v.PenWidth = now.PenWidth;
    for (size_t i = 0; i < now.Flags.size(); ++i)
        if (changed(now.Flags[i], was.Flags[i]))
            v.*kViewFlags[i] = now.Flags[i] ? 1 : 0;
    // A layer added after the view was loaded has no baseline flag and is written regardless: with
    // three loaded flags, a new row 3 meets i >= 3.
    for (int i = 0; i < now.Layers.size() && i < int(sizeof v.Layers); ++i)
        if (i >= was.Layers.size() || changed(now.Layers[i], was.Layers[i]))
            v.Layers[i] = now.Layers[i] ? 1 : 0;
    // was refers to m_viewLoaded itself, so the baseline may be replaced only after the last
    // comparison.
    m_viewKind = kind;
    m_viewLoaded = now;
}

// Tells an edit from clamping. With 0 stored and 1 shown, an untouched box returns 0, while
// setting it to 4 returns 4. A box that was not recorded at the fill returns its own value.
int TSettingsForm::spinValue(const QSpinBox* s, int stored) const {
    const auto filled = m_spinsFilled.constFind(s);
    return filled != m_spinsFilled.cend() && *filled == s->value() ? stored : s->value();
}

void TSettingsForm::kindChanged(int kind) {
    // Must run while m_kind still names the view on the page: the combo box has already moved to
    // the new kind, and LoadSchemeView will overwrite the controls.
    StoreSchemeView(m_kind);
    m_kind = kind;
    LoadSchemeView(kind);
}

// Returns the message for the first field that fails, or an empty string when the numbers can be
// taken. It changes no setting, so Apply can call it before any write.
QString TSettingsForm::InvalidNumberField() const {
    // The four calculation values must also lie in their quantity's range:
    // a negative resistance or an angle beyond the vertical makes the
    // analyses absurd.
    const QLineEdit* const edits[] = {ERVentOst, ERRegAv, EMinUgol, ETPog};
    const QVector<TCalcSettingRange>& ranges = CalcSettingRanges();
    double v = 0;
    QString message;
    for (int i = 0; i < ranges.size(); ++i)
        if (!ReadNumberField(QString::fromUtf8(ranges[i].Caption), edits[i]->text(),
                             ranges[i].Range, v, message))
            return message;
    for (int i = 0; i < kPrintedColumnCount; ++i)
        if (!numberOf(ColumnWidths[i], v))
            return QStringLiteral("Недопустимое значение в поле \"%1\"")
                .arg(QStringLiteral("Ширина колонки \"%1\"")
                         .arg(QString::fromUtf8(kColumnCaptions[i])));
    return QString();
}

// Writes the texts of the controls and not the parsed settings, so it can run before CalcSettings
// is updated. InvariantNumberText takes out the user's separator, which lets the values be read
// under other regional settings. Without a settings store nothing is written.
void TSettingsForm::SaveSchemeSettings(TAbstractSettings* settings) {
    if (!settings)
        return;
    const QString tab = QStringLiteral("OtchetTabl");
    for (int i = 0; i < kPrintedColumnCount; ++i) {
        settings->WriteBool(tab, QStringLiteral("Chec%1").arg(i), ColumnChecks[i]->isChecked());
        // The two keys of a column are numbered differently: column 3 is "Chec3" but "SKol03",
        // padded to two digits. The control names follow the same pattern.
        settings->WriteString(tab, QStringLiteral("SKol%1").arg(i, 2, 10, QLatin1Char('0')),
                              InvariantNumberText(ColumnWidths[i]->text()));
    }
    const QString nas = QStringLiteral("NasDlg");
    settings->WriteString(nas, QStringLiteral("MinUgol"), InvariantNumberText(EMinUgol->text()));
    settings->WriteString(nas, QStringLiteral("TPog"), InvariantNumberText(ETPog->text()));
    settings->WriteString(nas, QStringLiteral("RVentOst"), InvariantNumberText(ERVentOst->text()));
    settings->WriteString(nas, QStringLiteral("RRegAv"), InvariantNumberText(ERRegAv->text()));
}

// Takes the whole dialog into the document and the global settings, and returns false, with
// nothing written, if a number is rejected. The unit change comes after the other document values
// because it converts flows, and the check for a changed scheme comes after the last setting is
// stored.
bool TSettingsForm::Apply() {
    // A calculation value that is no number would silently become 0 and turn
    // a stopped fan or a destroyed device into a free airway.
    const QString bad = InvalidNumberField();
    if (!bad.isEmpty()) {
        ShowMsgBoxSafe(bad, QString(), MB::OK | MB::ICONERROR);
        return false;
    }
    // What a run reads, to tell a change of the analyses' settings from one
    // of what is shown.
    const TCalcSettings read = CalcSettings;
    // A value typed on a list page and not stored is taken as stored.
    storeTypedOnEveryPage();
    // Saves the view on the page, which kindChanged has not stored yet. It has to precede
    // ShowSchemeView, which applies the view from the document.
    StoreSchemeView(m_kind);
    ReadColumnControls();
    // The view's settings are applied again; the header keeps naming the
    // distribution the scheme shows.
    const QString header = DrawWin && DrawWin->PanelSost ? DrawWin->PanelSost->text() : QString();
    const QColor headerColour = DrawWin && DrawWin->PanelSost
                                    ? DrawWin->PanelSost->palette().color(QPalette::WindowText)
                                    : QColor(Qt::black);
    ShowSchemeView(Scene ? Scene->SchemeType : m_kind);
    if (DrawWin && DrawWin->PanelSost)
        SetStatusText(headerColour, header);
    BackColor = SwatchColor(LBackColor);
    PhotoFolder = EPhotoFolder->text();
    PlaFolder = EPlaFolder->text();
    SaveSchemeSettings(SchemeRegistry);
    if (m_doc) {
        TGCollFigure& d = *m_doc;
        d.PhotoFolder = PhotoFolder;
        d.PlaFolder = PlaFolder;
        // A field left as it was filled keeps the stored value, also one
        // the field cannot show: accepted as opened, nothing changes.
        d.ArrowSize = spinValue(UDArrowSize, d.ArrowSize);
        d.NodeSize = spinValue(UDNodeSize, d.NodeSize);
        // Re-laying the placed signs only for a new size.
        if (const int32_t size = spinValue(UDSignSize, d.SignSize); size != d.SignSize)
            d.SetSignSize(size);
        // The offsets a save writes follow only a new value: a document that
        // keeps other ones than it shows (a new one) keeps them.
        if (const int32_t offset = spinValue(UDDataOffset, d.DataOffset); offset != d.DataOffset)
            d.DataOffset = d.DataOffsetPx = offset;
        // The box allows 0, but a step of 0 is stored as 5.
        d.GridStep = UDGridStep->value() <= 0 ? 5 : UDGridStep->value();
        d.PositiveOnly = checkValue(CBPositive, d.PositiveOnly);
        d.NegativeNodeNumbers = checkValue(CBNegativeNodes, d.NegativeNodeNumbers);
        d.DrawPictures = checkValue(CBDrawPictures, d.DrawPictures);
        // A tick the user changed is the choice of every scheme opened after
        // it; one left as shown keeps the choice (a scheme of an old version
        // draws no junctions whatever the choice).
        if (const uint8_t junctions = checkValue(CBJunctions, d.Junctions);
            junctions != d.Junctions) {
            d.Junctions = junctions;
            JunctionsChoice = junctions;
        }
        d.ArrowScale = spinValue(UDArrowScale, d.ArrowScale);
        if (const int32_t shift = spinValue(UDArrowShift, d.ArrowShift); shift != d.ArrowShift)
            d.ArrowShift = d.ArrowShiftPx = shift;
        d.ArrowInside = checkValue(CBArrowInside, d.ArrowInside);
        d.Frame = checkValue(CBFrame, d.Frame);
        d.FrameColor = SwatchColor(LFrameColor);
        d.LeaderLength = spinValue(UDLeaderLength, d.LeaderLength);
        d.LabelFlow = checkValue(CBFlow, d.LabelFlow);
        d.LabelSection = checkValue(CBSection, d.LabelSection);
        d.LabelVelocity = checkValue(CBVelocity, d.LabelVelocity);
        d.LabelLength = checkValue(CBLength, d.LabelLength);
        d.LabelConcentration = checkValue(CBConcentration, d.LabelConcentration);
        // Runs after the view flags and display options are in the document, as the list of
        // visible figures depends on the scheme kind passed here.
        d.UpdateVisibleList(DrawWin && DrawWin->Checked(QStringLiteral("MsxAll")),
                            Scene ? Scene->SchemeType : m_kind);
    }
    if (DrawWin && DrawWin->cbLayer) {
        // Layers may have been added, deleted or renamed, so the combo box is refilled before its
        // row is set. With no layer highlighted, the first one is chosen.
        FillLayerCombo();
        DrawWin->cbLayer->setCurrentIndex(std::max(0, LBLayers->currentRow()));
    }
    RedrawAndRefresh();
    double v = 0;
    const uint8_t oldUnits = CalcSettings.UnitsFactor;
    // The factor is the number of time units shown per second of flow: 10 м3/с is the same air as
    // 600 м3/мин. The old factor is kept above because the conversions need both.
    CalcSettings.UnitsFactor = RBUnits[1]->isChecked() ? 60 : 1;
    if (CalcSettings.UnitsFactor != oldUnits) {
        // The unit is how flows are shown, never what the mine is: every
        // flow is taken into the new unit, the last run's (in the grids and
        // on the scheme) and those the user typed (required and fixed
        // flows, measured flows), so that the next run gives the same air.
        ConvertRunFlows(NetworkTables(), oldUnits, CalcSettings.UnitsFactor);
        ConvertTypedFlows(NetworkTables(), oldUnits, CalcSettings.UnitsFactor);
        if (m_doc)
            ConvertMeasuredFlows(*m_doc, oldUnits, CalcSettings.UnitsFactor);
        // The figures written on the scheme still hold the old unit until the results are put
        // there again, so this comes after the conversions and before the redraw.
        ShowResultsOnSchemeSafe();
        RedrawAndRefresh();
    }
    CalcSettings.Precision = RBPrecision[2]->isChecked() ? 2 : RBPrecision[1]->isChecked() ? 1 : 0;
    // The fallback to 0 is not reached in practice, since InvalidNumberField has already refused
    // text that is no number.
    CalcSettings.RVentOst = numberOf(ERVentOst, v) ? v : 0;
    CalcSettings.RRegAv = numberOf(ERRegAv, v) ? v : 0;
    CalcSettings.MinUgol = numberOf(EMinUgol, v) ? v : 0;
    CalcSettings.TPog = numberOf(ETPog, v) ? v : 0;
    // Accepted as it stood (or with values retyped as they were), the
    // dialog leaves the scheme and its tables as they were: closing asks
    // nothing for it. A new unit or precision is saved with the tables.
    // Only a setting a run reads makes the results earlier; the views,
    // layers, types, seams and sizes are only shown and kept, and so is the
    // unit, every flow having gone into it.
    const bool runReads = read.Precision != CalcSettings.Precision ||
                          read.RVentOst != CalcSettings.RVentOst ||
                          read.RRegAv != CalcSettings.RRegAv ||
                          read.MinUgol != CalcSettings.MinUgol || read.TPog != CalcSettings.TPog;
    // Compares with the bytes taken in FillSettingsControls, so it must come after the last change
    // that a save would write, the unit and precision above included.
    MarkSchemeIfSavedChanged(m_savedBefore);
    if (runReads)
        NoteDataChanged();
    if (DrawWin && m_doc) {
        if (m_doc->TipV.Count() > 1)
            DrawWin->UpdateTypeMenu();
        if (m_doc->Plast.Count() > 0)
            DrawWin->UpdateSeamMenu();
    }
    SaveSchemeSettings(SchemeRegistry);
    return true;
}

// The code 1 equals QDialog::Accepted, which ShowSettingsDialog tests to decide whether to put the
// snapshot back. When Apply refuses, the dialog stays open with the typed values in place.
void TSettingsForm::accepting() {
    if (Apply())
        done(1);
}

namespace {

// What the dialog's pages change in the document as the user works in them
// (layers, working types and seams added, deleted or saved, the figures'
// indexes into them, the views, the fonts): put back whole on Отмена.
class TSchemeTablesSnapshot {
public:
    explicit TSchemeTablesSnapshot(const TGCollFigure& d)
        : m_layers(d.Layers), m_plast(d.Plast), m_tipV(d.TipV),
          m_settingsLayer(d.SettingsLayerIndex), m_names(d.NamesFont),
          m_branchNumbers(d.BranchNumberFont), m_data(d.DataFont), m_nodeNumbers(d.NodeNumberFont) {
        // SchemeViews is a plain array, which cannot be copied in the initialiser list like the
        // other members.
        std::copy(std::begin(d.SchemeViews), std::end(d.SchemeViews), std::begin(m_views));
        for (int i = 0; i < d.Count(); ++i) {
            const TGCustomFigure* f = d.GetFigure(i);
            const auto* b = dynamic_cast<const TGBranch*>(f);
            // A missing figure still gets an entry, and a figure that is not a branch gets zeros
            // for type and seam. Positions in m_figures thus stay equal to the document's figure
            // indexes.
            m_figures.push_back(
                {f ? f->LayerIndex : 0, b ? b->WorkingTypeIndex : 0, b ? b->SeamIndex : 0});
        }
    }
    // Tables and figure indexes have to go back together. Deleting layer 2 renumbers the layers
    // after it, so restoring the table alone would leave figures pointing at the wrong entries.
    void Restore(TGCollFigure& d) const {
        d.Layers = m_layers;
        d.Plast = m_plast;
        d.TipV = m_tipV;
        d.SettingsLayerIndex = m_settingsLayer;
        d.NamesFont = m_names;
        d.BranchNumberFont = m_branchNumbers;
        d.DataFont = m_data;
        d.NodeNumberFont = m_nodeNumbers;
        std::copy(std::begin(m_views), std::end(m_views), std::begin(d.SchemeViews));
        // Entries are matched by position, which holds as long as no figure is inserted, removed
        // or reordered while the dialog is open.
        for (int i = 0; i < d.Count() && i < int(m_figures.size()); ++i) {
            TGCustomFigure* f = d.GetFigure(i);
            if (!f)
                continue;
            f->LayerIndex = m_figures[i].Layer;
            if (auto* b = dynamic_cast<TGBranch*>(f)) {
                b->WorkingTypeIndex = m_figures[i].WorkingType;
                b->SeamIndex = m_figures[i].Seam;
            }
        }
    }

private:
    // The types are taken from the fields they save, so a change of width there cannot cut a
    // stored index here.
    struct TFigureIndexes {
        decltype(TGCustomFigure::LayerIndex) Layer;
        decltype(TGBranch::WorkingTypeIndex) WorkingType;
        decltype(TGBranch::SeamIndex) Seam;
    };
    TGLayers m_layers;
    TGPlast m_plast;
    TGTipV m_tipV;
    int32_t m_settingsLayer;
    TGFontRec m_names, m_branchNumbers, m_data, m_nodeNumbers;
    TGViewRec m_views[kSchemeViewCount];
    std::vector<TFigureIndexes> m_figures;
};

} // namespace

// Runs the dialog modally on the scene's document, or without one when there is no scene. The
// result is 0 whether the user accepted or cancelled, so callers cannot tell the two apart by it.
int ShowSettingsDialog() {
    TGCollFigure* d = Scene ? Scene->Document.get() : nullptr;
    std::optional<TSchemeTablesSnapshot> before;
    if (d)
        before.emplace(*d);
    TSettingsForm form(d, DrawWin);
    form.FillSettingsControls();
    // Closing the window counts as cancelling too. The layer list of the main window and the
    // drawing are refreshed because both may show entries that have just been undone.
    if (form.exec() != QDialog::Accepted && d && before) {
        before->Restore(*d);
        FillLayerCombo();
        RedrawAndRefresh();
    }
    return 0;
}
