// Solver input: reading the grids, the refusals with their log lines, the
// mode rules and the capacity limits.

#include "AUtils.h"
#include "AirflowTestNet.h"
#include "CadData.h"
#include "VentInput.h"
#include "VentSolver.h"

#include <cmath>
#include <random>

#include <gtest/gtest.h>

using namespace airflow_test;

namespace {

struct TLogLine {
    QString Text;
    int Flags;
    int Number;
};

class SolverInput : public ::testing::Test {
protected:
    void SetUp() override { CalcSettings = TCalcSettings(); }
    bool Build(const TNet& net, uint8_t mode = imNatural) {
        drawing = Load(tables, net);
        return Rebuild(mode);
    }
    bool Rebuild(uint8_t mode = imNatural) {
        log.clear();
        return BuildSolverInput(
            tables, drawing, mode,
            [this](const QString& t, int f, int n) {
                log.push_back({t, f, n});
            },
            arcs);
    }
    int Row(int number) {
        for (int r = kHeaderRows; r < tables.TablData.RowCount(); ++r)
            if (tables.TablData.Cells(dcNumber, r) == QString::number(number))
                return r;
        return -1;
    }
    TNetworkTables tables;
    QVector<TDrawingNodeInfo> drawing;
    std::vector<TLogLine> log;
    int32_t arcs = 0;
};

TNet Simple() {
    return {{{1, 1, 2, {}, 0.5}, {2, 2, 3, {}, 0.3}, {3, 3, 4, QStringLiteral("В")}},
            {{3, -0.1, 0, 100}},
            {1, 4}};
}

TEST_F(SolverInput, RefusalsNameTheirCause) {
    struct {
        const char* Name;
        std::function<void(TNet&)> Change;
        QString Text;
        int Flags;
        int Number;
    } cases[] = {
        {"duplicate", [](TNet& n) { n.Branches[1].Number = 1; },
         QStringLiteral("Ошибка: повторяется ветвь 1"), kLogBranchError, 1},
        {"negative regulator", [](TNet& n) { n.Branches[1].SetRegulator = -1; },
         QStringLiteral("Ошибка: ветвь 2 сопротивление регулятора должно быть >0"), kLogBranchError,
         2},
        {"fixed flow without a flow", [](TNet& n) { n.Branches[1].Type = QStringLiteral("="); },
         QStringLiteral("Ошибка: ветвь 2 требуемое количество воздуха должно быть >0"),
         kLogBranchError, 2},
        {"loop", [](TNet& n) { n.Branches[1].End = 2; },
         QStringLiteral("Ошибка: ветвь 2 начальный номер равен конечному"), kLogBranchError, 2},
        {"fan without a fan row", [](TNet& n) { n.Fans.clear(); },
         QStringLiteral("Ошибка номера вентилятора или типа ветви 3"), kLogBranchError, 3},
        {"fan without coefficients",
         [](TNet& n) {
             n.Fans[0] = {3, 0, 0, 0};
         },
         QStringLiteral("Ошибка коэффициентов вентилятора 3"), kLogPlain, 0},
        {"no surface", [](TNet& n) { n.Surface.clear(); },
         QStringLiteral("Ошибка: не найдено точек поверхности"), kLogPlain, 0},
    };
    for (const auto& c : cases) {
        TNet net = Simple();
        c.Change(net);
        EXPECT_FALSE(Build(net)) << c.Name;
        ASSERT_EQ(log.size(), 1u) << c.Name;
        EXPECT_EQ(log[0].Text, c.Text) << c.Name;
        EXPECT_EQ(log[0].Flags, c.Flags) << c.Name;
        EXPECT_EQ(log[0].Number, c.Number) << c.Name;
    }
}

// A resistance the run cannot have: empty where the branch is an airway and
// its length, section and coefficient give none, or computed from negative
// ones (the root of a negative section). The run stops on the branch, named
// with its fields; a branch whose air or pressure comes from elsewhere (a
// fan, a fixed flow, a draught alone) or with a laminar term needs none.
TEST_F(SolverInput, AResistanceTheRunCannotHaveIsRefusedByBranch) {
    const QString noResistance =
        QStringLiteral("Ошибка: ветвь 2 не задано сопротивление выработки, и оно не "
                       "вычисляется: нужны длина, сечение и К.аэр больше 0");
    struct {
        const char* Name;
        const char* Type;
        const char* Length;
        const char* Section;
        const char* Coefficient;
        const char* Draught;
        const char* Laminar;
        QString Text; // empty: taken
        uint8_t Mode = imNatural;
    } cases[] = {
        {"empty, nothing to compute from", "", "", "", "", "", "", noResistance},
        {"blanks only", "", " ", "", "  ", "", " ", noResistance},
        {"no coefficient", "", "100", "9", "", "", "", noResistance},
        {"no section", "", "100", "", "12-С", "", "", noResistance},
        {"a regulator branch", "Р", "", "", "", "", "", noResistance},
        {"a draught of nothing", "ЕТ", "", "", "", "", "", noResistance},
        {"a face", "ОЗ", "", "", "", "", "", noResistance},
        {"negative length and section", "", "-100", "-9", "12-С", "", "",
         QStringLiteral("Ошибка: ветвь 2 сопротивление не вычисляется по длине -100, сечению -9 "
                        "и К.аэр 12-С: длина, сечение и коэффициент должны быть >0")},
        {"negative length", "", "-100", "9", "12", "", "", noResistance},
        {"beyond any number", "", "1e300", "1e-100", "1", "", "",
         QStringLiteral("Ошибка: ветвь 2 сопротивление не вычисляется по длине 1e300, сечению "
                        "1e-100 и К.аэр 1: длина, сечение и коэффициент должны быть >0")},
        {"computed", "", "100", "9", "12-С", "", "", QString()},
        {"laminar only", "", "", "", "", "", "0,4", QString()},
        {"a draught alone", "ЕТ", "", "", "", "3", "", QString()},
        {"a stopped fan", "ВО", "", "", "", "", "", QString()},
        // The fire's mark only names the fire's place: the airway is needed.
        {"the fire's mark", "ПЖ", "", "", "", "", "", noResistance},
        {"the fire's mark typed with blanks", " П Ж ", "", "", "", "", "", noResistance},
        {"the fire's mark in the fire mode", "ПЖ", "", "", "", "", "", noResistance, imFire},
        // No curve comes with it: refused whatever the airway.
        {"a reversed characteristic", "ВР", "100", "9", "12-С", "", "",
         QStringLiteral("Ошибка: ветвь 2 тип \"ВР\" не рассчитывается: по нему не задается ни "
                        "характеристика, ни сопротивление; для вентилятора укажите тип В (его "
                        "характеристика из строки вентилятора) или ВО (остановленный "
                        "вентилятор)")},
        // The regulated distributions take no draught: the shaft is an
        // airway there, and needs its resistance.
        {"a draught alone in a regulated distribution", "ЕТ", "", "", "", "3", "", noResistance,
         imOptimal},
        {"a draught alone in the ideal distribution", "ЕТ", "", "", "", "3", "", noResistance,
         imIdeal},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        drawing = Load(tables, Simple());
        const int row = Row(2);
        const auto set = [&](int col, const char* text) {
            tables.TablData.SetCells(col, row, QString::fromUtf8(text));
        };
        set(dcResistance, "");
        set(dcType, c.Type);
        set(dcLength, c.Length);
        set(dcSection, c.Section);
        set(dcAeroCoef, c.Coefficient);
        set(dcNaturalDraught, c.Draught);
        set(dcLaminar, c.Laminar);
        EXPECT_EQ(Rebuild(c.Mode), c.Text.isEmpty());
        if (c.Text.isEmpty()) {
            EXPECT_TRUE(log.empty()) << log.front().Text.toStdString();
            continue;
        }
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0].Text, c.Text);
        EXPECT_EQ(log[0].Flags, kLogBranchError);
        EXPECT_EQ(log[0].Number, 2);
    }
    // A typed 0 is the user's word: a joint of no resistance.
    drawing = Load(tables, Simple());
    tables.TablData.SetCells(dcResistance, Row(2), QStringLiteral("0"));
    EXPECT_TRUE(Rebuild());
    // A fan's branch marked for a fire is still the fan: its curve, no
    // resistance needed, and the mark beside it.
    for (const char* mark : {"ПЖ", "ПЖ "}) {
        SCOPED_TRACE(mark);
        drawing = Load(tables, Simple());
        tables.TablData.SetCells(dcType, Row(3), QString::fromUtf8(mark));
        ASSERT_TRUE(Rebuild()) << log.front().Text.toStdString();
        const TBranchDataRec& fan = BranchArray[BranchPositionOfNumber(3)];
        EXPECT_EQ(fan.TypeCode, kTypeFan);
        EXPECT_EQ(fan.HasCharacteristic, 1);
        EXPECT_EQ(fan.FanC, 100);
        EXPECT_TRUE(fan.FireMark);
    }
}

// A fan row without its fan (added and given only its branch) is refused
// by the branch, as is a coefficient that is no number; one coefficient
// left empty beside the others is read as 0 and told once, by name.
TEST_F(SolverInput, AFanRowWithoutItsCurveIsRefusedOrToldByBranch) {
    struct {
        const char* Name;
        const char* A;
        const char* B;
        const char* C;
        QString Text;
        int Flags;
    } cases[] = {
        {"no fan", "", "", "",
         QStringLiteral("Ошибка: ветвь 3: вентилятор не задан (коэффициенты "
                        "А, В, С не заполнены)"),
         kLogBranchError},
        {"blanks", " ", "", " ",
         QStringLiteral("Ошибка: ветвь 3: вентилятор не задан "
                        "(коэффициенты А, В, С не заполнены)"),
         kLogBranchError},
        {"letters", "-0,1", "abc", "100",
         QStringLiteral("Ошибка: вентилятор ветви 3: коэффициент \"Коэф. В\": значение \"abc\" "
                        "не является числом"),
         kLogBranchError},
        {"an empty term", "-0,1", "", "100",
         QStringLiteral("Предупреждение: вентилятор ветви 3: не заполнен коэффициент \"Коэф. "
                        "В\", принят 0"),
         kLogBranchWarning},
        {"two empty terms", "", "2", "",
         QStringLiteral("Предупреждение: вентилятор ветви 3: не заполнены коэффициенты \"Коэф. "
                        "А\", \"Коэф. С\", принят 0"),
         kLogBranchWarning},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        drawing = Load(tables, Simple());
        tables.TablVen.SetCells(vcA, kHeaderRows, QString::fromUtf8(c.A));
        tables.TablVen.SetCells(vcB, kHeaderRows, QString::fromUtf8(c.B));
        tables.TablVen.SetCells(vcC, kHeaderRows, QString::fromUtf8(c.C));
        EXPECT_EQ(Rebuild(), c.Flags == kLogBranchWarning);
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0].Text, c.Text);
        EXPECT_EQ(log[0].Flags, c.Flags);
        EXPECT_EQ(log[0].Number, 3);
    }
    // The row added with "+" behind the fan's own: refused, not the fan's
    // curve overwritten by nothing.
    drawing = Load(tables, Simple());
    tables.TablVen.SetRowCount(kHeaderRows + 2);
    tables.TablVen.SetCells(vcNumber, kHeaderRows + 1, QStringLiteral("3"));
    EXPECT_FALSE(Rebuild());
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].Flags, kLogBranchError);
    EXPECT_EQ(log[0].Number, 3);
}

// A cell that is no number is told, by branch and column, in every number
// column the run reads, the natural draught's included; the run reads it
// as 0.
TEST_F(SolverInput, EveryNumberColumnTellsACellThatIsNoNumber) {
    const int columns[] = {dcResistance,      dcLaminar,      dcLength,        dcSection,
                           dcInclination,     dcSetRegulator, dcCalcRegulator, dcRequiredFlow,
                           dcNaturalDraught,  dcGasFlow,      dcHeight,        dcPeople,
                           dcCoalTemperature, dcLumpDiameter, dcCoalLoss};
    for (const int col : columns) {
        SCOPED_TRACE(col);
        TNet net = Simple();
        net.Branches.push_back({4, 1, 3, QStringLiteral("ЕТ"), 0.2, 0, -2.5});
        drawing = Load(tables, net);
        tables.TablData.SetCells(col, Row(4), QStringLiteral("12,5 Па"));
        ASSERT_TRUE(Rebuild());
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0].Text,
                  QStringLiteral("Предупреждение: ветвь 4, столбец \"%1\": значение \"12,5 Па\" не "
                                 "является числом, принят 0")
                      .arg(TNetworkTables::ColumnFieldName(tables.TablData, col)));
        EXPECT_EQ(log[0].Flags, kLogBranchWarning);
        EXPECT_EQ(log[0].Number, 4);
        if (col == dcNaturalDraught) {
            // No draught: the airway alone.
            EXPECT_EQ(BranchArray[4].HasCharacteristic, 0);
            EXPECT_EQ(BranchArray[4].FanC, 0.0);
        }
    }
}

// A branch row must name both of its nodes: a row without them was solved
// as a branch hanging between two new nodes of its own. The first such row
// stops the build with its branch named, and no node is made for it.
TEST_F(SolverInput, BranchRowsMustNameBothNodes) {
    struct {
        const char* Name;
        const char* Start;
        const char* End;
        QString Text; // empty: the build goes on
    } cases[] = {
        {"no start node", "", "3", QStringLiteral("Ошибка: ветвь 2 не указан начальный узел")},
        {"no end node", "2", "", QStringLiteral("Ошибка: ветвь 2 не указан конечный узел")},
        {"blanks only", "  ", "3", QStringLiteral("Ошибка: ветвь 2 не указан начальный узел")},
        {"no nodes at all", "", "", QStringLiteral("Ошибка: ветвь 2 не указан начальный узел")},
        {"letters", "abc", "3",
         QStringLiteral("Ошибка: ветвь 2 номер начального узла \"abc\" не правильный")},
        {"fraction", "2", "3,5",
         QStringLiteral("Ошибка: ветвь 2 номер конечного узла \"3,5\" не правильный")},
        {"zero", "0", "3", QStringLiteral("Ошибка: ветвь 2 номер начального узла \"0\" не правильный")},
        {"same node", " 2 ", "2", QStringLiteral("Ошибка: ветвь 2 начальный номер равен конечному")},
        {"blanks around numbers", " 2 ", " 3", QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        drawing = Load(tables, Simple());
        const int nodesBefore = NodeCount;
        tables.TablData.SetCells(dcStartNode, Row(2), QString::fromUtf8(c.Start));
        tables.TablData.SetCells(dcEndNode, Row(2), QString::fromUtf8(c.End));
        EXPECT_EQ(Rebuild(), c.Text.isEmpty());
        if (c.Text.isEmpty()) {
            EXPECT_TRUE(log.empty());
            continue;
        }
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0].Text, c.Text);
        EXPECT_EQ(log[0].Flags, kLogBranchError);
        EXPECT_EQ(log[0].Number, 2);
        EXPECT_EQ(NodeCount, nodesBefore);
    }

    // The stray row of a data file, "D;77;1": a number and nothing else.
    drawing = Load(tables, Simple());
    const int r = tables.TablData.RowCount();
    tables.TablData.SetRowCount(r + 1);
    tables.TablData.SetCells(dcNumber, r, QStringLiteral("77"));
    EXPECT_FALSE(Rebuild());
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].Text, QStringLiteral("Ошибка: ветвь 77 не указан начальный узел"));
    EXPECT_EQ(log[0].Number, 77);
}

TEST_F(SolverInput, ResistanceFromTheShapeAndCoefficient) {
    TNet net = Simple();
    ASSERT_TRUE(Build(net));
    const int row = Row(1);
    tables.TablData.SetCells(dcAeroCoef, row, QStringLiteral("12-С"));
    tables.TablData.SetCells(dcSection, row, QStringLiteral("9"));
    tables.TablData.SetCells(dcLength, row, QStringLiteral("100"));
    ASSERT_TRUE(Rebuild());
    EXPECT_NEAR(BranchArray[1].Resistance, 3 * 3.8 * 12 * 0.0001 * 100 / 729, 1e-12);
    EXPECT_EQ(tables.TablData.Cells(dcResistance, row),
              QStringLiteral("0") + Utils_DecimalSeparator() + QStringLiteral("00188"));
    EXPECT_EQ(ShapeLetterCode(QStringLiteral("12-к"), 2), 1);
    EXPECT_EQ(ShapeLetterCode(QStringLiteral("12-Т"), 2), 3);
    EXPECT_EQ(ShapeLetterCode(QString(), 0), 0);
    EXPECT_EQ(FormatResistance(12.5), QStringLiteral("12") + Utils_DecimalSeparator() + "5");
    EXPECT_EQ(FormatResistance(3), QStringLiteral("3"));
    // Every size of resistance, and values on a midpoint of the fifth
    // decimal (odd multiples of 1/64), as the general conversion writes them.
    auto general = [](double r) {
        QString s = QString::number(r, 'f', 5);
        while (s.contains(QLatin1Char('.')) && s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(QLatin1Char('.')))
            s.chop(1);
        if (s == QLatin1String("-0"))
            s = QStringLiteral("0");
        return s.replace(QLatin1Char('.'), Utils_DecimalSeparator());
    };
    std::mt19937_64 rng(77);
    std::uniform_real_distribution<double> mantissa(0, 10);
    std::uniform_int_distribution<int> exponent(-8, 10);
    std::vector<double> values = {1e-6, 4e-6, 5e-6, 6e-6, 0.00001, 0.000015, 1e9, 2e12};
    for (int j = 1; j < 2000; j += 2)
        values.push_back(j / 64.0);
    for (int k = 0; k < 20000; ++k)
        values.push_back(mantissa(rng) * std::pow(10.0, exponent(rng)));
    for (double r : values)
        ASSERT_EQ(FormatResistance(r), general(r)) << r;
}

// The coefficient is read as the general reader reads it, whatever its
// spelling: separators, blanks, an exponent, no number at all. The
// resistance follows from what it reads, and a text that is no number is
// told once.
TEST_F(SolverInput, CoefficientTextsReadAsTheGeneralReader) {
    const char* texts[] = {"12-С",  " 12,5 -с", "12.5",  "1e1-К", "+14-Т", "abc-С", "-С",
                           "12 5-С", "1,2,3-С", ".5",    "7.-к",  "12x",   " ",     "0-С"};
    for (const char* raw : texts) {
        const QString text = QString::fromUtf8(raw);
        TNet net = Simple();
        ASSERT_TRUE(Build(net));
        const int row = Row(1);
        tables.TablData.SetCells(dcResistance, row, QStringLiteral("0.5"));
        tables.TablData.SetCells(dcAeroCoef, row, text);
        tables.TablData.SetCells(dcSection, row, QStringLiteral("9"));
        tables.TablData.SetCells(dcLength, row, QStringLiteral("100"));
        const QString trimmed = text.trimmed();
        const int dash = trimmed.indexOf(QLatin1Char('-'));
        const QString alphaText = dash >= 0 ? trimmed.left(dash).trimmed() : trimmed;
        double alpha = 0;
        const bool number = TryTextToFloat(alphaText, alpha);
        if (!number)
            alpha = 0;
        const double shape = ShapeFactor(dash >= 0 ? ShapeLetterCode(trimmed, dash) : 0);
        ASSERT_TRUE(Rebuild()) << raw;
        const double expected = alpha > 0 ? AirwayResistance(100, 9, alpha, shape) : 0.5;
        EXPECT_DOUBLE_EQ(BranchArray[1].Resistance, expected) << raw;
        const bool told = std::any_of(log.begin(), log.end(), [](const TLogLine& l) {
            return l.Text.contains(QStringLiteral("ветвь 1"));
        });
        EXPECT_EQ(told, !alphaText.isEmpty() && !number) << raw;
    }
}

// The rows of page "Вентиляторы" against the branches: a second row for a
// fan refuses the run naming the branch and both rows (which curve counts
// would be a guess); a row of a branch taken out of the calculation is
// passed over without a word; a row of no branch at all is named.
TEST_F(SolverInput, FanRowsAgainstTheirBranches) {
    struct {
        const char* Name;
        std::function<void(TNet&)> Change;
        bool Built;
        QString Told; // the log line that names the row, empty for none
        int Flags;
        int Number;
    } cases[] = {
        {"one row", [](TNet&) {}, true, QString(), 0, 0},
        {"two rows for fan 3",
         [](TNet& n) {
             n.Fans.push_back({3, -0.1, 0, 300});
         },
         false,
         QStringLiteral("Ошибка: для ветви 3 на странице \"Вентиляторы\" две строки "
                        "вентилятора (строки 1 и 2): неясно, по какой характеристике считать; "
                        "оставьте ветви одну строку"),
         kLogBranchError, 3},
        {"a row of a branch taken out",
         [](TNet& n) {
             n.Branches.push_back({-5, 1, 4, QStringLiteral("В"), 0});
             n.Fans.push_back({5, -0.1, 0, 100});
         },
         true, QString(), 0, 0},
        {"a row of no branch",
         [](TNet& n) {
             n.Fans.push_back({9, -0.1, 0, 100});
         },
         true,
         QStringLiteral("Строка 2 страницы \"Вентиляторы\" (ветвь 9): такой ветви нет ни в "
                        "расчете, ни среди убранных из расчета; строка не рассчитывается, ее "
                        "расход и депрессия не показываются"),
         kLogKindWarning, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TNet net = Simple();
        c.Change(net);
        EXPECT_EQ(Build(net), c.Built);
        std::vector<TLogLine> told;
        for (const TLogLine& l : log)
            if (l.Text.contains(QStringLiteral("Вентиляторы")))
                told.push_back(l);
        if (c.Told.isEmpty()) {
            EXPECT_TRUE(told.empty()) << told.front().Text.toStdString();
            continue;
        }
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0].Text, c.Told);
        EXPECT_EQ(told[0].Flags, c.Flags);
        EXPECT_EQ(told[0].Number, c.Number);
    }
}

TEST_F(SolverInput, FanAndDraughtRows) {
    TNet net = Simple();
    net.Fans[0] = {3, 0, 2, 100};
    net.Branches.push_back({4, 1, 3, QStringLiteral("ЕТ"), 0.2, 0, -2.5});
    ASSERT_TRUE(Build(net));
    EXPECT_EQ(BranchArray[3].QTop, 0.0);
    EXPECT_EQ(BranchArray[3].HasCharacteristic, 1);
    EXPECT_EQ(BranchArray[4].TypeCode, kTypeReversed);
    // The draught acts in its airway, which keeps its resistance.
    EXPECT_EQ(BranchArray[4].Resistance, 0.2);
    EXPECT_EQ(BranchArray[4].FanC, -2.5);
    // The regulated distributions ignore natural draught.
    ASSERT_TRUE(Rebuild(imOptimal));
    EXPECT_TRUE(BranchArray[4].TypeCode.isEmpty());
    EXPECT_EQ(BranchArray[4].HasCharacteristic, 0);
}

TEST_F(SolverInput, FixedFlowBoundsInTheUsersUnits) {
    TNet net = Simple();
    net.Branches[1].Type = QStringLiteral("=");
    net.Branches[1].Required = 3; // m3/min below
    CalcSettings.UnitsFactor = 60;
    ASSERT_TRUE(Build(net));
    EXPECT_DOUBLE_EQ(FlowLowerBound[2], 0.05);
    EXPECT_DOUBLE_EQ(FlowUpperBound[2], 0.05);
    EXPECT_EQ(BranchArray[2].RegulatorResistance, kFixedFlowRegulator);
    EXPECT_EQ(BranchArray[2].Resistance, 0.00001);
    // Device stability releases fixed flows.
    ASSERT_TRUE(Rebuild(imDeviceStability));
    EXPECT_TRUE(BranchArray[2].TypeCode.isEmpty());
    EXPECT_EQ(FlowUpperBound[2], kFlowBoundFree);
}

TEST_F(SolverInput, EmergencyRegulatorCountsOnce) {
    TNet net = Simple();
    ASSERT_TRUE(Build(net));
    tables.TablData.SetCells(dcCalcRegulator, Row(2), QStringLiteral("0.5"));
    ASSERT_TRUE(Rebuild(imDeviceStability));
    EXPECT_DOUBLE_EQ(BranchArray[2].Resistance, 0.3 + 0.5);
    ASSERT_TRUE(Rebuild(imNatural));
    EXPECT_DOUBLE_EQ(BranchArray[2].Resistance, 0.3);
}

TEST_F(SolverInput, LengthAndInclinationFromTheNodes) {
    TNet net = Simple();
    ASSERT_TRUE(Build(net));
    auto& nodes = tables.TablDavl;
    nodes.SetRowCount(nodes.FixedRows() + 2);
    const int r1 = nodes.FixedRows(), r2 = r1 + 1;
    nodes.SetCells(ncNumber, r1, "2");
    nodes.SetCells(ncX, r1, "0");
    nodes.SetCells(ncY, r1, "0");
    nodes.SetCells(ncZ, r1, "-100");
    nodes.SetCells(ncNumber, r2, "3");
    nodes.SetCells(ncX, r2, "15");
    nodes.SetCells(ncY, r2, "0");
    nodes.SetCells(ncZ, r2, "-120");
    tables.TablData.SetCells(dcLength, Row(2), "5");
    ASSERT_TRUE(Rebuild());
    EXPECT_DOUBLE_EQ(BranchArray[2].Length, 25.0);
    // Descending from -100 to -120 over 25 m: asin(0.8), negative.
    EXPECT_DOUBLE_EQ(Inclination[2], -53.0);
}

// A length is worked out from the nodes only between two nodes that are
// somewhere on the plan: a node drawn in empty space has a row with only its
// number, and the length from the origin is no airway's.
TEST_F(SolverInput, LengthFromTheNodesOnlyBetweenNodesOnThePlan) {
    struct Case {
        const char* Name;
        const char *X2, *Y2, *X3, *Y3, *Length;
        double Want;
        bool Unknown;
    };
    const Case cases[] = {
        {"both on the plan, no length", "0", "0", "300", "400", "", 500, false},
        {"a node with its X only", "15", "", "0", "0", "", 15, false},
        {"a node with only its number", "", "", "21788", "17212", "", 0, true},
        {"both with only their numbers", "", "", "", "", "", 0, true},
        {"a length typed beside a node with only its number", "", "", "300", "400", "150", 150,
         false},
        {"0 typed between nodes with only their numbers", "", "", "", "", "0", 0, false},
        {"a length that is no number", "", "", "", "", "м", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_TRUE(Build(Simple()));
        auto& nodes = tables.TablDavl;
        nodes.SetRowCount(nodes.FixedRows() + 2);
        const int r2 = nodes.FixedRows(), r3 = r2 + 1;
        for (int c2 = 0; c2 < nodes.ColCount(); ++c2)
            nodes.SetCells(c2, r2, QString()), nodes.SetCells(c2, r3, QString());
        nodes.SetCells(ncNumber, r2, "2");
        nodes.SetCells(ncX, r2, QString::fromUtf8(c.X2));
        nodes.SetCells(ncY, r2, QString::fromUtf8(c.Y2));
        nodes.SetCells(ncNumber, r3, "3");
        nodes.SetCells(ncX, r3, QString::fromUtf8(c.X3));
        nodes.SetCells(ncY, r3, QString::fromUtf8(c.Y3));
        tables.TablData.SetCells(dcLength, Row(2), QString::fromUtf8(c.Length));
        ASSERT_TRUE(Rebuild());
        EXPECT_DOUBLE_EQ(BranchArray[2].Length, c.Want);
        EXPECT_EQ(BranchArray[2].LengthUnknown, c.Unknown);
        // The run is the same whatever the length: no resistance comes from it.
        EXPECT_DOUBLE_EQ(BranchArray[2].Resistance, 0.3);
    }
}

// A length or a node's place the grids would refuse typed (a damaged or
// foreign file gives any number) is refused by the run as typing refuses
// it, naming the branch or the node, its page and the allowed values; the
// bounds themselves are taken.
TEST_F(SolverInput, LengthsAndNodePlacesBeyondTheirRulesAreRefusedByName) {
    const QString length = TNetworkTables::ColumnFieldName(tables.TablData, dcLength);
    const QString z = TNetworkTables::ColumnFieldName(tables.TablDavl, ncZ);
    const QString x = TNetworkTables::ColumnFieldName(tables.TablDavl, ncX);
    struct {
        const char* Name;
        int Col;         // of TablData, or of TablDavl for node 3 when Node is set
        bool Node;
        const char* Text;
        QString Refusal; // empty: taken
        int Flags = 0;
        int Number = 0;
    } cases[] = {
        {"a length of 1e99", dcLength, false, "1e99",
         QStringLiteral("Ошибка: ветвь 2, страница \"Сеть\": Поле \"%1\": значение 1e99 "
                        "недопустимо. Введите число от 0 до 100000.")
             .arg(length),
         kLogBranchError, 2},
        {"a length just beyond", dcLength, false, "100000,5",
         QStringLiteral("Ошибка: ветвь 2, страница \"Сеть\": Поле \"%1\": значение 100000,5 "
                        "недопустимо. Введите число от 0 до 100000.")
             .arg(length),
         kLogBranchError, 2},
        {"a negative length", dcLength, false, "-5",
         QStringLiteral("Ошибка: ветвь 2, страница \"Сеть\": Поле \"%1\": значение -5 "
                        "недопустимо. Введите число от 0 до 100000.")
             .arg(length),
         kLogBranchError, 2},
        {"the longest length", dcLength, false, "100000", QString()},
        {"a height of a node beyond", ncZ, true, "-1e99",
         QStringLiteral("Ошибка: узел 3, страница \"Узлы\": Поле \"%1\": значение -1e99 "
                        "недопустимо. Введите число от -100000 до 100000.")
             .arg(z),
         kLogNodeError, 3},
        {"a place of a node beyond", ncX, true, "2e8",
         QStringLiteral("Ошибка: узел 3, страница \"Узлы\": Поле \"%1\": значение 2e8 "
                        "недопустимо. Введите число от -100000000 до 100000000.")
             .arg(x),
         kLogNodeError, 3},
        {"the deepest node", ncZ, true, "-100000", QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        drawing = Load(tables, Simple());
        if (c.Node) {
            auto& nodes = tables.TablDavl;
            nodes.SetRowCount(nodes.FixedRows() + 1);
            const int r = nodes.FixedRows();
            for (int k = 0; k < nodes.ColCount(); ++k)
                nodes.SetCells(k, r, QString());
            nodes.SetCells(ncNumber, r, QStringLiteral("3"));
            nodes.SetCells(c.Col, r, QString::fromUtf8(c.Text));
        } else {
            tables.TablData.SetCells(c.Col, Row(2), QString::fromUtf8(c.Text));
        }
        EXPECT_EQ(Rebuild(), c.Refusal.isEmpty());
        if (c.Refusal.isEmpty()) {
            EXPECT_TRUE(log.empty()) << log.front().Text.toStdString();
            EXPECT_TRUE(BranchGeometryOfDataAsTheyStand());
            continue;
        }
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0].Text, c.Refusal);
        EXPECT_EQ(log[0].Flags, c.Flags);
        EXPECT_EQ(log[0].Number, c.Number);
        // Nothing read stands for the data: a route's figures are not
        // worked out on it.
        EXPECT_FALSE(BranchGeometryOfDataAsTheyStand());
        EXPECT_FALSE(BranchGeometryEarlier());
    }
}

// The lengths and inclinations a read gives are of the data it read: a read
// alone (as at an opening) counts as a whole build does; a change of the
// data since makes them earlier; arrays kept over a command come back with
// what they stood for.
TEST_F(SolverInput, ABranchGeometryIsOfTheDataItWasReadFrom) {
    ASSERT_TRUE(Build(Simple()));
    EXPECT_TRUE(BranchGeometryOfDataAsTheyStand());
    NoteDataChanged();
    EXPECT_FALSE(BranchGeometryOfDataAsTheyStand());
    EXPECT_TRUE(BranchGeometryEarlier());
    ASSERT_TRUE(RebuildSolverInput(tables, true, {}));
    EXPECT_TRUE(BranchGeometryOfDataAsTheyStand());
    EXPECT_FALSE(SolverInputOfDataAsTheyStand()) << "a read alone is no whole build";
    {
        const TSolverArraysKept kept;
        ForgetSolverInput();
        EXPECT_FALSE(BranchGeometryOfDataAsTheyStand());
        EXPECT_FALSE(BranchGeometryEarlier());
    }
    EXPECT_TRUE(BranchGeometryOfDataAsTheyStand());
}

TEST_F(SolverInput, EmptyRowsDoNotShiftPositions) {
    TNet net = Simple();
    net.Branches[1].Type = kTypeFire;
    drawing = Load(tables, net);
    tables.TablData.InsertRows(kHeaderRows + 1); // an empty row between branches 1 and 2
    ASSERT_TRUE(Rebuild(imFire));
    EXPECT_EQ(BranchCount, 4); // three read, one split off
    EXPECT_EQ(arcs, 4);
    EXPECT_EQ(BranchArray[4].TypeCode, kTypeFire);
    EXPECT_EQ(BranchArray[4].EndNode, FindNodeIndex(3));
    EXPECT_EQ(BranchArray[2].EndNode, BranchArray[4].StartNode);
    EXPECT_TRUE(BranchArray[2].TypeCode.isEmpty());
    EXPECT_EQ(BranchOrder[4], 4);
}

TEST_F(SolverInput, SurfaceKindsAndLists) {
    TNet net = Simple();
    drawing = Load(tables, net);
    // The drawing lists the nodes in another order than the node array.
    std::reverse(drawing.begin(), drawing.end());
    ASSERT_TRUE(Rebuild());
    EXPECT_EQ(NodeArray[FindNodeIndex(1)].SurfaceKind, 1); // intake: nothing ends there
    EXPECT_EQ(NodeArray[FindNodeIndex(4)].SurfaceKind, 2); // outlet
    EXPECT_EQ(NodeArray[FindNodeIndex(2)].SurfaceKind, 0);
    EXPECT_EQ(NodeArray[FindNodeIndex(3)].SurfaceKind, 0);
    EXPECT_EQ(SurfaceList1Count, 1);
    EXPECT_EQ(SurfaceList2Count, 1);
    EXPECT_TRUE(IsInSurfaceList1(1));
    EXPECT_TRUE(IsInSurfaceList2(4));
    EXPECT_EQ(SolverInputCounts.Intakes, 1);
    EXPECT_EQ(SolverInputCounts.Outlets, 1);
    // Incidence: every branch at both of its nodes.
    EXPECT_EQ(NodeBranchStart[NodeCount + 1] - NodeBranchStart[1], 2 * BranchCount);
}

TEST_F(SolverInput, NodeCapacityIsCheckedBeforeAppending) {
    TNet net = Simple();
    drawing = Load(tables, net);
    QVector<TDrawingNodeInfo> full = drawing;
    for (int n = 100; full.size() < kMaxNodes; ++n)
        full.push_back({n, false, false});
    drawing = full;
    PrepareNodeArrayFromDrawing(drawing);
    const int r = tables.TablData.RowCount();
    tables.TablData.SetRowCount(r + 1);
    tables.TablData.SetCells(dcNumber, r, "9");
    tables.TablData.SetCells(dcStartNode, r, "3");
    tables.TablData.SetCells(dcEndNode, r, "99999");
    tables.TablData.SetCells(dcResistance, r, "1");
    EXPECT_FALSE(Rebuild());
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].Text, QStringLiteral("Ошибка: ветвь 9 номер узла больше 5001"));
    EXPECT_EQ(NodeCount, kMaxNodes);
}

TEST_F(SolverInput, FireSplitRespectsTheBranchLimit) {
    TNet net;
    for (int i = 1; i <= kMaxBranches; ++i)
        net.Branches.push_back({i, 1, 2, i == 7 ? kTypeFire : QString(), 1.0});
    net.Surface = {1, 2};
    drawing = Load(tables, net);
    EXPECT_FALSE(Rebuild(imFire));
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].Text, QStringLiteral("Количество ветвей больше 6001"));
    EXPECT_LE(BranchCount, kMaxBranches);
    EXPECT_LE(NodeCount, kMaxNodes);
}

TEST_F(SolverInput, TooManyRowsAreRefused) {
    TNet net;
    for (int i = 1; i <= kMaxBranches + 1; ++i)
        net.Branches.push_back({i, 1, 2, QString(), 1.0});
    net.Surface = {1, 2};
    drawing = Load(tables, net);
    EXPECT_FALSE(Rebuild());
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].Text, QStringLiteral("Количество ветвей больше 6001"));
    EXPECT_EQ(log[0].Flags, kLogErrorFlag);
}

TEST_F(SolverInput, RebuildNeedsThreeDataRows) {
    TNet net = Simple();
    net.Branches.resize(2);
    net.Fans.clear();
    Load(tables, net);
    EXPECT_FALSE(RebuildSolverInput(tables, true, {}));
    Load(tables, Simple());
    EXPECT_TRUE(RebuildSolverInput(tables, false, {}));
    EXPECT_TRUE(RebuildSolverInput(tables, true, {}));
}

} // namespace
