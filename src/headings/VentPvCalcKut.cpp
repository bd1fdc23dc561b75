/*
 * Works out how much air a ventilation duct of one or two sections leaks and how strongly it
 * resists the flow, and tests typed diameters against what the formulas can serve. ComputeDuct
 * splits the length and runs ComputeDuctSection on the second section before the first, because
 * the first has to carry the air that the second one loses as well. The section's type code
 * selects the leakage method and the resistance table. Results return through reference parameters
 * and rd, and steps are written to the protocol as they are computed, so a repeated call writes
 * its lines again.
 */
#include "VentPvCalcKut.h"

#include "AStringGrid.h"
#include "AUtils.h"
#include "VentPvCalcBaseUtils.h"
#include "VentPvCalcFan.h"
#include "VentPvConsts.h"
#include "VentPvProtocol.h"

#include <algorithm>
#include <cmath>

namespace {

QString F(double v, int n) {
    return FloatToStrFixed(v, n);
}

// The diameter with as many decimals as it holds, up to four.
QString diameterText(double d) {
    // Starts at one decimal and adds more until the scaled value is whole within 1e-6, which
    // absorbs the binary error of a decimal fraction: 0.6 gives "0.6", 0.55 gives "0.55", 1.0
    // gives "1.0".
    int n = 1;
    while (n < 4 && std::fabs(d * std::pow(10.0, n) - std::round(d * std::pow(10.0, n))) > 1e-6)
        ++n;
    return F(d, n);
}

void notDeterminedLine(double q, double d) {
    AddPvProtocolLine(2, QStringLiteral("Коэффициент утечек воздуха не определен (Qz = ") +
                             F(q, 2) + QStringLiteral(" и d = ") + F(d, 2) + QStringLiteral(")"));
}

// The table value of row `row` (0-based) at the length l (50 to 2000 m).
double rowValue(int row, double l, int col) {
    // The col == 0 test must come first, since the interpolation below reads col - 1. A length
    // midway between two columns holding 1.10 and 1.20 gives 1.15.
    if (col == 0 || l == PvLeakageLengths[col])
        return PvLeakageTable[row][col];
    const double l0 = PvLeakageLengths[col - 1], l1 = PvLeakageLengths[col];
    const double k0 = PvLeakageTable[row][col - 1], k1 = PvLeakageTable[row][col];
    return k0 + (k1 - k0) * (l - l0) / (l1 - l0);
}

// Interpolates the leakage coefficient by length within a row and then by air flow between two
// rows. The flag is only ever set here, never cleared; FlexibleDuctLeakage clears it beforehand. A
// length over 2000 m or a cell of 9.99 returns 9.99 with the flag set.
double tableLeakage(int& notDetermined, double q, double d, double l) {
    int first, count;
    // The table holds three blocks one after another: rows 0 to 15 for 0.6, rows 16 to 35 for 0.8
    // and rows 36 to 55 for the rest. Within a block the flow starts at 0.5 and grows by 0.5 a
    // row, so the blocks end at 8, 10 and 10. Changing the table's rows means changing these
    // numbers and the limits in `beyond`.
    if (d == 0.6) {
        first = 0;
        count = 16;
    } else if (d == 0.8) {
        first = 16;
        count = 20;
    } else {
        first = 36;
        count = 20;
    }
    const int last = first + count - 1;
    // The last row stands unless the search finds the first row whose flow is not less than q. For
    // d = 0.8 and q = 3.2 that is row 22 (flow 3.5), with row 21 (flow 3.0) as its lower
    // neighbour.
    int row = last;
    const bool beyond = (d == 0.6 && q > 8) || (d == 0.8 && q > 10) || (d == 1.0 && q > 10);
    if (!beyond)
        for (int r = first; r <= last; ++r)
            if ((r - first) / 2.0 + 0.5 >= q) {
                row = r;
                break;
            }
    auto undetermined = [&] {
        notDetermined = 1;
        notDeterminedLine(q, d);
        return 9.99;
    };
    if (l > 2000)
        return undetermined();
    // Stops at the first column whose length is not less than l, so l lies between col - 1 and
    // col, as rowValue expects.
    int col = 0;
    while (col < PvLeakageCols - 1 && l > PvLeakageLengths[col])
        ++col;
    const double kr = rowValue(row, l, col);
    // 9.99 is the table's mark for "not determined", tested before the flow interpolation because
    // blending it with the row above would turn it into an ordinary-looking number.
    if (kr == 9.99)
        return undetermined();
    double k = kr;
    // The first row has no row above it to interpolate from, so a flow below 0.5 takes that row's
    // value unchanged. A flow past the block's end is extrapolated along the last two rows: d =
    // 0.6 and q = 9 use 7.5 and 8, a factor of (9 - 7.5) / 0.5 = 3 on their difference.
    if (row != first && col > 0) {
        const double kAbove = rowValue(row - 1, l, col);
        const double qlo = (row - 1 - first) / 2.0 + 0.5;
        const double qhi = (row - first) / 2.0 + 0.5;
        k = kAbove + (kr - kAbove) * (q - qlo) / (qhi - qlo);
    }
    // Interpolation or extrapolation can exceed 9 without meeting the 9.99 mark. The flag is set
    // then too, but the computed value is returned, so callers must look at the flag and not
    // compare the result with 9.99.
    if (k > 9) {
        notDetermined = 1;
        notDeterminedLine(q, d);
    }
    return k;
}

// The inputs of one duct section. ComputeDuct fills it by position with braces, so the order of
// the fields must match those lists. A type of 0 means not set and is turned into 1 there.
struct TSectionInput {
    int type;
    QString joint;
    double linkLength;
    double permeability;
};

} // namespace

// The table diameters are matched by exact comparison. Above 1.0 a power law takes over, which
// meets the table value 0.0053 at d = 1.0 and gives about 0.0021 at d = 1.2, with a protocol line
// saying so. The result 0 means there is no value for this diameter, not a duct without
// resistance; ComputeDuctSection rules that out first through PvDuctTablesHoldDiameter.
double SpecificResistanceFlexible(double d) {
    if (d == 0.5)
        return 0.177;
    if (d == 0.6)
        return 0.071;
    if (d == 0.8)
        return 0.0161;
    if (d == 1.0)
        return 0.0053;
    if (d > 1.0) {
        AddPvProtocolLine(2, QStringLiteral("Удельное сопротивление трубопровода для d = ") +
                                 diameterText(d) + QStringLiteral(" определено экстраполяцией"));
        return 0.0053 * std::pow(d, -5.0754);
    }
    return 0.0;
}

double SpecificResistanceRigid(double d) {
    if (d == 0.5)
        return 0.177;
    if (d == 0.6)
        return 0.0194;
    if (d == 0.8)
        return 0.0046;
    if (d == 1.0)
        return 0.00153;
    // Every diameter below 0.6 shares the value of 0.5. A zero or negative diameter would land
    // here too, so PvDuctTablesHoldDiameter demands d > 0 for the types that use this table.
    if (d < 0.6)
        return 0.177;
    if (d > 1.0) {
        AddPvProtocolLine(2, QStringLiteral("Удельное сопротивление трубопровода для d = ") +
                                 diameterText(d) + QStringLiteral(" определено экстраполяцией"));
        return 0.0015 * std::pow(d, -4.9738);
    }
    return 0.0;
}

double SpecificResistanceSleeve(double d) {
    return SpecificResistanceRigid(d);
}

// Diameters below 0.6 use formula [7.93], the others the table. Ducts shorter than 50 m are
// computed as 50 m long, where the table begins. For d = 0.5, length 500 and q = 4 the formula
// gives 1 + 1.78e-6 * 0.25 * 250000 * 4 = 1.445. The flag is cleared on entry, so a caller that
// needs an earlier section's flag has to save it first.
double FlexibleDuctLeakage(int& notDetermined, double q, double d, double length) {
    notDetermined = 0;
    const double l = std::max(length, 50.0);
    double k;
    if (d < 0.6) {
        k = RoundSig(6, 4, 1.0 + 1.78e-6 * d * d * l * l * q);
        AddPvProtocolLine(1, QStringLiteral("Коэффициент утечек воздуха: Kут.тр = "
                                            "1+1.78*(10^-6)*(Dt^2)*(Lt^2)*Qz = 1+1.78*(10^-6)*(") +
                                 F(d, 2) + QStringLiteral("^2)*(") + F(l, 2) +
                                 QStringLiteral("^2)*") + F(q, 2) + QStringLiteral(" = ") +
                                 F(k, 4) + QStringLiteral(" [7.93]"));
        if (k > 9) {
            notDetermined = 1;
            notDeterminedLine(q, d);
        }
    } else {
        k = tableLeakage(notDetermined, q, d, l);
    }
    // The duct is beyond the table: no fan is chosen for this diameter and
    // the next one is tried, so the figures that follow stand.
    if (k < 1) {
        notDetermined = 1;
        PvShowMessage(QStringLiteral("Не определен коэффициент утечек трубопровода"),
                      TPvMessageKind::Note);
    }
    return k;
}

// Adds the leakage through the duct wall to that through the joints and relates the sum to the air
// q wanted at the end. Returns 0, or a negative code for the first input that is missing, after
// showing a message; kut is then left as it was.
int NewFlexibleDuctLeakage(bool isJointRP, double& kut, double hmax, double linkLength,
                           double permeability, double q, double length) {
    if (hmax <= 0) {
        PvShowMessage(QStringLiteral("Не задано значение Hmax для расчета трубопровода."));
        return -1;
    }
    if (permeability <= 0) {
        PvShowMessage(QStringLiteral("Не задана удельная проницаемость Qуд.тр (= 4.5 дм3/с*м)."));
        return -2;
    }
    if (length <= 0) {
        PvShowMessage(QStringLiteral("не задана длина трубопровода."));
        return -3;
    }
    // The final ratio divides by q, so too small a flow has to be refused before any of the steps.
    if (q <= kPvLeastDuctAir) {
        PvShowMessage(
            QStringLiteral("Не правильно указан требуемый расход в призабойном пространстве."));
        return -4;
    }
    AddPvProtocolLine(
        3, QStringLiteral("** Расчитываем новый гибкий трубопровод (определен по "
                          "рекомедациям ВостНИИ, в соответствии с Руков.1989 стр.158) **"));
    // The permeability is scaled by the square root of the pressure in thousands: hmax = 500 and
    // permeability 4.5 give sqrt(500 * 20.25 / 1000), about 3.18 dm3/s per metre. Dividing by 1000
    // in the next step turns the whole duct's leakage into m3/s.
    const double qud = RoundPv(std::sqrt(hmax * permeability * permeability / 1000.0));
    AddPvProtocolLine(3, QStringLiteral("Qуд.тр := (Hmaxвент*(Qуд.пр^2)/1000)^0.5 = (") +
                             F(hmax, 2) + QStringLiteral("*(") + F(permeability, 2) +
                             QStringLiteral("^2)/1000)^0.5 = ") + F(qud, 2) +
                             QStringLiteral(" дм3/с*м"));
    const double qutr = RoundPv(qud * length / 1000.0);
    AddPvProtocolLine(3, QStringLiteral("Qут.тр := Qуд.тр*Lтр/1000 = ") + F(qud, 2) +
                             QStringLiteral("*") + F(length, 2) + QStringLiteral("/1000 = ") +
                             F(qutr, 2) + QStringLiteral(" м3/с"));
    // One is taken off because n links in a row meet at n - 1 joints, and the added 0.5 makes a
    // part link count as a further one: 505 m in links of 20 m passes 25.75 to PvNearest. A link
    // length of 1 or less, including one not given, counts as a single joint and never reaches the
    // division.
    const double joints = linkLength > 1 ? PvNearest(length / linkLength + 0.5) - 1.0 : 1.0;
    const double kst = isJointRP ? 0.0006 : 0.0012;
    const double qust = RoundPv(q * kst * joints);
    AddPvProtocolLine(3, QStringLiteral("Qут.ст = Qзп*Kут.ст*Nст = ") + F(q, 2) +
                             QStringLiteral("*") + F(kst, 4) + QStringLiteral("*") + F(joints, 2) +
                             QStringLiteral(" = ") + F(qust, 2) + QStringLiteral(" м3/с"));
    const double qut = RoundPv(qutr + qust);
    AddPvProtocolLine(3, QStringLiteral("Qут = Qут.тр+Qут.ст = ") + F(qutr, 2) +
                             QStringLiteral("+") + F(qust, 2) + QStringLiteral(" = ") + F(qut, 2) +
                             QStringLiteral(" м3/с"));
    // The coefficient is the air entering the duct over the air leaving it: q = 5 with a leakage
    // of 1.5 gives 1.3.
    kut = RoundSig(6, 4, (q + qut) / q);
    AddPvProtocolLine(3, QStringLiteral("Kут.тр = (Qзп+Qут)/Qзп = (") + F(q, 2) +
                             QStringLiteral("+") + F(qut, 2) + QStringLiteral(")/") + F(q, 2) +
                             QStringLiteral(" = ") + F(kut, 4));
    return 0;
}

// The highest pressure over all curves of the fan type. Without a type 500 is assumed; a type the
// library does not hold gives 0, which NewFlexibleDuctLeakage refuses with -1.
double FanMaxPressure(const QString& fanType, const TAStringGrid& grid) {
    const QString name = TrimText(fanType);
    if (name.isEmpty())
        return 500.0;
    double hmax = 0.0;
    ForEachFanCurveRow(grid, [&](int typeRow, int row) {
        if (!PvFanTypeMatches(name, FanTypeOfRow(grid, typeRow)))
            return false;
        const TPvVmp v = ReadFanCurveRow(grid, row);
        // The peak of A*Q*Q + B*Q + C lies at Q = -B / (2A) and equals C - B*B / (4A): A = -2, B =
        // 8, C = 100 give 108. A curve with A = 0 has no peak and would divide by zero, so it
        // counts as 0.
        const double h = v.A == 0 ? 0.0 : v.C - v.B * v.B / (4.0 * v.A);
        hmax = std::max(hmax, h);
        // Returning false keeps the walk going, since a fan has several blade-angle rows and any
        // of them may hold the highest peak.
        return false;
    });
    return hmax > 0 ? hmax : 0.0;
}

// The diameter of the duct's first section; 0 means not typed and falls back on the heading's
// working diameter. Any duct number other than 2 is read as duct 1.
double PvDuctDiameter(const TPvID& id, const TPvRD& rd, int duct) {
    const double typed = duct == 2 ? id.Dtr2_1 : id.Dtr1_1;
    return typed == 0 ? rd.Dtr : typed;
}

// Tells which diameters the resistance functions answer with a real value, so it must change
// together with them. For example 0.55 is held for types 2 and 3 only, 1.2 for types 2, 3 and 4,
// and 0.7 for none. The comparison is exact, so a diameter that is computed and not typed may miss
// a standard size.
bool PvDuctTablesHoldDiameter(int typeCode, double d) {
    if (d == 0.5 || d == 0.6 || d == 0.8 || d == 1.0)
        return true;
    switch (typeCode) {
    case 2:
    case 3:
        return (d > 0 && d < 0.6) || d > 1.0;
    case 4:
        return d > 1.0;
    default:
        return false;
    }
}

namespace {

// Puts the ranges of PvDuctTablesHoldDiameter into words for the messages; the two have to be kept
// in step, or a refusal would name diameters that are refused as well.
QString heldDiametersText(int typeCode) {
    const QString list = F(0.5, 1) + QStringLiteral(", ") + F(0.6, 1) + QStringLiteral(", ") +
                         F(0.8, 1) + QStringLiteral(", ") + F(1.0, 1) + QStringLiteral(" м");
    switch (typeCode) {
    case 2:
        return QStringLiteral("для трубопровода ГП таблицы содержат диаметры меньше ") + F(0.6, 1) +
               QStringLiteral(" м, ") + list + QStringLiteral(" и больше ") + F(1.0, 1) +
               QStringLiteral(" м");
    case 3:
        return QStringLiteral("для трубопровода Ж таблицы содержат диаметры меньше ") + F(0.6, 1) +
               QStringLiteral(" м, ") + list + QStringLiteral(" и больше ") + F(1.0, 1) +
               QStringLiteral(" м");
    case 4:
        return QStringLiteral("для трубопровода ГН таблицы содержат диаметры ") + list +
               QStringLiteral(" и больше ") + F(1.0, 1) + QStringLiteral(" м");
    default:
        return QStringLiteral("для трубопровода СТ таблицы содержат диаметры ") + list +
               QStringLiteral(" (больше ") + F(1.0, 1) +
               QStringLiteral(" м - трубопровод типа ГН)");
    }
}

} // namespace

// Returns the message for the first section whose diameter cannot be computed with its duct type,
// or an empty string when none is found.
QString PvDuctDiameterError(const TPvID& id, double headingDiameter) {
    const QString tech = QStringLiteral("\"Диаметр трубопровода, м\" на странице \"Техн.\"");
    auto section = [](int duct, int part) {
        return QStringLiteral("\"Диаметр трубопровода, м\" на странице \"Трубопровод\" (%1 "
                              "труба, %2 участок)")
            .arg(duct)
            .arg(part);
    };
    // The field names the input the diameter was really taken from, so a section that inherits its
    // diameter points the user to the place where it can be corrected.
    struct Use {
        double d;
        QString field;
        int type;
    };
    // Each section with the diameter it is computed with: its own, else the
    // heading's; the second section of duct 2 falls back on its first.
    // The heading's diameter is that of "Техн.", else that of duct 1.
    const QString heading = id.Dtr > 0 ? tech : section(1, 1);
    const Use duct21 = id.Dtr2_1 != 0 ? Use{id.Dtr2_1, section(2, 1), id.Tiptr2_1}
                                      : Use{headingDiameter, heading, id.Tiptr2_1};
    // These fallbacks repeat the ones in ComputeDuct, including the 0.1 threshold for section 2 of
    // duct 1. If one side changes alone, the check judges a diameter other than the one calculated
    // with.
    const Use uses[] = {
        id.Dtr1_1 != 0 ? Use{id.Dtr1_1, section(1, 1), id.Tiptr1_1}
                       : Use{headingDiameter, heading, id.Tiptr1_1},
        id.Dtr1_2 >= 0.1 ? Use{id.Dtr1_2, section(1, 2), id.Tiptr1_2}
                         : Use{headingDiameter, heading, id.Tiptr1_2},
        duct21,
        id.Dtr2_2 != 0 ? Use{id.Dtr2_2, section(2, 2), id.Tiptr2_2}
                       : Use{duct21.d, duct21.field, id.Tiptr2_2},
    };
    for (const Use& u : uses) {
        // No diameter at all: the calculation tries the standard ones.
        if (u.d == 0)
            continue;
        const int type = u.type == 0 ? 1 : u.type;
        // A standard duct above 1.0 m is refused when computed, with its own message.
        if (type == 1 && u.d > 1.0)
            continue;
        if (!PvDuctTablesHoldDiameter(type, u.d))
            return QStringLiteral("Для \"") + id.Name + QStringLiteral("\" диаметр трубопровода ") +
                   diameterText(u.d) + QStringLiteral(" м (") + u.field +
                   QStringLiteral(") не рассчитывается: ") + heldDiametersText(type);
    }
    return QString();
}

QString PvDuctDiameterText(const TPvID& id, const TPvRD& rd) {
    const QString d1 = F(PvDuctDiameter(id, rd, 1), 2);
    // Two ducts: those the heading has, or those the calculation split its
    // air into with a fan on each; one fan found of two still has both.
    const bool typedTwo = !TrimText(id.TipVmp2).isEmpty() || id.Dtr2_1 != 0;
    if (rd.Kol_trub != 2 || (TrimText(rd.TipVmp2).isEmpty() && !typedTwo))
        return d1;
    const QString d2 = F(PvDuctDiameter(id, rd, 2), 2);
    // The texts are compared, not the numbers, so diameters equal to two decimals are shown once:
    // 0.60 and 0.80 give "0.60/0.80", two of 0.60 give "0.60".
    return d2 == d1 ? d1 : d1 + QLatin1Char('/') + d2;
}

// Bends count as extra length of the first section: 20 diameters for each N90 and 10 for each N45.
// With rud1 = 0.0161, d = 0.8, 300 m, two N90 and one N45, that is 0.0161 * (300 + 32 + 8) =
// 5.474. The second section's arguments come before the first's, and swapping them would still
// compile.
double DuctResistance(const TPvID& id, double bendDiameter, double rud2, double rud1,
                      double length2, double length1) {
    const double d = bendDiameter;
    const double r =
        RoundSig(5, 3, rud1 * (length1 + 20.0 * d * id.N90 + 10.0 * d * id.N45) + rud2 * length2);
    AddPvProtocolLine(2, QStringLiteral("Сопротивление трубопровода: Rтр = "
                                        "Rud1*(Ltr1+20.0*Dtr*n1+10.0*Dtr*n2)+Rud2*Ltr2 = ") +
                             F(rud1, 4) + QStringLiteral("*(") + F(length1, 2) +
                             QStringLiteral("+20.0*") + F(d, 2) + QStringLiteral("*") +
                             F(id.N90, 2) + QStringLiteral("+10.0*") + F(d, 2) +
                             QStringLiteral("*") + F(id.N45, 2) + QStringLiteral(")+") +
                             F(rud2, 2) + QStringLiteral("*") + F(length2, 2) +
                             QStringLiteral(" = ") + F(r, 3) + QStringLiteral(" [7.97]"));
    return r;
}

// Computes one section for type t. False means a message has been shown and the duct cannot be
// computed. Only type 1 writes notDetermined; the other types leave the caller's value in place.
bool ComputeDuctSection(const TPvID& id, int t, const QString& jointMethod, double& kut,
                        int& notDetermined, const TAStringGrid& fanGrid, QString& typeName,
                        double& rud, double linkLength, double permeability, double d,
                        double length, double q) {
    kut = 1.0;
    rud = 0.0;
    if (t == 1 && d > 1.0) {
        PvShowMessage(QStringLiteral("Для диаметра трубопровода > 1.0 м неоходимо указать "
                                     "трубопровод типа ГН"));
        return false;
    }
    // A diameter the resistance table lacks would give a resistance of 0.
    if (!PvDuctTablesHoldDiameter(t, d)) {
        PvShowMessage(QStringLiteral("Удельное сопротивление трубопровода для d = ") +
                      diameterText(d) + QStringLiteral(" м не определено: ") +
                      heldDiametersText(t));
        return false;
    }
    switch (t) {
    case 1:
        typeName = QStringLiteral("Станд.гибкий трубопровод,");
        kut = FlexibleDuctLeakage(notDetermined, q, d, length);
        rud = SpecificResistanceFlexible(d);
        break;
    case 2:
        typeName = QStringLiteral("Гибкий  трубопровод с полиэт. рукавом,");
        PvShowMessage(QStringLiteral("Расчет для трубопровода с введенного внутрь поэлителенового "
                                     "рукова не реализован (стр.158)"),
                      TPvMessageKind::Note);
        // Types 2 and 3 have no leakage calculation: a note is shown and a fixed coefficient is
        // used, whatever the length and the flow.
        kut = 1.1;
        rud = SpecificResistanceSleeve(d);
        break;
    case 3:
        typeName = QStringLiteral("Жесткий трубопровод,");
        PvShowMessage(QStringLiteral("Расчет для жесткого трубопровода не реализован"),
                      TPvMessageKind::Note);
        kut = 1.05;
        rud = SpecificResistanceRigid(d);
        break;
    // Every type code other than 1 to 3 is handled here. The leakage depends on the peak pressure
    // of the fan named in id.Pvv, so an unknown fan type makes the section fail.
    default: {
        typeName = QStringLiteral("Гибкий  трубопровод новый,");
        const double hmax = FanMaxPressure(TrimText(id.Pvv), fanGrid);
        if (NewFlexibleDuctLeakage(TrimText(jointMethod) == QStringLiteral("РП"), kut, hmax,
                                   linkLength, permeability, q, length) < 0)
            return false;
        rud = SpecificResistanceFlexible(d);
        break;
    }
    }
    return true;
}

// The coefficients of the sections multiply: with qz = 4 at the end, k2 = 1.05 and k1 = 1.2, the
// first section delivers 4.2 and takes in 5.04, so kut = 1.26. Rtr1 or Rtr2 is written only when
// storeResistance is 1. After a failure kut stays at 9.0 and the stored resistance is unchanged.
bool ComputeDuct(const TPvID& id, TPvRD& rd, int duct, int storeResistance,
                 const TAStringGrid& fanGrid, int& notDetermined, double& kut, double qz,
                 double defaultDiameter, double ductLength) {
    double l1, d1, l2, d2;
    TSectionInput s1, s2;
    if (duct == 2) {
        l1 = id.Ltr2_1;
        // A first-section length of 0 is kept for duct 2, which leaves the whole duct to the
        // second section. In duct 1 the same 0 means that the first section takes the whole
        // length.
        if (l1 > ductLength)
            l1 = ductLength;
        d1 = id.Dtr2_1 == 0 ? defaultDiameter : id.Dtr2_1;
        // The second section gets what is left of the duct: 500 m with a first section of 300
        // leaves 200, and a first section typed as 600 is cut to 500 and leaves 0.
        l2 = std::max(0.0, ductLength - l1);
        d2 = id.Dtr2_2 == 0 ? d1 : id.Dtr2_2;
        rd.Dtr2 = d1;
        s1 = {id.Tiptr2_1, id.Spstr2_1, id.Lzvtr2_1, id.Udpr2_1};
        s2 = {id.Tiptr2_2, id.Spstr2_2, id.Lzvtr2_2, id.Udpr2_2};
    } else {
        l1 = id.Ltr1_1;
        if (l1 > ductLength || l1 == 0)
            l1 = ductLength;
        d1 = id.Dtr1_1 == 0 ? defaultDiameter : id.Dtr1_1;
        l2 = std::max(0.0, ductLength - l1);
        // Without a diameter of its own, section 2 of duct 1 takes the heading's diameter, while
        // section 2 of duct 2 takes that of its first section.
        d2 = id.Dtr1_2 < 0.1 ? defaultDiameter : id.Dtr1_2;
        s1 = {id.Tiptr1_1, id.Spstr1_1, id.Lzvtr1_1, id.Udpr1_1};
        s2 = {id.Tiptr1_2, id.Spstr1_2, id.Lzvtr1_2, id.Udpr1_2};
    }
    if (s1.type == 0)
        s1.type = 1;
    if (s2.type == 0)
        s2.type = 1;
    kut = 9.0;

    QString name1, name2;
    double k2 = 1.0, rud2 = 0.0;
    if (l2 > 0) {
        if (!ComputeDuctSection(id, s2.type, s2.joint, k2, notDetermined, fanGrid, name2, rud2,
                                s2.linkLength, s2.permeability, d2, l2, qz))
            return false;
    }
    k2 = RoundSig(5, 4, k2);
    rud2 = RoundSig(5, 4, rud2);

    // The first section's standard duct clears the flag on entry; a second
    // section whose leakage is not determined must still be reported.
    const int secondNotDetermined = l2 > 0 ? notDetermined : 0;
    // The first section must deliver the end flow plus the second section's losses, so its own
    // leakage is computed from this larger flow. This is why k2 has to be known, and rounded, by
    // now.
    const double q1 = qz * k2;
    double k1 = 1.0, rud1 = 0.0;
    // A duct whose first section has no length is all second section: a
    // section of no length neither leaks nor resists.
    if (l1 > 0) {
        if (!ComputeDuctSection(id, s1.type, s1.joint, k1, notDetermined, fanGrid, name1, rud1,
                                s1.linkLength, s1.permeability, d1, l1, q1))
            return false;
    }
    if (secondNotDetermined == 1)
        notDetermined = 1;
    k1 = RoundSig(5, 4, k1);
    rud1 = RoundSig(5, 4, rud1);

    kut = RoundSig(6, 4, k2 == 1.0 ? k1 : k1 * k2);
    double r = 0.0;
    if (storeResistance == 1) {
        r = DuctResistance(id, d1, rud2, rud1, l2, l1);
        (duct == 2 ? rd.Rtr2 : rd.Rtr1) = r;
    }

    if (l1 > 0 && l2 == 0) {
        AddPvProtocolLine(2, QStringLiteral("Коэффицент утечек трубопровода на длине L = ") +
                                 F(ductLength, 0) + QStringLiteral(" Kут = ") + F(kut, 3) +
                                 QStringLiteral(" (Диаметр = ") + diameterText(d1) +
                                 QStringLiteral(", Qз = ") + F(qz, 2) + QStringLiteral(")") +
                                 QStringLiteral(" (Rуд = ") + F(rud1, 4) + QStringLiteral(")"));
        if (storeResistance == 1)
            AddPvProtocolLine(2, QStringLiteral("    Сопротивление трубопровода Rтр = ") + F(r, 3));
    } else if (l1 > 0 && l2 > 0) {
        AddPvProtocolLine(2, QStringLiteral("Участок 1: ") + name1 + QStringLiteral(" Диаметр = ") +
                                 diameterText(d1) + QStringLiteral(", Длина = ") + F(l1, 0) +
                                 QStringLiteral(", Qз = ") + F(q1, 2) + QStringLiteral(" Кут = ") +
                                 F(k1, 3) + QStringLiteral(" Rуд = ") + F(rud1, 4));
        AddPvProtocolLine(2, QStringLiteral("Участок 2: ") + name2 + QStringLiteral(",Диаметр = ") +
                                 diameterText(d2) + QStringLiteral(", Длина = ") + F(l2, 0) +
                                 QStringLiteral(", Qз = ") + F(qz, 2) + QStringLiteral(" Кут = ") +
                                 F(k2, 3) + QStringLiteral(" Rуд = ") + F(rud2, 4));
        AddPvProtocolLine(2, QStringLiteral("Коэффицент утечек трубопровода на длине L = ") +
                                 F(ductLength, 0) + QStringLiteral(" Kут = ") + F(kut, 3));
        if (storeResistance == 1)
            AddPvProtocolLine(2, QStringLiteral("Сопротивление трубопровода Rтр = ") + F(r, 3));
    }
    return true;
}
