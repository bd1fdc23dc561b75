// The gas-removal network of the isolated methane removal: goaf filtration and
// depression, drainage working, boreholes and pipeline. Every resistance
// table is checked at each bound and just above it, from lists typed from the
// norm's tables.

#include "OzTestSupport.h"
#include "VentOzCalcQvp.h"
#include "VentOzCalcUtils.h"

#include <cmath>
#include <vector>

namespace {

// Runs the resistance, leakage and depression functions on chosen inputs and compares the returned
// numbers, the protocol lines and the user messages with expected ones. Calling take() returns the
// protocol lines written so far and empties them, so its place between calls decides which lines a
// check sees; messages keeps growing until a test clears it. Many protocol texts are compared
// whole, so wording, decimal commas and the number of decimals are part of what is fixed here.
// Missing input shows as -1 in some functions and as 0 in others, and the tests pin down which
// function does which.
constexpr double kEps = 1e-12;
constexpr double kAbove = 0.001;

// Adds nothing to the shared fixture; it only gives these tests their own suite name.
class QvpNetwork : public OzCalcTest {};

// A table by one value: bounds, the values up to them, the value above the last.
struct Table {
    // Ascending upper bounds, each belonging to its own row: a value equal to bounds[i] still
    // takes values[i].
    std::vector<double> bounds;
    // Parallel to bounds: values[i] holds from just over bounds[i-1] up to and including
    // bounds[i].
    std::vector<double> values;
    // Expected at the last bound plus kAbove. It may repeat the last value, drop to 0 or come from
    // a formula, depending on the table.
    double above;
};

// Probes fn twice per row, at the bound and kAbove over it, which catches both a wrong value and a
// comparison that excludes the bound. With the local resistances, fn(0.5) must give 1.16 and
// fn(0.501) already 0.58. Side effects of fn add up over all these calls, which matters to a test
// that counts messages afterwards.
template <typename Fn>
void checkTable(const Table& t, Fn fn, const std::string& name) {
    // Guards the indexing of values below. A failed ASSERT leaves only this helper; the calling
    // test goes on.
    ASSERT_EQ(t.bounds.size(), t.values.size()) << name;
    for (size_t i = 0; i < t.bounds.size(); ++i) {
        EXPECT_NEAR(fn(t.bounds[i]), t.values[i], kEps) << name << " at " << t.bounds[i];
        // The row after the current one answers for a value just over the bound; past the last row
        // there is none, so above is used.
        const double next = i + 1 < t.bounds.size() ? t.values[i + 1] : t.above;
        EXPECT_NEAR(fn(t.bounds[i] + kAbove), next, kEps) << name << " above " << t.bounds[i];
    }
}

// --- Goaf -------------------------------------------------------------------

TEST_F(QvpNetwork, GoafFiltrationParametersByRockStrength) {
    // Each strength bound 3, 5, 7 and 9 is given as the last value of its row, and 3.01, 5.01 and
    // 7.01 as the first of the next. Strength 0 falls into the first row and is not refused.
    const struct {
        double Fsr, rl, rkv, Krp, alfa;
    } cases[] = {{0, 100, 8400, 1.3, 0.011},  {3, 100, 8400, 1.3, 0.011}, {3.01, 51, 6600, 1.5, 0.010},
                 {5, 51, 6600, 1.5, 0.010},   {5.01, 23, 4800, 1.8, 0.008}, {7, 23, 4800, 1.8, 0.008},
                 {7.01, 10, 3200, 2.0, 0.005}, {9, 10, 3200, 2.0, 0.005}};
    for (const auto& c : cases) {
        // Zeroed anew for each case, so an output the function failed to set cannot pass with the
        // value left by the case before.
        double rl = 0, rkv = 0, Krp = 0, alfa = 0;
        ASSERT_TRUE(GoafFiltrationParams(5, c.Fsr, rl, rkv, Krp, alfa)) << c.Fsr;
        EXPECT_EQ(rl, c.rl) << c.Fsr;
        EXPECT_EQ(rkv, c.rkv) << c.Fsr;
        EXPECT_EQ(Krp, c.Krp) << c.Fsr;
        EXPECT_EQ(alfa, c.alfa) << c.Fsr;
    }
    // Drops the lines written by the loop; otherwise the emptiness check after the refused
    // strength would see them.
    take();
    double rl = 0, rkv = 0, Krp = 0, alfa = 0;
    // Just over the last bound the function returns false and writes nothing itself. The
    // explanation to the user comes from GoafDepression, as its missing-data test shows.
    EXPECT_FALSE(GoafFiltrationParams(5, 9.01, rl, rkv, Krp, alfa));
    EXPECT_TRUE(take().isEmpty());

    // Methods 4 and 5 share the figures; only the line of method 4 carries the table reference.
    ASSERT_TRUE(GoafFiltrationParams(4, 3, rl, rkv, Krp, alfa));
    ASSERT_TRUE(GoafFiltrationParams(5, 3, rl, rkv, Krp, alfa));
    // The line has two decimals, so alfa 0.011 appears as 0,01, just as 0.010 would. Only the
    // numeric checks above tell the two rows apart.
    const QString l = QStringLiteral("Параметры для hвп (fср=3,00): rл=100,00 rкв=8400,00 Kр.п=1,30 alfaф=0,01");
    EXPECT_EQ(take(), (QStringList{l + QStringLiteral(" [Табл.5.1]"), l}));
}

// Traces one full calculation. Strength 5 gives rl 51, rkv 6600, Krp 1.5 and alfa 0.010; then F =
// 2*1.5/0.5*200 = 1200, Re = 66000/61200 = 1.0784, r1 = 1.30, r2 = 27.98 and H =
// 51²/6600*1.0784*27.98 = 11.89.
TEST_F(QvpNetwork, GoafDepressionLinesByMethod) {
    const QString head = QStringLiteral("--- Сопротивление выработанного пространства ---");
    const QString params = QStringLiteral("Параметры для hвп (fср=5,00): rл=51,00 rкв=6600,00 Kр.п=1,50 alfaф=0,01");
    const QString r12 = QStringLiteral(
        "r1 = (2*Re+Exp(aф*x0))/(2*Re+Exp(-aф*(Lвп-x0))) = (2*1,08+Exp(0,01*20,00))/(2*1,08+Exp(-0,01*(100,00-20,00))) = 1,30");
    const QString r2 = QStringLiteral("r2 = (Lвп-(1-Re)/aф)*Ln(r1) = (100,00-(1-1,08)/0,01)*Ln(1,30) = 27,98");
    // Only the common beginning is kept here, because the methods differ in what follows:
    // decimals, units and formula reference.
    const QString F = QStringLiteral("Площадь фильтрационного потока F = (mb*Krp/(Krp-1))*Loz = (2,00*1,50/(1,50-1))*200,00 = ");
    const QString Re = QStringLiteral(
        "Параметр Re (аналог числа Рейнольдса для выработанного пространства) Re = Qв.п*rкв/(F*rл) = 10,00*6600,00/(1200,00*51,00) = ");
    const QString H = QStringLiteral("Hвп = (rл^2)/rкв*Re*r2 = (51,00^2)/6600,00*1,08*27,98 = 11,89");

    EXPECT_NEAR(GoafDepression(5, 10, 20, 100, 200, 5, 2), 11.892483740418115, 1e-9);
    EXPECT_EQ(take(), (QStringList{head, params, F + QStringLiteral("1200,00 м2 [5.3]"),
                                   Re + QStringLiteral("1,08 [5.2]"), r12, r2, H + QStringLiteral(" [5.1]")}));
    // Same result as method 5 to 1e-9, so the choice between 4 and 5 changes the protocol alone:
    // 1,0784 instead of 1,08, and other references.
    EXPECT_NEAR(GoafDepression(4, 10, 20, 100, 200, 5, 2), 11.892483740418115, 1e-9);
    EXPECT_EQ(take(), (QStringList{head, params + QStringLiteral(" [Табл.5.1]"),
                                   F + QStringLiteral("1200,0000 м2 [4.3] (Вр.рук.2002)"),
                                   Re + QStringLiteral("1,0784 [4.2] (Вр.рук.2002)"), r12, r2,
                                   H + QStringLiteral(" [4.1] (Вр.рук.2002)")}));
}

// Each case spoils one input of the worked example and expects -1 with the reason as the closing
// protocol line.
TEST_F(QvpNetwork, GoafDepressionStopsOnMissingData) {
    const struct {
        // The values sit just outside the limits where there is one: 9.01 against a strength of 9,
        // and 99.99 against a length of 100. The short-length case uses strength 9, which is
        // itself allowed, so only the length can be refused.
        double x0, Lvp, loz, Fsr, mb;
        QString last;
    } cases[] = {
        {0, 100, 200, 5, 2,
         "Не указано расстояние от забоя лавы до зоны подбучивания пород кровли: \"Расстояние от "
         "забоя до зоны подбучивания, м\" (страница \"Из.отвод\")"},
        {20, 100, 200, 9.01, 2,
         "\"Крепость пород\" (страница \"Технология\") = 9,01: параметры для hвп заданы для "
         "крепости пород не больше 9"},
        {20, 99.99, 200, 9, 2,
         "Длина выработаного пространства указана меньше 100 м: \"Длина выработанного "
         "пространства, м\" (страница \"Из.отвод\") = 99,99"},
        // No filtration area: nothing to divide the flow by.
        {20, 100, 200, 5, 0,
         "Площадь фильтрационного потока равна 0: не задана \"Вынимаемая мощность 1 сл (с "
         "прослоями) (mв.пр), м\" (страница \"Свита\")"},
        {20, 100, 0, 5, 2,
         "Площадь фильтрационного потока равна 0: не задана \"Длина очистного забоя, м\" "
         "(страница \"Забой\")"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GoafDepression(5, 10, c.x0, c.Lvp, c.loz, c.Fsr, c.mb), -1.0) << c.last.toStdString();
        // Only the last line is compared, since lines for the steps already done may stand before
        // it.
        EXPECT_EQ(take().last(), c.last);
    }
    // Strength 9 and length 100, both exactly on their limits, must still give a depression.
    EXPECT_GT(GoafDepression(5, 10, 20, 100, 200, 9, 2), 0.0);
}

// --- Drainage working ---------------------------------------------------------

TEST_F(QvpNetwork, DrainDriftSpecificResistanceByKind) {
    const QString base = QStringLiteral("Удельное сопротивление дренажного штрека ");
    // Kinds 1 to 3 follow a power law of the section, for example kind 3 at S = 4: 0.019*4^-1.5875
    // = 0.0021. Kind 0 is the constant 0.003, and the unknown kind 7 falls back to it, name
    // included.
    const struct {
        int kind;
        double S, r;
        QString shown, name;
    } cases[] = {
        {0, 10, 0.003, "0,0030", " (неподдерживаемая выработка)"},
        {1, 10, 0.0082 * std::pow(10.0, -1.6086), "0,0002", " (неподдерживаемая выработка с усилением)"},
        {2, 10, 0.0121 * std::pow(10.0, -1.422), "0,0005", " (закрепленная металлическими арками)"},
        {3, 4, 0.019 * std::pow(4.0, -1.5875), "0,0021", " (закрепленная деревянными рамами)"},
        {7, 10, 0.003, "0,0030", " (неподдерживаемая выработка)"},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(DrainSpecificResistance2010(c.kind, c.S), c.r, 1e-15) << c.kind;
        EXPECT_EQ(take(), QStringList{base + c.shown + QStringLiteral(" даПа*с^2/м^7 [Рис.5.1]") + c.name});
        // The 2002 function returns the same figure but writes no protocol line of its own, hence
        // the empty take() after it.
        EXPECT_NEAR(DrainSpecificResistance2002(c.kind, c.S), c.r, 1e-15) << c.kind;
        EXPECT_TRUE(take().isEmpty());
    }
    EXPECT_TRUE(messages.isEmpty());

    // A supported drift without its section has no resistance to reckon:
    // -1, the field named, and the face stops; an unsupported one needs none.
    const QString noSection =
        QStringLiteral("Не задано сечение дренажного штрека (\"Сечение дренажной выработки,м\" (страница \"Из.отвод\") = 0)");
    for (int kind : {1, 2, 3}) {
        // Needed for each kind, because take() does not touch messages and the check below expects
        // exactly the two texts of this pass.
        messages.clear();
        EXPECT_LT(DrainSpecificResistance2010(kind, 0), 0.0) << kind;
        EXPECT_EQ(take(), QStringList{noSection});
        EXPECT_LT(DrainSpecificResistance2002(kind, 0), 0.0) << kind;
        EXPECT_EQ(take(), QStringList{noSection});
        // One message from each of the two functions: on failure the 2002 one is no longer silent.
        EXPECT_EQ(messages, QStringList(2, noSection));
    }
    messages.clear();
    // Kind 0 does not use the section, so a section of 0 is accepted and no message appears.
    EXPECT_EQ(DrainSpecificResistance2010(0, 0), 0.003);
    EXPECT_EQ(take(), QStringList{base + QStringLiteral("0,0030 даПа*с^2/м^7 [Рис.5.1] (неподдерживаемая выработка)")});
    EXPECT_EQ(DrainSpecificResistance2002(0, 0), 0.003);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(QvpNetwork, DrainResistanceOf1989AndTheRoute) {
    // The column length 20 divided by the face volume 2 gives 10, which enters cubed:
    // 40*10^-5*10³*50 = 20. Kind 1 only swaps the coefficient 40 for 8.4, giving 4.2.
    EXPECT_NEAR(DrainResistance1989(0, 2, 50, 20), 20, 1e-9);
    EXPECT_NEAR(DrainResistance1989(1, 2, 50, 20), 4.2, 1e-9);
    EXPECT_EQ(take(), (QStringList{
                          QStringLiteral("Аэродинамическое сопротивление Rдрен = Kн.в*(10^-5)(Tсл.в^3)*Lн.в = 40,00*(10^-5)(10,00^3)*50,00 = 20,0000 даПа [II.2.5]"),
                          QStringLiteral("Аэродинамическое сопротивление Rдрен = Kн.в*(10^-5)(Tсл.в^3)*Lн.в = 8,40*(10^-5)(10,00^3)*50,00 = 4,2000 даПа [II.2.5]"),
                      }));
    // What the resistance lacks stops the face (-1), named by its field, in
    // the protocol and a message: a 0 would size the unit for a drift of no
    // resistance.
    const struct {
        // Each case sets exactly one of the three to 0, so the text can name only that one.
        double Vol, Ldren, Lst;
        QString text;
    } missing[] = {
        {2, 50, 0, "Не указана длина столба (\"Длина выемочного столба, м\" (страница \"Забой\") = 0)"},
        {2, 0, 20,
         "Не указана длина неподдерживаемой части выработки, используемой для отвода "
         "(\"Длина дренажной выработки, м\" (страница \"Из.отвод\") = 0)"},
        // The face volume divides the column length: without it, no resistance.
        {0, 50, 20,
         "Не определен объем очистного забоя: для системы разработки забоя он не вычисляется, "
         "сопротивление дренажной выработки не определено"},
    };
    for (const auto& c : missing) {
        messages.clear();
        EXPECT_LT(DrainResistance1989(0, c.Vol, c.Ldren, c.Lst), 0.0);
        EXPECT_EQ(take(), QStringList{c.text});
        EXPECT_EQ(messages, QStringList{c.text});
    }

    // 2.8*10^-4*2*100² = 5.6; the flow is the first argument and the resistance the second.
    EXPECT_NEAR(DrainPressureLoss(100, 2), 5.6, 1e-9);
    // The arguments run in the reverse order of the formula: pipeline 1, boreholes 2, drift 3,
    // then 4, which is subtracted, and the goaf's 10. Swapping the first three would leave the sum
    // at 12, but the protocol line checked next would show it.
    EXPECT_NEAR(FanRequiredDepression(1, 2, 3, 4, 10), 12, 1e-9);
    EXPECT_EQ(take(), (QStringList{
                          QStringLiteral("Потери давления Hдрен = 2,8*(10^-4)*Rdren*(Qvutr^2) = 2,8*(10^-4)*2,00*(100,00^2) = 5,60 [II.2.6]"),
                          QStringLiteral("Hvr = Hvp-Hl+Hdren+Hskv+Htr = 10,00-4,00+3,00+2,00+1,00 = 12,00 даПа [6.1]"),
                      }));
}

// --- Specific resistances -------------------------------------------------------

TEST_F(QvpNetwork, SpecificResistanceColumnsOfTheOlderMethods) {
    // Shared by all eight columns; row i of each column belongs to bounds[i].
    const std::vector<double> bounds{0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 1.0, 1.2};
    // Indexed by column number minus one, since the functions count columns from 1.
    const std::vector<std::vector<double>> columns{
        {0.773, 0.177, 0.056, 0.022, 0.01, 0.005, 0.002, 0.0006},
        {0.88, 0.203, 0.062, 0.024, 0.011, 0.006, 0.002, 0.0007},
        {1.04, 0.234, 0.073, 0.028, 0.012, 0.006, 0.002, 0.0007},
        {1.173, 0.265, 0.083, 0.032, 0.014, 0.007, 0.002, 0.0008},
        {1.36, 0.304, 0.093, 0.035, 0.015, 0.008, 0.002, 0.0009},
        {1.493, 0.335, 0.104, 0.039, 0.017, 0.009, 0.003, 0.001},
        {1.653, 0.373, 0.114, 0.043, 0.018, 0.009, 0.003, 0.0011},
        {1.813, 0.405, 0.122, 0.046, 0.02, 0.01, 0.003, 0.0011}};
    // Past 1.2 m the table gives way to a fifth-power law anchored at 0.0007 for every column.
    // Column 1 therefore rises there, from 0.0006 at 1.2 to about 0.0007 at 1.201, while column 8
    // falls from 0.0011.
    const double above12 = 0.0007 * std::pow(1.2, 5) / std::pow(1.2 + kAbove, 5);
    // These three methods must give identical figures; only 2010 (method 5) has tables by lining.
    for (int method : {0, 3, 4}) {
        for (int c = 1; c <= 8; ++c) {
            checkTable({bounds, columns[size_t(c - 1)], above12},
                       [&](double d) { return SpecificResistance(method, 0, c, d); },
                       "method " + std::to_string(method) + " column " + std::to_string(c));
            // Well past the table the law still holds: 0.0007*(1.2/1.25)^5 is about 0.00057.
            EXPECT_NEAR(SpecificResistance(method, 0, c, 1.25), 0.0007 * std::pow(1.2 / 1.25, 5), kEps) << c;
            // A diameter of 0 means no borehole or pipe and gives 0, whereas a small positive one
            // such as 0.1 takes the first row.
            EXPECT_EQ(SpecificResistance(method, 0, c, 0), 0.0);
        }
    }
    EXPECT_NEAR(SpecificResistance(0, 0, 3, 0.1), 1.04, kEps); // below the first bound
    // These methods know only lining 0; any of the others tried here gives 0, which the borehole
    // functions then add as no resistance at all.
    for (int lining = 1; lining <= 4; ++lining)
        EXPECT_EQ(SpecificResistance(0, lining, 3, 0.5), 0.0) << lining;
    // Column 2 at 0.5 m, the same figure SpecificResistance gives with lining 0.
    EXPECT_EQ(PipeSpecificResistance(3, 2, 0.5), 0.062);
    EXPECT_TRUE(take().isEmpty());
}

TEST_F(QvpNetwork, SpecificResistanceOf2010ByLining) {
    // The figures of column 1 of the older table, carried on to 2.0 m. Past the last bound the
    // last value stays, with no fifth-power law.
    const Table lining0{{0.5, 0.6, 0.7, 0.8, 1.0, 1.2, 1.5, 2.0},
                        {0.056, 0.022, 0.01, 0.005, 0.002, 0.0006, 0.00008, 0.000004},
                        0.000004};
    const Table lining1{{1.0, 1.5, 2.0}, {0.0016, 0.0002, 0.0001}, 0.0001};
    const Table lining2{{0.5, 0.6, 0.8, 1.0, 1.5, 2.0}, {0.166, 0.0667, 0.0158, 0.0052, 0.0007, 0.0001}, 0.0001};
    // The one lining whose value changes past 2.0 m: 0.0002 at the bound, 0.0001 above it.
    const Table lining3{{0.5, 0.6, 0.8, 1.0, 1.5, 2.0}, {0.207, 0.0833, 0.0198, 0.0065, 0.0008, 0.0002}, 0.0001};
    // Linings 4 and 9 take the table of lining 2, so an unlisted number is not an error.
    const struct {
        int lining;
        const Table* table;
    } cases[] = {{0, &lining0}, {1, &lining1}, {2, &lining2}, {3, &lining3}, {4, &lining2}, {9, &lining2}};
    for (const auto& c : cases) {
        // Column 3 is passed on purpose although method 5 ignores it: at 0.5 m lining 0 must give
        // 0.056, not the 0.073 of column 3.
        checkTable(*c.table, [&](double d) { return SpecificResistance(5, c.lining, 3, d); },
                   "lining " + std::to_string(c.lining));
        EXPECT_EQ(SpecificResistance(5, c.lining, 3, 0), 0.0);
    }
    // In the 2010 method a pipe counts as lining 0, whatever the column.
    checkTable(lining0, [](double d) { return PipeSpecificResistance(5, 3, d); }, "pipe");
}

TEST_F(QvpNetwork, Table723AndLocalResistance) {
    const Table t723{{0.3, 0.35, 0.4, 0.45, 0.5, 0.55, 0.6, 0.65, 0.7, 0.75, 0.8, 0.85, 0.9, 0.95, 1.0},
                     {1.23, 0.56, 0.29, 0.157, 0.092, 0.055, 0.034, 0.022, 0.015, 0.1, 0.007, 0.005, 0.004,
                      0.003, 0.002},
                     0.0};
    checkTable(t723, Table723SpecificResistance, "7.23");
    EXPECT_EQ(messages.size(), 1); // only 1.001 is past the table
    messages.clear();
    EXPECT_EQ(Table723SpecificResistance(0.75), 0.1);
    // Past 1.0 m the function returns 0 and reports the diameter in messages only; the protocol
    // stays empty.
    EXPECT_EQ(Table723SpecificResistance(1.05), 0.0);
    EXPECT_EQ(messages, QStringList{QStringLiteral("Трубопровод с диаметром 1,05 отсутствует в табл.7.23")});
    EXPECT_TRUE(take().isEmpty());

    // Steps like the other tables but ends in 0: above 1.2 m no local resistance is counted.
    const Table local{{0.5, 0.6, 0.7, 0.8, 0.9, 1.0, 1.2}, {1.16, 0.58, 0.3, 0.17, 0.11, 0.07, 0.03}, 0.0};
    checkTable(local, PipeLocalResistance, "local");
}

// --- Boreholes ----------------------------------------------------------------

TEST_F(QvpNetwork, BoreholeResistanceByMethod) {
    // Column 3 at 0.5 m: 0.073; two boreholes of 100 m.
    const double a = 0.073, R = a * 100 / 4 + 0.5;
    // The length is divided by the square of the number of boreholes: 0.073*100/2² + 0.5 = 2.325,
    // where the 0.5 is the flame arrester.
    EXPECT_NEAR(BoreholeResistance1989(0, 0.5, 2, 0.5, 100), R, kEps);
    EXPECT_NEAR(BoreholeResistance2000(0, 0.5, 2, 0.5, 100), R, kEps);
    EXPECT_NEAR(BoreholeResistance2002(0, 0.5, 2, 0.5, 100), R, kEps);
    // The 1988 function takes its figure from table 7.23, 0.092 at 0.5 m: 0.092*25 + 0.5 = 2.8.
    EXPECT_NEAR(BoreholeResistance1988(0.5, 2, 0.5, 100), 0.092 * 25 + 0.5, kEps);
    // Here the lining counts: lining 2 at 0.5 m gives 0.166, so 0.166*25 + 0.5 = 4.65. This
    // function writes two lines, so the five calls leave six.
    EXPECT_NEAR(BoreholeResistance2010(2, 0.5, 2, 0.5, 100), 0.166 * 25 + 0.5, kEps);
    EXPECT_EQ(take(), (QStringList{
                          QStringLiteral("Сопротивление скважины Rскв = Lskv*Rskv/(Nskv^2)+Rogp = 100,00*0,07/(2,00^2)+0,50 = 2,3250 [4.5]"),
                          QStringLiteral("Аэродинамическое сопротивление скважин Rскв = 2,3250 (Rуд*Lскв/корень(Nскв))"),
                          QStringLiteral("Сопротивление скважин Rскв = 2,3250"),
                          QStringLiteral("Сопротивление скважины Rскв = 2,8000 (табл.2.4)"),
                          QStringLiteral("Удельное сопротивление скважины 0,16600 даПа*с^2/м^7"),
                          QStringLiteral("Сопротивление скважин Rскв = Rud*Lskv/(Nskv^2)+Rogp = 0,16600*100,00/(2,00^2)+0,50 = 4,6500 даПа*с^2/м^6 [5.8]"),
                      }));
    // Unlined boreholes have no tabulated resistance outside the 2010 method:
    // only the flame arrester counts.
    for (int lining = 1; lining <= 4; ++lining) {
        EXPECT_EQ(BoreholeResistance1989(lining, 0.5, 2, 0.5, 100), 0.5) << lining;
        EXPECT_EQ(BoreholeResistance2000(lining, 0.5, 2, 0.5, 100), 0.5) << lining;
        EXPECT_EQ(BoreholeResistance2002(lining, 0.5, 2, 0.5, 100), 0.5) << lining;
    }
    take();
}

// Fixes how each method treats a count or length of 0. The 1989 and 1988 functions return -1 and
// name the field; the 2000, 2002 and 2010 ones return 0 without a message, so their callers cannot
// tell this from a network without resistance by the number alone.
TEST_F(QvpNetwork, BoreholeResistanceWithoutBoreholes) {
    const QString none = QStringLiteral("Не указано кол-во скважин (\"Количество скважин\" (страница \"Из.отвод\") = 0)");
    EXPECT_EQ(BoreholeResistance1989(0, 0.5, 0, 0.5, 100), -1.0);
    EXPECT_EQ(BoreholeResistance1988(0.5, 0, 0.5, 100), -1.0);
    EXPECT_EQ(take(), (QStringList{none, none}));
    EXPECT_EQ(messages, (QStringList{none, none}));

    EXPECT_EQ(BoreholeResistance2000(0, 0.5, 0, 0.5, 100), 0.0);
    EXPECT_EQ(BoreholeResistance2002(0, 0.5, 0, 0.5, 100), 0.0);
    EXPECT_EQ(BoreholeResistance2002(0, 0.5, 2, 0.5, 0), 0.0);
    EXPECT_EQ(BoreholeResistance2010(0, 0.5, 2, 0.5, 0), 0.0);
    EXPECT_EQ(BoreholeResistance2010(0, 0.5, 0, 0.5, 100), 0.0);
    const QStringList l = take();
    // One line per call: with nothing to calculate the 2010 function leaves out its line on
    // specific resistance. The size is asserted before l[3] is read.
    ASSERT_EQ(l.size(), 5);
    EXPECT_EQ(l[3], QStringLiteral("Сопротивление скважин Rскв = 0,00000 даПа*с^2/м^6"));
    // Still the two messages of the first pair of calls, as take() leaves messages alone; the
    // calls returning 0 added none.
    EXPECT_EQ(messages.size(), 2);
}

TEST_F(QvpNetwork, Depressions) {
    // R 2 and 120 m³/min: 2·2² = 8.
    const struct {
        // One pointer type for all, with the flow in m³/min first and the resistance second.
        double (*fn)(double, double);
        double H;
        QString line;
    } cases[] = {
        {BoreholeDepression46, 8, "Депрессия скважины Hскв = 8,00 [4.6]"},
        {BoreholeDepressionTable24, 8, "Сопротивление скважины Hскв = 8,0000 (табл.2.4)"},
        {BoreholeDepressionRQQ, 8, "Депресия скважин Hскв = 8,00 (Rскв*Q*Q)"},
        {BoreholeDepressionPlain, 8, "Сопротивление скважин: Нскв = 8,0000"},
        {BoreholeDepression58, 8, "Депрессия скважины Нскв = Rskv*(Qvutr/60)^2 = 2,00*(120,00/60)^2 = 8,00 даПа [5.8]"},
        {PipeDepressionDaPa, 8, "Депрессия трубопровода Hтр = Rtr*(Qvutr/60)^2 = 2,00*(120,00/60)^2 = 8,0000 даПа"},
        {PipeDepression24, 8.064,
         "Депрессия трубопровода Hтр = 2,8*Rtr*(Qvutr^2)/10000 = 2,8*2,00*(120,00^2)/10000 = 8,0640 [24]"},
        {PipeDepressionPlain, 8, "Депрессия трубопровода Hтр = 8,0000"},
    };
    for (const auto& c : cases) {
        // Most convert the flow to m³/s by dividing by 60. PipeDepression24 uses the rounded
        // factor 2.8/10000 in place of 1/3600, hence 8.064 instead of 8.
        EXPECT_NEAR(c.fn(120, 2), c.H, 1e-9) << c.line.toStdString();
        EXPECT_EQ(take(), QStringList{c.line});
    }
}

// --- Pipeline -------------------------------------------------------------------

TEST_F(QvpNetwork, PipeLeakageCoefficients) {
    // √(0.04·100) = 2; 2·0.003/3·0.5·100/4 = 0.025.
    const double K = 1.025 * 1.025;
    // The arguments are specific resistance, joint length, pipeline length, diameter and joint
    // permeability. The three variants agree in value and differ in the protocol text.
    EXPECT_NEAR(PipeLeakageCoefII21(0.04, 4, 100, 0.5, 0.003), K, kEps);
    EXPECT_NEAR(PipeLeakageCoef20(0.04, 4, 100, 0.5, 0.003), K, kEps);
    EXPECT_NEAR(PipeLeakageCoef515(0.04, 4, 100, 0.5, 0.003), K, kEps);
    EXPECT_EQ(take(), (QStringList{
                          QStringLiteral("Коэффициент утечек (подсосов) воздуха Куттр = (Kstpr/3*Dtr*Ltr/Lzv*((RudTr*Ltr)^(1/2))+1)^2 = (0,00/3*0,50*100,00/4,00*((0,04000*100,00)^(1/2))+1)^2 = 1,0506 [II.2.1]"),
                          QStringLiteral("Коэффициент утечек (подсосов) воздуха Куттр = 1,0506 [20]"),
                          QStringLiteral("Коэффициент притечек (утечек) воздуха Куттр = ((1/3)*Kstpr*Dtr*(Ltr/Lzv)*(Rud*Ltr)^(1/2)+1)^2 = ((1/3)*0,0030*0,50*(100,00/4,00)*(0,0400*100,00)^(1/2)+1)^2 = 1,0506 [5.15]"),
                      }));
    // No pipeline length: the permeability is not needed.
    EXPECT_EQ(PipeLeakageCoefII21(0.04, 4, 0, 0.5, 0), 1.0);
    // The added term vanishes with the length, leaving 1² = 1, yet the coefficient is still
    // written to the protocol.
    EXPECT_EQ(take().size(), 1);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(QvpNetwork, PipeLeakageCoefficientsOnMissingData) {
    const struct {
        // Selects the function under test: 0 for II21, 3 for 20, anything else for 515.
        int variant;
        double lzv, Ltr, Dtr, Kstpr;
        QString text;
    } cases[] = {
        {0, 4, 100, 0, 0.003, "Не задано \"Диаметр трубопровода,м\" (страница \"Из.отвод\")"},
        {0, 4, 100, 0.5, 0,
         "Не задано \"Коэф.стыковой воздухопроницаемости\" (страница \"Из.отвод\")"},
        {0, 0, 100, 0.5, 0.003, "Не задано \"Длина звена трубопровода,м\" (страница \"Из.отвод\")"},
        {3, 0, 100, 0.5, 0.003, "Не задано \"Длина звена трубопровода,м\" (страница \"Из.отвод\")"},
        // The 2002 and 2010 variant would divide by the joint length.
        {5, 0, 100, 0.5, 0.003, "Не задано \"Длина звена трубопровода,м\" (страница \"Из.отвод\")"},
    };
    for (const auto& c : cases) {
        messages.clear();
        // The conditional yields one function pointer, which works only while the three signatures
        // stay identical.
        auto fn = c.variant == 0 ? PipeLeakageCoefII21 : c.variant == 3 ? PipeLeakageCoef20 : PipeLeakageCoef515;
        EXPECT_EQ(fn(0.04, c.lzv, c.Ltr, c.Dtr, c.Kstpr), -1.0) << c.text.toStdString();
        EXPECT_EQ(take(), QStringList{c.text});
        EXPECT_EQ(messages, QStringList{c.text});
    }
}

// All the pipeline lacks is named at once: a protocol line each, one message.
TEST_F(QvpNetwork, PipeLeakageNamesAllItLacksInOneMessage) {
    // In the order the protocol must name them: diameter, permeability, joint length.
    const QStringList gaps = {
        "Не задано \"Диаметр трубопровода,м\" (страница \"Из.отвод\")",
        "Не задано \"Коэф.стыковой воздухопроницаемости\" (страница \"Из.отвод\")",
        "Не задано \"Длина звена трубопровода,м\" (страница \"Из.отвод\")"};
    messages.clear();
    EXPECT_EQ(PipeLeakageCoefII21(0.04, 0, 100, 0, 0), -1.0);
    EXPECT_EQ(take(), gaps);
    EXPECT_EQ(messages, QStringList{gaps.join('\n')});
}

// The pipe's 0.04*100 = 4 is reduced by the leakage coefficient, 1.2*4/2 = 2.4, and two bends add
// 2*1.16 = 2.32, together 4.72.
TEST_F(QvpNetwork, PipeResistanceByMethod) {
    // 0.5 m: local 1.16; Rud 0.04·100 = 4; Kuttr 2; two bends.
    EXPECT_NEAR(PipeResistance1989(2, 0.5, 2, 100, 0.04), 1.2 * 4 / 2 + 2.32, 1e-9);
    EXPECT_EQ(take(), (QStringList{
                          QStringLiteral("Аэродинамическое сопротивление всасывающего участка трубопровода Rтр.в = RudTr*Ltr = 0,04000*100,00 = 4,00 км"),
                          QStringLiteral("Местное сопротивл. трубопровода Rм.в1 = 1,16 км"),
                          QStringLiteral("Местные сопротивл. трубопровода Rм.в = Rmestn1*Npov = 1,16*2,00 = 2,32 км"),
                          QStringLiteral("Общее аэродинамическое сопротивление трубопровода Rоб = 1,2*Rтр.в/Kп.тр+Rм.в+1,2*Rтр.н/Kут.тр+Rм.н = 1,2*4,00/2,00+2,32+0+0 = 4,72 км [II.2.1]"),
                      }));
    EXPECT_NEAR(PipeResistance2000(2, 0.5, 2, 100, 0.04), 4.72, 1e-9);
    // A leakage coefficient of 0 gives 0 instead of a division by it, dropping the bends too, and
    // the result is still written.
    EXPECT_EQ(PipeResistance2000(2, 0.5, 0, 100, 0.04), 0.0);
    EXPECT_EQ(take(), (QStringList{QStringLiteral("Аэродинмическое сопротивление трубопровода Rtr = 4,7200 [23]"),
                                   QStringLiteral("Аэродинмическое сопротивление трубопровода Rtr = 0,0000 [23]")}));

    // 2002 and 2010 take the pipe's resistance of the 2010 table: 0.056 at 0.5 m.
    const double Rud = 0.056, K = std::pow(std::sqrt(Rud * 100) * 0.003 / 3 * 0.5 * 100 / 4 + 1, 2);
    // Filled by the two functions below, which work out the leakage themselves instead of taking
    // it as an argument.
    double Kuttr = 0;
    // The joint length 4 comes second here but fourth in the 2010 function. Both take plain
    // numbers, so a mix-up would compile.
    EXPECT_NEAR(PipeResistance2002(Kuttr, 4, 2, 0.5, 100, 0.003), 2.32 + 1.2 * 100 * Rud / K, 1e-9);
    EXPECT_NEAR(Kuttr, K, 1e-12);
    EXPECT_EQ(take().last(), QStringLiteral("Аэродинмическое сопротивление трубопровода Rtr = ") +
                                 FloatToStrFixed(2.32 + 1.2 * 100 * Rud / K, 4) + QStringLiteral(" [4.10, 4.11]"));
    // A permeability of 0.001 instead of 0.003 gives another coefficient, about 1.020 against
    // 1.060, so the check of Kuttr below proves the call replaced the earlier one.
    const double K10 = std::pow(std::sqrt(Rud * 100) * 0.001 / 3 * 0.5 * 100 / 4 + 1, 2);
    const double R10 = 1.2 * Rud * 100 / K10 + 2.32;
    EXPECT_NEAR(PipeResistance2010(Kuttr, 2, 0.5, 4, 100, 0.001), R10, 1e-9);
    EXPECT_NEAR(Kuttr, K10, 1e-12);
    const QStringList l = take();
    // Specific resistance, leakage and total, in this order; asserted first because l[2] is read
    // below.
    ASSERT_EQ(l.size(), 3);
    EXPECT_EQ(l[0], QStringLiteral("Удельное сопротивление трубопровода Rud = 0,0560"));
    // Shows 0.056 as 0,06 because this line has two decimals, while the one before it has four.
    EXPECT_EQ(l[2], QStringLiteral("Аэродинамическое сопротивление трубопровода Rtr = 1,2*Rud*Ltr/Kuttr+Rmestn*Npov = 1,2*0,06*100,00/") +
                        FloatToStrFixed(K10, 2) + QStringLiteral("+1,16*2,00 = ") + FloatToStrFixed(R10, 4) +
                        QStringLiteral(" [5.14]"));
}

TEST_F(QvpNetwork, PipeResistanceWithoutJointLength) {
    double Kuttr = 0;
    // The resistance comes back as 0, not -1; the failure is carried by Kuttr, so a caller has to
    // look at that before using the result.
    EXPECT_EQ(PipeResistance2002(Kuttr, 0, 2, 0.5, 100, 0.003), 0.0);
    EXPECT_EQ(Kuttr, -1.0);
    EXPECT_EQ(take().last(), QStringLiteral("Аэродинмическое сопротивление трубопровода Rtr = 0,0000 [4.10, 4.11]"));
    EXPECT_EQ(PipeResistance2010(Kuttr, 2, 0.5, 0, 100, 0.001), 0.0);
    EXPECT_EQ(Kuttr, -1.0);
    // On failure the 2010 line drops the formula and its reference, while the 2002 line keeps its
    // references.
    EXPECT_EQ(take().last(), QStringLiteral("Аэродинамическое сопротивление трубопровода Rtr = 0,0000"));
}

} // namespace
