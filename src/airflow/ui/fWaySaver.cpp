/*
 * Runs the window of mine rescuers' routes, with one row for each route: a team, a start branch
 * and a target branch. The radio groups for atmosphere and work supply the codes that
 * CalcRescuerRoutes passes to FindRoute, and the result returns through the hooks in
 * RescuerRouteWindow into the grid. OpenRescuerRoutes creates the form once and shows it again
 * later, because closing only hides it. The functions that work on the form check FormSaver first,
 * so they can be called before any window was opened. Heights and ActiveRouteWindow are globals
 * shared with the miners' window and are set anew at each activation.
 */
#include "fWaySaver.h"

#include "AFormGeometryWidget.h"
#include "ASystem.h"
#include "AUIConstants.h"
#include "AUIGrid.h"
#include "AUIWaitCursor.h"
#include "AUtils.h"
#include "NetworkArrays.h"
#include "NetworkTables.h"
#include "VentFire.h"
#include "VentInput.h"
#include "VentRun.h"
#include "VentSearchRoads.h"

#include <QButtonGroup>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

QPointer<TFormSaver> FormSaver;
// Where the window's sizes are loaded from and saved to. It is set from outside; the code here
// neither creates nor deletes it.
TAbstractSettings* WaySaverSettings = nullptr;

namespace {

const QString kSection = QStringLiteral("WaySaver");
// The order must match the captions and sample texts in the constructor.
constexpr int kTeamCol = 0, kStartCol = 1, kTargetCol = 2, kLengthCol = 3, kTimeCol = 4,
              kRouteCol = 5;

bool fireMode() {
    return AnalysisViewMode == 3;
}
void enable(int group, bool on) {
    if (RouteSchemeLink.EnableRouteTools)
        RouteSchemeLink.EnableRouteTools(group, AnalysisViewMode, on);
}

// Builds a titled box of radio buttons and adds it to the page, which must already have a layout.
// Each button's id is its position in items, and AtmosphereCode and WorkCode depend on that. The
// box owns the buttons and the group, so they go with the page.
QButtonGroup* radioGroup(QWidget* page, const QString& name, const QString& title,
                         const QStringList& items, int checked, QGroupBox** boxOut = nullptr) {
    auto* box = new QGroupBox(title, page);
    box->setObjectName(name);
    auto* v = new QVBoxLayout(box);
    auto* group = new QButtonGroup(box);
    for (int i = 0; i < items.size(); ++i) {
        auto* b = new QRadioButton(items[i], box);
        // The object name is the group's name with the index: "RGWork" gives RGWork0, RGWork1 and
        // RGWork2.
        b->setObjectName(name + QString::number(i));
        group->addButton(b, i);
        v->addWidget(b);
    }
    // The index must lie within items, since button() returns null for an unknown id.
    group->button(checked)->setChecked(true);
    page->layout()->addWidget(box);
    if (boxOut)
        *boxOut = box;
    return group;
}

// The hooks outlive the window, so the lambdas test FormSaver at each call.
void installWindowHooks() {
    RescuerRouteWindow.WriteRescuerRouteResult = WriteRescuerRouteResult;
    RescuerRouteWindow.SetCurrentRouteText = [](const QString& text) {
        if (FormSaver)
            FormSaver->SetCurrentRouteText(text);
    };
    RescuerRouteWindow.CurrentRouteText = [] {
        return FormSaver ? FormSaver->CurrentRouteText() : QString();
    };
    // The hook expects a number, so the success of the build is turned into 1 or 0.
    RescuerRouteWindow.CalcRoutes = [](uint8_t active, QVector<int32_t>& list) {
        return CalcRescuerRoutes(active, list) ? 1 : 0;
    };
}

} // namespace

TFormSaver::TFormSaver(QWidget* parent)
    : TRouteForm(QStringLiteral("Маршруты движения горноспасателей"),
                 {QStringLiteral("Отделение"), QStringLiteral("Откуда"), QStringLiteral("Куда"),
                  QStringLiteral("Длина"), QStringLiteral("Продолжительность"),
                  QStringLiteral("Маршрут")},
                 kRouteCol, parent) {
    setObjectName(QStringLiteral("FormSaver"));
    m_minRows = 1;
    // Texts the columns are wide enough for when no width is stored.
    m_sampleTexts = {QStringLiteral("Отделение"),
                     QStringLiteral("1234 Конвейерный штрек 1-В"),
                     QStringLiteral("1234 Конвейерный штрек 1-В"),
                     QStringLiteral("12345 м"),
                     QStringLiteral("1234 мин"),
                     QStringLiteral("1,2,3,4,5,6,7,8,9,10,11,12,13,14")};
    auto* page = new QWidget(PageWay);
    page->setLayout(new QVBoxLayout);
    // Starts with id 1, the breathable atmosphere. The work group below therefore starts enabled,
    // as RGAtmosoheraClick would leave it.
    RGAtmosohera = radioGroup(
        page, QStringLiteral("RGAtmosohera"), QStringLiteral(" Атмосфера "),
        {QStringLiteral("непригодная для дыхания"), QStringLiteral("пригодная для дыхания")}, 1);
    RGWork = radioGroup(page, QStringLiteral("RGWork"), QStringLiteral(" Работы "),
                        {QStringLiteral("разведка"), QStringLiteral("ликвидация аварии"),
                         QStringLiteral("транспортировка пострадавшего")},
                        0, &RGWorkBox);
    AddWeightPage(page);
    page->layout()->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
    PageWay->addTab(page, QStringLiteral("Параметры"));
    // Slots run in the order they were connected: the work box is locked or freed first, then the
    // routes follow the new choice. idClicked comes from clicks and not from setChecked, so
    // setting the initial buttons starts neither.
    connect(RGAtmosohera, &QButtonGroup::idClicked, this, [this] { RGAtmosoheraClick(); });
    // Other speeds: the routes built with the earlier choice go.
    connect(RGAtmosohera, &QButtonGroup::idClicked, this, [this] { FollowChoices(); });
    connect(RGWork, &QButtonGroup::idClicked, this, [this] { FollowChoices(); });
}

int TFormSaver::AtmosphereCode() const {
    // Id 0 is the first button, the unbreathable atmosphere. Any other answer, even -1 for no
    // button, counts as breathable.
    return RGAtmosohera->checkedId() == 0 ? kAtmosphereUnbreathable : kAtmosphereBreathable;
}

int TFormSaver::WorkCode() const {
    switch (RGWork->checkedId()) {
    case 1:
        return kWorkAccidentLiquidation;
    case 2:
        return kWorkTransportCasualty;
    // Covers id 0, exploration, and also -1 when no button is checked.
    default:
        return kWorkExploration;
    }
}

void TFormSaver::RGAtmosoheraClick() {
    // The work is still passed on; only its choice is locked.
    RGWorkBox->setEnabled(RGAtmosohera->checkedId() != 0);
}

bool TFormSaver::event(QEvent* e) {
    // Each return to the window takes over heights edited in the input table meanwhile, then the
    // base class handles the event.
    if (e->type() == QEvent::WindowActivate)
        FormActivate();
    return TRouteForm::event(e);
}

void TFormSaver::FormActivate() {
    const TAStringGrid& g = NetworkTables().TablData;
    for (int row = g.FixedRows(); row < g.RowCount(); ++row) {
        const int number = TextToIntDef(g.Cells(dcNumber, row).trimmed(), 0);
        // The number becomes an index into Height, so rows without a usable number are passed
        // over.
        if (number < 1 || number > kMaxBranches)
            continue;
        // An empty or unreadable height counts as 0, here without the log message the miners'
        // window writes.
        Height[size_t(number)] = TextToFloatDef(g.Cells(dcHeight, row), 0.0);
    }
    // Tells the shared route code that the rescuers' window is active; the miners' window sets 1.
    ActiveRouteWindow = 2;
}

QStringList TFormSaver::ChoiceCells(int row) const {
    // The team is the route's name, not its choice.
    return {QString::number(RouteCellNumber(m_grid.Cells(kStartCol, row))),
            QString::number(RouteCellNumber(m_grid.Cells(kTargetCol, row)))};
}

void TFormSaver::WindowCodes(int& atmosphere, int& work) const {
    // Both codes are read from the buttons at the moment of the call; the form keeps no copy that
    // could fall behind.
    atmosphere = AtmosphereCode();
    work = WorkCode();
}

int32_t TFormSaver::RouteStartNode(int row) const {
    return TeamRouteStartNode(m_grid.Cells(kStartCol, row));
}

int TFormSaver::SpeedFamily() const {
    return sfRescuers;
}

bool TFormSaver::ListColumn(int col, int row) const {
    // Teams are offered in every data row, since rows are not paired here, but only in fire mode.
    return col == kTeamCol && row >= 1 && fireMode();
}

void TFormSaver::UpdateBuildTool() {
    // On as soon as the row has its start: a team or a target not yet
    // chosen is named when the route is asked for.
    const int row = m_grid.Row();
    enable(2, row >= 1 && !m_grid.Cells(kStartCol, row).isEmpty());
}

void TFormSaver::SelectCell(int col, int row) {
    if (col == kStartCol || col == kTargetCol) {
        // Start and target are the cells that take a branch from the scheme. Group 0 depends on
        // whether the row has a route and is refreshed only for these two columns.
        enable(1, true);
        enable(0, !m_grid.Cells(kRouteCol, row).isEmpty());
    } else {
        enable(1, false);
    }
    UpdateBuildTool();
    if (ListColumn(col, row))
        ShowChoiceList({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                        QStringLiteral("4"), QStringLiteral("5")});
}

bool TFormSaver::ClearRouteRow() {
    const int row = m_grid.Row(), col = m_grid.Col();
    // Only the start or the target cell can be cleared here. False in other cells keeps
    // BeginRescuerStartChoice from minimizing the window.
    if (row < 1 || (col != kStartCol && col != kTargetCol))
        return false;
    return ClearCells(false);
}

QString TFormSaver::SaveWindowSettings() {
    return SaveRouteFormSettings(*this, WaySaverSettings, kSection);
}

void TFormSaver::AfterClose() {
    if (RouteSchemeLink.CloseRouteView)
        RouteSchemeLink.CloseRouteView(AnalysisViewMode);
}

void OpenRescuerRoutes(const QString& heading, int position, const TAStringGrid& table, bool load) {
    installWindowHooks();
    // Settings and placing are applied only to a new form. One that was closed and hidden keeps
    // the size and place it had.
    if (!FormSaver) {
        FormSaver = new TFormSaver(RouteSchemeLink.Owner);
        LoadRouteFormSettings(*FormSaver, WaySaverSettings, kSection);
        PlaceBesideWindow(FormSaver, RouteSchemeLink.Owner);
    }
    FormSaver->show();
    // Activation may come later (or not at all without a window system).
    FormSaver->FormActivate();
    // Without load the window is shown with the routes and heading it already has.
    if (!load)
        return;
    LoadRescuerRoutes(position, table);
    FormSaver->TextMain->setText(heading);
    FormSaver->showNormal();
    FormSaver->raise();
    FormSaver->activateWindow();
}

void LoadRescuerRoutes(int position, const TAStringGrid& table) {
    if (!FormSaver)
        return;
    // The position is set before its routes are loaded, as in the miners' window.
    FormSaver->SetPosition(position);
    FormSaver->LoadRoutes(position, table);
}

bool StoreRescuerRoutes(TAStringGrid& table) {
    return FormSaver && FormSaver->StoreRoutes(table);
}

bool CalcRescuerRoutes(uint8_t activeWindow, QVector<int32_t>&) {
    if (!FormSaver)
        return false;
    TAStringGrid& g = FormSaver->Grid();
    const int row = g.Row();
    // Gathers the captions of all empty cells, so one message names them together. With team and
    // target empty it reads: не заполнены ячейки "Отделение", "Куда". With one it switches to the
    // singular "не заполнена ячейка".
    QStringList missing;
    for (const auto& [col, caption] :
         {std::pair(kTeamCol, "Отделение"), std::pair(kStartCol, "Откуда"),
          std::pair(kTargetCol, "Куда")})
        if (g.Cells(col, row).trimmed().isEmpty())
            missing << QLatin1Char('"') + QString::fromUtf8(caption) + QLatin1Char('"');
    if (!missing.isEmpty()) {
        ShowMsgBoxSafe(QStringLiteral("Маршрут не построен: не заполнен%1 ")
                               .arg(missing.size() > 1 ? QStringLiteral("ы ячейки")
                                                       : QStringLiteral("а ячейка")) +
                           missing.join(QStringLiteral(", ")) + QLatin1Char('.'),
                       FormSaver->windowTitle(), MB::OK | MB::ICONERROR);
        return false;
    }
    const int32_t start = RouteCellNumber(g.Cells(kStartCol, row));
    const int32_t target = RouteCellNumber(g.Cells(kTargetCol, row));
    // A cell that names no branch of the calculation cannot be searched from.
    if (start <= 0 || target <= 0 || BranchPositionOfNumber(start) < 1 ||
        BranchPositionOfNumber(target) < 1) {
        ShowMsgBoxSafe(QStringLiteral("Проверьте правильность заполнения полей"),
                       FormSaver->windowTitle(), MB::OK | MB::ICONERROR);
        return false;
    }
    // A search that finds nothing leaves no length and time of an earlier route.
    for (int c : {kLengthCol, kTimeCol, kRouteCol})
        g.SetCells(c, row, QString());
    TUIWaitCursor wait;
    // Only a view of SpreadMarks; the array has to keep its size until the search returns.
    const std::span<const int32_t> smoke(SpreadMarks.data(), SpreadMarks.size());
    const TRouteResult result =
        FindRoute(start, 1, rsRescuerToBranch, target, sfRescuers, FormSaver->WeightKind(),
                  FormSaver->AtmosphereCode(), FormSaver->WorkCode(), activeWindow, smoke,
                  ExcludedBranches);
    FormSaver->NoteRowBuilt(row);
    FormSaver->SetRowNote(row, RouteNoteText(result));
    FormSaver->SetChanged(true);
    if (RouteSchemeLink.SetModified)
        RouteSchemeLink.SetModified();
    // The route cell was emptied before the search, so text in it now can only come from this
    // build.
    return !g.Cells(kRouteCol, row).isEmpty();
}

// Called through the hook set in installWindowHooks. Unlike the miners' writer it gets no start
// node, since RouteStartNode derives it from the start cell.
void WriteRescuerRouteResult(const QVector<int32_t>& branches, double length, double time) {
    if (FormSaver)
        FormSaver->WriteRouteResult(branches, length, time);
}

void ShowRescuerRoute() {
    if (FormSaver)
        FormSaver->ShowRoute();
}

bool ViewRescuerRoute() {
    return FormSaver && FormSaver->ViewRoute();
}

void EditRescuerRoute() {
    if (FormSaver)
        FormSaver->EditRoute();
}

void PickRescuerRouteBranch() {
    if (FormSaver)
        FormSaver->PickBranchFromList();
}

bool BeginRescuerStartChoice() {
    // The window is minimized only after the cell was really cleared; otherwise it stays open and
    // the caller gets false.
    if (!FormSaver || !FormSaver->ClearRouteRow())
        return false;
    FormSaver->showMinimized();
    return true;
}

void RestoreRescuerRoutes() {
    if (!FormSaver)
        return;
    // Undoes the minimizing done for a choice on the scheme. The direct FormActivate call covers
    // the case where no activation event arrives.
    FormSaver->showNormal();
    FormSaver->activateWindow();
    FormSaver->FormActivate();
}

// Force skips the question but not the close handling, which can still keep the window open by
// returning false. True means the window is closed or was never opened.
bool CloseRescuerRoutes(bool force) {
    if (!FormSaver)
        return true;
    if (!force &&
        ShowMsgBoxSafe(QStringLiteral("Форма маршруты ВГСЧ активна и будет закрыта. Закрыть?"),
                       FormSaver->windowTitle(), MB::YESNO | MB::ICONWARNING) != ID::YES)
        return false;
    if (!FormSaver->CloseHandling())
        return false;
    // The form is hidden and FormSaver stays set, so the next OpenRescuerRoutes shows this same
    // object again.
    FormSaver->hide();
    return true;
}
