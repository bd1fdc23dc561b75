// Local fan choice over small library grids written by hand, the air
// formulas at the face, the mouth and the fan location, and the shipped
// heading fan library.
#include "AStringGrid.h"
#include "PvTestSupport.h"
#include "VentFanLibrary.h"
#include "VentPvCalcFan.h"
#include "VentPvCalcKut.h"

#include <QSet>

#include <cmath>
#include <vector>

namespace {

// One library line as UTF-8 text. A fan takes several lines: a type row with flag, type and
// scheme, then curve rows whose type is empty and which give the blade angle, the largest flow and
// the coefficients of H = A·Q² + B·Q + C.
struct Row {
    const char* flag;
    const char* type;
    const char* scheme;
    const char* angle;
    const char* qmax;
    const char* a;
    const char* b;
    const char* c;
};

// Puts the given rows under the headers in their order. The first lands in grid row 2, so in {t1,
// kGood} the curve is row 3; the row numbers expected by the tests count this way. Column 4, read
// as the least flow in the library test below, stays empty.
void fillGrid(TAStringGrid& g, const std::vector<Row>& rows) {
    WriteFanLibraryHeaders(g);
    g.SetRowCount(2 + int(rows.size()));
    int r = 2;
    for (const Row& x : rows)
        g.SetRows(r++, {QString::fromUtf8(x.flag), QString::fromUtf8(x.type),
                        QString::fromUtf8(x.scheme), QString::fromUtf8(x.angle), QString(),
                        QString::fromUtf8(x.qmax), QString::fromUtf8(x.a), QString::fromUtf8(x.b),
                        QString::fromUtf8(x.c)});
}

// Good curve: top at Q = 1, zero at Q = 5; on R = 10 it works at 3.8985 m³/s.
const Row kGood{"+", "", "", "20", "4.5", "-20", "40", "300"};
// Too weak for a supply of 2 m³/s on R = 10.
const Row kWeak{"+", "", "", "5", "4", "-20", "10", "20"};

// Holds the inputs of one fan choice and whatever the choice writes back. TPvFanChoice is built
// over these members, so a test sets id and rd, calls the choice and then reads rd, face and
// errors here.
class PvFan : public PvCalcTest {
protected:
    void SetUp() override {
        // The base set-up goes first because reset() works on m_messages, which belongs to the
        // base class.
        PvCalcTest::SetUp();
        reset();
    }
    // A fresh heading for the next case of a table.
    virtual void reset() {
        // Whole structures are replaced, so a figure computed for one table case cannot reach the
        // next one.
        face = TPvFace();
        id = TPvID();
        rd = TPvRD();
        leak = errors = 0;
        m_messages->Clear();
        ClearPvProtocol();
        face.Input.Ltr = 200;
        id.Ppv = 1;
        id.Kp = 1;
        id.Tiptr1_1 = 1;
        rd.Rtr1 = 10;
        // With Kuttr = 1 the factor 0.59/Kuttr + 0.41 is 1, so the duct curve is plainly H = 10·Q²
        // and working points can be solved by hand.
        rd.Kuttr = 1;
        rd.Kuttrt = 1;
        rd.Qvk = 2;
        rd.Qp = 1;
        rd.Kol_trub = 1;
        rd.Dtr = 0.8;
        // This flag is not part of the structures replaced above, so it has to be cleared
        // separately or a fan found in an earlier case would still count.
        PvFanFound = 0;
    }
    // Refills the grid and runs the one-fan choice on it. The chosen grid row comes back through
    // row, and the return value is the choice's own status.
    int chooseSingle(const std::vector<Row>& rows, int& row) {
        fillGrid(grid, rows);
        TPvFanChoice c{face, id, rd, grid, leak, errors, 0.0};
        return ChooseSingleFan(c, row);
    }
    TPvFace face;
    TPvID id;
    TPvRD rd;
    TAStringGrid grid;
    int leak = 0;
    int errors = 0;
};

// Walks small libraries row by row. On R = 10 kWeak works at Q = 1, from 30·Q² − 10·Q − 20 = 0,
// short of the supply of 2, while kGood gives 3.8985 and passes.
TEST_P(PvFan, SingleFanWalk) {
    struct Case {
        const char* name;
        std::vector<Row> rows;
        const char* pvv;
        int ducts;
        // Counted in the grid: in {t1, kWeak, t2, kGood, kGood} the first kGood is row 5.
        int row; // chosen row, 0 none
        int errors;
        const char* message; // expected message, "" none
        const char* line;    // expected protocol line, "" none
    };
    const Row t1{"+", "Т1", "1", "", "", "", "", ""};
    const Row t2{"+", "Т2", "2", "", "", "", "", ""};
    const Row t4{"+", "Т4", "4", "", "", "", "", ""};
    // The flag stands on the type row, yet it rules out the curve beneath it as well: in {off,
    // kGood, t1, kGood} the answer is row 5, not row 3.
    const Row off{"-", "Т2", "1", "", "", "", "", ""};
    // Its top lies at Q = 20/2 = 10, but it meets H = 10·Q² at about 3.23, on the rising branch,
    // where a working point is not accepted.
    const Row leftOfTop{"+", "", "", "0", "20", "-1", "20", "50"};
    // With A = 0 there is no parabola, and the top −B/(2A) would be a division by zero.
    const Row badA{"+", "", "", "0", "5", "0", "40", "300"};
    const Case cases[] = {
        {"type row after type row",
         {t1, t2, kGood},
         "Т1",
         1,
         0,
         1,
         "Вентилятор Т1 не найден в библиотеке",
         ""},
        {"empty Pvv: first passing row in grid order",
         {t1, kWeak, t2, kGood, kGood},
         "",
         1,
         5,
         0,
         "",
         ""},
        {"requested type only", {t1, kGood, t2, kGood}, "Т2", 1, 5, 0, "", ""},
        {"left of the top skipped", {t1, leftOfTop}, "", 1, 0, 0, "", "### Вентилятор не подобран"},
        {"unused flag skipped", {off, kGood, t1, kGood}, "", 1, 5, 0, "", ""},
        {"scheme 4 on one duct", {t4, kGood}, "", 1, 3, 0, "", ""},
        {"scheme 4 never on two ducts", {t4, kGood}, "", 2, 0, 0, "", "### Вентилятор не подобран"},
        {"bad curve reported and skipped",
         {t1, badA, kGood},
         "",
         1,
         4,
         1,
         "Неверно задан коэффициент А в строках библиотеки вентиляторов: 3 (А = \"0\")",
         "### Строки библиотеки вентиляторов с неверным коэффициентом А пропущены: 3 (А = \"0\")"},
        {"bad curves told in one message",
         {t1, badA, badA, kGood},
         "",
         1,
         5,
         2,
         "Неверно задан коэффициент А в строках библиотеки вентиляторов: 3 (А = \"0\"), 4 (А = "
         "\"0\")",
         "### Строки библиотеки вентиляторов с неверным коэффициентом А пропущены: 3 (А = \"0\"), "
         "4 "
         "(А = \"0\")"},
        {"nothing meets the duct", {t1, kWeak}, "Т1", 1, 0, 0, "", "### Вентилятор не подобран"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        reset();
        id.Pvv = QString::fromUtf8(k.pvv);
        rd.Kol_trub = k.ducts;
        id.Vp = 3.5;
        // Starts at a value that is no valid answer, so a case expecting 0 passes only if the
        // choice itself writes 0.
        int row = -1;
        const int result = chooseSingle(k.rows, row);
        EXPECT_EQ(row, k.row);
        EXPECT_EQ(PvFanFound, k.row ? 1 : 0);
        EXPECT_EQ(errors, k.errors);
        // The two kinds of error differ in status: a bad coefficient returns -1 even when a later
        // row is chosen, while a type missing from the library returns 0 and shows up in errors
        // and the message.
        EXPECT_EQ(result,
                  QString::fromUtf8(k.message).contains(QStringLiteral("коэффициент")) ? -1 : 0);
        if (*k.message)
            EXPECT_EQ(messages(), QStringList{QString::fromUtf8(k.message)});
        else
            EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
        if (*k.line) {
            EXPECT_TRUE(hasLine(QString::fromUtf8(k.line)));
        }
        // The speed of advance never carries an error mark into later methane.
        EXPECT_EQ(id.Vp, 3.5);
        // Holds for the cases without a fan too: neither a skipped row nor a curve with A = 0 may
        // leave an infinity or NaN in the working point.
        EXPECT_TRUE(std::isfinite(rd.Qvr) && std::isfinite(rd.Hvr));
        if (k.row) {
            // Column 3 of the chosen row is the blade angle, so this ties the result to the very
            // row reported.
            EXPECT_EQ(rd.Ugol, grid.Cells(3, k.row));
            EXPECT_TRUE(std::isfinite(face.Results.Qvs) && face.Results.Qvs > 0);
        }
    }
}

// Checks a chosen point against both equations it must satisfy, the fan's parabola and the duct's
// H = r·Q², on ducts with and without leakage.
TEST_P(PvFan, AcceptedWorkingPointLiesOnCurveAndDuct) {
    struct Case {
        double rtr, kut;
        Row curve;
    };
    const Row t{"+", "Т", "3", "", "", "", "", ""};
    const Case cases[] = {
        {10, 1.0, kGood},
        {4, 1.3, {"+", "", "", "10", "9", "-8", "24", "400"}},
        {25, 1.1, {"+", "", "", "30", "6", "-30", "90", "700"}},
    };
    for (const Case& k : cases) {
        reset();
        rd.Rtr1 = k.rtr;
        rd.Kuttr = k.kut;
        // Leakage lowers the resistance the fan feels. For Rtr1 = 4 and Kuttr = 1.3, f = 0.8638
        // and r = 4·0.7462 = 2.985.
        const double f = 0.59 / k.kut + 0.41;
        const double r = k.rtr * f * f;
        int row = 0;
        chooseSingle({t, k.curve}, row);
        ASSERT_EQ(row, 3) << k.rtr;
        const TPvVmp v = ReadFanCurveRow(grid, row);
        EXPECT_NEAR(v.A * rd.Qvr * rd.Qvr + v.B * rd.Qvr + v.C, rd.Hvr, 1e-6);
        EXPECT_NEAR(r * rd.Qvr * rd.Qvr, rd.Hvr, 1e-6);
        // The accepted point is at the curve's top or to the right of it.
        EXPECT_GE(rd.Qvr, -v.B / (2 * v.A));
        // The scheme drawings are padded with blanks to eight characters, and the comparison
        // includes the padding.
        EXPECT_EQ(rd.Sxema1, QStringLiteral("*|*     "));
        EXPECT_EQ(rd.Sxema3, QStringLiteral("*/      "));
    }
}

TEST_P(PvFan, WorkingPointAndFaceAirByHand) {
    int row = 0;
    chooseSingle({{"+", "Т1", "1", "", "", "", "", ""}, kGood}, row);
    ASSERT_EQ(row, 3);
    // 30·Q² − 40·Q − 300 = 0.
    EXPECT_NEAR(rd.Qvr, (40 + std::sqrt(1600.0 + 36000.0)) / 60.0, 1e-9);
    EXPECT_NEAR(rd.Hvr, 10 * rd.Qvr * rd.Qvr, 1e-9);
    EXPECT_NEAR(rd.Hvr, 151.98, 0.01);
    // With one fan the figure of fan 1 and the total supply are the same number.
    EXPECT_EQ(rd.Qvr1, rd.Qvr);
    EXPECT_TRUE(hasLine(QStringLiteral("*** Рабочая точка: RD.Qvr=") +
                        sep(QStringLiteral("3.898")) + QStringLiteral("  RD.Hvr=") +
                        sep(QStringLiteral("151.979"))));

    // [7.107] 1.69·√(80/5) − 0.69·2 = 5.38; [7.108] 3/1.25 = 2.4.
    ClearPvProtocol();
    EXPECT_DOUBLE_EQ(FaceAirByFan(QStringLiteral("Расход воздуха у забоя"), 2.0, 5.0, 80.0), 5.38);
    EXPECT_EQ(
        lines().last(),
        QStringLiteral("Расход воздуха у забоя: Qз.п.р = 1.69*(Hв.р/Rтр.г)^(1/2)-0.69*Qв.р = ") +
            QStringLiteral("1.69*(") + sep(QStringLiteral("80.00/5.00")) +
            QStringLiteral(")^(1/2)-0.69*") +
            sep(QStringLiteral("2.00 = 5.38 м3/с = 322.80 м3/мин")) + QStringLiteral(" [7.107]"));
    EXPECT_DOUBLE_EQ(AirAtMouth(QStringLiteral("Расход"), 1.25, 3.0), 2.4);
    EXPECT_EQ(lines().last(), QStringLiteral("Расход Qп.р = Qв.р/K'ут.тр = ") +
                                  sep(QStringLiteral("3.00/1.25 = 2.40 м3/с = 144 м3/мин")) +
                                  QStringLiteral(" [7.108]"));
    // The leakage factor up to the mouth is a quotient of the two arguments, 1.5/1.2 = 1.25.
    EXPECT_DOUBLE_EQ(LeakageToMouth(1.5, 1.2), 1.25);
}

// In these cases the regulated flow is the largest of four: 1.1·Qvk, half the unregulated flow,
// 1.05·Kuttr1·Qp and the flow at the curve's top. In "Qp form" they are 2.2, 2.5, 1.05·1.2·3 =
// 3.78 and 1, so 3.78 wins.
TEST_P(PvFan, RegulatorMovesTheWorkingPoint) {
    struct Case {
        const char* name;
        double a, b, c, qvr, qvk, qp, kuttr1;
        double expectQ;
    };
    const Case cases[] = {
        {"1.1 Qvk", -20, 40, 300, 3.0, 2.0, 1.0, 1.0, 2.2},
        {"half the flow", -20, 40, 300, 6.0, 2.0, 1.0, 1.0, 3.0},
        {"Qp form", -20, 40, 300, 5.0, 2.0, 3.0, 1.2, 3.78},
        {"never below the top", -10, 60, 100, 4.0, 1.0, 0.0, 1.0, 3.0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        TPvRD r;
        r.Kol_trub = 1;
        r.Rtr1 = 10;
        r.Kuttr = 1.25;
        r.Kuttr1 = k.kuttr1;
        r.Qvr = k.qvr;
        TPvVmp v{k.a, k.b, k.c, QStringLiteral("15")};
        ApplyRegulator(r, v, -k.b / (2 * k.a), k.qvk, k.qp);
        EXPECT_NEAR(r.Qvr, k.expectQ, 1e-9);
        // The regulated point stays on the fan's curve: at Q = 2.2 the first case gives H = −96.8
        // + 88 + 300 = 291.2.
        const double h = k.a * k.expectQ * k.expectQ + k.b * k.expectQ + k.c;
        EXPECT_NEAR(r.Hvr, h, 1e-3);
        // The total resistance that brings the fan to this point, 291.2/4.84 = 60.17 in the first
        // case; the regulator's own share is what exceeds the duct's 10.
        const double rtot = h / (k.expectQ * k.expectQ);
        EXPECT_NEAR(r.Rreg, rtot - 10, 1e-3);
        const double f = 0.59 / 1.25 + 0.41;
        // Rtr1 is rewritten so that the leakage factor still applies to it: with f = 0.882 the
        // first case needs about 77.34, since 77.34·0.7779 = 60.17.
        EXPECT_NEAR(r.Rtr1 * f * f, rtot, 1e-9);
        EXPECT_NEAR(r.Qvr1, k.expectQ, 1e-9);
    }

    // Through the choice: a fan giving 1.5 times the supply is regulated.
    reset();
    id.Ustreg = 1;
    rd.Qvk = 2.6;
    int row = 0;
    chooseSingle({{"+", "Т1", "1", "", "", "", "", ""}, kGood}, row);
    ASSERT_EQ(row, 3);
    // Qvr0 keeps the flow before regulation, while Qvr moves to 1.1·2.6 = 2.86.
    EXPECT_NEAR(rd.Qvr0, 3.8985, 1e-4);
    EXPECT_NEAR(rd.Qvr, 2.86, 1e-9);
    EXPECT_GT(rd.Rreg, 0);
}

// Shows how Ppv changes the air needed where the fans stand. The base is 1.43·(1 + 2) = 4.29; kind
// 2 adds the fans' own 3, giving 7.29. For kinds 2 and 3 the outlet is 1.1 times the result,
// rounded to hundredths: 7.29 gives 8.02. Kind 1 returns the 9.0 passed in.
TEST_P(PvFan, FanLocationAirByKind) {
    struct Case {
        int kind, ducts;
        // When qupark exceeds the computed outlet it takes its place and the fan location follows
        // backwards: 4.72 is below 11, so the outlet is 11 and the location gets 11/1.1 = 10.
        double qupark, expectQvs, expectOutlet;
    };
    // Two fans of 2 and 1 m³/s, Kp 1, Ksb 4: [7.113] 4.29.
    const Case two[] = {
        {1, 2, 0, 4.29, 9.0},
        {2, 2, 0, 7.29, 8.02},
        {3, 2, 0, 4.29, 4.72},
        {3, 2, 11.0, 10.0, 11.0},
    };
    for (const Case& k : two) {
        SCOPED_TRACE(k.kind);
        TPvID i;
        i.Ppv = k.kind;
        i.Kp = 1;
        TPvRD r;
        r.Kol_trub = k.ducts;
        r.Ksb = 4;
        r.Qupark = k.qupark;
        // An impossible flow, so that an outlet left unwritten fails the check.
        double outlet = -1;
        EXPECT_NEAR(AirAtFanLocation2(i, r, outlet, 9.0, 1.0, 2.0), k.expectQvs, 1e-9);
        EXPECT_NEAR(outlet, k.expectOutlet, 1e-9);
    }
    // One fan on paired headings: 2.86 + 2 = 4.86 gives 5.35 at the mouth,
    // below Qupark 8: the mouth gets 8 and the fan location 8/1.1.
    TPvID i;
    i.Ppv = 2;
    i.Kp = 1;
    TPvRD r;
    r.Kol_trub = 1;
    r.Qvr = 2;
    r.Ksb = 4;
    r.Qupark = 8;
    double outlet = 0;
    EXPECT_NEAR(AirAtFanLocation(i, r, outlet, 3.0), 7.27, 1e-9);
    EXPECT_EQ(outlet, 8.0);
    EXPECT_EQ(r.Qupark, 8.0);
    EXPECT_TRUE(hasLine(sep(QStringLiteral(
        "    Quparr>=Qupark: Quparr =                              8.00 м3/с = 480 м3/мин"))));
}

// The same fixture for two fans, each with its own duct. PvFan::SetUp calls reset() virtually, so
// these settings are in place before a test body begins.
class PvTwoFans : public PvFan {
protected:
    void reset() override {
        // Must come first: it replaces id and rd whole and would wipe the settings below.
        PvFan::reset();
        rd.Kol_trub = 2;
        id.Dtr2_1 = 0.8;
        rd.Dtr2 = 0.8;
        rd.Qzp = 3.0;
        rd.Qp = 1.0;
    }
    // Pass 1, then pass 2 when pass 1 found a fan; the rows chosen.
    std::pair<int, int> choose(const std::vector<Row>& rows) {
        fillGrid(grid, rows);
        // One choice object serves both passes, so pass 2 sees what pass 1 left in rd, such as the
        // air fan 1 already gives.
        TPvFanChoice c{face, id, rd, grid, leak, errors, 0.0};
        int r1 = 0, r2 = 0;
        ChooseFanForDuct(1, c, r1);
        // Fan 2 has to supply what fan 1 lacks, so it is not looked for when fan 1 failed, and r2
        // stays 0.
        if (PvFanFound == 1)
            ChooseFanForDuct(2, c, r2);
        return {r1, r2};
    }
};

TEST_P(PvTwoFans, PairOfFans) {
    const Row f1{"+", "ВМ-2.5", "1", "", "", "", "", ""};
    // This name is the beginning of the first fan's name, so the two types have to be told apart
    // by the whole name.
    const Row f2{"+", "ВМ-2", "2", "", "", "", "", ""};
    // Has the coefficients of kGood and differs in the flow limit, so choosing row 4 instead of
    // row 3 comes down to that limit.
    const Row shortQmax{"+", "", "", "5", "1.5", "-20", "40", "300"};
    const Row wide{"+", "", "", "25", "8", "-20", "40", "300"};
    struct Case {
        const char* name;
        const char* pvv;
        double qzp, qp;
        std::vector<Row> rows;
        int row1, row2;
    };
    const Case cases[] = {
        {"comma typed, point in the library", "ВМ-2,5", 6.0, 1.0, {f1, kGood, f2, wide}, 3, 5},
        {"fan 1 already gives Qzp", "ВМ-2.5", 0.5, 1.0, {f1, kGood, f2, kGood, wide}, 3, 6},
        {"beyond column-5 Qmax skipped",
         "ВМ-2.5",
         6.0,
         1.0,
         {f1, shortQmax, kGood, f2, wide},
         4,
         6},
        {"pair short of Qp at the mouth", "ВМ-2.5", 6.0, 50.0, {f1, kGood, f2, wide}, 3, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        reset();
        ClearPvProtocol();
        id.Pvv = QString::fromUtf8(k.pvv);
        id.TipVmp2 = QStringLiteral("ВМ-2");
        rd.Qzp = k.qzp;
        rd.Qp = k.qp;
        const auto [r1, r2] = choose(k.rows);
        EXPECT_EQ(r1, k.row1);
        EXPECT_EQ(r2, k.row2) << lines().join('\n').toStdString();
        // Finding no suitable second fan is a normal outcome, written to the protocol and not
        // counted as an error.
        EXPECT_EQ(errors, 0);
        // The choice writes the library's spelling back to the input: "ВМ-2,5" typed with a comma
        // becomes "ВМ-2.5".
        EXPECT_EQ(id.Pvv, QStringLiteral("ВМ-2.5"));
        if (k.row2) {
            EXPECT_EQ(rd.TipVmp, QStringLiteral("ВМ-2.5"));
            EXPECT_EQ(rd.TipVmp2, QStringLiteral("ВМ-2"));
            // The pair's supply is the sum of the two fans' flows, each fan working on its own
            // duct.
            EXPECT_NEAR(rd.Qvr, rd.Qvr1 + rd.Qvr2, 1e-12);
            EXPECT_GE(face.Results.Qtupik, k.qp);
        } else {
            EXPECT_TRUE(hasLine(QStringLiteral("### Вентилятор 2 не подобран")));
        }
    }
    // Fan 1 giving the whole face air: fan 2, whose duct carries air all
    // the same, is sized for half the face air, and the protocol says so.
    reset();
    ClearPvProtocol();
    id.Pvv = QStringLiteral("ВМ-2.5");
    id.TipVmp2 = QStringLiteral("ВМ-2");
    rd.Qzp = 0.5;
    choose({f1, kGood, f2, wide});
    EXPECT_GT(rd.Qzpr1, rd.Qzp);
    EXPECT_GE(rd.Qvk2, 0.25); // half of 0.5 at the face, and the duct's leakage
    // Fan 2 is still asked for a pressure above 0; a demand of nothing would leave it without a
    // working point to look for.
    EXPECT_GT(rd.Hvk2, 0.0);
    EXPECT_EQ(
        countLinesStarting(QStringLiteral("    1-й вентилятор один дает требуемый расход в забое")),
        1);
}

// A library fan whose name holds blanks is found under the name the library
// shows (and under the name without its blanks an older file kept), as fan 1,
// as fan 2 and alone; a type of another name is still not found.
TEST_P(PvTwoFans, FanNamedWithBlanksFoundInEveryRole) {
    const QString blanks = QStringLiteral("ВМЭВО-12-5 Кузнецкий завод");
    // Row keeps bare pointers, so the bytes need a named variable that outlives the rows; a
    // temporary from toUtf8() would leave them dangling.
    const QByteArray name = blanks.toUtf8();
    const Row named{"+", name.constData(), "1", "", "", "", "", ""};
    const Row other{"+", "ВМ-2", "2", "", "", "", "", ""};
    const Row wide{"+", "", "", "25", "8", "-20", "40", "300"};
    struct Case {
        const char* role;
        const char* fan1;
        const char* fan2; // nullptr: a fan alone
        bool found;
    };
    const Case cases[] = {
        {"fan 1 as the library shows it", "ВМЭВО-12-5 Кузнецкий завод", "ВМ-2", true},
        {"fan 1 without its blanks", "ВМЭВО-12-5Кузнецкийзавод", "ВМ-2", true},
        {"fan 1 with blanks around it", "  ВМЭВО-12-5 Кузнецкий завод ", "ВМ-2", true},
        {"fan 2 as the library shows it", "ВМ-2", "ВМЭВО-12-5 Кузнецкий завод", true},
        {"fan alone", "ВМЭВО-12-5 Кузнецкий завод", nullptr, true},
        {"another name", "ВМЭВО-12-6 Кузнецкий завод", "ВМ-2", false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.role);
        reset();
        ClearPvProtocol();
        id.Pvv = QString::fromUtf8(k.fan1);
        int r1 = 0, r2 = 0;
        if (k.fan2) {
            id.TipVmp2 = QString::fromUtf8(k.fan2);
            rd.Qzp = 6.0;
            const auto rows = choose({named, wide, other, wide});
            r1 = rows.first;
            r2 = rows.second;
        } else {
            // The fixture's reset() sets two ducts, so the lone fan has to go back to one.
            rd.Kol_trub = 1;
            // The other type comes first with a curve too weak for the supply, so a fan found here
            // is the named one further down.
            chooseSingle({other, kWeak, named, kGood}, r1);
        }
        // The message repeats the name as typed, and no result is checked after it because none
        // was chosen.
        if (!k.found) {
            EXPECT_EQ(messages(),
                      QStringList{QStringLiteral("Вентилятор ") + QString::fromUtf8(k.fan1) +
                                  QStringLiteral(" не найден в библиотеке")});
            continue;
        }
        EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
        EXPECT_EQ(errors, 0);
        EXPECT_NE(r1, 0);
        if (k.fan2) {
            EXPECT_NE(r2, 0) << lines().join('\n').toStdString();
            // Whatever spelling was typed, the result carries the library's name with its blanks.
            // ВМ-2 is the expected answer where the long name plays the other role.
            EXPECT_EQ(rd.TipVmp, QString::fromUtf8(k.fan1).trimmed() == QStringLiteral("ВМ-2")
                                     ? QStringLiteral("ВМ-2")
                                     : blanks);
            EXPECT_EQ(rd.TipVmp2, QString::fromUtf8(k.fan2) == QStringLiteral("ВМ-2")
                                      ? QStringLiteral("ВМ-2")
                                      : blanks);
        } else {
            EXPECT_EQ(rd.TipVmp, blanks);
        }
    }
}

PV_INSTANTIATE(PvFan);
PV_INSTANTIATE(PvTwoFans);

// Reads the real library file and checks its layout and the physics of its curves, so that a
// mistyped figure in the data shows up with its row number.
TEST(PvFanLibraryFile, ShippedCurvesAreSound) {
    TAStringGrid g;
    ASSERT_TRUE(ReadFanLibrary(QStringLiteral(VZ_HEADINGS_FIXTURES "/../../../data/pv7k25.pvs"),
                               kFanFilterAll, g));
    ASSERT_GT(g.RowCount(), 10);
    EXPECT_EQ(TrimText(g.Cells(0, 2)), QStringLiteral("-"));
    EXPECT_EQ(g.Cells(1, 2), QStringLiteral("ПРИМЕР: вымышленные характеристики"));
    bool underType = false;
    int types = 0, curves = 0;
    QSet<int> codes;
    // Row 2 is the unused row that marks the data as an example, so the fans begin at row 3.
    for (int r = 3; r < g.RowCount(); ++r) {
        const QString type = FanTypeOfRow(g, r);
        if (!type.isEmpty()) {
            underType = true;
            ++types;
            // A comma typed in a fan name is matched as a point, so library names keep to the
            // point.
            EXPECT_FALSE(type.contains(QLatin1Char(','))) << r;
            EXPECT_LE(type.size(), 8) << r; // the results keep 8 characters
            EXPECT_TRUE(type.startsWith(QStringLiteral("Пример"))) << r;
            codes.insert(FanSchemeCode(g.Cells(2, r)));
            continue;
        }
        // A curve row belongs to the type row above it; one with no type above it belongs to no
        // fan, and the test stops there.
        ASSERT_TRUE(underType) << "blade-angle row " << r << " without a type";
        ++curves;
        const TPvVmp v = ReadFanCurveRow(g, r);
        // Text that is no number becomes -1 and then fails the limits below, so an empty cell is
        // caught as well.
        const double qmin = TextToFloatDef(g.Cells(4, r), -1);
        const double qmax = TextToFloatDef(g.Cells(5, r), -1);
        EXPECT_LT(v.A, 0) << r;
        const double top = -v.B / (2 * v.A);
        EXPECT_GE(top, 0) << r;
        EXPECT_LE(top, qmax) << r;
        EXPECT_GE(qmin, 1.0) << r;
        EXPECT_LE(qmax, 12.0) << r;
        // The small slack keeps the last step at qmax in the loop although the sums of 0.1 are not
        // exact.
        for (double q = qmin; q <= qmax + 1e-9; q += 0.1)
            EXPECT_GT(v.A * q * q + v.B * q + v.C, 0) << r << " at " << q;
    }
    EXPECT_GE(types, 6);
    EXPECT_LE(types, 8);
    EXPECT_GE(curves, 2 * types);
    // All four duct schemes occur and no other code does.
    EXPECT_EQ(codes, (QSet<int>{1, 2, 3, 4}));
}

} // namespace

namespace {

// The shipped library airs headings of 100 to 1500 m on ducts of 0.5 to
// 1.0 m, on one duct and on two.
class PvShippedLibrary : public PvFan {};

// Runs the duct calculation and the fan choice together on the shipped data, with the duct's
// figures computed instead of set by hand as in the tests above.
TEST_P(PvShippedLibrary, FindsFansForUsualHeadings) {
    struct Case {
        double length, diameter;
        int ducts;
    };
    const Case cases[] = {{100, 0.5, 1},  {300, 0.6, 1}, {600, 0.8, 1},  {1000, 0.8, 1},
                          {1500, 1.0, 1}, {500, 0.6, 2}, {1000, 0.8, 2}, {1500, 1.0, 2}};
    TAStringGrid lib;
    ASSERT_TRUE(ReadFanLibrary(QStringLiteral(VZ_HEADINGS_FIXTURES "/../../../data/pv7k25.pvs"),
                               kFanFilterAll, lib));
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.length << " m, " << k.diameter << " m, " << k.ducts);
        reset();
        face.Input.Ltr = k.length;
        rd.Dtr = k.diameter;
        rd.Kol_trub = k.ducts;
        const double qzp = 2.5; // a usual face air, m³/s
        // Each duct carries its share of the face air. This call comes before the supply is worked
        // out, because the leakage factor in rd.Kuttr is read from here on.
        ASSERT_TRUE(
            ComputeDuct(id, rd, 1, 1, lib, leak, rd.Kuttr, qzp / k.ducts, rd.Dtr, k.length));
        rd.Kuttrt = rd.Kuttr;
        // The fan must give the face air plus the leakage, shared by the ducts: with a factor of
        // 1.2 and two ducts, 2.5·1.2/2 = 1.5 m³/s for each.
        rd.Qvk = qzp * rd.Kuttr / k.ducts;
        rd.Qp = qzp;
        TPvFanChoice c{face, id, rd, lib, leak, errors, 0.0};
        int row = 0;
        ChooseSingleFan(c, row);
        EXPECT_EQ(PvFanFound, 1);
        EXPECT_EQ(errors, 0);
        EXPECT_GE(face.Results.Qtupik, qzp / k.ducts);
    }
}

PV_INSTANTIATE(PvShippedLibrary);

} // namespace
