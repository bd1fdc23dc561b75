// The .PVI heading data file: fixtures written by hand, round trips and the
// files the reader refuses.
#include "ACodePage.h"
#include "AStringGrid.h"
#include "AUtils.h"
#include "VentPvData.h"
#include "VentPvDataUtils.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Each TEST_P below runs twice, once with a point and once with a comma as the user's decimal
// separator, because the file must read and write alike under both. Most tests write a file into
// the temporary folder, either by hand through writeFile or through WritePviFile, read it into a
// fresh TPvDataSet and compare fields. Headings are counted from 1 in both Faces() and List(),
// where row 0 holds the column titles.
class PviTest : public ::testing::TestWithParam<QChar> {
protected:
    void SetUp() override {
        // The separator is set through a free function and so outlives the test object; TearDown
        // resets it to keep the choice from reaching tests that run later.
        Utils_SetDecimalSeparator(GetParam());
        ASSERT_TRUE(m_dir.isValid());
    }
    void TearDown() override { Utils_SetDecimalSeparator(QChar()); }

    QString path(const QString& name) const { return m_dir.filePath(name); }
    // Writes the lines in Windows-1251 with the given line end.
    QString writeFile(const QStringList& lines, const char* eol = "\r\n",
                      const QString& name = QStringLiteral("case.pvi")) {
        // The bytes are put together without the program's writer, so a reader test does not
        // depend on WritePviFile. The line end follows the last line too, and an empty list gives
        // an empty file.
        QByteArray bytes;
        for (const QString& l : lines) {
            bytes += CodePage1251::encode(l);
            bytes += eol;
        }
        // Opening for writing truncates, so a second call with the default name replaces the
        // earlier case. The local QFile closes on return, which flushes the bytes before the
        // caller reads them.
        QFile f(path(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    }

    QTemporaryDir m_dir;
};

QString fixture(const char* name) {
    // The macro must expand to a string literal, since it is joined to the slash at compile time.
    return QStringLiteral(VZ_HEADINGS_FIXTURES "/") + QString::fromLatin1(name);
}

TEST_P(PviTest, ReadsHandWrittenFile) {
    TPvDataSet ds;
    const TPvReadResult r = ReadPviFile(fixture("two_headings.pvi"), ds);
    ASSERT_TRUE(r.Ok) << r.Reason.toStdString();
    // Two headings and the title row make three rows.
    EXPECT_EQ(ds.List().RowCount(), 3);
    EXPECT_EQ(ds.HeadingCount(), 2);
    // After reading two headings the second is current; a file without headings gives 1, as the
    // "empty file" case shows.
    EXPECT_EQ(ds.CurrentHeading, 2);
    EXPECT_EQ(ds.List().Cells(0, 0), QStringLiteral(" Номер"));
    EXPECT_EQ(ds.List().Cells(1, 0), QStringLiteral(" Наименование выработки"));
    EXPECT_EQ(ds.List().Cells(1, 1), QStringLiteral("Конвейерный штрек 3-й лавы"));
    EXPECT_EQ(ds.Common.Objed, QStringLiteral("Южуголь"));
    EXPECT_EQ(ds.Common.Objekt, QStringLiteral("Шахта Примерная")); // inner blank kept
    EXPECT_EQ(ds.Common.Datras, QStringLiteral("01.02.2026"));
    EXPECT_EQ(ds.Common.Prm, QStringLiteral("Г"));
    EXPECT_EQ(ds.Common.Bas, QStringLiteral("1"));

    const TPvFace& h1 = ds.Faces()[1];
    EXPECT_EQ(h1.Input.Number, 1);
    EXPECT_EQ(h1.Input.Name, QStringLiteral("Конвейерный штрек 3-й лавы"));
    EXPECT_EQ(h1.Input.Pvv, QStringLiteral("ВМЭ-6"));
    EXPECT_DOUBLE_EQ(h1.Input.Ltr, 620.0);
    EXPECT_EQ(h1.Input.S.text(), QStringLiteral("12.5"));
    EXPECT_EQ(h1.Input.Ustreg.text(), QStringLiteral("1"));
    EXPECT_FALSE(h1.Input.Vent10);
    EXPECT_EQ(h1.Input.Vmin.text(), QStringLiteral("0.25"));
    EXPECT_EQ(h1.Input.Udpr1_1.text(), QStringLiteral("4.5"));
    EXPECT_EQ(h1.Input.Tiptr1_1.text(), QStringLiteral("СТ"));
    EXPECT_EQ(h1.Input.Spstr1_1.text(), QStringLiteral("РП"));
    EXPECT_EQ(h1.Input.Prx.text(), QStringLiteral("Е"));
    EXPECT_EQ(h1.Input.X0.text(), QStringLiteral("2.6"));
    EXPECT_EQ(h1.Analog.Datea.text(), QStringLiteral("04.02.26"));
    EXPECT_EQ(h1.Results.Izp.text(), QStringLiteral("0.81"));
    EXPECT_EQ(h1.Results.QzprAll.text(), QStringLiteral("3.52"));
    EXPECT_DOUBLE_EQ(h1.Results.Qvs, 3.6);
    EXPECT_EQ(h1.Results.Hvr.text(), QStringLiteral("1950"));
    EXPECT_EQ(h1.Results.Kuttr.text(), QStringLiteral("1.114"));

    // Heading 2: K lines before T, no D line (defaults stay), commas read as points.
    const TPvFace& h2 = ds.Faces()[2];
    EXPECT_EQ(h2.Input.Name, QStringLiteral("Квершлаг №2"));
    EXPECT_EQ(h2.Input.Spv.text(), QStringLiteral("ВВ"));
    EXPECT_EQ(h2.Input.Prv.text(), QStringLiteral("0.6"));
    EXPECT_EQ(h2.Input.B.text(), QStringLiteral("4.5"));
    EXPECT_TRUE(h2.Input.Vent10);
    // This value and the Vmin below come from the defaults of a new heading, which stay because
    // the heading has no D line. A D line that is present but short leaves its missing fields
    // empty instead, as an edge case below checks.
    EXPECT_EQ(h2.Input.Lpu.text(), QStringLiteral("20.0"));
    EXPECT_EQ(h2.Input.Vmin.text(), QStringLiteral("0.00"));
    EXPECT_EQ(h2.Kwer.Nov.text(), QStringLiteral("5"));
    EXPECT_EQ(h2.Kwer.Upp.text(), QStringLiteral("30"));
    // The first K line of a heading carries Nov and Upp; those after it each fill one distance and
    // thickness pair, from index 0. The third pair has no line here and stays empty.
    EXPECT_EQ(h2.Kwer.Kwer[0].Distance.text(), QStringLiteral("30"));
    EXPECT_EQ(h2.Kwer.Kwer[1].Thickness.text(), QStringLiteral("0.9"));
    EXPECT_EQ(h2.Kwer.Kwer[2].Distance.text(), QString());
    // Without an R line the results equal a default-constructed TPvRD_M.
    EXPECT_EQ(h2.Results, TPvRD_M());
}

// A data set with a non-default text in every field the file carries.
void fillEverything(TPvDataSet& ds, int headings) {
    // The texts are matched to the members by position, so a member added to or moved within the
    // struct of Common needs the same change here.
    ds.Common = {QStringLiteral("Объед"),       QStringLiteral("Шахта"), QStringLiteral("Город"),
                 QStringLiteral("Иванов И.И."), QStringLiteral("Нач"),   QStringLiteral("R-1"),
                 QStringLiteral("14.12.2026"),  QStringLiteral("1"),     QStringLiteral("5"),
                 QStringLiteral("1"),           QStringLiteral("Ф")};
    ds.List().SetRowCount(headings + 1);
    for (int n = 1; n <= headings; ++n) {
        TPvFace& f = ds.Faces()[n];
        // The counter restarts for each heading, and n * 100 keeps the headings apart: heading 1
        // starts at 101, heading 2 at 201. With seven crosscut pairs k ends at 95, so the numbers
        // of two headings do not meet. More than four further calls of t() would make them overlap
        // and could hide a mix-up between headings.
        int k = 0;
        // A distinct short number text for every field.
        auto t = [&] { return QString::number(n * 100 + (++k)); };
        // In order, whatever the width of each field.
        auto setAll = [&](auto&... fields) { ((fields = t()), ...); };
        TPvID_M& in = f.Input;
        // The number differs from the row index (11 for heading 1), so code that confuses the two
        // fails the comparison.
        in.Number = 10 + n;
        in.Name = QStringLiteral("Штрек %1 (с пробелами)").arg(n);
        // The list keeps its own copy of number and name beside Input, so both are filled with the
        // same values, as a read file would have them.
        ds.List().SetCells(0, n, QString::number(in.Number));
        ds.List().SetCells(1, n, in.Name);
        in.Spv = QStringLiteral("ВВ");
        in.Mpv = QStringLiteral("СБ");
        in.Ppv = QStringLiteral("2П");
        in.Prv = t();
        in.Pvv = QStringLiteral("ВМЦ-%1").arg(n);
        in.Lp = t();
        in.Lpt = t();
        in.Ltr = 1234.5 + n;
        setAll(in.S, in.Sug, in.Mp, in.Kdeg, in.J, in.Lc, in.Vp, in.Lvz, in.Dtr);
        in.Nl = QString::number(n);
        in.B = t();
        in.Bpor = t();
        in.Ustreg = QStringLiteral("1");
        // Odd headings get true and even ones false, so a data set of two or more headings carries
        // both states through the file.
        in.Vent10 = n % 2 == 1;
        setAll(in.Tost, in.Vmin, in.Lpu, in.Bc, in.C, in.C0, in.Kp, in.N90, in.N45, in.B2, in.Lp1,
               in.S1, in.Hcel, in.TdegCel, in.Lp2, in.S2, in.Ksb, in.H, in.Gama, in.Vg, in.W, in.Az,
               in.X, in.X0);
        in.T = QString::number(n);
        in.A2 = t();
        in.C0_Vmp = t();
        setAll(in.Ltr1_1, in.Ltr2_1, in.Dtr1_1, in.Dtr2_1, in.Dtr1_2, in.Dtr2_2);
        setAll(in.Udpr1_1, in.Udpr2_1, in.Udpr1_2, in.Udpr2_2, in.Lzvtr1_1, in.Lzvtr2_1,
               in.Lzvtr1_2, in.Lzvtr2_2);
        in.Tiptr1_1 = QStringLiteral("СТ");
        in.Tiptr1_2 = QStringLiteral("ГП");
        in.Tiptr2_1 = QStringLiteral("Ж");
        in.Tiptr2_2 = QStringLiteral("ГН");
        in.Spstr1_1 = QStringLiteral("РП");
        in.Spstr1_2 = QStringLiteral("БП");
        in.Spstr2_1 = QStringLiteral("РП");
        in.Spstr2_2 = QStringLiteral("БП");
        in.TipVmp2 = QStringLiteral("ВМ-%1").arg(n);
        in.Prx = QStringLiteral("Г");
        setAll(in.ANO2, in.CNo2, in.Ndzv, in.Vdzv, in.NobDzv, in.NcylDzv, in.Qvgdzv, in.Nmaxdzv);
        in.TipDzv = QStringLiteral("ДВЗ %1").arg(n);
        TPvAnalogText& a = f.Analog;
        a.Nva = QString::number(n);
        a.Nameva = QStringLiteral("Аналог %1 штрек").arg(n);
        a.Datea = QStringLiteral("0%1.03.25").arg(n);
        setAll(a.La, a.Sa, a.Mpa, a.Vpa, a.Vga, a.Qa, a.Ca, a.Ca0, a.K0);
        a.X_X0 = t();
        TPvCOText& c = f.CO;
        c.Nvc = QString::number(n);
        c.NamevC = QStringLiteral("CO2 аналог %1").arg(n);
        c.Datec = QStringLiteral("0%1.04.25").arg(n);
        setAll(c.Lco, c.O2, c.Tp, c.Qco, c.Ccomax, c.Cco, c.Ccop);
        c.F1 = t();
        c.U25 = t();
        f.Kwer.Nov = QString::number(n);
        f.Kwer.Upp = QStringLiteral("4%1").arg(n);
        for (TPvKwerPair& p : f.Kwer.Kwer) {
            p.Distance = t();
            p.Thickness = t();
        }
        TPvRD_M& r = f.Results;
        r.Izp = QStringLiteral("1.%1").arg(n);
        r.Ip = QStringLiteral("2.%1").arg(n);
        r.QzprAll = QStringLiteral("3.%1").arg(n);
        r.Qvr = QStringLiteral("4.%1").arg(n);
        // For heading 1 this is 1.1, which the file must show as 1.1000.
        r.Qvs = 0.1 + n; // four decimals, as the file keeps it
        r.Hvr = QStringLiteral("%1").arg(1000 + n);
        r.TipVmp = QStringLiteral("ВМ %1").arg(n);
        r.Sxema1 = QStringLiteral("%1-ВМП").arg(n);
        r.Dtr = QStringLiteral("0.80");
        r.Kuttr = QStringLiteral("1.23%1").arg(n);
        // The rest of a calculation's results, each number to its last bit.
        r.TipVmp2 = QStringLiteral("Пример-%1 (реверс)").arg(n);
        r.Qzp = QStringLiteral("5.%1").arg(n);
        r.Iptupik = QStringLiteral("0.6%1").arg(n);
        r.Ipovu_v = QStringLiteral("0.7%1").arg(n);
        // A third of 0.1 has no short decimal form, and each result is 1.7 times the one before:
        // for heading 1 about 1.0333, then 1.7567, then 2.9863. Such values compare equal after a
        // round trip only if the file keeps their full precision; four decimals, as for Qvs, would
        // lose digits.
        double v = 0.1 / 3.0 + n;
        for (double* d :
             {&r.Qzp1, &r.Qzp2, &r.Qzp3, &r.Qzp4, &r.Qzp5, &r.QpDzv, &r.Qpp, &r.Pr_qpp, &r.Qu_met,
              &r.Qu_prin, &r.Qtupik, &r.C0vmp, &r.Qvr1, &r.Hvr1, &r.Qvr2, &r.Hvr2})
            *d = (v *= 1.7);
        r.Complete = true;
    }
}

TEST_P(PviTest, RoundTripKeepsEveryField) {
    TPvDataSet out;
    fillEverything(out, 3);
    QString error;
    ASSERT_TRUE(WritePviFile(path(QStringLiteral("rt.pvi")), out, &error)) << error.toStdString();
    TPvDataSet in;
    const TPvReadResult r = ReadPviFile(path(QStringLiteral("rt.pvi")), in);
    ASSERT_TRUE(r.Ok) << r.Reason.toStdString();
    EXPECT_EQ(in.Common, out.Common);
    ASSERT_EQ(in.HeadingCount(), 3);
    // The comparison goes struct by struct, so it covers whatever the equality operators of these
    // types compare. A new field has to be filled in fillEverything as well, or a loss that falls
    // back to its default goes unnoticed.
    for (int n = 1; n <= 3; ++n) {
        EXPECT_EQ(in.List().Rows(n), out.List().Rows(n));
        const TPvFace& a = in.Faces()[n];
        const TPvFace& b = out.Faces()[n];
        EXPECT_EQ(a.Input, b.Input) << n;
        EXPECT_EQ(a.Analog, b.Analog) << n;
        EXPECT_EQ(a.CO, b.CO) << n;
        EXPECT_EQ(a.Kwer, b.Kwer) << n;
        EXPECT_EQ(a.Results, b.Results) << n;
    }
    // The file is Windows-1251 with CR LF, and the numbers carry a point.
    QFile f(path(QStringLiteral("rt.pvi")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(
        bytes.startsWith(CodePage1251::encode(QStringLiteral("O;Объед;Шахта;Город;\r\nP;"))));
    // Equal counts mean that no line feed stands without a carriage return before it.
    EXPECT_EQ(bytes.count("\r\n"), bytes.count('\n'));
    EXPECT_TRUE(bytes.contains(";1235.5;")); // Ltr of heading 1
    EXPECT_TRUE(bytes.contains(";1.1000;")); // Qvs of heading 1
    // Each heading writes eight K lines, the one with Nov and Upp and seven for the pairs, so
    // three headings give 24.
    EXPECT_EQ(bytes.count("\r\nK;"), 3 * 8);
}

TEST_P(PviTest, TextFieldsKeepInnerBlanksAndCodesComeBackNormalised) {
    TPvDataSet out;
    out.List().SetRowCount(2);
    TPvFace& f = out.Faces()[1];
    // The blank at the end must be gone after reading. The names below must instead keep their
    // inner blank, and the comma in "ВМ 6,5" must not turn into a point as it would in a number.
    f.Input.Tiptr1_1 = QStringLiteral("Ж ");
    f.Input.TipVmp2 = QStringLiteral("ВМ 6,5");
    f.Input.Pvv = QStringLiteral("ВМ 5");
    f.Results.TipVmp = QStringLiteral("не подо-");
    // The analog's name comes back exactly as typed, with its outer blanks and its comma.
    f.Analog.Nameva = QStringLiteral(" Аналог, 1 ");
    ASSERT_TRUE(WritePviFile(path(QStringLiteral("n.pvi")), out));
    TPvDataSet in;
    ASSERT_TRUE(ReadPviFile(path(QStringLiteral("n.pvi")), in).Ok);
    const TPvFace& g = in.Faces()[1];
    EXPECT_EQ(g.Input.Tiptr1_1.text(), QStringLiteral("Ж"));
    EXPECT_EQ(g.Input.TipVmp2, QStringLiteral("ВМ 6,5"));
    EXPECT_EQ(g.Input.Pvv, QStringLiteral("ВМ 5"));
    EXPECT_EQ(g.Results.TipVmp, QStringLiteral("не подо-"));
    EXPECT_EQ(g.Analog.Nameva.text(), QStringLiteral(" Аналог, 1 ")); // raw
}

// The dates of the analog and of the CO2 analog keep a four-digit year
// through the file, and a file written with the short form reads as written.
TEST_P(PviTest, AnalogDatesKeepTheirYear) {
    // Ten characters with points, the eight-character form and a date with slashes: a field cut to
    // eight characters would turn 17.12.2026 into 17.12.20, which looks like a valid date.
    const QString dates[] = {QStringLiteral("17.12.2026"), QStringLiteral("17.12.20"),
                             QStringLiteral("01/02/1999")};
    for (const QString& date : dates) {
        SCOPED_TRACE(date.toStdString());
        TPvDataSet out;
        out.List().SetRowCount(2);
        out.Faces()[1].Analog.Datea = date;
        out.Faces()[1].CO.Datec = date;
        // The fields are checked before anything is written, so a date cut on assignment is not
        // mistaken for a loss in the file.
        EXPECT_EQ(out.Faces()[1].Analog.Datea.text(), date);
        EXPECT_EQ(out.Faces()[1].CO.Datec.text(), date);
        ASSERT_TRUE(WritePviFile(path(QStringLiteral("d.pvi")), out));
        TPvDataSet in;
        ASSERT_TRUE(ReadPviFile(path(QStringLiteral("d.pvi")), in).Ok);
        EXPECT_EQ(in.Faces()[1].Analog.Datea.text(), date);
        EXPECT_EQ(in.Faces()[1].CO.Datec.text(), date);
    }
    // A line written before, the date in its short form.
    TPvDataSet old;
    // Fields are found by counting semicolons, so the run of empty ones before each date sets its
    // place in the record.
    ASSERT_TRUE(ReadPviFile(writeFile({QStringLiteral("N;1;Штрек;"),
                                       QStringLiteral("A;1;Аналог;;;;;;;;17.12.20;;;;"),
                                       QStringLiteral("C;1;СО2;;;;;;;;;;17.12.20;")}),
                            old)
                    .Ok);
    EXPECT_EQ(old.Faces()[1].Analog.Datea.text(), QStringLiteral("17.12.20"));
    EXPECT_EQ(old.Faces()[1].CO.Datec.text(), QStringLiteral("17.12.20"));
}

// The headings list reads the same after a save and a reopening: a heading
// whose number field is empty keeps it empty, one numbered 0 keeps its 0.
TEST_P(PviTest, HeadingNumbersAsListedComeBackAsListed) {
    TPvDataSet first;
    ASSERT_TRUE(
        ReadPviFile(writeFile({QStringLiteral("N;;Без номера;"), QStringLiteral("N;0;Нулевая;"),
                               QStringLiteral("N;7;Седьмая;")}),
                    first)
            .Ok);
    ASSERT_EQ(first.HeadingCount(), 3);
    // The list shows an empty number here, while the heading numbered 0 shows "0". Input.Number is
    // an integer and cannot hold an empty state, so the difference must travel through the text of
    // the list.
    EXPECT_EQ(first.List().Cells(0, 1), QString());
    ASSERT_TRUE(WritePviFile(path(QStringLiteral("saved.pvi")), first));
    TPvDataSet back;
    ASSERT_TRUE(ReadPviFile(path(QStringLiteral("saved.pvi")), back).Ok);
    ASSERT_EQ(back.HeadingCount(), 3);
    for (int n = 1; n <= 3; ++n) {
        EXPECT_EQ(back.List().Rows(n), first.List().Rows(n)) << n;
        EXPECT_EQ(back.Faces()[n].Input.Number, first.Faces()[n].Input.Number) << n;
    }
    EXPECT_EQ(back.List().Cells(0, 2), QStringLiteral("0"));
}
// Files as a hand or another program may have written them: the first save
// keeps what the next reading gives back, so a second save writes the same
// bytes. A heading number that is no whole number stays as typed; NUL, TAB
// and a lone CR inside fields neither split nor shift a record.
TEST_P(PviTest, ASecondSaveWritesTheSameBytes) {
    // The array form matters: sizeof then counts the NULs inside the text. No digit may follow a
    // \0 directly, or the compiler would read both as one octal escape.
    static const char raw[] = "O;Объединение;Шахта\tЮжная;Город;\r\n"
                              "N;12a;Штрек\t1\r2;\r\n"
                              "T;\t5\r;1,5;\0;\r\n"
                              "K;.\0';'\t,;\r\n"
                              "A;1;Ана\0лог\r;2;\r\n"
                              "N; 7 ;Второй;\r\n";
    // One byte is taken off for the terminator that the literal adds; the NULs inside stay part of
    // the length.
    const QByteArray file(raw, sizeof raw - 1);
    const QString source = path(QStringLiteral("hand.pvi"));
    {
        // The inner block closes the file, and so flushes it, before the reader opens it.
        QFile f(source);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(CodePage1251::encode(QString::fromUtf8(file)));
    }
    TPvDataSet first;
    ASSERT_TRUE(ReadPviFile(source, first).Ok);
    // "12a" gives the number 0 in Input, while the list keeps the text as typed. The writer has to
    // use that text for the N line to come out as "N;12a;" again.
    EXPECT_EQ(first.Faces()[1].Input.Number, 0);
    const QString once = path(QStringLiteral("once.pvi")),
                  twice = path(QStringLiteral("twice.pvi"));
    ASSERT_TRUE(WritePviFile(once, first));
    TPvDataSet second;
    ASSERT_TRUE(ReadPviFile(once, second).Ok);
    ASSERT_EQ(second.HeadingCount(), 2);
    ASSERT_TRUE(WritePviFile(twice, second));
    QFile a(once), b(twice);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    const QByteArray onceBytes = a.readAll();
    // Only the first and second saves are compared. The hand-written source may differ from both,
    // since the first reading is allowed to normalise it.
    EXPECT_EQ(b.readAll(), onceBytes);
    EXPECT_TRUE(onceBytes.contains("\r\nN;12a;")) << onceBytes.constData();
    EXPECT_EQ(second.List().Cells(0, 1), QStringLiteral("12a"));
    EXPECT_EQ(second.Faces()[2].Input.Number, 7);
    // Every line still ends where it did: 2 common lines and 2 headings.
    EXPECT_EQ(onceBytes.count("\r\n"), 2 + 2 * 16);
}

// One heading with its lines; the check looks at the read data set.
struct EdgeCase {
    const char* what;
    QStringList lines;
    // For a refused case the offending line must be the last in the list, because the test expects
    // the reported line number to equal the number of lines.
    bool ok;
    // Called only when the file was accepted; refused cases leave it null.
    std::function<void(const TPvDataSet&)> check;
};

// Results forgotten after an edit are written as a heading never calculated
// has them, and read back as none; kept ones read back as results.
TEST_P(PviTest, ForgottenResultsAreWrittenEmptyAndReadAsNone) {
    TPvDataSet data;
    ApplyPvInputDefaults(data.Faces()[1]);
    data.List().SetCells(0, 1, QStringLiteral("1"));
    const QString never = path(QStringLiteral("never.pvi"));
    // This file is the reference: the same heading, saved before it had results.
    ASSERT_TRUE(WritePviFile(never, data));
    TPvFace& face = data.Faces()[1];
    face.Results.TipVmp = QStringLiteral("Пример-4");
    face.Results.Hvr = QStringLiteral("143");
    face.Results.Qvr = QStringLiteral("191.4");
    face.Results.Qvs = 4.3533;
    // X0 belongs to Input, yet it is forgotten together with the results, so it is set here to see
    // it emptied later. LengthText1 below is treated the same way.
    face.Input.X0 = QStringLiteral("2.6");
    face.LengthText1 = QStringLiteral("!  600!");
    const QString kept = path(QStringLiteral("kept.pvi"));
    ASSERT_TRUE(WritePviFile(kept, data));
    TPvDataSet back;
    // The kept file must show that results are recognised after loading, otherwise the negative
    // check at the end would prove nothing.
    ASSERT_TRUE(LoadPviFile(kept, back).Ok);
    EXPECT_TRUE(PvFaceHasResults(back.Faces()[1]));
    EXPECT_EQ(back.Faces()[1].Results.TipVmp, QStringLiteral("Пример-4"));

    ClearPvFaceResults(face);
    EXPECT_FALSE(PvFaceHasResults(face));
    EXPECT_TRUE(face.LengthText1.isEmpty());
    EXPECT_EQ(QString(face.Input.X0), QString());
    const QString forgotten = path(QStringLiteral("forgotten.pvi"));
    ASSERT_TRUE(WritePviFile(forgotten, data));
    QFile a(never), b(forgotten);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    // The bytes can match only if clearing leaves nothing of the four results or of X0 behind and
    // leaves the other inputs as they were.
    EXPECT_EQ(a.readAll(), b.readAll());
    // The data set loaded here still holds the results of the kept file, so this also shows that
    // loading replaces them.
    ASSERT_TRUE(LoadPviFile(forgotten, back).Ok);
    EXPECT_FALSE(PvFaceHasResults(back.Faces()[1]));
}

TEST_P(PviTest, EdgeCases) {
    // Each case is a whole small file. Heading lines apply to the last N line above them. The
    // three Vent10 cases fix one rule: the flag is true only for a 1 in single quotes closed by a
    // semicolon; a bare 1, or a quoted one at the end of the line without its semicolon, reads as
    // false.
    const EdgeCase cases[] = {
        {"name with blanks keeps them; next free row",
         {QStringLiteral("N;7;Вент. штрек  №1 ;")},
         true,
         [](const TPvDataSet& d) {
             EXPECT_EQ(d.HeadingCount(), 1);
             EXPECT_EQ(d.Faces()[1].Input.Number, 7);
             EXPECT_EQ(d.Faces()[1].Input.Name, QStringLiteral("Вент. штрек  №1 "));
             EXPECT_EQ(d.List().Cells(0, 1), QStringLiteral("7"));
         }},
        {"number not a number gives 0",
         {QStringLiteral("N;семь;x;")},
         true,
         [](const TPvDataSet& d) { EXPECT_EQ(d.Faces()[1].Input.Number, 0); }},
        {"T first field normalised and cut to Spv",
         {QStringLiteral("N;1;a;"), QStringLiteral("T;1,5 ;")},
         true,
         [](const TPvDataSet& d) {
             // The comma becomes a point and the blank goes, which gives "1.5"; the field then
             // keeps two characters, so "1." remains.
             EXPECT_EQ(d.Faces()[1].Input.Spv.text(), QStringLiteral("1."));
         }},
        {"Vent10 '1' with its separator",
         {QStringLiteral("N;1;a;"), QStringLiteral("T;;;;;;;;;;;;;;;;;;;;;;'1';")},
         true,
         [](const TPvDataSet& d) { EXPECT_TRUE(d.Faces()[1].Input.Vent10); }},
        {"Vent10 digit 1 alone",
         {QStringLiteral("N;1;a;"), QStringLiteral("T;;;;;;;;;;;;;;;;;;;;;;1;")},
         true,
         [](const TPvDataSet& d) { EXPECT_FALSE(d.Faces()[1].Input.Vent10); }},
        {"Vent10 '1' without its closing separator",
         {QStringLiteral("N;1;a;"), QStringLiteral("T;;;;;;;;;;;;;;;;;;;;;;'1'")},
         true,
         [](const TPvDataSet& d) { EXPECT_FALSE(d.Faces()[1].Input.Vent10); }},
        {"Ltr with a comma, not a number gives 0",
         {QStringLiteral("N;1;a;"), QStringLiteral("T;;;;;;;;12,5;"), QStringLiteral("N;2;b;"),
          QStringLiteral("T;;;;;;;;abc;")},
         true,
         [](const TPvDataSet& d) {
             EXPECT_DOUBLE_EQ(d.Faces()[1].Input.Ltr, 12.5);
             EXPECT_DOUBLE_EQ(d.Faces()[2].Input.Ltr, 0.0);
         }},
        {"D line of 10 fields leaves the other 32 empty",
         {QStringLiteral("N;1;a;"), QStringLiteral("D;1;2;3;4;5;6;7;8;9;10;")},
         true,
         [](const TPvDataSet& d) {
             // The ten given fields replace the defaults, so Lpu is "3" and not "20.0". Fields
             // after the tenth, such as A2, become empty and do not fall back to the defaults.
             const TPvID_M& in = d.Faces()[1].Input;
             EXPECT_EQ(in.Tost.text(), QStringLiteral("1"));
             EXPECT_EQ(in.N45.text(), QStringLiteral("10"));
             EXPECT_EQ(in.A2.text(), QString());
             EXPECT_EQ(in.Lpu.text(), QStringLiteral("3"));
             EXPECT_EQ(in.Udpr1_1.text(), QString());
             EXPECT_EQ(in.Spstr2_2.text(), QString());
         }},
        {"two headings of one number",
         {QStringLiteral("N;3;a;"), QStringLiteral("N;3;b;")},
         true,
         [](const TPvDataSet& d) {
             // Headings are stored in the order of their N lines; a repeated number neither merges
             // nor overwrites them.
             EXPECT_EQ(d.HeadingCount(), 2);
             EXPECT_EQ(d.Faces()[2].Input.Number, 3);
             EXPECT_EQ(d.Faces()[2].Input.Name, QStringLiteral("b"));
         }},
        {"empty file",
         {},
         true,
         [](const TPvDataSet& d) {
             // Just the title row remains, and the current heading is 1 although there is no such
             // heading yet, so code using it has to look at HeadingCount() first.
             EXPECT_EQ(d.List().RowCount(), 1);
             EXPECT_EQ(d.HeadingCount(), 0);
             EXPECT_EQ(d.CurrentHeading, 1);
         }},
        {"empty lines skipped",
         {QString(), QStringLiteral("N;1;a;"), QString(), QStringLiteral("G;500;")},
         true,
         [](const TPvDataSet& d) {
             EXPECT_EQ(d.Faces()[1].Input.H.text(), QStringLiteral("500"));
         }},
        {"O and P lines anywhere, fields beyond the list ignored",
         {QStringLiteral("N;1;a;"), QStringLiteral("P;g;n;r;d;0;3;1;Ф;лишнее;"),
          QStringLiteral("G;7;"), QStringLiteral("O; Об ъед ;ш;г;")},
         true,
         [](const TPvDataSet& d) {
             // Blanks are trimmed at the ends but kept inside. Common lines do not end a heading:
             // the G line after the P line still reaches heading 1.
             EXPECT_EQ(d.Common.Objed, QStringLiteral("Об ъед")); // ends trimmed
             EXPECT_EQ(d.Common.Bas, QStringLiteral("3"));
             EXPECT_EQ(d.Common.Prm, QStringLiteral("Ф"));
             EXPECT_EQ(d.Faces()[1].Input.H.text(), QStringLiteral("7"));
         }},
        {"heading without K lines has empty crosscut pairs",
         {QStringLiteral("N;1;a;"), QStringLiteral("K;1;2;"), QStringLiteral("K;30;1;"),
          QStringLiteral("N;2;b;")},
         true,
         [](const TPvDataSet& d) {
             // The first K line was taken as Nov and Upp, so 30 from the second one is the
             // distance of pair 0. Heading 2 must not inherit it; it has empty pairs and its Nov
             // is "0".
             EXPECT_EQ(d.Faces()[1].Kwer.Kwer[0].Distance.text(), QStringLiteral("30"));
             EXPECT_EQ(d.Faces()[2].Kwer.Kwer[0].Distance.text(), QString());
             EXPECT_EQ(d.Faces()[2].Kwer.Nov.text(), QStringLiteral("0"));
         }},
        {"R line: skipped fields and Qvs as a number",
         {QStringLiteral("N;1;a;"),
          QStringLiteral("R;0,5;1.5;x;x;x;x;x;x;2.5;x;3;4,25;100;В М;1-ВМП;0.6;1.1;")},
         true,
         [](const TPvDataSet& d) {
             // The x marks stand in fields 3 to 8 and 10, which these members do not use. That
             // puts QzprAll at field 9, Qvr at 11, Qvs at 12, TipVmp at 14 and Kuttr at 17.
             const TPvRD_M& r = d.Faces()[1].Results;
             EXPECT_EQ(r.Izp.text(), QStringLiteral("0.5"));
             EXPECT_EQ(r.QzprAll.text(), QStringLiteral("2.5"));
             EXPECT_EQ(r.Qvr.text(), QStringLiteral("3"));
             EXPECT_DOUBLE_EQ(r.Qvs, 4.25);
             EXPECT_EQ(r.TipVmp, QStringLiteral("В М"));
             EXPECT_EQ(r.Kuttr.text(), QStringLiteral("1.1"));
         }},
        {"tag X", {QStringLiteral("N;1;a;"), QStringLiteral("X;1;")}, false, nullptr},
        {"heading line before the first N", {QStringLiteral("T;К;")}, false, nullptr},
        {"eighth K row line",
         {QStringLiteral("N;1;a;"), QStringLiteral("K;1;2;"), QStringLiteral("K;1;1;"),
          QStringLiteral("K;2;1;"), QStringLiteral("K;3;1;"), QStringLiteral("K;4;1;"),
          QStringLiteral("K;5;1;"), QStringLiteral("K;6;1;"), QStringLiteral("K;7;1;"),
          QStringLiteral("K;8;1;")},
         false,
         nullptr},
    };
    for (const EdgeCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The result must be the same for CR LF and for a bare LF, including the line number of a
        // refusal.
        for (const char* eol : {"\r\n", "\n"}) {
            const QString file = writeFile(c.lines, eol);
            TPvDataSet ds;
            const TPvReadResult r = ReadPviFile(file, ds);
            EXPECT_EQ(r.Ok, c.ok) << r.Reason.toStdString();
            if (r.Ok && c.check)
                c.check(ds);
            if (!c.ok) {
                // Lines are counted from 1. In the K case that is 10: the N line, the line with
                // Nov and Upp, and eight pairs, the last of which has no place.
                EXPECT_EQ(r.Line, c.lines.size());
                EXPECT_FALSE(r.Reason.isEmpty());
            }
        }
    }
}

TEST_P(PviTest, HundredHeadingsFitAndTheHundredFirstIsRefused) {
    QStringList lines;
    for (int n = 1; n <= 100; ++n)
        lines << QStringLiteral("N;%1;w%1;").arg(n) << QStringLiteral("G;%1;").arg(n);
    TPvDataSet ds;
    ASSERT_TRUE(ReadPviFile(writeFile(lines), ds).Ok);
    EXPECT_EQ(ds.HeadingCount(), 100);
    EXPECT_EQ(ds.Faces()[100].Input.H.text(), QStringLiteral("100"));
    lines << QStringLiteral("N;101;лишняя;");
    TPvDataSet ds2;
    const TPvReadResult r = ReadPviFile(writeFile(lines), ds2);
    EXPECT_FALSE(r.Ok);
    EXPECT_EQ(r.Line, 201);
}

TEST_P(PviTest, FailedLoadLeavesTheOpenDataSet) {
    TPvDataSet open;
    fillEverything(open, 2);
    // The filling depends only on the number of headings, so a second data set filled the same way
    // serves as a snapshot of the open one.
    TPvDataSet before;
    fillEverything(before, 2);
    // Each file fails for its own reason: an unknown tag, a heading line before any N line, and an
    // eighth crosscut pair. In the first and third, valid lines come earlier, so a loader that
    // wrote straight into the open data set would already have changed it.
    const QStringList bad[] = {
        {QStringLiteral("N;1;a;"), QStringLiteral("G;1;"), QStringLiteral("Q;")},
        {QStringLiteral("D;1;")},
        {QStringLiteral("N;1;a;"), QStringLiteral("K;1;2;"), QStringLiteral("K;1;1;"),
         QStringLiteral("K;2;1;"), QStringLiteral("K;3;1;"), QStringLiteral("K;4;1;"),
         QStringLiteral("K;5;1;"), QStringLiteral("K;6;1;"), QStringLiteral("K;7;1;"),
         QStringLiteral("K;8;1;")},
    };
    for (const QStringList& lines : bad) {
        const TPvReadResult r = LoadPviFile(writeFile(lines), open);
        EXPECT_FALSE(r.Ok);
        EXPECT_EQ(open.HeadingCount(), 2);
        EXPECT_EQ(open.Common, before.Common);
        // The loop covers the hundred places and not just the two in use, so remains of a failed
        // load in an unused place are found too.
        for (int n = 1; n <= 100; ++n)
            EXPECT_EQ(open.Faces()[n], before.Faces()[n]) << n;
        EXPECT_EQ(open.List().Rows(1), before.List().Rows(1));
    }
    // A missing file as well.
    EXPECT_FALSE(LoadPviFile(path(QStringLiteral("missing.pvi")), open).Ok);
    EXPECT_EQ(open.Faces()[1], before.Faces()[1]);
    // A good file is swapped in.
    ASSERT_TRUE(LoadPviFile(fixture("two_headings.pvi"), open).Ok);
    EXPECT_EQ(open.Faces()[1].Input.Pvv, QStringLiteral("ВМЭ-6"));
}

TEST_P(PviTest, ExampleFileKeepsItsNamesAndTheConcentrationAtTheFan) {
    TPvDataSet ds;
    ASSERT_TRUE(ReadPviFile(QStringLiteral(VZ_DATA_DIR "/Пример.pvi"), ds).Ok);
    EXPECT_EQ(ds.Common.Objekt, QStringLiteral("Шахта Примерная"));
    EXPECT_EQ(ds.Common.Gling, QStringLiteral("Иванов И.И."));
    // As the heading window types it, and as a calculation stores its
    // results: with the user's separator.
    ds.Faces()[2].Input.C0_Vmp = QStringLiteral("0.9");
    // FloatToStrFixed writes the user's separator, so in the comma run these fields hold "2,60"
    // and the like when saved. C0_Vmp above is typed with a point in both runs.
    ds.Faces()[1].Input.X0 = FloatToStrFixed(2.6, 2);
    ds.Faces()[1].Input.Qvgdzv = FloatToStrFixed(0.0, 4);
    ds.Faces()[1].Results.Qvr = FloatToStrFixed(187.5, 1);
    ds.Faces()[1].Results.Kuttr = FloatToStrFixed(1.234, 3);
    // A value with the rounding noise of a calculation: the file must show 6.2200, and reading
    // that gives 6.22.
    ds.Faces()[1].Results.Qvs = 6.220000000000001;
    ASSERT_TRUE(WritePviFile(path(QStringLiteral("saved.pvi")), ds));
    TPvDataSet back;
    ASSERT_TRUE(ReadPviFile(path(QStringLiteral("saved.pvi")), back).Ok);
    EXPECT_EQ(back.Common, ds.Common);
    for (int n = 1; n <= ds.HeadingCount(); ++n) {
        EXPECT_EQ(back.List().Rows(n), ds.List().Rows(n)) << n;
        EXPECT_EQ(back.Faces()[n].Input.Name, ds.Faces()[n].Input.Name) << n;
        EXPECT_EQ(back.Faces()[n].Analog.Nameva, ds.Faces()[n].Analog.Nameva) << n;
    }
    EXPECT_EQ(back.Faces()[2].Input.C0_Vmp.text(), QStringLiteral("0.9"));
    EXPECT_DOUBLE_EQ(back.Faces()[1].Results.Qvs, 6.22);

    // Every number in the file carries a point and the air at the fan its four
    // decimals; the names keep their blanks.
    QFile f(path(QStringLiteral("saved.pvi")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = CodePage1251::decode(f.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("O;Пример-уголь;Шахта Примерная;")));
    EXPECT_TRUE(text.contains(QStringLiteral("P;Иванов И.И.;Петров П.П.;")));
    EXPECT_TRUE(text.contains(QStringLiteral(";6.2200;")));
    EXPECT_FALSE(text.contains(QStringLiteral("6.2200000")));
    // This matches a number with a comma only where it fills a whole field between two semicolons,
    // so a comma inside a name is not reported.
    const QRegularExpression commaNumber(QStringLiteral("[;]-?\\d+,\\d+;"));
    EXPECT_FALSE(text.contains(commaNumber)) << text.toStdString();
}

TEST_P(PviTest, ConcentrationAtTheFanIsATrailingFieldOfTheDLine) {
    // A file of an older writer: 42 fields, the default of a new heading.
    QString d42 = QStringLiteral("D;");
    for (int i = 0; i < 42; ++i)
        d42 += QStringLiteral("1;");
    TPvDataSet old;
    ASSERT_TRUE(ReadPviFile(writeFile({QStringLiteral("N;1;a;"), d42}), old).Ok);
    // A missing 43rd field keeps the default, whereas other fields missing from a shorter D line
    // come back empty. That is how files with 42 fields still read with a usable value.
    EXPECT_EQ(old.Faces()[1].Input.C0_Vmp.text(), QStringLiteral("0.00"));
    // The 43rd field, with either separator; fields beyond it are ignored.
    TPvDataSet now;
    ASSERT_TRUE(
        ReadPviFile(writeFile({QStringLiteral("N;1;a;"), d42 + QStringLiteral("0,9;x;")}), now).Ok);
    EXPECT_EQ(now.Faces()[1].Input.C0_Vmp.text(), QStringLiteral("0.9"));
    // Spstr2_2 is the last of the 42 fields, so its "1" shows that the added field did not move
    // the ones before it.
    EXPECT_EQ(now.Faces()[1].Input.Spstr2_2.text(), QStringLiteral("1"));
}

TEST_P(PviTest, WriteFailureIsReported) {
    TPvDataSet ds;
    fillEverything(ds, 1);
    QString error;
    // The parent folder does not exist, so the write must fail and leave a reason in the error
    // text.
    EXPECT_FALSE(WritePviFile(path(QStringLiteral("no/such/folder/x.pvi")), ds, &error));
    EXPECT_FALSE(error.isEmpty());
    // An old file stays whole when the new one cannot replace it.
    const QString target =
        writeFile({QStringLiteral("N;1;old;")}, "\r\n", QStringLiteral("old.pvi"));
    // On POSIX systems creating or renaming a file needs write permission on its folder, so taking
    // that away stops a new file from replacing the old one.
    QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::ExeOwner);
    const bool wrote = WritePviFile(target, ds, &error);
    // Restored before the checks, because a failing ASSERT returns at once and the temporary
    // folder could then not be removed.
    QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (!wrote) { // root may write anyway
        TPvDataSet back;
        ASSERT_TRUE(ReadPviFile(target, back).Ok);
        EXPECT_EQ(back.Faces()[1].Input.Name, QStringLiteral("old"));
        EXPECT_FALSE(error.isEmpty());
    }
}

// The third argument names the two runs. GoogleTest accepts only letters, digits and underscores
// in such names, so the separators themselves cannot be used.
INSTANTIATE_TEST_SUITE_P(BothSeparators, PviTest,
                         ::testing::Values(QLatin1Char('.'), QLatin1Char(',')),
                         [](const auto& info) {
                             return info.param == QLatin1Char('.') ? std::string("point")
                                                                   : std::string("comma");
                         });

} // namespace
// Short lines of random fields made of control characters, blanks, points,
// commas and quotes: whatever the reader makes of them saves twice to the
// same bytes (fields cut to their width included).
TEST(PviRoundTrip, FieldsOfControlCharactersSaveTwiceTheSame) {
    QTemporaryDir d;
    // A fixed seed gives the same 300 files in each run, so a failure can be repeated.
    QRandomGenerator rng(5);
    const char alphabet[] = {'\0', '\t', '\r', 'a', ' ', ',', '1', '.', '\''};
    // These are the tags the reader knows. An unknown one would refuse the whole file and waste
    // the round.
    const char tags[] = {'O', 'P', 'N', 'T', 'D', 'G', 'Z', 'A', 'C', 'K', 'R'};
    for (int iter = 0; iter < 300; ++iter) {
        // The file opens with a heading, because a heading line with no N line before it is
        // refused.
        QByteArray file = "N;1;x;\r\n";
        for (int l = 0; l < 3; ++l) {
            file += tags[rng.bounded(int(sizeof tags))];
            file += ';';
            // The bound is drawn once, when the loop starts: 0 to 5 fields, each of 0 to 3
            // characters. Empty records and empty fields therefore occur too.
            for (int f = rng.bounded(6); f > 0; --f) {
                for (int k = rng.bounded(4); k > 0; --k)
                    file += alphabet[rng.bounded(int(sizeof alphabet))];
                file += ';';
            }
            file += "\r\n";
        }
        const QString src = d.filePath(QStringLiteral("s.pvi")),
                      a = d.filePath(QStringLiteral("a.pvi")),
                      b = d.filePath(QStringLiteral("b.pvi"));
        {
            QFile f(src);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(file);
        }
        TPvDataSet one;
        // The first reading may refuse random input, and such a file is skipped. Once one is
        // accepted, what the writer makes of it has to be readable, so the second reading is
        // asserted.
        if (!ReadPviFile(src, one).Ok)
            continue;
        ASSERT_TRUE(WritePviFile(a, one));
        TPvDataSet two;
        ASSERT_TRUE(ReadPviFile(a, two).Ok);
        ASSERT_TRUE(WritePviFile(b, two));
        QFile fa(a), fb(b);
        ASSERT_TRUE(fa.open(QIODevice::ReadOnly) && fb.open(QIODevice::ReadOnly));
        // The message shows the source percent-encoded, because its NUL, TAB and CR bytes would be
        // lost or unreadable in the output.
        ASSERT_EQ(fa.readAll(), fb.readAll()) << file.toPercentEncoding().constData();
    }
}
