/*
 * Works out the coefficients, norm-table values and face figures that the ventilation calculation
 * of a coal face needs, and writes the formulas with their numbers and references to the protocol
 * as it goes. The functions keep no state between calls: a result reaches the next step as an
 * argument, so the caller sets the order. A method or system code picks the formula, though in
 * several places the method changes only the printed reference. Divisions and powers that may fail
 * go through quot and power, and remark turns their flags into a note at the end of the printed
 * line.
 */
#include "VentOzCalcUtils.h"

#include "AUtils.h"
#include "VentOzCalcHelpers.h"
#include "VentOzData.h"
#include "VentOzFields.h"
#include "VentOzLog.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <cmath>

using namespace ozcalc;

// Swaps the decimal points of a formula text for the locale's separator and leaves references
// alone. With a comma as separator "0.5*2.25 [7.22]" becomes "0,5*2,25 [7.22]". A text without a
// point, or a locale that uses the point, comes back unchanged.
QString OzFormulaText(const QString& text) {
    const QChar sep = Utils_DecimalSeparator();
    if (sep == QLatin1Char('.') || !text.contains(QLatin1Char('.')))
        return text;
    // Spans whose points are no decimal points: bracketed clauses, clause
    // numbers in parentheses ("(II.2.8)", "(7.69-7.71)") and numbers after an
    // abbreviation ("табл.2.1", "стр.45").
    static const QRegularExpression kept(QStringLiteral(
        "\\[[^\\]]*\\]"
        "|\\((?:[Тт]абл\\.\\s*)?(?:[IVXП]+\\.)?\\d+(?:\\.\\d+)+(?:\\s*(?:-|и|,)\\s*\\d+(?:\\.\\d+)+)*\\)"
        "|(?<=[A-Za-zА-Яа-яЁё]\\.)\\s*\\d+(?:\\.\\d+)*"));
    // The matches arrive from left to right and do not overlap, so the list is sorted and one
    // moving index is enough in the loop below.
    QList<std::pair<qsizetype, qsizetype>> spans;
    for (auto it = kept.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        spans.append({m.capturedStart(), m.capturedEnd()});
    }
    QString out = text;
    qsizetype span = 0;
    // The first and the last character are left out because the test reads both neighbours. One
    // character replaces one character, so the span offsets taken from the original text stay
    // valid in the copy.
    for (qsizetype i = 1; i + 1 < out.size(); ++i) {
        while (span < spans.size() && spans[span].second <= i)
            ++span;
        if (span < spans.size() && spans[span].first <= i)
            continue;
        // Only a point between two digits counts as decimal; the end of a sentence or an
        // abbreviation such as "табл." fails this test without needing a span.
        if (out[i] == QLatin1Char('.') && out[i - 1].isDigit() && out[i + 1].isDigit())
            out[i] = sep;
    }
    return out;
}

const QString kOzZeroDivisorRemark = QStringLiteral(" (знаменатель равен 0, принято 0)");

namespace {

// Whole part of a thickness as a column 1..11 of the thickness tables.
int thicknessColumn(double m) {
    // Written as a negation so that NaN also lands in column 1 and never reaches the cast to int.
    // Callers subtract 1 to get the array index: 3.7 gives column 3, index 2.
    if (!(m >= 1.0))
        return 1;
    return m >= 11.0 ? 11 : int(m);
}

QString suffix1989(int method) { return method == 0 ? QString() : QStringLiteral(" (Руков.1989)"); }

} // namespace

// --- Gas content and interpolation -------------------------------------------

double XdafToXgm(double A, double W, double X) { return X * 0.01 * (100.0 - W - A); }

// Inverse of XdafToXgm. With ash 10 and moisture 5 the divisor is 85, so 17 becomes 20, and
// XdafToXgm turns 20 back into 17. When ash and moisture add up to 100 the result is 0 and no
// division takes place.
double XgmToXdaf(double A, double W, double X) {
    const double d = 100.0 - W - A;
    return d == 0.0 ? 0.0 : X * 100.0 / d;
}

// Mind the argument order: the upper point comes before the lower one, values before abscissas.
// For (0.18, 0.14, 12, 8, 10) the result is 0.14 + 2*0.04/4 = 0.16. Two points with the same
// abscissa give y1. Nothing limits x to the interval, so callers choose the segment first.
double OzLinearBetween(double y2, double y1, double x2, double x1, double x) {
    if (x2 == x1)
        return y1;
    return y1 - (x - x1) * (y1 - y2) / (x2 - x1);
}

// --- Norm tables ----------------------------------------------------------------

double OzTableA3(int method, double V) {
    // Both arrays are read by the same index and must keep equal length and ascending xs. The
    // starting value 0.28 stands for a yield above 42.
    static const std::array<double, 6> xs{8, 12, 18, 26, 35, 42};
    static const std::array<double, 6> ys{0.14, 0.18, 0.28, 0.43, 0.38, 0.30};
    double a3 = 0.28;
    if (V <= 8.0) {
        a3 = 0.14;
    } else if (V <= 42.0) {
        // Starts at 1 because each segment needs its left neighbour. V is above 8 here, so the
        // first bound not below V closes the right segment: V = 10 stops at 12 and gives 0.16.
        for (size_t i = 1; i < xs.size(); ++i)
            if (V <= xs[i]) {
                a3 = OzLinearBetween(ys[i], ys[i - 1], xs[i], xs[i - 1], V);
                break;
            }
    }
    line(QStringLiteral("Коэфиициент a3 = ") + F(a3, 2) +
         (method == 5 ? QStringLiteral(" [табл.3.2]") : QStringLiteral(" [табл.3.5]")));
    return a3;
}

// Piecewise form of the a3 curve that prints nothing, used by GetA2FromA3. The slopes are rounded,
// so it can differ slightly from OzTableA3: V = 20 gives 0.318 here and 0.3175 there.
double OzA3Linear(double V) {
    if (V < 8.0)
        return 0.14;
    if (V < 12.0)
        return 0.14 + 0.01 * (V - 8.0);
    if (V < 18.0)
        return 0.18 + 0.017 * (V - 12.0);
    if (V < 26.0)
        return 0.28 + 0.019 * (V - 18.0);
    if (V < 35.0)
        return 0.43 - (0.43 - 0.38) * (V - 26.0) / 9.0;
    if (V < 42.0)
        return 0.38 - 0.011 * (V - 35.0);
    return 0.28;
}

// Sets both outputs for any system code, so callers need not initialise them; systems other than 3
// and 4 get the neutral pair 1 and 0. For system 4 with kgpPD and mb = 5.5 the index is 4, hence
// Ktd = 0.7 and kash = 68.7. Without kgpPD only Ktd changes, to 1.
void OzKtdKash(int system, bool kgpPD, double& Ktd, double& kash, double mb) {
    static const std::array<double, 11> ktd3{0.9, 0.9, 0.8, 0.6, 0.6, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5};
    static const std::array<double, 11> ktd4{0.8, 0.8, 0.8, 0.8, 0.7, 0.6, 0.4, 0.4, 0.4, 0.4, 0.4};
    static const std::array<double, 11> kash4{80, 80, 80, 74, 68.7, 63.8, 59.2, 59.2, 59.2, 59.2, 59.2};
    const size_t i = size_t(thicknessColumn(mb) - 1);
    if (system == 3) {
        Ktd = ktd3[i];
        kash = 14.0;
    } else if (system == 4) {
        Ktd = kgpPD ? ktd4[i] : 1.0;
        kash = kash4[i];
    } else {
        Ktd = 1.0;
        kash = 0.0;
    }
    line(QStringLiteral("Коэффициент турбулентной диффузии Ктд = ") + F(Ktd, 2) +
         QStringLiteral(" [стр.103-104]"));
    line(QStringLiteral("Коэффициент k ащ = ") + F(kash, 2) + QStringLiteral(" [стр.124-125]"));
}

// A shield unit marked '1' is settled first with a fixed 1.15, so the roof codes are then not
// looked at. Otherwise the row comes from the roof control and the column from the roof rock.
double OzKoz(int method, QChar shieldUnit, int roofControl, int roofRock) {
    const QString ref = method == 0 ? QStringLiteral("[табл.7.4]")
                                    : QStringLiteral("[табл.7.4] (Руков.1989)");
    if (shieldUnit == QLatin1Char('1')) {
        line(QStringLiteral("Коэффициент k о.з.= ") + F(1.15, 2) + QStringLiteral(" ") + ref +
             QStringLiteral(" (Tabl7_5.ag = 1)"));
        return 1.15;
    }
    static const double table[4][6] = {{0, 1.30, 1.30, 1.25, 1.20, 1.05},
                                       {0, 1.15, 1.15, 1.15, 1.15, 1.15},
                                       {0, 1.10, 1.10, 1.10, 1.10, 1.10},
                                       {0, 1.05, 1.05, 1.05, 1.05, 1.05}};
    // The two codes are made valid in different ways: roof control is pulled to the nearest row (7
    // becomes 3), while an unknown rock falls back to column 0. That column holds 0, and OzQozMax
    // multiplies by the coefficient it is given, so a 0 passed on makes the air limit 0 as well.
    // The same indices select the names printed below.
    const int rc = std::clamp(roofControl, 0, 3);
    const int rr = roofRock >= 0 && roofRock <= 5 ? roofRock : 0;
    const double k = table[rc][rr];
    line(QStringLiteral("Коэффициент k о.з.= ") + F(k, 2) + QStringLiteral(" ") + ref +
         QStringLiteral(" (Способ управления кровлей = ") + RoofControlNames.at(rc) +
         QStringLiteral(", Породы непосредственной кровли = ") + RoofRockNames.at(rr) +
         QStringLiteral(")"));
    return k;
}

// The tests go by priority: method 5 excludes the coefficient altogether, then the shield unit
// outranks the ventilation scheme. A result of 0 leaves no line in the protocol.
double OzKvp(int method, bool shieldUnit, int schemePos1, QChar schemePos2) {
    if (method == 5)
        return 0.0;
    if (shieldUnit) {
        line(QStringLiteral("Коэффициент k вп = ") + F(0.8, 2) + QStringLiteral(" (щитовой агрегат)"));
        return 0.8;
    }
    if (schemePos1 == 0 && schemePos2 == QChar(u'М')) {
        line(QStringLiteral("Коэффициент k вп = ") + F(1.0, 2) +
             QStringLiteral(" (последовательное проветривание)"));
        return 1.0;
    }
    return 0.0;
}

// Takes the row by whole thickness and interpolates along X. Thickness 3.4 uses the third row, and
// X = 6 lies midway between 4 and 8, giving (0.76 + 0.625)/2 = 0.6925. The initial 0 remains for X
// above 20.
double OzKm(double X, double thickness) {
    static const std::array<double, 6> xs{0, 4, 8, 12, 16, 20};
    static const double table[11][6] = {
        {1.0, 0.68, 0.5, 0.39, 0.3, 0.23},     {1.0, 0.68, 0.5, 0.39, 0.3, 0.23},
        {1.0, 0.76, 0.625, 0.545, 0.49, 0.45}, {1.0, 0.825, 0.705, 0.63, 0.6, 0.575},
        {1.0, 0.875, 0.78, 0.725, 0.695, 0.675}, {1.0, 0.9, 0.83, 0.79, 0.775, 0.76},
        {1.0, 0.925, 0.88, 0.85, 0.83, 0.825}, {1.0, 0.95, 0.92, 0.825, 0.88, 0.875},
        {1.0, 0.985, 0.97, 0.95, 0.945, 0.94}, {1.0, 0.985, 0.97, 0.95, 0.945, 0.94},
        {1.0, 0.985, 0.97, 0.95, 0.945, 0.94}};
    const double* row = table[thicknessColumn(thickness) - 1];
    double km = 0.0;
    if (X <= 0.0) {
        km = row[0]; // no methane: the massif is not drained
    } else if (X <= 20.0) {
        for (size_t i = 1; i < xs.size(); ++i)
            if (X <= xs[i]) {
                km = OzLinearBetween(row[i], row[i - 1], xs[i], xs[i - 1], X);
                break;
            }
    }
    line(QStringLiteral("Коэффициент дренирования угольного массива Кm = ") + F(km, 2) +
         QStringLiteral(" [Рис 3.1]"));
    return km;
}

// The constant above 20 continues the power curve, which reaches about 1.275 at I = 20. Below that
// the coefficient grows as the release falls, to about 1.55 at I = 5, with no upper limit. The
// prefix only labels the printed lines.
double OzKn(int method, int winning, const QString& prefix, double I) {
    double kn = 1.0;
    if (I > 20.0) {
        kn = 1.28;
        line(prefix + QStringLiteral(" принимается Кн = ") + F(kn, 2) + QStringLiteral(", т.к. I=") +
             F(I, 2) +
             (method == 5 ? QStringLiteral(">20 м3/мин [стр.46]")
                          : QStringLiteral(">20 м3/мин [стр.121]")));
    } else if (I > 0.0) {
        kn = 1.94 * std::pow(I, -0.14);
        if (method == 5)
            line(prefix + Fm(QStringLiteral(" Кн = 1.94*(I^-0.14)) = 1.94*(")) + F(I, 2) +
                 Fm(QStringLiteral("^-0.14)) = ")) + F(kn, 2) + QStringLiteral(" [4.3]"));
        else
            line(prefix + Fm(QStringLiteral(" Кн = 1.94*(I^-0.14) = 1.94*(")) + F(I, 2) +
                 Fm(QStringLiteral("^-0.14) = ")) + F(kn, 2) + QStringLiteral(" [7.22]"));
    } else {
        // No release: the power has no value, and the release is even.
        line(prefix + QStringLiteral(" Кн = ") + F(kn, 2) +
             (method == 5 ? QStringLiteral(" [4.3]") : QStringLiteral(" [7.22]")));
    }
    // Applied after all three cases, so it also raises the constants: 1.28 becomes 1.536, and the
    // 1 used for no release becomes 1.2.
    if (method != 5 && winning == 3) {
        kn *= 1.2;
        line(prefix + Fm(QStringLiteral(" Кн = Кн*1.2 = ")) + F(kn, 2) +
             QStringLiteral(" [7.22] (система проведения выработки = БВР)"));
    }
    return kn;
}

// A step table with no interpolation; each bound belongs to its own step, so t = 20 gives 0.82 and
// t = 20.5 already 0.67. The starting 0.16 stands for times above 160.
double OzK1(double t) {
    double k1 = 0.16;
    if (t <= 0.0) {
        k1 = 1.0; // a negative time counts as none
    } else {
        static const std::array<double, 8> bounds{20, 40, 60, 80, 100, 120, 140, 160};
        static const std::array<double, 8> values{0.82, 0.67, 0.55, 0.45, 0.37, 0.30, 0.25, 0.20};
        for (size_t i = 0; i < bounds.size(); ++i)
            if (t <= bounds[i]) {
                k1 = values[i];
                break;
            }
    }
    line(QStringLiteral("Коэффициент k1 = ") + F(k1, 2) + QStringLiteral(" [стр.25]"));
    return k1;
}

// Picks a row by time and a column by volatile yield. For t = 120 and V = 20 that is the third row
// and fourth column, 17.5, which X = 10 then halves to 8.75. Yields from 100 up skip the table and
// this halving and give 10.
double OzBzd(int method, double t, double V, double X) {
    if (V >= 100.0) {
        line(QStringLiteral("Принимаем ширину условного пояса газового дренировани bз.д = ") +
             F(10.0, 2) + QStringLiteral(" м"));
        return 10.0;
    }
    static const double table[4][6] = {{5.5, 7.5, 10, 12.5, 10, 7.5},
                                       {7, 10, 12.5, 16, 12.5, 10},
                                       {7.5, 10.5, 13.5, 17.5, 13.5, 10.5},
                                       {8, 11, 14, 18, 14, 11}};
    const int c = t < 50.0 ? 0 : t < 100.0 ? 1 : t < 150.0 ? 2 : 3;
    static const std::array<double, 6> bounds{8, 12, 18, 26, 35, 100};
    size_t col = 5;
    // The bounds are exclusive, unlike those in OzTableA3: V = 12 belongs to the 12 to 18 column.
    // Yields of 100 and more have already returned, so the last bound catches the rest.
    for (size_t i = 0; i < bounds.size(); ++i)
        if (bounds[i] > V) {
            col = i;
            break;
        }
    const double b = table[c][col];
    double bzd = b;
    QString text = QStringLiteral("Ширина условного пояса газового дренировани bз.д = ");
    if (X < 15.0) {
        bzd = b * 0.5;
        text += F(b, 2) + QStringLiteral("*0,5 = ");
    }
    text += F(bzd, 2) + (method == 5 ? QStringLiteral(" м [Табл.3.1]") : QStringLiteral(" м [Табл.3.4]")) +
            QStringLiteral(" (Выход летучих ") + F(V, 2) + QStringLiteral(", Время ") + F(t, 2) +
            QStringLiteral(" сут)");
    line(text);
    return bzd;
}

double OzXoByBasin(int basin, double V) {
    // Points of the straight pieces: value at the lower and the upper bound.
    struct Piece {
        double lo, hi, ylo, yhi;
    };
    auto along = [V](std::initializer_list<Piece> pieces, double below, double above) {
        // A piece excludes its lower bound and includes its upper one. The pieces must be
        // ascending and without gaps: the first one's lower bound decides what counts as below,
        // and a yield that no piece takes is otherwise treated as above.
        for (const Piece& p : pieces)
            if (V > p.lo && V <= p.hi)
                return OzLinearBetween(p.yhi, p.ylo, p.hi, p.lo, V);
        return V <= pieces.begin()->lo ? below : above;
    };
    switch (basin) {
    case 1:
    case 2:
    case 9:
        return along({{2, 8, 12.1, 5.3}, {8, 12, 5.3, 4.1}, {12, 18, 4.1, 3.2}, {18, 26, 3.2, 2.6},
                      {26, 35, 2.6, 2.2}, {35, 42, 2.2, 1.9}, {42, 50, 1.9, 1.7}},
                     12.1, 1.7);
    case 3:
    case 4:
    case 8:
        return along({{12, 18, 7, 6}, {18, 26, 6, 5}, {26, 35, 5, 4}, {35, 42, 4, 3}, {42, 50, 3, 2}},
                     7.0, 2.0);
    case 5:
        return V <= 8 ? 3.5 : V <= 12 ? 3.0 : V <= 18 ? 2.5 : V <= 26 ? 2.0 : 2.5;
    case 6:
    case 7:
        return V <= 12 ? 1.5 : V <= 18 ? 5.5 : V <= 26 ? 1.3 : 1.0;
    default:
        return 2.5;
    }
}

// --- Face geometry ---------------------------------------------------------------

double OzSozMin(int faceNumber, IOzLog* log, double mb, double Mmin, double Mmax, double Smin,
                double Smax) {
    // Both ends of the range are allowed. Outside it the message always goes to the protocol and
    // also to the log when there is one, and the section returned is 0, which the caller has to
    // take as a failure.
    if (mb < Mmin || mb > Mmax) {
        const QString text = QStringLiteral("Для столба ") + QString::number(faceNumber) +
                             QStringLiteral(" мощность пласта (") + F(mb, 2) +
                             QStringLiteral(") вне диапазона") +
                             QStringLiteral(" для заданного средства механизации ") +
                             // "; " between the bounds: a comma may be the
                             // decimal separator.
                             QStringLiteral(" [") + F(Mmin, 2) + QStringLiteral("; ") +
                             F(Mmax, 2) + QStringLiteral("]: ") +
                             OzFieldPlaceText(QStringLiteral("Тип механизации"), QStringLiteral("Технология")) +
                             QStringLiteral(", ") +
                             OzFieldPlaceText(QStringLiteral("seam:Mb1"), QStringLiteral("Свита"));
        if (log)
            log->AddError(text, 0);
        line(text);
        return 0.0;
    }
    double s = 0.0;
    // The exact ends are tested before interpolating, so a machine with equal bounds gets Smin and
    // never reaches the division.
    if (mb == Mmin) {
        s = Smin;
    } else if (mb == Mmax) {
        s = Smax;
    } else if (Mmax - Mmin <= 0.0) {
        const QString text =
            QStringLiteral("Неправильные параметры средства механизации: ") +
            OzFieldPlaceText(QStringLiteral("edtInstrumentMmax"), QStringLiteral("Технология")) +
            QStringLiteral(" должна быть больше, чем ") +
            OzFieldPlaceText(QStringLiteral("edtInstrumentMmin"), QStringLiteral("Технология"));
        OzShowMessage(text);
        line(text);
        return 0.0;
    } else {
        // Linear between the ends: for thickness 1 to 2 and section 3 to 5, mb = 1.5 gives 4.
        s = Smin + (Smax - Smin) * (mb - Mmin) / (Mmax - Mmin);
    }
    line(QStringLiteral("Минимальное сечение забоя для выбраного средства механизации S оч.min = ") +
         F(s, 2) + QStringLiteral(" м2 (интерполяция из библиотеки комплексов)"));
    return s;
}

// Step table over the dip angle with inclusive upper bounds: 45 and less give 3.1, 52 gives 2.7,
// and anything above 80 keeps the starting 2.0.
double OzHsh(double alpha, int method) {
    static const std::array<double, 8> bounds{45, 50, 55, 60, 65, 70, 75, 80};
    static const std::array<double, 8> values{3.1, 2.9, 2.7, 2.6, 2.4, 2.3, 2.2, 2.1};
    double hs = 2.0;
    for (size_t i = 0; i < bounds.size(); ++i)
        if (alpha <= bounds[i]) {
            hs = values[i];
            break;
        }
    line(QStringLiteral("Коэффициент H щ = ") + F(hs, 2) + QStringLiteral(" [стр.126-127]") +
         suffix1989(method));
    return hs;
}

// The system code selects one of three volume formulas; codes outside 0 to 4 and 6 to 8 return 0
// and print nothing. Several arguments matter to one branch only, such as chutes and chamberWidth
// for 6 to 8, or dip for 3 and 4.
double OzFaceVolume(int method, int system, double chutes, double chamberWidth, double sozMin,
                    double loz, double dip, double mb) {
    const QString s = suffix1989(method);
    if (system >= 0 && system <= 2) {
        const double v = sozMin * loz;
        line(QStringLiteral("Объем очистного забоя Voz = Sozmin*Loz = ") + F(sozMin, 2) +
             QStringLiteral("*") + F(loz, 2) + QStringLiteral(" = ") + F(v, 2) +
             QStringLiteral(" м3 [7.31]") + s + QStringLiteral(" для лав"));
        return v;
    }
    if (system == 3 || system == 4) {
        static const std::array<double, 11> kmTable{1.14, 1.14, 1.14, 1.19, 1.25, 1.31,
                                                    1.39, 1.47, 1.56, 1.67, 1.87};
        const double km = kmTable[size_t(thicknessColumn(mb) - 1)];
        line(QStringLiteral("Коэффициент k m = ") + F(km, 2) + QStringLiteral(" [стр.126-127]") + s);
        const double hs = OzHsh(dip, method);
        // The face length is divided into 6 m parts, and the count may be fractional: a length of
        // 63 gives 10.5, not 10 or 11.
        const double nc = loz / 6.0;
        const double lc = 6.0;
        bool bad = false;
        const double ra = power(mb * lc / km, 0.5, bad);
        // This is the volume of a truncated pyramid with base areas mb*lc/km and 4, which is why
        // the middle term is twice the root. For mb = 2, dip 60 and length 60 the larger base is
        // 12/1.14 = 10.53, the root 3.24, hs 2.6 and nc 10, so the volume is about 182.1.
        const double v = hs * nc * (mb * lc / km + 2.0 * ra + 4.0) / 3.0;
        line(QStringLiteral("Объем очистного забоя Voz = hs*nc*(mb*lc/kmo+2*Ra+4)/3 = ") + F(hs, 2) +
             QStringLiteral("*") + F(nc, 2) + QStringLiteral("*(") + F(mb, 2) + QStringLiteral("*") +
             F(lc, 2) + QStringLiteral("/") + F(km, 2) + QStringLiteral("+2*") + F(ra, 2) +
             QStringLiteral("+4)/3 = ") + F(v, 2) +
             (system == 3 ? QStringLiteral(" м3 [7.31] для лав [7.33]") + s +
                                QStringLiteral(" для щитовой системы")
                          : QStringLiteral(" м3 [7.35]") + s + QStringLiteral(" для КГП")) +
             remark(bad));
        return v;
    }
    if (system >= 6 && system <= 8) {
        bool zero = false;
        const double ratio = quot(chamberWidth, chutes + 1.0, zero);
        double bmax = 0.6 * ratio;
        // Keeps the width at 3 or more for narrow spans: a chamber of 12 with 2 chutes gives 12/3
        // = 4, and 0.6*4 = 2.4 is raised to 3. From a ratio of 5 on, the factor 0.6 reaches 3 by
        // itself.
        if (ratio <= 5.0 && bmax < 3.0)
            bmax = 3.0;
        const double v = bmax * loz * mb;
        line(QStringLiteral("Объем очистного забоя Voz = bmax * Loz * mb = ") + F(bmax, 2) +
             QStringLiteral("*") + F(loz, 2) + QStringLiteral("*") + F(mb, 2) + QStringLiteral(" = ") +
             F(v, 2) + QStringLiteral(" м3 [3] (Методика для ПШО)") + remark(zero));
        return v;
    }
    return 0.0;
}

// Both leakage formulas share the exponent, which grows with rock hardness and falls with face
// section. With Lvp = 250, hardness 5 and section 2.5 it is 0.2*5 - 0.6 = 0.4, so a thickness of 2
// gives 0.26*1.492, about 0.388.
double OzKutv(int type, double sozMin, double rockHardness, double Lvp, double loz, double mb) {
    bool zero = false;
    const double e = std::exp((25.0 * quot(1.0, Lvp, zero) + 0.1) * rockHardness - 0.24 * sozMin);
    if (type == 3) {
        // Type 3 scales with the face length. At a length of 100 the factor equals the 0.13 used
        // for the other types.
        const double k = 0.0013 * mb * loz * e;
        line(QStringLiteral("Коэффициент утечек через выработанное пространство Кутвг = ") + G(k, 4) +
             QStringLiteral(" [6]") + remark(zero));
        return k;
    }
    const double k = 0.13 * mb * e;
    line(QStringLiteral("Коэффициент утечек через выработанное пространство Кутв = ") + G(k, 4) +
         QStringLiteral(" [4]") + remark(zero));
    return k;
}

double OzQozMax(int method, double koz, double sozMin, double Vmax) {
    line(QString());
    // The 60 turns a speed in m/s into a flow per minute: section 4, speed 4 and koz 1.2 give 1152
    // m3/min, printed also as 19.2 m3/s. The returned value is the one per minute.
    const double q = 60.0 * sozMin * Vmax * koz;
    if (method == 5)
        line(QStringLiteral("Максимальный расход по скорости воздуха Qоч.max = 60*Sоч.min*Vоч.max*Kо.з = 60*") +
             F(sozMin, 2) + QStringLiteral("*") + F(Vmax, 2) + QStringLiteral("*") + F(koz, 2) +
             QStringLiteral(" = ") + F(q, 2) + QStringLiteral(" м3/мин = ") + F(q / 60.0, 2) +
             QStringLiteral(" м3/с [4.11]"));
    else
        line(QStringLiteral("Максимальный расход по скорости воздуха Qоч.max = 60*Vоч.max*Sоч.min*Kо.з = 60*") +
             F(Vmax, 2) + QStringLiteral("*") + F(sozMin, 2) + QStringLiteral("*") + F(koz, 2) +
             QStringLiteral(" = ") + F(q, 2) + QStringLiteral(" м3/мин = ") + F(q / 60.0, 2) +
             QStringLiteral(" м3/с [7.19]"));
    return q;
}

// Chooses by volatile yield between formula [3.4], formula [3.5] and plain Xo. In all three cases
// the result is at least Xo. A code outside 0 to 2 returns 0 without a line in the protocol.
double OzResidualX1(int code, double k1, double Xo, double X, double Az, double W, double vg,
                    double n, double k) {
    if (code < 0 || code > 2)
        return 0.0;
    line(QStringLiteral("Определяем величину остаточной метаноносности угля, выдаваемой за пределы "
                        "выемочного участка [3.4],[3.5]"));
    line(QStringLiteral("  Выход летучих=165/30=") + F(5.5, 2));
    line(QStringLiteral("  Объемный выход летучих веществ=") + F(vg, 2));
    double x1 = 0.0;
    // The limits 165 and 100 ml/g are divided by 30 because vg is 30 times smaller than the figure
    // they refer to. The upper limit itself, 5.5, still belongs to [3.5], and so does the lower
    // one.
    if (vg > 165.0 / 30.0) {
        line(QStringLiteral("  Объемный выход летучих веществ больше 165 мл/г с.б.м. Считаем по [3.4]"));
        x1 = X * (1.0 - k * std::exp(-n)) * k1;
        line(QStringLiteral("Остаточная газоносность X1 = X*(1-k*Exp(-n))*k1 = ") + F(X, 2) +
             QStringLiteral("*(1-") + F(k, 2) + QStringLiteral("*Exp(") + F(-n, 2) +
             QStringLiteral("))*") + F(k1, 2) + QStringLiteral(" = ") + F(x1, 3) +
             QStringLiteral(" м3/т [3.4]"));
        if (x1 < Xo) {
            x1 = Xo;
            line(QStringLiteral("Остаточная газоносность X1 < Xo. Принимаем Х1=Xo=") + F(Xo, 2) +
                 QStringLiteral(" м3/т [3.4]"));
        }
    } else if (vg < 100.0 / 30.0) {
        line(QStringLiteral("  Объемный выход летучих веществ меньше 100 мл/г с.б.м."));
        x1 = Xo;
        line(QStringLiteral("Остаточная газоносность Х1=Xo=") + F(Xo, 3) + QStringLiteral(" м3/т"));
    } else {
        line(QStringLiteral("  Объемный выход летучих веществ от 100 до 165 мл/г с.б.м. Считаем по [3.5]"));
        // Multiplies vg by 30 to get back to ml/g, then converts to the mass with ash and
        // moisture: vg = 5, W = 5 and Az = 10 give (22.5 - 13.6)*0.85 = 7.565.
        x1 = (0.15 * vg * 30.0 - 13.6) * ((100.0 - W - Az) / 100.0);
        line(Fm(QStringLiteral("Остаточная газоносность X1 = (0.15*vg*30-13.6)*((100-W-Az)/100) = (0.15*")) +
             F(vg, 2) + Fm(QStringLiteral("*30-13.6)*((100-")) + F(W, 2) + QStringLiteral("-") + F(Az, 2) +
             QStringLiteral(")/100 = ") + F(x1, 2) + QStringLiteral(" м3/т [3.5]"));
        if (x1 < Xo)
            x1 = Xo;
        line(QStringLiteral("Остаточная газоносность Х1=") + F(x1, 3) + QStringLiteral(" м3/т [3.5]"));
    }
    return x1;
}

// --- Gas-release coefficients ------------------------------------------------

double CalcTransportTime(double Vconv, double VconvGate, double Loz, double Lst) {
    bool zero = false;
    // Lengths in metres over speeds in m/s give seconds, and the final 60 makes minutes: 1200/2 +
    // 180/1 = 780 s is 13 min. One flag serves both quotients, so the remark does not tell which
    // speed was zero.
    const double tt = (quot(Lst, VconvGate, zero) + quot(Loz, Vconv, zero)) / 60.0;
    line(QStringLiteral("Время транспортирования угля за пределы участка Тт = (Lst/Vstk+Loz/Vozk)/60 = (") +
         F(Lst, 2) + QStringLiteral("/") + F(VconvGate, 2) + QStringLiteral("+") + F(Loz, 2) +
         QStringLiteral("/") + F(Vconv, 2) + QStringLiteral(")/60 = ") + F(tt, 2) +
         QStringLiteral(" мин [3.9]") + remark(zero));
    return tt;
}

// The basin has priority over the input: for basins 1, 2 and 5 a given a2 is ignored. Elsewhere a
// nonzero a2Given is used, and 0 means not given and leads to 0.115.
double GetA2(int basin, double a2Given, double Vdaf, double Tt) {
    double a2 = 0.115;
    if (basin == 1 || basin == 2) {
        a2 = Tt > 6.0 ? 0.115 : 0.051;
        line(QStringLiteral("Принимаем коэффициент газоотдачи a2 = ") + F(a2, 3) +
             QStringLiteral(" [табл.3.3] (Донецкий бассейн, Львовско-Волынский бассейн) (Tt=") +
             F(Tt, 2) + QStringLiteral(")"));
    } else if (basin == 5) {
        // The middle band includes 16 and excludes 36.
        a2 = Vdaf >= 16.0 && Vdaf < 36.0 ? 0.115 : 0.075;
        line(QStringLiteral("Принимаем коэффициент газоотдачи a2 = ") + F(a2, 3) +
             QStringLiteral(" [табл.3.3] (Кузнецкий бассейн) (vg=") + F(Vdaf, 2) + QStringLiteral(")"));
    } else if (a2Given != 0.0) {
        a2 = a2Given;
        line(QStringLiteral("Коэффициент газоотдачи a2 = ") + F(a2, 3) +
             QStringLiteral(" [табл.3.3] - задан в исходных данных"));
    } else {
        line(QStringLiteral("Принимаем коэффициент газоотдачи a2 = ") + F(a2, 3) +
             QStringLiteral(" [табл.3.3]"));
    }
    return a2;
}

// A quarter of the a3 curve: a yield of 20 gives 0.25*0.318 = 0.0795. CalcKtu2010 gets its a2 from
// here and not from GetA2.
double GetA2FromA3(double Vdaf) {
    const double a3 = OzA3Linear(Vdaf);
    const double a2 = 0.25 * a3;
    line(Fm(QStringLiteral("Коэффициент, характеризующий газоотдачу отбитого угля a2 = 0.25*a3 = 0.25*")) +
         F(a3, 2) + QStringLiteral(" = ") + F(a2, 2) + QStringLiteral(" [3.12]"));
    return a2;
}

double GetB2(int basin, double Tt) {
    if (basin == 1 || basin == 2) {
        const double b2 = Tt > 6.0 ? 0.25 : 0.7;
        line(QStringLiteral("Коэффициент газоотдачи b2 = ") + F(b2, 2) +
             QStringLiteral(" [стр.21] (Донецкий бассейн, Львовско-Волынский бассейн) (Тт=") +
             F(Tt, 2) + QStringLiteral(")"));
        return b2;
    }
    line(QStringLiteral("Коэффициент газоотдачи b2 = ") + F(0.25, 2) + QStringLiteral(" [стр.21]"));
    return 0.25;
}

double CalcN(int basin, double depth, double Vdaf, double Voch) {
    if (basin >= 0 && basin <= 2) {
        const bool high = Vdaf > 22.0;
        // The two branches meet at a yield of 22, where 0.152*exp(1.122) and 1.435*exp(-1.122) are
        // both about 0.467. The sign of b1 makes n lowest there and growing to either side, so
        // changing one coefficient alone would open a gap.
        const double a1 = high ? 0.152 : 1.435;
        const double b1 = high ? 0.051 : -0.051;
        // Depth stops counting at 1000, so its factor never drops below exp(-1), about 0.37. With
        // depth 500, yield 30 and speed 5 the result is 0.76*exp(1.03), about 2.13.
        const double h1 = depth > 1000.0 ? 1000.0 : depth;
        line(QStringLiteral("Коэффициенты: a1 = ") + F(a1, 3) + QStringLiteral(", b1 = ") + F(b1, 2) +
             QStringLiteral(" [стр.20]"));
        const double n = a1 * Voch * std::exp(-0.001 * h1 + b1 * Vdaf);
        line(Fm(QStringLiteral("Коэффициент n = a1*Vоч*Exp(-0.001*h1+b1*Vg) = ")) + F(a1, 2) +
             QStringLiteral("*") + F(Voch, 2) + Fm(QStringLiteral("*Exp(-0.001*")) + F(h1, 2) +
             QStringLiteral("+") + F(b1, 2) + QStringLiteral("*") + F(Vdaf, 2) + QStringLiteral(" = ") +
             F(n, 2) + QStringLiteral(" [3.6]"));
        return n;
    }
    const double a1 = basin == 8 ? 0.1 : 0.21;
    line(QStringLiteral("Коэффициент a1 = ") + F(a1, 3) + QStringLiteral(" [стр.20]"));
    // A parabola with its minimum at a yield of 27, where the bracket is 1. A yield of 17 or 37
    // makes it 1.2, so a speed of 5 with a1 = 0.21 gives 1.26.
    const double n = a1 * Voch * (0.002 * (27.0 - Vdaf) * (27.0 - Vdaf) + 1.0);
    line(Fm(QStringLiteral("Коэффициент n = a1*Vоч*(0.002*Sqr(27-Vg)+1) = ")) + F(a1, 2) +
         QStringLiteral("*") + F(Voch, 2) + Fm(QStringLiteral("*(0.002*Sqr(27-")) + F(Vdaf, 2) +
         QStringLiteral(")+1) = ") + F(n, 2) + QStringLiteral(" [3.7]"));
    return n;
}

// The same parabola as in CalcN with 0.21 but without the face speed: a yield of 17 gives 0.252.
double CalcN1(double Vdaf) {
    const double n1 = 0.21 * (0.002 * (27.0 - Vdaf) * (27.0 - Vdaf) + 1.0);
    line(QStringLiteral("Коэффициент n1 = ") + F(n1, 2) + QStringLiteral(" [3.1.4]"));
    return n1;
}

// The basins are grouped as in CalcN: 0 to 2, then 8, then the rest. The two groupings belong
// together when a basin code is added.
double GetK(int basin) {
    const double k = basin >= 0 && basin <= 2 ? 0.85 : basin == 8 ? 0.6 : 1.0;
    line(QStringLiteral("Коэффициент k = ") + F(k, 2) + QStringLiteral(" [стр.20]"));
    return k;
}

// The share falls as transport takes longer: Tt = 16 with a2 = 0.115 and b2 = 0.25 gives 1 -
// 0.115*2 = 0.77. The result is not limited, so a long enough time can push it below 0. The
// printed Exp(b2*Ln(Tt)) is the same power written another way.
double CalcK1(double Tt, double b2, double a2) {
    bool bad = false;
    const double k1 = 1.0 - a2 * power(Tt, b2, bad);
    line(QStringLiteral("Коэффициент k1 = 1-a2*Exp(b2*Ln(Тт)) = 1-") + F(a2, 2) + QStringLiteral("*Exp(") +
         F(b2, 2) + QStringLiteral("*Ln(") + F(Tt, 2) + QStringLiteral("))=") + F(k1, 2) +
         QStringLiteral(" [3.8]") + remark(bad));
    return k1;
}

// Method 5 is checked before the system code, so the layer and chamber rules apply to the other
// methods only. Loz = 200 with bzd = 17.5 gives 165/200 = 0.825.
double CalcKpl(int method, int system, int layerNo, double alfa3, double Tpr, double Tost,
               double bzd, double Loz) {
    // A belt width of 0 means not given and is replaced by 10, the width OzBzd also gives for
    // yields from 100 up.
    if (bzd == 0.0)
        bzd = 10.0;
    double kpl = 0.0;
    bool zero = false;
    if (method == 5) {
        kpl = quot(Loz - 2.0 * bzd, Loz, zero);
        line(QStringLiteral("Коэффициент дренирования пласта подготовительными выработками Кпл = "
                            "(Loz-2*bzd)/Loz=(") +
             F(Loz, 0) + QStringLiteral("-2*") + F(bzd, 2) + QStringLiteral(")/") + F(Loz, 0) +
             QStringLiteral(" = ") + F(kpl, 3) + QStringLiteral(" [3.9]") + remark(zero));
    } else if (system == 2 && layerNo >= 2) {
        kpl = 0.95;
        line(QStringLiteral("Коэффициент Кпл = ") + F(kpl, 3) + QStringLiteral(" [стр.25]"));
    } else if (system >= 6 && system <= 8) {
        bool bad = false;
        const double root = power(alfa3, 0.5, bad);
        // With alfa3 = 0.25 and times adding up to 20 this is 0.5*0.819/0.5, about 0.819. For
        // alfa3 of 1 or more and times that are not negative it cannot exceed 0.5, so the lower
        // limit further down decides.
        kpl = quot(0.5 * std::exp(-0.01 * (Tost + Tpr)), root, zero);
        line(Fm(QStringLiteral("Коэффициент Кпл = 0.5*Exp(-0.01*(Tost+Tpr))/Sqrt(alfa3) = 0.5*Exp(-0.01*(")) +
             F(Tost, 2) + QStringLiteral("+") + F(Tpr, 2) + QStringLiteral("))/Sqrt(") + F(alfa3, 2) +
             QStringLiteral(") = ") + F(kpl, 3) + QStringLiteral(" [1.4]") + remark(zero || bad));
    } else {
        kpl = quot(Loz - 2.0 * bzd, Loz, zero);
        line(QStringLiteral("Коэффициент Кпл = (Lоч-2*bз.д)/Lоч = (") + F(Loz, 2) +
             QStringLiteral("-2*") + F(bzd, 2) + QStringLiteral(")/") + F(Loz, 2) +
             QStringLiteral(" = ") + F(kpl, 3) + QStringLiteral(" [3.10]") + remark(zero));
    }
    // One lower limit for every branch. It also covers a face shorter than both belts, where the
    // numerator is negative: Loz = 60 with bzd = 17.5 gives 0.417, and Loz = 30 a negative value,
    // and both become 0.5.
    if (kpl < 0.5) {
        kpl = 0.5;
        line(QStringLiteral("Принимаем коэффициент Кпл = ") + F(0.5, 3) + QStringLiteral(" [стр.22]"));
    }
    return kpl;
}

bool CalcKtu2002(int shearerScheme, double Lst, double VconvGate, double Vconv, double Loz,
                 double a2, double& Ktu, double& Ktu2) {
    // Scheme 1 splits the weight 0.6 to 0.4 between the gate and the face conveyor; any other
    // scheme puts all of it on the gate term.
    const double b3 = shearerScheme == 1 ? 0.6 : 1.0;
    const double b4 = shearerScheme == 1 ? 0.4 : 0.0;
    bool zero = false, bad = false;
    const double tsh = quot(Lst, VconvGate, zero);
    const double tl = quot(Loz, Vconv * 60.0, zero);
    const double rootSh = power(tsh, 0.25, bad);
    const double rootL = power(tl, 0.25, bad);
    Ktu = a2 * (b3 * rootSh + b4 * rootL);
    line(QStringLiteral("Коэффициэнт Кту = ") + F(Ktu, 4) +
         QStringLiteral(" [3.18 Временного Руководства 2002г ]") + remark(zero || bad));
    // The part released after the coal leaves the face: the root of the whole time less the root
    // of the face time. For scheme 2 with a2 = 0.1, tsh = 15 and tl = 1 it is 0.1*(2 - 1) = 0.1. A
    // flag raised for Ktu above stays set and marks this line as well.
    Ktu2 = a2 * b3 * (power(tsh + tl, 0.25, bad) - rootL);
    line(QStringLiteral("Коэффициэнт Кту = ") + G(Ktu2, 4) +
         QStringLiteral(" [3.17.2 Временного Руководства 2002г ]") + remark(zero || bad));
    return true;
}

double CalcKtuAnalog(double Vconv, double VconvGate, double Loz, double Lst, double a2) {
    bool zero = false, bad = false;
    const double ktu = a2 * (power(quot(Lst, VconvGate, zero), 0.25, bad) +
                             power(quot(Loz, Vconv * 60.0, zero), 0.25, bad));
    const QString mark = remark(zero || bad);
    line(QStringLiteral("Коэффициент учитывающий степень дегазации отбитого угля Кту = "
                        "a2*(b3*(Lst/Vst)^(1/4)+b4*(Loz/(Voz*60))^(1/4)) = ") +
         F(a2, 2) + QStringLiteral("*(b3*(Lst/Vst)^(1/4)+b4*(Loz/(Voz*60))^(1/4)) = ") + F(ktu, 2) +
         QStringLiteral(" [3.18] (Временного Руководства 2002г) - ДОЛЖНО БЫТЬ") + mark);
    line(QStringLiteral("Коэффициент учитывающий степень дегазации отбитого угля Кту = "
                        "a2*((Lst/Vst)^(1/4)+(Loz/(Voz*60))^(1/4))) = ") +
         F(a2, 2) + QStringLiteral("*((Lst/Vst)^(1/4)+(Loz/(Voz*60))^(1/4)) = ") + F(ktu, 2) +
         QStringLiteral(" [3.18] (Временного Руководства 2002г)") + mark);
    return ktu;
}

double CalcKtu2010(int shearerScheme, double VconvGate, double Vptk, double Vconv, double Lst,
                   double Lptk, double Loz, double Vdaf, double* a2Used) {
    const double a2 = GetA2FromA3(Vdaf);
    // The caller may pass null when it does not need a2. It is stored before the scheme is looked
    // at, so it is set even when the function returns 0.
    if (a2Used)
        *a2Used = a2;
    bool zero = false, bad = false;
    // Adds the travel times of three conveyors in minutes: 180/60 + 240/60 + 1080/120 = 3 + 4 + 9
    // = 16, whose fourth root is 2. With a yield of 20 scheme 2 then gives 0.159, and scheme 1
    // takes 0.6 of it, 0.0954.
    const double t = quot(Loz, 60.0 * Vconv, zero) + quot(Lptk, 60.0 * Vptk, zero) +
                     quot(Lst, 60.0 * VconvGate, zero);
    line(QStringLiteral("T = Loz/(60*Voz) + Lptk/(60*Vptk) + Lk/(60*Vk) = ") + F(Loz, 2) +
         QStringLiteral("/(60*") + F(Vconv, 2) + QStringLiteral(") + ") + F(Lptk, 2) +
         QStringLiteral("/(60*") + F(Vptk, 2) + QStringLiteral(") + ") + F(Lst, 2) +
         QStringLiteral("/(60*") + F(VconvGate, 2) + QStringLiteral(") = ") + F(t, 2) + remark(zero));
    if (shearerScheme == 2) {
        const double ktu = a2 * power(t, 0.25, bad);
        line(QStringLiteral("Ktu = a2*T^(1/4) = ") + F(a2, 2) + QStringLiteral("*") + F(t, 2) +
             QStringLiteral("^(1/4) = ") + F(ktu, 3) + QStringLiteral(" [3.10]") + remark(bad));
        return ktu;
    }
    if (shearerScheme == 1) {
        const double ktu = 0.6 * a2 * power(t, 0.25, bad);
        line(Fm(QStringLiteral("Ktu = 0.6*a2*T^1/4 = 0.6*")) + F(a2, 2) + QStringLiteral("*") + F(t, 2) +
             QStringLiteral("^1/4 = ") + F(ktu, 3) + QStringLiteral(" [3.11]") + remark(bad));
        return ktu;
    }
    return 0.0;
}

// Face and Section use one formula and differ only in the printed symbol and reference, so the
// caller has to pass the time that fits the kind. faceTime is read for Rest alone.
double CalcKtuPower(TOzKtuPower kind, double b2, double time, double a2, double faceTime) {
    bool bad = false;
    switch (kind) {
    case TOzKtuPower::Face: {
        const double k = a2 * power(time, b2, bad);
        line(QStringLiteral("Ktu = a2*(Tт.л^b2) = ") + F(a2, 2) + QStringLiteral("*(") + F(time, 2) +
             QStringLiteral("^") + F(b2, 2) + QStringLiteral(") = ") + F(k, 2) +
             QStringLiteral(" [3.27]") + remark(bad));
        return k;
    }
    case TOzKtuPower::Section: {
        const double k = a2 * power(time, b2, bad);
        line(QStringLiteral("Ktu' = a2*(Ttp^b2) = ") + F(a2, 2) + QStringLiteral("*(") + F(time, 2) +
             QStringLiteral("^") + F(b2, 2) + QStringLiteral(") = ") + F(k, 2) +
             QStringLiteral(" [3.28]") + remark(bad));
        return k;
    }
    case TOzKtuPower::Rest:
        break;
    }
    // Equals the Section value for time less the Face value for faceTime with the same a2 and b2.
    // With a2 = 0.1, b2 = 0.25 and times 16 and 1 it is 0.2 - 0.1 = 0.1; a faceTime longer than
    // time makes it negative when a2 and b2 are positive.
    const double k = a2 * power(time, b2, bad) - a2 * power(faceTime, b2, bad);
    line(QStringLiteral("Ktu'' = a2*(tt^b2)-a2*(t^b2) = ") + F(a2, 2) + QStringLiteral("*(") +
         F(time, 2) + QStringLiteral("^") + F(b2, 2) + QStringLiteral(")-") + F(a2, 2) +
         QStringLiteral("*(") + F(faceTime, 2) + QStringLiteral("^") + F(b2, 2) + QStringLiteral(") = ") +
         F(k, 2) + QStringLiteral(" [3.29]") + remark(bad));
    return k;
}

double CalcKEdge(double r, double n1, double Xo, double X) {
    line(QStringLiteral("Ширина захвата r = ") + F(r, 2) + QStringLiteral(" м (исх.данные)"));
    double k = 0.0;
    // Both r and X are divisors, so either being 0 leaves K at 0 and adds the remark. Otherwise X
    // = 15, Xo = 3, n1 = 0.252 and r = 0.63 give 0.8*exp(-0.4), about 0.536.
    const bool zero = r == 0.0 || X == 0.0;
    if (!zero)
        k = (1.0 - Xo / X) * std::exp(-n1 / r);
    line(QStringLiteral("Коэффициент, характеризующий метаноносность пласта на кромке свежеобнаженного "
                        "забоя K = (1-Xo/X)*Exp(-n1/r) = (1-") +
         F(Xo, 2) + QStringLiteral("/") + F(X, 2) + QStringLiteral(")*Exp(-") + F(n1, 2) +
         QStringLiteral("/") + F(r, 2) + QStringLiteral(") = ") + F(k, 2) + QStringLiteral(" [3.13]") +
         remark(zero));
    return k;
}

// Returns false only for a shield face (system 3) that lacks a divisor, and then leaves kum
// untouched, so the caller must check the result before using it.
bool CalcKum(const TOzCoalface& face, double Ipl, double Ar, double& kum) {
    const QString head = QStringLiteral(
        "Коэффициент, учитывающи увеличение метанообильности выработки в зависимости от применяемой "
        "технологии k у.м = ");
    const TIDz& d = face.ID;
    // Each input the shield's formulas divide by, named where it is missing.
    const auto refuse = [](const QString& field) {
        const QString text = QStringLiteral("Ошибка в данных по щитам: ") + field;
        OzShowMessage(text);
        line(text);
        return false;
    };
    // When ShieldWork1 is missing, the message names the seam thickness if the face length is
    // given, and the face length otherwise.
    if (d.System == 3) {
        // The shield formulas divide by the cycles, the chutes, Lоч·mв and the
        // shearer hours: a shield face without them cannot be calculated.
        if (face.ShieldWork1 <= 0.0)
            return refuse(d.Loz > 0.0 ? OzFieldNotGivenText(QStringLiteral("seam:Mb1"),
                                                            QStringLiteral("Свита"))
                                      : OzFieldNeededText(QStringLiteral("row:Loz")));
        if (d.Winning == 3) {
            if (d.Cycles <= 0.0 || face.ShieldWork2 <= 0.0)
                return refuse(d.Cycles <= 0.0 ? OzFieldNeededText(QStringLiteral("ncsh"))
                                              : OzFieldNeededText(QStringLiteral("lup")));
            // Ar = 400, ShieldWork2 = 100, 4 cycles and ShieldWork1 = 200 give 1 +
            // exp(-0.8)*8*100/200, about 2.8. The max keeps a negative ratio out of the square
            // root, which would return NaN.
            kum = 1.0 + std::exp(-0.4 * std::sqrt(std::max(0.0, Ar / face.ShieldWork2))) * 8.0 *
                            (Ar / d.Cycles) / face.ShieldWork1;
            line(head + F(kum, 3) + QStringLiteral(" [3.13]"));
            return true;
        }
        if (d.ShearerHours <= 0.0)
            return refuse(OzFieldNeededText(QStringLiteral("tm")));
        // Output per minute of shearer work: 720 over 12 hours is 1. With Ipl = 0.5 the share is
        // 2, and with ShieldWork1 = 200 the root is 0.05, so kum = 1 + 0.01*1.5*0.35*2 = 1.0105.
        const double a = Ar / (d.ShearerHours * 60.0);
        bool zero = false;
        const double share = quot(a, Ipl, zero);
        kum = 1.0 + 0.01 * (10.0 * std::sqrt(std::max(0.0, Ipl / face.ShieldWork1)) + 1.0) * 0.35 * share;
        line(head + F(kum, 3) + QStringLiteral(" [3.15]") + remark(zero));
        return true;
    }
    if (OzData().OzConfig.GasBasis == 1 || d.System == 4) {
        const double c = d.Direction == QStringLiteral("ПР") ? 79.2 : 188.6;
        bool zero = false;
        // An Sobn of 0 means no increase and gives 1 without a remark, while zero cycles are
        // flagged by quot. For "ПР" with Ar = 400, 4 cycles and Sobn = 3960 the result is 1 +
        // 79.2*100/3960 = 3.
        kum = d.Sobn == 0.0 ? 1.0 : 1.0 + c * quot(Ar, d.Cycles, zero) / d.Sobn;
        line(head + F(kum, 3) + QStringLiteral(" [3.21]") + remark(zero));
        return true;
    }
    kum = 1.0;
    line(head + F(kum, 2));
    return true;
}
