/*
 * Works out the side figures of a heading's gas balance; the longer calculations write their steps
 * to the protocol as they go. The residual methane content comes from tables by basin and volatile
 * yield, scaled to what is left of the coal after moisture and ash. The CO2 release is taken
 * either from the coal's gas content or from a measurement, and goes into the shared result
 * record. The gassing-up estimate returns nothing: it reads the face air and methane figures from
 * that record, so they must be filled in before it runs.
 */
#include "VentPvCalcUtils.h"

#include "AUtils.h"
#include "VentPvCalcBaseUtils.h"
#include "VentPvProtocol.h"

#include <cmath>

namespace {
QString F(double v, int n) {
    return FloatToStrFixed(v, n);
}

// Linear pieces over (left, right]; the value at x0 of the first point is
// `first` for 0 < V <= x0.
double piecewise(const double* x, const double* y, int n, double v) {
    // The curve is held flat outside its points instead of being extended. The x values must rise,
    // because the loop takes the first right end not below v and divides by the width of that
    // piece.
    if (v <= x[0])
        return y[0];
    for (int i = 1; i < n; ++i)
        if (v <= x[i])
            return LinearBetween(y[i], y[i - 1], x[i], x[i - 1], v);
    return y[n - 1];
}

// Basins 1, 2, 9 and 3, 4, 8 interpolate between points, while 5, 6 and 7 jump from step to step.
// In these groups a yield of zero or less gives 0. For basin 1 and v = 5 the piece from 2 to 8
// gives 12.1 + 3 * (5.3 - 12.1) / 6 = 8.7.
double x0Base(int basin, double v) {
    if (basin == 1 || basin == 2 || basin == 9) {
        if (v <= 0)
            return 0;
        static const double X[] = {2, 8, 12, 18, 26, 35, 42, 50};
        static const double Y[] = {12.1, 5.3, 4.1, 3.2, 2.6, 2.2, 1.9, 1.7};
        return piecewise(X, Y, 8, v);
    }
    if (basin == 3 || basin == 4 || basin == 8) {
        if (v <= 0)
            return 0;
        static const double X[] = {12, 18, 26, 35, 42, 50};
        static const double Y[] = {7, 6, 5, 4, 3, 2};
        return piecewise(X, Y, 6, v);
    }
    // Five upper bounds part the yield into six classes, so a step table needs six values, the
    // last for yields above 35. A bound belongs to the class below it: for basin 5, v = 12 gives 3
    // and v = 12.1 gives 2.5.
    static const double steps[] = {8, 12, 18, 26, 35};
    auto step = [&](const double* y) {
        if (v <= 0)
            return 0.0;
        for (int i = 0; i < 5; ++i)
            if (v <= steps[i])
                return y[i];
        return y[5];
    };
    if (basin == 5) {
        static const double Y[] = {3.5, 3, 2.5, 2, 2.5, 2.5};
        return step(Y);
    }
    if (basin == 6 || basin == 7) {
        static const double Y[] = {1.5, 1.5, 5.5, 1.3, 1, 1};
        return step(Y);
    }
    // Other basin codes get this value whatever the yield, even at zero or below.
    return 2.5;
}
} // namespace

// The right-hand value and abscissa come before the left-hand ones in the argument list. The two
// abscissas must differ, as their difference is the divisor.
double LinearBetween(double aRight, double bLeft, double xRight, double xLeft, double x) {
    return bLeft + (x - xLeft) * (aRight - bLeft) / (xRight - xLeft);
}

double ResidualGasContentX0(int basin, double v, double w, double az) {
    return (100.0 - w - az) * 0.01 * x0Base(basin, v);
}

bool ComputeCO2(int number, int basin, const TPvID& id, TPvIDCO& co, TPvRD& rd) {
    const QString n = QString::number(number);
    // With none of the three inputs given there is no CO2 to reckon. This counts as success, and
    // ICO2 keeps the value it had on entry.
    if (co.Qco + co.U25 + co.F1 == 0)
        return true;
    if (id.Vp == 0) {
        PvShowMessage(QStringLiteral("Не задана скорость подвигания выработки ") + n);
        return false;
    }
    // Both formulas take the logarithm of the heading's length.
    if (!(id.Lp > 0)) {
        PvShowMessage(QStringLiteral("Не задана длина выработки ") + n);
        return false;
    }
    // A measured air flow decides the route: without it the release is derived from the gas
    // content, with it from the measured concentrations.
    if (co.Qco == 0) {
        AddPvProtocolLine(1, QStringLiteral("    Расчет CO2 по природной газоносности"));
        // F1 is required even when U25 is given, because the factor kf below uses it too.
        if (co.F1 == 0) {
            PvShowMessage(QStringLiteral("Не задана константа F1 для выработки") + n);
            return false;
        }
        // A given U25 is used as it stands. A computed one is stored in co, so a later call with
        // the same record takes it as given and no longer looks at O2. For F1 = 10 and O2 below 9
        // the value before rounding is (5.3 + 10 + 6.3) / 100000 = 0.000216.
        if (co.U25 == 0) {
            if (co.O2 == 0) {
                PvShowMessage(QStringLiteral("Не задана степень метаморфизма для выработки") + n);
                return false;
            }
            const double f = co.F1;
            const double u = co.O2 < 9 ? (0.053 * f * f + f + 6.3) / 100000.0
                                       : (0.079 * f * f + 1.2 * f + 21.6) / 100000.0;
            co.U25 = RoundSig(5, 4, u);
            AddPvProtocolLine(1, QStringLiteral("Константа U25 [4.4/4.5] = ") + F(co.U25, 4));
        }
        const double kt = std::exp(0.025 * (co.Tp - 0.25));
        const double kf = 6.47 / (co.F1 + 1.0) + 0.54;
        const double rootSug = std::sqrt(id.Sug);
        const double m = rootSug >= id.Mp ? id.Mp : 2.0 * rootSug;
        rd.ICO2 = RoundPv(0.75 * std::log(id.Lp / id.Vp) * 0.0058 * co.U25 * kt * kf * m * id.Vp);
        AddPvProtocolLine(1, QStringLiteral("    Расход СО2 [4.18]= ") + F(rd.ICO2, 2));
    } else {
        AddPvProtocolLine(1, QStringLiteral("    Расчет СО2 по фактическому газовыделению"));
        // The measured heading's length is a divisor in both scaling formulas below.
        if (co.Lco == 0) {
            PvShowMessage(QStringLiteral("Не задана длина выработки для СО2 ") + n);
            return false;
        }
        if (co.Ccop == 0) {
            PvShowMessage(QStringLiteral("Не задана концентрация CO2 на поверхности") + n);
            return false;
        }
        const double iF = RoundPv(0.01 * co.Qco * (co.Cco - co.Ccop));
        AddPvProtocolLine(1, QStringLiteral("Фактический расход СО2 [4.34] = ") + F(iF, 2));
        // The measured release is carried over from the length Lco to the length Lp. In the linear
        // form equal lengths give 0.25 * (1 + 3) = 1, leaving the release unchanged, and double
        // the length gives 1.25 times as much.
        const double v = basin == 2 ? 0.75 * iF * std::log(id.Lp / co.Lco)
                                    : 0.25 * iF * (id.Lp / co.Lco + 3.0);
        rd.ICO2 = RoundPv(v);
        AddPvProtocolLine(1, QStringLiteral("Расход СО2 = ") + F(rd.ICO2, 2));
    }
    return true;
}

double DsvSetting(double qzp, double dtr) {
    AddPvProtocolLine(1, QString());
    AddPvProtocolLine(1, QStringLiteral("****РАСЧЕТ УСТАВКИ ДАТЧИКА ДСВ"));
    // The diameter is compared with a tolerance because 0.8 has no exact binary form. Other
    // diameters take the second factor. For Qzp = 5 and a 0.8 duct the setting is 300 / 16.98,
    // about 17.67.
    const double k = std::fabs(dtr - 0.8) < 1e-9 ? 16.98 : 30.12;
    AddPvProtocolLine(1, QStringLiteral("    Куст = ") + F(k, 2));
    const double u = RoundPv(qzp * 60.0 / k);
    AddPvProtocolLine(1, QStringLiteral("Uуст = Qzp*60/Kustavki = ") + F(qzp, 2) +
                             QStringLiteral("*60/") + F(k, 2) + QStringLiteral(" = ") + F(u, 2));
    return u;
}

void GassingUpTime(const TPvID& id, const TPvRD& rd) {
    AddPvProtocolLine(1, QString());
    AddPvProtocolLine(1, QStringLiteral("****РАСЧЕТ ВРЕМЕНИ ЗАГАЗОВАНИЯ ТУПИКА"));
    // The gassing length is 125 daily advances, but no more than the dead end itself: Vp = 4
    // allows 500 m, so a dead end of 300 m counts in full.
    const double lg = std::min(id.Lpt, 5.0 * 25.0 * id.Vp);
    AddPvProtocolLine(1, QStringLiteral("    Длина загазования lг= ") + F(lg, 0));
    const double i2 = id.Ppv == 1 ? rd.Ip : rd.Iptupik;
    // A step that lacks its value stops the heading with a message naming
    // what is missing, rather than leaving its figures out of results that
    // otherwise stand.
    if (rd.Qzpr <= 0) {
        AddPvProtocolLine(2, QStringLiteral("Не определено количество воздуха в забое"));
        PvShowMessage(QStringLiteral("Не определено количество воздуха в забое (вентилятор дает у "
                                     "забоя ") +
                      F(rd.Qzpr, 2) +
                      QStringLiteral(" м3/с): время загазования тупика не рассчитано"));
        return;
    }
    // Without a gassing length every ratio below divides by zero.
    if (!(lg > 0)) {
        AddPvProtocolLine(2, QStringLiteral("Не определена длина загазования тупика"));
        PvShowMessage(QStringLiteral("Не определена длина загазования тупика: не задано поле \"") +
                      (id.Lpt > 0 ? QStringLiteral("Скорость подвигания, м/сутки")
                                  : QStringLiteral("Длина тупика (от сбойки), м")) +
                      QStringLiteral("\""));
        return;
    }
    // Izp is per minute and Qzpr per second, hence the 60; the 100 makes it a percentage. Izp = 3
    // and Qzpr = 5 give 1 %.
    const double cz = rd.Izp / rd.Qzpr * 100.0 / 60.0;
    AddPvProtocolLine(1, QStringLiteral("    Концентрация метана в забое Сз= ") + F(cz, 3));
    const double s = id.S;
    const double sum = rd.Izp + i2;
    const double dcs = (4.3 - cz) * s / (1.25 * lg * sum);
    AddPvProtocolLine(1, QStringLiteral("    Относительный прирост содержания метана в выработке dCср= ") +
                             F(dcs, 5));
    const double dck = (4.3 - cz) * s * s / (1.25 * lg * s * sum + 46.0 * std::pow(s, 2.5) * sum);
    AddPvProtocolLine(1, QStringLiteral("    Относительный прирост содержания метана в кровле dCкр= ") +
                             F(dck, 5));
    // The logarithm needs an argument above zero, so a gain of 1 or more prints 0 in place of a
    // computed time. With cz = 1, s = 10, lg = 100 and sum = 4, dcs is 33 / 500 = 0.066 and the
    // time is -100 * ln(0.934), about 6.8 minutes.
    const double ts = dcs < 1 ? -(lg * lg / 100.0) * std::log(1.0 - dcs) : 0.0;
    const double tk = dck < 1 ? -(lg * lg / 100.0) * std::log(1.0 - dck) : 0.0;
    AddPvProtocolLine(1, QStringLiteral("    Продолжительность образования взрывоопасного содержания "
                                        "метана в выработке, мин. Тср = ") +
                             F(ts, 0));
    AddPvProtocolLine(1, QStringLiteral("    Продолжительность образования взрывоопасного содержания "
                                        "метана в кровле, мин. Ткр = ") +
                             F(tk, 0));
    AddPvProtocolLine(1, QString());
}
