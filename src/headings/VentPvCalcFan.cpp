/*
 * Picks fans from the library grid for one duct, for two ducts with like fans, or for two ducts
 * each with its own fan. ChooseSingleFan and ChooseFanForDuct walk the blade-angle rows, find
 * where each curve meets the duct characteristic and take the first row that meets the duty and
 * passes its check. The checks recompute the leakage from the air the fan delivers and fill the
 * TPvRD record they share. Pass 1 of ChooseFanForDuct has to run before pass 2, which reads the
 * first fan's air. PvFanFound and rowOut report the outcome of the latest call.
 */
#include "VentPvCalcFan.h"

#include "ANumberField.h"
#include "AStringGrid.h"
#include "AUtils.h"
#include "VentFanLibrary.h"
#include "VentPvCalcBaseUtils.h"
#include "VentPvCalcKut.h"
#include "VentPvProtocol.h"

#include <algorithm>
#include <cmath>
#include <functional>

// Set to 0 at the start of both choices and to 1 in acceptFan, so it describes the latest call;
// the outcome of pass 1 has to be read before pass 2 clears it.
int PvFanFound = 0;

namespace {

QString F(double v, int n) {
    return PvFloatTextN(n, v);
}

// A count below 1 means one duct, so the divisions by n further down cannot meet a zero.
int ductCount(const TPvRD& rd) {
    return rd.Kol_trub < 1 ? 1 : rd.Kol_trub;
}

// [7.104]: the characteristic R of a duct as the fan sees it.
double fanSideResistance(double rtr, double kut) {
    // Without leakage (kut = 1) f is 1 and the fan sees rtr itself; at kut = 2 f is 0.705 and the
    // fan sees about 0.497 of rtr, since part of the air leaves on the way.
    const double f = 0.59 / kut + 0.41;
    return rtr * f * f;
}

// A type row and one of its blade-angle rows.
struct TCandidateRow {
    int Row = 0;
    int Code = 0;
    QString Type;    // the first 8 characters of the type
    QString RowType; // the whole trimmed type
    QString Flag;
};

// Walks the library from row 2: every blade-angle row under a type row is
// offered with its type; onRow returns true to stop the walk.
// Rows of the library whose curve has no top: each is counted as an input
// error and left out; the user hears of all of them at once, and the
// protocol says the choice was made without them.
class TBadCurveRows {
public:
    explicit TBadCurveRows(const TAStringGrid& grid) : m_grid(grid) {}
    void Add(int row) {
        m_rows << QStringLiteral("%1 (А = \"%2\")").arg(row).arg(m_grid.Cells(flA, row));
    }
    void Report() const {
        if (m_rows.isEmpty())
            return;
        const QString rows = m_rows.join(QStringLiteral(", "));
        PvShowMessage(QStringLiteral("Неверно задан коэффициент А в строках библиотеки "
                                     "вентиляторов: ") +
                      rows);
        AddPvProtocolLine(0, QStringLiteral("### Строки библиотеки вентиляторов с неверным "
                                            "коэффициентом А пропущены: ") +
                                 rows);
    }

private:
    // A reference, so the grid has to outlive the collector; both choices build one per call and
    // report it after the walk.
    const TAStringGrid& m_grid;
    QStringList m_rows;
};

// Scheme, flag and type come from the type row, while Row is the blade-angle row that holds the
// curve. The record is built anew for each row, so onRow must not keep a reference to it.
void walkLibrary(const TAStringGrid& grid, const std::function<bool(const TCandidateRow&)>& onRow) {
    ForEachFanCurveRow(grid, [&](int typeRow, int row) {
        TCandidateRow c;
        c.Code = FanSchemeCode(grid.Cells(flScheme, typeRow));
        // The library's whole name: the results, the file and the reports
        // name the fan as the library does.
        c.Type = TrimText(grid.Cells(flType, typeRow));
        c.Flag = TrimText(grid.Cells(flPresence, typeRow));
        c.RowType = FanTypeOfRow(grid, typeRow);
        c.Row = row;
        return onRow(c);
    });
}

// An empty flag, or one with another first character, leaves the fan in the choice.
bool flaggedUnused(const TCandidateRow& c) {
    return c.Flag.startsWith(QLatin1Char('-'));
}

// The working point of a curve on the duct characteristic H = R·Q²: the
// larger root of (A − R)·Q² + B·Q + C = 0. False when the two never meet.
bool workingPoint(const TPvVmp& v, double r, double& q, double& sqrtD) {
    // Example: A = -2, B = 6, C = 240 and R = 1 give a = -3, d = 2916 and the roots -8 and 10; at
    // Q = 10 both the curve and the duct give H = 100. With a negative `a` the minus root is the
    // larger one, and the max below spares the caller that distinction.
    const double a = v.A - r;
    const double d = v.B * v.B - 4.0 * a * v.C;
    // a = 0 would divide by zero. On this return q and sqrtD are not written, so callers give them
    // a start value and skip the row.
    if (d < 0 || a == 0)
        return false;
    sqrtD = std::sqrt(d);
    const double q1 = (sqrtD - v.B) / (2.0 * a);
    const double q2 = (-v.B - sqrtD) / (2.0 * a);
    q = std::max(q1, q2);
    return std::isfinite(q);
}

// Called once a candidate has passed its check. The record has one Ugol and one Sxema, so with two
// different fans pass 2 replaces what pass 1 stored.
void acceptFan(TPvRD& rd, int code, const QString& angle) {
    rd.Ugol = angle;
    rd.Sxema = static_cast<unsigned char>(code);
    PvFanFound = 1;
    FanSchemePictures(code, ductCount(rd), rd.Sxema1, rd.Sxema2, rd.Sxema3);
}

} // namespace

QString PvFloatText(double value) {
    return FloatToStrFixed(value, 2);
}

QString PvFloatTextN(int decimals, double value) {
    return FloatToStrFixed(value, decimals);
}

// `decimals` is counted on top of two: 0 gives two decimals, 1 gives three.
QString PvFloatTextN2(int decimals, double value) {
    return FloatToStrFixed(value, decimals + 2);
}

int FanSchemeCode(const QString& text) {
    if (text.isEmpty())
        return 0;
    // The first character alone decides: "12" gives 1, while " 3" gives 0 because the leading
    // blank is not trimmed here.
    const QChar c = text.at(0);
    if (c >= QLatin1Char('1') && c <= QLatin1Char('4'))
        return c.unicode() - '0';
    return 0;
}

void FanSchemePictures(int code, int ductCount, QString& line1, QString& line2, QString& line3) {
    static const char* const one[5][3] = {
        {"        ", "        ", "        "},  {"*-      ", "*-------", "        "},
        {"*-*     ", "**------", "        "},  {"*|*     ", "*\\______", "*/      "},
        {"*-*1т*-*", "**\\_____", "**/     "},
    };
    static const char* const two[5][3] = {
        {"        ", "        ", "        "}, {"*2т*    ", "*-------", "*-------"},
        {"*-*2т*-*", "**------", "**------"}, {"*|*2т*|*", "*\\*\\----", "*/*/----"},
        {"        ", "        ", "        "},
    };
    // A code outside the tables shows blanks. So does code 4 with two ducts, a pair that both
    // choices refuse. A ductCount other than 2 takes the one-duct set.
    if (code < 0 || code > 4)
        code = 0;
    const auto& t = ductCount == 2 ? two[code] : one[code];
    line1 = QString::fromUtf8(t[0]);
    line2 = QString::fromUtf8(t[1]);
    line3 = QString::fromUtf8(t[2]);
}

// A coefficient that is no number is read as 0. For A that makes a curve without a top, which the
// choices report and leave out.
TPvVmp ReadFanCurveRow(const TAStringGrid& grid, int row) {
    TPvVmp v;
    v.Ugol = grid.Cells(flAngle, row).left(4);
    v.A = TextToFloatDef(grid.Cells(flA, row), 0.0);
    v.B = TextToFloatDef(grid.Cells(flB, row), 0.0);
    v.C = TextToFloatDef(grid.Cells(flC, row), 0.0);
    return v;
}

double ReadFanQmax(const TAStringGrid& grid, int row) {
    return TextToFloatDef(grid.Cells(flQmax, row), 0.0);
}

// An empty result stands for a row outside the grid or for a blade-angle row, whose type cell is
// blank; ForEachFanCurveRow tells the two kinds of row apart by it.
QString FanTypeOfRow(const TAStringGrid& grid, int row) {
    if (row < 0 || row >= grid.RowCount())
        return QString();
    return TrimText(grid.Cells(flType, row));
}

namespace {
QString fanTypeKey(const QString& type) {
    return ReplaceComma(TrimText(type), QLatin1Char('.'), true);
}
} // namespace

// Both names go through the same key, so blanks at the ends and a comma typed for the decimal
// point do not make them differ.
bool PvFanTypeMatches(const QString& wanted, const QString& libraryType) {
    return fanTypeKey(wanted) == fanTypeKey(libraryType);
}

void ForEachFanCurveRow(const TAStringGrid& grid,
                        const std::function<bool(int typeRow, int row)>& onRow) {
    const int rows = grid.RowCount();
    int r = grid.FixedRows();
    // Blade-angle rows above the first type row belong to no fan.
    while (r < rows && FanTypeOfRow(grid, r).isEmpty())
        ++r;
    // Here r stands on a type row, and the inner loop moves it to the next one or to the end. Type
    // rows 2 and 5 in a grid of seven rows give the pairs (2, 3), (2, 4) and (5, 6); a type with
    // no rows under it gives no call. A true from onRow leaves both loops.
    while (r < rows) {
        const int typeRow = r;
        for (r = typeRow + 1; r < rows && FanTypeOfRow(grid, r).isEmpty(); ++r)
            if (onRow(typeRow, r))
                return;
    }
}

// Returns the text for the first bad cell, or an empty one when the four cells of every curve row
// pass. Fans flagged as unused are checked too, since the flag is not looked at here.
QString PvFanLibraryError(const TAStringGrid& grid) {
    QString error;
    ForEachFanCurveRow(grid, [&](int typeRow, int row) {
        for (int col : {int(flQmax), int(flA), int(flB), int(flC)}) {
            const QString text = grid.Cells(col, row);
            // The row's own number and the column, as the library window
            // names them; a cell left empty would read as 0.
            QString why =
                TrimText(text).isEmpty()
                    ? LibraryCellError(row - grid.FixedRows() + 1, QString(),
                                       FanLibraryColumnCaption(col), text, TNumberRange(), true)
                    : FanLibraryCellError(grid, col, row, text);
            if (!why.isEmpty()) {
                error =
                    QStringLiteral("Вентилятор \"%1\". ").arg(FanTypeOfRow(grid, typeRow)) + why;
                return true;
            }
        }
        return false;
    });
    return error;
}

// Turns the fan's working point back into the air that reaches the face, undoing the leakage
// factor of fanSideResistance. Without leakage Hvr/Rtr equals Qvr squared and the result is about
// Qvr itself; Hvr = 81, Rtr = 1 and Qvr = 10 give 15.21 - 6.9 = 8.31 m³/s. rtr has to be above 0.
double FaceAirByFan(const QString& label, double qvr, double rtr, double hvr) {
    const double q = RoundPv(1.69 * std::sqrt(hvr / rtr) - 0.69 * qvr);
    AddPvProtocolLine(
        1, label + QStringLiteral(": Qз.п.р = 1.69*(Hв.р/Rтр.г)^(1/2)-0.69*Qв.р = 1.69*(") +
               F(hvr, 2) + QStringLiteral("/") + F(rtr, 2) + QStringLiteral(")^(1/2)-0.69*") +
               F(qvr, 2) + QStringLiteral(" = ") + F(q, 2) + QStringLiteral(" м3/с = ") +
               F(q * 60, 2) + QStringLiteral(" м3/мин [7.107]"));
    return q;
}

// kPrime is the leakage between the fan and the mouth, so 10 m³/s at the fan with 1.25 leaves 8
// m³/s at the mouth.
double AirAtMouth(const QString& label, double kPrime, double qvr) {
    const double q = RoundPv(qvr / kPrime);
    AddPvProtocolLine(1, label + QStringLiteral(" Qп.р = Qв.р/K'ут.тр = ") + F(qvr, 2) +
                             QStringLiteral("/") + F(kPrime, 2) + QStringLiteral(" = ") + F(q, 2) +
                             QStringLiteral(" м3/с = ") + F(q * 60, 0) +
                             QStringLiteral(" м3/мин [7.108]"));
    return q;
}

// kut belongs to the whole duct and kutt to the part inside the dead end, so the quotient is the
// leakage of the stretch before the mouth: 1.5 / 1.2 = 1.25.
double LeakageToMouth(double kut, double kutt) {
    const double k = RoundPv(kut / kutt);
    AddPvProtocolLine(
        1, QStringLiteral("Коэффициент утечек воздуха в трубопроводе на участке от ВМП до "
                          "устья K'ут.тр = Kут.тр/Kут.тр.т = ") +
               F(kut, 2) + QStringLiteral("/") + F(kutt, 2) + QStringLiteral(" = ") + F(k, 2) +
               QStringLiteral(" [7.109]"));
    return k;
}

// Each unit of ksb adds 2.5 %: 20 m³/s with ksb = 4 gives 22. pairedFanLocation inverts this
// formula when it works back from the mouth, so the factor has to stay the same in both places.
double AirAtParallelMouth(double qvs, double ksb) {
    const double q = RoundPv(qvs * (1.0 + 0.025 * ksb));
    AddPvProtocolLine(
        1, QStringLiteral("    Расход воздуха в устье Qу.пар = Qв.с*(1+0.025*Ksb) = ") + F(qvs, 2) +
               QStringLiteral("*(1+0.025*") + F(ksb, 2) + QStringLiteral(") = ") + F(q, 2) +
               QStringLiteral(" м3/с = ") + F(q * 60, 0) + QStringLiteral(" м3/мин [7.15]"));
    return q;
}

// qv2 counts for two ducts and is ignored otherwise. With kp = 1.1 and 10 m³/s a fan, one duct
// gives 15.73 and two give 31.46 m³/s.
double FanLocationAir(int ducts, double kp, double qv1, double qv2) {
    if (ducts == 2) {
        const double q = RoundPv(1.43 * kp * (qv1 + qv2));
        AddPvProtocolLine(2, QStringLiteral("Расход воздуха в месте установки ВМП.(7.8.6) Qвс = "
                                            "1.43*Kр*(Qв1+Qв2) = 1.43*") +
                                 F(kp, 2) + QStringLiteral("(") + F(qv1, 2) + QStringLiteral("+") +
                                 F(qv2, 2) + QStringLiteral(") = ") + F(q, 2) +
                                 QStringLiteral(" м3/с = ") + F(q * 60, 0) +
                                 QStringLiteral(" м3/мин [7.113]"));
        return q;
    }
    const double q = RoundPv(1.43 * qv1 * kp);
    AddPvProtocolLine(
        2, QStringLiteral("Расход воздуха в месте установки ВМП.(7.8.6) Qвс = 1.43*Qв*Kр = 1.43*") +
               F(qv1, 2) + QStringLiteral("*") + F(kp, 2) + QStringLiteral(" = ") + F(q, 2) +
               QStringLiteral(" м3/с = ") + F(q * 60, 0) + QStringLiteral(" м3/мин [7.112]"));
    return q;
}

namespace {

// The paired-heading part of the fan-location air: at least `Qvs_min`, and
// the air at the mouth at least `Qupark` [7.16].
double pairedFanLocation(TPvRD& rd, double qvs, double& airOutlet, int minuteDecimals,
                         const QString& checkLine1, const QString& checkLine2) {
    // The limits are applied in this order: Qvs_min at the fan, then Qupark at the mouth, which
    // can raise qvs again. With qvs = 20, Ksb = 4 and Qupark = 25 the mouth gets 22, so it is
    // lifted to 25 and qvs becomes 25 / 1.1 = 22.73. The protocol line below shows qvs before the
    // second limit.
    if (qvs < rd.Qvs_min)
        qvs = rd.Qvs_min;
    AddPvProtocolLine(1,
                      QStringLiteral("    Расход воздуха в месте установки ВМП [7.112] для па-  "));
    AddPvProtocolLine(1,
                      QStringLiteral("    раллельных выработок и одиночных со сбойками   Qvs =  ") +
                          F(qvs, 2) + QStringLiteral(" м3/с = ") + F(qvs * 60, minuteDecimals) +
                          QStringLiteral(" м3/мин"));
    double quparr = AirAtParallelMouth(qvs, rd.Ksb);
    if (quparr < rd.Qupark) {
        quparr = rd.Qupark;
        qvs = RoundPv(quparr / (1.0 + 0.025 * rd.Ksb));
        AddPvProtocolLine(1, checkLine1);
        AddPvProtocolLine(1, checkLine2 + F(quparr, 2) + QStringLiteral(" м3/с = ") +
                                 F(quparr * 60, minuteDecimals) + QStringLiteral(" м3/мин"));
    }
    // Qupark is the limit on entry and the result on return, so a further call with the same
    // record is held to the value found here.
    rd.Qupark = quparr;
    airOutlet = quparr;
    return qvs;
}

} // namespace

double AirAtFanLocation(const TPvID& id, TPvRD& rd, double& airOutlet, double mouthAir) {
    const int n = ductCount(rd);
    // Both arguments are the same because the two ducts have like fans here. The call also writes
    // a protocol line, which therefore appears for each Ppv, even where q0 is not used.
    const double q0 = FanLocationAir(n, id.Kp, rd.Qvr, rd.Qvr);
    switch (id.Ppv) {
    case 1:
        AddPvProtocolLine(1, QStringLiteral("    Расход воздуха в месте установки ВМП [7.112]"));
        AddPvProtocolLine(
            1, QStringLiteral("    для одиночной выработки Qvs =                         ") +
                   F(q0, 2) + QStringLiteral(" м3/с = ") + F(q0 * 60, 0) +
                   QStringLiteral(" м3/мин"));
        airOutlet = mouthAir;
        return q0;
    case 2:
    case 3: {
        // For Ppv = 3 qvs stays 0 and the result comes from Qvs_min and Qupark. For Ppv = 2 the
        // air of the n fans times Kp is added: one duct with Qvr = 10 and Kp = 1.1 gives 15.73 +
        // 11 = 26.73 m³/s.
        double qvs = 0.0;
        if (id.Ppv == 2) {
            qvs = RoundPv(q0 + n * rd.Qvr * id.Kp);
            AddPvProtocolLine(2, QStringLiteral("Qвс = Qvs+Kol_trub*Qvr*Kp = ") + F(q0, 2) +
                                     QStringLiteral("+") + F(n, 2) + QStringLiteral("*") +
                                     F(rd.Qvr, 2) + QStringLiteral("*") + F(id.Kp, 2) +
                                     QStringLiteral(" = ") + F(qvs, 2) +
                                     QStringLiteral(" м3/с = ") + F(qvs * 60, 0) +
                                     QStringLiteral(" м3/мин (стр.173)"));
        }
        return pairedFanLocation(
            rd, qvs, airOutlet, 0,
            QStringLiteral("    Расход воздуха в устье после проверки условия [7.16]  "),
            QStringLiteral("    Quparr>=Qupark: Quparr =                              "));
    }
    default:
        // Another Ppv has no outlet air, but the fan-location air is still returned.
        airOutlet = 0;
        return q0;
    }
}

// The counterpart of AirAtFanLocation for two different fans. qvr2 stands before qvr1 in the
// parameters; a call that swaps them keeps the sums and exchanges the terms in the protocol.
double AirAtFanLocation2(const TPvID& id, TPvRD& rd, double& airOutlet, double mouthAir,
                         double qvr2, double qvr1) {
    const double q0 = FanLocationAir(ductCount(rd), id.Kp, qvr1, qvr2);
    switch (id.Ppv) {
    case 1:
        AddPvProtocolLine(
            1, QStringLiteral("    Расход воздуха в месте установки ВМП [7.112] qvs =    ") +
                   F(q0 * 60, 2));
        airOutlet = mouthAir;
        return q0;
    case 2:
    case 3: {
        double qvs = q0;
        if (id.Ppv == 2) {
            qvs = RoundPv(q0 + (qvr1 + qvr2) * id.Kp);
            AddPvProtocolLine(1, QStringLiteral("Qvs = Qvs+(Qvr1+Qvr2)*Kp = ") + F(q0, 2) +
                                     QStringLiteral("+(") + F(qvr1, 2) + QStringLiteral("+") +
                                     F(qvr2, 2) + QStringLiteral(")*") + F(id.Kp, 2) +
                                     QStringLiteral(" = ") + F(qvs, 2));
        }
        return pairedFanLocation(
            rd, qvs, airOutlet, 2,
            QStringLiteral("    Расход воздуха в устье после проверки условия [7.16]"),
            QStringLiteral("    Quparr >= Qupark: Quparr =                            "));
    }
    default:
        airOutlet = 0;
        return q0;
    }
}

// Throttles a fan that gives too much: a lower flow is chosen, the head is read from the fan's own
// curve at that flow, and the resistance beyond the duct's is put on the regulator. On the curve A
// = -2, B = 6, C = 240 with Qvr = 10, qvk = 5, qp = 4 and one duct the flow becomes 5.5, the head
// 212.5 and the total resistance about 7.025; with Rtr1 = 1 the regulator takes about 6.025.
void ApplyRegulator(TPvRD& rd, const TPvVmp& curve, double qtop, double qvk, double qp) {
    const int n = ductCount(rd);
    double q = 1.1 * qvk;
    if (1.1 * qp / n > q)
        q = 1.05 * rd.Kuttr1 * qp / n;
    // The flow is not cut below half of the unregulated one, nor below qtop, so the point stays
    // off the rising side of the curve.
    rd.Qvr = 0.5 * rd.Qvr > q ? 0.5 * rd.Qvr : q;
    if (rd.Qvr <= qtop)
        rd.Qvr = qtop;
    rd.Hvr = curve.A * rd.Qvr * rd.Qvr + curve.B * rd.Qvr + curve.C;
    rd.Qvr1 = rd.Qvr;
    rd.Hvr1 = rd.Hvr;
    const double rtot = rd.Hvr / (rd.Qvr * rd.Qvr);
    // Has to be taken while Rtr1 is still the duct's own resistance, before it is overwritten
    // below.
    rd.Rreg = rtot - rd.Rtr1;
    const double f = 0.59 / rd.Kuttr + 0.41;
    // Rtr1 becomes the resistance that gives rtot once the leakage factor is applied.
    // CheckSingleFan passes it to FaceAirByFan next, so the face air takes the regulator into
    // account.
    rd.Rtr1 = rtot / (f * f);
    // Rounded last, so that the resistances come from the full figures; Qvr1 and Hvr1 stay
    // unrounded.
    rd.Qvr = RoundSig(7, 3, rd.Qvr);
    rd.Hvr = RoundSig(7, 3, rd.Hvr);
    rd.Rreg = RoundSig(7, 3, rd.Rreg);
    AddPvProtocolLine(1, QStringLiteral("*** Рабочая точка c регулятором:  Qvr = ") + F(rd.Qvr, 3) +
                             QStringLiteral(" Hvr = ") + F(rd.Hvr, 3));
    AddPvProtocolLine(1, QStringLiteral("*** Сопротивление регулятора : ") + F(rd.Rreg, 3));
}

// Tests a candidate that already meets the duty. The duct is computed again with the face air this
// fan gives, and false comes back when too little of it reaches the mouth, whereupon the walk goes
// on to the next row.
bool CheckSingleFan(TPvFanChoice& c, const TPvVmp& curve, double qtop, double qvk) {
    TPvRD& rd = c.RD;
    const int n = ductCount(rd);
    rd.Rreg = 0;
    rd.Qvr1 = rd.Qvr;
    rd.Hvr1 = rd.Hvr;
    rd.Qvr2 = n == 2 ? rd.Qvr : 0.0;
    rd.Hvr2 = n == 2 ? rd.Hvr : 0.0;
    rd.Qvr0 = 0;
    // Needed this early because the regulator test and ApplyRegulator both read Kuttr1; it is
    // formed anew below from the recomputed leakage.
    rd.Kuttr1 = LeakageToMouth(rd.Kuttr, rd.Kuttrt);
    // A regulator needs a surplus of more than 20 % over qvk: 10 against 5 qualifies. The last
    // condition leaves the fan alone when it gives less than 1.05 of the flow that brings its
    // share of Qp to the mouth.
    if (c.ID.Ustreg == 1 && rd.Qvr / qvk > 1.2 && rd.Qvr >= 1.05 * rd.Kuttr1 * rd.Qp / n) {
        // Keeps the point before regulation; Qvr0 = 0 therefore tells that no regulator was set.
        rd.Qvr0 = rd.Qvr;
        rd.Hvr0 = rd.Hvr;
        ApplyRegulator(rd, curve, qtop, qvk, rd.Qp);
    }
    rd.Qzpr = FaceAirByFan(QStringLiteral("Расход воздуха у забоя"), rd.Qvr, rd.Rtr1, rd.Hvr);
    rd.QzprAll = n * rd.Qzpr;
    AddPvProtocolLine(1, QStringLiteral("    Пересчет ( уточнение рабочей точки )."));
    AddPvProtocolLine(
        2, QStringLiteral("    Расчет коэффициента утечек воздуха на длине трубопровода:"));
    // The whole duct comes first, then the length inside the dead end, and LeakageToMouth needs
    // both. A failed duct calculation sets ErrorCount but does not end the check, so the caller
    // has to look at the count.
    if (!ComputeDuct(c.ID, rd, 1, 1, c.Grid, c.LeakFlag, rd.Kuttr, rd.Qzpr, rd.Dtr,
                     c.Face.Input.Ltr))
        c.ErrorCount = 1;
    AddPvProtocolLine(2, QStringLiteral("    Расчет коэффициента утечек воздуха на длине тупика:"));
    if (!ComputeDuct(c.ID, rd, 1, 0, c.Grid, c.LeakFlag, rd.Kuttrt, rd.Qzpr, rd.Dtr,
                     c.Face.Input.Ltr - c.DuctToMouth))
        c.ErrorCount = 1;
    rd.Kuttr1 = LeakageToMouth(rd.Kuttr, rd.Kuttrt);
    c.Face.Results.Qtupik =
        AirAtMouth(QStringLiteral("Расход воздуха в устье выработки (тупика)"), rd.Kuttr1, rd.Qvr);
    // Qtupik is already written at this point, for a refused fan as well.
    if (c.Face.Results.Qtupik < rd.Qp)
        return false;
    c.Face.Results.Qvs = AirAtFanLocation(c.ID, rd, c.Face.Results.Qpp, c.Face.Results.Qtupik);
    return true;
}

// Returns -1 when a curve without a top was met and 0 otherwise, so 0 does not mean that a fan was
// found; rowOut (0 for none) and PvFanFound tell that. The first fitting row in library order
// wins, with no search for the closest one.
int ChooseSingleFan(TPvFanChoice& c, int& rowOut) {
    TPvRD& rd = c.RD;
    PvFanFound = 0;
    rowOut = 0;
    int result = 0;
    AddPvProtocolLine(1, QStringLiteral(" *** Выбор вентилятора и его характеристик"));
    // Taken once before the walk: CheckSingleFan can change Rtr1 and Kuttr, and the candidates
    // have to be measured against the same characteristic.
    const double r = fanSideResistance(rd.Rtr1, rd.Kuttr);
    const double qvk = RoundPv(rd.Qvk);
    const double hvk = RoundPv(qvk * qvk * r);
    AddPvProtocolLine(1, QStringLiteral("    Подача вентилятора           : Qvk = ") + F(qvk, 2) +
                             QStringLiteral(" м3/с = ") + F(qvk * 60, 0) +
                             QStringLiteral(" м3/мин"));
    AddPvProtocolLine(1, QStringLiteral("    Депрессия вентилятора [7.104]: Hvk = ") + F(hvk, 2) +
                             QStringLiteral(" даПа"));
    c.NeedQ = qvk;
    c.NeedH = hvk;
    bool anyCandidate = false;
    TBadCurveRows badRows(c.Grid);
    walkLibrary(c.Grid, [&](const TCandidateRow& row) {
        // An empty Pvv admits any fan that is not flagged. Skipped rows do not count as
        // candidates, so a wanted type that is flagged unused ends in the message that it was not
        // found.
        const QString want = TrimText(c.ID.Pvv);
        if (flaggedUnused(row) || (!want.isEmpty() && !PvFanTypeMatches(want, row.RowType)))
            return false;
        const TPvVmp curve = ReadFanCurveRow(c.Grid, row.Row);
        rd.Qvr = rd.Hvr = 0;
        anyCandidate = true;
        if (curve.A >= 0) {
            // A curve without a top gives no working point: the row is
            // reported and left out, and the error fails the attempt.
            badRows.Add(row.Row);
            ++c.ErrorCount;
            result = -1;
            return false;
        }
        double q = 0, sqrtD = 0;
        if (!workingPoint(curve, r, q, sqrtD))
            return false;
        // A is below 0 here, so the division holds and the curve has its peak at qtop. A point
        // left of the peak is refused: with A = -2 and B = 6 the flow has to be at least 1.5.
        const double qtop = -curve.B / (2.0 * curve.A);
        const double qmax = (-curve.B - sqrtD) / (2.0 * curve.A);
        rd.Qvr = q;
        if (rd.Qvr < qtop || rd.Qvr > qmax)
            return false;
        rd.Hvr = rd.Qvr * rd.Qvr * r;
        // Offered before the duty test, so a fan that falls short is passed on as well. Scheme
        // code 4 with two ducts is held back, because the next test refuses it.
        if (!(rd.Kol_trub == 2 && row.Code == 4))
            c.Offer(row.RowType, rd.Qvr, rd.Hvr);
        // Both flow and head have to reach the need; equal values pass.
        if ((rd.Qvr != 0 && rd.Hvr == 0) || qvk > rd.Qvr || hvk > rd.Hvr ||
            (rd.Kol_trub == 2 && row.Code == 4))
            return false;
        AddPvProtocolLine(1, QStringLiteral("    Выбран вентилятор ") + row.Type +
                                 QStringLiteral(" код схемы ") + QString::number(row.Code) +
                                 QStringLiteral(" ugol=") + curve.Ugol + QStringLiteral(" Qmin=") +
                                 F(qtop, 4) + QStringLiteral(" Qmax=") + F(qmax, 4));
        AddPvProtocolLine(2, QStringLiteral("Ak=") + F(curve.A, 3) + QStringLiteral(" Bk=") +
                                 F(curve.B, 3) + QStringLiteral(" Ck=") + F(curve.C, 3));
        AddPvProtocolLine(1, QStringLiteral("*** Рабочая точка: RD.Qvr=") + F(rd.Qvr, 3) +
                                 QStringLiteral("  RD.Hvr=") + F(rd.Hvr, 3));
        if (!CheckSingleFan(c, curve, qtop, qvk))
            return false;
        rd.QzprAll = ductCount(rd) * rd.Qzpr;
        rd.TipVmp = row.Type;
        rd.TipVmp2.clear();
        acceptFan(rd, row.Code, curve.Ugol);
        rowOut = row.Row;
        return true;
    });
    badRows.Report();
    // There are two ways to end without a fan. When no row matched, the user is told and an error
    // is counted; when rows matched but none was accepted, this goes to the protocol.
    if (!anyCandidate) {
        PvShowMessage(QStringLiteral("Вентилятор ") + c.ID.Pvv +
                      QStringLiteral(" не найден в библиотеке"));
        ++c.ErrorCount;
    } else if (PvFanFound != 1) {
        AddPvProtocolLine(1, QStringLiteral("### Вентилятор не подобран"));
    }
    return result;
}

// Returns true for any first fan: its mouth air is not held against Qp, because the second fan
// adds its share and CheckSecondFan tests the sum. Qvr1 and Hvr1 have to hold the candidate's
// point on entry; Qzpr1 and Qpr1 are left for pass 2.
bool CheckFirstFan(TPvFanChoice& c) {
    TPvRD& rd = c.RD;
    // Two different fans run without a regulator, so its fields are cleared of earlier values.
    rd.Rreg = rd.Qvr0 = rd.Hvr0 = 0;
    rd.Hvr = rd.Hvr1;
    rd.Qvr = rd.Qvr1;
    rd.Qzpr1 = FaceAirByFan(QStringLiteral("Расход воздуха у забоя, подаваемое 1-м вентилятором"),
                            rd.Qvr1, rd.Rtr1, rd.Hvr1);
    rd.QzprAll = rd.Qzpr1;
    // A local, so that Kuttrt of the record is not used for one fan's leakage; CheckSecondFan does
    // the same with kt2.
    double kt = 1.0;
    AddPvProtocolLine(
        2, QStringLiteral("    Расчет коэффициента утечек воздуха на длине трубопровода"));
    if (!ComputeDuct(c.ID, rd, 1, 1, c.Grid, c.LeakFlag, rd.Kuttr, rd.Qzpr1, rd.Dtr,
                     c.Face.Input.Ltr))
        c.ErrorCount = 1;
    AddPvProtocolLine(2,
                      QStringLiteral("    Расчет коэффициента утечек воздуха на  длине выработки"));
    if (!ComputeDuct(c.ID, rd, 1, 0, c.Grid, c.LeakFlag, kt, rd.Qzpr1, rd.Dtr,
                     c.Face.Input.Ltr - c.DuctToMouth))
        c.ErrorCount = 1;
    const double k = RoundPv(rd.Kuttr / kt);
    AddPvProtocolLine(2,
                      QStringLiteral("    Коэффициент утечек воздуха в трубопроводе на участке  "));
    AddPvProtocolLine(2, QStringLiteral("    от ВМП до устья [7.109]: Kuttr1 = Kuttr/Kuttrt = ") +
                             F(rd.Kuttr, 2) + QStringLiteral("/") + F(kt, 2) +
                             QStringLiteral(" = ") + F(k, 2));
    rd.Qpr1 = AirAtMouth(QStringLiteral("Расход воздуха в устье от 1-го вентилятора"), k, rd.Qvr1);
    c.Face.Results.Qtupik = rd.Qpr1;
    return true;
}

// Adds the second fan to the first: face air, mouth air and fan flow become sums. Qzpr1, Qpr1 and
// Qvr1 have to come from pass 1 on the same record. With Qpr1 = 6 and Qpr2 = 5 a Qp of 10 passes
// and one of 12 fails, and then another second fan is tried beside the same first one.
bool CheckSecondFan(TPvFanChoice& c) {
    TPvRD& rd = c.RD;
    rd.Rreg = rd.Qvr0 = rd.Hvr0 = 0;
    rd.Qzpr2 = FaceAirByFan(QStringLiteral("Расход воздуха у забоя 2"), rd.Qvr2, rd.Rtr2, rd.Hvr2);
    rd.Qzpr = RoundPv(rd.Qzpr1 + rd.Qzpr2);
    AddPvProtocolLine(1, QStringLiteral("Расход воздуха у забоя: Qzpr = Qzpr1+Qzpr2 = ") +
                             F(rd.Qzpr1, 2) + QStringLiteral("+") + F(rd.Qzpr2, 2) +
                             QStringLiteral(" = ") + F(rd.Qzpr, 2) + QStringLiteral(" м3/с = ") +
                             F(rd.Qzpr * 60, 2) + QStringLiteral(" м3/мин"));
    rd.QzprAll = rd.Qzpr;
    double kt2 = 1.0;
    AddPvProtocolLine(
        2, QStringLiteral("    Расчет коэффициента утечек воздуха на длине трубопровода"));
    if (!ComputeDuct(c.ID, rd, 2, 1, c.Grid, c.LeakFlag, rd.Kuttr2, rd.Qzpr2, rd.Dtr,
                     c.Face.Input.Ltr))
        c.ErrorCount = 1;
    AddPvProtocolLine(2,
                      QStringLiteral("    Расчет коэффициента утечек воздуха на  длине выработки"));
    if (!ComputeDuct(c.ID, rd, 2, 0, c.Grid, c.LeakFlag, kt2, rd.Qzpr2, rd.Dtr,
                     c.Face.Input.Ltr - c.DuctToMouth))
        c.ErrorCount = 1;
    const double k2 = LeakageToMouth(rd.Kuttr2, kt2);
    rd.Qpr2 = AirAtMouth(QStringLiteral("Расход воздуха в устье"), k2, rd.Qvr2);
    const double qpr = rd.Qpr2 + rd.Qpr1;
    c.Face.Results.Qtupik = qpr;
    rd.Qvr = rd.Qvr1 + rd.Qvr2;
    if (qpr >= rd.Qp) {
        c.Face.Results.Qvs = AirAtFanLocation2(c.ID, rd, c.Face.Results.Qpp, qpr, rd.Qvr2, rd.Qvr1);
        return true;
    }
    AddPvProtocolLine(
        2, QStringLiteral(" ***Производительности вентиляторов недостаточно (Qpr < Qp) (") +
               F(qpr, 2) + QStringLiteral(" < ") + F(rd.Qp, 2) + QStringLiteral(")"));
    return false;
}

// Chooses the fan of one duct: pass 1 sizes it for Qvk, pass 2 for the face air that the first fan
// leaves uncovered. The return value, rowOut and PvFanFound work as in ChooseSingleFan.
int ChooseFanForDuct(int pass, TPvFanChoice& c, int& rowOut) {
    TPvRD& rd = c.RD;
    PvFanFound = 0;
    rowOut = 0;
    int result = 0;
    AddPvProtocolLine(1, QString());
    AddPvProtocolLine(
        1, pass == 1
               ? QStringLiteral(" *** Выбор вентилятора и его характеристик для 1-го трупровода")
               : QStringLiteral(" *** Выбор вентилятора и его характеристик для 2-го трупровода"));
    AddPvProtocolLine(1, QString());
    double qost = 0;
    if (pass == 2) {
        // Qzp = 10 and Qzpr1 = 7 leave 3 for the second fan. Qzpr1 = 10.4 would leave a negative
        // rest, which the max turns into 0 and the test below into half of Qzp, 5.
        qost = std::max(0.0, rd.Qzp - rd.Qzpr1);
        // Fan 1 alone gives the face its air: a duct with a fan of its own
        // still carries air, and a duct of no air has no leakage. Fan 2 is
        // sized for an equal share of the face air.
        if (qost <= kPvLeastDuctAir) {
            qost = RoundPv(rd.Qzp / 2.0);
            AddPvProtocolLine(
                1, QStringLiteral("    1-й вентилятор один дает требуемый расход в забое "
                                  "(Qzpr1 >= Qzp: ") +
                       F(rd.Qzpr1, 2) + QStringLiteral(" >= ") + F(rd.Qzp, 2) +
                       QStringLiteral("): 2-й вентилятор подбирается на половину "
                                      "расхода Qост = Qzp/2 = ") +
                       F(qost, 2) + QStringLiteral(" м3/с"));
        }
        AddPvProtocolLine(
            2, QStringLiteral("    Расчет коэффициента утечек воздуха на длине трубопровода"));
        // Has to come before r and qvk, which read Kuttr2: the leakage depends on the air this
        // duct is to bring to the face.
        if (!ComputeDuct(c.ID, rd, 2, 1, c.Grid, c.LeakFlag, rd.Kuttr2, qost, rd.Dtr,
                         c.Face.Input.Ltr))
            c.ErrorCount = 1;
    }
    const double r =
        pass == 1 ? fanSideResistance(rd.Rtr1, rd.Kuttr) : fanSideResistance(rd.Rtr2, rd.Kuttr2);
    // qost is wanted at the face, so the fan has to give the leakage on top: 4 m³/s with Kuttr2 =
    // 1.25 needs 5. The comparisons use m³/s; the protocol shows this flow times 60.
    const double qvk = pass == 1 ? rd.Qvk : qost * rd.Kuttr2;
    const double hvk = qvk * qvk * r;
    if (pass == 1)
        AddPvProtocolLine(
            1,
            QStringLiteral(
                "    Требуемая производительность вентилятора                        : Qvk =   ") +
                F(qvk * 60, 2));
    else
        AddPvProtocolLine(1, QStringLiteral("    Необходимая производительность 2-го вентилятора   "
                                            "                     : Qvk =    ") +
                                 F(qvk * 60, 2));
    AddPvProtocolLine(
        1, QStringLiteral("    Депрессия вентилятора [7.104]: Hvk =                ") + F(hvk, 2));
    if (pass == 2) {
        rd.Qvk2 = qvk;
        rd.Hvk2 = hvk;
    }
    c.NeedQ = qvk;
    c.NeedH = hvk;
    // Cleared so that the best offer for the first duct does not carry over to the second.
    c.BestQ = c.BestH = 0;
    c.BestType.clear();
    // References into the record, not copies: CheckFirstFan and CheckSecondFan read the
    // candidate's point from these fields.
    double& qv = pass == 1 ? rd.Qvr1 : rd.Qvr2;
    double& hv = pass == 1 ? rd.Hvr1 : rd.Hvr2;
    bool anyCandidate = false;
    TBadCurveRows badRows(c.Grid);
    walkLibrary(c.Grid, [&](const TCandidateRow& row) {
        // A type typed with a decimal comma takes the library's point; its
        // inner blanks stay, as the library names the fan with them.
        if (pass == 1)
            c.ID.Pvv = TrimText(c.ID.Pvv).replace(QLatin1Char(','), QLatin1Char('.'));
        const QString want = pass == 1 ? c.ID.Pvv : TrimText(c.ID.TipVmp2);
        if (flaggedUnused(row) || (!want.isEmpty() && !PvFanTypeMatches(want, row.RowType)))
            return false;
        const TPvVmp curve = ReadFanCurveRow(c.Grid, row.Row);
        qv = hv = 0;
        // Pass 2 leaves rd.Qvr and rd.Hvr alone here; CheckSecondFan sets Qvr to the sum of both
        // fans.
        if (pass == 1)
            rd.Qvr = rd.Hvr = 0;
        anyCandidate = true;
        if (curve.A >= 0) {
            badRows.Add(row.Row);
            ++c.ErrorCount;
            result = -1;
            return false;
        }
        double q = 0, sqrtD = 0;
        if (!workingPoint(curve, r, q, sqrtD))
            return false;
        const double qtop = -curve.B / (2.0 * curve.A);
        // The upper limit is the row's own Qmax cell, whereas ChooseSingleFan works one out from
        // the curve. A cell that is no number reads as 0 and so refuses any positive flow.
        const double qmax = ReadFanQmax(c.Grid, row.Row);
        qv = q;
        if (qv < qtop || qv > qmax)
            return false;
        hv = qv * qv * r;
        if (!(rd.Kol_trub == 2 && row.Code == 4))
            c.Offer(row.RowType, qv, hv);
        if ((qv != 0 && hv == 0) || qvk > qv || hvk > hv || (rd.Kol_trub == 2 && row.Code == 4))
            return false;
        AddPvProtocolLine(1, QStringLiteral("    Выбран вентилятор ") + row.Type +
                                 QStringLiteral(" код схемы ") + QString::number(row.Code) +
                                 (pass == 1 ? QStringLiteral(" Ugol=") : QStringLiteral(" ugol=")) +
                                 curve.Ugol + QStringLiteral(" Qmin=") + F(qtop, 4) +
                                 QStringLiteral(" Qmax=") + F(qmax, 4));
        AddPvProtocolLine(2, QStringLiteral("Ak=") + F(curve.A, 3) + QStringLiteral(" Bk=") +
                                 F(curve.B, 3) + QStringLiteral(" Ck=") + F(curve.C, 3));
        if (pass == 1)
            AddPvProtocolLine(1, QStringLiteral("*** Рабочая точка: Qvr1=") + F(qv, 3) +
                                     QStringLiteral("  Hvr1=") + F(hv, 3));
        else
            AddPvProtocolLine(1, QStringLiteral("*** Рабочая точка: RD.Qvr=") + F(qv, 3) +
                                     QStringLiteral("  RD.Hvr=") + F(hv, 3));
        if (!(pass == 1 ? CheckFirstFan(c) : CheckSecondFan(c)))
            return false;
        // The name, angle and scheme are stored after the check, so a refused candidate leaves
        // none of them behind.
        if (pass == 1)
            rd.TipVmp = row.Type;
        else
            rd.TipVmp2 = row.Type;
        acceptFan(rd, row.Code, curve.Ugol);
        rowOut = row.Row;
        return true;
    });
    badRows.Report();
    if (!anyCandidate) {
        PvShowMessage(QStringLiteral("Вентилятор ") + (pass == 1 ? c.ID.Pvv : c.ID.TipVmp2) +
                      QStringLiteral(" не найден в библиотеке"));
        ++c.ErrorCount;
    } else if (PvFanFound != 1) {
        AddPvProtocolLine(1, pass == 1 ? QStringLiteral("### Вентилятор не подобран")
                                       : QStringLiteral("### Вентилятор 2 не подобран"));
    }
    // -1 can also come with an accepted fan, when a curve without a top stood before it in the
    // library; ErrorCount has risen then too.
    return result;
}
