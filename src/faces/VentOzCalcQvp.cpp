/*
 * Computes methane concentrations, air quantities, resistances, pressure losses and the fan duty
 * point for drawing methane off a mine face, and writes the formulas to the protocol as it goes.
 * No result is kept between calls: values pass through arguments and returns, from coefficients to
 * air quantities, then to resistances and depressions, and last to the fan. Resistances belong to
 * flows in m3/s, so the depression formulas convert the m3/min they receive. Many functions report
 * bad input and return -1, so test a result before using it in the next formula; others return 0
 * where a part of the route adds nothing.
 */
#include "VentOzCalcQvp.h"

#include "AUtils.h"
#include "FanRecords.h"
#include "VentOzCalcHelpers.h"
#include "VentOzCalcUtils.h"
#include "VentOzData.h"
#include "VentOzFields.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

using namespace ozcalc;

namespace {

const QString kBadAllowedConcentration =
    QStringLiteral("Неправильно задана допустимая концентрация метана");

// An input error: the same text as a protocol line and in a message box.
void fault(const QString& text) {
    line(text);
    OzShowMessage(text);
}

// The pipeline's fields a leakage formula lacks, named by caption and page:
// a protocol line each and one message of them all; true when any lacks.
bool pipeGapsRefused(bool diameter, bool joints, bool link) {
    QStringList gaps;
    // The list fixes the order in which gaps are reported: Dtr, edtKstpr, lzv. The names are keys
    // handed to OzFieldNeededText, so they must stay in step with the names of the fields
    // themselves.
    for (const auto& [lacks, name] :
         {std::pair{diameter, "Dtr"}, std::pair{joints, "edtKstpr"}, std::pair{link, "lzv"}})
        if (lacks) {
            gaps << OzFieldNeededText(QLatin1String(name));
            line(gaps.back());
        }
    // The box opens once, after the loop, with the texts joined by line breaks, so two missing
    // fields give one message and two protocol lines.
    if (!gaps.isEmpty())
        OzShowMessage(gaps.join(QLatin1Char('\n')));
    return !gaps.isEmpty();
}

// The formulas over C − C0 have no value when the allowed concentration is not
// above the fresh air's.
bool badConcentration(double C0, double C) {
    // The test asks for a positive difference, so equal concentrations are refused as well as a C
    // below C0, and so is a NaN. Callers divide by C − C0 and have to run this first; the report
    // is made here, so they just return -1.
    if (C - C0 > 0.0)
        return false;
    fault(kBadAllowedConcentration);
    return true;
}

// Follows a figure already printed in m3/min and repeats it in m3/s. The argument must already be
// in m3/s, so callers pass Q / 60.0: for a Q of 450 they pass 7.5.
QString perSecond(double q) {
    return QStringLiteral(" м3/мин = ") + F2(q) + QStringLiteral(" м3/с");
}

// First bound not below d (d ≤ bound), else the last value.
template <size_t N>
double lookup(const std::array<double, N>& bounds, const std::array<double, N + 1>& values, double d) {
    // The bounds must rise, because the first one that holds d wins and nothing is interpolated.
    // With bounds 0.5, 0.6, 0.7 a d of 0.55 takes the second value, and so does 0.6 itself. The
    // array of values is one longer than the bounds to serve a d above the last of them.
    for (size_t i = 0; i < N; ++i)
        if (d <= bounds[i])
            return values[i];
    return values[N];
}

// Below zero std::sqrt would give a NaN that spreads through the whole chain; 0 instead makes
// leakage() come out as exactly 1, a pipeline that leaks nothing.
double rootOf(double x) { return x > 0.0 ? std::sqrt(x) : 0.0; }

// (√(Rud·Ltr)·Kstpr/3·Dtr·Ltr/lzv + 1)², lzv not 0.
double leakage(double Rud, double lzv, double Ltr, double Dtr, double Kstpr) {
    // With Rud 0.01, Ltr 400, Kstpr 0.003, Dtr 0.5 and lzv 4 the root is 2, the product before the
    // +1 is 0.1 and the result 1.1² = 1.21. For non-negative inputs k is at least 1, so a real
    // coefficient can't be confused with the -1 that callers return on refusal.
    const double k = rootOf(Rud * Ltr) * Kstpr / 3.0 * Dtr * Ltr / lzv + 1.0;
    return k * k;
}

// Q comes in m3/min while R belongs to a flow in m3/s, hence the 60 in both factors: Q 120 and R 2
// give 2·2·2 = 8.
double depression(double Q, double R) { return R * (Q / 60.0) * (Q / 60.0); }

} // namespace

// --- Concentrations and coefficients ------------------------------------------

double CalcDrainConcentrationCd(double Kutvg, double Kvpu, double Kpv) {
    bool zero = false;
    // The divisor is 0 when Kvpu is 1 or when Kpv or Kutvg is 0; quot receives the flag for that
    // case and remark() passes it on to the protocol line. With Kvpu 0.5, Kpv 0.8 and Kutvg 0.5
    // the quotient is 0.6/0.2 = 3.
    const double Cd = quot(1.0 - Kpv * (1.0 - Kvpu), (1.0 - Kvpu) * Kpv * Kutvg, zero);
    line(QStringLiteral("Концентрация метана в дренажной выработке Cд = (1-Kpv*(1-Kvpu))/((1-Kvpu)*Kpv*Kutvg) = (1-") +
         F2(Kpv) + QStringLiteral("*(1-") + F2(Kvpu) + QStringLiteral("))/((1-") + F2(Kvpu) +
         QStringLiteral(")*") + F2(Kpv) + QStringLiteral("*") + F2(Kutvg) + QStringLiteral(") = ") +
         G(Cd, 3) + QStringLiteral(" [7.68]") + remark(zero));
    return Cd;
}

double CalcDrainConcentrationCdr(double Q, double Kn, double Ivp) {
    // Without a flow there is no concentration to state, and nothing is written to the protocol,
    // unlike in CalcPipeConcentration. DrainDilutionAir relies on this 0 to avoid a division by Q.
    if (Q <= 0.0)
        return 0.0;
    // Ivp 2, Kn 1.5 and Q 300 give 100·2·1.5/300 = 1 %. Ivp and Q must share the same unit of
    // time.
    const double Cdr = 100.0 * Ivp * Kn / Q;
    line(QStringLiteral("Концентрация метана в дренажной выработке (расчетная) Cdr = 100*Iв.п*Kн/Qvutvp = 100*") +
         F2(Ivp) + QStringLiteral("*") + F2(Kn) + QStringLiteral("/") + F2(Q) + QStringLiteral(" = ") +
         F2(Cdr) + QStringLiteral(" %"));
    return Cdr;
}

double CalcPipeConcentration(int method, double Q, double Kn, double Ivp) {
    // A missing flow is put on record with its reason, then counted as 0 %, which PipeDilutionAir
    // reads as below a positive limit.
    if (Q <= 0.0) {
        line(QStringLiteral("Концентрация метана в трубопроводе = ") + F2(0.0) +
             QStringLiteral(" % (Qvr <= 0)"));
        return 0.0;
    }
    // The method number changes nothing in the value; it only decides whether the line ends with
    // the clause [5.7].
    const double C = 100.0 * Ivp * Kn / Q;
    line(QStringLiteral("Концентрация метана в трубопроводе = 100*Iв.п*Kн/Qvr = 100*") + F2(Ivp) +
         QStringLiteral("*") + F2(Kn) + QStringLiteral("/") + F2(Q) + QStringLiteral(" = ") + F2(C) +
         (method == 5 ? QStringLiteral(" % [5.7]") : QStringLiteral(" %")));
    return C;
}

double CheckPipeConcentration(double Cmax, double Qvp, double Ivp) {
    if (Qvp <= 0.0) {
        line(QStringLiteral("Концентрация метана в трубопроводе ") + F2(0.0) +
             QStringLiteral(" % (Qvp <= 0)"));
        return 0.0;
    }
    // No unevenness factor enters here, so the figure is lower than that of CalcPipeConcentration
    // whenever Kn is above 1.
    const double C = 100.0 * Ivp / Qvp;
    // A Cmax of 0 or below means no limit is set and switches the comparison off. Exceeding the
    // limit is reported but doesn't stop the calculation: C is returned as it is, and the caller
    // sees no special value.
    if (C > Cmax && Cmax > 0.0)
        fault(QStringLiteral("Концентрация метана в трубопроводе ") + F2(C) + QStringLiteral(" больше ") +
              F2(Cmax));
    else
        line(QStringLiteral("Концентрация метана в трубопроводе ") + F2(C));
    return C;
}

double CalcFanConcentration(double Qvr, double Kn, double Ivp) {
    if (Qvr <= 0.0) {
        line(QStringLiteral("Концентрация метана у вентилятора = ") + G(0.0, 2) +
             QStringLiteral(" % (Qvr <= 0)"));
        return 0.0;
    }
    // Qvr is in m3/s here, so it is brought to m3/min to match Ivp: Ivp 3, Kn 1 and Qvr 5 give
    // 300/300 = 1 %.
    const double C = 100.0 * Ivp * Kn / (Qvr * 60.0);
    line(QStringLiteral("Концентрация метана у вентилятора = ") + G(C, 2) + QStringLiteral(" %"));
    return C;
}

double CoefKpv(double Kutv) {
    bool zero = false;
    // The share falls as Kutv grows, towards 0.67. A Kutv of 1.25 gives 0.67·(1 + 0.4) = 0.938. A
    // Kutv of 0 is left to quot and flagged in the line.
    const double Kpv = 0.67 * (1.0 + quot(0.5, Kutv, zero));
    line(Fm(QStringLiteral("Коэффициент доли метана поступающего из призабойного пространства в выработанное Kпв = 0.67*(1+0.5/Kут.в) = 0.67*(1+0.5/")) +
         F2(Kutv) + QStringLiteral(") = ") + F(Kpv, 3) + QStringLiteral(" [7.67]") + remark(zero));
    return Kpv;
}

double GoafMethaneShareKvpu(double qvp, double qvu) {
    // A section without methane release has no share to compute; 0 avoids the division, and the
    // formulas that use 1 − Kvpu then count the whole release as coming from outside the goaf.
    if (qvu == 0.0) {
        line(QStringLiteral("Коэффициент доли выделения метана из выработанного пространства Kвпу = 0"));
        return 0.0;
    }
    const double Kvpu = qvp / qvu;
    line(QStringLiteral("Коэффициент доли выделения метана из выработанного пространства Kвпу = qв.п/qв.у = ") +
         F2(qvp) + QStringLiteral("/") + F2(qvu) + QStringLiteral(" = ") + F(Kvpu, 3) +
         QStringLiteral(" [7.61]"));
    return Kvpu;
}

double IsolatedRemovalEfficiency(QChar letter, double Kutv, double kpv) {
    const QString tail = QStringLiteral(" (стр.140 Руководства)");
    // The letters are compared as Cyrillic code points. A Latin M or B looks the same but doesn't
    // match and would drop through to the computed branch below.
    if (letter == QChar(0x041C) || letter == QChar(0x0412)) { // М, В
        const double v = letter == QChar(0x041C) ? 0.7 : 0.35;
        line(QStringLiteral("Коэффициент эффективности изолированного отвода метана Kд.в.п = ") + F2(v) + tail);
        return v;
    }
    bool zero = false;
    // Letters other than the two above take the quotient. A kpv of 0.8 with a Kutv of 3 gives
    // 0.8/2 = 0.4; a Kutv of 1 makes the divisor 0.
    double Kdvp = quot(kpv, Kutv - 1.0, zero);
    line(QStringLiteral("Коэффициент эффективности изолированного отвода метана Kд.в.п = Kpv/(Kutv-1) = ") +
         F2(kpv) + QStringLiteral("/(") + F2(Kutv) + QStringLiteral("-1) = ") + F2(Kdvp) + tail +
         remark(zero));
    // A coefficient of 0 would mean the isolated removal takes nothing, so 0.35 stands in, the
    // same value as the fixed one for В. The replacement gets its own line, so the protocol shows
    // both the computed and the accepted figure.
    if (Kdvp == 0.0) {
        Kdvp = 0.35;
        line(QStringLiteral("Принимаем коэффициент эффективности изолированного отвода метана Kд.в.п = ") +
             F2(Kdvp));
    }
    return Kdvp;
}

double IsolatedRemovalEfficiencyScheme(int digitIndex, QChar letter, double Kutv, double kpv) {
    // The scheme is a digit and a letter, with digitIndex counted from 0: index 2 with В is scheme
    // 3В. К takes the quotient whatever the digit, 1М has 0.7, 3В has the quotient, and the other
    // pairs keep the starting 0.35.
    const QChar M(0x041C), B(0x0412), K(0x041A);
    bool zero = false;
    double v = 0.35;
    if (letter == K) {
        v = quot(kpv, Kutv - 1.0, zero);
        line(QStringLiteral("Kд.в.п' = Kpv/(Kutv-1) = ") + F2(kpv) + QStringLiteral("/(") + F2(Kutv) +
             QStringLiteral("-1) = ") + F2(v) + remark(zero));
    } else if (digitIndex == 0 && letter == M) {
        v = 0.7;
    } else if (digitIndex == 2 && letter == B) {
        v = quot(kpv, Kutv - 1.0, zero);
    }
    // For К the remark on a zero divisor has already gone out with the formula line above, so it
    // is left off here and appears once.
    line(QStringLiteral("Коэффициент эффективности изолированного отвода метана Kд.в.п' = ") + F2(v) +
         QStringLiteral(" (стр.140 Руководства) (Схема ") + QString::number(digitIndex + 1) + letter +
         QStringLiteral(")") + (letter == K ? QString() : remark(zero)));
    return v;
}

double GoafLeakageCoefKutvg(int Mdren, bool fanVariant, double Ldren, double Smin, double Fsr,
                            double mb) {
    // Only kinds 0 and 1 have a drainage length of their own to put in the formula. The other
    // kinds use a fixed length, 20 for the fan variant and 25 otherwise, and Ldren is ignored.
    const bool drainKind = Mdren == 0 || Mdren == 1;
    const double L = drainKind ? Ldren : (fanVariant ? 20.0 : 25.0);
    bool zero = false;
    // For a fixed length of 25 with Fsr 5, Smin 10 and mb 2 the exponent is 1.1·5 − 2.4 = 3.1 and
    // the result about 5.77. The exponential makes the result very sensitive to Fsr and Smin, and
    // a short Ldren raises it steeply.
    const double Kutvg = 0.13 * mb * std::exp((quot(25.0, L, zero) + 0.1) * Fsr - 0.24 * Smin);
    if (fanVariant)
        line(QStringLiteral("Коэффициент Kутвг = ") + G(Kutvg, 3) + QStringLiteral("  (7.69-7.71)") +
             remark(zero));
    else
        line(QStringLiteral("Коэффициет утечек воздуха через выработанное пр. из очистного забоя Kутвг = ") +
             G(Kutvg, 3) + (drainKind ? QStringLiteral(" [7.70]") : QStringLiteral(" [7.69]")) +
             remark(zero));
    return Kutvg;
}

// --- Air quantities ---------------------------------------------------------------

double SectionAir(double Kn, double Iuch, double C0, double C) {
    if (badConcentration(C0, C))
        return -1.0;
    // The concentrations are in percent, hence the 100. With C 1, C0 0, Iuch 3 and Kn 1.5 the
    // section needs 450 m3/min. The closer C comes to C0, the larger the air, without bound.
    const double Q = 100.0 / (C - C0) * Iuch * Kn;
    line(QStringLiteral("Расход воздуха в выемочном участке Qуч = 100/(C-C0)*Iуч*Kн.уч = 100/(") + F2(C) +
         QStringLiteral("-") + F2(C0) + QStringLiteral(")*") + F2(Iuch) + QStringLiteral("*") + F2(Kn) +
         QStringLiteral(" = ") + F2(Q) + perSecond(Q / 60.0) + QStringLiteral(" [7.46]"));
    return Q;
}

double VentDriftAir(double Kvpu, double Kpv, double Kdvp, double Kn, double Iuch, double C0, double C) {
    if (badConcentration(C0, C))
        return -1.0;
    // The bracket is the part of the methane left to the ventilation drift. It and the bracket in
    // drainAir add up to 1: with Kdvp 0.7, Kpv 0.8 and Kvpu 0.5 the drift has 0.3 + 0.28 = 0.58
    // and the drainage working 0.42. Change one of the two formulas and the other must follow, or
    // methane is lost or counted twice.
    const double Q = 100.0 * Iuch * Kn / (C - C0) * (1.0 - Kdvp + Kdvp * Kpv * (1.0 - Kvpu));
    line(QStringLiteral("Расход воздуха в вентиляционном штреке Qвш = (100*Iуч*Kн.ву/(C-Co))*(1-Kд.в.п+Kп.в*Kд.в.п*(1-Kв.п.у)) = (100*") +
         F2(Iuch) + QStringLiteral("*") + F2(Kn) + QStringLiteral("/(") + F2(C) + QStringLiteral("-") +
         F2(C0) + QStringLiteral("))*(1-") + F2(Kdvp) + QStringLiteral("+") + F2(Kpv) + QStringLiteral("*") +
         F2(Kdvp) + QStringLiteral("*(1-") + F2(Kvpu) + QStringLiteral(")) = ") + F2(Q) +
         perSecond(Q / 60.0) + QStringLiteral(" [7.65]"));
    return Q;
}

double VentDriftAirMin(double Kdvo, double Kdvp, double Kvpu, double Kn, double Iuch, double C0,
                       double C) {
    if (badConcentration(C0, C))
        return -1.0;
    // The bracket adds the share from outside the goaf to what both removals leave of the goaf's
    // share. With Kvpu 0.6, Kdvp 0.7 and Kdvo 0.2 it is 0.4 + 0.6·0.3·0.8 = 0.544. PipeIntakeAir
    // takes 0.336 for the same figures, and the remaining 0.12 is Kvpu·Kdvo.
    const double Q =
        100.0 / (C - C0) * Iuch * Kn * ((1.0 - Kvpu) + Kvpu * (1.0 - Kdvp) * (1.0 - Kdvo));
    line(QStringLiteral("Расход воздуха в вентиляционном штреке Qвш = 100/(Cт-Co)*Iуч*Kн.уч*((1-Kвпу)+Kвпу*(1-Kд.в.п)*(1-Kд.в.о)) = 100/(") +
         F2(C) + QStringLiteral("-") + F2(C0) + QStringLiteral(")*") + F2(Iuch) + QStringLiteral("*") +
         F2(Kn) + QStringLiteral("*((1-") + F2(Kvpu) + QStringLiteral(")+") + F2(Kvpu) +
         QStringLiteral("*(1-") + F2(Kdvp) + QStringLiteral(")*(1-") + F2(Kdvo) + QStringLiteral(")) = ") +
         F2(Q) + perSecond(Q / 60.0) + QStringLiteral(" [7.59] (минимальный)"));
    return Q;
}

namespace {
// Shared by DrainWorkingAir and SectionAirWithDrain so that both use the same Qдв. It divides by
// Cd − C0 without a check of its own, so badConcentration has to pass first.
double drainAir(double Kvpu, double Kpv, double Kdvp, double Kn, double Iuch, double C0, double Cd) {
    return 100.0 * Iuch * Kn * Kdvp / (Cd - C0) * (1.0 - (1.0 - Kvpu) * Kpv);
}
} // namespace

double DrainWorkingAir(double Kvpu, double Kpv, double Kdvp, double Kn, double Iuch, double C0,
                       double Cd) {
    // The limit tested is the drainage working's Cd, not the C of the ventilation drift, so this
    // can be refused while VentDriftAir goes through with the same C0.
    if (badConcentration(C0, Cd))
        return -1.0;
    const double Q = drainAir(Kvpu, Kpv, Kdvp, Kn, Iuch, C0, Cd);
    line(QStringLiteral("Расход воздуха в дренажной выработке Qдв = (100*Iуч*Kн.уч*Kд.в.п/(Cдоп-Co))*(1-Kвп*(1-Kв.п.у)) = (100*") +
         F2(Iuch) + QStringLiteral("*") + F2(Kn) + QStringLiteral("*") + F2(Kdvp) + QStringLiteral("/(") +
         F2(Cd) + QStringLiteral("-") + F2(C0) + QStringLiteral("))*(1-") + F2(Kpv) + QStringLiteral("*(1-") +
         F2(Kvpu) + QStringLiteral(")) = ") + F2(Q) + perSecond(Q / 60.0) + QStringLiteral(" [7.66]"));
    return Q;
}

double SectionAirWithDrain(double Qvsh, double Kvpu, double Kpv, double Kdvp, double Kn, double Iuch,
                           double C0, double Cd) {
    if (badConcentration(C0, Cd))
        return -1.0;
    const double Qdv = drainAir(Kvpu, Kpv, Kdvp, Kn, Iuch, C0, Cd);
    line(QStringLiteral("Расход воздуха в  дренажной выработке Qдв = 100/(Cdr-Co)*Ivu*Knvu*Kdotv*(1-Kpv*(1-Kvpu)) = ") +
         F2(Qdv) + QStringLiteral(" [7.66]"));
    // Qvsh is taken as it comes. A -1 from a refused drift calculation would be added as if it
    // were air, so the caller has to stop on it beforehand.
    const double Qvu = Qvsh + Qdv;
    line(QStringLiteral("Расход воздуха на выемочном участке Qву = Qvushtr+Qdv = ") + F2(Qvsh) +
         QStringLiteral("+") + F2(Qdv) + QStringLiteral(" = ") + F2(Qvu) + perSecond(Qvu / 60.0) +
         QStringLiteral(" [7.64]"));
    return Qvu;
}

double PipeIntakeAir(double Kdvo, double Kdvp, double Kvpu, double Kn, double Iuch, double C0,
                     double C) {
    if (badConcentration(C0, C))
        return -1.0;
    // Only the goaf's share counts, of that the part isolated removal catches, less what Kdvo has
    // already taken: with Kvpu 0.6, Kdvp 0.7 and Kdvo 0.2 the factor is 0.336. If one of the first
    // two is 0, the pipeline needs no air.
    const double Q = 100.0 / (C - C0) * Iuch * Kn * Kvpu * Kdvp * (1.0 - Kdvo);
    line(QStringLiteral("Расход воздуха на всасе трубопровода Qтр = 100/(C-C0)*Ivu*Knvu*Kvpu*Kdotv*(1-Kdvp) = 100/(") +
         F2(C) + QStringLiteral("-") + F2(C0) + QStringLiteral(")*") + F2(Iuch) + QStringLiteral("*") +
         F2(Kn) + QStringLiteral("*") + F2(Kvpu) + QStringLiteral("*") + F2(Kdvp) + QStringLiteral("*(1-") +
         F2(Kdvo) + QStringLiteral(") = ") + F2(Q) + perSecond(Q / 60.0) + QStringLiteral(" [7.60]"));
    return Q;
}

double PipeIntakeAir1989(int Spv, double Qut, double C0, double C, double Ivp) {
    // The coefficient is fetched before the concentrations are checked, so OzKn has already run
    // when bad concentrations end the calculation with -1.
    const double Kn = OzKn(
        0, Spv, QStringLiteral("Коэффициент неравномерности метановыделения из выработанного пространства"), Ivp);
    if (badConcentration(C0, C))
        return -1.0;
    const double Qtr1 = 50.0 * Ivp * Kn / (C - C0);
    line(QStringLiteral("Расход на всасе трубопровода Qтр = (50*Iвп*Kн)/(C-Co) = (50*") + F2(Kn) +
         QStringLiteral("*") + F2(Ivp) + QStringLiteral(")/(") + F2(C) + QStringLiteral("-") + F2(C0) +
         QStringLiteral(") = ") + F2(Qtr1) + QStringLiteral(" (II.2.7)"));
    const double Kutper = 1.3;
    const double Qtr2 = 0.3 * Kutper * Qut;
    line(Fm(QStringLiteral("Qтр = 0.3*Kutper*Qvutvp = 0.3*")) + F2(Kutper) + QStringLiteral("*") + F2(Qut) +
         QStringLiteral(" = ") + F2(Qtr2) + QStringLiteral(" (II.2.8)"));
    // Two requirements are worked out and the larger decides. Ivp 2, Kn 1.5 and C − C0 of 3 give
    // 50, while a Qut of 200 gives 0.3·1.3·200 = 78, so 78 is returned. Both stand in the
    // protocol, which doesn't name the winner.
    return std::max(Qtr1, Qtr2);
}

double GoafLeakage(double Kutv, double Quch) {
    bool zero = false;
    // Kutv is the ratio of the section's air to what remains after the leakage: 1000 m3/min with
    // Kutv 1.25 gives 1000·(1 − 0.8) = 200. A Kutv of 1 means no leakage, and one below 1 turns
    // the result negative.
    const double Qut = Quch * (1.0 - quot(1.0, Kutv, zero));
    line(QStringLiteral("Утечки воздуха через выработанное пространство Qут = Qуч*(1-1/Kутв) = ") + F2(Quch) +
         QStringLiteral("*(1-1/") + F2(Kutv) + QStringLiteral(") = ") + F2(Qut) +
         QStringLiteral(" м3/мин (II.2.4)") + remark(zero));
    return Qut;
}

double FresheningAir(double Qdv, double Qvsh, double Quch) {
    const double Qdop = Quch - Qvsh - Qdv;
    line(QStringLiteral("Расход воздуха на подсвежение Qдоп = Qуч-Qвш-Qдв = ") + F2(Quch) + QStringLiteral("-") +
         F2(Qvsh) + QStringLiteral("-") + F2(Qdv) + QStringLiteral(" = ") + F2(Qdop) + QStringLiteral(" = ") +
         F2(Qdop / 60.0) + QStringLiteral(" м3/с [7.64]"));
    // The line above shows the plain difference, even when negative, while the result stops at 0:
    // with 1000 − 700 − 400 the protocol reads -100 and the caller gets no freshening air.
    return std::max(Qdop, 0.0);
}

double RemovedAirQvp(double Kuttr, double Qvr) {
    bool zero = false;
    // A Qvr of 6 m3/s with a Kuttr of 1.2 leaves 300 m3/min drawn off at the intake; the rest of
    // the fan's flow is air that leaked into the pipeline.
    const double Qvp = quot(Qvr * 60.0, Kuttr, zero);
    // Qvr is in m3/s and Qвп in m3/min: the line shows the factor 60 that
    // the quotient takes.
    line(QStringLiteral("Количество отводимого воздуха Qвп = Qvr*60/Kuttr = ") + F2(Qvr) + QStringLiteral("*60/") +
         F2(Kuttr) + QStringLiteral(" = ") + F2(Qvp) + QStringLiteral(" м3/мин [7.58]") + remark(zero));
    return Qvp;
}

double DrainDilutionAir(double Cdren, double Q, double Kn, double Ivp) {
    const double Cdr = CalcDrainConcentrationCdr(Q, Kn, Ivp);
    // At or below the limit nothing has to be added, and only the concentration line written by
    // the call above remains in the protocol.
    if (Cdr <= Cdren)
        return 0.0;
    // Without an allowed concentration there is no dilution to reckon; a
    // negative air would only hide the excess.
    const bool zero = Cdren <= 0.0;
    // Adding Qdop brings the mixture exactly to the limit. At Q 300 and 2 % against a limit of 1.5
    // % it is 100, and the same methane in 400 m3/min makes 1.5 %.
    const double Qdop = zero ? 0.0 : Q * (Cdr / Cdren - 1.0);
    line(QStringLiteral("Дополнительно для разбавления метана в дренажном штреке Qdop = Qvutvp*(Ctr/Cdren-1) = ") +
         F2(Q) + QStringLiteral("*(") + F2(Cdr) + QStringLiteral("/") + F2(Cdren) + QStringLiteral("-1) = ") +
         F2(Qdop) + perSecond(Qdop / 60.0) + remark(zero));
    return Qdop;
}

double PipeDilutionAir(int method, double Cmax, double Q, double Kn, double Ivp) {
    const QString noLimit = OzFieldNeededText(QStringLiteral("c_tr"));
    // The two kinds of result must be kept apart: -1 says the limit is missing and nothing could
    // be worked out, 0 says no dilution is needed.
    if (Cmax == 0.0) {
        fault(noLimit);
        return -1.0;
    }
    double Qdop = 0.0;
    // Method 3 passes through the concentration formula here and again below. The later step
    // assigns Qdop rather than adding to it, so the figure isn't doubled, but the protocol carries
    // the lines of both passes.
    if (method == 3) {
        if (Cmax <= 0.0) {
            OzShowMessage(noLimit);
            return -1.0;
        }
        const double C = CalcPipeConcentration(3, Q, Kn, Ivp);
        if (C > Cmax) {
            Qdop = Q * (C / Cmax - 1.0);
            line(QStringLiteral("Дополнительно для разбавления метана в трубопроводе Qdop = Qvutvp*(Ctr/Ctr_max-1) = ") +
                 F(Qdop, 4) + QStringLiteral(" м3/мин"));
        }
    }
    const double C = CalcPipeConcentration(method, Q, Kn, Ivp);
    if (C > Cmax) {
        // A Q of 200 at 4.5 % against a limit of 3 % needs 200·0.5 = 100 more, and 300 m3/min then
        // carries just 3 %.
        Qdop = Q * (C / Cmax - 1.0);
        if (method == 5)
            line(QStringLiteral("Дополнительно для разбавления метана в трубопроводе Qпод = (Qв.п+Qдоп)*(Cв.п/Cв.доп-1) = (") +
                 F2(Q) + Fm(QStringLiteral("+0.00)*(")) + F2(C) + QStringLiteral("/") + F2(Cmax) +
                 QStringLiteral("-1) = ") + F2(Qdop) + perSecond(Qdop / 60.0) + QStringLiteral(" [5.6]"));
        else
            line(QStringLiteral("Дополнительно для разбавления метана в трубопроводе Qdop = Qvutvp*(Ctr/CtrMax-1) = ") +
                 F2(Q) + QStringLiteral("*(") + F2(C) + QStringLiteral("/") + F2(Cmax) + QStringLiteral("-1) = ") +
                 F2(Qdop) + perSecond(Qdop / 60.0));
    }
    return Qdop;
}

double MixingChamberAir(int method, int Msmk, double C0, double C, double Kdotv, double Kn,
                        double Ikonv, double Ivu, double Ivp) {
    if (badConcentration(C0, C))
        return -1.0;
    // The branches below only choose Q, its formula text and its clause; this divisor text is
    // common to them, and the single line at the end puts the pieces together.
    const QString cc = QStringLiteral("/(") + F2(C) + QStringLiteral("-") + F2(C0) + QStringLiteral(") = ");
    QString formula, clause;
    double Q = 0.0;
    // From method 4 on, Msmk 1 dilutes only the goaf's methane Ivp. Otherwise the section's whole
    // Ivu counts, with Ikonv added when it is above 0: Ivu 4, Ikonv 1, Kn 1.5 and C − C0 of 1 give
    // 750 m3/min.
    if (method >= 4) {
        if (Msmk == 1) {
            Q = 100.0 * Ivp * Kn / (C - C0);
            formula = QStringLiteral("100*Iвп*Kн/(C-Co) = 100*") + F2(Ivp) + QStringLiteral("*") + F2(Kn) + cc;
            clause = QStringLiteral(" м3/с [4.15]");
        } else if (Ikonv > 0.0) {
            Q = 100.0 * (Ivu + Ikonv) * Kn / (C - C0);
            formula = QStringLiteral("100*(Iву+Iоб)*Kн/(C-Co) = 100*(") + F2(Ivu) + QStringLiteral("+") +
                      F2(Ikonv) + QStringLiteral(")*") + F2(Kn) + cc;
            clause = QStringLiteral(" м3/с [4.17]");
        } else {
            Q = 100.0 * Ivu * Kn / (C - C0);
            formula = QStringLiteral("100*Iву*Kн/(C-Co) = 100*") + F2(Ivu) + QStringLiteral("*") + F2(Kn) + cc;
            clause = QStringLiteral(" м3/с [4.16]");
        }
    } else if (Msmk == 1) {
        // Kdotv enters only here, in the older formula for Msmk 1. The older methods don't look at
        // Ikonv, so a value passed for it has no effect there.
        Q = 100.0 * Ivp * Kn * Kdotv / (C - C0);
        formula = QStringLiteral("100*Iвп*Kн*Kdotv/(C-Co) = 100*") + F2(Ivp) + QStringLiteral("*") + F2(Kn) +
                  QStringLiteral("*") + F2(Kdotv) + cc;
        clause = QStringLiteral(" м3/с [П.2.11] (Рук.1989)");
    } else {
        Q = 100.0 * Ivu * Kn / (C - C0);
        formula = QStringLiteral("100*Iву*Kн/(C-Co) = 100*") + F2(Ivu) + QStringLiteral("*") + F2(Kn) + cc;
        clause = QStringLiteral(" м3/с [П.2.10] (Рук.1989)");
    }
    line(QStringLiteral("Расход воздуха за смесительной камерой Q смес.кам. = ") + formula + F2(Q) +
         QStringLiteral(" м3/мин = ") + F2(Q / 60.0) + clause);
    return Q;
}

// --- Goaf and drainage working ------------------------------------------------

bool GoafFiltrationParams(int method, double Fsr, double& rl, double& rkv, double& Krp, double& alfa) {
    // On refusal the four references are left untouched, so the caller must not read them after a
    // false. GoafDepression presets them to 0 and stops.
    if (Fsr > 9.0)
        return false;
    static const std::array<double, 4> bounds{3, 5, 7, 20};
    static const double rows[4][4] = {
        {100, 8400, 1.3, 0.011}, {51, 6600, 1.5, 0.010}, {23, 4800, 1.8, 0.008}, {10, 3200, 2.0, 0.005}};
    size_t i = 0;
    // The bounds are inclusive: an Fsr of 5 takes the second row, 5.1 the third. The loop can't go
    // past the last row, and with Fsr limited to 9 above, the bound of 20 only closes the table.
    while (i + 1 < bounds.size() && Fsr > bounds[i])
        ++i;
    rl = rows[i][0];
    rkv = rows[i][1];
    Krp = rows[i][2];
    alfa = rows[i][3];
    line(QStringLiteral("Параметры для hвп (fср=") + F2(Fsr) + QStringLiteral("): rл=") + F2(rl) +
         QStringLiteral(" rкв=") + F2(rkv) + QStringLiteral(" Kр.п=") + F2(Krp) + QStringLiteral(" alfaф=") +
         F2(alfa) + (method == 4 ? QStringLiteral(" [Табл.5.1]") : QString()));
    return true;
}

double GoafDepression(int method, double Qvp, double x0, double Lvp, double loz, double Fsr, double mb) {
    // Method 4 differs only in the decimals and clause references of the protocol; the formulas
    // and the returned value are the same for every method.
    const bool m4 = method == 4;
    line(QStringLiteral("--- Сопротивление выработанного пространства ---"));
    // Each refusal names its field where it is typed, in the box too: the
    // protocol alone would leave the user a bare "Ошибки в данных".
    const QString isolated = QStringLiteral("Из.отвод");
    if (x0 <= 0.0) {
        fault(QStringLiteral("Не указано расстояние от забоя лавы до зоны подбучивания пород кровли: ") +
              OzFieldPlaceText(QStringLiteral("edtLvp0"), isolated));
        return -1.0;
    }
    double rl = 0, rkv = 0, Krp = 0, alfa = 0;
    if (!GoafFiltrationParams(method, Fsr, rl, rkv, Krp, alfa)) {
        fault(OzFieldPlaceText(QStringLiteral("edtFsr"), QStringLiteral("Технология")) +
              QStringLiteral(" = ") + F2(Fsr) +
              QStringLiteral(": параметры для hвп заданы для крепости пород не больше 9"));
        return -1.0;
    }
    // A length of exactly 100 is accepted. The check also guarantees a positive Lvp, which the
    // logarithm further down relies on.
    if (Lvp < 100.0) {
        fault(QStringLiteral("Длина выработаного пространства указана меньше 100 м: ") +
              OzFieldPlaceText(QStringLiteral("Lvp"), isolated) + QStringLiteral(" = ") + F2(Lvp));
        return -1.0;
    }
    const int nd = m4 ? 4 : 2;
    // Krp is at least 1.3 in each row of the table, so Krp − 1 can't be 0. With mb 2, Krp 1.5 and
    // loz 100 the area is 2·1.5/0.5·100 = 600.
    const double Fa = (mb * Krp / (Krp - 1.0)) * loz;
    line(QStringLiteral("Площадь фильтрационного потока F = (mb*Krp/(Krp-1))*Loz = (") + F2(mb) +
         QStringLiteral("*") + F2(Krp) + QStringLiteral("/(") + F2(Krp) + QStringLiteral("-1))*") + F2(loz) +
         QStringLiteral(" = ") + F(Fa, nd) +
         (m4 ? QStringLiteral(" м2 [4.3] (Вр.рук.2002)") : QStringLiteral(" м2 [5.3]")));
    // Re divides by Fa, so a zero area has to stop here; written as a negation, the test catches a
    // NaN too. If mb is positive the fault must lie in Loz, otherwise mb itself is named.
    if (!(Fa > 0.0)) {
        // Without a filtration area there is no flow through the goaf to reckon.
        fault(QStringLiteral("Площадь фильтрационного потока равна 0: не задана ") +
              (mb > 0.0 ? OzFieldPlaceText(QStringLiteral("row:Loz"), QStringLiteral("Забой"))
                        : OzFieldPlaceText(QStringLiteral("seam:Mb1"), QStringLiteral("Свита"))));
        return -1.0;
    }
    // For an Fsr of 4 the table gives rl 51 and rkv 6600, so Qvp 300 through an area of 600 makes
    // 1980000/30600, about 64.7.
    const double Re = Qvp * rkv / (Fa * rl);
    line(QStringLiteral("Параметр Re (аналог числа Рейнольдса для выработанного пространства) Re = Qв.п*rкв/(F*rл) = ") +
         F2(Qvp) + QStringLiteral("*") + F2(rkv) + QStringLiteral("/(") + F2(Fa) + QStringLiteral("*") + F2(rl) +
         QStringLiteral(") = ") + F(Re, nd) +
         (m4 ? QStringLiteral(" [4.2] (Вр.рук.2002)") : QStringLiteral(" [5.2]")));
    // With x0 and Lvp positive and Qvp not negative, the numerator is larger than the denominator
    // and both are above 0, so r1 exceeds 1 and its logarithm is defined and positive. Re 64.7,
    // alfa 0.01, x0 50 and Lvp 200 give about 1.011.
    const double r1 = (2.0 * Re + std::exp(alfa * x0)) / (2.0 * Re + std::exp(-alfa * (Lvp - x0)));
    line(QStringLiteral("r1 = (2*Re+Exp(aф*x0))/(2*Re+Exp(-aф*(Lвп-x0))) = (2*") + F2(Re) + QStringLiteral("+Exp(") +
         F2(alfa) + QStringLiteral("*") + F2(x0) + QStringLiteral("))/(2*") + F2(Re) + QStringLiteral("+Exp(-") +
         F2(alfa) + QStringLiteral("*(") + F2(Lvp) + QStringLiteral("-") + F2(x0) + QStringLiteral("))) = ") +
         F2(r1));
    // Since r1 lies close to 1 at large Re, the full precision matters here; working on from the
    // rounded figure in the protocol would shift r2 noticeably. The example above gives about
    // 71.9.
    const double r2 = (Lvp - (1.0 - Re) / alfa) * std::log(r1);
    line(QStringLiteral("r2 = (Lвп-(1-Re)/aф)*Ln(r1) = (") + F2(Lvp) + QStringLiteral("-(1-") + F2(Re) +
         QStringLiteral(")/") + F2(alfa) + QStringLiteral(")*Ln(") + F2(r1) + QStringLiteral(") = ") + F2(r2));
    // Without flow Re is 0, so the depression is 0 as well, provided the checks above were passed.
    const double H = (rl * rl / rkv) * Re * r2;
    line(QStringLiteral("Hвп = (rл^2)/rкв*Re*r2 = (") + F2(rl) + QStringLiteral("^2)/") + F2(rkv) +
         QStringLiteral("*") + F2(Re) + QStringLiteral("*") + F2(r2) + QStringLiteral(" = ") + F2(H) +
         (m4 ? QStringLiteral(" [4.1] (Вр.рук.2002)") : QStringLiteral(" [5.1]")));
    return H;
}

namespace {
// Kinds 1 to 3 have a negative exponent, so a smaller section resists more and an S of 0 has no
// value. Call sectionMissing first. Any other kind has the constant 0.003, whatever S is.
double drainR(int kind, double S) {
    switch (kind) {
    case 1: return 0.0082 * UtilsPower(S, -1.6086);
    case 2: return 0.0121 * UtilsPower(S, -1.422);
    case 3: return 0.019 * UtilsPower(S, -1.5875);
    default: return 0.003;
    }
}
// "<caption>" (страница "<page>") = 0: a field the route needs held as 0.
QString zeroFieldText(const char* name) {
    // The field may not be found by its name; the text is then built with an empty page instead of
    // reading through a null pointer.
    const TOzField* f = OzField(QLatin1String(name));
    return OzFieldPlaceText(QLatin1String(name), f ? f->Page : QString()) + QStringLiteral(" = 0");
}

// Only a supported drift's resistance depends on its section: without it
// the drift has no resistance to reckon, and the face stops, the field named
// (an unsupported drift's 0.003 needs none).
bool sectionMissing(int kind, double S) {
    // Has to accept the same kinds as drainR: a kind with a new formula over S belongs in this
    // range too, or a zero section would reach the power function.
    if (S > 0.0 || kind < 1 || kind > 3)
        return false;
    fault(QStringLiteral("Не задано сечение дренажного штрека (") + zeroFieldText("Sdren") +
          QStringLiteral(")"));
    return true;
}
} // namespace

// Only builds the text and doesn't write it, so the same wording can be extended, as
// DrainSpecificResistance2010 does with the kind of support.
QString DrainSpecificResistanceLine(double r) {
    return QStringLiteral("Удельное сопротивление дренажного штрека ") + F(r, 4) +
           QStringLiteral(" даПа*с^2/м^7 [Рис.5.1]");
}

double DrainSpecificResistance2010(int kind, double S) {
    if (sectionMissing(kind, S))
        return -1.0;
    const double r = drainR(kind, S);
    static const QString kinds[] = {QStringLiteral(" (неподдерживаемая выработка)"),
                                    QStringLiteral(" (неподдерживаемая выработка с усилением)"),
                                    QStringLiteral(" (закрепленная металлическими арками)"),
                                    QStringLiteral(" (закрепленная деревянными рамами)")};
    // A kind outside 1 to 3 falls back to the first text, just as drainR falls back to 0.003, so
    // the description matches the value used and the index stays inside the array.
    line(DrainSpecificResistanceLine(r) + kinds[kind >= 1 && kind <= 3 ? kind : 0]);
    return r;
}

double DrainSpecificResistance2002(int kind, double S) {
    if (sectionMissing(kind, S))
        return -1.0;
    // Gives the same value as the 2010 function but writes no protocol line on success; only a
    // missing section is reported.
    return drainR(kind, S);
}

double DrainResistance1989(int Mdren, double Vol, double Ldren, double Lst) {
    // Without the pillar, the drift or the face's volume the drift has no
    // resistance to reckon: a route of 0 would size the gas-suction unit
    // for less than it must draw, so the face stops, the field named.
    auto missing = [](const QString& what, const char* field) {
        // Reports and yields the -1 in one go, so each check below is a single return. The volume
        // is handled apart because it is computed, not typed, and there is no field to name.
        fault(what + QStringLiteral(" (") + zeroFieldText(field) + QStringLiteral(")"));
        return -1.0;
    };
    if (Lst <= 0.0)
        return missing(QStringLiteral("Не указана длина столба"), "row:Lst");
    if (Ldren <= 0.0)
        return missing(QStringLiteral("Не указана длина неподдерживаемой части выработки, используемой для отвода"),
                       "edtLdren");
    if (Vol <= 0.0) {
        fault(QStringLiteral("Не определен объем очистного забоя: для системы разработки забоя он не вычисляется, "
                             "сопротивление дренажной выработки не определено"));
        return -1.0;
    }
    const double T = Lst / Vol;
    const double Knv = Mdren == 0 ? 40.0 : 8.4;
    // T enters in the third power, so doubling the pillar length for the same volume makes R eight
    // times larger. With T 2 and Ldren 100 the result is 0.32 for Mdren 0 and 0.0672 for the other
    // kinds.
    const double R = Knv * 1e-5 * UtilsPower(T, 3) * Ldren;
    line(QStringLiteral("Аэродинамическое сопротивление Rдрен = Kн.в*(10^-5)(Tсл.в^3)*Lн.в = ") + F2(Knv) +
         QStringLiteral("*(10^-5)(") + F2(T) + QStringLiteral("^3)*") + F2(Ldren) + QStringLiteral(" = ") +
         F(R, 4) + QStringLiteral(" даПа [II.2.5]"));
    return R;
}

double DrainPressureLoss(double Qtr, double Rdren) {
    // The factor 2.8/10000 is 1/3600 rounded, so Qtr goes in as m3/min and isn't divided by 60.
    // The result is 0.8 % above that of depression(), so swapping one for the other changes
    // results.
    const double H = 2.8 * Rdren * Qtr * Qtr / 10000.0;
    line(Fm(QStringLiteral("Потери давления Hдрен = 2.8*(10^-4)*Rdren*(Qvutr^2) = 2.8*(10^-4)*")) + F2(Rdren) +
         QStringLiteral("*(") + F2(Qtr) + QStringLiteral("^2) = ") + F2(H) + QStringLiteral(" [II.2.6]"));
    return H;
}

double FanRequiredDepression(double Htr, double Hskv, double Hdren, double Hl, double Hvp) {
    // Hl works in the fan's favour and is the only term subtracted: 50 − 10 + 8 + 20 + 30 = 98.
    // The terms aren't checked, so a -1 from a refused part must be stopped before it gets here
    // and passes for a small pressure.
    const double H = Hvp - Hl + Hdren + Hskv + Htr;
    line(QStringLiteral("Hvr = Hvp-Hl+Hdren+Hskv+Htr = ") + F2(Hvp) + QStringLiteral("-") + F2(Hl) +
         QStringLiteral("+") + F2(Hdren) + QStringLiteral("+") + F2(Hskv) + QStringLiteral("+") + F2(Htr) +
         QStringLiteral(" = ") + F2(H) + QStringLiteral(" даПа [6.1]"));
    return H;
}

// --- Boreholes and pipeline ---------------------------------------------------

double SpecificResistance(int method, int lining, int column, double d) {
    // A diameter that isn't set gives no resistance instead of the largest table value, which
    // lookup would pick for a d of 0.
    if (d <= 0.0)
        return 0.0;
    // Method 5 has a table for each lining and doesn't use the column. At d 0.55 lining 0 gives
    // 0.022, the value for 0.6. Above 2.0 the last entry holds, without scaling.
    if (method == 5) {
        switch (lining) {
        case 0: {
            static const std::array<double, 8> b{0.5, 0.6, 0.7, 0.8, 1.0, 1.2, 1.5, 2.0};
            static const std::array<double, 9> v{0.056, 0.022, 0.01,    0.005,   0.002,
                                                 0.0006, 0.00008, 0.000004, 0.000004};
            return lookup(b, v, d);
        }
        case 1: {
            static const std::array<double, 3> b{1.0, 1.5, 2.0};
            static const std::array<double, 4> v{0.0016, 0.0002, 0.0001, 0.0001};
            return lookup(b, v, d);
        }
        case 3: {
            static const std::array<double, 6> b{0.5, 0.6, 0.8, 1.0, 1.5, 2.0};
            static const std::array<double, 7> v{0.207, 0.0833, 0.0198, 0.0065, 0.0008, 0.0002, 0.0001};
            return lookup(b, v, d);
        }
        default: {
            static const std::array<double, 6> b{0.5, 0.6, 0.8, 1.0, 1.5, 2.0};
            static const std::array<double, 7> v{0.166, 0.0667, 0.0158, 0.0052, 0.0007, 0.0001, 0.0001};
            return lookup(b, v, d);
        }
        }
    }
    // The other methods only know lining 0. A different lining yields 0, so a borehole's
    // resistance then consists of Rogp alone.
    if (lining != 0)
        return 0.0;
    // Beyond the table the value is scaled from 0.0007 at 1.2 by the fifth power of the diameter:
    // at 2.4 it is 32 times smaller. The column plays no part here.
    if (d > 1.2)
        return 0.0007 * UtilsPower(1.2, 5) / UtilsPower(d, 5);
    static const std::array<double, 8> b{0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 1.0, 1.2};
    static const double cols[8][8] = {
        {0.773, 0.177, 0.056, 0.022, 0.01, 0.005, 0.002, 0.0006},
        {0.88, 0.203, 0.062, 0.024, 0.011, 0.006, 0.002, 0.0007},
        {1.04, 0.234, 0.073, 0.028, 0.012, 0.006, 0.002, 0.0007},
        {1.173, 0.265, 0.083, 0.032, 0.014, 0.007, 0.002, 0.0008},
        {1.36, 0.304, 0.093, 0.035, 0.015, 0.008, 0.002, 0.0009},
        {1.493, 0.335, 0.104, 0.039, 0.017, 0.009, 0.003, 0.001},
        {1.653, 0.373, 0.114, 0.043, 0.018, 0.009, 0.003, 0.0011},
        {1.813, 0.405, 0.122, 0.046, 0.02, 0.01, 0.003, 0.0011}};
    // Columns are numbered from 1 for the caller. A number outside 1 to 8 is moved to the nearest
    // column rather than read past the table.
    const int c = std::clamp(column, 1, 8) - 1;
    size_t i = 0;
    // The loop has no test of i because d is at most 1.2 here and the last bound is 1.2.
    // Shortening the table or raising the limit above would break that. Column 3 at d 0.6 ends on
    // index 3 and gives 0.028.
    while (d > b[i])
        ++i;
    return cols[c][i];
}

double PipeSpecificResistance(int method, int column, double d) {
    return SpecificResistance(method, 0, column, d);
}

double Table723SpecificResistance(double d) {
    static const std::array<double, 15> b{0.3, 0.35, 0.4, 0.45, 0.5, 0.55, 0.6, 0.65,
                                          0.7, 0.75, 0.8, 0.85, 0.9, 0.95, 1.0};
    // The 0.75 row holds 0.1 in the table the method is built on; kept so that
    // results stay comparable with those already made by it.
    static const std::array<double, 16> v{1.23, 0.56,  0.29,  0.157, 0.092, 0.055, 0.034, 0.022,
                                          0.015, 0.1, 0.007, 0.005, 0.004, 0.003, 0.002, 0.0};
    // The message goes to the box only, not to the protocol. The calculation goes on with the
    // closing 0.0 of the table, and the caller isn't told.
    if (d > 1.0)
        OzShowMessage(QStringLiteral("Трубопровод с диаметром ") + FloatToStrPicture(d, 2) +
                      QStringLiteral(" отсутствует в табл.7.23"));
    return lookup(b, v, d);
}

double PipeLocalResistance(double d) {
    // The value is for a single local resistance, and callers multiply it by Npov. A d of 0.75
    // takes 0.17, the value for 0.8; above 1.2 local resistance counts as 0.
    static const std::array<double, 7> b{0.5, 0.6, 0.7, 0.8, 0.9, 1.0, 1.2};
    static const std::array<double, 8> v{1.16, 0.58, 0.3, 0.17, 0.11, 0.07, 0.03, 0.0};
    return lookup(b, v, d);
}

namespace {
QString noBoreholes() {
    return QStringLiteral("Не указано кол-во скважин (") + zeroFieldText("Nskv") +
           QStringLiteral(")");
}
double boreholeR(double alpha, double Lskv, double Nskv, double Rogp) {
    // The flow splits evenly over Nskv parallel boreholes, and as pressure goes with the square of
    // the flow, their resistance falls with Nskv². Rogp is added once for the group. With 0.028,
    // 100 m, two boreholes and Rogp 0.1 the result is 0.7 + 0.1 = 0.8. Nskv must not be 0.
    return alpha * Lskv / (Nskv * Nskv) + Rogp;
}
} // namespace

double BoreholeResistance1989(int lining, double Rogp, double Nskv, double Dskv, double Lskv) {
    // This and the 1988 formula refuse missing boreholes with -1, whereas the 2000, 2002 and 2010
    // ones return 0 and let the route go on without them. A caller that switches between them has
    // to handle both.
    if (Nskv <= 0.0) {
        fault(noBoreholes());
        return -1.0;
    }
    const double a = SpecificResistance(0, lining, 3, Dskv);
    const double R = boreholeR(a, Lskv, Nskv, Rogp);
    line(QStringLiteral("Сопротивление скважины Rскв = Lskv*Rskv/(Nskv^2)+Rogp = ") + F2(Lskv) +
         QStringLiteral("*") + F2(a) + QStringLiteral("/(") + F2(Nskv) + QStringLiteral("^2)+") + F2(Rogp) +
         QStringLiteral(" = ") + F(R, 4) + QStringLiteral(" [4.5]"));
    return R;
}

double BoreholeResistance1988(double Rogp, double Nskv, double Dskv, double Lskv) {
    if (Nskv <= 0.0) {
        // The route runs through the boreholes: without them it has no
        // resistance to compute the gas-suction unit from.
        fault(noBoreholes());
        return -1.0;
    }
    // The lining isn't a parameter of this method: the specific resistance comes from the diameter
    // alone, in its own table.
    const double R = boreholeR(Table723SpecificResistance(Dskv), Lskv, Nskv, Rogp);
    line(QStringLiteral("Сопротивление скважины Rскв = ") + F(R, 4) + QStringLiteral(" (табл.2.4)"));
    return R;
}

double BoreholeResistance2000(int lining, double Rogp, double Nskv, double Dskv, double Lskv) {
    const double R =
        Nskv == 0.0 ? 0.0 : boreholeR(SpecificResistance(3, lining, 3, Dskv), Lskv, Nskv, Rogp);
    line(QStringLiteral("Аэродинамическое сопротивление скважин Rскв = ") + F(R, 4) +
         QStringLiteral(" (Rуд*Lскв/корень(Nскв))"));
    return R;
}

double BoreholeResistance2002(int lining, double Rogp, double Nskv, double Dskv, double Lskv) {
    // A missing length or count makes the whole term 0, Rogp included, and the division by Nskv²
    // isn't reached.
    const double R = Lskv <= 0.0 || Nskv <= 0.0
                         ? 0.0
                         : boreholeR(SpecificResistance(4, lining, 3, Dskv), Lskv, Nskv, Rogp);
    line(QStringLiteral("Сопротивление скважин Rскв = ") + F(R, 4));
    return R;
}

double BoreholeResistance2010(int lining, double Rogp, double Nskv, double Dskv, double Lskv) {
    // Missing boreholes are no error here: the protocol records a 0 and the resistance drops out
    // of the sum.
    if (Lskv <= 0.0 || Nskv <= 0.0) {
        line(QStringLiteral("Сопротивление скважин Rскв = ") + F(0.0, 5) + QStringLiteral(" даПа*с^2/м^6"));
        return 0.0;
    }
    const double a = SpecificResistance(5, lining, 3, Dskv);
    line(QStringLiteral("Удельное сопротивление скважины ") + F(a, 5) + QStringLiteral(" даПа*с^2/м^7"));
    const double R = boreholeR(a, Lskv, Nskv, Rogp);
    line(QStringLiteral("Сопротивление скважин Rскв = Rud*Lskv/(Nskv^2)+Rogp = ") + F(a, 5) +
         QStringLiteral("*") + F2(Lskv) + QStringLiteral("/(") + F2(Nskv) + QStringLiteral("^2)+") + F2(Rogp) +
         QStringLiteral(" = ") + F(R, 4) + QStringLiteral(" даПа*с^2/м^6 [5.8]"));
    return R;
}

namespace {
// R·(Q/60)² with a line that shows the result only.
double shownDepression(double Q, double R, const QString& head, int decimals, const QString& tail) {
    // The four callers that print through this get the same value for the same Q and R and differ
    // only in wording, decimals and clause, so a change to the formula belongs in depression().
    const double H = depression(Q, R);
    line(head + F(H, decimals) + tail);
    return H;
}
} // namespace

double BoreholeDepression46(double Q, double R) {
    return shownDepression(Q, R, QStringLiteral("Депрессия скважины Hскв = "), 2, QStringLiteral(" [4.6]"));
}

double BoreholeDepressionTable24(double Q, double R) {
    return shownDepression(Q, R, QStringLiteral("Сопротивление скважины Hскв = "), 4,
                           QStringLiteral(" (табл.2.4)"));
}

double BoreholeDepressionRQQ(double Q, double R) {
    return shownDepression(Q, R, QStringLiteral("Депресия скважин Hскв = "), 2, QStringLiteral(" (Rскв*Q*Q)"));
}

double BoreholeDepressionPlain(double Q, double R) {
    return shownDepression(Q, R, QStringLiteral("Сопротивление скважин: Нскв = "), 4, QString());
}

double BoreholeDepression58(double Q, double R) {
    const double H = depression(Q, R);
    line(QStringLiteral("Депрессия скважины Нскв = Rskv*(Qvutr/60)^2 = ") + F2(R) + QStringLiteral("*(") +
         F2(Q) + QStringLiteral("/60)^2 = ") + F2(H) + QStringLiteral(" даПа [5.8]"));
    return H;
}

double PipeDepressionDaPa(double Q, double R) {
    const double H = depression(Q, R);
    line(QStringLiteral("Депрессия трубопровода Hтр = Rtr*(Qvutr/60)^2 = ") + F2(R) + QStringLiteral("*(") +
         F2(Q) + QStringLiteral("/60)^2 = ") + F(H, 4) + QStringLiteral(" даПа"));
    return H;
}

double PipeDepression24(double Q, double R) {
    // Uses the rounded factor for 1/3600 like DrainPressureLoss, so it differs slightly from
    // PipeDepressionDaPa: for Q 600 and R 0.5 this gives 50.4 and the other 50.
    const double H = 2.8 * R * Q * Q / 10000.0;
    line(Fm(QStringLiteral("Депрессия трубопровода Hтр = 2.8*Rtr*(Qvutr^2)/10000 = 2.8*")) + F2(R) +
         QStringLiteral("*(") + F2(Q) + QStringLiteral("^2)/10000 = ") + F(H, 4) + QStringLiteral(" [24]"));
    return H;
}

double PipeDepressionPlain(double Q, double R) {
    return shownDepression(Q, R, QStringLiteral("Депрессия трубопровода Hтр = "), 4, QString());
}

double PipeLeakageCoefII21(double Rud, double lzv, double Ltr, double Dtr, double Kstpr) {
    // The strictest check of the three leakage formulas. Kstpr of 0 counts as a gap only when
    // there is a pipeline, that is when Ltr is above 0; without length the coefficient is 1
    // whatever Kstpr is.
    if (pipeGapsRefused(!(Dtr > 0.0), Ltr > 0.0 && Kstpr == 0.0, lzv == 0.0))
        return -1.0;
    const double K = leakage(Rud, lzv, Ltr, Dtr, Kstpr);
    line(QStringLiteral("Коэффициент утечек (подсосов) воздуха Куттр = (Kstpr/3*Dtr*Ltr/Lzv*((RudTr*Ltr)^(1/2))+1)^2 = (") +
         F2(Kstpr) + QStringLiteral("/3*") + F2(Dtr) + QStringLiteral("*") + F2(Ltr) + QStringLiteral("/") +
         F2(lzv) + QStringLiteral("*((") + F(Rud, 5) + QStringLiteral("*") + F2(Ltr) +
         QStringLiteral(")^(1/2))+1)^2 = ") + F(K, 4) + QStringLiteral(" [II.2.1]"));
    return K;
}

double PipeLeakageCoef20(double Rud, double lzv, double Ltr, double Dtr, double Kstpr) {
    // Only lzv is demanded, since it is the divisor. A zero diameter or Kstpr passes and simply
    // gives the coefficient 1.
    if (pipeGapsRefused(false, false, lzv == 0.0))
        return -1.0;
    const double K = leakage(Rud, lzv, Ltr, Dtr, Kstpr);
    line(QStringLiteral("Коэффициент утечек (подсосов) воздуха Куттр = ") + F(K, 4) + QStringLiteral(" [20]"));
    return K;
}

double PipeLeakageCoef515(double Rud, double lzv, double Ltr, double Dtr, double Kstpr) {
    // The same value as PipeLeakageCoef20 but with the numbers written out. PipeResistance2002 and
    // PipeResistance2010 depend on the -1 for a missing lzv to tell that there is no coefficient.
    if (pipeGapsRefused(false, false, lzv == 0.0))
        return -1.0;
    const double K = leakage(Rud, lzv, Ltr, Dtr, Kstpr);
    line(QStringLiteral("Коэффициент притечек (утечек) воздуха Куттр = ((1/3)*Kstpr*Dtr*(Ltr/Lzv)*(Rud*Ltr)^(1/2)+1)^2 = ((1/3)*") +
         F(Kstpr, 4) + QStringLiteral("*") + F2(Dtr) + QStringLiteral("*(") + F2(Ltr) + QStringLiteral("/") +
         F2(lzv) + QStringLiteral(")*(") + F(Rud, 4) + QStringLiteral("*") + F2(Ltr) +
         QStringLiteral(")^(1/2)+1)^2 = ") + F(K, 4) + QStringLiteral(" [5.15]"));
    return K;
}

double PipeResistance1989(int Npov, double Dtr, double Kuttr, double Ltr, double Rud) {
    const double Rtrv = Rud * Ltr;
    line(QStringLiteral("Аэродинамическое сопротивление всасывающего участка трубопровода Rтр.в = RudTr*Ltr = ") +
         F(Rud, 5) + QStringLiteral("*") + F2(Ltr) + QStringLiteral(" = ") + F2(Rtrv) + QStringLiteral(" км"));
    const double Rmv1 = PipeLocalResistance(Dtr);
    line(QStringLiteral("Местное сопротивл. трубопровода Rм.в1 = ") + F2(Rmv1) + QStringLiteral(" км"));
    const double Rmv = Rmv1 * Npov;
    line(QStringLiteral("Местные сопротивл. трубопровода Rм.в = Rmestn1*Npov = ") + F2(Rmv1) +
         QStringLiteral("*") + F2(Npov) + QStringLiteral(" = ") + F2(Rmv) + QStringLiteral(" км"));
    bool zero = false;
    // Only the suction side enters the sum, which is why the line prints +0+0 for the delivery
    // side. With Rud 0.01, Ltr 400, Kuttr 1.2, Dtr 0.7 and Npov 2 it is 1.2·4/1.2 + 0.3·2 = 4.6.
    const double Rob = 1.2 * quot(Rtrv, Kuttr, zero) + Rmv;
    line(Fm(QStringLiteral("Общее аэродинамическое сопротивление трубопровода Rоб = 1.2*Rтр.в/Kп.тр+Rм.в+1.2*Rтр.н/Kут.тр+Rм.н = 1.2*")) +
         F2(Rtrv) + QStringLiteral("/") + F2(Kuttr) + QStringLiteral("+") + F2(Rmv) + QStringLiteral("+0+0 = ") +
         F2(Rob) + QStringLiteral(" км [II.2.1]") + remark(zero));
    return Rob;
}

double PipeResistance2000(int Npov, double Dtr, double Kuttr, double Ltr, double Rud) {
    // Guards only against division by 0. A -1 from a refused leakage coefficient isn't filtered
    // here and has to be stopped by the caller.
    const double R = Kuttr != 0.0 ? PipeLocalResistance(Dtr) * Npov + 1.2 * Rud * Ltr / Kuttr : 0.0;
    line(QStringLiteral("Аэродинмическое сопротивление трубопровода Rtr = ") + F(R, 4) + QStringLiteral(" [23]"));
    return R;
}

double PipeResistance2002(double& Kuttr, double lzv, int Npov, double Dtr, double Ltr, double Kstpr) {
    // The specific resistance comes from the method 5 table, which ignores the column, so the 3
    // has no influence on the result.
    const double Rud = PipeSpecificResistance(5, 3, Dtr);
    // Kuttr is an output, and after a refusal it holds -1. Callers should look at it rather than
    // at the returned 0, which alone doesn't say whether the coefficient failed.
    Kuttr = PipeLeakageCoef515(Rud, lzv, Ltr, Dtr, Kstpr);
    // A leakage coefficient that could not be found gives no resistance.
    const double R = Kuttr > 0.0 ? PipeLocalResistance(Dtr) * Npov + 1.2 * Ltr * Rud / Kuttr : 0.0;
    line(QStringLiteral("Аэродинмическое сопротивление трубопровода Rtr = ") + F(R, 4) +
         QStringLiteral(" [4.10, 4.11]"));
    return R;
}

double PipeResistance2010(double& Kuttr, int Npov, double Dtr, double lzv, double Ltr, double Kst) {
    const double Rud = PipeSpecificResistance(5, 3, Dtr);
    line(QStringLiteral("Удельное сопротивление трубопровода Rud = ") + F(Rud, 4));
    Kuttr = PipeLeakageCoef515(Rud, lzv, Ltr, Dtr, Kst);
    // The report on the missing field has already been made by PipeLeakageCoef515. Here the
    // protocol gets a 0 for the resistance, and Kuttr keeps its -1 for the caller to test.
    if (!(Kuttr > 0.0)) {
        line(QStringLiteral("Аэродинамическое сопротивление трубопровода Rtr = ") + F(0.0, 4));
        return 0.0;
    }
    const double Rm = PipeLocalResistance(Dtr);
    const double R = 1.2 * Rud * Ltr / Kuttr + Rm * Npov;
    line(Fm(QStringLiteral("Аэродинамическое сопротивление трубопровода Rtr = 1.2*Rud*Ltr/Kuttr+Rmestn*Npov = 1.2*")) +
         F2(Rud) + QStringLiteral("*") + F2(Ltr) + QStringLiteral("/") + F2(Kuttr) + QStringLiteral("+") +
         F2(Rm) + QStringLiteral("*") + F2(Npov) + QStringLiteral(" = ") + F(R, 4) + QStringLiteral(" [5.14]"));
    return R;
}

// --- Gas-suction fan ------------------------------------------------------------

bool FindFanDutyPoint(const TVentilator& fan, double& Qvr, double& Hvr, double R, double Qreq,
                      double Hreq) {
    const QString notChosen = QStringLiteral("Вентилятор не подобран");
    // Both outputs are cleared first, but a later failure can leave them filled: outside the
    // working range Qvr keeps the computed flow, and after the last check Hvr is set too. Only the
    // return value says whether the fan fits.
    Qvr = 0.0;
    Hvr = 0.0;
    // The fan gives A·Q² + B·Q + C and the network needs R·Q². Setting them equal leaves (A −
    // R)·Q² + B·Q + C = 0, whose root is the duty point.
    const double a = fan.A - R;
    if (a == 0.0) {
        // The quadratic terms cancel: B·Q + C = 0.
        if (fan.B == 0.0) {
            line(notChosen);
            return false;
        }
        Qvr = -fan.C / fan.B;
    } else {
        const double D = fan.B * fan.B - 4.0 * a * fan.C;
        // A negative discriminant means the two curves don't meet at any flow, so this fan has no
        // duty point on the network.
        if (D < 0.0) {
            line(QStringLiteral(" дискриминант отрицательный : D=") + F(D, 3));
            return false;
        }
        const double Q1 = (std::sqrt(D) - fan.B) / (2.0 * a);
        const double Q2 = (-fan.B - std::sqrt(D)) / (2.0 * a);
        // With a negative the root taken with plus is the smaller one, so the two are compared
        // rather than picked by sign. For A -1, B 0, C 100 and R 3 they are -5 and 5; 5 is kept,
        // and Hvr becomes 75, equal to -25 + 100 on the fan's curve.
        Qvr = Q1 >= Q2 ? Q1 : Q2;
    }
    // The fitted curve is accepted only between Qmin and Qmax, both limits included. This also
    // throws out a negative root when Qmin is not below 0.
    if (Qvr < fan.Qmin || Qvr > fan.Qmax) {
        line(QStringLiteral("Вентилятор не подобран. Расчетная точка не попадает в диапазон работы вентилятора ") +
             F2(fan.Qmin) + QStringLiteral("..") + F2(fan.Qmax));
        return false;
    }
    Hvr = R * Qvr * Qvr;
    // A flow with no pressure arises when R is 0, so the network's resistance isn't known and the
    // fan can't be judged. Qreq must be in the same unit as Qvr, which R makes m3/s; a requirement
    // equal to the duty point is still met.
    if ((Qvr != 0.0 && Hvr == 0.0) || Qreq > Qvr || Hreq > Hvr) {
        line(notChosen);
        return false;
    }
    line(QStringLiteral("Рабочая точка Qvr = ") + F(Qvr, 4) + QStringLiteral(" Hvr = ") + F2(Hvr));
    return true;
}
