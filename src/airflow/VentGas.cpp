#include "VentGas.h"

#include "AStringGrid.h"
#include "AUtils.h"
#include "GBranch.h"
#include "GCollFigure.h"
#include "NetworkArrays.h"
#include "SchemeConsistency.h"
#include "VentInput.h"
#include "VentSolver.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace {

inline bool BringsInto(const TBranchDataRec& g, int n) {
    return (g.Flow >= 0 && g.EndNode == n) || (g.Flow < 0 && g.StartNode == n);
}
inline bool TakesOutOf(const TBranchDataRec& g, int n) {
    return (g.Flow >= 0 && g.StartNode == n) || (g.Flow < 0 && g.EndNode == n);
}

QString GasText(double v) {
    // "##0.000"
    return FloatToStrFixed(v, 3);
}

} // namespace

int CalcGasConcentrations(TAStringGrid& branches, int arcCount) {
    const int arcs = std::clamp(arcCount, 0, kMaxBranches);
    for (int row = branches.FixedRows(); row < branches.RowCount(); ++row) {
        const int i =
            BranchPositionOfNumber(TextToIntDef(branches.Cells(dcNumber, row).trimmed(), 0));
        if (i < 1)
            continue;
        const QString text = branches.Cells(dcGasFlow, row).trimmed();
        BranchArray[i].GasPerMinute = text.isEmpty() ? 0.0 : TextToFloatDef(text, 0.0);
    }
    for (int k = 1; k <= arcs; ++k) {
        TBranchDataRec& b = BranchArray[BranchOrder[k]];
        b.GasPerSecond = b.GasPerMinute / 60;
    }

    double total = 0;
    int pass = 0;
    for (;;) {
        const double previous = total;
        total = 0;
        ++pass;
        for (int k = 1; k <= arcs; ++k) {
            const int e = BranchOrder[k];
            const TBranchDataRec& be = BranchArray[e];
            const int n = be.Flow > 0 ? be.EndNode : be.StartNode;
            double flowSum = std::abs(be.Flow);
            double gasSum = be.GasPerSecond;
            for (int s = NodeBranchStart[n]; s < NodeBranchStart[n + 1]; ++s) {
                const int g = NodeBranchList[s];
                if (g == e || !BringsInto(BranchArray[g], n))
                    continue;
                flowSum += std::abs(BranchArray[g].Flow);
                gasSum += BranchArray[g].GasPerSecond;
            }
            const double ratio = flowSum != 0 ? gasSum / flowSum : 0.0;
            for (int s = NodeBranchStart[n]; s < NodeBranchStart[n + 1]; ++s) {
                const int g = NodeBranchList[s];
                TBranchDataRec& bg = BranchArray[g];
                if (g == e || !TakesOutOf(bg, n))
                    continue;
                bg.GasPerSecond = std::abs(bg.Flow) * ratio + bg.GasPerMinute / 60;
            }
            total += be.GasPerSecond;
        }
        if (std::abs(previous - total) < 0.001)
            break;
        if (!(2 * arcs >= pass))
            break;
    }

    for (int k = 1; k <= arcs; ++k) {
        TBranchDataRec& b = BranchArray[BranchOrder[k]];
        b.GasPercent = 0;
        if (b.Flow != 0)
            b.GasPercent =
                std::min(100.0, 100 * b.GasPerSecond / (std::abs(b.Flow) + b.GasPerSecond));
    }
    for (int row = branches.FixedRows(); row < branches.RowCount(); ++row) {
        const int i =
            BranchPositionOfNumber(TextToIntDef(branches.Cells(dcNumber, row).trimmed(), 0));
        if (i >= 1)
            branches.SetCells(dcGasPercent, row, GasText(BranchArray[i].GasPercent));
    }
    return pass;
}

bool ColourFreshAndOutgoingArrows(TGCollFigure& doc, const TNetworkTables& tables,
                                  const std::function<bool(const QString&)>& ask) {
    if (ask && !ask(QStringLiteral("Цвета стрелок будут изменены!  Продолжить?")))
        return false;
    constexpr double kFaceEmission = 50; // m3/min, for a face without its own
    constexpr double kSourceEmission = 10;
    const TAStringGrid& data = tables.TablData;
    int sources = 0;
    for (int i = 1; i <= BranchCount; ++i) {
        BranchArray[i].GasPercent = 0;
        const QString& type = BranchArray[i].TypeCode;
        if (type == kTypeFace || type == QStringLiteral("ТВ"))
            ++sources;
    }
    bool tableMode = false;
    if (sources == 0) {
        if (ask && !ask(QStringLiteral("Нет ветвей типа ОЗ или ТВ!  Продолжить?")))
            return false;
        tableMode = true;
    } else {
        // Numbers and emissions only: the spread reads column 16 and writes
        // column 17 of the scratch grid, never of the user's table.
        TAStringGrid scratch(kDataColCount, data.RowCount(), 0, data.FixedRows());
        for (int r = data.FixedRows(); r < data.RowCount(); ++r) {
            const QString number = data.Cells(dcNumber, r);
            QString emission = data.Cells(dcGasFlow, r);
            const int i = BranchPositionOfNumber(TextToIntDef(number.trimmed(), 0));
            if (i >= 1 && TextToFloatDef(emission.trimmed(), 0.0) == 0.0) {
                const QString& type = BranchArray[i].TypeCode;
                if (type == kTypeFace)
                    emission = QString::number(kFaceEmission);
                else if (type == QStringLiteral("ТВ"))
                    emission = QString::number(kSourceEmission);
            }
            scratch.SetCells(dcNumber, r, number);
            scratch.SetCells(dcGasFlow, r, emission);
        }
        CalcGasConcentrations(scratch, ArcCount);
    }

    const QHash<int, int> rows = tableMode ? FirstRowsOfNumbers(data, dcNumber) : QHash<int, int>();
    for (int f = 0; f < doc.Count(); ++f) {
        TGBranch* b = doc.BranchAt(f);
        if (!b || b->Number <= 0)
            continue;
        double percent = 0;
        if (tableMode) {
            const auto it = rows.constFind(b->Number);
            if (it == rows.constEnd())
                continue;
            percent = TextToFloatDef(data.Cells(dcGasPercent, *it).trimmed(), 0.0);
        } else {
            // A figure the calculation does not hold keeps its colour.
            const int i = BranchPositionOfNumber(b->Number);
            if (i < 1)
                continue;
            percent = BranchArray[i].GasPercent;
        }
        b->ArrowMark.Color = percent > 0 ? clBlue : clRed;
    }
    return true;
}
