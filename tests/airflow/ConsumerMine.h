#pragma once
// A mine of the kind a design office brings to the regulated distributions:
// the summary mine (a grid whose airways have lengths and sections, three in
// ten of them with a door whose set resistance the optimal distribution may
// throttle) with some fifty faces spread over it whose required flows carry
// two decimals, every third of them more than the natural distribution gives
// it.

#include "AirflowTestNet.h"

#include <random>
#include <vector>

namespace airflow_test {

struct TConsumerMine {
    QVector<TDrawingNodeInfo> Drawing;
    std::vector<int> Consumers;      // branch numbers of the faces
    std::vector<double> NaturalFlow; // their natural flows, m3/s
    std::vector<double> Required;    // their required flows, m3/s
    double NaturalFanTotal = 0;      // the fans' natural total, m3/s
    int AboveNatural = 0;            // faces that need more than they have
};

// Loads the mine into the tables (the node grid numbered) and returns what
// it holds. Faces sit on plain airways that carry at least 1 m3/s naturally,
// at even spacing over the branch list.
inline TConsumerMine LoadConsumerMine(TNetworkTables& t, int branches, int consumers = 50,
                                      unsigned seed = 5) {
    TConsumerMine m;
    m.Drawing = LoadSummaryMine(t, branches, seed);
    auto& g = t.TablData;
    // The summary mine's ten faces of 3 m3/s give way to the consumers.
    for (int r = g.FixedRows(); r < g.RowCount(); ++r)
        if (g.Cells(dcType, r) == QStringLiteral("ОЗ")) {
            g.SetCells(dcType, r, QString());
            g.SetCells(dcRequiredFlow, r, QString());
        }
    int32_t arcs = 0;
    double last = 0;
    BuildSolverInput(t, m.Drawing, imNatural, {}, arcs);
    SolveAirDistribution(0, 0, 2, false, true, last);
    for (int i = 1; i <= BranchCount; ++i)
        if (BranchArray[i].TypeCode == QStringLiteral("В"))
            m.NaturalFanTotal += BranchArray[i].Flow;

    std::mt19937 rng(seed * 13 + 1);
    std::uniform_real_distribution<double> below(0.5, 0.95), above(1.05, 1.6);
    const int airways = g.RowCount() - g.FixedRows() - 4;
    std::vector<char> taken(size_t(airways), 0);
    for (int c = 1; c <= consumers; ++c) {
        // The first plain airway with air from the even place on.
        for (int step = 0; step < airways; ++step) {
            const int k = (c * airways / (consumers + 1) + step) % airways;
            const int row = g.FixedRows() + k;
            const int i = BranchPositionOfNumber(g.Cells(dcNumber, row).toInt());
            if (taken[size_t(k)] || !g.Cells(dcType, row).isEmpty() || i < 1 ||
                std::abs(BranchArray[i].Flow) < 1)
                continue;
            taken[size_t(k)] = 1;
            const double natural = std::abs(BranchArray[i].Flow);
            const bool beyond = c % 3 == 0;
            const double required =
                std::round(natural * (beyond ? above(rng) : below(rng)) * 100) / 100;
            g.SetCells(dcType, row, QStringLiteral("ОЗ"));
            g.SetCells(dcRequiredFlow, row, Num(required));
            m.Consumers.push_back(BranchArray[i].Number);
            m.NaturalFlow.push_back(natural);
            m.Required.push_back(required);
            m.AboveNatural += required > natural ? 1 : 0;
            break;
        }
    }
    return m;
}

} // namespace airflow_test
