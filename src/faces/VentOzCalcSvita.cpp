/*
 * Computes the methane that neighbouring seams (satellites) release into the face of a worked
 * seam, and derives natural gas content from a depth formula. GasContentByFormula fills ID.X,
 * which PrepareSuite later reads as the starting content, so where the formula is used it has to
 * run first. CalcSuiteMethane then walks the working order and hands each layer to
 * CalcWorkedLayer, which gets two influence distances and calls SatelliteMethane for the other
 * seams. The seams share state through the TOzSvita arrays: XLayer holds the current content and
 * drops as work proceeds, so the order of entries changes the result. Steps are also written to
 * the protocol through line().
 */
#include "VentOzCalcSvita.h"

#include "VentOzCalcHelpers.h"
#include "VentOzFields.h"
#include "VentOzLog.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

using namespace ozcalc;

namespace {

// Returns a reference to the live settings, not a copy: a read made after ParseGasContentFormula
// has stored a preset's H0 sees the new value.
const TOzConfig& config() { return OzData().OzConfig; }
const QChar DQ(u'"');
constexpr double kPi = 3.141593;

// The protocol gets the text in any case; the log is optional and may be null. Reporting does not
// stop the calculation, so the caller must also return false or clear its own ok flag.
void suiteError(IOzLog* log, const QString& text) {
    line(text);
    if (log)
        log->AddError(text, 0);
}

// Used where a substitute value is taken and the calculation goes on; unlike suiteError, its
// callers leave the result flag alone.
void suiteWarning(IOzLog* log, const QString& text) {
    line(text);
    if (log)
        log->AddWarning(text, 0);
}

// Kук of the influence distance.
double kuk(int basin, int roofControl, bool steep) {
    // The steep values hold for basins 1 and 2 only. A steep seam of another basin falls through
    // to the 30 or 40 used for gentle dips.
    if (steep && basin <= 2)
        return roofControl == 0 ? 60.0 : roofControl == 3 ? 25.0 : 45.0;
    return roofControl == 3 ? 30.0 : 40.0;
}

// Thickness of a seam by the layer: the whole seam, below the first layer, below the two.
double layerThickness(const TOzPlast& p, int layer) {
    if (layer <= 1)
        return p.ID.Mp;
    if (layer == 2)
        return p.ID.Mp - p.ID.Mb1;
    // Example: Mp = 6, Mb1 = 2 and Mb2 = 2.5 give 6 for layer 1, 4 for layer 2 and 1.5 for layer
    // 3.
    return p.ID.Mp - p.ID.Mb1 - p.ID.Mb2;
}

// rightJustified does not truncate by default, so a value longer than the width stays whole and
// pushes the rest of its table row to the right.
QString rightIn(const QString& s, int width) { return s.rightJustified(width, QLatin1Char(' ')); }

// Content left in the seam under layer l once it is worked; mrem is the thickness before this
// layer and mbr the part it takes. Example with roofControl other than 3, xs = 10, xd = 10, rest =
// 4 and Tob = 0 (so t = 200): 10 * 0.42 * 2 * 1.0025 * 0.8 gives about 6.74.
double workedSeamNextX(const TOzPlast& P, int l, int roofControl, double mrem, double mbr) {
    const size_t i = size_t(l - 1);
    const double xs = P.XsLayer[i], xd = P.XdafLayer[i], xo = P.Xost;
    const double t = P.ID.Tob == 0.0 ? 200.0 : P.ID.Tob;
    double r = 0.0;
    const double rest = mrem - mbr;
    // The last or only layer, and a layer that takes the whole remaining thickness, skip the
    // formulas. r then stays 0 and the lower bound below lifts it to the residual content.
    if (P.LayerCount > 1 && l < P.LayerCount && rest > 0.0) {
        if (roofControl == 3)
            r = xo + 0.56 * std::pow(rest, 0.75) * (0.086 * t + 1.0) * (xs - xo) / t;
        else
            r = xs * 0.42 * std::sqrt(rest) * (std::exp(-0.03 * t) + 1.0) * (1.0 - 0.02 * xd);
    }
    // No thickness left under the layer: the residual content.
    if (r > xs)
        r = xs;
    // This bound comes after the cap at xs, so the residual content wins if the two ever conflict.
    if (r < xo)
        r = xo;
    return r;
}

} // namespace

// Coefficient that falls as V grows, read from a table between neighbouring points: V = 10 lies in
// the 8 to 12 span, between 1.6 and 1.5. It is flat at 1.8 up to V = 2, is 1.0 at V = 35 and steps
// to 0.9 above that.
double SuiteKvol(double V) {
    static const std::array<double, 6> xs{2, 8, 12, 18, 26, 35};
    static const std::array<double, 6> ys{1.8, 1.6, 1.5, 1.35, 1.2, 1.0};
    if (V <= 2.0)
        return 1.8;
    if (V > 35.0)
        return 0.9;
    for (size_t i = 1; i < xs.size(); ++i)
        if (V <= xs[i])
            return OzLinearBetween(ys[i], ys[i - 1], xs[i], xs[i - 1], V);
    return 1.0;
}

// Puts each seam back to its unworked state, so a repeated run does not start from contents
// lowered by the previous one. It returns false if the residual content of a seam exceeds its
// natural content, but checks the whole suite first so that each such seam is reported.
bool PrepareSuite(TOzSvita& suite) {
    bool ok = true;
    const int n = std::clamp(suite.Count, 0, kOzMaxSeams);
    for (int i = 0; i < n; ++i) {
        TOzPlast& p = suite.Plast[size_t(i)];
        p.LayerCount = 0;
        p.XsLayer.fill(p.ID.X);
        p.XdafLayer.fill(p.ID.Xg);
        // OzXoByBasin gives the residual content on the daf basis; it is converted with the seam's
        // ash and moisture because Xost is compared with X and subtracted from XLayer later.
        p.Xostdaf = OzXoByBasin(config().Basin, p.ID.Vg);
        p.Xost = XdafToXgm(p.ID.Az, p.ID.W, p.Xostdaf);
        p.XLayer.fill(p.ID.X);
        if (p.Xost > p.ID.X) {
            const QString text = QStringLiteral("Природная метаноносность больше остаточной (Xo > X) (") + F2(p.Xost) +
                                 QStringLiteral(" > ") + F2(p.ID.X) + QStringLiteral("). Пласт ") + DQ + p.ID.Name + DQ;
            line(text);
            OzShowMessage(text);
            ok = false;
        }
    }
    const int orders = std::clamp(suite.OrderCount, 0, kOzMaxOrder);
    for (int k = 0; k < orders; ++k) {
        const int32_t w = suite.Order[size_t(k)];
        // A seam's layer count is the number of times the order names it: the order 5, 3, 5 gives
        // seam 5 two layers. Entries that do not lead to one seam are passed over silently here;
        // CalcSuiteMethane reports them.
        const int i = w != 0 ? OzOnlySeam(suite, w) : -1;
        if (i >= 0)
            ++suite.Plast[size_t(i)].LayerCount;
    }
    return ok;
}

// Fills SatRelease, the qsp arrays and the layer contents of the suite. Failed preparation stops
// it at once; a bad order entry or a failed layer only makes the result false while the rest is
// still worked, so the arrays may be partly filled when it returns false.
bool CalcSuiteMethane(int method, int roofControl, TOzSvita& suite, IOzLog* log, double load, double faceLength) {
    line(QString());
    line(QStringLiteral("=== Расчет метановыделения из спутников ==="));
    if (!PrepareSuite(suite))
        return false;
    bool ok = true;
    // What a face on a seam reads of it, as it stood when each layer was
    // first worked. A seam listed again works its layers anew from what the
    // earlier ones left, which moves its satellites for the seams after it,
    // but the face's layer was worked the first time.
    struct TFirstWorked {
        bool worked = false;
        std::array<bool, 3> layer{};
        std::array<double, 3> xs{}, xdaf{}, release{}, under{}, over{};
    };
    // Runs parallel to suite.Plast: the same index means the same seam, which the restoring loop
    // at the end relies on.
    std::vector<TFirstWorked> first(size_t(std::clamp(suite.Count, 0, kOzMaxSeams)));
    const int orders = std::clamp(suite.OrderCount, 0, kOzMaxOrder);
    for (int k = 0; k < orders; ++k) {
        const int32_t w = suite.Order[size_t(k)];
        const std::vector<int32_t> named = OzSeamsNumbered(suite, w);
        // An entry naming no seam, several seams, or a seam of more than three
        // layers, has no one place in the suite's arrays: an error of that
        // entry, the others go on.
        if (named.size() != 1) {
            suiteError(
                log,
                QStringLiteral("Ошибки в данных по свите. В порядке отработки указан пласт ") +
                    QString::number(w) +
                    (named.empty()
                         ? QStringLiteral(", которого нет в свите")
                         : QStringLiteral(", а этот номер указан у нескольких пластов свиты: ") +
                               OzSeamRowsText(suite, named)));
            ok = false;
            continue;
        }
        const int pi = named.front();
        TOzPlast& P = suite.Plast[size_t(pi)];
        // The layer arrays have three slots, so such a seam is not worked at all. It is reported
        // at each of its entries, stays unmarked in first, and is treated at the end like a seam
        // the order does not list.
        if (P.LayerCount > 3) {
            suiteError(log, QStringLiteral("Ошибки в данных по свите. Пласт ") + DQ + P.ID.Name + DQ +
                                QStringLiteral(" указан в порядке отработки более трех раз"));
            ok = false;
            continue;
        }
        // What the layer worked last left of the seam for the layer under it.
        double left = 0.0;
        // One entry works the seam through all its layers, top down. With the order 5, 3, 5 both
        // entries for seam 5 work layers 1 and 2, and the first pass supplies the values kept for
        // the face.
        for (int l = 1; l <= P.LayerCount; ++l) {
            const size_t li = size_t(l - 1);
            // The worked seam is worked from what the seams and layers worked
            // before it left of its content: its first layer from what the
            // seams worked before moved it to, a later layer from what the
            // layer above it left, as the table after that layer shows it. A
            // seam worked earlier keeps the content it was worked with: the
            // face on it reads that, never what seams worked after it made of
            // the seam.
            P.XsLayer = P.XLayer;
            // The copy above also overwrote what CalcWorkedLayer had put in this slot, and
            // XLayer[li] does not know about the layer above. The carried value must therefore be
            // set after the copy.
            if (l > 1)
                P.XsLayer[li] = left;
            TFirstWorked& f = first[size_t(pi)];
            f.worked = true;
            const bool firstTime = !f.layer[li];
            if (firstTime) {
                // Saved before the layer is worked because the whole of XsLayer is overwritten
                // when the next layer starts. The releases can only be saved after the call that
                // computes them.
                f.xs[li] = P.XsLayer[li];
                f.xdaf[li] = P.XdafLayer[li];
            }
            if (!CalcWorkedLayer(method, roofControl, P.LayerCount > 1, log, load, faceLength, l, P, suite))
                ok = false;
            left = P.XLayer[li];
            if (firstTime) {
                f.layer[li] = true;
                f.release[li] = P.SatRelease[li];
                f.under[li] = P.qspPodrLayer[li];
                f.over[li] = P.qspNadrLayer[li];
            }
            PrintSatelliteTable(suite);
            line(QString());
        }
    }
    // A seam the order does not list is taken as worked after every seam it
    // does: relieved by them all.
    for (size_t s = 0; s < first.size(); ++s) {
        TOzPlast& p = suite.Plast[s];
        const TFirstWorked& f = first[s];
        if (!f.worked)
            p.XsLayer = p.XLayer;
        for (size_t li = 0; li < 3; ++li)
            if (f.layer[li]) {
                // Puts back the inputs and releases of the first working. XLayer is not restored:
                // it keeps the content after the last seam that affected it.
                p.XsLayer[li] = f.xs[li];
                p.XdafLayer[li] = f.xdaf[li];
                p.SatRelease[li] = f.release[li];
                p.qspPodrLayer[li] = f.under[li];
                p.qspNadrLayer[li] = f.over[li];
            }
    }
    line(QString());
    return ok;
}

// Works one layer: checks the input, adds up the release from the satellites on each side, then
// sets the content for the layer below. Layers must be worked in rising order, since layer l
// prepares the XsLayer and XdafLayer slots of layer l + 1. It also lowers XLayer of the satellites
// in reach, so calling it twice is not the same as calling it once.
bool CalcWorkedLayer(int method, int roofControl, bool severalLayers, IOzLog* log, double load, double faceLength,
                     int l, TOzPlast& P, TOzSvita& suite) {
    const size_t li = size_t(std::clamp(l, 1, 3) - 1);
    double mbr = 0.0, mrem = 0.0;
    if (l <= 1) {
        mbr = P.ID.Mb1;
        mrem = P.ID.Mp;
    } else if (l == 2) {
        mbr = P.ID.Mb2;
        mrem = P.ID.Mp - P.ID.Mb1;
    } else {
        // The third layer takes whatever is left, so its thickness equals the remainder and
        // workedSeamNextX ends at the residual content.
        mbr = mrem = P.ID.Mp - P.ID.Mb1 - P.ID.Mb2;
    }
    // Cleared before the input checks so that a layer rejected below shows zero release, not
    // figures from an earlier working.
    P.SatRelease[li] = P.qspPodrLayer[li] = P.qspNadrLayer[li] = 0.0;
    // Changes only the local copy of the argument, so the warning is repeated for each layer
    // worked without a face length. The substitute must be set before kv and the influence
    // distances are computed from it.
    if (faceLength <= 0.0) {
        suiteWarning(log, QStringLiteral("Не задана длина очистного забоя. Для расчета принимаем длину очистного забоя Loz = 200 м."));
        faceLength = 200.0;
    }
    if (load <= 0.0) {
        suiteWarning(log, QStringLiteral("Не задана нагрузка на забой в свите у пласта ") + QString::number(P.ID.Number) +
                              QStringLiteral(". Для расчета принимаем нагрузку на очистнй забой = 1000"));
        load = 1000.0;
    }
    // The worked seam's cell named by its column on page "Свита".
    const auto cell = [&](const char* field) {
        return QStringLiteral("Ошибки в данных по свите. Пласт ") + DQ + P.ID.Name + DQ +
               QStringLiteral(": ") + OzFieldPlaceText(QLatin1String(field), QStringLiteral("Свита"));
    };
    // mbr divides in both kv and the release formula. For layer 3 it is a difference of three
    // fields, not a field of its own.
    if (mbr == 0.0) {
        suiteError(log, cell(l <= 1 ? "seam:Mb1" : "seam:Mb2") + QStringLiteral(" = 0"));
        return false;
    }
    if (P.ID.Gama == 0.0) {
        suiteError(log, cell("seam:Gama") + QStringLiteral(" = 0"));
        return false;
    }
    // Share of the coal that is extracted: losses of 20 % give 0.8. Losses of 100 % or more would
    // make the divisor of kv zero or negative.
    const double ki = (100.0 - P.ID.Pu) / 100.0;
    if (ki <= 0.0) {
        suiteError(log, cell("seam:Pu") + QStringLiteral(" = ") + F2(P.ID.Pu) +
                            QStringLiteral(": потери угля должны быть меньше 100 %"));
        return false;
    }
    const int basin = config().Basin;
    bool bad = false;
    // Example for basin 1 or 2: load 1000, face 200, mbr 2, Gama 1.25 and ki 0.8 give 1000 / 400 =
    // 2.5, and 1.14 * 2.5^0.4 is about 1.64. SatelliteMethane leaves kv out when method is 5.
    const double kv = basin <= 2 ? 1.14 * power(load / (faceLength * mbr * P.ID.Gama * ki), 0.4, bad) : 1.0;
    line(QString());
    line(QStringLiteral("--- Разрабатываемый пласт: ") + DQ + P.ID.Name + DQ +
         (severalLayers ? QStringLiteral(", слой ") + QString::number(l) : QString()) +
         QStringLiteral(", вынимаемая мощность пласта ") + F2(mbr) + QStringLiteral(" м ---"));
    const double rad = P.ID.Dip * kPi / 180.0;
    // Both distances depend on the worked seam alone, so they are found once per layer and serve
    // each satellite. The first is for seams above the worked one (smaller Hi), the second for
    // seams below it.
    const double mpUnder =
        InfluenceDistance(method, basin, roofControl, mbr, rad, P.ID.Hi, faceLength, P.ID.Vg, P.ID.Dip, true, log);
    const double mpOver =
        InfluenceDistance(method, basin, roofControl, mbr, rad, P.ID.Hi, faceLength, P.ID.Vg, P.ID.Dip, false, log);
    bool ok = true;
    const int n = std::clamp(suite.Count, 0, kOzMaxSeams);
    for (int s = 0; s < n; ++s) {
        TOzPlast& Q = suite.Plast[size_t(s)];
        // Compares numbers, not addresses, so any row with the worked seam's number is left out,
        // not just the row itself.
        if (Q.ID.Number == P.ID.Number)
            continue;
        const double q = SatelliteMethane(method, basin, Q, log, kv, mpOver, mpUnder, mbr, l, P);
        // A negative value is the error signal of SatelliteMethane, not a release. It must not
        // enter the sums; the remaining satellites are still computed.
        if (q < 0.0) {
            ok = false;
            continue;
        }
        if (Q.ID.Hi < P.ID.Hi)
            P.qspPodrLayer[li] += q;
        else
            P.qspNadrLayer[li] += q;
    }
    const double under = P.qspPodrLayer[li], over = P.qspNadrLayer[li];
    const QString T = QStringLiteral("(Пласт ") + DQ + P.ID.Name + DQ +
                      (severalLayers ? QStringLiteral(", слой ") + QString::number(l) : QString()) + QStringLiteral(")");
    // Selects only the clause number printed with the totals; the sums are formed the same way for
    // each method.
    const QString clause = method == 5 ? QStringLiteral(" м3/мин [3.25] ") : QStringLiteral(" м3/мин [3.31] ");
    if (method == 5)
        line(QString());
    if (method == 5 || under > 0.0)
        line(QStringLiteral("  Всего из подрабатываемых пластов, qсп.подр. = ") + F2(under) + clause + T);
    if (method == 5 || over > 0.0)
        line(QStringLiteral("  Всего из надрабатываемых пластов, qсп.надр. = ") + F2(over) + clause + T);
    P.SatRelease[li] = under + over;
    line(QStringLiteral("  Всего из спутников, qсп = qсп.подр.+сп.надр. = ") + F2(under) + QStringLiteral("+") + F2(over) +
         QStringLiteral(" = ") + F2(under + over) + clause + T);
    const double r = workedSeamNextX(P, std::clamp(l, 1, 3), roofControl, mrem, mbr);
    P.XLayer[li] = r;
    // Index l is the slot of the next layer, as slots count from zero. CalcSuiteMethane carries
    // the content over itself, but the daf value for the next layer comes only from here.
    if (l < 3) {
        P.XsLayer[size_t(l)] = r;
        P.XdafLayer[size_t(l)] = XgmToXdaf(P.ID.Az, P.ID.W, r);
    }
    return ok;
}

// How far from the worked seam a satellite is still affected, in metres; undermining is true for
// seams above. The order of the tests matters: a dip over 55 degrees takes precedence over the
// basin rules. The method changes only the clause number in one protocol line.
double InfluenceDistance(int method, int basin, int roofControl, double mbr, double dipRad, double hi, double faceLength,
                         double V, double dipDeg, bool undermining, IOzLog* log) {
    const double cosA = std::cos(dipRad);
    if (dipDeg > 55.0) {
        const double K = kuk(basin, roofControl, true);
        // Example with K = 45, mbr = 2 and a dip of 60 degrees: 90 * 1.7 = 153 m for undermining
        // and 90 * 0.7 = 63 m for overmining.
        const double mp = K * mbr * (1.2 + (undermining ? cosA : -cosA));
        line(Fm(QStringLiteral("Расстояние влияния Мр = Kuk*mbr*(1.2")) + (undermining ? QStringLiteral("+") : QStringLiteral("-")) +
             QStringLiteral("Cos(upprad)) = ") + F2(K) + QStringLiteral("*") + F2(mbr) + Fm(QStringLiteral("*(1.2")) +
             (undermining ? QStringLiteral("+") : QStringLiteral("-")) + QStringLiteral("Cos(") + F2(dipRad) +
             QStringLiteral(")) = ") + F2(mp) +
             (undermining ? QStringLiteral(" м [3.37] - Подработка") : QStringLiteral(" м [3.39] - Надработка")));
        return mp;
    }
    if (basin <= 2) {
        if (!undermining) {
            line(QStringLiteral("Расстояние влияния Мр = ") + F2(60.0) + QStringLiteral(" м - Надработка"));
            return 60.0;
        }
        const double kvol = SuiteKvol(V);
        const double kn = (cosA + 0.05 * kvol) * 1.3 / kvol;
        const double k = roofControl == 0 ? 1.0 : roofControl == 3 ? 0.4 : 0.8;
        // Face length beyond 220 m no longer extends the influence, and a missing length counts as
        // 200 m.
        const double loch = faceLength > 220.0 ? 220.0 : faceLength <= 0.0 ? 200.0 : faceLength;
        // Example with V = 2, no dip, a 200 m face, k = 0.8 and mbr = 4: kn = 1.09 * 1.3 / 1.8 =
        // 0.787, so mp = 200 * 0.787 * 0.8 * 2, about 252 m.
        const double mp = loch * kn * k * std::sqrt(std::max(0.0, mbr));
        line(QStringLiteral("Расстояние влияния Мр = lоч*kn*kук*Sqrt(mв.пр) = ") + F2(loch) + QStringLiteral("*") + F2(kn) +
             QStringLiteral("*") + F2(k) + QStringLiteral("*Sqrt(") + F2(mbr) + QStringLiteral(") = ") + F2(mp) +
             QStringLiteral(" м [3.34] - Подработка"));
        return mp;
    }
    if (basin == 4)
        return 35.0;
    if (basin == 8) {
        const double h0 = config().H0;
        double depth = hi - h0;
        // A seam above the depth offset has no root: no influence.
        if (depth < 0.0) {
            suiteWarning(log, QStringLiteral("Пласт выше глубины H0: расстояние влияния принимается равным 0"));
            return 0.0;
        }
        const double k = undermining ? 4.9 : 2.8;
        // The test above keeps the root's argument from being negative. With hi = 425, H0 = 25 and
        // mbr = 2 the root is 20, which gives 196 m for undermining and 112 m for overmining.
        const double mp = k * std::sqrt(depth) * mbr;
        line(QStringLiteral("Расстояние влияния Мр = ") + (undermining ? Fm(QStringLiteral("4.9")) : Fm(QStringLiteral("2.8"))) +
             Fm(QStringLiteral("*((hi-h0)^0.5)*m = ")) + (undermining ? Fm(QStringLiteral("4.9")) : Fm(QStringLiteral("2.8"))) +
             QStringLiteral("*((") + F2(hi) + QStringLiteral("-") + F2(h0) + Fm(QStringLiteral(")^0.5)*")) + F2(mbr) +
             QStringLiteral(" = ") + F2(mp) +
             (undermining ? QStringLiteral(" м [3.36] - Подработка") : QStringLiteral(" м [3.38] - Надработка")));
        return mp;
    }
    if (!undermining) {
        line(QStringLiteral("Расстояние влияния пласта Mp(надраб) = 35 м"));
        return 35.0;
    }
    // Above this thickness the formula is not used. Just below the limit it can still exceed 300:
    // K = 40, mbr = 3.5 and no dip give 308, which the cap further down cuts to 300.
    if (mbr > 3.5) {
        line(Fm(QStringLiteral("Принимаем расстояние влияния пласта Mp = 300 м (mвпр > 3.5)")));
        return 300.0;
    }
    const double K = kuk(basin, roofControl, false);
    double mp = (cosA + 1.2) * K * mbr;
    line(Fm(QStringLiteral("Расстояние влияния пласта Mp(подраб) = Kук*mвпр*(1.2+Cos(a)) = ")) + F2(K) + QStringLiteral("*") +
         F2(mbr) + Fm(QStringLiteral("*(1.2+Cos(")) + F2(dipRad) + QStringLiteral(")) = ") + F2(mp) +
         (method == 5 ? QStringLiteral(" м (для пологих и наклонных пластов) [3.28]")
                      : QStringLiteral(" м (для пологих и наклонных пластов) [3.37]")));
    if (mp > 300.0) {
        mp = 300.0;
        line(QStringLiteral("Принимаем расстояние влияния пласта Mp = 300 м"));
    }
    return mp;
}

// Returns the release of satellite Q into layer l of P, 0 if Q is out of reach, or -1 on an error.
// It also lowers Q.XLayer, so each later worked seam finds less gas in Q. The slot used in Q
// follows the number of P's layer, not a layer of Q.
double SatelliteMethane(int method, int basin, TOzPlast& Q, IOzLog* log, double kv, double mpOver, double mpUnder,
                        double mbr, int l, const TOzPlast& P) {
    const size_t li = size_t(std::clamp(l, 1, 3) - 1);
    const bool under = Q.ID.Hi < P.ID.Hi;
    const double Mp = under ? mpUnder : mpOver;
    const double msp = layerThickness(Q, l);
    // Clear rock between the seams, taking Hi as the floor depth. With P at 500 and mbr = 2, a
    // satellite at 470 is 28 away; one at 530 that is 1 thick is 29 away.
    double d = under ? P.ID.Hi - Q.ID.Hi - mbr : Q.ID.Hi - msp - P.ID.Hi;
    // Turns the vertical distance into the one normal to the bedding; at a dip of 60 degrees it is
    // halved. Basin 8 keeps the vertical distance.
    if (basin != 8)
        d *= std::cos(P.ID.Dip * kPi / 180.0);
    // Out of reach: no release, no protocol lines, and the satellite's content stays as it was.
    if (d >= Mp)
        return 0.0;
    line(QString());
    line(QStringLiteral("Определяем газовыделения из пласта ") + DQ + Q.ID.Name + DQ +
         QStringLiteral(" в разрабатываемый пласт ") + DQ + P.ID.Name + DQ);
    const double xc = Q.XLayer[li], xo = Q.Xost;
    // Basin 4 adds nothing to the release totals and only changes the satellite's content. The
    // distance is held at zero or more because its square root is taken; at zero the expression
    // gives 0, and far away it approaches xd.
    if (basin == 4) {
        const double dry = (100.0 - Q.ID.W - Q.ID.Az) * 0.01;
        const double xd = dry != 0.0 ? xc / dry : 0.0;
        const double dd = std::max(0.0, d);
        Q.XLayer[li] = xd * (1.0 - std::exp(-0.07 * dd) * (1.0 - 0.42 * std::sqrt(dd) * (1.0 - 0.02 * xd) *
                                                                  (std::exp(-0.03 * P.ID.Tob) + 1.0)));
        return 0.0;
    }
    // Both values are divisors below. Mp = 0 gets this far only with a negative d, since the reach
    // test has already returned for the others.
    if (mbr == 0.0 || Mp == 0.0) {
        suiteError(log, QStringLiteral("Ошибки в данных по свите"));
        return -1.0;
    }
    double q = 0.0;
    if (!(xc - xo < 0.0 || 1.0 - d / Mp < 0.0)) {
        const QString nums = QStringLiteral("(") + F2(msp) + QStringLiteral("/") + F2(mbr) + QStringLiteral(")*(") + F2(xc) +
                             QStringLiteral("-") + F2(xo) + QStringLiteral(")*(1-") + F2(d) + QStringLiteral("/") + F2(Mp) +
                             QStringLiteral(")");
        if (method == 5) {
            // Example: msp = 1, mbr = 2, xc = 12, xo = 2, d = 30 and Mp = 120 give 0.5 * 10 * 0.75
            // = 3.75. The other branch multiplies this by kv, so 1.64 makes it 6.15.
            q = (msp / mbr) * (xc - xo) * (1.0 - d / Mp);
            line(QStringLiteral("Относительное метановыделение qспi = (mспi/mв)*(Xспi-Xoi)*(1-Mспi/Mp) = ") + nums +
                 QStringLiteral(" = ") + F2(q) + QStringLiteral(" м3/т [3.26]"));
        } else {
            q = kv * (msp / mbr) * (xc - xo) * (1.0 - d / Mp);
            line(QStringLiteral("Относительное метановыделение qспi = Kv*(mспi/mв)*(Xспi-Xоi)*(1-Mспi/Mp) = ") + F2(kv) +
                 QStringLiteral("*") + nums + QStringLiteral(" = ") + F2(q) + QStringLiteral(" м3/т [3.42]"));
        }
        if (q > 0.0) {
            const QString kind = under ? QStringLiteral(" - подрабатываемый") : QStringLiteral(" - надрабатываемый");
            const QString tail = QStringLiteral(" м, газоносность X=") + F2(xc) + QStringLiteral(" м3/т,") +
                                 QStringLiteral(" газовыделение qспi=") + F2(q) + QStringLiteral(" м3/т");
            if (method == 5) {
                line(QStringLiteral("Пласт ") + Q.ID.Name + kind + QStringLiteral(". Расстояние ") + F2(d) + tail);
            } else {
                line(QStringLiteral("Пласт ") + Q.ID.Name + kind);
                line(QStringLiteral("Расстояние влияния Мр = ") + F2(Mp) + QStringLiteral(" м,") + QStringLiteral(" расстояние ") +
                     F2(d) + tail);
            }
        }
    }
    // The content falls to the residual at zero distance and stays unchanged at the edge of the
    // influence, which joins up with the untouched seams beyond. With the same numbers 2 + 10 *
    // 0.25 = 4.5; a second seam at the same relative distance starts from 4.5 and leaves 2.625.
    const double moved = xo + (xc - xo) * (d / Mp);
    Q.XLayer[li] = moved;
    line(QStringLiteral("Xo' = Xo+(Xo'-Xo)*(Mспi/Mр) = ") + F2(xo) + QStringLiteral("+(") + F2(xc) + QStringLiteral("-") +
         F2(xo) + QStringLiteral(")*(") + F2(d) + QStringLiteral("/") + F2(Mp) + QStringLiteral(") = ") + F2(moved) +
         (method == 5 ? QStringLiteral(" м3/т [3.29]") : QStringLiteral(" м3/т")));
    return q;
}

// Prints the current state of the suite, so CalcSuiteMethane calls it after each layer to show how
// the contents move from step to step.
void PrintSatelliteTable(const TOzSvita& suite) {
    line(QStringLiteral("   МЕТАНОВЫДЕЛЕНИЕ ИЗ СПУТНИКОВ"));
    line(QString(87, QLatin1Char('-')));
    for (const char16_t* h :
         {u"!Номер !  Наименование  !Растояние!Метано-  !Метано-  ! Метано-   ! Оста-   ! Относ.  !",
          u"!пласта!     пласта     !   от    !носность !носность ! носность  ! точная  ! метано- !",
          u"!      !                ! верхнего!пласта   !пласта   ! пласта    ! метано- ! выделе- !",
          u"!      !                !    м    !(с.б.м.) ! (г.м.)  ! (после    ! носность! ние из  !",
          u"!      !                !         !  м3/т   !  м3/т   ! подраб./  ! угля    ! спутни- !",
          u"!      !                !         !         !         ! надраб.,  ! (г.м.)  ! ков,    !",
          u"!      !                !         !         !         ! г.м.) м3/т!  м3/т   !  м3/т   !"})
        line(QString::fromUtf16(h));
    line(QStringLiteral("!------!----------------!---------!---------!---------!-----------!---------!---------!"));
    const int n = std::clamp(suite.Count, 0, kOzMaxSeams);
    for (int s = 0; s < n; ++s) {
        const TOzPlast& p = suite.Plast[size_t(s)];
        // A seam the order does not list still gets one row, because its content changes as a
        // satellite.
        const int rows = std::clamp(p.LayerCount, 1, 3);
        for (int i = 0; i < rows; ++i) {
            const size_t k = size_t(i);
            // Only worked layers have a release set by this calculation, so an unlisted seam
            // prints 0 instead of whatever its slot holds.
            const double q = p.LayerCount > 0 ? p.SatRelease[k] : 0.0;
            line(QStringLiteral("! ") + rightIn(FloatToStrPicture(p.ID.Number, 0), 4) + QStringLiteral(" !") +
                 rightIn(p.ID.Name, 16) + QStringLiteral("!") + rightIn(FloatToStrPicture(p.ID.Hi, 2), 8) +
                 QStringLiteral(" !") + rightIn(FloatToStrPicture(p.XdafLayer[k], 2), 8) + QStringLiteral(" !") +
                 rightIn(FloatToStrPicture(p.XsLayer[k], 2), 8) + QStringLiteral(" !") +
                 rightIn(FloatToStrPicture(p.XLayer[k], 2), 10) + QStringLiteral(" !") +
                 rightIn(FloatToStrPicture(p.Xost, 2), 8) + QStringLiteral(" !") + rightIn(FloatToStrPicture(q, 2), 8) +
                 QStringLiteral(" !"));
        }
    }
    line(QString(86, QLatin1Char('-')));
}

namespace {

// The mines whose gas-content formula and depth offset are the norms' own.
struct TGasPreset {
    const char16_t* name;
    // Content is a + b / (H + c) with H = Hi + h0, so b is stored with its minus sign. The row 34,
    // -13919, 453, 45 gives a seam at Hi = 400 the depth 445, and 34 - 13919 / 898 = 18.5.
    double a, b, c, h0;
};
constexpr TGasPreset kGasPresets[] = {{u"Велмарская", 34.5, -13705, 447, 25},
                                      {u"Тальвинская", 34, -13919, 453, 45},
                                      {u"Кремнорская", 45, -17879, 421, 50},
                                      {u"Ристанская", 22.9, -6995, 400, 40},
                                      {u"Сюрмаль", 34.5, -13705, 447, 60}};

// Needs the full form, the word for mine and the quoted name, in the same letter case; only outer
// spaces are forgiven. The result points into the static table, so it is not to be freed, and null
// means no preset.
const TGasPreset* gasPreset(const QString& mineName) {
    const QString name = mineName.trimmed();
    for (const TGasPreset& p : kGasPresets)
        if (name == QStringLiteral("шахта ") + DQ + QString::fromUtf16(p.name) + DQ)
            return &p;
    return nullptr;
}

// The preset's formula as the formula field shows it: "34-13919/(H+453)".
QString presetFormula(const TGasPreset& p) {
    // The minus sign is written as text, so b is negated to avoid a double one. The default six
    // significant digits of QString::number are enough for the values in the table.
    return QString::number(p.a) + QStringLiteral("-") + QString::number(-p.b) +
           QStringLiteral("/(H+") + QString::number(p.c) + QStringLiteral(")");
}

} // namespace

// Gives a, b and c for a + b / (H + c). For a preset mine the typed formula is not read, and H0 in
// the settings is overwritten. Otherwise the text is cut at the first '-', '/', 'H' and ')' in
// turn; each missing mark is reported, and the result is false if any is missing.
bool ParseGasContentFormula(const QString& mineName, double& a, double& b, double& c) {
    if (const TGasPreset* p = gasPreset(mineName)) {
        a = p->a;
        b = p->b;
        c = p->c;
        OzData().OzConfig.H0 = p->h0;
        return true;
    }
    bool ok = true;
    a = b = c = 0.0;
    QString f = config().FormulaX.trimmed();
    int p = int(f.indexOf(QLatin1Char('-')));
    if (p < 0) {
        OzShowMessage(QStringLiteral("Ошибка в формуле. Нет знака - "));
        ok = false;
    } else {
        a = TextToFloatDef(f.left(p), 0.0);
        // Keeps the minus at the front, so that b comes out negative like the presets:
        // 28-5678/(H-228) gives a = 28 and b = -5678.
        f = f.mid(p);
    }
    p = int(f.indexOf(QLatin1Char('/')));
    if (p < 0) {
        OzShowMessage(QStringLiteral("Ошибка в формуле. Нет знака / "));
        a = 0.0;
        ok = false;
    } else {
        b = TextToFloatDef(f.left(p), 0.0);
        f = f.mid(p + 1);
    }
    // Looks for the Latin capital H; a small h or the similar Cyrillic letter does not match.
    p = int(f.indexOf(QLatin1Char('H')));
    if (p < 0) {
        OzShowMessage(QStringLiteral("Ошибка в формуле. Нет знака H "));
        b = 0.0;
        ok = false;
    } else {
        // Cuts just after H, so c keeps its own sign: "-228)" gives -228.
        f = f.mid(p + 1);
    }
    p = int(f.indexOf(QLatin1Char(')')));
    if (p < 0) {
        OzShowMessage(QStringLiteral("Ошибка в формуле. Нет знака ) "));
        c = 0.0;
        ok = false;
    } else {
        c = TextToFloatDef(f.left(p), 0.0);
    }
    return ok;
}

// Sets ID.X of the seams from the formula, going through them in order and stopping at the first
// bad one. On such a failure the seams before it already have their new content and the others
// keep the old.
bool GasContentByFormula(const QString& mineName, TOzSvita& suite) {
    double a = 0.0, b = 0.0, c = 0.0;
    const QString typed = config().FormulaX.trimmed();
    // Must be read before ParseGasContentFormula, which replaces H0 for a preset mine; otherwise
    // the comparison below could not tell that the typed value was set aside.
    const double typedH0 = config().H0;
    const bool parsed = ParseGasContentFormula(mineName, a, b, c);
    const TGasPreset* preset = gasPreset(mineName);
    if (preset) {
        // The preset's formula and H0 are the run's: the data set takes both,
        // so that the panel shows what the contents were computed with, and
        // the protocol says what was typed and not taken.
        OzData().OzConfig.FormulaX = presetFormula(*preset);
        QStringList unused;
        if (typed != config().FormulaX)
            unused << QStringLiteral("формула ") + typed;
        if (typedH0 != config().H0)
            unused << QStringLiteral("H0 = ") + F2(typedH0);
        line(QStringLiteral("Природная газоносность Х определяется по формуле ") +
             config().FormulaX + QStringLiteral(" (") + mineName.trimmed() +
             QStringLiteral("), H0 = ") + F2(config().H0));
        if (!unused.isEmpty())
            line(QStringLiteral("Заданные ") + unused.join(QStringLiteral(" и ")) +
                 QStringLiteral(" не используются: приняты формула и H0 ") + mineName.trimmed());
    } else {
        line(QStringLiteral("Природная газоносность Х определяется по формуле ") + typed +
             QStringLiteral(", H0 = ") + F2(config().H0));
        // A formula that is not one gives the seams no content: nothing may
        // be computed from it.
        if (!parsed) {
            line(QStringLiteral("Ошибка в формуле газоносности (поле \"Формула\", страница \"Свита\"): \"") + typed +
                 QStringLiteral("\". Ожидается вид a-b/(H-c), например 28-5678/(H-228)"));
            return false;
        }
    }
    const QString formula = config().FormulaX;
    const int n = std::clamp(suite.Count, 0, kOzMaxSeams);
    for (int s = 0; s < n; ++s) {
        TOzPlastID& p = suite.Plast[size_t(s)].ID;
        const double H = p.Hi + config().H0;
        // At H = −c the formula has no value: as a negative content.
        const double x = H + c != 0.0 ? std::nearbyint((a + b / (H + c)) * 100.0) / 100.0 : -1.0;
        if (x < 0.0) {
            const QString text = QStringLiteral("Внимание. Не правильно определена газоносность пласта ") + p.Name +
                                 QStringLiteral(" глубина H = ") + F2(H) + QStringLiteral(" газоносность Х = ") + formula +
                                 QStringLiteral(" = ") + F2(x);
            line(text);
            OzShowMessage(text);
            return false;
        }
        p.X = x;
        line(QStringLiteral("Пласт ") + p.Name + QStringLiteral(" глубина H = ") + F2(H) + QStringLiteral(" газоносность Х = ") +
             F2(x));
    }
    line(QString());
    return true;
}
