#include "ZorvanGoaf.h"

#include "AUtils.h"
#include "CadCommand.h"

#include "AEventObj.h"
#include "ASystem.h"
#include "AUIConstants.h"
#include "AUIWaitCursor.h"
#include "CadApp.h"
#include "CadData.h"
#include "CadLog.h"
#include "CadMainWin.h"
#include "GCollFigure.h"
#include "GScene.h"
#include "NetworkTables.h"
#include "VentGoaf.h"
#include "VentGoafTemp.h"
#include "VentInput.h"
#include "VentRun.h"
#include "ZorvanApp.h"
#include "fData.h"
#include "fDrawWin.h"

#include <QLabel>
#include <QMenu>

std::function<void(int tool)> SelectSchemeTool;

namespace {

TGCollFigure* doc() {
    return Scene ? Scene->Document.get() : nullptr;
}

void showMethane(double methane) {
    ShowGoafMethaneText(GoafMethaneText(methane));
}

void runGoaf(int mode) {
    double methane = 0;
    {
        TUIWaitCursor wait;
        ClearLog();
        // A refused build leaves nothing to distribute: its message and the
        // goaf page tell the user what to mend.
        if (!BuildGoaf(mode, {}, {}, methane))
            return;
        // Only the full calculation gives the cells their methane; the
        // leakage and temperature pass leaves the figure of the last one.
        if (mode == gmFull)
            showMethane(methane);
        ShowResultsOnScheme();
        TRunEnvironment env = SchemeRunEnvironment();
        QStringList pressure;
        env.PressureLines = &pressure;
        CalcNormalDistribution(env);
        if (RVForm) {
            RVForm->ShowPressureText(pressure);
            RVForm->ShowInputCounts();
        }
        CalcGoafTemperatures(NetworkTables().TablData);
    }
    RefreshSchemeAll();
}

} // namespace

QString GoafMethaneText(double methane) {
    return QStringLiteral("Выделение метана из ВП ") + FloatToStrWidth(methane, 6, 4) +
           QStringLiteral("м3/мин.");
}

bool BuildGoaf(int mode, TGPoint start, TGPoint end, double& methane) {
    // The status line keeps the methane of the goaf that stands until
    // another one is made: a refused attempt makes none.
    methane = 0;
    TNetworkTables& t = NetworkTables();
    // The tables are read into the arrays for the goaf's parameters and
    // nodes only: the arrays go back to the run shown.
    const TSolverArraysKept arrays;
    int32_t arcs = 0;
    ReadSolverTablesAndGoafParams(t.TablData, t.TablDavl, t.TablVen, t.TablVP, imNatural,
                                  SchemeLogCallback, arcs);
    if (!BuildGoafGrid(mode, start.X, start.Y, end.X, end.Y, CurrentLayer(), doc(), t.TablData,
                       t.TablVP, methane)) {
        if (DrawWin)
            DrawWin->ShowDataPage(rvpGoaf);
        return false;
    }
    if (mode == gmDraw && doc())
        PlaceGoafNodes(*doc(), GoafParameters.FirstNode, t.TablDavl);
    return true;
}

int GoafRectangleDrawn(TGPoint start, TGPoint end) {
    double methane = 0;
    bool built = false;
    {
        TUIWaitCursor wait;
        built = BuildGoaf(gmDraw, start, end, methane);
    }
    // The lattice drawn is a change of the data; the figure shown after it
    // is of the data with the lattice.
    if (built) {
        SchemeModified = true;
        // New rows: the comparison of the scheme with the data runs again.
        SchemeChecked = false;
    }
    // A lattice just drawn has no methane yet: no figure stands beside it,
    // neither a 0 nor that of a goaf drawn before.
    if (built)
        ShowGoafMethaneText(QString());
    ShowResultsOnSchemeSafe();
    EventRun(CompileExtDataEvent, 0);
    RefreshSchemeAll();
    return 0;
}

void GoafCreateCommand() {
    if (ShowMsgBoxSafe(QStringLiteral("Укажите границы выработанного пространста. Продолжить?"),
                       QString(), MB::YESNO | MB::ICONQUESTION) != ID::YES)
        return;
    if (SelectSchemeTool)
        SelectSchemeTool(kGoafTool);
    if (DrawWin && DrawWin->PaintBox1)
        DrawWin->PaintBox1->setCursor(Qt::CrossCursor);
}

void RunGoafCalculation() {
    runGoaf(gmFull);
}

void RunGoafLeakageAndTemperature() {
    runGoaf(gmCells);
}

void InstallGoafMenu(QMenu* tasks) {
    if (!tasks)
        return;
    QMenu* goaf = tasks->addMenu(QStringLiteral("Выработанное пространство"));
    goaf->setObjectName(QStringLiteral("Zad_VPMenu"));
    goaf->menuAction()->setObjectName(QStringLiteral("Zad_VP"));
    auto add = [goaf](const char* name, const QString& caption, std::function<void()> action) {
        QAction* a = goaf->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        if (action)
            ConnectCommand(a, a, action);
        return a;
    };
    add("Zad_VP_Create", QStringLiteral("Создать"), GoafCreateCommand);
    add("Zad_VP_Rrl", QStringLiteral("Полный расчет"), [] {
        SetResultView(0);
        RunGoafCalculation();
    });
    QAction* leakage = add("Zad_VP_UTT", QStringLiteral("Расчет утечек и температуы"), [] {
        SetResultView(0);
        RunGoafLeakageAndTemperature();
    });
    leakage->setVisible(false);
    leakage->setEnabled(false);
    QAction* remove = add("Zad_VP_Delete", QStringLiteral("Удалить"), nullptr);
    remove->setVisible(false);
    remove->setEnabled(false);
}
