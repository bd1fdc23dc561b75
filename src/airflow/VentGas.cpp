#include "VentGas.h"

#include "AStringGrid.h"
#include "AUtils.h"
#include "GBranch.h"
#include "GCollFigure.h"
#include "NetworkArrays.h"
#include "SchemeConsistency.h"
#include "VentInput.h"
#include "VentResults.h"
#include "VentSolver.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

inline bool BringsInto(const TBranchDataRec& g, int n) {
    return (g.Flow >= 0 && g.EndNode == n) || (g.Flow < 0 && g.StartNode == n);
}
inline bool TakesOutOf(const TBranchDataRec& g, int n) {
    return (g.Flow >= 0 && g.StartNode == n) || (g.Flow < 0 && g.EndNode == n);
}

} // namespace

int CalcGasConcentrations(TAStringGrid& branches, int arcCount) {
    const int arcs = std::clamp(arcCount, 0, kMaxBranches);
    // Each row's branch is looked up once, for its emission and its result.
    std::vector<int> positions(size_t(std::max(branches.RowCount(), 0)), -1);
    for (int row = branches.FixedRows(); row < branches.RowCount(); ++row) {
        const int i =
            BranchPositionOfNumber(TextToIntDef(branches.Cells(dcNumber, row).trimmed(), 0));
        positions[size_t(row)] = i;
        if (i < 1)
            continue;
        const QString text = branches.Cells(dcGasFlow, row).trimmed();
        double emission = 0;
        if (!text.isEmpty() && !TryCellToFloat(text, emission))
            emission = 0;
        BranchArray[i].GasPerMinute = emission;
    }
    for (int k = 1; k <= arcs; ++k) {
        TBranchDataRec& b = BranchArray[BranchOrder[k]];
        b.GasPerSecond = b.GasPerMinute / 60;
    }

    // The mixing passes repeat the same sums over fixed flows: each branch's
    // downstream neighbours (those bringing air in, those taking it out, in
    // the order of the node's list) and its flow sum are laid out once, and
    // the passes run over these lists and one gas array. The sums keep their
    // order, so every pass gives the very same numbers as over the records.
    struct TMix {
        int InFirst, OutFirst; // into Neighbours; In until OutFirst, Out until the next InFirst
        double FlowSum;
    };
    std::vector<TMix> mix(size_t(arcs) + 2);
    std::vector<int> neighbours;
    neighbours.reserve(size_t(arcs) * 4);
    int highest = 0; // the highest branch position the passes touch
    for (int k = 1; k <= arcs; ++k) {
        const int e = BranchOrder[k];
        const TBranchDataRec& be = BranchArray[e];
        const int n = be.Flow > 0 ? be.EndNode : be.StartNode;
        TMix& m = mix[size_t(k)];
        m.InFirst = int(neighbours.size());
        highest = std::max(highest, e);
        // At a surface node the mine meets the atmosphere: the air brought
        // there leaves the mine with its gas, and the air taken from there is
        // fresh (no flow sum: a ratio of 0), whatever branches join there.
        const bool atmosphere = NodeArray[n].SurfaceKind != 0;
        m.FlowSum = atmosphere ? 0.0 : std::abs(be.Flow);
        for (int s = NodeBranchStart[n]; s < NodeBranchStart[n + 1] && !atmosphere; ++s) {
            const int g = NodeBranchList[s];
            if (g == e || !BringsInto(BranchArray[g], n))
                continue;
            m.FlowSum += std::abs(BranchArray[g].Flow);
            neighbours.push_back(g);
            highest = std::max(highest, g);
        }
        m.OutFirst = int(neighbours.size());
        for (int s = NodeBranchStart[n]; s < NodeBranchStart[n + 1]; ++s) {
            const int g = NodeBranchList[s];
            if (g == e || !TakesOutOf(BranchArray[g], n))
                continue;
            neighbours.push_back(g);
            highest = std::max(highest, g);
        }
    }
    mix[size_t(arcs) + 1].InFirst = int(neighbours.size());
    std::vector<double> gas(size_t(highest) + 1), flow(size_t(highest) + 1),
        emitted(size_t(highest) + 1);
    for (int i = 1; i <= highest; ++i) {
        gas[size_t(i)] = BranchArray[i].GasPerSecond;
        flow[size_t(i)] = std::abs(BranchArray[i].Flow);
        emitted[size_t(i)] = BranchArray[i].GasPerMinute / 60;
    }

    double total = 0;
    int pass = 0;
    for (;;) {
        const double previous = total;
        total = 0;
        ++pass;
        for (int k = 1; k <= arcs; ++k) {
            const TMix& m = mix[size_t(k)];
            const int e = BranchOrder[k];
            double gasSum = gas[size_t(e)];
            for (int s = m.InFirst; s < m.OutFirst; ++s)
                gasSum += gas[size_t(neighbours[size_t(s)])];
            const double ratio = m.FlowSum != 0 ? gasSum / m.FlowSum : 0.0;
            const int outEnd = mix[size_t(k) + 1].InFirst;
            for (int s = m.OutFirst; s < outEnd; ++s) {
                const size_t g = size_t(neighbours[size_t(s)]);
                gas[g] = flow[g] * ratio + emitted[g];
            }
            total += gas[size_t(e)];
        }
        if (std::abs(previous - total) < 0.001)
            break;
        if (!(2 * arcs >= pass))
            break;
    }
    for (int i = 1; i <= highest; ++i)
        BranchArray[i].GasPerSecond = gas[size_t(i)];

    for (int k = 1; k <= arcs; ++k) {
        TBranchDataRec& b = BranchArray[BranchOrder[k]];
        b.GasPercent = 0;
        if (b.Flow != 0)
            b.GasPercent =
                std::min(100.0, 100 * b.GasPerSecond / (std::abs(b.Flow) + b.GasPerSecond));
    }
    // "##0.000"; most branches carry fresh air, and share one text.
    const QChar sep = Utils_DecimalSeparator();
    const QString fresh = FixedResultText(0.0, 3, sep);
    for (int row = branches.FixedRows(); row < branches.RowCount(); ++row) {
        const int i = positions[size_t(row)];
        if (i < 1)
            continue;
        const double percent = BranchArray[i].GasPercent;
        branches.SetCells(dcGasPercent, row,
                          percent == 0 ? fresh : FixedResultText(percent, 3, sep));
    }
    return pass;
}

QString ArrowsNeedRunText() {
    return QStringLiteral("Стрелки не окрашены: расход воздуха по данным в их нынешнем виде не "
                          "рассчитан (схема открыта из файла или данные изменены после расчета), "
                          "выполните расчет");
}

bool ColourFreshAndOutgoingArrows(TGCollFigure& doc, const TNetworkTables& tables,
                                  const std::function<bool(const QString&)>& ask) {
    if (!SolvedArraysOfDataAsTheyStand())
        return false;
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
