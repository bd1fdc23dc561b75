#include "VentFire.h"

#include "AUtils.h"
#include "VentInput.h"

#include <QVector>

#include <limits>
#include <queue>
#include <utility>

namespace {

void Report(const TLogMessageProc& log, const QString& text) {
    // An error line that the log also shows in a message box.
    if (log)
        log(text, 0x1000000 | kLogErrorFlag, 0);
}

} // namespace

bool SetupFireBranch(TAStringGrid& g, int fireIndex, const TLogMessageProc& log,
                     std::array<int32_t, kMaxBranches + 1>& marks) {
    marks.fill(0);
    QVector<int> rowOf(BranchCount + 1, -1);
    int fires = 0, fire = -1;
    for (int row = g.FixedRows(); row < g.RowCount(); ++row) {
        int n = 0;
        if (!TryTextToInt(g.Cells(dcNumber, row).trimmed(), n) || n <= 0)
            continue;
        const int p = BranchPositionOfNumber(n);
        if (p < 1)
            continue;
        TBranchDataRec& b = BranchArray[p];
        b.Flow = CellFloat(g, dcFlowEmergency, row);
        b.Length = CellFloat(g, dcLength, row);
        b.Section = CellFloat(g, dcSection, row);
        Velocity[p] = CellFloat(g, dcVelocity, row);
        b.TypeCode = g.Cells(dcType, row).remove(QLatin1Char(' '));
        rowOf[p] = row;
        if (b.TypeCode == kTypeFire) {
            ++fires;
            fire = p;
        }
    }
    if (fireIndex < 0) {
        if (fires == 0) {
            Report(log, QStringLiteral("Ошибка: нет ветвей с ПЖ"));
            return false;
        }
        if (fires > 1) {
            Report(log, QStringLiteral("Ошибка: больше одной ветви с ПЖ"));
            return false;
        }
        fireIndex = fire;
    }
    for (int p = 1; p <= BranchCount; ++p) {
        if (rowOf[p] < 0)
            continue;
        const TBranchDataRec& b = BranchArray[p];
        if (b.StartNode < 0 || b.StartNode > NodeCount || b.EndNode < 0 || b.EndNode > NodeCount) {
            if (log)
                log(QStringLiteral("Ошибка: Индекс ветви не правильный."), kLogErrorFlag, 0);
            return false;
        }
    }
    if (fireIndex < 1 || fireIndex > BranchCount)
        return false;

    // Each branch carries the gases from its upstream to its downstream end,
    // as the air flows. The earliest arrival at every node is a shortest
    // travel time from the middle of the fire branch: a search by arrival
    // time, so that a large network is not swept again and again.
    const auto ends = [](const TBranchDataRec& b) {
        return b.Flow > 0 ? std::pair{b.StartNode, b.EndNode} : std::pair{b.EndNode, b.StartNode};
    };
    const auto travel = [](int p) {
        const double v = Velocity[p];
        return v == 0 ? 0.0 : BranchArray[p].Length / (v * 60);
    };
    QVector<double> time(NodeCount + 1, 0.0);
    QVector<char> done(NodeCount + 1, 0);
    using TItem = std::pair<double, int>;
    std::priority_queue<TItem, std::vector<TItem>, std::greater<>> queue;
    {
        const TBranchDataRec& f = BranchArray[fireIndex];
        const double v = Velocity[fireIndex];
        double t = v == 0 ? 0.0 : f.Length / (v * 2 * 60);
        if (t == 0)
            t = kMinSpreadTime;
        const int w = ends(f).second;
        time[w] = t;
        queue.push({t, w});
    }
    while (!queue.empty()) {
        const auto [t, u] = queue.top();
        queue.pop();
        if (done[u] || t > time[u])
            continue;
        done[u] = 1;
        for (int k = NodeBranchStart[u]; k < NodeBranchStart[u + 1]; ++k) {
            const int p = NodeBranchList[k];
            if (p == fireIndex || p > BranchCount || rowOf[p] < 0)
                continue;
            const auto [from, to] = ends(BranchArray[p]);
            if (from != u)
                continue;
            const double arrive = t + travel(p);
            if (time[to] < kMinSpreadTime || arrive < time[to]) {
                if (done[to])
                    continue;
                time[to] = arrive;
                queue.push({arrive, to});
            }
        }
    }

    for (int p = 1; p <= BranchCount; ++p) {
        const int row = rowOf[p];
        if (row < 0)
            continue;
        const auto [from, to] = ends(BranchArray[p]);
        const double t = p == fireIndex ? time[to] : time[from];
        // Rows the gases do not reach lose the times of an earlier fire.
        if (t > 0) {
            g.SetCells(dcFireSpreadTime, row, FloatToStrFixed(t, 2));
            marks[p] = p;
        } else {
            g.SetCells(dcFireSpreadTime, row, QString());
        }
    }
    return true;
}
