// The network grids: columns, header rows and the table operations.

#include "AGridUtils.h"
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
