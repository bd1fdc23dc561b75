/*
 * Runs the isolated removal of one face: CalcIsolatedRemoval refuses unsuitable schemes and
 * incomplete routes, then hands the face to the calculation the method number selects. The 1989
 * and 1988 calculations here share one path: air flows first, then the resistance and depression
 * of each part of the route, then PlaceFan, and last the removed air taken from the fan's flow.
 * Results travel through face.Res and the reference arguments, some of which are bound to fields
 * of that same face.Res, so the order of writes matters. The helpers in ozisolated also serve the
 * methods of 2000, 2002 and 2010. Flows are per minute until the duty point, where they are
 * divided by 60.
 */
#include "VentOzCalcIsolated.h"

#include "FanRecords.h"
#include "VentOzCalcHelpers.h"
#include "VentOzCalcIsolatedCommon.h"
#include "VentOzCalcQvp.h"
#include "VentOzCalcUtils.h"
#include "VentOzCauses.h"
#include "VentOzData.h"
#include "VentOzFields.h"

#include <algorithm>
#include <array>

using namespace ozcalc;

namespace ozisolated {

// Reporting does not stop anything by itself: after a data error the caller must still return
// false. The entry also uses it for the notice that no removal is needed, and there it returns
// true.
void Fault(const QString& text) {
    line(text);
    OzShowMessage(text);
}

// Exactly 0 counts as a field left empty and gets the "needed" text; other values under 1,
// negative ones included, are quoted back with the limit. So 0.75 is refused with its figure
// shown, and 1.0 passes.
bool MixingChamberConcentrationGiven(double Csmk) {
    if (Csmk >= 1.0)
        return true;
    const QString field = QStringLiteral("c_smk");
    Fault(Csmk == 0.0 ? OzFieldNeededText(field)
                      : QStringLiteral("Неверно задана допустимая концентрация в смесительной камере: ") +
                            OzFieldPlaceText(field, QStringLiteral("Из.отвод")) +
                            QStringLiteral(" = ") + FloatToStrFixed(Csmk, 2) +
                            QStringLiteral(", должна быть не меньше 1"));
    return false;
}

// The methods read r.GasUnitQ straight after this call, in m³/s, and multiply it by 60 for their
// balances. They ignore the returned flag, so a fan that does not fit still lets the run finish.
// The required point is stored whether or not the fan fits, and before OzGasUnitShortCause, which
// is given nothing but the face.
bool PlaceFan(TOzCoalface& face, double R, double Qv, double Hv) {
    TOzRes& r = face.Res;
    const bool ok = FindFanDutyPoint(face.ID.Fan, r.GasUnitQ, r.GasUnitH, R, Qv, Hv);
    r.GasUnitName = ok ? face.ID.Fan.FanType : QStringLiteral("не подобран");
    r.GasUnitQneed = Qv;
    r.GasUnitHneed = Hv;
    // Not chosen is no error of the data, but the engineer must know by how
    // much the unit falls short.
    if (!ok)
        line(OzGasUnitShortCause(face));
    return ok;
}

// The method number is passed on to OzKn. The 1989 functions pass 0 even when the data set asks
// for method 2, because both numbers share one calculation.
double GoafKn(int method, const TOzCoalface& face, double Ivp) {
    return OzKn(method, face.ID.Winning,
                QStringLiteral("Коэффициент неравномерности газовыделения выработанного пространства"), Ivp);
}

} // namespace ozisolated

using namespace ozisolated;

namespace {

const QString kMethod1989 = QStringLiteral("Расчет изолированного отвода метана. Руководство 1989г ");

QString goafReleaseLine(double Ivp) {
    return QStringLiteral("Абсолютное газовыделение из выработанного пространства Iвп = ") + F2(Ivp) +
           QStringLiteral(" м3/мин");
}

// First bound not below v, else `above`.
double byBound(const double* bounds, const double* values, size_t n, double v, double above) {
    // Bounds are inclusive and must ascend, with one value for each bound. With the bounds 0.17,
    // 0.25, 0.33 a value of 0.25 takes the second entry and 0.26 the third. There is no
    // interpolation, and NaN fails each comparison and ends at the fallback.
    for (size_t i = 0; i < n; ++i)
        if (v <= bounds[i])
            return values[i];
    return above;
}

// Upper edges of the rows shared by Table21Kp and Table21K1v. Both value arrays follow this order
// and length, so a row added here has to be added in both of them.
const std::array<double, 9> kKutvBounds{0.17, 0.25, 0.33, 0.54, 0.67, 0.82, 1.0, 1.23, 3.5};

// The figures of the removal's route that the method reads and the face
// holds as 0, which is how it holds a field left empty: a borehole of no
// diameter adds only its flame arrester, a borehole of no length no
// friction, no boreholes none at all, a pipe of no diameter no friction, a
// pipe whose joints let no air in no leakage. The messages naming each of
// them; none when the route has all it needs. What a method names itself
// further on is left to it (the count of 1988 and 1989, the diameters of
// 2000, the pipe of 1989).
QStringList routeGaps(int method, const TOzCoalface& face) {
    const TIDz& d = face.ID;
    // Scheme positions are kept as character codes, not digits: kind 3 is the character with code
    // 3, not '3', whose code is 51.
    const int p6 = face.SchemeCode[5].unicode();
    const bool unit = p6 == 2 || p6 == 3;
    bool diameter = false, length = false, count = false, pipe = false, joints = false;
    switch (method) {
    case 0:
    case 1:
    // Methods 0 to 2 ask for borehole figures just for the surface unit, kind 3; for kinds 1 and 2
    // they find no gaps here.
    case 2:
        // The borehole route's resistance is its length times the table's.
        diameter = length = p6 == 3;
        break;
    case 3:
        // Method 3 checks the borehole's diameter and length in its own body, so the count is what
        // has to be caught here. The joints matter once a pipeline length is given.
        count = p6 == 3;
        // The pipeline's leakage, as the other methods read it.
        joints = unit && d.Ltr > 0.0;
        break;
    default:
        // For methods 4 and 5 a length switches its part of the route on: boreholes without a
        // length need no diameter or count. The pipe test is "not 0" because both methods enter
        // their pipeline step on that same condition.
        diameter = count = unit && d.Lskv > 0.0;
        pipe = unit && d.Ltr != 0.0;
        break;
    }
    const QString page = QStringLiteral("Из.отвод");
    QStringList out;
    // Collects instead of stopping at the first gap, so one run names them all. Written as !(value
    // > 0.0), the test also catches negative figures and NaN.
    auto need = [&](bool read, double value, const char* name) {
        if (read && !(value > 0.0))
            out << OzFieldNotGivenText(QLatin1String(name), page);
    };
    need(length, d.Lskv, "Lskv");
    need(diameter, d.Dskv, "Dskv");
    need(count, d.Nskv, "Nskv");
    need(pipe, d.Dtr, "Dtr");
    need(joints, d.Kstpr, "edtKstpr");
    // A unit on the surface draws the goaf's gas up boreholes or a pipeline:
    // with neither given the route has no resistance at all, and the unit's
    // duty point would be none it can give.
    if (method >= 4 && p6 == 3 && !(d.Lskv > 0.0) && !(d.Ltr > 0.0))
        out << OzFieldNotGivenText(QStringLiteral("Lskv"), page) + QStringLiteral(" или ") +
                   OzFieldPlaceText(QStringLiteral("Ltr"), page) +
                   QStringLiteral(
                       ": газ из выработанного пространства к вентиляторной установке на "
                       "поверхности отводится по скважинам или по трубопроводу");
    return out;
}

} // namespace

// --- Entry ------------------------------------------------------------------------

bool OzIsolatedRemovalNeeded(const TOzCoalface& face, double Qoz) {
    // Only a face whose methane air is strictly below its accepted air can do
    // without the removal; a face with a pillar between faces always needs it.
    return !(face.Res.QozCH4 < Qoz && face.SchemeCode[2].unicode() != 2);
}

// True means the run may go on, not that a removal was calculated: it is also returned when no
// removal is asked for or needed, or when the method has no variant for the kind. False comes
// after a message, and the face must then be abandoned.
bool CalcIsolatedRemoval(int method, TOzCoalface& face, double& Qsmk, double& Qdop, double& Qvp,
                         double QvpPre, double Qoz, double knvu, double knoz, double Kutv, double Ivu,
                         double Ivp, double Ioz, double mb) {
    TOzRes& r = face.Res;
    const TIDz& d = face.ID;
    line(QString());
    line(QStringLiteral("=== Расчет изолированного отвода метана ==="));
    line(QString());
    // These two values are what the caller gets on the early true returns below: no chamber air,
    // and the goaf air it had before. Qdop is not reset here, so on those returns it keeps what
    // the caller put in.
    Qsmk = 0.0;
    Qvp = QvpPre;
    const int p1 = face.SchemeCode[0].unicode();
    const int p6 = face.SchemeCode[5].unicode();
    // This check precedes the question of need, so a wrong scheme is refused even for a face that
    // could do without the removal.
    if (p1 == 0 && p6 != 0) {
        Fault(QStringLiteral("При изолированном отводе метана необходимо указать схему 2 или 3: ") +
              OzSchemeListPlaceText(1));
        return false;
    }
    // With a methane air of 300 against an accepted 400 the removal is dropped with a notice and
    // the run continues. At 400 against 400 it is kept, since the comparison is strict.
    if (p6 != 0 && !OzIsolatedRemovalNeeded(face, Qoz)) {
        Fault(QStringLiteral("Изолированный отвод метана не требуется"));
        return true;
    }
    if (p6 < 1 || p6 > 3)
        return true;
    // All gaps are shown before any method starts, so no result is formed from a route with a
    // missing part.
    if (const QStringList gaps = routeGaps(method, face); !gaps.isEmpty()) {
        for (const QString& gap : gaps)
            Fault(gap);
        return false;
    }
    switch (method) {
    case 0:
    case 2: {
        // The goaf and section figures must come from the same basis, both _f or both _n: the
        // share taken from a mixed pair would mean nothing.
        const bool actual = OzData().OzConfig.GasBasis == 1;
        const double Kvpu = actual ? GoafMethaneShareKvpu(r.qvp_f, r.qvu_f) : GoafMethaneShareKvpu(r.qvp_n, r.qvu_n);
        // The drainage variant returns directly and skips the steps after the switch, because it
        // sets r.Qvx itself. r.Quch is handed over by reference as its section air, so the result
        // lands in the face without a further assignment.
        if (p6 == 1)
            return CalcIsolatedRemoval1989Drain(face, Qsmk, r.Quch, Qdop, Qvp, knvu, Kutv, Kvpu, Ivu, Ivp, mb);
        // Success leaves the switch by the break and goes on to the correction of the drift air
        // below. d.Ctr goes in by value, so the default the method may take does not reach the
        // field.
        if (!CalcIsolatedRemoval1989Fan(face, Qsmk, r.Quch, Qvp, d.Ctr, d.Kstpr, knvu, Kutv, Kvpu, Ivu, Ivp, mb)) {
            OzShowMessage(QStringLiteral("Ошибка при расчете изолированного отвода"));
            return false;
        }
        break;
    }
    case 1: {
        // Method 1 has a calculation for boreholes to a surface unit alone; kinds 1 and 2 leave
        // with the values set at the top.
        if (p6 != 3)
            return true;
        // The method overwrites its face air argument. The copy takes that, while the figure
        // itself reaches the face through r.QozCH4.
        double qoz = Qoz;
        // d.Co enters as per cent: 0.05 with a section air of 1200 m³/min gives 0.6 m³/min. It is
        // formed from the section air as it stands before the method replaces r.Quch.
        const double Ivx = d.Co / 100.0 * r.Quch;
        return CalcIsolatedRemovalBorehole1988(face, qoz, r.Quch, Qvp, d.Ctr, knvu, knoz, Kutv, Ivx, Ivp, Ioz, mb);
    }
    case 3: {
        if (p6 == 1)
            return true;
        line(QStringLiteral("Методика Сорендала, 2000г "));
        double qoz = Qoz;
        return CalcIsolatedRemoval2000(face, Qsmk, qoz, Qvp, r.Quch, d.Lvp, d.Ctr, d.Kstpr, knvu, knoz, Kutv, Ivu, Ivp,
                                       Ioz, r.Voz, mb);
    }
    case 4:
        // The order of the reference arguments differs between the methods: here section air, Qdop
        // and Qvp follow Qsmk, while the 2010 call has Qvp before Qdop and the 2000 call has Qvp
        // before the section air. All are double&, so the compiler would accept a swap.
        return CalcIsolatedRemoval2002(face, Qsmk, r.Quch, Qdop, Qvp, d.Kstpr, Qoz, knvu, Kutv, Ivu, Ivp, mb);
    default:
        return CalcIsolatedRemoval2010(face, Qsmk, Qvp, Qdop, d.Ctr, d.Kstpr, QvpPre, r.Qvx, Qoz, Kutv, knvu, Ivu, Ivp,
                                       mb);
    }
    // The drift air of the fan variant is at least the face air.
    line(QStringLiteral("Qвш принимается как большее значение из Qвш (") + F(r.Qvsh, 1) + QStringLiteral(") и Qоч (") +
         F(Qoz, 1) + QStringLiteral(")"));
    // The raise comes after the line that shows both candidates, or the protocol would print the
    // raised figure as the original one. With a drift air of 900, a face air of 1000 and a removed
    // air of 200, the drift becomes 1000 and the section 1200.
    if (r.Qvsh < Qoz)
        r.Qvsh = Qoz;
    line(QStringLiteral("Qвш = ") + F2(r.Qvsh));
    r.Quch = r.Qvsh + Qvp;
    line(QStringLiteral("Уточненный расход воздуха на выемочном участке Qву = Qвш+Qвп = ") + F2(r.Qvsh) +
         QStringLiteral("+") + F2(Qvp) + QStringLiteral(" = ") + F2(r.Quch) + QStringLiteral(" м3/мин [7.64]"));
    r.Qvx = r.Quch;
    return true;
}

// --- 1989 guide -------------------------------------------------------------------

bool CalcIsolatedRemoval1989Drain(TOzCoalface& face, double& Qsmk, double& Qvu, double& Qdop, double& Qvp,
                                  double knvu, double Kutv, double Kvpu, double Ivu, double Ivp, double mb) {
    const TIDz& d = face.ID;
    TOzRes& r = face.Res;
    line(kMethod1989);
    line(QStringLiteral("  "));
    // Cleared before the first check that can fail, so a stopped run does not leave these figures
    // from an earlier one.
    Qsmk = Qvp = Qdop = 0.0;
    r.Qdopprit = 0.0;
    line(goafReleaseLine(Ivp));
    const int p1 = face.SchemeCode[0].unicode();
    const double Kdvp = IsolatedRemovalEfficiencyScheme(p1, face.SchemeCode[1], Kutv, d.Kpsh);
    // The drift length is required even when its concentration was typed in and the branch that
    // uses the length would be skipped.
    if (d.Ldren == 0.0) {
        Fault(OzFieldNeededText(QStringLiteral("edtLdren")));
        return false;
    }
    const double Kpv = CoefKpv(Kutv);
    double Cd = d.Cdren;
    // A typed concentration wins; 0 means it was left empty, and it is then worked out from the
    // leakage coefficient. That call passes false as its second argument, where the fan variant
    // passes true.
    if (d.Cdren != 0.0) {
        line(QStringLiteral("Концентрация метана в дренажной выработке Cд = ") + F2(d.Cdren) +
             QStringLiteral("% - исх.данные"));
    } else {
        const double Kutvg = GoafLeakageCoefKutvg(d.DrainKind, false, d.Ldren, r.SozMin, d.RockHardness, mb);
        Cd = CalcDrainConcentrationCd(Kutvg, Kvpu, Kpv);
    }
    // The air formulas show their own message when the allowed concentration
    // is not above the fresh air's; nothing after them has a meaning then.
    r.Qvsh = VentDriftAir(Kvpu, Kpv, Kdvp, knvu, Ivu, d.Co, d.C);
    // A negative result is how these air functions report a failure they have already shown; 0 is
    // accepted as a figure. The same test guards each flow below.
    if (r.Qvsh < 0.0)
        return false;
    Qvp = DrainWorkingAir(Kvpu, Kpv, Kdvp, knvu, Ivu, d.Co, Cd);
    if (Qvp < 0.0)
        return false;
    Qvu = SectionAir(knvu, Ivu, d.Co, d.C);
    if (Qvu < 0.0)
        return false;
    // Needs all three flows, so it must stay after the last of the failure tests. The incoming air
    // is then drift plus drainage: 600 + 300 = 900 m³/min, or 15 m³/s.
    Qdop = FresheningAir(Qvp, r.Qvsh, Qvu);
    r.Qvx = r.Qvsh + Qvp;
    line(QStringLiteral("Расход воздуха Qвх = Qвш+Qдв = ") + F2(r.Qvsh) + QStringLiteral("+") + F2(Qvp) +
         QStringLiteral(" = ") + F2(r.Qvx) + QStringLiteral(" м3/мин = ") + F2(r.Qvx / 60.0) + QStringLiteral(" м3/с"));
    if (d.Csmk < 1.0) {
        // The chamber's allowed concentration is never taken below 1 %: this
        // run's, said in the protocol; the field keeps what was typed, so a
        // run under another method judges that.
        line(QStringLiteral("\"") + OzField(QStringLiteral("c_smk"))->Caption +
             QStringLiteral("\" ") + F2(d.Csmk) + QStringLiteral(" меньше 1: принято ") + F2(1.0));
    }
    const double Kn = GoafKn(0, face, Ivp);
    // A negative chamber air is taken as 0 here and the run goes on, whereas the methods of 2000,
    // 2002 and 2010 stop on it.
    Qsmk = std::max(0.0, MixingChamberAir(0, d.MixPlace, d.Co, d.C, Kdvp, Kn, d.Iob, Ivu, Ivp));
    return true;
}

bool CalcIsolatedRemoval1989Fan(TOzCoalface& face, double& Qsmk, double& Qvu, double& Qvp, double Ctr,
                                double Kstpr, double knvu, double Kutv, double Kvpu, double Ivu, double Ivp,
                                double mb) {
    const TIDz& d = face.ID;
    TOzRes& r = face.Res;
    const int p6 = face.SchemeCode[5].unicode();
    Qsmk = Qvp = 0.0;
    line(kMethod1989);
    line(QString());
    line(goafReleaseLine(Ivp));
    // Two efficiencies are in play from here on: this calculated Kdvp and the field d.Kdvp. The
    // surface variant passes both to PipeIntakeAir, in that order: field first, calculated second.
    const double Kdvp = IsolatedRemovalEfficiency(face.SchemeCode[1], Kutv, d.Kpsh);
    // No allowed pipeline concentration: the guide's 3.5 %, in the intake
    // formula and in the final check alike.
    if (Ctr == 0.0) {
        // Ctr is a copy, so the default lasts for this call and the face keeps its 0. It has to be
        // set before PipeIntakeAir and stay in force until CheckPipeConcentration.
        Ctr = 3.5;
        line(defaultTakenLine(OzField(QStringLiteral("c_tr"))->Caption, F2(Ctr)));
    }
    // The route's drift is reckoned from the pillar's and the drift's
    // lengths and the face's volume: without them the unit has no duty to
    // find, and nothing computed before would stand.
    if (d.Lst <= 0.0 || d.Ldren <= 0.0 || face.VozAux <= 0.0) {
        // The returned resistance is not used: the call is made for its side effects, and the
        // method stops whatever it gives.
        DrainResistance1989(d.DrainKind, face.VozAux, d.Ldren, d.Lst);
        return false;
    }
    // Stays 0 for an underground fan, so the later choice of the larger intake then falls to the
    // goaf's figure.
    double Qtr = 0.0;
    if (p6 == 3) {
        r.Qvsh = VentDriftAirMin(d.Kdvp, 0.0, Kvpu, knvu, Ivu, d.Co, d.C);
        if (r.Qvsh < 0.0)
            return false;
        Qtr = PipeIntakeAir(d.Kdvp, Kdvp, Kvpu, knvu, Ivu, d.Co, Ctr);
        if (Qtr < 0.0)
            return false;
        // The surface unit's pipe air leaves beside the drift air, so the section needs both: 700
        // + 250 = 950 m³/min.
        Qvu = r.Qvsh + Qtr;
        line(QStringLiteral("Расход воздуха на участке Qву = Qвш+Qтр = ") + F2(r.Qvsh) + QStringLiteral("+") + F2(Qtr) +
             QStringLiteral(" = ") + F2(Qvu) + QStringLiteral(" м3/мин [7.58]"));
    } else {
        const double Kpv = CoefKpv(Kutv);
        // Drainage kinds above 1 use the typed concentration as it stands; the others have it
        // calculated from the goaf's leakage.
        const double Cd =
            d.DrainKind > 1
                ? d.Cdren
                : CalcDrainConcentrationCd(
                      GoafLeakageCoefKutvg(d.DrainKind, true, d.Ldren, r.SozMin, d.RockHardness, mb), Kvpu, Kpv);
        r.Qvsh = VentDriftAir(Kvpu, Kpv, Kdvp, knvu, Ivu, d.Co, d.C);
        if (r.Qvsh < 0.0)
            return false;
        Qvu = SectionAirWithDrain(r.Qvsh, Kvpu, Kpv, Kdvp, knvu, Ivu, d.Co, Cd);
        if (Qvu < 0.0)
            return false;
    }
    bool zero = false;
    // With a release of 6, a coefficient of 1.5 and d.Co of 0.05 this is 900 / 1.95 = 461.54
    // m³/min. At d.Co equal to 2 the quotient is 0 and marked, and the larger-of choice below
    // keeps the section air found before.
    const double QuchMin = quot(100.0 * Ivu * knvu, 2.0 - d.Co, zero);
    line(QStringLiteral("Минимально допустимый расход воздуха на участке Qуч.мин = 100*Iуч*Kн.уч/(2-Co) = 100*") +
         F2(Ivu) + QStringLiteral("*") + F2(knvu) + QStringLiteral("/(2-") + F2(d.Co) + QStringLiteral(") = ") +
         F2(QuchMin) + QStringLiteral(" м3/мин [7.62]") + remark(zero));
    Qvu = std::max(Qvu, QuchMin);
    line(QStringLiteral("Принимаем большее: Qву = ") + F2(Qvu) + QStringLiteral(" [7.64]"));

    line(QStringLiteral("--- Расчитываем режим работы газоотводящей установки ---"));
    // The leakage is taken from the section air after the minimum has been applied; done earlier
    // it would be too small whenever the minimum wins. Qvp is provisional until the fan has been
    // placed.
    const double Qut = GoafLeakage(Kutv, Qvu);
    Qvp = Qut;
    const double QtrGoaf = PipeIntakeAir1989(d.Winning, Qut, d.Co, Ctr, Ivp);
    if (QtrGoaf < 0.0)
        return false;
    Qtr = std::max(Qtr, QtrGoaf);
    line(QStringLiteral("Принимается большее Qтр = ") + F2(Qtr) + QStringLiteral(" м3/мин = ") + F2(Qtr / 60.0) +
         QStringLiteral(" м3/с (II.2.8) - необходимый расход на всасе трубопровода"));
    line(QStringLiteral("- Расчитываем депрессию в дренажной выработке -"));
    const double Rdren = DrainResistance1989(d.DrainKind, face.VozAux, d.Ldren, d.Lst);
    if (Rdren < 0.0)
        return false;
    // The drift's loss is taken at the flow before the pipeline's own inflow is added. Moving this
    // below the multiplication by Kuttr would raise it.
    const double Hdren = DrainPressureLoss(Qtr, Rdren);
    const double RudTr = PipeSpecificResistance(0, 1, d.Dtr);
    line(QStringLiteral("Удельное сопротивление трубопровода RudTr = ") + F(RudTr, 5));
    line(QStringLiteral("- Коэффициент утечек (подсосов) воздуха Куттр -"));
    const double Kuttr = PipeLeakageCoefII21(RudTr, d.Lzv, d.Ltr, d.Dtr, Kstpr);
    if (Kuttr < 0.0)
        return false;
    line(QStringLiteral("Необходимый расход на всасе вентилятора Q = Qvutr*Kuttr = ") + F2(Qtr) + QStringLiteral("*") +
         F2(Kuttr) + QStringLiteral(" = ") + F2(Qtr * Kuttr) + QStringLiteral(" м3/мин = ") + F2(Qtr * Kuttr / 60.0) +
         QStringLiteral(" м3/с"));
    // From here on Qtr is the flow at the fan, joints' leakage included: 240 × 1.25 = 300 m³/min,
    // so Qv is 5 m³/s. The pipe and borehole losses below use this larger flow.
    Qtr *= Kuttr;
    const double Rtr = PipeResistance1989(d.Npov, d.Dtr, Kuttr, d.Ltr, RudTr);
    const double Htr = PipeDepressionDaPa(Qtr, Rtr);
    const double Qv = Qtr / 60.0;
    double Hv = 0.0, R = 0.0;
    if (p6 == 2) {
        const double Kn = GoafKn(0, face, Ivp);
        Qsmk = std::max(0.0, MixingChamberAir(0, d.MixPlace, d.Co, d.C, Kdvp, Kn, d.Iob, Ivu, Ivp));
        Hv = Hdren + Htr;
        line(QStringLiteral("Расчетная точка Qv = ") + F(Qv, 4) + QStringLiteral(", Hv = ") + F2(Hv) +
             QStringLiteral(" []"));
        bool z = false;
        R = Rdren + quot(Rtr, Kuttr, z);
    } else {
        const double Rskv = BoreholeResistance1989(d.BoreLining, d.Rogp, d.Nskv, d.Dskv, d.Lskv);
        if (Rskv < 0.0) {
            OzShowMessage(QStringLiteral("Ошибка при расчете сопротивления скважины"));
            return false;
        }
        const double Hskv = BoreholeDepression46(Qtr, Rskv);
        // The goaf's depression is reckoned at the whole section air in m³/s, not at the pipe
        // flow.
        const double Hvp = GoafDepression(0, Qvu / 60.0, d.Lvp0, d.Lvp, d.Loz, d.RockHardness, mb);
        if (Hvp < 0.0)
            return false;
        // The junction's depression is subtracted because it lowers what the fan must supply: 40 -
        // 10 + 5 + 60 + 105 = 200.
        Hv = Hvp - d.Hjunction + Hdren + Hskv + Htr;
        line(QStringLiteral("Hvk = Hvp-Hl+Hdren+Hskv+Htr = ") + F2(Hvp) + QStringLiteral("-") + F2(d.Hjunction) +
             QStringLiteral("+") + F2(Hdren) + QStringLiteral("+") + F2(Hskv) + QStringLiteral("+") + F2(Htr) +
             QStringLiteral(" = ") + F2(Hv));
        line(QStringLiteral("Расчетная точка Qv = ") + F(Qv, 4) + QStringLiteral(" Hv = ") + F2(Hv) +
             QStringLiteral(" []"));
        R = Rdren + Rskv + Rtr;
    }
    PlaceFan(face, R, Qv, Hv);
    // The removed air follows from what the placed fan gives, not from the flow required of it.
    // The entry then adds it to the drift air to get the section air.
    Qvp = RemovedAirQvp(Kuttr, r.GasUnitQ);
    CheckPipeConcentration(Ctr, Qvp, Ivp);
    return true;
}

// --- Boreholes, 1988 --------------------------------------------------------------

double Table21Kp(double Kutv) {
    // For a coefficient of 0.5 the fourth row applies (above 0.33, up to 0.54), giving 0.35 here
    // and 0.86 in Table21K1v.
    static const std::array<double, 9> v{0.2, 0.25, 0.3, 0.35, 0.4, 0.45, 0.5, 0.55, 0.6};
    return byBound(kKutvBounds.data(), v.data(), v.size(), Kutv, 0.0);
}

double Table21K1v(double Kutv) {
    static const std::array<double, 9> v{0.91, 0.91, 0.89, 0.86, 0.84, 0.81, 0.79, 0.76, 0.72};
    return byBound(kKutvBounds.data(), v.data(), v.size(), Kutv, 0.0);
}

// The value falls in steps: a strength of 5 gives 0.07 and 5.1 gives 0.05. Anything up to 3 takes
// 0.12, and the 0 above 20 removes the goaf's depression from the borehole route.
double GoafSpecificResistance1988(double Fsr) {
    static const std::array<double, 4> b{3, 5, 7, 20};
    static const std::array<double, 4> v{0.12, 0.07, 0.05, 0.04};
    return byBound(b.data(), v.data(), v.size(), Fsr, 0.0);
}

double BoreholeConcentration1988(double Ivp, double knvu, double Qvr) {
    if (Qvr <= 0.0)
        return 0.0;
    // The release is per minute and the fan's flow per second, hence the 60: 100 × 6 × 1.5 / (5 ×
    // 60) = 3.0, which passes. At 4 m³/s it is 3.75 and the warning is shown.
    const double C = 100.0 * Ivp * knvu / (Qvr * 60.0);
    if (C > 3.01) {
        OzShowMessage(QStringLiteral("Концентрация метана в скважине больше 3% = ") + FloatToStrPicture(C, 2));
        line(QStringLiteral("Концентрация метана в скважине больше 3% = ") + G(C, 3));
    }
    return C;
}

bool CalcIsolatedRemovalBorehole1988(TOzCoalface& face, double& Qoz, double& Qvu, double& Qvp, double Ctr,
                                     double knvu, double knoz, double Kutv, double Ivx, double Ivp, double Ioz,
                                     double /*mb*/) {
    const TIDz& d = face.ID;
    TOzRes& r = face.Res;
    line(QStringLiteral("Расчет изолированного отвода метана по скважине. Методика ВостНИИ, 1988г (Крамсолов)"));
    const double Kp = Table21Kp(Kutv);
    const double k1v = Table21K1v(Kutv);
    line(QStringLiteral("k1v = ") + F(k1v, 4) + QStringLiteral(" (табл.2.1)"));
    line(QStringLiteral("Kp = ") + F(Kp, 4) + QStringLiteral(" (табл.2.1)"));
    line(QStringLiteral("Ivx = ") + F(Ivx, 4));
    line(QStringLiteral("Iрп(Ioz) = ") + F2(Ioz));
    bool zero = false;
    // Weighted mean of k1v for the face's release and 1 - Kp for the methane brought in. With Ioz
    // 4, knoz 1.5, Ivx 0.6 and a leakage coefficient of 0.5: (6 × 0.86 + 0.6 × 0.65) / 6.6 =
    // 0.8409.
    const double Kv = quot(Ioz * knoz * k1v + Ivx * (1.0 - Kp), Ivx + Ioz * knoz, zero);
    line(QStringLiteral("Kв = ") + F(Kv, 4) + QStringLiteral(" [3]") + remark(zero));
    zero = false;
    const double Qisx = quot(100.0 * Ioz * knoz * Kv, d.C - d.Co, zero);
    Qoz = Qisx;
    r.QozCH4 = Qisx;
    // Table Kp is at most 0.6, so the divisor stays at 0.4 or more. An outgoing air of 531.1 with
    // Kp 0.35 needs 817.1 coming in, and the difference of 286.0 goes through the goaf.
    const double Qvx = Qisx / (1.0 - Kp);
    Qvu = Qvx;
    line(QStringLiteral("Qвх = ") + F2(Qvx) + QStringLiteral(" [1,2]") + remark(zero));
    line(QStringLiteral("Qисх = ") + F2(Qisx) + QStringLiteral(" [1,2]") + remark(zero));
    const double Qvpr = Qvx - Qisx;
    line(QStringLiteral("Qвп = ") + F2(Qvpr) + QStringLiteral(" [5]"));
    double Qdop = PipeDilutionAir(1, Ctr, Qvpr, knvu, Ivp);
    // The dilution air has shown its message: the data stop the face.
    if (Qdop < 0.0)
        return false;
    // The typed extra air is a floor, not an addition: a dilution air of 40 with 60 typed gives
    // 60.
    Qdop = std::max(Qdop, d.QvuDop);
    const double Qtr = Qvpr + Qdop;
    line(QStringLiteral("Принимается большее. Qтр = Qвп+Qdop = ") + F2(Qtr) + QStringLiteral(" [4.6] и [4.9]"));
    // With leak place 1 the additional air crosses the goaf too, so the goaf's loss is taken at
    // the full flow; otherwise just the leakage air crosses it.
    const double Qgoaf = d.LeakPlace == 1 ? Qtr : Qvpr;
    const double Rskv = BoreholeResistance1988(d.Rogp, d.Nskv, d.Dskv, d.Lskv);
    // The missing count has been named: the face stops there.
    if (Rskv < 0.0)
        return false;
    const double Hskv = BoreholeDepressionTable24(Qtr, Rskv);
    double Rvp = GoafSpecificResistance1988(d.RockHardness) * d.Lvp;
    // Flow in m³/s squared: strength 6 and a length of 300 give 0.05 × 300 = 15, and 300 m³/min
    // then gives 5 × 5 × 15 = 375.
    const double Hvp = (Qgoaf / 60.0) * (Qgoaf / 60.0) * Rvp;
    line(QStringLiteral("Сопротивление выработанного пространства"));
    line(QStringLiteral("Rвп = ") + F(Rvp, 4) + QStringLiteral(" Hвп = ") + F(Hvp, 4) + QStringLiteral(" (табл.2.3)"));
    const double Qv = Qtr / 60.0;
    // The goaf's share of the route at the pipeline flow; without a flow the
    // route holds the boreholes alone.
    Rvp = Qv != 0.0 ? Hvp / (Qv * Qv) : 0.0;
    const double Hv = Hvp + Hskv - d.Hjunction;
    line(QStringLiteral("Расчетная точка установки Qv = ") + F(Qv, 4) + QStringLiteral(" Hv = ") + F2(Hv));
    PlaceFan(face, Rskv + Rvp, Qv, Hv);
    // With leak place 1 the fan's whole flow counts as removed air and Qdopprit comes out 0.
    // Otherwise the removed air stays at the calculated 286 and a fan giving 6 m³/s leaves 360 -
    // 286 = 74 as additional inflow.
    Qvp = d.LeakPlace == 1 ? r.GasUnitQ * 60.0 : Qvpr;
    line(QStringLiteral("Количество отводимого воздуха Qвп = ") + F2(Qvp) + QStringLiteral(" м3/мин"));
    r.Qdopprit = r.GasUnitQ * 60.0 - Qvp;
    // Replaces the first estimate of the section air, so the figure kept matches the removed air
    // after the fan is placed.
    Qvu = Qisx + Qvp;
    line(QStringLiteral("Qуч = Qоз+Qвп = ") + F2(Qisx) + QStringLiteral("+") + F2(Qvp) + QStringLiteral(" = ") +
         F2(Qvu) + QStringLiteral(" м3/мин = ") + F2(Qvu / 60.0) + QStringLiteral(" м3/с"));
    // The returned concentration is dropped; the call serves for its warning. The flow goes in as
    // m³/s, since the function multiplies by 60 itself.
    BoreholeConcentration1988(Ivp, knvu, r.GasUnitQ);
    return true;
}
