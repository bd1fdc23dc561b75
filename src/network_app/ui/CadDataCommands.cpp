#include "CadDataCommands.h"

#include "ASystem.h"
#include "AUIConstants.h"
#include "AUIGrid.h"
#include "AUIWaitCursor.h"
#include "CadData.h"
#include "CadLog.h"
#include "CadMainWin.h"
#include "GCollFigure.h"
#include "GScene.h"
#include "NetworkTables.h"
#include "Rv_bvu.h"
#include "SchemeDataCommands.h"
#include "VentDeviceLibrary.h"
#include "VentGas.h"
#include "VentRun.h"
#include "ZorvanApp.h"
#include "fData.h"
#include "fDrawWin.h"

#include <QApplication>

namespace {

TGCollFigure* doc() {
    return Scene ? Scene->Document.get() : nullptr;
}

bool askOkCancel(const QString& text, int icon) {
    return ShowMsgBox(text, GetTitle(), MB::OKCANCEL | icon) == ID::OK;
}

bool askYesNo(const QString& text, int icon) {
    return ShowMsgBox(text, GetTitle(), MB::YESNO | icon) == ID::YES;
}

QFont branchTableFont() {
    return RVForm && RVForm->TablData ? RVForm->TablData->font() : QApplication::font();
}

QString deviceLibraryFile() {
    return GetDataDir() + kVentDeviceLibraryFile;
}

void runRegulated(uint8_t mode) {
    TRunEnvironment env = SchemeRunEnvironment();
    {
        TUIWaitCursor wait;
        RunRegulatedDistribution(env, mode);
    }
    if (RVForm)
        RVForm->ShowInputCounts();
}

} // namespace

void GenerateDataCommand() {
    TGCollFigure* d = doc();
    if (!d)
        return;
    if (d->Count() == 0) {
        ShowMsgBox(QStringLiteral("Документ пуст!!!"), GetTitle(), MB::OK | MB::ICONWARNING);
        return;
    }
    const TGenerateResult r =
        GenerateDataFromScheme(*d, NetworkTables(), SurfaceNodeText, [](const QString& q) {
            return askYesNo(q, MB::ICONWARNING);
        });
    if (r != TGenerateResult::Done)
        return;
    ShowResultsOnScheme();
    RedrawAndRefresh();
    SchemeModified = true;
    DataGridModified = true;
}

void RemoveDeadEndsCommand() {
    TGCollFigure* d = doc();
    if (!d)
        return;
    if (!askOkCancel(QStringLiteral("Осторожно. Проверьте узлы поверхности. Будут удалены ветви с "
                                    "висячими узлами (не узлы поверхности)."),
                     MB::ICONQUESTION))
        return;
    if (RemoveDeadEnds(*d, NetworkTables()) > 0) {
        SchemeModified = true;
        DataGridModified = true;
    }
    RedrawScheme();
}

void DeleteNegativeBranchesCommand() {
    TGCollFigure* d = doc();
    if (!d)
        return;
    {
        TUIWaitCursor wait;
        if (DeleteNegativeBranches(*d, NetworkTables()) > 0) {
            SchemeModified = true;
            DataGridModified = true;
            TablesModified = true;
        }
    }
    ShowResultsOnScheme();
    RunNormalAirDistributionCommand();
    RedrawScheme();
}

void RunCalculator() {
    if (!StartDesktopCalculator())
        ShowMsgBox(NoDesktopCalculatorMessage(), GetTitle(), MB::OK | MB::ICONINFORMATION);
}

void OpenVentDeviceLibrary() {
    ShowVentDeviceLibrary(deviceLibraryFile(), SchemeRegistry, branchTableFont());
}

bool PickVentDeviceForRow(QString& resistance, QString& coefficient) {
    return PickVentDevice(deviceLibraryFile(), SchemeRegistry, branchTableFont(), resistance,
                          coefficient);
}

void ColourArrowsCommand() {
    TGCollFigure* d = doc();
    if (!d)
        return;
    // Only the colouring's own spread runs here: no new distribution, so
    // the hourglass covers the spread and the colours.
    TUIWaitCursor wait;
    const bool coloured = ColourFreshAndOutgoingArrows(
        *d, NetworkTables(), [](const QString& q) {
            if (q.startsWith(QStringLiteral("Цвета")))
                return askOkCancel(q, MB::ICONINFORMATION);
            return askYesNo(q, MB::ICONINFORMATION);
        });
    if (!coloured)
        return;
    ShowResultsOnScheme();
    RefreshPropertyGrid();
    RedrawScheme();
}

void ShowSetResistanceBranches() {
    TGCollFigure* d = doc();
    if (!d)
        return;
    MarkSetResistanceBranches(*d, NetworkTables());
    SetResultView(4);
    RedrawScheme();
}

// The header above the scheme names the distribution it now shows (a run
// refused by the scheme check leaves the old one standing).
void RunOptimalDistribution() {
    runRegulated(1);
    if (SchemeChecked)
        SetStatusText(QColor(Qt::black), QStringLiteral("Опт.распределение"));
}

void RunIdealDistribution() {
    runRegulated(2);
    if (SchemeChecked)
        SetStatusText(QColor(Qt::black), QStringLiteral("Идеальн.распределение"));
}

void InstallDataCommandHooks(TRVForm& form) {
    form.Hooks.RunCalculator = [] { RunCalculator(); };
    form.Hooks.PickVentDevice = [](QString& resistance, QString& coefficient) {
        return PickVentDeviceForRow(resistance, coefficient);
    };
}
