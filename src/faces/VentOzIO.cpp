#include "VentOzIO.h"

#include "ACodePage.h"
#include "AStringGrid.h"
#include "AUtils.h"
#include "VentOzData.h"

#include <QFile>

#include <algorithm>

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

QString charText(QChar c) { return c.isNull() ? QStringLiteral(" ") : QString(c); }

// One line being written: every field is followed by ";".
class LineOut {
public:
    explicit LineOut(const QString& tag) : m_s(tag) {}
    LineOut& text(const QString& t) { return raw(ngiText(t)); }
    LineOut& raw(const QString& t) {
        m_s += t;
        m_s += QLatin1Char(';');
        return *this;
    }
    LineOut& i(qint64 v) { return raw(QString::number(v)); }
    LineOut& f(double v, int decimals) { return raw(FloatToStrFixed(v, decimals)); }
    LineOut& g(double v) { return raw(FloatToStrGeneral(v)); }
    LineOut& p2(double v) { return raw(FloatToStrPoint(v, 2)); }
    LineOut& ch(QChar c) { return raw(charText(c)); }
    void endTo(QString& out) {
        out += m_s;
        out += kCrLf;
    }

private:
    QString m_s;
};

QChar schemeChar(const QStringList& texts, QChar stored) {
    const int i = stored.unicode();
    return i >= 0 && i < texts.size() ? texts.at(i).at(0) : texts.at(0).at(0);
}

void writeConfig(const TOzConfig& c, QString& out) {
    LineOut(QStringLiteral("O;")).text(c.Association).text(c.Mine).text(c.Town).endTo(out);
    LineOut(QStringLiteral("P; "))
        .text(c.ChiefEngineer)
        .text(c.SectionChief)
        .text(c.RegNo)
        .text(c.CalcDate)
        .i(c.Basin)
        .raw(QStringLiteral("0"))
        .raw(QStringLiteral("0"))
        .i(c.Units)
        .raw(c.GasBasis == 0 ? QStringLiteral("П") : QStringLiteral("Ф"))
        .i(c.SuiteFlag)
        .raw(QStringLiteral("1"))
        .i(c.Method)
        .i(c.LoadLimitMode)
        .f(c.H0, 2)
        .text(c.BoreholeNo)
        .text(c.FormulaX)
        .text(c.MineName)
        .endTo(out);
}

void writeFace(const TOzCoalface& face, int flag, bool first, const TAStringGrid& grid,
               QString& out) {
    const TIDz& d = face.ID;
    LineOut(flag > 0 ? QStringLiteral("V;N;") : QStringLiteral("N;"))
        .i(d.Number)
        .text(d.Name)
        .g(d.Depth)
        .endTo(out);
    LineOut(QStringLiteral("T; "))
        .i(d.SeamNo)
        .text(d.Direction)
        .i(d.SeriesCount)
        .ch(schemeChar(SchemePos1Texts, face.SchemeCode[0]))
        .ch(face.SchemeCode[1])
        .ch(schemeChar(SchemePos3Texts, face.SchemeCode[2]))
        .ch(face.SchemeCode[3])
        .ch(face.SchemeCode[4])
        .text(face.Mech.Name)
        .f(d.ArTech, 1)
        .f(d.Kdpl, 2)
        .f(d.Kdvp, 2)
        .i(d.System)
        .i(d.Winning + 1)
        .i(d.ShearerScheme)
        .f(d.ShearerHours, 2)
        .f(d.People, 2)
        .f(d.Explosive, 2)
        .f(d.CoalLoss, 2)
        .f(d.Loz, 2)
        .f(d.Lst, 2)
        .f(d.QmaxGiven, 2)
        .i(d.SeriesNo)
        .i(d.RoofControl)
        .ch(schemeChar(SchemePos6Texts, face.SchemeCode[5]))
        .f(d.KdegSn, 2)
        .f(d.KdegSp, 2)
        .f(d.KdegNtls, 2)
        .f(d.Kextr, 2)
        .f(d.Kpu, 2)
        .f(face.Mech.Mmin, 2)
        .f(face.Mech.Mmax, 2)
        .f(face.Mech.Smin, 2)
        .f(face.Mech.Smax, 2)
        .ch(face.Mech.Shield)
        .f(d.Lptk, 2)
        .f(d.Lmlc, 2)
        .endTo(out);
    const QString zero = QStringLiteral("0");
    LineOut(QStringLiteral("G; "))
        .f(d.SeamThickness, 2)
        .raw(zero)
        .f(d.Dip, 1)
        .raw(zero)
        .raw(zero)
        .raw(zero)
        .raw(zero)
        .f(d.Gama, 2)
        .f(d.Vdaf, 2)
        .f(d.Moisture, 2)
        .f(d.Ash, 2)
        .i(d.RoofRocks)
        .f(d.RockHardness, 2)
        .i(d.LayerNo)
        .endTo(out);
    LineOut(QStringLiteral("D; "))
        .i(d.GatePlace)
        .f(d.Sfresh, 2)
        .f(d.Vmin, 2)
        .f(d.C, 2)
        .f(d.Co, 2)
        .f(d.C2, 2)
        .f(d.ChuteSpacing, 2)
        .f(d.ChuteSpeed, 2)
        .f(d.Cycles, 2)
        .f(d.Qleak, 2)
        .f(d.Qdev, 2)
        .f(d.QleakSection, 2)
        .f(d.Sobn, 2)
        .raw(zero)
        .f(d.tVent, 2)
        .f(d.Tn, 2)
        .f(d.Tost, 2)
        .f(d.A2Given, 2)
        .f(d.Kpsh, 2)
        .f(d.Kuv, 2)
        .f(d.Rweb, 2)
        .text(d.DustFlag)
        .f(d.Bkam, 2)
        .f(d.Nchutes, 2)
        .f(d.Dcykl, 2)
        .f(d.Jpogr, 2)
        .f(d.Tpogr, 2)
        .f(d.Qvmp, 2)
        .i(d.Nvmp)
        .f(d.VconvGate, 2)
        .f(d.Vmax, 2)
        .f(d.Tpr, 2)
        .f(d.Iob, 2)
        .g(d.Vdev)
        .g(d.Sdev)
        .endTo(out);
    const TVentilator& fan = d.Fan;
    LineOut(QStringLiteral("I; "))
        .f(d.Lvp, 2)
        .f(d.Hjunction, 2)
        .f(d.Ldren, 2)
        .f(d.Sdren, 2)
        .i(d.DrainKind)
        .f(d.Cdren, 2)
        .f(d.Ltr, 2)
        .f(d.Dtr, 2)
        .f(d.Lzv, 2)
        .f(d.QvuDop, 5)
        .i(d.Npov)
        .f(d.Ctr, 2)
        .i(d.MixPlace)
        .f(d.Lskv, 2)
        .f(d.Dskv, 2)
        .i(d.BoreLining)
        .f(d.Nskv, 1)
        .text(fan.FanType)
        .f(d.Csmk, 2)
        .raw(d.LeakPlace == 1 ? QStringLiteral("1") : QStringLiteral("0"))
        .f(d.Kstpr, 4)
        .f(d.Rogp, 6)
        .f(d.Lvp0, 2)
        .text(fan.BladeAngle)
        .f(fan.Qmin, 2)
        .f(fan.Qmax, 2)
        .f(fan.A, 4)
        .f(fan.B, 4)
        .f(fan.C, 4)
        .f(fan.Q1, 4)
        .f(fan.H1, 4)
        .f(fan.Q2, 4)
        .f(fan.H2, 4)
        .f(fan.Q3, 4)
        .f(fan.H3, 4)
        .endTo(out);
    LineOut(QStringLiteral("A; "))
        .text(face.AnalogName.left(kOzWidthAnalogName))
        .text(face.AnalogDate.left(kOzWidthAnalogDate))
        .f(face.AnalogAr, 0)
        .f(face.AnalogM, 2)
        .f(face.AnalogLoz, 0)
        .f(face.AnalogX, 2)
        .f(face.AnalogSobn, 0)
        .f(face.AnalogTpr, 0)
        .f(face.AnalogDepth, 0)
        .f(face.AnalogQoutFace, 2)
        .f(face.AnalogQinFace, 2)
        .f(face.AnalogQinFace, 2)
        .f(face.AnalogQoutSection, 2)
        .f(face.AnalogQinSection, 2)
        .f(face.AnalogIvp, 2)
        .f(face.AnalogIpipe, 2)
        .endTo(out);
    const int seams = std::clamp<int>(face.Suite.Count, 0, kOzMaxSeams);
    for (int k = 0; k < seams; ++k) {
        const TOzPlastID& p = face.Suite.Plast[size_t(k)].ID;
        LineOut(QStringLiteral("S;"))
            .i(p.Number)
            .text(p.Name)
            .p2(p.Hi)
            .p2(p.Mp)
            .p2(p.Mb1)
            .p2(p.Mb2)
            .p2(p.Xg)
            .p2(p.Vg)
            .p2(p.W)
            .p2(p.Az)
            .raw(QStringLiteral("0.0"))
            .p2(p.Dip)
            .p2(p.Gama)
            .raw(QStringLiteral("0.0"))
            .p2(p.Pu)
            .p2(p.Tob)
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
    const TOzRes& r = face.Res;
    LineOut(QStringLiteral("R;"))
        .p2(r.ArGas)
        .p2(r.Qoz)
        .p2(r.Qdop)
        .p2(r.Quch)
        .p2(r.QozCH4)
        .p2(r.QozAccum)
        .p2(r.QozBlast)
        .p2(r.QozPeople)
        .p2(r.QozDust)
        .p2(r.QozVmin)
        .p2(r.QozMax)
        .endTo(out);
}

// --- Reading -------------------------------------------------------------------

// Numbers are read with either separator and without blanks.
QString normalised(const QString& field) { return field.trimmed().remove(QLatin1Char(' ')); }

// The fields of one line after its tag.
class Fields {
public:
    explicit Fields(const QString& rest) : m_rest(rest) {}

    // The text up to the next ";"; empty (and nothing consumed) when none is left.
    QString next() {
        const int p = m_rest.indexOf(QLatin1Char(';'));
        if (p < 0)
            return QString();
        const QString f = m_rest.left(p);
        m_rest = m_rest.mid(p + 1);
        return f;
    }
    double num(double def = 0.0) {
        const QString s = normalised(next());
        if (s.isEmpty())
            return def;
        double v = 0.0;
        return TryTextToFloat(s, v) ? v : 0.0;
    }
    int32_t integer(int32_t def = 0) {
        const QString s = normalised(next());
        if (s.isEmpty())
            return def;
        bool ok = false;
        const int v = s.toInt(&ok);
        return ok ? v : 0;
    }
    uint8_t lowByte(int32_t def = 0) { return uint8_t(integer(def) & 0xFF); }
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
    void skip() { next(); }
    bool hasNext() const { return m_rest.contains(QLatin1Char(';')); }

private:
    QString m_rest;
};

void readP(TOzConfig& c, Fields f) {
    c.ChiefEngineer = f.text(kOzWidthPerson);
    c.SectionChief = f.text(kOzWidthPerson);
    c.RegNo = f.text(kOzWidthRegNo);
    c.CalcDate = f.text(kOzWidthCalcDate);
    c.Basin = f.lowByte();
    f.skip();
    f.skip();
    SetOzUnits(c, f.integer());
    c.GasBasis = GasBasisFromText(f.normalisedText());
    c.SuiteFlag = f.integer();
    f.skip();
    c.Method = MethodFromText(f.normalisedText());
    c.LoadLimitMode = TextToByteDef(f.normalisedText());
    c.H0 = f.num();
    c.BoreholeNo = f.text(kOzWidthConfigText);
    c.FormulaX = f.text();
    c.MineName = f.text(kOzWidthConfigText);
}

void readT(TOzCoalface& face, Fields f) {
    TIDz& d = face.ID;
    d.SeamNo = f.integer();
    d.Direction = f.text(kOzWidthDirection);
    d.SeriesCount = f.integer();
    face.SchemeCode[0] = QChar(ushort(SchemePos1FromChar(f.ch())));
    face.SchemeCode[1] = f.ch();
    face.SchemeCode[2] = QChar(ushort(SchemePos3FromChar(f.ch())));
    face.SchemeCode[3] = f.ch();
    face.SchemeCode[4] = f.ch();
    face.Mech.Name = f.text();
    d.ArTech = f.num();
    d.Kdpl = f.num();
    d.Kdvp = f.num();
    d.System = SystemFromCode(f.integer());
    d.Winning = WinningFromCode(f.integer());
    d.ShearerScheme = f.lowByte();
    d.ShearerHours = f.num();
    d.People = f.num();
    d.Explosive = f.num();
    d.CoalLoss = f.num();
    d.Loz = f.num();
    d.Lst = f.num();
    d.QmaxGiven = f.num();
    d.SeriesNo = f.integer();
    d.RoofControl = f.lowByte();
    face.SchemeCode[5] = QChar(ushort(SchemePos6FromChar(f.ch())));
    d.KdegSn = f.num();
    d.KdegSp = f.num();
    d.KdegNtls = f.num();
    d.Kextr = f.num(98.0);
    d.Kpu = f.num(0.01);
    face.Mech.Mmin = f.num();
    face.Mech.Mmax = f.num();
    face.Mech.Smin = f.num();
    face.Mech.Smax = f.num();
    face.Mech.Shield = f.ch();
    d.Lptk = f.num(100.0);
    d.Lmlc = f.num(30.0);
}

void readG(TIDz& d, Fields f) {
    d.SeamThickness = f.num();
    f.skip();
    d.Dip = f.num();
    for (int k = 0; k < 4; ++k)
        f.skip();
    d.Gama = f.num();
    d.Vdaf = f.num();
    d.Moisture = f.num();
    d.Ash = f.num();
    d.RoofRocks = RoofRocksFromCode(f.integer());
    d.RockHardness = f.num();
    d.LayerNo = f.integer();
}

void readD(TIDz& d, Fields f) {
    d.GatePlace = f.integer();
    d.Sfresh = f.num();
    d.Vmin = f.num();
    d.C = f.num();
    d.Co = f.num();
    d.C2 = f.num();
    d.ChuteSpacing = f.num();
    d.ChuteSpeed = f.num();
    d.Cycles = f.num();
    d.Qleak = f.num();
    d.Qdev = f.num();
    d.QleakSection = f.num();
    d.Sobn = f.num();
    f.skip();
    d.tVent = f.num();
    d.Tn = f.num();
    d.Tost = f.num();
    d.A2Given = f.num();
    d.Kpsh = f.num();
    d.Kuv = f.num();
    d.Rweb = f.num();
    d.DustFlag = f.text(kOzWidthDustFlag);
    d.Bkam = f.num();
    d.Nchutes = f.num();
    d.Dcykl = f.num();
    d.Jpogr = f.num();
    d.Tpogr = f.num();
    d.Qvmp = f.num();
    d.Nvmp = f.integer();
    d.VconvGate = f.num();
    d.Vmax = f.num();
    d.Tpr = f.num();
    d.Iob = f.num(2.5);
    d.Vdev = f.num(10.0);
    d.Sdev = f.num(10.0);
}

void readI(TIDz& d, Fields f) {
    TVentilator& fan = d.Fan;
    d.Lvp = f.num(200.0);
    d.Hjunction = f.num();
    d.Ldren = f.num();
    d.Sdren = f.num();
    d.DrainKind = f.integer(1);
    d.Cdren = f.num();
    d.Ltr = f.num();
    d.Dtr = f.num();
    d.Lzv = f.num();
    d.QvuDop = f.num();
    d.Npov = f.integer();
    d.Ctr = f.num();
    d.MixPlace = f.lowByte(1);
    d.Lskv = f.num();
    d.Dskv = f.num();
    d.BoreLining = f.lowByte();
    d.Nskv = f.num();
    fan.FanType = f.text();
    d.Csmk = f.num();
    d.LeakPlace = IsTextOne(f.normalisedText()) ? 1 : 0;
    d.Kstpr = f.num();
    d.Rogp = f.num();
    d.Lvp0 = f.num(100.0);
    fan.BladeAngle = f.text(kOzWidthBladeAngle);
    fan.Qmin = f.num();
    fan.Qmax = f.num();
    fan.A = f.num();
    fan.B = f.num();
    fan.C = f.num();
    fan.Q1 = f.num();
    fan.H1 = f.num();
    fan.Q2 = f.num();
    fan.H2 = f.num();
    fan.Q3 = f.num();
    fan.H3 = f.num();
}

void readA(TOzCoalface& face, Fields f) {
    face.AnalogName = f.text(kOzWidthAnalogName);
    face.AnalogDate = f.text(kOzWidthAnalogDate);
    face.AnalogAr = f.num();
    face.AnalogM = f.num();
    face.AnalogLoz = f.num();
    face.AnalogX = f.num();
    face.AnalogSobn = f.num();
    face.AnalogTpr = f.num();
    face.AnalogDepth = f.num();
    face.AnalogQoutFace = f.num();
    face.AnalogQinFace = f.num();
    face.AnalogQinFace = f.num(); // the same value written twice: the later one wins
    face.AnalogQoutSection = f.num();
    face.AnalogQinSection = f.num();
    face.AnalogIvp = f.num();
    face.AnalogIpipe = f.num();
}

void readS(TOzPlastID& p, Fields f) {
    p.Number = f.integer();
    p.Name = f.text();
    p.Hi = f.num();
    p.Mp = f.num();
    p.Mb1 = f.num();
    p.Mb2 = f.num();
    p.Xg = f.num();
    p.Vg = f.num();
    p.W = f.num();
    p.Az = f.num();
    f.skip();
    p.Dip = f.num();
    p.Gama = f.num();
    f.skip();
    p.Pu = f.num();
    p.Tob = f.num();
}

void readR(TOzRes& r, Fields f) {
    r.ArGas = f.num();
    r.Qoz = f.num();
    r.Qdop = f.num();
    r.Quch = f.num();
    r.QozCH4 = f.num();
    r.QozAccum = f.num();
    r.QozBlast = f.num();
    r.QozPeople = f.num();
    r.QozDust = f.num();
    r.QozVmin = f.num();
    r.QozMax = f.num();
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
        }
        return *face;
    }

    static bool knownTag(QChar c) {
        return QStringLiteral("OPNTGDIASMR").contains(c);
    }

    LineResult line(const QString& text) {
        const int p = text.indexOf(QLatin1Char(';'));
        QString tag = p < 0 ? text : text.left(p);
        const QString rest = p < 0 ? QString() : text.mid(p + 1);
        if (textMode)
            tag = normalised(tag);
        if (tag.isEmpty())
            return LineResult::EmptyTag;
        const QChar c = tag.at(0);
        if (c == QLatin1Char('V')) {
            // A face marked "V;" carries its N line behind the mark: read it
            // as that record rather than losing the face's number and name.
            const int q = rest.indexOf(QLatin1Char(';'));
            const QString inner = normalised(q < 0 ? rest : rest.left(q));
            if (q >= 0 && !inner.isEmpty() && knownTag(inner.at(0)))
                return line(rest);
            return LineResult::Ok;
        }
        Fields f(rest);
        switch (c.unicode()) {
        case u'O':
            // The settings texts are taken as they stand, cut to 64.
            data.OzConfig.Association = f.next().left(kOzWidthConfigText);
            data.OzConfig.Mine = f.next().left(kOzWidthConfigText);
            data.OzConfig.Town = f.next().left(kOzWidthConfigText);
            break;
        case u'P':
            readP(data.OzConfig, f);
            break;
        case u'N': {
            const int32_t number = f.integer();
            const QString name = f.text(kOzWidthFaceName);
            const double depth = f.num();
            data.AddOzFace(number, name, depth);
            face = &data.OzCoalfaces.back();
            break;
        }
        case u'T':
            readT(currentFace(), f);
            break;
        case u'G':
            readG(currentFace().ID, f);
            break;
        case u'D':
            readD(currentFace().ID, f);
            break;
        case u'I':
            readI(currentFace().ID, f);
            break;
        case u'A':
            readA(currentFace(), f);
            break;
        case u'R':
            readR(currentFace().Res, f);
            break;
        case u'S': {
            TOzSvita& suite = currentFace().Suite;
            const int32_t k = AddOzPlast(suite);
            if (k >= 0)
                readS(suite.Plast[size_t(k)].ID, f);
            break;
        }
        case u'M': {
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
        return LineResult::Ok;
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
                OzShowMessage(QStringLiteral("Не верный формат данных. Тип=\"") +
                              reader.badTag + QStringLiteral("\"; Данные=\"") + reader.badRest +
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

bool ReadNgiText(TOzDataSet& data, const QString& text) { return readInto(data, text, true); }
