/*
 * Works out the air needed by an extraction section, starting from the air of its coal face, and
 * writes each formula with its numbers as a line of text. PrepareOzFaceData fills the face's
 * inputs from its seam and from defaults, and CalcOzSectionAir relies on those values, among them
 * the concentrations and the chute figures. CalcOzSectionAir then picks a formula by the system
 * number and scheme code, applies the lower limits and leaves its answer in face.Res. Defaults put
 * in place of zeros are noted in face.Res.Taken, which tookDefault searches. The last three
 * functions handle faces ventilated in series and the balance of intake, face and inflow air.
 */
#include "VentOzSection.h"

#include "VentOzCalcHelpers.h"
#include "VentOzFields.h"

#include <algorithm>

using namespace ozcalc;


double SectionAir745(const TOzCoalface& face, double Qoz, double Kutv, double Koz) {
    const TIDz& d = face.ID;
    const double q = Qoz * Kutv / Koz + d.Qdev + d.QleakSection;
    line(QStringLiteral("Количество воздуха для выемочного участка Qуч = Qvoz*Kutv/Koz+IDz.Qvut1+IDz.Qvut2 = ") +
         F2(Qoz) + QStringLiteral("*") + F2(Kutv) + QStringLiteral("/") + F2(Koz) + QStringLiteral("+") + F2(d.Qdev) +
         QStringLiteral("+") + F2(d.QleakSection) + QStringLiteral(" = ") + F2(q) + QStringLiteral(" м3/мин [7.45]"));
    return q;
}

// Needs c above c0, which CalcOzSectionAir tests first. With Ivu 3, knvu 1.5, c 1, c0 0 and added
// flows of 50 and 30, the result is 450 + 80 = 530.
double SectionAir746(const TOzCoalface& face, double Ivu, double knvu, double c, double c0) {
    const TIDz& d = face.ID;
    const double q = 100.0 * Ivu * knvu / (c - c0) + d.Qdev + d.QleakSection;
    line(QStringLiteral("Количество воздуха для выемочного участка Qуч = 100*Ivu*Knvu/(C-Co)+Qvut1+Qvut2 = 100*") +
         F2(Ivu) + QStringLiteral("*") + F2(knvu) + QStringLiteral("/(") + F2(c) + QStringLiteral("-") + F2(c0) +
         QStringLiteral(")+") + F2(d.Qdev) + QStringLiteral("+") + F2(d.QleakSection) + QStringLiteral(" = ") + F2(q) +
         QStringLiteral(" м3/мин [7.46]"));
    return q;
}

// Returns false only when formula 7.46 is needed and c does not exceed c0; the message has then
// been shown and Quch and Qvx stay at zero. SchemeCode must hold at least six characters, since
// positions 0, 1 and 5 are read.
bool CalcOzSectionAir(TOzCoalface& face, double Qoz, double c0, double c, double knvu, double Kutv, double Ivu,
                      double Ioz, double Koz) {
    const TIDz& d = face.ID;
    TOzRes& r = face.Res;
    r.GasUnitName.clear();
    r.GasUnitQ = r.GasUnitH = 0.0;
    r.Quch = r.Qvx = r.Qdop = 0.0;
    // These are references into face.Res, so every later change to Qvu or Qin is already stored in
    // the result.
    double& Qvu = r.Quch;
    double& Qin = r.Qvx;
    // The first character is compared by its code value, 0, 1 or 2, and not as a printed digit,
    // while the second is compared as a Cyrillic letter.
    const int p1 = face.SchemeCode[0].unicode();
    const QChar p2 = face.SchemeCode[1];
    const int s = d.System;
    if (s >= 2 && s <= 4) {
        Qin = Qoz * Kutv + d.Qdev + d.QleakSection;
        Qvu = Qin;
        line(QStringLiteral("Количество воздуха для выемочного участка Qуч = Qвх = Qоч*Kутв+Qvut1+Qvut2 = ") + F2(Qoz) +
             QStringLiteral("*") + F2(Kutv) + QStringLiteral("+") + F2(d.Qdev) + QStringLiteral("+") +
             F2(d.QleakSection) + QStringLiteral(" = ") + F2(Qvu) + QStringLiteral(" м3/мин [7.45]"));
    } else if (s >= 6 && s <= 8) {
        // Without face air the share of the local fans has no value: the least Kd.
        double kd = Qoz > 0.0 ? (d.Nvmp + 0.43) * 1.12 * d.Qvmp / Qoz : 1.6;
        // With Nvmp 1, Qvmp 300 and Qoz 600, the formula gives 1.43 * 1.12 * 300 / 600 = 0.80, so
        // 1.6 is used; with Qvmp 900 it gives 2.40, which stands.
        if (kd < 1.6)
            kd = 1.6;
        Qin = Qoz * kd;
        Qvu = Qin;
        line(QStringLiteral("Количество воздуха для выемочного участка Qуч = Qвх = Qоч*Kd = ") + F2(Qoz) +
             QStringLiteral("*") + F2(kd) + QStringLiteral(" = ") + F2(Qvu) +
             QStringLiteral(" м3/мин [(1) Методика для ПШО]"));
    } else {
        // [7.46] divides by the margin of the permissible concentration.
        auto by746 = [&]() -> bool {
            if (c - c0 <= 0.0) {
                OzShowMessage(OzAllowedConcentrationText(c, c0));
                line(OzAllowedConcentrationText(c, c0));
                return false;
            }
            Qvu = SectionAir746(face, Ivu, knvu, c, c0);
            return true;
        };
        // A zero Ioz is taken out first because the comparison below divides by it.
        if (Ioz == 0.0) {
            if (!by746())
                return false;
        } else {
            // Formula 7.45 is used when the ratio of air is at least the ratio of methane. With
            // Kutv 1.2 and Koz 1, Ivu 2 and Ioz 2 give 1.2 >= 1 and lead to 7.45, while Ivu 3.6
            // gives 1.2 < 1.8 and leads to 7.46.
            const bool oneVorK = p1 == 0 && (p2 == QChar(u'В') || p2 == QChar(u'К'));
            // [7.45] divides by k о.з., which is 0 without roof rocks.
            if (oneVorK && Koz > 0.0 && Kutv / Koz >= Ivu / Ioz)
                Qvu = SectionAir745(face, Qoz, Kutv, Koz);
            else if (!by746())
                return false;
            Qin = Qvu;
        }
        if (OzData().OzConfig.Basin == 9) {
            // A result of 180 becomes 200 when GatePlace is 0 and 250 when it is positive.
            if (d.GatePlace == 0 && Qvu < 200.0)
                Qvu = 200.0;
            else if (d.GatePlace > 0 && Qvu < 250.0)
                Qvu = 250.0;
            if (Qvu < Qoz)
                Qvu = Qoz;
        }
    }
    // The section never gets less air than its face: 450 from the methane formula against a face
    // air of 600 makes both values 600.
    if (Qvu < Qoz) {
        Qvu = Qoz;
        Qin = Qoz;
    }
    const bool freshening = ((p1 == 1 && (p2 == QChar(u'М') || p2 == QChar(u'В'))) || (p1 == 2 && p2 == QChar(u'В'))) &&
                            face.SchemeCode[5].unicode() == 0;
    if (freshening) {
        double& Qdop = r.Qdop;
        // What remains of the section air after the face air with its factor and the two other
        // flows. The line below shows it as calculated, before a negative value is cut to zero.
        Qdop = Qvu - Qoz * Kutv - d.Qdev - d.QleakSection;
        line(QStringLiteral("Количество воздуха на подсвежение Qдоп = Qву-Qоч*Kутв-Qvut1-Qvut2 = ") + F2(Qvu) +
             QStringLiteral("-") + F2(Qoz) + QStringLiteral("*") + F2(Kutv) + QStringLiteral("-") + F2(d.Qdev) +
             QStringLiteral("-") + F2(d.QleakSection) + QStringLiteral(" = ") + F(Qdop, 1) +
             QStringLiteral(" м3/мин [7.47]"));
        if (Qdop < 0.0)
            Qdop = 0.0;
        // With freshening, the intake value is replaced by the face's share alone, without the
        // added air or the two other flows.
        Qin = Qoz * Kutv;
        line(QStringLiteral("Qвх = Qоч*Kутв = ") + F2(Qoz) + QStringLiteral("*") + F2(Kutv) + QStringLiteral(" = ") +
             F2(Qin) + QStringLiteral(" м3/мин"));
        // A minimum given in the inputs takes precedence; zero means none was given, and the
        // minimum then comes from cross-section and least speed.
        if (d.QdopMin != 0.0) {
            r.Qdopk = d.QdopMin;
            line(QStringLiteral("Минимальное количеств воздуха на подсвежение Qдопк = ") + F2(d.QdopMin) +
                 QStringLiteral(" м3/мин - исходные данные"));
        } else {
            r.Qdopk = 60.0 * d.Sfresh * d.Vmin;
            line(QStringLiteral("Минимальное количеств воздуха на подсвежение Qдопk = 60*Svps*Vsmin = 60*") + F2(d.Sfresh) +
                 QStringLiteral("*") + F2(d.Vmin) + QStringLiteral(" = ") + F2(r.Qdopk) + QStringLiteral(" м3/мин [7.49]"));
        }
        // Raising the added air means the section total must be rebuilt, or the two would no
        // longer agree. With Qvu 900, Qoz 600, Kutv 1.2, flows 50 and 30, Sfresh 10 and Vmin 0.25,
        // Qdop is 100 and the minimum 150, so Qdop becomes 150 and Qvu 950.
        if (Qdop < r.Qdopk) {
            line(QStringLiteral(" Полученное по формуле [7.49] значение \"qvdop\" меньше допустимого. Проведен перерасчет."));
            Qdop = r.Qdopk;
            line(QStringLiteral("Количество воздуха на подсвежение Qдоп = Qдопk = ") + F(Qdop, 1) +
                 QStringLiteral(" м3/мин [7.47]"));
            Qvu = Qoz * Kutv + Qdop + d.Qdev + d.QleakSection;
            line(QStringLiteral("Количество воздуха для выемочного участка Qуч = Qvoz*Kutv+Qdop+IDz.Qvut1+IDz.Qvut2 = ") +
                 F2(Qoz) + QStringLiteral("*") + F2(Kutv) + QStringLiteral("+") + F2(Qdop) + QStringLiteral("+") +
                 F2(d.Qdev) + QStringLiteral("+") + F2(d.QleakSection) + QStringLiteral(" = ") + F2(Qvu) +
                 QStringLiteral(" м3/мин [7.47]"));
        }
    }
    if (face.Mech.Shield == QLatin1Char('1')) {
        // The limit is only compared and reported; Qvu is not lowered to it. With the radius 1 and
        // speed 6 set by PrepareOzFaceData, it is 60 * 3.142 * 6 = 1131.12.
        const double sup = 3.142 * d.Rsup * d.Rsup;
        r.Qsupmax = 60.0 * sup * d.vsupmax;
        if (Qvu > r.Qsupmax)
            AppendOzProtocol(QStringLiteral("  Полученное по формуле [7.50] значение Qуч = ") + F2(Qvu) +
                             QStringLiteral(" превышает \"60*sup*vsupmax\" ") + F2(r.Qsupmax));
        line(QStringLiteral("Количество воздуха для выемочного участка Q уч  =") + F2(Qvu) + QStringLiteral(" м3/мин [7.47]"));
    }
    return true;
}

// Changes the face in place, overwriting seam figures held in face.ID. On a refusal the text is
// shown, written as a line and copied to `why` unless that is null. The refusal over
// concentrations comes late, when defaults and seam figures have already been stored.
bool PrepareOzFaceData(TOzCoalface& face, QString* why) {
    TIDz& d = face.ID;
    TOzRes& r = face.Res;
    const TOzConfig& cfg = OzData().OzConfig;
    // The seam by its number alone, one seam; the layer one its arrays hold.
    const TOzSvita& suite = face.Suite;
    const int k = OzOnlySeam(suite, d.SeamNo);
    QString refused = OzFaceLayerError(face);
    if (refused.isEmpty() && k < 0)
        refused = OzSeamsNumbered(suite, d.SeamNo).empty()
                      ? QStringLiteral("Не найден пласт ") + QString::number(d.SeamNo)
                      : OzFaceSeamError(face);
    if (!refused.isEmpty()) {
        OzShowMessage(refused);
        line(refused);
        if (why)
            *why = refused;
        return false;
    }
    // Must come before the layer is used below, where the number less one indexes the seam's
    // arrays.
    if (d.LayerNo == 0) {
        d.LayerNo = 1;
        face.Res.Taken.emplace_back(QStringLiteral("edtNsl"), 1.0);
        line(defaultTakenLine(QStringLiteral("Номер слоя"), QStringLiteral("1")));
    }
    // Zero counts as not given in these fields, so a typed 0 is replaced too. C has to get its
    // default before it is compared with Co further down.
    takeDefault(face, d.C, "c", 1.0, 2);
    takeDefault(face, d.Vmin, "vsmin", 0.25, 2);
    takeDefault(face, d.Vmax, "vsmax", 4.0, 2);
    takeDefault(face, d.tVent, "edtTprov", 30.0, 0);
    takeDefault(face, d.Kpsh, "kpv", 0.17, 2);
    takeDefault(face, d.Kuv, "kuv", 1.0, 2);
    if (d.Vdaf > 90.0)
        d.Vdaf /= 30.0; // a volatile yield in ml/g becomes per cent
    const TOzPlast& p = suite.Plast[size_t(k)];
    // The face's seam gives its figures whether or not the suite's methane
    // is calculated: the window keeps them with the seam only, as it keeps
    // the gas content.
    d.Dip = p.ID.Dip;
    d.Gama = p.ID.Gama;
    d.Moisture = p.ID.W;
    d.Ash = p.ID.Az;
    // A yield of 240 ml/g becomes 8 per cent, while 35 is taken as per cent already.
    d.Vdaf = p.ID.Vg > 90.0 ? p.ID.Vg / 30.0 : p.ID.Vg;
    // Each deeper layer loses the thickness of those before it: with Mp 6, Mb1 2.5 and Mb2 1.5,
    // layers 1, 2 and 3 get 6, 3.5 and 2.
    d.SeamThickness = d.LayerNo < 2 ? p.ID.Mp : d.LayerNo == 2 ? p.ID.Mp - p.ID.Mb1 : p.ID.Mp - p.ID.Mb1 - p.ID.Mb2;
    if (cfg.SuiteFlag == 0) {
        // The residual content is derived from the Vdaf, Ash and Moisture just copied from the
        // seam, so this must follow those assignments.
        r.X = p.ID.X;
        r.Xdaf = p.ID.Xg;
        r.Xog = OzXoByBasin(cfg.Basin, d.Vdaf);
        r.Xo = XdafToXgm(d.Ash, d.Moisture, r.Xog);
        r.qspTotal = r.qsp = r.qsn = 0.0;
    } else {
        const int l = d.LayerNo;
        // The face's layer as the suite left it for that layer: a later
        // layer is worked after the layers above it relieved it.
        r.X = p.XsLayer[size_t(l - 1)];
        r.Xdaf = p.XdafLayer[size_t(l - 1)];
        r.Xo = p.Xost;
        r.Xog = p.Xostdaf;
        r.qspTotal = p.SatRelease[size_t(l - 1)];
        r.qsp = p.qspPodrLayer[size_t(l - 1)];
        r.qsn = p.qspNadrLayer[size_t(l - 1)];
    }
    // The fresh air must hold less methane than the air may leave with:
    // every formula of the air by methane divides by the difference.
    if (d.C - d.Co <= 0.0) {
        const QString text = OzAllowedConcentrationText(d.C, d.Co);
        OzShowMessage(text);
        line(text);
        if (why)
            *why = text;
        return false;
    }
    // The default applies only when the sum is zero; 0 in one row with 20 in the other is kept as
    // 20.
    if (d.Tost + d.Tpr == 0.0) {
        // The time since the panel's preparation began is the sum of the two
        // rows: the default goes to the first.
        const QString tost = OzField(QStringLiteral("row:Tost"))->Caption;
        line(QStringLiteral("Не задано \"") + tost + QStringLiteral("\" и \"") +
             OzField(QStringLiteral("row:Tpr"))->Caption + QStringLiteral("\" (0): принято \"") +
             tost + QStringLiteral("\" 60"));
        // For this run only (RunOzFace puts back what was given): a time
        // typed later adds to the times as typed, not to this default.
        d.Tost = 60.0;
        face.Res.Taken.emplace_back(QStringLiteral("row:Tost"), 60.0);
    }
    // These three are set on every run whatever the face held, and are not noted as defaults
    // taken.
    d.Vopt = 1.6;
    d.Rsup = 1.0;
    d.vsupmax = 6.0;
    takeDefault(face, d.VconvGate, "row:VconvGate", 2.0, 2);
    takeDefault(face, d.ChuteSpeed, "vsup", 20.0, 1);
    takeDefault(face, d.Rweb, "bm", 0.63, 2);
    return true;
}

namespace ozcalc {

QString defaultTakenLine(const QString& caption, const QString& value) {
    return QStringLiteral("Не задано \"") + caption + QStringLiteral("\" (0): принято ") + value;
}

// Acts only on an exact zero. With a null fieldName the default is still set and recorded, under
// an empty name, but no line is written. A name that OzField does not find is printed itself in
// place of a caption.
void takeDefault(TOzCoalface& face, double& value, const char* fieldName, double byDefault,
                 int decimals, const QString& tail) {
    if (value != 0.0)
        return;
    value = byDefault;
    face.Res.Taken.emplace_back(QString::fromLatin1(fieldName ? fieldName : ""), byDefault);
    if (!fieldName)
        return; // the caller has said it
    const TOzField* field = OzField(QString::fromLatin1(fieldName));
    line(defaultTakenLine(field ? field->Caption : QString::fromLatin1(fieldName),
                          F(byDefault, decimals)) +
         tail);
}

// Compares the full name as recorded, prefix included, so "row:Tost" must be asked for in that
// form.
bool tookDefault(const TOzCoalface& face, const char* fieldName) {
    const QString name = QString::fromLatin1(fieldName);
    return std::any_of(face.Res.Taken.begin(), face.Res.Taken.end(),
                       [&](const auto& taken) { return taken.first == name; });
}

} // namespace ozcalc

// SeriesQ must already hold this face's own calculated air and the final air of the face before
// it, so face 2 has to be handled before face 3. With 600 for face 1, 680 for face 2 and a minimum
// of 150, the addition of 80 is raised to 150 and face 2 ends with 750.
void SeriesFaceAir(TOzCoalface& face) {
    const int k = face.ID.SeriesNo;
    if (k < 2 || k > 3)
        return; // the series entries hold faces 1 to 3
    TOzRes& r = face.Res;
    const TIDz& d = face.ID;
    // A reference, so the addition kept in QdopPos is the one after the minimum is applied.
    double& dop = face.QdopPos[size_t(k)];
    dop = face.SeriesQ[size_t(k)] - face.SeriesQ[size_t(k - 1)];
    line(QStringLiteral("  Q доп = ") + F2(dop));
    r.Qdopk = d.QdopMin != 0.0 ? d.QdopMin : 60.0 * d.Sfresh * d.Vmin;
    line(QStringLiteral("  Q допk = ") + F2(r.Qdopk) + QStringLiteral(" [7.49]"));
    if (dop < r.Qdopk)
        dop = r.Qdopk;
    face.SeriesQ[size_t(k)] = face.SeriesQ[size_t(k - 1)] + dop;
    line(QStringLiteral("  Q оч = ") + F2(face.SeriesQ[size_t(k)]));
}

// Gives the intake air less q1 for methods 4 and 5 when kind is not zero; otherwise it returns 0
// and writes nothing. Intake 900 and q1 600 give 300 m³/min, or 5 m³/s. The difference is not
// limited, so it is negative when q1 is the larger.
double CalcOzQvp(int method, int kind, double q1, double Qin) {
    const double r = Qin - q1;
    if (kind != 0 && method == 4) {
        line(QStringLiteral("Qвп = ") + F2(r) + QStringLiteral(" м3/мин = ") + F2(r / 60.0) + QStringLiteral(" м3/с [3.22]"));
        return r;
    }
    if (kind != 0 && method == 5) {
        line(QStringLiteral("Qвп = Qвх-Qоч = ") + F2(Qin) + QStringLiteral("-") + F2(q1) + QStringLiteral(" = ") + F2(r) +
             QStringLiteral(" м3/мин = ") + F2(r / 60.0) + QStringLiteral(" м3/с [4.12]"));
        return r;
    }
    return 0.0;
}

// Adds the inflow only when it is positive; zero or less leaves the intake air as the answer.
// Intake 1200 and inflow 300 give 1500 m³/min, or 25 m³/s. The method number changes only the
// wording of the line, not the result.
double CalcOzQvuByInflow(int method, double Qob, double Qin) {
    if (Qob > 0.0) {
        const double r = Qin + Qob;
        line(QStringLiteral("Qуч = Qвх+Qоб = ") + F2(Qin) + QStringLiteral("+") + F2(Qob) + QStringLiteral(" = ") + F2(r) +
             QStringLiteral(" м3/мин = ") + F2(r / 60.0) + QStringLiteral(" м3/с") +
             (method == 5 ? QStringLiteral(" (стр.45 Инстр.2010)") : QString()));
        return r;
    }
    line(QStringLiteral("Qуч = Qвх = ") + F2(Qin) + QStringLiteral(" м3/мин = ") + F2(Qin / 60.0) +
         (method == 5 ? QStringLiteral(" м3/с (стр.45 Инстр.2010)") : QStringLiteral(" м3/с (предвар)")));
    return Qin;
}
