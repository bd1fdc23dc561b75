#include "fDrawWin.h"

#include "CadApp.h"
#include "CadData.h"
#include "CadLog.h"
#include "CadMainWin.h"
#include "GCanvas.h"
#include "GScene.h"
#include "VentRun.h"
#include "ZorvanApp.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPainter>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWheelEvent>

TDrawWin* DrawWin = nullptr;

namespace {

TGCollFigure* doc() {
    return Scene ? Scene->Document.get() : nullptr;
}

// A view switch of the document follows its menu check.
void toggleDocFlag(const char* item, uint8_t TGCollFigure::*flag) {
    TGCollFigure* d = doc();
    if (!DrawWin || !d)
        return;
    d->*flag = DrawWin->Checked(QString::fromLatin1(item)) ? 1 : 0;
    RedrawScheme();
}

void cmdNew() {
    NewScheme();
    ClearLog();
}
void cmdOpen() {
    OpenDocumentCommand();
}
void cmdSave() {
    SaveSchemeCommand();
}
void cmdSaveAs() {
    SaveSchemeAsCommand();
}
void cmdBranchNumbers() {
    toggleDocFlag("MNumBr", &TGCollFigure::ShowBranchNumbers);
}
void cmdNodeNumbers() {
    toggleDocFlag("MNumNd", &TGCollFigure::ShowNodeNumbers);
}
void cmdNames() {
    toggleDocFlag("MNameBr", &TGCollFigure::ShowNames);
}
void cmdDirections() {
    toggleDocFlag("MOrientBr", &TGCollFigure::ShowBranchDirections);
}
void cmdAirDirections() {
    toggleDocFlag("MArrowQ", &TGCollFigure::ShowAirDirections);
}
void cmdPressures() {
    toggleDocFlag("MDAVL", &TGCollFigure::ShowPressures);
}
void cmdCalcData() {
    toggleDocFlag("MPrData", &TGCollFigure::ShowCalcData);
}
void cmdFlows() {
    toggleDocFlag("miQData", &TGCollFigure::ShowFlows);
}
void cmdShowAll() {
    if (DrawWin)
        ShowAllFigures = DrawWin->Checked(QStringLiteral("MsxAll"));
    RefreshSchemeAll();
}
void cmdNormalRun() {
    RunNormalAirDistributionCommand();
}

} // namespace

// ---- paint box ---------------------------------------------------------------------

TSchemePaintBox::TSchemePaintBox(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("PaintBox1"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(100, 100);
}

void TSchemePaintBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    TGCollFigure* d = doc();
    if (!d) {
        painter.fillRect(rect(), Qt::white);
        return;
    }
    TGCanvas canvas(&painter);
    const bool grid = d->ShowGrid && RoundEven(d->GridStep * d->Scale) > 2;
    PaintSchemeView(&canvas, 1, BackColor, width(), height(), AnalysisViewMode, grid, false, false,
                    font(), TGPoint{}, TGPoint{});
}

void TSchemePaintBox::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (DrawWin && DrawWin->PaintBox1 == this)
        FitViewportToPaintBox();
}

void TSchemePaintBox::wheelEvent(QWheelEvent* event) {
    TGCollFigure* d = doc();
    const int steps = event->angleDelta().y() / 120;
    if (!d || steps == 0) {
        event->ignore();
        return;
    }
    const QPoint at = event->position().toPoint();
    for (int i = 0; i < std::abs(steps); ++i) {
        if (steps > 0)
            ZoomSchemeInAt(TGPoint{at.x(), at.y()}, ShowAllFigures);
        else
            d->ZoomOut(ShowAllFigures);
    }
    UpdateVisibleFigures();
    RedrawScheme();
    event->accept();
}

// ---- the window ------------------------------------------------------------------

TDrawWin::TDrawWin(QWidget* parent) : QMainWindow(parent) {
    DrawWin = this;
    setObjectName(QStringLiteral("DrawWin"));
    setWindowTitle(QStringLiteral("Схема вентиляции"));
    resize(1000, 700);

    auto* central = new QWidget(this);
    auto* outer = new QHBoxLayout(central);
    outer->setContentsMargins(2, 2, 2, 2);
    auto* split = new QSplitter(Qt::Horizontal, central);
    outer->addWidget(split);

    auto* left = new QSplitter(Qt::Vertical, split);
    auto* schemePanel = new QWidget(left);
    auto* schemeLayout = new QVBoxLayout(schemePanel);
    schemeLayout->setContentsMargins(0, 0, 0, 0);
    schemeLayout->setSpacing(2);
    auto* top = new QHBoxLayout;
    PanelSost = new QLabel(schemePanel);
    PanelSost->setObjectName(QStringLiteral("PanelSost"));
    QFont bold = PanelSost->font();
    bold.setBold(true);
    PanelSost->setFont(bold);
    PanelSost->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    cbLayer = new QComboBox(schemePanel);
    cbLayer->setObjectName(QStringLiteral("cbLayer"));
    cbLayer->setMinimumWidth(160);
    top->addWidget(PanelSost, 1);
    top->addWidget(new QLabel(QStringLiteral("Слой:"), schemePanel));
    top->addWidget(cbLayer);
    schemeLayout->addLayout(top);
    PaintBox1 = new TSchemePaintBox(schemePanel);
    schemeLayout->addWidget(PaintBox1, 1);

    lbLogger = new QListWidget(left);
    lbLogger->setObjectName(QStringLiteral("lbLogger"));
    connect(lbLogger, &QListWidget::itemDoubleClicked, this, [] { FollowSelectedLogLine(); });
    left->addWidget(schemePanel);
    left->addWidget(lbLogger);
    left->setStretchFactor(0, 5);
    left->setStretchFactor(1, 1);

    DataGrid = new QTableWidget(0, 2, split);
    DataGrid->setObjectName(QStringLiteral("DataGrid"));
    DataGrid->horizontalHeader()->hide();
    DataGrid->verticalHeader()->hide();
    DataGrid->horizontalHeader()->setStretchLastSection(true);
    DataGrid->setColumnWidth(0, 150);
    DataGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    split->addWidget(left);
    split->addWidget(DataGrid);
    split->setStretchFactor(0, 5);
    split->setStretchFactor(1, 1);
    split->setSizes({900, 260});
    setCentralWidget(central);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    for (int i = 0; i < 4; ++i) {
        StatusPanels[i] = new QLabel(StatusBar1);
        StatusPanels[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        StatusPanels[i]->setMinimumWidth(i == 2 ? 300 : 120);
        StatusBar1->addWidget(StatusPanels[i], i == 2 ? 1 : 0);
    }
    setStatusBar(StatusBar1);

    buildMenus();
    buildToolBar();
    UpdateCaptions();
}

TDrawWin::~TDrawWin() {
    // The scene and its document live as long as the window.
    DrawWin = nullptr;
    DestroyScene();
}

QMenu* TDrawWin::addTopMenu(const QString& name, const QString& caption) {
    QMenu* menu = menuBar()->addMenu(caption);
    menu->setObjectName(name + QStringLiteral("Menu"));
    menu->menuAction()->setObjectName(name);
    return menu;
}

QAction* TDrawWin::addItem(QMenu* menu, const QString& name, const QString& caption, bool checkable,
                           void (*handler)()) {
    QAction* a = menu->addAction(caption);
    a->setObjectName(name);
    a->setCheckable(checkable);
    if (handler)
        connect(a, &QAction::triggered, this, [handler] { handler(); });
    return a;
}

void TDrawWin::buildMenus() {
    auto* bar = new QMenuBar(this);
    bar->setObjectName(QStringLiteral("MainMenu1"));
    setMenuBar(bar);

    QMenu* file = addTopMenu(QStringLiteral("miFile"), QStringLiteral("Файл"));
    addItem(file, QStringLiteral("FileNew"), QStringLiteral("Новый"), false, cmdNew);
    addItem(file, QStringLiteral("FileOpen"), QStringLiteral("Открыть..."), false, cmdOpen);
    addItem(file, QStringLiteral("FileSave"), QStringLiteral("Сохранить"), false, cmdSave);
    addItem(file, QStringLiteral("FileSaveAs"), QStringLiteral("Сохранить как..."), false,
            cmdSaveAs);

    QMenu* view = addTopMenu(QStringLiteral("miView"), QStringLiteral("Вид"));
    addItem(view, QStringLiteral("MNumBr"), QStringLiteral("Ветвей"), true, cmdBranchNumbers)
        ->setChecked(true);
    addItem(view, QStringLiteral("MNumNd"), QStringLiteral("Узлов"), true, cmdNodeNumbers)
        ->setChecked(true);
    addItem(view, QStringLiteral("MNameBr"), QStringLiteral("Наименования"), true, cmdNames)
        ->setChecked(true);
    addItem(view, QStringLiteral("MOrientBr"), QStringLiteral("Направления ветвей"), true,
            cmdDirections);
    addItem(view, QStringLiteral("MArrowQ"), QStringLiteral("Направление движения воздуха"), true,
            cmdAirDirections);
    addItem(view, QStringLiteral("MDAVL"), QStringLiteral("Давление в узлах"), true, cmdPressures);
    addItem(view, QStringLiteral("MPrData"), QStringLiteral("Расчетные данные"), true, cmdCalcData);
    addItem(view, QStringLiteral("MsxPLA"), QStringLiteral("План ликвидации аварии"), true,
            nullptr);
    addItem(view, QStringLiteral("miQData"), QStringLiteral("Факт. расход воздуха"), true,
            cmdFlows);
    view->addSeparator();
    addItem(view, QStringLiteral("miNormVozd"), QStringLiteral("Нормальное распределение"), true,
            nullptr)
        ->setChecked(true);
    addItem(view, QStringLiteral("miOpVetvi"), QStringLiteral("Опрокинутые ветви"), true, nullptr);
    addItem(view, QStringLiteral("miFireVetvi"), QStringLiteral("Распространение пожара"), true,
            nullptr);
    addItem(view, QStringLiteral("miOtrVetvi"), QStringLiteral("Ветви с отрицательным расходом"),
            true, nullptr);
    addItem(view, QStringLiteral("miViewRreg"), QStringLiteral("Ветви с заданным R"), true,
            nullptr);
    view->addSeparator();
    addItem(view, QStringLiteral("MsxAll"), QStringLiteral("Показать все объекты"), true,
            cmdShowAll)
        ->setChecked(true);

    QMenu* run = addTopMenu(QStringLiteral("miRun"), QStringLiteral("Задачи"));
    addItem(run, QStringLiteral("Zad_ER"), QStringLiteral("Нормальное воздухораспределение"), false,
            cmdNormalRun);
    addTopMenu(QStringLiteral("miWays"), QStringLiteral("Маршруты"));
    addTopMenu(QStringLiteral("miTools"), QStringLiteral("Сервис"));
    addTopMenu(QStringLiteral("miBookmarks"), QStringLiteral("Избранное"));
    addTopMenu(QStringLiteral("miDirectories"), QStringLiteral("Справочники"));
    addTopMenu(QStringLiteral("miHelp"), QStringLiteral("?"));
}

void TDrawWin::buildToolBar() {
    ToolBar1 = addToolBar(QStringLiteral("ToolBar1"));
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setMovable(false);
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    auto add = [&](const QString& name, QStyle::StandardPixmap icon, const QString& caption,
                   const QString& hint, void (*handler)()) {
        QAction* a = ToolBar1->addAction(style()->standardIcon(icon), caption);
        a->setObjectName(name);
        a->setToolTip(hint);
        connect(a, &QAction::triggered, this, [handler] { handler(); });
    };
    add(QStringLiteral("btnNew"), QStyle::SP_FileIcon, QString(), QStringLiteral("Новая схема"),
        cmdNew);
    add(QStringLiteral("btnOpen"), QStyle::SP_DialogOpenButton, QString(),
        QStringLiteral("Открыть"), cmdOpen);
    add(QStringLiteral("btnSave"), QStyle::SP_DialogSaveButton, QString(),
        QStringLiteral("Сохранить"), cmdSave);
    ToolBar1->addSeparator();
    add(QStringLiteral("btnExtCalc"), QStyle::SP_MediaPlay, QStringLiteral("Расчет"),
        QStringLiteral("Расчет распределения воздуха"), cmdNormalRun);
}

QAction* TDrawWin::Item(const QString& name) const {
    return findChild<QAction*>(name);
}

bool TDrawWin::Checked(const QString& name) const {
    const QAction* a = Item(name);
    return a && a->isChecked();
}

void TDrawWin::SetChecked(const QString& name, bool on) {
    if (QAction* a = Item(name))
        a->setChecked(on);
}

void TDrawWin::UpdateCaptions() {
    const QString file =
        CurrentDocumentFile.isEmpty() ? QStringLiteral("Новая схема") : CurrentDocumentFile;
    setWindowTitle(QStringLiteral("Схема вентиляции - ") + file);
}

void TDrawWin::closeEvent(QCloseEvent* event) {
    if (!QueryCloseScheme()) {
        event->ignore();
        return;
    }
    SaveSchemeWindowSettings(SchemeRegistry);
    event->accept();
}
