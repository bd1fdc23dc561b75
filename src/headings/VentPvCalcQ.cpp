/*
 * Works out the air one heading needs, in m³/s, and writes each step to the protocol. CalcPvAir
 * takes the largest of the face demands as Qzp, derives the heading's flow Qpt from methane, Qzp
 * and diesel haulage, then hands over to supplyStage for duct leakage, fan supply, duct depression
 * and the flow at the mouth of paired headings. The stages pass their results on through the
 * shared TPvRD, so the order matters: the fan supply needs Qzp, Qpt and both leakage coefficients.
 * CalcPairedHeadingsAir is a separate entry that takes Qvr1, Qvr2 and the methane figures from
 * TPvRD and the texts and Qvs saved in the face. Failures are reported by a message and a false
 * result, and some of them also put a default into the input.
 */
#include "VentPvCalcQ.h"

#include "AUtils.h"
#include "VentPvCalcBaseUtils.h"
#include "VentPvCalcKut.h"
#include "VentPvProtocol.h"

#include <algorithm>
#include <cmath>

namespace {

QString F(double v, int n) {
    return FloatToStrFixed(v, n);
}

// The fields a concentration the air cannot dilute to the allowed comes from.
const QString kBadConcentration = QStringLiteral(
    "Неверно задана концентрация метана: концентрация в свежей струе (поле \"Концентрация в "
    "свежей струе,%\" и поле \"у ВМП\" на странице \"Дополн.\") должна быть меньше "
    "допустимой (поле \"Допустимая концентрация метана,%\" на странице \"Дополн.\")");

// Air in m³/s with its m³/min.
QString airText(double q) {
    return F(q, 3) + QStringLiteral(" м3/с = ") + F(q * 60, 2) + QStringLiteral(" м3/мин");
}

// Counts fewer than 1 become 1, so the flow per duct, Qzp / kol, never divides by zero.
int ductCount(const TPvRD& rd) {
    return rd.Kol_trub < 1 ? 1 : rd.Kol_trub;
}

// Unpacks the input for DieselAir, so that CalcPvAir and supplyStage ask for the diesel flow with
// the same arguments. `ok` is set by DieselAir on each call.
double dieselFor(const TPvID& id, bool& ok) {
    return DieselAir(id.Ndzv, id.Prv, id.CNo2, id.ANO2, id.NobDzv, id.Vdzv, id.NcylDzv, id.Nmaxdzv,
                     id.Qvgdzv, ok);
}

// Stage 2: the fan supply, the duct depression and paired headings.
bool supplyStage(const TPvFace& face, TPvID& id, int& leakFlag, const TAStringGrid& grid,
                 double c0x, double kn, TPvRD& rd, bool result) {
    // Ducts share the face flow equally, so each leakage calculation gets Qzp / kol.
    const int kol = ductCount(rd);
    AddPvProtocolLine(2, QStringLiteral("    Расчет коэффициента утечек воздуха на длине трубопровода"));
    if (!ComputeDuct(id, rd, 1, 1, grid, leakFlag, rd.Kuttr, rd.Qzp / kol, rd.Dtr, face.Input.Ltr))
        result = false;
    // The same duct and flow as above, but over the length id.Lpt instead of the duct length Ltr,
    // and into Kuttrt. FanSupplyWithCheck needs both coefficients to tell the air reaching the
    // heading from the air leaving the fan.
    AddPvProtocolLine(2, QStringLiteral("    Расчет коэффициента утечек воздуха на  длине выработки"));
    if (!ComputeDuct(id, rd, 1, 0, grid, leakFlag, rd.Kuttrt, rd.Qzp / kol, rd.Dtr, id.Lpt))
        result = false;
    // With the flag at 1 the stage ends here: Qvk, Hvk and the paired flows are not computed.
    if (leakFlag == 1)
        return true;

    // Has to come before the depression, because it settles the final Qvk, which DuctDepression
    // squares. It also rounds Qpt, which is copied to Qp just below.
    FanSupplyWithCheck(rd);
    rd.Hvk = DuctDepression(rd.Kuttr, rd.Rtr1, rd.Qvk);
    rd.Qp = rd.Qpt;
    rd.Ksb = 0;

    // Kinds from 2 on replace the Qp copied from Qpt by the flow from the dead end's own methane,
    // and get a minimum flow Qvs_min as well.
    if (id.Ppv >= 2) {
        // [7.14] divides by what the incoming air may still take up to 0.5 %.
        if (!(id.C0 < 0.5)) {
            PvShowMessage(kBadConcentration);
            return false;
        }
        // The release is per minute, so the 60 brings the result to m³/s. The divisor is positive
        // because CalcPvAir has already refused C not above c0x.
        rd.Qp = rd.Iptupik * kn * 100.0 / ((id.C - c0x) * 60.0);
        // Dilutes Ipovu_v to 0.5 % rather than to id.C. With Ipovu_v = 0.6 and C0 = 0 this gives
        // 0.6 * 100 / (0.5 * 60) = 2 m³/s.
        rd.Qvs_min = rd.Ipovu_v * 100.0 / ((0.5 - id.C0) * 60.0);
        // CalcPvAir has already compared Qpt with the diesel flow; the comparison is made again
        // here after Qpt was rounded. Qvk is settled by now and does not follow a change of Qpt
        // made here.
        if (id.Ndzv > 0) {
            bool ok = true;
            rd.QpDzv = dieselFor(id, ok);
            if (!ok)
                result = false;
            if (rd.QpDzv >= rd.Qpt) {
                rd.Qpt = rd.QpDzv;
                AddPvProtocolLine(2, QStringLiteral("    Расход воздуха в выработке принят по дизелевозам qp= ") +
                                         F(rd.Qpt * 60, 2));
            } else {
                AddPvProtocolLine(2, QStringLiteral("    Расход воздуха для дизелевозов меньше, чем по другим факторам ( ") +
                                         F(rd.QpDzv * 60, 2) + QStringLiteral(" < ") +
                                         F(rd.Qpt * 60, 2) + QStringLiteral(")"));
            }
        } else {
            rd.QpDzv = 0;
        }
        rd.Qp = RoundPv(rd.Qp);
        rd.Qvs_min = RoundPv(rd.Qvs_min);
        if (id.Ppv == 2 || id.Ppv == 3) {
            AddPvProtocolLine(1, QStringLiteral(" *** Расход воздуха для проветривания спаренных выработок    "));
            AddPvProtocolLine(1, QStringLiteral("   (одиночных со сбойками):                                  "));
            AddPvProtocolLine(1, QStringLiteral("    - в одной от вентилятора до забоя  [7.6]:       Qppk =   ") +
                                     F(rd.Qp, 2) + QStringLiteral(" м3/с = ") + F(rd.Qp * 60, 2) +
                                     QStringLiteral(" м3/мин"));
            AddPvProtocolLine(1, QStringLiteral("    - от вентилятора до устья  [7.14]:             Qppar =   ") +
                                     F(rd.Qvs_min, 2) + QStringLiteral(" м3/с = ") +
                                     F(rd.Qvs_min * 60, 2) + QStringLiteral(" м3/мин"));
        }
        // A missing spacing does not stop the stage: 100 is put in, the remaining values are still
        // computed, and the result is reported as false.
        if (rd.Lperem <= 0) {
            PvShowMessage(QStringLiteral("Не задано расстояние между перемычками"));
            rd.Lperem = 100;
            result = false;
        }
        rd.Ksb = id.Ksb;
        // Qupar goes in with the value it already has in `rd` and can only be raised by the call.
        if (!PairedMouthAir(id.Ppv, rd.Qupark, rd.Qupar, rd.Iptupik, rd.Ipovu_v, id.C0, id.C0_Vmp,
                            id.C, rd.Ksb))
            return false;
    }
    // Qvr and Hvr start out equal to the computed fan supply and depression.
    rd.Qvr = rd.Qvk;
    rd.Hvr = rd.Hvk;
    AddPvProtocolLine(1, QStringLiteral(" "));
    return result;
}

} // namespace

// Sets Qvk, the supply of the fan on one duct, and rounds Qpt. The supply from [7.101] is split
// into the air that reaches the heading and the remainder lost on the way; the first part is
// raised to the heading's demand and the loss is added back unchanged. With one duct, Qzp = 3,
// Kuttr = 1.5, Kuttrt = 1.2 and Qpt = 4: Qvk = 4.5, of which 3.6 reaches the heading and 0.9 is
// lost; 4 exceeds 3.6, so Qvk becomes 4.9.
void FanSupplyWithCheck(TPvRD& rd) {
    const int kol = ductCount(rd);
    if (kol == 1) {
        rd.Qvk = rd.Qzp * rd.Kuttr;
        AddPvProtocolLine(1, QStringLiteral("Подача вентилятора на трубопровод: Qв = Qз.п*Kут.тр = ") +
                                 F(rd.Qzp, 2) + QStringLiteral("*") + F(rd.Kuttr, 2) +
                                 QStringLiteral(" = ") + F(rd.Qvk, 2) + QStringLiteral(" м3/с = ") +
                                 F(rd.Qvk * 60, 2) + QStringLiteral(" м3/мин [7.101]"));
    } else {
        rd.Qvk = rd.Qzp * rd.Kuttr / kol;
        AddPvProtocolLine(1, QStringLiteral("    Подача вентилятора на 1 трубопровод: Qv = ") +
                                 F(rd.Qvk, 2) + QStringLiteral(" = ") + F(rd.Qvk * 60, 2) +
                                 QStringLiteral(" [7.101]"));
    }
    // Qzp * Kuttrt is the flow over the heading's length, again per duct.
    double a = rd.Qzp * rd.Kuttrt / kol;
    // Must be taken before `a` is raised, otherwise the raise would eat into the loss and Qvk
    // would come out unchanged.
    const double leak = rd.Qvk - a;
    // Qpt is for the whole heading, so it is divided by the duct count before it is compared with
    // the flow of one duct.
    if (rd.Qpt / kol > a)
        a = rd.Qpt / kol;
    rd.Qvk = a + leak;
    rd.Qpt = RoundPv(rd.Qpt);
    rd.Qvk = RoundPv(rd.Qvk);
    AddPvProtocolLine(1, QStringLiteral("    После проверки выполнения условий qp>qzp и qv>qp: Qp = ") +
                             F(rd.Qpt, 2) + QStringLiteral(" м3/с  Qv = ") + F(rd.Qvk, 2) +
                             QStringLiteral(" м3/с"));
}

// Irregularity coefficient as a function of the face release, by straight lines between the table
// points at 0, 1, ... 7. For izp = 1.5 the loop stops at k = 2 and gives 2.25 + (3.0 - 2.25) * (2
// - 1.5) = 2.625. At zero or below it is 4.5, from 7 on 1.6.
double KnHydraulic(double izp) {
    static const double Y[] = {4.5, 3.0, 2.25, 1.85, 1.75, 1.7, 1.65, 1.6};
    if (izp >= 7)
        return 1.6;
    // The first k not below izp is the right end of its interval, so Y[k - 1] is the left end. k =
    // 0 is treated apart because it has no left neighbour.
    for (int k = 0; k <= 7; ++k)
        if (izp <= k)
            return k == 0 ? Y[0] : Y[k] + (Y[k - 1] - Y[k]) * (k - izp);
    return 1.6;
}

// Air for diesel haulage in m³/s, by one of three routes chosen by `qvg`: 0 means 5 m³/min per
// horsepower, exactly 1.0 means that the specific exhaust output is derived from the engine data,
// and other values are taken as the output itself. On bad input it shows a message, sets `ok` to
// false and returns 0, so a caller must look at `ok` and not only at the flow.
double DieselAir(int count, double kobv, double cno2, double ano2, double nob, double v,
                 double ncyl, double nmax, double qvg, bool& ok) {
    ok = true;
    AddPvProtocolLine(2, QStringLiteral("    Расход воздуха для дизелевозов"));
    // Allowance for several machines: 1 for one, 0.85 for two, 0.6 for the rest. The callers ask
    // only when the count is above zero.
    const double k = count == 1 ? 1.0 : (count == 2 ? 0.85 : 0.6);
    if (qvg == 0) {
        // Kilowatts divided by 0.735 give horsepower, and the 60 turns minutes into seconds. For
        // 66 kW: 5 * 66 / 0.735 is about 449 m³/min, or 7.48 m³/s.
        const double q = RoundPv(5.0 * nmax / 60.0 / 0.735);
        AddPvProtocolLine(2, QStringLiteral("    Расход воздуха в выработке для дизелевозов: Qдзв = ") +
                                 F(q * 60, 2) + QStringLiteral(" м3/мин."));
        AddPvProtocolLine(2, QStringLiteral("    При отсутсвии данных по удельному выходу выхлопных газов "
                                            "расход воздуха определяется из расчета 5м3/мин на 1 л.с. "
                                            "(РД 05-312-99)"));
        AddPvProtocolLine(2, QStringLiteral("    Qдзв = ") + FloatToStrGeneral(nmax) +
                                 QStringLiteral(" квт/0.735*5м3/мин. = ") + F(q * 60, 2));
        return q;
    }
    // An exact 1.0 acts as a switch here, so an output of 1.0 cannot be entered as a plain value.
    if (qvg == 1.0) {
        // The output per kilowatt is worked out from the engine.
        if (!(nmax > 0)) {
            PvShowMessage(QStringLiteral("Не задана мощность двигателя дизелевоза"));
            ok = false;
            return 0.0;
        }
        // For v = 6, nob = 2000, ncyl = 4 and nmax = 60 this is 6 * 2000 / 2 * 1 / 60 / 1000 = 0.1
        // before rounding. The check above keeps nmax from being a zero divisor.
        qvg = RoundPv(v * nob / 2.0 * (ncyl / 4.0) / nmax / 1000.0);
    }
    // The water coefficient enters by its square root.
    if (kobv < 0) {
        PvShowMessage(QStringLiteral("Коэффициент обводненности не должен быть = 0"));
        ok = false;
        return 0.0;
    }
    // A given output is used as the field keeps it (0,085 is no 0,09), and
    // printed with every digit it has; only the one worked out from the
    // engine is a result, rounded as results are.
    AddPvProtocolLine(2, QStringLiteral("    Удельный выход выхлопных газов, м3/мин/квт ") +
                             FloatToStrAtLeast(qvg, 2) +
                             QStringLiteral(" (Vдв*Nоб/2*(Nц/4)/Nдв)"));
    // ano2 is a divisor in the next step, so a zero is replaced by this default.
    if (ano2 == 0)
        ano2 = 0.00025;
    const double q = RoundPv(std::sqrt(kobv) * (cno2 / ano2) * count * nmax * qvg * k / 60.0);
    AddPvProtocolLine(2, QStringLiteral("    Расход воздуха в выработке для дизелевозов q_дзв ") +
                             F(q * 60, 2) + QStringLiteral("  (РД 05-312-99)"));
    return q;
}

// Depression in daPa from the flow of one duct at the fan. The factor 0.59 / kut + 0.41 accounts
// for the flow shrinking along a leaking duct: it is 1 at kut = 1, and about 0.803 at kut = 1.5,
// which cuts the result to some 65 % of that of a tight duct.
double DuctDepression(double kut, double r, double qv) {
    // Zero would be a divisor; it yields a depression of 0 and no protocol line.
    if (kut == 0)
        return 0.0;
    const double f = 0.59 / kut + 0.41;
    const double hv = qv * qv * r * f * f;
    AddPvProtocolLine(1, QStringLiteral("Депрессия трубопровода Hv = (Qв^2)*Rтр.г*(0.59/Kут.тр+0.41)^2 = (") +
                             F(qv, 2) + QStringLiteral("^2)*") + F(r, 2) + QStringLiteral("*(0.59/") +
                             F(kut, 2) + QStringLiteral("+0.41)^2 = ") + F(hv, 0) +
                             QStringLiteral(" даПа [7.104]"));
    return hv;
}

// The release of one heading is doubled, so both of the pair are taken as equal. The result is in
// m³/min.
double PairedMethane(double iptupik, double ipovu_v) {
    const double i = 2.0 * (ipovu_v + iptupik);
    AddPvProtocolLine(2, QStringLiteral("Метановыделение в параллельные тупиковые выработки: Iп.пар = "
                                        "2*(Ipov+Ioup) = 2*(") +
                             F(ipovu_v, 2) + QStringLiteral("+") + F(iptupik, 2) +
                             QStringLiteral(") = ") + F(i, 2) + QStringLiteral(" м3/мин [3.58]"));
    return i;
}

// Returns m³/min, unlike the flows kept in TPvRD; PairedMouthAir divides by 60. The caller must
// have made sure that c is above c0x. With releases of 1 and 0.5, c = 1 and c0x = 0, the pair
// gives off 3 m³/min and needs 300 m³/min.
double PairedMouthAirByMethane(double c0x, double c, double iptupik, double ipovu_v) {
    const double ip = PairedMethane(iptupik, ipovu_v);
    const double q = 100.0 * ip / (c - c0x);
    AddPvProtocolLine(2, QStringLiteral("Расход воздуха, который необходимо подавать в устье параллельных "
                                        "выработок: Qу.пар >= (100*Iп.пар)/(C-C0) = (100*") +
                             F(ip, 2) + QStringLiteral(")/(") + F(c, 2) + QStringLiteral("-") +
                             F(c0x, 2) + QStringLiteral(") = ") + F(q, 2) +
                             QStringLiteral(" м3/мин [7.16]"));
    return q;
}

// Raises `qupar` to at least `qupark`. Kinds 2 and 3 first compute `qupark` from methane; for
// other kinds both come from the caller and are only compared. On a bad concentration it returns
// false with both left as they were.
bool PairedMouthAir(int kind, double& qupark, double& qupar, double iptupik, double ipovu_v,
                    double c0, double c0Vmp, double c, double ksb) {
    const bool withCrosscuts = kind == 2 || kind == 3;
    if (withCrosscuts) {
        // The concentration at the fan takes precedence when it is given, that is above zero;
        // otherwise the one of the fresh air is used.
        const double c0x = c0Vmp > 0 ? c0Vmp : c0;
        // [7.16] divides by what the air at the fan may still take up.
        if (!(c > c0x)) {
            PvShowMessage(kBadConcentration);
            return false;
        }
        qupark = PairedMouthAirByMethane(c0x, c, iptupik, ipovu_v) / 60.0;
        AddPvProtocolLine(1, QStringLiteral("Qу.пар = ") + F(qupark, 2) + QStringLiteral(" м3/с"));
        // Kind 3 takes half of the pair's flow for one dead end: 300 m³/min is 5 m³/s, so 2.5 m³/s
        // is left to compare with `qupar`.
        if (kind == 3) {
            const double before = qupark;
            qupark /= 2.0;
            AddPvProtocolLine(2, QStringLiteral("На один тупик: Qу.пар1 = Qу.пар/2 = ") + F(before, 2) +
                                     QStringLiteral("/2 = ") + F(qupark, 2) + QStringLiteral(" м3/с"));
        }
        AddPvProtocolLine(2, QStringLiteral("    - в устье пар. выработок (одиночной со сбойками):        "));
        AddPvProtocolLine(2, QStringLiteral("       количество сбоек:                             Ksb =   ") +
                                 F(ksb, 0));
        AddPvProtocolLine(2, QStringLiteral("       расход воздуха  [7.15]   :                  Qupar =   ") +
                                 F(qupar * 60, 2));
        AddPvProtocolLine(2, QStringLiteral("       для проверки условия [7.16]   :            Qupark =   ") +
                                 F(qupark * 60, 2));
    }
    if (qupar < qupark)
        qupar = qupark;
    if (withCrosscuts)
        AddPvProtocolLine(1, QStringLiteral("       окончательно после проверки условия [7.16]: Qupar=    ") +
                                 F(qupar * 60, 2));
    return true;
}

// Mouth flow for two headings computed separately: `a` and `b` are the second pair of releases, so
// the methane is a sum of four and is not doubled as in PairedMethane. `qupar` comes back as the
// larger of [7.15] and [7.16], `qupark` as [7.16] alone. On false neither output is changed.
bool Paired2PMouthAir(double& qupar, double& qupark, double c0, double c, double iptupik,
                      double ipovu_v, double a, double b, double ksb, double qvs) {
    if (!(c > c0)) {
        PvShowMessage(kBadConcentration);
        return false;
    }
    // Each crosscut adds 2.5 % to the flow at the fans: four of them turn qvs = 5 into 5.5 m³/s.
    qupar = (1.0 + 0.025 * ksb) * qvs;
    qupark = (iptupik + ipovu_v + a + b) * 100.0 / ((c - c0) * 60.0);
    AddPvProtocolLine(1, QStringLiteral("     количество сбоек:                                                          Ksb = ") +
                             F(ksb, 0));
    AddPvProtocolLine(1, QStringLiteral("     расход воздуха  в устье парралельной выработоки [7.15] :                 Qupar = ") +
                             F(qupar * 60, 2));
    AddPvProtocolLine(1, QStringLiteral("     расход воздуха  в устье парралельной выработоки по  условию  [7.16] :   Qupark = ") +
                             F(qupark * 60, 2));
    if (qupar < qupark)
        qupar = qupark;
    AddPvProtocolLine(1, QStringLiteral("      окончательно после проверки условия [7.16]:                              Qupar = ") +
                             F(qupar * 60, 2));
    return true;
}

// Adds the fans' air of this pair to the Qvs already held in the results, finds the mouth flow,
// and, where methane sets that flow, works Qvs back from it. The releases of one heading come from
// `rd`, the others from the texts saved in `face.Results`, where text that is no number counts as
// 0.
bool CalcPairedHeadingsAir(TPvFace& face, const TPvID& id, TPvRD& rd) {
    double qvs = face.Results.Qvs;
    face.Results.Qvs = 0;
    const double ksb = TextToFloatDef(face.Input.Ksb, 0.0);
    const double a = TextToFloatDef(face.Results.Iptupik, 0.0);
    const double b = TextToFloatDef(face.Results.Ipovu_v, 0.0);
    rd.Ksb = ksb;
    // Qvr1 and Qvr2 are increased by the factor Kp before they join the sum.
    qvs += (rd.Qvr1 + rd.Qvr2) * id.Kp;
    AddPvProtocolLine(1, QStringLiteral("****РАСЧЕТ РАСХОДА ВОЗДУХА ДЛЯ СПАРЕННЫХ ВЫРАБОТОК"));
    AddPvProtocolLine(1, QStringLiteral("     расход воздуха в месте установки ВМП [7.112]                               Qvs = ") +
                             F(qvs * 60, 2));
    if (!Paired2PMouthAir(rd.Qupar, rd.Qupark, id.C0, id.C, rd.Iptupik, rd.Ipovu_v, a, b, ksb, qvs)) {
        // Qvs was cleared at the start, so the sum has to be stored on this path too.
        face.Results.Qvs = qvs;
        return false;
    }
    // Computed anew because rd.Qupar may already have been raised to Qupark, which would hide
    // which of the two conditions decided.
    const double q715 = (1.0 + 0.025 * ksb) * qvs;
    face.Results.Qpp = rd.Qupar;
    if (q715 < rd.Qupark) {
        // Solves [7.15] for the flow at the fans, so that fans and mouth agree again. With ksb =
        // 4, qvs = 5 and Qupark = 6.6, the 5.5 from [7.15] is too little, Qupar is 6.6 and qvs
        // becomes 6.6 / 1.1 = 6.
        qvs = rd.Qupar / (1.0 + 0.025 * ksb);
        AddPvProtocolLine(1, QStringLiteral("    Перерасчет расхода воздуха в месте установки ВМП [7.112] в па-  "));
        AddPvProtocolLine(1, QStringLiteral("    раллельной выработке qvs=   ") + F(qvs * 60, 2));
    }
    rd.Pr_qpp = rd.Qupark;
    face.Results.Qvs = qvs;
    face.Results.Pr_qpp = rd.Qupark;
    return true;
}

// Finds the five face demands Qzp1 to Qzp5, their maximum Qzp, the heading's flow Qpt, and then
// the supply through supplyStage. The releases Izp, Izpmax, Ip, Iptupik and ICO2 must already be
// in `rd`. `quMet` returns the larger of the methane flow and Qzp, before diesel haulage is
// considered. Missing input ends the pass at once, while a failed duct or diesel calculation lets
// it go on and only turns the result false.
bool CalcPvAir(int basin, const TPvFace& face, TPvID& id, int& leakFlag,
               const TAStringGrid& fanGrid, double& quMet, double c0x, const TPvIDCO& co,
               TPvRD& rd) {
    bool result = true;
    const int kol = ductCount(rd);
    AddPvProtocolLine(1, QStringLiteral("    Р А С Ч Е Т  К О Л И Ч Е С Т В А  В О З Д У Х А (м3/мин) "));
    AddPvProtocolLine(1, QStringLiteral("**** Для проветривания призабойного пространства ****"));

    // Minimum air speed.
    AddPvProtocolLine(2, QStringLiteral("*** По минимальной скорости воздуха ***"));
    rd.Qzp1 = RoundSig(5, 3, id.Vmin * id.S);
    AddPvProtocolLine(2, QStringLiteral("По минимальной скорости воздуха:"));
    AddPvProtocolLine(2, QStringLiteral("Qzp1 = ") + airText(rd.Qzp1) + QStringLiteral(" [7.12]"));

    // Methane.
    AddPvProtocolLine(2, QStringLiteral("*** По выделению метана ***"));
    // Guards each later division by C - c0x, here and in supplyStage. The negated form also
    // refuses a value that is not a number. The default 1.0 goes into the caller's `id` although
    // the pass fails.
    if (!(id.C > c0x)) {
        PvShowMessage(kBadConcentration);
        id.C = 1.0;
        return false;
    }
    const bool blasting = id.Spv == 4;
    if (blasting) {
        AddPvProtocolLine(2, QStringLiteral("** Расчитываем кол-во воздуха при буровзрывном способе выемки **"));
        // The coefficient drops only above 10 m²; a section of exactly 10 keeps 1.0. As a divisor,
        // 0.8 raises the demand by a quarter.
        const double ktd = id.S > 10 ? 0.8 : 1.0;
        AddPvProtocolLine(1, QStringLiteral("    Коэффициент турбулентной диффузии                ktd=    ") +
                                 F(ktd, 1));
        // [7.5] takes the concentration at the fan off 2 %.
        if (!(c0x < 2.0)) {
            PvShowMessage(kBadConcentration);
            return false;
        }
        rd.Qzp2 = RoundSig(5, 3, 1200.0 * id.A2 * rd.Izpmax / ((2.0 - c0x) * ktd * 60.0));
        AddPvProtocolLine(1, QStringLiteral("По выделению метана (БВР):"));
        AddPvProtocolLine(1, QStringLiteral("Qzp2 = ") + airText(rd.Qzp2) + QStringLiteral(" [7.5]"));
    } else {
        AddPvProtocolLine(2, QStringLiteral("** Расчет кол-ва воздуха при выемке угля комбайнами, "
                                            "выбуриванием, отбойными молотками **"));
        double kn = 1.0;
        if ((id.Mpv == 0 || id.Mpv == 3) && id.Spv == 3)
            kn = 1.35;
        if (id.Mpv == 7 && id.Spv == 3)
            kn = KnHydraulic(rd.Izp);
        AddPvProtocolLine(2, QStringLiteral("Коэфф. неравномерности газовыделения:"));
        AddPvProtocolLine(2, QStringLiteral("Kн = ") + F(kn, 2));
        // Release per minute over the permitted rise in concentration: Izp = 1.2, kn = 1, C = 1
        // and c0x = 0 give 120 / 60 = 2 m³/s.
        rd.Qzp2 = RoundSig(5, 3, rd.Izp * 100.0 * kn / ((id.C - c0x) * 60.0));
        AddPvProtocolLine(2, QStringLiteral("По выделению метана:"));
        AddPvProtocolLine(2, QStringLiteral("Qzp2 = ") + airText(rd.Qzp2) + QStringLiteral(" [7.4]"));
    }

    // Gases of blasting.
    AddPvProtocolLine(2, QStringLiteral("*** По газам,образующимся при взрывных работах ***"));
    if (!blasting) {
        // Zero keeps this demand out of the maximum taken below.
        rd.Qzp3 = 0;
    } else {
        // Litres of gas: 3 kg in coal and 2 kg in rock give 300 + 80 = 380.
        const double vbb = RoundSig(5, 0, 100.0 * id.B + 40.0 * id.Bpor);
        AddPvProtocolLine(2, QStringLiteral("Объем вредных газов, образующихся при взрывании:"));
        AddPvProtocolLine(2, QStringLiteral("Vвв = 100*Bуг+40*Bпор = 100*") + F(id.B, 2) +
                                 QStringLiteral("+40*") + F(id.Bpor, 2) + QStringLiteral(" = ") +
                                 F(vbb, 2) + QStringLiteral(" л [7.8]"));
        // A negative mass or water coefficient has no cube root of meaning.
        if (vbb == 0 || id.B < 0 || id.Bpor < 0) {
            PvShowMessage(QStringLiteral("Не задан расход ВВ: поле \"Масса ВВ по углю, кг\" или поле "
                                         "\"Масса ВВ по породе, кг\" на странице \"Техн.\""));
            return false;
        }
        // Together with the next check this holds Prv to the range above 0 up to and including 1.
        // It is a factor under the cube root of [7.8], where zero would cancel the whole demand.
        if (id.Prv > 1) {
            PvShowMessage(QStringLiteral("Коэффициент обводненности должен быть < 1"));
            return false;
        }
        if (id.Prv <= 0) {
            PvShowMessage(QStringLiteral("Коэффициент обводненности не должен быть = 0"));
            return false;
        }
        // Single headings use their length Lp, the other kinds Lpt, and beyond 500 m the length no
        // longer raises the demand.
        const double lpk = std::min(id.Ppv == 1 ? id.Lp : id.Lpt, 500.0);
        AddPvProtocolLine(2, QStringLiteral("Объем вредных газов после взрывания [7.8]:        vbb =   ") +
                                 F(vbb, 0));
        AddPvProtocolLine(3, QStringLiteral("Коэффициент обводненности   [табл.7.1]:          kobv =   ") +
                                 F(id.Prv, 2));
        // With the flag already at 1 the pass ends before any duct is computed; Qzp1 and Qzp2 are
        // set, Qzp and Qpt are not yet.
        if (leakFlag == 1)
            return result;
        if (id.Lp == 0) {
            PvShowMessage(QStringLiteral("Не задана длина выработки: поле \"Длина выработки (до ВМП), "
                                         "м\" на странице \"Техн.\""));
            id.Lp = 100;
            return false;
        }
        // Mean section weighted by length: 100 m of 10 m² and 50 m of 8 m² give 1400 / 150, about
        // 9.33 m².
        const double sMean = RoundPv((id.S * id.Lp + id.S1 * id.Lp1 + id.S2 * id.Lp2) /
                                     (id.Lp + id.Lp1 + id.Lp2));
        AddPvProtocolLine(2, QStringLiteral("Средняя площадь поперечного сечения выработки в свету при "
                                            "переменном сечении:"));
        AddPvProtocolLine(2, QStringLiteral("Sср = (S1*L1+S2*L2+S3*L3)/(L1+L2+L3) = (") + F(id.S, 2) +
                                 QStringLiteral("*") + F(id.Lp, 2) + QStringLiteral("+") + F(id.S1, 2) +
                                 QStringLiteral("*") + F(id.Lp1, 2) + QStringLiteral("+") +
                                 F(id.S2, 2) + QStringLiteral("*") + F(id.Lp2, 2) +
                                 QStringLiteral(")/(") + F(id.Lp, 2) + QStringLiteral("+") +
                                 F(id.Lp1, 2) + QStringLiteral("+") + F(id.Lp2, 2) +
                                 QStringLiteral(") = ") + F(sMean, 2) + QStringLiteral(" м2 [7.9]"));
        // T is a divisor in the formula below. As with Lp, the default is stored in `id` but the
        // pass still returns false.
        if (id.T == 0) {
            PvShowMessage(QStringLiteral("Не задано время проветривания: поле \"Время проветривания, "
                                         "мин\" на странице \"Дополн.\""));
            id.T = 30;
            return false;
        }
        // Captures by reference, so each call uses the leakage coefficient that rd.Kuttr holds at
        // that moment.
        auto qzp3 = [&] {
            return 2.25 / (60.0 * id.T) *
                   std::cbrt(sMean * sMean * vbb * lpk * lpk * id.Prv / (rd.Kuttr * rd.Kuttr));
        };
        // Leakage depends on the flow and the flow on leakage, so a first coefficient is found for
        // the known Qzp1.
        if (!ComputeDuct(id, rd, 1, 1, fanGrid, leakFlag, rd.Kuttr, rd.Qzp1 / kol, rd.Dtr,
                         face.Input.Ltr))
            result = false;
        rd.Qzp3 = qzp3();
        // If the gases need more air than assumed, the duct is computed once more at that larger
        // flow and the demand renewed. It is a single refinement, not a loop until the values
        // settle.
        if (rd.Qzp3 > rd.Qzp1) {
            if (!ComputeDuct(id, rd, 1, 1, fanGrid, leakFlag, rd.Kuttr, rd.Qzp3 / kol, rd.Dtr,
                             face.Input.Ltr))
                result = false;
            rd.Qzp3 = qzp3();
        }
        // Tost above 10 takes blasting gases out of the choice of Qzp; the leakage coefficient
        // found above stays.
        if (id.Tost > 10)
            rd.Qzp3 = 0;
        rd.Qzp3 = RoundSig(5, 3, rd.Qzp3);
    }

    // People and carbon dioxide.
    AddPvProtocolLine(2, QStringLiteral("*** По наибольшему числу людей ***"));
    // 6 m³/min for each person: 20 people need 2 m³/s.
    rd.Qzp4 = RoundSig(5, 3, 6.0 * id.Nl / 60.0);
    AddPvProtocolLine(2, QStringLiteral("*** По углекислому газу ***"));
    const double dco = co.Ccomax - co.Ccop;
    // When the permitted content is not above that of the incoming air, the demand is set to 0
    // instead of dividing by zero or a negative number.
    rd.Qzp5 = RoundSig(5, 3, dco > 0 ? 100.0 * rd.ICO2 / dco / 60.0 : 0.0);

    AddPvProtocolLine(1, QStringLiteral("*** Итого ***"));
    AddPvProtocolLine(1, QStringLiteral("По минимальной скорости воздуха [7.12]: Qzp1 = ") + airText(rd.Qzp1));
    if (blasting) {
        AddPvProtocolLine(1, QStringLiteral("По выделению метана ( БВР )      [7.5]: Qzp2 = ") + airText(rd.Qzp2));
        AddPvProtocolLine(1, QStringLiteral("По газам,образующимся при БВР    [7.7]: Qzp3 = ") + airText(rd.Qzp3));
    } else {
        AddPvProtocolLine(1, QStringLiteral("По выделению метана              [7.4]: Qzp2 = ") + airText(rd.Qzp2));
    }
    AddPvProtocolLine(1, QStringLiteral("По наибольшему числу людей      [7.36]: Qzp4 = ") + airText(rd.Qzp4));
    AddPvProtocolLine(1, QStringLiteral("По углекислому газу СО2               : Qzp5 = ") + airText(rd.Qzp5));
    rd.Qzp = 0;
    for (double q : {rd.Qzp1, rd.Qzp2, rd.Qzp3, rd.Qzp4, rd.Qzp5})
        if (q > rd.Qzp)
            rd.Qzp = q;
    rd.Qzp = RoundSig(5, 3, rd.Qzp);
    AddPvProtocolLine(1, QStringLiteral("Оконч.принимается наибольший результат  : Qzp = ") + airText(rd.Qzp));

    // The heading.
    AddPvProtocolLine(1, QStringLiteral("*** Для проветривания выработки (тупика) ***"));
    // Chosen anew for the heading, apart from the `kn` of the face. The order of the tests is the
    // priority, since a later match overwrites an earlier one: basin 9 with Mpv = 3 and Spv = 3
    // first gets 3.3 and ends with 1.35.
    double kn = 1.0;
    if (basin >= 9)
        kn = (id.Mpv == 3 || id.Mpv == 4 || id.Mpv == 5) ? 3.3 : 2.4;
    if ((id.Mpv == 0 || id.Mpv == 3) && id.Spv == 3)
        kn = 1.35;
    if (id.Mpv == 7 && id.Spv == 3)
        kn = KnHydraulic(rd.Izp);
    AddPvProtocolLine(2, QStringLiteral("    Коэфф. неравномерности газовыделения: Kн = ") + F(kn, 2));
    // Kind 1 is reckoned by the total release Ip, the other kinds by Iptupik, the part of the dead
    // end.
    if (id.Ppv == 1) {
        quMet = RoundPv(rd.Ip * kn * 100.0 / ((id.C - c0x) * 60.0));
        AddPvProtocolLine(2, QStringLiteral("    Расход воздуха в выработке(тупике) по метану: Qп = "
                                            "(Iп*Kн*100)/((C-C0)*60) = (") +
                                 F(rd.Ip, 2) + QStringLiteral("*") + F(kn, 2) + QStringLiteral("*100)/((") +
                                 F(id.C, 2) + QStringLiteral("-") + F(c0x, 2) + QStringLiteral(")*60) = ") +
                                 F(quMet, 2) + QStringLiteral(" м3/с = ") + F(quMet * 60, 2) +
                                 QStringLiteral(" м3/мин [7.6]"));
    } else {
        quMet = RoundPv(rd.Iptupik * kn * 100.0 / ((id.C - c0x) * 60.0));
        AddPvProtocolLine(2, QStringLiteral("    Расход воздуха в выработке(тупике) по метану: Qп = "
                                            "(Iпtupik*Kн*100)/((C-C0)*60) = (") +
                                 F(rd.Iptupik, 2) + QStringLiteral("*") + F(kn, 2) +
                                 QStringLiteral("*100)/((") + F(id.C, 2) + QStringLiteral("-") +
                                 F(c0x, 2) + QStringLiteral(")*60)=") + F(quMet, 2) +
                                 QStringLiteral(" м3/с = ") + F(quMet * 60, 2) +
                                 QStringLiteral(" м3/мин [7.6]"));
    }
    // The heading may not get less air than its face.
    if (quMet < rd.Qzp)
        quMet = rd.Qzp;
    AddPvProtocolLine(2, QStringLiteral("    Расход воздуха в выработке(тупике):           Qp = ") +
                             F(quMet, 2) + QStringLiteral(" м3/с = ") + F(quMet * 60, 2) +
                             QStringLiteral(" м3/мин"));
    // Done after Qzp has been chosen, so it changes only the stored Qzp2 and not the maximum.
    if (id.Tost > 10)
        rd.Qzp2 = quMet;
    rd.Qpt = quMet;
    rd.QpDzv = 0;
    if (id.Ndzv > 0) {
        bool ok = true;
        rd.QpDzv = dieselFor(id, ok);
        if (!ok)
            result = false;
        // Diesel haulage can only raise Qpt. If DieselAir failed it returned 0, so the other
        // branch leaves Qpt alone and `result` carries the failure.
        if (rd.QpDzv >= rd.Qpt) {
            rd.Qpt = RoundPv(rd.QpDzv);
            AddPvProtocolLine(2, QStringLiteral("    Расход воздуха в выработке принят по дизелевозам Qp = ") +
                                     F(rd.Qpt, 2) + QStringLiteral(" м3/с = ") + F(rd.Qpt * 60, 2) +
                                     QStringLiteral(" м3/мин"));
        } else {
            AddPvProtocolLine(2, QStringLiteral("    Расход воздуха для дизелевозов меньше, чем по другим факторам ( ") +
                                     F(rd.QpDzv * 60, 2) + QStringLiteral(" < ") + F(rd.Qpt * 60, 2) +
                                     QStringLiteral(")"));
        }
    }
    // The heading's `kn` goes along, because supplyStage uses it for the methane flow of paired
    // headings.
    return supplyStage(face, id, leakFlag, fanGrid, c0x, kn, rd, result);
}
