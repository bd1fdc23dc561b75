#pragma once
// Small mines as a new user draws them: a line from one surface node to the
// other through an intake, a face and an inclined return to a fan drift, and
// the line with a second way from B to E (a fixed flow with its regulator, a
// parallel district, or a heading with its local fan and a door). Every
// airway is 200 m long and 12 m2 in section; the return D-E rises at 5
// degrees, so that a fire in it has a thermal depression of its own.

#include "AirflowTestNet.h"

namespace airflow_test {

// Nodes: S1 (surface) 1, B 2, C 3, D 4, E 5, S2 (surface) 6, G 7, X 8.
// Branches: 1 S1-B, 2 B-C, 3 the face C-D, 4 the return D-E, 5 the fan
// drift E-S2; the second way from 6 on.
enum TSmallMineBranch { smIntake = 1, smFace = 3, smReturn = 4, smFanDrift = 5 };

enum class TSmallMine { Line, Regulated, District, Heading };

inline const char* SmallMineName(TSmallMine m) {
    switch (m) {
    case TSmallMine::Line:
        return "Line";
    case TSmallMine::Regulated:
        return "Regulated";
    case TSmallMine::District:
        return "District";
    case TSmallMine::Heading:
        return "Heading";
    }
    return "";
}

// The fan of the drift: H = 200 + 0.3 Q - 0.012 Q^2.
inline double SmallMineFanPressure(double q) {
    return 200 + 0.3 * q - 0.012 * q * q;
}

inline TNet SmallMineNet(TSmallMine mine) {
    TNet net{{{1, 1, 2, {}, 0.002},
              {2, 2, 3, {}, 0.01},
              {3, 3, 4, mine == TSmallMine::Heading ? QStringLiteral("ОЗ") : QString(), 0.05},
              {4, 4, 5, {}, 0.01},
              {5, 5, 6, QStringLiteral("В"), 0}},
             {{5, -0.012, 0.3, 200}},
             {1, 6}};
    switch (mine) {
    case TSmallMine::Line:
        break;
    case TSmallMine::Regulated:
        net.Branches << TBranchRow{6, 2, 7, QStringLiteral("="), 0.01, 10, 0, 0, 1}
                     << TBranchRow{7, 7, 5, {}, 0.01};
        break;
    case TSmallMine::District:
        net.Branches << TBranchRow{6, 2, 7, {}, 0.05} << TBranchRow{7, 7, 5, {}, 0.05};
        break;
    case TSmallMine::Heading:
        net.Branches << TBranchRow{6, 3, 8, QStringLiteral("ВМП"), 0.0021}
                     << TBranchRow{7, 8, 7, QStringLiteral("ТЗ"), 0.02}
                     << TBranchRow{8, 7, 5, QStringLiteral("АУ"), 0.1, 0, 0, 0, 2};
        break;
    }
    return net;
}

// The lengths, sections, the return's inclination and the gas of the face
// and the heading of a small mine laid into the tables.
inline void SmallMineCells(TNetworkTables& t) {
    auto& g = t.TablData;
    for (int r = kHeaderRows; r < g.RowCount(); ++r) {
        g.SetCells(dcLength, r, QStringLiteral("200"));
        g.SetCells(dcSection, r, QStringLiteral("12"));
        const QString n = g.Cells(dcNumber, r);
        if (n == QLatin1String("4"))
            g.SetCells(dcInclination, r, QStringLiteral("5"));
        else if (n == QLatin1String("3"))
            g.SetCells(dcGasFlow, r, QStringLiteral("3"));
        else if (g.Cells(dcType, r) == QLatin1String("ТЗ"))
            g.SetCells(dcGasFlow, r, QStringLiteral("1"));
    }
}

// Lays the net into the tables for the analyses (LoadAnalysisNet) with its
// cells (SmallMineCells).
inline void LoadSmallMine(TNetworkTables& t, TRunEnvironment& env, const TNet& net) {
    LoadAnalysisNet(t, env, net);
    SmallMineCells(t);
}

inline int SmallMineRow(const TNetworkTables& t, int number) {
    for (int r = kHeaderRows; r < t.TablData.RowCount(); ++r)
        if (t.TablData.Cells(dcNumber, r) == QString::number(number))
            return r;
    return -1;
}

} // namespace airflow_test
