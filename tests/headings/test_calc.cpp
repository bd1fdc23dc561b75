// The heading calculation end to end: input conversion and checks, the
// standard diameters, the methane at the fan, the length steps, the stored
// results and fan graphs, and the two text reports.
#include "ACodePage.h"
#include "AStringGrid.h"
#include "PvTestSupport.h"
#include "VentFanLibrary.h"
#include "VentPvCalc.h"
#include "VentPvCalcFan.h"
#include "VentPvData.h"
#include "VentPvDataUtils.h"
#include "VentPvReportText.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cmath>
#include <functional>
#include <map>

namespace {

// The fixtures macro has to be a string literal, since it is joined to the rest of the path at
// compile time. The shared library is opened for reading only; tests that need a different library
// write their own copy into a temporary directory.
const QString kLibrary = QStringLiteral(VZ_HEADINGS_FIXTURES "/../../../data/pv7k25.pvs");
// The five-heading data set behind nearly all the tests. It is read afresh for each test and saved
// only under temporary names, so a change a test makes to the loaded headings reaches no other
// test.
const QString kExample = QStringLiteral(VZ_HEADINGS_FIXTURES "/example.pvi");
// Each heading of the example: Izp, Ip, Iptupik, Qzp, QzprAll, Qvr, Hvr, the
// fans, Dtr, Kuttr and the air accepted at the mouth.
const char* const kExampleFigures =
    "1.58 1.86 1.86 187.5 191.4 261.2 143 Пример-4  0.80 1.370 195.60\n"
    "1.56 1.78 1.71 168.0 183.0 196.7 46 Пример-3  0.80 1.076 180.00\n"
    "1.56 1.78 1.71 168.0 183.0 196.7 46 Пример-3  0.80 1.076 180.00\n"
    "2.14 0.54 0.54 164.6 176.4 198.2 582 Пример-8  0.50 1.134 164.40\n"
    "1.56 1.75 1.75 195.0 222.0 315.0 600 Пример-8  0.60 1.454 306.00";

// Each test of this fixture runs once for every decimal separator it is instantiated with;
// GetParam() is that separator. Expected texts that hold a number are passed through sep() so that
// they match either run.
class PvCalc : public PvCalcTest {
protected:
    // Reads the whole example again over whatever data holds, which is how looping tests undo the
    // changes of the case before. It returns nothing because a fatal gtest assertion needs a void
    // function; such a failure leaves load() itself, not the test that called it.
    void load() {
        const TPvReadResult r = LoadPviFile(kExample, data);
        ASSERT_TRUE(r.Ok) << r.Reason.toStdString();
    }
    // The protocol as one text, streamed into failing assertions so that the calculation's own
    // account of what it did appears beside the failed figure.
    std::string protocol() const { return lines().join('\n').toStdString(); }
    // Headings are numbered from 1: Faces()[1] is the first, and the list has one row more than
    // there are headings. Five headings make six rows, and SetRowCount(2) leaves one.
    TPvDataSet data;
};

TEST_P(PvCalc, ExampleDataSetEndToEnd) {
    load();
    ASSERT_EQ(data.HeadingCount(), 5);
    ASSERT_TRUE(CalculatePvHeadings(data, 1, 5, kLibrary))
        << messages().join('|').toStdString() << "\n"
        << protocol();
    // Counts the graphs the run must have made: one for a heading with one fan, two where TipVmp2
    // names a second.
    int fans = 0;
    for (int n = 1; n <= 5; ++n) {
        const TPvRD_M& r = data.Faces()[n].Results;
        SCOPED_TRACE(n);
        // This text in TipVmp is how a heading without a fitting fan is stored; its other half
        // stands in Sxema1. Such a heading still counts as calculated, so the true result of the
        // run does not rule it out.
        EXPECT_NE(r.TipVmp, QStringLiteral("не подо-")) << protocol();
        EXPECT_TRUE(r.TipVmp.startsWith(QStringLiteral("Пример")));
        fans += r.TipVmp2.trimmed().isEmpty() ? 1 : 2;
    }
    EXPECT_EQ(PvVentGrafics().size(), fans);
    EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
}

TEST_P(PvCalc, StoredResultsRoundTripAndFanGraphs) {
    load();
    ASSERT_TRUE(CalculatePvHeadings(data, 1, 5, kLibrary));
    // The stored number texts read the same whatever the separator.
    const QChar other = GetParam() == QLatin1Char('.') ? QLatin1Char(',') : QLatin1Char('.');
    for (int n = 1; n <= 5; ++n) {
        const TPvRD_M& r = data.Faces()[n].Results;
        for (const QString& t :
             {r.Izp.text(), r.Ip.text(), r.Iptupik.text(), r.Ipovu_v.text(), r.Qvr.text(),
              r.Hvr.text(), r.QzprAll.text(), r.Qzp.text(), r.Dtr.text(), r.Kuttr.text()}) {
            // Both start at 0, yet a text that cannot be read does not pass as 0 equal to 0,
            // because the result of each conversion is checked as well.
            double a = 0, b = 0;
            ASSERT_TRUE(TryTextToFloat(t, a)) << n << " " << t.toStdString();
            // The separator is global state. The text was written under the one being tested and
            // is now read under the other, then the first is put back before the next text.
            Utils_SetDecimalSeparator(other);
            // Not a fatal assertion: that would return from the test before the separator is
            // restored, and whatever runs next would start with the wrong one.
            EXPECT_TRUE(TryTextToFloat(t, b));
            Utils_SetDecimalSeparator(GetParam());
            EXPECT_EQ(a, b) << t.toStdString();
        }
    }
    // The R lines survive a .PVI round trip.
    QTemporaryDir dir;
    // The file is written from headings that have just been calculated, so it carries both their
    // input and their results.
    const QString file = dir.filePath(QStringLiteral("round.pvi"));
    ASSERT_TRUE(WritePviFile(file, data));
    TPvDataSet back;
    ASSERT_TRUE(LoadPviFile(file, back).Ok);
    for (int n = 1; n <= 5; ++n) {
        const TPvRD_M& a = data.Faces()[n].Results;
        const TPvRD_M& b = back.Faces()[n].Results;
        // The reader takes numbers with a point and drops blanks.
        auto same = [](const QString& x, const QString& y) {
            // The two defaults differ on purpose. If neither text can be read, -1 is compared with
            // -2 and the check fails, where a shared default would let two unreadable texts pass
            // as equal. Comparing numbers also makes 1,58 equal to 1.58.
            return TextToFloatDef(x, -1) == TextToFloatDef(y, -2);
        };
        EXPECT_TRUE(same(a.Izp, b.Izp));
        EXPECT_TRUE(same(a.Ip, b.Ip));
        EXPECT_TRUE(same(a.QzprAll, b.QzprAll));
        EXPECT_TRUE(same(a.Qvr, b.Qvr));
        // Qvs is a number, not a text, and loses digits in the file. Rounding to four decimals
        // moves a value by at most half of 0.0001: 3.12344 comes back as 3.1234, off by 0.00004.
        EXPECT_NEAR(a.Qvs, b.Qvs, 5e-5); // kept to four decimals
        EXPECT_TRUE(same(a.Hvr, b.Hvr));
        EXPECT_EQ(a.TipVmp, b.TipVmp);
        // The written side is trimmed because the reader drops surrounding blanks; without that a
        // padded text would differ from its own copy.
        EXPECT_EQ(TrimText(a.Sxema1.text()), b.Sxema1.text());
        EXPECT_TRUE(same(a.Dtr, b.Dtr));
        EXPECT_TRUE(same(a.Kuttr, b.Kuttr));
    }
    // One graph a fan: the curve of its library row and the heading's texts.
    TAStringGrid lib;
    ASSERT_TRUE(ReadFanLibrary(kLibrary, kFanFilterAll, lib));
    // Graphs lie in the order of the headings. One step of g a heading is right here because each
    // of the five example headings has a single fan; a second fan would add a graph and shift
    // those after it.
    int g = 0;
    for (int n = 1; n <= 5; ++n) {
        const TPvFace& f = data.Faces()[n];
        const TVentGrafic& gr = PvVentGrafics().at(g++);
        EXPECT_EQ(gr.Fields[5], f.Results.TipVmp);
        EXPECT_EQ(gr.Fields[15], f.Input.Name);
        EXPECT_EQ(gr.Fields[0], f.Vent1.A);
        EXPECT_EQ(gr.Fields[7], f.Vent1.Ugol);
        EXPECT_EQ(gr.Fields[6], f.Results.Sxema1);
        EXPECT_EQ(gr.Fields[10], FloatToStrFixed(f.Input.Ltr, 2));
        // The part after the separator must be five characters long: 0.12345 leaves 12345.
        EXPECT_EQ(gr.Fields[12].section(Utils_DecimalSeparator(), 1).size(), 5);
        for (const QString& t : gr.Fields)
            EXPECT_FALSE(t.isEmpty());
        double a = 0, b = 0, c = 0, q = 0, h = 0;
        // Fields 0 to 2 are the coefficients of the fan's curve, field 3 the air and field 4 the
        // pressure at the working point. All are texts, so they have to convert under the current
        // separator before they can be used.
        ASSERT_TRUE(TryTextToFloat(gr.Fields[0], a) && TryTextToFloat(gr.Fields[1], b) &&
                    TryTextToFloat(gr.Fields[2], c) && TryTextToFloat(gr.Fields[3], q) &&
                    TryTextToFloat(gr.Fields[4], h));
        // The curve is h = a*q*q + b*q + c, worked out here from the stored texts. The allowance
        // is 2 % of the pressure plus 1, so a pressure of 100 may be off by 3 and one of 600 by
        // 13; the added 1 keeps the check usable at low pressures.
        EXPECT_NEAR(a * q * q + b * q + c, h, 0.02 * h + 1)
            << n; // the working point is on the curve
    }
}

// A data set of one heading: the first of the example, its texts changed.
class PvCalcOne : public PvCalc {
protected:
    // The base SetUp comes first, then the file is loaded, and the list is cut last, because
    // loading brings back all five headings.
    void SetUp() override {
        PvCalc::SetUp();
        load();
        data.List().SetRowCount(2);
    }
    // A reference into data, not a copy: what a test writes through it is the input of the next
    // run, and the results of that run are read back through it.
    TPvFace& face() { return data.Faces()[1]; }
    // Calculates heading 1 with the shipped library. A test that wants another library or the
    // number of the heading the run stopped at calls CalculatePvHeadings itself.
    bool run() { return CalculatePvHeadings(data, 1, 1, kLibrary); }
    // Calculates the heading as set up, which must compute, then changed:
    // whether the changed heading computed, the heading it stopped at.
    bool runSetUpThenChanged(const std::function<void(TPvFace&, TPvCommonTexts&)>& setUp,
                             const std::function<void(TPvFace&, TPvCommonTexts&)>& change,
                             int& stopped) {
        // Starts from the file again, since the case before left its change in the heading and
        // perhaps in the common data too.
        load();
        data.List().SetRowCount(2);
        setUp(face(), data.Common);
        // Empties what the case before left, so that the text shown if the set-up fails belongs to
        // this run.
        ClearPvProtocol();
        m_messages->Clear();
        // Proves that the set-up alone can be calculated. Without this a refusal in the second run
        // might come from the set-up and not from the one field changed. It also leaves results
        // that a refused second run has to remove.
        EXPECT_TRUE(run()) << messages().join('|').toStdString();
        EXPECT_TRUE(PvFaceHasResults(face()));
        // The change is made on the heading just calculated, with no reload, so the results of the
        // first run are still in it when the second begins.
        change(face(), data.Common);
        // The second clearing matters to the callers: they count messages and look for protocol
        // lines, and the first run has just written a full calculation into the protocol.
        ClearPvProtocol();
        m_messages->Clear();
        return CalculatePvHeadings(data, 1, 1, kLibrary, &stopped);
    }
};

// The first heading of the example changed so that the run reads more of
// its fields: a locomotive with its exhaust output, the release by an
// analog's measurement, CO2 measured in the heading.
void WithLocomotive(TPvFace& f, TPvCommonTexts&) {
    // Numbers in these set-ups are typed with a point; input is read with a point or a comma under
    // either separator, so they need no sep().
    f.Input.Ndzv = QStringLiteral("1");
    f.Input.Nmaxdzv = QStringLiteral("100");
    f.Input.Qvgdzv = QStringLiteral("0.5");
    f.Input.CNo2 = QStringLiteral("0.02");
    // The same value the calculation takes by default when this field is empty or 0, so the cases
    // that remove it test the notice in the protocol and not a new figure.
    f.Input.ANO2 = QStringLiteral("0.00025");
    f.Input.Prv = QStringLiteral("0.8");
}

void ByAnalog(TPvFace& f, TPvCommonTexts& common) {
    // Switches the methane release to the analog's measurement. This is in the data common to all
    // headings, not in the heading, which is why the set-up functions are given both.
    common.Prm = QStringLiteral("Ф");
    TPvAnalogText& a = f.Analog;
    a.La = QStringLiteral("400");
    a.Sa = QStringLiteral("12");
    a.Mpa = QStringLiteral("1.2");
    a.Vpa = QStringLiteral("5");
    a.Vga = QStringLiteral("30");
    a.Qa = QStringLiteral("400");
    a.Ca = QStringLiteral("0.5");
    a.Ca0 = QStringLiteral("0.05");
    a.K0 = QStringLiteral("1");
    // Emptied so that K0 has to supply the factor; a later case sets K0 to 0 with this field empty
    // and expects a refusal.
    a.X_X0 = QString();
}

void WithMeasuredCO2(TPvFace& f, TPvCommonTexts&) {
    // All five values are given because a measurement is judged as a whole: later cases take away
    // Cco, Ccomax or Ccop one at a time, and each is refused.
    f.CO.Qco = QStringLiteral("300");
    f.CO.Lco = QStringLiteral("200");
    f.CO.Cco = QStringLiteral("0.3");
    f.CO.Ccop = QStringLiteral("0.05");
    f.CO.Ccomax = QStringLiteral("0.5");
}

TEST_P(PvCalcOne, ConversionDefaultsAndChecks) {
    TPvFace& f = face();
    f.Input.Vmin = QString();
    f.Input.C = QString();
    f.Input.T = QString();
    f.Input.N90 = QString();
    f.Input.B2 = QString();
    // A blank inside a number is dropped, giving 600, and the comma in the next field is read as a
    // decimal separator, giving 12.5, whichever separator the run uses.
    f.Input.Lp = QStringLiteral("6 00");
    f.Input.S = QStringLiteral("12,5");
    TPvWork w;
    ConvertHeadingInput(data.Common, f, w);
    // These comparisons can be exact: 0.25, 1, 30, 600 and 12.5 have exact binary values. The
    // first five checks are defaults for the emptied fields, the next two are the typed numbers.
    EXPECT_EQ(w.ID.Vmin, 0.25);
    EXPECT_EQ(w.ID.C, 1.0);
    EXPECT_EQ(w.ID.T, 30.0);
    EXPECT_EQ(w.ID.N90, 1.0);
    EXPECT_EQ(w.ID.B2, 0.25);
    EXPECT_EQ(w.ID.Lp, 600.0);
    EXPECT_EQ(w.ID.S, 12.5);
    // The kind of heading becomes a code; 1 is the one the length-step test uses for a single
    // heading.
    EXPECT_EQ(w.ID.Ppv, 1);
    // No diameter is settled by conversion. It is 0 until the calculation picks one.
    EXPECT_EQ(w.RD.Dtr, 0.0);
    EXPECT_TRUE(messages().isEmpty()); // conversion shows nothing

    struct Case {
        const char* name;
        const char* lp;
        const char* lpt;
        const char* s;
        const char* kp;
        // The complaints expected, in the order of the checks. They come joined by line breaks in
        // a single message, not as one message each; an empty list means the heading is accepted.
        QStringList expect;
    };
    const QString about = QStringLiteral("Для \"Конвейерный штрек 5-й лавы\" ");
    const QString kpMessage =
        about + QStringLiteral("поле \"Коэффициент регулирования (kp)\" на странице \"Дополн.\": "
                               "неправильно указан коэф. Kp (Руков.1989, стр.173: 1.0 для ВМП с "
                               "нерегулируемой подачей и 1.1 для ВМП с регулируемой)");
    const QString deadEnd =
        about + QStringLiteral("длина тупика меньше длины выработки (поле \"Длина тупика (от "
                               "сбойки), м\" на странице \"Техн.\" и поле \"Длина выработки (до "
                               "ВМП), м\" на странице \"Техн.\")");
    const QString section =
        about + QStringLiteral("не задано поле \"Сечение в свету, м2\" на странице \"Техн.\"");
    // Covers each check alone, then all together. A missing, a zero and a negative section give
    // three different texts: plain not set, 0 not allowed, and must be above 0. For Kp, 1 and 1.1
    // pass while 1.2 and 0.5 do not. In the last case the section comes first, then the dead end,
    // then Kp.
    const Case cases[] = {
        {"valid", "600", "600", "12.5", "1", {}},
        {"empty Kp",
         "600",
         "600",
         "12.5",
         "",
         {about + QStringLiteral("не задано поле \"Коэффициент регулирования (kp)\" на странице "
                                 "\"Дополн.\"")}},
        {"Kp above 1.1", "600", "600", "12.5", "1.2", {kpMessage}},
        {"dead end shorter", "600", "500", "12.5", "1.1", {deadEnd}},
        {"no section",
         "600",
         "600",
         "0",
         "1",
         {section + QStringLiteral(" (значение 0 недопустимо)")}},
        {"negative section",
         "600",
         "600",
         "-1",
         "1",
         {about + QStringLiteral("поле \"Сечение в свету, м2\" на странице \"Техн.\": сечение "
                                 "выработки должно быть больше 0")}},
        // All in one message.
        {"all three", "600", "500", "", "0.5", {section, deadEnd, kpMessage}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // The same heading is reused, so all four fields are written for each case; one left out
        // would keep the value of the case before.
        m_messages->Clear();
        f.Input.Lp = QString::fromUtf8(k.lp);
        f.Input.Lpt = QString::fromUtf8(k.lpt);
        f.Input.S = QString::fromUtf8(k.s);
        f.Input.Kp = QString::fromUtf8(k.kp);
        // Either no message at all or exactly one. With two complaints the expected list still has
        // one entry, holding two lines.
        const QStringList one =
            k.expect.isEmpty() ? QStringList() : QStringList{k.expect.join(QLatin1Char('\n'))};
        // The check alone, without a calculation: its result is true just when there is nothing to
        // complain of.
        EXPECT_EQ(PrepareHeadingInput(data.Common, f, w), k.expect.isEmpty());
        EXPECT_EQ(messages(), one);
        // The full run makes the same checks again, so the message box is emptied first; otherwise
        // the second comparison would see the message twice.
        m_messages->Clear();
        EXPECT_EQ(run(), k.expect.isEmpty());
        // Every line names the heading: no other name is put before it.
        EXPECT_EQ(messages(), one);
    }
}

TEST_P(PvCalcOne, AHeadingWithoutAnyLengthIsNotCalculated) {
    TPvFace& f = face();
    f.Input.Lp = QStringLiteral("0");
    f.Input.Lpt = QString();
    // The duct length is a number and cannot be empty, while the other two are texts. That gives
    // three wordings: the typed 0 is called not allowed, the empty text just not set, and the duct
    // length is said to equal 0.
    f.Input.Ltr = 0;
    m_messages->Clear();
    EXPECT_FALSE(run());
    // Each length asked for with its page, in one message.
    const QString about = QStringLiteral("Для \"Конвейерный штрек 5-й лавы\" ");
    const QStringList lengths = {
        about + QStringLiteral("не задано поле \"Длина выработки (до ВМП), м\" на странице "
                               "\"Техн.\" (значение 0 недопустимо)"),
        about + QStringLiteral("не задано поле \"Длина тупика (от сбойки), м\" на странице "
                               "\"Техн.\""),
        about + QStringLiteral("не задана длина трубопровода: \"Длина трубопровода, м\" на "
                               "странице \"Техн.\" равна 0")};
    // One list entry with three lines: all that is missing is asked for at once, so the user need
    // not run again to learn of the next field.
    EXPECT_EQ(messages(), QStringList{lengths.join(QLatin1Char('\n'))});
    // The lengths given, it goes on.
    f.Input.Ltr = 620;
    f.Input.Lp = QStringLiteral("600");
    f.Input.Lpt = QStringLiteral("600");
    m_messages->Clear();
    // The same heading calculates once the lengths are there, so nothing else in it caused the
    // refusal.
    EXPECT_TRUE(run()) << messages().join('|').toStdString();
}

// A duct diameter the tables do not give stops the heading, naming the
// field; it is never computed as the nearest diameter they give.
TEST_P(PvCalcOne, ADuctDiameterTheTablesLackStopsTheHeading) {
    ASSERT_TRUE(run()) << messages().join('|').toStdString();
    // The list of diameters for this duct type, part of both refusals. sep() turns 0.5 into 0,5
    // when the comma is the separator, since the message shows numbers the way the program writes
    // them.
    const QString held = QStringLiteral("для трубопровода СТ таблицы содержат диаметры ") +
                         sep(QStringLiteral("0.5, 0.6, 0.8, 1.0")) + QStringLiteral(" м (больше ") +
                         sep(QStringLiteral("1.0")) + QStringLiteral(" м - трубопровод типа ГН)");
    struct Case {
        const char* field;
        const char* value;
        QString message; // empty: the heading is computed
    };
    // 0.55 lies between 0.5 and 0.6, and 0.7 between 0.6 and 0.8, so both would have a neighbour
    // to fall back on; 0.8 is in the table and is calculated. One value is typed with a comma and
    // one with a point, but the messages show the current separator.
    const Case cases[] = {
        {"Dtr1_1", "0,55",
         QStringLiteral("Для \"Конвейерный штрек 5-й лавы\" диаметр трубопровода ") +
             sep(QStringLiteral("0.55")) +
             QStringLiteral(" м (\"Диаметр трубопровода, м\" на странице \"Трубопровод\" (1 труба, "
                            "1 участок)) "
                            "не рассчитывается: ") +
             held},
        {"Dtr", "0.7",
         QStringLiteral("Для \"Конвейерный штрек 5-й лавы\" диаметр трубопровода ") +
             sep(QStringLiteral("0.7")) +
             QStringLiteral(
                 " м (\"Диаметр трубопровода, м\" на странице \"Техн.\") не рассчитывается: ") +
             held},
        {"Dtr", "0,8", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        TPvFace& f = face();
        // Both diameter fields are emptied first, because the case before filled one of them and
        // the message must name the field of this case.
        f.Input.Dtr = QString();
        f.Input.Dtr1_1 = QString();
        // Wrapped in QByteArray to compare characters; two plain char pointers would compare
        // addresses.
        if (QByteArray(c.field) == "Dtr")
            f.Input.Dtr = QString::fromUtf8(c.value);
        else
            f.Input.Dtr1_1 = QString::fromUtf8(c.value);
        m_messages->Clear();
        EXPECT_EQ(run(), c.message.isEmpty());
        EXPECT_EQ(messages(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
        // The first two cases also show that a refusal removes the results of the run at the top
        // of the test, and the third that a valid diameter brings results back.
        EXPECT_EQ(PvFaceHasResults(f), c.message.isEmpty());
    }
}

// A run that fails leaves the heading no results: neither those of a run
// on its earlier input nor a part of its own.
TEST_P(PvCalcOne, AFailedRunLeavesTheHeadingNoResults) {
    // A good run first, so that there are results for the failing one to remove; on an untouched
    // heading the checks at the end would prove nothing.
    ASSERT_TRUE(run()) << messages().join('|').toStdString();
    ASSERT_TRUE(PvFaceHasResults(face()));
    face().Input.Lp = QStringLiteral("0");
    face().Input.Lpt = QString();
    face().Input.Ltr = 0;
    EXPECT_FALSE(run());
    EXPECT_FALSE(PvFaceHasResults(face()));
    // Results are not the only output kept in a heading. The report rows along the length and the
    // data of the chosen fan must go too, or a report could show the old run beside the new input.
    EXPECT_TRUE(face().LengthText1.isEmpty());
    EXPECT_EQ(face().Vent1, TPvVent_Text());
}

TEST_P(PvCalcOne, FieldsThatAreNoNumbersAreNamedInTheProtocol) {
    TPvFace& f = face();
    f.Input.H = QStringLiteral("шестьсот"); // the field keeps six characters
    // The letters O stand in place of zeros, an error hard to see on screen, which is why the
    // messages quote the text as typed.
    f.Input.Vp = QStringLiteral("8OO");
    f.Input.Kdeg = QStringLiteral("12a");
    // The order is that of the function's own walk through the fields, not the order in which this
    // test filled them: H was set first and is listed last.
    EXPECT_EQ(PvFieldsTakenAsZero(f),
              QStringList({QStringLiteral("Kdeg = \"12a\""), QStringLiteral("Vp = \"8OO\""),
                           QStringLiteral("H = \"шестьс\"")}));
    ClearPvProtocol();
    // Being no number does not by itself stop a run. All three texts are noted and taken as 0, but
    // the advance is a field the run needs, and 0 is no answer there.
    m_messages->Clear();
    // A field the run needs is asked for as one it cannot read.
    EXPECT_FALSE(run());
    EXPECT_TRUE(messages().join('|').contains(
        QStringLiteral("Для \"Конвейерный штрек 5-й лавы\" не задано поле \"Скорость подвигания, "
                       "м/сутки\" на странице \"Техн.\" (\"8OO\" - не число)")))
        << messages().join('|').toStdString();
    // The whole protocol as one text. The local name hides the fixture's method of the same name
    // for the rest of the test.
    const QString protocol = GetPvProtocolText();
    EXPECT_TRUE(protocol.contains(QStringLiteral(
        "Не число в данных выработки \"Конвейерный штрек 5-й лавы\": H = \"шестьс\", принято 0")))
        << protocol.left(600).toStdString();
    EXPECT_TRUE(protocol.contains(QStringLiteral(": Vp = \"8OO\", принято 0")));
}

TEST_P(PvCalcOne, AMissingFanLibraryIsNamed) {
    const QString missing = QStringLiteral("/nonexistent/pv7k25.pvs");
    m_messages->Clear();
    ClearPvProtocol();
    // Starts at a value the run does not report, so the 0 checked at the end is known to have been
    // written by the call.
    int stopped = -1;
    EXPECT_FALSE(CalculatePvHeadings(data, 1, 1, missing, &stopped));
    const QString why = QStringLiteral("Не найдена библиотека вентиляторов ") + missing +
                        QStringLiteral(". Расчет не выполнен.");
    // One message, and no heading is named in it: the library is needed before any heading is
    // looked at.
    EXPECT_EQ(messages(), QStringList{why});
    // The protocol says it too, of no heading.
    EXPECT_EQ(lines(), QStringList{QStringLiteral("##### ") + why});
    // 0 means that no heading was reached. Headings count from 1, so it cannot be mistaken for
    // one.
    EXPECT_EQ(stopped, 0);
}

// A blade-angle row of the fan library whose Qmax or curve coefficient is
// empty, no number or far beyond any fan stops the run before any heading,
// named by its row, its fan and its column: the row would otherwise never
// be chosen, or be chosen with a bent curve.
TEST_P(PvCalcOne, AFanLibraryRowWithABadCellIsRefusedByRowAndColumn) {
    ASSERT_TRUE(run()) << "the shipped library";
    // A copy, not a reference: the refused runs below empty the results of the heading, and these
    // figures are compared at the very end.
    const TPvRD_M shipped = face().Results;
    TAStringGrid grid;
    ASSERT_TRUE(ReadFanLibrary(kLibrary, kFanFilterAll, grid));
    // The first blade-angle row of the second fan of the library.
    int row = -1, types = 0;
    // A row with a fan type opens a fan, and the rows without one below it are its blade angles.
    // With two fixed rows, a fan in row 2 with angles in 3 and 4 and the next fan in row 5, types
    // reaches 2 at row 5 and the search ends with row 6.
    for (int r = grid.FixedRows(); r < grid.RowCount() && row < 0; ++r)
        if (!FanTypeOfRow(grid, r).isEmpty())
            ++types;
        else if (types == 2)
            row = r;
    ASSERT_GT(row, 0);
    // The row found is the first after its fan's own row, so the fan's name is one row up.
    const QString fan = FanTypeOfRow(grid, row - 1);
    // Messages count rows from 1 after the header: grid row 6 with two fixed rows is row 5 for the
    // user.
    const int rowNumber = row - grid.FixedRows() + 1;
    struct TCase {
        int col;
        const char* text;
        const char* field;
        // Part of the reason the message must give: the cell is not filled, its value is not
        // allowed, or the very text that is no number.
        const char* why;
    } cases[] = {
        {flQmax, "", "Q max, м3/сек", "не заполнено"},
        {flA, "", "Коэффициент A", "не заполнено"},
        {flB, "", "Коэффициент B", "не заполнено"},
        {flC, "", "Коэффициент C", "не заполнено"},
        {flC, "abc", "Коэффициент C", "abc"},
        {flB, "1e300", "Коэффициент B", "недопустимо"},
        {flQmax, "-1", "Q max, м3/сек", "недопустимо"},
    };
    QTemporaryDir dir;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.field);
        TAStringGrid changed;
        // Read again for each case so that there is one bad cell in the library at a time; the
        // message must then be about that cell.
        ASSERT_TRUE(ReadFanLibrary(kLibrary, kFanFilterAll, changed));
        // 1e300 can be read as a number and -1 too, so those two cases reach the check of the
        // range, while abc fails earlier and an empty cell earlier still.
        changed.SetCells(c.col, row, QString::fromUtf8(c.text));
        const QString lib = dir.filePath(QStringLiteral("changed.pvs"));
        ASSERT_TRUE(WriteFanLibrary(lib, changed).Ok);
        m_messages->Clear();
        ClearPvProtocol();
        int stopped = -1;
        EXPECT_FALSE(CalculatePvHeadings(data, 1, 1, lib, &stopped));
        EXPECT_EQ(stopped, 0);
        // Fatal, because front() on an empty list is undefined.
        ASSERT_EQ(messages().size(), 1);
        const QString why = messages().front();
        EXPECT_TRUE(why.contains(QStringLiteral("Строка %1").arg(rowNumber))) << why.toStdString();
        EXPECT_TRUE(why.contains(QStringLiteral("\"%1\"").arg(fan))) << why.toStdString();
        EXPECT_TRUE(why.contains(QStringLiteral("\"%1\"").arg(QString::fromUtf8(c.field))))
            << why.toStdString();
        // The message is tested in parts, so that a failure tells which of row, fan, column or
        // reason is missing.
        EXPECT_TRUE(why.contains(QString::fromUtf8(c.why))) << why.toStdString();
        EXPECT_TRUE(why.endsWith(QStringLiteral("Расчет не выполнен."))) << why.toStdString();
        // The refusal is the whole protocol: not one line of a heading's calculation was written
        // before it.
        EXPECT_EQ(lines(), QStringList{QStringLiteral("##### ") + why});
    }
    // Columns the choice does not read may stay empty; the results are the
    // shipped library's.
    TAStringGrid sparse;
    ASSERT_TRUE(ReadFanLibrary(kLibrary, kFanFilterAll, sparse));
    // Empties the columns in every row after the header. The working range and the three points of
    // the curve are thus shown not to enter the choice, which uses Qmax and the coefficients A, B
    // and C.
    for (int r = sparse.FixedRows(); r < sparse.RowCount(); ++r)
        for (int col :
             {int(flQmin), int(flQ1), int(flH1), int(flQ2), int(flH2), int(flQ3), int(flH3)})
            sparse.SetCells(col, r, QString());
    const QString lib = dir.filePath(QStringLiteral("sparse.pvs"));
    ASSERT_TRUE(WriteFanLibrary(lib, sparse).Ok);
    ASSERT_TRUE(CalculatePvHeadings(data, 1, 1, lib)) << messages().join('|').toStdString();
    // The same fan, air and pressure as with the full library: a sparse one is not just accepted
    // but gives the same answer.
    EXPECT_EQ(face().Results.TipVmp, shipped.TipVmp);
    EXPECT_EQ(face().Results.Qvr, shipped.Qvr);
    EXPECT_EQ(face().Results.Hvr, shipped.Hvr);
}

// A warning about the heading's input stops the run at that heading, which
// keeps no result and gives no fan graph, whatever step found it: the air
// (a concentration), the fan choice (a fan type not in the library), the
// analog heading (a value the step would assume), the paired heading's
// mouth. A note of how the calculation goes on (a duct type it reckons with
// an assumed leakage) leaves results.
TEST_P(PvCalc, AWarningAboutTheInputLeavesTheHeadingWithoutResults) {
    struct TCase {
        const char* name;
        int heading;
        // Changes the whole data set, not one heading, as some cases touch the common data or both
        // headings of a pair.
        std::function<void(TPvDataSet&)> change;
        const char* message; // empty: the run goes on
    };
    // The first four cases each stop in a different step of the calculation, and the outcome for
    // the heading must be the same. The last one draws a note, not a warning, and its run goes
    // through.
    const TCase cases[] = {
        {"fresh air as rich as allowed", 1,
         [](TPvDataSet& d) { d.Faces()[1].Input.C0 = QStringLiteral("1"); },
         "Неверно задана концентрация метана"},
        {"fan type not in the library", 1,
         [](TPvDataSet& d) { d.Faces()[1].Input.Pvv = QStringLiteral("НЕТ-ТАКОГО"); },
         "не найден в библиотеке"},
        {"analog without its advance", 1,
         [](TPvDataSet& d) {
             // This setting holds for all headings, but the run stops at heading 1, so the others
             // are not asked for an analog.
             d.Common.Prm = QStringLiteral("Ф");
             TPvAnalogText& a = d.Faces()[1].Analog;
             a.La = QStringLiteral("400");
             a.Sa = QStringLiteral("12");
             a.Mpa = QStringLiteral("1.2");
             a.Vpa = QString();
             a.Vga = QStringLiteral("30");
             a.Qa = QStringLiteral("400");
             a.Ca = QStringLiteral("0.5");
             a.K0 = QStringLiteral("1");
             a.X_X0 = QString();
         },
         "не задано поле \"Скорость проведения, м/сут\" на странице \"Аналог\""},
        {"paired headings' fresh air richer than their mouth may take", 2,
         [](TPvDataSet& d) {
             // Set in both headings of the pair. The run is expected to stop at heading 2, the
             // first of the two it reaches.
             d.Faces()[2].Input.C0 = QStringLiteral("0.9");
             d.Faces()[3].Input.C0 = QStringLiteral("0.9");
         },
         "Неверно задана концентрация метана"},
        {"sleeved duct", 1,
         [](TPvDataSet& d) { d.Faces()[1].Input.Tiptr1_1 = QStringLiteral("ГП"); }, ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        // All five headings are restored; a change left from the case before would stop the run at
        // the wrong one.
        load();
        c.change(data);
        ClearPvProtocol();
        m_messages->Clear();
        int stopped = 0;
        // The full range is run although one heading was changed: the number in stopped then shows
        // where the run ended, and headings before it may have made graphs.
        const bool ran = CalculatePvHeadings(data, 1, 5, kLibrary, &stopped);
        const QString why = messages().join('|');
        // The Latin-1 view serves just to test for emptiness. The message itself is UTF-8 and is
        // converted as such below.
        if (QLatin1String(c.message).isEmpty()) {
            EXPECT_TRUE(ran) << why.toStdString();
            EXPECT_TRUE(PvFaceHasResults(data.Faces()[c.heading]));
            continue;
        }
        EXPECT_FALSE(ran);
        EXPECT_EQ(stopped, c.heading);
        EXPECT_TRUE(why.contains(QString::fromUtf8(c.message))) << why.toStdString();
        EXPECT_FALSE(PvFaceHasResults(data.Faces()[c.heading]));
        // Graphs of earlier headings may remain, so the list is searched for the heading's name in
        // field 15 and not expected to be empty.
        for (const TVentGrafic& g : PvVentGrafics())
            EXPECT_NE(g.Fields[15], QString(data.Faces()[c.heading].Input.Name));
        // The protocol, too, says at which heading the run ended, in the one fixed wording the
        // program and the tests share.
        EXPECT_TRUE(lines().join('\n').contains(
            PvRunStoppedLine(c.heading, data.Faces()[c.heading].Input.Name)));
    }
}

// A field the heading's calculation reads and the user left empty is asked
// for by name and page before any figure, never read as 0; where empty means
// none by the heading's own kind, the protocol says what was taken. Each
// set-up calculates as given first.
TEST_P(PvCalcOne, AnEmptyFieldTheCalculationReadsIsAskedForByName) {
    using TChange = std::function<void(TPvFace&, TPvCommonTexts&)>;
    // The example's heading unchanged, for fields that are read in the plain case.
    const TChange asGiven = [](TPvFace&, TPvCommonTexts&) {};
    const TChange diesel = WithLocomotive;
    const TChange analog = ByAnalog;
    const TChange co2 = WithMeasuredCO2;
    // A heading in rock breaks no coal, so the missing coal section that is refused elsewhere may
    // be taken as 0 here.
    const TChange inRock = [](TPvFace& f, TPvCommonTexts&) { f.Input.Mpv = QStringLiteral("ПВ"); };
    // A field of the page emptied, by its member.
    auto input = [](auto TPvID_M::*field) {
        // Taking the member by a pointer of deduced type lets one helper empty fields of different
        // text types. The pointer is captured by value, because the returned function is called
        // long after this one has ended.
        return TChange([field](TPvFace& f, TPvCommonTexts&) { f.Input.*field = QString(); });
    };
    auto analogField = [](auto TPvAnalogText::*field) {
        return TChange([field](TPvFace& f, TPvCommonTexts&) { f.Analog.*field = QString(); });
    };
    auto co2Field = [](auto TPvCOText::*field) {
        return TChange([field](TPvFace& f, TPvCommonTexts&) { f.CO.*field = QString(); });
    };
    const QString about = QStringLiteral("Для \"") + face().Input.Name + QStringLiteral("\" ");
    // Exactly one of refused and taken is filled in each case: the first is what the user is told
    // when the run stops, the second the protocol's line when it goes on.
    struct TCase {
        const char* name;
        TChange setUp, empty;
        QString refused; // the message; empty: the run goes on
        QString taken;   // the protocol's line then
    };
    // The wording for an empty field. It lacks the remark that 0 is not allowed, which is added
    // when a 0 was typed.
    auto field = [&](const char* caption, const char* page) {
        return about + QStringLiteral("не задано поле \"%1\" на странице \"%2\"")
                           .arg(QString::fromUtf8(caption), QString::fromUtf8(page));
    };
    // First the refusals, by the set-up that makes the field necessary: the engine power matters
    // with a locomotive, the CO2 fields with a measurement. Then the fields that may be empty,
    // each with the value taken and, where there is no plain default, the reason. Defaults are
    // written with a field's own number of decimals, such as 1.00 and 1.300.
    const TCase cases[] = {
        {"volatile yield", asGiven, input(&TPvID_M::Vg), field("Выход летучих, %", "Геология"), {}},
        {"advance a cycle",
         asGiven,
         input(&TPvID_M::Lc),
         field("Подвигание за цикл комбайна, м", "Техн."),
         {}},
        {"heading's length",
         asGiven,
         input(&TPvID_M::Lp),
         field("Длина выработки (до ВМП), м", "Техн."),
         {}},
        {"people", asGiven, input(&TPvID_M::Nl), field("Количество людей", "Техн."), {}},
        {"machine output",
         asGiven,
         input(&TPvID_M::J),
         field("Производит. комбайна, т/мин", "Техн."),
         {}},
        {"face space",
         asGiven,
         input(&TPvID_M::Lpu),
         field("Длина призабойного участка, м", "Дополн."),
         {}},
        {"coal section", asGiven, input(&TPvID_M::Sug), field("Сечение по углю, м2", "Техн."), {}},
        {"moisture", asGiven, input(&TPvID_M::W), field("Влажность угля, %", "Геология"), {}},
        {"ash", asGiven, input(&TPvID_M::Az), field("Зольность угля, %", "Геология"), {}},
        {"seam thickness",
         asGiven,
         input(&TPvID_M::Mp),
         field("Полная мощность пласта, м", "Геология"),
         {}},
        {"coal density",
         asGiven,
         input(&TPvID_M::Gama),
         field("Плотность угля, т/м3", "Геология"),
         {}},
        {"water coefficient",
         diesel,
         input(&TPvID_M::Prv),
         field("Коэф.обводненности (табл.7.1)", "Геология"),
         {}},
        {"exhaust NO2",
         diesel,
         input(&TPvID_M::CNo2),
         field("Макс. концентрация NO2 в выхлопных газах, %", "Дизелевозы"),
         {}},
        {"engine power",
         diesel,
         input(&TPvID_M::Nmaxdzv),
         field("Мощность двигателя дизелевоза, квт", "Дизелевозы"),
         {}},
        {"analog's air",
         analog,
         analogField(&TPvAnalogText::Qa),
         field("Расход воздуха, м3/мин", "Аналог"),
         {}},
        {"analog's methane",
         analog,
         analogField(&TPvAnalogText::Ca),
         field("Концентрация метана", "Аналог"),
         {}},
        {"CO2 in the heading",
         co2,
         co2Field(&TPvCOText::Cco),
         field("Концентрация CO2 в выработке, %", "СО2"),
         {}},
        {"CO2 allowed",
         co2,
         co2Field(&TPvCOText::Ccomax),
         field("Допустимая концентрация CO2, %", "СО2"),
         {}},
        // Refused by the steps before, with no page.
        {"methane content",
         asGiven,
         input(&TPvID_M::X),
         field("Метаноносность (Х или Хг), м3/т", "Геология"),
         {}},
        {"analog's advance",
         analog,
         analogField(&TPvAnalogText::Vpa),
         field("Скорость проведения, м/сут", "Аналог"),
         {}},
        // None by the heading's kind, or a default, said in the protocol.
        {"rock heading's coal section",
         inRock,
         input(&TPvID_M::Sug),
         {},
         field("Сечение по углю, м2", "Техн.") +
             QStringLiteral(": выработка по породе, угля не отбивается, принято 0")},
        {"analog's fresh air",
         analog,
         analogField(&TPvAnalogText::Ca0),
         {},
         field("Концентрация метана перед вентил.", "Аналог") +
             QStringLiteral(": метана в поступающей струе аналога нет, принято 0")},
        {"least air speed",
         asGiven,
         input(&TPvID_M::Vmin),
         {},
         field("Мин.скорость воздуха, м/сек", "Дополн.") + QStringLiteral(": принято ") +
             sep(QStringLiteral("0.25"))},
        {"allowed methane",
         asGiven,
         input(&TPvID_M::C),
         {},
         field("Допустимая концентрация метана,%", "Дополн.") + QStringLiteral(": принято ") +
             sep(QStringLiteral("1.00"))},
        {"duct bends",
         asGiven,
         input(&TPvID_M::N90),
         {},
         field("Число поворотов труб > 90 град", "Дополн.") + QStringLiteral(": принято 1")},
        {"coal's release a2",
         asGiven,
         input(&TPvID_M::A2),
         {},
         field("Коэффициент  газоотдачи а2,(т.3.3)", "Дополн.") + QStringLiteral(": принято ") +
             sep(QStringLiteral("1.300"))},
        {"coal's release b2",
         asGiven,
         input(&TPvID_M::B2),
         {},
         field("Коэффициент газоотдачи b2,(стр.21)", "Дополн.") + QStringLiteral(": принято ") +
             sep(QStringLiteral("0.25"))},
        {"allowed NO2",
         diesel,
         input(&TPvID_M::ANO2),
         {},
         field("Допустимая концентрация NO2, %", "Дизелевозы") + QStringLiteral(": принято ") +
             sep(QStringLiteral("0.00025"))},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        int stopped = -1;
        // Fills stopped with the number of the heading from the second run; messages and protocol
        // are then those of that run too.
        const bool ran = runSetUpThenChanged(c.setUp, c.empty, stopped);
        // Accepting the empty field is not enough: the protocol must also say what stood in for
        // it, or the user could not tell an assumed value from a typed one.
        if (c.refused.isEmpty()) {
            EXPECT_TRUE(ran) << messages().join('|').toStdString();
            EXPECT_TRUE(hasLine(c.taken)) << protocol();
            continue;
        }
        EXPECT_FALSE(ran);
        EXPECT_EQ(stopped, 1);
        // Looks for the text within the message, which may ask for other things as well.
        EXPECT_TRUE(messages().join('|').contains(c.refused)) << messages().join('|').toStdString();
        EXPECT_FALSE(PvFaceHasResults(face()));
    }
}

// A field of the example's first heading set to what a new heading holds
// (ApplyPvInputDefaults) is refused by name and page before any figure where
// 0 is no value of it, or its default is named in the protocol; where 0 is a
// value (none of it) the heading is calculated. Each set-up calculates as
// given first.
TEST_P(PvCalcOne, AValueANewHeadingHoldsIsAskedForByNameOrItsDefaultNamed) {
    using TChange = std::function<void(TPvFace&, TPvCommonTexts&)>;
    const TChange asGiven = [](TPvFace&, TPvCommonTexts&) {};
    const TChange diesel = WithLocomotive;
    const TChange analog = ByAnalog;
    const TChange co2 = WithMeasuredCO2;
    // CO2 reckoned from the release of coal and rock, not from a measurement: the measured fields
    // stay as the example has them, and it is the rocks' temperature that becomes necessary.
    const TChange co2ByCoal = [](TPvFace& f, TPvCommonTexts&) {
        f.CO.F1 = QStringLiteral("20");
        f.CO.U25 = QStringLiteral("0.0005");
        f.CO.Tp = QStringLiteral("25");
        f.CO.Ccomax = QStringLiteral("0.5");
    };
    // Blasting in place of the machine. It brings in the advance a round and the ventilation time,
    // which the example's own heading does not show to be needed.
    const TChange blasting = [](TPvFace& f, TPvCommonTexts&) {
        f.Input.Spv = QStringLiteral("ВВ");
        f.Input.B = QStringLiteral("12");
        f.Input.Bpor = QStringLiteral("4");
        f.Input.Lvz = QStringLiteral("1.5");
    };
    // Declared before the helpers and alive to the end of the test, because the functions they
    // return hold a reference to it and read it when a case runs.
    TPvFace fresh;
    ApplyPvInputDefaults(fresh);
    // The field as a new heading holds it.
    auto input = [&](auto TPvID_M::*field) {
        // The pointer to the member is copied and fresh is referred to. A reference to the
        // parameter would be left dangling once the helper returns.
        return TChange(
            [&fresh, field](TPvFace& f, TPvCommonTexts&) { f.Input.*field = fresh.Input.*field; });
    };
    auto analogField = [&](auto TPvAnalogText::*field) {
        return TChange([&fresh, field](TPvFace& f, TPvCommonTexts&) {
            f.Analog.*field = fresh.Analog.*field;
        });
    };
    auto co2Field = [&](auto TPvCOText::*field) {
        return TChange(
            [&fresh, field](TPvFace& f, TPvCommonTexts&) { f.CO.*field = fresh.CO.*field; });
    };
    const QString about = QStringLiteral("Для \"") + face().Input.Name + QStringLiteral("\" ");
    // Only the part naming field and page, since here it is used in two sentences: the refusal and
    // the notice of a default.
    auto field = [&](const char* caption, const char* page) {
        return QStringLiteral("поле \"%1\" на странице \"%2\"")
            .arg(QString::fromUtf8(caption), QString::fromUtf8(page));
    };
    auto refused = [&](const char* caption, const char* page) {
        return about + QStringLiteral("не задано ") + field(caption, page) +
               QStringLiteral(" (значение 0 недопустимо)");
    };
    // Says that the field equals 0 and what was taken instead. An empty field is worded
    // differently, so the protocol tells the two apart.
    auto taken = [&](const char* caption, const char* page, const QString& value) {
        return about + field(caption, page) + QStringLiteral(" равно 0: принято ") + value;
    };
    // The trailing texts may be left out of a case and are then empty. With both empty, 0 is an
    // ordinary value and the run just has to succeed.
    struct TCase {
        const char* name;
        TChange setUp, asNew;
        QString refused; // the message; empty: the run goes on
        QString taken;   // the protocol's line then, if any
    };
    // Three groups: 0 refused, 0 replaced by a named default, and 0 meaning none of it. Some
    // fields need a set-up to count: the water coefficient is asked for with a locomotive and
    // again with blasting.
    const TCase cases[] = {
        {"volatile yield", asGiven, input(&TPvID_M::Vg), refused("Выход летучих, %", "Геология")},
        {"advance a cycle", asGiven, input(&TPvID_M::Lc),
         refused("Подвигание за цикл комбайна, м", "Техн.")},
        {"coal section", asGiven, input(&TPvID_M::Sug), refused("Сечение по углю, м2", "Техн.")},
        {"moisture", asGiven, input(&TPvID_M::W), refused("Влажность угля, %", "Геология")},
        {"ash", asGiven, input(&TPvID_M::Az), refused("Зольность угля, %", "Геология")},
        {"coal density", asGiven, input(&TPvID_M::Gama),
         refused("Плотность угля, т/м3", "Геология")},
        {"people", asGiven, input(&TPvID_M::Nl), refused("Количество людей", "Техн.")},
        {"dead end", asGiven, input(&TPvID_M::Lpt),
         refused("Длина тупика (от сбойки), м", "Техн.")},
        {"heading's length", asGiven, input(&TPvID_M::Lp),
         refused("Длина выработки (до ВМП), м", "Техн.")},
        {"section", asGiven, input(&TPvID_M::S), refused("Сечение в свету, м2", "Техн.")},
        {"seam thickness", asGiven, input(&TPvID_M::Mp),
         refused("Полная мощность пласта, м", "Геология")},
        {"advance", asGiven, input(&TPvID_M::Vp), refused("Скорость подвигания, м/сутки", "Техн.")},
        {"machine output", asGiven, input(&TPvID_M::J),
         refused("Производит. комбайна, т/мин", "Техн.")},
        {"methane content", asGiven, input(&TPvID_M::X),
         refused("Метаноносность (Х или Хг), м3/т", "Геология")},
        {"water coefficient with a locomotive", diesel, input(&TPvID_M::Prv),
         refused("Коэф.обводненности (табл.7.1)", "Геология")},
        {"exhaust NO2", diesel, input(&TPvID_M::CNo2),
         refused("Макс. концентрация NO2 в выхлопных газах, %", "Дизелевозы")},
        {"engine power", diesel, input(&TPvID_M::Nmaxdzv),
         refused("Мощность двигателя дизелевоза, квт", "Дизелевозы")},
        {"water coefficient with blasting", blasting, input(&TPvID_M::Prv),
         refused("Коэф.обводненности (табл.7.1)", "Геология")},
        {"advance a round", blasting, input(&TPvID_M::Lvz),
         refused("Подвигание за взрывание, м", "Техн.")},
        {"analog's air", analog, analogField(&TPvAnalogText::Qa),
         refused("Расход воздуха, м3/мин", "Аналог")},
        {"analog's methane", analog, analogField(&TPvAnalogText::Ca),
         refused("Концентрация метана", "Аналог")},
        {"analog's advance", analog, analogField(&TPvAnalogText::Vpa),
         refused("Скорость проведения, м/сут", "Аналог")},
        {"analog's length", analog, analogField(&TPvAnalogText::La),
         refused("Длина выработки, м", "Аналог")},
        {"analog's seam", analog, analogField(&TPvAnalogText::Mpa),
         refused("Мощность пласта, м", "Аналог")},
        {"analog's gas content factor", analog, analogField(&TPvAnalogText::K0),
         refused("Коэффициент увеличения газоносн.", "Аналог")},
        {"CO2 in the heading", co2, co2Field(&TPvCOText::Cco),
         refused("Концентрация CO2 в выработке, %", "СО2")},
        {"CO2 allowed", co2, co2Field(&TPvCOText::Ccomax),
         refused("Допустимая концентрация CO2, %", "СО2")},
        {"CO2 at the surface when measured", co2, co2Field(&TPvCOText::Ccop),
         refused("Концентрация CO2 на поверхности, %", "СО2")},
        {"rocks' temperature", co2ByCoal, co2Field(&TPvCOText::Tp),
         refused("Температура пород", "СО2")},
        // A default for its 0, named.
        {"least air speed",
         asGiven,
         input(&TPvID_M::Vmin),
         {},
         taken("Мин.скорость воздуха, м/сек", "Дополн.", sep(QStringLiteral("0.25")))},
        {"allowed methane",
         asGiven,
         input(&TPvID_M::C),
         {},
         taken("Допустимая концентрация метана,%", "Дополн.", sep(QStringLiteral("1.00")))},
        {"duct bends",
         asGiven,
         input(&TPvID_M::N90),
         {},
         taken("Число поворотов труб > 90 град", "Дополн.", QStringLiteral("1"))},
        {"coal's release a2",
         asGiven,
         input(&TPvID_M::A2),
         {},
         taken("Коэффициент  газоотдачи а2,(т.3.3)", "Дополн.", sep(QStringLiteral("1.300")))},
        {"coal's release b2",
         asGiven,
         input(&TPvID_M::B2),
         {},
         taken("Коэффициент газоотдачи b2,(стр.21)", "Дополн.", sep(QStringLiteral("0.25")))},
        {"ventilation time",
         blasting,
         input(&TPvID_M::T),
         {},
         taken("Время проветривания, мин", "Дополн.", QStringLiteral("30"))},
        {"allowed NO2",
         diesel,
         input(&TPvID_M::ANO2),
         {},
         taken("Допустимая концентрация NO2, %", "Дизелевозы", sep(QStringLiteral("0.00025")))},
        // 0 is a value: none of it.
        {"no stop", asGiven, input(&TPvID_M::Tost), {}, {}},
        {"no degassing", asGiven, input(&TPvID_M::Kdeg), {}, {}},
        {"no locomotive", diesel, input(&TPvID_M::Ndzv), {}, {}},
        {"no exhaust output given", diesel, input(&TPvID_M::Qvgdzv), {}, {}},
        {"no methane in the fresh air", asGiven, input(&TPvID_M::C0), {}, {}},
        {"no concentration given at the fan", asGiven, input(&TPvID_M::C0_Vmp), {}, {}},
        {"no analog's fresh air methane", analog, analogField(&TPvAnalogText::Ca0), {}, {}},
        {"a standard duct diameter", asGiven, input(&TPvID_M::Dtr), {}, {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        int stopped = -1;
        // The first run uses the set-up's own value, the second what a new heading holds; that one
        // field is all that differs between them.
        const bool ran = runSetUpThenChanged(c.setUp, c.asNew, stopped);
        if (c.refused.isEmpty()) {
            EXPECT_TRUE(ran) << messages().join('|').toStdString();
            // Without an expected line nothing is looked for: a 0 that is a real value needs no
            // notice here.
            if (!c.taken.isEmpty())
                EXPECT_TRUE(hasLine(c.taken)) << protocol();
            continue;
        }
        EXPECT_FALSE(ran);
        EXPECT_EQ(stopped, 1);
        // One message, before any figure.
        ASSERT_EQ(messages().size(), 1) << messages().join('|').toStdString();
        // Compared line by line and in full, so a longer line that merely contains the text would
        // not do; other lines may stand beside it.
        EXPECT_TRUE(messages().front().split(QLatin1Char('\n')).contains(c.refused))
            << messages().front().toStdString();
        EXPECT_FALSE(PvFaceHasResults(face()));
        // The spaced word is the title over a calculation. It can be looked for because the
        // protocol of the successful first run was cleared before the second.
        EXPECT_FALSE(lines().join('\n').contains(QStringLiteral("Р А С Ч Е Т"))) << protocol();
    }
}

// A heading as a new one comes (every field as ApplyPvInputDefaults leaves
// it), its name typed and then what each refusal asks for: every refusal
// is one message whose every line names a field and its page, nothing is
// computed until the last is typed, and the fields the run needs are all
// asked for.
TEST_P(PvCalcOne, ANewHeadingIsAskedForWhatItsRunNeeds) {
    // A reference into the data set: replacing the heading below and typing the answers act on the
    // very heading that run() calculates.
    TPvFace& f = face();
    // Kept aside because the assignment that empties the heading would lose its number as well.
    const int number = f.Input.Number;
    f = TPvFace();
    f.Input.Number = number;
    f.Input.Name = QStringLiteral("Новая выработка");
    ApplyPvInputDefaults(f);
    // What the user types when asked, by the caption and page.
    const std::map<QString, std::function<void(TPvFace&)>> answers = {
        {"Способ проведения/Техн.", [](TPvFace& h) { h.Input.Ppv = QStringLiteral("ОД"); }},
        {"Длина выработки (до ВМП), м/Техн.",
         [](TPvFace& h) { h.Input.Lp = QStringLiteral("300"); }},
        {"Длина тупика (от сбойки), м/Техн.",
         [](TPvFace& h) { h.Input.Lpt = QStringLiteral("300"); }},
        {"Сечение в свету, м2/Техн.", [](TPvFace& h) { h.Input.S = QStringLiteral("12"); }},
        {"Сечение по углю, м2/Техн.", [](TPvFace& h) { h.Input.Sug = QStringLiteral("10"); }},
        {"Количество людей/Техн.", [](TPvFace& h) { h.Input.Nl = QStringLiteral("6"); }},
        {"Производит. комбайна, т/мин/Техн.",
         [](TPvFace& h) { h.Input.J = QStringLiteral("0.8"); }},
        {"Подвигание за цикл комбайна, м/Техн.",
         [](TPvFace& h) { h.Input.Lc = QStringLiteral("0.8"); }},
        {"Скорость подвигания, м/сутки/Техн.",
         [](TPvFace& h) { h.Input.Vp = QStringLiteral("4"); }},
        {"Полная мощность пласта, м/Геология",
         [](TPvFace& h) { h.Input.Mp = QStringLiteral("1.2"); }},
        {"Плотность угля, т/м3/Геология",
         [](TPvFace& h) { h.Input.Gama = QStringLiteral("1.35"); }},
        {"Выход летучих, %/Геология", [](TPvFace& h) { h.Input.Vg = QStringLiteral("30"); }},
        {"Влажность угля, %/Геология", [](TPvFace& h) { h.Input.W = QStringLiteral("2"); }},
        {"Зольность угля, %/Геология", [](TPvFace& h) { h.Input.Az = QStringLiteral("8"); }},
        {"Метаноносность (Х или Хг), м3/т/Геология",
         [](TPvFace& h) { h.Input.X = QStringLiteral("8"); }},
        {"Длина трубопровода, м/Техн.", [](TPvFace& h) { h.Input.Ltr = 320; }},
    };
    // Takes the caption and the page out of a line of the message. The line asking for moisture
    // gives "Влажность угля, %" and "Геология", which join to the key "Влажность угля,
    // %/Геология". The quoted name of the heading is passed over, as no page follows it.
    static const QRegularExpression named(QStringLiteral("\"([^\"]+)\" на странице \"([^\"]+)\""));
    QStringList asked;
    bool ran = false;
    // More than one round may be needed, since some fields are asked for once others are known.
    // The limit of five ends the test if a refusal keeps coming back.
    for (int round = 0; round < 5 && !ran; ++round) {
        m_messages->Clear();
        ClearPvProtocol();
        ran = run();
        if (ran)
            break;
        // Holds for each refusal on the way, so a heading filled in halfway shows no figures.
        EXPECT_FALSE(PvFaceHasResults(f));
        ASSERT_EQ(messages().size(), 1) << messages().join('|').toStdString();
        // Every line must name a field the user can go to; a line that cannot be matched fails the
        // test, and so does one asking for something outside the answers.
        for (const QString& line : messages().front().split(QLatin1Char('\n'))) {
            SCOPED_TRACE(line.toStdString());
            const QRegularExpressionMatch m = named.match(line);
            ASSERT_TRUE(m.hasMatch());
            const QString key = m.captured(1) + QLatin1Char('/') + m.captured(2);
            const auto answer = answers.find(key);
            // Checked before the answer is used: dereferencing the end of the map is undefined.
            ASSERT_NE(answer, answers.end()) << key.toStdString();
            // Types the answer into the heading at once; the next round then runs with everything
            // asked for so far.
            answer->second(f);
            asked << m.captured(1);
        }
    }
    EXPECT_TRUE(ran) << messages().join('|').toStdString();
    EXPECT_TRUE(PvFaceHasResults(f));
    // Without this a run that wrongly took one of these fields as 0 would still pass, as it would
    // simply ask for less.
    for (const char* need :
         {"Выход летучих, %", "Сечение по углю, м2", "Подвигание за цикл комбайна, м",
          "Количество людей", "Плотность угля, т/м3", "Влажность угля, %", "Зольность угля, %"})
        EXPECT_TRUE(asked.contains(QString::fromUtf8(need))) << need;
    // Its defaults are named.
    EXPECT_TRUE(lines().join('\n').contains(
        QStringLiteral("поле \"Мин.скорость воздуха, м/сек\" на странице \"Дополн.\" равно 0")));
}

// The example's headings, and those of the shipped data file, give the
// figures they gave before a new heading's values were asked for.
TEST_P(PvCalc, TheExampleGivesItsFigures) {
    // Both files must give the same five lines, so the shipped example and the test's copy are
    // held to one set of figures.
    for (const QString& file : {kExample, QStringLiteral(VZ_DATA_DIR "/Пример.pvi")}) {
        SCOPED_TRACE(file.toStdString());
        TPvDataSet set;
        ASSERT_TRUE(LoadPviFile(file, set).Ok);
        m_messages->Clear();
        ASSERT_TRUE(CalculatePvHeadings(set, 1, set.HeadingCount(), kLibrary))
            << messages().join('|').toStdString();
        EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
        QStringList figures;
        // The headings are taken in order, and each becomes one line of twelve values, to be
        // compared with the expected text as a whole.
        for (int n = 1; n <= set.HeadingCount(); ++n) {
            const TPvRD_M& r = set.Faces()[n].Results;
            // Values are joined by one blank. The expected lines have two blanks after the fan
            // because the second fan is empty there. The last value is a number, not a stored
            // text, and is given two decimals.
            figures << QStringList{QString(r.Izp),      QString(r.Ip),
                                   QString(r.Iptupik),  QString(r.Qzp),
                                   QString(r.QzprAll),  QString(r.Qvr),
                                   QString(r.Hvr),      TrimText(r.TipVmp),
                                   TrimText(r.TipVmp2), QString(r.Dtr),
                                   QString(r.Kuttr),    FloatToStrFixed(r.Qu_prin, 2)}
                           .join(QLatin1Char(' '));
        }
        const QString got = figures.join(QLatin1Char('\n'));
        // The expected text is written with points and sep() adapts it; the names of the fans hold
        // no point that could be changed by it.
        EXPECT_EQ(got, sep(QString::fromUtf8(kExampleFigures))) << got.toStdString();
    }
}

// A run stopped by a heading's input ends its protocol with the heading and
// the messages the user was shown; the headings before it keep their
// results, and it holds none.
TEST_P(PvCalc, ARunThatStopsSaysWhereAndWhyInItsProtocol) {
    load();
    // The second of five, so that there is a heading before it whose results must stay.
    data.Faces()[2].Input.S = QStringLiteral("0");
    const QString name = data.Faces()[2].Input.Name;
    int stopped = 0;
    EXPECT_FALSE(CalculatePvHeadings(data, 1, 5, kLibrary, &stopped));
    EXPECT_EQ(stopped, 2);
    const QString why = QStringLiteral("Для \"") + name +
                        QStringLiteral("\" не задано поле \"Сечение в свету, м2\" на странице "
                                       "\"Техн.\" (значение 0 недопустимо)");
    EXPECT_EQ(messages(), QStringList{why});
    ASSERT_GE(lines().size(), 2);
    // The protocol ends with the line naming the heading and, indented by six blanks, the message
    // the user saw. The size was checked before, so two lines are there to take.
    EXPECT_EQ(lines().mid(lines().size() - 2),
              (QStringList{PvRunStoppedLine(2, name) + QStringLiteral(":"),
                           QStringLiteral("      ") + why}));
    // Fixes the wording of the line itself. The other checks build it with the same function and
    // would follow any change of its text unnoticed.
    EXPECT_EQ(PvRunStoppedLine(2, name),
              QStringLiteral("##### Расчет прекращен на выработке 2 \"") + name +
                  QStringLiteral("\""));
    EXPECT_TRUE(PvFaceHasResults(data.Faces()[1]));
    EXPECT_FALSE(PvFaceHasResults(data.Faces()[2]));

    // A run that ends has no such line.
    load();
    ClearPvProtocol();
    ASSERT_TRUE(CalculatePvHeadings(data, 1, 5, kLibrary, &stopped));
    // The variable still held 2 from the run before, so 0 shows that a complete run resets it.
    EXPECT_EQ(stopped, 0);
    EXPECT_EQ(countLinesStarting(QStringLiteral("#####")), 0);
}

TEST_P(PvCalcOne, StandardDiametersInOrderAndNoFanIsNoFailure) {
    // A library whose only fan is far too weak for the heading.
    QTemporaryDir dir;
    const QString lib = dir.filePath(QStringLiteral("weak.pvs"));
    {
        // Built by hand: two header rows, one row naming the fan and one blade-angle row, hence
        // four rows.
        TAStringGrid g;
        WriteFanLibraryHeaders(g);
        g.SetRowCount(4);
        g.SetRows(2, {QStringLiteral("+"), QStringLiteral("Слабый"), QStringLiteral("1")});
        // The fan type is left empty, which makes this a blade-angle row belonging to the fan
        // above it.
        g.SetRows(3, {QStringLiteral("+"), QString(), QString(), QStringLiteral("0"),
                      QStringLiteral("0.2"), QStringLiteral("0.8"), QStringLiteral("-20"),
                      QStringLiteral("4"), QStringLiteral("5")});
        ASSERT_TRUE(WriteFanLibrary(lib, g).Ok);
    }
    data.List().SetRowCount(3); // the second heading follows the first
    // The list was cut to one heading, but the fifth can still be copied: the number of rows
    // limits which headings are calculated, not which are held.
    data.Faces()[2] = data.Faces()[5];
    // True although no fan fits. That is an outcome to be reported, unlike an input that stops the
    // run.
    ASSERT_TRUE(CalculatePvHeadings(data, 1, 2, lib)) << messages().join('|').toStdString();
    // Filters the protocol down to the titles of the headings and the diameters tried. A diameter
    // is the three characters after its label in the leakage line for the full duct of 620 m, such
    // as 0.8.
    QStringList diameters;
    for (const QString& l : lines())
        if (l.startsWith(QStringLiteral("Выработка ")))
            diameters << l;
        else if (l.startsWith(QStringLiteral("Коэффицент утечек трубопровода на длине L = 620")))
            diameters << l.section(QStringLiteral("Диаметр = "), 1).left(3);
    // The title of the first heading, then the diameters from the smallest up. Each is tried
    // because the weak fan fails at all of them.
    const QStringList expect = {QStringLiteral("Выработка 1 Конвейерный штрек 5-й лавы"),
                                sep(QStringLiteral("0.5")), sep(QStringLiteral("0.6")),
                                sep(QStringLiteral("0.8")), sep(QStringLiteral("1.0"))};
    // With one duct first, then with two.
    EXPECT_EQ(diameters.mid(0, 5), expect);
    // After the four diameters with one duct the same four follow from the smallest again; mid(1)
    // leaves out the title, which is not repeated.
    EXPECT_EQ(diameters.mid(5, 4), expect.mid(1));
    // The second heading is checked as well: finding no fan for the first must not keep the run
    // from going on to the next.
    for (int n : {1, 2}) {
        const TPvRD_M& r = data.Faces()[n].Results;
        // The words for no fan chosen are split over two narrow columns of the report, the first
        // part here and the rest in the scheme's field.
        EXPECT_EQ(r.TipVmp, QStringLiteral("не подо-"));
        EXPECT_EQ(r.Sxema1, QStringLiteral("бран"));
        EXPECT_EQ(r.TipVmp2, QString());
        // No fan gives no fan figures: none stands as a 0.
        EXPECT_EQ(r.Qvr, QString());
        EXPECT_EQ(r.Hvr, QString());
        EXPECT_EQ(r.Qtupik, 0.0);
        EXPECT_EQ(r.C0vmp, 0.0);
        EXPECT_EQ(data.Faces()[n].Vent1, TPvVent_Text());
    }
    EXPECT_TRUE(PvVentGrafics().isEmpty());
}

TEST_P(PvCalcOne, MethaneAtTheFanOfPairedHeadings) {
    // A kind of paired heading whose fan stands inside the mine air, with a dead end of 200 m, so
    // the air reaching the fan already carries methane.
    TPvFace& f = face();
    f.Input.Ppv = QStringLiteral("СП");
    f.Input.Lpt = QStringLiteral("200");
    f.Input.Ksb = QStringLiteral("3");
    f.Input.Bc = QStringLiteral("20");
    struct Case {
        const char* c0Vmp;
        const char* line;
    };
    // A concentration of 0.6 given at the fan is above the calculated one and is taken; 0.06 is
    // below it and the protocol says so; with none given it is worked out. With Ipovu_v 1.2,
    // Qupark 4 and C0 0.05 the formula gives 100*1.2/4/60 + 0.05 = 0.55.
    const Case cases[] = {
        {"0.6", "Принимаем указанный C0_Vmp = ID.C0_Vmp = "},
        {"0.06", "Расчетная концентрация метана у ВМП больше указанной (C0_Vmp > ID.C0_Vmp) ("},
        {"", "C0vmp = 100*Ipovu_v/Qupark/60+C0 = 100*"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.c0Vmp);
        // The lines are counted per case, so those of the case before must be gone.
        ClearPvProtocol();
        f.Input.C0_Vmp = QString::fromUtf8(k.c0Vmp);
        // Ends, whatever the air the fan gives at the face.
        ASSERT_TRUE(run()) << messages().join('|').toStdString();
        EXPECT_EQ(countLinesStarting(QString::fromUtf8(k.line)) > 0, true) << protocol();
        // Each such line is a recalculation of the air because the fan gave too little at the
        // face.
        const int recalcs = countLinesStarting(QStringLiteral("Пересчет расхода воздуха"));
        const int ended = countLinesStarting(
            QStringLiteral("### Вентилятор не подобран: расход воздуха у забоя"));
        // With a concentration given, a recalculation must be followed by giving the fan up, so
        // the two counts agree. With none given the concentration depends on the fan's air, a
        // further pass can change it, and the counts may differ.
        if (*k.c0Vmp) {
            EXPECT_EQ(recalcs, ended); // a given concentration never repeats a pass
        }
    }
}

TEST_P(PvCalcOne, StuckRecalculationEnds) {
    // The given concentration at the fan is below the incoming air's, so the
    // face needs more air than the fan, sized for the given one, gives; another
    // pass could not change the concentration.
    TPvFace& f = face();
    f.Input.Ppv = QStringLiteral("СП");
    f.Input.Lpt = QStringLiteral("200");
    f.Input.Ksb = QStringLiteral("3");
    f.Input.Bc = QStringLiteral("20");
    // 0.06 at the fan against 0.45 in the incoming air: the fan is sized by the smaller figure,
    // the air at the face by the larger.
    f.Input.C0_Vmp = QStringLiteral("0.06");
    f.Input.C0 = QStringLiteral("0.45");
    ASSERT_TRUE(run()) << messages().join('|').toStdString();
    // Shows that the situation really arises; without it the comparison below would hold for 0 and
    // 0.
    EXPECT_GT(countLinesStarting(QStringLiteral("Пересчет расхода воздуха")), 0) << protocol();
    // As many endings as recalculations: each time the air falls short the attempt ends there, and
    // the run as a whole still succeeds.
    EXPECT_EQ(
        countLinesStarting(QStringLiteral("Пересчет расхода воздуха")),
        countLinesStarting(QStringLiteral("### Вентилятор не подобран: расход воздуха у забоя")));
}

TEST_P(PvCalcOne, KuttrNotDeterminedIsStoredAsText) {
    TPvWork w;
    TPvFace f;
    // The value is stored as text with three decimals, 1.2345 becoming 1.235. From 9.9 up it is a
    // mark for not determined and is stored as those words, not as a leakage factor.
    for (const auto& [kut, text] :
         {std::pair{9.9, "не_опред"}, std::pair{9.99, "не_опред"}, std::pair{1.2345, "1.235"}}) {
        w.RD.Kuttr = kut;
        // Works on an empty heading and bare work data, so the storing is tested without a
        // calculation.
        StoreHeadingResults(f, w);
        EXPECT_EQ(f.Results.Kuttr.text(), sep(QString::fromUtf8(text)));
    }
}

TEST_P(PvCalcOne, PairNeighboursAndScope) {
    struct Case {
        const char* name;
        int rows;    // headings in the list
        int heading; // the one calculated
        const char* kind1;
        const char* kind2;
        const char* scope;
        const char* message;
    };
    // In the first case nothing follows heading 1, and the message names the place after it, 2. In
    // the second the neighbour is a copy of heading 5 and is named by the number it brought along.
    // In the third there is nothing before the first heading, hence 0. The last refuses a pair
    // together with the calculation along the length.
    const Case cases[] = {
        {"1П last in the list", 1, 1, "1П", "2П", "0",
         "2-я парраллельная выработка 2 должна иметь тип 2П"},
        {"1П before a single", 2, 1, "1П", "ОД", "0",
         "2-я парраллельная выработка 5 должна иметь тип 2П"},
        {"2П first in the list", 2, 1, "2П", "ОД", "0",
         "1-я парраллельная выработка 0 должна иметь тип 1П"},
        {"pair by length", 2, 1, "1П", "2П", "1",
         "При расчете спаренных выработок с типом 1П или 2П признак документа в общих данных "
         "должен быть равен 0"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        m_messages->Clear();
        load();
        // Gives heading 1 a neighbour that is no half of a pair until its kind is set below.
        data.Faces()[2] = data.Faces()[5];
        // One more than the headings, for the header row. With one heading left, the neighbour
        // copied above lies beyond the list and must not be taken as the second of the pair.
        data.List().SetRowCount(k.rows + 1);
        data.Faces()[1].Input.Ppv = QString::fromUtf8(k.kind1);
        data.Faces()[2].Input.Ppv = QString::fromUtf8(k.kind2);
        data.Common.Prvdoc = QString::fromUtf8(k.scope);
        // One half alone is calculated, yet its neighbour is still looked at.
        EXPECT_FALSE(CalculatePvHeadings(data, k.heading, k.heading, kLibrary));
        // The box names the heading it is about.
        EXPECT_EQ(messages(),
                  QStringList{QStringLiteral("Выработка 1 \"") + data.Faces()[1].Input.Name +
                              QStringLiteral("\": ") + QString::fromUtf8(k.message)});
    }
    // first and last are held to the headings of the list.
    load();
    EXPECT_TRUE(CalculatePvHeadings(data, -3, 250, kLibrary)) << messages().join('|').toStdString();
    // One graph for each of the five headings: -3 was raised to the first and 250 lowered to the
    // last.
    EXPECT_EQ(PvVentGrafics().size(), 5);
}

// Not run per separator, since it works on numbers and no text is read or written.
TEST(PvLengthSteps, StepsOfHundredMetres) {
    struct Case {
        const char* name;
        int kind;
        double lp, lpt, ltr;
        std::vector<std::array<double, 3>> steps; // Lp, Lpt, Ltr after each step
    };
    // In the first case 400 - 350 leaves 50 m of duct outside the dead end, so the duct is the
    // dead end plus 50 at each step, and the last step covers the remaining 50 m. In the second
    // the heading begins at 900 - 230 = 670 m, the dead end grows from there, and the duct stays
    // 20 m longer than it.
    const Case cases[] = {
        {"single 350 m on 400 m",
         1,
         350,
         350,
         400,
         {{100, 100, 150}, {200, 200, 250}, {300, 300, 350}, {350, 350, 400}}},
        {"paired 900 m, dead end 230 m",
         2,
         900,
         230,
         250,
         {{770, 100, 120}, {870, 200, 220}, {900, 230, 250}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        TPvWork w;
        TPvFace f;
        // Scope 1 asks for the calculation along the length.
        w.Common.Prvdoc = 1;
        w.ID.Ppv = static_cast<unsigned char>(k.kind);
        w.ID.Lp = k.lp;
        w.ID.Lpt = k.lpt;
        f.Input.Ltr = k.ltr;
        // Taken from the full lengths before the stepping starts, because each step overwrites the
        // heading, the dead end and the duct with shorter ones.
        const double toMouth = DuctLengthToMouth(f, w);
        double target = 0;
        StartLengthSteps(f, w, target, toMouth);
        std::vector<std::array<double, 3>> got;
        int counter = 0;
        // More rounds than either case needs; if the stepping failed to end, the test would still
        // finish and show the surplus steps.
        for (int i = 0; i < 20; ++i) {
            const int before = counter;
            NextLengthStep(w, counter, f.Input.Ltr, target, toMouth);
            // A counter back at 0 is the signal that the full length was done in the step before.
            // That last call is not a step and is not recorded.
            if (counter == 0)
                break;
            EXPECT_EQ(counter, before + 1);
            got.push_back({w.ID.Lp, w.ID.Lpt, f.Input.Ltr});
        }
        // Exact comparison works, as all lengths are whole metres. It also catches a step too many
        // or too few.
        EXPECT_EQ(got, k.steps);
    }
    // Scope 0: no stepping; the duct outside the dead end.
    TPvWork w;
    TPvFace f;
    w.ID.Ppv = 1;
    w.ID.Lp = 350;
    w.ID.Lpt = 350;
    f.Input.Ltr = 300;
    // The duct is shorter than the dead end, 300 against 350, and the part outside is 0, not -50.
    EXPECT_EQ(DuctLengthToMouth(f, w), 0.0);
    f.Input.Ltr = 420;
    // 420 - 350 = 70 m of duct lie outside the dead end.
    EXPECT_EQ(DuctLengthToMouth(f, w), 70.0);
    double target = -1;
    StartLengthSteps(f, w, target, 70);
    // Neither the target nor the length was touched: with scope 0 the heading is calculated once
    // as typed.
    EXPECT_EQ(target, -1);
    EXPECT_EQ(w.ID.Lp, 350);
}

TEST_P(PvCalcOne, CalculationAlongTheLength) {
    struct Case {
        const char* name;
        const char* scope;
        const char* lp;
        double ltr;
        QStringList ducts; // the duct length column of each step
    };
    // The duct is the stepped dead end plus what lies outside it. 400 m on 350 m leaves 50, giving
    // 150, 250, 350 and 400. A duct of 300 m leaves 0, so it follows the dead end and ends at 350,
    // beyond the typed length. A heading of 100 m is a single step.
    const Case cases[] = {
        {"scope 1, 350 m on 400 m",
         "1",
         "350",
         400,
         {QStringLiteral("150"), QStringLiteral("250"), QStringLiteral("350"),
          QStringLiteral("400")}},
        {"scope 1, a duct shorter than the heading",
         "1",
         "350",
         300,
         {QStringLiteral("100"), QStringLiteral("200"), QStringLiteral("300"),
          QStringLiteral("350")}},
        {"scope 1, 100 m runs once", "1", "100", 120, {QStringLiteral("120")}},
        {"scope 0 runs once", "0", "350", 400, {QStringLiteral("400")}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        data.Common.Prvdoc = QString::fromUtf8(k.scope);
        face().Input.Lp = QString::fromUtf8(k.lp);
        // The same text for heading and dead end: a single heading is a dead end over its whole
        // length, and a shorter dead end would be refused.
        face().Input.Lpt = QString::fromUtf8(k.lp);
        face().Input.Ltr = k.ltr;
        ASSERT_TRUE(run()) << messages().join('|').toStdString();
        const QStringList rows = face().LengthText2.split(QStringLiteral("\r\n"));
        QStringList ducts;
        for (const QString& r : rows) {
            const QStringList cells = r.split(QLatin1Char('\t'));
            // Rows are parted by line ends and cells by tabs. A line end after the last row would
            // leave an empty row here and fail this check. The duct length is the second cell.
            ASSERT_EQ(cells.size(), 11);
            ducts << cells[1];
        }
        EXPECT_EQ(ducts, k.ducts);
        // A row a step, each followed by the row of the fan's connection.
        const QStringList rows1 = face().LengthText1.split(QStringLiteral("\r\n"));
        QStringList ducts1;
        for (const QString& r : rows1) {
            // The first report is plain text of fixed width, 78 characters a row with cells
            // between exclamation marks, so one row too long would break the table.
            EXPECT_EQ(r.size(), 78) << r.toStdString();
            // A row with a duct length opens a step. One whose duct cell is blank belongs to the
            // step above and must show the fan's connection, marked by a star.
            if (!r.section(QLatin1Char('!'), 2, 2).trimmed().isEmpty())
                ducts1 << r.section(QLatin1Char('!'), 2, 2).trimmed();
            else // the step's fan's connection
                EXPECT_TRUE(
                    r.section(QLatin1Char('!'), 3, 3).trimmed().startsWith(QLatin1Char('*')))
                    << r.toStdString();
        }
        EXPECT_EQ(ducts1, k.ducts);
        // Two rows a step also rules out a missing connection row, which the loop alone would not
        // notice.
        EXPECT_EQ(rows1.size(), 2 * k.ducts.size());
        // The typed duct length comes back; the last step's results stay.
        EXPECT_EQ(face().Input.Ltr, k.ltr);
        // One fan a step means one graph a step; earlier runs of this test add none to the count.
        EXPECT_EQ(PvVentGrafics().size(), k.ducts.size());
        // The results in the heading are those of the full length, the last step, and so they
        // match the last graph.
        EXPECT_EQ(PvVentGrafics().last().Fields[5], face().Results.TipVmp);
    }
    // A stepped length beyond four digits is refused.
    m_messages->Clear();
    data.Common.Prvdoc = QStringLiteral("1");
    // A valid number, so it passes the conversion and meets the limit on the length. Steps of 100
    // m would not reach such a length in any usable time.
    face().Input.Lp = QStringLiteral("9e99");
    face().Input.Lpt = QStringLiteral("9e99");
    face().Input.Ltr = 400;
    EXPECT_FALSE(run());
    EXPECT_EQ(messages(),
              QStringList{QStringLiteral("Для \"Конвейерный штрек 5-й лавы\" длина для расчета по "
                                         "длине выработки должна быть не больше 9999 м")});
    // The stepping works on the typed duct length itself, so a refusal must leave it as it was.
    EXPECT_EQ(face().Input.Ltr, 400);
}

// A library fan whose name holds blanks, asked for by that name as fan 1,
// as fan 2 and alone, is found through the .pvi file and the run: no
// heading stops on "не найден в библиотеке".
TEST_P(PvCalcOne, FanNamedWithBlanksFoundThroughTheFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile in(kLibrary);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QString blanks = QStringLiteral("Пример-5 Кузнецкий завод");
    // The library is a text in code page 1251. It has to be decoded for the search below and
    // encoded again before it is written.
    QString text = CodePage1251::decode(in.readAll());
    // If the fan were missing, the replacement would do nothing and the test would no longer have
    // a name with blanks in the library.
    ASSERT_TRUE(text.contains(QStringLiteral("+;Пример-5;")));
    // The separators around the name make it match the whole cell, so a longer name that starts
    // the same way stays as it is.
    text.replace(QStringLiteral("+;Пример-5;"), QStringLiteral("+;") + blanks + QLatin1Char(';'));
    const QString library = dir.filePath(QStringLiteral("pv7k25.pvs"));
    QFile out(library);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(CodePage1251::encode(text));
    // Closed so that everything is on disk before the run opens the file by its name.
    out.close();
    struct Case {
        const char* role;
        QString fan1, fan2;
    };
    // The name is looked up in each role it can have. In the two pairs the other fan is one with a
    // plain name.
    const Case cases[] = {{"alone", blanks, QString()},
                          {"fan 1", blanks, QStringLiteral("Пример-9")},
                          {"fan 2", QStringLiteral("Пример-9"), blanks}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.role);
        load();
        data.List().SetRowCount(2);
        face().Input.Pvv = c.fan1;
        face().Input.TipVmp2 = c.fan2;
        const QString file = dir.filePath(QStringLiteral("h.pvi"));
        ASSERT_TRUE(WritePviFile(file, data));
        TPvDataSet back;
        ASSERT_TRUE(LoadPviFile(file, back).Ok);
        // The blanks inside the name survive writing and reading; if the file lost them, the
        // lookup would search for a different fan.
        EXPECT_EQ(back.Faces()[1].Input.Pvv, c.fan1);
        m_messages->Clear();
        // The result is not checked, since whether these fans suit the heading does not matter
        // here. What counts is that neither the messages nor the protocol say the fan is not in
        // the library.
        CalculatePvHeadings(back, 1, 1, library);
        for (const QString& m : messages())
            EXPECT_FALSE(m.contains(QStringLiteral("не найден в библиотеке"))) << m.toStdString();
        EXPECT_FALSE(lines().join('\n').contains(QStringLiteral("не найден в библиотеке")));
    }
}

// gtest runs the tests of a parameterised fixture just for the suites instantiated, and a derived
// fixture is a suite of its own, so both need a line. The plain length-step test needs none.
PV_INSTANTIATE(PvCalc);
PV_INSTANTIATE(PvCalcOne);

} // namespace
