#include "VentOzIO.h"

#include "ACodePage.h"
#include "AStringGrid.h"
#include "AUtils.h"
#include "VentOzData.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// A text field as written: a ";" would split the record and a line break the
// line when read back, so they become "_" and a blank.
QString ngiText(const QString& text) {
    QString s = text;
    s.replace(QLatin1Char(';'), QLatin1Char('_'));
    s.replace(kCrLf, QStringLiteral(" "));
    s.replace(QLatin1Char('\r'), QLatin1Char(' '));
    s.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return s;
}

QString charText(QChar c) {
    return c.isNull() ? QStringLiteral(" ") : QString(c);
}

// One line being written: every field is followed by ";".
class LineOut {
public:
    explicit LineOut(const QString& tag) : m_s(tag) {}
    // A text as the reading will take it: its ends trimmed and cut to the
    // width its field keeps, so that what is written is read back whole and
    // the next save writes the same.
    LineOut& text(const QString& t, int width = -1) {
        const QString s = ngiText(t).trimmed();
        return raw(width < 0 ? s : s.left(width).trimmed());
    }
    // A settings text of the O line, which the reading takes untrimmed.
    LineOut& setting(const QString& t) { return raw(ngiText(t).left(kOzWidthConfigText)); }
    LineOut& raw(const QString& t) {
        m_s += t;
        m_s += QLatin1Char(';');
        return *this;
    }
    LineOut& i(qint64 v) { return raw(QString::number(v)); }
    // A number with at least its field's decimals and every digit it has,
    // so that a value typed with more decimals reads back as typed.
    LineOut& f(double v, int decimals) { return raw(FloatToStrAtLeast(v, decimals)); }
    LineOut& g(double v) { return raw(FloatToStrGeneral(v)); }
    LineOut& p2(double v) {
        return raw(ReplaceComma(FloatToStrAtLeast(v, 2), QLatin1Char('.'), true));
    }
    // A number field of the face: empty when the window holds it empty.
    LineOut& n(const TOzCoalface& face, const double& v, int decimals) {
        return OzNumberEmpty(face, &v) ? raw(QString()) : f(v, decimals);
    }
    // A count of the face: empty when the window holds it empty.
    LineOut& ni(const TOzCoalface& face, const int32_t& v) {
        return OzNumberEmpty(face, &v) ? raw(QString()) : i(v);
    }
    // A figure of a seam's row: empty when its cell is.
    LineOut& s2(const TOzPlastID& seam, const double& v) {
        return OzSeamNumberEmpty(seam, &v) ? raw(QString()) : p2(v);
    }
    LineOut& ch(QChar c) { return raw(charText(c)); }
    void endTo(QString& out) {
        out += m_s;
        out += kCrLf;
    }

private:
    QString m_s;
};

// The tag of a line of series figures: position, release, air, freshening.
const QString kSeriesTag = QStringLiteral("VS");

QChar schemeChar(const QStringList& texts, QChar stored) {
    const int i = stored.unicode();
    return i >= 0 && i < texts.size() ? texts.at(i).at(0) : texts.at(0).at(0);
}

void writeConfig(const TOzConfig& c, QString& out) {
    // A field the window left empty is written empty and so read back.
    auto empty = [&c](const char* name) { return OzConfigNumberEmpty(c, QLatin1String(name)); };
    LineOut(QStringLiteral("O;")).setting(c.Association).setting(c.Mine).setting(c.Town).endTo(out);
    LineOut(QStringLiteral("P; "))
        .text(c.ChiefEngineer, kOzWidthPerson)
        .text(c.SectionChief, kOzWidthPerson)
        .text(c.RegNo, kOzWidthRegNo)
        .text(c.CalcDate, kOzWidthCalcDate)
        .i(c.Basin)
        .raw(QStringLiteral("0"))
        .raw(QStringLiteral("0"))
        .raw(empty("Units") ? QString() : QString::number(c.Units))
        .raw(empty("GasBasis") ? QString() : c.GasBasis == 0 ? QStringLiteral("П") : QStringLiteral("Ф"))
        .raw(empty("SuiteFlag") ? QString() : QString::number(c.SuiteFlag))
        .raw(QStringLiteral("1"))
        .i(c.Method)
        .raw(empty("LoadLimitMode") ? QString() : QString::number(c.LoadLimitMode))
        .raw(empty("H0") ? QString() : FloatToStrAtLeast(c.H0, 2))
        .text(c.BoreholeNo, kOzWidthConfigText)
        .text(c.FormulaX)
        .text(c.MineName, kOzWidthConfigText)
        .endTo(out);
}

void writeFace(const TOzCoalface& face, int flag, bool first, const TAStringGrid& grid,
               QString& out) {
    const TIDz& d = face.ID;
    LineOut(flag > 0 ? QStringLiteral("V;N;") : QStringLiteral("N;"))
        .i(d.Number)
        .text(d.Name, kOzWidthFaceName)
        .n(face, d.Depth, 0)
        .endTo(out);
    LineOut(QStringLiteral("T; "))
        .i(d.SeamNo)
        .text(d.Direction, kOzWidthDirection)
        .ni(face, d.SeriesCount)
        .ch(schemeChar(SchemePos1Texts, face.SchemeCode[0]))
        .ch(face.SchemeCode[1])
        .ch(schemeChar(SchemePos3Texts, face.SchemeCode[2]))
        .ch(face.SchemeCode[3])
        .ch(face.SchemeCode[4])
        .text(face.Mech.Name)
        .n(face, d.ArTech, 1)
        .n(face, d.Kdpl, 2)
        .n(face, d.Kdvp, 2)
        .i(d.System)
        .i(d.Winning + 1)
        .i(d.ShearerScheme)
        .n(face, d.ShearerHours, 2)
        .n(face, d.People, 2)
        .n(face, d.Explosive, 2)
        .n(face, d.CoalLoss, 2)
        .n(face, d.Loz, 2)
        .n(face, d.Lst, 2)
        .n(face, d.QmaxGiven, 2)
        .ni(face, d.SeriesNo)
        .i(d.RoofControl)
        .ch(schemeChar(SchemePos6Texts, face.SchemeCode[5]))
        .n(face, d.KdegSn, 2)
        .n(face, d.KdegSp, 2)
        .n(face, d.KdegNtls, 2)
        .n(face, d.Kextr, 2)
        .n(face, d.Kpu, 2)
        .n(face, face.Mech.Mmin, 2)
        .n(face, face.Mech.Mmax, 2)
        .n(face, face.Mech.Smin, 2)
        .n(face, face.Mech.Smax, 2)
        .ch(face.Mech.Shield)
        .n(face, d.Lptk, 2)
        .n(face, d.Lmlc, 2)
        .endTo(out);
    const QString zero = QStringLiteral("0");
    LineOut(QStringLiteral("G; "))
        .n(face, d.SeamThickness, 2)
        .raw(zero)
        .n(face, d.Dip, 1)
        .raw(zero)
        .raw(zero)
        .raw(zero)
        .raw(zero)
        .n(face, d.Gama, 2)
        .n(face, d.Vdaf, 2)
        .n(face, d.Moisture, 2)
        .n(face, d.Ash, 2)
        .i(d.RoofRocks)
        .n(face, d.RockHardness, 2)
        .ni(face, d.LayerNo)
        .endTo(out);
    LineOut(QStringLiteral("D; "))
        .i(d.GatePlace)
        .n(face, d.Sfresh, 2)
        .n(face, d.Vmin, 2)
        .n(face, d.C, 2)
        .n(face, d.Co, 2)
        .n(face, d.C2, 2)
        .n(face, d.ChuteSpacing, 2)
        .n(face, d.ChuteSpeed, 2)
        .n(face, d.Cycles, 2)
        .n(face, d.Qleak, 2)
        .n(face, d.Qdev, 2)
        .n(face, d.QleakSection, 2)
        .n(face, d.Sobn, 2)
        .raw(zero)
        .n(face, d.tVent, 2)
        .n(face, d.Tn, 2)
        .n(face, d.Tost, 2)
        .n(face, d.A2Given, 2)
        .n(face, d.Kpsh, 2)
        .n(face, d.Kuv, 2)
        .n(face, d.Rweb, 2)
        .text(d.DustFlag, kOzWidthDustFlag)
        .n(face, d.Bkam, 2)
        .n(face, d.Nchutes, 2)
        .n(face, d.Dcykl, 2)
        .n(face, d.Jpogr, 2)
        .n(face, d.Tpogr, 2)
        .n(face, d.Qvmp, 2)
        .ni(face, d.Nvmp)
        .n(face, d.VconvGate, 2)
        .n(face, d.Vmax, 2)
        .n(face, d.Tpr, 2)
        .n(face, d.Iob, 2)
        .n(face, d.Vdev, 0)
        .n(face, d.Sdev, 0)
        // The coal's speeds on the face conveyor and the stage loader, behind
        // the fields older readers know, which ignore them.
        .n(face, d.Vconv, 2)
        .n(face, d.Vptk, 2)
        .endTo(out);
    const TVentilator& fan = d.Fan;
    LineOut(QStringLiteral("I; "))
        .n(face, d.Lvp, 2)
        .n(face, d.Hjunction, 2)
        .n(face, d.Ldren, 2)
        .n(face, d.Sdren, 2)
        .i(d.DrainKind)
        .n(face, d.Cdren, 2)
        .n(face, d.Ltr, 2)
        .n(face, d.Dtr, 2)
        .n(face, d.Lzv, 2)
        .n(face, d.QvuDop, 5)
        .ni(face, d.Npov)
        .n(face, d.Ctr, 2)
        .i(d.MixPlace)
        .n(face, d.Lskv, 2)
        .n(face, d.Dskv, 2)
        .i(d.BoreLining)
        .n(face, d.Nskv, 1)
        .text(fan.FanType)
        .n(face, d.Csmk, 2)
        .raw(d.LeakPlace == 1 ? QStringLiteral("1") : QStringLiteral("0"))
        .n(face, d.Kstpr, 4)
        .n(face, d.Rogp, 6)
        .n(face, d.Lvp0, 2)
        .text(fan.BladeAngle, kOzWidthBladeAngle)
        .n(face, fan.Qmin, 2)
        .n(face, fan.Qmax, 2)
        .n(face, fan.A, 4)
        .n(face, fan.B, 4)
        .n(face, fan.C, 4)
        .n(face, fan.Q1, 4)
        .n(face, fan.H1, 4)
        .n(face, fan.Q2, 4)
        .n(face, fan.H2, 4)
        .n(face, fan.Q3, 4)
        .n(face, fan.H3, 4)
        .endTo(out);
    LineOut(QStringLiteral("A; "))
        .text(face.AnalogName, kOzWidthAnalogName)
        .text(face.AnalogDate, kOzWidthAnalogDate)
        .n(face, face.AnalogAr, 0)
        .n(face, face.AnalogM, 2)
        .n(face, face.AnalogLoz, 0)
        .n(face, face.AnalogX, 2)
        .n(face, face.AnalogSobn, 0)
        .n(face, face.AnalogTpr, 0)
        .n(face, face.AnalogDepth, 0)
        .n(face, face.AnalogQoutFace, 2)
        .n(face, face.AnalogQinFace, 2)
        .n(face, face.AnalogQinFresh, 2)
        .n(face, face.AnalogQoutSection, 2)
        .n(face, face.AnalogQinSection, 2)
        .n(face, face.AnalogIvp, 2)
        .n(face, face.AnalogIpipe, 2)
        .endTo(out);
    const int seams = std::clamp<int>(face.Suite.Count, 0, kOzMaxSeams);
    for (int k = 0; k < seams; ++k) {
        const TOzPlastID& p = face.Suite.Plast[size_t(k)].ID;
        LineOut(QStringLiteral("S;"))
            .raw(OzSeamNumberEmpty(p, &p.Number) ? QString() : QString::number(p.Number))
            .text(p.Name)
            .s2(p, p.Hi)
            .s2(p, p.Mp)
            .s2(p, p.Mb1)
            .s2(p, p.Mb2)
            .s2(p, p.Xg)
            .s2(p, p.Vg)
            .s2(p, p.W)
            .s2(p, p.Az)
            .raw(QStringLiteral("0.0"))
            .s2(p, p.Dip)
            .s2(p, p.Gama)
            .raw(QStringLiteral("0.0"))
            .s2(p, p.Pu)
            .s2(p, p.Tob)
            .endTo(out);
    }
    if (first) {
        for (int r = 0; r < grid.RowCount(); ++r) {
            if (grid.Cells(0, r).isEmpty())
                continue;
            QString line = QStringLiteral("M;");
            for (int c = 0; c < grid.ColCount(); ++c)
                line += ngiText(grid.Cells(c, r)) + QStringLiteral("; ");
            out += line + kCrLf;
        }
    }
    // The results as the face holds them: none (zeros) once its input
    // changed after the calculation.
    // Computed figures, kept as the window shows them; then the name of the
    // gas-suction unit the run chose, behind the figures older readers know.
    LineOut results(QStringLiteral("R;"));
    bool any = false;
    for (const TOzFileResult& r : OzFileResults) {
        const QString figure = FloatToStrPoint(face.Res.*(r.Field), 2);
        results.raw(figure);
        // As the reading will see it: a figure that rounds to 0,00 is 0.
        any = any || figure.toDouble() != 0.0;
    }
    // A line of zeros is no results unless it names the unit the run chose;
    // the reading takes the line so, and the next save writes it alike.
    const QString unit = ngiText(face.Res.GasUnitName).trimmed();
    if (OzGasUnitKnown(face.Res) && (any || !unit.isEmpty()))
        results.raw(unit);
    results.endTo(out);
    // The figures of the series positions the record holds, which a later
    // position reads: a line of their own, tagged so that a reader that does
    // not know them passes it by (as it does every "V" line).
    for (size_t k = 1; k <= 3; ++k) {
        const TOzSeriesHeld held = face.SeriesHeld[k];
        if (held == TOzSeriesHeld::None)
            continue;
        LineOut line(kSeriesTag + QLatin1Char(';'));
        line.i(qint64(k)).p2(face.SeriesI[k]);
        if (held == TOzSeriesHeld::ReleaseAndAir)
            line.p2(face.SeriesQ[k]).p2(face.QdopPos[k]);
        else
            line.raw(QString()).raw(QString());
        line.endTo(out);
    }
}

// --- Reading -------------------------------------------------------------------

// Numbers are read with either separator and without blanks.
QString normalised(const QString& field) {
    return field.trimmed().remove(QLatin1Char(' '));
}

// The fields of one line after its tag. A number field given a name is
// remembered in `unread` when its text is not empty and cannot be read: the
// reading takes it as 0 all the same, and the calculation names it.
class Fields {
public:
    explicit Fields(const QString& rest, TOzUnreadNumbers* unread = nullptr, int32_t seam = -1,
                    QStringList* empty = nullptr)
        : m_rest(rest), m_unread(unread), m_seam(seam), m_empty(empty) {}

    // The text up to the next ";"; empty (and nothing consumed) when none is left.
    QString next() {
        const int p = m_rest.indexOf(QLatin1Char(';'));
        m_missing = p < 0;
        if (p < 0)
            return QString();
        const QString f = m_rest.left(p);
        m_rest = m_rest.mid(p + 1);
        m_last = f;
        return f;
    }
    double num(const char* name, double def = 0.0) {
        const QString field = next();
        const QString s = normalised(field);
        if (m_empty && name)
            m_empty->removeAll(QLatin1String(name));
        if (s.isEmpty()) {
            // A field written empty was left empty in the window: it stays
            // so, holding 0 whatever its default, and the calculation asks
            // for it as it did before the save. A field the line does not
            // reach (a file of an older writer) takes its default.
            if (!m_missing && m_empty && name) {
                m_empty->append(QLatin1String(name));
                return 0.0;
            }
            return def;
        }
        double v = 0.0;
        const bool read = TryTextToFloat(s, v);
        note(name, field, read);
        return read ? v : 0.0;
    }
    int32_t integer(const char* name, int32_t def = 0) {
        const QString field = next();
        const QString s = normalised(field);
        if (s.isEmpty())
            return def;
        bool ok = false;
        const int v = s.toInt(&ok);
        note(name, field, ok);
        return ok ? v : 0;
    }
    // A count the window may leave empty: written empty, it reads back so.
    int32_t count(const char* name) {
        const int32_t v = integer(name);
        keptEmpty(name);
        return v;
    }
    // Marks the field read last empty when it was written so (not when the
    // line ends before it).
    void keptEmpty(const char* name) {
        if (!m_empty)
            return;
        m_empty->removeAll(QLatin1String(name));
        if (!m_missing && normalised(m_last).isEmpty())
            m_empty->append(QLatin1String(name));
    }
    uint8_t lowByte(const char* name, int32_t def = 0) {
        return uint8_t(integer(name, def) & 0xFF);
    }
    QChar ch() {
        const QString s = normalised(next());
        return s.isEmpty() ? QChar(u' ') : s.at(0);
    }
    // Texts keep their blanks and separators; only the ends are trimmed, also
    // after the cut to the width (the next read would trim a cut that ends
    // in a blank).
    QString text(int width = -1) {
        const QString s = next().trimmed();
        return width < 0 ? s : s.left(width).trimmed();
    }
    QString normalisedText() { return normalised(next()); }
    // A code given as a whole number, handed as text to its own conversion.
    QString codeText(const char* name) {
        const QString field = next();
        const QString s = normalised(field);
        if (!s.isEmpty()) {
            bool ok = false;
            s.toInt(&ok);
            note(name, field, ok);
        }
        return s;
    }
    void skip() { next(); }
    bool hasNext() const { return m_rest.contains(QLatin1Char(';')); }

private:
    // A field read again (the analog's feed is written twice) counts as read last.
    void note(const char* name, const QString& field, bool read) {
        if (!m_unread || !name)
            return;
        const QString n = QLatin1String(name);
        std::erase_if(*m_unread,
                      [&](const TOzUnreadNumber& u) { return u.Field == n && u.Seam == m_seam; });
        if (!read)
            m_unread->push_back(
                {n, field.trimmed(), m_seam, std::numeric_limits<double>::quiet_NaN()});
    }

    QString m_rest;
    TOzUnreadNumbers* m_unread;
    int32_t m_seam;
    QStringList* m_empty;
    bool m_missing = false;
    QString m_last; // the field read last
};

void readP(TOzConfig& c, Fields f) {
    c.ChiefEngineer = f.text(kOzWidthPerson);
    c.SectionChief = f.text(kOzWidthPerson);
    c.RegNo = f.text(kOzWidthRegNo);
    c.CalcDate = f.text(kOzWidthCalcDate);
    c.Basin = f.lowByte("Basin");
    f.skip();
    f.skip();
    // A code left empty reads back empty (0), as the window left it.
    SetOzUnits(c, f.count("Units"));
    const QString basis = f.normalisedText();
    f.keptEmpty("GasBasis");
    c.GasBasis = basis.isEmpty() && c.EmptyNumbers.contains(QStringLiteral("GasBasis")) ? 0 : GasBasisFromText(basis);
    c.SuiteFlag = f.count("SuiteFlag");
    f.skip();
    c.Method = MethodFromText(f.codeText("Method"));
    c.LoadLimitMode = TextToByteDef(f.codeText("LoadLimitMode"));
    f.keptEmpty("LoadLimitMode");
    c.H0 = f.num("H0");
    c.BoreholeNo = f.text(kOzWidthConfigText);
    c.FormulaX = f.text();
    c.MineName = f.text(kOzWidthConfigText);
}

void readT(TOzCoalface& face, Fields f) {
    TIDz& d = face.ID;
    d.SeamNo = f.integer("SeamNo");
    d.Direction = f.text(kOzWidthDirection);
    d.SeriesCount = f.count("SeriesCount");
    face.SchemeCode[0] = QChar(ushort(SchemePos1FromChar(f.ch())));
    face.SchemeCode[1] = f.ch();
    face.SchemeCode[2] = QChar(ushort(SchemePos3FromChar(f.ch())));
    face.SchemeCode[3] = f.ch();
    face.SchemeCode[4] = f.ch();
    face.Mech.Name = f.text();
    d.ArTech = f.num("ArTech");
    d.Kdpl = f.num("Kdpl");
    d.Kdvp = f.num("Kdvp");
    d.System = SystemFromCode(f.integer("System"));
    d.Winning = WinningFromCode(f.integer("Winning"));
    d.ShearerScheme = f.lowByte("ShearerScheme");
    d.ShearerHours = f.num("ShearerHours");
    d.People = f.num("People");
    d.Explosive = f.num("Explosive");
    d.CoalLoss = f.num("CoalLoss");
    d.Loz = f.num("Loz");
    d.Lst = f.num("Lst");
    d.QmaxGiven = f.num("QmaxGiven");
    d.SeriesNo = f.count("SeriesNo");
    d.RoofControl = f.lowByte("RoofControl");
    face.SchemeCode[5] = QChar(ushort(SchemePos6FromChar(f.ch())));
    d.KdegSn = f.num("KdegSn");
    d.KdegSp = f.num("KdegSp");
    d.KdegNtls = f.num("KdegNtls");
    d.Kextr = f.num("Kextr", 98.0);
    // The calculation takes the share of coal lost from CoalLoss, never this.
    d.Kpu = f.num(nullptr, 0.01);
    face.Mech.Mmin = f.num("Mech.Mmin");
    face.Mech.Mmax = f.num("Mech.Mmax");
    face.Mech.Smin = f.num("Mech.Smin");
    face.Mech.Smax = f.num("Mech.Smax");
    face.Mech.Shield = f.ch();
    d.Lptk = f.num("Lptk", 100.0);
    d.Lmlc = f.num("Lmlc", 30.0);
}

void readG(TIDz& d, Fields f) {
    d.SeamThickness = f.num("SeamThickness");
    f.skip();
    d.Dip = f.num("Dip");
    for (int k = 0; k < 4; ++k)
        f.skip();
    d.Gama = f.num("Gama");
    d.Vdaf = f.num("Vdaf");
    d.Moisture = f.num("Moisture");
    d.Ash = f.num("Ash");
    d.RoofRocks = RoofRocksFromCode(f.integer("RoofRocks"));
    d.RockHardness = f.num("RockHardness");
    d.LayerNo = f.count("LayerNo");
}

void readD(TIDz& d, Fields f) {
    d.GatePlace = f.integer("GatePlace");
    d.Sfresh = f.num("Sfresh");
    d.Vmin = f.num("Vmin");
    d.C = f.num("C");
    d.Co = f.num("Co");
    d.C2 = f.num("C2");
    d.ChuteSpacing = f.num("ChuteSpacing");
    d.ChuteSpeed = f.num("ChuteSpeed");
    d.Cycles = f.num("Cycles");
    d.Qleak = f.num("Qleak");
    d.Qdev = f.num("Qdev");
    d.QleakSection = f.num("QleakSection");
    d.Sobn = f.num("Sobn");
    f.skip();
    d.tVent = f.num("tVent");
    d.Tn = f.num("Tn");
    d.Tost = f.num("Tost");
    d.A2Given = f.num("A2Given");
    d.Kpsh = f.num("Kpsh");
    d.Kuv = f.num("Kuv");
    d.Rweb = f.num("Rweb");
    d.DustFlag = f.text(kOzWidthDustFlag);
    d.Bkam = f.num("Bkam");
    d.Nchutes = f.num("Nchutes");
    d.Dcykl = f.num("Dcykl");
    d.Jpogr = f.num("Jpogr");
    d.Tpogr = f.num("Tpogr");
    d.Qvmp = f.num("Qvmp");
    d.Nvmp = f.count("Nvmp");
    d.VconvGate = f.num("VconvGate");
    d.Vmax = f.num("Vmax");
    d.Tpr = f.num("Tpr");
    d.Iob = f.num("Iob", 2.5);
    d.Vdev = f.num("Vdev", 10.0);
    d.Sdev = f.num("Sdev", 10.0);
    // A file written before they were kept gives a new face's speeds.
    d.Vconv = f.num("Vconv", 1.1);
    d.Vptk = f.num("Vptk", 1.1);
}

void readI(TIDz& d, Fields f) {
    TVentilator& fan = d.Fan;
    d.Lvp = f.num("Lvp", 200.0);
    d.Hjunction = f.num("Hjunction");
    d.Ldren = f.num("Ldren");
    d.Sdren = f.num("Sdren");
    d.DrainKind = f.integer("DrainKind", 1);
    d.Cdren = f.num("Cdren");
    d.Ltr = f.num("Ltr");
    d.Dtr = f.num("Dtr");
    d.Lzv = f.num("Lzv");
    d.QvuDop = f.num("QvuDop");
    d.Npov = f.count("Npov");
    d.Ctr = f.num("Ctr");
    d.MixPlace = f.lowByte("MixPlace", 1);
    d.Lskv = f.num("Lskv");
    d.Dskv = f.num("Dskv");
    d.BoreLining = f.lowByte("BoreLining");
    d.Nskv = f.num("Nskv");
    fan.FanType = f.text();
    d.Csmk = f.num("Csmk");
    d.LeakPlace = IsTextOne(f.codeText("LeakPlace")) ? 1 : 0;
    d.Kstpr = f.num("Kstpr");
    d.Rogp = f.num("Rogp");
    d.Lvp0 = f.num("Lvp0", 100.0);
    fan.BladeAngle = f.text(kOzWidthBladeAngle);
    fan.Qmin = f.num("Fan.Qmin");
    fan.Qmax = f.num("Fan.Qmax");
    fan.A = f.num("Fan.A");
    fan.B = f.num("Fan.B");
    fan.C = f.num("Fan.C");
    fan.Q1 = f.num("Fan.Q1");
    fan.H1 = f.num("Fan.H1");
    fan.Q2 = f.num("Fan.Q2");
    fan.H2 = f.num("Fan.H2");
    fan.Q3 = f.num("Fan.Q3");
    fan.H3 = f.num("Fan.H3");
}

void readA(TOzCoalface& face, Fields f) {
    face.AnalogName = f.text(kOzWidthAnalogName);
    face.AnalogDate = f.text(kOzWidthAnalogDate);
    face.AnalogAr = f.num("AnalogAr");
    face.AnalogM = f.num("AnalogM");
    face.AnalogLoz = f.num("AnalogLoz");
    face.AnalogX = f.num("AnalogX");
    face.AnalogSobn = f.num("AnalogSobn");
    face.AnalogTpr = f.num("AnalogTpr");
    face.AnalogDepth = f.num("AnalogDepth");
    face.AnalogQoutFace = f.num("AnalogQoutFace");
    face.AnalogQinFace = f.num("AnalogQinFace");
    face.AnalogQinFresh = f.num("AnalogQinFresh");
    face.AnalogQoutSection = f.num("AnalogQoutSection");
    face.AnalogQinSection = f.num("AnalogQinSection");
    face.AnalogIvp = f.num("AnalogIvp");
    face.AnalogIpipe = f.num("AnalogIpipe");
}

void readS(TOzPlastID& p, Fields f) {
    p.Number = f.count("Number");
    p.Name = f.text();
    p.Hi = f.num("Hi");
    p.Mp = f.num("Mp");
    p.Mb1 = f.num("Mb1");
    p.Mb2 = f.num("Mb2");
    p.Xg = f.num("Xg");
    p.Vg = f.num("Vg");
    p.W = f.num("W");
    p.Az = f.num("Az");
    f.skip();
    p.Dip = f.num("Dip");
    p.Gama = f.num("Gama");
    f.skip();
    p.Pu = f.num("Pu");
    p.Tob = f.num("Tob");
}

// Results: a calculation makes them anew, so a text here is never taken as 0.
// A line of zeros is a face saved without results.
void readR(TOzRes& r, Fields f) {
    bool any = false;
    for (const TOzFileResult& field : OzFileResults) {
        r.*(field.Field) = f.num(field.Name);
        any = any || r.*(field.Field) != 0.0;
    }
    // A file written before the name was kept does not say it.
    const bool named = f.hasNext();
    const QString unit = named ? f.text() : QString();
    // Zeros with the name of a unit are the results of a run all the same.
    const bool stored = any || !unit.isEmpty();
    r.State = stored ? TOzResState::Stored : TOzResState::None;
    r.GasUnitStored = stored && named;
    r.GasUnitName = r.GasUnitStored ? unit : QString();
}

// The figures of one series position; a line that names no position 1..3
// or holds no number where one belongs keeps nothing (the position is then
// not calculated, and a run that needs it says so).
void readSeries(TOzCoalface& face, Fields f) {
    const QString position = normalised(f.next());
    bool ok = false;
    const int k = position.toInt(&ok);
    if (!ok || k < 1 || k > 3)
        return;
    auto number = [&f](double& v) {
        return TryTextToFloat(normalised(f.next()), v) && std::isfinite(v);
    };
    double i = 0.0, q = 0.0, dop = 0.0;
    if (!number(i))
        return;
    const bool air = number(q) && number(dop);
    const size_t at = size_t(k);
    face.SeriesI[at] = i;
    face.SeriesQ[at] = air ? q : 0.0;
    face.QdopPos[at] = air ? dop : 0.0;
    face.SeriesHeld[at] = air ? TOzSeriesHeld::ReleaseAndAir : TOzSeriesHeld::Release;
}

enum class LineResult { Ok, EmptyTag, UnknownTag };

struct Reader {
    TOzDataSet& data;
    bool textMode;
    TOzCoalface* face = nullptr;
    int mLines = 0;
    QChar badTag;
    QString badRest;

    TOzCoalface& currentFace() {
        if (!face) {
            data.AddOzFace(0, QString(), 0.0);
            face = &data.OzCoalfaces.back();
            face->Res.State = TOzResState::None; // until its R line
        }
        return *face;
    }

    static bool knownTag(QChar c) { return QStringLiteral("OPNTGDIASMR").contains(c); }

    LineResult line(const QString& text) {
        const int p = text.indexOf(QLatin1Char(';'));
        QString tag = p < 0 ? text : text.left(p);
        const QString rest = p < 0 ? QString() : text.mid(p + 1);
        if (textMode)
            tag = normalised(tag);
        if (tag.isEmpty())
            return LineResult::EmptyTag;
        const QChar c = tag.at(0);
        if (tag == kSeriesTag) {
            readSeries(currentFace(), Fields(rest));
            return LineResult::Ok;
        }
        if (c == QLatin1Char('V')) {
            // A face marked "V;" carries its N line behind the mark: read it
            // as that record rather than losing the face's number and name.
            const int q = rest.indexOf(QLatin1Char(';'));
            const QString inner = normalised(q < 0 ? rest : rest.left(q));
            if (q >= 0 && !inner.isEmpty() && knownTag(inner.at(0)))
                return line(rest);
            return LineResult::Ok;
        }
        switch (c.unicode()) {
        case u'O': {
            // The settings texts are taken as they stand, cut to 64.
            Fields f(rest);
            data.OzConfig.Association = f.next().left(kOzWidthConfigText);
            data.OzConfig.Mine = f.next().left(kOzWidthConfigText);
            data.OzConfig.Town = f.next().left(kOzWidthConfigText);
            break;
        }
        case u'P':
            readP(data.OzConfig, Fields(rest, &data.OzConfig.UnreadNumbers, -1, &data.OzConfig.EmptyNumbers));
            break;
        case u'N': {
            TOzUnreadNumbers unread;
            // The depth written empty (never typed) reads back empty.
            QStringList empty;
            Fields f(rest, &unread, -1, &empty);
            const int32_t number = f.integer("Number");
            const QString name = f.text(kOzWidthFaceName);
            const double depth = f.num("Depth");
            data.AddOzFace(number, name, depth);
            face = &data.OzCoalfaces.back();
            face->Res.State = TOzResState::None; // until its R line
            face->UnreadNumbers = std::move(unread);
            face->EmptyNumbers = std::move(empty);
            break;
        }
        case u'T':
            readT(currentFace(),
                  Fields(rest, &currentFace().UnreadNumbers, -1, &currentFace().EmptyNumbers));
            break;
        case u'G':
            readG(currentFace().ID,
                  Fields(rest, &currentFace().UnreadNumbers, -1, &currentFace().EmptyNumbers));
            break;
        case u'D':
            readD(currentFace().ID,
                  Fields(rest, &currentFace().UnreadNumbers, -1, &currentFace().EmptyNumbers));
            break;
        case u'I':
            readI(currentFace().ID,
                  Fields(rest, &currentFace().UnreadNumbers, -1, &currentFace().EmptyNumbers));
            break;
        case u'A':
            readA(currentFace(),
                  Fields(rest, &currentFace().UnreadNumbers, -1, &currentFace().EmptyNumbers));
            break;
        case u'R':
            readR(currentFace().Res, Fields(rest));
            break;
        case u'S': {
            TOzCoalface& fc = currentFace();
            const int32_t k = AddOzPlast(fc.Suite);
            if (k >= 0) {
                TOzPlastID& seam = fc.Suite.Plast[size_t(k)].ID;
                readS(seam, Fields(rest, &fc.UnreadNumbers, k, &seam.EmptyNumbers));
            }
            break;
        }
        case u'M': {
            Fields f(rest);
            ++mLines;
            TAStringGrid& grid = data.OrderGrid();
            const int row = mLines - 1;
            if (grid.RowCount() <= row)
                grid.SetRowCount(row + 1);
            for (int col = 0; f.hasNext(); ++col) {
                if (grid.ColCount() <= col)
                    grid.SetColCount(col + 1);
                grid.SetCells(col, row, f.normalisedText());
            }
            break;
        }
        default:
            badTag = c;
            badRest = rest;
            return LineResult::UnknownTag;
        }
        settleTaken();
        return LineResult::Ok;
    }

    // The value each field remembered by the line took: some codes turn the
    // 0 of an unread text into another value.
    void settleTaken() {
        for (TOzUnreadNumber& u : data.OzConfig.UnreadNumbers)
            if (std::isnan(u.Taken))
                u.Taken = OzConfigNumber(data.OzConfig, u.Field);
        if (face)
            for (TOzUnreadNumber& u : face->UnreadNumbers)
                if (std::isnan(u.Taken))
                    u.Taken = OzFaceNumber(*face, u.Field, u.Seam);
    }
};

// Lines ended by CR LF, LF or CR; a final line break ends the last line.
QStringList splitLines(const QString& text) {
    QStringList lines;
    int start = 0;
    const int n = int(text.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        lines << text.mid(start, i - start);
        if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines << text.mid(start);
    return lines;
}

bool readInto(TOzDataSet& target, const QString& text, bool textMode, int* emptyLine = nullptr) {
    TOzDataSet fresh;
    SetOzUnits(fresh.OzConfig, 0);
    Reader reader{fresh, textMode, nullptr, 0, QChar(), QString()};
    int lineNo = 0;
    for (const QString& l : splitLines(text)) {
        ++lineNo;
        switch (reader.line(l)) {
        case LineResult::Ok:
            continue;
        case LineResult::EmptyTag:
            if (emptyLine)
                *emptyLine = lineNo;
            return false;
        case LineResult::UnknownTag:
            if (textMode)
                OzShowMessage(QStringLiteral("Не верный формат данных. Тип=\"") + reader.badTag +
                              QStringLiteral("\"; Данные=\"") + reader.badRest +
                              QStringLiteral("\""));
            else
                OzShowMessage(QStringLiteral("Неверный формат файла"));
            return false;
        }
    }
    TAStringGrid& grid = fresh.OrderGrid();
    grid.SetRowCount(std::max(1, reader.mLines));
    target.TakeContents(fresh);
    return true;
}

} // namespace

int WriteNgiText(const TOzDataSet& data, int flag, QString& out) {
    out.clear();
    writeConfig(data.OzConfig, out);
    bool first = true;
    for (const TOzCoalface& face : data.OzCoalfaces) {
        writeFace(face, flag, first, data.OrderGrid(), out);
        first = false;
    }
    return 1;
}

bool WriteNgiFile(const TOzDataSet& data, const QString& fileName, QString* reason) {
    QString text;
    WriteNgiText(data, 0, text);
    return OzWriteTextFile(fileName, text, reason);
}

bool ReadNgiFile(TOzDataSet& data, const QString& fileName, int* emptyLine) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly) && !file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return false;
    file.close();
    return readInto(data, CodePage1251::decode(bytes), false, emptyLine);
}

bool ReadNgiText(TOzDataSet& data, const QString& text) {
    return readInto(data, text, true);
}
