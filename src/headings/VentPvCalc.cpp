#include "VentPvCalc.h"

#include "AStringGrid.h"
#include "AUtils.h"
#include "VentFanLibrary.h"
#include "VentPvCalcBaseUtils.h"
#include "VentPvCalcFan.h"
#include "VentPvCalcKut.h"
#include "VentPvCalcMetan.h"
#include "VentPvCalcQ.h"
#include "VentPvCalcUtils.h"
#include "VentPvConsts.h"
#include "VentPvProtocol.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

QString F(double v, int n) {
    return FloatToStrFixed(v, n);
}

double num(const QString& text) {
    return TextToFloatDef(text, 0.0);
}

int intOf(const QString& text) {
    const QString t = PvNormalisedText(text);
    int v = 0;
    if (TryTextToInt(t, v))
        return v;
    const double d = TextToFloatDef(t, 0.0);
    return std::fabs(d) < 2e9 ? int(d) : 0;
}

const QString kNoFan = QStringLiteral("не подо-");
const QString kNoFan2 = QStringLiteral("бран");

// A row of the twelve columns under ReportPvLengthHeader; the fan type is
// left-aligned, the numbers right-aligned, an empty cell stays blank. A type
// longer than its column goes on in the lines below it, so that every figure
// stays under its caption whatever the length of the name.
QStringList lengthTableRow(const QStringList& cells) {
    static const int widths[] = {5, 5, 8, 6, 6, 4, 5, 5, 5, 5, 6, 5};
    constexpr int kType = 2;
    const QString type = cells.value(kType);
    QStringList lines;
    for (int part = 0; part == 0 || part * widths[kType] < type.size(); ++part) {
        QString row = QStringLiteral("!");
        for (int i = 0; i < 12; ++i) {
            const QString cell = i == kType  ? type.mid(part * widths[kType], widths[kType])
                                 : part == 0 ? cells.value(i)
                                             : QString();
            row += (i == kType ? cell.leftJustified(widths[i], QLatin1Char(' '))
                               : cell.rightJustified(widths[i], QLatin1Char(' '))) +
                   QLatin1Char('!');
        }
        lines << row;
    }
    return lines;
}

// Why the last attempt of a heading chose no fan.
struct TNoFanCause {
    bool LeakUndetermined = false; // the duct's leakage is not determined
    bool MethaneAtFan = false;     // the face lacks the air the methane at the fan asks
    bool SecondFan = false;        // fan 1 of two was found, fan 2 not
    int Ducts = 1;
    double Diameter = 0;
    double NeedQ = 0, NeedH = 0, BestQ = 0, BestH = 0;
    QString BestType;
};

// The running state of one heading's calculation.
struct THeadingRun {
    TPvFace& Face;
    TPvWork& W;
    const TAStringGrid& Grid;
    double C0 = 0;         // running methane concentration at the fan, %
    int DiameterIndex = 0; // place in the standard diameters, from 1
    double DuctToMouth = 0;
    int Row1 = 0, Row2 = 0; // library rows of the chosen fans
    double QzpVmp = 0;
    TNoFanCause Cause{};
};

void resetStepResults(TPvRD& rd) {
    rd.Qzp1 = rd.Qzp2 = rd.Qzp3 = rd.Qzp4 = rd.Qzp5 = 0;
    rd.Qzp = rd.Qpt = rd.Qvk = rd.Qvs_min = rd.Qupar = rd.Qp = rd.Qupark = rd.Hvk = rd.Rtr1 = 0;
    rd.QpDzv = rd.Qu_met = rd.Qu_prin = rd.Qzpr = rd.QvkCopy = rd.QvsCopy = rd.QzpCopy = 0;
    rd.Pr_qpp = 0;
    rd.Sxema = 0;
    rd.TipVmp = QStringLiteral("       ");
    // Nothing of an earlier heading's fans or paired air may show with a
    // heading whose fan is not found.
    rd.TipVmp2.clear();
    rd.C0vmp = 0;
}

bool oneFan(const TPvWork& w) {
    return w.RD.Kol_trub == 1 || (TrimText(w.ID.TipVmp2).isEmpty() && w.ID.Dtr2_1 == 0);
}

void markNoFan(TPvRD& rd) {
    PvFanFound = 0;
    rd.TipVmp = kNoFan;
    rd.Sxema1 = kNoFan2;
    rd.Sxema2 = kNoFan2;
    rd.Sxema3.clear();
}

bool calculateAirAndFans(THeadingRun& run, int& leakFlag) {
    TPvWork& w = run.W;
    TPvRD& rd = w.RD;
    TPvFace& face = run.Face;
    for (;;) {
        if (!CalcPvAir(w.Common.Bas, face, w.ID, leakFlag, run.Grid, rd.Qu_met, run.C0, w.IDCO,
                       rd)) {
            rd.Qu_prin = rd.Qpt;
            return false;
        }
        bool result = true;
        rd.QzpCopy = rd.Qzp;
        rd.QvkCopy = rd.Qvk;
        rd.QvsCopy = face.Results.Qvs;
        rd.Pr_qpp = w.ID.Ppv > 1 ? rd.Qupar : rd.Qpt;
        rd.Qu_prin = rd.Qpt;
        markNoFan(rd);
        run.Row1 = run.Row2 = 0;
        run.Cause = TNoFanCause();
        run.Cause.Ducts = rd.Kol_trub;
        run.Cause.Diameter = rd.Dtr;
        int errors = 0;
        if (leakFlag == 0) {
            TPvFanChoice c{face, w.ID, rd, run.Grid, leakFlag, errors, run.DuctToMouth};
            if (oneFan(w)) {
                ChooseSingleFan(c, run.Row1);
            } else {
                ChooseFanForDuct(1, c, run.Row1);
                if (PvFanFound == 1) {
                    ChooseFanForDuct(2, c, run.Row2);
                    if (PvFanFound != 1) {
                        AddPvProtocolLine(1, QStringLiteral("Вентилятор 2 не подобран"));
                        rd.TipVmp = kNoFan;
                        // Kept, so that what was not found reads as the
                        // second fan, beside both ducts' diameters.
                        rd.TipVmp2 = PvNoSecondFan();
                        // The words say it all: no "бран" after them.
                        rd.Sxema1.clear();
                    }
                } else {
                    AddPvProtocolLine(1, QStringLiteral("Вентилятор 1 не подобран"));
                }
                run.Cause.SecondFan = run.Row1 != 0 && PvFanFound != 1;
            }
            run.Cause.NeedQ = c.NeedQ;
            run.Cause.NeedH = c.NeedH;
            run.Cause.BestQ = c.BestQ;
            run.Cause.BestH = c.BestH;
            run.Cause.BestType = c.BestType;
            if (errors != 0)
                result = false;
        }
        run.Cause.LeakUndetermined = leakFlag != 0;
        if (errors >= 1)
            return false;
        if (rd.Qupark == 0 || PvFanFound != 1)
            return result;

        rd.C0vmp = 100.0 * rd.Ipovu_v / rd.Qupark / 60.0 + w.ID.C0;
        AddPvProtocolLine(2, QStringLiteral("Концентрация метана у вентиляторов:"));
        AddPvProtocolLine(2, QStringLiteral("C0vmp = 100*Ipovu_v/Qupark/60+C0 = 100*") +
                                 F(rd.Ipovu_v, 2) + QStringLiteral("/") + F(rd.Qupark, 2) +
                                 QStringLiteral("/60+") + F(w.ID.C0, 2) + QStringLiteral(" = ") +
                                 F(rd.C0vmp, 2) + QStringLiteral(" %"));
        if (w.ID.C0_Vmp > 0) {
            if (w.ID.C0_Vmp < rd.C0vmp) {
                AddPvProtocolLine(
                    2, QStringLiteral("Расчетная концентрация метана у ВМП больше указанной "
                                      "(C0_Vmp > ID.C0_Vmp) (") +
                           F(rd.C0vmp, 2) + QStringLiteral(">") + F(w.ID.C0_Vmp, 2) +
                           QStringLiteral("). Принимаем расчетный."));
            } else {
                rd.C0vmp = w.ID.C0_Vmp;
                AddPvProtocolLine(2, QStringLiteral("Принимаем указанный C0_Vmp = ID.C0_Vmp = ") +
                                         F(rd.C0vmp, 2) + QStringLiteral(" %"));
            }
        }
        run.QzpVmp = rd.Izp * 100.0 / ((w.ID.C - rd.C0vmp) * 60.0);
        rd.Qzp_Vmp = run.QzpVmp;
        AddPvProtocolLine(2, QStringLiteral("Необходимый расход воздуха в забое:"));
        AddPvProtocolLine(2, QStringLiteral("Qzp = (Izp*100)/((C-C0vmp)*60) = (") + F(rd.Izp, 2) +
                                 QStringLiteral("*100)/((") + F(w.ID.C, 2) + QStringLiteral("-") +
                                 F(rd.C0vmp, 2) + QStringLiteral(")*60) = ") + F(run.QzpVmp, 3) +
                                 QStringLiteral(" м/с"));
        AddPvProtocolLine(2, QStringLiteral("Фактический расхода в забое Qzrp = ") +
                                 F(rd.QzprAll, 3) + QStringLiteral(" м/с"));
        if (!(run.QzpVmp > rd.QzprAll))
            return result;
        AddPvProtocolLine(2, QStringLiteral("Пересчет расхода воздуха"));
        const double raised = run.C0 + 100.0 * rd.Ipovu_v / rd.Qupark / 60.0;
        if (w.ID.C0_Vmp > 0 || !(raised != run.C0)) {
            // Another pass would see the same concentration and give the same
            // air again: the fan lacks the face air that the methane at the
            // fan asks for, so this diameter has no fan.
            AddPvProtocolLine(
                1, QStringLiteral("### Вентилятор не подобран: расход воздуха у забоя меньше "
                                  "необходимого по концентрации метана у ВМП"));
            markNoFan(rd);
            run.Row1 = run.Row2 = 0;
            run.Cause.MethaneAtFan = true;
            return result;
        }
        run.C0 = raised;
    }
}

int tryDuctDiameters(THeadingRun& run) {
    TPvWork& w = run.W;
    int leakFlag = 0;
    const double given = PvGivenDuctDiameter(w.ID);
    if (given == 0) {
        run.DiameterIndex = 1;
        w.RD.Dtr = PvStandardDiameters[0];
    }
    constexpr int count = int(std::size(PvStandardDiameters));
    for (;;) {
        if (!calculateAirAndFans(run, leakFlag))
            return -3;
        // The fan found stays with the diameter it was chosen for.
        if (PvFanFound == 1) {
            w.RD.Uust = DsvSetting(w.RD.Qzp, w.RD.Dtr);
            if (w.RD.Izp > 0)
                GassingUpTime(w.ID, w.RD);
            return 0;
        }
        // The heading's own diameter, or the last standard one tried, stays
        // with the results.
        if (given > 0 || run.DiameterIndex >= count)
            return 0;
        ++run.DiameterIndex;
        w.RD.Dtr = PvStandardDiameters[run.DiameterIndex - 1];
        leakFlag = 0;
    }
}

TPvVent_Text ventOfRow(const TAStringGrid& grid, int row) {
    // No chosen row: no curve (row 0 is the caption row).
    if (row <= 0 || row >= grid.RowCount())
        return TPvVent_Text();
    return {grid.Cells(flAngle, row), grid.Cells(flA, row), grid.Cells(flB, row),
            grid.Cells(flC, row)};
}

void appendFanGraphs(const TPvFace& face, const TPvWork& w, int row1, int row2) {
    const TPvRD& rd = w.RD;
    auto add = [&](const TPvVent_Text& v, double qv, double hv, const QString& type,
                   const QString& angle, double qvk, double hvk, double kut, double rtr) {
        TVentGrafic g;
        g.Fields = {v.A,
                    v.B,
                    v.C,
                    F(qv, 2),
                    F(hv, 2),
                    type,
                    rd.Sxema1,
                    angle,
                    F(qvk, 2),
                    F(hvk, 2),
                    F(face.Input.Ltr, 2),
                    F(kut, 2),
                    F(rtr, 5),
                    F(rd.Qvr0, 2),
                    F(rd.Hvr0, 2),
                    face.Input.Name};
        PvVentGrafics().append(g);
    };
    if (row1 != 0)
        add(face.Vent1, rd.Qvr1, rd.Hvr1, rd.TipVmp, face.Vent1.Ugol, rd.Qvk, rd.Hvk, rd.Kuttr,
            rd.Rtr1);
    if (rd.Kol_trub == 2 && row2 != 0)
        add(face.Vent2, rd.Qvr2, rd.Hvr2, rd.TipVmp2, face.Vent2.Ugol, rd.Qvk2, rd.Hvk2, rd.Kuttr2,
            rd.Rtr2);
}

int calculateHeadingStep(THeadingRun& run, int step) {
    TPvWork& w = run.W;
    TPvFace& face = run.Face;
    int result = 0;
    if (!CalcPvMethane(face, w.ID, w.IDA, w.IDKwer, w.RD, w.Common.Bas))
        result = -1;
    if (!ComputeCO2(face.Input.Number, w.Common.Bas, w.ID, w.IDCO, w.RD))
        result = -2;
    face.Results.Qvs = 0;
    face.Results.Qpp = 0;
    resetStepResults(w.RD);
    run.Row1 = run.Row2 = 0;
    PvFanFound = 0;
    const bool typedTwo = !w.ID.TipVmp2.isEmpty() || w.ID.Dtr2_1 != 0;
    w.RD.Kol_trub = typedTwo ? 1 : 0;
    int r = 0;
    // Why the heading's own ducts have no fan: a try on two ducts that a
    // heading of one does not have is the calculation's, not the user's.
    TNoFanCause own;
    bool ownTried = false;
    do {
        ++w.RD.Kol_trub;
        r = tryDuctDiameters(run);
        if (!ownTried) {
            own = run.Cause;
            ownTried = true;
        }
    } while (r >= 0 && w.RD.Kol_trub != 2 && PvFanFound != 1);
    if (PvFanFound != 1) {
        run.Cause = own;
        // A heading of one duct has no second fan to miss.
        if (!typedTwo) {
            w.RD.TipVmp2.clear();
            w.RD.Sxema1 = kNoFan2;
        }
    }
    // The air refused the heading's input (a concentration, the water, the
    // explosive), or a fan typed is not in the library: the heading is not
    // calculated.
    if (r < 0 && result == 0)
        result = r;
    StoreHeadingResults(face, w);
    if (w.ID.Ppv == 5 && !CalcPairedHeadingsAir(face, w.ID, w.RD) && result == 0)
        result = -4;
    if (PvFanFound != 1)
        w.RD.Ugol = QStringLiteral("    ");
    face.Vent1 = ventOfRow(run.Grid, run.Row1);
    face.Vent2 = ventOfRow(run.Grid, run.Row2);
    BuildLengthTexts(face, w, w.ID.Ppv, step, face.LengthText1, face.LengthText2);
    appendFanGraphs(face, w, run.Row1, run.Row2);
    return result;
}

// The box about a heading for which no fan was found: the air it needs,
// what its last attempt asked of a fan and the most a fan gave on its duct.
QString noFanMessage(const TPvFace& face, const TPvWork& w, const TNoFanCause& c) {
    const TPvRD& rd = w.RD;
    auto air = [](double q) {
        return F(q, 2) + QStringLiteral(" м3/с (") + F(q * 60, 0) + QStringLiteral(" м3/мин)");
    };
    QString text =
        QStringLiteral("Для \"") + w.ID.Name + QStringLiteral("\" вентилятор не подобран");
    if (c.SecondFan)
        text += QStringLiteral(" (2-й вентилятор)");
    // Of two ducts the box speaks of the duct of the fan it names: its own
    // diameter as typed, else the one the attempt tried.
    double diameter = c.Diameter;
    QString whose;
    if (c.Ducts == 2) {
        const double typed = c.SecondFan ? w.ID.Dtr2_1 : w.ID.Dtr1_1;
        if (typed != 0)
            diameter = typed;
        whose = c.SecondFan ? QStringLiteral(" (трубопровод 2-го вентилятора)")
                            : QStringLiteral(" (трубопровод 1-го вентилятора)");
    }
    text +=
        QStringLiteral(".\nТребуемый расход воздуха: в забое ") + air(rd.QzpCopy) +
        QStringLiteral(", в устье тупика ") + air(rd.Qpt) + QStringLiteral(".\nТрубопровод ") +
        F(face.Input.Ltr, 0) + QStringLiteral(" м, диаметр ") + F(diameter, 2) +
        QStringLiteral(" м") + whose +
        (c.Ducts == 2 ? QStringLiteral(", два трубопровода с вентилятором на каждом") : QString()) +
        QStringLiteral(".\n");
    const QString wanted = TrimText(c.SecondFan ? w.ID.TipVmp2 : w.ID.Pvv);
    const QString library = wanted.isEmpty() ? QStringLiteral("вентиляторов библиотеки")
                                             : QStringLiteral("вентиляторов ") + wanted;
    if (c.MethaneAtFan)
        return text + QStringLiteral("Расход воздуха у забоя меньше необходимого по концентрации "
                                     "метана у ВМП.");
    if (c.LeakUndetermined)
        return text + QStringLiteral("Коэффициент утечек трубопровода не определен: трубопровод "
                                     "слишком длинный для такого расхода.");
    text +=
        QStringLiteral("Требуемая подача ") +
        (c.Ducts == 2 ? QStringLiteral("каждого вентилятора ") : QStringLiteral("вентилятора ")) +
        air(c.NeedQ) + QStringLiteral(" при депрессии ") + F(c.NeedH, 0) +
        QStringLiteral(" даПа.\n");
    if (!(c.BestQ > 0))
        return text + QStringLiteral("Ни одна характеристика ") + library +
               QStringLiteral(" не пересекает характеристику трубопровода.");
    text += QStringLiteral("Наибольшая подача ") + library +
            QStringLiteral(" на этот трубопровод ") + air(c.BestQ) + QStringLiteral(" при ") +
            F(c.BestH, 0) + QStringLiteral(" даПа (") + c.BestType + QStringLiteral(").");
    if (c.BestQ >= c.NeedQ)
        text += QStringLiteral("\nВентиляторы с такой подачей не дают требуемый расход в устье "
                               "тупика.");
    return text;
}

// The typed duct length comes back whatever the steps did with it.
class TLtrRestore {
public:
    explicit TLtrRestore(TPvFace& face) : m_face(face), m_ltr(face.Input.Ltr) {}
    ~TLtrRestore() { m_face.Input.Ltr = m_ltr; }
    TLtrRestore(const TLtrRestore&) = delete;
    TLtrRestore& operator=(const TLtrRestore&) = delete;

private:
    TPvFace& m_face;
    double m_ltr;
};

QString neighbourNumber(const TPvDataSet& data, int n) {
    if (n >= 1 && n <= data.HeadingCount())
        return QString::number(data.Faces()[n].Input.Number);
    return QString::number(n);
}

bool neighbourHasKind(const TPvDataSet& data, int n, const QString& kind) {
    return n >= 1 && n <= data.HeadingCount() && TrimText(data.Faces()[n].Input.Ppv) == kind;
}

} // namespace

TPvWork& PvWork() {
    static TPvWork work;
    return work;
}

TVentGrafics& PvVentGrafics() {
    static TVentGrafics graphs;
    return graphs;
}

void ClearFanGraphs() {
    PvVentGrafics().clear();
}

TPvCommon ConvertPvCommon(const TPvCommonTexts& t) {
    TPvCommon c;
    c.Objed = t.Objed;
    c.Objekt = t.Objekt;
    c.Town = t.Town;
    c.Gling = t.Gling;
    c.Nachwtb = t.Nachwtb;
    c.Regnom = t.Regnom;
    c.Datras = t.Datras;
    c.Prvdoc = static_cast<unsigned char>(intOf(t.Prvdoc) == 1 ? 1 : 0);
    c.Bas = intOf(t.Bas);
    c.Pei = static_cast<unsigned char>(intOf(t.Pei) != 0 ? 1 : 0);
    return c;
}

void ConvertHeadingInput(const TPvCommonTexts& common, const TPvFace& face, TPvWork& w) {
    w.Common = ConvertPvCommon(common);
    const TPvID_M& in = face.Input;
    TPvID& id = w.ID;
    id = TPvID();
    id.Name = in.Name;
    id.Number = in.Number;
    id.Prm = static_cast<unsigned char>(PvByActualRelease(common.Prm));
    id.Spv = static_cast<unsigned char>(PvMeansCode(TrimText(in.Spv)));
    id.Mpv = static_cast<unsigned char>(PvPlaceCode(in.Mpv));
    id.Ppv = static_cast<unsigned char>(PvMethodCode(TrimText(in.Ppv)));
    const QString pvv = TrimText(in.Pvv);
    id.PvvKind = PvFanKind(UpperCaseText(pvv));
    id.Pvv = pvv.size() == 1 ? QStringLiteral(" ") : pvv;
    id.TipVmp2 = in.TipVmp2;
    id.Vent10 = in.Vent10;
    id.Nl = num(in.Nl);
    id.J = num(in.J);
    id.Vp = num(in.Vp);
    id.Prv = num(in.Prv);
    id.B = num(in.B);
    id.Bpor = num(in.Bpor);
    id.H = num(in.H);
    id.Lvz = num(in.Lvz);
    id.Lp = num(in.Lp);
    id.Dtr = num(in.Dtr);
    id.Lpt = num(in.Lpt);
    id.Vmin = num(in.Vmin);
    id.Ltr = in.Ltr;
    id.Lpu = num(in.Lpu);
    id.S = num(in.S);
    id.Bc = num(in.Bc);
    id.Sug = num(in.Sug);
    id.Lc = num(in.Lc);
    id.Mp = num(in.Mp);
    id.C = num(in.C);
    id.Gama = num(in.Gama);
    id.C0 = num(in.C0);
    id.C0_Vmp = num(in.C0_Vmp);
    id.Vg = num(in.Vg);
    id.T = num(in.T);
    id.W = num(in.W);
    id.Kp = num(in.Kp);
    id.Az = num(in.Az);
    id.N90 = num(in.N90);
    id.N45 = num(in.N45);
    id.X = num(in.X);
    id.A2 = num(in.A2);
    id.B2 = num(in.B2);
    id.Kdeg = num(in.Kdeg);
    id.Lp1 = num(in.Lp1);
    id.Tost = num(in.Tost);
    id.Ksb = num(in.Ksb);
    id.Ustreg = static_cast<unsigned char>(std::clamp(intOf(in.Ustreg), 0, 255));
    id.S1 = num(in.S1);
    id.Lp2 = num(in.Lp2);
    id.S2 = num(in.S2);
    id.Ltr1_1 = num(in.Ltr1_1);
    id.Ltr2_1 = num(in.Ltr2_1);
    id.Dtr1_1 = num(in.Dtr1_1);
    id.Dtr2_1 = num(in.Dtr2_1);
    id.Dtr1_2 = num(in.Dtr1_2);
    id.Dtr2_2 = num(in.Dtr2_2);
    id.Udpr1_1 = num(in.Udpr1_1);
    id.Udpr2_1 = num(in.Udpr2_1);
    id.Udpr1_2 = num(in.Udpr1_2);
    id.Udpr2_2 = num(in.Udpr2_2);
    id.Lzvtr1_1 = num(in.Lzvtr1_1);
    id.Lzvtr2_1 = num(in.Lzvtr2_1);
    id.Lzvtr1_2 = num(in.Lzvtr1_2);
    id.Lzvtr2_2 = num(in.Lzvtr2_2);
    id.Tiptr1_1 = static_cast<unsigned char>(PvDuctTypeCode(in.Tiptr1_1));
    id.Tiptr1_2 = static_cast<unsigned char>(PvDuctTypeCode(in.Tiptr1_2));
    id.Tiptr2_1 = static_cast<unsigned char>(PvDuctTypeCode(in.Tiptr2_1));
    id.Tiptr2_2 = static_cast<unsigned char>(PvDuctTypeCode(in.Tiptr2_2));
    id.Spstr1_1 = in.Spstr1_1;
    id.Spstr1_2 = in.Spstr1_2;
    id.Spstr2_1 = in.Spstr2_1;
    id.Spstr2_2 = in.Spstr2_2;
    id.PrxG = UpperCaseText(TrimText(in.Prx)) == QStringLiteral("Г") ? 1 : 0;
    id.Hcel = num(in.Hcel);
    id.TdegCel = num(in.TdegCel);
    id.ANO2 = num(in.ANO2);
    id.CNo2 = num(in.CNo2);
    id.Ndzv = intOf(in.Ndzv);
    id.TipDzv = in.TipDzv;
    id.Vdzv = num(in.Vdzv);
    id.NobDzv = num(in.NobDzv);
    id.NcylDzv = num(in.NcylDzv);
    id.Qvgdzv = num(in.Qvgdzv);
    id.Nmaxdzv = num(in.Nmaxdzv);

    const TPvAnalogText& a = face.Analog;
    TPvIDAnalog& ida = w.IDA;
    ida = TPvIDAnalog();
    ida.Nva = intOf(a.Nva);
    ida.Nameva = a.Nameva;
    ida.Datea = PvNormalisedText(a.Datea);
    ida.La = num(a.La);
    ida.Sa = num(a.Sa);
    ida.Mpa = num(a.Mpa);
    ida.Vpa = num(a.Vpa);
    ida.Vga = num(a.Vga);
    ida.Qa = num(a.Qa);
    ida.Ca = num(a.Ca);
    ida.Ca0 = num(a.Ca0);
    ida.K0 = num(a.K0);
    ida.X_X0 = num(a.X_X0);

    const TPvCOText& co = face.CO;
    TPvIDCO& idco = w.IDCO;
    idco = TPvIDCO();
    idco.Nvc = intOf(co.Nvc);
    idco.NamevC = co.NamevC;
    idco.Datec = PvNormalisedText(co.Datec);
    idco.Lco = num(co.Lco);
    idco.F1 = num(co.F1);
    idco.U25 = num(co.U25);
    idco.O2 = num(co.O2);
    idco.Tp = num(co.Tp);
    idco.Qco = num(co.Qco);
    idco.Ccomax = num(co.Ccomax);
    idco.Cco = num(co.Cco);
    idco.Ccop = num(co.Ccop);

    TPvKwer& k = w.IDKwer;
    k = TPvKwer();
    k.Nov = intOf(face.Kwer.Nov);
    k.Upp = num(face.Kwer.Upp);
    for (int i = 0; i < PvKwerRows; ++i) {
        k.Kwer[size_t(i)][0] = num(face.Kwer.Kwer[size_t(i)].Distance);
        k.Kwer[size_t(i)][1] = num(face.Kwer.Kwer[size_t(i)].Thickness);
    }

    w.RD.Dtr = PvGivenDuctDiameter(id);
    if (id.Vmin == 0)
        id.Vmin = 0.25;
    if (id.C == 0)
        id.C = 1.0;
    if (id.T == 0)
        id.T = 30;
    if (id.N90 == 0)
        id.N90 = 1.0;
    if (id.A2 == 0)
        id.A2 = 0.25 * CalcAlfa3(w.Common.Bas, id.Vg);
    if (id.B2 == 0)
        id.B2 = 0.25;
    id.X0 = ResidualGasContentX0(w.Common.Bas, id.Vg, id.W, id.Az);
    id.XIn = id.X;
    if (id.PrxG == 1)
        id.X = (100.0 - id.W - id.Az) * 0.01 * id.X;
}

double PvGivenDuctDiameter(const TPvID& id) {
    if (id.Dtr > 0)
        return id.Dtr;
    return id.Dtr1_1 > 0 ? id.Dtr1_1 : 0.0;
}

bool PvStepsLayTheDuct(const TPvWork& w) {
    return w.Common.Prvdoc == 1 && (w.ID.Ppv == 1 ? w.ID.Lp : w.ID.Lpt) > 100;
}

QString PvDuctLengthError(const TPvWork& w) {
    // The fan works against its duct: a duct of no length resists nothing
    // and no fan is ever chosen for it. Only the steps along the heading
    // lay a duct of their own.
    if (w.ID.Ltr > 0 || PvStepsLayTheDuct(w))
        return QString();
    QString text = QStringLiteral("Для \"") + w.ID.Name +
                   QStringLiteral("\" не задана длина трубопровода: \"Длина трубопровода, м\" на "
                                  "странице \"Техн.\" равна 0");
    if (w.ID.Ltr1_1 > 0 || w.ID.Ltr2_1 > 0)
        text += QStringLiteral(" (на странице \"Трубопровод\" задана длина 1 участка "
                               "трубопровода, %1 м; длина всего трубопровода задается на "
                               "странице \"Техн.\")")
                    .arg(F(std::max(w.ID.Ltr1_1, w.ID.Ltr2_1), 0));
    return text;
}

namespace {

// A field as the heading window shows it: its caption and the page it is on.
QString pvField(const char* caption, const char* page) {
    return QStringLiteral("поле \"%1\" на странице \"%2\"")
        .arg(QString::fromUtf8(caption), QString::fromUtf8(page));
}

QString pvAbout(const TPvWork& w) {
    return QStringLiteral("Для \"") + w.ID.Name + QStringLiteral("\" ");
}

} // namespace

QStringList CheckHeadingInput(const TPvWork& w) {
    QStringList out;
    const QString about = pvAbout(w);
    // A length not given is asked for with the other fields left empty.
    if (w.ID.Ppv == 1 && w.ID.Lpt > 0 && w.ID.Lpt < w.ID.Lp)
        out << about + QStringLiteral("длина тупика меньше длины выработки (") +
                   pvField("Длина тупика (от сбойки), м", "Техн.") + QStringLiteral(" и ") +
                   pvField("Длина выработки (до ВМП), м", "Техн.") + QStringLiteral(")");
    if (w.ID.S < 0)
        out << about + pvField("Сечение в свету, м2", "Техн.") +
                   QStringLiteral(": сечение выработки должно быть больше 0");
    if (const QString why = PvDuctLengthError(w); !why.isEmpty())
        out << why;
    if (const QString why = PvDuctDiameterError(w.ID, w.RD.Dtr); !why.isEmpty())
        out << why;
    if (w.ID.Kp != 0 && (w.ID.Kp < 0.9999 || w.ID.Kp > 1.10001))
        out << about + pvField("Коэффициент регулирования (kp)", "Дополн.") +
                   QStringLiteral(": неправильно указан коэф. Kp (Руков.1989, стр.173: 1.0 для ВМП "
                                  "с нерегулируемой подачей и 1.1 для ВМП с регулируемой)");
    return out;
}

QStringList PvFieldsTakenAsZero(const TPvFace& face) {
    const TPvID_M& in = face.Input;
    const std::pair<const char*, QString> fields[] = {
        {"Lp", in.Lp},           {"Lpt", in.Lpt},       {"S", in.S},
        {"Sug", in.Sug},         {"Mp", in.Mp},         {"Kdeg", in.Kdeg},
        {"Nl", in.Nl},           {"J", in.J},           {"Lc", in.Lc},
        {"Vp", in.Vp},           {"B", in.B},           {"Bpor", in.Bpor},
        {"Lvz", in.Lvz},         {"Dtr", in.Dtr},       {"Prv", in.Prv},
        {"Tost", in.Tost},       {"Vmin", in.Vmin},     {"Lpu", in.Lpu},
        {"Bc", in.Bc},           {"C", in.C},           {"C0", in.C0},
        {"C0_Vmp", in.C0_Vmp},   {"T", in.T},           {"Kp", in.Kp},
        {"N90", in.N90},         {"N45", in.N45},       {"A2", in.A2},
        {"B2", in.B2},           {"Ksb", in.Ksb},       {"H", in.H},
        {"Gama", in.Gama},       {"Vg", in.Vg},         {"W", in.W},
        {"Az", in.Az},           {"X", in.X},           {"Ltr1_1", in.Ltr1_1},
        {"Dtr1_1", in.Dtr1_1},   {"Ltr2_1", in.Ltr2_1}, {"Dtr2_1", in.Dtr2_1},
        {"Dtr1_2", in.Dtr1_2},   {"Dtr2_2", in.Dtr2_2}, {"Ndzv", in.Ndzv},
        {"Nmaxdzv", in.Nmaxdzv}, {"Vdzv", in.Vdzv},     {"Qvgdzv", in.Qvgdzv}};
    QStringList out;
    for (const auto& [name, text] : fields) {
        double v = 0;
        if (!TrimText(text).isEmpty() && !TryTextToFloat(text, v))
            out << QStringLiteral("%1 = \"%2\"").arg(QLatin1String(name), text);
    }
    return out;
}

TPvEmptyFields PvEmptyFields(const TPvFace& face, const TPvWork& w) {
    TPvEmptyFields out;
    const TPvID& id = w.ID;
    const TPvID_M& in = face.Input;
    const QString about = pvAbout(w);
    auto empty = [](const QString& text) { return TrimText(text).isEmpty(); };
    // The run reads what is no number as 0 too.
    auto zero = [&](const QString& text) { return !empty(text) && num(text) == 0; };
    // A field two needs ask for is asked for once.
    auto refuse = [&](const QString& line) {
        if (!out.Refused.contains(line))
            out.Refused << line;
    };
    // A field the run needs: empty, or 0 where 0 is no value of it (what a
    // new heading holds), is asked for.
    auto need = [&](const QString& text, const char* caption, const char* page) {
        if (empty(text))
            refuse(about + QStringLiteral("не задано ") + pvField(caption, page));
        else if (double v = 0; !TryTextToFloat(text, v))
            refuse(about + QStringLiteral("не задано ") + pvField(caption, page) +
                   QStringLiteral(" (\"%1\" - не число)").arg(TrimText(text)));
        else if (zero(text))
            refuse(about + QStringLiteral("не задано ") + pvField(caption, page) +
                   QStringLiteral(" (значение 0 недопустимо)"));
    };
    // A field whose 0 stands for a default: taken, and said, whether empty
    // or 0.
    auto byDefault = [&](const QString& text, const char* caption, const char* page,
                         const QString& taken) {
        if (empty(text))
            out.Taken << about + QStringLiteral("не задано ") + pvField(caption, page) +
                             QStringLiteral(": ") + taken;
        else if (zero(text))
            out.Taken << about + pvField(caption, page) + QStringLiteral(" равно 0: ") + taken;
    };
    // A field where 0 is a value (none of it): empty is taken as that 0.
    auto none = [&](const QString& text, const char* caption, const char* page,
                    const QString& taken) {
        if (empty(text))
            out.Taken << about + QStringLiteral("не задано ") + pvField(caption, page) +
                             QStringLiteral(": ") + taken;
    };
    const int basin = w.Common.Bas;
    const QString accepted = QStringLiteral("принято ");

    // How the heading is driven, and where.
    if (id.Ppv == 0) {
        if (empty(in.Ppv))
            refuse(about + QStringLiteral("не задано ") + pvField("Способ проведения", "Техн."));
        else
            refuse(
                about + pvField("Способ проведения", "Техн.") +
                QStringLiteral(": \"%1\" нет в списке (ОД, СП, ОС, 1П, 2П)").arg(TrimText(in.Ppv)));
    }
    none(in.Spv, "Средства проведения", "Техн.", QStringLiteral("принято К (комбайн)"));
    none(in.Mpv, "Место проведения", "Техн.", QStringLiteral("принято У (по углю)"));
    // Its lengths (a pair's and a single heading's dead end gives the
    // distance between the partitions and where the duct's mouth is), its
    // section and the people in it.
    need(in.Lp, "Длина выработки (до ВМП), м", "Техн.");
    need(in.Lpt, "Длина тупика (от сбойки), м", "Техн.");
    need(in.S, "Сечение в свету, м2", "Техн.");
    need(in.Nl, "Количество людей", "Техн.");
    need(in.Kp, "Коэффициент регулирования (kp)", "Дополн.");
    // The defaults the conversion took for fields left empty or at 0.
    byDefault(in.Vmin, "Мин.скорость воздуха, м/сек", "Дополн.", accepted + F(id.Vmin, 2));
    byDefault(in.C, "Допустимая концентрация метана,%", "Дополн.", accepted + F(id.C, 2));
    byDefault(in.N90, "Число поворотов труб > 90 град", "Дополн.", accepted + F(id.N90, 0));
    const bool blasting = id.Spv == 4;
    if (blasting) {
        byDefault(in.T, "Время проветривания, мин", "Дополн.", accepted + F(id.T, 0));
        // The gases of blasting: the explosive on coal or rock, and the water
        // that takes them up.
        if (!(num(in.B) > 0) && !(num(in.Bpor) > 0)) {
            refuse(about + QStringLiteral("не задано ") + pvField("Масса ВВ по углю, кг", "Техн.") +
                   QStringLiteral(" или ") + pvField("Масса ВВ по породе, кг", "Техн."));
        }
        need(in.Prv, "Коэф.обводненности (табл.7.1)", "Геология");
        if (num(in.Prv) > 1)
            refuse(about + pvField("Коэф.обводненности (табл.7.1)", "Геология") +
                   QStringLiteral(": коэффициент обводненности должен быть не больше 1"));
    }

    // Methane: none in a heading wholly in rock ("П"); one driven in rock
    // beside the goaf ("ПВ") or a crosscut ("К") may cross no coal of its own.
    if (id.Mpv != 1) {
        const bool inRock = id.Mpv == 4 || id.Mpv == 6;
        const bool measured = id.Prm != 0 && w.IDA.X_X0 == 0;
        if (inRock)
            none(in.Mp, "Полная мощность пласта, м", "Геология",
                 QStringLiteral("выработка по породе, принято 0"));
        else
            need(in.Mp, "Полная мощность пласта, м", "Геология");
        // The surfaces give off methane by the time they stand, that is by
        // the advance.
        need(in.Vp, "Скорость подвигания, м/сутки", "Техн.");
        // The residual content of the natural one, and the coal's release
        // factor outside the basins that take it as a constant.
        if (id.Prm == 0 || basin > 2)
            need(in.Vg, "Выход летучих, %", "Геология");
        if (id.Prm == 0) {
            need(in.W, "Влажность угля, %", "Геология");
            need(in.Az, "Зольность угля, %", "Геология");
            need(in.X, "Метаноносность (Х или Хг), м3/т", "Геология");
        }
        if (measured) {
            const TPvAnalogText& a = face.Analog;
            need(a.La, "Длина выработки, м", "Аналог");
            need(a.Mpa, "Мощность пласта, м", "Аналог");
            need(a.Vpa, "Скорость проведения, м/сут", "Аналог");
            need(a.Qa, "Расход воздуха, м3/мин", "Аналог");
            need(a.Ca, "Концентрация метана", "Аналог");
            none(a.Ca0, "Концентрация метана перед вентил.", "Аналог",
                 QStringLiteral("метана в поступающей струе аналога нет, принято 0"));
            need(a.K0, "Коэффициент увеличения газоносн.", "Аналог");
            if (basin > 2) {
                need(a.Sa, "Сечение выработки, м2", "Аналог");
                need(a.Vga, "Выход летучих, м", "Аналог");
            }
        }
        // A crosscut's formulas divide by the sine of its seams' dip.
        if (id.Mpv == 6) {
            need(face.Kwer.Upp, "Угол падения пластов", "Квершлаг");
            if (num(face.Kwer.Upp) < 0 || num(face.Kwer.Upp) > 90)
                refuse(about + pvField("Угол падения пластов", "Квершлаг") +
                       QStringLiteral(": угол должен быть больше 0 и не больше 90"));
        }
        // The pillar the heading degasses stands as high as the sublevel.
        if (id.Mpv == 7)
            need(in.Hcel, "Высота подэтажа", "Дополн.");
        // The face space's own surfaces, where no blasting sets its methane.
        if (!blasting)
            need(in.Lpu, "Длина призабойного участка, м", "Дополн.");
        // The coal broken at the face: by blasting, or cut at the machine's
        // output (a hydraulic face's time is fixed); a stop of more than ten
        // days breaks none.
        const bool broken = !blasting && !(id.Tost > 10);
        if (broken)
            need(in.J, "Производит. комбайна, т/мин", "Техн.");
        const bool cut = broken && id.Spv <= 2;
        if (broken)
            byDefault(in.A2, "Коэффициент  газоотдачи а2,(т.3.3)", "Дополн.",
                      accepted + F(id.A2, 3));
        if (cut)
            byDefault(in.B2, "Коэффициент газоотдачи b2,(стр.21)", "Дополн.",
                      accepted + F(id.B2, 2));
        if (blasting || cut) {
            if (inRock)
                none(in.Sug, "Сечение по углю, м2", "Техн.",
                     QStringLiteral("выработка по породе, угля не отбивается, принято 0"));
            else
                need(in.Sug, "Сечение по углю, м2", "Техн.");
            if (!(inRock && !(num(in.Sug) > 0))) {
                need(in.Gama, "Плотность угля, т/м3", "Геология");
                if (blasting)
                    need(in.Lvz, "Подвигание за взрывание, м", "Техн.");
                else
                    need(in.Lc, "Подвигание за цикл комбайна, м", "Техн.");
            }
        }
    }

    // Diesel locomotives: the air scales with the engine's power; with an
    // exhaust output (1: worked out from the engine) also with the water
    // coefficient and the exhaust's NO2; without one, 5 m3/min a horsepower.
    if (id.Ndzv > 0) {
        need(in.Nmaxdzv, "Мощность двигателя дизелевоза, квт", "Дизелевозы");
        if (id.Qvgdzv == 1) {
            need(in.Vdzv, "Объем двигателя, л", "Дизелевозы");
            need(in.NobDzv, "Количество оборотов в мин.", "Дизелевозы");
            need(in.NcylDzv, "Количество цилиндров", "Дизелевозы");
        }
        if (id.Qvgdzv != 0) {
            need(in.Prv, "Коэф.обводненности (табл.7.1)", "Геология");
            need(in.CNo2, "Макс. концентрация NO2 в выхлопных газах, %", "Дизелевозы");
            byDefault(in.ANO2, "Допустимая концентрация NO2, %", "Дизелевозы",
                      accepted + F(0.00025, 5));
        }
    }

    // CO2 from a measurement in the heading, else from the coal's
    // oxidation at the rocks' temperature; both by the heading's length and
    // advance.
    const TPvIDCO& co = w.IDCO;
    if (co.Qco != 0 || co.U25 + co.F1 != 0) {
        need(in.Vp, "Скорость подвигания, м/сутки", "Техн.");
        // The air by CO2 is the release diluted to what the air may hold.
        need(face.CO.Ccomax, "Допустимая концентрация CO2, %", "СО2");
        if (co.Qco != 0) {
            need(face.CO.Lco, "Длина выработки, м", "СО2");
            need(face.CO.Cco, "Концентрация CO2 в выработке, %", "СО2");
            need(face.CO.Ccop, "Концентрация CO2 на поверхности, %", "СО2");
        } else {
            need(face.CO.F1, "Константа F1", "СО2");
            if (co.U25 == 0)
                need(face.CO.O2, "Степень окисления, %", "СО2");
            need(face.CO.Tp, "Температура пород", "СО2");
            none(face.CO.Ccop, "Концентрация CO2 на поверхности, %", "СО2",
                 QStringLiteral("CO2 в поступающем воздухе нет, принято 0"));
        }
    }
    return out;
}

bool PrepareHeadingInput(const TPvCommonTexts& common, const TPvFace& face, TPvWork& w) {
    ConvertHeadingInput(common, face, w);
    // A file may hold a text where a number belongs; the calculation reads
    // it as 0 and says so.
    for (const QString& f : PvFieldsTakenAsZero(face))
        AddPvProtocolLine(0, QStringLiteral("Не число в данных выработки \"") + face.Input.Name +
                                 QStringLiteral("\": ") + f + QStringLiteral(", принято 0"));
    const TPvEmptyFields empty = PvEmptyFields(face, w);
    for (const QString& line : empty.Taken)
        AddPvProtocolLine(0, line);
    // Everything the heading lacks is said at once, in one message.
    const QStringList refused = empty.Refused + CheckHeadingInput(w);
    if (refused.isEmpty())
        return true;
    PvShowMessage(refused.join(QLatin1Char('\n')));
    return false;
}

void StoreHeadingResults(TPvFace& face, const TPvWork& w) {
    const TPvRD& rd = w.RD;
    TPvRD_M& r = face.Results;
    const bool perMinute = w.Common.Pei == 1;
    face.Input.X0 = F(w.ID.X0, 2);
    // The locomotives' exhaust output stays as typed: the calculation reads
    // it and changes nothing in it, and a rewrite would give an empty field a
    // value and a typed one a form of its own.
    r.Izp = F(rd.Izp, 2);
    r.Ip = F(rd.Ip, 2);
    r.Iptupik = F(rd.Iptupik, 2);
    r.Ipovu_v = F(rd.Ipovu_v, 2);
    r.C0vmp = rd.C0vmp;
    r.Qzp1 = rd.Qzp1;
    r.Qzp2 = rd.Qzp2;
    r.Qzp3 = rd.Qzp3;
    r.Qzp4 = rd.Qzp4;
    r.Qzp5 = rd.Qzp5;
    r.QpDzv = rd.QpDzv;
    r.Qu_met = perMinute ? rd.Qu_met * 60 : rd.Qu_met;
    r.Qu_prin = perMinute ? rd.Qu_prin * 60 : rd.Qu_prin;
    auto air = [&](double q) { return perMinute ? F(q * 60, 1) : F(q, 2); };
    // The air the face needs stands whether a fan gives it or not.
    r.Qzp = air(rd.QzpCopy);
    const bool twoFans = PvFanFound == 1 && !TrimText(rd.TipVmp2).isEmpty();
    if (PvFanFound == 1) {
        r.Pr_qpp = rd.Pr_qpp;
        r.Qvr = air(rd.Qvr);
        r.QzprAll = air(rd.QzprAll);
        // Each fan of two works against its own duct: both depressions.
        r.Hvr = twoFans ? F(rd.Hvr1, 0) + QLatin1Char('/') + F(rd.Hvr2, 0) : F(rd.Hvr, 0);
    } else {
        // No fan gives nothing: its figures are unknown, not 0.
        r.Qvr = QString();
        r.QzprAll = QString();
        r.Hvr = QString();
        r.Qpp = 0;
        r.Qtupik = 0;
    }
    r.TipVmp = rd.TipVmp;
    r.TipVmp2 = rd.TipVmp2;
    // Each fan's own working point, kept so that a heading read back names
    // each fan beside its own figures.
    r.Qvr1 = twoFans ? rd.Qvr1 : 0;
    r.Hvr1 = twoFans ? rd.Hvr1 : 0;
    r.Qvr2 = twoFans ? rd.Qvr2 : 0;
    r.Hvr2 = twoFans ? rd.Hvr2 : 0;
    r.Sxema1 = rd.Sxema1;
    r.Dtr = PvDuctDiameterText(w.ID, rd);
    r.Kuttr = rd.Kuttr < 9.9 ? F(rd.Kuttr, 3) : QStringLiteral("не_опред");
    r.Complete = true;
}

double DuctLengthToMouth(const TPvFace& face, const TPvWork& w) {
    const double ltr = face.Input.Ltr;
    double x = ltr > w.ID.Lpt ? ltr - w.ID.Lpt : 0.0;
    if (w.Common.Prvdoc == 1) {
        if (w.ID.Ppv == 1 && w.ID.Lp > 100)
            x = ltr > w.ID.Lp ? ltr - w.ID.Lp : 0.0;
        else if (w.ID.Ppv != 1 && w.ID.Lpt > 100)
            x = ltr > w.ID.Lpt ? ltr - w.ID.Lpt : 0.0;
    }
    return x;
}

void StartLengthSteps(TPvFace& face, TPvWork& w, double& target, double ductToMouth) {
    if (w.Common.Prvdoc != 1)
        return;
    TPvID& id = w.ID;
    if (id.Ppv == 1) {
        target = id.Lp;
        if (id.Lp > 100) {
            id.Lp = 0;
            id.Lpt = 0;
            face.Input.Ltr = ductToMouth;
        }
    } else {
        target = id.Lpt;
        if (id.Lpt > 100) {
            id.Lp -= id.Lpt;
            id.Lpt = 0;
            face.Input.Ltr = ductToMouth;
        }
    }
}

void NextLengthStep(TPvWork& w, int& counter, double& ductLength, double target,
                    double ductToMouth) {
    TPvID& id = w.ID;
    if (id.Ppv == 1) {
        if (id.Lp < target) {
            id.Lp = std::min(id.Lp + 100, target);
            ductLength = id.Lp + ductToMouth;
            id.Lpt = id.Lp;
            ++counter;
        } else {
            counter = 0;
        }
    } else {
        if (id.Lpt < target) {
            const double s = std::min(100.0, target - id.Lpt);
            id.Lpt += s;
            id.Lp += s;
            ductLength = id.Lpt + ductToMouth;
            ++counter;
        } else {
            counter = 0;
        }
    }
}

void BuildLengthTexts(TPvFace& face, const TPvWork& w, int kind, int step, QString& text1,
                      QString& text2) {
    Q_UNUSED(step);
    const TPvRD& rd = w.RD;
    const TPvRD_M& r = face.Results;
    const bool found = PvFanFound == 1;
    const bool twoFans = found && !TrimText(rd.TipVmp2).isEmpty();
    const double deadEnd = kind == 1 ? w.ID.Lp : w.ID.Lpt;
    // Without a fan its figures are none, and the air columns show what the
    // heading needs.
    const auto fan = [&](double value, int decimals) {
        return found ? F(value, decimals) : PvNoFanFigure();
    };
    const double face60 = (found ? rd.QzprAll : rd.QzpCopy) * 60;
    const double mouth60 = (found ? r.Qtupik : rd.Qpt) * 60;
    const QString type = twoFans ? TrimText(rd.TipVmp) : PvFanTypesText(rd.TipVmp, rd.TipVmp2);
    // Two fans through two ducts: a row of each fan's own figures, fan 2's
    // under fan 1's; then the picture of their connection.
    QStringList rows;
    rows << lengthTableRow({F(deadEnd, 0), F(face.Input.Ltr, 0), type,
                            fan((twoFans ? rd.Qvr1 : rd.Qvr) * 60, 1), fan(r.Qvs * 60, 1),
                            found ? TrimText(twoFans ? face.Vent1.Ugol : rd.Ugol) : QString(),
                            F(rd.Izp, 2), F(rd.Iptupik, 2), F(face60, 0), F(mouth60, 0),
                            fan(twoFans ? rd.Hvr1 : rd.Hvr, 0), F(PvDuctDiameter(w.ID, rd, 1), 2)});
    if (twoFans)
        rows << lengthTableRow({QString(), QString(), TrimText(rd.TipVmp2), F(rd.Qvr2 * 60, 1),
                                QString(), TrimText(face.Vent2.Ugol), QString(), QString(),
                                QString(), QString(), F(rd.Hvr2, 0),
                                F(PvDuctDiameter(w.ID, rd, 2), 2)});
    if (!TrimText(rd.Sxema1).isEmpty())
        rows << lengthTableRow({QString(), QString(), TrimText(rd.Sxema1)});
    QString typeAndScheme = PvFanTypesText(rd.TipVmp, rd.TipVmp2);
    if (!TrimText(rd.Sxema1).isEmpty())
        typeAndScheme += QStringLiteral(" ") + TrimText(rd.Sxema1);
    const QStringList cells = {
        F(w.ID.Lp, 0) + QStringLiteral("/") + F(deadEnd, 0),
        F(face.Input.Ltr, 0),
        typeAndScheme,
        fan(rd.Qvr * 60, 1),
        fan(r.Qvs * 60, 1),
        F(rd.Izp, 2),
        F(rd.Iptupik, 2),
        F(face60, 1),
        F(mouth60, 1),
        twoFans ? F(rd.Hvr1, 0) + QLatin1Char('/') + F(rd.Hvr2, 0) : fan(rd.Hvr, 0),
        PvDuctDiameterText(w.ID, rd),
    };
    const QString crlf = QStringLiteral("\r\n");
    if (!text1.isEmpty())
        text1 += crlf;
    text1 += rows.join(crlf);
    if (!text2.isEmpty())
        text2 += crlf;
    text2 += cells.join(QLatin1Char('\t'));
}

namespace {

// The cells of the stored results that both stored rows show: the fan's
// figures ("-" without a fan), the air at the face and at the mouth of the
// dead end (what the heading needs without a fan), the diameters.
struct TStoredCells {
    QString Supply, AtFan, FaceAir, MouthAir, Depression, Diameter;
};

TStoredCells storedCells(const TPvFace& face, bool perMinute, int airDecimals) {
    const TPvRD_M& r = face.Results;
    // The stored air texts are in the unit of the data; the table's in m³/min.
    const double toMinute = perMinute ? 1.0 : 60.0;
    const auto known = [&](double value, int decimals) {
        return r.Complete ? F(value, decimals) : QString();
    };
    QStringList diameters;
    for (const QString& d : TrimText(r.Dtr).split(QLatin1Char('/')))
        diameters << F(num(d), 2);
    TStoredCells c;
    c.Diameter = diameters.join(QLatin1Char('/'));
    if (!PvFanChosen(r)) {
        const QString none = PvNoFanFigure();
        c.Supply = c.AtFan = c.Depression = none;
        c.FaceAir = TrimText(r.Qzp).isEmpty() ? QString() : F(num(r.Qzp) * toMinute, airDecimals);
        c.MouthAir = known(r.Qu_prin * toMinute, airDecimals);
        return c;
    }
    c.Supply = F(num(r.Qvr) * toMinute, 1);
    c.AtFan = F(r.Qvs * 60, 1);
    c.FaceAir = F(num(r.QzprAll) * toMinute, airDecimals);
    c.MouthAir = known(r.Qtupik * 60, airDecimals);
    // One depression, or each of two fans' own.
    QStringList depressions;
    for (const QString& h : TrimText(r.Hvr).split(QLatin1Char('/')))
        depressions << F(num(h), 0);
    c.Depression = depressions.join(QLatin1Char('/'));
    return c;
}

} // namespace

QStringList PvStoredLengthRows(const TPvFace& face, bool perMinute) {
    const TPvRD_M& r = face.Results;
    const bool kind1 = PvMethodCode(TrimText(face.Input.Ppv)) == 1;
    const double deadEnd = num(kind1 ? face.Input.Lp : face.Input.Lpt);
    // What a file written before it kept every result does not keep is
    // known only after a calculation.
    const TStoredCells c = storedCells(face, perMinute, 0);
    const QString iptupik = r.Complete ? F(num(r.Iptupik), 2) : QString();
    // Two fans: each named beside its own supply, depression and duct, fan
    // 2's row under fan 1's, as the calculation's rows stand.
    const bool twoFans = PvFanChosen(r) && !TrimText(r.TipVmp2).isEmpty() && r.Qvr1 > 0;
    if (!twoFans)
        return lengthTableRow({F(deadEnd, 0), F(face.Input.Ltr, 0), PvFanTypesText(r), c.Supply,
                               c.AtFan, QString(), F(num(r.Izp), 2), iptupik, c.FaceAir, c.MouthAir,
                               c.Depression, c.Diameter});
    const QStringList d = c.Diameter.split(QLatin1Char('/'));
    return lengthTableRow({F(deadEnd, 0), F(face.Input.Ltr, 0), TrimText(r.TipVmp),
                           F(r.Qvr1 * 60, 1), c.AtFan, QString(), F(num(r.Izp), 2), iptupik,
                           c.FaceAir, c.MouthAir, F(r.Hvr1, 0), d.value(0)}) +
           lengthTableRow({QString(), QString(), TrimText(r.TipVmp2), F(r.Qvr2 * 60, 1), QString(),
                           QString(), QString(), QString(), QString(), QString(), F(r.Hvr2, 0),
                           d.value(d.size() - 1)});
}

QString PvStoredLengthCells(const TPvFace& face, bool perMinute) {
    const TPvRD_M& r = face.Results;
    const bool kind1 = PvMethodCode(TrimText(face.Input.Ppv)) == 1;
    const double deadEnd = num(kind1 ? face.Input.Lp : face.Input.Lpt);
    const TStoredCells c = storedCells(face, perMinute, 1);
    QString typeAndScheme = PvFanTypesText(r);
    if (!TrimText(r.Sxema1).isEmpty())
        typeAndScheme += QStringLiteral(" ") + TrimText(r.Sxema1);
    return QStringList{F(num(face.Input.Lp), 0) + QStringLiteral("/") + F(deadEnd, 0),
                       F(face.Input.Ltr, 0),
                       typeAndScheme,
                       c.Supply,
                       c.AtFan,
                       F(num(r.Izp), 2),
                       r.Complete ? F(num(r.Iptupik), 2) : QString(),
                       c.FaceAir,
                       c.MouthAir,
                       c.Depression,
                       c.Diameter}
        .join(QLatin1Char('\t'));
}

bool CalculatePvHeading(TPvDataSet& data, int n, const TAStringGrid& fanGrid) {
    TPvFace& face = data.Faces()[n];
    TPvWork& w = PvWork();
    face.LengthText1.clear();
    face.LengthText2.clear();
    SetPvProtocolLevel(3);
    // Nothing of the heading calculated before stays in the results.
    w.RD = TPvRD();
    if (!PrepareHeadingInput(data.Common, face, w))
        return false;
    w.RD.Lperem = w.ID.Lpt;
    THeadingRun run{face, w, fanGrid};
    run.C0 = w.ID.C0_Vmp > 0 ? w.ID.C0_Vmp : w.ID.C0;
    AddPvProtocolLine(2, (w.Common.Datras.text() + QStringLiteral("  "))
                             .left(12)
                             .append(w.Common.Regnom.text())
                             .left(27));

    if (w.ID.Ppv == 4 || w.ID.Ppv == 5) {
        if (w.Common.Prvdoc == 1) {
            PvShowMessage(QStringLiteral(
                "При расчете спаренных выработок с типом 1П или 2П признак документа в "
                "общих данных должен быть равен 0"));
            return false;
        }
        // A neighbour outside the list is not of the kind the pair needs.
        if (w.ID.Ppv == 4 && !neighbourHasKind(data, n + 1, QStringLiteral("2П"))) {
            PvShowMessage(QStringLiteral("2-я парраллельная выработка ") +
                          neighbourNumber(data, n + 1) + QStringLiteral(" должна иметь тип 2П"));
            return false;
        }
        if (w.ID.Ppv == 5 && !neighbourHasKind(data, n - 1, QStringLiteral("1П"))) {
            PvShowMessage(QStringLiteral("1-я парраллельная выработка ") +
                          neighbourNumber(data, n - 1) + QStringLiteral(" должна иметь тип 1П"));
            return false;
        }
    }

    TLtrRestore restore(face);
    run.DuctToMouth = DuctLengthToMouth(face, w);
    double target = 0;
    StartLengthSteps(face, w, target, run.DuctToMouth);
    if (w.Common.Prvdoc == 1 && target > PvMaxSteppedLength) {
        // Steps of 100 m would never reach a length that adding 100 leaves
        // unchanged; four digits hold 9999 m.
        PvShowMessage(
            QStringLiteral("Для \"") + w.ID.Name +
            QStringLiteral("\" длина для расчета по длине выработки должна быть не больше 9999 м"));
        return false;
    }
    int counter = 0;
    // Every pass moves the heading on by up to 100 m of at most 9999 m.
    for (int pass = 0; pass <= int(PvMaxSteppedLength / 100) + 1; ++pass) {
        ++counter;
        if (w.Common.Prvdoc == 1 && target >= 100)
            NextLengthStep(w, counter, face.Input.Ltr, target, run.DuctToMouth);
        if (calculateHeadingStep(run, counter) < 0)
            return false;
        if (!(w.Common.Prvdoc == 1 && target > w.ID.Lpt))
            break;
    }
    StoreHeadingResults(face, w);
    // No fan is no failure: the run goes on, and the user hears why.
    if (PvFanFound != 1) {
        const QString why = noFanMessage(face, w, run.Cause);
        AddPvProtocolLine(0, QStringLiteral("### ") +
                                 QString(why).replace(QLatin1Char('\n'), QLatin1Char(' ')));
        PvShowMessage(why, TPvMessageKind::Note);
    }
    return true;
}

namespace {

// Shows the messages as before and keeps those about input the heading
// cannot be calculated with, so that a run that stops can say in its
// protocol why.
class TPvMessageTap {
public:
    TPvMessageTap() {
        m_previous = SetPvMessageSink([this](const QString& message, TPvMessageKind kind) {
            // A box of a run over many headings says which heading it is about.
            QString text = message;
            if (!m_heading.isEmpty() &&
                !text.contains(QLatin1Char('"') + m_name + QLatin1Char('"')))
                text = m_heading + text;
            if (kind != TPvMessageKind::Note)
                m_messages << text;
            if (m_previous)
                m_previous(text, kind);
        });
    }
    // The heading whose calculation the messages come from.
    void SetHeading(int number, const QString& name) {
        m_name = name;
        m_heading = QStringLiteral("Выработка %1 \"%2\": ").arg(number).arg(name);
    }
    ~TPvMessageTap() { SetPvMessageSink(std::move(m_previous)); }
    TPvMessageTap(const TPvMessageTap&) = delete;
    TPvMessageTap& operator=(const TPvMessageTap&) = delete;
    QStringList Take() { return std::exchange(m_messages, QStringList()); }

private:
    QStringList m_messages;
    TPvMessageSink m_previous;
    QString m_name, m_heading;
};

} // namespace

QString PvRunStoppedLine(int heading, const QString& name) {
    return QStringLiteral("##### Расчет прекращен на выработке %1 \"%2\"").arg(heading).arg(name);
}

bool CalculatePvHeadings(TPvDataSet& data, int first, int last, const QString& libraryFile,
                         int* stoppedAt) {
    if (stoppedAt)
        *stoppedAt = 0;
    ClearFanGraphs();
    TAStringGrid grid;
    TPvMessageTap tap;
    // Without the library no fan can be chosen: say which file is missing
    // rather than that an unnamed fan is not in it.
    if (!ReadFanLibrary(libraryFile, kFanFilterAll, grid)) {
        const QString why = QStringLiteral("Не найдена библиотека вентиляторов ") + libraryFile +
                            QStringLiteral(". Расчет не выполнен.");
        PvShowMessage(why);
        AddPvProtocolLine(0, QStringLiteral("##### ") + why);
        return false;
    }
    // A curve the choice reads with an empty cell would never be chosen, or
    // be chosen bent: the run waits until the library is mended.
    if (const QString bad = PvFanLibraryError(grid); !bad.isEmpty()) {
        const QString why = QStringLiteral("Библиотека вентиляторов ") + libraryFile +
                            QStringLiteral(": ") + bad + QStringLiteral(" Расчет не выполнен.");
        PvShowMessage(why);
        AddPvProtocolLine(0, QStringLiteral("##### ") + why);
        return false;
    }
    first = std::max(first, 1);
    last = std::min(last, data.HeadingCount());
    for (int n = first; n <= last; ++n) {
        tap.Take();
        tap.SetHeading(data.Faces()[n].Input.Number, data.Faces()[n].Input.Name);
        const qsizetype graphs = PvVentGrafics().size();
        const bool calculated = CalculatePvHeading(data, n, grid);
        const QStringList reasons = tap.Take();
        // A step that found its input wrong and went on with a value of its
        // own (a default it took, a part it left out) gives no result of the
        // heading's input either.
        if (!calculated || !reasons.isEmpty()) {
            // What the failed run left in the heading is no result of its
            // input: none is kept rather than a part, nor its fan graphs.
            // The protocol ends with the heading and the reasons the user
            // was shown.
            ClearPvFaceResults(data.Faces()[n]);
            PvVentGrafics().resize(graphs);
            AddPvProtocolLine(
                0, PvRunStoppedLine(data.Faces()[n].Input.Number, data.Faces()[n].Input.Name) +
                       QStringLiteral(":"));
            for (const QString& why : reasons)
                for (const QString& line : why.split(QLatin1Char('\n')))
                    AddPvProtocolLine(0, QStringLiteral("      ") + line);
            if (stoppedAt)
                *stoppedAt = n;
            return false;
        }
    }
    return true;
}
