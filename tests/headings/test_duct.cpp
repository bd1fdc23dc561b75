// Duct leakage and resistance: the leakage table, the standard and new
// flexible ducts, sections and the fan library's largest pressure.
#include "AStringGrid.h"
#include "PvTestSupport.h"
#include "VentPvCalcBaseUtils.h"
#include "VentPvCalcKut.h"

#include <cmath>

namespace {

class PvDuct : public PvCalcTest {
protected:
    static QString N(const char* text) { return sep(QString::fromLatin1(text)); }
    // A duct-1 heading of one standard section.
    static TPvID standardDuct() {
        TPvID id;
        id.Tiptr1_1 = 1;
        return id;
    }
    TAStringGrid m_grid{15, 2, 0, 2};
};

// A fan library grid: 15 columns, two caption rows, type rows followed by
// their blade-angle rows.
void addRow(TAStringGrid& g, const QStringList& cells) {
    const int r = g.RowCount();
    g.SetRowCount(r + 1);
    g.SetRows(r, cells);
}
QStringList curve(const QString& a, const QString& b, const QString& c) {
    return {QString(), QString(), QString(), QStringLiteral("30"), QStringLiteral("1"),
            QStringLiteral("10"), a, b, c};
}

TEST(PvLeakageTable, ShapeBlocksAndCells) {
    static_assert(PvLeakageRows == 56 && PvLeakageCols == 15);
    const double lengths[] = {50, 100, 200, 300, 400, 500, 600, 700, 800, 900, 1000, 1200, 1400, 1600, 2000};
    for (int c = 0; c < 15; ++c)
        EXPECT_EQ(PvLeakageLengths[c], lengths[c]);
    // Rows as the norms print them (1-based) and length columns.
    struct Cell {
        int row;
        double length, value;
    };
    const Cell cells[] = {
        {1, 50, 1.01},   {1, 2000, 6.47}, {2, 2000, 9.99}, {4, 1200, 4.54},
        {15, 100, 1.05}, {16, 200, 1.17}, {17, 2000, 3.13}, {20, 900, 1.63},
        {20, 1000, 1.77}, {36, 600, 1.66}, {37, 2000, 2.27}, {46, 2000, 9.99},
        {55, 1200, 2.35}, {56, 1000, 1.91}, {56, 1200, 9.99},
    };
    for (const Cell& c : cells) {
        const int col = int(std::find(std::begin(lengths), std::end(lengths), c.length) - lengths);
        EXPECT_EQ(PvLeakageTable[c.row - 1][col], c.value) << c.row << " " << c.length;
    }
    // The 1.0 m block starts every row at 1.00, the others at 1.01; along the
    // length a row never falls, and once 9.99 it stays so.
    for (int r = 0; r < 56; ++r) {
        EXPECT_EQ(PvLeakageTable[r][0], r >= 36 ? 1.00 : 1.01) << r + 1;
        for (int c = 1; c < 15; ++c) {
            EXPECT_GE(PvLeakageTable[r][c], PvLeakageTable[r][c - 1]) << r + 1 << " " << c;
            if (PvLeakageTable[r][c - 1] == 9.99) {
                EXPECT_EQ(PvLeakageTable[r][c], 9.99);
            }
        }
    }
}

TEST_P(PvDuct, StandardFlexibleLeakage) {
    struct Case {
        double q, d, l, k;
        int flag;
    };
    const Case cases[] = {
        {2, 0.5, 300, 1.0801, 0},
        {2, 0.5, 40, 1.0022, 0},      // taken as 50 m
        {2.0, 0.8, 1000, 1.77, 0},    // row 20, 1000 m
        {2.0, 0.8, 950, 1.70, 0},     // between 1.63 and 1.77
        {1.75, 0.8, 1000, 1.735, 0},  // between rows 19 and 20
        {0.3, 1.0, 100, 1.01, 0},     // below the first row: that row
        {9, 0.6, 50, 1.01, 0},        // row 16
        {9, 0.6, 100, 1.02, 0},       // row 16 continued from row 15
        {3.0, 0.6, 900, 9.99, 1},     // too long for the flow
        {1.0, 0.8, 2100, 9.99, 1},    // beyond 2000 m
        {1.0, 0.5, 2100, 2.9624, 0},  // the formula has no length limit
        {10, 0.5, 2000, 18.8, 1},     // the formula above 9
    };
    for (const Case& c : cases) {
        int flag = 7;
        EXPECT_NEAR(FlexibleDuctLeakage(flag, c.q, c.d, c.l), c.k, 1e-9)
            << c.q << " " << c.d << " " << c.l;
        EXPECT_EQ(flag, c.flag) << c.q << " " << c.d << " " << c.l;
    }
    ClearPvProtocol();
    int flag = 0;
    FlexibleDuctLeakage(flag, 2, 0.5, 40);
    EXPECT_EQ(lines(), QStringList{QStringLiteral("Коэффициент утечек воздуха: Kут.тр = "
                                                  "1+1.78*(10^-6)*(Dt^2)*(Lt^2)*Qz = 1+1.78*(10^-6)*(") +
                                   N("0.50") + "^2)*(" + N("50.00") + "^2)*" + N("2.00") + " = " +
                                   N("1.0022") + QStringLiteral(" [7.93]")});
    // A coefficient below 1 is no leakage: the flag is set, so no fan is
    // chosen on it.
    flag = 0;
    EXPECT_LT(FlexibleDuctLeakage(flag, -1.0, 0.5, 300), 1.0);
    EXPECT_EQ(flag, 1);
    ClearPvProtocol();
    FlexibleDuctLeakage(flag, 3.0, 0.6, 900);
    EXPECT_EQ(lines(), QStringList{QStringLiteral("Коэффициент утечек воздуха не определен (Qz = ") +
                                   N("3.00") + QStringLiteral(" и d = ") + N("0.60") + ")"});
}

TEST_P(PvDuct, SpecificResistance) {
    struct Case {
        double d, flexible, rigid;
    };
    const Case cases[] = {
        {0.5, 0.177, 0.177}, {0.6, 0.071, 0.0194}, {0.8, 0.0161, 0.0046}, {1.0, 0.0053, 0.00153},
        {0.4, 0.0, 0.177},   {0.7, 0.0, 0.0},      {0.9, 0.0, 0.0},
        {1.2, 0.0053 * std::pow(1.2, -5.0754), 0.0015 * std::pow(1.2, -4.9738)},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(SpecificResistanceFlexible(c.d), c.flexible) << c.d;
        EXPECT_DOUBLE_EQ(SpecificResistanceRigid(c.d), c.rigid) << c.d;
        EXPECT_DOUBLE_EQ(SpecificResistanceSleeve(c.d), c.rigid) << c.d;
    }
}

TEST_P(PvDuct, OneSectionStandardDuct) {
    TPvID id = standardDuct();
    TPvRD rd;
    int flag = 0;
    double kut = 0;
    ASSERT_TRUE(ComputeDuct(id, rd, 1, 1, m_grid, flag, kut, 2.0, 0.5, 300));
    EXPECT_DOUBLE_EQ(kut, 1.0801);
    EXPECT_DOUBLE_EQ(rd.Rtr1, 53.1); // 0.177·300
    EXPECT_TRUE(hasLine(QStringLiteral("Коэффицент утечек трубопровода на длине L = 300 Kут = ") +
                        N("1.080") + QStringLiteral(" (Диаметр = ") + N("0.5") + QStringLiteral(", Qз = ") +
                        N("2.00") + QStringLiteral(") (Rуд = ") + N("0.1770") + ")"));
    EXPECT_TRUE(hasLine(QStringLiteral("    Сопротивление трубопровода Rтр = ") + N("53.100")));
    // Bends lengthen the first section: 0.177·(300 + 20·0.5·2 + 10·0.5·1) = 57.525.
    id.N90 = 2;
    id.N45 = 1;
    rd.Dtr = 0.5;
    ClearPvProtocol();
    ASSERT_TRUE(ComputeDuct(id, rd, 1, 1, m_grid, flag, kut, 2.0, 0.5, 300));
    EXPECT_DOUBLE_EQ(rd.Rtr1, 57.525);
    EXPECT_TRUE(hasLine(QStringLiteral("Сопротивление трубопровода: Rтр = Rud1*(Ltr1+20.0*Dtr*n1+10.0*Dtr*n2)+Rud2*Ltr2 = ") +
                        N("0.1770") + "*(" + N("300.00") + "+20.0*" + N("0.50") + "*" + N("2.00") +
                        "+10.0*" + N("0.50") + "*" + N("1.00") + ")+" + N("0.00") + "*" + N("0.00") +
                        " = " + N("57.525") + QStringLiteral(" [7.97]")));
    // Without storing, no resistance is written.
    rd.Rtr1 = -1;
    ASSERT_TRUE(ComputeDuct(id, rd, 1, 0, m_grid, flag, kut, 2.0, 0.5, 300));
    EXPECT_EQ(rd.Rtr1, -1);
}

TEST_P(PvDuct, TypesAndDiameters) {
    struct Case {
        const char* what;
        int type;
        double d;
        bool ok;
        double kut;
        QString message;
    };
    const Case cases[] = {
        {"standard above 1.0 m", 1, 1.2, false, 9.0,
         QStringLiteral("Для диаметра трубопровода > 1.0 м неоходимо указать трубопровод типа ГН")},
        {"rigid above 1.0 m", 3, 1.2, true, 1.05,
         QStringLiteral("Расчет для жесткого трубопровода не реализован")},
        {"sleeve", 2, 0.8, true, 1.1,
         QStringLiteral("Расчет для трубопровода с введенного внутрь поэлителенового рукова не реализован (стр.158)")},
        {"no type is standard", 0, 0.5, true, 1.0801, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearPvProtocol();
        m_messages->Clear();
        TPvID id;
        id.Tiptr1_1 = (unsigned char)c.type;
        TPvRD rd;
        int flag = 0;
        double kut = 0;
        EXPECT_EQ(ComputeDuct(id, rd, 1, 1, m_grid, flag, kut, 2.0, c.d, 300), c.ok);
        EXPECT_NEAR(kut, c.kut, 1e-12);
        EXPECT_EQ(messages(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
        if (c.type == 3) {
            // Rуд = 0.0015·1.2^−4.9738 = 0.000606, kept to four decimals: 0.0006·300.
            EXPECT_NEAR(rd.Rtr1, 0.18, 1e-12);
            EXPECT_TRUE(hasLine(QStringLiteral("Удельное сопротивление трубопровода для d = ") + N("1.2") +
                                QStringLiteral(" определено экстраполяцией")));
        }
        if (!c.ok) {
            EXPECT_EQ(rd.Rtr1, 0.0);
        }
    }
}

// A typed diameter is computed as typed, or the heading stops naming the
// field and the diameters the tables give: never as another diameter.
TEST_P(PvDuct, ATypedDiameterIsComputedAsTypedOrRefused) {
    const QString st = QStringLiteral("для трубопровода СТ таблицы содержат диаметры ") + N("0.5") +
                       ", " + N("0.6") + ", " + N("0.8") + ", " + N("1.0") + QStringLiteral(" м (больше ") +
                       N("1.0") + QStringLiteral(" м - трубопровод типа ГН)");
    const QString gn = QStringLiteral("для трубопровода ГН таблицы содержат диаметры ") + N("0.5") +
                       ", " + N("0.6") + ", " + N("0.8") + ", " + N("1.0") + QStringLiteral(" м и больше ") +
                       N("1.0") + QStringLiteral(" м");
    const QString rigid = QStringLiteral("для трубопровода Ж таблицы содержат диаметры меньше ") + N("0.6") +
                          QStringLiteral(" м, ") + N("0.5") + ", " + N("0.6") + ", " + N("0.8") + ", " +
                          N("1.0") + QStringLiteral(" м и больше ") + N("1.0") + QStringLiteral(" м");
    const QString tech = QStringLiteral("\"Диаметр трубопровода, м\" на странице \"Техн.\"");
    auto section = [](int duct, int part) {
        return QStringLiteral("\"Диаметр трубопровода, м\" на странице \"Трубопровод\" (%1 труба, %2 участок)")
            .arg(duct)
            .arg(part);
    };
    struct Case {
        const char* what;
        double heading, d11, d12, d21, d22;
        int t11, t12, t21, t22;
        QString d, field, held; // the refused diameter, its field and the list; empty d: computed
    };
    const Case cases[] = {
        {"nothing typed: the standard diameters", 0, 0, 0, 0, 0, 1, 1, 1, 1, {}, {}, {}},
        {"the four diameters of every table", 0.6, 0.5, 0.8, 1.0, 0.6, 1, 4, 3, 2, {}, {}, {}},
        {"0,55 of duct 1 on a standard duct", 0.55, 0.55, 0, 0, 0, 1, 1, 1, 1, "0.55", section(1, 1), st},
        {"0,55 of the heading", 0.55, 0, 0, 0, 0, 0, 0, 0, 0, "0.55", tech, st},
        {"0,7 on a new flexible duct", 0, 0.7, 0, 0, 0, 4, 1, 1, 1, "0.7", section(1, 1), gn},
        {"0,9 on the second section", 0.6, 0, 0.9, 0, 0, 1, 1, 1, 1, "0.9", section(1, 2), st},
        {"0,65 of duct 2", 0.6, 0, 0, 0.65, 0, 1, 1, 1, 1, "0.65", section(2, 1), st},
        {"0,75 of duct 2's second section", 0.6, 0, 0, 0.6, 0.75, 1, 1, 1, 1, "0.75", section(2, 2), st},
        {"duct 2's second section takes its first's", 0.6, 0, 0, 0.55, 0, 1, 1, 3, 1, "0.55", section(2, 1), st},
        {"0,9 on a rigid duct", 0, 0.9, 0, 0, 0, 3, 1, 3, 3, "0.9", section(1, 1), rigid},
        {"below 0,6 on rigid ducts", 0, 0.55, 0.45, 0.555, 0, 3, 3, 2, 2, {}, {}, {}},
        {"above 1,0 on a new flexible duct", 0, 1.25, 0, 0, 0, 4, 4, 4, 4, {}, {}, {}},
        {"duct 1's diameter serves its empty second section", 0, 0.55, 0, 0, 0, 3, 1, 3, 3, "0.55",
         section(1, 1), st},
        // Refused when computed, with the message that says to take a "ГН" duct.
        {"above 1,0 on a standard duct", 1.2, 0, 0, 0, 0, 1, 1, 1, 1, {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TPvID id;
        id.Name = QStringLiteral("Штрек");
        id.Dtr = c.heading;
        id.Dtr1_1 = c.d11;
        id.Dtr1_2 = c.d12;
        id.Dtr2_1 = c.d21;
        id.Dtr2_2 = c.d22;
        id.Tiptr1_1 = (unsigned char)c.t11;
        id.Tiptr1_2 = (unsigned char)c.t12;
        id.Tiptr2_1 = (unsigned char)c.t21;
        id.Tiptr2_2 = (unsigned char)c.t22;
        const double given = c.heading > 0 ? c.heading : c.d11;
        EXPECT_EQ(PvDuctDiameterError(id, given),
                  c.d.isEmpty() ? QString()
                                : QStringLiteral("Для \"Штрек\" диаметр трубопровода ") + sep(c.d) +
                                      QStringLiteral(" м (") + c.field + QStringLiteral(") не рассчитывается: ") +
                                      c.held);
    }

    // Computed as typed: the bends of a 0,55 m rigid duct, 0.177·(300 + 20·0.55·1),
    // not those of 0,6 m.
    TPvID id;
    id.Tiptr1_1 = 3;
    id.N90 = 1;
    TPvRD rd;
    int flag = 0;
    double kut = 0;
    ClearPvProtocol();
    ASSERT_TRUE(ComputeDuct(id, rd, 1, 1, m_grid, flag, kut, 2.0, 0.55, 300));
    EXPECT_NEAR(rd.Rtr1, 55.047, 1e-9);
    EXPECT_TRUE(hasLine(QStringLiteral("Коэффицент утечек трубопровода на длине L = 300 Kут = ") + N("1.050") +
                        QStringLiteral(" (Диаметр = ") + N("0.55") + QStringLiteral(", Qз = ") + N("2.00") +
                        QStringLiteral(") (Rуд = ") + N("0.1770") + ")"));
    // A 1,25 m new flexible duct: Rуд = 0.0053·1.25^−5.0754 = 0.00170, not 1,3 m's 0.00140.
    id = TPvID();
    id.Tiptr1_1 = 4;
    id.Udpr1_1 = 4.5;
    id.Lzvtr1_1 = 20;
    ClearPvProtocol();
    ASSERT_TRUE(ComputeDuct(id, rd, 1, 1, m_grid, flag, kut, 2.0, 1.25, 300));
    EXPECT_NEAR(rd.Rtr1, 0.0017 * 300, 1e-9);
    EXPECT_TRUE(hasLine(QStringLiteral("Удельное сопротивление трубопровода для d = ") + N("1.25") +
                        QStringLiteral(" определено экстраполяцией")));
    // A diameter no table gives is not computed with a resistance of 0.
    id = standardDuct();
    m_messages->Clear();
    rd.Rtr1 = -1;
    EXPECT_FALSE(ComputeDuct(id, rd, 1, 1, m_grid, flag, kut, 2.0, 0.55, 300));
    EXPECT_EQ(rd.Rtr1, -1);
    EXPECT_EQ(messages(), QStringList{QStringLiteral("Удельное сопротивление трубопровода для d = ") + N("0.55") +
                                      QStringLiteral(" м не определено: ") + st});
}

TEST_P(PvDuct, NewFlexibleDuct) {
    TPvID id;
    id.Tiptr1_1 = 4;
    id.Udpr1_1 = 4.5;
    id.Lzvtr1_1 = 10;
    id.Spstr1_1 = QStringLiteral("РП");
    TPvRD rd;
    int flag = 0;
    double kut = 0;
    // No fan type: Hmax 500. Qуд.тр = √(500·4.5²/1000) = 3.18; Qут.тр = 0.32;
    // 9 joints: 2·0.0006·9 = 0.0108 → 0.01; Kут = (2 + 0.33)/2 = 1.165.
    ASSERT_TRUE(ComputeDuct(id, rd, 1, 1, m_grid, flag, kut, 2.0, 0.8, 100));
    EXPECT_DOUBLE_EQ(kut, 1.165);
    EXPECT_DOUBLE_EQ(rd.Rtr1, RoundSig(5, 3, 0.0161 * 100));
    EXPECT_TRUE(hasLine(QStringLiteral("Qуд.тр := (Hmaxвент*(Qуд.пр^2)/1000)^0.5 = (") + N("500.00") +
                        "*(" + N("4.50") + "^2)/1000)^0.5 = " + N("3.18") + QStringLiteral(" дм3/с*м")));
    EXPECT_TRUE(hasLine(QStringLiteral("Qут.ст = Qзп*Kут.ст*Nст = ") + N("2.00") + "*" + N("0.0006") +
                        "*" + N("9.00") + " = " + N("0.01") + QStringLiteral(" м3/с")));
    // Links of 20 m: Round(5.5) − 1 = 5 joints; without rubber seals 0.0012.
    ClearPvProtocol();
    id.Lzvtr1_1 = 20;
    id.Spstr1_1 = QStringLiteral("БП");
    ASSERT_TRUE(ComputeDuct(id, rd, 1, 1, m_grid, flag, kut, 2.0, 0.8, 100));
    EXPECT_TRUE(hasLine(QStringLiteral("Qут.ст = Qзп*Kут.ст*Nст = ") + N("2.00") + "*" + N("0.0012") +
                        "*" + N("5.00") + " = " + N("0.01") + QStringLiteral(" м3/с")));

    // A fan type the library does not hold has no Hmax.
    id.Pvv = QStringLiteral("ВМ-нет");
    m_messages->Clear();
    EXPECT_FALSE(ComputeDuct(id, rd, 1, 1, m_grid, flag, kut, 2.0, 0.8, 100));
    EXPECT_EQ(kut, 9.0);
    EXPECT_EQ(messages(), QStringList{QStringLiteral("Не задано значение Hmax для расчета трубопровода.")});

    // The other missing inputs.
    struct Missing {
        double perm, length, q;
        int code;
    };
    for (Missing m : {Missing{0, 100, 2, -2}, Missing{4.5, 0, 2, -3}, Missing{4.5, 100, 0.001, -4}}) {
        double k = 0;
        EXPECT_EQ(NewFlexibleDuctLeakage(true, k, 500, 10, m.perm, m.q, m.length), m.code);
    }
}

TEST_P(PvDuct, FanMaxPressureOverTheLibrary) {
    addRow(m_grid, {QStringLiteral("+"), QStringLiteral("ВМ-А"), QStringLiteral("1")});
    addRow(m_grid, curve(QStringLiteral("-20"), QStringLiteral("10"), QStringLiteral("400")));
    addRow(m_grid, curve(QStringLiteral("-30,0"), QStringLiteral("0"), QStringLiteral("600,5")));
    addRow(m_grid, curve(QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("900")));
    addRow(m_grid, {QStringLiteral("+"), QStringLiteral("ВМ-Б"), QStringLiteral("2")});
    addRow(m_grid, {QStringLiteral("+"), QStringLiteral("ВМ-В"), QStringLiteral("2")});
    addRow(m_grid, curve(QStringLiteral("-10"), QStringLiteral("20"), QStringLiteral("300")));
    struct Case {
        QString type;
        double hmax;
    };
    const Case cases[] = {
        {QString(), 500},
        {QStringLiteral("ВМ-А"), 600.5},           // the comma read as a decimal mark
        {QStringLiteral(" ВМ-В "), 310},           // 300 − 400/(−40)
        {QStringLiteral("ВМ-Б"), 0},               // a type row followed by a type row
        {QStringLiteral("ВМ-Г"), 0},               // not in the library
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(FanMaxPressure(c.type, m_grid), c.hmax) << c.type.toStdString();
}

TEST_P(PvDuct, TwoSectionsAndTheSectionRules) {
    // Duct 1: 200 m of 0.8 m from the fan, then 300 m of 0.6 m.
    TPvID id = standardDuct();
    id.Tiptr1_2 = 1;
    id.Ltr1_1 = 200;
    id.Dtr1_1 = 0.8;
    id.Dtr1_2 = 0.6;
    TPvRD rd;
    int flag = 0;
    double kut = 0;
    ASSERT_TRUE(ComputeDuct(id, rd, 1, 1, m_grid, flag, kut, 2.0, 0.5, 500));
    // Section 2: row 4 at 300 m, 1.18; section 1 carries 2.36 m³/s: row 21
    // (and 20 above it) at 200 m, 1.05. The duct: 1.05·1.18 = 1.239.
    EXPECT_DOUBLE_EQ(kut, 1.239);
    EXPECT_DOUBLE_EQ(rd.Rtr1, 24.52); // 0.0161·200 + 0.071·300
    EXPECT_TRUE(hasLine(QStringLiteral("Участок 1: Станд.гибкий трубопровод, Диаметр = ") + N("0.8") +
                        QStringLiteral(", Длина = 200, Qз = ") + N("2.36") + QStringLiteral(" Кут = ") +
                        N("1.050") + QStringLiteral(" Rуд = ") + N("0.0161")));
    EXPECT_TRUE(hasLine(QStringLiteral("Участок 2: Станд.гибкий трубопровод,,Диаметр = ") + N("0.6") +
                        QStringLiteral(", Длина = 300, Qз = ") + N("2.00") + QStringLiteral(" Кут = ") +
                        N("1.180") + QStringLiteral(" Rуд = ") + N("0.0710")));
    EXPECT_TRUE(hasLine(QStringLiteral("Сопротивление трубопровода Rтр = ") + N("24.520")));

    struct Case {
        const char* what;
        int duct;
        double ltr1, dtr1, dtr2, length;
        double defaultD;
        double expectedKut;
        double expectedDtr2; // duct 2 only
    };
    const Case cases[] = {
        // Duct 1: no first length, or one beyond the duct: all section 1 of its
        // diameter, or of the default diameter when none.
        {"duct 1, first length 0", 1, 0, 0.5, 0.8, 300, 0.8, 1.0801, -1},
        {"duct 1, first length beyond the duct", 1, 900, 0.5, 0.8, 300, 0.8, 1.0801, -1},
        {"duct 1, no diameters", 1, 0, 0, 0, 300, 0.5, 1.0801, -1},
        // Section 2: 100 m of 0.5 m, 1.0089; section 1 carries 2.0178 m³/s over
        // 200 m: 1.0359; the duct 1.0359·1.0089 = 1.0451.
        {"duct 1, second diameter below 0.1 takes the default", 1, 200, 0.5, 0.05, 300, 0.5,
         1.0451, -1},
        // Duct 2: no first length is all section 2, of its second diameter or
        // of the first when that is empty.
        {"duct 2, all section 2", 2, 0, 0.8, 0.5, 300, 0.6, 1.0801, 0.8},
        {"duct 2, second diameter from the first", 2, 0, 0.5, 0, 300, 0.6, 1.0801, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TPvID h;
        TPvRD r;
        if (c.duct == 1) {
            h.Ltr1_1 = c.ltr1;
            h.Dtr1_1 = c.dtr1;
            h.Dtr1_2 = c.dtr2;
        } else {
            h.Ltr2_1 = c.ltr1;
            h.Dtr2_1 = c.dtr1;
            h.Dtr2_2 = c.dtr2;
        }
        r.Dtr2 = -1;
        int f = 0;
        double k = 0;
        ASSERT_TRUE(ComputeDuct(h, r, c.duct, 1, m_grid, f, k, 2.0, c.defaultD, c.length));
        EXPECT_NEAR(k, c.expectedKut, 1e-12);
        EXPECT_EQ(r.Dtr2, c.expectedDtr2);
        if (c.duct == 2) {
            EXPECT_GT(r.Rtr2, 0.0);
        }
    }
}

TEST_P(PvDuct, UndeterminedSecondSectionStaysUndetermined) {
    // Section 2 of 0.6 m at 3 m³/s over 900 m is not determined; the first
    // section (standard as well) must not clear the flag.
    TPvID id = standardDuct();
    id.Tiptr1_2 = 1;
    id.Ltr1_1 = 100;
    id.Dtr1_1 = 0.8;
    id.Dtr1_2 = 0.6;
    TPvRD rd;
    int flag = 0;
    double kut = 0;
    ComputeDuct(id, rd, 1, 1, m_grid, flag, kut, 3.0, 0.8, 1000);
    EXPECT_EQ(flag, 1);
}

PV_INSTANTIATE(PvDuct);

} // namespace
