/*
 * Forecasts the methane given off by a face, its goaf and its section, and writes the formulas
 * with their numbers to the protocol on the way. CalcFaceGasRelease is the entry: it clears old
 * results, refuses a missing load or thickness, settles a2, and then goes either by an analog face
 * or by the seam's gas content. By content the order is seam, second layer, rock, goaf, face,
 * section, degassing, and later steps read what earlier ones left in face.Res and Pass. Releases
 * per tonne (q) and per minute (I) are tied by I = q*Ar/1440. The method and the mining system
 * choose the formulas, and a missing input is shown to the user where it is found.
 */
#include "VentOzGas.h"

#include "AUtils.h"
#include "VentOzCalcUtils.h"
#include "VentOzCalcHelpers.h"
#include "VentOzData.h"
#include "VentOzFields.h"

#include <algorithm>
#include <cmath>

using namespace ozcalc;

namespace {

// A quotient kept only for the reports: 0 when the divisor is 0.
double reportQuot(double num, double den) { return den == 0.0 ? 0.0 : num / den; }

// Shows the text and returns. It does not stop the calculation, so a caller that cannot go on has
// to return false itself.
void fail(const QString& text) { OzShowMessage(text); }

// The mined thickness is the seam's, typed on the suite's page.
QString minedThicknessGap() {
    return OzFieldNotGivenText(QStringLiteral("seam:Mb1"), QStringLiteral("Свита"));
}

// Read from the shared data at each call, so basin, H0 and the chosen basis are those in force
// when a step runs.
const TOzConfig& config() { return OzData().OzConfig; }

// The scheme code holds small numbers as character codes, so the comparison is with code 0 and not
// with the digit "0". Any other code in the sixth place switches the formulas to isolated removal.
bool isolatedRemoval(const TOzCoalface& f) { return f.SchemeCode[5].unicode() != 0; }
// The first place of the code. 0 takes the formulas that work on the seam's release as a whole;
// other values take those that add up exposed surfaces and broken coal separately.
int schemePos1(const TOzCoalface& f) { return f.SchemeCode[0].unicode(); }

// Per-layer entries hold layers 1..3; the driver refuses any other layer, and
// the bounds only keep a direct call inside the arrays.
size_t layerIndex(int layerNo) { return size_t(std::clamp(layerNo, 1, 3) - 1); }

// What one forecast pass keeps between its steps.
struct Pass {
    // Starts as the seam's release per tonne. Under isolated removal with method 4 or 5 it is
    // replaced by the release of the face with its walls, and for a shield or panel face it leaves
    // out the coal losses.
    double qplRock = 0.0; // qпл of the rock formula
    double qnsl = 0.0;    // second layer, relative
    double qep = 0.0;     // coal losses, relative
    // Copied from the face at the start of the pass. A layer of 0.1 m or less is treated as not
    // there.
    double mn = 0.0;      // unmined thickness
    // Filled by degassingRelative, which runs for systems up to 2 and methods other than 5.
    // Elsewhere these two stay 0, and degassing1989 then adds nothing for them.
    double qmspDeg = 0.0;
    double qmvpDeg = 0.0;
};

// --- Broken coal -------------------------------------------------------------

// qо.у, qо.у', qо.у'' into the results; false when the inputs of the
// transport times are all missing.
bool brokenCoal(TOzCoalface& face, const TOzGasInput& in, double a2, double b2, double Tt,
                double Kpl, double k, double n) {
    TIDz& d = face.ID;
    TOzRes& r = face.Res;
    const double X = in.X;
    // Above 5.5 the release follows from how long the coal travels. At or below it a fixed part of
    // r.qopl is taken, so CalcSeamRelease has to set r.qopl before it calls this.
    if (d.Vdaf > 5.5) {
        // The two shares add up to 1. Scheme 1 sends 0.6 of the broken coal along on the conveyor
        // and leaves 0.4 lying in the face; the other schemes put the whole of it on the conveyor.
        const double b3 = d.ShearerScheme == 1 ? 0.6 : 1.0;
        const double b4 = d.ShearerScheme == 1 ? 0.4 : 0.0;
        // Affects the printed name alone: a scheme above 2 is shown under the name of scheme 0,
        // while the shares above were chosen by the scheme as given.
        const int scheme = d.ShearerScheme <= 2 ? d.ShearerScheme : 0;
        line(QStringLiteral("Схема работы комбайна: ") + ShearerSchemeNames.at(scheme));
        line(QStringLiteral("Коэфициент, учитывающий долю отбитого угля находящегося на конвеере b3 = ") +
             F(b3, 2));
        line(QStringLiteral("Коэфициент, учитывающий долю отбитого угля оставляемого в лаве b4 = ") +
             F(b4, 2));
        bool zero = false;
        // Metres over metres per second, brought to minutes: 200 m at 1 m/s gives 200/60 = 3.33
        // min.
        const double ttl = quot(d.Loz, d.Vconv * 60.0, zero);
        line(QStringLiteral("Время нахождения отбитого угля в лаве Tт.л = Lоч/(Vт.к*60) = ") + F(d.Loz, 2) +
             QStringLiteral("/(") + F(d.Vconv, 2) + QStringLiteral("*60) = ") + F(ttl, 2) +
             QStringLiteral(" мин") + remark(zero));
        const double ktu = CalcKtuPower(TOzKtuPower::Face, b2, ttl, a2);
        if (d.Gama + d.Rweb + in.mb + d.Loz == 0.0)
            return false;
        // The tonnes of one cut divided by the day's load, in minutes. A web of 0.8 m, a density
        // of 1.3, a face of 200 m and a thickness of 2 m give 416 t; at 2000 t a day that is
        // 416*1440/2000 = 299.5 min. The entry function has already made sure that the load is
        // above 0.
        const double ttp = d.Rweb * d.Gama * d.Loz * in.mb * 1440.0 / in.Ar;
        line(QStringLiteral("Время нахождения отбитого угля на почве в лаве при односторонней выемке угля "
                            "Тт.п.л = ") +
             F(ttp, 2));
        const double ktu1 = CalcKtuPower(TOzKtuPower::Section, b2, ttp, a2);
        const double ktu2 = CalcKtuPower(TOzKtuPower::Rest, b2, Tt, a2, ttl);
        // The counterpart of r.qopl. That takes X*Kpl*k*exp(-n) for the exposed surfaces, and this
        // takes the rest of X*Kpl for the broken coal, so a change to one factor must be made in
        // both.
        const double f = X * Kpl * (1.0 - k * std::exp(-n));
        r.qou1 = f * (b3 * ktu + b4 * ktu1);
        line(QStringLiteral("Относительная газообильность из отбитого угля в лаве qо.у' = "
                            "X*Kpl*(1-k*Exp(-n))*(b3*Ktu+b4*Ktu1) = ") +
             F(X, 2) + QStringLiteral("*") + F(Kpl, 2) + QStringLiteral("*(1-") + F(k, 2) +
             QStringLiteral("*Exp(") + F(-n, 2) + QStringLiteral("))*(") + F(b3, 2) + QStringLiteral("*") +
             F(ktu, 2) + QStringLiteral("+") + F(b4, 2) + QStringLiteral("*") + F(ktu1, 2) +
             QStringLiteral(") = ") + F(r.qou1, 3) + QStringLiteral(" м3/т [3.25]"));
        // Just the conveyor's share b3 goes on to the gate; the part left lying counts in the
        // face's figure alone.
        r.qou2 = f * b3 * ktu2;
        line(QStringLiteral("Относительная газообильность из отбитого угля на штреке qо.у\" = "
                            "X*Kpl*(1-k*Exp(-n))*b3*Ktu2 = ") +
             F(X, 2) + QStringLiteral("*") + F(Kpl, 2) + QStringLiteral("*(1-") + F(k, 2) +
             QStringLiteral("*Exp(") + F(-n, 2) + QStringLiteral("))*") + F(b3, 2) + QStringLiteral("*") +
             F(ktu2, 2) + QStringLiteral(" = ") + F(r.qou2, 3) + QStringLiteral(" м3/т [3.26]"));
        r.qou = r.qou1 + r.qou2;
        line(QStringLiteral("Относительная газообильность из отбитого угля qо.у = qо.у'+qо.у\" = ") +
             F(r.qou1, 2) + QStringLiteral("+") + F(r.qou2, 2) + QStringLiteral(" = ") + F(r.qou, 3) +
             QStringLiteral(" м3/т [3.24]"));
        return true;
    }
    // Anthracites: a share of the seam's release from its exposed surfaces,
    // computed just before in the same pass.
    line(QStringLiteral("Для высокометаморфизированных антрацитов"));
    const double qmpl = r.qopl;
    r.qou = 0.25 * qmpl;
    line(Fm(QStringLiteral("Относительная газообильность из отбитого угля qо.у = 0.25*qmpl = 0.25*")) +
         F(qmpl, 2) + QStringLiteral(" = ") + F(r.qou, 3) + QStringLiteral(" [стр.101]"));
    r.qou1 = 0.1 * qmpl;
    line(Fm(QStringLiteral("Относительная газообильность из отбитого угля в лаве qо.у' = 0.1*qmpl = 0.1*")) +
         F(qmpl, 2) + QStringLiteral(" = ") + F(r.qou1, 3) + QStringLiteral(" [стр.101]"));
    // Found by subtraction, so that the two parts always add up to r.qou. With r.qopl = 4 the
    // total is 1.0, the face's part 0.4 and the gate's part 0.6.
    r.qou2 = r.qou - r.qou1;
    line(QStringLiteral("Относительная газообильность из отбитого угля на штреке q о.у\" = qmou-qmou' = ") +
         F(r.qou, 2) + QStringLiteral("-") + F(r.qou1, 2) + QStringLiteral(" = ") + F(r.qou2, 3) +
         QStringLiteral(" [3.26]"));
    return true;
}

// --- Walls of the fresh-air working ----------------------------------------------

double wallsRelease(const TOzCoalface& face, const TOzGasInput& in) {
    const TIDz& d = face.ID;
    line(QStringLiteral("--- Метановыделение из стенок выработки в выработку со свежей струей воздуха, "
                        "поступающей в очистной забой ---"));
    const double mp = d.SeamThickness;
    // The square root turns the cross-section into a length that can be set against the seam's
    // thickness. A thickness of 0 gives a ratio of 0 and ends in the lowest step.
    const double ratio = reportQuot(std::sqrt(std::max(0.0, d.Sdev)), mp);
    // Read from the top, where the first limit reached wins. A section of 9 m² in a seam of 4 m
    // gives 3/4 = 0.75, which reaches 0.7 and takes 0.85.
    const double betta = ratio >= 1.0   ? 1.0
                         : ratio >= 0.9 ? 0.95
                         : ratio >= 0.8 ? 0.91
                         : ratio >= 0.7 ? 0.85
                         : ratio >= 0.6 ? 0.76
                         : ratio >= 0.5 ? 0.65
                         : ratio >= 0.4 ? 0.54
                         : ratio >= 0.3 ? 0.43
                                        : 0.26;
    const double a3 = OzA3Linear(d.Vdaf);
    // Growth of the square root of time over the driving period. With Tpr = 75 and Tost = 25 it is
    // 10 - 5 = 5. The lower limit of 0 keeps a negative sum from giving a root that is no number.
    const double kT = std::sqrt(std::max(0.0, d.Tpr + d.Tost)) - std::sqrt(std::max(0.0, d.Tost));
    line(QStringLiteral("Коэффициент, учитывающий изменение метановыделения во времени kT = "
                        "(Tpr+Tost)^(1/2)-(Tost)^(1/2) = (") +
         F(d.Tpr, 2) + QStringLiteral("+") + F(d.Tost, 2) + QStringLiteral(")^(1/2)-(") + F(d.Tost, 2) +
         QStringLiteral(")^(1/2) = ") + F(kT, 3));
    const double dx = in.X - in.Xo;
    // A plain product, so a driving rate or a driving time left empty, and held as 0, gives no
    // release from the walls and no error.
    const double ipov = 0.0004 * mp * betta * d.Vdev * a3 * dx * dx * kT;
    line(Fm(QStringLiteral("Iпов = 0.0004*mp*betta*Vп*a3*((X-Xo)^2)*kT = 0.0004*")) + F(mp, 2) +
         QStringLiteral("*") + F(betta, 2) + QStringLiteral("*") + F(d.Vdev, 2) + QStringLiteral("*") +
         F(a3, 2) + QStringLiteral("*((") + F(in.X, 2) + QStringLiteral("-") + F(in.Xo, 2) +
         QStringLiteral(")^2)*") + F(kT, 2) + QStringLiteral(" = ") + F(ipov, 3) +
         QStringLiteral(" м3/мин [3.15]"));
    line(QString());
    return ipov;
}

// --- Goaf and section ------------------------------------------------------------

double calcXc(const TOzCoalface& face, const TOzGasInput& in, double mn) {
    // Gas content still held by the second layer when its turn comes. The two roof cases give a
    // raw figure, which is then held between Xo and X at the end.
    const TIDz& d = face.ID;
    // The same limit of 0.1 m as in the caller, so a layer too thin to count has no content of its
    // own.
    if (mn <= 0.1) {
        line(QStringLiteral("Газоносность 2 слоя Хc = ") + F(0.0, 3));
        return 0.0;
    }
    double xc = 0.0;
    if (d.RoofControl == 3) {
        // The formula below divides by this time. CalcGasReleaseByContent refuses the case before
        // it calls, so this is a second guard.
        if (d.Tn == 0.0) {
            fail(OzFieldNeededText(QStringLiteral("row:Tn")));
            return 0.0;
        }
        // The longer the layer lies exposed, the closer the result comes to a fixed part of X -
        // Xo. With mn = 1, Tn = 10, X = 12 and Xo = 2 it is 2 + 0.56*1.86*10/10 = 3.04.
        xc = in.Xo + 0.56 * std::pow(mn, 0.75) * (1.0 + 0.086 * d.Tn) * (in.X - in.Xo) / d.Tn;
        line(QStringLiteral("Газоносность 2 слоя Хc = ") + F(xc, 3) + QStringLiteral(" [3.18]"));
    } else {
        const double xg = face.Res.Xdaf;
        xc = 0.42 * std::sqrt(mn) * (1.0 + std::exp(-0.03 * d.Tn)) * (1.0 - 0.02 * xg) * in.X;
        line(Fm(QStringLiteral("Газоносность 2 слоя Хc = 0.42*Sqrt(mn)*(1+Exp(-0.03*Tn))*(1-0.02*Xg)*X0.42*Sqrt(")) +
             F(mn, 2) + Fm(QStringLiteral(")*(1+Exp(-0.03*")) + F(d.Tn, 2) + Fm(QStringLiteral("))*(1-0.02*")) +
             F(xg, 2) + QStringLiteral(")*") + F(in.X, 2) + QStringLiteral(" = ") + F(xc, 3) +
             QStringLiteral(" [3.19] (Для пологих и наклонных пластов с выемkой слоев длинными столбами по "
                            "простиранию с обрушением кровли)"));
    }
    // The layer cannot hold more than the seam had by nature. Without this limit the caller's X -
    // Xc could turn negative and take methane away from the forecast.
    if (in.X < xc) {
        xc = in.X;
        line(QStringLiteral("Принимаем газоносность Хc = ") + F(in.X, 2));
    }
    // Nor can it fall below the residual content, which the coal keeps. This limit comes last and
    // so has the final word.
    if (xc < in.Xo) {
        xc = in.Xo;
        line(QStringLiteral("Принимаем газоносность Хc = ") + F(in.Xo, 2));
    }
    return xc;
}

// Two ways that share nothing but the result: basins 1 and 2 go by advance rate, content and
// depth, the others by a part kn of the seam's release. The qpl argument is not used in the first
// way.
double rockGas(const TOzCoalface& face, const TOzGasInput& in, double qpl) {
    const TIDz& d = face.ID;
    const int m = in.method;
    const int basin = config().Basin;
    const double h0 = config().H0;
    line(QStringLiteral("-- Определяем газообильность породы --"));
    if (basin <= 2) {
        const double kn = d.RoofControl == 0 ? 0.00106 : d.RoofControl == 3 ? 0.00043 : 0.00084;
        // Without a face advance rate the power has no value: no rock release.
        bool bad = false;
        // The exponent is negative, so a faster face gets less rock methane per tonne. At a rate
        // of 1, with X-Xo = 10, 400 m below H0 and kn = 0.00106, it is 1.14*10*400*0.00106 = 4.83
        // m³/t.
        const double q = 1.14 * power(face.VozAux, -0.4, bad) * (in.X - in.Xo) * (d.Depth - h0) * kn;
        line(Fm(QStringLiteral("Газообильность породы q пор = 1.14*Exp(-0.4*Ln(voz))*(X-Xo)*(h-h0)*kn = "
                            "1.14*Exp(-0.4*Ln(")) +
             F(face.VozAux, 2) + QStringLiteral("))*(") + F(in.X, 2) + QStringLiteral("-") + F(in.Xo, 2) +
             QStringLiteral(")*(") + F(d.Depth, 2) + QStringLiteral("-") + F(h0, 2) + QStringLiteral(")*") +
             F(kn, 2) + QStringLiteral(" = ") + F(q, 2) + QStringLiteral(" [3.46]") + remark(bad));
        return q;
    }
    // Stays 0 for a basin that none of the branches below names, which then has no rock release.
    double kn = 0.0;
    if (basin == 3) {
        kn = 0.15;
    } else if (basin == 6) {
        kn = 0.8;
    } else if (basin == 4 || basin == 5) {
        // Coal with a volatile yield under 20 gets no rock share at shallow depth; above that the
        // way the roof is controlled decides.
        const double kn500 = d.Vdaf < 20.0 ? 0.0 : d.RoofControl == 0 ? 0.15 : d.RoofControl == 3 ? 0.06 : 0.1;
        line(QStringLiteral("kn для глубин менее 500 м = ") + F(kn500, 2));
        // Below 500 m the share grows by 0.001 per metre. At 700 m with a shallow value of 0.15 it
        // is 0.15 + 0.001*200 = 0.35. At exactly 500 m both branches would give the same, so there
        // is no jump.
        if (d.Depth > 500.0) {
            kn = kn500 + 0.001 * (d.Depth - 500.0);
            line(Fm(QStringLiteral("kn = kn500+0.001*(Hпов-500) = ")) + F(kn500, 2) + Fm(QStringLiteral("+0.001*(")) +
                 F(d.Depth, 2) + QStringLiteral("-500) = ") + F(kn, 2) +
                 (m == 5 ? QStringLiteral(" [3.31]") : QStringLiteral(" [3.48]")));
        } else {
            kn = kn500;
            line(QStringLiteral("kn = kn500 = ") + F(kn, 2) + (m != 5 ? QStringLiteral(" [стр.32]") : QString()));
        }
    }
    const double q = kn * qpl;
    line(QStringLiteral("Газообильность породы qпор = kn*qпл = ") + F(kn, 2) + QStringLiteral("*") + F(qpl, 2) +
         QStringLiteral(" = ") + F(q, 2) + (m == 5 ? QStringLiteral(" [3.30]") : QStringLiteral(" [3.47]")));
    return q;
}

double goafGas1989(TOzCoalface& face, const TOzGasInput& in, const Pass& p) {
    const TIDz& d = face.ID;
    const TOzRes& r = face.Res;
    // The rock's release is degassed together with r.qsp, by the same coefficient, while r.qsn has
    // its own. r.qpor must therefore be set before this is called.
    const double v = (r.qsp + r.qpor) * (1.0 - d.KdegSp) + (1.0 - d.KdegSn) * r.qsn;
    const QString head = QStringLiteral("(") + F(r.qsp, 2) + QStringLiteral("+") + F(r.qpor, 2) +
                         QStringLiteral(")*(1-") + F(d.KdegSp, 2) + QStringLiteral(")+") + F(r.qsn, 2) +
                         QStringLiteral("*(1-") + F(d.KdegSn, 2) + QStringLiteral(")+");
    double q1 = 0.0;
    // System 2 is mining in layers. The other systems that come here add the methane of the coal
    // losses directly, from X, Xo and the loss share.
    if (d.System != 2) {
        line(QStringLiteral("Отработка пласта без разделения на слои и схемах проветривания выемочного "
                            "участка с последовательным разбавлением"));
        q1 = v + (in.X - in.Xo) * d.Kpu * (1.0 - d.Kdpl);
        line(QStringLiteral("Относительная газообильность выработанного пространства qвп' = "
                            "(qс.п+qпор)*(1-Kдег.сп.п)+qс.н*(1-Kдег.сп.н)+Kэп*(X-Xo)*(1-Kд.пл) = ") +
             head + F(d.Kpu, 2) + QStringLiteral("*(") + F(in.X, 2) + QStringLiteral("-") + F(in.Xo, 2) +
             QStringLiteral(")*(1-") + F(d.Kdpl, 2) + QStringLiteral(") = ") + F(q1, 2) +
             QStringLiteral(" м3/т [6.8]"));
    } else if (d.LayerNo == 1) {
        // Both added terms have their degassing taken off already, qnsl by KdegNtls and qep by
        // Kdpl, so no factor is applied to them here.
        q1 = v + p.qnsl + p.qep;
        line(QStringLiteral("Относительная газообильность выработанного пространства qвп' = "
                            "(qс.п+qпор)*(1-Kдег.сп.п)+qс.н*(1-Kдег.сп.н)+qnsl+qpu = ") +
             head + F(p.qnsl, 2) + QStringLiteral("+") + F(p.qep, 2) + QStringLiteral(" = ") + F(q1, 2) +
             QStringLiteral(" м3/т [6.10] (Слоевая система разработки)"));
    } else {
        fail(QStringLiteral("Обратитесь к разработчику!"));
    }
    if (d.Kdvp > 0.0) {
        // The goaf's own degassing acts on the whole sum and therefore comes last: 10 m³/t with
        // 0.3 leaves 7.
        const double q = q1 * (1.0 - d.Kdvp);
        line(QStringLiteral("Относительная газообильность выработанного пространства qвп = qвп'*(1-Kд.в.п) = ") +
             F(q1, 2) + QStringLiteral("*(1-") + F(d.Kdvp, 2) + QStringLiteral(") = ") + F(q, 2) +
             QStringLiteral(" м3/т [стр.102]"));
        return q;
    }
    return q1;
}

void degassingRelative(TOzCoalface& face, const TOzGasInput& in, Pass& p) {
    const TIDz& d = face.ID;
    TOzRes& r = face.Res;
    // Per tonne, the part the goaf formula leaves out through its factors of one minus the
    // coefficient. degassing1989 turns it into m³/min.
    p.qmspDeg = r.qsp * d.KdegSp + r.qsn * d.KdegSn;
    r.qspDeg = p.qmspDeg;
    line(QStringLiteral("Удаляемое дегазацией из спутников qmsp_deg = qmsp*Kdsp+qmsn*Kdsn = ") + F(r.qsp, 2) +
         QStringLiteral("*") + F(d.KdegSp, 2) + QStringLiteral("+") + F(r.qsn, 2) + QStringLiteral("*") +
         F(d.KdegSn, 2) + QStringLiteral(" = ") + F(p.qmspDeg, 2) + QStringLiteral(" м3/т"));
    // The goaf's degassing takes its share of what the satellites' and the seam's degassing have
    // left. For a seam mined without layers, this and the result of goafGas1989 add up to the
    // goaf's release before its own degassing, so the two formulas have to change together.
    p.qmvpDeg = ((r.qsp + r.qpor) * (1.0 - d.KdegSp) + r.qsn * (1.0 - d.KdegSn) +
                 d.Kpu * (in.X - in.Xo) * (1.0 - d.Kdpl)) *
                d.Kdvp;
    r.qvpDeg = p.qmvpDeg;
    line(QStringLiteral("Удаляемое дегазацией из выработанного пространства qmvp_deg = "
                        "((qmsp+qmpor)*(1-Kdsp)+qmsn*(1-Kdsn)+Kpu*(X-Xo)*(1-Kdpl))*Kdvp = ((") +
         F(r.qsp, 2) + QStringLiteral("+") + F(r.qpor, 2) + QStringLiteral(")*(1-") + F(d.KdegSp, 2) +
         QStringLiteral(")+") + F(r.qsn, 2) + QStringLiteral("*(1-") + F(d.KdegSn, 2) + QStringLiteral(")+") +
         F(d.Kpu, 2) + QStringLiteral("*(") + F(in.X, 2) + QStringLiteral("-") + F(in.Xo, 2) +
         QStringLiteral(")*(1-") + F(d.Kdpl, 2) + QStringLiteral("))*") + F(d.Kdvp, 2) + QStringLiteral(" = ") +
         F(p.qmvpDeg, 2) + QStringLiteral(" м3/т"));
}

// The goaf's own degassing, Kdvp, is not in here: the caller takes it off the flow in m³/min
// afterwards. Taking it off here too would count it twice.
double goafGas2010(const TOzCoalface& face, const TOzGasInput& in) {
    const TIDz& d = face.ID;
    const TOzRes& r = face.Res;
    const double q = (r.qsp + r.qpor) * (1.0 - d.KdegSp) + (1.0 - d.KdegSn) * r.qsn +
                     (in.X - in.Xo) * d.Kpu * (1.0 - d.Kdpl);
    line(QStringLiteral("Относительная газообильность выработанного пространства qвп = "
                        "(qс.п+qпор)*(1-Кд.сп) + qс.н*(1-Кд.сн) + kэ.п*(Х–Х0)*(1-Кд.пл) = (") +
         F(r.qsp, 2) + QStringLiteral("+") + F(r.qpor, 2) + QStringLiteral(")*(1-") + F(d.KdegSp, 2) +
         QStringLiteral(") + ") + F(r.qsn, 2) + QStringLiteral("*(1-") + F(d.KdegSn, 2) + QStringLiteral(") + ") +
         F(d.Kpu, 2) + QStringLiteral("*(") + F(in.X, 2) + QStringLiteral("-") + F(in.Xo, 2) +
         QStringLiteral(")*(1-") + F(d.Kdpl, 2) + QStringLiteral(") = ") + F(q, 2) + QStringLiteral(" м3/т [3.24]"));
    return q;
}

double goafGasIsolated(const TOzCoalface& face, const TOzGasInput& in, double qvp) {
    const TOzRes& r = face.Res;
    // The release of the walls in the intake working, which CalcGasReleaseByContent has put into
    // the results before the goaf step.
    const double iin = r.Ipov;
    bool zero = false;
    // The share of the face's methane that stays with the face. With Ioz = 5, Iin = 1 and Kutv =
    // 1.2 it is (5.45+1)/(1.2*6) = 0.90, so a tenth goes with the leakage into the goaf.
    const double kv = quot(1.09 * r.Ioz + iin, in.Kutv * (r.Ioz + iin), zero);
    line(Fm(QStringLiteral("Коэффициент, учитывающий вынос метана утечками воздуха из призабойного в "
                        "выработанное пространство Кв = (1.09*Iоч+Iвх)/(Kут.в*(Iоч+Iвх)) = (1.09*")) +
         F(r.Ioz, 2) + QStringLiteral("+") + F(iin, 2) + QStringLiteral(")/(") + F(in.Kutv, 2) +
         QStringLiteral("*(") + F(r.Ioz, 2) + QStringLiteral("+") + F(iin, 2) + QStringLiteral(")) = ") +
         F(kv, 2) + QStringLiteral(" [4.4]") + remark(zero));
    // Three sources: the goaf's own release, the part of the face's methane that leaks in, and the
    // zone of the pillar between faces. r.Ioz and r.Imlc come from the isolated removal step and
    // must be in place.
    const double ivp = qvp * in.Ar / 1440.0 + r.Ioz * (1.0 - kv) + r.Imlc;
    const QString head = QStringLiteral("Абсолютное газовыделение из выработанного пространства Iвп = "
                                        "qвп*Aсут/1440 + Iоч*(1-Kв)");
    const QString nums = F(qvp, 2) + QStringLiteral("*") + F(in.Ar, 0) + QStringLiteral("/1440 + ") +
                         F(r.Ioz, 2) + QStringLiteral("*(1-") + F(kv, 2) + QStringLiteral(")");
    if (r.Imlc != 0.0)
        line(head + QStringLiteral(" + Iмл.ц = ") + nums + QStringLiteral(" + ") + F(r.Imlc, 2) +
             QStringLiteral(" = ") + F(ivp, 2) + QStringLiteral(" м3/мин [3.23]"));
    else
        line(head + QStringLiteral(" = ") + nums + QStringLiteral(" = ") + F(ivp, 2) +
             QStringLiteral(" м3/мин [3.22]"));
    return ivp;
}

double faceRelative(const TOzCoalface& face, const TOzGasInput& in, double qpl, double qvp) {
    const TIDz& d = face.ID;
    const TOzRes& r = face.Res;
    const bool iso = isolatedRemoval(face);
    // Here r.Ioz is already known from seam and walls, so it is just turned back into m³/t. When
    // the caller multiplies by the load again, it gets the same r.Ioz.
    if (iso && in.method == 4)
        return r.Ioz * 1440.0 / in.Ar;
    if (in.method == 4)
        return 0.0;
    line(QStringLiteral("Степень обособленности разбавления вредностей по источникам выделения - "
                        "последовательное"));
    if (schemePos1(face) != 0) {
        // Takes r.qou1, the coal inside the face, and leaves out the coal in the gate, which
        // belongs to the section. Of the goaf's release just the share Kvp reaches the face.
        const double q = r.qou1 * (1.0 - d.Kdpl) + r.qopl * (1.0 - d.Kdpl) + in.Kvp * qvp;
        line(QStringLiteral("Относительная газообильность забоя qоч.р = "
                            "qо.у'*(1-Kдег.пл)+qо.п*(1-Kдег.пл)+Kв.п*qв.п' = ") +
             F(r.qou1, 2) + QStringLiteral("*(1-") + F(d.Kdpl, 2) + QStringLiteral(")+") + F(r.qopl, 2) +
             QStringLiteral("*(1-") + F(d.Kdpl, 2) + QStringLiteral(")+") + F(in.Kvp, 2) + QStringLiteral("*") +
             F(qvp, 2) + QStringLiteral(" = ") + F(q, 2) + QStringLiteral(" м3/т [6.5]"));
        return q;
    }
    // This scheme works on the seam's release as one figure and scales both parts by Kuv. The term
    // with Kdpl is mirrored in seamDegassing1989.
    const double q = qpl * (1.0 - d.Kdpl) * d.Kuv + in.Kvp * d.Kuv * qvp;
    line(QStringLiteral("Относительная газообильность забоя qоч.р = qпл*(1-Kдег.пл)*Kу.в+Kв.п*Kу.в*qв.п = ") +
         F(qpl, 2) + QStringLiteral("*(1-") + F(d.Kdpl, 2) + QStringLiteral(")*") + F(d.Kuv, 2) +
         QStringLiteral("+") + F(in.Kvp, 2) + QStringLiteral("*") + F(d.Kuv, 2) + QStringLiteral("*") + F(qvp, 2) +
         QStringLiteral(" = ") + F(q, 2) + QStringLiteral(" м3/т [6.3]"));
    return q;
}

double faceRelativeNoDeg(const TOzCoalface& face, const TOzGasInput& in, double qpl) {
    const TIDz& d = face.ID;
    const TOzRes& r = face.Res;
    const int pos = schemePos1(face);
    const double rest = 1.0 - d.Kdpl;
    // Scheme 0 has a figure for method 0, and schemes 1 and 2 have one for methods other than 4
    // and 5. Other combinations fall through to 0.
    const bool late = in.method == 4 || in.method == 5;
    if (pos == 0 && in.method == 0)
        return (reportQuot(qpl, rest) + in.Kvp * r.qvpNoDeg) * d.Kuv;
    if (pos == 1 && !late)
        return in.Kvp * r.qvpNoDeg + r.qou1 + reportQuot(r.qopl, rest) + r.qou2;
    if (pos == 2 && !late)
        return in.Kvp * r.qvpNoDeg + reportQuot(r.qou1, rest) + reportQuot(r.qopl, rest);
    return 0.0;
}

double sectionRelative(const TOzCoalface& face, const TOzGasInput& in, double qpl, double qvp) {
    const TIDz& d = face.ID;
    const TOzRes& r = face.Res;
    // For these methods the section is simply face plus goaf, so r.qozr has to be calculated
    // first. Method 0 has formulas of its own below.
    if (in.method != 0) {
        const double q = r.qozr + qvp;
        line(QStringLiteral("Относительная газообильность участка qуч.р = qоч+qвп = ") + F(r.qozr, 2) +
             QStringLiteral("+") + F(qvp, 2) + QStringLiteral(" = ") + F(q, 2) + QStringLiteral(" м3/т"));
        return q;
    }
    if (schemePos1(face) != 0) {
        // Differs from the face's formula in two places: r.qou covers the coal in the gate as
        // well, and the goaf's release counts in full and not by its share Kvp.
        const double q = r.qou * (1.0 - d.Kdpl) + r.qopl * (1.0 - d.Kdpl) + qvp;
        line(QStringLiteral("Относительная газообильность участка qуч.р = qо.у*(1-Kдег.пл)+qо.п*(1-Kдег.пл)+qв.п' = ") +
             F(r.qou, 2) + QStringLiteral("*(1-") + F(d.Kdpl, 2) + QStringLiteral(")+") + F(r.qopl, 2) +
             QStringLiteral("*(1-") + F(d.Kdpl, 2) + QStringLiteral(")+") + F(qvp, 2) + QStringLiteral(" = ") +
             F(q, 2) + QStringLiteral(" м3/т [6.6]"));
        return q;
    }
    // The same as the face's formula for this scheme, but with the whole of the goaf's release
    // instead of the part Kvp.
    const double q = (1.0 - d.Kdpl) * qpl * d.Kuv + qvp * d.Kuv;
    line(QStringLiteral("Относительная газообильность участка qуч.р = qпл'*(1-Kд.пл)*Kuv+Kuv*qвп' = ") + F(qpl, 2) +
         QStringLiteral("*(1-") + F(d.Kdpl, 2) + QStringLiteral(")*") + F(d.Kuv, 2) + QStringLiteral("+") +
         F(d.Kuv, 2) + QStringLiteral("*") + F(qvp, 2) + QStringLiteral(" = ") + F(q, 2) +
         QStringLiteral(" м3/т [6.4]"));
    return q;
}

double sectionRelativeNoDeg(const TOzCoalface& face, const TOzGasInput& in, double qpl) {
    const TIDz& d = face.ID;
    const TOzRes& r = face.Res;
    const double rest = 1.0 - d.Kdpl;
    if (in.method != 0)
        return r.qvpNoDeg + reportQuot(r.qozr, rest);
    // Scheme values outside 0 to 2 give 0.
    switch (schemePos1(face)) {
    case 0:
        return (r.qvpNoDeg + reportQuot(qpl, rest)) * d.Kuv;
    case 2:
        return r.qvpNoDeg + reportQuot(r.qou, rest) + reportQuot(r.qopl, rest);
    case 1:
        return r.qvpNoDeg + r.qou + reportQuot(r.qopl, rest);
    default:
        return 0.0;
    }
}

// The seam's degassing that the face's release takes off, m³/min: the part
// of the forecast that (1 − Kдег.пл) leaves out of qоч.р, or of the release
// of a shield or panel face.
double seamDegassing1989(const TOzCoalface& face, const TOzGasInput& in, const Pass& p) {
    const TIDz& d = face.ID;
    const TOzRes& r = face.Res;
    const double ar = in.Ar;
    // No line goes to the protocol either, so a face without seam degassing shows no empty
    // formula.
    if (d.Kdpl <= 0.0)
        return 0.0;
    // Shield and panel faces have both flows from CalcSeamReleaseShield, with and without
    // degassing, and the difference is what was removed. The lower limit of 0 keeps a negative
    // difference out of the total.
    if (d.System > 2) {
        const double i = std::max(0.0, r.IplNoDeg - r.Ipl);
        line(QStringLiteral("Количество отводимого метана дегазацией из пласта Iдег.пл = "
                            "Iоч.пл(без дегазации)-Iоч.пл = ") +
             F(r.IplNoDeg, 2) + QStringLiteral("-") + F(r.Ipl, 2) + QStringLiteral(" = ") +
             F(i, 2) + QStringLiteral(" м3/мин"));
        return i;
    }
    if (in.method == 4) {
        if (!isolatedRemoval(face))
            return 0.0;
        bool zero = false;
        // r.Ipl is what the degassing left, so the removed part is found from it backwards. With 8
        // m³/min left at a coefficient of 0.2, the seam gave 10 and 8*0.2/0.8 = 2 were removed.
        const double i = r.Ipl * quot(d.Kdpl, 1.0 - d.Kdpl, zero);
        line(QStringLiteral("Количество отводимого метана дегазацией из пласта Iдег.пл = "
                            "Iпл*Kдег.пл/(1-Kдег.пл) = ") +
             F(r.Ipl, 2) + QStringLiteral("*") + F(d.Kdpl, 2) + QStringLiteral("/(1-") +
             F(d.Kdpl, 2) + QStringLiteral(") = ") + F(i, 2) + QStringLiteral(" м3/мин") +
             remark(zero));
        return i;
    }
    if (schemePos1(face) != 0) {
        // The same two terms as in faceRelative, with Kdpl in place of one minus Kdpl. With 2 + 3
        // m³/t, a share of 0.2 and a load of 1440 t a day, 1 m³/min is removed.
        const double i = (r.qou1 + r.qopl) * d.Kdpl * ar / 1440.0;
        line(QStringLiteral("Количество отводимого метана дегазацией из пласта Iдег.пл = "
                            "(qо.у'+qо.п)*Kдег.пл*Aр/1440 = (") +
             F(r.qou1, 2) + QStringLiteral("+") + F(r.qopl, 2) + QStringLiteral(")*") +
             F(d.Kdpl, 2) + QStringLiteral("*") + F(ar, 0) + QStringLiteral("/1440 = ") + F(i, 2) +
             QStringLiteral(" м3/мин"));
        return i;
    }
    // p.qplRock is the figure that faceRelative got as qpl, so removed part and remainder together
    // make the whole.
    const double i = p.qplRock * d.Kdpl * d.Kuv * ar / 1440.0;
    line(QStringLiteral("Количество отводимого метана дегазацией из пласта Iдег.пл = "
                        "qпл*Kдег.пл*Kу.в*Aр/1440 = ") +
         F(p.qplRock, 2) + QStringLiteral("*") + F(d.Kdpl, 2) + QStringLiteral("*") + F(d.Kuv, 2) +
         QStringLiteral("*") + F(ar, 0) + QStringLiteral("/1440 = ") + F(i, 2) +
         QStringLiteral(" м3/мин"));
    return i;
}

// The unmined layer's degassing, m³/min: qн.сл is what the degassing left
// of the layer's release per tonne, so the release before it is
// qн.сл/(1 − Kдег), the degassing takes Kдег of that, at the load of the pass.
double unminedDegassing(const TOzCoalface& face, const TOzGasInput& in, const Pass& p) {
    const double k = face.ID.KdegNtls;
    // A layer without release or without degassing removes nothing. A share of 1 or more is kept
    // out because the next step divides by one minus the share.
    if (p.qnsl <= 0.0 || k <= 0.0 || k >= 1.0)
        return 0.0;
    // With qnsl = 1.6 and a share of 0.2 the release before was 2.0 and 0.4 m³/t were removed; at
    // 3600 t a day that makes 1.0 m³/min.
    const double i = p.qnsl / (1.0 - k) * k * in.Ar / 1440.0;
    line(QStringLiteral("Количество отводимого метана дегазацией из невынимаемого слоя Iдег.нсл = "
                        "qnsl/(1-Kdeg_ntls)*Kdeg_ntls*Ar/1440 = ") +
         F(p.qnsl, 3) + QStringLiteral("/(1-") + F(k, 2) + QStringLiteral(")*") + F(k, 2) +
         QStringLiteral("*") + F(in.Ar, 0) + QStringLiteral("/1440 = ") + F(i, 2) +
         QStringLiteral(" м3/мин"));
    return i;
}

// Needs a finished pass: the relative figures in p, the seam's flows in the results and, for a
// layer, its release. It writes each part to the results and returns the sum for the caller to
// store.
double degassing1989(TOzCoalface& face, const TOzGasInput& in, const Pass& p) {
    TOzRes& r = face.Res;
    // Each part the window and the reports show beside the total, and the
    // total their sum: what the satellites' and the goaf's degassing remove,
    // and what the seam's takes off the face's release.
    r.IdegSp = p.qmspDeg * in.Ar / 1440.0;
    r.IvpDeg = p.qmvpDeg * in.Ar / 1440.0;
    r.IdegPl = seamDegassing1989(face, in, p);
    r.IdegNsl = unminedDegassing(face, in, p);
    const double ideg = r.IdegSp + r.IdegPl + r.IvpDeg + r.IdegNsl;
    // The sum is the same either way. The branch decides whether the printed formula shows the
    // fourth term, which is 0 in the shorter form.
    if (r.IdegNsl > 0.0) {
        line(QStringLiteral("Количество отводимого метана дегазацией всего Ideg = "
                            "Iдег.сп+Iдег.пл+Iдег.вп+Iдег.нсл = "
                            "qсп.п.дег*Aр/1440+Iдег.пл+qвп.дег*Aр/1440+Iдег.нсл = ") +
             F(p.qmspDeg, 2) + QStringLiteral("*") + F(in.Ar, 0) + QStringLiteral("/1440+") +
             F(r.IdegPl, 2) + QStringLiteral("+") + F(p.qmvpDeg, 2) + QStringLiteral("*") +
             F(in.Ar, 0) + QStringLiteral("/1440+") + F(r.IdegNsl, 2) + QStringLiteral(" = ") +
             F(ideg, 2) + QStringLiteral(" м3/мин"));
        return ideg;
    }
    line(QStringLiteral(
             "Количество отводимого метана дегазацией всего Ideg = Iдег.сп+Iдег.пл+Iдег.вп = "
             "qсп.п.дег*Aр/1440+Iдег.пл+qвп.дег*Aр/1440 = ") +
         F(p.qmspDeg, 2) + QStringLiteral("*") + F(in.Ar, 0) + QStringLiteral("/1440+") +
         F(r.IdegPl, 2) + QStringLiteral("+") + F(p.qmvpDeg, 2) + QStringLiteral("*") +
         F(in.Ar, 0) + QStringLiteral("/1440 = ") + F(ideg, 2) + QStringLiteral(" м3/мин"));
    return ideg;
}

double degassing2010(TOzCoalface& face, const TOzGasInput& in, const Pass& p) {
    const TIDz& d = face.ID;
    TOzRes& r = face.Res;
    const double ar = in.Ar;
    // Worked out from the releases directly, because degassingRelative does not run for method 5
    // and the figures in p are 0 there.
    r.IdegSp = (r.qsp * d.KdegSp + r.qsn * d.KdegSn) * ar / 1440.0;
    line(QStringLiteral("Количество отводимого метана дегазацией из спутников Iдег.сп = "
                        "(qmsp*Kdeg_sp + qmsn*Kdeg_sn)*Ar/1440 = (") +
         F(r.qsp, 2) + QStringLiteral("*") + F(d.KdegSp, 2) + QStringLiteral("+") + F(r.qsn, 2) +
         QStringLiteral("*") + F(d.KdegSn, 2) + QStringLiteral(")*") + F(ar, 2) + QStringLiteral("/1440 = ") +
         F(r.IdegSp, 2) + QStringLiteral(" м3/мин"));
    // Takes the share of the full natural content X. This fits method 5, where CalcSeamRelease2002
    // lowers the content itself by the same share.
    r.IdegPl = in.X * d.Kdpl * ar / 1440.0;
    line(QStringLiteral("Количество отводимого метана дегазацией из пласта Iдег.пл = (X*Kdpl)*Ar/1440 = (") +
         F(in.X, 2) + QStringLiteral("*") + F(d.Kdpl, 2) + QStringLiteral(")*") + F(ar, 2) +
         QStringLiteral("/1440 = ") + F(r.IdegPl, 2) + QStringLiteral(" м3/мин"));
    // Replaces the figure written earlier in the pass, which for this method was built from a
    // relative value of 0.
    r.IvpDeg = (r.qsp * (1.0 - d.KdegSp) + r.qsn * (1.0 - d.KdegSn) + d.Kpu * (in.X - in.Xo) * (1.0 - d.Kdpl)) *
               d.Kdvp * ar / 1440.0;
    line(QStringLiteral("Количество отводимого метана дегазацией из выработанного пространства Iдег.вп = "
                        "((qсп*(1-Kдег.сп) + qсн*(1-Kдег.сн) + Kпу*(X-Xo)*(1-Kдег.пл))*Kдег.вп)*Aр/1440 = ((") +
         F(r.qsp, 2) + QStringLiteral("*(1-") + F(d.KdegSp, 2) + QStringLiteral(")+") + F(r.qsn, 2) +
         QStringLiteral("*(1-") + F(d.KdegSn, 2) + QStringLiteral(")+") + F(d.Kpu, 2) + QStringLiteral("*(") +
         F(in.X, 2) + QStringLiteral("-") + F(in.Xo, 2) + QStringLiteral(")*(1-") + F(d.Kdpl, 2) +
         QStringLiteral("))*") + F(d.Kdvp, 2) + QStringLiteral(")*") + F(ar, 2) + QStringLiteral("/1440 = ") +
         F(r.IvpDeg, 2) + QStringLiteral(" м3/мин"));
    r.IdegNsl = unminedDegassing(face, in, p);
    const double ideg = r.IdegSp + r.IdegPl + r.IvpDeg + r.IdegNsl;
    line(QStringLiteral("Количество отводимого метана дегазацией Ideg = Iдег.сп+Iдег.пл+Iдег.вп+Iдег.нсл = ") +
         F(r.IdegSp, 2) + QStringLiteral("+") + F(r.IdegPl, 2) + QStringLiteral("+") + F(r.IvpDeg, 2) +
         QStringLiteral("+") + F(r.IdegNsl, 2) + QStringLiteral(" = ") + F(ideg, 2) + QStringLiteral(" м3/мин"));
    return ideg;
}

// Fills four figures of the face from its inputs. It is called after the face's length has been
// checked in the shield formulas, and once more on the way by an analog face.
void setShieldWork(TOzCoalface& face, const TOzGasInput& in) {
    const TIDz& d = face.ID;
    // The circumference of a chute, which CalcSeamReleaseShield uses as the length of its exposed
    // wall.
    face.ShieldWork4 = 3.142 * d.ChuteDiameter;
    face.ShieldWork3 = in.Voch;
    face.ShieldWork1 = in.mb * d.Loz;
    // The chutes divide the face's length, less one: 30 m at a spacing of 10 m gives 3 - 1 = 2.
    face.ShieldWork2 = reportQuot(d.Loz, d.ChuteSpacing) - 1.0;
    // At least one is kept. A spacing of 0 gives a quotient of 0 and so -1, which is raised to 1
    // here.
    if (face.ShieldWork2 < 1.0)
        face.ShieldWork2 = 1.0;
}

} // namespace

// --- The face -----------------------------------------------------------------

void ApplySeriesRule(TOzCoalface& face, double& Ioz, TOzGasOutput& out) {
    // Faces aired one after another share their air, so the release that counts for a later one
    // depends on those before it. This records the face's own release and then puts the figure for
    // the series into Ioz.
    const int i = face.ID.SeriesNo;
    // Only three faces of a series have entries; the input check refuses others.
    if (i <= 0 || i > 3)
        return;
    // Stored before Ioz is changed, because later faces must see this face's own release and not
    // the combined one. The sum below also reads it from here.
    face.SeriesI[size_t(i)] = Ioz;
    face.SeriesHeld[size_t(i)] = TOzSeriesHeld::Release;
    out.ownSeriesI = Ioz;
    // The first face has none before it and keeps its own release.
    if (i <= 1)
        return;
    // Compares with the face directly before, whose entry has to be filled already. If that one
    // gave 6 and this one 4, the calculation goes on with 6 and with the concentration C2.
    if (face.SeriesI[size_t(i - 1)] > face.SeriesI[size_t(i)]) {
        Ioz = face.SeriesI[size_t(i - 1)];
        // A pass after the first finds c1 in place already: what it replaced
        // is what comes back.
        if (!face.CReplaced) {
            face.Cused = face.ID.C;
            face.CReplaced = true;
        }
        face.ID.C = face.ID.C2;
        line(QStringLiteral("I оч.=") + F(Ioz, 2) + QStringLiteral(" [ для 7.24 ]"));
    } else {
        // Otherwise the releases of the series add up to this face: 4 before and 6 here give 10.
        // For the third face the first one is counted too, although only the second was compared.
        Ioz = 0.0;
        for (int k = 1; k <= i; ++k)
            Ioz += face.SeriesI[size_t(k)];
        line(QStringLiteral("I оч.=") + F(Ioz, 2) + QStringLiteral(" [ для 7.25 ]"));
    }
}

// Has to follow a pass in which ApplySeriesRule exchanged the concentration, or the face would
// keep C2 in place of the value that was typed. The flag is cleared, so a second call does
// nothing.
void PutBackSeriesC(TOzCoalface& face) {
    if (!face.CReplaced)
        return;
    face.ID.C = face.Cused;
    face.CReplaced = false;
}

// When it returns false, the user has been told why, and the figures left in the results are not a
// finished forecast.
bool CalcFaceGasRelease(TOzCoalface& face, const TOzGasInput& in, TOzGasOutput& out) {
    TOzRes& r = face.Res;
    const TIDz& d = face.ID;
    // Cleared before the checks below, so a refused run does not show the releases of an earlier
    // one.
    r.qpor = r.qou1 = r.Ipov = r.Ioz = r.Ipor = r.Ivp = r.Iuch = 0.0;
    // The degassing of a run by an analog face is not forecast: none is
    // shown rather than the figures of a run before.
    r.Ideg = r.IdegSp = r.IdegPl = r.IvpDeg = r.IdegNsl = r.IplNoDeg = 0.0;
    out.ownSeriesI = 0.0;
    out.kum = 1.0;
    // Every release per tonne is turned into m³/min by the load, and the
    // broken coal and second layer divide by the mined thickness.
    QStringList gaps;
    // Written as a negated comparison so that a value that is no number is refused like 0 or a
    // negative one. Both gaps are gathered first and shown in one message.
    if (!(in.Ar > 0.0))
        gaps << OzFieldNeededText(QStringLiteral("row:ArTech"));
    if (!(in.mb > 0.0))
        gaps << minedThicknessGap();
    if (!gaps.isEmpty()) {
        fail(gaps.join(QLatin1Char('\n')));
        return false;
    }
    double a2 = r.A2;
    if (in.method != 5) {
        bool zero = false;
        // The way along the gate and the face, in minutes: 1200 m at 2 m/s and 180 m at 1 m/s are
        // 600 + 180 s, that is 13 min.
        const double tt = (quot(d.Lst, d.VconvGate, zero) + quot(d.Loz, d.Vconv, zero)) / 60.0;
        a2 = r.A2 = GetA2(config().Basin, d.A2Given, d.Vdaf, tt);
    } else if (config().GasBasis == 1) {
        // The instruction's own a2, never one left by a run of another method.
        a2 = r.A2 = GetA2FromA3(d.Vdaf);
    } else {
        a2 = r.A2 = 0.0; // the instruction's step sets the a2 it uses
    }
    // The way by an analog leaves here, before the satellites' releases are fetched from the
    // suite.
    if (config().GasBasis == 1)
        return CalcFaceGasReleaseAnalog(face, in, a2, out);
    if (in.method == 5 && config().SuiteFlag == 1 && d.System <= 2) {
        const TOzSvita& s = face.Suite;
        // Fetches the satellites' releases for the mined layer from the suite, for the goaf
        // formulas to read. When no single seam is found, the index is negative and the results
        // keep the values they had.
        if (const int k = OzOnlySeam(s, d.SeamNo); k >= 0) {
            const TOzPlast& p = s.Plast[size_t(k)];
            const size_t l = layerIndex(d.LayerNo);
            r.qspTotal = p.SatRelease[l];
            r.qsp = p.qspPodrLayer[l];
            r.qsn = p.qspNadrLayer[l];
        }
    }
    return CalcGasReleaseByContent(face, in, a2, out);
}

// Runs the forecast in a fixed order, with each step leaving its figures in the results or in p
// for the next. The satellites' releases r.qsp and r.qsn are inputs here and are not cleared with
// the rest.
bool CalcGasReleaseByContent(TOzCoalface& face, const TOzGasInput& in, double a2, TOzGasOutput& out) {
    TOzRes& r = face.Res;
    TIDz& d = face.ID;
    const int m = in.method;
    r.qou = r.qou1 = r.qou2 = r.Iou = r.Iou1 = r.Iou2 = 0.0;
    r.qopl = r.Iop = 0.0;
    r.Insl = r.Iep = r.Imlc = r.Ipov = 0.0;
    r.qvp = r.Ivp = r.IvpDeg = r.qvpDeg = r.qvpNoDeg = r.qspDeg = 0.0;
    r.quch = r.quchCalc = r.quchNoDeg = r.Iuch = r.Isp = 0.0;
    r.qpor = r.Ipor = 0.0;
    r.qpl = r.qozr = r.qozrNoDeg = r.Xc = 0.0;

    Pass p;
    p.mn = face.UnminedThickness;
    double kum = 1.0;
    // A failure does not end the pass: the later steps still run and write to the results, and ok
    // is returned at the end. The caller may use the figures only when that is true.
    const bool ok = CalcSeamRelease(face, in, a2, p.qplRock, kum);
    out.kum = kum;
    double qplFinal = r.qpl;
    const bool iso = isolatedRemoval(face);

    if (iso && (m == 4 || m == 5)) {
        // The seam's flow r.Ipl is ready at this point. Adding the walls gives the face's total,
        // which the pillar step and the goaf's leakage formula read.
        r.Ipov = wallsRelease(face, in);
        r.Ioz = r.Ipl + r.Ipov;
        line(QStringLiteral("Общее газовыделение в очистной забой Iоч = Iпл+Iпов = ") + F(r.Ipl, 2) +
             QStringLiteral("+") + F(r.Ipov, 3) + QStringLiteral(" = ") + F(r.Ioz, 2) +
             QStringLiteral(" м3/мин [3.17]"));
        line(QString());
        if (face.SchemeCode[2].unicode() == 2) {
            bool zero = false;
            // The pillar is taken to give off methane like the face, in proportion to length: 6
            // m³/min with a pillar of 20 m and a face of 200 m gives 0.6.
            r.Imlc = r.Ioz * quot(d.Lmlc, d.Loz, zero);
            line(QStringLiteral("Метановыделение в очистной забой в зоне межлавного целика Iмл.ц = "
                                "Iоч*Lмл.ц/Lоч = ") +
                 F(r.Ioz, 2) + QStringLiteral("*") + F(d.Lmlc, 2) + QStringLiteral("/") + F(d.Loz, 2) +
                 QStringLiteral(" = ") + F(r.Imlc, 2) + QStringLiteral(" м3/мин [3.18]") + remark(zero));
            line(QString());
        }
        r.qozr = r.Ioz * 1440.0 / in.Ar;
        line(QStringLiteral("Относительная газообильность забоя: q оч.р = Ioz*1440/Ar = ") + F(r.Ioz, 2) +
             QStringLiteral("*1440/") + F(in.Ar, 0) + QStringLiteral(" = ") + F(r.qozr, 2) + QStringLiteral(" м3/т"));
        // From here the rock formula, and at the end r.qpl, work with the face's release per
        // tonne, walls included, and not with the seam's alone.
        qplFinal = r.qozr;
        p.qplRock = r.qozr;
    }

    if (d.System == 2) {
        // Under a backfilled roof the second layer's gas content divides by
        // the exposure time: without it there is no such content, and the
        // face is not calculated from a content of 0.
        if (p.mn > 0.1 && d.RoofControl == 3 && d.Tn == 0.0) {
            fail(OzFieldNeededText(QStringLiteral("row:Tn")));
            return false;
        }
        // Done for either layer, although only the first uses the result just below, so r.Xc is
        // also filled when the second layer is being mined.
        if (p.mn > 0.1)
            r.Xc = calcXc(face, in, p.mn);
        if (d.LayerNo == 1 && p.mn > 0.1) {
            // While the first layer is mined, the second loses the difference between its natural
            // and its remaining content, scaled to a tonne of the mined layer. With mn = 2, mb =
            // 2.5 and a difference of 5 it is 0.8*5 = 4 m³/t before degassing.
            p.qnsl = p.mn / in.mb * (in.X - r.Xc) * (1.0 - d.KdegNtls);
            line(QStringLiteral("Газообильность 2 слоя qн.сл = mn/mb*(X-Xc)*(1-Kdeg_ntls) = ") + F(p.mn, 2) +
                 QStringLiteral("/") + F(in.mb, 2) + QStringLiteral("*(") + F(in.X, 2) + QStringLiteral("-") +
                 F(r.Xc, 2) + QStringLiteral(")*(1-") + F(d.KdegNtls, 2) + QStringLiteral(") = ") + F(p.qnsl, 3) +
                 QStringLiteral(" [3.16]"));
            r.Insl = in.Ar * p.qnsl / 1440.0;
        }
        // Coal whose content does not exceed the residual gives nothing off; without this test the
        // losses would count as a negative release.
        if (in.X > in.Xo) {
            p.qep = d.Kpu * (in.X - in.Xo) * (1.0 - d.Kdpl);
            if (m != 5)
                line(QStringLiteral("Относительная газообильность потерь угля qэп = Kэп*(X-Xo)*(1-Kдпл) = ") +
                     F(d.Kpu, 2) + QStringLiteral("*(") + F(in.X, 2) + QStringLiteral("-") + F(in.Xo, 2) +
                     QStringLiteral(")*(1-") + F(d.Kdpl, 2) + QStringLiteral(") = ") + F(p.qep, 2) +
                     QStringLiteral(" [3.3]"));
        } else {
            p.qep = 0.0;
            if (m != 5)
                line(QStringLiteral("Относительная газообильность потерь угля qэп = 0 [3.3] (X < X0)"));
        }
        r.Iep = p.qep * in.Ar / 1440.0;
        line(QStringLiteral("Абсолютное газовыделение из потерь угля Iэп = qэп*Aр/1440 = ") + F(p.qep, 2) +
             QStringLiteral("*") + F(in.Ar, 2) + QStringLiteral("/") + F(1440.0, 2) + QStringLiteral(" = ") +
             F(r.Iep, 2) + QStringLiteral(" м3/мин"));
    }

    // Must come after the seam and the isolated removal, which set p.qplRock, and before the goaf,
    // whose formulas read r.qpor.
    r.qpor = rockGas(face, in, p.qplRock);
    r.Ipor = r.qpor * in.Ar / 1440.0;
    line(QStringLiteral("Абсолютное газовыделение из породы Iпор = qпор*Aр/1440 = ") + F(r.qpor, 2) +
         QStringLiteral("*") + F(in.Ar, 0) + QStringLiteral("/1440 = ") + F(r.Ipor, 2) +
         (m == 5 ? QStringLiteral(" м3/мин") : QStringLiteral(" м3/мин [3.47]")));

    // Goaf, face and section in m³/t are forecast for longwall systems. Higher numbers are shield
    // and panel faces, which take the branches further down.
    if (d.System <= 2) {
        line(QString());
        line(QStringLiteral("--- Определение метанообильности выработанного пространства ---"));
        double qvp = 0.0;
        if (m != 5) {
            // Brings back the goaf's release with its own degassing already taken off, unlike
            // goafGas2010. That is why the later correction is limited to method 5.
            qvp = goafGas1989(face, in, p);
            r.qvp = qvp;
            degassingRelative(face, in, p);
        } else {
            qvp = goafGas2010(face, in);
            r.qvp = qvp;
        }
        double ivp = 0.0;
        // Just isolated removal with method 5 needs the leakage formula. In the other cases the
        // goaf's flow follows from its release per tonne and the load.
        if (!iso || m != 5) {
            ivp = qvp * in.Ar / 1440.0;
            line(QStringLiteral("Абсолютное газовыделение из выработанного пространства Iвп = qвп*Aсут/1440 = ") +
                 F(qvp, 2) + QStringLiteral("*") + F(in.Ar, 0) + QStringLiteral("/1440 = ") + F(ivp, 2) +
                 QStringLiteral(" м3/мин"));
            r.IvpDeg = p.qmvpDeg * in.Ar / 1440.0;
            line(QStringLiteral("Абсолютное газовыделение из выработанного пространства, удаляемое дегазацией "
                                "Iвп.дег = qвп.дег*Aсут/1440 = ") +
                 F(p.qmvpDeg, 2) + QStringLiteral("*") + F(in.Ar, 2) + QStringLiteral("/1440 = ") + F(r.IvpDeg, 2) +
                 QStringLiteral(" м3/мин"));
        } else {
            ivp = goafGasIsolated(face, in, qvp);
        }
        // Applied to the flow and not to the release per tonne, so the methane that leaked in from
        // the face is reduced with it. For the other methods goafGas1989 has done this step.
        if (m == 5 && d.Kdvp > 0.0) {
            const double before = ivp;
            ivp = ivp * (1.0 - d.Kdvp);
            line(QStringLiteral("Абсалютная газообильность выработанного пространства Iвп = Iвп*(1-Kdvp) = ") +
                 F(before, 2) + QStringLiteral("*(1-") + F(d.Kdvp, 2) + QStringLiteral(") = ") + F(ivp, 2) +
                 QStringLiteral(" м3/мин (стр.60)"));
        }
        r.Ivp = ivp;
        // The release before degassing, for the reports. The losses were stored with the seam's
        // degassing taken off, so they are divided back; the satellites and the rock are stored
        // without any reduction.
        r.qvpNoDeg = r.qpor + r.qsn + r.qsp + reportQuot(p.qep, 1.0 - d.Kdpl);
        if (d.LayerNo == 1 && p.mn > 0.1)
            r.qvpNoDeg += reportQuot(p.qnsl, 1.0 - d.KdegNtls);
        if (m != 5) {
            line(QString());
            line(QStringLiteral("--- Определение метанообильности очистного забоя ---"));
            // The face comes after the goaf, because part of the goaf's release flows into it.
            // Method 5 skips this, and its r.Ioz is the one set in the isolated removal step.
            r.qozr = faceRelative(face, in, p.qplRock, qvp);
            r.qozrNoDeg = faceRelativeNoDeg(face, in, p.qplRock);
            r.Ioz = in.Ar * r.qozr / 1440.0;
            line(QStringLiteral("Абсолютное газовыделение из очистного забоя Iоз = qоч.р*Aр/1440 = ") + F(r.qozr, 2) +
                 QStringLiteral("*") + F(in.Ar, 2) + QStringLiteral("/1440 = ") + F(r.Ioz, 2) +
                 QStringLiteral(" м3/мин [3.90]"));
        }
        line(QString());
        line(QStringLiteral("--- Определение метанообильности выемочного участка ---"));
        if (m != 5) {
            r.quchCalc = sectionRelative(face, in, p.qplRock, qvp);
            r.quchNoDeg = sectionRelativeNoDeg(face, in, p.qplRock);
            r.quch = r.quchCalc;
        }
        if (m == 5) {
            // Here the section is added up from flows in m³/min. The goaf's flow already holds
            // what leaked from the face, which its formula took from the factor Kv.
            r.Iuch = r.Ioz + r.Ivp;
            line(QStringLiteral("Абсолютное газовыделение из выемочного участка Iуч = Iоч+Iвп = ") + F(r.Ioz, 2) +
                 QStringLiteral("+") + F(r.Ivp, 2) + QStringLiteral(" = ") + F(r.Iuch, 2) +
                 QStringLiteral(" м3/мин [3.37]"));
        } else {
            r.Iuch = r.quchCalc * in.Ar / 1440.0;
            line(QStringLiteral("Абсолютное газовыделение из выемочного участка Iуч = qуч*Aр/1440 = ") +
                 F(r.quchCalc, 2) + QStringLiteral("*") + F(in.Ar, 2) + QStringLiteral("/1440 = ") + F(r.Iuch, 2) +
                 QStringLiteral(" м3/мин [3.90]"));
        }
        r.Isp = (r.qsp + r.qsn) * in.Ar / 1440.0;
        if (m != 5) {
            line(QString());
            line(QStringLiteral("Абсалютное метановыделение из спутников Iсп = (qсп.п+qсп.н)*Aр/1440 = (") +
                 F(r.qsp, 2) + QStringLiteral("+") + F(r.qsn, 2) + QStringLiteral(")*") + F(in.Ar, 2) +
                 QStringLiteral("/1440 = ") + F(r.Isp, 2) + QStringLiteral(" м3/мин"));
        }
        line(QString());
    } else if (!(iso && (m == 4 || m == 5))) {
        // A shield or panel face takes the methane its own formulas give the
        // face, as the longwall takes its forecast.
        r.Ioz = r.Ipl;
        line(QStringLiteral("Абсолютное газовыделение в очистной забой Iоч = I оч.пл = ") +
             F(r.Ioz, 2) + QStringLiteral(" м3/мин"));
    }
    if (d.System > 2) {
        // No goaf release is forecast for a shield or panel face: its section
        // takes the face's methane, as it does by an analog face.
        r.Iuch = r.Ioz;
        line(QStringLiteral("Абсолютное газовыделение из выемочного участка Iуч = Iоч = ") +
             F(r.Iuch, 2) + QStringLiteral(" м3/мин"));
    }

    line(QString());
    // Handed over as a separate variable because the face itself is passed by reference as well.
    // r.Iuch has been worked out before and keeps the face's own release, while r.Ioz may
    // afterwards stand for the whole series.
    double ioz = r.Ioz;
    ApplySeriesRule(face, ioz, out);
    r.Ioz = ioz;

    // The methods other than 5 share one way of adding up the degassing. It comes last because it
    // reads releases from the seam, the satellites and the second layer.
    r.Ideg = m != 5 ? degassing1989(face, in, p) : degassing2010(face, in, p);
    // Stored at the end, since isolated removal replaces the seam's figure by the face's.
    r.qpl = qplFinal;
    // The isolated removal compares the goaf's share of the section by these.
    r.qvp_n = r.qvp;
    r.qvu_n = r.quch;
    return ok;
}

// Gives the seam's release per tonne in r.qpl and per minute in r.Ipl. The figure for the rock
// formula comes back separately, because for some systems it differs from r.qpl by the coal
// losses.
bool CalcSeamRelease(TOzCoalface& face, const TOzGasInput& in, double a2, double& qplRock, double& kum) {
    TOzRes& r = face.Res;
    const TIDz& d = face.ID;
    const int basin = config().Basin;
    r.Iou = r.Iou1 = r.Iou2 = r.Ipl = r.qpl = 0.0;
    qplRock = 0.0;
    kum = 1.0;
    double Kpl = 0.0;
    // qplRock stays 0 on this way. The caller fills it from the face's release once the walls have
    // been added.
    if (isolatedRemoval(face) && (in.method == 4 || in.method == 5))
        return CalcSeamRelease2002(face, in, a2, Kpl);

    const double tt = CalcTransportTime(d.Vconv, d.VconvGate, d.Loz, d.Lst);
    const double b2 = GetB2(basin, tt);
    const double n = CalcN(basin, d.Depth, d.Vdaf, in.Voch);
    const double k = GetK(basin);
    const double k1 = CalcK1(tt, b2, a2);
    // The residual content is needed for the scheme without extra air, further down; it depends on
    // the transport time through k1.
    r.X1 = OzResidualX1(d.System, k1, in.Xo, in.X, d.Ash, d.Moisture, d.Vdaf, n, k);
    Kpl = CalcKpl(in.method, d.System, d.LayerNo, face.Alfa3, d.Tpr, d.Tost, r.Bzd, d.Loz);
    line(QStringLiteral("--- Определяем qпл ---"));

    const double X = in.X;
    // Shield and panel faces of systems 3 and 4 in seams up to 3.5 m take the longwall formulas
    // first. CalcSeamReleaseShield then replaces r.Ipl, while the parts for exposed surfaces and
    // broken coal stay.
    if (d.System < 3 || ((d.System == 3 || d.System == 4) && in.mb <= 3.5)) {
        // The part of X*Kpl that escapes from the exposed face. brokenCoal takes the rest, and for
        // anthracite it takes its shares from this value, so the order of the two is fixed.
        r.qopl = X * Kpl * k * std::exp(-n);
        line(QStringLiteral("Относительная газообильность из обнаженных поверхностей забоя qо.пл = "
                            "X*Kпл*K*Exp(-n) = ") +
             F(X, 2) + QStringLiteral("*") + F(Kpl, 2) + QStringLiteral("*") + F(k, 2) + QStringLiteral("*Exp(") +
             F(-n, 2) + QStringLiteral(") = ") + F(r.qopl, 3) + QStringLiteral(" [3.23] [стр.101] !!!"));
        r.Iop = r.qopl * in.Ar / 1440.0;
        line(QStringLiteral("Абсолютное газовыделение из обнаженных поверхностей Iоп = qо.пл*Aр/1440 = ") +
             F(r.qopl, 2) + QStringLiteral("*") + F(in.Ar, 2) + QStringLiteral("/1440 = ") + F(r.Iop, 2) +
             QStringLiteral(" м3/мин"));
        if (!brokenCoal(face, in, a2, b2, tt, Kpl, k, n)) {
            // Each factor of the coal's time on the conveyor that is 0, by its field.
            QStringList gaps;
            for (const auto& [value, text] :
                 {std::pair{d.Gama, OzFieldNotGivenText(QStringLiteral("seam:Gama"),
                                                        QStringLiteral("Свита"))},
                  std::pair{d.Rweb, OzFieldNeededText(QStringLiteral("bm"))},
                  std::pair{in.mb, minedThicknessGap()},
                  std::pair{d.Loz, OzFieldNeededText(QStringLiteral("row:Loz"))}})
                if (!(value > 0.0))
                    gaps << text;
            fail(gaps.join(QLatin1Char('\n')));
            return false;
        }
        const double ar = in.Ar;
        r.Iou1 = r.qou1 * ar / 1440.0;
        line(QStringLiteral("Абсолютное газовыделение из отбитого угля на конв. в лаве Iо.у' = qо.у'*Ar/1440 = ") +
             F(r.qou1, 2) + QStringLiteral("*") + F(ar, 2) + QStringLiteral("/1440 = ") + F(r.Iou1, 2) +
             QStringLiteral(" м3/мин [3.25]"));
        r.Iou2 = r.qou2 * ar / 1440.0;
        line(QStringLiteral("Абсолютное газовыделение из отбитого угля на конв. в штреке Iо.у\" = qо.у\"*Aр/1440 = ") +
             F(r.qou2, 2) + QStringLiteral("*") + F(ar, 2) + QStringLiteral("/1440 = ") + F(r.Iou2, 2) +
             QStringLiteral(" м3/мин [3.26]"));
        r.Iou = r.qou * ar / 1440.0;
        line(QStringLiteral("Абсолютное газовыделение из отбитого угля Iо.у = qо.у*Ar/1440 = ") + F(r.qou, 2) +
             QStringLiteral("*") + F(ar, 2) + QStringLiteral("/1440 = ") + F(r.Iou, 2) +
             QStringLiteral(" м3/мин [3.24]"));
        if (schemePos1(face) != 0) {
            // Adds the two parts and the methane of the coal lost in the goaf.
            r.qpl = r.qopl + r.qou + d.Kpu * (X - in.Xo);
            line(QStringLiteral("Относительная газообильность пласта qпл = qо.пл+qо.у+Kэ.п*(X-Xo) = ") +
                 F(r.qopl, 2) + QStringLiteral("+") + F(r.qou, 2) + QStringLiteral("+") + F(d.Kpu, 2) +
                 QStringLiteral("*(") + F(X, 2) + QStringLiteral("-") + F(in.Xo, 2) + QStringLiteral(") = ") +
                 F(r.qpl, 2) + QStringLiteral(" м3/т [3.22]"));
        } else {
            line(QStringLiteral("Схема проветривания без подсвежения"));
            // Takes the seam as a whole, from its natural content down to what is left in the coal
            // sent out. With Kpl = 0.9, X = 12, X1 = 4, Kpu = 0.05 and Xo = 2 it is 7.2 + 0.5 =
            // 7.7 m³/t.
            r.qpl = Kpl * (X - r.X1) + d.Kpu * (X - in.Xo);
            line(QStringLiteral("Относительная газообильность пласта qпл = Kпл*(X-X1)+Kэ.п*(X-Xo) = ") + F(Kpl, 2) +
                 QStringLiteral("*(") + F(X, 2) + QStringLiteral("-") + F(r.X1, 2) + QStringLiteral(")+") +
                 F(d.Kpu, 2) + QStringLiteral("*(") + F(X, 2) + QStringLiteral("-") + F(in.Xo, 2) +
                 QStringLiteral(") = ") + F(r.qpl, 2) + QStringLiteral(" м3/т [3.3]"));
        }
        r.Ipl = r.qpl * in.Ar / 1440.0;
        line(QStringLiteral("Абсолютное газовыделение из пласта Iпл = qпл*Aр/1440 = ") + F(r.qpl, 2) +
             QStringLiteral("*") + F(in.Ar, 2) + QStringLiteral("/1440 = ") + F(r.Ipl, 2) + QStringLiteral(" м3/мин"));
        qplRock = r.qpl;
    }

    // A shield or panel face whose data are missing cannot be calculated.
    if (CalcSeamReleaseShield(face, in, Kpl) == TOzShieldResult::Failed)
        return false;
    // Runs after the shield formulas, so it sees the r.Ipl that holds for the system in hand.
    if (!CalcKum(face, r.Ipl, in.Ar, kum))
        return false;

    const int s = d.System;
    // These systems have their flow from the shield formulas, so the release per tonne is worked
    // back from it: 2 m³/min with kum = 1.5 at 720 t a day gives 1440*2*1.5/720 = 6 m³/t.
    if (s == 3 || s == 4 || (s >= 6 && s <= 8)) {
        const double q = 1440.0 * r.Ipl * kum / in.Ar;
        const double q1 = q + (X - in.Xo) * d.Kpu;
        line(QStringLiteral("Относительная газообильность пласта q пл = ") + F(q, 3) + QStringLiteral(" [    ], q пл = ") +
             F(q1, 3) + QStringLiteral(" [3.11]"));
        // The rock formula gets the figure without the coal losses, while r.qpl includes them.
        qplRock = q;
        r.qpl = q1;
    }
    return true;
}

// Gives the seam's flow for isolated removal with methods 4 and 5. After the shared coefficients
// the two methods part, and method 5 returns before the shearer's hours are asked for.
bool CalcSeamRelease2002(TOzCoalface& face, const TOzGasInput& in, double a2, double& Kpl) {
    TOzRes& r = face.Res;
    TIDz& d = face.ID;
    r.Ipl = r.Iou2 = 0.0;
    line(QStringLiteral("==== Определяем ожидаемое абсолютное метановыделение из разрабатываемого пласта ===="));
    line(QString());
    double Xd = in.X;
    // Method 5 lowers the content itself at the start. Method 4 keeps X and applies the seam's
    // degassing further down, inside g, so it is taken off once in either case.
    if (in.method == 5 && d.Kdpl > 0.0) {
        Xd = in.X * (1.0 - d.Kdpl);
        line(QStringLiteral("Природная метаноносность разрабатываемого пласта (с учетом фактического или "
                            "необходимого коэффициента эффективности дегазации разрабатываемого пласта Kдег.пл) "
                            "X = X*(1-Kдег.пл) = ") +
             F(in.X, 2) + QStringLiteral("*(1-") + F(d.Kdpl, 2) + QStringLiteral(") = ") + F(Xd, 2) +
             QStringLiteral(" м3/т [стр.38]"));
    }
    line(QStringLiteral("--- Определяем коэффициент дренирования пласта подготовительными выработками ---"));
    Kpl = CalcKpl(in.method, d.System, d.LayerNo, face.Alfa3, d.Tpr, d.Tost, r.Bzd, d.Loz);
    line(QString());
    line(QStringLiteral("--- Определяем коэффициент, учитывающий степень дегазации отбитого угля при его "
                        "транспортировании по выработкам участка (Ktu) ---"));
    // ktu2 is filled for method 4 alone, where the release in the gate needs it.
    double ktu = 0.0, ktu2 = 0.0;
    if (in.method == 4)
        CalcKtu2002(d.ShearerScheme, d.Lst, d.VconvGate, d.Vconv, d.Loz, a2, ktu, ktu2);
    else
        ktu = CalcKtu2010(d.ShearerScheme, d.VconvGate, d.Vptk, d.Vconv, d.Lst, d.Lptk, d.Loz,
                          d.Vdaf, &r.A2);
    line(QString());
    line(QStringLiteral("--- Определяем коэффициент, характеризующий газоотдачу пласта через обнаженную "
                        "поверхность очистного забоя ---"));
    const double n1 = CalcN1(d.Vdaf);
    line(QString());
    if (in.method == 5) {
        const double K = CalcKEdge(d.Rweb, n1, in.Xo, Xd);
        line(QString());
        // The load times the drained content, in m³/min, is multiplied by the part given off by
        // the broken coal and by an edge part that fades as the face advances faster.
        r.Ipl = (Xd * Kpl * in.Ar / 1440.0) * (ktu + K * (1.0 + ktu) * std::exp(-n1 * in.Voch));
        line(QStringLiteral("Абсолютное газовыделение из пласта Iпл = (X*Kпл*Aр/1440)*(Kту+K*(1+Kту)*Exp(-n1*Vоч)) = (") +
             F(Xd, 2) + QStringLiteral("*") + F(Kpl, 2) + QStringLiteral("*") + F(in.Ar, 0) + QStringLiteral("/1440)*(") +
             F(ktu, 2) + QStringLiteral("+") + F(K, 2) + QStringLiteral("*(1+") + F(ktu, 2) + QStringLiteral(")*Exp(-") +
             F(n1, 2) + QStringLiteral("*") + F(in.Voch, 2) + QStringLiteral(")) = ") + F(r.Ipl, 2) +
             QStringLiteral(" м3/мин [3.5]"));
        return true;
    }
    const double tm = d.ShearerHours;
    // The rate below divides by these hours, so a face without them is refused, both in the
    // protocol and to the user.
    if (tm == 0.0) {
        // The shearer's hours a day give its output per minute.
        const QString text = OzFieldNeededText(QStringLiteral("tm"));
        line(text);
        fail(text);
        return false;
    }
    const double km = d.ShearerScheme == 2 ? 1.0 : 0.5;
    // With 2000 t a day, 10 hours and km = 0.5 this is 2000/(10*60*0.5) = 6.67 t/min. The rate is
    // also stored in the face for later use.
    const double j = in.Ar / (tm * 60.0 * km);
    d.ShearerRate = j;
    line(QStringLiteral("Расчетная производительность комбайна j = Аоз/(Тм*60*Km) = ") + F(in.Ar, 2) +
         QStringLiteral("/(") + F(tm, 2) + QStringLiteral("*60*") + F(km, 2) + QStringLiteral(") = ") + F(j, 2) +
         QStringLiteral(" т/мин"));
    // At or below the residual content the coal gives nothing off: r.Ipl and r.Iou2 keep the 0 set
    // at the start, and the function still succeeds.
    if (in.X > 0.0 && in.X > in.Xo) {
        bool zero = false;
        const double K = std::exp(-quot(n1, d.Rweb, zero)) * (1.0 - quot(in.Xo, in.X * (1.0 - d.Kdpl), zero));
        line(QStringLiteral("Коэффициент К = ") + G(K, 4) + QStringLiteral(" [3.19] Временного Руководства 2002г") +
             remark(zero));
        // The tonnes in one metre of advance, with a fixed density of 1.3. The load divided by it
        // is the advance per day: 2000/(1.3*2*200) = 3.85 m.
        const double aplr = 1.3 * in.mb * d.Loz;
        // Since j was made by dividing by km, tm and 60, those factors cancel, and g is the load
        // times X*Kpl over 1440, less the seam's degassing. A change to km alone therefore moves
        // the rate but not the release.
        const double g = j * in.X * Kpl * km * tm * 60.0 / 1440.0 * (1.0 - d.Kdpl);
        bool zero2 = false;
        const double e = std::exp(-n1 * quot(in.Ar, aplr, zero2));
        r.Ipl = ktu * g * (1.0 + quot(K, ktu, zero2) * (1.0 - ktu) * e);
        line(QStringLiteral("Абсолютное газовыделение из пласта Iпл = j*X*Kpl*Km*Tm*60/1440*Ktu*(1+K/Ktu*(1-Ktu)*"
                            "Exp(-n1*Ar/Aplr)) = ") +
             F(r.Ipl, 2) + QStringLiteral(" [3.17] (Временного Руководства 2002г) - ДОЛЖНО БЫТЬ") + remark(zero2));
        line(QStringLiteral("Абсолютное газовыделение из пласта Iпл = j*X*Kpl*Km*Tm*60/1440*(1-Kdpl)*Ktu*(1+K/Ktu*"
                            "(1-Ktu)*Exp(-n1*Ar/Aplr)) = ") +
             F(r.Ipl, 2) + QStringLiteral(" [3.17] (Временного Руководства 2002г)") + remark(zero2));
        r.Iou2 = g * ktu2 * (1.0 - K * e);
        // In scheme 2 the methane of the coal in the gate does not enter the face, so it is taken
        // out of the face's flow. The other schemes leave it in.
        if (schemePos1(face) == 2)
            r.Ipl -= r.Iou2;
    }
    line(QStringLiteral("Абсолютное газовыделение из угля на штреке Iпл.штр. = ") + F(r.Iou2, 2) +
         QStringLiteral(" [3.17.1] Временного Руководства 2002г  "));
    return true;
}

// Replaces r.Ipl for systems 3, 4, 6, 7 and 8, and sets the flow without degassing beside it, from
// which seamDegassing1989 finds the removed part. A failure has already shown its message.
TOzShieldResult CalcSeamReleaseShield(TOzCoalface& face, const TOzGasInput& in, double Kpl) {
    TIDz& d = face.ID;
    TOzRes& r = face.Res;
    const double X = in.X, Xo = in.Xo, mb = in.mb;
    // The content left after the seam's degassing. The flows use it, while the figures without
    // degassing use X.
    const double Xd = X * (1.0 - d.Kdpl);
    // What a formula below divides by, named with its page.
    const auto missing = [](const char* field) {
        return QLatin1String(field) == QLatin1String("seam:Gama")
                   ? OzFieldNotGivenText(QStringLiteral("seam:Gama"), QStringLiteral("Свита"))
                   : OzFieldNeededText(QLatin1String(field));
    };
    const double alfa3 = face.Alfa3;
    auto ipLine = [&](const QString& extra = QString()) {
        line(QStringLiteral("Абсолютное газовыделение из очистного забоя I оч.пл=") + G(r.Ipl, 3) +
             QStringLiteral(" м3/мин") + extra);
    };
    switch (d.System) {
    case 3: {
        if (d.Loz + d.ChuteSpacing + mb + d.ShearerHours == 0.0 || !(d.Loz > 0.0)) {
            fail(missing("row:Loz"));
            return TOzShieldResult::Failed;
        }
        setShieldWork(face, in);
        bool zero = false;
        // The chutes add exposed coal to the face. Their circumference, driving rate and spacing
        // are set against the volume the face advances through, so the addition shrinks as the
        // face moves faster.
        const double f = 1.0 + 0.15 * face.ShieldWork4 * d.ChuteSpeed * d.ChuteSpacing *
                                   quot(1.0, in.Voch * d.Loz * mb, zero);
        // The excess over the residual content enters squared, so lowering the content by
        // degassing cuts the flow more than in proportion. Halving the excess leaves a quarter.
        r.Ipl = (Xd - Xo) * (Xd - Xo) * alfa3 * d.Loz * mb * f * 1e-4;
        r.IplNoDeg = (X - Xo) * (X - Xo) * alfa3 * d.Loz * mb * f * 1e-4;
        ipLine(remark(zero));
        return TOzShieldResult::Done;
    }
    case 4: {
        if (d.Loz + d.ChuteSpacing + mb + d.ShearerHours == 0.0 || !(d.Loz > 0.0)) {
            fail(missing("row:Loz"));
            return TOzShieldResult::Failed;
        }
        setShieldWork(face, in);
        // Uses the typed exposed area and the coefficients Km and K11 in place of length,
        // thickness and chutes. An area left empty is 0 and gives no release.
        r.Ipl = in.Km * in.K11 * alfa3 * (Xd - Xo) * (Xd - Xo) * d.Sobn * 1e-4;
        r.IplNoDeg = in.Km * in.K11 * alfa3 * (X - Xo) * (X - Xo) * d.Sobn * 1e-4;
        line(QStringLiteral("Абсолютное газовыделение из очистного забоя I оч.пл = "
                            "Kmd*K11*Alfa3*Sqr(X*(1-Kdpl)-Xo)*Sobn*Exp((-4)*Ln(10)) = ") +
             F(in.Km, 2) + QStringLiteral("*") + F(in.K11, 2) + QStringLiteral("*") + F(alfa3, 2) +
             QStringLiteral("*Sqr(") + F(X, 2) + QStringLiteral("*(1-") + F(d.Kdpl, 2) + QStringLiteral(")-") +
             F(Xo, 2) + QStringLiteral(")*") + F(d.Sobn, 2) + QStringLiteral("*Exp((-4)*Ln(10)) = ") + G(r.Ipl, 3) +
             QStringLiteral(" м3/мин"));
        return TOzShieldResult::Done;
    }
    case 6:
    case 7:
    case 8: {
        const double v = std::nearbyint(in.Voch); // a half goes to the even number
        // Steps by the rounded rate: 3.2 becomes 3 and gives 0.6, and 2.5 becomes 2 and gives 0.5.
        // Above 5 the factor is 1.
        const double ra = v <= 1.0 ? 0.4 : v == 2.0 ? 0.5 : v == 3.0 ? 0.6 : v == 4.0 ? 0.7 : v == 5.0 ? 0.8 : 1.0;
        // Density and chamber width divide the formulas: both must be given.
        if (mb + d.Gama + d.Bkam == 0.0 || !(d.Gama > 0.0) || !(d.Bkam > 0.0)) {
            const QString why = missing(!(d.Gama > 0.0) ? "seam:Gama" : "b_kam");
            fail(why);
            line(why);
            return TOzShieldResult::Failed;
        }
        bool zero = false, bad = false;
        const double I = std::exp(-0.4 * power(quot(d.Dcykl, d.Gama * d.Bkam * mb, zero), 0.5, bad));
        // Both helpers share the flags zero and bad by reference, so trouble in any quotient or
        // power reaches the remark on the final line.
        auto chamber = [&](double& noDeg) {
            const double xs = (Xo + (Xd - Xo) * Kpl) * ra;
            noDeg = alfa3 * 0.25 * (xs - Xo) * d.Dcykl * I;
            // The tonnes of a cycle over the minutes of loading give the rate at which broken coal
            // comes out, and the flow follows that rate.
            return alfa3 * 0.25 * (xs - Xo) * quot(d.Dcykl, d.Tpogr, zero) * I;
        };
        auto drilled = [&](double& noDeg) {
            // The fourth root of the loading time: 80 t at 5 t/min take 16 min, and the root is 2.
            // It multiplies the loading rate below, so longer loading raises the flow only slowly.
            const double root = power(quot(d.Dcykl, d.Jpogr, zero), 0.25, bad);
            noDeg = root * d.Jpogr * alfa3 * 0.25 * (X - Xo) * Kpl;
            return root * d.Jpogr * alfa3 * 0.25 * (Xd - Xo) * Kpl;
        };
        double noDeg = 0.0;
        if (d.System == 6) {
            if (d.Loz + d.Tpogr + mb + d.Dcykl == 0.0 || !(d.Tpogr > 0.0)) {
                fail(missing("T_pogr"));
                return TOzShieldResult::Failed;
            }
            r.Ipl = chamber(noDeg);
            r.IplNoDeg = noDeg;
        } else if (d.System == 7) {
            if (d.Jpogr + mb + d.Dcykl == 0.0 || !(d.Jpogr > 0.0)) {
                fail(missing("j_pogr"));
                return TOzShieldResult::Failed;
            }
            r.Ipl = drilled(noDeg);
            r.IplNoDeg = noDeg;
        } else {
            if (d.Jpogr + d.Tpogr + mb + d.Dcykl == 0.0 || !(d.Jpogr > 0.0) || !(d.Tpogr > 0.0)) {
                fail(missing(!(d.Jpogr > 0.0) ? "j_pogr" : "T_pogr"));
                return TOzShieldResult::Failed;
            }
            double unused = 0.0;
            // System 8 can work either way, so the larger flow is taken. The figure without
            // degassing is set equal to it, which makes the seam's removed methane come out as 0
            // for this system.
            r.Ipl = std::max(drilled(unused), chamber(unused));
            r.IplNoDeg = r.Ipl;
        }
        ipLine(remark(zero || bad));
        return TOzShieldResult::Done;
    }
    default:
        // Longwall systems and any other number end here. The results are left alone, and the
        // caller goes on with the flow it has already calculated.
        return TOzShieldResult::NotApplicable;
    }
}

// --- Analog face -----------------------------------------------------------------

double CalcKv2002(double Ioz, double Iin, double Kutv) {
    bool zero = false;
    // The logarithm needs a value above 0; otherwise the part is 0 and flagged. For Kutv = 1.2 it
    // is 0.1823/0.2 = 0.912, and with Ioz = 5 and Iin = 1 the whole coefficient becomes
    // (4.558+0.833)/6 = 0.90.
    const double lnPart = Kutv > 0.0 ? quot(std::log(Kutv), Kutv - 1.0, zero) : (zero = true, 0.0);
    const double kv = quot(Ioz * lnPart + quot(Iin, Kutv, zero), Ioz + Iin, zero);
    line(QStringLiteral("Коэффициент Кв = (Iozpl*Ln(Kutv)/(Kutv-1)+Ivx/Kutv)/(Iozpl+Ivx) = (") + F(Ioz, 2) +
         QStringLiteral("*Ln(") + F(Kutv, 2) + QStringLiteral(")/(") + F(Kutv, 2) + QStringLiteral("-1)+") + F(Iin, 2) +
         QStringLiteral("/") + F(Kutv, 2) + QStringLiteral(")/(") + F(Ioz, 2) + QStringLiteral("+") + F(Iin, 2) +
         QStringLiteral(") = ") + F(kv, 4) + QStringLiteral(" [3.3] (Руков.2002)") + remark(zero));
    return kv;
}

// Takes the flows from CalcAnalogRelease and finishes them as the content way does, with the
// series rule last. The section's flow is not changed by that rule.
bool CalcFaceGasReleaseAnalog(TOzCoalface& face, const TOzGasInput& in, double a2, TOzGasOutput& out) {
    TOzRes& r = face.Res;
    r.Ioz = 0.0;
    out.ownSeriesI = 0.0;
    // A failed analog step has shown its message; the face cannot be calculated
    // from zeros.
    if (!CalcAnalogRelease(face, in, a2))
        return false;
    // Only these two cases ask for kum; otherwise it keeps the 1 set by the entry function.
    if (in.lowerLayerDip || face.ID.System == 3) {
        if (!CalcKum(face, r.Ipl, in.Ar, out.kum))
            return false;
    }
    r.Ioz = r.Ipl;
    line(QStringLiteral("Ожидаемое метановыделение:"));
    line(QStringLiteral(" -очистной выработки: ") + F(r.Ioz, 2));
    line(QStringLiteral(" -выемочного участка: ") + F(r.Iuch, 2));
    line(QStringLiteral(" -из выработ. пространства: ") + F(r.Ivp, 2));
    double ioz = r.Ioz;
    ApplySeriesRule(face, ioz, out);
    r.Ioz = ioz;
    // The isolated removal uses only the goaf's share of the section.
    r.qvp_f = r.Ivp;
    r.qvu_f = r.Iuch;
    return true;
}

namespace {

// The analog's intake streams, and with the section's its goaf, may carry no
// methane: held as 0 (left empty) they are reckoned as none, and the
// protocol says so.
void analogZeroTaken(const TOzCoalface& face, bool section) {
    // An exact comparison with 0 is meant, since an empty field is held as exactly that. This only
    // writes to the protocol, and the calculation goes on.
    auto taken = [](double value, const char* name) {
        if (value == 0.0)
            line(OzFieldTakenAsZeroText(QLatin1String(name), QStringLiteral("Аналог")));
    };
    taken(face.AnalogQinFace, "iozvx1");
    if (section) {
        taken(face.AnalogQinSection, "ivuvx1");
        taken(face.AnalogIvp, "Ivpa");
    }
}

} // namespace

// Checks the measured figures of the analog, finds how its release compares with the face's, and
// scales it in one of four ways by system and method. The checks are made in each branch, because
// each reads different figures.
bool CalcAnalogRelease(TOzCoalface& face, const TOzGasInput& in, double a2) {
    TOzRes& r = face.Res;
    TIDz& d = face.ID;
    r.qspTotal = r.Ipl = r.Ivp = r.Iuch = 0.0;
    face.AnalogIoz = face.AnalogIuch = 0.0;
    const double Xa = face.AnalogX, Xo = in.Xo, X = in.X;
    // The face's depth against the analog's decides whether the contents
    // are compared, where the analog's release is scaled to the face: an
    // analog held at depth 0 (a field left empty) would always lie far above
    // the face.
    auto depthGiven = [&face] {
        if (face.AnalogDepth > 0.0)
            return true;
        fail(OzFieldNotGivenText(QStringLiteral("ha"), QStringLiteral("Аналог")));
        return false;
    };
    // The analog's release is what its return carries beyond its intake: a
    // return held as 0 (left empty) would be an analog that gives off no
    // methane. The section's return is read only where the section's
    // release is scaled from the analog's own.
    auto returnGiven = [&face](bool section) {
        if (face.AnalogQoutFace > 0.0 && (!section || face.AnalogQoutSection > 0.0))
            return true;
        fail(OzFieldNotGivenText(QLatin1String(face.AnalogQoutFace > 0.0 ? "ivuvix1" : "iozvix1"),
                                 QStringLiteral("Аналог")));
        return false;
    };
    // The excess of the analog's content over the residual one is the divisor of the ratio below,
    // so it has to be above 0. An empty content and one that is too small get different messages.
    if (Xa <= Xo) {
        const QString analog = QStringLiteral("Аналог");
        fail(Xa == 0.0 ? OzFieldNotGivenText(QStringLiteral("xa"), analog)
                       : OzFieldPlaceText(QStringLiteral("xa"), analog) + QStringLiteral(" = ") +
                             F(Xa, 2) + QStringLiteral(" не больше остаточной газоносности Х0 = ") +
                             F(Xo, 2));
        return false;
    }
    // Contents are compared only when the depths differ by more than 50 m, or by more than 20 m
    // for a face less than 300 m below H0. At depth 600, H0 = 0, an analog at 500, X = 12, Xa = 10
    // and Xo = 2 the ratio is 10/8 = 1.25. Otherwise it stays 1.
    double ratio = 1.0;
    const double dh = std::abs(d.Depth - face.AnalogDepth);
    if (d.Depth - config().H0 >= 300.0) {
        if (dh > 50.0 && X - Xo > 0.0)
            ratio = (X - Xo) / (Xa - Xo);
    } else if (dh > 20.0 && X - Xo > 0.0) {
        ratio = (X - Xo) / (Xa - Xo + 0.0001);
    }
    // What the stream gained on its way: the methane in the return less that in the intake.
    face.AnalogIoz = face.AnalogQoutFace - face.AnalogQinFace;
    face.AnalogIuch = face.AnalogQoutSection - face.AnalogQinSection;
    line(QStringLiteral("Среднее фактическое газовыделение:"));
    line(QStringLiteral(" - в очистной выработке (аналоге)[3.75;3.76]:     ") + F(face.AnalogIoz, 2));
    line(QStringLiteral(" - на выемочном участке (аналоге)[3.78;3.79;3.80]:") + F(face.AnalogIuch, 2));
    line(QStringLiteral(" - из выработанного пространства(аналога): ") + F(face.AnalogIvp, 2));
    line(QStringLiteral(" - в дегазационный трубопровод (аналог): ") + F(face.AnalogIpipe, 2));
    // The analog's load, thickness and length scale its release to the
    // face: each one held as 0 (left empty) is named.
    auto factGiven = [&face](bool load, bool thickness) {
        // Goes through the whole list and shows a message for each gap, so the user learns of them
        // in one run. The two flags leave out figures that the calling branch does not read; the
        // length is read in each case.
        bool given = true;
        for (const auto& [name, value, read] :
             {std::tuple{"aa", face.AnalogAr, load}, std::tuple{"mba", face.AnalogM, thickness},
              std::tuple{"loza", face.AnalogLoz, true}})
            if (read && !(value > 0.0)) {
                fail(OzFieldNotGivenText(QLatin1String(name), QStringLiteral("Аналог")));
                given = false;
            }
        return given;
    };

    if (d.System == 3 || in.lowerLayerDip) {
        if (d.System == 3) {
            // The number of cycles gets its default before setShieldWork fills the face's figures.
            takeDefault(face, d.Cycles, "ncsh", 3.0, 0);
            setShieldWork(face, in);
            const double area = face.AnalogM * face.AnalogLoz;
            if (!factGiven(false, true))
                return false;
            if (!depthGiven() || !returnGiven(false))
                return false;
            analogZeroTaken(face, false);
            // Scaled by the area of the face, thickness times length. An analog of 30 m² with 3
            // m³/min gives a face of 60 m² twice that, 6, before the ratio of contents is applied.
            r.Ipl = face.AnalogIoz * in.mb * d.Loz / area * ratio;
        } else {
            AppendOzProtocol(QStringLiteral("Значения коэффициентов для лавы-аналога:"));
            const double kma = OzKm(Xa, face.AnalogM);
            const double k11a = OzK1(face.AnalogTpr);
            // This coefficient divides the formula below, so a value of 0 ends the run and names
            // the two fields it was worked out from.
            if (kma == 0.0) {
                fail(QStringLiteral("Коэффициент Кm лавы-аналога равен 0: газовыделение по аналогу не определено (") +
                     OzFieldPlaceText(QStringLiteral("xa"), QStringLiteral("Аналог")) + QStringLiteral(", ") +
                     OzFieldPlaceText(QStringLiteral("mba"), QStringLiteral("Аналог")) + QStringLiteral(")"));
                return false;
            }
            if (!depthGiven() || !returnGiven(false))
                return false;
            analogZeroTaken(face, false);
            // Coefficients of the face over those of the analog, the first by content and
            // thickness, the second by time, are multiplied into the analog's flow.
            r.Ipl = (in.Km / kma) * face.AnalogIoz * (in.K11 / k11a) * ratio;
        }
        // No goaf is reckoned in these two cases: the section takes the face's flow and r.Ivp
        // stays at the 0 set at the start.
        r.Iuch = r.Ipl;
        return true;
    }
    if (in.method == 4 || in.method == 5) {
        double Kpl = 0.0;
        if (!CalcAnalog2002(face, in, a2, Kpl))
            return false;
        const double kv = CalcKv2002(r.Ipl, face.AnalogQinFace, in.Kutv);
        // The same as r.Ipl + r.Ipl*(1-kv) + r.Ivp: the face's flow, the part of it that leaks
        // into the goaf, and the goaf's own. CalcAnalog2002 has set r.Ipl and r.Ivp.
        r.Iuch = r.Ipl * (2.0 - kv) + r.Ivp;
        line(QStringLiteral("Ожидаемое метановыделение на участке Iуч = ") + F(r.Iuch, 2) +
             QStringLiteral(" [3.17.3] Временного Руководства 2002г"));
        return true;
    }
    // The analog's thickness is not asked for, since the formula below uses just load and length.
    if (!factGiven(true, false))
        return false;
    if (!depthGiven() || !returnGiven(true))
        return false;
    analogZeroTaken(face, true);
    // Release grows more slowly than the load: twice the load at equal length gives 2^0.6 = 1.52
    // times the flow. The two exponents add up to 1, so a face with double the load and double the
    // length gives double the flow.
    const double c = std::pow(in.Ar / face.AnalogAr, 0.6) * std::pow(d.Loz / face.AnalogLoz, 0.4) * ratio;
    r.Ipl = face.AnalogIoz * c;
    r.Iuch = face.AnalogIuch * c;
    r.Ivp = face.AnalogIvp * c * (1.0 - d.Kdvp);
    return true;
}

// Works the analog's measured release back to a gas content, then puts that content through the
// seam formula with the face's own load, and last scales the goaf's flow by the rates of advance.
bool CalcAnalog2002(TOzCoalface& face, const TOzGasInput& in, double a2, double& Kpl) {
    TOzRes& r = face.Res;
    TIDz& d = face.ID;
    const double tm = d.ShearerHours, mb = in.mb, gama = d.Gama;
    // Each of these divides a formula below: all must be given.
    bool given = true;
    // Shows each gap and goes on, so the checks in a row report all that is missing. The divisions
    // are reached only after given has been tested.
    auto need = [&given](bool missing, const QString& text) {
        if (missing) {
            fail(text);
            given = false;
        }
    };
    const QString suite = QStringLiteral("Свита");
    need(!(tm > 0.0), OzFieldNeededText(QStringLiteral("tm")));
    need(!(mb > 0.0), OzFieldNotGivenText(QStringLiteral("seam:Mb1"), suite));
    need(!(gama > 0.0), OzFieldNotGivenText(QStringLiteral("seam:Gama"), suite));
    const double Aa = face.AnalogAr, Ma = face.AnalogM, La = face.AnalogLoz;
    for (const auto& [name, value] :
         {std::pair{"aa", Aa}, std::pair{"mba", Ma}, std::pair{"loza", La}})
        need(!(value > 0.0), OzFieldNotGivenText(QLatin1String(name), QStringLiteral("Аналог")));
    if (!given)
        return false;
    // The analog's release from the face gives its gas content: a return
    // held as 0 (left empty) would be an analog that gives off no methane.
    // The section's streams are not read: its release comes from the face's.
    if (!(face.AnalogQoutFace > 0.0)) {
        fail(OzFieldNotGivenText(QStringLiteral("iozvix1"), QStringLiteral("Аналог")));
        return false;
    }
    // A false second argument, because the section's intake is not read here. The goaf's flow is
    // read, and so it gets its own note below.
    analogZeroTaken(face, false);
    if (face.AnalogIvp == 0.0)
        line(OzFieldTakenAsZeroText(QStringLiteral("Ivpa"), QStringLiteral("Аналог")));
    Kpl = CalcKpl(in.method, d.System, d.LayerNo, face.Alfa3, d.Tpr, d.Tost, r.Bzd, d.Loz);
    // Lowest at a volatile yield of 27, where it is 0.21, and rising to both sides: at 17 it is
    // 0.21*(0.002*100+1) = 0.252. It can never be 0, which the goaf formula below relies on.
    const double n1 = 0.21 * (0.002 * (27.0 - d.Vdaf) * (27.0 - d.Vdaf) + 1.0);
    line(QStringLiteral("n1 = ") + G(n1, 4) + QStringLiteral("  [3.7] Руководства при Vоч =1 "));
    const double ktu = CalcKtuAnalog(d.Vconv, d.VconvGate, d.Loz, d.Lst, a2);
    const double j = in.Ar / (tm * 60.0);
    d.ShearerRate = j;
    // The combustible share of the coal: moisture 5 and ash 15 leave 0.80. It has to be above 0,
    // because the content below divides by it.
    const double o = (100.0 - d.Moisture - d.Ash) * 0.01;
    const double web = d.Rweb;
    // The panel's and the face's lengths and the coal's speeds are asked
    // for before the run and the web takes its default: what is left to
    // miss is the coal's a2 (typed, or by the volatile yield where the
    // basin's table gives it) and a coal of no combustible mass.
    const int basin = config().Basin;
    need(!(ktu > 0.0), basin == 1 || basin == 2 || basin == 5
                           ? OzFieldNotGivenText(QStringLiteral("seam:Vg"), suite)
                           : OzFieldNeededText(QStringLiteral("a2")));
    need(!(web > 0.0), OzFieldNeededText(QStringLiteral("bm")));
    need(!(o > 0.0), OzFieldNotGivenText(QStringLiteral("seam:W"), suite));
    // Tested a second time for the gaps found since the first test; ktu, the web and the
    // combustible share divide the next two lines.
    if (!given)
        return false;
    const double u = 1.0 + std::exp(-n1 * in.Voch / web) * (1.0 - ktu) / ktu;
    // The seam formula run backwards. The analog's flow per tonne is divided by ktu, Kpl and the
    // combustible share, the excess over Xo is reduced by u, and the result is brought back to
    // coal as mined.
    const double xg = o * (in.Xo + (face.AnalogIoz * 1440.0 / (ktu * Aa * Kpl * o) - in.Xo) / u);
    line(QStringLiteral("Хг = ") + F(xg, 2) + QStringLiteral(" [3.21] Временного Руководства 2002г "));
    double K = 0.0;
    // A content of 0 would divide the next line, so K stays 0 and the edge part drops out.
    if (xg != 0.0) {
        K = std::exp(-n1 / web) * (xg - in.Xo) / xg;
        line(QStringLiteral("К = ") + G(K, 4) + QStringLiteral("  [3.19]  "));
    }
    // As j*tm*60 is the day's load again, this is the load times content over 1440, less the
    // seam's degassing. The bracket adds the edge part, which fades with a faster advance.
    r.Ipl = ktu * (j * xg * Kpl * tm * 60.0 / 1440.0 * (1.0 - d.Kdpl)) *
            (1.0 + (K / ktu) * (1.0 - ktu) * std::exp(-n1 * in.Voch));
    line(QStringLiteral("Ожидаемое метановыделение из пласта Iпл = j*X*Kpl*Tm*60/1440*(1-Kdpl)*Ktu*(1+k/Ktu*"
                        "(1-Ktu)*exp(-n1*Vsoz)) = ") +
         F(r.Ipl, 2) + QStringLiteral(" [3.17] (Временного Руководства 2002г)"));
    // Tonnes in one metre of advance. The loads divided by these give metres per day for the face
    // and for the analog, using the face's density for both.
    const double gf = mb * d.Loz * gama;
    const double ga = Ma * La * gama;
    bool zero = false;
    // Rises from 0 towards 1 as the advance grows. The analog's value is a divisor below, and it
    // is above 0 because the analog's load, thickness and length, the density and n1 are above 0
    // here.
    auto E = [&](double A, double Gm) { return 1.0 - std::exp(-2.8 * n1 * quot(A, Gm, zero)); };
    auto P = [&](double A, double Gm) { return 1.0 + 2.0 * n1 * (ktu - 0.1) * quot(A, Gm, zero); };
    // The analog's goaf flow is scaled by the ratio of lengths and by the two functions of the
    // advance, and the goaf's own degassing is taken off at the end.
    r.Ivp = face.AnalogIvp * (d.Loz / La) * E(in.Ar, gf) * P(in.Ar, gf) * P(Aa, ga) / E(Aa, ga) * (1.0 - d.Kdvp);
    line(QStringLiteral("Ожидаемое метановыделение из выраб. простр. Iвп = ") + G(r.Ivp, 3) +
         QStringLiteral(" [3.17.3] Временного Руководства 2002г") + remark(zero));
    return true;
}
