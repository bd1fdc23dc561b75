/*
 * Works out how much methane a heading gives off, from its exposed seam surfaces and from broken
 * coal, and writes the steps into the calculation protocol. CalcPvMethane drives the run: it
 * clears the results in rd, has ComputeXr prepare the gas content and its texts, then fills rd for
 * the heading and after that for the face space. CalcIpov handles one stretch of heading at a
 * time, and the Total functions add up parts that must already be in rd. Values are rounded at
 * each stage and the rounded ones are carried on, so moving a rounding changes later results. Bad
 * input shows a message and gives false.
 */
#include "VentPvCalcMetan.h"

#include "AUtils.h"
#include "VentPvCalcBaseUtils.h"
#include "VentPvCalcXr.h"
#include "VentPvProtocol.h"

#include <cmath>

namespace {

constexpr double kPi = 3.141593;

// Methane content below the residual one: the fields it is reckoned from.
const QString kBadGasContent = QStringLiteral(
    "Неверно задана газоносность: метаноносность меньше остаточной (поле \"Метаноносность (Х "
    "или Хг), м3/т\" на странице \"Геология\", поле \"Коэф.дегазации\" на странице \"Техн.\", "
    "поле \"Без расчета  (X-X0)\" на странице \"Аналог\").");

QString F(double v, int n) {
    return FloatToStrFixed(v, n);
}

// The heading's own exposed surfaces.
bool ipovOwnSurfaces(const TPvID& id, int basin, const QString& valueText, double& i, double& kt,
                     double& kt1, const QString& formulaText, double l1, double n1, double tpr1,
                     double tpr, double xr) {
    // The stretch runs from l1 to l, so its factor is the one for the age of the far end (tpr)
    // less the one for the age of the near end (tpr1). A stretch that starts at zero has nothing
    // to subtract, and kt1 is then 0 for every basin.
    kt = PvReleaseTimeFactor(basin, tpr);
    if (basin <= 2)
        kt1 = l1 > 0 ? PvReleaseTimeFactor(basin, tpr1) : 0.0;
    else
        kt1 = std::sqrt(tpr1);
    kt -= kt1;
    // CalcIpov has already added Tost to tpr, so the part of the factor that belongs to the
    // stoppage itself is taken off here.
    if (id.Tost > 10)
        kt -= PvReleaseTimeFactor(basin, id.Tost);
    if (kt < 0)
        kt = 0;
    // The limit applies to the final difference, after the subtractions and the cut at zero, and
    // not to the separate factors.
    const double cap = basin <= 2 ? 11.0 : 13.4;
    if (kt > cap)
        kt = cap;
    // Only a negative content is an error. Zero passes on to IpovFormula, which returns a release
    // of 0. The test stands before the call so that the user gets the message, since IpovFormula
    // reports a negative content by its return code alone.
    if (xr < 0) {
        PvShowMessage(kBadGasContent);
        return false;
    }
    if (IpovFormula(valueText, formulaText, i, id.Mp, CalcBeta(id.S, id.Mp), id.Vp,
                    CalcAlfa3(basin, id.Vg), xr, n1, kt) < 0)
        return false;
    // Rounded only after IpovFormula has used and printed kt, so the release comes from the
    // unrounded factor while the caller receives the rounded one.
    kt = RoundPvEx(0, 1, kt);
    kt1 = RoundPvEx(0, 1, kt1);
    return true;
}

// Crossed seam k (1 to 7) of a crosscut.
void ipovCrossedSeam(const TPvID& id, TPvKwer& kwer, int basin, int k, double alpha, double l1,
                     double n1, double& tpr, double& kt, double& kt1, double& ik, double xr) {
    // Seams count from 1 and rows from 0. Column 0 holds the seam's distance and column 1 its
    // thickness.
    const double dk = kwer.Kwer[size_t(k - 1)][0];
    const double mk = kwer.Kwer[size_t(k - 1)][1];
    // A seam nearer than l1 lies outside the stretch and gives nothing. It leaves tpr as it was,
    // while a counted seam overwrites the caller's tpr with its own time.
    if (dk >= l1) {
        const double v = id.Vp + 0.001;
        tpr = (mk + std::sqrt(id.S * std::cos(alpha))) / (v * std::sin(alpha)) + 8.0 / v;
        // d is the time taken to drive the distance dk, and kt is the growth of the square root of
        // time over the following tpr. With d = 9 and tpr = 7, kt = 4 - 3 = 1. A stoppage shifts
        // both roots and lowers the result: with Tost = 20 it is 6 - 5.39 = 0.61. The 0.001 added
        // to the speed keeps the divisions finite at zero speed.
        const double d = dk / (id.Vp + 0.001);
        if (id.Tost >= 10)
            kt = std::sqrt(d + tpr + id.Tost) - std::sqrt(d + id.Tost);
        else
            kt = std::sqrt(d + tpr) - std::sqrt(d);
    } else {
        kt = 0;
    }
    kt1 = 0;
    ik = 4e-4 * mk * CalcBeta(id.S, id.Mp) * id.Vp * CalcAlfa3(basin, id.Vg) * std::pow(xr, n1) *
         kt;
    kt = RoundPvEx(0, 1, kt);
    kt1 = RoundPvEx(0, 1, kt1);
    // The seam's distance and thickness are input: used and printed as
    // typed, never rounded in the record the next pass reads.
    const QString ks = QString::number(k);
    AddPvProtocolLine(1, QStringLiteral("С обнаженных поверхностей пересеченного пласта:") + ks);
    AddPvProtocolLine(1, QStringLiteral("    k(") + ks + QStringLiteral(")=") +
                             FloatToStrAtLeast(dk, 1) + QStringLiteral("       mk(") + ks +
                             QStringLiteral(")=") + FloatToStrAtLeast(mk, 2) +
                             QStringLiteral(" Tпр=") + F(tpr, 0) + QStringLiteral(" Kt=") +
                             F(kt, 3) + QStringLiteral(" Kt1=") + F(kt1, 3));
}

// The broken-coal step of the heading step.
bool brokenCoal(int basin, TPvID& id, TPvRD& rd) {
    // Blasting takes the release straight from the blast's own quantities, so neither Ktu nor the
    // output J enters, and this branch cannot fail.
    if (id.Spv == 4) {
        rd.Ioup = IoupBlasting(rd.XrValueText, rd.XrFormulaText, id.Lvz, id.Gama, id.Sug, rd.Xr);
        return true;
    }
    // The 0.001 keeps CalcKtu from dividing by zero when no output is set. IoupBrokenCoal
    // multiplies by id.J itself, so a zero output still gives a zero release.
    const double ktu = CalcKtu(id, id.A2, id.Sug, id.Lc, id.Gama, id.J + 0.001, id.B2);
    // The output argument is a reference to rd.Ioup, while rd also goes in as const.
    // IoupBrokenCoal must therefore not expect an earlier value in rd.Ioup once it has begun to
    // write the result.
    return IoupBrokenCoal(basin, id, rd, rd.Ioup, rd.XrFormulaText, rd.XrValueText, ktu);
}

} // namespace

// Returns 0 when i is set and -1 for a negative xr, in which case i is left untouched. A zero xr
// gives i = 0 and no protocol line. For example m = 2, beta = 1, v = 5, alfa3 = 1, xr = 10 and kt
// = 10 give 0.4 with n1 = 1 and 4.0 with n1 = 2. The two texts serve only the protocol and must
// describe the same xr that is passed as a number.
int IpovFormula(const QString& valueText, const QString& formulaText, double& i, double m,
                double beta, double v, double alfa3, double xr, double n1, double kt) {
    if (xr == 0) {
        i = 0;
        return 0;
    }
    if (xr < 0)
        return -1;
    i = RoundPv(4e-4 * m * beta * v * alfa3 * std::pow(xr, n1) * kt);
    AddPvProtocolLine(3, QStringLiteral("Iпов = 4*0.0001*mп*Beta*vп*Alfa3*(") + formulaText +
                             QStringLiteral("^n1)*Kт = 4*0.0001*") + F(m, 2) + QStringLiteral("*") +
                             F(beta, 2) + QStringLiteral("*") + F(v, 2) + QStringLiteral("*") +
                             F(alfa3, 2) + QStringLiteral("*(") + valueText + QStringLiteral("^") +
                             F(n1, 2) + QStringLiteral(")*") + F(kt, 2) + QStringLiteral(" = ") +
                             F(i, 2) + QStringLiteral(" м3/мин [3.50]"));
    return 0;
}

// alpha is in radians, and neither v nor its sine may be zero; CalcIpov checks the dip and adds
// 0.001 to the speed before calling. With m = 2, s = 18, v = 5 and a dip of 60 degrees the root is
// 3, so tpr = 5 / (5 * 0.866) + 8 / 5, about 2.75.
void TprCrosscut(double& tpr, double v, double alpha, double s, double m) {
    tpr = RoundPv((m + std::sqrt(s * std::cos(alpha))) / (v * std::sin(alpha)) + 8.0 / v);
    AddPvProtocolLine(3, QStringLiteral("Время, прошедшее с момента проведения проектируемого "
                                        "участка выработки до момента определения Iпов"));
    AddPvProtocolLine(3, QStringLiteral("Tпр = (Mp+(S*Cos(Alpha.пл)^0.5))/(Vp*Sin(Alpha.пл))+8/Vp = (") +
                             F(m, 2) + QStringLiteral("+(") + F(s, 2) + QStringLiteral("*Cos(") +
                             F(alpha, 2) + QStringLiteral(")^0.5))/(") + F(v, 2) +
                             QStringLiteral("*Sin(") + F(alpha, 2) + QStringLiteral("))+8/") +
                             F(v, 2) + QStringLiteral(" = ") + F(tpr, 2) + QStringLiteral(" [3.60]"));
}

// Sums into i the release of the stretch from l1 to l. Pass k = 0 stands for the heading's own
// surfaces and passes from 1 up for the seams a crosscut crosses, so start = 1 leaves the own
// surfaces out. kt and tpr return the values of the last pass that set them. On false, i holds
// only what was summed before the failure.
bool CalcIpov(TPvID& id, TPvKwer& kwer, int basin, double& i, double& kt, double& tpr,
              const QString& formulaText, const QString& valueText, int start, double l1, double l,
              double xr) {
    AddPvProtocolLine(3, QStringLiteral("** Рассчитываем метановыделение с неподвижных обнаженных "
                                        "поверхностей пласта (3.1.4) **"));
    i = 0;
    const double alpha = kPi * kwer.Upp / 180.0;
    // The power of the gas content in the release formula: linear for basins 1 and 2, squared for
    // the others.
    const double n1 = basin <= 2 ? 1.0 : 2.0;
    const bool crosscut = id.Mpv == 6;
    if (!crosscut && id.Vp == 0) {
        PvShowMessage(QStringLiteral("Не задана скорость подвигания. Принимаем ID.Vp = 10"));
        // The speed is written into the caller's id, so later calls in the same calculation run
        // with 10, but this call still fails with i = 0 and the overall result becomes false.
        id.Vp = 10;
        return false;
    }
    // A crosscut's formulas divide by the sine of the dip and take the root of
    // its cosine: a dip outside (0, 90] degrees has no meaning there.
    if (crosscut && !(kwer.Upp > 0 && kwer.Upp <= 90)) {
        PvShowMessage(QStringLiteral("Неверно задан угол падения пластов квершлага"));
        return false;
    }
    double tpr1;
    if (!crosscut) {
        // Ages of the two ends of the stretch, as length over speed: l = 100 at a speed of 5 gives
        // a tpr of about 20. With l1 = 0 the near end has age 0.
        tpr = l / (id.Vp + 0.001);
        tpr1 = l1 / (id.Vp + 0.001);
    } else {
        // A crosscut's time comes from the seam's geometry and not from l, so its own surfaces
        // give the same release whatever stretch is asked for.
        TprCrosscut(tpr, id.Vp + 0.001, alpha, id.S, id.Mp);
        tpr1 = 0;
    }
    // A long stoppage ages both ends. tpr1 stays 0 when the stretch starts at zero, because
    // ipovOwnSurfaces relies on that to get a zero kt1.
    if (id.Tost > 10) {
        tpr += id.Tost;
        if (l1 > 0)
            tpr1 += id.Tost;
    }
    // tpr is rounded before the release factor is looked up, while tpr1 goes in unrounded.
    tpr = RoundPvEx(0, -2, tpr);

    for (int k = start; k <= PvKwerRows; ++k) {
        double ik = 0, kt1 = 0;
        if (k == 0) {
            if (!ipovOwnSurfaces(id, basin, valueText, ik, kt, kt1, formulaText, l1, n1, tpr1, tpr,
                                 xr))
                return false;
        } else {
            ipovCrossedSeam(id, kwer, basin, k, alpha, l1, n1, tpr, kt, kt1, ik, xr);
        }
        // Each part is rounded before it is added, so i is a sum of rounded parts.
        ik = RoundPvEx(0, 1, ik);
        i += ik;
        if (crosscut)
            AddPvProtocolLine(1, QStringLiteral("    Iv") + QString::number(k) +
                                     QStringLiteral(" = ") + F(ik, 3));
        // A heading that is not a crosscut needs one pass only. The limit on k also has to come
        // before the read below, which would otherwise go past the last row.
        if (!crosscut || k >= PvKwerRows)
            break;
        // Index k is the row of seam k + 1, the next one. The list ends at the first distance that
        // is not positive or not below l, so the seams must be entered in order of distance. With
        // distances 30, 80, 150 and l = 100, the loop stops after seam 2; if l1 is 50, seam 1 is
        // visited but adds 0.
        const double next = kwer.Kwer[size_t(k)][0];
        if (!(next > 0 && next < l))
            break;
    }
    return true;
}

// Peak release into the face space after a blast. With sug = 5, lvz = 2, xr = 10 and gama = 1.4 it
// is 0.05 * 5 * 2 * 10 * 1.4 = 7.
double IzpMaxBlasting(const QString& valueText, double sug, double lvz, double xr, double gama) {
    const double v = RoundPv(0.05 * sug * lvz * xr * gama);
    AddPvProtocolLine(3, QStringLiteral("Максимальное метановыделение в призабойное пространство "
                                        "при ведении буровзрывных работ:"));
    AddPvProtocolLine(3, QStringLiteral("Iз.п.max = 0.05*Sуг*Lвз*(X-Xo)*Gama = 0.05*") + F(sug, 2) +
                             QStringLiteral("*") + F(lvz, 2) + QStringLiteral("*") + valueText +
                             QStringLiteral("*") + F(gama, 2) + QStringLiteral(" = ") + F(v, 2) +
                             QStringLiteral(" м3/мин [3.57]"));
    return v;
}

// id only selects the case; the numbers come from the arguments. For Spv 3 the time tu is fixed at
// 8 or 2 and the power at 0.25, so b2, sug, lc, gama and j have no effect. Otherwise tu is worked
// out from them, and j must not be zero: sug = 10, lc = 3, gama = 1.4 and j = 2.1 give tu = 20.
double CalcKtu(const TPvID& id, double a2, double sug, double lc, double gama, double j,
               double b2) {
    double tu, ktu;
    if (id.Spv == 3) {
        tu = RoundPvEx(0, 1, id.Mpv == 7 ? 8.0 : 2.0);
        ktu = a2 * std::pow(tu, 0.25);
    } else {
        tu = RoundPvEx(0, 1, sug * lc * gama / j);
        AddPvProtocolLine(3, QStringLiteral("Tu = Sug*Lc*Gama/J = ") + F(sug, 2) +
                                 QStringLiteral("*") + F(lc, 2) + QStringLiteral("*") + F(gama, 2) +
                                 QStringLiteral("/") + F(j, 2) + QStringLiteral(" = ") + F(tu, 2) +
                                 QStringLiteral(" [3.54]"));
        ktu = RoundPv(a2 * std::pow(tu, b2));
        AddPvProtocolLine(3, QStringLiteral("Kту = a2*(Tт.л^b2) = ") + F(a2, 2) +
                                 QStringLiteral("*(") + F(tu, 2) + QStringLiteral("^") + F(b2, 2) +
                                 QStringLiteral(") = ") + F(ktu, 2) + QStringLiteral(" [3.27]"));
    }
    ktu = RoundPvEx(0, 1, ktu);
    AddPvProtocolLine(1, QStringLiteral("    Tу=  ") + F(tu, 3) + QStringLiteral("  Kту=  ") +
                             F(ktu, 3));
    return ktu;
}

// Gives the share of gas left in the pillar after TdegCel, as a factor for the broken-coal
// release. On false kdc is 0 and a message has been shown.
bool PillarDegassingKdc(int basin, const TPvID& id, double xr, double& kdc) {
    kdc = 0;
    const double rootS = std::sqrt(id.S);
    // The height taken off is the smaller of the root of S and S / Mp. For S = 9 it is 3 when Mp =
    // 2 and 2.25 when Mp = 4. A zero Mp takes the first branch, so there is no division by it.
    const double h = rootS >= id.Mp ? id.Hcel - rootS : id.Hcel - id.S / id.Mp;
    const double beta = CalcBeta(id.S, id.Mp);
    // The pillar's volatile yield, as every other α3 of the module takes it.
    const double alfa3 = CalcAlfa3(basin, id.Vg);
    // Each of these would divide by zero or take the root of a negative number.
    if (!(h > 0)) {
        PvShowMessage(QStringLiteral("Неверно задана высота целика: поле \"Высота подэтажа\" на "
                                     "странице \"Дополн.\" не больше высоты выработки"));
        return false;
    }
    if (!(xr > 0)) {
        PvShowMessage(kBadGasContent);
        return false;
    }
    if (!(beta > 0) || !(alfa3 > 0)) {
        PvShowMessage(QStringLiteral("Не задана мощность пласта"));
        return false;
    }
    if (id.TdegCel < 0) {
        PvShowMessage(QStringLiteral("Неверно задано время от подготовки до очистных работ"));
        return false;
    }
    // The checks above make the added term positive, so a is above 1 and b above 0, and the
    // division by b is defined. With h = 10 and beta * alfa3 * xr = 7.8, a = 2 and b = 3.
    const double a = 1.0 + 0.78 * h / (beta * alfa3 * xr);
    const double b = a * a - 1.0;
    // The two formulas meet at 2/3 when TdegCel equals b, so kdc has no jump there. With b = 3, a
    // TdegCel of 0 gives 1 and 0.75 gives 1 - 0.5 / 3 = 0.833. Past b the factor decays towards 0:
    // TdegCel = 5 with h = 10 and alfa3 * beta = 1 gives 2/3 * exp(-0.8), about 0.30.
    if (id.TdegCel / b <= 1.0) {
        kdc = RoundPvEx(0, 1, 1.0 - std::sqrt(id.TdegCel / b) / 3.0);
        AddPvProtocolLine(1, QStringLiteral("Коэффициент дегазации целиков [3.6] Дополнений ..., Кдц= ") +
                                 F(kdc, 3));
    } else {
        kdc = RoundPvEx(0, 1,
                        2.0 / 3.0 * std::exp(-40.0 * alfa3 * beta * (id.TdegCel - b) / (h * h)));
        AddPvProtocolLine(1, QStringLiteral("Коэффициент дегазации целиков [3.7] Дополнений ..., Кдц= ") +
                                 F(kdc, 3));
    }
    return true;
}

bool IoupBrokenCoal(int basin, const TPvID& id, const TPvRD& rd, double& ioup,
                    const QString& formulaText, const QString& valueText, double ktu) {
    // After a long stoppage no freshly broken coal is counted. That is a valid result of 0, so it
    // returns true and writes no protocol line.
    if (id.Tost > 10) {
        ioup = 0;
        return true;
    }
    // Only this kind of working applies the pillar factor. If the factor cannot be found, the
    // release is set to 0 and the failure is passed up.
    if (id.Mpv == 7) {
        double kdc = 0;
        if (!PillarDegassingKdc(basin, id, rd.Xr, kdc)) {
            ioup = 0;
            return false;
        }
        ioup = RoundPv((1.0 - id.Kdeg) * rd.Xr * id.J * ktu * kdc);
        AddPvProtocolLine(1, QStringLiteral("Метановыделение из отбитого угля и дв.забоя:"));
        AddPvProtocolLine(1, QStringLiteral("Ioup = ") + formulaText +
                                 QStringLiteral("*J*Ktu*Kdc = ") + valueText + QStringLiteral("*") +
                                 F(id.J, 2) + QStringLiteral("*") + F(ktu, 2) + QStringLiteral("*") +
                                 F(kdc, 2) + QStringLiteral(" = ") + F(ioup, 2) +
                                 QStringLiteral(" м3/мин [3.53] (с учетом дегазации целиков, Kdc)"));
        return true;
    }
    // Kdeg is the fraction of gas already drained. With Kdeg = 0.2, Xr = 10, J = 2 and ktu = 0.5
    // the release is 0.8 * 10 * 2 * 0.5 = 8.
    ioup = RoundPv((1.0 - id.Kdeg) * rd.Xr * id.J * ktu);
    AddPvProtocolLine(1, QStringLiteral("Метановыделение из отбитого угля:"));
    AddPvProtocolLine(1, QStringLiteral("Ioup = ") + formulaText + QStringLiteral("*J*Ktu = ") +
                             valueText + QStringLiteral("*") + F(id.J, 2) + QStringLiteral("*") +
                             F(ktu, 2) + QStringLiteral(" = ") + F(ioup, 2) +
                             QStringLiteral(" м3/мин [3.53]"));
    return true;
}

// Release from the coal broken by a blast, the product of the same quantities as in IzpMaxBlasting
// but with the factor 0.009: sug = 5, lvz = 2, xr = 10 and gama = 1.4 give 1.26.
double IoupBlasting(const QString& valueText, const QString& formulaText, double lvz, double gama,
                    double sug, double xr) {
    const double v = RoundPv(0.009 * xr * sug * gama * lvz);
    AddPvProtocolLine(3, QStringLiteral("Метановыделение из отбитого угля:"));
    AddPvProtocolLine(3, QStringLiteral("Ioup = 9*0.001*") + formulaText +
                             QStringLiteral("*Sуг*Gama*Lвз = 9*0.001*") + valueText +
                             QStringLiteral("*") + F(sug, 2) + QStringLiteral("*") + F(gama, 2) +
                             QStringLiteral("*") + F(lvz, 2) + QStringLiteral(" = ") + F(v, 2) +
                             QStringLiteral(" м3/мин [3.56]"));
    return v;
}

// Reads Izpov and Ioupz, so both must be set for this heading first. The sum is stored in rd as
// well as returned.
double TotalIzp(TPvRD& rd) {
    rd.Izp = RoundPv(rd.Izpov + rd.Ioupz);
    AddPvProtocolLine(1, QStringLiteral("Всего в призабойное пространство:"));
    AddPvProtocolLine(1, QStringLiteral("Iз.п = Iпов.з+Iо.у.п = ") + F(rd.Izpov, 2) +
                             QStringLiteral("+") + F(rd.Ioupz, 2) + QStringLiteral(" = ") +
                             F(rd.Izp, 2) + QStringLiteral("[3.49]"));
    return rd.Izp;
}

// Ipov and Ioup must be set before this call. For parallel headings CalcPvMethane fills Ip itself
// at its end.
double TotalIp(TPvRD& rd) {
    rd.Ip = RoundPv(rd.Ipov + rd.Ioup);
    AddPvProtocolLine(1, QStringLiteral("Абсалютная метанообильность тупиковой выработки:"));
    AddPvProtocolLine(1, QStringLiteral("Iп = Iпов+Iо.у.п = ") + F(rd.Ipov, 2) +
                             QStringLiteral("+") + F(rd.Ioup, 2) + QStringLiteral(" = ") +
                             F(rd.Ip, 2) + QStringLiteral(" м3/мин [3.49]"));
    return rd.Ip;
}

// Sums the surfaces of the blind part and the broken coal; Ipovtupik and Ioup must be set first.
double TotalIptupik(TPvRD& rd) {
    rd.Iptupik = RoundPv(rd.Ipovtupik + rd.Ioup);
    AddPvProtocolLine(1, QStringLiteral("Всего от устья до забоя Iptupik = Ipovt+Ioup = ") +
                             F(rd.Ipovtupik, 2) + QStringLiteral("+") + F(rd.Ioup, 2) +
                             QStringLiteral(" = ") + F(rd.Iptupik, 2) +
                             QStringLiteral(" м3/мин [3.49]"));
    return rd.Iptupik;
}

// Returns false if any step failed, yet apart from a failure of ComputeXr it carries on to the
// end, so rd and the protocol are filled as far as possible. id may come back changed, because a
// missing speed or output is replaced by a default.
bool CalcPvMethane(const TPvFace& face, TPvID& id, TPvIDAnalog& analog, TPvKwer& kwer, TPvRD& rd,
                   int basin) {
    bool result = true;
    // Cleared first because the early returns and the branches below leave some of these fields
    // unset, and values of an earlier heading would otherwise remain.
    rd.Ip = rd.Izp = rd.Izpmax = rd.Ipovu_v = rd.Ipov = rd.Izpov = rd.Ioupz = rd.Ioup =
        rd.Iptupik = rd.Ipovtupik = rd.Ipovf = 0;

    AddPvProtocolLine(1, QStringLiteral("*** * * * * * * * * * * * * * * * * * * * * * * * * * * * * * *"));
    AddPvProtocolLine(1, QStringLiteral("Выработка ") + QString::number(face.Input.Number) +
                             QStringLiteral(" ") + id.Name);
    AddPvProtocolLine(1, QStringLiteral("Длина выработки = ") + F(id.Lp, 0));
    AddPvProtocolLine(1, QStringLiteral("Длина тупика = ") + F(id.Lpt, 0));
    // This kind of working has no methane calculation: the zeros set above are its valid result.
    if (id.Mpv == 1)
        return true;
    AddPvProtocolLine(1, QStringLiteral("Р А С Ч Е Т  М Е Т А Н О В Ы Д Е Л Е Н И Я  (м3/мин)"));

    double kt = 0, tpr = 0;
    // Everything below needs Xr and its two texts, so without them the calculation ends here.
    if (!ComputeXr(basin, id, analog, rd, kt, tpr))
        return false;

    // The heading.
    AddPvProtocolLine(1, QStringLiteral("**** Считаем метановыделение в тупиковую выработку ****"));
    if (id.Ppv == 1) {
        AddPvProtocolLine(1, QStringLiteral("*** Метановыделене в одиночную выработку ***"));
        if (!CalcIpov(id, kwer, basin, rd.Ipov, kt, tpr, rd.XrFormulaText, rd.XrValueText, 0, 0,
                      id.Lp, rd.Xr))
            result = false;
        // Must run before the total, which reads rd.Ioup.
        if (!brokenCoal(basin, id, rd))
            result = false;
        TotalIp(rd);
        rd.Iptupik = rd.Ip;
    } else {
        AddPvProtocolLine(1, QStringLiteral("*** Метановыделене в одну из параллельных выработок ***"));
        AddPvProtocolLine(1, QStringLiteral("    ( одиночную выработку со сбойками )"));
        if (!CalcIpov(id, kwer, basin, rd.Ipovtupik, kt, tpr, rd.XrFormulaText, rd.XrValueText, 0,
                      0, id.Lpt, rd.Xr))
            result = false;
        AddPvProtocolLine(1, QStringLiteral("    С обн. пов. пласта в тупик  [3.50]          Ipovtupik =    ") +
                                 F(rd.Ipovtupik, 2));
        if (!brokenCoal(basin, id, rd))
            result = false;
        TotalIptupik(rd);
        // The second stretch starts where the blind part ends, from Lpt to Lp. A crosscut starts
        // at seam 1 here, because its own surfaces do not depend on the length and were already
        // counted in the first call.
        if (!CalcIpov(id, kwer, basin, rd.Ipovu_v, kt, tpr, rd.XrFormulaText, rd.XrValueText,
                      id.Mpv == 6 ? 1 : 0, id.Lpt, id.Lp, rd.Xr))
            result = false;
        rd.Ipovu_v = RoundPv(rd.Ipovu_v);
        AddPvProtocolLine(1, QStringLiteral("    С обн. пов. пласта от вентилятора до устья [3.50]  Ipovu_v = ") +
                                 F(rd.Ipovu_v, 2));
    }

    // The face space.
    AddPvProtocolLine(1, QStringLiteral("**** Считаем метановыделение в призабойное пространство ****"));
    AddPvProtocolLine(1, QStringLiteral("*** Метановыделение в призабойное пространство (") +
                             FloatToStrGeneral(id.Lpu) + QStringLiteral("м) ***"));
    if (id.Spv == 4) {
        rd.Izpmax = IzpMaxBlasting(rd.XrValueText, id.Sug, id.Lvz, rd.Xr, id.Gama);
        // All the gas of the broken coal is released at the face, so the face space receives the
        // heading's Ioup in full.
        rd.Ioupz = rd.Ioup;
        // With the heading stopped for long there is no blast to reckon with, so both face values
        // are dropped.
        if (id.Tost > 10) {
            rd.Izpmax = 0;
            rd.Ioupz = 0;
        }
    } else {
        if (!CalcIpov(id, kwer, basin, rd.Izpov, kt, tpr, rd.XrFormulaText, rd.XrValueText, 0, 0,
                      id.Lpu, rd.Xr))
            result = false;
        if (id.Spv == 3)
            AddPvProtocolLine(1, QStringLiteral("Гидроотбойка: С обн. пов. пласта  [3.50]  Izpov=    ") +
                                     F(rd.Izpov, 2));
        else
            AddPvProtocolLine(1, QStringLiteral("    Комбайн: С обн. пов. пласта  [3.50]            Izpov=    ") +
                                     F(rd.Izpov, 2));
        if (id.J == 0 && id.Tost == 0) {
            PvShowMessage(QStringLiteral("Не задана производительность комбайна"));
            // The default goes into the caller's id after brokenCoal has run, so the Ioup of this
            // pass still comes from the zero output, and the result is marked as failed.
            id.J = 5.0;
            result = false;
        }
        rd.Ioupz = rd.Ioup;
        TotalIzp(rd);
    }
    // For blasting the peak value stands as the face release, as TotalIzp was not called on that
    // path.
    if (id.Spv > 3)
        rd.Izp = rd.Izpmax;
    if (id.Ppv > 1) {
        // Ip is first set here for parallel headings: the blind part plus the stretch up to the
        // mouth, doubled for Ppv 2. With Iptupik = 1.5 and Ipovu_v = 0.3, Ip is 1.8, or 3.6 when
        // doubled.
        rd.Ip = rd.Iptupik + rd.Ipovu_v;
        if (id.Ppv == 2)
            rd.Ip *= 2;
        rd.Ip = RoundPv(rd.Ip);
        AddPvProtocolLine(1, QStringLiteral("    Всего в спаренные выработки   2*(Ip:=Iptupik+Ipovu_v) = ") +
                                 F(rd.Ip, 2));
    }
    return result;
}
