#pragma once
// A mine of the kind a design office brings: levels one below the other,
// each with an intake and a return main joined by cross-cuts (some with a
// set regulator), panels off the mains whose intake and return gates meet at
// a face and are joined by cross-cuts and diagonals, intake shafts from the
// surface, inclines between the levels, and exhaust shafts from the top
// level's return to 2 to 6 main fans at the surface. About one airway in
// eight is drawn against the air. Airways carry lengths, sections and
// inclinations, half of the panel airways their resistance by the
// coefficient (column 7) rather than typed, and the faces need air and emit
// methane (typed with a point or a comma). The node grid holds every node
// with its coordinates.

#include "AirflowTestNet.h"

#include <map>
#include <random>
#include <vector>

namespace airflow_test {

struct TDesignMine {
    QVector<TDrawingNodeInfo> Drawing;
    int Levels = 0, Panels = 0, Fans = 0, Faces = 0;
    int Against = 0; // airways drawn against the air
};

// Loads a design-office mine of about the given number of branches into the
// tables. withGas: the faces emit methane (column 16).
inline TDesignMine LoadDesignOfficeMine(TNetworkTables& t, int branches, bool withGas = true,
                                        unsigned seed = 3) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> unit(0, 1);
    auto in = [&](double a, double b) { return a + (b - a) * unit(rng); };

    // Extra cells of each branch row, beside what TNet carries.
    struct TExtra {
        double Length = 0, Section = 0;
        QString Alpha;   // column 7; the typed R is then left empty
        QString Gas;     // column 16
        bool Airway = true; // may be drawn against the air
        bool Typed = false; // R typed, never by the coefficient
    };
    TNet net;
    std::vector<TExtra> extra;
    struct TXyz {
        double X, Y, Z;
    };
    std::map<int, TXyz> where;
    int nextNode = 100;
    auto node = [&](double x, double y, double z) {
        where[nextNode] = {x, y, z};
        return nextNode++;
    };
    int number = 1;
    // An airway of the given length, section and coefficient (x1e4).
    auto airway = [&](int from, int to, double length, double section, double alpha,
                      const QString& type = QString()) -> TBranchRow& {
        const double perimeter = 3.8 * std::sqrt(section);
        const double r = alpha * 1e-4 * perimeter * length / (section * section * section);
        net.Branches.push_back({number++, from, to, type, r});
        TExtra e;
        e.Length = std::round(length);
        e.Section = std::round(section * 10) / 10;
        extra.push_back(e);
        return net.Branches.back();
    };

    const int levels = branches < 2000 ? 2 : 3;
    const int gate = 8;                               // gate segments of a panel
    const double perSlot = 2 + (2 * gate + 1) + 4 + 2 + 1.0 / 3; // branches per main segment
    const int fans = std::clamp(branches / 1000, 2, 6);
    const int intakes = branches < 2000 ? 2 : 3;
    // Inclines, intake shafts, exhaust shafts and fans come on top.
    const int around = 3 * (levels - 1) + intakes + 2 * fans;
    const int segments = std::max(3, int((branches - around) / (levels * perSlot)));

    TDesignMine m;
    m.Levels = levels;
    m.Fans = fans;
    std::vector<std::vector<int>> intakeMain(static_cast<size_t>(levels)),
        returnMain(static_cast<size_t>(levels));
    for (int l = 0; l < levels; ++l) {
        const double z = -250 - 150.0 * l;
        for (int k = 0; k <= segments; ++k) {
            intakeMain[size_t(l)].push_back(node(300.0 * k, 0, z - 0.5 * k));
            returnMain[size_t(l)].push_back(node(300.0 * k, 60, z - 0.5 * k + 2));
        }
        for (int k = 0; k < segments; ++k) {
            const auto& im = intakeMain[size_t(l)];
            const auto& rm = returnMain[size_t(l)];
            airway(im[size_t(k)], im[size_t(k) + 1], in(250, 350), in(14, 20), in(9, 13));
            airway(rm[size_t(k)], rm[size_t(k) + 1], in(250, 350), in(12, 18), in(10, 14));
            if (k % 3 == 1) {
                // A cross-cut between the mains, its door a set regulator.
                TBranchRow& b = airway(im[size_t(k)], rm[size_t(k)], in(40, 70), in(8, 12),
                                       in(10, 14), QStringLiteral("Р"));
                b.SetRegulator = std::round(in(2, 40) * 100) / 100;
            }
            // The panel: intake gate out, the face, the return gate back.
            std::vector<int> in1, out1;
            const double x0 = 300.0 * k + 150;
            const double side = (k % 2 == 0) ? -1 : 1;
            for (int j = 0; j < gate; ++j) {
                const double y = side * (100 + 180.0 * j);
                const double zz = z + 1.5 * (j + 1) * (l % 2 == 0 ? 1 : -1);
                in1.push_back(node(x0, y, zz));
                out1.push_back(node(x0 + 200, y, zz + 1));
            }
            int from = intakeMain[size_t(l)][size_t(k)];
            for (int j = 0; j < gate; ++j) {
                airway(from, in1[size_t(j)], in(150, 220), in(8, 12), in(11, 16));
                from = in1[size_t(j)];
            }
            TBranchRow& face = airway(in1.back(), out1.back(), in(180, 250), in(5, 7), in(30, 45),
                                      kTypeFace);
            face.Required = std::round(in(6, 14) * 100) / 100;
            if (withGas) {
                QString gas = QString::number(in(0.5, 6), 'f', 2);
                if (unit(rng) < 0.5)
                    gas.replace(QLatin1Char('.'), QLatin1Char(','));
                extra.back().Gas = gas;
            }
            ++m.Faces;
            for (int j = gate - 1; j >= 0; --j) {
                const int to = j == 0 ? returnMain[size_t(l)][size_t(k) + 1] : out1[size_t(j) - 1];
                airway(out1[size_t(j)], to, in(150, 220), in(8, 12), in(11, 16));
            }
            // Cross-cuts with stoppings and diagonals with doors between the
            // gates: their resistance is typed.
            for (int j = 1; j < gate; j += 2) {
                airway(in1[size_t(j)], out1[size_t(j)], in(20, 60), in(6, 9), 0).R =
                    std::round(in(5, 60) * 100) / 100;
                extra.back().Typed = true;
            }
            for (int j = 2; j + 1 < gate; j += 3) {
                airway(in1[size_t(j)], out1[size_t(j) + 1], in(200, 260), in(6, 9), 0).R =
                    std::round(in(2, 20) * 100) / 100;
                extra.back().Typed = true;
            }
            ++m.Panels;
        }
    }
    // Inclines between the levels: intake down at the shaft bottoms, return
    // up at the flank and in the middle.
    for (int l = 0; l + 1 < levels; ++l) {
        const auto& up = intakeMain[size_t(l)];
        const auto& down = intakeMain[size_t(l) + 1];
        airway(up[0], down[0], in(500, 700), in(12, 16), in(12, 16));
        airway(returnMain[size_t(l) + 1].back(), returnMain[size_t(l)].back(), in(500, 700),
               in(12, 16), in(12, 16));
        airway(returnMain[size_t(l) + 1][size_t(segments) / 2],
               returnMain[size_t(l)][size_t(segments) / 2], in(500, 700), in(10, 14), in(12, 16));
    }
    // Intake shafts from the surface to the shaft bottoms of the levels.
    for (int s = 0; s < intakes; ++s) {
        const int top = node(-100.0 - 50 * s, -50.0 * s, 0);
        const int l = s % levels;
        airway(top, intakeMain[size_t(l)][0], 250 + 150.0 * l, in(28, 38), in(3, 5));
        extra.back().Airway = false;
        net.Surface.push_back(top);
    }
    // Exhaust shafts from the top level's return, each to its main fan.
    for (int f = 0; f < fans; ++f) {
        const int k = segments - f * (segments / fans);
        const int bottom = returnMain[0][size_t(k)];
        const auto at = where[bottom];
        const int collar = node(at.X, at.Y + 20, -5);
        const int surface = node(at.X, at.Y + 40, 0);
        airway(bottom, collar, 245, in(20, 30), in(3, 5));
        extra.back().Airway = false;
        net.Branches.push_back({number++, collar, surface, kTypeFan, 0});
        extra.push_back({});
        extra.back().Airway = false;
        const double c = in(280, 380);
        net.Fans.push_back({net.Branches.back().Number, -c / std::pow(in(90, 130) * 8.0 / fans, 2),
                            0, c});
        net.Surface.push_back(surface);
    }
    // About one airway in eight is drawn against the air.
    for (size_t i = 0; i < extra.size(); ++i)
        if (extra[i].Airway && unit(rng) < 0.12) {
            std::swap(net.Branches[i].Start, net.Branches[i].End);
            ++m.Against;
        }
    // Half of the panel airways are typed by coefficient, the rest by R.
    for (size_t i = 0; i < extra.size(); ++i)
        if (extra[i].Airway && !extra[i].Typed && net.Branches[i].Type.isEmpty() &&
            unit(rng) < 0.5) {
            const double perimeter = 3.8 * std::sqrt(extra[i].Section);
            const double alpha = net.Branches[i].R * std::pow(extra[i].Section, 3) /
                                 (perimeter * 1e-4 * extra[i].Length);
            extra[i].Alpha = QString::number(std::round(alpha * 10) / 10) + QStringLiteral("-С");
        }

    m.Drawing = Load(t, net);
    auto& g = t.TablData;
    for (size_t i = 0; i < extra.size(); ++i) {
        const int r = kHeaderRows + int(i);
        const TExtra& e = extra[i];
        if (e.Length > 0) {
            g.SetCells(dcLength, r, Num(e.Length));
            g.SetCells(dcSection, r, Num(e.Section));
        }
        if (!e.Alpha.isEmpty()) {
            g.SetCells(dcAeroCoef, r, e.Alpha);
            g.SetCells(dcResistance, r, QString());
        }
        if (!e.Gas.isEmpty())
            g.SetCells(dcGasFlow, r, e.Gas);
    }
    auto& nodes = t.TablDavl;
    nodes.SetRowCount(nodes.FixedRows() + NodeCount);
    for (int i = 1; i <= NodeCount; ++i) {
        const int r = nodes.FixedRows() + i - 1;
        const int n = NodeArray[i].Number;
        const TXyz p = where[n];
        nodes.SetCells(ncNumber, r, QString::number(n));
        nodes.SetCells(ncX, r, Num(std::round(p.X)));
        nodes.SetCells(ncY, r, Num(std::round(p.Y)));
        nodes.SetCells(ncZ, r, Num(std::round(p.Z * 10) / 10));
    }
    return m;
}

} // namespace airflow_test
