// The network grids: columns, header rows and the table operations.

#include "AGridUtils.h"
#include "AUtils.h"
#include "GBranch.h"
#include "NetworkTables.h"

#include <gtest/gtest.h>

TEST(NetworkTables, GridsHaveTheirColumnsAndHeaders) {
    TNetworkTables t;
    EXPECT_EQ(t.TablData.ColCount(), 29);
    EXPECT_EQ(t.TablData.FixedRows(), 2);
    EXPECT_EQ(t.TablData.FixedCols(), 0);
    EXPECT_EQ(t.TablVen.ColCount(), 8);
    EXPECT_EQ(t.TablConsumers.ColCount(), 6);
    EXPECT_EQ(t.TablDavl.ColCount(), 8);
    EXPECT_EQ(t.TablDavl.FixedRows(), 2);
    EXPECT_EQ(t.TablVP.ColCount(), 2);
    EXPECT_EQ(t.TablVP.RowCount(), 12);
    EXPECT_EQ(t.TablVP.FixedCols(), 1);
    EXPECT_EQ(t.TablVP.FixedRows(), 0);
    EXPECT_EQ(t.TablVP.ColWidths(0), 250);
    EXPECT_EQ(t.TempTableM.ColCount(), 8);
    EXPECT_EQ(t.TempTableS.ColCount(), 7);

    struct H {
        const TAStringGrid* g;
        int col;
        const char* r0;
        const char* r1;
    } headers[] = {
        {&t.TablData, 0, "Номер", "ветви"},
        {&t.TablData, 3, "Тип ", "ветви"},
        {&t.TablData, 4, "Сопрот.", "выраб., km"},
        {&t.TablData, 5, "Длина", "  м  "},
        {&t.TablData, 6, "Сеч. ", "кв.м "},
        {&t.TablData, 13, "Скор.", " м/с "},
        {&t.TablData, 15, " Наименование  ", "  выработки    "},
        {&t.TablData, 27, "Пласт", ""},
        {&t.TablData, 28, " Вид ", "ветви"},
        {&t.TablVen, 3, "Коэф.", "  А  "},
        {&t.TablVen, 6, " Расход  ", "воздуха, м3/с"},
        {&t.TablConsumers, 4, "Обеспеченность,", "    %     "},
        {&t.TablConsumers, 5, "Наименование", " "},
        {&t.TablDavl, 0, "  №  ", "узла"},
        {&t.TablDavl, 4, "Координата", "  Х       "},
        {&t.TablDavl, 7, "Отметка", "поверхности Z0"},
        {&t.TablVP, 0, "Длина очистного забоя, м", "Скорость подвигания очистного забоя, м"},
    };
    for (const H& h : headers) {
        SCOPED_TRACE(h.g->Name().toStdString() + " " + std::to_string(h.col));
        EXPECT_EQ(h.g->Cells(h.col, 0), QString::fromUtf8(h.r0));
        EXPECT_EQ(h.g->Cells(h.col, 1), QString::fromUtf8(h.r1));
    }
    // The hidden copies carry the headers and the shape of their sources.
    EXPECT_EQ(t.TablDanRev.ColCount(), 29);
    EXPECT_EQ(t.TablDanRev.Cells(15, 0), t.TablData.Cells(15, 0));
    EXPECT_EQ(t.TablVenRev.ColCount(), 8);
    EXPECT_EQ(t.TablVenRev.Cells(7, 1), t.TablVen.Cells(7, 1));
}

TEST(NetworkTables, PickerCodes) {
    ASSERT_EQ(kTypePickerLines.size(), 11);
    EXPECT_EQ(TypeCodeOfPickerLine(kTypePickerLines[0]), QString());
    EXPECT_EQ(TypeCodeOfPickerLine(kTypePickerLines[3]), QStringLiteral("ВО"));
    EXPECT_EQ(TypeCodeOfPickerLine(kTypePickerLines[8]), QStringLiteral("ВМП"));
    EXPECT_EQ(TypeCodeOfPickerLine(kTypePickerLines[1]), QStringLiteral("="));
}

TEST(NetworkTables, ClearAndRowOperations) {
    TNetworkTables t;
    t.TablData.SetRowCount(6);
    t.TablData.SetCells(dcNumber, 3, QStringLiteral("17"));
    t.TablData.SetCells(dcNumber, 4, QStringLiteral(" 18 "));
    t.SetBranchName(18, QStringLiteral("Бремсберг"));
    EXPECT_EQ(t.TablData.Cells(dcName, 4), QStringLiteral("Бремсберг"));
    t.SetBranchName(99, QStringLiteral("нет"));

    t.TablData.SetCurrent(dcAeroCoef, 3);
    t.PutDeviceValues(QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"));
    EXPECT_EQ(t.TablData.Cells(dcAeroCoef, 3), QStringLiteral("3"));
    EXPECT_TRUE(t.TablData.Cells(dcResistance, 3).isEmpty());

    t.TablDavl.SetRowCount(5);
    t.TablDavl.SetCells(ncNumber, 2, QStringLiteral("4"));
    t.TablDavl.SetCells(ncNumber, 3, QStringLiteral("5"));
    t.DeleteNodeRow(4);
    EXPECT_EQ(t.TablDavl.Cells(ncNumber, 2), QStringLiteral("5"));

    t.TempTableM.SetCells(0, 0, QStringLiteral("x"));
    t.ClearTables();
    for (const TAStringGrid* g : {&t.TablData, &t.TablVen, &t.TablConsumers, &t.TablDavl}) {
        EXPECT_EQ(g->RowCount(), 3);
        EXPECT_EQ(g->FixedRows(), 2);
        EXPECT_TRUE(g->Cells(0, 2).isEmpty());
        EXPECT_FALSE(g->Cells(0, 0).isEmpty());
    }
    EXPECT_TRUE(t.TempTableM.Cells(0, 0).isEmpty());
}

TEST(NetworkTables, CellReadsAreLenient) {
    TNetworkTables t;
    t.TablData.SetRowCount(3);
    const struct {
        const char* text;
        double value;
    } cases[] = {{"1,5", 1.5}, {" 2.25 ", 2.25}, {"1 000,5", 1000.5},
                 {"abc", 0},   {"", 0},          {"12-С", 0}};
    for (const auto& c : cases) {
        t.TablData.SetCells(dcLength, 2, QString::fromUtf8(c.text));
        EXPECT_DOUBLE_EQ(CellFloat(t.TablData, dcLength, 2), c.value) << c.text;
    }
    EXPECT_EQ(CellFloat(t.TablData, dcLength, 99, -1.0), -1.0);
    t.TablData.SetCells(dcNumber, 2, QStringLiteral(" 12 "));
    EXPECT_EQ(CellInt(t.TablData, dcNumber, 2), 12);
    t.TablData.SetCells(dcNumber, 2, QStringLiteral("x"));
    EXPECT_EQ(CellInt(t.TablData, dcNumber, 2, -5), -5);
}

// A number in a column of numbers is shown with the user's decimal separator
// whichever one its stored text has; texts, numbers with both separators
// and text columns are shown as stored.
TEST(NetworkTables, NumbersAreShownWithTheUsersSeparator) {
    struct Case {
        const char* name;
        int grid; // 0 branches, 1 fans, 2 node pressures
        int col;
        const char* stored;
        const char* withPoint;
        const char* withComma;
    } const cases[] = {
        {"resistance with a point", 0, dcResistance, "0.0123", "0.0123", "0,0123"},
        {"resistance with a comma", 0, dcResistance, "0,0123", "0.0123", "0,0123"},
        {"integer", 0, dcNumber, "12", "12", "12"},
        {"negative pressure", 2, ncPressure, "   -9.57", "   -9.57", "   -9,57"},
        {"fan coefficient", 1, vcA, "-0.25", "-0.25", "-0,25"},
        {"coefficient with its shape", 0, dcAeroCoef, "12.5-А", "12.5-А", "12,5-А"},
        {"negative coefficient with its shape", 0, dcAeroCoef, "-1,5-Б", "-1.5-Б", "-1,5-Б"},
        {"grouped", 0, dcLength, "1 500,25", "1 500.25", "1 500,25"},
        {"two separators", 0, dcLength, "1.500,25", "1.500,25", "1.500,25"},
        {"no number", 0, dcLength, "1.2x", "1.2x", "1.2x"},
        {"name", 0, dcName, "Штрек 1.2", "Штрек 1.2", "Штрек 1.2"},
        {"heading", 0, dcRequiredFlow, "расх.,м3/с", "расх.,м3/с", "расх.,м3/с"},
    };
    TNetworkTables t;
    const TAStringGrid* grids[] = {&t.TablData, &t.TablVen, &t.TablDavl};
    for (const QChar sep : {QLatin1Char('.'), QLatin1Char(',')}) {
        ASSERT_TRUE(Utils_SetDecimalSeparator(sep));
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " " + char(sep.unicode()));
            const QString stored = QString::fromUtf8(c.stored);
            EXPECT_EQ(t.ShownCellText(*grids[c.grid], c.col, stored),
                      QString::fromUtf8(sep == QLatin1Char('.') ? c.withPoint : c.withComma));
            // Whatever is shown reads as the stored text does.
            double a = 0, b = 0;
            if (TryTextToFloat(stored, a)) {
                EXPECT_TRUE(TryTextToFloat(t.ShownCellText(*grids[c.grid], c.col, stored), b));
                EXPECT_EQ(a, b);
            }
        }
    }
    Utils_SetDecimalSeparator(QChar());
}

// A value a calculation stored at full precision (the goaf's resistances,
// section, methane and coal temperature) is shown to four significant
// digits; a typed value, another column and other grids show what is stored.
TEST(NetworkTables, FullPrecisionValuesAreShownToFourSignificantDigits) {
    struct Case {
        int grid; // 0 branches, 2 node table
        int col;
        const char* stored;
        const char* shown; // with a point
    } const cases[] = {
        {0, dcResistance, "0.603050250347251", "0.6031"},
        {0, dcResistance, "0,603050250347251", "0.6031"},
        {0, dcLaminar, "0.00010734180290481", "0.0001073"},
        {0, dcLaminar, "1.07341802904810E-5", "0.00001073"},
        {0, dcSection, "66.6666666666667", "66.67"},
        {0, dcSection, "1234.56789012345", "1235"},
        {0, dcGasFlow, "18.45795372", "18.46"},
        {0, dcGasFlow, "0.00493884388586864", "0.004939"},
        {0, dcCoalTemperature, "21.502434688715", "21.5"},
        {0, dcCoalTemperature, "9.99999612345", "10"},
        {0, dcCoalTemperature, "98765.4321098765", "98765"},
        // As typed: six significant digits or fewer, trailing zeros not counted.
        {0, dcResistance, "0.60305", "0.60305"},
        {0, dcResistance, "0.0123456", "0.0123456"},
        {0, dcSection, "12.5000000", "12.5000000"},
        {0, dcSection, "20", "20"},
        // Other columns and grids keep every digit.
        {0, dcLength, "66.6666666666667", "66.6666666666667"},
        {2, ncX, "1234.56789012345", "1234.56789012345"},
    };
    TNetworkTables t;
    const TAStringGrid* grids[] = {&t.TablData, &t.TablVen, &t.TablDavl};
    for (const QChar sep : {QLatin1Char('.'), QLatin1Char(',')}) {
        ASSERT_TRUE(Utils_SetDecimalSeparator(sep));
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.stored) + " " + char(sep.unicode()));
            EXPECT_EQ(t.ShownCellText(*grids[c.grid], c.col, QString::fromLatin1(c.stored)),
                      QString::fromLatin1(c.shown).replace(QLatin1Char('.'), sep));
        }
    }
    Utils_SetDecimalSeparator(QChar());
}

// A typed flow taken from one unit to the other is the same air: whole in
// m3/min, with a run's two decimals at least in m3/s, without the product's
// binary noise, and back to the typed text; a text that is no number stays.
TEST(NetworkTables, TypedFlowsGoIntoTheOtherUnitAsTheSameAir) {
    ASSERT_TRUE(Utils_SetDecimalSeparator(QLatin1Char('.')));
    struct TCase {
        const char* text;
        int from, to;
        const char* converted;
    };
    const TCase cases[] = {
        {"2.50", 1, 60, "150"},
        {"150", 60, 1, "2.50"},
        {"2,53", 1, 60, "151.8"},
        {"151.8", 60, 1, "2.53"},
        {"14", 1, 60, "840"},
        {"100", 60, 1, "1.66666666666667"},
        {"1.66666666666667", 1, 60, "100"},
        {" 1 000 ", 60, 1, "16.6666666666667"},
        {"2.5", 1, 1, "2.5"},
        {"нет", 1, 60, "нет"},
        {"", 60, 1, ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ConvertedFlowText(QString::fromUtf8(c.text), c.from, c.to),
                  QString::fromUtf8(c.converted));
    }
    // Every required flow of the branches and of the consumers goes over;
    // the flows a run writes are left to the run's own conversion.
    TNetworkTables t;
    t.TablData.SetCells(dcNumber, 2, QStringLiteral("7"));
    t.TablData.SetCells(dcRequiredFlow, 2, QStringLiteral("2.50"));
    t.TablData.SetCells(dcFlowNormal, 2, QStringLiteral("2.50"));
    t.TablConsumers.SetCells(ccRequired, 2, QStringLiteral("2.50"));
    ConvertTypedFlows(t, 1, 60);
    EXPECT_EQ(t.TablData.Cells(dcRequiredFlow, 2), QStringLiteral("150"));
    EXPECT_EQ(t.TablConsumers.Cells(ccRequired, 2), QStringLiteral("150"));
    EXPECT_EQ(t.TablData.Cells(dcFlowNormal, 2), QStringLiteral("2.50"));
    ConvertTypedFlows(t, 60, 1);
    EXPECT_EQ(t.TablData.Cells(dcRequiredFlow, 2), QStringLiteral("2.50"));
    Utils_SetDecimalSeparator(QChar());
}

// A measured flow typed in the unit shown is the air typed, as the scheme
// file keeps it (a whole number and its unit): m3/s with decimals as whole
// m3/min, m3/min with decimals rounded and the rounding said; a text that
// is no number, or no flow, is refused naming the field; the figure shown,
// confirmed as it stands in either separator, changes nothing.
TEST(NetworkTables, AMeasuredFlowTypedIsTheAirTyped) {
    ASSERT_TRUE(Utils_SetDecimalSeparator(QLatin1Char(',')));
    using E = TMeasuredFlowEntry;
    struct TCase {
        const char* typed;
        int units;            // shown
        int32_t was;          // the mark's value before (-1: no flow)
        uint8_t wasFlag;      // and its unit
        E entry;
        int32_t value;        // kept, when taken
        uint8_t flag;
        const char* shown;    // read back in the unit shown, when taken
        const char* said;     // the refusal, or the rounding told
    };
    const TCase cases[] = {
        {"12,6", 1, -1, 0, E::Taken, 1260, 100, "12,6", ""},
        {"2,5", 1, -1, 0, E::Taken, 250, 100, "2,5", ""},
        {"2.5", 1, -1, 0, E::Taken, 250, 100, "2,5", ""},
        {"2,51", 1, -1, 0, E::Taken, 251, 100, "2,51", ""},
        {"68", 1, -1, 0, E::Taken, 68, 0, "68", ""},
        {"2,515", 1, -1, 0, E::Taken, 252, 100, "2,52", "2,515 м3/с сохранен как 2,52 м3/с"},
        {"12,6", 60, -1, 0, E::Taken, 13, 0, "13", "12,6 м3/мин сохранен как 13 м3/мин"},
        {"125", 60, -1, 0, E::Taken, 125, 0, "125", ""},
        // 125 m3/min read as 2,08 m3/s and confirmed: still 125 m3/min.
        {"2,08", 1, 125, 60, E::Unchanged, 0, 0, "", ""},
        {"2.08", 1, 125, 60, E::Unchanged, 0, 0, "", ""},
        {" 2,080 ", 1, 125, 60, E::Unchanged, 0, 0, "", ""},
        {"2,1", 1, 125, 60, E::Taken, 210, 100, "2,1", ""},
        {"", 1, 125, 60, E::Taken, -1, 0, "", ""},
        {"", 1, -1, 0, E::Unchanged, 0, 0, "", ""},
        {"abc", 1, 125, 60, E::Refused, 0, 0, "",
         "Поле \"Факт.расход\": \"abc\" не является числом. Введите число."},
        {"0", 60, -1, 0, E::Refused, 0, 0, "",
         "Поле \"Факт.расход\": значение 0 недопустимо. Введите число больше 0 и не больше "
         "100000 м3/мин."},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " in " + std::to_string(c.units));
        TGBranchMarkRec mark;
        mark.Value = c.was;
        mark.Flag = c.wasFlag;
        TMeasuredFlow flow;
        QString message, rounded;
        const E entry = ReadMeasuredFlowEntry(QString::fromUtf8(c.typed), mark, c.units,
                                              QStringLiteral("Факт.расход"), flow, message,
                                              rounded);
        EXPECT_EQ(entry, c.entry);
        EXPECT_EQ(entry == E::Refused ? message : rounded, QString::fromUtf8(c.said));
        if (entry != E::Taken)
            continue;
        EXPECT_EQ(flow.Value, c.value);
        EXPECT_EQ(flow.Flag, c.flag);
        mark.Value = flow.Value;
        mark.Flag = flow.Flag;
        EXPECT_EQ(MeasuredFlowText(mark, c.units), QString::fromUtf8(c.shown));
        // The same air in the other unit.
        if (flow.Flag == kFlowHundredthsPerSecond)
            EXPECT_EQ(MeasuredFlowText(mark, 60),
                      QString::number(RoundEven(QString::fromUtf8(c.shown)
                                                    .replace(QLatin1Char(','), QLatin1Char('.'))
                                                    .toDouble() *
                                                60)));
    }
    Utils_SetDecimalSeparator(QChar());
}
