#include "VentPvDataUtils.h"

#include "AAtomicFile.h"
#include "ACodePage.h"
#include "AStringGrid.h"
#include "AUtils.h"
#include "VentPvData.h"

#include <QFile>
#include <QLocale>

#include <array>
#include <cmath>

namespace {

// The fields of a record: the texts between separators, each ended by ";".
// Text after the last ";" is no field.
class TFields {
public:
    explicit TFields(const QString& rest) {
        const qsizetype last = rest.lastIndexOf(QLatin1Char(';'));
        if (last >= 0)
            m_fields = rest.left(last).split(QLatin1Char(';'));
    }
    QString raw(int i) const { return i < m_fields.size() ? m_fields.at(i) : QString(); }
    QString norm(int i) const { return PvNormalisedText(raw(i)); }
    // A name or type keeps the blanks inside it; only its ends are trimmed.
    // Files written when every blank was dropped read the same.
    QString text(int i) const { return TrimText(raw(i)); }
    int size() const { return int(m_fields.size()); }

private:
    QStringList m_fields;
};

// Numbers are written in the file's one format: a point, fixed decimals.
QString numberText(double v, int decimals) {
    return FloatToStrPoint(v, decimals);
}

// A stored result that a calculation formatted with the user's separator goes
// into the file with a point, as every other number there.
QString storedNumber(const QString& text) {
    return PvNormalisedText(text);
}

// The number of fields of the D line that every reader knows; the
// concentration at the fan follows them.
constexpr int kDFieldsKnown = 42;

// The duct length with at least one decimal and as many more as it was
// typed with (12.35 stays 12.35); the air at the fan in m³/s
// to the ten-thousandth the fan choice works to, without the noise of the
// last binary digits ("6.220000000000001").
constexpr int kLtrDecimals = 1;
constexpr int kQvsDecimals = 4;

double numberOf(const QString& text) {
    double v = 0.0;
    if (TryTextToFloat(text, v))
        return std::isfinite(v) ? v : 0.0;
    // The shortest form may carry an exponent, which the lenient reading of
    // typed numbers does not take.
    bool ok = false;
    v = QLocale::c().toDouble(TrimText(text), &ok);
    return ok && std::isfinite(v) ? v : 0.0;
}

void readT(TPvID_M& in, const TFields& f) {
    in.Spv = f.norm(0);
    in.Mpv = f.norm(1);
    in.Ppv = f.norm(2);
    in.Prv = f.norm(3);
    in.Pvv = f.text(4);
    in.Lp = f.norm(5);
    in.Lpt = f.norm(6);
    in.Ltr = numberOf(f.raw(7));
    in.LtrEmpty = TrimText(f.raw(7)).isEmpty();
    in.S = f.norm(8);
    in.Sug = f.norm(9);
    in.Mp = f.norm(10);
    in.Kdeg = f.norm(11);
    in.Nl = f.norm(12);
    in.J = f.norm(13);
    in.Lc = f.norm(14);
    in.Vp = f.norm(15);
    in.B = f.norm(16);
    in.Bpor = f.norm(17);
    in.Lvz = f.norm(18);
    in.Dtr = f.norm(19);
    in.Ustreg = f.norm(20);
    in.Vent10 = f.norm(21) == QStringLiteral("'1'");
}

void readD(TPvID_M& in, const TFields& f) {
    int i = 0;
    auto next = [&] { return f.norm(i++); };
    auto nextText = [&] { return f.text(i++); };
    in.Tost = next();
    in.Vmin = next();
    in.Lpu = next();
    in.Bc = next();
    in.C = next();
    in.C0 = next();
    in.T = next();
    in.Kp = next();
    in.N90 = next();
    in.N45 = next();
    in.A2 = next();
    in.B2 = next();
    in.Lp1 = next();
    in.S1 = next();
    in.Hcel = next();
    in.TdegCel = next();
    in.Lp2 = next();
    in.S2 = next();
    in.Ksb = next();
    in.Ltr1_1 = next();
    in.Dtr1_1 = next();
    in.Udpr1_1 = next();
    in.Lzvtr1_1 = next();
    in.Dtr1_2 = next();
    in.Udpr1_2 = next();
    in.Lzvtr1_2 = next();
    in.Ltr2_1 = next();
    in.Dtr2_1 = next();
    in.Udpr2_1 = next();
    in.Lzvtr2_1 = next();
    in.Dtr2_2 = next();
    in.Udpr2_2 = next();
    in.Lzvtr2_2 = next();
    in.Tiptr1_1 = next();
    in.Tiptr1_2 = next();
    in.Tiptr2_1 = next();
    in.Tiptr2_2 = next();
    in.TipVmp2 = nextText();
    in.Spstr1_1 = nextText();
    in.Spstr1_2 = nextText();
    in.Spstr2_1 = nextText();
    in.Spstr2_2 = nextText();
    // Written by this program after the known fields; a file without it
    // keeps the default of a new heading.
    if (f.size() > kDFieldsKnown)
        in.C0_Vmp = f.norm(kDFieldsKnown);
}

void readG(TPvID_M& in, const TFields& f) {
    in.H = f.norm(0);
    in.Gama = f.norm(1);
    in.Vg = f.norm(2);
    in.W = f.norm(3);
    in.Az = f.norm(4);
    in.Prx = f.norm(5);
    in.X = f.norm(6);
    in.X0 = f.norm(7);
}

void readZ(TPvID_M& in, const TFields& f) {
    in.ANO2 = f.norm(0);
    in.Nmaxdzv = f.norm(1);
    in.Ndzv = f.norm(2);
    in.Vdzv = f.norm(3);
    in.NobDzv = f.norm(4);
    in.NcylDzv = f.norm(5);
    in.Qvgdzv = f.norm(6);
    in.CNo2 = f.norm(7);
    in.TipDzv = f.text(8);
}

void readA(TPvAnalogText& a, const TFields& f) {
    a.Nva = f.norm(0);
    a.Nameva = f.raw(1);
    a.La = f.norm(2);
    a.Sa = f.norm(3);
    a.Mpa = f.norm(4);
    a.Vpa = f.norm(5);
    a.Vga = f.norm(6);
    a.Qa = f.norm(7);
    a.Ca = f.norm(8);
    a.Datea = f.norm(9);
    a.Ca0 = f.norm(10);
    a.K0 = f.norm(11);
    a.X_X0 = f.norm(12);
}

void readC(TPvCOText& c, const TFields& f) {
    c.Nvc = f.norm(0);
    c.NamevC = f.raw(1);
    c.Lco = f.norm(2);
    c.F1 = f.norm(3);
    c.U25 = f.norm(4);
    c.O2 = f.norm(5);
    c.Tp = f.norm(6);
    c.Qco = f.norm(7);
    c.Cco = f.norm(8);
    c.Ccop = f.norm(9);
    c.Ccomax = f.norm(10);
    c.Datec = f.norm(11);
}

// The R line's fields that every reader knows; the rest of a calculation's
// results follow them, ended by a mark that they are complete.
constexpr int kRFieldsKnown = 17;

// A number the file keeps to the last bit: the shortest text that reads
// back as the same double.
QString exactNumber(double v) {
    return QLocale::c().toString(v, 'g', QLocale::FloatingPointShortest);
}

// True when the line is of a file written before the R line kept every
// result.
bool readR(TPvRD_M& r, const TFields& f) {
    r.Izp = f.norm(0);
    r.Ip = f.norm(1);
    r.QzprAll = f.norm(8);
    r.Qvr = f.norm(10);
    r.Qvs = numberOf(f.raw(11));
    r.Hvr = f.norm(12);
    r.TipVmp = f.text(13);
    r.Sxema1 = f.text(14);
    r.Dtr = f.norm(15);
    r.Kuttr = f.norm(16);
    // The results a file written before did not keep stay unknown.
    int i = kRFieldsKnown;
    r.TipVmp2 = f.text(i++);
    r.Qzp = f.norm(i++);
    for (double* d :
         {&r.Qzp1, &r.Qzp2, &r.Qzp3, &r.Qzp4, &r.Qzp5, &r.QpDzv, &r.Qpp, &r.Pr_qpp, &r.Qu_met,
          &r.Qu_prin, &r.Qtupik, &r.C0vmp, &r.Qvr1, &r.Hvr1, &r.Qvr2, &r.Hvr2})
        *d = numberOf(f.raw(i++));
    r.Iptupik = f.norm(i++);
    r.Ipovu_v = f.norm(i++);
    r.Complete = f.norm(i++) == QStringLiteral("1");
    return f.size() <= kRFieldsKnown;
}

// A heading whose input asks for two fans or two ducts, with results from a
// file written before the file kept the second fan: its one fan type stood
// beside the pair's supply, and the air it needed was not kept. Such results
// say nothing sound; the heading shows none until it is calculated.
bool staleTwoFanResults(const TPvFace& face) {
    if (face.Results == TPvRD_M())
        return false;
    return !TrimText(face.Input.TipVmp2).isEmpty() || TextToFloatDef(face.Input.Dtr2_1, 0.0) != 0.0;
}

} // namespace

bool PviFileKeepsResult(double TPvRD_M::*field) {
    // What a file written before the R line kept every result holds.
    return field == &TPvRD_M::Qvs;
}

TPvReadResult ReadPviFile(const QString& fileName, TPvDataSet& into) {
    TPvReadResult result;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly) && !file.open(QIODevice::ReadOnly)) {
        result.Reason = QStringLiteral("Не удается открыть файл %1").arg(fileName);
        return result;
    }
    const QByteArray bytes = file.readAll();
    file.close();

    TAStringGrid& list = into.List();
    list.SetRowCount(2);
    list.SetCells(0, 0, QStringLiteral(" Номер"));
    list.SetCells(1, 0, QStringLiteral(" Наименование выработки"));
    for (int c = 1; c < list.ColCount(); ++c)
        list.SetCells(c, 1, QString());
    int counter = 1;
    into.CurrentHeading = 1; // the window stores its edits into heading 1 first
    int kwerRow = 0;         // K lines of the current heading so far
    // Headings whose R line a file written before kept (see readR).
    std::array<bool, PvMaxHeadings + 1> olderR{};

    const QList<QByteArray> lines = bytes.split('\n');
    for (qsizetype li = 0; li < lines.size(); ++li) {
        QByteArray raw = lines.at(li);
        if (raw.endsWith('\r'))
            raw.chop(1);
        const int lineNo = int(li) + 1;
        if (raw.isEmpty())
            continue; // a hand-edited file's last line
        const QString line = CodePage1251::decode(raw);
        const QChar tag = line.at(0);
        const TFields f(line.mid(2));
        const int current = counter - 1;
        auto fail = [&](const QString& reason) {
            result.Line = lineNo;
            result.Reason = reason;
            return result;
        };
        const ushort t = tag.unicode();
        const bool headingLine = t == 'T' || t == 'D' || t == 'G' || t == 'Z' || t == 'A' ||
                                 t == 'C' || t == 'K' || t == 'R';
        if (headingLine && current < 1)
            return fail(QStringLiteral("Строка %1: данные выработки до ее строки N").arg(lineNo));

        switch (t) {
        case 'N': {
            if (counter > PvMaxHeadings)
                return fail(QStringLiteral("Строка %1: в файле больше %2 выработок")
                                .arg(lineNo)
                                .arg(PvMaxHeadings));
            TPvFace& face = into.Faces()[counter];
            face = TPvFace();
            ApplyPvInputDefaults(face);
            into.CurrentHeading = counter;
            ++counter;
            if (list.RowCount() < counter)
                list.SetRowCount(counter);
            for (int c = 0; c < list.ColCount(); ++c)
                list.SetCells(c, counter - 1, f.raw(c));
            face.Input.Number = TextToIntDef(list.Cells(0, counter - 1), 0);
            face.Input.Name = list.Cells(1, counter - 1);
            kwerRow = 0;
            olderR[size_t(counter - 1)] = false;
            break;
        }
        case 'T':
            readT(into.Faces()[current].Input, f);
            break;
        case 'D':
            readD(into.Faces()[current].Input, f);
            break;
        case 'G':
            readG(into.Faces()[current].Input, f);
            break;
        case 'Z':
            readZ(into.Faces()[current].Input, f);
            break;
        case 'A':
            readA(into.Faces()[current].Analog, f);
            break;
        case 'C':
            readC(into.Faces()[current].CO, f);
            break;
        case 'R':
            olderR[size_t(current)] = readR(into.Faces()[current].Results, f);
            break;
        case 'K': {
            TPvKwerText& k = into.Faces()[current].Kwer;
            if (kwerRow == 0) {
                k.Nov = f.norm(0);
                k.Upp = f.norm(1);
            } else if (kwerRow <= PvKwerRows) {
                k.Kwer[size_t(kwerRow - 1)].Distance = f.norm(0);
                k.Kwer[size_t(kwerRow - 1)].Thickness = f.norm(1);
            } else {
                return fail(QStringLiteral("Строка %1: у выработки больше %2 пластов квершлага")
                                .arg(lineNo)
                                .arg(PvKwerRows));
            }
            ++kwerRow;
            break;
        }
        case 'O':
            into.Common.Objed = f.text(0);
            into.Common.Objekt = f.text(1);
            into.Common.Town = f.text(2);
            break;
        case 'P':
            into.Common.Gling = f.text(0);
            into.Common.Nachwtb = f.text(1);
            into.Common.Regnom = f.text(2);
            into.Common.Datras = f.text(3);
            into.Common.Prvdoc = f.norm(4);
            into.Common.Bas = f.norm(5);
            into.Common.Pei = f.norm(6);
            into.Common.Prm = f.norm(7);
            break;
        default:
            return fail(
                QStringLiteral("Строка %1: неизвестная запись \"%2\"").arg(lineNo).arg(tag));
        }
    }
    list.SetRowCount(counter);
    for (int n = 1; n < counter; ++n)
        if (olderR[size_t(n)] && staleTwoFanResults(into.Faces()[n]))
            into.Faces()[n].Results = TPvRD_M();
    result.Ok = true;
    return result;
}

TPvReadResult LoadPviFile(const QString& fileName, TPvDataSet& dataSet) {
    TPvDataSet fresh;
    TPvReadResult result = ReadPviFile(fileName, fresh);
    if (result.Ok)
        dataSet.Swap(fresh);
    return result;
}

namespace {

class TLineWriter {
public:
    void begin(char tag) { m_line = QString(QLatin1Char(tag)) + QLatin1Char(';'); }
    void field(const QString& text) {
        m_line += text;
        m_line += QLatin1Char(';');
    }
    void end() {
        m_out += CodePage1251::encode(m_line);
        m_out += "\r\n";
    }
    const QByteArray& bytes() const { return m_out; }

private:
    QString m_line;
    QByteArray m_out;
};

} // namespace

bool WritePviFile(const QString& fileName, const TPvDataSet& data, QString* error) {
    TLineWriter w;
    const TPvCommonTexts& cm = data.Common;
    w.begin('O');
    for (const QString* s : {&cm.Objed, &cm.Objekt, &cm.Town})
        w.field(*s);
    w.end();
    w.begin('P');
    for (const QString* s :
         {&cm.Gling, &cm.Nachwtb, &cm.Regnom, &cm.Datras, &cm.Prvdoc, &cm.Bas, &cm.Pei, &cm.Prm})
        w.field(*s);
    w.end();

    const int count = data.HeadingCount();
    for (int n = 1; n <= count; ++n) {
        const TPvFace& face = data.Faces()[n];
        const TPvID_M& in = face.Input;
        w.begin('N');
        // The number as the headings list shows it ("12a" reads as 0 but is
        // kept as typed, an empty field stays empty), unless the list and the
        // heading disagree.
        const QString shown = n < data.List().RowCount() ? data.List().Cells(0, n) : QString();
        const bool keepShown = TextToIntDef(shown, 0) == in.Number &&
                               !shown.contains(QLatin1Char(';')) &&
                               !shown.contains(QLatin1Char('\n'));
        w.field(keepShown ? shown : QString::number(in.Number));
        w.field(in.Name);
        w.end();

        w.begin('T');
        for (const QString& s : {in.Spv.text(), in.Mpv.text(), in.Ppv.text(), in.Prv.text(), in.Pvv,
                                 in.Lp.text(), in.Lpt.text()})
            w.field(s);
        w.field(in.LtrEmpty ? QString() : PvLengthText(in.Ltr, kLtrDecimals));
        for (const QString& s : {in.S.text(), in.Sug.text(), in.Mp.text(), in.Kdeg.text(),
                                 in.Nl.text(), in.J.text(), in.Lc.text(), in.Vp.text(), in.B.text(),
                                 in.Bpor.text(), in.Lvz.text(), in.Dtr.text(), in.Ustreg.text()})
            w.field(s);
        w.field(in.Vent10 ? QStringLiteral("'1'") : QStringLiteral("'0'"));
        w.end();

        w.begin('D');
        for (const QString& s :
             {in.Tost.text(),     in.Vmin.text(),     in.Lpu.text(),      in.Bc.text(),
              in.C.text(),        in.C0.text(),       in.T.text(),        in.Kp.text(),
              in.N90.text(),      in.N45.text(),      in.A2.text(),       in.B2.text(),
              in.Lp1.text(),      in.S1.text(),       in.Hcel.text(),     in.TdegCel.text(),
              in.Lp2.text(),      in.S2.text(),       in.Ksb.text(),      in.Ltr1_1.text(),
              in.Dtr1_1.text(),   in.Udpr1_1.text(),  in.Lzvtr1_1.text(), in.Dtr1_2.text(),
              in.Udpr1_2.text(),  in.Lzvtr1_2.text(), in.Ltr2_1.text(),   in.Dtr2_1.text(),
              in.Udpr2_1.text(),  in.Lzvtr2_1.text(), in.Dtr2_2.text(),   in.Udpr2_2.text(),
              in.Lzvtr2_2.text(), in.Tiptr1_1.text(), in.Tiptr1_2.text(), in.Tiptr2_1.text(),
              in.Tiptr2_2.text(), in.TipVmp2,         in.Spstr1_1.text(), in.Spstr1_2.text(),
              in.Spstr2_1.text(), in.Spstr2_2.text()})
            w.field(s);
        w.field(in.C0_Vmp);
        w.end();

        w.begin('G');
        for (const QString& s : {in.H.text(), in.Gama.text(), in.Vg.text(), in.W.text(),
                                 in.Az.text(), in.Prx.text(), in.X.text(), storedNumber(in.X0)})
            w.field(s);
        w.end();

        w.begin('Z');
        for (const QString& s :
             {in.ANO2.text(), in.Nmaxdzv.text(), in.Ndzv.text(), in.Vdzv.text(), in.NobDzv.text(),
              in.NcylDzv.text(), storedNumber(in.Qvgdzv), in.CNo2.text(), in.TipDzv.text()})
            w.field(s);
        w.end();

        const TPvAnalogText& a = face.Analog;
        w.begin('A');
        for (const QString& s : {a.Nva.text(), a.Nameva.text(), a.La.text(), a.Sa.text(),
                                 a.Mpa.text(), a.Vpa.text(), a.Vga.text(), a.Qa.text(), a.Ca.text(),
                                 a.Datea.text(), a.Ca0.text(), a.K0.text(), a.X_X0.text()})
            w.field(s);
        w.end();

        const TPvCOText& c = face.CO;
        w.begin('C');
        for (const QString& s : {c.Nvc.text(), c.NamevC.text(), c.Lco.text(), c.F1.text(),
                                 c.U25.text(), c.O2.text(), c.Tp.text(), c.Qco.text(), c.Cco.text(),
                                 c.Ccop.text(), c.Ccomax.text(), c.Datec.text()})
            w.field(s);
        w.end();

        const TPvKwerText& k = face.Kwer;
        w.begin('K');
        w.field(k.Nov);
        w.field(k.Upp);
        w.end();
        for (const TPvKwerPair& p : k.Kwer) {
            w.begin('K');
            w.field(p.Distance);
            w.field(p.Thickness);
            w.end();
        }

        const TPvRD_M& r = face.Results;
        w.begin('R');
        w.field(storedNumber(r.Izp));
        w.field(storedNumber(r.Ip));
        for (int i = 0; i < 6; ++i)
            w.field(QString());
        w.field(storedNumber(r.QzprAll));
        w.field(QString());
        w.field(storedNumber(r.Qvr));
        w.field(numberText(r.Qvs, kQvsDecimals));
        w.field(storedNumber(r.Hvr));
        w.field(r.TipVmp);
        w.field(r.Sxema1);
        w.field(storedNumber(r.Dtr));
        w.field(storedNumber(r.Kuttr));
        w.field(r.TipVmp2);
        w.field(storedNumber(r.Qzp));
        for (double d : {r.Qzp1, r.Qzp2, r.Qzp3, r.Qzp4, r.Qzp5, r.QpDzv, r.Qpp, r.Pr_qpp, r.Qu_met,
                         r.Qu_prin, r.Qtupik, r.C0vmp, r.Qvr1, r.Hvr1, r.Qvr2, r.Hvr2})
            w.field(exactNumber(d));
        w.field(storedNumber(r.Iptupik));
        w.field(storedNumber(r.Ipovu_v));
        w.field(r.Complete ? QStringLiteral("1") : QStringLiteral("0"));
        w.end();
    }

    QString reason;
    if (!WriteFileAtomically(fileName, w.bytes(), &reason)) {
        if (error)
            *error = QStringLiteral("Ошибка записи в файл %1: %2").arg(fileName, reason);
        return false;
    }
    if (error)
        error->clear();
    return true;
}
