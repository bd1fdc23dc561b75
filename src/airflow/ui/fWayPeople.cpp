/*
 * Runs the window of miners' escape routes, a grid whose rows go in pairs (1 and 2, 3 and 4): the
 * odd row holds the route from the start node of a branch, the even row the one from its end node.
 * OpenMinersRoutes creates the window, installs the hooks in MinersRouteWindow and loads the
 * sizes; loading, building and viewing work only after it. CalcMinersRoutes prepares a pair and
 * calls FindRoute twice, and the results come back through WriteMinersRouteResult into the grid's
 * current row. The branch heights are taken over from the input table at each activation, because
 * the search shares them through the global Height.
 */
#include "fWayPeople.h"

#include "AFormGeometryWidget.h"
#include "AIniSettings.h"
#include "ASystem.h"
#include "ASystem0.h"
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
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QVBoxLayout>

// The single window, null before opening and after closing. As a QPointer it also turns null if
// the owner window deletes the form.
QPointer<TFormPeople> FormPeople;
QString WayPeopleIniPath;

namespace {

const QString kSection = QStringLiteral("WayPeople");
// The order must match the captions and the sample texts given in the constructor.
constexpr int kStartCol = 0, kNodeCol = 1, kKindCol = 2, kTargetCol = 3, kLengthCol = 4,
              kTimeCol = 5, kRouteCol = 6;

int routeMode() {
    return AnalysisViewMode;
}
bool fireMode() {
    return AnalysisViewMode == 3;
}
// The scheme window may not have set this hook, so a form without a scheme skips the call. The
// current view mode goes along with each change.
void enable(int group, bool on) {
    if (RouteSchemeLink.EnableRouteTools)
        RouteSchemeLink.EnableRouteTools(group, routeMode(), on);
}

// The target kind of a cell: 1 surface node, 2 picked branch, 0 fresh air;
// -1 for none of them.
int targetKind(const QString& text) {
    // The position in TargetKinds decides the code, so the list and this chain must change
    // together. The comparison is exact: "свежая струя" is index 2 and gives rsFreshAir, while an
    // unknown text gives index -1 and falls through to -1.
    const int i = int(TFormPeople::TargetKinds().indexOf(text));
    return i == 0 ? rsSurfaceNode : i == 1 ? rsMinersToBranch : i == 2 ? rsFreshAir : -1;
}

bool namesBranch(int32_t number) {
    // A position of 0 or less means the number is not in the calculation. The first test keeps an
    // empty or unreadable cell, number 0, out of the lookup.
    return number > 0 && BranchPositionOfNumber(number) > 0;
}

// The hooks stay installed after the window has closed, so each lambda looks at FormPeople when it
// is called and does not capture a form.
void installWindowHooks() {
    MinersRouteWindow.WriteMinersRouteResult = WriteMinersRouteResult;
    MinersRouteWindow.SetCurrentRouteText = [](const QString& text) {
        if (FormPeople)
            FormPeople->SetCurrentRouteText(text);
    };
    MinersRouteWindow.CurrentRouteText = [] {
        return FormPeople ? FormPeople->CurrentRouteText() : QString();
    };
    MinersRouteWindow.CalcRoutes = CalcMinersRoutes;
}

} // namespace

QString WayPeopleSettingsFile() {
    // A path set from outside wins, and OpenMinersRoutes then ignores the old file too.
    if (!WayPeopleIniPath.isEmpty())
        return WayPeopleIniPath;
    // The user's configuration folder, where the settings store lives too:
    // the program's folder may be read-only or shared by several users.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Vezodozadiz/") + ASystem0::GetProgramName2() + QStringLiteral(".ini");
}

QString OldWayPeopleSettingsFile() {
    return ASystem0::GetProgramDir() + ASystem0::GetProgramName2() + QStringLiteral(".ini");
}

const QStringList& TFormPeople::TargetKinds() {
    // Built once, on the first call, and returned by reference. These texts are also what the grid
    // stores in the "Куда" column, so changing one makes targetKind answer -1 for cells that hold
    // the earlier wording.
    static const QStringList kinds{QStringLiteral("ближайший узел поверхности"),
                                   QStringLiteral("выбранный на схеме узел"),
                                   QStringLiteral("свежая струя")};
    return kinds;
}

TFormPeople::TFormPeople(QWidget* parent)
    : TRouteForm(QStringLiteral("Маршруты вывода горнорабочих"),
                 {QStringLiteral("Откуда"), QStringLiteral("Узел"), QStringLiteral("Куда"),
                  QStringLiteral("Ветвь"), QStringLiteral("Длина"),
                  QStringLiteral("Продолжительность"), QStringLiteral("Маршрут")},
                 kRouteCol, parent) {
    setObjectName(QStringLiteral("FormPeople"));
    // One pair of rows is the least the grid shows.
    m_minRows = 2;
    // Texts the columns are wide enough for when no width is stored.
    m_sampleTexts = {QStringLiteral("1234 Конвейерный штрек 1-В"),
                     QStringLiteral("Из конечного (1234)"),
                     TargetKinds()[0],
                     QStringLiteral("1234 Конвейерный штрек 1-В"),
                     QStringLiteral("12345 м"),
                     QStringLiteral("1234 мин"),
                     QStringLiteral("1,2,3,4,5,6,7,8,9,10,11,12,13,14")};
    auto* settings = new QWidget(PageWay);
    settings->setLayout(new QVBoxLayout);
    AddWeightPage(settings);
    settings->layout()->addItem(
        new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
    PageWay->addTab(settings, QStringLiteral("Настройки"));
    // Closing only hides the form. Its deletion is left to CloseMinersRoutes and OpenMinersRoutes,
    // which clear FormPeople as well.
    setAttribute(Qt::WA_DeleteOnClose, false);
}

bool TFormPeople::event(QEvent* e) {
    // Heights may have been edited in the input table while another window was active, so they are
    // read again at each return. The base class still gets the event.
    if (e->type() == QEvent::WindowActivate)
        FormActivate();
    return TRouteForm::event(e);
}

void TFormPeople::FormActivate() {
    const TAStringGrid& g = NetworkTables().TablData;
    for (int row = kHeaderRows; row < g.RowCount(); ++row) {
        const QString text = g.Cells(dcHeight, row).trimmed();
        const int number = TextToIntDef(g.Cells(dcNumber, row).trimmed(), 0);
        // The number is used as an index into Height, so anything outside 1..kMaxBranches is
        // skipped, including the 0 that stands for a cell without a number.
        if (number < 1 || number > kMaxBranches)
            continue;
        // A height cleared is no height: never the one typed before.
        double h = 0;
        // An empty cell gives 0 silently; a text that is no number gives 0 with a line in the log.
        // For example "2,x" for branch 12 is logged and Height[12] becomes 0.
        if (!text.isEmpty() && !TryTextToFloat(text, h)) {
            h = 0;
            if (LogMessageCallback)
                LogMessageCallback(QStringLiteral("Высота выработки ветви ") +
                                       QString::number(number) + QStringLiteral(" не число: \"") +
                                       text + QStringLiteral("\", принята 0"),
                                   0x30, 0);
        }
        Height[size_t(number)] = h;
    }
    // Marks the miners' window as the active route window; the rescuers' window sets 2 here.
    ActiveRouteWindow = 1;
}

QStringList TFormPeople::ChoiceCells(int row) const {
    // The pair's second row goes where its first row chooses.
    if (row >= 2 && row % 2 == 0)
        row -= 1;
    const int kind = targetKind(m_grid.Cells(kKindCol, row));
    // The target number counts only when a branch was picked. For the other kinds it is left
    // empty, so a change in that cell does not alter the choice.
    return {QString::number(RouteCellNumber(m_grid.Cells(kStartCol, row))),
            m_grid.Cells(kKindCol, row).trimmed(),
            kind == rsMinersToBranch ? QString::number(RouteCellNumber(m_grid.Cells(kTargetCol, row)))
                                     : QString()};
}

int32_t TFormPeople::RouteStartNode(int row) const {
    // "Из начального (11)": the node the search started from.
    return RouteStartNodeOfCell(m_grid.Cells(kNodeCol, row));
}

int TFormPeople::SpeedFamily() const {
    return sfMiners;
}

void TFormPeople::AfterRouteDropped(int row) {
    // The node is the built route's; the pair's second row takes the choice
    // of its first.
    const bool second = row >= 2 && row % 2 == 0;
    // Start, kind and target are copied down again, because the even row may still show the values
    // its dropped route was built with.
    if (second)
        for (int c : {kStartCol, kKindCol, kTargetCol})
            m_grid.SetCells(c, row, m_grid.Cells(c, row - 1));
    // Only the node number goes: "Из конечного (12)" becomes "Из конечного ". The trailing space
    // stays because WriteMinersRouteResult appends the bracket directly. A cell that was empty
    // stays empty.
    if (!m_grid.Cells(kNodeCol, row).isEmpty())
        m_grid.SetCells(kNodeCol, row,
                        second ? QStringLiteral("Из конечного ") : QStringLiteral("Из начального "));
}

bool TFormPeople::ListColumn(int col, int row) const {
    // The list opens only in the odd row, where the pair's choice is made, and only in fire mode,
    // where routes can be built.
    return col == kKindCol && row >= 1 && row % 2 == 1 && fireMode();
}

void TFormPeople::UpdateBuildTool() {
    // On as soon as the row has its start: a target not yet chosen is
    // named when the route is asked for, not left to a button that does
    // nothing.
    const int row = m_grid.Row();
    enable(2, row >= 1 && !m_grid.Cells(kStartCol, row).isEmpty());
}

void TFormPeople::SelectCell(int col, int row) {
    if (col != kStartCol && col != kTargetCol) {
        enable(1, false);
        UpdateBuildTool();
    } else {
        // A branch can be picked only for the pair's first row; the second gets its cells from
        // CalcMinersRoutes.
        enable(1, row % 2 == 1);
        enable(0, !m_grid.Cells(kRouteCol, row).isEmpty());
    }
    if (ListColumn(col, row))
        ShowChoiceList(TargetKinds());
}

bool TFormPeople::ViewRoute() {
    // The end-node row without a route shows the route of its pair's first row.
    const int row = m_grid.Row();
    if (m_grid.Cells(kRouteCol, row).isEmpty() && row >= 2 &&
        !m_grid.Cells(kRouteCol, row - 1).isEmpty()) {
        // The base class would look at the current row, which has no route, so the neighbour's
        // text is parsed into RouteBranchList here. The window is then minimized to uncover the
        // scheme.
        ParseRouteText(m_grid.Cells(kRouteCol, row - 1), RouteBranchList);
        showMinimized();
        return true;
    }
    return TRouteForm::ViewRoute();
}

bool TFormPeople::ClearRow() {
    const int row = m_grid.Row(), col = m_grid.Col();
    // The header row and the two columns that do not name a branch cannot be cleared this way.
    // False tells the caller that nothing was cleared and the window stays open.
    if (row < 1 || col == kNodeCol || col == kKindCol)
        return false;
    if (!ClearCells(true))
        return false;
    showMinimized();
    return true;
}

QString TFormPeople::SaveWindowSettings() {
    const QString file = WayPeopleSettingsFile();
    // The folder may not exist yet on the first save, and the settings file cannot be created
    // without it.
    QDir().mkpath(QFileInfo(file).absolutePath());
    TIniSettings ini(file);
    return SaveRouteFormSettings(*this, &ini, kSection);
}

void TFormPeople::AfterClose() {
    if (RouteSchemeLink.ResetRouteView)
        RouteSchemeLink.ResetRouteView();
}

void OpenMinersRoutes(const QString& heading) {
    installWindowHooks();
    if (FormPeople) {
        // Reopening discards the earlier form. Its changed mark is dropped first, and the deletion
        // waits for the event loop, so code of the old form still on the stack can finish.
        FormPeople->SetChanged(false);
        FormPeople->deleteLater();
        FormPeople = nullptr;
    }
    FormPeople = new TFormPeople(RouteSchemeLink.Owner);
    {
        // Sizes kept beside the program by earlier versions are still taken
        // until the window has written its own; nothing is written there.
        QString file = WayPeopleSettingsFile();
        // The old file serves only when there is no new one and no path was set from outside.
        if (!QFileInfo::exists(file) && WayPeopleIniPath.isEmpty() &&
            QFileInfo::exists(OldWayPeopleSettingsFile()))
            file = OldWayPeopleSettingsFile();
        TIniSettings ini(file);
        LoadRouteFormSettings(*FormPeople, &ini, kSection);
    }
    PlaceBesideWindow(FormPeople, RouteSchemeLink.Owner);
    FormPeople->TextMain->setText(heading);
    FormPeople->showNormal();
    FormPeople->raise();
    FormPeople->activateWindow();
    // Activation may come later (or not at all without a window system).
    FormPeople->FormActivate();
}

void LoadMinersRoutes(int position, const TAStringGrid& table) {
    if (!FormPeople)
        return;
    // The position is set before the routes of that position are loaded from the table.
    FormPeople->SetPosition(position);
    FormPeople->LoadRoutes(position, table);
}

bool StoreMinersRoutes(TAStringGrid& table) {
    return FormPeople && FormPeople->StoreRoutes(table);
}

int CalcMinersRoutes(uint8_t activeWindow, QVector<int32_t>&) {
    if (!FormPeople)
        return 0;
    TAStringGrid& g = FormPeople->Grid();
    // A build asked for on the second row starts from the first: with row 4 current, rows 3 and 4
    // are built.
    if (g.Row() >= 2 && g.Row() % 2 == 0)
        g.SetRow(g.Row() - 1);
    const int row = g.Row();
    for (int c : {kLengthCol, kTimeCol, kRouteCol})
        g.SetCells(c, row, QString());
    const int32_t start = RouteCellNumber(g.Cells(kStartCol, row));
    const int kind = targetKind(g.Cells(kKindCol, row));
    const QString targetText = g.Cells(kTargetCol, row);
    const int32_t target = targetText.isEmpty() ? 0 : RouteCellNumber(targetText);
    // Written afresh without a number, because the result writer appends to this cell. A leftover
    // "(11)" would otherwise be followed by a second bracket.
    g.SetCells(kNodeCol, row, QStringLiteral("Из начального "));
    // A missing kind gets its own message when the start is filled in. A kind that is not in the
    // list passes here and is refused below as -1.
    if (!g.Cells(kStartCol, row).isEmpty() && g.Cells(kKindCol, row).trimmed().isEmpty()) {
        ShowMessageText(QStringLiteral("Маршрут не построен: не задано, куда выводить "
                                       "горнорабочих. Щелкните ячейку \"Куда\" и выберите цель "
                                       "маршрута из списка."));
        return 0;
    }
    // A start or a target cell that names no branch of the calculation cannot
    // be searched from.
    if (!namesBranch(start) || kind < 0 ||
        ((kind == rsMinersToBranch || !targetText.isEmpty()) && !namesBranch(target))) {
        ShowMessageText(QStringLiteral("Проверьте правильность заполнения полей"));
        return 0;
    }
    TUIWaitCursor wait;
    // A view of SpreadMarks without a copy, used by both searches, so the array must not be
    // resized before the second one ends.
    const std::span<const int32_t> smoke(SpreadMarks.data(), SpreadMarks.size());
    const TRouteResult fromStart =
        FindRoute(start, 0, kind, target, sfMiners, FormPeople->WeightKind(),
                  kAtmosphereBreathable, kWorkExploration, activeWindow, smoke, ExcludedBranches);
    FormPeople->NoteRowBuilt(row);
    FormPeople->SetRowNote(row, RouteNoteText(fromStart));
    // Keeps a free pair below. With row 3 and five rows (0 to 4), 5 <= 5 holds and the grid grows
    // to seven.
    if (g.RowCount() <= row + 2)
        g.SetRowCount(g.RowCount() + 2);
    // The second row must be current before the second search, since the result writer takes its
    // row from the grid. Otherwise the end-node route would overwrite the first one.
    g.SetCurrent(kStartCol, row + 1);
    g.SetCells(kStartCol, row + 1, g.Cells(kStartCol, row));
    g.SetCells(kNodeCol, row + 1, QStringLiteral("Из конечного "));
    g.SetCells(kKindCol, row + 1, g.Cells(kKindCol, row));
    g.SetCells(kTargetCol, row + 1, g.Cells(kTargetCol, row));
    // Emptied beforehand, so a search that finds nothing cannot pass off an earlier route as its
    // own.
    for (int c : {kLengthCol, kTimeCol, kRouteCol})
        g.SetCells(c, row + 1, QString());
    const TRouteResult fromEnd =
        FindRoute(start, 1, kind, target, sfMiners, FormPeople->WeightKind(),
                  kAtmosphereBreathable, kWorkExploration, activeWindow, smoke, ExcludedBranches);
    FormPeople->NoteRowBuilt(row + 1);
    FormPeople->SetRowNote(row + 1, RouteNoteText(fromEnd));
    const bool found = !g.Cells(kRouteCol, row + 1).isEmpty();
    if (found)
        enable(0, true);
    if (RouteSchemeLink.SetModified)
        RouteSchemeLink.SetModified();
    FormPeople->SetChanged(true);
    if (RouteSchemeLink.ViewRoute)
        RouteSchemeLink.ViewRoute();
    return found ? 1 : 0;
}

void WriteMinersRouteResult(const QVector<int32_t>& branches, int32_t startNode, double length,
                            double time) {
    if (!FormPeople)
        return;
    FormPeople->WriteRouteResult(branches, length, time);
    TAStringGrid& g = FormPeople->Grid();
    const int row = g.Row();
    // Appends the node to the prefix set before the search: "Из начального " and 11 give "Из
    // начального (11)", the form RouteStartNode reads back.
    g.SetCells(kNodeCol, row,
               g.Cells(kNodeCol, row) + QLatin1Char('(') + QString::number(startNode) +
                   QLatin1Char(')'));
}

void ShowMinersRoute() {
    if (FormPeople)
        FormPeople->ShowRoute();
}

bool ViewMinersRoute() {
    return FormPeople && FormPeople->ViewRoute();
}

void EditMinersRoute() {
    if (FormPeople)
        FormPeople->EditRoute();
}

void PickMinersRouteBranch() {
    if (FormPeople)
        FormPeople->PickBranchFromList();
}

bool ClearMinersRouteRow() {
    return FormPeople && FormPeople->ClearRow();
}

void RestoreMinersRoutes() {
    if (!FormPeople)
        return;
    // Brings the window back after it was minimized for picking or viewing on the scheme, and
    // reads the heights again even if no activation event arrives.
    FormPeople->showNormal();
    FormPeople->raise();
    FormPeople->activateWindow();
    FormPeople->FormActivate();
}

// True means that no window is left. A refused question or a close handling that returns false
// keeps the form and its routes.
bool CloseMinersRoutes(bool force) {
    if (!FormPeople)
        return true;
    if (!force &&
        ShowMsgBoxSafe(
            QStringLiteral("Форма маршруты горнорабочих активна и будет закрыта. Закрыть?"),
            FormPeople->windowTitle(), MB::YESNO | MB::ICONWARNING) != ID::YES)
        return false;
    // The forced close runs the close handling too: the routes are not lost
    // without a word, and the route mode does not outlive the window.
    if (!FormPeople->CloseHandling())
        return false;
    // The pointer is cleared before the deletion, so a hook called while the form is being
    // destroyed finds no window.
    TFormPeople* form = FormPeople;
    FormPeople = nullptr;
    delete form;
    return true;
}
