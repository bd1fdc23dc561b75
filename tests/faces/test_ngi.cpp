// The .NGI text and file: the written lines, the readers' defaults and
// conversions, hand-written fixtures, round trips under both decimal
// separators and reads that fail without touching the open data set.

#include "ACodePage.h"
#include "AStringGrid.h"
#include "AUtils.h"
#include "VentOzData.h"
#include "VentOzIO.h"

#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Many tests compare texts, not records: a data set is written with WriteNgiText, read into a
// second set and written again, and equal texts show that the reader took up what the writer gave.
// Such a comparison cannot see a field that the writer leaves out both times, so other tests check
// exact lines or single values. The message procedure and the decimal separator are shared by the
// whole process; Messages and Separator set them and reset them at the end of their scope.
// kFixtures is the folder of the hand-written files, joined from VZ_FIXTURES_DIR when the test is
// compiled.
const QString kFixtures = QStringLiteral(VZ_FIXTURES_DIR "/faces/");

// Collects the module's messages instead of showing them.
struct Messages {
    // One entry for each message, in the order of the calls, so a test can check both the count
    // and the wording.
    QStringList texts;
    Messages() {
        // The lambda holds this, so the object must stay where it was built while the procedure is
        // set: a copy would collect nothing, and its destructor would end the collecting for both.
        SetOzMessageProc([this](const QString& t) { texts << t; });
    }
    // Runs before texts is destroyed, so no message can reach a dead list. It clears the procedure
    // and does not put an earlier one back, so two Messages must not be nested.
    ~Messages() { SetOzMessageProc(nullptr); }
};

// Restores the user's separator after a test that sets it.
struct Separator {
    // Needs a named variable: a temporary would end with its own statement and the separator would
    // be reset before the text is written or read.
    explicit Separator(QChar c) { Utils_SetDecimalSeparator(c); }
    // The null QChar stands for no choice of the test's own. As the earlier setting is not stored,
    // a Separator nested in another would on its end drop the outer one's choice too.
    ~Separator() { Utils_SetDecimalSeparator(QChar()); }
};

// Gives the part of each line before its first semicolon: "R;0.00;" gives "R", and a marked
// "V;N;10;" gives "V". SkipEmptyParts drops the empty piece behind the last CRLF, but blank lines
// within the text would go unnoticed as well.
QStringList tags(const QString& text) {
    QStringList out;
    for (const QString& l : text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
        out << l.section(QLatin1Char(';'), 0, 0);
    return out;
}

// A face with a value other than the default in every field the text carries.
void fillFace(TOzCoalface& f, int seed) {
    TIDz& d = f.ID;
    // The seed changes just the number, the name, the depth and ArTech, enough to tell two faces
    // apart: seed 1 gives number 11, "Лава 1-Б.2", 513.25 and 1235.5. The other values are the
    // same for each face.
    const double s = seed;
    d.Number = 10 + seed;
    d.Name = QStringLiteral("Лава %1-Б.2").arg(seed);
    d.Depth = 512.25 + s;
    d.SeamNo = 3;
    d.LayerNo = 2;
    d.System = 3;
    d.RoofRocks = 4;
    d.RoofControl = 2;
    d.Winning = 5;
    d.GatePlace = 1;
    d.ShearerScheme = 2;
    d.Direction = QStringLiteral("ПД");
    d.SeriesCount = 2;
    d.SeriesNo = 1;
    d.ArTech = 1234.5 + s;
    d.ShearerHours = 17.5;
    d.Kdpl = 0.31;
    d.Kdvp = 0.42;
    d.KdegSn = 0.11;
    d.KdegSp = 0.12;
    d.KdegNtls = 0.13;
    d.Kextr = 96.5;
    d.Kpu = 0.03;
    d.Qleak = 11.25;
    d.QmaxGiven = 1600.5;
    d.Explosive = 12.5;
    d.People = 14;
    d.SeamThickness = 2.35;
    d.Dip = 11.5;
    d.Loz = 215.5;
    d.Lst = 1800.25;
    d.Lptk = 95.5;
    d.Lmlc = 25.5;
    d.Lvp = 310.5;
    d.Lvp0 = 85.5;
    d.Gama = 1.36;
    d.RockHardness = 4.5;
    d.Moisture = 6.25;
    d.Ash = 14.75;
    d.Vdaf = 31.2;
    d.CoalLoss = 4.5;
    d.ChuteSpeed = 18.5;
    d.Cycles = 3;
    d.C2 = 0.45;
    d.Vmin = 0.3;
    d.C = 1.0;
    d.Co = 0.05;
    d.ChuteSpacing = 12.5;
    d.Sfresh = 11.75;
    d.Sobn = 1200.5;
    d.tVent = 30.5;
    d.Tn = 45.5;
    d.Tost = 60.25;
    d.Tpr = 120.75;
    d.A2Given = 0.25;
    d.Kpsh = 1.25;
    d.Kuv = 0.85;
    d.Rweb = 0.8;
    d.DustFlag = QStringLiteral("1");
    d.Vmax = 4.5;
    d.VconvGate = 2.5;
    d.QleakSection = 65.5;
    d.Qdev = 155.5;
    d.Hjunction = 45.5;
    d.Ldren = 1500.5;
    d.Sdren = 10.5;
    d.Cdren = 2.5;
    d.DrainKind = 3;
    d.Dtr = 0.55;
    d.Ltr = 850.5;
    // Five decimals, as Kstpr and Rogp below have four and six: a writer that rounded to two
    // places would lose digits here and fail the round trip.
    d.QvuDop = 12.34567;
    d.Npov = 4;
    d.Lzv = 6.5;
    d.Kstpr = 0.0012;
    d.Ctr = 3.5;
    d.Csmk = 1.75;
    d.MixPlace = 0;
    d.LeakPlace = 1;
    d.Lskv = 45.5;
    d.Dskv = 0.15;
    d.BoreLining = 4;
    d.Nskv = 12.5;
    d.Rogp = 0.001234;
    d.Bkam = 6.5;
    d.Nchutes = 3;
    d.Dcykl = 85.5;
    d.Jpogr = 2.5;
    d.Tpogr = 40.5;
    d.Nvmp = 2;
    d.Qvmp = 250.5;
    d.Vdev = 12.125;
    d.Sdev = 14.5;
    d.Iob = 1.75;
    d.Fan.FanType = QStringLiteral("ВЦГ 7 пример");
    d.Fan.BladeAngle = QStringLiteral("35");
    d.Fan.Qmin = 5.5;
    d.Fan.Qmax = 45.5;
    // A negative number, so that the round trip covers the sign as well.
    d.Fan.A = -0.1234;
    d.Fan.B = 1.5;
    d.Fan.C = 310.25;
    d.Fan.Q1 = 10.5;
    d.Fan.H1 = 295.5;
    d.Fan.Q2 = 20.5;
    d.Fan.H2 = 270.25;
    d.Fan.Q3 = 30.5;
    d.Fan.H3 = 220.75;

    // The comma belongs to the text and must come back unchanged, also where the comma is the
    // decimal separator.
    f.AnalogName = QStringLiteral("Аналог 7, ю.крыло");
    f.AnalogDate = QStringLiteral("01.02.24");
    f.AnalogAr = 1450;
    f.AnalogM = 2.15;
    f.AnalogLoz = 205;
    f.AnalogX = 14.25;
    f.AnalogSobn = 900;
    f.AnalogTpr = 75;
    f.AnalogDepth = 480;
    f.AnalogQoutFace = 3.25;
    f.AnalogQinFace = 0.45;
    f.AnalogQoutSection = 6.5;
    f.AnalogQinSection = 0.75;
    f.AnalogIvp = 2.25;
    f.AnalogIpipe = 1.5;

    // Positions 0, 2 and 5 hold small numbers as character codes, the others letters. QChar(2) is
    // the character with code 2, not the digit '2', so a comparison with u'2' would fail.
    f.SchemeCode = {QChar(2), QChar(u'К'), QChar(1), QChar(u'н'), QChar(u'п'), QChar(3)};
    f.Mech.Name = QStringLiteral("ПримерКМ-3");
    f.Mech.Mmin = 1.4;
    f.Mech.Mmax = 2.8;
    f.Mech.Smin = 3.1;
    f.Mech.Smax = 6.2;
    f.Mech.Shield = QChar(u'1');

    // The seams are numbered 3 and 4 and lie at Hi 0 and 12.5. AddOzPlast returns the index of the
    // new seam, and the fields are reached through it.
    for (int k = 0; k < 2; ++k) {
        const int i = AddOzPlast(f.Suite);
        TOzPlastID& p = f.Suite.Plast[size_t(i)].ID;
        p.Number = 3 + k;
        p.Name = QStringLiteral("k%1 верхний").arg(3 + k);
        p.Hi = 12.5 * k;
        p.Mp = 2.35;
        p.Mb1 = 1.2;
        p.Mb2 = 1.15;
        p.Xg = 18.25;
        p.Vg = 31.2;
        p.W = 6.25;
        p.Az = 14.75;
        p.Dip = 11.5;
        p.Gama = 1.36;
        p.Pu = 4.5;
        p.Tob = 200;
    }

    // Just the figures are set; State stays as InitOzCoalface left it. After a read the state
    // comes from what the R line holds.
    TOzRes& r = f.Res;
    r.ArGas = 1500.25;
    r.Qoz = 910.5;
    r.Qdop = 120.75;
    r.Quch = 1310.25;
    r.QozCH4 = 850.5;
    r.QozAccum = 10.25;
    r.QozBlast = 20.5;
    r.QozPeople = 72.25;
    r.QozDust = 30.5;
    r.QozVmin = 180.75;
    r.QozMax = 1920.5;
}

void fillDataSet(TOzDataSet& d) {
    TOzConfig& c = d.OzConfig;
    c.Association = QStringLiteral("Объединение «Пример», отд. 2");
    c.Mine = QStringLiteral("Шахта Пример-1");
    c.Town = QStringLiteral("г. Примерск");
    c.ChiefEngineer = QStringLiteral("Иванов И.И.");
    c.SectionChief = QStringLiteral("Петров П.П.");
    c.RegNo = QStringLiteral("РН 17.2");
    c.CalcDate = QStringLiteral("12.03.26");
    c.Basin = 4;
    c.GasBasis = 1;
    c.SuiteFlag = 1;
    // Goes through SetOzUnits because Units and UnitDivisor belong together: Units 1 has divisor 1
    // and Units 0 has 60. Setting Units alone would leave a divisor that does not fit.
    SetOzUnits(c, 1);
    c.Method = 5;
    c.LoadLimitMode = 2;
    c.H0 = 228.5;
    c.BoreholeNo = QStringLiteral("Скв. 12");
    c.FormulaX = QStringLiteral("28-5678/(H-228.5)");
    c.MineName = QStringLiteral("Пример 1");
    // Without this a second fill of the same data set would add its faces to the old ones instead
    // of replacing them.
    d.OzCoalfaces.clear();
    for (int i = 0; i < 2; ++i) {
        d.OzCoalfaces.emplace_back();
        // The defaults come first and fillFace then writes over them; fields that fillFace leaves
        // alone, such as Vconv and Vptk, keep the values of a new face.
        InitOzCoalface(d.OzCoalfaces.back());
        fillFace(d.OzCoalfaces.back(), i);
    }
    TAStringGrid& g = d.OrderGrid();
    // Row 1 gets no cell on purpose. The writer leaves an empty row out, so a set read back has
    // two rows, while a failed read must leave all three standing.
    g.SetRowCount(3);
    g.SetCells(0, 0, QStringLiteral("3"));
    g.SetCells(1, 0, QStringLiteral("4"));
    // The arguments are column and row. The blank cells between columns 1 and 19 have to be
    // written too, or the 9 would come back in another column.
    g.SetCells(19, 0, QStringLiteral("9"));
    g.SetCells(0, 2, QStringLiteral("4"));
}

// The header lines O and P come first, then the face from N to A, the grid's rows as M lines, and
// R last. The M lines thus stand inside the first face's block, between its A and its R line.
TEST(NgiWrite, LineSequenceOfOneFace) {
    TOzDataSet d;
    d.AddOzFace(1, QStringLiteral("Лава"), 300.0);
    d.OrderGrid().SetRowCount(2);
    d.OrderGrid().SetCells(0, 0, QStringLiteral("5"));
    d.OrderGrid().SetCells(0, 1, QStringLiteral("6"));
    QString text;
    EXPECT_EQ(WriteNgiText(d, 0, text), 1);
    EXPECT_EQ(tags(text), (QStringList{"O", "P", "N", "T", "G", "D", "I", "A", "M", "M", "R"}));
    EXPECT_TRUE(text.endsWith(QStringLiteral("\r\n")));
    // The M lines stand once, with the first face.
    d.AddOzFace(2, QStringLiteral("Лава 2"), 300.0);
    // The same string is used again: WriteNgiText replaces its content. If it appended, the two
    // new N lines would join the one already there and the count would be 3, not 2.
    WriteNgiText(d, 0, text);
    EXPECT_EQ(tags(text).count(QStringLiteral("M")), 2);
    EXPECT_EQ(tags(text).count(QStringLiteral("N")), 2);
}

TEST(NgiWrite, ExactLinesOfANewFace) {
    Separator sep(QLatin1Char(','));
    TOzDataSet d;
    d.AddOzFace(7, QStringLiteral("Лава"), 350.5);
    QString text;
    WriteNgiText(d, 0, text);
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    EXPECT_EQ(lines.at(0), QStringLiteral("O;;;;"));
    // An empty first field is written as one blank behind the tag's semicolon. The reader trims
    // it, so it comes back as an empty text.
    EXPECT_EQ(lines.at(1), QStringLiteral("P; ;;;;0;0;0;0;П;0;1;0;0;0,00;;;;"));
    EXPECT_EQ(lines.at(2), QStringLiteral("N;7;Лава;350,5;"));
    // The last two fields are Lptk and Lmlc, 100 and 0 in a new face. A T line that ends before
    // them is read with 100 and 30 instead, so the defaults of the reader and those of a new face
    // are two separate sets.
    EXPECT_EQ(lines.at(3),
              QStringLiteral("T; 0;;0;1; ;Н; ; ;;0,0;0,00;0,00;0;1;0;0,00;0,00;0,00;0,00;0,00;"
                             "0,00;0,00;0;0;0;0,00;0,00;0,00;0,00;0,00;0,00;0,00;0,00;0,00; ;"
                             "100,00;0,00;"));
    EXPECT_EQ(lines.at(4),
              QStringLiteral("G; 0,00;0;0,0;0;0;0;0;0,00;0,00;0,00;0,00;1;0,00;0;"));
    EXPECT_EQ(lines.at(7), QStringLiteral("A; ;;0;0,00;0;0,00;0;0;0;0,00;0,00;0,00;0,00;0,00;"
                                          "0,00;0,00;"));
    // The results take a point although the comma is set as separator; the T, G and A lines above
    // follow the setting.
    EXPECT_EQ(lines.at(8),
              QStringLiteral("R;0.00;0.00;0.00;0.00;0.00;0.00;0.00;0.00;0.00;0.00;0.00;"));
}

// The writer turns a semicolon into an underscore and a line break, CRLF or LF, into one blank.
// Left as it was, the name "A;B" would push B into the depth field, and the second half of a
// broken text would start a line with an unknown tag, which fails the whole read. The replacement
// is not undone on reading.
TEST(NgiWrite, TextFieldsCannotSplitTheirRecord) {
    TOzDataSet d;
    d.AddOzFace(1, QStringLiteral("A;B"), 0.0);
    d.OzCoalfaces[0].ID.Fan.FanType = QStringLiteral("A;B");
    d.OzCoalfaces[0].Mech.Name = QStringLiteral("две\r\nстроки");
    d.OzConfig.Mine = QStringLiteral("Шахта;1\nучасток");
    QString text;
    WriteNgiText(d, 0, text);
    EXPECT_TRUE(text.contains(QStringLiteral("N;1;A_B;0;")));
    EXPECT_TRUE(text.contains(QStringLiteral(";A_B;")));
    EXPECT_TRUE(text.contains(QStringLiteral("O;;Шахта_1 участок;;")));
    TOzDataSet back;
    ASSERT_TRUE(ReadNgiText(back, text));
    ASSERT_EQ(back.OzCoalfaces.size(), 1u);
    EXPECT_EQ(back.OzCoalfaces[0].ID.Name, QStringLiteral("A_B"));
    EXPECT_EQ(back.OzCoalfaces[0].Mech.Name, QStringLiteral("две строки"));
    EXPECT_EQ(back.OzCoalfaces[0].ID.Depth, 0.0);
}

// Neither a header nor the other lines of a face are required. An R line with one field sets
// ArGas, and the ten results it does not reach stay 0.
TEST(NgiRead, FaceFromNAndR) {
    TOzDataSet d;
    ASSERT_TRUE(ReadNgiText(d, QStringLiteral("N;7;Лава;350;\r\nR;1.5;\r\n")));
    ASSERT_EQ(d.OzCoalfaces.size(), 1u);
    const TOzCoalface& f = d.OzCoalfaces[0];
    EXPECT_EQ(f.ID.Number, 7);
    EXPECT_EQ(f.ID.Name, QStringLiteral("Лава"));
    EXPECT_EQ(f.ID.Depth, 350.0);
    EXPECT_EQ(f.Res.ArGas, 1.5);
    EXPECT_EQ(f.Res.Qoz, 0.0);
    EXPECT_EQ(f.Res.QozMax, 0.0);
    // Fields that the text does not carry keep the defaults of a new face.
    EXPECT_EQ(f.ID.Vconv, 1.1);
    EXPECT_EQ(f.ID.Vptk, 1.1);
}

// The text keeps eleven results: a face read holds those and no others; an
// R line of zeros, or none, is a face saved without results. A face whose
// results are void writes its R line as zeros.
TEST(NgiRead, WhatResultsAFaceReadHolds) {
    // In the first case ArGas is 0.00 but later figures are not: one figure other than 0 is enough
    // for Stored. The last case has no N line, so the R line itself makes the face.
    const struct {
        const char* text;
        TOzResState state;
    } cases[] = {
        {"N;1;A;300;\r\nR;0.00;1666.05;908.97;0;0;0;0;0;0;0;0;\r\n", TOzResState::Stored},
        {"N;1;A;300;\r\nR;0.00;0.00;0.00;0.00;0.00;0.00;0.00;0.00;0.00;0.00;0.00;\r\n",
         TOzResState::None},
        {"N;1;A;300;\r\nT; 2;ПР;\r\n", TOzResState::None},
        {"R;1.5;\r\n", TOzResState::Stored},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        TOzDataSet d;
        ASSERT_TRUE(ReadNgiText(d, QString::fromUtf8(c.text)));
        ASSERT_EQ(d.OzCoalfaces.size(), 1u);
        const TOzRes& r = d.OzCoalfaces[0].Res;
        EXPECT_EQ(r.State, c.state);
        // Ioz is not among the eleven figures of the text, so it stays unknown even in the Stored
        // state, whereas Qoz is known there although the file may give it as 0.
        EXPECT_EQ(OzResultKnown(r, &TOzRes::Qoz), c.state == TOzResState::Stored);
        EXPECT_FALSE(OzResultKnown(r, &TOzRes::Ioz)) << "the text holds no methane";
    }
    TOzDataSet d;
    ASSERT_TRUE(ReadNgiText(d, QStringLiteral("N;1;A;300;\r\nR;0.00;1666.05;908.97;\r\n")));
    // The face had 1666.05 and 908.97 from its R line. Once voided, these figures must not reach
    // the text, where the next read would take them for results.
    OzVoidResults(d.OzCoalfaces[0]);
    QString text;
    WriteNgiText(d, 0, text);
    EXPECT_TRUE(text.endsWith(
        QStringLiteral("R;0.00;0.00;0.00;0.00;0.00;0.00;0.00;0.00;0.00;0.00;0.00;\r\n")));
}

// A T line with no face before it opens one with number 0 and no name. The N line that follows
// does not complete that face but starts the next, so two faces result.
TEST(NgiRead, TBeforeAnyNMakesAFace) {
    TOzDataSet d;
    ASSERT_TRUE(ReadNgiText(d, QStringLiteral("T; 5;ПР;\r\nN;2;Вторая;100;\r\n")));
    ASSERT_EQ(d.OzCoalfaces.size(), 2u);
    EXPECT_EQ(d.OzCoalfaces[0].ID.Number, 0);
    EXPECT_TRUE(d.OzCoalfaces[0].ID.Name.isEmpty());
    EXPECT_EQ(d.OzCoalfaces[0].ID.SeamNo, 5);
    EXPECT_EQ(d.OzCoalfaces[0].ID.Direction, QStringLiteral("ПР"));
    EXPECT_EQ(d.OzCoalfaces[1].ID.Name, QStringLiteral("Вторая"));
}

// Fields that the lines still reach hold the given value: Tpr is field 32 of D and KdegNtls field
// 28 of T, both 1, and Lvp is the first field of I, 5. The fields right behind them, Iob and Kextr
// among them, take the reader's defaults 2.5 and 98.
TEST(NgiRead, DefaultsOfCutLines) {
    // D ends after field 32, T after field 28, I after field 4.
    QString d = QStringLiteral("D; ");
    for (int i = 1; i <= 32; ++i)
        d += QStringLiteral("1;");
    QString t = QStringLiteral("T; ");
    for (int i = 1; i <= 28; ++i)
        t += QStringLiteral("1;");
    const QString text = QStringLiteral("N;1;Л;0;\r\n") + d + QStringLiteral("\r\n") + t +
                         QStringLiteral("\r\nI; 5;5;5;5;\r\n");
    TOzDataSet data;
    ASSERT_TRUE(ReadNgiText(data, text));
    const TOzCoalface& f = data.OzCoalfaces.at(0);
    EXPECT_EQ(f.ID.Tpr, 1.0);
    EXPECT_EQ(f.ID.Iob, 2.5);
    EXPECT_EQ(f.ID.Vdev, 10.0);
    EXPECT_EQ(f.ID.Sdev, 10.0);
    EXPECT_EQ(f.ID.KdegNtls, 1.0);
    EXPECT_EQ(f.ID.Kextr, 98.0);
    EXPECT_EQ(f.ID.Kpu, 0.01);
    EXPECT_EQ(f.ID.Lptk, 100.0);
    EXPECT_EQ(f.ID.Lmlc, 30.0);
    EXPECT_EQ(f.Mech.Shield, QChar(u' '));
    EXPECT_EQ(f.ID.Lvp, 5.0);
    EXPECT_EQ(f.ID.DrainKind, 1);
    EXPECT_EQ(f.ID.MixPlace, 1);
    EXPECT_EQ(f.ID.Lvp0, 100.0);
    EXPECT_EQ(f.ID.Cdren, 0.0); // no default in the text
}

// Comma and point are both accepted whatever separator is set, and blanks are dropped even inside
// a number, so "1 350,5" gives 1350.5. Text that is no number gives 0 and does not fail the read.
TEST(NgiRead, NumberTexts) {
    struct Case {
        const char* field;
        double depth;
    };
    for (const Case& c : {Case{"350,25", 350.25}, Case{"350.25", 350.25}, Case{"1 350,5", 1350.5},
                          Case{" 12 ", 12.0}, Case{"abc", 0.0}, Case{"", 0.0}}) {
        for (QChar sep : {QLatin1Char(','), QLatin1Char('.')}) {
            // Declared inside the loop, so each pass sets its separator and resets it before the
            // next one begins.
            Separator s(sep);
            TOzDataSet d;
            ASSERT_TRUE(ReadNgiText(d, QStringLiteral("N;1;Л;%1;").arg(QString::fromUtf8(c.field))));
            EXPECT_DOUBLE_EQ(d.OzCoalfaces.at(0).ID.Depth, c.depth) << c.field;
        }
    }
    // An integer field that holds no whole number gives 0.
    TOzDataSet d;
    // "2,5" in an integer field is neither rounded nor cut to 2 but gives 0. "2 0" loses its blank
    // and gives 20.
    ASSERT_TRUE(ReadNgiText(d, QStringLiteral("N;2,5;Л;0;\r\nT; 7;;2 0;")));
    EXPECT_EQ(d.OzCoalfaces.at(0).ID.Number, 0);
    EXPECT_EQ(d.OzCoalfaces.at(0).ID.SeamNo, 7);
    EXPECT_EQ(d.OzCoalfaces.at(0).ID.SeriesCount, 20);
}

// Texts are trimmed at both ends and keep the blanks inside. The point in "2.5" stays a point
// although the comma is set, because only number fields are converted.
TEST(NgiRead, TextsKeepBlanksAndPoints) {
    Separator s(QLatin1Char(','));
    TOzDataSet d;
    ASSERT_TRUE(ReadNgiText(d, QStringLiteral("P;  Иванов И.И. ;\r\nN;1; Лава 2.5 ;0;")));
    EXPECT_EQ(d.OzConfig.ChiefEngineer, QStringLiteral("Иванов И.И."));
    EXPECT_EQ(d.OzCoalfaces.at(0).ID.Name, QStringLiteral("Лава 2.5"));
}

// A text cut to its width where a blank falls at the cut is read as the next
// read of the saved file will read it: write, read and write give the same
// text.
TEST(NgiRead, TextsCutAtABlankReadBackTheSame) {
    // 31 letters, a blank and a tail: cut to 32 characters, the text ends in the blank. Trimming
    // before the cut alone would keep that blank in the record, the next read would drop it, and
    // the two written texts would differ. The 19 and 63 letters below do the same for widths of 20
    // and 64.
    const QString name = QString(31, QChar(u'Л')) + QStringLiteral(" хвост");
    const QString person = QString(19, QChar(u'И')) + QStringLiteral(" И.И.");
    const QString mine = QString(63, QChar(u'Ш')) + QStringLiteral(" 2 ");
    TOzDataSet d;
    ASSERT_TRUE(ReadNgiText(d, QStringLiteral("O;;%1;;\r\nP;%2;\r\nN;1;%3;0;\r\n")
                                   .arg(mine, person, name)));
    EXPECT_EQ(d.OzCoalfaces.at(0).ID.Name, QString(31, QChar(u'Л')));
    EXPECT_EQ(d.OzConfig.ChiefEngineer, QString(19, QChar(u'И')));
    QString once, twice;
    WriteNgiText(d, 0, once);
    TOzDataSet back;
    ASSERT_TRUE(ReadNgiText(back, once));
    WriteNgiText(back, 0, twice);
    EXPECT_EQ(twice, once);
}

// Seams beyond the 64th are dropped without failing the read, and the G and R lines behind them
// still reach the same face. Plast[63] is the 64th seam; it holds number 64 and Hi 64, so the
// first lines are kept and not the last.
TEST(NgiRead, SeventySeamLinesKeepSixtyFour) {
    QString text = QStringLiteral("N;1;Л;0;\r\n");
    for (int i = 1; i <= 70; ++i)
        text += QStringLiteral("S;%1;п%1;%1.00;\r\n").arg(i);
    text += QStringLiteral("G; 2,5;\r\nR;9;\r\n");
    TOzDataSet d;
    ASSERT_TRUE(ReadNgiText(d, text));
    const TOzCoalface& f = d.OzCoalfaces.at(0);
    EXPECT_EQ(f.Suite.Count, 64);
    EXPECT_EQ(f.Suite.Plast[63].ID.Number, 64);
    EXPECT_EQ(f.Suite.Plast[63].ID.Hi, 64.0);
    EXPECT_EQ(f.ID.SeamThickness, 2.5);
    EXPECT_EQ(f.Res.ArGas, 9.0);
}

// The analog's main intake and its freshening stream are fields 11 and 12.
TEST(NgiRead, AnalogIntakesAreTwoFields) {
    TOzDataSet d;
    // Eight zeros fill the fields 3 to 10, so 1, 2 and 3 fall into fields 11, 12 and 13. A reader
    // that took the two intakes for one field would give AnalogQoutSection 2 instead of 3.
    ASSERT_TRUE(ReadNgiText(d, QStringLiteral("A; Ан;01.01.20;0;0;0;0;0;0;0;0;1;2;3;")));
    EXPECT_EQ(d.OzCoalfaces.at(0).AnalogQinFace, 1.0);
    EXPECT_EQ(d.OzCoalfaces.at(0).AnalogQinFresh, 2.0);
    EXPECT_EQ(d.OzCoalfaces.at(0).AnalogQoutSection, 3.0);
    EXPECT_EQ(d.OzCoalfaces.at(0).AnalogDate, QStringLiteral("01.01.20"));
}

TEST(NgiRead, ConversionsOfCodes) {
    TOzDataSet d;
    // Codes wider than a byte keep their lowest one: 261 - 256 gives Basin 5 and 258 - 256 gives
    // ShearerScheme 2. Codes outside their list fall back instead of failing the read: 7 gives
    // Method 0, 9 gives System 0, and 6 in field 12 of the G line gives RoofRocks 1.
    ASSERT_TRUE(ReadNgiText(
        d, QStringLiteral("P; ;;;;261;0;0;1;Ф;1;1;7;2;\r\n"
                          "T; 0;;0;3;М;Ц;в;п;;0;0;0;9;6;258;0;0;0;0;0;0;0;0;3;3;\r\n"
                          "G; 0;0;0;0;0;0;0;0;0;0;0;6;\r\n")));
    EXPECT_EQ(d.OzConfig.Basin, 5); // the integer's lowest byte
    EXPECT_EQ(d.OzConfig.Units, 1);
    EXPECT_EQ(d.OzConfig.UnitDivisor, 1);
    EXPECT_EQ(d.OzConfig.GasBasis, 1);
    EXPECT_EQ(d.OzConfig.Method, 0); // 7 is no method
    EXPECT_EQ(d.OzConfig.LoadLimitMode, 2);
    const TOzCoalface& f = d.OzCoalfaces.at(0);
    EXPECT_EQ(f.SchemeCode[0], QChar(2));
    EXPECT_EQ(f.SchemeCode[1], QChar(u'М'));
    EXPECT_EQ(f.SchemeCode[2], QChar(2));
    EXPECT_EQ(f.SchemeCode[5], QChar(3));
    EXPECT_EQ(f.ID.System, 0);
    EXPECT_EQ(f.ID.Winning, 5);
    EXPECT_EQ(f.ID.ShearerScheme, 2);
    EXPECT_EQ(f.ID.RoofControl, 3);
    EXPECT_EQ(f.ID.RoofRocks, 1);
}

// CRLF must count as one line end. Taken as two, it would leave an empty line between the records,
// and an empty line within the text fails the read. The end behind the last record must not count
// as a further empty line either.
TEST(NgiRead, LineEndsCrLfLfAndCr) {
    for (const QString& eol : {QStringLiteral("\r\n"), QStringLiteral("\n"), QStringLiteral("\r")}) {
        TOzDataSet d;
        ASSERT_TRUE(ReadNgiText(d, QStringLiteral("N;1;А;1;") + eol + QStringLiteral("N;2;Б;2;") +
                                       eol + QStringLiteral("R;3;") + eol));
        ASSERT_EQ(d.OzCoalfaces.size(), 2u);
        EXPECT_EQ(d.OzCoalfaces[1].ID.Name, QStringLiteral("Б"));
        EXPECT_EQ(d.OzCoalfaces[1].Res.ArGas, 3.0);
    }
}

// With 1 as second argument the writer puts a V before the N record of a face, "V;N;10;" for the
// face numbered 10. The reader takes such a line as the N record itself. If it skipped it like
// other V lines, the T line behind it would land in the wrong face.
TEST(NgiRead, MarkedFacesKeepTheirNRecord) {
    TOzDataSet d;
    fillDataSet(d);
    QString marked;
    WriteNgiText(d, 1, marked);
    EXPECT_TRUE(marked.contains(QStringLiteral("\r\nV;N;10;")));
    TOzDataSet back;
    ASSERT_TRUE(ReadNgiText(back, marked));
    QString plain, again;
    WriteNgiText(d, 0, plain);
    // The marks live in the text alone: written with 0, the set read from the marked text gives
    // the same text as the set that was never marked.
    WriteNgiText(back, 0, again);
    EXPECT_EQ(again, plain);
    // Any other V line is skipped.
    TOzDataSet v;
    ASSERT_TRUE(ReadNgiText(v, QStringLiteral("V;что-то;\r\nV;\r\nN;1;Л;0;")));
    EXPECT_EQ(v.OzCoalfaces.size(), 1u);
}

// The grid widens to the longest line, here 25 columns. The blank second M line still makes a row
// when read, so rows are left out by the writer and not by the reader.
TEST(NgiRead, OrderGridGrowsForLongLines) {
    QString m = QStringLiteral("M;");
    for (int c = 1; c <= 25; ++c)
        m += QStringLiteral("%1; ").arg(c);
    TOzDataSet d;
    ASSERT_TRUE(ReadNgiText(d, QStringLiteral("M;1; 2; \r\nM;; \r\n") + m));
    const TAStringGrid& g = d.OrderGrid();
    EXPECT_EQ(g.RowCount(), 3);
    EXPECT_EQ(g.ColCount(), 25);
    EXPECT_EQ(g.Cells(1, 0), QStringLiteral("2"));
    EXPECT_EQ(g.Cells(2, 0), QString());
    EXPECT_EQ(g.Cells(24, 2), QStringLiteral("25"));
}

// The N line before the bad one is valid, so records must be gathered apart and taken over once
// the last line has been read. Storing them line by line would leave the new face in the open set.
TEST(NgiRead, UnknownTagInTextLeavesDataSet) {
    Messages m;
    TOzDataSet d;
    fillDataSet(d);
    QString before;
    WriteNgiText(d, 0, before);
    EXPECT_FALSE(ReadNgiText(d, QStringLiteral("N;1;Новая;0;\r\nZ;abc\r\nN;2;x;0;")));
    ASSERT_EQ(m.texts.size(), 1);
    EXPECT_EQ(m.texts[0], QStringLiteral("Не верный формат данных. Тип=\"Z\"; Данные=\"abc\""));
    QString after;
    WriteNgiText(d, 0, after);
    EXPECT_EQ(after, before);
    // Checked on its own because the texts cannot show it: the writer leaves the empty middle row
    // out, so a grid cut to two rows would still give the same text.
    EXPECT_EQ(d.OrderGrid().RowCount(), 3);
}

// A blank line between two records and a line that starts with a semicolon both have an empty tag.
// The read fails as for an unknown tag, but without a message, so the false result is the sole
// sign of it.
TEST(NgiRead, EmptyTagFails) {
    Messages m;
    for (const QString& text : {QStringLiteral("N;1;А;0;\r\n\r\nR;1;"), QStringLiteral(";x;")}) {
        TOzDataSet d;
        d.AddOzFace(5, QStringLiteral("Было"), 0.0);
        EXPECT_FALSE(ReadNgiText(d, text));
        ASSERT_EQ(d.OzCoalfaces.size(), 1u);
        EXPECT_EQ(d.OzCoalfaces[0].ID.Name, QStringLiteral("Было"));
    }
    EXPECT_TRUE(m.texts.isEmpty());
}

TEST(NgiRoundTrip, TextAndFileUnderBothSeparators) {
    QTemporaryDir dir;
    for (QChar sep : {QLatin1Char(','), QLatin1Char('.')}) {
        Separator s(sep);
        TOzDataSet d;
        fillDataSet(d);
        QString text;
        WriteNgiText(d, 0, text);

        TOzDataSet fromText;
        ASSERT_TRUE(ReadNgiText(fromText, text));
        QString again;
        WriteNgiText(fromText, 0, again);
        // A field that is written but not read would hold its default in fromText and come out
        // with another value here.
        EXPECT_EQ(again, text);

        const QString file = dir.filePath(QStringLiteral("d.ngi"));
        // Both passes use the same name, so the second write also has to replace the file of the
        // first.
        ASSERT_TRUE(WriteNgiFile(d, file));
        TOzDataSet fromFile;
        ASSERT_TRUE(ReadNgiFile(fromFile, file));
        WriteNgiText(fromFile, 0, again);
        EXPECT_EQ(again, text);

        // A few fields spelled out, so that a field the writer forgot shows.
        ASSERT_EQ(fromFile.OzCoalfaces.size(), 2u);
        // The second face, filled with seed 1; the name "Лава 1-Б.2" shows that the faces kept
        // their order. The numbers are compared exactly, not within a tolerance.
        const TOzCoalface& f = fromFile.OzCoalfaces[1];
        EXPECT_EQ(f.ID.Name, QStringLiteral("Лава 1-Б.2"));
        EXPECT_EQ(f.ID.QvuDop, 12.34567);
        EXPECT_EQ(f.ID.Rogp, 0.001234);
        EXPECT_EQ(f.ID.Kstpr, 0.0012);
        EXPECT_EQ(f.ID.Vdev, 12.125);
        EXPECT_EQ(f.ID.Fan.FanType, QStringLiteral("ВЦГ 7 пример"));
        EXPECT_EQ(f.ID.Fan.H3, 220.75);
        EXPECT_EQ(f.AnalogName, QStringLiteral("Аналог 7, ю.крыло"));
        EXPECT_EQ(f.SchemeCode[3], QChar(u'н'));
        EXPECT_EQ(f.Suite.Plast[1].ID.Name, QStringLiteral("k4 верхний"));
        EXPECT_EQ(f.Res.QozMax, 1920.5);
        EXPECT_EQ(fromFile.OzConfig.Association, QStringLiteral("Объединение «Пример», отд. 2"));
        EXPECT_EQ(fromFile.OzConfig.FormulaX, QStringLiteral("28-5678/(H-228.5)"));
        EXPECT_EQ(fromFile.OzConfig.UnitDivisor, 1);
        EXPECT_EQ(fromFile.OrderGrid().Cells(19, 0), QStringLiteral("9"));
        EXPECT_EQ(fromFile.OrderGrid().RowCount(), 2); // the empty middle row is not written
    }
}

TEST(NgiFile, WrittenInWindows1251WithCrLf) {
    QTemporaryDir dir;
    TOzDataSet d;
    d.AddOzFace(1, QStringLiteral("Лава"), 0.0);
    const QString file = dir.filePath(QStringLiteral("a.ngi"));
    ASSERT_TRUE(WriteNgiFile(d, file));
    QFile f(file);
    // Opened without QIODevice::Text, which on Windows would turn CRLF into LF and hide which line
    // end was written.
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // In Windows-1251 the name takes one byte a letter: CB E0 E2 E0. UTF-8 would take two for
    // each. The semicolon also ends the last hex escape, which would otherwise go on over any hex
    // digits behind it.
    EXPECT_TRUE(bytes.contains(QByteArray("N;1;\xCB\xE0\xE2\xE0;0;\r\nT; ")));
    // The folder does not exist and is not created: the write reports false.
    EXPECT_FALSE(WriteNgiFile(d, dir.filePath(QStringLiteral("нет/a.ngi"))));
}

TEST(NgiFile, FixturesWithCommaAndPointReadAlike) {
    TOzDataSet comma, point;
    ASSERT_TRUE(ReadNgiFile(comma, kFixtures + QStringLiteral("two_faces_comma.ngi")));
    ASSERT_TRUE(ReadNgiFile(point, kFixtures + QStringLiteral("two_faces_point.ngi")));
    QString a, b;
    WriteNgiText(comma, 0, a);
    WriteNgiText(point, 0, b);
    // The two files differ in their decimal separator and must give the same text. That is why the
    // values below are checked on one of the two sets only.
    EXPECT_EQ(a, b);

    const TOzConfig& c = comma.OzConfig;
    EXPECT_EQ(c.Mine, QStringLiteral("Шахта «Пример-1»"));
    EXPECT_EQ(c.ChiefEngineer, QStringLiteral("Иванов И.И."));
    EXPECT_EQ(c.Basin, 5);
    EXPECT_EQ(c.Units, 1);
    EXPECT_EQ(c.UnitDivisor, 1);
    EXPECT_EQ(c.GasBasis, 0);
    EXPECT_EQ(c.Method, 5);
    EXPECT_EQ(c.LoadLimitMode, 2);
    EXPECT_EQ(c.H0, 228.0);
    EXPECT_EQ(c.FormulaX, QStringLiteral("28-5678/(H-228)"));

    ASSERT_EQ(comma.OzCoalfaces.size(), 2u);
    const TOzCoalface& f = comma.OzCoalfaces[0];
    EXPECT_EQ(f.ID.Name, QStringLiteral("Лава 24-15"));
    EXPECT_EQ(f.ID.Depth, 420.5);
    EXPECT_EQ(f.ID.Direction, QStringLiteral("ПР"));
    EXPECT_EQ(f.SchemeCode[0], QChar(1));
    EXPECT_EQ(f.SchemeCode[1], QChar(u'В'));
    EXPECT_EQ(f.SchemeCode[2], QChar(1));
    EXPECT_EQ(f.SchemeCode[5], QChar(2));
    EXPECT_EQ(f.Mech.Name, QStringLiteral("ПримерКМ-1"));
    EXPECT_EQ(f.Mech.Shield, QChar(u'1'));
    EXPECT_EQ(f.ID.ArTech, 1200.0);
    EXPECT_EQ(f.ID.Winning, 0);
    EXPECT_EQ(f.ID.Kextr, 97.0);
    EXPECT_EQ(f.ID.Lmlc, 35.0);
    EXPECT_EQ(f.ID.Vdaf, 28.5);
    EXPECT_EQ(f.ID.RoofRocks, 2);
    EXPECT_EQ(f.ID.Sdev, 12.5);
    EXPECT_EQ(f.ID.DustFlag, QStringLiteral("1"));
    EXPECT_EQ(f.ID.DrainKind, 2);
    EXPECT_EQ(f.ID.MixPlace, 0);
    EXPECT_EQ(f.ID.LeakPlace, 1);
    EXPECT_EQ(f.ID.Lvp0, 80.0);
    EXPECT_EQ(f.ID.Fan.FanType, QStringLiteral("ВЦГ-7М пример"));
    EXPECT_EQ(f.ID.Fan.A, -0.1);
    EXPECT_EQ(f.AnalogName, QStringLiteral("Лава-аналог 23-15"));
    EXPECT_EQ(f.AnalogQinFace, 0.4);
    EXPECT_EQ(f.AnalogIpipe, 0.5);
    ASSERT_EQ(f.Suite.Count, 2);
    EXPECT_EQ(f.Suite.Plast[0].ID.Name, QStringLiteral("k3 пример"));
    EXPECT_EQ(f.Suite.Plast[0].ID.Tob, 200.0);
    EXPECT_EQ(f.Suite.Plast[1].ID.Hi, 25.0);
    EXPECT_EQ(f.Res.Quch, 1310.25);
    EXPECT_EQ(f.Res.QozMax, 1920.0);

    const TOzCoalface& g = comma.OzCoalfaces[1];
    EXPECT_EQ(g.ID.Direction, QStringLiteral("ПД"));
    EXPECT_EQ(g.SchemeCode[2], QChar(0));
    EXPECT_EQ(g.ID.System, 3);
    EXPECT_EQ(g.ID.Kextr, 98.0); // the T line ends after field 28
    EXPECT_EQ(g.ID.Lptk, 100.0);
    EXPECT_EQ(g.ID.RoofRocks, 1); // code 9 is none
    EXPECT_EQ(g.Res.Qoz, 700.0);
    EXPECT_EQ(g.Res.Qdop, 0.0);

    const TAStringGrid& grid = comma.OrderGrid();
    EXPECT_EQ(grid.RowCount(), 2);
    EXPECT_EQ(grid.Cells(0, 0), QStringLiteral("3"));
    EXPECT_EQ(grid.Cells(1, 0), QStringLiteral("4"));
    EXPECT_EQ(grid.Cells(0, 1), QStringLiteral("4"));
}

// The file reader reports a bad format with one general message, without the tag and data that the
// text reader names. The data set and its grid, with the empty middle row and the far column, must
// stay as they were.
TEST(NgiFile, UnknownTagLeavesDataSetAndGrid) {
    Messages m;
    TOzDataSet d;
    fillDataSet(d);
    QString before;
    WriteNgiText(d, 0, before);
    EXPECT_FALSE(ReadNgiFile(d, kFixtures + QStringLiteral("unknown_tag.ngi")));
    EXPECT_EQ(m.texts, QStringList{QStringLiteral("Неверный формат файла")});
    QString after;
    WriteNgiText(d, 0, after);
    EXPECT_EQ(after, before);
    EXPECT_EQ(d.OrderGrid().RowCount(), 3);
    EXPECT_EQ(d.OrderGrid().Cells(19, 0), QStringLiteral("9"));
}

// The file reader takes the tag as it stands, so " N" is unknown to it and gives a message,
// whereas the text reader trims it first. Using one tag check for both would change which files
// are accepted.
TEST(NgiFile, BlankBeforeTagIsUnknownInAFile) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("b.ngi"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(CodePage1251::encode(QStringLiteral(" N;1;Л;0;\r\n")));
    // Closing writes out what QFile still buffers; before that ReadNgiFile could find the file
    // empty or cut.
    f.close();
    Messages m;
    TOzDataSet d;
    EXPECT_FALSE(ReadNgiFile(d, file));
    EXPECT_EQ(m.texts.size(), 1);
    // The same line in a text: blanks around the tag are ignored.
    EXPECT_TRUE(ReadNgiText(d, QStringLiteral(" N ;1;Л;0;")));
    EXPECT_EQ(d.OzCoalfaces.size(), 1u);
}

// A file that cannot be opened gives false and no message, unlike one with a bad format, so a
// caller has to tell the user itself.
TEST(NgiFile, MissingFileGivesFalseWithoutMessage) {
    Messages m;
    TOzDataSet d;
    d.AddOzFace(3, QStringLiteral("Была"), 0.0);
    EXPECT_FALSE(ReadNgiFile(d, kFixtures + QStringLiteral("нет такого.ngi")));
    EXPECT_TRUE(m.texts.isEmpty());
    EXPECT_EQ(d.OzCoalfaces.size(), 1u);
}

} // namespace

namespace {

// Every number field the face's lines carry, by the record's name.
struct TNumberOfFace {
    // Shown when a comparison fails, since a loop over accessors would otherwise not say which
    // field it was.
    const char* name;
    // Returns a reference, so the same entry sets the field in one face and reads it from another.
    // The lambdas that fill it need their "-> double&": without it they would return a copy, which
    // cannot bind to the reference.
    std::function<double&(TOzCoalface&)> at;
};

// The four lambdas add an entry each for a record that holds numbers: the face's ID, the face
// itself, its Mech and its Fan. They capture the member pointer by value because the parameter is
// gone when the accessor is called. The list is kept by hand: a number newly added to the lines is
// not tested until it stands here.
std::vector<TNumberOfFace> numbersOfFace() {
    std::vector<TNumberOfFace> out;
    auto id = [&](const char* n, double TIDz::*f) {
        out.push_back({n, [f](TOzCoalface& c) -> double& { return c.ID.*f; }});
    };
    auto face = [&](const char* n, double TOzCoalface::*f) {
        out.push_back({n, [f](TOzCoalface& c) -> double& { return c.*f; }});
    };
    auto mech = [&](const char* n, double TOzSrMex::*f) {
        out.push_back({n, [f](TOzCoalface& c) -> double& { return c.Mech.*f; }});
    };
    auto fan = [&](const char* n, double TVentilator::*f) {
        out.push_back({n, [f](TOzCoalface& c) -> double& { return c.ID.Fan.*f; }});
    };
    // Depth is carried by the N line; the groups below follow the other lines of the face.
    id("Depth", &TIDz::Depth);
    // T line.
    id("ArTech", &TIDz::ArTech), id("Kdpl", &TIDz::Kdpl), id("Kdvp", &TIDz::Kdvp);
    id("ShearerHours", &TIDz::ShearerHours), id("People", &TIDz::People);
    id("Explosive", &TIDz::Explosive), id("CoalLoss", &TIDz::CoalLoss), id("Loz", &TIDz::Loz);
    id("Lst", &TIDz::Lst), id("QmaxGiven", &TIDz::QmaxGiven), id("KdegSn", &TIDz::KdegSn);
    id("KdegSp", &TIDz::KdegSp), id("KdegNtls", &TIDz::KdegNtls), id("Kextr", &TIDz::Kextr);
    id("Kpu", &TIDz::Kpu);
    mech("Mech.Mmin", &TOzSrMex::Mmin), mech("Mech.Mmax", &TOzSrMex::Mmax);
    mech("Mech.Smin", &TOzSrMex::Smin), mech("Mech.Smax", &TOzSrMex::Smax);
    id("Lptk", &TIDz::Lptk), id("Lmlc", &TIDz::Lmlc);
    // G line.
    id("SeamThickness", &TIDz::SeamThickness), id("Dip", &TIDz::Dip), id("Gama", &TIDz::Gama);
    id("Vdaf", &TIDz::Vdaf), id("Moisture", &TIDz::Moisture), id("Ash", &TIDz::Ash);
    id("RockHardness", &TIDz::RockHardness);
    // D line.
    id("Sfresh", &TIDz::Sfresh), id("Vmin", &TIDz::Vmin), id("C", &TIDz::C), id("Co", &TIDz::Co);
    id("C2", &TIDz::C2), id("ChuteSpacing", &TIDz::ChuteSpacing);
    id("ChuteSpeed", &TIDz::ChuteSpeed), id("Cycles", &TIDz::Cycles), id("Qleak", &TIDz::Qleak);
    id("Qdev", &TIDz::Qdev), id("QleakSection", &TIDz::QleakSection), id("Sobn", &TIDz::Sobn);
    id("tVent", &TIDz::tVent), id("Tn", &TIDz::Tn), id("Tost", &TIDz::Tost);
    id("A2Given", &TIDz::A2Given), id("Kpsh", &TIDz::Kpsh), id("Kuv", &TIDz::Kuv);
    id("Rweb", &TIDz::Rweb), id("Bkam", &TIDz::Bkam), id("Nchutes", &TIDz::Nchutes);
    id("Dcykl", &TIDz::Dcykl), id("Jpogr", &TIDz::Jpogr), id("Tpogr", &TIDz::Tpogr);
    id("Qvmp", &TIDz::Qvmp), id("VconvGate", &TIDz::VconvGate), id("Vmax", &TIDz::Vmax);
    id("Tpr", &TIDz::Tpr), id("Iob", &TIDz::Iob), id("Vdev", &TIDz::Vdev), id("Sdev", &TIDz::Sdev);
    id("Vconv", &TIDz::Vconv), id("Vptk", &TIDz::Vptk);
    // I line.
    id("Lvp", &TIDz::Lvp), id("Hjunction", &TIDz::Hjunction), id("Ldren", &TIDz::Ldren);
    id("Sdren", &TIDz::Sdren), id("Cdren", &TIDz::Cdren), id("Ltr", &TIDz::Ltr);
    id("Dtr", &TIDz::Dtr), id("Lzv", &TIDz::Lzv), id("QvuDop", &TIDz::QvuDop);
    id("Ctr", &TIDz::Ctr), id("Lskv", &TIDz::Lskv), id("Dskv", &TIDz::Dskv);
    id("Nskv", &TIDz::Nskv), id("Csmk", &TIDz::Csmk), id("Kstpr", &TIDz::Kstpr);
    id("Rogp", &TIDz::Rogp), id("Lvp0", &TIDz::Lvp0);
    fan("Fan.Qmin", &TVentilator::Qmin), fan("Fan.Qmax", &TVentilator::Qmax);
    fan("Fan.A", &TVentilator::A), fan("Fan.B", &TVentilator::B), fan("Fan.C", &TVentilator::C);
    fan("Fan.Q1", &TVentilator::Q1), fan("Fan.H1", &TVentilator::H1);
    fan("Fan.Q2", &TVentilator::Q2), fan("Fan.H2", &TVentilator::H2);
    fan("Fan.Q3", &TVentilator::Q3), fan("Fan.H3", &TVentilator::H3);
    // A line.
    face("AnalogAr", &TOzCoalface::AnalogAr), face("AnalogM", &TOzCoalface::AnalogM);
    face("AnalogLoz", &TOzCoalface::AnalogLoz), face("AnalogX", &TOzCoalface::AnalogX);
    face("AnalogSobn", &TOzCoalface::AnalogSobn), face("AnalogTpr", &TOzCoalface::AnalogTpr);
    face("AnalogDepth", &TOzCoalface::AnalogDepth);
    face("AnalogQoutFace", &TOzCoalface::AnalogQoutFace);
    face("AnalogQinFace", &TOzCoalface::AnalogQinFace);
    face("AnalogQinFresh", &TOzCoalface::AnalogQinFresh);
    face("AnalogQoutSection", &TOzCoalface::AnalogQoutSection);
    face("AnalogQinSection", &TOzCoalface::AnalogQinSection);
    face("AnalogIvp", &TOzCoalface::AnalogIvp), face("AnalogIpipe", &TOzCoalface::AnalogIpipe);
    return out;
}

// The twelve decimal figures of a seam's line. The seam's number is not among them and has tests
// of its own.
const std::pair<const char*, double TOzPlastID::*> kSeamNumbersOfFile[] = {
    {"Hi", &TOzPlastID::Hi}, {"Mp", &TOzPlastID::Mp},   {"Mb1", &TOzPlastID::Mb1},
    {"Mb2", &TOzPlastID::Mb2}, {"Xg", &TOzPlastID::Xg}, {"Vg", &TOzPlastID::Vg},
    {"W", &TOzPlastID::W},     {"Az", &TOzPlastID::Az}, {"Dip", &TOzPlastID::Dip},
    {"Gama", &TOzPlastID::Gama}, {"Pu", &TOzPlastID::Pu}, {"Tob", &TOzPlastID::Tob}};

// Uses EXPECT_TRUE because ASSERT_TRUE returns without a value and does not compile in a function
// that returns one. After a failed read the test therefore goes on, and callers that index into
// the faces should check their count first.
TOzDataSet& readBack(const TOzDataSet& d, TOzDataSet& back) {
    QString text;
    WriteNgiText(d, 0, text);
    EXPECT_TRUE(ReadNgiText(back, text));
    return back;
}

} // namespace

// Every number of the face's lines, of its seams and of the settings keeps
// the digits it was given, under either separator: 0,325 reads back 0,325,
// not 0,33.
TEST(NgiRoundTrip, EveryNumberKeepsItsDigits) {
    for (QChar sep : {QLatin1Char(','), QLatin1Char('.')}) {
        Separator s(sep);
        TOzDataSet d;
        fillDataSet(d);
        TOzCoalface& f = d.OzCoalfaces[0];
        const auto numbers = numbersOfFace();
        // Each field gets a value of its own with more than two decimals: 0.325, then 1.3263, then
        // 2.3276. Rounding shows, and so do two fields that changed places. The sums need not be
        // short decimals in binary, yet they are compared exactly, so the writer has to give
        // enough digits to restore the same double.
        double v = 0.325;
        for (const TNumberOfFace& n : numbers) {
            n.at(f) = v;
            v += 1.0013;
        }
        TOzPlastID& seam = f.Suite.Plast[0].ID;
        for (const auto& [name, field] : kSeamNumbersOfFile) {
            // Continues from the last face value with a smaller step, so the seam's figures also
            // differ from one another and from the face's.
            seam.*field = v;
            v += 0.1237;
        }
        d.OzConfig.H0 = 228.125;
        TOzDataSet back;
        readBack(d, back);
        ASSERT_EQ(back.OzCoalfaces.size(), 2u);
        TOzCoalface& b = back.OzCoalfaces[0];
        for (const TNumberOfFace& n : numbers)
            EXPECT_EQ(n.at(b), n.at(f)) << n.name << " " << sep.toLatin1();
        for (const auto& [name, field] : kSeamNumbersOfFile)
            EXPECT_EQ(b.Suite.Plast[0].ID.*field, seam.*field) << "seam " << name;
        EXPECT_EQ(back.OzConfig.H0, 228.125);
    }
}

// The coal's speeds on the face conveyor and the stage loader are written
// and read back; a file written before they were kept gives a new face's.
TEST(NgiRoundTrip, ConveyorSpeedsAreKept) {
    TOzDataSet d;
    d.AddOzFace(1, QStringLiteral("Лава"), 300.0);
    d.OzCoalfaces[0].ID.Vconv = 2.0;
    d.OzCoalfaces[0].ID.Vptk = 1.75;
    TOzDataSet back;
    readBack(d, back);
    EXPECT_EQ(back.OzCoalfaces[0].ID.Vconv, 2.0);
    EXPECT_EQ(back.OzCoalfaces[0].ID.Vptk, 1.75);

    TOzDataSet old;
    // This D line ends with field 35, Sdev. The two speeds are fields 36 and 37, so they take 1.1.
    // VconvGate is field 30, inside the line, and keeps its 2.
    ASSERT_TRUE(ReadNgiText(old, QStringLiteral("N;1;Лава;300;\r\nD; 1;10;0,25;1;0,05;0;0;0;0;0;0;"
                                                "0;0;0;30;0;60;0;0,17;1;0,63;;0;0;0;0;0;0;0;2;4;0;"
                                                "2,5;10;10;\r\n")));
    EXPECT_EQ(old.OzCoalfaces[0].ID.Vconv, 1.1);
    EXPECT_EQ(old.OzCoalfaces[0].ID.Vptk, 1.1);
    EXPECT_EQ(old.OzCoalfaces[0].ID.VconvGate, 2.0);
}

// A field left empty is written empty and read back empty, still holding 0;
// a field given a value since it was emptied writes its value.
TEST(NgiRoundTrip, EmptyFieldsStayEmpty) {
    Separator sep(QLatin1Char(','));
    TOzDataSet d;
    d.AddOzFace(1, QStringLiteral("Лава"), 300.0);
    TOzCoalface& f = d.OzCoalfaces[0];
    f.ID.Kdpl = 0.0;
    // The mark is set through the address of the field, so the pointer has to come from the same
    // face that is passed beside it.
    OzSetNumberEmpty(f, &f.ID.Kdpl, true);
    OzSetNumberEmpty(f, &f.ID.Sfresh, true);
    // The mark is still set when the value arrives. The value wins: 11.5 is written, and the field
    // read back does not count as empty.
    f.ID.Sfresh = 11.5; // typed since
    OzSetNumberEmpty(f, &f.AnalogAr, true);
    const int k = AddOzPlast(f.Suite);
    TOzPlastID& seam = f.Suite.Plast[size_t(k)].ID;
    seam.Number = 5;
    seam.Vg = 30;
    OzSetSeamNumberEmpty(seam, &seam.Xg, true);
    OzSetSeamNumberEmpty(seam, &seam.Az, true);
    QString text;
    WriteNgiText(d, 0, text);
    // Field 11, Kdpl, has nothing between its semicolons, while field 12, Kdvp, is written 0,00.
    // That difference is how the text tells an empty field from a true zero.
    EXPECT_TRUE(text.contains(QStringLiteral("\r\nT; 0;;0;1; ;Н; ; ;;0,0;;0,00;")))
        << text.toStdString();
    // Xg is field 7 and Az field 10 of the seam's line; both are empty, with Vg 30.00 and W 0.00
    // between them. The seam's figures have a point even though the comma is set.
    EXPECT_TRUE(text.contains(QStringLiteral("\r\nS;5;;0.00;0.00;0.00;0.00;;30.00;0.00;;0.0;")))
        << text.toStdString();

    TOzDataSet back;
    ASSERT_TRUE(ReadNgiText(back, text));
    const TOzCoalface& b = back.OzCoalfaces[0];
    EXPECT_TRUE(OzNumberEmpty(b, &b.ID.Kdpl));
    EXPECT_TRUE(OzNumberEmpty(b, &b.AnalogAr));
    EXPECT_FALSE(OzNumberEmpty(b, &b.ID.Sfresh));
    EXPECT_EQ(b.ID.Sfresh, 11.5);
    EXPECT_FALSE(OzNumberEmpty(b, &b.ID.Kdvp)) << "0 written as 0 is a value";
    const TOzPlastID& s = b.Suite.Plast[0].ID;
    EXPECT_TRUE(OzSeamNumberEmpty(s, &s.Xg));
    EXPECT_TRUE(OzSeamNumberEmpty(s, &s.Az));
    EXPECT_FALSE(OzSeamNumberEmpty(s, &s.W));
    EXPECT_EQ(s.Vg, 30.0);
    QString again;
    WriteNgiText(back, 0, again);
    EXPECT_EQ(again, text);
    // A field a line does not reach is no empty field: it takes its default.
    TOzDataSet cut;
    // The line ends after Hi, so Xg is absent rather than empty. Marking it empty would turn each
    // short line into fields that someone had cleared.
    ASSERT_TRUE(ReadNgiText(cut, QStringLiteral("N;1;Лава;300;\r\nS;5;k5;1.5;\r\n")));
    const TOzPlastID& c = cut.OzCoalfaces[0].Suite.Plast[0].ID;
    EXPECT_FALSE(OzSeamNumberEmpty(c, &c.Xg));
    EXPECT_EQ(c.Hi, 1.5);
}

// The header's codes and H0, and a seam's number, left empty are written
// empty and read back empty (0, marked), never as the value they had; a
// header of an older writer, which always wrote them, reads as before.
TEST(NgiRoundTrip, HeaderCodesAndSeamNumberLeftEmptyStayEmpty) {
    Separator sep(QLatin1Char(','));
    const char* const header[] = {"Units", "GasBasis", "SuiteFlag", "LoadLimitMode", "H0"};
    TOzDataSet d;
    TOzConfig& c = d.OzConfig;
    SetOzUnits(c, 1);
    c.GasBasis = 1;
    c.SuiteFlag = 1;
    c.LoadLimitMode = 2;
    c.H0 = 25;
    // Marking a field also clears its value: Units goes from 1 to 0, and UnitDivisor follows from
    // 1 to 60. A stale divisor would otherwise stay behind in the set.
    for (const char* name : header)
        OzSetConfigNumberEmpty(c, QLatin1String(name), true);
    EXPECT_EQ(c.Units, 0);
    EXPECT_EQ(c.UnitDivisor, 60);
    d.AddOzFace(1, QStringLiteral("Лава"), 300.0);
    TOzCoalface& f = d.OzCoalfaces[0];
    const int k = AddOzPlast(f.Suite);
    TOzPlastID& seam = f.Suite.Plast[size_t(k)].ID;
    seam.Number = 0;
    OzSetSeamNumberEmpty(seam, &seam.Number, true);
    QString text;
    WriteNgiText(d, 0, text);
    // The three empty fields behind "0;0" are Units, GasBasis and SuiteFlag, and the two behind
    // "1;0" are LoadLimitMode and H0. Method, the 0 between them, was not cleared and is written
    // as a number.
    EXPECT_TRUE(text.contains(QStringLiteral(";0;0;;;;1;0;;;"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\r\nS;;;"))) << text.toStdString();

    TOzDataSet back;
    ASSERT_TRUE(ReadNgiText(back, text));
    for (const char* name : header)
        EXPECT_TRUE(OzConfigNumberEmpty(back.OzConfig, QLatin1String(name))) << name;
    const TOzPlastID& s = back.OzCoalfaces[0].Suite.Plast[0].ID;
    EXPECT_TRUE(OzSeamNumberEmpty(s, &s.Number));
    QString again;
    WriteNgiText(back, 0, again);
    EXPECT_EQ(again, text);

    // Given values since, they are values again.
    SetOzUnits(back.OzConfig, 1);
    back.OzConfig.H0 = 40;
    EXPECT_FALSE(OzConfigNumberEmpty(back.OzConfig, QStringLiteral("Units")));
    EXPECT_FALSE(OzConfigNumberEmpty(back.OzConfig, QStringLiteral("H0")));

    // An older header holds every code: none is empty.
    TOzDataSet old;
    ASSERT_TRUE(ReadNgiText(old, QStringLiteral("P; ;;;;5;0;0;1;Ф;1;1;0;2;25.00;;;;\r\nN;1;Лава;300;\r\n"
                                                "S;5;k5;1.5;\r\n")));
    // This header also has fields with nothing in them, but they are texts, and an empty text is
    // not recorded among the empty numbers.
    EXPECT_TRUE(old.OzConfig.EmptyNumbers.isEmpty());
    EXPECT_EQ(old.OzConfig.Units, 1);
    EXPECT_EQ(old.OzConfig.GasBasis, 1);
    EXPECT_EQ(old.OzConfig.SuiteFlag, 1);
    EXPECT_EQ(old.OzConfig.LoadLimitMode, 2);
    EXPECT_EQ(old.OzConfig.H0, 25.0);
    const TOzPlastID& o = old.OzCoalfaces[0].Suite.Plast[0].ID;
    EXPECT_FALSE(OzSeamNumberEmpty(o, &o.Number));
    EXPECT_EQ(o.Number, 5);
}

// The gas-suction unit the run chose is kept with the results; a results
// line written before it was kept does not name it.
TEST(NgiRoundTrip, TheGasUnitChosenIsKeptWithTheResults) {
    TOzDataSet d;
    fillDataSet(d);
    d.OzCoalfaces[0].Res.GasUnitName = QStringLiteral("ВГУ-пример");
    // A text saying that no unit was found is stored like a name, so it counts as known too. That
    // keeps "searched without success" apart from "not recorded".
    d.OzCoalfaces[1].Res.GasUnitName = QStringLiteral("не подобран");
    TOzDataSet back;
    readBack(d, back);
    for (int i = 0; i < 2; ++i) {
        const TOzRes& r = back.OzCoalfaces[size_t(i)].Res;
        EXPECT_EQ(r.State, TOzResState::Stored);
        EXPECT_TRUE(OzGasUnitKnown(r));
        EXPECT_EQ(r.GasUnitName, d.OzCoalfaces[size_t(i)].Res.GasUnitName);
    }
    TOzDataSet old;
    ASSERT_TRUE(ReadNgiText(old, QStringLiteral("N;1;Лава;300;\r\nR;1.00;2.00;3.00;4.00;5.00;"
                                                "6.00;7.00;8.00;9.00;10.00;11.00;\r\n")));
    // The line ends after its eleven figures. The results are there, so the state is Stored, but
    // the unit stays unknown instead of becoming an empty name.
    EXPECT_EQ(old.OzCoalfaces[0].Res.State, TOzResState::Stored);
    EXPECT_FALSE(OzGasUnitKnown(old.OzCoalfaces[0].Res));
}

// The figures of the series positions a face holds go into lines of their
// own behind its R line, tagged "VS" with the position first: a reader that
// passes every "V" line whose first field is no tag (as this program's did
// and the system's own does) reads the other lines as before, and they are
// the lines of the face without them. Read back, every digit and what is
// held come back; a line naming no position or no release keeps nothing.
TEST(NgiRoundTrip, TheSeriesFiguresAreKeptOnLinesOfTheirOwn) {
    const Separator comma(QLatin1Char(','));
    TOzDataSet d;
    fillDataSet(d);
    TOzCoalface& f = d.OzCoalfaces[0];
    QString without;
    WriteNgiText(d, 0, without);
    f.SeriesI[1] = 6.2583419;
    f.SeriesQ[1] = 989.3912345;
    // What is held decides what is written: ReleaseAndAir gives all three figures, so QdopPos[1],
    // not set here, goes out as 0.00. Release alone leaves the two air fields empty.
    f.SeriesHeld[1] = TOzSeriesHeld::ReleaseAndAir;
    f.SeriesI[2] = 4.3808;
    f.SeriesQ[2] = 2088.7211;
    f.QdopPos[2] = 1099.3298;
    f.SeriesHeld[2] = TOzSeriesHeld::ReleaseAndAir;
    f.SeriesI[3] = 7.5;
    f.SeriesHeld[3] = TOzSeriesHeld::Release;
    QString text;
    WriteNgiText(d, 0, text);
    QStringList series, others;
    // Split without SkipEmptyParts, unlike tags(): the empty piece behind the last CRLF stays in
    // others, and joining puts that final CRLF back. Dropping it would make the comparison with
    // the plain text fail.
    for (const QString& l : text.split(QStringLiteral("\r\n")))
        (l.startsWith(QStringLiteral("VS;")) ? series : others) << l;
    ASSERT_EQ(series.size(), 3);
    EXPECT_EQ(others.join(QStringLiteral("\r\n")), without);
    // Position, release, air and QdopPos, with a point even under the comma. The digits are
    // written in full, 6.2583419 and not 6.26, and shorter numbers are filled up to two decimals,
    // as 7.50 in the third line.
    EXPECT_EQ(series[0], QStringLiteral("VS;1;6.2583419;989.3912345;0.00;"));
    EXPECT_EQ(series[2], QStringLiteral("VS;3;7.50;;;"));
    // Behind the face's R line, before the next face.
    EXPECT_EQ(tags(text).mid(tags(text).indexOf(QStringLiteral("R")), 5),
              (QStringList{"R", "VS", "VS", "VS", "N"}));

    TOzDataSet back;
    ASSERT_TRUE(ReadNgiText(back, text));
    const TOzCoalface& b = back.OzCoalfaces[0];
    EXPECT_EQ(b.SeriesI, f.SeriesI);
    EXPECT_EQ(b.SeriesQ, f.SeriesQ);
    EXPECT_EQ(b.QdopPos, f.QdopPos);
    EXPECT_EQ(b.SeriesHeld, f.SeriesHeld);
    // The second face had no VS line and must hold nothing; figures given to the wrong face would
    // show here.
    EXPECT_EQ(back.OzCoalfaces[1].SeriesHeld, (std::array<TOzSeriesHeld, 4>{}));
    QString again;
    WriteNgiText(back, 0, again);
    EXPECT_EQ(again, text);

    // Position 4 lies past the last index, 3, of the four-element arrays, so accepting it would
    // write beyond them. The second line has air but no release, the third no number as its
    // position. All three are passed over while the read itself succeeds.
    for (const char* line : {"VS;4;1.00;2.00;3.00;", "VS;2;;2.00;3.00;", "VS;x;1.00;;;"}) {
        TOzDataSet bad;
        ASSERT_TRUE(ReadNgiText(bad, QStringLiteral("N;1;Лава;300;\r\n") + QString::fromUtf8(line)));
        EXPECT_EQ(bad.OzCoalfaces[0].SeriesHeld, (std::array<TOzSeriesHeld, 4>{})) << line;
    }
}

namespace {

// A field written empty (the line goes on past it) reads back empty: 0,
// marked so, whatever default the field has; a line that ends before the
// field gives the default, as an older file does.
TEST(NgiRead, AFieldWrittenEmptyIsEmptyWhateverItsDefault) {
    struct Case {
        const char* name;
        double TIDz::*field;
        // What the field holds when its line ends before it, as opposed to the 0 of a field
        // written empty.
        double byDefault;
    };
    const Case cases[] = {
        {"Lvp", &TIDz::Lvp, 200.0},   {"Lvp0", &TIDz::Lvp0, 100.0}, {"Kextr", &TIDz::Kextr, 98.0},
        {"Lptk", &TIDz::Lptk, 100.0}, {"Lmlc", &TIDz::Lmlc, 30.0},  {"Iob", &TIDz::Iob, 2.5},
        {"Vdev", &TIDz::Vdev, 10.0},  {"Sdev", &TIDz::Sdev, 10.0},  {"Vconv", &TIDz::Vconv, 1.1},
        {"Vptk", &TIDz::Vptk, 1.1},
    };
    Separator sep(QLatin1Char(','));
    TOzDataSet d;
    d.AddOzFace(1, QStringLiteral("Лава"), 300.0);
    TOzCoalface& f = d.OzCoalfaces[0];
    for (const Case& c : cases) {
        // The value is 0 from here on, so a reader that put the default in place of an empty
        // field, 200 for Lvp for instance, fails the comparison below.
        f.ID.*(c.field) = 0.0;
        OzSetNumberEmpty(f, &(f.ID.*(c.field)), true);
    }
    QString text;
    WriteNgiText(d, 0, text);
    TOzDataSet back;
    ASSERT_TRUE(ReadNgiText(back, text));
    const TOzCoalface& b = back.OzCoalfaces[0];
    for (const Case& c : cases) {
        EXPECT_EQ(b.ID.*(c.field), 0.0) << c.name;
        EXPECT_TRUE(OzNumberEmpty(b, &(b.ID.*(c.field)))) << c.name;
    }
    QString again;
    WriteNgiText(back, 0, again);
    EXPECT_EQ(again, text);

    // The counts the window may leave empty do the same.
    const std::pair<const char*, int32_t TIDz::*> counts[] = {{"SeriesCount", &TIDz::SeriesCount},
                                                              {"SeriesNo", &TIDz::SeriesNo},
                                                              {"Nvmp", &TIDz::Nvmp},
                                                              {"Npov", &TIDz::Npov}};
    // These integer fields are marked in the same face, on top of the marks already set, and use
    // the same functions through an int32_t pointer.
    for (const auto& [name, field] : counts)
        OzSetNumberEmpty(f, &(f.ID.*field), true);
    WriteNgiText(d, 0, text);
    TOzDataSet counted;
    ASSERT_TRUE(ReadNgiText(counted, text));
    for (const auto& [name, field] : counts)
        EXPECT_TRUE(OzNumberEmpty(counted.OzCoalfaces[0], &(counted.OzCoalfaces[0].ID.*field)))
            << name;

    // Lines that end before those fields (a file of an older writer).
    TOzDataSet old;
    ASSERT_TRUE(ReadNgiText(old, QStringLiteral("N;1;Лава;300;\r\nT; 1;\r\nD; 1;\r\nI; \r\n")));
    const TOzCoalface& o = old.OzCoalfaces[0];
    for (const Case& c : cases) {
        EXPECT_EQ(o.ID.*(c.field), c.byDefault) << c.name;
        EXPECT_FALSE(OzNumberEmpty(o, &(o.ID.*(c.field)))) << c.name;
    }
}

// A date keeps its four-digit year through the text; the texts keep what
// their fields take.
TEST(NgiRoundTrip, DatesKeepTheirFourDigitYear) {
    TOzDataSet d;
    d.AddOzFace(1, QStringLiteral("Лава"), 300.0);
    // Ten characters: a field that took just the eight of a short date like 12.03.26 would cut
    // this one to 17.12.20, which still looks like a valid date with another year.
    d.OzConfig.CalcDate = QStringLiteral("17.12.2026");
    d.OzCoalfaces[0].AnalogDate = QStringLiteral("01.02.2025");
    d.OzCoalfaces[0].AnalogName = QString(29, QChar(u'А'));
    QString text;
    WriteNgiText(d, 0, text);
    TOzDataSet back;
    ASSERT_TRUE(ReadNgiText(back, text));
    EXPECT_EQ(back.OzConfig.CalcDate, QStringLiteral("17.12.2026"));
    EXPECT_EQ(back.OzCoalfaces[0].AnalogDate, QStringLiteral("01.02.2025"));
    EXPECT_EQ(back.OzCoalfaces[0].AnalogName, QString(29, QChar(u'А')));
}

// Write, read and write again give the same text, whatever results the face
// holds: none, figures, or figures that all round to 0,00 with or without a
// gas-suction unit.
TEST(NgiRoundTrip, WriteReadWriteGivesTheSameText) {
    struct Case {
        const char* what;
        // At 0.001 the figure is written 0.00, so the text no longer shows that there were
        // results. The cases with a unit check that its name still survives such a line of zeros.
        double figure; // every one of the eleven results
        TOzResState state;
        const char* unit;
    };
    const Case cases[] = {
        {"figures and a unit", 12.5, TOzResState::Held, "ВГУ-пример"},
        {"figures, no unit chosen", 12.5, TOzResState::Held, ""},
        {"figures rounding to 0 and a unit", 0.001, TOzResState::Held, "ВГУ-пример"},
        {"figures rounding to 0, no unit", 0.001, TOzResState::Held, ""},
        {"zeros and a unit", 0.0, TOzResState::Held, "не подобран"},
        {"zeros, no unit", 0.0, TOzResState::Held, ""},
        {"no results", 0.0, TOzResState::None, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TOzDataSet d;
        fillDataSet(d);
        for (TOzCoalface& f : d.OzCoalfaces) {
            for (const TOzFileResult& r : OzFileResults)
                f.Res.*(r.Field) = c.figure;
            // The first set is Held, but a set read from the text is Stored or None, so the second
            // write starts from another state and must still give the same lines.
            f.Res.State = c.state;
            f.Res.GasUnitName = QString::fromUtf8(c.unit);
        }
        QString once;
        WriteNgiText(d, 0, once);
        TOzDataSet back;
        ASSERT_TRUE(ReadNgiText(back, once));
        QString twice;
        WriteNgiText(back, 0, twice);
        EXPECT_EQ(twice, once);
        TOzDataSet third;
        // The second read shows that the unit's name does not depend on the Held state that just
        // the first set had.
        ASSERT_TRUE(ReadNgiText(third, twice));
        // A unit the first text named is named after the second read too.
        if (c.state == TOzResState::Held && *c.unit) {
            EXPECT_TRUE(OzGasUnitKnown(third.OzCoalfaces[0].Res));
            EXPECT_EQ(third.OzCoalfaces[0].Res.GasUnitName, QString::fromUtf8(c.unit));
        }
    }
}

} // namespace
