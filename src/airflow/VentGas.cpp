#include "VentGas.h"

#include "AUtils.h"
#include "NetworkArrays.h"
#include "VentInput.h"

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
