// What every cell of the network grids takes from the user: each column of
// the branch, fan, consumer and node grids and each value of the goaf page,
// given a text and a value outside its range, refuses it naming the field
// and what it takes; and the consumer grid's captions name the run whose
// flows it shows.
#include "AUtils.h"
#include "NetworkTables.h"
#include "SchemeConsistency.h"

#include <gtest/gtest.h>

namespace {

enum TGridId { gData, gVen, gConsumers, gNodes, gGoaf };

const TAStringGrid& gridOf(const TNetworkTables& t, TGridId id) {
    switch (id) {
    case gData:
        return t.TablData;
    case gVen:
        return t.TablVen;
    case gConsumers:
        return t.TablConsumers;
    case gNodes:
        return t.TablDavl;
    default:
        return t.TablVP;
    }
}

struct TCellCase {
    TGridId Grid;
    int Col, Row;
    const char* Field;   // as the message names it
    const char* Inside;  // a value taken
    const char* Outside; // a value of the kind outside the range or list
    const char* Takes;   // what the message says the field takes
};

// Every column and goaf value a user types into. The text "abc" is refused
// by every one of them; the name, seam, kind and fan type take any text.
const TCellCase kCells[] = {
    {gData, dcNumber, 2, "Номер ветви", "18", "0", "Введите целое число больше 0"},
    {gData, dcStartNode, 2, "Нач. узел", "4", "-3", "Введите целое число больше 0"},
    {gData, dcEndNode, 2, "Кон. узел", "5", "2,5", "Введите целое число больше 0"},
    {gData, dcType, 2, "Тип ветви", "ВО", "XX",
     "Допустимые значения: пусто (выработка), =, В, ВО, Р, ЕТ, ОЗ, ТЗ, ВМП, АУ, УП, ВР, ПЖ, ТВ, "
     "П=."},
    {gData, dcResistance, 2, "Сопрот. выраб., km", "0,0125", "-1", "Введите число от 0 до 1000000"},
    {gData, dcLength, 2, "Длина м", "510", "-5", "Введите число от 0 до 100000"},
    {gData, dcSection, 2, "Сеч. кв.м", "12,5", "1e6", "Введите число от 0 до 1000"},
    {gData, dcAeroCoef, 2, "К.аэр сопр.", "25-к", "-2", "от 0 до 10000"},
    {gData, dcSetRegulator, 2, "Зад.R регул, km", "0,5", "-0,5", "Введите число от 0 до 1000000"},
    {gData, dcCalcRegulator, 2, "Расч.R Авар.рег.", "3", "1e300", "Введите число от 0 до 1000000"},
    {gData, dcRequiredFlow, 2, "Треб. расх.", "16,5", "-16,5", "Введите число от 0 до 1000000"},
    {gData, dcGasFlow, 2, "Газов. м3/мин", "1,2", "-1", "Введите число от 0 до 10000"},
    {gData, dcNaturalDraught, 2, "Ест.т. Тепл.д.", "-12", "20000",
     "Введите число от -10000 до 10000"},
    {gData, dcHeight, 2, "Высота выр-ки", "3,2", "-1", "Введите число от 0 до 1000"},
    {gData, dcPeople, 2, "Количество людей", "12", "2,5", "Введите целое число от 0 до 100000"},
    {gData, dcInclination, 2, "Угол наклона", "-12", "95", "Введите число от -90 до 90"},
    {gData, dcLaminar, 2, "Сопр. ламинарное", "0,001", "-0,001", "Введите число от 0 до 1000000"},
    {gData, dcCoalTemperature, 2, "Температура угля", "25", "-300",
     "Введите число больше -273,15 и не больше 3000"},
    {gData, dcLumpDiameter, 2, "Диаметр кусков", "0,4", "11", "Введите число от 0 до 10"},
    {gData, dcCoalLoss, 2, "Потери угля, %", "5", "101", "Введите число от 0 до 100"},
    {gVen, vcNumber, 2, "Номер ветви", "1", "-1", "Введите целое число больше 0"},
    {gVen, vcBladeAngle, 2, "Угол лопаток", "35", "-91", "Введите число от -90 до 90"},
    {gVen, vcA, 2, "Коэф. А", "-0,5", "-2e6", "Введите число от -1000000 до 1000000"},
    {gVen, vcB, 2, "Коэф. В", "1,5", "2e6", "Введите число от -1000000 до 1000000"},
    {gVen, vcC, 2, "Коэф. С", "250", "1e7", "Введите число от -1000000 до 1000000"},
    {gConsumers, ccType, 2, "Тип ветви", "=", "в", "Допустимые значения: пусто (выработка), ="},
    {gConsumers, ccRequired, 2, "Требуемый расход", "7,25", "-7", "Введите число от 0 до 1000000"},
    {gNodes, ncNumber, 2, "№ узла", "7", "0", "Введите целое число больше 0"},
    {gNodes, ncX, 2, "Координата Х", "5712345,6789", "2e8", "от -100000000 до 100000000"},
    {gNodes, ncY, 2, "Координата Y", "-120", "-2e8", "от -100000000 до 100000000"},
    {gNodes, ncZ, 2, "Вертикальная отметка Z", "-450", "2e5", "от -100000 до 100000"},
    {gNodes, ncZ0, 2, "Отметка поверхности Z0", "210", "-2e5", "от -100000 до 100000"},
    {gGoaf, kVPValueCol, vpFaceLength, "Длина очистного забоя, м", "240", "0",
     "Введите число больше 0 и не больше 100000"},
    {gGoaf, kVPValueCol, vpAdvanceRate, "Скорость подвигания очистного забоя, м", "4", "-4",
     "Введите число больше 0 и не больше 1000"},
    {gGoaf, kVPValueCol, vpGoafLength, "Длина выработанного пространства, м", "300", "0",
     "Введите число больше 0 и не больше 100000"},
    {gGoaf, kVPValueCol, vpCoalLoss, "Потери угля, %", "5", "150", "Введите число от 0 до 100"},
    {gGoaf, kVPValueCol, vpGasContent, "Природная газоносность угля, м3/т", "12", "-1",
     "Введите число от 0 до 1000"},
    {gGoaf, kVPValueCol, vpCellSize, "Размер ячейки по длине ВП (dY), м", "10", "0",
     "Введите число больше 0 и не больше 100000"},
    {gGoaf, kVPValueCol, vpCaving, "Обрушаемость пород (1,2,3)", "2", "5",
     "Допустимые значения: 1, 2, 3."},
    {gGoaf, kVPValueCol, vpSeamThickness, "Вынимаемая мощность пласта, м", "1,9", "0",
     "Введите число больше 0 и не больше 100"},
    {gGoaf, kVPValueCol, vpLumpDiameter, "Диаметр кусков породы, м", "0,4", "0",
     "Введите число больше 0 и не больше 10"},
    {gGoaf, kVPValueCol, vpInflowTemperature, "Температура поступающего воздуха , град", "18",
     "-274", "Введите число больше -273,15 и не больше 100"},
    {gGoaf, kVPValueCol, vpFirstBranch, "Номер начальной ветви ВП", "1001", "1,5",
     "Введите целое число больше 0"},
    {gGoaf, kVPValueCol, vpFirstNode, "Номер начального узла ВП", "801", "-801",
     "Введите целое число больше 0"},
};

class CellRulesTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_sep = Utils_DecimalSeparator();
        Utils_SetDecimalSeparator(QLatin1Char(','));
    }
    void TearDown() override { Utils_SetDecimalSeparator(m_sep); }
    QChar m_sep;
};

} // namespace

// Each field refuses a text and a value outside its range or list by name,
// with what it takes, and takes a value inside and an empty cell.
TEST_F(CellRulesTest, EveryFieldRefusesWhatItsQuantityCannotTake) {
    TNetworkTables t;
    for (const TCellCase& c : kCells) {
        const TAStringGrid& g = gridOf(t, c.Grid);
        const QString field = QString::fromUtf8(c.Field);
        SCOPED_TRACE(field.toStdString());
        EXPECT_EQ(t.CellFieldName(g, c.Col, c.Row), field);
        EXPECT_EQ(t.CellValueError(g, c.Col, c.Row, QString::fromUtf8(c.Inside)), QString());
        EXPECT_EQ(t.CellValueError(g, c.Col, c.Row, QString()), QString());
        for (const char* typed : {"abc", c.Outside}) {
            const QString why = t.CellValueError(g, c.Col, c.Row, QString::fromUtf8(typed));
            EXPECT_TRUE(why.startsWith(QStringLiteral("Поле \"") + field + QStringLiteral("\": ")))
                << typed << ": " << why.toStdString();
            EXPECT_TRUE(why.contains(QString::fromUtf8(typed))) << why.toStdString();
            EXPECT_TRUE(why.contains(QString::fromUtf8(c.Takes)))
                << typed << ": " << why.toStdString();
        }
    }
}

// The texts of the user, word for word.
TEST_F(CellRulesTest, TheRefusalsSayWhatTheFieldTakes) {
    TNetworkTables t;
    const struct {
        TGridId Grid;
        int Col, Row;
        const char* Typed;
        const char* Message;
    } cases[] = {
        {gData, dcType, 2, "XX",
         "Поле \"Тип ветви\": \"XX\" не допускается. Допустимые значения: пусто (выработка), =, "
         "В, ВО, Р, ЕТ, ОЗ, ТЗ, ВМП, АУ, УП, ВР, ПЖ, ТВ, П=."},
        {gData, dcLength, 2, "abc",
         "Поле \"Длина м\": \"abc\" не является числом. Введите число от 0 до 100000."},
        {gData, dcLength, 2, "-5",
         "Поле \"Длина м\": значение -5 недопустимо. Введите число от 0 до 100000."},
        {gData, dcPeople, 2, "2,5",
         "Поле \"Количество людей\": \"2,5\" не является целым числом. Введите целое число от 0 "
         "до 100000."},
        {gData, dcAeroCoef, 2, "25-X",
         "Поле \"К.аэр сопр.\": \"25-X\" не допускается. Введите число от 0 до 10000, за ним можно "
         "\"-\" и букву формы сечения: К, С или Т."},
        {gGoaf, kVPValueCol, vpCaving, "5",
         "Поле \"Обрушаемость пород (1,2,3)\": \"5\" не допускается. Допустимые значения: 1, 2, "
         "3."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Typed);
        EXPECT_EQ(t.CellValueError(gridOf(t, c.Grid), c.Col, c.Row, QString::fromUtf8(c.Typed))
                      .toStdString(),
                  c.Message);
    }
}

// A node's row is its record: its number typed or pasted empty is refused
// by name, its marks may be emptied, and a row without a number stays so.
TEST_F(CellRulesTest, ANodeRowKeepsItsNumber) {
    TNetworkTables t;
    TAStringGrid& g = t.TablDavl;
    g.SetRowCount(g.FixedRows() + 2);
    g.SetCells(ncNumber, 2, QStringLiteral("14"));
    g.SetCells(ncZ, 2, QStringLiteral("-264"));
    const QString said = QStringLiteral(
        "Поле \"№ узла\": номер узла 14 не может быть пустым: строка хранит запись узла (X, Y, "
        "Z, Z0), и без номера она ничья. Номер узла меняют на схеме, в свойстве \"Узел\".");
    for (const char* typed : {"", "  "}) {
        EXPECT_EQ(t.CellValueError(g, ncNumber, 2, QString::fromLatin1(typed)), said);
        EXPECT_EQ(t.CellValueError(g, ncNumber, 3, QString::fromLatin1(typed)), QString());
        for (int c = ncX; c <= ncZ0; ++c)
            EXPECT_EQ(t.CellValueError(g, c, 2, QString::fromLatin1(typed)), QString()) << c;
    }
}

// A type code is the code the run reads: blanks around or inside it do not
// count, a letter of another alphabet or case does; every code a command
// writes may be typed or pasted back.
TEST_F(CellRulesTest, ATypeCodeIsOneTheRunReads) {
    TNetworkTables t;
    const struct {
        const char* Typed;
        bool Taken;
    } cases[] = {
        {" В ", true}, {"В О", true}, {"ПЖ", true}, {"П=", true},   {"ТВ", true},
        {"ВМП", true}, {"B", false},  {"в", false}, {"ВЕН", false}, {"==", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Typed);
        EXPECT_EQ(t.CellValueError(t.TablData, dcType, 2, QString::fromUtf8(c.Typed)).isEmpty(),
                  c.Taken);
    }
}

// The aerodynamic coefficient takes a shape letter after a dash as the run
// reads it (К, С, Т in either case), nothing else after the number.
TEST_F(CellRulesTest, TheAerodynamicCoefficientTakesOnlyAShapeTheRunReads) {
    TNetworkTables t;
    const struct {
        const char* Typed;
        bool Taken;
    } cases[] = {
        {"25", true},   {"25-К", true},   {"25-с", true},   {"12,5-т", true}, {"25-C", false},
        {"25-", false}, {"25-КК", false}, {"25-К1", false}, {"-25", false},   {"1e5", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Typed);
        EXPECT_EQ(t.CellValueError(t.TablData, dcAeroCoef, 2, QString::fromUtf8(c.Typed)).isEmpty(),
                  c.Taken);
    }
}

// What a run writes and a name take anything from the rule; the grids keep
// the run's columns from the user.
TEST_F(CellRulesTest, ResultsAndNamesAreNoTypedNumbers) {
    TNetworkTables t;
    for (int col : kDataResultCols)
        EXPECT_EQ(t.CellRule(t.TablData, col, 2).Kind, TCellRule::Result) << col;
    for (int col : {int(dcName), int(dcSeam), int(dcWorkingKind)})
        EXPECT_EQ(t.CellValueError(t.TablData, col, 2, QStringLiteral("abc; 5")), QString()) << col;
    EXPECT_EQ(t.CellValueError(t.TablVen, vcFanType, 2, QStringLiteral("ВЦД-31,5")), QString());
    for (int col : {int(ccNumber), int(ccComputed), int(ccProvision)})
        EXPECT_EQ(t.CellRule(t.TablConsumers, col, 2).Kind, TCellRule::Result) << col;
}

// The consumer grid's computed flow and provision are captioned for the
// run whose flows it shows: the normal regime's, or an emergency's when a
// fire or a device failure left only its own flows in the branch table; in
// the unit of the last run.
TEST_F(CellRulesTest, TheConsumerCaptionsNameTheRunShown) {
    const struct {
        const char* Name;
        const char* Normal;    // branch 18's normal flow
        const char* Emergency; // and its emergency flow
        int Units;
        const char* Computed; // row 1 of the computed flow's caption
        const char* Provision;
        const char* Flow; // the flow the consumer row shows
    } cases[] = {
        {"before a run", "", "", 0, "расход", "    %     ", ""},
        {"normal", "16,65", "", 1, "расход, м3/с", "    %     ", "16,65"},
        {"fire", "", "16,66", 1, "ав.реж, м3/с", "ав.реж, %", "16,66"},
        {"fire in m3/min", "", "999", 60, "ав.реж, м3/мин", "ав.реж, %", "999"},
        {"normal again", "16,65", "", 60, "расход, м3/мин", "    %     ", "16,65"},
    };
    TNetworkTables t;
    TAStringGrid& data = t.TablData;
    data.SetRowCount(kHeaderRows + 1);
    data.SetCells(dcNumber, 2, QStringLiteral("18"));
    data.SetCells(dcRequiredFlow, 2, QStringLiteral("16"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        data.SetCells(dcFlowNormal, 2, QString::fromUtf8(c.Normal));
        data.SetCells(dcFlowEmergency, 2, QString::fromUtf8(c.Emergency));
        if (c.Units)
            t.SetUnitHeadings(c.Units);
        t.RebuildConsumers();
        const TAStringGrid& cons = t.TablConsumers;
        EXPECT_EQ(cons.Cells(ccComputed, 0), QStringLiteral("Расчетный"));
        EXPECT_EQ(cons.Cells(ccComputed, 1), QString::fromUtf8(c.Computed));
        EXPECT_EQ(cons.Cells(ccProvision, 1), QString::fromUtf8(c.Provision));
        EXPECT_EQ(cons.Cells(ccComputed, 2), QString::fromUtf8(c.Flow));
        // The unit headings of a run keep the caption of the run shown.
        if (c.Units) {
            t.SetUnitHeadings(c.Units);
            EXPECT_EQ(cons.Cells(ccComputed, 1), QString::fromUtf8(c.Computed));
        }
    }
}
