// Isolated methane removal by the newer methods: of 2000, of 2002 and by the
// instruction of 2010.

#include "VentOzCalcIsolated.h"

#include "FanRecords.h"
#include "VentOzCalcHelpers.h"
#include "VentOzCalcIsolatedCommon.h"
#include "VentOzCalcQvp.h"
#include "VentOzCalcUtils.h"
#include "VentOzData.h"
#include "VentOzFields.h"

#include <algorithm>
#include <cmath>

using namespace ozcalc;
using namespace ozisolated;

namespace {

// Does no conversion: the caller prints the flow per minute first and passes the same flow already
// divided by 60. After "300.00" the argument is 5.0, and the line reads 300.00 м3/мин = 5.00 м3/с.
QString perSecond(double q) {
    return QStringLiteral(" м3/мин = ") + F2(q) + QStringLiteral(" м3/с");
}

// The dilution airs of the drainage drift (removal kind 1) and of the
// pipeline with its boreholes, for the methods of 2002 and 2010; false after
// the message of what is missing. The 2002 method shows a missing drainage
// input in a box only.
bool dilutionAirs(int method, const TOzCoalface& face, double Ctr, double Kstpr, double Q, double KnDrain,
                  double KnPipe, double Ivp, double& QdopD, double& QdopP) {
    const TIDz& d = face.ID;
    const auto missing = [method](const QString& text) {
        if (method == 4)
            OzShowMessage(text);
        else
            Fault(text);
    };
    // A part of the route that is absent keeps its 0, so the callers can take the larger of the
    // two without asking which part exists.
    QdopD = QdopP = 0.0;
    if (face.SchemeCode[5].unicode() == 1) {
        if (d.Ldren <= 0.0) {
            missing(OzFieldNeededText(QStringLiteral("edtLdren")));
            return false;
        }
        if (d.Cdren <= 0.0) {
            missing(OzFieldNeededText(QStringLiteral("edtCdren")));
            return false;
        }
        // The two unevenness coefficients are separate arguments because the methods differ: 2002
        // passes knvu for the drift and the goaf's coefficient for the pipeline, 2010 the goaf's
        // for both.
        QdopD = DrainDilutionAir(d.Cdren, Q, KnDrain, Ivp);
    }
    // Either length is enough, and the removal kind is not asked, so a drainage variant with a
    // pipeline or borehole length filled in gets this air too. The joints' figure is demanded for
    // a pipeline but not for boreholes alone.
    if (d.Ltr + d.Lskv > 0.0) {
        if (d.Ltr > 0.0 && Kstpr == 0.0) {
            Fault(OzFieldNeededText(QStringLiteral("edtKstpr")));
            return false;
        }
        // A negative result is the function's sign of failure. It must not reach the callers,
        // where the larger-of choice would hide it.
        QdopP = PipeDilutionAir(method, Ctr, Q, KnPipe, Ivp);
        if (QdopP < 0.0)
            return false;
    }
    return true;
}

} // namespace

// --- 2000 -------------------------------------------------------------------------

void CalcFaceAir2000(double& Kp, double& Qoz, double c0, double c, double knoz, double Kutv, double Ioz) {
    bool zero = false;
    // A leakage coefficient of 0.5 gives 1.1 × 0.5 / 1.6 + 0.1 = 0.4438, and 0 gives 0.1. Kp
    // reaches 1 at a coefficient of 45, which matters to the caller that divides by 1 - Kp.
    Kp = 1.1 * quot(Kutv, 1.2 * Kutv + 1.0, zero) + 0.1;
    line(QStringLiteral("Коэффициент распределения воздуха Kp = ") + F(Kp, 4) + QStringLiteral(" [3] ") + remark(zero));
    // Kpv1 = ln(x)/(x − 1) with x = 1/(1 − 0.5·Kp): the share of the face's
    // methane carried out with the air when half the leakage share leaves the
    // face evenly along its length.
    const double h = 0.5 * Kp;
    // Outside the open range 0 to 1 the expression below would divide by zero or take the
    // logarithm of no positive number. The flag is used again to mark the protocol line.
    zero = !(h > 0.0 && h < 1.0);
    // Since x - 1 equals h / (1 - h), the quotient ln(x)/(x - 1) is written as a product. For Kp
    // 0.4438, h is 0.2219 and the result 0.8798.
    const double Kpv1 = zero ? 0.0 : std::log(1.0 / (1.0 - h)) * (1.0 - h) / h;
    line(QStringLiteral("Кпв1 = ") + F(Kpv1, 4) + QStringLiteral(" [5]") + remark(zero));
    // Without a second source (y = 0) the coefficient is Kpv1 itself.
    const double Kpv = Ioz > 0.0 ? Kpv1 : 0.0;
    line(QStringLiteral("Коэффициент выноса метана из очистного забоя Кпв= ") + G(Kpv, 4) + QStringLiteral(" [4] "));
    // Reset so that a mark set for Kpv1 is not repeated on the line of the air flow.
    zero = false;
    // With Ioz 4, knoz 1.5, Kpv 0.8798 and a difference c - c0 of 0.95 this is 527.88 / 0.95 =
    // 555.66 m³/min. Equal concentrations give 0 and a mark instead of infinity.
    Qoz = quot(100.0 * Ioz * knoz * Kpv, c - c0, zero);
    line(QStringLiteral("Расход воздуха для очистного забоя (выраб. с исх. струей) Qоз= ") + F2(Qoz) +
         QStringLiteral(" [2] ") + remark(zero));
}

bool CalcIsolatedRemoval2000(TOzCoalface& face, double& Qsmk, double& Qoz, double& Qvp, double& Qvu, double Lvp,
                             double Ctr, double Kstpr, double knvu, double knoz, double Kutv, double Ivu, double Ivp,
                             double Ioz, double Voz, double mb) {
    TIDz& d = face.ID;
    TOzRes& r = face.Res;
    const int p6 = face.SchemeCode[5].unicode();
    Qsmk = 0.0;
    Qvp = 0.0;
    // The chamber belongs to the underground fan alone. Its air is settled first, so a failure
    // there ends the method before the face's Kp and air are replaced.
    if (p6 == 2) {
        const double Kn = GoafKn(3, face, Ivp);
        Qsmk = MixingChamberAir(3, d.MixPlace, d.Co, d.C, 1.0, Kn, d.Iob, Ivu, Ivp);
        if (Qsmk < 0.0)
            return false;
    }
    // Writes face.Kp and the method's own face air, and both are needed by the next steps: the
    // section air divides one by 1 minus the other.
    CalcFaceAir2000(face.Kp, Qoz, d.Co, d.C, knoz, Kutv, Ioz);
    r.QozCH4 = Qoz;
    bool zero = false;
    // 555.66 / (1 - 0.44375) = 998.94 m³/min for the section, which leaves 443.28 for the removal
    // as the difference.
    Qvu = quot(Qoz, 1.0 - face.Kp, zero);
    line(QStringLiteral("Расход воздуха для проветривания выемочного участка Qву = ") + F2(Qvu) + QStringLiteral(" [1] ") +
         remark(zero));
    const double Qvpr = Qvu - Qoz;
    line(QStringLiteral("Расход воздуха для изолированного отвода Qвп = ") + F2(Qvpr) + QStringLiteral(" [7]"));

    double QdopD = 0.0;
    if (d.Ldren > 0.0) {
        // The allowed concentration is a divisor below, so it must be above 0 whenever a drift
        // length is given.
        if (d.Cdren <= 0.0) {
            Fault(OzFieldNeededText(QStringLiteral("edtCdren")));
            return false;
        }
        const double Cdr = CalcDrainConcentrationCdr(Qvpr, knvu, Ivp);
        if (Cdr > d.Cdren) {
            // Enough air to bring the mixture down to the allowed concentration: 4 % against an
            // allowed 3 % at 450 m³/min needs (4/3 - 1) × 450 = 150 more. At or under the allowed
            // figure nothing is added.
            QdopD = (Cdr / d.Cdren - 1.0) * Qvpr;
            line(QStringLiteral("Дополнительно для разбавления метана в дренажном штреке Qdop = ") + F(QdopD, 4) +
                 QStringLiteral(" м3/мин"));
        }
    }
    double QdopP = 0.0;
    if (d.Ltr + d.Lskv > 0.0) {
        QdopP = PipeDilutionAir(3, Ctr, Qvpr, knvu, Ivp);
        if (QdopP < 0.0)
            return false;
    }
    // One additional air serves both the drift and the pipeline, so the largest is taken and not
    // the sum: of 120, 150 and a typed 60 it is 150.
    const double Qdop = std::max({QdopP, QdopD, d.QvuDop});
    const double Qtr = Qdop + Qvpr;
    line(QStringLiteral("Принимается большее. Qтр = Qвп+Qdop = ") + F2(Qtr) + QStringLiteral(" [4.6] и [4.9]"));
    // Unless the leak place is 1, the typed extra air does not cross the goaf and is taken off:
    // 600 - 60 = 540. Qdop is at least QvuDop, so the goaf's flow does not fall under Qvpr.
    const double Qgoaf = d.LeakPlace == 1 ? Qtr : Qtr - d.QvuDop;

    // The formula holds for goafs of 100 m and more; the face keeps its length.
    const double L = std::max(Lvp, 100.0);
    // Divisor of the resistance formula, so it has to be positive. The negated comparison below
    // stops on NaN as well.
    const double span = mb * d.Loz * d.RockHardness;
    if (!(span > 0.0)) {
        // Each factor of the goaf's span that is missing, by its field.
        for (const auto& [value, text] :
             {std::pair{mb,
                        OzFieldNotGivenText(QStringLiteral("seam:Mb1"), QStringLiteral("Свита"))},
              std::pair{d.Loz, OzFieldNeededText(QStringLiteral("row:Loz"))},
              std::pair{d.RockHardness, OzFieldNeededText(QStringLiteral("edtFsr"))}})
            if (!(value > 0.0))
                Fault(text);
        return false;
    }
    // A face that does not advance leaves the goaf its limiting resistance.
    bool still = false;
    // For a length of 200 and Voz of 4 this is 25 / 100 = 0.25, and e is 3 × (1 - exp(-0.25)) =
    // 0.6636. The lower limit of 100 on L keeps a away from 0, which the next line divides by.
    const double a = quot(0.125 * L, 25.0 * Voz, still);
    const double e = still ? 0.0 : 0.75 / a * (1.0 - std::exp(-a));
    // With a span of 2000 the example gives 0.8 - 0.6636 × 200 / 2000 = 0.7336. The depression is
    // then linear in the flow, 0.7336 × 540 = 396.2, not quadratic as in the other methods.
    double Rvp = 0.8 - e * L / span;
    double Hvp = Rvp * Qgoaf;
    line(QStringLiteral("Аэродинмическое сопротивление выработанного пространства Rвп = ") + F(Rvp, 4) +
         QStringLiteral(" [9]") + remark(still));
    line(QStringLiteral("Депрессия выработанного пространства Hвп = ") + F(Hvp, 4) + QStringLiteral(" [8]"));
    if (d.Ldren > 0.0) {
        line(QStringLiteral(" Используется аэродинмически активный канал, (Ldren > 0), см. формулу 10"));
        const double k = 0.02;
        // A zero resistance would be divided by, so it is turned into -1. A negative resistance,
        // which a short span can produce, may also make the argument negative. Both cases end with
        // a depression of 0 and a mark.
        const double arg = Rvp != 0.0 ? 4.0 * k * d.Ldren * Qgoaf / Rvp + 1.0 : -1.0;
        zero = !(arg >= 0.0);
        if (zero) {
            Hvp = 0.0;
        } else {
            const double s = std::sqrt(arg) - 1.0;
            // Replaces the linear figure. With a drift of 100, a flow of 540 and a resistance of
            // 0.7336 the root less 1 is 75.74 and the depression about 386, a little under the
            // linear 396.
            Hvp = Rvp * Rvp / (4.0 * k * d.Ldren) * s * s;
        }
        line(QStringLiteral("Депрессия выработанного пространства Hвп = ") + G(Hvp, 4) + QStringLiteral(" [10] ") +
             remark(zero));
    }

    double Htr = 0.0;
    // Without a pipeline its depression stays 0 and nothing about its diameter or joints is asked
    // here.
    if (d.Ltr > 0.0) {
        if (d.Dtr == 0.0) {
            // A pipeline laid without its diameter: asked for by name. No
            // diameter is put in its place, which the next run, under this
            // method or another, would take as typed.
            Fault(OzFieldNeededText(QStringLiteral("Dtr")));
            return false;
        }
        const double RudTr = PipeSpecificResistance(3, 2, d.Dtr);
        const double Kuttr = PipeLeakageCoef20(RudTr, d.Lzv, d.Ltr, d.Dtr, Kstpr);
        if (Kuttr < 0.0)
            return false;
        const double Rtr = PipeResistance2000(d.Npov, d.Dtr, Kuttr, d.Ltr, RudTr);
        // The leakage coefficient enters through the pipe's resistance alone; the flow is not
        // multiplied by it, unlike in the 1989 method.
        Htr = PipeDepression24(Qtr, Rtr);
    }

    double Qv = 0.0, Hv = 0.0, R = 0.0;
    if (p6 == 2) {
        // The pipeline flow holds the dilution air already; the fan draws it
        // through the chamber once more.
        Qv = (Qtr + Qdop) / 60.0;
        Hv = Hvp + Htr;
        line(QStringLiteral("Расчетная точка Qv = ") + F(Qv, 4) + QStringLiteral(" Hv = ") + F2(Hv) + QStringLiteral(" []"));
    } else {
        // The flag lets the loop name both fields before the method stops. The borehole count is
        // not repeated here because the entry has already checked it for this method.
        bool gap = false;
        for (const auto& [name, value] : {std::pair{"Dskv", d.Dskv}, std::pair{"Lskv", d.Lskv}})
            if (value == 0.0) {
                Fault(OzFieldNotGivenText(QLatin1String(name), QStringLiteral("Из.отвод")));
                gap = true;
            }
        if (gap)
            return false;
        const double Rskv = BoreholeResistance2000(d.BoreLining, d.Rogp, d.Nskv, d.Dskv, d.Lskv);
        const double Hskv = BoreholeDepressionRQQ(Qtr, Rskv);
        Hv = Hvp - d.Hjunction + Hskv + Htr;
        line(QStringLiteral("Общая депресия по маршруту = ") + F2(Hv) + QStringLiteral(" (Нвп+Ндв+Нтр+Нскв) "));
        Qv = Qtr / 60.0;
        line(QStringLiteral("Расчетная точка Qv = ") + F(Qv, 4) + QStringLiteral(" м3/с; Hv = ") + F2(Hv) +
             QStringLiteral(" мм.вд.ст"));
    }
    // The goaf's depression does not follow R·Q² in this method, so the parts cannot be summed as
    // resistances. The route's value is derived back from the duty point: 180 at 6 m³/s gives 5.
    R = Qv > 0.0 ? Hv / (Qv * Qv) : 0.0;
    PlaceFan(face, R, Qv, Hv);
    // Leak place 1 counts the whole fan flow as removed, which leaves Qdopprit at 0; otherwise the
    // calculated Qvpr stands and the rest of the fan's flow becomes additional inflow.
    Qvp = d.LeakPlace == 1 ? r.GasUnitQ * 60.0 : Qvpr;
    line(QStringLiteral("Количество отводимого воздуха Qвп = ") + F2(Qvp) + perSecond(Qvp / 60.0));
    r.Qdopprit = r.GasUnitQ * 60.0 - Qvp;
    line(QStringLiteral("Qdopprit = Qvr*60-Qvp = ") + F2(r.Qdopprit));
    // Supersedes the first section air with the one that fits the placed fan. The entry binds Qvu
    // to r.Quch, so this is also the face's stored result.
    Qvu = Qoz + Qvp;
    r.Qvx = Qvu;
    line(QStringLiteral("Qуч = Qоз+Qвп = ") + F2(Qoz) + QStringLiteral("+") + F2(Qvp) + QStringLiteral(" = ") + F2(Qvu) +
         perSecond(Qvu / 60.0));
    line(QStringLiteral("Дополнительные притечки, м3/мин = ") + F(r.Qdopprit, 4));
    // The methane release is per minute: the fan's flow goes in per minute too,
    // or the concentration comes out sixty times too high.
    CalcPipeConcentration(3, r.GasUnitQ * 60.0, knvu, Ivp);
    return true;
}

// --- 2002 -------------------------------------------------------------------------

bool CalcIsolatedRemoval2002(TOzCoalface& face, double& Qsmk, double& Qvu, double& Qdop, double& Qvp, double Kstpr,
                             double Qoz, double knvu, double Kutv, double Ivu, double Ivp, double mb) {
    const TIDz& d = face.ID;
    TOzRes& r = face.Res;
    const int p6 = face.SchemeCode[5].unicode();
    const bool pillar = face.SchemeCode[2].unicode() == 2;
    Qvp = 0.0;
    const double Kn = GoafKn(4, face, Ivp);
    Qsmk = 0.0;
    // Kinds 1 and 2 discharge through a chamber, so its concentration is checked before any air is
    // formed. A surface fan skips this and keeps a chamber air of 0.
    if (p6 == 1 || p6 == 2) {
        if (!MixingChamberConcentrationGiven(d.Csmk))
            return false;
        Qsmk = MixingChamberAir(4, d.MixPlace, d.Co, d.C, 1.0, Kn, d.Iob, Ivu, Ivp);
        if (Qsmk < 0.0)
            return false;
    }
    // Kind 1 does not reach PlaceFan, so without this reset it would keep the unit of an earlier
    // run.
    r.GasUnitQ = r.GasUnitH = 0.0;
    r.GasUnitName.clear();
    r.Qdopprit = 0.0;
    Qdop = 0.0;
    r.Qvx = 0.0;
    line(QStringLiteral(" Методика ВостНИИ, 2002г"));
    line(QStringLiteral("Расход воздуха Qисх = ") + F2(Qoz) + QStringLiteral(" м3/мин [3.1 и 3.2]"));
    // The two coefficients are added: a face air of 600 with 1.3 and 0.1 gives 840 coming in and
    // 240 through the goaf. A sum under 1 would make the second figure negative, which the limit
    // on Qgoaf catches.
    const double Qin0 = Qoz * (Kutv + d.Kpsh);
    Qvu = Qin0;
    line(QStringLiteral("Расход воздуха Qвх = ") + F2(Qin0) + QStringLiteral(" м3/мин [3.1 и 3.2]"));
    double Qvpr = Qin0 - Qoz;
    line(QStringLiteral("Qвп = ") + F2(Qvpr) + QStringLiteral(" [3.22]"));
    // A pillar between faces sends the whole incoming air to the removal.
    if (pillar)
        Qvpr = Qin0;

    double QdopD = 0.0, QdopP = 0.0;
    if (!dilutionAirs(4, face, d.Ctr, Kstpr, Qvpr, knvu, Kn, Ivp, QdopD, QdopP))
        return false;
    // The typed extra air competes with the two dilution airs here; in the 2010 method it is added
    // to them.
    const double QdopAll = std::max(std::max(QdopD, QdopP), d.QvuDop);
    double Qgv = QdopAll + Qvpr;
    // The additional air crosses the goaf for leak place 1 alone. The lower limit of 0 keeps a
    // negative flow from being squared into a seemingly valid depression.
    const double Qgoaf = std::max(0.0, d.LeakPlace == 1 ? Qgv : Qvpr);
    if (p6 == 1)
        line(QStringLiteral("Принимается Qгв = Qвп+Qdop = ") + F2(Qgv) + QStringLiteral("  "));
    else
        line(QStringLiteral("Принимается Qв = Qвп+Qdop = ") + F2(Qgv) + QStringLiteral(" [4.11]"));

    const double Hvp = GoafDepression(4, Qgoaf / 60.0, d.Lvp0, d.Lvp, d.Loz, d.RockHardness, mb);
    if (Hvp < 0.0)
        return false;
    bool zero = false;
    // Turns the depression back into a resistance for the fan's route: 50 at 300 m³/min is 50 / 5²
    // = 2. Without flow it is 0 and marked.
    const double Rvp = quot(Hvp, (Qgoaf / 60.0) * (Qgoaf / 60.0), zero);
    line(QStringLiteral("Rвп = ") + F(Rvp, 4) + QStringLiteral(" [4.1]") + remark(zero));
    double Rdren = 0.0, Hdren = 0.0;
    if (d.Ldren > 0.0) {
        const double rd = DrainSpecificResistance2002(d.DrainKind, d.Sdren);
        if (rd < 0.0)
            return false;
        Rdren = rd * d.Ldren;
        // The drift carries the goaf's flow, so its loss uses Qgoaf and not the larger Qgv of the
        // pipeline.
        Hdren = (Qgoaf / 60.0) * (Qgoaf / 60.0) * Rdren;
        line(QStringLiteral("Сопротивление дренажного штрека:"));
        line(QStringLiteral("Rдрен = ") + F(Rdren, 4) + QStringLiteral(" Hдрен = ") + F2(Hdren) + QStringLiteral(" [4.4]"));
    }

    double Qin = 0.0;
    if (p6 == 2 || p6 == 3) {
        const double Rskv = BoreholeResistance2002(d.BoreLining, d.Rogp, d.Nskv, d.Dskv, d.Lskv);
        const double Hskv = BoreholeDepressionPlain(Qgv, Rskv);
        // These values stand for a route without a pipeline: no loss, and a coefficient of 1 that
        // leaves both the multiplication of Qgv and the later division by Kuttr without effect.
        double Kuttr = 1.0, Rtr = 0.0, Htr = 0.0;
        if (d.Ltr != 0.0) {
            Rtr = PipeResistance2002(Kuttr, d.Lzv, d.Npov, d.Dtr, d.Ltr, Kstpr);
            // The leakage coefficient has shown what is missing.
            if (Kuttr < 0.0)
                return false;
            Htr = PipeDepressionPlain(Qgv, Rtr);
        }
        // Done after the borehole and pipe losses, which take the flow without leakage. Moving it
        // up would raise both losses.
        Qgv *= Kuttr;
        const double Hv = FanRequiredDepression(Htr, Hskv, Hdren, d.Hjunction, Hvp);
        const double Qv = Qgv / 60.0;
        line(QStringLiteral("Расчетная точка Qv = ") + F(Qv, 4) + QStringLiteral(" Hv = ") + F2(Hv) + QStringLiteral(" []"));
        PlaceFan(face, Rvp + Rdren + Rskv + Rtr, Qv, Hv);
        // The chamber takes at least what this run's fan delivers into it.
        if (p6 == 2 && Qsmk < r.GasUnitQ * 60.0) {
            Qsmk = r.GasUnitQ * 60.0;
            line(QStringLiteral("Принимаем расход воздуха в смесительной камере Q смес.кам. = Qvr*60 = ") + F2(r.GasUnitQ) +
                 QStringLiteral("*60 = ") + F2(Qsmk) + QStringLiteral(" куб.м/мин = ") + F2(Qsmk / 60.0) +
                 QStringLiteral(" куб.м/с"));
        }
        CalcFanConcentration(r.GasUnitQ, knvu, Ivp);
        if (p6 == 3) {
            if (d.LeakPlace == 1) {
                // Dividing by the leakage coefficient takes the joints' inflow back off the fan's
                // flow: 6 m³/s is 360, and with 1.2 it leaves 300 m³/min from the goaf. The other
                // branch also takes off the typed extra air: 300 - 60 = 240.
                Qvp = r.GasUnitQ * 60.0 / Kuttr;
                line(QStringLiteral("Количество отводимого воздуха Qвп = Rz.Qvr*60/Kuttr = ") + F2(Qvp) +
                     QStringLiteral(" м3/мин"));
            } else {
                Qvp = r.GasUnitQ * 60.0 / Kuttr - d.QvuDop;
                line(QStringLiteral("Количество отводимого воздуха Qвп = Rz.Qvr*60/Kuttr-IDz.QvuDop = ") + F2(Qvp) +
                     QStringLiteral(" м3/мин"));
            }
            // With a pillar the entire incoming air goes to the removal, so adding the face air as
            // in the other branch would count it twice.
            if (pillar) {
                Qvu = Qvp;
                Qin = Qvu;
            } else {
                Qvu = Qoz + Qvp;
                Qin = Qvu;
                line(QStringLiteral("Qуч = Qоз+Qвп = ") + F2(Qoz) + QStringLiteral("+") + F2(Qvp) + QStringLiteral(" = ") +
                     F2(Qvu) + QStringLiteral(" м3/мин"));
            }
            r.Qvx = Qin;
            r.Qdopprit = std::max(0.0, r.GasUnitQ * 60.0 - Qvp);
            line(QStringLiteral("Дополнительные притечки Qdopprit = ") + F(r.Qdopprit, 4) + QStringLiteral(" м3/мин"));
        }
    }
    if (p6 == 1 || p6 == 2) {
        // Without a fan the removed air is what crosses the goaf; with the underground fan it is
        // what the unit really gives.
        Qvp = p6 == 1 ? Qgoaf : r.GasUnitQ * 60.0;
        // With mixing place 1 the chamber is fed beside the face: a face air of 600, a chamber of
        // 500 and a removed air of 300 give a section of 1100, an incoming air of 900 and 200 of
        // additional inflow. Otherwise the chamber air is the whole section air, and r.Qvx is 0.
        if (d.MixPlace == 1) {
            Qvu = Qoz + Qsmk;
            line(QStringLiteral("Qуч = Qоз + Qс.к. = ") + F2(Qvu));
            Qin = Qoz + Qvp;
            line(QStringLiteral("Qвх = Qисх(Qоз)+Qвп = ") + F2(Qin));
            r.Qdopprit = std::max(0.0, Qsmk - Qvp);
        } else {
            Qvu = Qsmk;
            line(QStringLiteral("Qуч = Qоз = Qс.к. = ") + F2(Qvu));
            Qin = 0.0;
        }
        r.Qvx = Qin;
    }
    return true;
}

// --- 2010 -------------------------------------------------------------------------

bool CalcIsolatedRemoval2010(TOzCoalface& face, double& Qsmk, double& Qvp, double& Qdop, double Ctr, double Kstpr,
                             double QvpPre, double Qin, double /*Qoz*/, double /*Kutv*/, double knvu, double Ivu,
                             double Ivp, double mb) {
    const TIDz& d = face.ID;
    TOzRes& r = face.Res;
    const int p6 = face.SchemeCode[5].unicode();
    const double Kn = GoafKn(5, face, Ivp);
    Qsmk = 0.0;
    // Only a removal through a mixing chamber has its concentration: a fan on
    // the surface takes the mixture out of the mine.
    if (p6 == 1 || p6 == 2) {
        if (!MixingChamberConcentrationGiven(d.Csmk))
            return false;
        Qsmk = MixingChamberAir(5, d.MixPlace, d.Co, d.C, 1.0, Kn, d.Iob, Ivu, Ivp);
        if (Qsmk < 0.0)
            return false;
    }
    line(QStringLiteral("=== Расчет параметров газоотводящей сети ==="));
    line(QStringLiteral("--- Расчет депресии в выработанном пространстве ---"));
    line(QStringLiteral("Расчет по инструкции 2010г"));
    // A drainage variant returns before PlaceFan, so the unit's results have to be emptied here to
    // not carry over from an earlier run.
    r.GasUnitQ = r.GasUnitH = 0.0;
    r.GasUnitName.clear();
    r.Qdopprit = 0.0;
    Qdop = 0.0;

    double QdopD = 0.0, QdopP = 0.0;
    if (!dilutionAirs(5, face, Ctr, Kstpr, QvpPre, Kn, Kn, Ivp, QdopD, QdopP))
        return false;
    // The larger of the two dilution airs covers both needs. The typed extra air is kept out of
    // this comparison because it is added separately in the next sum.
    const double Qpod = std::max(QdopP, QdopD);
    Qdop = Qpod;
    // An earlier goaf air of 250, a typed 60 and a dilution air of 40 give 350 m³/min.
    const double Qgv = QvpPre + d.QvuDop + Qpod;
    line(QStringLiteral("Принимается Qгв = Qвп+Qдоп+Qпод = ") + F2(QvpPre) + QStringLiteral("+") + F2(d.QvuDop) +
         QStringLiteral("+") + F2(Qpod) + QStringLiteral(" = ") + F2(Qgv) + perSecond(Qgv / 60.0) +
         QStringLiteral(" [5.5]"));
    // This stays the method's removed air: it is the required flow, and it is not replaced by the
    // fan's real flow after PlaceFan as the other methods do.
    Qvp = std::max(0.0, Qgv);
    // Holds for kinds 1 and 2; the surface variant sets the section air back to Qin at the end.
    r.Quch = Qin + Qpod;

    const double Hvp = GoafDepression(5, Qvp / 60.0, d.Lvp0, d.Lvp, d.Loz, d.RockHardness, mb);
    if (Hvp < 0.0)
        return false;
    bool zero = false;
    // The resistance is needed for the route's total, which is summed from R·Q² terms; the
    // depression itself goes to the fan's required one. A zero flow gives 0 and a mark.
    const double Rvp = quot(Hvp, (Qvp / 60.0) * (Qvp / 60.0), zero);
    line(QStringLiteral("Сопротивление выработаного пространства Rвп = Hvp/(Qvp/60)^2 = ") + F2(Hvp) +
         QStringLiteral("/(") + F2(Qvp) + QStringLiteral("/60)^2 = ") + F(Rvp, 4) + remark(zero));
    line(QStringLiteral("--- Расчет депрессии в газооводящих (дренажных) выработках ---"));
    double Rdren = 0.0, Hdren = 0.0;
    if (d.Ldren > 0.0) {
        const double rd = DrainSpecificResistance2010(d.DrainKind, d.Sdren);
        if (rd < 0.0)
            return false;
        Rdren = rd * d.Ldren;
        line(QStringLiteral("Сопротивление дренажного штрека Rдрен = R*Ldren = ") + F(rd, 4) + QStringLiteral("*") +
             F2(d.Ldren) + QStringLiteral(" = ") + F(Rdren, 4) + QStringLiteral(" даПа*с^2/м^6"));
        Hdren = (Qvp / 60.0) * (Qvp / 60.0) * Rdren;
        line(QStringLiteral("Депрессия дренажного штрека Hдрен = Rdren*(Qvp/60)^2 = ") + F(Rdren, 4) +
             QStringLiteral("*(") + F2(Qvp) + QStringLiteral("/60)^2 = ") + F2(Hdren) + QStringLiteral(" даПа [5.4]"));
    }
    // The drainage variant has no fan or pipeline and ends here with the goaf and drift lines
    // written and the unit's fields empty.
    if (p6 != 2 && p6 != 3)
        return true;

    line(QStringLiteral("--- Расчет депрессии в вентиляционных скважинах ---"));
    double Rskv = 0.0, Hskv = 0.0;
    // Boreholes are optional in this method: without a length their resistance and loss stay 0.
    // Their loss is taken at Qgv, before the pipeline's leakage.
    if (d.Lskv > 0.0) {
        Rskv = BoreholeResistance2010(d.BoreLining, d.Rogp, d.Nskv, d.Dskv, d.Lskv);
        Hskv = BoreholeDepression58(Qgv, Rskv);
    }
    line(QStringLiteral("--- Расчте депрессии в жестком газоотводящем трубопроводе ---"));
    // Without a rigid pipeline the fan draws the goaf gas as it comes, with
    // no leakage (as the method of 2002 takes it).
    double Rtr = 0.0, Htr = 0.0, Qpipe = Qgv;
    if (d.Ltr != 0.0) {
        double Kuttr = 1.0;
        // Kuttr is set by this call through its first argument, so it must come before the flow is
        // multiplied. A negative value means the call failed.
        Rtr = PipeResistance2010(Kuttr, d.Npov, d.Dtr, d.Lzv, d.Ltr, 0.001);
        if (Kuttr < 0.0)
            return false;
        Qpipe = Qgv * Kuttr;
        line(QStringLiteral("Расход воздуха, отводимого по трубопроводу с учетом притечек Qтр' = Qтр*Kп = ") + F2(Qgv) +
             QStringLiteral("*") + F2(Kuttr) + QStringLiteral(" = ") + F2(Qpipe) + perSecond(Qpipe / 60.0));
        // The pipe's loss uses the flow with leakage: 300 × 1.2 = 360 m³/min, so 6² × Rtr. The
        // 2002 method takes it at the flow without leakage.
        Htr = (Qpipe / 60.0) * (Qpipe / 60.0) * Rtr;
        line(QStringLiteral("Депрессия трупопровода Hтр = Rtr*(Qтр'/60)^2 = ") + F2(Rtr) + QStringLiteral("*(") +
             F2(Qpipe) + QStringLiteral("/60)^2 = ") + F2(Htr) + QStringLiteral(" даПа [5.12]"));
    }
    const double Hv = FanRequiredDepression(Htr, Hskv, Hdren, d.Hjunction, Hvp);
    const double Qv = Qpipe / 60.0;
    line(QStringLiteral("Расчетная точка Q = ") + F2(Qv) + QStringLiteral(" м3/с H = ") + F2(Hv));
    // All parts lie in series on the route, so their resistances add; the ones that are absent
    // contribute their 0.
    const double R = Rvp + Rdren + Rskv + Rtr;
    line(QStringLiteral("Общее сопротивление сети R = Rvp+Rdren+Rskv+Rtr = ") + F2(Rvp) + QStringLiteral("+") + F2(Rdren) +
         QStringLiteral("+") + F2(Rskv) + QStringLiteral("+") + F2(Rtr) + QStringLiteral(" = ") + F2(R));
    const TVentilator& fan = d.Fan;
    line(QStringLiteral("Вентилятор ") + fan.FanType + QStringLiteral(" Характеристика: H = A*Q^2+B*Q+C = ") + F2(fan.A) +
         QStringLiteral("*Q^2+") + F2(fan.B) + QStringLiteral("*Q+") + F2(fan.C));
    PlaceFan(face, R, Qv, Hv);
    zero = false;
    // Uses the flow the placed fan gives: 100 × 6 × 1.5 / (5 × 60) = 3.00 %. The figure is printed
    // and not compared with a limit, and a unit without flow gives 0 and a mark.
    const double Cf = quot(100.0 * Ivp * knvu, r.GasUnitQ * 60.0, zero);
    line(QStringLiteral("Концентрация метана у вентилятора C = 100*Ivp*Knvu/(Qvr*60) = 100*") + F2(Ivp) +
         QStringLiteral("*") + F2(knvu) + QStringLiteral("/(") + F2(r.GasUnitQ) + QStringLiteral("*60) = ") + F2(Cf) +
         QStringLiteral("%") + remark(zero));
    if (p6 == 3) {
        // A surface unit takes the mixture out of the mine, so the dilution air added to the
        // section air earlier is dropped again.
        r.Quch = Qin;
        line(QStringLiteral("Qуч = Qвх+Qоб = ") + F2(Qin) + QStringLiteral("+") + F2(0.0) + QStringLiteral(" = ") +
             F2(r.Quch) + perSecond(r.Quch / 60.0) + QStringLiteral(" [стр.45]"));
    }
    return true;
}
