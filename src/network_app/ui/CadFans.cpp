#include "CadFans.h"

#include "AGridUtils.h"
#include "CadMainWin.h"
#include "NetworkTables.h"
#include "VentRun.h"
#include "ZorvanApp.h"
#include "ZorvanTasks.h"
#include "fData.h"
#include "fVentBkVent.h"
#include "fVentGrafic.h"

#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

// The working points of the fan grid are the flows of the last run: once
// the data changed since, the graph draws them as earlier.
bool workingPointEarlier() {
    return ResultState(krFlows) == TResultState::Earlier;
}

} // namespace

void ShowSelectedFanGraph() {
    // The branch selected on the scheme, also when its number has no row
    // for the property sheet to show.
    const int32_t branch = SelectedBranchForTask();
    if (branch <= 0)
        return;
    // A branch picked on the scheme that the data do not hold has no fan
    // row to show: said by its number.
    if (const QString why = PickedBranchProblem(branch); !why.isEmpty()) {
        ShowMessageText(why);
        return;
    }
    const TNetworkTables& t = NetworkTables();
    const TAStringGrid& data = t.TablData;
    // A fan's branch is one typed "В" or one that has its fan row whatever
    // its type says now: a stopped fan or a fan marked for a fire still has
    // its fan.
    const int fanRow = FindGridRowByInt(t.TablVen, vcNumber, branch);
    bool fan = fanRow >= 0;
    for (int r = data.FixedRows(); r < data.RowCount() && !fan; ++r)
        fan = CellInt(data, dcNumber, r) == branch && BranchTypeCodeOfRow(data, r) == kTypeFan;
    if (!fan)
        return;
    ShowFanCurveForRow(t.TablVen, fanRow, SchemeRegistry, CalcSettings.UnitsFactor,
                       workingPointEarlier());
}

void BrowseFanLibraryCommand() {
    BrowseFanLibrary(SchemeRegistry);
}

void InstallFanHooks(TRVForm& form) {
    form.Hooks.PickFan = [](QStringList& texts) {
        TPumpRecStr rec;
        if (!PickFanRecStr(SchemeRegistry, rec))
            return false;
        texts = QStringList(rec.Fields.begin(), rec.Fields.begin() + 5);
        return true;
    };
    form.Hooks.ShowFanGraph = [](const TAStringGrid& fans, int row) {
        ShowFanCurveForRow(fans, row, SchemeRegistry, CalcSettings.UnitsFactor,
                           workingPointEarlier());
    };
    // The graph of a fan of the grid follows every change of the grid: a
    // fan picked, a coefficient typed, a run's working point, a row deleted.
    TAStringGrid& fans = NetworkTables().TablVen;
    QObject::connect(&fans, &QAbstractItemModel::dataChanged, &form, [] { RefreshFanGraph(); });
    QObject::connect(&fans, &QAbstractItemModel::rowsRemoved, &form, [] { RefreshFanGraph(); });
    QObject::connect(&fans, &QAbstractItemModel::modelReset, &form, [] { RefreshFanGraph(); });
}

void RefreshFanGraph() {
    RefreshFanCurveOfGrid(NetworkTables().TablVen, CalcSettings.UnitsFactor, workingPointEarlier());
}

QIcon FanGraphIcon() {
    QPixmap pm(24, 24);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 2));
    p.drawLine(4, 3, 4, 20);
    p.drawLine(4, 20, 22, 20);
    QPainterPath curve(QPointF(5, 7));
    curve.cubicTo(QPointF(12, 5), QPointF(17, 9), QPointF(20, 19));
    p.setPen(QPen(Qt::red, 2));
    p.drawPath(curve);
    p.setPen(QPen(Qt::darkGreen, 1));
    p.setBrush(Qt::green);
    p.drawEllipse(QPointF(15, 9.5), 2.5, 2.5);
    return QIcon(pm);
}
