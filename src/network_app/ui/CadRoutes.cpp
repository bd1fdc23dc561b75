#include "CadRoutes.h"

#include "ASystem.h"
#include "AUIConstants.h"
#include "CadCommand.h"
#include "CadData.h"
#include "CadEdit.h"
#include "CadLog.h"
#include "CadMainWin.h"
#include "GBranch.h"
#include "GCollFigure.h"
#include "GFigure.h"
#include "GScene.h"
#include "NetworkTables.h"
#include "SchemeConsistency.h"
#include "SchemeEditor.h"
#include "VentFire.h"
#include "VentRun.h"
#include "VentSearchRoads.h"
#include "ZorvanTasks.h"
#include "fData.h"
#include "fDrawWin.h"
#include "fListPoint.h"
#include "fWayPeople.h"
#include "fWaySaver.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QStyle>
#include <QToolBar>

#include <algorithm>
#include <utility>

bool RouteBranchPickPending = false;
int RouteToolMode = 0;

namespace {

// What the open route window was opened for: a fire (with its heading) or
// the stored routes of a position; kept by the user after a later analysis.
bool g_windowOfFire = false;
QString g_windowHeading;
bool g_windowKeptStale = false;
// The fire's branch of a window opened for a fire.
int32_t g_windowFireBranch = 0;
QString g_windowFireName;

struct TToolDef {
    const char* Name;
    const char* Hint;
};
const TToolDef kTools[] = {
    {"ToolChoose", "Выбрать ветвь на схеме"},
    {"ToolList", "Выбрать ветвь из списка"},
    {"ToolCreate", "Построить маршрут"},
    {"ToolView", "Показать маршрут"},
    {"ToolEdit", "Редактировать маршрут"},
    {"ToolSave", "Сохранить маршрут"},
    {"ToolTrash", "Очистить список исключенных ветвей"},
    {"ToolWayOpen", "Перейти к форме 'Маршруты'"},
    {"ToolWayClose", "Закрыть форму 'Маршруты'"},
};

TGCollFigure* doc() {
    return Scene ? Scene->Document.get() : nullptr;
}

// What the scheme showed when a route window opened, given back when it
// closes: a route is drawn over the analysis shown (its branches marked
// red under "Распространение пожара"), and the emergency-plan view is the
// user's choice, not the window's.
struct TViewBeforeRoutes {
    bool Taken = false;
    const TGCollFigure* Doc = nullptr;
    bool PlaChecked = false;
    uint8_t PlaShown = 0;
    // The marks of the analysis, taken when a route first marks its
    // branches, and the marks the route left.
    bool MarksTaken = false;
    QVector<uint8_t> Marks;
    AColor MarkColour = 0;
    uint8_t MarksVisible = 0;
    int ResultView = 0;
    uint64_t Runs = 0;
    QVector<uint8_t> RouteMarks;
};
TViewBeforeRoutes g_before;

QVector<uint8_t> branchMarks(const TGCollFigure& d) {
    QVector<uint8_t> marks(d.Count(), 0);
    for (int f = 0; f < d.Count(); ++f)
        if (const TGBranch* b = d.BranchAt(f))
            marks[f] = b->NegativeFlowMark;
    return marks;
}

int checkedResultView() {
    static const std::pair<const char*, int> kViews[] = {
        {"miOpVetvi", 1}, {"miFireVetvi", 2}, {"miOtrVetvi", 3}, {"miViewRreg", 4}};
    if (DrawWin)
        for (const auto& [item, view] : kViews)
            if (DrawWin->Checked(QString::fromLatin1(item)))
                return view;
    return 0;
}

void takeViewBeforeRoutes() {
    const TGCollFigure* d = doc();
    if (g_before.Taken && g_before.Doc == d)
        return;
    g_before = {};
    g_before.Taken = true;
    g_before.Doc = d;
    g_before.PlaChecked = DrawWin && DrawWin->Checked(QStringLiteral("MsxPLA"));
    g_before.PlaShown = d ? d->ShowPlaPositions : 0;
}

// A route about to mark its branches: the analysis's marks are kept first.
void takeMarksBeforeRoute() {
    const TGCollFigure* d = doc();
    if (!d || !g_before.Taken || g_before.Doc != d || g_before.MarksTaken)
        return;
    g_before.MarksTaken = true;
    g_before.Marks = branchMarks(*d);
    g_before.MarkColour = d->MarkColor;
    g_before.MarksVisible = d->MarksVisible;
    g_before.ResultView = checkedResultView();
    g_before.Runs = DistributionRuns;
}

// The view found, unless something other than the routes changed it since
// (another analysis, another document): that stands.
void giveBackViewBeforeRoutes() {
    const TViewBeforeRoutes before = std::exchange(g_before, {});
    TGCollFigure* d = doc();
    if (!before.Taken || !d || before.Doc != d)
        return;
    if (DrawWin)
        DrawWin->SetChecked(QStringLiteral("MsxPLA"), before.PlaChecked);
    d->ShowPlaPositions = before.PlaShown;
    if (!before.MarksTaken || before.Marks.size() != d->Count() ||
        before.Runs != DistributionRuns || branchMarks(*d) != before.RouteMarks ||
        checkedResultView() != kRouteResultView)
        return;
    for (int f = 0; f < d->Count(); ++f)
        if (TGBranch* b = d->BranchAt(f))
            b->NegativeFlowMark = before.Marks[f];
    d->MarkColor = before.MarkColour;
    d->MarksVisible = before.MarksVisible;
    SetResultView(before.ResultView);
}

QAction* tool(const char* name) {
    return DrawWin ? DrawWin->Item(QString::fromLatin1(name)) : nullptr;
}

void setTools(std::initializer_list<const char*> names, bool on) {
    for (const char* n : names)
        if (QAction* a = tool(n))
            a->setEnabled(on);
}

TAStringGrid& minersTable() {
    return NetworkTables().TempTableM;
}
TAStringGrid& rescuersTable() {
    return NetworkTables().TempTableS;
}

void redraw() {
    RedrawScheme();
}

// How a route fits the scheme as it stands (RouteFitToScheme).
TRouteFit routeFit(const QVector<int32_t>& route) {
    return RouteFitToScheme(doc(), NetworkTables().TablData, route);
}

// The route drawn green runs through a branch the scheme no longer has, or
// its branches no longer join: it leaves the scheme, and the log says why.
void takeOffRouteThroughMissingBranches() {
    if (!RouteShown || RouteBranches.isEmpty())
        return;
    const TRouteFit fit = routeFit(RouteBranches);
    if (fit.Fits())
        return;
    RouteShown = 0;
    RouteBranches.clear();
    SchemeLogCallback(QStringLiteral("Маршрут снят со схемы: ") + fit.Text() +
                          QStringLiteral(". Постройте маршрут заново."),
                      kLogKindWarning, 0);
    // Painted when the edit under way is over, not halfway through it.
    if (DrawWin && DrawWin->PaintBox1)
        DrawWin->PaintBox1->update();
}

// The stored routes of a position that no longer fit the scheme: the window
// lists them, so it says which branches are missing or no longer join.
void tellRoutesThroughMissingBranches(const TAStringGrid& table, int position, int routeColumn) {
    const QString key = QString::number(position);
    QStringList missing, apart;
    for (int r = 0; r < table.RowCount(); ++r) {
        if (table.Cells(0, r).trimmed() != key)
            continue;
        QVector<int32_t> route;
        ParseRouteText(table.Cells(routeColumn, r), route);
        const TRouteFit fit = routeFit(route);
        for (const QString& n : fit.Missing)
            if (!missing.contains(n))
                missing << n;
        for (const QString& pair : fit.Apart)
            if (!apart.contains(pair))
                apart << pair;
    }
    if (missing.isEmpty() && apart.isEmpty())
        return;
    QStringList why;
    if (!missing.isEmpty())
        why << QStringLiteral("проходят через ветви, которых нет в схеме: ") +
                   missing.join(QStringLiteral(", "));
    if (!apart.isEmpty())
        why << QStringLiteral("не соответствуют схеме: ") + RouteApartText(apart);
    ShowMsgBoxSafe(QStringLiteral("Маршруты позиции ПЛА № ") + key + QLatin1Char(' ') +
                       why.join(QStringLiteral("; ")) +
                       QStringLiteral(". Такие маршруты не показываются на схеме; постройте их "
                                      "заново."),
                   GetTitle(), MB::OK | MB::ICONWARNING);
}

// A route is built on the fire's flows and smoke: once the data changed
// after the fire, a route would be of the earlier data.
bool fireOfDataAsTheyStand() {
    if (ResultState(krFireAnalysis) != TResultState::Earlier)
        return true;
    ShowMsgBoxSafe(QStringLiteral("Маршрут не построен: данные схемы изменены после расчета "
                                  "пожара в ветви ") +
                       QString::number(LastFireBranch) +
                       QStringLiteral(". Рассчитайте пожар заново, затем постройте маршрут."),
                   GetTitle(), MB::OK | MB::ICONWARNING);
    return false;
}

// "Показать маршрут": the shown route drawn in green.
void viewRoute() {
    RouteShown = 1;
    bool shown = false;
    if (RouteMode == 1) {
        shown = ViewMinersRoute();
        if (!shown)
            ShowMessageText(QStringLiteral("Не построен маршрут"));
    } else if (RouteMode == 2) {
        shown = ViewRescuerRoute();
    } else {
        ShowMessageText(QStringLiteral("Не построен маршрут"));
    }
    if (!shown)
        return;
    // A route through a branch that is gone, or whose branches no longer
    // join, is no route: it is not drawn.
    if (const TRouteFit fit = routeFit(RouteBranchList); !fit.Fits()) {
        RouteShown = 0;
        RouteBranches.clear();
        ShowMsgBoxSafe(QStringLiteral("Маршрут не показан: ") + fit.Text() +
                           QStringLiteral(". Постройте маршрут заново."),
                       GetTitle(), MB::OK | MB::ICONWARNING);
        redraw();
        return;
    }
    RouteBranches = RouteBranchList;
    redraw();
}

TRouteForm* openRouteWindow();

// The position of the fire's branch as the scheme has it now; 0 for none.
int firePositionNow() {
    TGCollFigure* d = doc();
    const int figure = d ? d->IndexOfBranchNumber(g_windowFireBranch) : -1;
    const TGBranch* b = figure >= 0 ? d->BranchAt(figure) : nullptr;
    return b && b->PlaMark.Value > 0 ? b->PlaMark.Value : 0;
}

// A window of a fire whose branch had no position: the position given to
// the branch since is the window's, with the rows stored under it.
bool adoptFirePosition() {
    TRouteForm* form = openRouteWindow();
    if (!form || !g_windowOfFire || form->Position() > 0)
        return false;
    const int position = firePositionNow();
    if (position <= 0)
        return false;
    form->AdoptPosition(position, RouteMode == 1 ? minersTable() : rescuersTable());
    if (LastFireBranch == g_windowFireBranch)
        FirePlaPosition = position;
    const QString heading =
        RouteHeading(true, g_windowFireBranch, g_windowFireName, position);
    if (form->TextMain) {
        const QString shown = form->TextMain->text();
        form->TextMain->setText(heading + shown.mid(g_windowHeading.size()));
    }
    g_windowHeading = heading;
    form->WorkOutRouteFigures();
    return true;
}

void saveRoutes() {
    adoptFirePosition();
    bool stored = false;
    if (RouteMode == 1)
        stored = StoreMinersRoutes(minersTable());
    else if (RouteMode == 2)
        stored = StoreRescuerRoutes(rescuersTable());
    // The routes are saved with the scheme; they change none of its data.
    if (stored)
        SchemeModified.SetForSaving();
    else if (RouteMode == 1 || RouteMode == 2)
        ShowMsgBoxSafe(QStringLiteral("Ветви пожара ") + QString::number(g_windowFireBranch) +
                           QStringLiteral(" не задана позиция ПЛА, маршруты не сохранены. Выберите "
                                          "ветвь ") +
                           QString::number(g_windowFireBranch) +
                           QStringLiteral(" на схеме, задайте номер позиции в ячейке значения "
                                          "строки \"Позиция ПЛА\" на вкладке \"Свойства\" окна "
                                          "схемы и нажмите \"Сохранить маршрут\" снова: "
                                          "построенные маршруты останутся в окне."),
                       GetTitle(), MB::OK | MB::ICONWARNING);
}

void chooseOnScheme() {
    const bool ok = RouteMode == 1   ? ClearMinersRouteRow()
                    : RouteMode == 2 ? BeginRescuerStartChoice()
                                     : false;
    if (!ok || !DrawWin)
        return;
    // The scheme's selection tool picks (it also ends the exclusion of
    // branches); the next branch selected goes into the window's cell.
    SetToolMode(stSelect);
    RouteBranchPickPending = true;
    DrawWin->showNormal();
    DrawWin->activateWindow();
}

// A window kept from an earlier fire files its rows under that fire's
// position: a route built there on the fire shown would be filed under
// another fire.
bool windowOfTheFireShown() {
    if (!g_windowKeptStale)
        return true;
    ShowMsgBoxSafe(QStringLiteral("Маршрут не построен: окно маршрутов открыто для пожара в ветви ") +
                       QString::number(g_windowFireBranch) +
                       QStringLiteral(", а на схеме показан другой расчет. Рассчитайте пожар в "
                                      "ветви ") +
                       QString::number(g_windowFireBranch) +
                       QStringLiteral(" снова или закройте окно маршрутов и откройте его для "
                                      "показанного пожара."),
                   GetTitle(), MB::OK | MB::ICONWARNING);
    return false;
}

void buildRoute() {
    if ((RouteMode == 1 || RouteMode == 2) && (!windowOfTheFireShown() || !fireOfDataAsTheyStand()))
        return;
    if (RouteMode == 1) {
        BuildMinersRoute();
    } else if (RouteMode == 2) {
        if (BuildRescuerRoute()) {
            setTools({"ToolView", "ToolEdit", "ToolSave"}, true);
            if (ViewRescuerRoute()) {
                RouteBranches = RouteBranchList;
                RouteShown = 1;
                redraw();
            }
        }
    }
}

void installLinks() {
    RouteSchemeLink.EnableRouteTools = EnableRouteTools;
    RouteSchemeLink.ResetRouteView = ResetRouteView;
    RouteSchemeLink.CloseRouteView = CloseRouteView;
    RouteSchemeLink.SaveRoutes = saveRoutes;
    RouteSchemeLink.ViewRoute = viewRoute;
    RouteSchemeLink.SetModified = [] { SchemeModified.SetForSaving(); };
    RouteSchemeLink.SetToolMode = [](int mode) {
        // While branches are excluded a click must not also fill a cell.
        if (mode == stRoutePick)
            RouteBranchPickPending = false;
        RouteToolMode = mode;
        SetToolMode(mode);
    };
    RouteSchemeLink.PickBranch = [](QString& text) {
        return PickFaceBranch(text, NetworkTables().TablData);
    };
    RouteSchemeLink.MinersTable = [] { return &minersTable(); };
    RouteSchemeLink.RescuersTable = [] { return &rescuersTable(); };
    RouteBranchRenamedHook = [](int32_t number, const QString& name) {
        for (TRouteForm* form : {static_cast<TRouteForm*>(FormPeople.data()),
                                 static_cast<TRouteForm*>(FormSaver.data())})
            if (form)
                form->RenameBranch(number, name);
    };
    RouteBranchCutHook = [](const TRouteCut& cut) {
        for (TRouteForm* form : {static_cast<TRouteForm*>(FormPeople.data()),
                                 static_cast<TRouteForm*>(FormSaver.data())})
            if (form)
                form->CutBranch(cut);
        // The route shown passes both pieces.
        for (QVector<int32_t>* list : {&RouteBranchList, &RouteBranches}) {
            QStringList numbers;
            for (int32_t n : std::as_const(*list))
                numbers << QString::number(n);
            if (!list->isEmpty())
                ParseRouteText(CutRouteText(numbers.join(QLatin1Char(',')), cut), *list);
        }
    };
    RouteBranchRenumberedHook = [](int32_t oldNumber, int32_t newNumber) {
        for (TRouteForm* form : {static_cast<TRouteForm*>(FormPeople.data()),
                                 static_cast<TRouteForm*>(FormSaver.data())})
            if (form)
                form->RenumberBranch(oldNumber, newNumber);
        // The route shown and the branches the user excluded are the same
        // branches under their new number.
        for (QVector<int32_t>* list : {&RouteBranchList, &RouteBranches, &ExcludedBranches})
            std::replace(list->begin(), list->end(), oldNumber, newNumber);
    };
    WaySaverSettings = SchemeRegistry;
    RouteSchemeLink.Owner = DrawWin;
    if (!RouteSchemeHooks.MarkBranches)
        RouteSchemeHooks.MarkBranches = [](const QVector<int32_t>& values, int colour) {
            if (TGCollFigure* d = doc()) {
                takeMarksBeforeRoute();
                d->MarkBranches(&values, AColor(colour),
                                [](int32_t number) { return FindBranchIndex(number); });
                if (g_before.MarksTaken && g_before.Doc == d)
                    g_before.RouteMarks = branchMarks(*d);
            }
        };
    if (!RouteSchemeHooks.SetResultView)
        RouteSchemeHooks.SetResultView = SetResultView;
}

// The position of a figure; -1 for no branch.
int positionOf(int figureIndex, bool& isBranch) {
    TGCollFigure* d = doc();
    const TGBranch* b = d ? d->BranchAt(figureIndex) : nullptr;
    isBranch = b != nullptr;
    return b ? b->PlaMark.Value : -1;
}

bool routesExist(const TAStringGrid& table, int position) {
    const QString key = QString::number(position);
    for (int r = 0; r < table.RowCount(); ++r)
        if (table.Cells(0, r).trimmed() == key)
            return true;
    return false;
}

// Steps 2 and 3 of opening a route window: the figure needs a position, and
// outside fire mode stored routes; false after the message.
bool routesMayOpen(int figureIndex, const TAStringGrid& table, int& position) {
    bool isBranch = false;
    position = positionOf(figureIndex, isBranch);
    const bool fire = AnalysisViewMode == 3;
    // The box says where the user acts: a branch to select, or the value
    // cell of its position in the property panel.
    if (!isBranch) {
        ShowMsgBoxSafe(QStringLiteral("Для выбранного объекта отсутствует позиция ПЛА. Выберите на "
                                      "схеме ветвь, которой задана позиция ПЛА."),
                       GetTitle(), MB::OK | MB::ICONERROR);
        return false;
    }
    if (position <= 0 && !fire) {
        ShowMsgBoxSafe(QStringLiteral("Для выбранного объекта отсутствует позиция ПЛА. Задайте ее "
                                      "номер в ячейке значения строки \"Позиция ПЛА\" на вкладке "
                                      "\"Свойства\" окна схемы."),
                       GetTitle(), MB::OK | MB::ICONERROR);
        return false;
    }
    if (!fire && !routesExist(table, position)) {
        ShowMsgBoxSafe(QStringLiteral("Для позиции ПЛА № ") + QString::number(position) +
                           QStringLiteral(" маршруты не сформированы. Построение маршрутов "
                                          "осуществляется только в режиме \"Пожар\""),
                       GetTitle(), MB::OK | MB::ICONERROR);
        return false;
    }
    return true;
}

void rememberWindow(bool fire, const QString& heading) {
    g_windowOfFire = fire;
    g_windowHeading = heading;
    g_windowKeptStale = false;
    g_windowFireBranch = fire ? LastFireBranch : 0;
    g_windowFireName = fire ? LastFireBranchName : QString();
}

TRouteForm* openRouteWindow() {
    if (RouteMode == 1)
        return FormPeople.data();
    if (RouteMode == 2)
        return FormSaver.data();
    return nullptr;
}

// The heading of a window opened for a fire says whether the data changed
// since that fire; a fire made again on the data as they stand reads as
// current. A window kept from an earlier calculation keeps saying so.
void showFireHeading(TRouteForm* form) {
    if (!form || !form->TextMain || !g_windowOfFire || g_windowKeptStale)
        return;
    switch (ResultState(krFireAnalysis)) {
    case TResultState::Earlier:
        form->TextMain->setText(g_windowHeading +
                                QStringLiteral("   (данные изменены после расчета пожара)"));
        break;
    case TResultState::Current:
        form->TextMain->setText(g_windowHeading);
        break;
    case TResultState::None:
        break;
    }
}

} // namespace

void StoredRoutesFollowData() {
    TNetworkTables& t = NetworkTables();
    LoadBranchHeights(t.TablData);
    FollowStoredRouteFigures(t.TempTableM, t.TempTableS);
}

void RouteWindowsFollowAnalysis() {
    StoredRoutesFollowData();
    static bool following = false;
    TRouteForm* form = openRouteWindow();
    if (following || !form)
        return;
    const bool fire = AnalysisViewMode == 3;
    // The window's own fire made again: the window is of the fire shown,
    // also when its branch was given a position since.
    if (fire && g_windowOfFire && LastFireBranch == g_windowFireBranch &&
        (RouteHeading(true, LastFireBranch, LastFireBranchName, FirePlaPosition) ==
             g_windowHeading ||
         (form->Position() <= 0 && FirePlaPosition > 0))) {
        if (g_windowKeptStale && form->TextMain)
            form->TextMain->setText(g_windowHeading);
        g_windowKeptStale = false;
        adoptFirePosition();
        showFireHeading(form);
        form->WorkOutRouteFigures();
        return;
    }
    if (g_windowKeptStale) {
        form->WorkOutRouteFigures();
        return;
    }
    // Stored routes of a position stay true outside fire mode.
    if (!fire && !g_windowOfFire) {
        form->WorkOutRouteFigures();
        return;
    }
    following = true;
    const int mode = RouteMode;
    const bool closed = mode == 1 ? CloseMinersRoutes(true) : CloseRescuerRoutes(true);
    if (!closed) {
        // The user keeps the routes not yet stored: the window says whose
        // they are.
        g_windowKeptStale = true;
        if (form->TextMain)
            form->TextMain->setText(g_windowHeading + QStringLiteral("   (предыдущий расчет)"));
        form->WorkOutRouteFigures();
    } else if (fire) {
        TGCollFigure* d = doc();
        const int figure = d ? d->IndexOfBranchNumber(LastFireBranch) : -1;
        if (figure >= 0) {
            if (mode == 1)
                OpenMinersRoutesForBranch(figure);
            else
                OpenRescuerRoutesForBranch(figure);
        }
    }
    following = false;
}

void RouteWindowsFollowData() {
    takeOffRouteThroughMissingBranches();
    TRouteForm* form = openRouteWindow();
    showFireHeading(form);
    if (form)
        form->WorkOutRouteFigures();
}

bool QueryRoutesNotStored() {
    TRouteForm* form = openRouteWindow();
    return !form || form->QuerySaveRoutes();
}

void CloseRouteWindowsOfClosedDocument() {
    // The view of the document closed is nothing to the one opened.
    g_before = {};
    TRouteForm* form = openRouteWindow();
    if (!form)
        return;
    form->SetChanged(false);
    if (RouteMode == 1)
        CloseMinersRoutes(true);
    else
        CloseRescuerRoutes(true);
}

void InstallRouteCommands(TDrawWin* win, QMenu* ways) {
    installLinks();
    RouteSchemeLink.Owner = win;
    ways->menuAction()->setVisible(true);
    QAction* worker = ways->addAction(QStringLiteral("Маршруты вывода горнорабочих"));
    worker->setObjectName(QStringLiteral("WayWorker"));
    ConnectCommand(worker, win, [] { OpenMinersRoutesForBranch(GetSelectedFigureIndex()); });
    QAction* rescuers = ways->addAction(QStringLiteral("Маршруты движения ВГСЧ"));
    rescuers->setObjectName(QStringLiteral("WayVGSH"));
    ConnectCommand(rescuers, win, [] { OpenRescuerRoutesForBranch(GetSelectedFigureIndex()); });

    QToolBar* bar = win->ToolBarWay;
    QAction* first = bar->actions().value(0);
    const QStyle::StandardPixmap icons[] = {QStyle::SP_ArrowUp,
                                            QStyle::SP_FileDialogListView,
                                            QStyle::SP_MediaPlay,
                                            QStyle::SP_FileDialogContentsView,
                                            QStyle::SP_FileDialogDetailedView,
                                            QStyle::SP_DialogSaveButton,
                                            QStyle::SP_TrashIcon,
                                            QStyle::SP_TitleBarNormalButton,
                                            QStyle::SP_TitleBarCloseButton};
    for (size_t k = 0; k < std::size(kTools); ++k) {
        auto* a = new QAction(win->style()->standardIcon(icons[k]), QString(), bar);
        a->setObjectName(QString::fromLatin1(kTools[k].Name));
        a->setToolTip(QString::fromUtf8(kTools[k].Hint));
        a->setEnabled(false);
        bar->insertAction(first, a);
    }
    bar->insertSeparator(first);
    ConnectCommand(tool("ToolChoose"), win, [] { chooseOnScheme(); });
    ConnectCommand(tool("ToolList"), win, [] {
        if (RouteMode == 1)
            PickMinersRouteBranch();
        else if (RouteMode == 2)
            PickRescuerRouteBranch();
    });
    ConnectCommand(tool("ToolCreate"), win, [] { buildRoute(); });
    ConnectCommand(tool("ToolView"), win, [] { viewRoute(); });
    ConnectCommand(tool("ToolEdit"), win, [] {
        if (RouteMode == 1)
            EditMinersRoute();
        else if (RouteMode == 2)
            EditRescuerRoute();
    });
    ConnectCommand(tool("ToolSave"), win, [] { saveRoutes(); });
    ConnectCommand(tool("ToolTrash"), win, [] { ExcludedBranches.clear(); });
    ConnectCommand(tool("ToolWayOpen"), win, [] {
        if (TGCollFigure* d = doc())
            d->ShowPlaPositions = DrawWin && DrawWin->Checked(QStringLiteral("MsxPLA")) ? 1 : 0;
        redraw();
        if (RouteMode == 1)
            RestoreMinersRoutes();
        else if (RouteMode == 2)
            RestoreRescuerRoutes();
    });
    ConnectCommand(tool("ToolWayClose"), win, [] {
        RouteBranchList.clear();
        if (RouteMode == 1)
            CloseMinersRoutes(true);
        else if (RouteMode == 2)
            CloseRescuerRoutes(true);
    });
}

void EnableRouteTools(int group, int mode, bool on) {
    const bool fire = mode == 3;
    switch (group) {
    case 0:
        if (fire)
            setTools({"ToolView", "ToolEdit", "ToolSave"}, on);
        break;
    case 1:
        if (fire)
            setTools({"ToolChoose", "ToolList"}, on);
        break;
    case 2:
        if (fire)
            setTools({"ToolCreate"}, on);
        break;
    case 3:
        for (const TToolDef& t : kTools)
            setTools({t.Name}, on);
        break;
    case 4:
        setTools({"ToolTrash", "ToolView", "ToolWayOpen", "ToolWayClose"}, on);
        break;
    default:
        break;
    }
}

void ResetRouteView() {
    RouteBranchList.clear();
    ExcludedBranches.clear();
    RouteBranches.clear();
    RouteMode = 0;
    ActiveRouteWindow = 0;
    RouteBranchPickPending = false;
    RouteToolMode = 0;
    // The exclusion tool means nothing without a route window.
    if (SchemeEditor().ToolMode == stRoutePick)
        SetToolMode(stSelect);
    RouteShown = 0;
    giveBackViewBeforeRoutes();
    redraw();
}

void CloseRouteView(int mode) {
    EnableRouteTools(3, mode, false);
    ResetRouteView();
}

void OpenMinersRoutesForBranch(int figureIndex) {
    if (RouteMode == 2 && !CloseRescuerRoutes(false))
        return;
    // The window open replaces itself: routes not yet stored are asked
    // about, not dropped.
    if (RouteMode == 1 && FormPeople && !CloseMinersRoutes(true))
        return;
    int position = -1;
    if (!routesMayOpen(figureIndex, minersTable(), position))
        return;
    const bool fire = AnalysisViewMode == 3;
    takeViewBeforeRoutes();
    RouteMode = 1;
    rememberWindow(fire, RouteHeading(fire, LastFireBranch, LastFireBranchName,
                                      fire ? FirePlaPosition : position));
    OpenMinersRoutes(g_windowHeading);
    EnableRouteTools(3, AnalysisViewMode, false);
    if (fire) {
        setTools({"ToolChoose", "ToolList", "ToolTrash", "ToolWayOpen", "ToolWayClose"}, true);
        LoadMinersRoutes(FirePlaPosition, minersTable());
    } else {
        LoadMinersRoutes(position, minersTable());
        setTools({"ToolChoose", "ToolEdit", "ToolCreate", "ToolList", "ToolSave", "ToolTrash"},
                 false);
        setTools({"ToolView", "ToolWayOpen", "ToolWayClose"}, true);
    }
    tellRoutesThroughMissingBranches(minersTable(), fire ? FirePlaPosition : position,
                                     kRouteMColCount - 1);
    if (FormPeople)
        FormPeople->WorkOutRouteFigures();
}

void OpenRescuerRoutesForBranch(int figureIndex) {
    if (RouteMode == 1 && !CloseMinersRoutes(false))
        return;
    int position = -1;
    if (!routesMayOpen(figureIndex, rescuersTable(), position))
        return;
    const bool fire = AnalysisViewMode == 3;
    takeViewBeforeRoutes();
    RouteMode = 2;
    WaySaverSettings = SchemeRegistry;
    rememberWindow(fire, RouteHeading(fire, LastFireBranch, LastFireBranchName,
                                      fire ? FirePlaPosition : position));
    OpenRescuerRoutes(g_windowHeading, fire ? FirePlaPosition : position, rescuersTable(), true);
    EnableRouteTools(4, AnalysisViewMode, true);
    tellRoutesThroughMissingBranches(rescuersTable(), fire ? FirePlaPosition : position,
                                     kRouteSColCount - 1);
    if (FormSaver)
        FormSaver->WorkOutRouteFigures();
}

void ExcludeRouteBranch(int32_t number) {
    if (number <= 0 || RouteMode == 0)
        return;
    AddExcludedBranch(number);
    buildRoute();
}

void TakeClickedRouteBranch() {
    const TGCollFigure* d = doc();
    // Only the selection tool picks: a branch drawn while a pick waits is
    // no pick.
    if (!RouteBranchPickPending || !d || d->SelectedNode >= 0 ||
        SchemeEditor().ToolMode != stSelect)
        return;
    if (const TGBranch* b = d->BranchAt(d->Selected))
        DeliverPickedRouteBranch(b->Number);
}

bool DeliverPickedRouteBranch(int32_t number) {
    if (!RouteBranchPickPending || number <= 0)
        return false;
    const int row = FindBranchRow(number);
    // A branch the data do not hold has no place in the route's graph: the
    // pick is refused by name, and the next pick is still awaited.
    if (row < 0) {
        ShowMessageText(PickedBranchProblem(number));
        return false;
    }
    RouteBranchPickPending = false;
    const QString name = NetworkTables().TablData.Cells(dcName, row);
    if (RouteMode == 1 && FormPeople)
        FormPeople->PutPickedBranch(number, name);
    else if (RouteMode == 2 && FormSaver)
        FormSaver->PutPickedBranch(number, name);
    else
        return false;
    return true;
}
