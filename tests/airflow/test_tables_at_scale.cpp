// The node-pressure table and the gas spread of a large mine are made
// without the general formatter's allocations and without walking the branch
// records in every mixing pass; their texts and numbers must stay exactly
// those of the general routines and of the passes over the records.

#include "AUtils.h"
#include "AirflowTestNet.h"
#include "VentGas.h"
#include "VentPressure.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>

#include <gtest/gtest.h>

using namespace airflow_test;

namespace {

// The mixing passes as the method gives them, over the branch records.
int ReferenceGasPasses(int arcs, std::vector<double>& gasPerSecond) {
    auto bringsInto = [](const TBranchDataRec& g, int n) {
        return (g.Flow >= 0 && g.EndNode == n) || (g.Flow < 0 && g.StartNode == n);
    };
    auto takesOutOf = [](const TBranchDataRec& g, int n) {
        return (g.Flow >= 0 && g.StartNode == n) || (g.Flow < 0 && g.EndNode == n);
    };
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
            double flowSum = std::abs(be.Flow), gasSum = be.GasPerSecond;
            for (int s = NodeBranchStart[n]; s < NodeBranchStart[n + 1]; ++s) {
                const int g = NodeBranchList[s];
                if (g != e && bringsInto(BranchArray[g], n)) {
                    flowSum += std::abs(BranchArray[g].Flow);
                    gasSum += BranchArray[g].GasPerSecond;
                }
            }
            const double ratio = flowSum != 0 ? gasSum / flowSum : 0.0;
            for (int s = NodeBranchStart[n]; s < NodeBranchStart[n + 1]; ++s) {
                const int g = NodeBranchList[s];
                TBranchDataRec& bg = BranchArray[g];
                if (g != e && takesOutOf(bg, n))
                    bg.GasPerSecond = std::abs(bg.Flow) * ratio + bg.GasPerMinute / 60;
            }
            total += be.GasPerSecond;
        }
        if (std::abs(previous - total) < 0.001 || !(2 * arcs >= pass))
            break;
    }
    gasPerSecond.assign(size_t(BranchCount) + 1, 0.0);
    for (int i = 1; i <= BranchCount; ++i)
        gasPerSecond[size_t(i)] = BranchArray[i].GasPerSecond;
    return pass;
}

} // namespace

// Every size of value, the rounding cases of the second decimal, values that
// tie at the fifteenth digit, and both separators.
TEST(TablesAtScale, PressureTextsAsTheGeneralFormatter) {
    std::mt19937_64 rng(4321);
    std::uniform_real_distribution<double> mantissa(-10, 10);
    std::uniform_int_distribution<int> exponent(-10, 16);
    std::vector<double> values = {
        0.0,      -0.0,      0.005,      -0.005,  0.004999,          0.015,       1.005,
        2.675,    -2.675,    99.995,     999.995, 1000.000244140625, 1234567.125, 1e-7,
        -1e-7,    1e11,      1e15,       1e17,    123456789012.345,  -0.0049,     NAN,
        INFINITY, -INFINITY, 9999999.995};
    for (int k = 0; k < 20000; ++k)
        values.push_back(mantissa(rng) * std::pow(10.0, exponent(rng)));
    for (int k = 0; k < 2000; ++k) // values on the grid of the column's decimals
        values.push_back(double(int(mantissa(rng) * 1e6)) / 1000 + 0.005);
    // Shortest digits one past the fifteen kept, ending in a 5 or beside it.
    std::uniform_int_distribution<long long> fifteen(100000000000000LL, 999999999999999LL);
    for (int k = 0; k < 3000; ++k)
        for (const char* last : {"5", "4", "6", "51"}) {
            const QByteArray text = QByteArray::number(fifteen(rng)) + last + "e" +
                                    QByteArray::number(exponent(rng) - 15);
            values.push_back(std::strtod(text.constData(), nullptr));
        }
    for (const QChar sep : {QLatin1Char('.'), QLatin1Char(',')}) {
        Utils_SetDecimalSeparator(sep);
        for (double v : values) {
            ASSERT_EQ(PressureText(v, sep), FloatToStrWidth(v, 8, 2)) << v;
            // The consumer table's columns.
            for (const auto& [width, decimals] : {std::pair{6, 1}, std::pair{5, 1}, std::pair{4, 0}})
                ASSERT_EQ(WidthResultText(v, width, decimals, sep),
                          FloatToStrWidth(v, width, decimals))
                    << v << " in " << width << "." << decimals;
        }
    }
    Utils_SetDecimalSeparator(QChar());
}

// A mine with methane in one airway in twelve, so that the spread takes
// dozens of passes: the same passes and the same numbers, bit for bit, as
// the passes over the records; column 17 as the general formatter writes it.
TEST(TablesAtScale, GasSpreadAsThePassesOverTheRecords) {
    for (const int size : {300, 1500}) {
        SCOPED_TRACE(size);
        TNetworkTables t;
        const QVector<TDrawingNodeInfo> drawing = Load(t, VariedMine(size, 3));
        std::mt19937 rng(size);
        std::uniform_int_distribution<int> pick(0, 99);
        std::uniform_real_distribution<double> emission(0.1, 9);
        TAStringGrid& d = t.TablData;
        for (int r = d.FixedRows(); r < d.RowCount(); ++r)
            if (pick(rng) < 8)
                d.SetCells(dcGasFlow, r,
                           QString::number(emission(rng), 'f', 2)
                               .replace(QLatin1Char('.'),
                                        pick(rng) < 50 ? QLatin1Char(',') : QLatin1Char('.')));
        int32_t arcs = 0;
        ASSERT_TRUE(BuildSolverInput(t, drawing, imNatural, {}, arcs));
        double last = 0;
        SolveAirDistribution(0, 0, 2, false, true, last);

        const int passes = CalcGasConcentrations(d, ArcCount);
        std::vector<double> spread(size_t(BranchCount) + 1);
        for (int i = 1; i <= BranchCount; ++i)
            spread[size_t(i)] = BranchArray[i].GasPerSecond;
        std::vector<double> reference;
        EXPECT_EQ(ReferenceGasPasses(ArcCount, reference), passes);
        EXPECT_GT(passes, 5);
        for (int i = 1; i <= BranchCount; ++i)
            ASSERT_EQ(std::memcmp(&spread[size_t(i)], &reference[size_t(i)], sizeof(double)), 0)
                << "branch " << BranchArray[i].Number;
        for (int r = d.FixedRows(); r < d.RowCount(); ++r) {
            const int i = BranchPositionOfNumber(d.Cells(dcNumber, r).toInt());
            ASSERT_GE(i, 1);
            ASSERT_EQ(d.Cells(dcGasPercent, r), FloatToStrFixed(BranchArray[i].GasPercent, 3));
        }
    }
}
