#include "VentGoafTemp.h"

#include "AUtils.h"
#include "VentGoaf.h"
#include "VentInput.h"

#include <QHash>

#include <cmath>

std::array<double, kMaxBranches + 1> GoafBranchTemperatures{};

namespace {

constexpr double kHeatValue = 3.47e7; // J/kg of the coal
constexpr double kCoalDensity = 1400;

// Cell index 1..8n as row and column.
void rowAndColumn(int cell, int& F, int& j) {
    F = (cell - 1) / kGoafCellsAcross + 1;
    j = (cell - 1) % kGoafCellsAcross + 1;
}

TGoafNumbering numbering() {
    TGoafNumbering num;
    num.B = GoafParameters.FirstBranch;
    num.N0 = GoafParameters.FirstNode;
    return num;
}

// The four sides of the cell: its two along branches, the near across
// branch (the face branch in the first row) and the far one.
bool ownBranch(int cell, int32_t number) {
    int F = 0, j = 0;
    rowAndColumn(cell, F, j);
    const TGoafNumbering num = numbering();
    const int32_t near = F == 1 ? num.FaceBranch(j) : num.AcrossBranch(F - 1, j);
    return number == num.AlongBranch(F, j) || number == num.AlongBranch(F, j) + 2 ||
           number == num.AcrossBranch(F, j) || number == near;
}

double temperatureOf(int32_t number) {
    return number >= 1 && number <= kMaxBranches ? GoafBranchTemperatures[number]
                                                 : GoafParameters.InflowTemperature;
}

template <class NodeIndex>
void inflow(int cell, double& G, double& Tin, const NodeIndex& nodeIndex) {
    G = 0;
    double W = 0;
    if (cell >= 1 && cell < GoafCells.size()) {
        for (int32_t corner : GoafCells[cell].Corner) {
            const int k = nodeIndex(corner);
            if (k < 1 || k > NodeCount)
                continue;
            // At a surface corner the air brought there leaves the mine with
            // its heat: the cell takes outside air, at the inflow temperature.
            const bool atmosphere = NodeArray[k].SurfaceKind != 0;
            for (int e = NodeBranchStart[k]; e < NodeBranchStart[k + 1]; ++e) {
                const TBranchDataRec& b = BranchArray[NodeBranchList[e]];
                const bool brings =
                    (b.EndNode == k && b.Flow > 0) || (b.StartNode == k && b.Flow < 0);
                if (!brings || ownBranch(cell, b.Number))
                    continue;
                const double q = std::abs(b.Flow);
                G += q;
                W += q * (atmosphere ? GoafParameters.InflowTemperature : temperatureOf(b.Number));
            }
        }
    }
    Tin = G > 0 ? W / G : 0;
}

// The number of a row, or false for an empty cell or a text that is no
// integer (such a row is left alone).
bool rowNumber(const TAStringGrid& data, int row, int32_t& number) {
    const QString text = data.Cells(dcNumber, row).trimmed();
    return !text.isEmpty() && TryTextToInt(text, number);
}

} // namespace

int32_t InitGoafBranchTemperatures(const TAStringGrid& data) {
    int32_t largest = 0;
    const double inflowT = GoafParameters.InflowTemperature;
    for (int r = data.FixedRows(); r < data.RowCount(); ++r) {
        int32_t n = 0;
        if (!rowNumber(data, r, n))
            continue;
        if (n >= 1 && n <= kMaxBranches)
            GoafBranchTemperatures[n] = inflowT;
        largest = std::max(largest, n);
    }
    return largest;
}

void GoafCellInflow(int cell, double& G, double& Tin) {
    inflow(cell, G, Tin, [](int32_t number) { return FindNodeIndex(number); });
}

double GoafCellTemperature(int cell, double TK, double Tin, double q, double G) {
    const TGoafParameters& p = GoafParameters;
    const TGoafCell& c = GoafCells[cell];
    const double dX = p.CellSizeX, dY = p.CellSize, h = p.SeamThickness, d0 = p.LumpDiameter;
    const double m = c.Porosity, d = c.LumpDiameter, lambda = c.CoalLoss;
    const double tau = dY / p.AdvanceRate * 86400;
    const double V = dX * dY * h * lambda;
    const double M = V * (1 - m) * kCoalDensity;
    const double S = std::sqrt(M_PI * tau / 1.98e-7);
    const double numerator = 0.42 * kHeatValue * 1.02e-8 * 0.3 * V * (1 - 9.39e-9 * TK) +
                             S * TK * d * 0.924 * dX * dY - q / 60 * 1260000 * d +
                             TK * d0 * M * 1.06 + G * lambda * Tin * 1.29 * 1.008 * tau;
    const double denominator = -0.42 * kHeatValue * 0.3 * V * tau * 9.39e-9 +
                               S * 0.924 * d * dX * dY + d0 * M * 1.06 +
                               G * lambda * d * 1.29 * 1.008 * tau;
    const double t = numerator / denominator - 273;
    // Degenerate data leave the balance without a value: the cell keeps the
    // temperature of the air that comes in.
    return std::isfinite(t) ? t : TK - 273;
}

TGoafTemperatureRun CalcGoafTemperatures(TAStringGrid& data) {
    TGoafTemperatureRun run;
    const TGoafParameters& p = GoafParameters;
    const int32_t largest = InitGoafBranchTemperatures(data);
    const double TK = p.InflowTemperature + 273;
    const int n = GoafRowCount(p.GoafLength, p.CellSize);
    if (largest + 2.0 * (kGoafCellsAcross + 1) * (n + 1) > kMaxBranches) {
        ShowMessageText(
            QStringLiteral("Номера ветвей ВП превышают допустимые. Невозможно создать ВП."));
        return run;
    }
    // Only a lattice whose cells were built for these parameters is walked;
    // without one the rows get the inflow temperature alone.
    const int cells = kGoafCellsAcross * n;
    if (n >= 1 && GoafCells.size() == cells + 1 && p.AdvanceRate > 0) {
        QHash<int32_t, int> nodes;
        nodes.reserve(NodeCount);
        for (int i = NodeCount; i >= 1; --i)
            nodes.insert(NodeArray[i].Number, i);
        auto nodeIndex = [&](int32_t number) { return nodes.value(number, -1); };
        const TGoafNumbering num = numbering();
        run.CellsPerPass = cells;
        for (int pass = 0; pass < kGoafCellsAcross + n; ++pass) {
            ++run.Passes;
            for (int cell = 1; cell <= cells; ++cell) {
                int F = 0, j = 0;
                rowAndColumn(cell, F, j);
                double G = 0, Tin = 0;
                inflow(cell, G, Tin, nodeIndex);
                const int pos = BranchPositionOfNumber(num.AcrossBranch(F, j));
                const double q = pos > 0 ? BranchArray[pos].GasPerMinute : 0.0;
                const double T = GoafCellTemperature(cell, TK, Tin, q, G);
                for (int32_t b : {num.AlongBranch(F, j), num.AcrossBranch(F, j)})
                    if (b >= 1 && b <= kMaxBranches)
                        GoafBranchTemperatures[b] = T;
                if (j == kGoafCellsAcross && num.RowEndBranch(F) <= kMaxBranches)
                    GoafBranchTemperatures[num.RowEndBranch(F)] = T;
            }
        }
    }
    for (int r = data.FixedRows(); r < data.RowCount(); ++r) {
        int32_t number = 0;
        if (rowNumber(data, r, number))
            data.SetCells(dcCoalTemperature, r, FloatToStrGeneral(temperatureOf(number)));
    }
    run.Done = true;
    return run;
}
