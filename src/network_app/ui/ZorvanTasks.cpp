#include "ZorvanTasks.h"

#include "AUIWaitCursor.h"
#include "ASystem.h"
#include "AUIConstants.h"
#include "AUIGrid.h"
#include "CadLog.h"
#include "GCollFigure.h"
#include "GScene.h"
#include "NetworkTables.h"
#include "SchemeConsistency.h"
#include "VentNaturalDraft.h"
#include "VentRun.h"
#include "ZorvanApp.h"
#include "fData.h"
#include "fDrawWin.h"
#include "fVentTeplD.h"

#include <QApplication>
#include <QFileDialog>

std::function<QString()> AskNaturalDraftFileName;

namespace {

TGCollFigure* doc() {
    return Scene ? Scene->Document.get() : nullptr;
}

QVector<TDrawingNodeInfo> drawingNodes() {
    if (TGCollFigure* d = doc())
        return DrawingNodesOf(d->GetNodes());
    return {};
}

QString askReportName() {
    if (AskNaturalDraftFileName)
        return AskNaturalDraftFileName();
    return QFileDialog::getSaveFileName(DrawWin, QStringLiteral("Сохранить как"), QString(),
                                        QStringLiteral("Текстовые файлы (*.txt);;Все файлы (*)"));
}

// The branch's row shown on the network page of the data window.
void showBranchRow(int32_t number) {
    SelectBranchRow(number);
    if (RVForm) {
        RVForm->SetActivePage(rvpNetwork);
        if (DrawWin)
            DrawWin->ShowDataWindow();
    }
}

} // namespace

int RunNaturalDraftCalculation() {
    const TNaturalDraftHeader header{OutsideTemperature, MineTemperature, OutsidePressure,
                                     MinePressure};
    TNaturalDraftHooks hooks;
    hooks.Log = SchemeLogCallback;
    hooks.MouthMessage = [](const QString& text) {
        ShowMsgBoxSafe(text, QString(), MB::OK | MB::ICONINFORMATION);
    };
    hooks.ShowNodeRow = [](int32_t number) { ShowNodeRow(number); };
    hooks.ShowBranchRow = showBranchRow;
    bool ok = false;
    {
        TUIWaitCursor wait;
        ok = NaturalDraftCheck(NetworkTables(), drawingNodes(), header, hooks);
    }
    // A refused check has no result to report: its reasons were shown.
    if (ok) {
        const QString name = askReportName();
        if (!name.isEmpty()) {
            QString error;
            const QStringList lines =
                NaturalDraftReportLines(NetworkTables().TablData, SchemeName, SchemeVariant, header);
            if (!WriteNaturalDraftReport(name, lines, error))
                ShowMessageText(error);
        }
    }
    ShowResultsOnScheme();
    RedrawAndRefresh();
    return 0;
}

void RunThermalDepressionOfBranch() {
    if (SelectedBranchNumber > 0)
        SelectBranchRow(SelectedBranchNumber);
    TAStringGrid& branches = NetworkTables().TablData;
    const int row = branches.Row();
    if (row < branches.FixedRows() || CellInt(branches, dcNumber, row) <= 0) {
        ShowMessageText(QStringLiteral("Укажите ветвь"));
        return;
    }
    RunNormalAirDistributionCommand();
    // The run may move the grid's current row; the dialog is for the branch
    // the user chose.
    if (row < branches.RowCount())
        branches.SetRow(row);
    const QFont font = RVForm && RVForm->TablData ? RVForm->TablData->font() : QApplication::font();
    ThermalDepressionDialog(branches, CalcSettings.UnitsFactor, font, DrawWin);
    ShowResultsOnScheme();
    RefreshPropertyGrid();
    RedrawScheme();
}
