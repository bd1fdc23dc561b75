/*
 * Finds the releasable methane content of a heading's coal and records the working in the
 * protocol. One route subtracts the residual content from the natural one; the other works back
 * from the methane measured in an analog heading, using a linear or a square-root formula
 * according to the basin. The entry step picks the route, fills gaps in the analog data with
 * defaults and repeats the calculation, guided by the negative codes the analog route returns.
 * Those defaults are written into the caller's analog record and stay there.
 */
#include "VentPvCalcXr.h"

#include "AUtils.h"
#include "VentPvCalcBaseUtils.h"
#include "VentPvProtocol.h"

#include <cmath>

namespace {
QString F(double v, int n) {
    return FloatToStrFixed(v, n);
}
} // namespace

// Checks its inputs in a fixed order, and ComputeXr relies on that order when it repairs them one
// after another. Outputs are written along the way, so a negative result can leave ipovf, and
// after the speed check also tpr and kt, already changed.
int XrByActualRelease(int basin, const TPvIDAnalog& a, double& ipovf, QString& formulaText,
                      QString& valueText, double& kt, double& tpr, double& xr, double l1,
                      double l) {
    formulaText.clear();
    valueText.clear();
    AddPvProtocolLine(3, QStringLiteral("Расчет производится по фактическому метановыделению"));
    // A content given directly overrides the measurement. ipovf, kt and tpr are then left as the
    // caller had them.
    if (a.X_X0 != 0) {
        xr = a.X_X0;
        formulaText = QStringLiteral("(X-Xo)");
        valueText = QStringLiteral("(") + F(a.X_X0, 3) + QStringLiteral(")");
        AddPvProtocolLine(1, QStringLiteral("Xr задано в исходных данных; Xr = ") + formulaText +
                                 QStringLiteral(" = ") + valueText + QStringLiteral(" = ") +
                                 F(xr, 2) + QStringLiteral(" м3/т"));
        return 0;
    }
    ipovf = 0.01 * a.Qa * (a.Ca - a.Ca0);
    AddPvProtocolLine(3, QStringLiteral("Фактическое метановыделение с обнаженных поверхностей "
                                        "пласта: Iпов.ф := 0.01*Qп*(Cи-C0) = 0.01*") +
                             F(a.Qa, 2) + QStringLiteral("*(") + F(a.Ca, 2) + QStringLiteral("-") +
                             F(a.Ca0, 2) + QStringLiteral(") = ") + F(ipovf, 3) +
                             QStringLiteral(" [3.71]"));
    if (a.Vpa == 0)
        return -1;
    // The small addition to the speed is repeated in the calls below, so the time and the release
    // formula use the same speed. A length of 300 and a speed of 10 give 300 / 10.001, about 30.
    tpr = l / (a.Vpa + 0.001);
    const double tpr1 = RoundPvEx(0, 1, l1 / (a.Vpa + 0.001));
    double kt1;
    kt = PvReleaseTimeFactor(basin, tpr);
    // kt1 is the share of the release time that belongs to the length l1 and is subtracted from
    // kt. ComputeXr passes l1 = 0, so nothing is taken off there.
    if (basin <= 2)
        kt1 = l1 > 0 ? PvReleaseTimeFactor(basin, tpr1) : 0.0;
    else
        kt1 = std::sqrt(tpr1);
    kt -= kt1;
    if (kt < 0)
        kt = 0;
    AddPvProtocolLine(1, QStringLiteral("     mpa=") + F(a.Mpa, 3) + QStringLiteral("  vpa=") +
                             F(a.Vpa, 3) + QStringLiteral("  Kt=") + F(kt, 3) +
                             QStringLiteral("  Kt1=") + F(kt1, 3) + QStringLiteral("  Tpr=") +
                             F(tpr, 3) + QStringLiteral("  Tpr1=") + F(tpr1, 3));
    // The limit is applied after the line that prints kt, kt1 and both times, so the second
    // printed Kt can be smaller than the first.
    const double cap = basin <= 2 ? 11.0 : 13.4;
    if (kt > cap)
        kt = cap;
    AddPvProtocolLine(1, QStringLiteral("Kt=") + F(kt, 3));
    if (a.Mpa == 0)
        return -2;
    if (a.K0 == 0)
        return -3;
    // Without a release time both formulas divide by zero.
    if (!(kt > 0))
        return -4;
    // The formula text is set before the calls because both functions print it in their protocol
    // line.
    formulaText = QStringLiteral("(X-Xo)");
    if (basin <= 2)
        XrByRelease369(formulaText, xr, a.K0, ipovf, a.Mpa, a.Vpa + 0.001, kt);
    else
        XrByRelease370(formulaText, xr, a.K0, ipovf, CalcAlfa3(basin, a.Vga), a.Mpa,
                       CalcBeta(a.Sa, a.Mpa), a.Vpa + 0.001, kt);
    valueText = QStringLiteral("(") + F(xr, 2) + QStringLiteral(")");
    return 0;
}

// The product mp * vp * kt must not be zero; XrByActualRelease checks this before calling. With k0
// = 1, ipovf = 1, mp = 2, vp = 10 and kt = 5 the result is 480 / 100 = 4.8.
void XrByRelease369(const QString& formulaText, double& xr, double k0, double ipovf, double mp,
                    double vp, double kt) {
    xr = RoundPv(k0 * 480.0 * ipovf / (mp * vp * kt));
    AddPvProtocolLine(3, QStringLiteral("Xr = ") + formulaText +
                             QStringLiteral(" = K0*480*Iпов.ф/(mп*vп.ф*Kт) = ") + F(k0, 2) +
                             QStringLiteral("*480*") + F(ipovf, 2) + QStringLiteral("/(") +
                             F(mp, 2) + QStringLiteral("*") + F(vp, 2) + QStringLiteral("*") +
                             F(kt, 2) + QStringLiteral(") = ") + F(xr, 2) +
                             QStringLiteral(" м3/т [3.69]"));
}

void XrByRelease370(const QString& formulaText, double& xr, double k0, double ipovf, double alfa3,
                    double mp, double beta, double vp, double kt) {
    // The content grows with the root of the release, so four times the release only doubles it.
    // With a divisor of 100 and ipovf = 1, q is 0.01 and its root 0.1, which gives 5 for k0 = 1.
    const double q = ipovf / (alfa3 * mp * beta * vp * kt);
    // A negative measured release has no root; it gives no releasable content.
    xr = RoundPv(k0 * 50.0 * (q > 0 ? std::sqrt(q) : 0.0));
    AddPvProtocolLine(
        3, QStringLiteral("Xr = ") + formulaText +
               QStringLiteral(" = K0*50*(Ipova/(Alfa3*Mpa*Beta*Vpa*Kt))^0.5 = ") + F(k0, 2) +
               QStringLiteral("*50*(") + F(ipovf, 2) + QStringLiteral("/(") + F(alfa3, 2) +
               QStringLiteral("*") + F(mp, 2) + QStringLiteral("*") + F(beta, 2) +
               QStringLiteral("*") + F(vp, 2) + QStringLiteral("*") + F(kt, 2) +
               QStringLiteral("))^0.5 = ") + F(xr, 2) + QStringLiteral(" [3.70]"));
}

// A content of 0 means that none was entered; xr then stays untouched while both texts are already
// cleared. Degassing reduces only the natural content, not the residual one: x = 20, x0 = 3 and kd
// = 0.3 give 14 - 3 = 11, against 17 without degassing.
int XrByNaturalContent(double& xr, QString& valueText, QString& formulaText, double x, double x0,
                       double kd) {
    formulaText.clear();
    valueText.clear();
    if (x == 0)
        return -1;
    if (kd > 0) {
        xr = RoundPv(x * (1.0 - kd) - x0);
        formulaText = QStringLiteral("(X*(1-Kd)-Xo)");
        valueText = QStringLiteral("(") + F(x, 2) + QStringLiteral("*(1-") + F(kd, 2) +
                    QStringLiteral(")-") + F(x0, 2) + QStringLiteral(")");
        AddPvProtocolLine(3, QStringLiteral("Расчет производится по природной метаноносности "
                                            "(в соответствии со стр.31 Руков.1989)"));
    } else {
        xr = RoundPv(x - x0);
        formulaText = QStringLiteral("(X-Xo)");
        valueText = QStringLiteral("(") + F(x, 2) + QStringLiteral("-") + F(x0, 2) +
                    QStringLiteral(")");
        AddPvProtocolLine(3, QStringLiteral("Расчет производится по природной метаноносности"));
    }
    AddPvProtocolLine(3, QStringLiteral("Xr = ") + formulaText + QStringLiteral(" = ") + valueText +
                             QStringLiteral(" = ") + F(xr, 2) + QStringLiteral(" м3/т"));
    return 0;
}

// kt and tpr are set only when the analog's release is actually worked out. With a given X_X0 or
// on the natural route they are just rounded at the end, so the caller must initialise them.
bool ComputeXr(int basin, const TPvID& id, TPvIDAnalog& a, TPvRD& rd, double& kt, double& tpr) {
    AddPvProtocolLine(1, QStringLiteral("*** Рассчитываем Xr ***"));
    int r;
    if (id.Prm != 0) {
        // An outgoing concentration below the incoming one would make the measured release
        // negative. Lowering Ca0 to Ca makes it 0 instead: Ca = 0.3 and Ca0 = 0.5 end as 0.3 and
        // 0.3. The change stays in the caller's record.
        if (a.Ca < a.Ca0)
            a.Ca0 = a.Ca;
        // The lambda captures by reference, so each repeat sees the default just written into the
        // analog record.
        auto run = [&] {
            return XrByActualRelease(basin, a, rd.Ipovf, rd.XrFormulaText, rd.XrValueText, kt, tpr,
                                     rd.Xr, 0.0, a.La);
        };
        r = run();
        // One pass down these checks is enough, because a repaired input can only uncover a code
        // further down: speed, then thickness, then K0, then release time. Changing the order of
        // the checks in XrByActualRelease would leave some codes without a repair. Each repeat
        // also writes its protocol lines again.
        if (r == -1) {
            PvShowMessage(QStringLiteral("Не задана скорость подвигания аналога. Принимаем IDA.Vpa = 10"));
            a.Vpa = 10;
            r = run();
        }
        if (r == -2) {
            PvShowMessage(QStringLiteral("Не задана  мощность пласта аналога. Принимаем IDA.Mpa = 2.0"));
            a.Mpa = 2.0;
            r = run();
        }
        if (r == -3) {
            PvShowMessage(QStringLiteral("Не задан коэф. увеличения газоносности аналога. Принимаем IDA.K0 = 1"));
            a.K0 = 1;
            r = run();
        }
        // No default is offered for a missing length, so the heading stops here.
        if (r == -4) {
            PvShowMessage(QStringLiteral("Не задана длина выработки аналога"));
            return false;
        }
        if (r == 0) {
            AddPvProtocolLine(1, QStringLiteral("       beta=") + F(CalcBeta(a.Sa, a.Mpa), 3));
            AddPvProtocolLine(1, QStringLiteral("       a3=") + F(CalcAlfa3(basin, a.Vga), 3));
            AddPvProtocolLine(1, QStringLiteral("       a2=") + F(id.A2, 4));
            AddPvProtocolLine(1, QStringLiteral("       Xr=") + rd.XrFormulaText +
                                     QStringLiteral("=") + F(rd.Xr, 3));
        }
        if (r < 0)
            return false;
    } else {
        // Clears the measured release so that a figure from an earlier pass does not remain beside
        // a content found without it.
        rd.Ipovf = 0;
        r = XrByNaturalContent(rd.Xr, rd.XrValueText, rd.XrFormulaText, id.X, id.X0, id.Kdeg);
        if (r < 0) {
            PvShowMessage(QStringLiteral("Не задана метаноносность угля"));
            return false;
        }
    }
    // Rounding comes last, so the texts and protocol lines above were built from the figures
    // before this step.
    rd.Xr = RoundSig(5, 3, rd.Xr);
    tpr = RoundSig(5, 3, tpr);
    kt = RoundSig(5, 3, kt);
    return true;
}
