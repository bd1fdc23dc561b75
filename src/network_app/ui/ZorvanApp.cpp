#include "ZorvanApp.h"
#include "CadRoutes.h"
#include "GBranch.h"

#include "AModule.h"
#include "ASystem.h"
#include "AUIControls.h"
#include "AUIShell.h"
#include "AUIWaitCursor.h"
#include "CadApp.h"
#include "CadFans.h"
#include "CadLog.h"
#include "CadMainWin.h"
#include "CadReports.h"
#include "GScene.h"
#include "NetworkArrays.h"
#include "SchemeConsistency.h"
#include "VentRun.h"
#include "fData.h"
#include "fDrawWin.h"

#include <QAction>
#include <QMenu>

int32_t SelectedBranchNumber = 0;
int32_t SelectedNodeNumber = 0;
QString SelectedBranchName;
int32_t SelectedBranchPlaPosition = 0;

namespace {

bool g_started = false;     // the network module started
bool g_initialised = false; // ZorvanApp_Init ran
AModule02_Type g_record{};

TGCollFigure* doc() {
    return Scene ? Scene->Document.get() : nullptr;
}

TZorvanAppProcs makeProcs() {
    TZorvanAppProcs p{};
    p.OpenFile = ZorvanApp_OpenFile;
    p.RunAirDistribution = ZorvanApp_RunAirDistributionEntry;
    p.GetNetworkTableText = ZorvanApp_GetNetworkTableText;
    p.Init = ZorvanApp_Init;
    p.Done = ZorvanApp_Done;
    return p;
}

const TZorvanAppProcs kProcs = makeProcs();

int32_t recordInit() {
    return NetworkModuleBoot();
}

void recordDone() {
    NetworkModuleDone();
}

// The scheme window's menus take their weights, so that modules and plug-ins
// can place their own items among them.
void registerMenus() {
    if (!DrawWin)
        return;
    QObject* root = UIMainMenuRoot();
    if (!root)
        return;
    static const std::pair<const char*, int> kTop[] = {
        {"miFile", 100},  {"miView", 200},      {"miRun", 300},         {"miWays", 400},
        {"miTools", 500}, {"miBookmarks", 600}, {"miDirectories", 700}, {"miHelp", 10000}};
    for (const auto& [name, weight] : kTop)
        if (QAction* a = DrawWin->Item(QString::fromLatin1(name)))
            UI_RegisterMenuItem(UIHandle(root), UIHandle(a), weight);
    QAction* tools = DrawWin->Item(QStringLiteral("miTools"));
    if (!tools)
        return;
    static const std::pair<const char*, int> kTools[] = {
        {"miRotateBr", 19},       {"MResteNBr", 20},       {"MResetNENd", 30},
        {"MResetBranch", 40},     {"MResetBranchAll", 50}, {"MCutBranch", 60},
        {"MMergeBranch", 70},     {"miToolsDelimer1", 80}, {"NBrnSearch", 90},
        {"NNodeSearch", 100},     {"NPlaSearch", 110},     {"miToolsDelimer2", 120},
        {"MGenDan", 130},         {"miEQ", 140},           {"Serv_UdTupik", 150},
        {"miToolsDelimer3", 160}, {"ChangeScale", 170},    {"miVentOZ", 175},
        {"OptionsMenuItem", 200}};
    for (const auto& [name, weight] : kTools)
        if (QAction* a = DrawWin->Item(QString::fromLatin1(name)))
            UI_RegisterMenuItem(UIHandle(tools), UIHandle(a), weight);
    AWideStr sepName = QStringToAWide(QStringLiteral("miToolsDelimer1"));
    AWideStr sepCaption = QStringToAWide(QStringLiteral("-"));
    UI_AddSubMenuItem2(UIHandle(tools), sepName, sepCaption, nullptr, 0, 18);
    AWideStr_Free(sepName);
    AWideStr_Free(sepCaption);
    UI_AddDefaultMenus();
    // "Выход" closes the scheme window like its close box, so the question
    // about unsaved data is asked.
    if (QAction* exit = DrawWin->findChild<QAction*>(QStringLiteral("miExit"))) {
        QObject::disconnect(exit, &QAction::triggered, exit, nullptr);
        QObject::connect(exit, &QAction::triggered, DrawWin, [] {
            if (DrawWin)
                DrawWin->close();
        });
    }
}

} // namespace

TZorvanAppProcs ZorvanAppHolder = kProcs;

const TZorvanAppProcs* ZorvanApp_Procs() {
    return &kProcs;
}

void SetZorvanAppProcs(const TZorvanAppProcs* procs) {
    ZorvanAppHolder = procs ? *procs : TZorvanAppProcs{};
}

int ZorvanApp_Boot() {
    if (ModuleRegistry_Find(QStringLiteral("ZorvanApp")) >= 0)
        return -1;
    SetZorvanAppProcs(&kProcs);
    AWideStr_Free(g_record.Name);
    g_record = AModule02_Type{};
    g_record.Version = kZorvanAppVersion;
    g_record.Init = recordInit;
    g_record.Done = recordDone;
    g_record.Name = QStringToAWide(QStringLiteral("ZorvanApp"));
    g_record.Procs = const_cast<TZorvanAppProcs*>(&kProcs);
    return System_RegisterModule(&g_record);
}

int ZorvanApp_InitStep() {
    return ZorvanApp_Init();
}

void ZorvanApp_DoneStep() {
    ZorvanApp_Done();
}

bool ZorvanAppInitialised() {
    return g_initialised;
}

extern "C" {

int32_t ZorvanApp_Init(void) {
    if (g_initialised)
        return 0;
    if (!BindCadAppProcs())
        return -2;
    if (ModuleRegistry_Find(QStringLiteral("UIWorkbench")) < 0)
        return -3;
    if (NetworkModuleBootSafe() < 0)
        return -1;
    g_initialised = true;
    return 0;
}

int32_t ZorvanApp_Done(void) {
    NetworkModuleDoneSafe();
    ModuleRegistry_Remove(QStringLiteral("ZorvanApp"));
    g_initialised = false;
    return 0;
}

int32_t ZorvanApp_OpenFile(const AWideChar* fileName) {
    try {
        if (CadAppHolder.OpenFile && CadAppHolder.OpenFile(fileName))
            return 0;
    } catch (...) {
    }
    return -1;
}

int32_t ZorvanApp_RunAirDistributionEntry(void) {
    try {
        return RunNormalAirDistributionCommand();
    } catch (...) {
        return -1;
    }
}

} // extern "C"

int NetworkModuleBoot() {
    if (g_started)
        return 0;
    if (!CadAppHolder.Init || CadAppHolder.Init() < 0)
        return -2;
    try {
        if (UIWorkbench_Init() < 0)
            return -3;
    } catch (...) {
        ShowMsgSafe(QStringLiteral("Произошла ошибка при выполнении UIWorkbench_Init"));
    }
    ResultList.clear();
    SpreadMarks.fill(0);
    ReversedBranchMarks.fill(0);
    SurfaceNodeText.clear();
    try {
        CreateWordServer();
    } catch (...) {
        ShowMsgSafe(QStringLiteral("Произошла ошибка при выполнении ZorvanReportWord_Create"));
    }
    registerMenus();
    if (TGCollFigure* d = doc())
        d->OnSelect = SchemeSelectionChanged;
    g_started = true;
    return 0;
}

int NetworkModuleBootSafe() {
    try {
        return NetworkModuleBoot();
    } catch (...) {
        return -1;
    }
}

void NetworkModuleDone() {
    FreeMainWindow();
    g_started = false;
}

int NetworkModuleDoneSafe() {
    try {
        NetworkModuleDone();
        return 0;
    } catch (...) {
        return -1;
    }
}

namespace {

// The flows the scheme's labels show: those of the mode last copied.
char g_shownFlows = 'N';

} // namespace

void ShowResultsOnScheme() {
    ShowFlowsOnScheme(CalcSettings.Mode);
}

void ShowFlowsOnScheme(char mode) {
    g_shownFlows = mode;
    if (TGCollFigure* d = doc()) {
        TNetworkTables& t = NetworkTables();
        CopyResultsToScene(*d, t.TablData, t.TablDavl, mode);
    }
    // What shows a result (the header, the fan graph's working point, the
    // route windows) follows the flows the grids now hold.
    RefreshResultTexts();
}

void RefreshResultsOnScheme() {
    ShowFlowsOnScheme(g_shownFlows);
}

int ShowResultsOnSchemeSafe() {
    try {
        ShowResultsOnScheme();
        return 0;
    } catch (...) {
        return -1;
    }
}

TRunEnvironment SchemeRunEnvironment() {
    TRunEnvironment env;
    env.Document = doc();
    env.Log = SchemeLogCallback;
    env.ClearLog = ClearLog;
    env.SetStatus = SetStatusText;
    // The branch the user chose before the run: the data's current row,
    // which a choice on the scheme moves too. A log line of the run shows
    // its branch's row but chooses nothing.
    const TAStringGrid& data = NetworkTables().TablData;
    int32_t chosen = data.Row() >= data.FixedRows() ? CellInt(data, dcNumber, data.Row()) : 0;
    if (chosen <= 0)
        chosen = SelectedBranchNumber;
    env.ShowResults = [chosen] {
        // The branch chosen becomes the scheme's selection, so that the next
        // task has its branch.
        if (chosen > 0 && FindBranchRow(chosen) >= 0)
            SelectBranchRow(chosen);
        if (RVForm)
            RVForm->SelectDataRowBranch();
        ShowResultsOnScheme();
        RefreshPropertyGrid();
        TGCollFigure* d = doc();
        // The marks of an earlier analysis (reversed branches, the fire's
        // spread) do not stand on this run's flows.
        if (d) {
            d->MarkBranches(nullptr, 0, {});
            d->HideMarks();
        }
        if (d && DrawWin && DrawWin->Checked(QStringLiteral("miOtrVetvi")))
            d->MarkNegativeFlowBranches([](int32_t number) {
                const int row = FindBranchRow(number);
                return row >= 0 && CellFloat(NetworkTables().TablData, dcFlowNormal, row) < 0;
            });
        RouteWindowsFollowAnalysis();
        RedrawScheme();
    };
    return env;
}

int RunNormalAirDistributionCommand() {
    TRunEnvironment env = SchemeRunEnvironment();
    QStringList pressure;
    env.PressureLines = &pressure;
    {
        TUIWaitCursor wait;
        ZorvanApp_RunAirDistribution(env);
    }
    if (RVForm) {
        RVForm->ShowPressureText(pressure);
        RVForm->ShowInputCounts();
    }
    SetResultView(0);
    return 0;
}

void SchemeSelectionChanged(TGCollFigure* d, int32_t index) {
    if (!DrawWin)
        return;
    try {
        // The row of the figure now selected, not of the one shown before;
        // a node's row follows when the property grid shows the node.
        if (const TGBranch* b = d ? d->BranchAt(index) : nullptr; b && b->Number > 0) {
            DeliverPickedRouteBranch(b->Number);
            SelectBranchRow(b->Number);
        }
        SelectedBranchNumber = 0;
        SelectedNodeNumber = 0;
    } catch (...) {
    }
}
