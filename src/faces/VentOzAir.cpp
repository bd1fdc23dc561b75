/*
 * Works out the air a coal face and its section need and the daily load that air can carry.
 * CalcFaceAndSection drives it: for a trial load it finds the advance, the goaf leakage and the
 * gas release, derives the load limit by gas, then takes the largest of the air demands by
 * methane, accumulations, blasting, people, dust and minimum speed. If a limit is exceeded, the
 * load is lowered and the whole chain runs again. Results collect in face.Res, each step writes
 * its formula to the report through line, and a negative value from a step mostly means that it
 * could not be calculated.
 */
#include "VentOzAir.h"

#include "AUtils.h"
#include "VentOzCalcUtils.h"
#include "VentOzCalcHelpers.h"
#include "VentOzData.h"
#include "VentOzFields.h"
#include "VentOzGas.h"

#include <algorithm>
#include <cmath>

using namespace ozcalc;

namespace {

void show(const QString& text) { OzShowMessage(text); }
const TOzConfig& config() { return OzData().OzConfig; }

// Positions 1 and 6 of the scheme code hold small numbers as raw character codes, while position 2
// holds a Cyrillic letter. The first number counts from 0, so scheme 1М has 0 here and М in
// position 2. The code must have at least six characters.
int pos1(const TOzCoalface& f) { return f.SchemeCode[0].unicode(); }
QChar pos2(const TOzCoalface& f) { return f.SchemeCode[1]; }
int pos6(const TOzCoalface& f) { return f.SchemeCode[5].unicode(); }
const QChar kM(u'М');
const QChar kV(u'В');

QString suffix1989(int method) { return method == 0 ? QString() : QStringLiteral(" (Руков.1989)"); }

const QString kLeakHead = QStringLiteral("Коэффициент утечек воздуха через выработанное пространство Кутв = ");

} // namespace

// --- Goaf leakage ----------------------------------------------------------------

double CalcGoafLeakage(const TOzCoalface& face, int method, double sozMin, double voch, double mb) {
    // The order of the tests decides the source of the coefficient. Isolated removal (p6 not 0)
    // under method 4 or 5 has its own guide; without it these methods fall through to the rules
    // below like the others. Then come the basins from 3 to 9, then full backfill, then formulas
    // 7.51 and 7.52. A negative result comes from the 2002 guide when its distance is not given,
    // and the caller must stop on it.
    const TIDz& d = face.ID;
    const int p1 = pos1(face), p6 = pos6(face);
    const QChar p2 = pos2(face);
    if (p6 != 0 && method == 4)
        return CalcGoafLeakage2002(p6, sozMin, voch, d.Ldren, d.Lvp, d.Loz, d.RockHardness, mb);
    if (p6 != 0 && method == 5)
        return CalcGoafLeakage2010(sozMin, d.Ldren, d.Loz, d.RockHardness, mb);
    const int basin = config().Basin;
    if (basin >= 3 && basin <= 9) {
        // Systems 0 and 1 are worked without layers and use the formulas; the others read the
        // table. Neither path reaches the backfill rules further down, though the table looks at
        // the roof control itself.
        if (d.System <= 1)
            return CalcGoafLeakageNoLayers(p1, p2, d.Kpsh, sozMin, d.RockHardness, mb);
        return GoafLeakageTable711(d.System, d.RoofControl, d.LayerNo, d.Direction, mb);
    }
    if (d.RoofControl == 3) {
        line(kLeakHead + F2(1.0) + QStringLiteral(" для упр. кровлей полной закладкой"));
        return 1.0;
    }
    const double fsr = d.RockHardness;
    double k = 1.0;
    if ((p1 == 0 && p2 == kV) || (p1 == 1 && (p2 == kM || p2 == kV)) || (p1 == 2 && p2 == kV)) {
        // Leakage grows with the mined thickness and the rock hardness and falls with the face
        // section. For mb 2, fsr 5 and sozMin 4 the exponent is 1.2 - 1.8 = -0.6, so k = 1 + 0.5 *
        // 2 * 0.549 = 1.55.
        k = 1.0 + 0.5 * mb * std::exp(0.24 * fsr - 0.45 * sozMin);
        line(kLeakHead + F2(k) + QStringLiteral(" [7.51]"));
    } else if (p1 == 0 && p2 == kM) {
        k = 1.0 + 0.13 * mb * std::exp(0.35 * fsr - 0.25 * sozMin);
        line(kLeakHead + F2(k) + QStringLiteral(" [7.52]"));
    } else {
        line(kLeakHead + F2(1.0));
    }
    if (d.RoofControl == 2) {
        // Partial backfill halves the part above 1, so 1.55 becomes 1.275 and a coefficient of 1
        // stays 1.
        k = (k + 1.0) * 0.5;
        line(kLeakHead + F2(k) + QStringLiteral(" [7.51] или [7.52] для упр.кровлей част.закладкой (uk=2)"));
    }
    return k;
}

// Unlike 7.51, the main formula here adds kpv after the exponent, and it also takes the letter К
// with whatever first position. The 1М formula leaves kpv out. Other schemes count as having no
// leakage and return 1. The printed scheme number is p1 + 1, with p1 held between 0 and 2.
double CalcGoafLeakageNoLayers(int p1, QChar p2, double kpv, double sozMin, double fsr, double mb) {
    const QString tail = QStringLiteral(" - для бесслоевых систем разработки. Схема ") +
                         QString::number(std::clamp(p1, 0, 2) + 1) + QString(p2);
    if ((p1 == 0 && p2 == kV) || (p1 == 1 && (p2 == kM || p2 == kV)) || (p1 == 2 && p2 == kV) ||
        p2 == QChar(u'К')) {
        const double k = 1.0 + 0.7 * mb * std::exp(0.15 * fsr - 0.24 * sozMin) + kpv;
        line(Fm(QStringLiteral("Коэффициент утечек воздуха через выработанное пространство Кутв = "
                            "1+0.7*mb*Exp(0.15*fsr-0.24*Sоч.min)+kpv = 1+0.7*")) +
             F2(mb) + Fm(QStringLiteral("*Exp(0.15*")) + F2(fsr) + Fm(QStringLiteral("-0.24*")) + F2(sozMin) +
             QStringLiteral(")+") + F2(kpv) + QStringLiteral(" = ") + F2(k) + QStringLiteral(" [7.54],[7.55]") + tail);
        return k;
    }
    if (p1 == 0 && p2 == kM) {
        const double k = 1.0 + 0.13 * mb * std::exp(0.35 * fsr - 0.25 * sozMin);
        line(Fm(QStringLiteral("Коэффициент утечек воздуха через выработанное пространство Кутв = "
                            "1+0.13*mb*Exp(0.35*fsr-0.25*Sozmin) = 1+0.13*")) +
             F2(mb) + Fm(QStringLiteral("*Exp(0.35*")) + F2(fsr) + Fm(QStringLiteral("-0.25*")) + F2(sozMin) +
             QStringLiteral(") = ") + F2(k) + QStringLiteral(" [7.52]") + tail);
        return k;
    }
    line(kLeakHead + F2(1.0) + tail);
    return 1.0;
}

// Systems outside 2 to 4 keep 1.0. For system 3 the step lies above 3.5, so exactly 3.5 still
// gives 1.7. For system 4 a roof control other than 0 gives 1.0 before the layer is looked at;
// otherwise layers below 2 give 1.6, and from layer 2 on the direction chooses between 3.8 and
// 4.5.
double GoafLeakageTable711(int system, int roofControl, int layerNo, const QString& direction, double mb) {
    double k = 1.0;
    if (system == 2)
        k = roofControl == 0 ? 1.6 : 1.25;
    else if (system == 3)
        k = mb > 3.5 ? 2.0 : 1.7;
    else if (system == 4)
        k = roofControl != 0 ? 1.0 : layerNo < 2 ? 1.6 : direction == QStringLiteral("ПР") ? 3.8 : 4.5;
    line(kLeakHead + F2(k) + QStringLiteral(" [Табл.7.11]"));
    return k;
}

// Chains the coefficients of the 2002 guide: a from the hardness, Ksx from the thickness and
// drainage distance, H from those and the advance rate voch, K1 from Lg against H, and the leakage
// from them all. Because voch takes part, the result changes with the load and has to be
// recalculated on each pass of the load loop.
double CalcGoafLeakage2002(int p6, double sozMin, double voch, double Ldren, double Lg, double Loz, double fsr,
                           double mb) {
    line(QString());
    line(QStringLiteral("Расчет Кут по Временному Руководству 2002г (Методика ВостНИИ 2002)"));
    const double a = 0.3 + 0.09 * fsr;
    line(Fm(QStringLiteral("Коэффициент a = 0.3+0.09*fsr = 0.3+0.09*")) + F2(fsr) + QStringLiteral(" = ") + F2(a) +
         QStringLiteral(" [3.6]"));
    // With Kg at 1 the factor (1 - Kg) drops the added term of K1, which then is exactly 1
    // whatever Lg is.
    const double kg = p6 == 3 ? 1.0 : 0.0;
    line(QStringLiteral("Коэффициент Кг = ") + F2(kg) + QStringLiteral(" (Изолированный отвод метана ") +
         IsolatedRemovalNames.value(p6) + QStringLiteral(")"));
    // A zero distance counts as not given. The text goes both to the report and to the user, and
    // -1 makes CalcFaceAndSection give up.
    if (Lg == 0.0) {
        const QString text = OzFieldNeededText(QStringLiteral("Lvp"));
        line(text);
        show(text);
        return -1.0;
    }
    line(QStringLiteral("Расстояние от забоя до рабочего участка дренажной выработки Lg = ") +
         QString::number(qint64(std::nearbyint(Lg))) + QStringLiteral(" м"));
    // The ratio is held at 1, which also stands in when Loz is 0 and nothing can be divided. For
    // Ldren 50, Loz 200 and mb 2, l1 is 0.25 and Ksx = 0.25 * (1 + 0.55 * 1.779) = 0.495.
    const double l1 = Ldren > Loz || Loz == 0.0 ? 1.0 : Ldren / Loz;
    const double ksx = 0.125 * mb * (1.0 + 2.2 * l1 * (1.0 + std::exp(-l1)));
    line(QStringLiteral("Коэффициент Ксх = 0,125*mb*(1+2,2*l1*(1+Exp(-l1))) = 0,125*") + F2(mb) +
         QStringLiteral("*(1+2,2*") + F2(l1) + QStringLiteral("*(1+Exp(-") + F2(l1) + QStringLiteral("))) = ") +
         F2(ksx) + QStringLiteral(" [3.5]"));
    const double H = 37.2 * ksx * fsr * (1.0 - 0.73 * std::exp(-0.4 * a * voch));
    line(Fm(QStringLiteral("Размер активнопроветриваемой зоны H = 37.2*Ksx*fsr*(1-0.73*Exp(-0.4*a*Vsoz)) = 37.2*")) +
         F2(ksx) + QStringLiteral("*") + F2(fsr) + Fm(QStringLiteral("*(1-0.73*Exp(-0.4*")) + F2(a) + QStringLiteral("*") +
         F2(voch) + QStringLiteral(")) = ") + F2(H) + QStringLiteral(" [3.8]"));
    // A distance beyond the ventilated zone counts as the full zone, so l2 does not pass 1. The
    // added 0.01 keeps the division defined when H is 0, as it is for a hardness of 0.
    const double l2 = Lg > H || H + 0.01 == 0.0 ? 1.0 : Lg / (H + 0.01);
    const double u = 1.0 + 1.16 * l2;
    const double k1 = 1.0 + 6.0 * (1.0 - kg) / std::exp(u + 1.5 * std::exp(-u));
    line(Fm(QStringLiteral("Коэффициент К1 = 1+6*(1-Kg)/Exp((1+1.16*l2)+1.5*Exp(-(1+1.16*l2))) = 1+6*(1-")) + F2(kg) +
         Fm(QStringLiteral(")/Exp((1+1.16*")) + F2(l2) + Fm(QStringLiteral(")+1.5*Exp(-(1+1.16*")) + F2(l2) +
         QStringLiteral("))) = ") + F2(k1) + QStringLiteral(" [3.7]"));
    // a ≥ 0.3 for any rock hardness of zero or more.
    const double k = 1.0 + ksx * std::exp((a > 0.0 ? 0.15 * fsr / a * k1 : 0.0) - 0.25 * sozMin * (1.0 + l1));
    line(Fm(QStringLiteral("Коэффициент утечек воздуха через выработанное пространство Кутв = "
                        "1+Ksx*Exp(0.15*fsr/a*K1-0.25*Sozmin*(1+l1)) = 1+")) +
         F2(ksx) + Fm(QStringLiteral("*Exp(0.15*")) + F2(fsr) + QStringLiteral("/") + F2(a) + QStringLiteral("*") +
         F2(k1) + Fm(QStringLiteral("-0.25*")) + F2(sozMin) + QStringLiteral("*(1+") + F2(l1) + QStringLiteral(")) = ") +
         F2(k) + QStringLiteral(" [3.4]"));
    // The guide's floor is 1.2. With Ksx 0.495, K1 1, fsr 5 (a = 0.75), sozMin 4 and l1 0.25 the
    // exponent is 1 - 1.25, giving 1 + 0.495 * 0.779 = 1.39, which stands; a thinner seam may fall
    // to the floor.
    double result = k;
    if (result < 1.2) {
        result = 1.2;
        line(QStringLiteral("Принимается Кутв = ") + F2(1.2));
    }
    line(QString());
    return result;
}

// Follows the same pattern as the 2002 calculation, but without K1, Kg and the advance rate, so
// its result does not depend on the load. It has no failing case of its own and returns at least
// 1.2.
double CalcGoafLeakage2010(double sozMin, double Ldren, double Loz, double fsr, double mb) {
    line(QString());
    line(QStringLiteral("Расчет Кут.в по Инструкции 2010г"));
    const double a = 0.3 + 0.09 * fsr;
    line(Fm(QStringLiteral("Коэффициент a = 0.3+0.09*fsr = 0.3+0.09*")) + F2(fsr) + QStringLiteral(" = ") + F2(a) +
         QStringLiteral(" [4.7]"));
    double L1 = Loz == 0.0 ? 1.0 : Ldren / Loz;
    line(QStringLiteral("L1 = LП.В/Loz = ") + F2(Ldren) + QStringLiteral("/") + F2(Loz) + QStringLiteral(" = ") +
         F2(L1) + (Loz == 0.0 ? kOzZeroDivisorRemark : QString()));
    // The cap comes after the ratio has been printed, so the report shows both the raw value and
    // the one used.
    if (L1 > 1.0) {
        L1 = 1.0;
        line(QStringLiteral("Принимаем L1 = 1"));
    }
    // Linear in L1 where the 2002 formula uses an exponential: for L1 0.25 and mb 2 it gives 0.25
    // * (0.742 + 1.176) = 0.48, close to the 0.495 of the older one.
    const double ksx = 0.125 * mb * (2.968 * L1 + 1.176);
    line(QStringLiteral("Коэффициент Ксх = 0,125*mb*(2,968*L1+1,176) = 0,125*") + F2(mb) + QStringLiteral("*(2,968*") +
         F2(L1) + QStringLiteral("+1,176)) = ") + F2(ksx) + QStringLiteral(" [4.8]"));
    const double k = 1.0 + ksx * std::exp((a > 0.0 ? 0.15 * fsr / a : 0.0) - 0.25 * sozMin * (1.0 + L1));
    line(Fm(QStringLiteral("Коэффициент утечек воздуха через выработанное пространство Кутв = "
                        "1+Ksx*Exp(0.15*fsr/a-0.25*Sozmin*(1+L1)) = 1+")) +
         F2(ksx) + Fm(QStringLiteral("*Exp(0.15*")) + F2(fsr) + QStringLiteral("/") + F2(a) + Fm(QStringLiteral("-0.25*")) +
         F2(sozMin) + QStringLiteral("*(1+") + F2(L1) + QStringLiteral(")) = ") + F2(k) + QStringLiteral(" [4.5]"));
    double result = k;
    if (result < 1.2) {
        result = 1.2;
        line(QStringLiteral("Принимается Кутв = ") + F2(1.2) + QStringLiteral(" [стр. 46]"));
    }
    line(QString());
    return result;
}

// --- Load limit by the gas factor ------------------------------------------------

double CalcMaxFaceAir(int p1, QChar p2, double sozMin, double vmax, double kutv, double koz, double qozr,
                      double quch, double qozMax) {
    // The ratio of section to face release decides scheme 1В: if it exceeds the goaf leakage
    // coefficient, the air is taken with kutv, otherwise with koz. Scheme 1М takes kutv and first
    // positions other than 0 take koz. With no face release the ratio is set to 1.
    const double x = qozr == 0.0 ? 1.0 : quch / qozr;
    auto byKoz = [&] {
        // Speed in m/s times section in m2 times 60 gives m3/min: for vmax 4, sozMin 3 and koz
        // 1.25 that is 900 m3/min, or 15 m3/s.
        const double q = 60.0 * vmax * sozMin * koz;
        line(QStringLiteral("Максимально возможное количество воздуха в очистном забое Qрmax = 60*Vsmax*Sozmin*Koz = 60*") +
             F2(vmax) + QStringLiteral("*") + F2(sozMin) + QStringLiteral("*") + F2(koz) + QStringLiteral(" = ") +
             F2(q) + QStringLiteral(" м3/мин = ") + F2(q / 60.0) + QStringLiteral(" м3/с"));
        return q;
    };
    auto byKutv = [&] {
        const double q = 60.0 * vmax * sozMin * kutv;
        line(QStringLiteral("Максимально возможное количество воздуха в очистном забое Qрmax = 60*Vsmax*Sozmin*Kutv = 60*") +
             F2(vmax) + QStringLiteral("*") + F2(sozMin) + QStringLiteral("*") + F2(kutv) + QStringLiteral(" = ") +
             F2(q) + QStringLiteral(" м3/мин = ") + F2(q / 60.0) + QStringLiteral(" м3/с"));
        return q;
    };
    if (p1 != 0)
        return byKoz();
    if (p2 == kM || (p2 == kV && x > kutv))
        return byKutv();
    if (p2 == kV)
        return byKoz();
    // Reached for first position 0 with a letter other than М or В; the ceiling handed in by the
    // caller is returned and nothing is printed.
    return qozMax;
}

double CalcDesignRelative(int method, int p1, QChar p2, double kutv, double qozr, double quch) {
    const double x = qozr == 0.0 ? 1.0 : quch / qozr;
    // This must stay the same condition as the kutv case of CalcMaxFaceAir: the air with goaf
    // leakage belongs to the release of the whole section, the air with koz to the release of the
    // face. Changing one alone would mix the two in the load formula.
    if (p1 == 0 && (p2 == kM || (p2 == kV && x > kutv))) {
        line(QStringLiteral("Расчетная относительная газообильность очистной выработки qр = qуч = ") + F2(quch) +
             QStringLiteral(" м3/т [Табл.6.1]") + suffix1989(method));
        return quch;
    }
    line(QStringLiteral("Расчетная относительная газообильность очистной выработки qр = qоч = ") + F2(qozr) +
         QStringLiteral(" м3/т [Табл.6.1]") + suffix1989(method));
    return qozr;
}

double CalcDesignRelease(int p1, QChar p2, double kutv, double iuch, double ioz) {
    // The same choice as in CalcDesignRelative, made on absolute releases. The ratio falls back to
    // 0 rather than 1 when the face release is 0. First position 0 with a letter other than М or В
    // keeps ir at 0, which CalcLoadByGasFactor reads as no limit by gas.
    const double y = ioz == 0.0 ? 0.0 : iuch / ioz;
    double ir = 0.0;
    if (p1 == 0 && (p2 == kM || (p2 == kV && y > kutv)))
        ir = iuch;
    else if (p1 != 0 || p2 == kV)
        ir = ioz;
    line(QStringLiteral("Iр = ") + F2(ir) + QStringLiteral(" [Табл.6.4]"));
    return ir;
}

namespace {

double agfBySpecificRelease(const TOzCoalface& face, const TOzGasFactorInput& in, double Qr, double qr) {
    // Without a release gas sets no limit. Ar5 is five times the technical load, so the caller's
    // test against the technical load does not take it for a restriction.
    if (qr == 0.0)
        return in.Ar5;
    if (pos6(face) != 0 && in.method == 4) {
        double agf = 0.0;
        if (in.Ipl == 0.0) {
            agf = in.Ar5;
        } else if (Qr <= 0.0 || in.Kutv <= 0.0) {
            return -1.0; // no value: no limit by the gas factor
        } else {
            // The load is scaled from the trial one by how far the available air, with leakage
            // taken out, exceeds the 194 base. For Qr 1940, Kutv 1.25 and Ipl 8 this is 8^1.16 / 8
            // = 1.39 times in.Ar.
            agf = UtilsPower(Qr / (194.0 * in.Kutv), 1.16) * in.Ar / in.Ipl;
        }
        line(QStringLiteral("Максимальная нагрузка по газовому фактору Agf = ") + F2(agf) +
             QStringLiteral("  [3.16] Временного руководства 2002 года"));
        return agf;
    }
    const TIDz& d = face.ID;
    // qr * Ar / 1440 turns m3/t and t/day into m3/min. For qr 10, Ar 1440, C - Co = 1 and Qr 1940
    // the two powers are 10^-1.67 and 10^1.93, together 1.82, so the limit is about 2620 t/day.
    // The trial load takes part in the formula, so the limit moves when the load does.
    const double agf = UtilsPower(qr * in.Ar / 1440.0, -1.67) * UtilsPower((d.C - d.Co) * Qr / 194.0, 1.93) * in.Ar;
    line(Fm(QStringLiteral("Максимальная нагрузка по газовому фактору Agf = ((qр*Aр/1440)^-1.67)*((Qр*(C-Co)/194)^1.93)*Aр = ((")) +
         F2(qr) + QStringLiteral("*") + F(in.Ar, 0) + Fm(QStringLiteral("/1440)^-1.67)*((")) + F2(Qr) + QStringLiteral("*(") +
         F2(d.C) + QStringLiteral("-") + F2(d.Co) + Fm(QStringLiteral(")/194)^1.93)*")) + F2(in.Ar) + QStringLiteral(" = ") +
         F2(agf) + QStringLiteral(" т/сут [6.2]") + suffix1989(in.method));
    return agf;
}

// Formulas 6.11 and 6.12 of the shield (kgp false) and КГП systems.
double agfPanel(const TOzCoalface& face, double K11, double Km, double Xo, double X, double Ar, bool kgp) {
    // The limit is the coal of one cycle times the cycles per day, so without cycles there is no
    // value and -1 is returned. The two systems share the divisor D and differ in the factor k,
    // where the КГП formula also takes ShieldQ2.
    const TIDz& d = face.ID;
    const double ncsh = d.Cycles;
    if (ncsh == 0.0) {
        line(QStringLiteral("Ошибка в данных по щитам"));
        return -1.0;
    }
    const double v = (1.0 - d.Kdpl) * X - Xo;
    // For the shield a v of 0 or less makes D zero, while КГП squares v whatever its sign. D is
    // also 0 when K11 or Km is 0, as CalcFaceAndSection leaves them under method 5.
    const double D = (kgp || v > 0.0) ? v * v * Km * K11 * face.Alfa3 : 0.0;
    const QString head = kgp ? QStringLiteral("Уголь,отбиваемый за цикл Azc = ")
                             : QStringLiteral("Количество угля, отбиваемое за цикл Azc = ");
    double azc = 0.0;
    if (D != 0.0) {
        const double hv = face.Huch * face.VozAux;
        // No root of a negative product: no limit by the gas factor.
        if (hv < 0.0)
            return -1.0;
        const double k = kgp ? 1.26 * face.ShieldQ2 * face.ShieldQ1 : 17.8 * face.ShieldQ1;
        azc = k * (d.C - d.Co) * std::sqrt(hv) / D;
        line(head +
             (kgp ? Fm(QStringLiteral("(1.26*Kalfa*Ktd*(C-Co)*Sqrt(Hvu*Voz))/(Kmd*K11*Alfa3*Sqr(X*(1-Kdpl)-Xo)) = (1.26*")) +
                        F2(face.ShieldQ2) + QStringLiteral("*")
                  : Fm(QStringLiteral("(17.8*Ktd*(C-Co)*Sqrt(Hvu*Voz))/(Kmd*K11*Alfa3*Sqr(X*(1-Kdpl)-Xo)) = (17.8*"))) +
             F2(face.ShieldQ1) + QStringLiteral("*(") + F2(d.C) + QStringLiteral("-") + F2(d.Co) +
             QStringLiteral(")*Sqrt(") + F2(face.Huch) + QStringLiteral("*") + F2(face.VozAux) + QStringLiteral("))/(") +
             F2(Km) + QStringLiteral("*") + F2(K11) + QStringLiteral("*") + F2(face.Alfa3) + QStringLiteral("*Sqr(") +
             F2(X) + QStringLiteral("*(1-") + F2(d.Kdpl) + QStringLiteral(")-") + F2(Xo) + QStringLiteral(")) = ") +
             F2(azc) + QStringLiteral(" [6.12]"));
    } else {
        // With no divisor the coal of a cycle is the trial load split over the cycles, so the
        // limit comes back as Ar itself and restricts nothing.
        azc = Ar / ncsh;
        line(head + QStringLiteral("Ar/ncsh = ") + F2(Ar) + QStringLiteral("/") + F2(ncsh) + QStringLiteral(" = ") +
             F2(azc) + QStringLiteral(" [6.12]"));
    }
    const double agf = azc * ncsh;
    line((kgp ? QStringLiteral("Максимальная агрузка на забой по газовому фактору Agf = Azc*ncsh = ")
              : QStringLiteral("Максимальная нагрузка на забой по газовому фактору Agf = Azc*ncsh = ")) +
         F2(azc) + QStringLiteral("*") + F2(ncsh) + QStringLiteral(" = ") + F2(agf) + QStringLiteral(" [6.11]"));
    return agf;
}

} // namespace

double CalcAgfShield(const TOzCoalface& face, double K11, double Km, double Xo, double X, double Ar) {
    return agfPanel(face, K11, Km, Xo, X, Ar, false);
}

double CalcAgfKgp(const TOzCoalface& face, double K11, double Km, double Xo, double X, double Ar) {
    return agfPanel(face, K11, Km, Xo, X, Ar, true);
}

double CalcLoadByGasFactor(const TOzCoalface& face, const TOzGasFactorInput& in, double& Qr) {
    // Returns the load allowed by gas, or a negative value when an input is lacking; the technical
    // load or Ar5 means that gas does not limit. With GasBasis 0 the limit comes from the relative
    // release per tonne, otherwise from the absolute release scaled from an analogue face. Qr is
    // both input and output: the shield and КГП systems and the early returns leave the caller's
    // value in place, and CalcFaceAndSection goes on to use it for the methane air.
    const TIDz& d = face.ID;
    const TOzRes& r = face.Res;
    const int p1 = pos1(face);
    const QChar p2 = pos2(face);
    if (config().GasBasis == 0) {
        if (d.System <= 2) {
            Qr = CalcMaxFaceAir(p1, p2, r.SozMin, d.Vmax, in.Kutv, in.Koz, in.qozr, in.quchCalc, in.QozMax);
            double qr = CalcDesignRelative(in.method, p1, p2, in.Kutv, in.qozr, in.quchCalc);
            // A given maximum can lower the air but not raise it; 0 means that none was given.
            if (d.QmaxGiven != 0.0 && d.QmaxGiven < Qr) {
                Qr = d.QmaxGiven;
                line(QStringLiteral("Принимаем максимально возможное количество воздуха в очистном забое Qр = Qmax = ") +
                     F2(Qr) + QStringLiteral(" м3/мин (задано в исходных данных)"));
            }
            // CalcDesignRelative may have returned the section's figure, so the missing face
            // release is enforced here; qr at 0 makes agfBySpecificRelease answer with Ar5.
            if (in.qozr == 0.0)
                qr = 0.0;
            return agfBySpecificRelease(face, in, Qr, qr);
        }
        if (d.System == 3 || d.System == 4) {
            const double agf = d.System == 3 ? CalcAgfShield(face, in.K11, in.Km, in.Xo, in.X, in.Ar)
                                             : CalcAgfKgp(face, in.K11, in.Km, in.Xo, in.X, in.Ar);
            if (agf < 0.0)
                show(d.Cycles == 0 ? QStringLiteral("Ошибка в данных по щитам: ") +
                                         OzFieldNeededText(QStringLiteral("ncsh"))
                                   : QStringLiteral("Ошибка в данных по щитам"));
            return agf;
        }
        // Systems above 4 with GasBasis 0 have no gas formula here, so the technical load is
        // returned as the limit.
        line(QStringLiteral("Нагрузка на забой по газовому фактору принимается равной заданной по техническим факторам"));
        line(QStringLiteral("Максимальная нагрузка на забой по горнотехническому фактору = ") + F2(in.ArTech) +
             QStringLiteral(" т/сут"));
        return in.ArTech;
    }
    // A face without release has no gas limit. Leaving here also avoids dividing by Ioz further
    // down.
    if (in.Ioz == 0.0)
        return in.ArTech;
    Qr = CalcMaxFaceAir(p1, p2, r.SozMin, d.Vmax, in.Kutv, in.Koz, in.qozr, in.quchCalc, in.QozMax);
    if (d.QmaxGiven != 0.0 && d.QmaxGiven < Qr)
        Qr = d.QmaxGiven;
    line(QStringLiteral("Максимально возможное количество воздуха в очистном забое Qр = ") + F2(Qr));
    const double ir = CalcDesignRelease(p1, p2, in.Kutv, in.Iuch, in.Ioz);
    if (ir == 0.0)
        return in.ArTech;
    // The analogue's face length divides the length ratio below. It is asked for even when the
    // 2002 formula, which does without it, would follow.
    if (face.AnalogLoz == 0.0) {
        show(OzFieldNeededText(QStringLiteral("loza")));
        return -1.0;
    }
    if (pos6(face) != 0 && (in.method == 4 || in.method == 5)) {
        double agf = in.Ar5;
        if (in.Ipl != 0.0) {
            // Without air or leakage the power has no value: no limit.
            if (Qr <= 0.0 || in.Kutv <= 0.0)
                return -1.0;
            agf = std::pow(Qr / (194.0 * in.Kutv), 1.16) * in.Ar / in.Ipl;
        }
        line(QStringLiteral("Нагрузка по газовому фактору Agf = ") + F2(agf) +
             QStringLiteral(" [3.16] Временного руководства 2002 года"));
        return agf;
    }
    const double air = (d.C - d.Co) * Qr / 194.0;
    // The release was measured on a face of another length, and the power -0.67 corrects for that:
    // a face of 200 m against an analogue of 100 m has ratio 2 and a factor of 0.63.
    const double lengths = d.Loz / face.AnalogLoz;
    // Negative powers of 0 and broken powers of negative numbers have no usable value, so these
    // cases leave as -1 instead of carrying an infinity or NaN into the load loop.
    if (ir <= 0.0 || air <= 0.0 || lengths <= 0.0)
        return -1.0;
    const double agf = std::pow(ir, -1.67) * std::pow(air, 1.93) * std::pow(lengths, -0.67) * in.Ar;
    line(QStringLiteral("Нагрузка по газовому фактору Agf = ") + F2(agf) + QStringLiteral(" [6.16]"));
    return agf;
}

// --- Air by factors ----------------------------------------------------------------

double CalcKnFace(int method, int winning, double ioz) {
    return OzKn(method, winning, QStringLiteral("Коэффициент неравномерности газовыделения забоя"), ioz);
}

double CalcKnSection(int method, int basin, int winning, double iuch) {
    // Basin 9 has fixed coefficients that ignore both the method and the release; 2.6 goes with
    // winning 3 and 2.3 with the rest.
    if (basin == 9) {
        const double kn = winning == 3 ? 2.6 : 2.3;
        line(QStringLiteral("Коэффициент неравномерности газовыделения участка Кн = ") + F2(kn) + QStringLiteral(" [7.22]"));
        return kn;
    }
    return OzKn(method, winning, QStringLiteral("Коэффициент неравномерности газовыделения участка"), iuch);
}

// Gives the index of local methane accumulations for the air Q already found by methane. Systems 3
// and 4, isolated removal and schemes other than 1М and В return 0, which here means that the
// check does not apply, not that accumulation was measured as nil.
double CalcKo(int system, int p1, QChar p2, double S, double kutv, double Q, double kvp, double ivp, int p6) {
    if (system == 3 || system == 4) {
        line(QStringLiteral("Проверку по местным скоплениям производим только для Столбовой (СТ), Сплошной (СП) и "
                            "Слоевой (СЛ) системам разработки."));
        line(QStringLiteral("  Коэф. местных скоплений Kmsk = 0"));
        return 0.0;
    }
    if (p6 != 0) {
        line(QStringLiteral("При изолированном отводе метана газоотсасывающими установками с эффективностью не "
                            "менее 70% проверку Ko проводить не следует. (стр.70, Руков.1989)"));
        return 0.0;
    }
    const double s = std::max(0.0, S);
    if (p1 == 0 && p2 == kM) {
        // g is the air lost through the goaf. For kutv 1.5 and Q 800 it is 400, and with ivp 1 and
        // S 4 the index is 1434 * 2 / 8000 = 0.36. Without a positive g the power 1.5 would give
        // no usable divisor.
        const double g = (kutv - 1.0) * Q;
        if (g > 0.0) {
            const double ko = 1434.0 * ivp * std::sqrt(s) / std::pow(g, 1.5);
            line(Fm(QStringLiteral("  Коэф. местных скоплений Ko = 1434*Ivp*Sqrt(S)/(Qvoz^1.5*(Kutv-1)^1.5) = 1434*")) +
                 F2(ivp) + QStringLiteral("*Sqrt(") + F2(S) + QStringLiteral(")/(") + F2(Q) + Fm(QStringLiteral("^1.5*(")) +
                 F2(kutv) + Fm(QStringLiteral("-1)^1.5) = ")) + F2(ko) + QStringLiteral(" [5.1]"));
            return ko;
        }
        line(QStringLiteral("  Коэф. местных скоплений Ko = 0"));
        return 0.0;
    }
    if (p2 == kV) {
        // Without leakage through the goaf there is no accumulation by [5.2].
        if (kutv <= 1.0) {
            line(QStringLiteral("  Коэф. местных скоплений Ko = 0"));
            return 0.0;
        }
        // The small addend keeps the divisor above 0 when Q is 0 although there is leakage.
        const double ko = 113.2 * ivp * kvp / ((kutv - 1.0) * Q + 0.0001);
        line(QStringLiteral("  Коэф. местных скоплений Ko = 113,2*Ivp*Kvp/(Qvoz*(Kutv-1)*Kvp) = 113,2*") + F2(ivp) +
             QStringLiteral("*") + F2(kvp) + QStringLiteral("/(") + F2(Q) + QStringLiteral("*(") + F2(kutv) +
             QStringLiteral("-1)*1) = ") + F2(ko) + QStringLiteral(" [5.2]"));
        return ko;
    }
    line(QStringLiteral("Проверка по местным скоплениям производится только для схемм 1М и В."));
    return 0.0;
}

double CalcQozAccum(int system, int p1, QChar p2, double S, double kutv, double kvp, double kmsk, double ivp, int p6) {
    (void)system;
    // This is CalcKo solved for the air: it finds the Q at which the index equals kmsk. It returns
    // 0 where no demand arises, and since the caller takes the largest of several demands, 0
    // leaves the others to decide.
    if (p6 != 0) {
        show(QStringLiteral("Для схем с отводом МВС необходимо проверить условия (7.72) и (7.73) (Руков.1989)"));
        return 0.0;
    }
    const double s = std::max(0.0, S);
    if (p1 == 0 && p2 == kM) {
        // Kут.в ≤ 1: no leakage, no accumulation; the power would have no value.
        const double g = kutv > 1.0 && kmsk != 0.0 ? 1434.0 * ivp * std::sqrt(s) / (kmsk * std::pow(kutv - 1.0, 1.5)) : 0.0;
        if (g == 0.0 && kutv > 1.0)
            return 0.0;
        // The power 2/3 undoes the 1.5 of formula 5.1. For ivp 1, S 4, kutv 1.5 and kmsk 0.99, g
        // is about 8194 and q about 406 m3/min; putting 406 into CalcKo gives 0.99 again.
        const double q = g > 0.0 ? std::pow(g, 2.0 / 3.0) : 0.0;
        line(QStringLiteral("Необходимое количествo воздуха по скоплениям метана Q = (1434*Iв.п*Sqrt(S)/(Kmsk*(Kут.в-1)^1,5))^(1/1,5) = (1434*") +
             F2(ivp) + QStringLiteral("*Sqrt(") + F2(S) + QStringLiteral(")/(") + F2(kmsk) + QStringLiteral("*(") +
             F2(kutv) + QStringLiteral("-1)^1,5))^(1/1,5) = ") + F2(q) + QStringLiteral(" м3/мин = ") + F2(q / 60.0) +
             QStringLiteral(" м3/с [5.1]"));
        return q;
    }
    if (p2 == kV) {
        // Formula 5.2 is linear in the air, so no root is needed: ivp 1, kvp 1, kutv 1.5 and kmsk
        // 0.99 give 113.2 / 0.495 = 229 m3/min. Without leakage the result is 0.
        const double q = kutv > 1.0 && kmsk != 0.0 ? 113.2 * ivp * kvp / ((kutv - 1.0) * kmsk) : 0.0;
        line(QStringLiteral("Необходимое количествo воздуха по скоплениям метана Q = 113,2*Iв.п*Kв.п/(Kmsk*(Kут.в-1)*Kут.л) = 113,2*") +
             F2(ivp) + QStringLiteral("*") + F2(kvp) + QStringLiteral("/(") + F2(kmsk) + QStringLiteral("*(") + F2(kutv) +
             QStringLiteral("-1)*1) = ") + F2(q) + QStringLiteral(" м3/мин = ") + F2(q / 60.0) + QStringLiteral(" м3/с [5.2]"));
        return q;
    }
    show(QStringLiteral("Проверка слоевых скоплений предусмотрена только для схем 1М, 1В, 2В и 3В. (стр. 70, Руков.1989)"));
    return 0.0;
}

// Chooses the formula by method and isolated removal: the 2002 guide, the 2010 instruction, or the
// general 7.21 for the rest. It returns the air by methane in m3/min, and -1 when the permissible
// concentration does not exceed that of the fresh air, because all three divide by the difference.
// As a side effect the last path fills Ko and QozAccum in face.Res.
double CalcQozByMethane(TOzCoalface& face, const TOzMethaneAirInput& in) {
    const TIDz& d = face.ID;
    TOzRes& r = face.Res;
    const double C = d.C, Co = d.Co, ioz = r.Ioz;
    if (C - Co <= 0.0) {
        show(OzAllowedConcentrationText(C, Co));
        return -1.0;
    }
    const bool iso = pos6(face) != 0;
    double Q = 0.0;
    bool noGoafLeakage = false;
    if (iso && in.method == 4) {
        line(QString());
        line(QStringLiteral("По Временному Руководству 2002г"));
        const double kv = CalcKv2002(ioz, in.Iin, in.Kutv);
        line(QStringLiteral("Коэффициент Кпш = ") + F(d.Kpsh, 4) +
             (tookDefault(face, "kpv") ? QStringLiteral(" принят по умолчанию")
                                       : QStringLiteral(" по исходным данным ")));
        // The 2002 formula takes the release to the power 0.86 and has no separate unevenness
        // factor Kn. A release of 0 or less leaves Q at 0 and is printed without the formula.
        if (ioz > 0.0) {
            Q = 194.0 * std::pow(ioz, 0.86) * kv / (C - Co);
            line(Fm(QStringLiteral("Расход воздуха: Qисх = 194*(Iozpl^0.86)*Kv/(C-Co) = 194*(")) + F2(ioz) +
                 Fm(QStringLiteral("^0.86)*")) + F2(kv) + QStringLiteral("/(") + F2(C) + QStringLiteral("-") + F2(Co) +
                 QStringLiteral(") = ") + F2(Q) + QStringLiteral(" м3/мин [3.2] (Инстр.2002)"));
        } else {
            line(QStringLiteral("Расход воздуха: Qисх = ") + F2(0.0) + QStringLiteral(" м3/мин [3.2] (Инстр.2002)"));
        }
    } else if (iso && in.method == 5) {
        line(QString());
        line(QStringLiteral("По Инструкции 2010г"));
        double kv = 0.0;
        const double den = in.Kutv * (ioz + in.Iin);
        // With ioz 3, Iin 0.5 and Kutv 1.4 this is 3.77 / 4.9 = 0.77, so the leakage cuts the face
        // air by about a quarter. A zero divisor leaves kv, and with it Q, at 0.
        if (den != 0.0)
            kv = (1.09 * ioz + in.Iin) / den;
        line(Fm(QStringLiteral("Коэффициент, учитывающий вынос метана утечками воздуха из призабойного в выработанное "
                            "пространство Кв = (1.09*Iоч+Iвх)/(Kут.в*(Iоч+Iвх)) = (1.09*")) +
             F2(ioz) + QStringLiteral("+") + F2(in.Iin) + QStringLiteral(")/(") + F2(in.Kutv) + QStringLiteral("*(") +
             F2(ioz) + QStringLiteral("+") + F2(in.Iin) + QStringLiteral(")) = ") + F2(kv) + QStringLiteral(" [4.4]") +
             (den == 0.0 ? kOzZeroDivisorRemark : QString()));
        Q = (100.0 * ioz * in.Kn / (C - Co)) * kv;
        line(QStringLiteral("Расход воздуха Qоч = (100*Iоч*Kн/(C-Co))*Kв = (100*") + F2(ioz) + QStringLiteral("*") +
             F2(in.Kn) + QStringLiteral("/(") + F2(C) + QStringLiteral("-") + F2(Co) + QStringLiteral("))*") + F2(kv) +
             QStringLiteral(" = ") + F2(Q) + QStringLiteral(" м3/мин [4.2]"));
    } else {
        // Air that takes up ioz within the allowed rise of concentration, in percent: a release of
        // 3 m3/min with Kn 1.5 and C - Co = 1 needs 450 m3/min.
        Q = 100.0 * ioz * in.Kn / (C - Co);
        line(QStringLiteral("Кол-во воздуха по выделению метана Qоч = (100*Ioz*Knoz)/(C-Co) = (100*") + F2(ioz) +
             QStringLiteral("*") + F2(in.Kn) + QStringLiteral(")/(") + F2(C) + QStringLiteral("-") + F2(Co) +
             QStringLiteral(") = ") + F2(Q) + QStringLiteral(" м3/мин = ") + F2(Q / 60.0) + QStringLiteral(" м3/с [7.21]"));
        // Scheme 1М without leakage through the goaf (full backfill): the
        // accumulation formulas divide by Kут.в − 1 and have no value, but the
        // air by methane above stands.
        noGoafLeakage =
            d.System < 3 && d.Kdvp <= 0.01 && pos1(face) == 0 && pos2(face) == kM && in.Kutv <= 1.0;
    }
    line(QStringLiteral("Необходимое количествo воздуха:"));
    line(QStringLiteral("- По выделению метана ") + F(Q, 1) +
         (in.method == 4   ? QStringLiteral(" м3/мин [3.2] (Руков.2002)")
          : in.method == 5 ? QStringLiteral(" м3/мин [4.2]")
                           : QStringLiteral(" м3/мин [7.21]")));
    // The accumulation formulas belong to the general method, so these cases stop here, and
    // QozAccum keeps the 0 that CalcQozMethane set beforehand.
    if (iso || in.method == 4 || in.method == 5)
        return Q;
    if (noGoafLeakage) {
        r.Ko = 0.0;
        line(QStringLiteral("Проверка по местным скоплениям метана не производится: Кут.в = ") +
             F2(in.Kutv) + QStringLiteral(", утечек воздуха через выработанное пространство нет"));
        return Q;
    }
    // Ko judges the air just found, while QozAccum is the air that would bring the index to 0.99.
    // The greater of Q and QozAccum is chosen later, in CalcFaceAndSection.
    r.Ko = CalcKo(d.System, pos1(face), pos2(face), d.Sfresh, in.Kutv, Q, in.Kvp, in.Ivp, pos6(face));
    r.QozAccum = CalcQozAccum(d.System, pos1(face), pos2(face), d.Sfresh, in.Kutv, in.Kvp, 0.99, in.Ivp, pos6(face));
    line(QStringLiteral("- По скоплениям метана ") + F(r.QozAccum, 1) + QStringLiteral(" м3/мин = ") +
         F(r.QozAccum / 60.0, 3) + QStringLiteral(" м3/с [5.1, 5.2]"));
    return Q;
}

// An empty string means that the air of a series face is kept; any other text is the reason to
// print why it is not. CalcQozMethane stores the series values when this is empty, so the cases
// here must follow its branches, including the limit of 3.5 m, which counts as not kept.
QString OzSeriesAirNotKeptCause(int method, const TOzCoalface& face, double mb) {
    const TIDz& d = face.ID;
    if (method == 5)
        return QStringLiteral("по Инструкции 2010 г");
    if (method == 4 && pos6(face) != 0)
        return QStringLiteral("по Временному руководству 2002 г при изолированном отводе метана");
    if ((d.System == 3 || d.System == 4) && mb >= 3.5)
        return QStringLiteral("для системы разработки \"%1\" при вынимаемой мощности 3,5 м и более")
            .arg(SystemNames.value(d.System));
    if (d.System > 4)
        return QStringLiteral("для системы разработки \"%1\"").arg(SystemNames.value(d.System));
    return QString();
}

QString OzSeriesAirLeftOutText(const QString& cause) {
    return QStringLiteral("Расход воздуха и подсвежение последовательно проветриваемых забоев не "
                          "рассчитываются: их расход воздуха по выделению метана ") +
           cause + QStringLiteral(" не определяется");
}

bool CalcQozMethane(TOzCoalface& face, const TOzMethaneAirInput& in) {
    // The return value is true on each path; a failure shows as a negative QozCH4, which the
    // caller tests separately. Both air results are cleared first, because not all branches write
    // them and a new pass of the load loop must not see old figures.
    TIDz& d = face.ID;
    TOzRes& r = face.Res;
    r.QozCH4 = 0.0;
    r.QozAccum = 0.0;
    const double mb = in.mb;
    const double C = d.C, Co = d.Co;
    // КГП below 3.5 m is aired by the general formula as the shield is.
    if (d.System <= 2 || ((d.System == 3 || d.System == 4) && mb < 3.5)) {
        const double Q = CalcQozByMethane(face, in);
        r.QozCH4 = Q;
        if (in.method != 5) {
            // Too little air is only reported here. The efficiency printed is the share of release
            // to be removed: for Q 1000 and Qr 800 it is 1 - 0.8 = 0.2.
            if (Q > in.Qr) {
                line(QStringLiteral("****Требуемое количество воздуха ") + F2(Q) + QStringLiteral(" превышает допустимое ") +
                     F2(in.Qr));
                line(QStringLiteral("***Требуется проведение мероприятий по снижению газообильности"));
                line(QStringLiteral("***Требуемая эффективность дегазации = ") + F2(Q != 0.0 ? 1.0 - in.Qr / Q : 0.0));
            }
            // Numbers 1 to 3 index the series arrays directly, so element 0 stays unused and other
            // numbers mark a face outside a series.
            const int i = d.SeriesNo;
            if (i >= 1 && i <= 3 && OzSeriesAirNotKeptCause(in.method, face, mb).isEmpty()) {
                face.SeriesQ[size_t(i)] = Q;
                face.SeriesHeld[size_t(i)] = TOzSeriesHeld::ReleaseAndAir;
                // From here on Ioz is the ownSeriesI of the gas release step, no longer the
                // release that Q was calculated from, so whatever needs the latter has to run
                // earlier.
                r.Ioz = in.ownSeriesI;
                PutBackSeriesC(face);
            }
        }
        return true;
    }
    if ((d.System == 3 || d.System == 4) && mb >= 3.5) {
        // Without a permissible concentration above the fresh air's the formula has no value.
        if (face.ShieldQ1 != 0.0 && C - Co > 0.0)
            r.QozCH4 = 100.0 * r.Ioz * in.kum / ((C - Co) * face.ShieldQ1) + d.Qleak;
        else if (face.ShieldQ1 != 0.0)
            show(OzAllowedConcentrationText(C, Co));
        line(QStringLiteral("  - По выделению метана ") + F2(r.QozCH4) + QStringLiteral(" [7.26]"));
        // The product goes under a root, so a negative one counts as 0. The air Qleak is added to
        // both this figure and the one by methane, which makes them comparable in the test below.
        const double hv = std::max(0.0, face.Huch * face.VozAux);
        r.QozShield = std::sqrt(hv) * face.ShieldQ2 + d.Qleak;
        if (r.QozCH4 > r.QozShield)
            line(QStringLiteral("Не выполняется условие [7.28] для щитов или [7.29] для КГП Q оч=") + F2(r.QozCH4) +
                 QStringLiteral(" q оч к=") + F2(r.QozShield) + QStringLiteral(" Q ут=") + F2(d.Qleak));
        return true;
    }
    if (d.System >= 6 && d.System <= 8) {
        const double v = mb >= 4.0 ? 0.8 : 1.0;
        // Leaves QozCH4 at 0 instead of a negative value, so the caller does not stop but lets the
        // other demands decide.
        if (C - Co <= 0.0) {
            show(OzAllowedConcentrationText(C, Co));
            return true;
        }
        r.QozCH4 = 100.0 * r.Ioz * 12.0 * 0.25 * face.Alfa3 / (v * (C - Co));
        if (d.System == 6)
            line(QStringLiteral("  - По выделению метана:") + G(r.QozCH4, 2) + QStringLiteral(" [1.8] (Методики для ПШО)"));
        else if (d.System == 7)
            line(QStringLiteral("  - По выделению метана:") + G(r.QozCH4, 2) + QStringLiteral(" [1.10] (Методики для ПШО)"));
        else
            line(QStringLiteral("  - По выделению метана: ") + F2(r.QozCH4) + QStringLiteral(" [ 1.8, 1.10 Методики для ПШО ]"));
    }
    return true;
}

double CalcQozBlast(int method, int system, bool lowerLayerDip, double vozAux, double explosive, double tVent) {
    // Method 5 has no demand by blasting. The zero has to come before the test of the ventilation
    // time, which would otherwise be asked for without need.
    if (method == 5)
        return 0.0;
    if (tVent == 0.0) {
        // Both formulas divide by the ventilation time.
        const QString text = OzFieldNeededText(QStringLiteral("edtTprov"));
        line(text);
        show(text);
        return -1.0;
    }
    if (system != 3 && !lowerLayerDip) {
        // Used for all systems but 3 unless the lower layer is worked down the dip. For explosive
        // 25, volume 400 and 30 minutes it is 34 * 100 / 30 = 113 m3/min.
        const double q = 34.0 * std::sqrt(std::max(0.0, explosive * vozAux)) / tVent;
        line(QStringLiteral("- По газам,образующимся при взрывных работах Qvoz = 34*Sqrt(b*Voz)/t = 34*Sqrt(") +
             F2(explosive) + QStringLiteral("*") + F2(vozAux) + QStringLiteral(")/") + F2(tVent) + QStringLiteral(" = ") +
             F2(q) + QStringLiteral(" [7.30]"));
        return q;
    }
    // The report writes these roots as exponentials of logarithms, which comes to the same for
    // positive values; 0 or less counts as 0, since it has no logarithm. Explosive 27, volume 1000
    // and 30 minutes give 27.5 / 30 * 3 * 100 = 275 m3/min.
    const double q = 27.5 / tVent * (explosive > 0.0 ? std::cbrt(explosive) : 0.0) *
                     (vozAux > 0.0 ? std::pow(vozAux, 2.0 / 3.0) : 0.0);
    line(Fm(QStringLiteral("- По газам,образующимся при взрывных работах Qvoz = 27.5/t*Exp(1/3*Ln(b))*Exp(2/3*Ln(Voz)) = 27.5/")) +
         F2(tVent) + QStringLiteral("*Exp(1/3*Ln(") + F2(explosive) + QStringLiteral("))*Exp(2/3*Ln(") + F2(vozAux) +
         QStringLiteral(")) = ") + F2(q) + QStringLiteral(" [7.32]"));
    return q;
}

double CalcQozPeople(int method, double people) {
    const double q = 6.0 * people;
    line(QStringLiteral("- По числу людей,одновременно работающих в оч.выработке Qvoz = 6*nl = 6*") + F2(people) +
         QStringLiteral(" = ") + F2(q) + (method == 5 ? QStringLiteral(" м3/мин") : QStringLiteral(" м3/мин [7.36]")));
    return q;
}

double CalcQozDust(int method, const QString& dustFlag, double koz, double vopt, double sozMin) {
    // The flag is text and has to be exactly "1"; an empty or other value switches the dust demand
    // off.
    if (method == 5 || dustFlag != QStringLiteral("1"))
        return 0.0;
    const double q = 60.0 * sozMin * vopt * koz;
    line(QStringLiteral("- По оптимальной скорости воздуха в оч.выработке(по пыли) Qvoz4 = 60*Sozmin*Vsopt*Koz = 60*") +
         F2(sozMin) + QStringLiteral("*") + F2(vopt) + QStringLiteral("*") + F2(koz) + QStringLiteral(" = ") + F2(q) +
         QStringLiteral(" [7.38]"));
    return q;
}

double CalcQozVmin(int method, double koz, double vmin, double sozMax, double sozMin) {
    // The 2010 instruction applies the minimum speed to the largest face section, the other
    // methods to the smallest, so the same face can get a higher demand under method 5.
    if (method == 5) {
        const double q = 60.0 * sozMax * vmin * koz;
        line(QStringLiteral("- По минимально допустимой скорости воздуха в оч.выработке Qvoz = 60*Sоч.max*Vmin*Kо.з = 60*") +
             F2(sozMax) + QStringLiteral("*") + F2(vmin) + QStringLiteral("*") + F2(koz) + QStringLiteral(" = ") + F2(q) +
             QStringLiteral(" м3/мин [4.10]"));
        return q;
    }
    const double q = 60.0 * sozMin * vmin * koz;
    line(QStringLiteral("- По минимально допустимой скорости воздуха в оч.выработке Qvoz = 60*Sоч.min*Vmin*Kо.з = 60*") +
         F2(sozMin) + QStringLiteral("*") + F2(vmin) + QStringLiteral("*") + F2(koz) + QStringLiteral(" = ") + F2(q) +
         QStringLiteral(" м3/мин [7.39]"));
    return q;
}

double CalcQob(double co, double c, double kn, double iob) {
    // Returns 0 and not -1 here: this air is reported on its own and does not enter the choice of
    // the largest demand.
    if (c - co <= 0.0) {
        show(OzAllowedConcentrationText(c, co));
        return 0.0;
    }
    const double q = 100.0 * iob * kn / (c - co);
    line(QStringLiteral("Расход обособленно проветриваемой конвейерной выработки Qоб = 100*Iоб*Kн/(C-Co) = 100*") + F2(iob) +
         QStringLiteral("*") + F2(kn) + QStringLiteral("/(") + F2(c) + QStringLiteral("-") + F2(co) + QStringLiteral(") = ") +
         F2(q) + QStringLiteral(" м3/мин = ") + F2(q / 60.0) + QStringLiteral(" м3/с [4.14]"));
    return q;
}

double CalcQvx(int method, int p6, double kpsh, double kutv, double qozCH4, double qoz) {
    // With isolated removal the intake covers the face air by methane plus its goaf leakage: 500
    // m3/min with kutv 1.3 and kpsh 0.1 gives 700. In the other cases the accepted face air passes
    // through unchanged.
    if (p6 != 0 && (method == 4 || method == 5)) {
        line(QStringLiteral("Коэффициент, учитывающий утечки воздуха через выработанное пространство Kп.ш = ") + F2(kpsh) +
             (method == 4 ? QStringLiteral(" [Табл.7.10 - Руков]") : QStringLiteral(" [Табл.4.1 - Инстр.2010]")));
        const double q = qozCH4 * (kutv + kpsh);
        line(QStringLiteral("Расход воздуха Qвх = Qоч*(Kут.в+Kп.ш) = ") + F2(qozCH4) + QStringLiteral("*(") + F2(kutv) +
             QStringLiteral("+") + F2(kpsh) + QStringLiteral(") = ") + F2(q) + QStringLiteral(" м3/мин = ") + F2(q / 60.0) +
             (method == 4 ? QStringLiteral(" м3/с [3.1 и 3.2]") : QStringLiteral(" м3/с [4.1]")));
        return q;
    }
    line(QStringLiteral("Qвх = Qоч = ") + F2(qoz) + QStringLiteral(" м3/мин = ") + F2(qoz / 60.0) + QStringLiteral(" м3/с"));
    return qoz;
}

// --- The load loop -----------------------------------------------------------------

bool CheckFaceInput(const TOzCoalface& face, int method, double mb) {
    // Checks the divisors and factors that the load loop relies on before the first pass, so the
    // formulas further down can divide without testing each again. Nothing is changed in the face;
    // the answer is false once a single gap was found.
    const TIDz& d = face.ID;
    // Everything the loop lacks, each field by its caption and page, in one
    // message: a user fills them all in one go.
    QStringList gaps;
    const auto need = [&gaps](bool lacks, const char* name) {
        if (lacks)
            gaps << OzFieldNeededText(QLatin1String(name));
    };
    need(d.Loz == 0.0, "row:Loz");
    if (mb == 0.0)
        gaps << OzFieldNotGivenText(QStringLiteral("seam:Mb1"), QStringLiteral("Свита"));
    // The value is a percentage that CalcFaceAndSection divides by 100. Zero is refused as well,
    // since the advance rate divides by it.
    if (d.Kextr <= 0.0 || d.Kextr > 100.0)
        gaps << OzFieldPlaceText(QStringLiteral("row:Kextr"), QStringLiteral("Забой")) +
                    QStringLiteral(" = ") + F2(d.Kextr) +
                    QStringLiteral(
                        ": коэффициент извлечения угля в забое должен быть от 0 до 100 %");
    if (d.Gama <= 0.0)
        gaps << OzFieldNotGivenText(QStringLiteral("seam:Gama"), QStringLiteral("Свита"));
    if (method == 5) {
        if (OzOnlySeam(face.Suite, d.SeamNo) < 0)
            gaps << OzFieldPlaceText(QStringLiteral("row:SeamNo"), QStringLiteral("Забой")) +
                        QStringLiteral(": не найден пласт ") + QString::number(d.SeamNo);
    }
    // The wall release of the fresh-air working, which the instruction of
    // 2010 and the guide of 2002 with the isolated removal (by the gas
    // content) add to the face's, grows with its section and its speed.
    if (method == 5 || (method == 4 && pos6(face) != 0 && config().GasBasis == 0)) {
        need(d.Sdev <= 0.0, "row:Sdev");
        need(d.Vdev <= 0.0, "row:Vdev");
    }
    // The transport times of the broken coal divide by the conveyor speeds.
    need(d.Vconv <= 0.0, "row:Vconv");
    need(d.VconvGate <= 0.0, "row:VconvGate");
    need(method == 5 && pos6(face) != 0 && config().GasBasis == 0 && d.Vptk <= 0.0, "row:Vptk");
    if (const QString missing = OzShieldPageMissing(face); !missing.isEmpty())
        gaps << QStringLiteral("Система разработки ") + SystemShortNames.value(d.System) +
                    QStringLiteral(": не задано ") + missing;
    if (gaps.isEmpty())
        return true;
    show(gaps.join(QLatin1Char('\n')));
    return false;
}

// Names the first field that the shield-type systems still lack, or returns an empty string when
// nothing is lacking or the system has no such page. The tests are written as "not greater than 0"
// so that a NaN counts as missing too.
QString OzShieldPageMissing(const TOzCoalface& face) {
    const TIDz& d = face.ID;
    auto field = [](const char* caption, const char* page) {
        return QStringLiteral("\"") + QString::fromUtf8(caption) + QStringLiteral("\" (страница \"") +
               QString::fromUtf8(page) + QStringLiteral("\")");
    };
    const QString cycles = field("Число циклов взрывания в сутки", "ЩО, ПШО");
    const QString chamber = field("Ширина камеры (столба), м", "ЩО, ПШО");
    const QString rate = field("Производительность погрузки, т/мин.", "ЩО, ПШО");
    const QString time = field("Продолжительность погрузки, мин.", "ЩО, ПШО");
    const QString coal = field("Кол-во угля, отбиваемое за цикл, т", "ЩО, ПШО");
    const QString exposed = field("Площадь обнаж.пласта по 2-му слою,м2", "Дополнительные");
    switch (d.System) {
    case 3:
    // Systems 3 and 4 need these fields when the load is limited by relative release, because
    // agfPanel is then used; the other basis takes a formula without cycles.
    case 4:
        if (config().GasBasis != 0)
            return QString();
        // The load by the gas factor is the coal of a cycle times the cycles;
        // the КГП face's methane comes off the area it exposes.
        if (!(d.Cycles > 0.0))
            return cycles;
        return d.System == 4 && !(d.Sobn > 0.0) ? exposed : QString();
    case 6:
    case 7:
    case 8:
        if (!(d.Bkam > 0.0))
            return chamber;
        // System 6 needs the loading time, system 7 the loading rate and system 8 both, which the
        // two negated tests express.
        if (d.System != 6 && !(d.Jpogr > 0.0))
            return rate;
        if (d.System != 7 && !(d.Tpogr > 0.0))
            return time;
        // The face's methane is that of the coal of a cycle: none broken is
        // no face.
        if (!(d.Dcykl > 0.0))
            return coal;
        return QString();
    default:
        return QString();
    }
}

double CalcFaceAdvance(int method, double kextr, double gama, double loz, double mb, double ar) {
    // kextr is a fraction here, not the percentage of the input. For 1000 t/day, a 200 m face, mb
    // 2, gama 1.25 and kextr 1 the divisor is 500 and the advance 2 m/day. A zero divisor gives 0
    // instead of an infinity.
    const double den = loz * mb * gama * kextr;
    const double v = den != 0.0 ? ar / den : 0.0;
    line(QStringLiteral("Скорость подвигания забоя Vоч = Aр/(Lоч*mв*gama*Kи) = ") + F(ar, 0) + QStringLiteral("/(") +
         F(loz, 0) + QStringLiteral("*") + F2(mb) + QStringLiteral("*") + F2(gama) + QStringLiteral("*") + F2(kextr) +
         QStringLiteral(") = ") + F2(v) +
         (method == 5 ? QStringLiteral(" м/сут [3.8]") : QStringLiteral(" м/сут [6.1] (Руководство)")));
    return v;
}

// Starts from the technical load and repeats the whole calculation until neither the gas limit nor
// the air ceiling asks for less. LoadLimitMode sets which of them may lower the load: 0 neither, 1
// the air ceiling, 2 and above both. On success face.Res holds the figures of the last pass; on
// false it holds whatever had been worked out so far. The results are cleared up front so that a
// failed run does not show figures of an earlier one.
bool CalcFaceAndSection(TOzCoalface& face, int method, bool lowerLayerDip, double Xo, double X, double ArTech,
                        double Kvp, double Koz, double mb) {
    TIDz& d = face.ID;
    TOzRes& r = face.Res;
    r.Ar = r.ArGas = r.Voz = r.Kutv = r.KnFace = r.KnSection = 0.0;
    r.QozCH4 = r.QozAccum = r.QozBlast = r.QozPeople = r.QozDust = r.QozVmin = 0.0;
    r.QozMax = r.Qob = r.Qoz = r.Qvx = 0.0;
    r.Ioz = r.Iuch = r.Ivp = r.Ipl = r.Ipov = 0.0;

    double Km = 0.0, K11 = 0.0;
    // Method 5 does without these coefficients and sets its air ceiling at the end of a pass, so
    // for it QozMax is still 0 when the first pass begins.
    if (method != 5) {
        Km = OzKm(X, mb);
        K11 = OzK1(d.Tost + d.Tpr);
        r.QozMax = OzQozMax(method, Koz, r.SozMin, d.Vmax);
    }
    if (!CheckFaceInput(face, method, mb))
        return false;

    // Declared outside the loop because CalcLoadByGasFactor does not set it on each path; where it
    // does not, the value from before stays in use.
    double Qr = r.QozMax;
    r.ArGas = 0.0;
    r.Ar = ArTech;
    const double Ar5 = 5.0 * ArTech;
    const int mode = config().LoadLimitMode;
    for (int pass = 1;; ++pass) {
        // Ends a search that does not settle. Lowering by 3 % a pass, the hundredth pass runs at
        // 0.97^99, about 5 % of the technical load.
        if (pass > 100) {
            show(QStringLiteral("Произошла внутренняя ошибка при вычислении кол-ва воздуха (P_Woz). Возможно это "
                                "произошло из-за того, что Коэф.дегазации выраб.простр. = 0"));
            return false;
        }
        line(QStringLiteral(" "));
        line(QStringLiteral("Расчет проводится для нагрузки Aр = ") + F(r.Ar, 0) + QStringLiteral(" т/сут"));
        r.Voz = CalcFaceAdvance(method, d.Kextr / 100.0, d.Gama, d.Loz, mb, r.Ar);
        // Has to follow the advance rate, since the 2002 formula uses it, and precede the gas
        // release, which takes the coefficient as an input.
        r.Kutv = CalcGoafLeakage(face, method, r.SozMin, r.Voz, mb);
        if (r.Kutv < 0.0)
            return false;
        face.UnminedThickness = d.SeamThickness - mb;
        TOzGasInput gin;
        gin.lowerLayerDip = lowerLayerDip;
        gin.method = method;
        gin.K11 = K11;
        gin.Km = Km;
        gin.Kutv = r.Kutv;
        gin.Kvp = Kvp;
        gin.Xo = Xo;
        gin.X = X;
        gin.Voch = r.Voz;
        gin.Ar = r.Ar;
        gin.mb = mb;
        TOzGasOutput gout;
        if (!CalcFaceGasRelease(face, gin, gout))
            return false;

        line(QString());
        line(QStringLiteral("=== Расчет параметров проветривания выемочного участка ==="));
        line(QStringLiteral("--- Определим максимальную нагрузку на очистной забой по газовому фактору ---"));
        TOzGasFactorInput fin;
        fin.method = method;
        fin.K11 = K11;
        fin.Km = Km;
        fin.QozMax = r.QozMax;
        fin.quchCalc = r.quchCalc;
        fin.qozr = r.qozr;
        fin.Iuch = r.Iuch;
        fin.Ipl = r.Ipl;
        fin.Ioz = r.Ioz;
        fin.Xo = Xo;
        fin.X = X;
        fin.Ar5 = Ar5;
        fin.ArTech = ArTech;
        fin.Ar = r.Ar;
        fin.Koz = Koz;
        fin.Kutv = r.Kutv;
        r.ArGas = CalcLoadByGasFactor(face, fin, Qr);
        // A limit that could not be worked out is no figure of the face: the
        // step has said which input it lacked.
        if (r.ArGas < 0.0)
            return false;
        const double agf = r.ArGas;
        // Both the limit and the load have to be compared: a limit at or above the technical load
        // restricts nothing, and once the trial load is no higher than the limit the pass goes on
        // to the air.
        if (agf > 0.0 && agf < ArTech && mode >= 2) {
            if (r.Ar > agf) {
                // The limit itself depends on the trial load, so the new load is tried afresh and
                // not simply accepted. Taking one off the rounded limit puts the load below it:
                // 1500.4 gives 1499. A limit of 1.4 would give 0, which is refused.
                const double next = std::nearbyint(agf) - 1.0; // a half goes to the even number
                if (next <= 0.0) {
                    show(QStringLiteral("Нагрузка на забой по газовому фактору меньше 1,5 т/сут: расчет невозможен"));
                    return false;
                }
                r.Ar = next;
                continue;
            }
        } else if (mode < 2) {
            line(QStringLiteral("Ограничение нагрузки на забой по газовому фактору [6.2] и [6.16] в расчете не учитываются."));
        }

        line(QString());
        line(QStringLiteral("--- Расчет расхода воздуха на выемочный участок по метановыделению в очистной забой ---"));
        // Taken before CalcQozMethane, which may replace r.Ioz for a face in a series.
        r.KnFace = CalcKnFace(method, d.Winning, r.Ioz);
        r.KnSection = CalcKnSection(method, config().Basin, d.Winning, r.Iuch);
        TOzMethaneAirInput min;
        min.method = method;
        min.Kn = r.KnFace;
        min.Kutv = r.Kutv;
        min.Qr = Qr;
        // Methane that the fresh air brings along: 1000 m3/min at 0.05 % carries 0.5 m3/min.
        min.Iin = Qr * d.Co / 100.0;
        min.Ivp = r.Ivp;
        min.ownSeriesI = gout.ownSeriesI;
        min.kum = gout.kum;
        min.Kvp = Kvp;
        min.mb = mb;
        const bool result = CalcQozMethane(face, min);
        // Nor is an air by methane that had no value (the permissible
        // concentration at or below the fresh air's, as the message said).
        if (r.QozCH4 < 0.0)
            return false;
        r.Qob = method == 5 ? CalcQob(d.Co, d.C, r.KnFace, d.Iob) : 0.0;
        r.QozBlast = CalcQozBlast(method, d.System, lowerLayerDip, face.VozAux, d.Explosive, d.tVent);
        // Without the air by blasting gases no air is accepted: the face is not calculated.
        if (r.QozBlast < 0.0)
            return false;
        r.QozPeople = CalcQozPeople(method, d.People);
        r.QozDust = CalcQozDust(method, d.DustFlag, Koz, d.Vopt, r.SozMin);
        r.QozVmin = CalcQozVmin(method, Koz, d.Vmin, r.SozMax, r.SozMin);
        // The largest demand covers all the others. Qob is left out because it airs a separate
        // working, and QozShield serves only for a check in the report.
        double qoz = r.QozCH4;
        for (double q : {r.QozAccum, r.QozBlast, r.QozPeople, r.QozDust, r.QozVmin})
            qoz = std::max(qoz, q);
        r.Qoz = qoz;
        line(QStringLiteral("Принимается наибольшее значение. Qоч = ") + F2(qoz) + QStringLiteral(" м3/мин = ") +
             F2(qoz / 60.0) + QStringLiteral(" м3/с"));
        if (method == 5)
            r.QozMax = OzQozMax(method, Koz, r.SozMin, d.Vmax);
        if (qoz > r.QozMax) {
            line(QString());
            line(QStringLiteral(" **  Полученное значение Qоч ") + F2(qoz) +
                 (method == 5 ? QStringLiteral(" м3/мин превышает Qочmax ") : QStringLiteral(" м3/мин превышает Qочmax [7.41] ")) +
                 F2(r.QozMax) + QStringLiteral(" м3/мин"));
            // For system 4, systems above 4 and system 3 from 3.5 m on, an excess over the ceiling
            // is reported and the result accepted. The tests for positive values keep the loop
            // from lowering the load when there is no ceiling to reach.
            if ((d.System <= 2 || (d.System == 3 && mb < 3.5)) && r.QozMax > 0.0 && qoz > 0.0) {
                if (mode >= 1) {
                    // Shrinks from the current load, not from the technical one, so the cuts add
                    // up: 1000, 970, 940.9. They also follow on from any reduction made by the gas
                    // limit.
                    r.Ar *= 0.97;
                    line(QStringLiteral("Необходимое кол-во воздуха больше максимального. Уменьшаем нагрузку на забой!"));
                    continue;
                }
                line(QStringLiteral("Не учитывается ограничение нагрузки на забой по максимальному расходу воздуха через забой"));
            }
        }
        // Reached once per successful run, after the load has settled, so the intake belongs to
        // the accepted load.
        r.Qvx = CalcQvx(method, pos6(face), d.Kpsh, r.Kutv, r.QozCH4, qoz);
        return result;
    }
}
